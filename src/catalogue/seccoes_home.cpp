/*
 * Picks the titles for the home screen's rows and its hero carousel, and turns the finished layout
 * into JSON and back. A fixed registry pairs each section id with a selector; calcularLinhasHome
 * walks the active ids, runs their selectors over the catalogue's sorted views and cuts each
 * result to the row maximum. calcularDestaques works apart from the registry and sorts titles into
 * priority buckets. The JSON holds ids and reasons but no title data, so lerLayoutHome needs a
 * look-up to get the titles again and drops what the look-up cannot find.
 */
#include "catalogue/seccoes_home.h"

#include <QDate>
#include <QHash>

namespace zuna {

namespace {

// Without a limit this is always false. Callers ask right after adding a title, so a limit of 1 or
// more is met exactly.
bool limiteAtingido(const ContextoSeccoes &c, const std::vector<TituloPtr> &r) {
    return c.limite && static_cast<qsizetype>(r.size()) >= *c.limite;
}

// Keeps the order of `ids`, repeats included, and skips ids the views do not know. The context's
// limit is not applied here; cortarLinhaHome does the cutting.
std::vector<TituloPtr> porIds(const ContextoSeccoes &c, const QStringList &ids) {
    std::vector<TituloPtr> r;
    for (const QString &id : ids) {
        if (TituloPtr t = c.vistas->porId(id)) {
            r.push_back(std::move(t));
        }
    }
    return r;
}

// Keeps the order of `ordem`, so stopping at the limit leaves the best titles by whatever that
// view sorts on.
std::vector<TituloPtr> filtrar(const ContextoSeccoes &c, const std::vector<TituloPtr> &ordem,
                               const std::function<bool(const Titulo &)> &passa) {
    std::vector<TituloPtr> r;
    for (const TituloPtr &t : ordem) {
        if (passa(*t)) {
            r.push_back(t);
            if (limiteAtingido(c, r)) {
                break;
            }
        }
    }
    return r;
}

bool emTendencia(const ContextoSeccoes &c, const Titulo &t) {
    if (!t.tmdbId) {
        return false;
    }
    // TMDB numbers films and series separately, so the same id can mean one of each; a single
    // shared set would mark the wrong title as trending.
    return t.tipo == TipoTitulo::serie ? c.tendenciasSeries.contains(*t.tmdbId)
                                       : c.tendenciasFilmes.contains(*t.tmdbId);
}

std::vector<TituloPtr> seletorRecentes(const ContextoSeccoes &c) {
    // 30 days back: 30 × 86,400 s = 2,592,000 s. A title added exactly at the cutoff is already
    // out.
    const QDateTime corte = c.agora.addSecs(-2'592'000);
    std::vector<TituloPtr> r;
    for (const TituloPtr &t : c.vistas->porAdicao()) {
        // The leading run of the newest titles; the first one at or before the cutoff ends it.
        if (!t->addedAt.isValid() || t->addedAt <= corte) {
            break;
        }
        r.push_back(t);
        if (limiteAtingido(c, r)) {
            break;
        }
    }
    return r;
}

std::vector<TituloPtr> seletorLancamentos(const ContextoSeccoes &c) {
    const QString hoje = diaIso(c.agora);
    // ISO dates compare as text in date order ("2024-09-30" before "2024-10-01"), so announced
    // titles with a later date are left out. The optional date is read directly: this relies on
    // the view listing only titles that have one.
    return filtrar(c, c.vistas->porLancamento(),
                   [&](const Titulo &t) { return *t.detalhes().releaseDate <= hoje; });
}

// Shows each collection through one title, its best rated. Titles are first grouped by collection
// id in catalogue order, then groups of one are dropped, as a lone film makes no saga here. The
// context's limit is not used.
std::vector<TituloPtr> seletorSagas(const ContextoSeccoes &c) {
    QHash<qint64, qsizetype> grupoDe;
    std::vector<std::vector<TituloPtr>> grupos;
    for (const TituloPtr &t : c.vistas->titulos()) {
        const auto &col = t->detalhes().collection;
        if (!col) {
            continue;
        }
        auto it = grupoDe.constFind(col->id);
        if (it == grupoDe.cend()) {
            // The map holds a position in `grupos`, not a pointer, because adding a group may move
            // the vector's elements.
            it = grupoDe.insert(col->id, static_cast<qsizetype>(grupos.size()));
            grupos.emplace_back();
        }
        grupos[static_cast<size_t>(*it)].push_back(t);
    }
    std::vector<TituloPtr> r;
    for (const auto &g : grupos) {
        if (g.size() < 2) {
            continue;
        }
        // Among equal ratings max_element keeps the first: 7.1, 8.3, 8.3 gives the second title.
        // The stable sort below likewise leaves equally rated sagas in the order in which they
        // were first met.
        r.push_back(*std::max_element(g.begin(), g.end(), [](const TituloPtr &a, const TituloPtr &b) {
            return a->rating < b->rating;
        }));
    }
    std::stable_sort(r.begin(), r.end(), [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
    return r;
}

std::vector<TituloPtr> populares(const ContextoSeccoes &c, TipoTitulo tipo) {
    // The rating of 6.5 is only a gate, itself included; the order stays that of popularity.
    return filtrar(c, c.vistas->porPopularidade(),
                   [tipo](const Titulo &t) { return t.tipo == tipo && t.rating >= 6.5; });
}

std::vector<TituloPtr> todosDoTipo(const ContextoSeccoes &c, TipoTitulo tipo) {
    return filtrar(c, c.vistas->porNome(), [tipo](const Titulo &t) { return t.tipo == tipo; });
}

// A clock that stays at the context's "now", for the scoring rules that read one.
class RelogioFixo : public Relogio {
public:
    // Milliseconds times 1000 give the microseconds that the clock interface reports.
    explicit RelogioFixo(const QDateTime &agora) : micros_(agora.toMSecsSinceEpoch() * 1000) {}
    qint64 agoraMicros() const override { return micros_; }

private:
    qint64 micros_;
};

std::vector<TituloPtr> seletorRecomendado(const ContextoSeccoes &c) {
    QSet<QString> vistos(c.emCurso.cbegin(), c.emCurso.cend());
    for (const QString &id : c.vistosRecentes) {
        vistos.insert(id);
    }
    // With nothing watched, nobody followed and no genre preference there is no taste to score by,
    // so the row stays empty. Disliked titles alone do not count as taste.
    if (vistos.isEmpty() && c.sinais.pessoasSeguidas.isEmpty() && c.sinais.generos.isEmpty()) {
        return {};
    }
    // The id and TMDB-id maps of the views, as the scoring reads them.
    OpcoesRecomendacao opcoes;
    // These point into the views' own maps, which spares the scoring from building its own; they
    // need to stay valid only for the call below. No profile is set, so the kids filter does not
    // run in this call.
    opcoes.porId = &c.vistas->mapaPorId();
    opcoes.porTmdbId = &c.vistas->mapaPorTmdb();
    std::vector<TituloPtr> r;
    // The same set serves twice: as the titles to leave out and as the watched titles that the
    // scoring reads.
    for (Recomendacao &rec : recomendarTitulos(c.vistas->titulos(), vistos, c.pessoas, c.sinais, vistos, opcoes)) {
        r.push_back(std::move(rec.titulo));
    }
    return r;
}

std::vector<TituloPtr> seletorClassicos(const ContextoSeccoes &c) {
    // Ages are counted from the context's instant and not from the running clock, so the same
    // context gives the same age limits.
    const RelogioFixo relogio(c.agora);
    return escolherClassicos(c.vistas->porPopularidade(), c.pessoas, c.sinais, relogio);
}

} // namespace

// The day in local time, not UTC, cut from the ISO text: "2024-03-09T21:05:00" gives "2024-03-09".
// The same form as the release dates, which are compared with it as text.
QString diaIso(const QDateTime &agora) {
    return agora.toLocalTime().toString(Qt::ISODate).left(10);
}

const std::vector<SeccaoHome> &registoSeccoesHome() {
    // Built once and never changed, so pointers to its entries stay valid. The ids are also
    // written into the layout JSON and tested in cortarLinhaHome: renaming one makes lerLayoutHome
    // drop the rows stored under the old name. The order here does not set the order of the rows.
    static const std::vector<SeccaoHome> registo = {
        {QStringLiteral("continuar"), QStringLiteral("continuarAVer"),
         [](const ContextoSeccoes &c) { return porIds(c, c.emCurso); }},
        {QStringLiteral("favoritos"), QStringLiteral("favoritos"),
         [](const ContextoSeccoes &c) { return porIds(c, c.favoritos); }},
        {QStringLiteral("recomendado"), QStringLiteral("recomendadoParaSi"), seletorRecomendado},
        {QStringLiteral("em-alta"), QStringLiteral("emAltaEstaSemana"),
         [](const ContextoSeccoes &c) {
             return filtrar(c, c.vistas->porClassificacao(), [&](const Titulo &t) { return emTendencia(c, t); });
         }},
        {QStringLiteral("recentes"), QStringLiteral("adicionadosRecentemente"), seletorRecentes},
        {QStringLiteral("lancamentos"), QStringLiteral("ultimosLancamentos"), seletorLancamentos},
        {QStringLiteral("sagas"), QStringLiteral("sagas"), seletorSagas},
        {QStringLiteral("pop-filmes"), QStringLiteral("filmesPopulares"),
         [](const ContextoSeccoes &c) { return populares(c, TipoTitulo::filme); }},
        {QStringLiteral("pop-series"), QStringLiteral("seriesPopulares"),
         [](const ContextoSeccoes &c) { return populares(c, TipoTitulo::serie); }},
        {QStringLiteral("ver-outra-vez"), QStringLiteral("verOutraVez"),
         [](const ContextoSeccoes &c) { return porIds(c, c.vistosRecentes); }},
        {QStringLiteral("classicos"), QStringLiteral("classicos"), seletorClassicos},
        {QStringLiteral("filmes"), QStringLiteral("todosOsFilmes"),
         [](const ContextoSeccoes &c) { return todosDoTipo(c, TipoTitulo::filme); }},
        {QStringLiteral("series"), QStringLiteral("todasAsSeries"),
         [](const ContextoSeccoes &c) { return todosDoTipo(c, TipoTitulo::serie); }},
    };
    return registo;
}

// Null for an unknown id, which callers use to skip it; otherwise a pointer into the static
// registry that the caller must not free.
const SeccaoHome *seccaoHomePorId(const QString &id) {
    for (const SeccaoHome &s : registoSeccoesHome()) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

std::vector<TituloPtr> cortarLinhaHome(const QString &seccao, std::vector<TituloPtr> titulos, quint64 sementeProcesso,
                                       const QDate &hoje) {
    if (static_cast<qsizetype>(titulos.size()) <= kMaximoLinhaHome) {
        return titulos;
    }
    // Seeded per process, so the sample does not depend on the date as the ones below do.
    if (seccao == u"recomendado") {
        return amostrarDeterministico(sementeProcesso, kMaximoLinhaHome, titulos);
    }
    if (seccao == u"pop-filmes" || seccao == u"pop-series" || seccao == u"classicos") {
        // The date as one number, the same all day: 9 March 2024 gives 20,240,000 + 300 + 9 =
        // 20240309. The sample therefore changes with the day and not with each call.
        const auto semente = static_cast<quint64>(hoje.year() * 10000 + hoje.month() * 100 + hoje.day());
        return amostrarDeterministico(semente, kMaximoLinhaHome, titulos);
    }
    // The remaining sections have a meaningful order, such as newest first, so their front is
    // kept.
    titulos.resize(kMaximoLinhaHome);
    return titulos;
}

// Rows come out in the order of `ativas`. Unknown ids and sections without titles give no row.
std::vector<LinhaHome> calcularLinhasHome(const ContextoSeccoes &contexto, const QStringList &ativas,
                                          quint64 sementeProcesso, const QDate &hoje) {
    std::vector<LinhaHome> linhas;
    for (const QString &id : ativas) {
        const SeccaoHome *s = seccaoHomePorId(id);
        if (!s) {
            continue;
        }
        std::vector<TituloPtr> titulos = s->seletor(contexto);
        if (!titulos.empty()) {
            linhas.push_back({s->id, cortarLinhaHome(s->id, std::move(titulos), sementeProcesso, hoje)});
        }
    }
    return linhas;
}

QString nomeMotivoDestaque(MotivoDestaque m) {
    return m == MotivoDestaque::listaEspera ? QStringLiteral("listaEspera") : QStringLiteral("novoEpisodio");
}

// Must mirror nomeMotivoDestaque, whose names are what the layout JSON stores. An unknown name
// gives none, and the title is then featured without a reason.
std::optional<MotivoDestaque> motivoDestaqueDeNome(const QString &nome) {
    if (nome == u"listaEspera") {
        return MotivoDestaque::listaEspera;
    }
    if (nome == u"novoEpisodio") {
        return MotivoDestaque::novoEpisodio;
    }
    return std::nullopt;
}

std::vector<Destaque> calcularDestaques(VistasCatalogo &vistas, const EntradasDestaques &e) {
    // The walk below visits every title: sets of objects and of TMDB ids, no
    // text hashing per title unless a set that needs it has entries.
    QSet<const Titulo *> recentes;
    for (const TituloPtr &t : vistas.porLancamento()) {
        // Only titles already released by `hoje` count towards the 30; later dates are passed
        // over. Titles are kept by address, so the rating view walked below must hand out the same
        // objects.
        if (recentes.size() >= 30) {
            break;
        }
        if (*t->detalhes().releaseDate <= e.hoje) {
            recentes.insert(t.get());
        }
    }
    auto emTendencia = [&](const Titulo &t) {
        return t.tmdbId && (t.tipo == TipoTitulo::serie ? e.tendenciasSeries.contains(*t.tmdbId)
                                                         : e.tendenciasFilmes.contains(*t.tmdbId));
    };
    const bool comEspera = !e.listaEspera.isEmpty();
    const bool comNovidades = !e.seriesComNovidades.isEmpty();
    // One bucket per priority: waiting list, series with news, trending and recent, trending only,
    // recent only. The first match wins, so a trending title on the waiting list lands in bucket 0
    // alone. Each bucket inherits the rating order of the walk.
    std::vector<TituloPtr> baldes[5];
    for (const TituloPtr &t : vistas.porClassificacao()) {
        const bool tendencia = emTendencia(*t);
        const bool recente = recentes.contains(t.get());
        if (comEspera && e.listaEspera.contains(t->id)) {
            baldes[0].push_back(t);
        } else if (comNovidades && e.seriesComNovidades.contains(t->id)) {
            baldes[1].push_back(t);
        } else if (tendencia && recente) {
            baldes[2].push_back(t);
        } else if (tendencia) {
            baldes[3].push_back(t);
        } else if (recente) {
            baldes[4].push_back(t);
        }
    }
    std::vector<TituloPtr> escolhidos;
    QSet<const Titulo *> presentes;
    for (const auto &b : baldes) {
        for (const TituloPtr &t : b) {
            escolhidos.push_back(t);
            presentes.insert(t.get());
        }
    }
    // Too few picks are topped up with the best-rated titles not yet chosen, which may match no
    // bucket at all.
    if (static_cast<qsizetype>(escolhidos.size()) < kMaximoDestaques) {
        for (const TituloPtr &t : vistas.porClassificacao()) {
            if (static_cast<qsizetype>(escolhidos.size()) >= kMaximoDestaques) {
                break;
            }
            if (!presentes.contains(t.get())) {
                escolhidos.push_back(t);
                presentes.insert(t.get());
            }
        }
    }
    if (static_cast<qsizetype>(escolhidos.size()) > kMaximoDestaques) {
        // The buckets were joined by priority, so the cut takes the lowest ones first.
        escolhidos.resize(kMaximoDestaques);
    }
    std::vector<Destaque> r;
    for (const TituloPtr &t : escolhidos) {
        std::optional<MotivoDestaque> motivo;
        // The buckets are gone by now, so the reason is worked out again, in the same order: the
        // waiting list wins over new episodes. Trending, recent and top-up titles carry none.
        if (e.listaEspera.contains(t->id)) {
            motivo = MotivoDestaque::listaEspera;
        } else if (e.seriesComNovidades.contains(t->id)) {
            motivo = MotivoDestaque::novoEpisodio;
        }
        r.push_back({motivo, t});
    }
    return r;
}

JsonCatalogo layoutHomeParaJson(const std::vector<Destaque> &destaques, const std::vector<LinhaHome> &linhas) {
    JsonCatalogo d = JsonCatalogo::array();
    for (const Destaque &x : destaques) {
        JsonCatalogo o = JsonCatalogo::object();
        o["id"] = json::texto(x.titulo->id);
        // Without a reason the key is still written, as null; textoDe reads null as no text, so
        // the round trip keeps "no reason".
        o["motivo"] = x.motivo ? json::texto(nomeMotivoDestaque(*x.motivo)) : JsonCatalogo();
        d.push_back(std::move(o));
    }
    JsonCatalogo f = JsonCatalogo::array();
    for (const LinhaHome &l : linhas) {
        JsonCatalogo o = JsonCatalogo::object();
        o["secao"] = json::texto(l.seccao);
        JsonCatalogo ids = JsonCatalogo::array();
        for (const TituloPtr &t : l.titulos) {
            ids.push_back(json::texto(t->id));
        }
        o["ids"] = std::move(ids);
        f.push_back(std::move(o));
    }
    JsonCatalogo r = JsonCatalogo::object();
    r["destaques"] = std::move(d);
    r["filas"] = std::move(f);
    return r;
}

namespace {

// Returns a reference into `json`, or to a shared empty array when the key is missing or holds
// another type. Callers can loop without checks, but `json` must outlive the loop.
const JsonCatalogo &listaOuVazia(const JsonCatalogo &json, const char *chave) {
    static const JsonCatalogo vazia = JsonCatalogo::array();
    if (!json.is_object()) {
        return vazia;
    }
    const auto it = json.find(chave);
    return it != json.end() && it->is_array() ? *it : vazia;
}

std::optional<QString> textoDe(const JsonCatalogo &o, const char *chave) {
    if (!o.is_object()) {
        return std::nullopt;
    }
    const auto it = o.find(chave);
    if (it == o.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

// Tolerates stale or malformed input: entries of the wrong type, unknown sections and ids that
// `porId` cannot resolve are skipped, and a row left without titles is dropped. Nothing is ranked
// or cut again.
LayoutHome lerLayoutHome(const JsonCatalogo &json, const std::function<TituloPtr(const QString &)> &porId) {
    LayoutHome r;
    for (const JsonCatalogo &d : listaOuVazia(json, "destaques")) {
        const auto id = textoDe(d, "id");
        if (!id) {
            continue;
        }
        if (TituloPtr t = porId(*id)) {
            const auto motivo = textoDe(d, "motivo");
            r.destaques.push_back({motivo ? motivoDestaqueDeNome(*motivo) : std::nullopt, std::move(t)});
        }
    }
    for (const JsonCatalogo &f : listaOuVazia(json, "filas")) {
        const auto seccao = textoDe(f, "secao");
        if (!seccao || !seccaoHomePorId(*seccao)) {
            continue;
        }
        LinhaHome linha{*seccao, {}};
        for (const JsonCatalogo &id : listaOuVazia(f, "ids")) {
            if (!id.is_string()) {
                continue;
            }
            if (TituloPtr t = porId(QString::fromStdString(id.get<std::string>()))) {
                linha.titulos.push_back(std::move(t));
            }
        }
        if (!linha.titulos.empty()) {
            r.linhas.push_back(std::move(linha));
        }
    }
    return r;
}

// Collects the ids without resolving them, highlights first, then the rows. Repeats are kept, and
// rows of unknown sections count too, although lerLayoutHome would drop them.
QStringList idsDoLayout(const JsonCatalogo &json) {
    QStringList ids;
    for (const JsonCatalogo &d : listaOuVazia(json, "destaques")) {
        if (const auto id = textoDe(d, "id")) {
            ids << *id;
        }
    }
    for (const JsonCatalogo &f : listaOuVazia(json, "filas")) {
        for (const JsonCatalogo &id : listaOuVazia(f, "ids")) {
            if (id.is_string()) {
                ids << QString::fromStdString(id.get<std::string>());
            }
        }
    }
    return ids;
}

} // namespace zuna
