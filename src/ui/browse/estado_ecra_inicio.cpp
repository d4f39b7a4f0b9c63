/*
 * Composes the home page's featured titles and rows from the catalogue, the settings and the
 * profile's stores, and hands them to two list models. Store signals, visibility changes and
 * finished background work lead to recompor(), which compares its current inputs with those of the
 * last calculation and redoes only what they affect. Rank orders, rows and the new-episode check
 * finish in coroutines that hold a guarded pointer to the page and drop their result once a newer
 * request has replaced it. Nothing is composed until the catalogue and the settings are set and
 * the component is complete. When the current profile's progress is loaded, a changed page is also
 * offered for storage.
 */
#include "ui/browse/estado_ecra_inicio.h"

#include "profiles/historico_sorteio.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/home_rapida.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/navegacao/roteador.h"

#include <QDate>
#include <QMetaMethod>
#include <QtConcurrent/QtConcurrentRun>
#include <QScopeGuard>
#include <QUrl>

namespace zuna {

namespace {

QStringList idsDeJson(const JsonCatalogo &json) { return idsDoLayout(json); }

// A fast home that could not be stored leaves the layout's signature free, so
// that the page's next change writes it again.
QCoro::Task<> guardarHomeDoLayout(QPointer<ControladorCatalogo> catalogo, QString conta,
                                  std::vector<TituloPtr> titulos, CredenciaisFontes credenciais,
                                  QStringList assinatura) {
    auto gravacao = guardarHomeRapida(std::move(conta), std::move(titulos), std::move(credenciais));
    // The wait comes first, so the guarded pointer is tested after the write has ended, when the
    // catalogue may already be gone. After a successful write the signature stays marked, and the
    // same layout is not written again.
    if (!co_await std::move(gravacao) && catalogo) {
        catalogo->esquecerAssinaturaLayout(assinatura);
    }
}
} // namespace

EstadoEcraInicio::EstadoEcraInicio(QObject *pai)
    : ModeloComEscopo(pai), relogio_(&Relogio::sistema()), escolha_(nullptr),
      destaques_(new ModeloTitulosLinha(this)),
      linhas_(new ModeloLinhasHome(this)) {
    destaques_->definirLinhaALinha(true);
    // Besides the stores, the list choice can itself ask for a new composition.
    connect(&escolha_, &EscolhaListaTitulos::recomporPedido, this, &EstadoEcraInicio::recompor);
}

EstadoEcraInicio::~EstadoEcraInicio() = default;

// A null clock means the system clock, so relogio_ can be dereferenced without a check. The list
// choice gets the same clock, which keeps its timing in step with the page's.
void EstadoEcraInicio::definirRelogio(const Relogio *relogio) {
    relogio_ = relogio ? relogio : &Relogio::sistema();
    escolha_.definirRelogio(relogio_);
}

// The current day, the row context and the age of new episodes are measured from here, so
// replacing the clock moves them together.
QDateTime EstadoEcraInicio::agora() const { return QDateTime::fromMSecsSinceEpoch(relogio_->agoraMs()); }

QAbstractItemModel *EstadoEcraInicio::destaques() const { return destaques_; }
QAbstractItemModel *EstadoEcraInicio::linhas() const { return linhas_; }

ControladorCatalogo *EstadoEcraInicio::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraInicio::definicoes() const { return definicoes_; }
ProgressoVisualizacao *EstadoEcraInicio::progresso() const { return progresso_; }
ListaFavoritos *EstadoEcraInicio::favoritos() const { return favoritos_; }
SinaisGosto *EstadoEcraInicio::sinais() const { return sinais_; }
ListaEspera *EstadoEcraInicio::listaEspera() const { return listaEspera_; }
HistoricoSorteio *EstadoEcraInicio::sorteio() const { return sorteio_; }
ListaPerfis *EstadoEcraInicio::perfis() const { return perfis_; }
Roteador *EstadoEcraInicio::roteador() const { return roteador_; }

// Connects the page to a new set of services and composes it once at the end. The stores other
// than the catalogue and the settings may be missing: the code that reads them checks for null and
// goes on without their data.
void EstadoEcraInicio::tomarServicos(const ServicosApp &servicos) {
    // Every store of the page notifies through `mudou()`, which recomposes the page.
    const auto aoMudarLoja = &EstadoEcraInicio::recompor;
    trocarDependencia(this, catalogo_, servicos.catalogo, &ControladorCatalogo::mudou, aoMudarLoja);
    trocarDependencia(this, definicoes_, servicos.definicoes, &Definicoes::mudou, aoMudarLoja);
    trocarDependencia(this, progresso_, servicos.progresso, &ProgressoVisualizacao::mudou, aoMudarLoja);
    trocarDependencia(this, favoritos_, servicos.favoritos, &ListaFavoritos::mudou, aoMudarLoja);
    trocarDependencia(this, listaEspera_, servicos.listaEspera, &ListaEspera::mudou, aoMudarLoja);
    trocarDependencia(this, perfis_, servicos.perfis, &ListaPerfis::mudou, aoMudarLoja);
    // A change of tastes also moves the revision the cached rows were computed at.
    auto reagir = [this] {
        ++revisaoSinais_;
        this->recompor();
    };
    // Replacing the store counts as a change of tastes. The row inputs hold revisaoSinais_ and not
    // the store itself, so without this step rows computed from the previous store would still
    // pass as current.
    if (trocarDependencia(this, sinais_, servicos.sinais, &SinaisGosto::mudou, reagir)) {
        ++revisaoSinais_;
    }
    // The draw history and the router are used only when the user acts, so their changes need not
    // recompose the page.
    sorteio_ = servicos.sorteio;
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    this->recompor();
}

void EstadoEcraInicio::definirVisivel(bool visivel) {
    if (visivel == visivel_) {
        return;
    }
    visivel_ = visivel;
    Q_EMIT visivelMudou();
    // Visibility is an input of the list choice, so showing or hiding the page can change which
    // list it is composed from.
    recompor();
}

// The seed is taken at the first call and stays the same until the process ends, so repeated row
// calculations start from the same one. The call comes from a worker thread, which is fine because
// the initialisation of a local static is thread-safe.
quint64 EstadoEcraInicio::sementeProcesso() {
    static const quint64 semente = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    return semente;
}

// Replaces ids of merged titles by the id they were merged into and keeps the first position of
// each result. With b merged into a, the list b, c, a becomes a, c. An alias is followed one step
// only, and without aliases the list is returned as it came. The caller must have checked that the
// catalogue is set.
QStringList EstadoEcraInicio::semAliases(const QStringList &ids) const {
    const QHash<QString, QString> &aliases = catalogo_->vista().aliases();
    if (aliases.isEmpty()) {
        return ids;
    }
    QStringList r;
    QSet<QString> vistos;
    for (const QString &id : ids) {
        const QString final = aliases.value(id, id);
        if (!vistos.contains(final)) {
            vistos.insert(final);
            r << final;
        }
    }
    return r;
}

// Until this point recompor() returns at once, so properties and services set while the component
// is being created do not each cost a composition.
void EstadoEcraInicio::componentComplete() {
    aConstruir_ = false;
    recompor();
}

// The numbered steps depend on their order: the chosen list gives the views, the views give the
// featured titles and the rows, and these are then shown and stored. Steps that need the rank
// orders are skipped until those are complete, and the previous results stay in place meanwhile.
void EstadoEcraInicio::recompor() {
    if (!catalogo_ || !definicoes_ || aConstruir_) {
        return;
    }
    if (aRecompor_) {
        // A store notified while the page was being composed (a new-episode
        // check over cached seasons runs to its end inside it): what it changed
        // is read by one more recomposition, on the next turn.
        if (!recomposicaoPendente_) {
            // However many notifications arrive during one composition, a single extra one is
            // queued.
            recomposicaoPendente_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the call, so that a notification during this next composition
                    // can queue another one. As the page is the context object, the queued call is
                    // dropped if the page is destroyed first.
                    recomposicaoPendente_ = false;
                    recompor();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    aRecompor_ = true;
    // The guard clears the flag on every way out, exceptions included; a flag left set would turn
    // each later call into a queued one that never composes.
    const auto fim = qScopeGuard([this] { aRecompor_ = false; });

    // 1-2. The visible titles and the list the page computes from.
    const ListaTitulos visiveis = catalogo_->titulosVisiveis(*definicoes_);
    const auto &progressoArranque = catalogo_->carga().progressoArranque;
    EntradaEscolhaLista entrada;
    entrada.visiveis = visiveis;
    entrada.revisoes = {catalogo_->revisao(), definicoes_->revisao()};
    entrada.visivel = visivel_;
    // Start progress that is absent counts as not loading; 0.4 counts as loading and 1.0 does not.
    entrada.carregando = progressoArranque && *progressoArranque < 1.0;
    entrada.soHomeRapida = catalogo_->homeRapidaVisivel();
    entrada.limiteIdade = catalogo_->chaveLimiteIdade();
    const ListaTitulos lista = escolha_.escolher(entrada);

    // 3. The views of that list, their rank orders computed once.
    if (!vistas_ || lista != listaVistas_) {
        // The views belong to one particular list, so they are kept as long as the choice returns
        // that same list and are replaced together with it.
        listaVistas_ = lista;
        vistas_ = VistasCatalogo::paraLista(lista);
    }
    const bool prontas = vistas_->completas();
    // Remembering the awaited views starts one wait for each set of views, however often the page
    // is composed before they are complete. When the wait ends, aguardarVistas() composes the page
    // again.
    if (!prontas && aguardadas_ != vistas_) {
        aguardadas_ = vistas_;
        iniciarTarefa(aguardarVistas(this, vistas_));
    }

    // 4. The ids the rows start from.
    const QStringList emCursoBruto = progresso_ ? progresso_->emCurso() : QStringList();
    const QStringList vistosBruto = progresso_ ? progresso_->vistosRecentes() : QStringList();
    const QStringList emCurso = semAliases(emCursoBruto);
    const QStringList vistos = semAliases(vistosBruto);
    const QStringList favoritos = favoritos_ ? semAliases(favoritos_->ids()) : QStringList();
    QSet<QString> chavesEspera;
    QSet<QString> idsEspera;
    if (listaEspera_) {
        for (const ItemListaEspera &item : listaEspera_->itensOrdenados()) {
            // The kind is part of the key because TMDB numbers films and series separately: the
            // same number can name one of each.
            chavesEspera.insert(nomeTipoEspera(item.tipo) + u'#' + QString::number(item.tmdbId));
            // The lookup needs complete views. The keys are collected regardless, since they stand
            // for the waiting list when the featured titles' inputs are compared; idsEspera
            // follows from them and the list, so it is not compared itself.
            if (prontas) {
                const TipoTitulo tipo = item.tipo == TipoEspera::serie ? TipoTitulo::serie : TipoTitulo::filme;
                if (TituloPtr t = vistas_->tituloPorTmdb(item.tmdbId, tipo)) {
                    idsEspera.insert(t->id);
                }
            }
        }
    }
    // The day is part of the inputs of the featured titles and of the rows, so the first
    // composition after midnight calculates both again.
    const QString hoje = diaIso(agora());

    // 5. Series the profile watches that got new episodes.
    if (prontas) {
        // A check that finds its seasons at hand can finish inside this call and change
        // seriesComNovidades_, which is why it comes before the featured titles are calculated.
        verificarNovidades(emCurso, vistos);
    }

    // 6. Featured titles.
    if (prontas) {
        EntradasDestaquesCache e{lista,
                                 catalogo_->afinacao().tendenciasFilmes(),
                                 catalogo_->afinacao().tendenciasSeries(),
                                 chavesEspera,
                                 seriesComNovidades_,
                                 hoje};
        // The result is reused while all inputs are equal. The inputs are stored after the
        // calculation, because d still reads the trends from e.
        if (!entradasDestaques_ || !(*entradasDestaques_ == e)) {
            EntradasDestaques d{idsEspera, seriesComNovidades_, e.tendF, e.tendS, hoje};
            destaquesCalc_ = calcularDestaques(*vistas_, d);
            entradasDestaques_ = std::move(e);
        }
    }

    // 7. The stored layout, only while the fast home is what the catalogue holds.
    const std::vector<Destaque> *destaques = &destaquesCalc_;
    // Both pointers start at the calculated results; a stored layout found below redirects them,
    // and the later steps need not know which of the two they show.
    const std::vector<LinhaHome> *linhas = &linhasCalc_;
    if (catalogo_->homeRapidaVisivel() && perfis_ && !perfis_->perfilAtualId().isEmpty()) {
        const auto &layouts = catalogo_->carga().layoutsHome;
        const auto it = layouts.constFind(perfis_->perfilAtualId());
        if (it != layouts.cend()) {
            const ListaTitulos fundida = catalogo_->titulosFundidosEmCache();
            const int limite = catalogo_->chaveLimiteIdade();
            // The stored layout is read again when its record, the merged list or the age limit
            // changes. The limit belongs here because the ids are resolved through a permission
            // check, so the same record gives other titles under another limit.
            if (layoutUsado_ != &*it || listaLayout_ != fundida || limiteLayout_ != limite || !layout_) {
                layoutUsado_ = &*it;
                listaLayout_ = fundida;
                limiteLayout_ = limite;
                // The stored ids name any title of the catalogue: held to the profile's age limit.
                QPointer<ControladorCatalogo> c = catalogo_;
                layout_ = lerLayoutHome(*it,
                                        [c](const QString &id) { return c ? c->tituloPermitidoPorId(id) : nullptr; });
            }
            // The pointers refer to the member layout_, which outlives this block.
            destaques = &layout_->destaques;
            linhas = &layout_->linhas;
        }
    }

    // 8. Rows.
    if (linhas == &linhasCalc_ && prontas) {
        EntradasLinhas e{lista,
                         favoritos,
                         emCurso,
                         vistos,
                         catalogo_->afinacao().tendenciasFilmes(),
                         catalogo_->afinacao().tendenciasSeries(),
                         definicoes_->seccoesHomeAtivas(),
                         revisaoSinais_,
                         hoje};
        // Two sets of inputs are kept: entradasLinhas_ for the rows at hand and linhasPedidas_ for
        // the calculation last started. Composing again with unchanged inputs while a calculation
        // is running therefore starts no second one.
        if (!linhasCalculadas_ || !entradasLinhas_ || !(*entradasLinhas_ == e)) {
            if (!linhasPedidas_ || !(*linhasPedidas_ == e)) {
                ContextoSeccoes ctx;
                ctx.titulos = lista;
                ctx.emCurso = emCurso;
                ctx.vistas = vistas_;
                ctx.favoritos = favoritos;
                ctx.pessoas = catalogo_->ligado() ? catalogo_->pessoasPorChave() : pessoasDemo();
                // The tastes are passed as a snapshot, so the worker does not read the store while
                // the interface thread changes it.
                ctx.sinais = sinais_ ? RetratoGosto::de(*sinais_) : RetratoGosto{};
                ctx.tendenciasFilmes = e.tendF;
                ctx.tendenciasSeries = e.tendS;
                ctx.vistosRecentes = vistos;
                ctx.agora = agora();
                ctx.limite = 2 * kMaximoLinhaHome;
                linhasPedidas_ = e;
                // Each request gets the next generation number. If request 2 starts before request
                // 1 has ended, the rows of request 1 arrive with an outdated number and are
                // dropped.
                iniciarTarefa(calcularLinhas(this, std::move(ctx), e.ativas, ++geracaoLinhas_));
            }
        }
    }

    // 10. What the page shows: while the list is held back, the same ids with
    // the catalogue's current title objects.
    if (visiveis != visiveisMostradas_ || *destaques != destaquesMostrados_ || *linhas != linhasMostradas_) {
        // The visible list is compared as well as the results, because a refined catalogue can
        // bring new title objects while the chosen list, and with it the calculated rows, stays
        // the same.
        visiveisMostradas_ = visiveis;
        if (lista == visiveis) {
            destaquesMostrados_ = *destaques;
            linhasMostradas_ = *linhas;
        } else {
            // A title refined since into a rating above the profile's limit leaves the page.
            auto atual = [this](const TituloPtr &t) {
                TituloPtr novo = catalogo_->tituloPorId(t->id);
                // A title the catalogue no longer finds is shown with the object the held list
                // has; the age limit is checked on whichever object is used.
                if (!novo) {
                    novo = t;
                }
                return catalogo_->permitidoAoPerfil(*novo) ? novo : nullptr;
            };
            destaquesMostrados_.clear();
            for (const Destaque &d : *destaques) {
                if (TituloPtr t = atual(d.titulo)) {
                    destaquesMostrados_.push_back({d.motivo, std::move(t)});
                }
            }
            linhasMostradas_.clear();
            for (const LinhaHome &l : *linhas) {
                LinhaHome n{l.seccao, {}};
                for (const TituloPtr &t : l.titulos) {
                    if (TituloPtr a = atual(t)) {
                        n.titulos.push_back(std::move(a));
                    }
                }
                // A row whose titles were all filtered out is left off the page, heading included.
                if (!n.titulos.empty()) {
                    linhasMostradas_.push_back(std::move(n));
                }
            }
        }
        std::vector<TituloPtr> titulosDestaque;
        std::vector<QString> motivos;
        for (const Destaque &d : destaquesMostrados_) {
            titulosDestaque.push_back(d.titulo);
            // The reasons run parallel to the titles, so a featured title without a reason still
            // adds an empty string to keep the positions matched.
            motivos.push_back(d.motivo ? nomeMotivoDestaque(*d.motivo) : QString());
        }
        destaques_->definir(std::move(titulosDestaque), std::move(motivos));
        linhas_->definir(linhasMostradas_);
    }
    Q_EMIT paginaMudou();

    // 11. Store the layout and the fast home.
    if (perfis_ && !perfis_->perfilAtualId().isEmpty() && progresso_) {
        const QString perfil = perfis_->perfilAtualId();
        // The layout is stored under the current profile's id, so the progress it was built from
        // must belong to that profile. A progress store without a profile counts as p1; one whose
        // load is not finished gives an empty id, which cannot equal the non-empty id checked
        // above.
        const QString carregado = progresso_->perfil() ? progresso_->perfilCarregado().value_or(QString())
                                                       : QStringLiteral("p1");
        const bool perfilPronto = carregado == perfil;
        if (perfilPronto && (!oferecidos_ || linhasMostradas_ != linhasOferecidas_ ||
                             destaquesMostrados_ != destaquesOferecidos_)) {
            // The flag lets the first page through even when it is empty and so equal to the
            // initial members. Afterwards a page is offered only if it differs from the last one
            // offered.
            oferecidos_ = true;
            linhasOferecidas_ = linhasMostradas_;
            destaquesOferecidos_ = destaquesMostrados_;
            gravarLayoutHome(destaquesMostrados_, linhasMostradas_);
        }
    }
}

QCoro::Task<> EstadoEcraInicio::calcularLinhas(QPointer<EstadoEcraInicio> eu, ContextoSeccoes contexto,
                                               QStringList ativas, int geracao) {
    // The row selectors run on a worker, not on the interface thread: on a
    // large catalogue they take longer than a frame. That is safe because the
    // titles are frozen records (shared as const, never changed once built)
    // that any thread may read, the views are complete, so only read there,
    // and the rest of the context is values copied in; the rows come back as
    // values and are applied here only while this page asked for them last.
    const QDate dia = contexto.agora.toLocalTime().date();
    QFuture<std::vector<LinhaHome>> futuro =
        QtConcurrent::run([contexto = std::move(contexto), ativas = std::move(ativas), dia]() {
            return calcularLinhasHome(contexto, ativas, sementeProcesso(), dia);
        });
    auto resultado = resultadoMovido(std::move(futuro));
    std::vector<LinhaHome> linhas = co_await std::move(resultado);
    // The page can be destroyed or have started a newer calculation during the wait, so both are
    // checked before a member is touched.
    if (!eu || eu->geracaoLinhas_ != geracao) {
        co_return;
    }
    eu->linhasCalc_ = std::move(linhas);
    // The generation still matches, so linhasPedidas_ holds the inputs of exactly these rows.
    // Recording them makes the following composition accept the rows instead of asking for them
    // again.
    eu->entradasLinhas_ = eu->linhasPedidas_;
    eu->linhasCalculadas_ = true;
    ++eu->calculosLinhas_;
    eu->recompor();
}

QCoro::Task<> EstadoEcraInicio::aguardarVistas(QPointer<EstadoEcraInicio> eu, VistasPtr vistas) {
    co_await vistas->ordenacoes();
    // If the page has moved on to other views, the wait started for those will compose it. The
    // coroutine's own pointer keeps the awaited views alive until then.
    if (eu && eu->aguardadas_ == vistas) {
        eu->recompor();
    }
}

// Stores the page in two forms: the layout as JSON in the preferences and the titles it needs as
// the fast home. Nothing is stored without an account key, without a connected catalogue, during a
// restore, or while the fast home itself is shown. The caller must have checked that the profiles
// and the progress store are set.
void EstadoEcraInicio::gravarLayoutHome(const std::vector<Destaque> &destaques, const std::vector<LinhaHome> &linhas) {
    const DadosCarregamento &carga = catalogo_->carga();
    if (!carga.chaveConta || !catalogo_->ligado() || catalogo_->homeRapidaVisivel() ||
        catalogo_->aRestaurar()) {
        return;
    }
    const QString conta = *carga.chaveConta;
    const QString perfil = perfis_->perfilAtualId();
    const JsonCatalogo layout = layoutHomeParaJson(destaques, linhas);
    catalogo_->guardarLayoutHome(perfil, layout);
    const QStringList idsLayout = idsDeJson(layout);
    if (idsLayout.isEmpty()) {
        return;
    }
    QStringList idsRapida = idsLayout;
    // The fast home is shared by the account's profiles, so it also takes the titles this profile
    // is watching or has watched and, below, those of the other profiles' layouts. This profile's
    // own stored entry is skipped because its ids are already in the list.
    idsRapida << progresso_->emCurso() << progresso_->vistosRecentes();
    for (auto it = carga.layoutsHome.cbegin(); it != carga.layoutsHome.cend(); ++it) {
        if (it.key() != perfil) {
            idsRapida << idsDeJson(it.value());
        }
    }
    // The profile comes first in the signature, so the same ids under another profile count as a
    // different layout and are written too.
    const QStringList assinatura = QStringList{perfil} + idsRapida;
    if (!catalogo_->marcarAssinaturaLayout(assinatura)) {
        return;
    }
    // A store set on the page takes precedence over the global one. If there is neither, the
    // layout text is skipped and the fast home is still written.
    if (ArmazemPreferencias *a = armazem_ ? armazem_ : ArmazemPreferencias::global()) {
        // A failed write is written again on the page's next change.
        try {
            a->gravarTexto(chaveLayoutHome(conta, perfil), QString::fromStdString(layout.dump()));
        } catch (const std::exception &) {
            catalogo_->esquecerAssinaturaLayout(assinatura);
        }
    }
    // Each id with the titles merged into it, each catalogue title once.
    QHash<QString, QStringList> fundidosEm;
    const QHash<QString, QString> &aliases = catalogo_->vista().aliases();
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        // Turns the alias map round: x and y both merged into a gives a with the list x, y.
        fundidosEm[it.value()] << it.key();
    }
    std::vector<TituloPtr> titulos;
    QSet<QString> postos;
    auto juntar = [&](const QString &id) {
        if (postos.contains(id)) {
            return;
        }
        // The id is marked before the lookup, so one the catalogue does not hold is not looked up
        // again when it recurs.
        postos.insert(id);
        if (TituloPtr t = catalogo_->tituloDoCatalogo(id)) {
            titulos.push_back(std::move(t));
        }
    };
    for (const QString &id : std::as_const(idsRapida)) {
        juntar(id);
        for (const QString &outro : fundidosEm.value(id)) {
            juntar(outro);
        }
    }
    if (!titulos.empty()) {
        iniciarTarefa(guardarHomeDoLayout(catalogo_, conta, std::move(titulos),
                                          catalogo_->fontes().credenciais(), assinatura));
    }
}

// Collects the series among the titles in progress and recently watched, each once, and starts a
// check only when the progress revision or this set of series differs from the last check.
void EstadoEcraInicio::verificarNovidades(const QStringList &emCurso, const QStringList &vistos) {
    if (!progresso_ || !catalogo_) {
        return;
    }
    std::vector<TituloPtr> series;
    QStringList ids;
    for (const QStringList *l : {&emCurso, &vistos}) {
        for (const QString &id : *l) {
            TituloPtr t = vistas_->porId(id);
            if (t && t->tipo == TipoTitulo::serie && !ids.contains(id)) {
                series.push_back(t);
                ids << id;
            }
        }
    }
    if (progresso_->revisao() == revisaoVerificada_ && ids == seriesVerificadas_) {
        return;
    }
    // Recorded before the task starts, because the check compares these values at its end and may
    // reach that end within the call.
    revisaoVerificada_ = progresso_->revisao();
    seriesVerificadas_ = ids;
    iniciarTarefa(verificarNovosEpisodios(this, std::move(series), revisaoVerificada_, ids));
}

// Takes the series one after another and sorts each into one of three cases: up to date, which
// records its episodes as closed; with new episodes, which reopens it; or neither. The findings
// reach the page together at the end, and only if no newer check has begun.
QCoro::Task<> EstadoEcraInicio::verificarNovosEpisodios(QPointer<EstadoEcraInicio> eu, std::vector<TituloPtr> series,
                                                        int revisao, QStringList ids) {
    QSet<QString> novas;
    for (const TituloPtr &serie : series) {
        if (!eu || !eu->catalogo_ || !eu->progresso_) {
            co_return;
        }
        QPointer<ProgressoVisualizacao> progresso = eu->progresso_;
        const std::optional<QString> fonte = eu->definicoes_ ? eu->definicoes_->fonteDaSerie(serie->id) : std::nullopt;
        auto carga = eu->catalogo_->carregarTemporadas(serie, progresso, fonte);
        const TemporadasSerie temporadas = co_await carga;
        // If the page is gone, the test at the top of the next round, or the one after the loop,
        // ends the coroutine.
        if (!eu || !progresso || temporadas.vazia()) {
            continue;
        }
        const QList<Episodio> todos = temporadas.todosEpisodios();
        auto chave = [](const Episodio &e) {
            // Season 2, episode 5 gives T2E5. These keys are what the closed record holds and is
            // compared with.
            return QStringLiteral("T%1E%2").arg(e.temporada).arg(e.numero);
        };
        QStringList chaves;
        for (const Episodio &e : todos) {
            chaves << chave(e);
        }
        // Season 0 (extras) counts only when it is all there is.
        QList<Episodio> regulares;
        for (const Episodio &e : todos) {
            if (e.temporada != 0) {
                regulares << e;
            }
        }
        if (regulares.isEmpty()) {
            regulares = todos;
        }
        qsizetype primeiro = -1;
        for (qsizetype i = 0; i < regulares.size(); ++i) {
            if (progresso->foiVisto(regulares[i].chave)) {
                primeiro = i;
                break;
            }
        }
        // A series is up to date when everything from the first watched episode to the last one is
        // watched. With five episodes, having watched 3, 4 and 5 is enough, while 3 and 5 alone is
        // not; with none watched it is not up to date.
        bool emDia = primeiro >= 0;
        for (qsizetype i = std::max<qsizetype>(primeiro, 0); emDia && i < regulares.size(); ++i) {
            emDia = progresso->foiVisto(regulares[i].chave);
        }
        if (emDia) {
            // The record takes all episodes, extras included, so that an episode appearing later
            // stands out by being absent from it.
            progresso->fecharSerie(serie->id, chaves);
            continue;
        }
        const QStringList fechadas = progresso->episodiosFechados(serie->id);
        const QDateTime agora = eu->agora();
        bool novo = false;
        for (const Episodio &e : todos) {
            if (progresso->foiVisto(e.chave)) {
                continue;
            }
            if (fechadas.isEmpty()) {
                // Without a closed record the date added decides. The division drops the part of a
                // day, so an episode added 14 days and 23 hours ago still counts as new and one
                // added 15 days ago does not.
                if (e.adicionado && e.adicionado->isValid() && e.adicionado->msecsTo(agora) / 86'400'000 <= 14) {
                    novo = true;
                }
            } else if (!fechadas.contains(chave(e))) {
                // With a record, an unwatched episode is new if the record lacks it: T1E1 and T1E2
                // closed and T1E3 unwatched makes the series new, whatever the date.
                novo = true;
            }
            if (novo) {
                break;
            }
        }
        if (novo) {
            novas.insert(serie->id);
            progresso->reabrir(serie->id);
        } else if (progresso->foiVisto(serie->id) && fechadas.isEmpty()) {
            // The series is marked watched as a whole but has no record yet: today's episodes
            // become the record that later checks compare with.
            progresso->fecharSerie(serie->id, chaves);
        }
    }
    // A newer check has replaced the revision or the ids, so this one's findings are outdated and
    // are dropped.
    if (!eu || !eu->progresso_ || eu->revisaoVerificada_ != revisao || eu->seriesVerificadas_ != ids) {
        co_return;
    }
    ++eu->verificacoesNovidades_;
    eu->progresso_->definirNovos(novas);
    if (novas != eu->seriesComNovidades_) {
        // The page is composed again only when the set differs. If this runs inside a composition,
        // recompor() queues the repeat for the next turn.
        eu->seriesComNovidades_ = novas;
        eu->entradasDestaques_.reset();
        eu->recompor();
    }
}

void EstadoEcraInicio::abrirTitulo(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/titulo/") + id);
    }
}

// In the sagas row a title opens its collection. A title without one, or one the views do not
// find, opens its own page as in the other rows.
void EstadoEcraInicio::abrirDaLinha(const QString &seccao, const QString &id) {
    if (seccao == u"sagas" && vistas_ && roteador_) {
        if (TituloPtr t = vistas_->porId(id); t && t->detalhes().collection) {
            roteador_->empurrar(QStringLiteral("/colecao/") + QString::number(t->detalhes().collection->id));
            return;
        }
    }
    abrirTitulo(id);
}

// A negative index is raised to 0, so -1 in sagas opens /seccao/sagas?indice=0.
void EstadoEcraInicio::verTudo(const QString &seccao, int indice) {
    if (roteador_) {
        roteador_->empurrar(QStringLiteral("/seccao/") + seccao + QStringLiteral("?indice=") +
                            QString::number(std::max(indice, 0)));
    }
}

void EstadoEcraInicio::removerDeContinuar(const QString &id) {
    if (!progresso_) {
        return;
    }
    TituloPtr t = vistas_ ? vistas_->porId(id) : nullptr;
    // A title outside the page's current list is looked up in the catalogue. If that fails too,
    // its kind and episodes are unknown, and only the progress under the id itself is removed.
    if (!t && catalogo_) {
        t = catalogo_->tituloPorId(id);
    }
    if (!t) {
        progresso_->esquecer(id);
        return;
    }
    iniciarTarefa(esquecerProgressoTitulo(this, t));
}

QCoro::Task<> EstadoEcraInicio::esquecerProgressoTitulo(QPointer<EstadoEcraInicio> eu, TituloPtr titulo) {
    // The store is held separately from the page, so the episodes are still forgotten if the page
    // closes during the wait. The caller must have checked that it is set.
    QPointer<ProgressoVisualizacao> progresso = eu->progresso_;
    // The title's own entry goes before the seasons are loaded, so its removal does not wait for
    // them. Episodes keep progress under their own keys and follow once the seasons are known.
    progresso->esquecer(titulo->id);
    if (titulo->tipo != TipoTitulo::serie || !eu->catalogo_) {
        co_return;
    }
    const std::optional<QString> fonte = eu->definicoes_ ? eu->definicoes_->fonteDaSerie(titulo->id) : std::nullopt;
    auto carga = eu->catalogo_->carregarTemporadas(titulo, progresso, fonte);
    const TemporadasSerie temporadas = co_await carga;
    if (!progresso) {
        co_return;
    }
    for (const Episodio &e : temporadas.todosEpisodios()) {
        progresso->esquecer(e.chave);
    }
}

// Draws a title from the visible ones and opens its page. Returns false, without navigating, when
// the catalogue or the settings are missing or the draw yields no title.
bool EstadoEcraInicio::sortearTitulo() {
    if (!catalogo_ || !definicoes_) {
        return false;
    }
    // Every press starts a new round: nothing drawn before is held back (the
    // last draw is still remembered by the history).
    if (sorteio_) {
        sorteio_->esvaziar();
    }
    const QStringList sorteados = sorteio_ ? sorteio_->ids() : QStringList();
    QSet<QString> gosto;
    if (progresso_) {
        // The titles in progress and recently watched are passed to the draw as the profile's
        // tastes; without a progress store the set stays empty.
        for (const QStringList &l : {progresso_->emCurso(), progresso_->vistosRecentes()}) {
            for (const QString &id : l) {
                gosto.insert(id);
            }
        }
    }
    const ListaTitulos visiveis = catalogo_->titulosVisiveis(*definicoes_);
    const TituloPtr escolhido =
        escolherTituloSurpresa(*visiveis, sorteados, gosto, *relogio_, sorteador_ ? sorteador_ : sorteadorDoSistema());
    if (!escolhido) {
        return false;
    }
    if (sorteio_) {
        // Recorded after a successful draw only, so a press that finds nothing adds no entry to
        // the history.
        sorteio_->registar(escolhido->id);
    }
    abrirTitulo(escolhido->id);
    return true;
}

} // namespace zuna
