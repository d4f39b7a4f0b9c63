/*
 * Builds the sorted, filtered grid of films or series and the filter chips above it. A change of
 * store, kind, visibility or chip ends in one rebuild, which picks the list to show, narrows it to
 * the kind, derives the filter values, then filters, sorts and hands the titles to the grid's
 * model. The list holder may keep an older list instead of the catalogue's current one, so cards
 * do not move under the user. Two remembered keys let a rebuild skip the work whose inputs did not
 * change.
 */
#include "ui/browse/estado_ecra_filmes_series.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/localizacoes_qml.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/roteador.h"

#include <QMetaMethod>
#include <QSet>
#include <algorithm>

namespace zuna {

namespace {
// Compares by UTF-16 code unit, with no locale: "Z" comes before "a", and "É" after "z". ISO-style
// dates also sort chronologically this way.
bool antesPorCodigo(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }
} // namespace

ModoFiltro proximoModoFiltro(ModoFiltro modo) {
    switch (modo) {
    case ModoFiltro::genero:
        return ModoFiltro::categoria;
    case ModoFiltro::categoria:
        return ModoFiltro::origem;
    case ModoFiltro::origem:
        return ModoFiltro::genero;
    }
    return ModoFiltro::genero;
}

// The set drops duplicates but has no fixed order, so the sort is what keeps a chip's position
// stable for the same titles. A title without a category or country adds nothing and is then
// reachable only with the filter off.
QStringList valoresFiltro(const std::vector<TituloPtr> &titulos, ModoFiltro modo) {
    QSet<QString> vistos;
    for (const TituloPtr &t : titulos) {
        switch (modo) {
        case ModoFiltro::genero:
            for (const QString &g : t->genres) {
                vistos.insert(g);
            }
            break;
        case ModoFiltro::categoria:
            if (t->category) {
                vistos.insert(*t->category);
            }
            break;
        case ModoFiltro::origem:
            if (t->detalhes().country) {
                vistos.insert(*t->detalhes().country);
            }
            break;
        }
    }
    QStringList r(vistos.begin(), vistos.end());
    std::sort(r.begin(), r.end(), antesPorCodigo);
    return r;
}

bool passaFiltro(const Titulo &titulo, ModoFiltro modo, const QString &valor) {
    switch (modo) {
    case ModoFiltro::genero:
        return titulo.genres.contains(valor);
    case ModoFiltro::categoria:
        return titulo.category && *titulo.category == valor;
    case ModoFiltro::origem:
        return titulo.detalhes().country && *titulo.detalhes().country == valor;
    }
    return false;
}

// A title with no release date, or an empty one, counts as released on the first day of its year:
// year 2021 gives "2021-01-01", which sorts below "2021-03-15".
QString dataLancamentoParaOrdem(const Titulo &titulo) {
    if (const auto &d = titulo.detalhes().releaseDate; d && !d->isEmpty()) {
        return *d;
    }
    return QString::number(titulo.year) + QStringLiteral("-01-01");
}

// Every order but the title one is descending. The sort is not stable, so titles that tie may come
// out in any relative order.
void ordenarTitulosVod(std::vector<TituloPtr> &titulos, OrdemVod ordem) {
    switch (ordem) {
    case OrdemVod::recentes:
        std::sort(titulos.begin(), titulos.end(),
                  [](const TituloPtr &a, const TituloPtr &b) { return a->addedAt > b->addedAt; });
        break;
    case OrdemVod::classificacao:
        std::sort(titulos.begin(), titulos.end(),
                  [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
        break;
    case OrdemVod::popularidade:
        std::sort(titulos.begin(), titulos.end(),
                  [](const TituloPtr &a, const TituloPtr &b) { return a->popularity > b->popularity; });
        break;
    case OrdemVod::lancamento: {
        // The keys once per title: building them inside the comparison would redo it n log n times.
        std::vector<std::pair<QString, TituloPtr>> chaves;
        chaves.reserve(titulos.size());
        for (const TituloPtr &t : titulos) {
            chaves.emplace_back(dataLancamentoParaOrdem(*t), t);
        }
        // The arguments are swapped to put the latest date first.
        std::sort(chaves.begin(), chaves.end(),
                  [](const auto &a, const auto &b) { return antesPorCodigo(b.first, a.first); });
        for (size_t i = 0; i < chaves.size(); ++i) {
            titulos[i] = std::move(chaves[i].second);
        }
        break;
    }
    case OrdemVod::titulo:
        std::sort(titulos.begin(), titulos.end(),
                  [](const TituloPtr &a, const TituloPtr &b) { return antesPorCodigo(a->title, b->title); });
        break;
    }
}

EstadoEcraFilmesSeries::EstadoEcraFilmesSeries(QObject *pai)
    : ModeloComEscopo(pai), guardada_(&Relogio::sistema()), titulos_(new ModeloTitulosLinha(this)) {}

EstadoEcraFilmesSeries::~EstadoEcraFilmesSeries() = default;

void EstadoEcraFilmesSeries::definirRelogio(const Relogio *relogio) {
    guardada_.definirRelogio(relogio ? relogio : &Relogio::sistema());
}

ControladorCatalogo *EstadoEcraFilmesSeries::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraFilmesSeries::definicoes() const { return definicoes_; }
PreferenciasOrdemVod *EstadoEcraFilmesSeries::ordemVod() const { return ordemVod_; }
Roteador *EstadoEcraFilmesSeries::roteador() const { return roteador_; }

void EstadoEcraFilmesSeries::tomarServicos(const ServicosApp &servicos) {
    seguirLoja(this, catalogo_, servicos.catalogo, &EstadoEcraFilmesSeries::reconstruir);
    seguirLoja(this, definicoes_, servicos.definicoes, &EstadoEcraFilmesSeries::reconstruir);
    seguirLoja(this, ordemVod_, servicos.ordemVod, &EstadoEcraFilmesSeries::reconstruir);
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

// Only the chips hold translated text, so they are announced again without rebuilding the grid.
void EstadoEcraFilmesSeries::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    Q_EMIT filtrosMudaram();
}

// Any text other than "serie" selects films.
void EstadoEcraFilmesSeries::definirTipo(const QString &tipo) {
    const TipoTitulo novo = tipo == QLatin1String("serie") ? TipoTitulo::serie : TipoTitulo::filme;
    if (novo == tipo_) {
        return;
    }
    tipo_ = novo;
    // Another kind on the same screen: back to all titles, the mode stays.
    filtro_ = 0;
    Q_EMIT tipoMudou();
    reconstruir();
}

// Hiding also goes through the rebuild: that is how the list holder learns the screen left view,
// and so recognises the next showing as a fresh appearance.
void EstadoEcraFilmesSeries::definirVisivel(bool v) {
    if (v != visivel_) {
        visivel_ = v;
        Q_EMIT visivelMudou();
        reconstruir();
    }
}

// Decides between the kept list and the fresh one. While hidden with a list kept, it returns that
// list without calling the supplier, which may then be empty; in every other case the supplier
// must be callable.
ListaTitulos ListaGuardadaVod::escolher(bool visivel, const std::function<Fresca()> &fresca) {
    if (!visivel && guardada_) {
        // Remembered here too, or coming back into view would never count as "just shown".
        eraVisivel_ = false;
        return guardada_;
    }
    const Fresca f = fresca();
    const bool acabouDeAparecer = visivel && !eraVisivel_;
    eraVisivel_ = visivel;
    // The first list is taken without starting the waiting time, so it does not delay the first
    // replacement.
    if (!guardada_ || f.lista == guardada_) {
        if (!guardada_) {
            guardada_ = f.lista;
            chave_ = f.chave;
        }
        return f.lista;
    }
    const qint64 agora = relogio_->agoraMs();
    const bool podeAdotar = !adotadaEmMs_ || agora - *adotadaEmMs_ >= esperaAdocaoMs;
    // With an unchanged key, a different list is held back when the screen has just appeared or
    // the last adoption is too recent. A changed key is adopted at once, whatever the time.
    if (f.chave == chave_ && (acabouDeAparecer || !podeAdotar)) {
        return guardada_;
    }
    guardada_ = f.lista;
    chave_ = f.chave;
    adotadaEmMs_ = agora;
    return guardada_;
}

void EstadoEcraFilmesSeries::reconstruir() {
    if (!catalogo_ || !definicoes_) {
        return;
    }
    if (!visivel_ && guardada_.guardada()) {
        // In the background nothing is recomputed (the kept list notes the tab is
        // hidden), but for a new age limit: a kids profile chosen meanwhile, the
        // grid kept behind the other tabs must not hold titles above it either.
        if (guardada_.chave().limiteIdade == catalogo_->chaveLimiteIdade()) {
            guardada_.escolher(false, {});
            return;
        }
        // With nothing kept, the call below asks for a fresh list even though the screen is
        // hidden.
        guardada_.esquecer();
    }
    const ListaTitulos usada = guardada_.escolher(visivel_, [this] {
        return ListaGuardadaVod::Fresca{
            catalogo_->titulosVisiveis(*definicoes_),
            {catalogo_->revisao(), definicoes_->revisao(), catalogo_->chaveLimiteIdade()}};
    });
    const int revisaoDefinicoes = definicoes_->revisao();

    // The list is identified by its address, so the same titles in a new list still count as a
    // change.
    const ChaveTipo chaveT{usada.get(), revisaoDefinicoes, modo_, tipo_};
    if (!chaveTipo_ || !(*chaveTipo_ == chaveT)) {
        chaveTipo_ = chaveT;
        doTipo_.clear();
        if (usada) {
            for (const TituloPtr &t : *usada) {
                if (t->tipo == tipo_) {
                    doTipo_.push_back(t);
                }
            }
        }
        const QStringList valores = valoresFiltro(doTipo_, modo_);
        if (valores != valores_) {
            valores_ = valores;
            Q_EMIT filtrosMudaram();
        }
    }
    // Zero means no filter and n means the n-th value. If five values shrink to three, a filter of
    // 5 would read past the end, so it falls back to all titles.
    if (filtro_ > valores_.size()) {
        filtro_ = 0;
    }
    // Without the order store, the most recently added titles come first.
    const OrdemVod ordem = ordemVod_ ? ordemVod_->ordemDe(tipo()) : OrdemVod::recentes;
    const ChaveGrelha chaveG{usada.get(), revisaoDefinicoes, filtro_, modo_, ordem, tipo_, -1};
    if (chaveGrelha_ && *chaveGrelha_ == chaveG) {
        return;
    }
    chaveGrelha_ = chaveG;
    ++ordenacoes_;
    std::vector<TituloPtr> grelha;
    if (filtro_ == 0) {
        grelha = doTipo_;
    } else {
        const QString &valor = valores_.at(filtro_ - 1);
        for (const TituloPtr &t : doTipo_) {
            if (passaFiltro(*t, modo_, valor)) {
                grelha.push_back(t);
            }
        }
    }
    ordenarTitulosVod(grelha, ordem);
    // A kept list that is not the fresh one: each card shows the current title, the
    // order stays. A title refined since into a rating above the profile's limit leaves.
    if (usada != catalogo_->titulosVisiveis(*definicoes_)) {
        std::vector<TituloPtr> atuais;
        atuais.reserve(grelha.size());
        for (TituloPtr &t : grelha) {
            TituloPtr atual = catalogo_->tituloPorId(t->id);
            if (!atual) {
                // A title the catalogue no longer finds keeps its old card, still subject to the
                // age check below.
                atual = std::move(t);
            }
            if (catalogo_->permitidoAoPerfil(*atual)) {
                atuais.push_back(std::move(atual));
            }
        }
        grelha = std::move(atuais);
    }
    titulos_->definir(std::move(grelha));
}

// Chip 0 names the current mode, chip 1 stands for all titles, and the values follow from chip 2.
// The chip handler relies on this layout.
QStringList EstadoEcraFilmesSeries::rotulosChips() const {
    const auto texto = [this](const char *chave) {
        return textoDe(mensagens(), QString::fromLatin1(chave));
    };
    QStringList r;
    switch (modo_) {
    case ModoFiltro::genero:
        r << texto("generosAlternar");
        break;
    case ModoFiltro::categoria:
        r << texto("categoriasAlternar");
        break;
    case ModoFiltro::origem:
        r << texto("origem");
        break;
    }
    r << texto(tipo_ == TipoTitulo::serie ? "todasAsSeries" : "todosOsFilmes");
    r << valores_;
    return r;
}

// With three values the valid chips are 0 to 4: chip 1 clears the filter, and chip 4 sets it to 3,
// the value at position 2. Other indices are ignored.
void EstadoEcraFilmesSeries::escolherChip(int indice) {
    if (indice == 0) {
        modo_ = proximoModoFiltro(modo_);
        // The old number pointed into the previous mode's values and would pick an unrelated one
        // in the new list.
        filtro_ = 0;
    } else if (indice >= 1 && indice <= valores_.size() + 1) {
        filtro_ = indice - 1;
    } else {
        return;
    }
    reconstruir();
    // Sent after the rebuild so listeners read the new values. The rebuild itself signals only
    // when the values differ, which picking another chip in the same mode need not cause.
    Q_EMIT filtrosMudaram();
}

void EstadoEcraFilmesSeries::abrirTitulo(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/titulo/") + id);
    }
}

} // namespace zuna
