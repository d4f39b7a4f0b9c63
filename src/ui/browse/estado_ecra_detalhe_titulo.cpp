/*
 * Holds the state behind a title's detail page and carries out its actions. Services arrive
 * through tomarServicos, and their change signals lead to reconstruir, which looks the title up by
 * id, starts the season load if needed, settles the season, refreshes the cast and related rows,
 * and emits mudou. The getters then build their values on demand from that state and the stores.
 * Slow work runs in static coroutines that hold the page through a QPointer and check it after
 * waiting, before they touch the page again. Their results go back into the members, mostly
 * followed by another reconstruir or mudou.
 */
#include "ui/browse/estado_ecra_detalhe_titulo.h"

#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/detalhes_tmdb_titulo.h"
#include "catalogue/pontuacao_recomendacoes.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "ui/browse/estado_carrossel_destaque.h"
#include "ui/browse/modelos_home.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/myzuna/feed_my_zuna.h"
#include "ui/navegacao/preabrir_stream.h"
#include "ui/navegacao/roteador.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QUrl>

namespace zuna {

namespace {

// One opener is shared by all the pages in the process. It is returned by reference so that
// definirAbridor can replace it in place.
EstadoEcraDetalheTitulo::Abridor &abridorDetalhe() {
    static EstadoEcraDetalheTitulo::Abridor a = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return a;
}

// These names go out in the "tipo" field of each action and come back through ativarAcao, which
// compares them as text, so a name changed here must change there too.
QString nomeTipoAcao(TipoAcaoDetalhe t) {
    switch (t) {
    case TipoAcaoDetalhe::reproduzir: return QStringLiteral("reproduzir");
    case TipoAcaoDetalhe::lista: return QStringLiteral("lista");
    case TipoAcaoDetalhe::gosto: return QStringLiteral("gosto");
    case TipoAcaoDetalhe::naoGosto: return QStringLiteral("naoGosto");
    case TipoAcaoDetalhe::visto: return QStringLiteral("visto");
    case TipoAcaoDetalhe::trailer: return QStringLiteral("trailer");
    case TipoAcaoDetalhe::fontes: return QStringLiteral("fontes");
    case TipoAcaoDetalhe::sortearOutro: return QStringLiteral("sortearOutro");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler with that
    // warning on points out a new action without a name.
    return {};
}

// The row models are filled from a std::vector, while the catalogue hands its related titles over
// as a QList.
std::vector<TituloPtr> vetor(const QList<TituloPtr> &l) { return {l.cbegin(), l.cend()}; }

} // namespace

// The three row models are children of this object, so Qt deletes them with it. The clock is only
// pointed at and starts as the system one.
EstadoEcraDetalheTitulo::EstadoEcraDetalheTitulo(QObject *pai)
    : ModeloComEscopo(pai), relogio_(&Relogio::sistema()), colecao_(new ModeloTitulosLinha(this)),
      recomendados_(new ModeloTitulosLinha(this)), semelhantes_(new ModeloTitulosLinha(this)) {}

EstadoEcraDetalheTitulo::~EstadoEcraDetalheTitulo() = default;

// Replaces the opener for the whole process, not for one page. An empty function puts the desktop
// opener back, so the stored one can be called without a check.
void EstadoEcraDetalheTitulo::definirAbridor(Abridor a) {
    abridorDetalhe() = a ? std::move(a) : Abridor([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

// Swaps each store and its change signal for the new one. Every store leads to the same
// reconstruir, so no change needs a path of its own.
void EstadoEcraDetalheTitulo::tomarServicos(const ServicosApp &servicos) {
    const auto aoMudar = &EstadoEcraDetalheTitulo::reconstruir;
    // A fetched logo is told apart from the catalogue's other changes.
    if (trocarDependencia(this, catalogo_, servicos.catalogo, &ControladorCatalogo::mudou, aoMudar) &&
        catalogo_) {
        // Connected only when the catalogue was really swapped, otherwise each new set of services
        // would add one more connection to the same signal.
        connect(catalogo_, &ControladorCatalogo::logosMudaram, this, aoMudar);
    }
    trocarDependencia(this, definicoes_, servicos.definicoes, &Definicoes::mudou, aoMudar);
    trocarDependencia(this, progresso_, servicos.progresso, &ProgressoVisualizacao::mudou, aoMudar);
    trocarDependencia(this, favoritos_, servicos.favoritos, &ListaFavoritos::mudou, aoMudar);
    trocarDependencia(this, sinais_, servicos.sinais, &SinaisGosto::mudou, aoMudar);
    trocarDependencia(this, sorteio_, servicos.sorteio, &HistoricoSorteio::mudou, aoMudar);
    // The router and the player are used only when an action runs, so none of their signals leads
    // to a rebuild.
    roteador_ = servicos.roteador;
    gestorPlayer_ = servicos.gestorPlayer;
    Q_EMIT dependenciasMudaram();
    this->reconstruir();
}

// The getters form their texts at the moment they are read, so a new language needs only the
// signals, not a rebuild.
void EstadoEcraDetalheTitulo::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}


// Points the page at another title. All that was loaded or chosen for the old one is dropped
// before the rebuild; the same id again changes nothing and keeps the season and source already
// chosen.
void EstadoEcraDetalheTitulo::definirIdTitulo(const QString &id) {
    if (id == id_) {
        return;
    }
    id_ = id;
    titulo_.reset();
    temporadas_.reset();
    // Without the request key, a season reply still on its way for the old title no longer matches
    // and is dropped when it arrives.
    chavePedido_.reset();
    temporadaSelecionada_.reset();
    episodioInicial_ = 0;
    indiceFonte_ = 0;
    // The source question is asked again for each title, since an index into one title's sources
    // means nothing for another.
    fonteEscolhida_ = false;
    detalhesCarregados_ = false;
    chaveRelacionados_.reset();
    reconstruir();
}

const AppLocalizations &EstadoEcraDetalheTitulo::textos() const { return localizacoesDe(mensagens()); }

// Time comes from the page's clock, so the episode badges follow whichever clock is set.
QDateTime EstadoEcraDetalheTitulo::agora() const { return QDateTime::fromMSecsSinceEpoch(relogio_->agoraMs()); }

// The single place where the stored state is brought up to date. The order matters: the title
// comes first, then the seasons, then the season choice that needs them, and mudou last so that
// readers see a finished state.
void EstadoEcraDetalheTitulo::reconstruir() {
    // A store or a listener that signals during the rebuild would call back in here; the nested
    // call returns at once instead of recursing. The scope guard clears the flag on the early
    // return as well.
    if (aReconstruir_) {
        return;
    }
    aReconstruir_ = true;
    const auto fim = qScopeGuard([this] { aReconstruir_ = false; });
    // Opened by id (a deep link, a stored route): a title above the profile's
    // age limit shows the not-available page, as an unknown one does.
    titulo_ = catalogo_ && !id_.isEmpty() ? catalogo_->tituloPermitidoPorId(id_) : nullptr;
    if (!titulo_) {
        // Gone, or now above the limit: nothing of it stays, its related rows neither.
        chaveRelacionados_.reset();
        colecao_->definir({});
        recomendados_->definir({});
        semelhantes_->definir({});
        Q_EMIT mudou();
        return;
    }
    // Rebuilds are frequent, so the catalogue is asked to put this title first once per title
    // rather than on each one.
    if (priorizado_ != titulo_->id) {
        priorizado_ = titulo_->id;
        catalogo_->priorizarAfinacao(titulo_->id);
    }
    pedirTemporadas();
    acertarTemporada();
    // The cast is worked out once per rebuild and kept, so elenco() only has to shape it for QML.
    elenco_ = listaElenco(*titulo_, catalogo_->pessoasPorChave());
    calcularRelacionados();
    Q_EMIT mudou();
}

// Starts a season load when the title or its chosen source differs from the last request. For
// title "t1" the key is "t1#" with no source chosen and "t1#b" with source "b"; an unchanged key
// returns early, which keeps the many rebuilds from loading again.
void EstadoEcraDetalheTitulo::pedirTemporadas() {
    const std::optional<QString> fonte = definicoes_ ? definicoes_->fonteDaSerie(titulo_->id) : std::nullopt;
    const QString chave = titulo_->id + u'#' + fonte.value_or(QString());
    if (chavePedido_ == chave) {
        return;
    }
    // The key is stored before the task starts because the task compares against it when its reply
    // comes. A reply that arrives at once is also fine: its reconstruir is refused as nested, and
    // the running rebuild goes on to use the seasons.
    chavePedido_ = chave;
    temporadas_.reset();
    iniciarTarefa(carregarTemporadasDe(this, titulo_, chave, fonte));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// The QPointer turns null if the page is deleted during the wait.
QCoro::Task<> EstadoEcraDetalheTitulo::carregarTemporadasDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo,
                                                            QString chave, std::optional<QString> fonte) {
    if (!eu->catalogo_) {
        co_return;
    }
    auto pedido = eu->catalogo_->carregarTemporadas(std::move(titulo), eu->progresso_, std::move(fonte));
    TemporadasSerie temporadas = co_await pedido;
    // A reply for an older request (another source chosen meanwhile) is dropped.
    if (!eu || eu->chavePedido_ != chave) {
        co_return;
    }
    eu->temporadas_ = std::move(temporadas);
    // A full rebuild rather than a bare signal, since the first season can be picked only now that
    // the list exists.
    eu->reconstruir();
}

void EstadoEcraDetalheTitulo::acertarTemporada() {
    // The choice waits for the progress store: made without it, it would stick.
    if (!temporadas_ || temporadas_->vazia() || !progresso_) {
        return;
    }
    // Chosen from the progress just once per title or source. Later progress changes leave it
    // alone, so the page does not jump to another season while the user looks at it.
    if (!temporadaSelecionada_) {
        const ProgressoEpisodios p = ProgressoEpisodios::de(*progresso_);
        const SelecaoTemporada s = escolherTemporadaInicial(*temporadas_, p);
        temporadaSelecionada_ = s.temporada;
        episodioInicial_ = s.episodio;
    }
    // A reloaded list can be shorter: with index 3 selected and only 2 seasons left, the choice
    // falls back to index 0. The list is not empty here, so index 0 exists.
    if (*temporadaSelecionada_ < 0 || *temporadaSelecionada_ >= temporadas_->temporadas.size()) {
        temporadaSelecionada_ = 0;
    }
}

// Fills the collection, recommended and similar rows. The key covers the title, the catalogue and
// settings revisions and the age limit, so rebuilds caused by progress or favourites skip this
// work.
void EstadoEcraDetalheTitulo::calcularRelacionados() {
    // Minus one stands for missing settings, so the key changes and the rows are worked out again
    // once the settings are there.
    const ChaveRelacionados chave{titulo_, catalogo_->revisao(), definicoes_ ? definicoes_->revisao() : -1,
                                  catalogo_->chaveLimiteIdade()};
    if (chaveRelacionados_ == chave) {
        return;
    }
    chaveRelacionados_ = chave;
    ++calculosRelacionados_;
    std::vector<TituloPtr> colecao;
    if (const auto &c = titulo_->detalhes().collection; c && definicoes_) {
        for (const TituloPtr &t : *catalogo_->titulosVisiveis(*definicoes_)) {
            // The open title is left out of its own collection row, and the match is by collection
            // id, not by name.
            if (t->id != titulo_->id && t->detalhes().collection && t->detalhes().collection->id == c->id) {
                colecao.push_back(t);
            }
        }
    }
    colecao_->definir(std::move(colecao));
    if (definicoes_) {
        const TitulosRelacionados r = catalogo_->recomendadosESemelhantes(titulo_, *definicoes_, 40);
        recomendados_->definir(vetor(r.recomendados));
        semelhantes_->definir(vetor(r.semelhantes));
    } else {
        recomendados_->definir({});
        semelhantes_->definir({});
    }
}

// Starts the two loads for the current title side by side; neither waits for the other. Without a
// title it does nothing.
void EstadoEcraDetalheTitulo::carregarFicha() {
    if (titulo_) {
        iniciarTarefa(carregarFichaDe(this, titulo_));
        // The logo comes on its own; the catalogue tells when it is in.
        iniciarTarefa(pedirLogo(catalogo_, titulo_));
    }
}

// Completes the title in two steps, first the panel details and then the full record. The page and
// the catalogue are checked again after the first wait because either may be gone by then.
QCoro::Task<> EstadoEcraDetalheTitulo::carregarFichaDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo) {
    if (!eu || !eu->catalogo_) {
        co_return;
    }
    auto painel = eu->catalogo_->completarComFichaPainel(titulo);
    TituloPtr completo = co_await painel;
    if (!eu || !eu->catalogo_) {
        co_return;
    }
    // The catalogue may hold a newer object for this id after the wait, so that one is preferred,
    // then the completed one, then the title the call began with.
    TituloPtr atual = eu->catalogo_->tituloPorId(titulo->id);
    auto ficha = obterFichaCompleta(eu->catalogo_, atual ? atual : (completo ? completo : titulo));
    co_await ficha;
    if (!eu) {
        co_return;
    }
    // From here linhaTitulo may fall back to the written name, so this is set even when no logo
    // was found.
    eu->detalhesCarregados_ = true;
    eu->reconstruir();
}

// --- what the page shows ------------------------------------------------------------------

QString EstadoEcraDetalheTitulo::nome() const { return titulo_ ? titulo_->title : QString(); }

QString EstadoEcraDetalheTitulo::logo() const {
    if (!titulo_ || !catalogo_) {
        return {};
    }
    return logoDoTitulo(*catalogo_, *titulo_).value_or(QString());
}

// Tells the page what to put in the title's place. While the details are still loading and there
// is no logo it says "vazia", so the name does not flash up just before a logo replaces it.
QString EstadoEcraDetalheTitulo::linhaTitulo() const {
    if (!logo().isEmpty()) {
        return QStringLiteral("logo");
    }
    return detalhesCarregados_ ? QStringLiteral("nome") : QStringLiteral("vazia");
}

QString EstadoEcraDetalheTitulo::backdrop() const { return titulo_ ? titulo_->backdrop : QString(); }
QString EstadoEcraDetalheTitulo::sinopse() const { return titulo_ ? titulo_->synopsis : QString(); }
double EstadoEcraDetalheTitulo::classificacao() const { return titulo_ ? titulo_->rating : 0; }

QString EstadoEcraDetalheTitulo::textoClassificacao() const {
    if (!titulo_) {
        return {};
    }
    return QStringLiteral("★ ") + textos().formatarNumero(titulo_->rating, 1);
}

// The facts line in display order: year, country, then season and episode counts for a series
// whose seasons are loaded, otherwise the duration. A year of 0 or less counts as unknown.
QStringList EstadoEcraDetalheTitulo::factos() const {
    if (!titulo_) {
        return {};
    }
    QStringList r;
    if (titulo_->year > 0) {
        r << QString::number(titulo_->year);
    }
    const DetalhesTitulo &d = titulo_->detalhes();
    if (d.country && !d.country->isEmpty()) {
        r << *d.country;
    }
    const bool comTemporadas = serie() && temporadas_ && !temporadas_->vazia();
    if (comTemporadas) {
        r << textos().numeroTemporadas(temporadas_->temporadas.size());
        r << textos().numeroEpisodios(temporadas_->todosEpisodios().size());
    } else if (!d.duration.isEmpty()) {
        r << d.duration;
    }
    // An empty QString equals a null one, so this also removes texts that are empty but not null
    // and would leave a gap in the line.
    r.removeAll(QString());
    return r;
}

QString EstadoEcraDetalheTitulo::rotuloIdade() const {
    return titulo_ ? zuna::rotuloIdade(titulo_->detalhes().cert) : QString();
}

QStringList EstadoEcraDetalheTitulo::generos() const { return titulo_ ? titulo_->genres : QStringList(); }

QVariantList EstadoEcraDetalheTitulo::plataformas() const {
    QVariantList r;
    if (!titulo_) {
        return r;
    }
    for (const PlataformaStreaming &p : titulo_->detalhes().providers) {
        // At most three platforms are shown, the first three in the title's own order.
        if (r.size() == 3) {
            break;
        }
        r << QVariantMap{{QStringLiteral("nome"), p.nome}, {QStringLiteral("logo"), p.logo.value_or(QString())}};
    }
    return r;
}

// The people come from the last rebuild, but whether each is followed is read from the store now,
// and is false while that store is missing.
QVariantList EstadoEcraDetalheTitulo::elenco() const {
    QVariantList r;
    for (const EntradaElenco &e : elenco_) {
        r << QVariantMap{{QStringLiteral("chave"), e.chave},
                         {QStringLiteral("nome"), e.pessoa.nome},
                         {QStringLiteral("papel"), e.pessoa.papel},
                         {QStringLiteral("imagem"), e.pessoa.imagem},
                         {QStringLiteral("iniciais"), iniciaisCartaoPessoa(e.pessoa.nome)},
                         {QStringLiteral("segue"), sinais_ && sinais_->seguePessoa(e.chave)}};
    }
    return r;
}

QString EstadoEcraDetalheTitulo::nomeColecao() const {
    const auto &c = titulo_ ? titulo_->detalhes().collection : std::nullopt;
    return c ? c->name : QString();
}

QAbstractItemModel *EstadoEcraDetalheTitulo::colecaoModelo() const { return colecao_; }
QAbstractItemModel *EstadoEcraDetalheTitulo::recomendadosModelo() const { return recomendados_; }
QAbstractItemModel *EstadoEcraDetalheTitulo::semelhantesModelo() const { return semelhantes_; }

QVariantList EstadoEcraDetalheTitulo::temporadasQml() const {
    QVariantList r;
    if (temporadas_) {
        for (const Temporada &t : temporadas_->temporadas) {
            r << t.numero;
        }
    }
    return r;
}

// Minus one means no season can be shown: none loaded, none chosen yet, or an index past the end
// of the list.
int EstadoEcraDetalheTitulo::temporadaSelecionada() const {
    if (!temporadas_ || !temporadaSelecionada_ || *temporadaSelecionada_ >= temporadas_->temporadas.size()) {
        return -1;
    }
    return *temporadaSelecionada_;
}

// The rows of the selected season, empty in the cases where temporadaSelecionada() gives -1.
// Without a progress store they still appear, as unwatched and with fraction 0.
QVariantList EstadoEcraDetalheTitulo::episodios() const {
    QVariantList r;
    if (!temporadas_ || !temporadaSelecionada_ || *temporadaSelecionada_ >= temporadas_->temporadas.size()) {
        return r;
    }
    // Taken once, so all the episodes are judged new or not against the same moment.
    const QDateTime instante = agora();
    for (const Episodio &e : temporadas_->temporadas[*temporadaSelecionada_].episodios) {
        const bool visto = progresso_ && progresso_->foiVisto(e.chave);
        // The one result feeds two fields: its presence sets "novo" and its text is the key of the
        // badge.
        const std::optional<QString> selo = seloNovidadeEpisodio(e, instante, visto);
        r << QVariantMap{{QStringLiteral("chave"), e.chave},
                         {QStringLiteral("numero"), e.numero},
                         {QStringLiteral("titulo"), e.titulo},
                         {QStringLiteral("imagem"), e.imagem.value_or(QString())},
                         {QStringLiteral("duracao"), duracaoEpisodio(e.duracao)},
                         {QStringLiteral("novo"), selo.has_value()},
                         {QStringLiteral("chaveNovidade"), selo.value_or(QString())},
                         {QStringLiteral("fracao"), progresso_ ? progresso_->fracaoVista(e.chave) : 0.0},
                         {QStringLiteral("visto"), visto}};
    }
    return r;
}

// The episode the play button stands for. It is empty for a film, and for a series until both the
// seasons and the progress store are there, and callers then fall back to the title itself.
std::optional<Episodio> EstadoEcraDetalheTitulo::episodioAReproduzir() const {
    if (!serie() || !temporadas_ || temporadas_->vazia() || !progresso_) {
        return std::nullopt;
    }
    return escolherEpisodioAContinuar(*progresso_, *temporadas_);
}

double EstadoEcraDetalheTitulo::fracaoReproduzir() const {
    if (!titulo_ || !progresso_) {
        return 0;
    }
    const std::optional<Episodio> e = episodioAReproduzir();
    // For a series with an episode to continue, the bar shows that episode's progress; otherwise
    // it shows what is stored under the title's own id.
    return progresso_->fracaoVista(e ? e->chave : titulo_->id);
}

// Gathers the facts that decide which actions appear and leaves the choice and the order to
// acoesDetalhe. The source count leaves out hidden sources.
std::vector<TipoAcaoDetalhe> EstadoEcraDetalheTitulo::tiposAcoes() const {
    if (!titulo_) {
        return {};
    }
    EstadoAcoesDetalhe e;
    e.serie = serie();
    e.temTrailer = titulo_->detalhes().trailer && !titulo_->detalhes().trailer->isEmpty();
    const QStringList escondidas = definicoes_ ? definicoes_->fontesEscondidas() : QStringList();
    e.fontesSerieVisiveis = static_cast<int>(
        fontesVisiveisDaSerie(*titulo_, QSet<QString>(escondidas.cbegin(), escondidas.cend())).size());
    e.ultimoSorteado = sorteio_ && sorteio_->eUltimo(titulo_->id);
    return acoesDetalhe(e);
}

// Turns each action type into the map QML draws. The state is read from the stores on each call,
// so the icons and labels follow the change signal with nothing cached.
QVariantList EstadoEcraDetalheTitulo::acoes() const {
    QVariantList r;
    if (!titulo_) {
        return r;
    }
    const QString id = titulo_->id;
    const std::optional<Episodio> e = episodioAReproduzir();
    const bool comecado = emCurso(fracaoReproduzir());
    for (const TipoAcaoDetalhe t : tiposAcoes()) {
        QVariantMap a{{QStringLiteral("tipo"), nomeTipoAcao(t)}, {QStringLiteral("mostrarRotulo"), true}};
        bool ativo = false;
        QString icone;
        QString chave;
        switch (t) {
        case TipoAcaoDetalhe::reproduzir:
            icone = QStringLiteral("play_arrow");
            // Four cases from two questions, whether it was started and whether there is an
            // episode. A series halfway through an episode gives "continuarRotulo" with that
            // episode's label; an unstarted film gives "reproduzir" with an empty label.
            chave = comecado ? (e ? QStringLiteral("continuarRotulo") : QStringLiteral("continuar"))
                             : (e ? QStringLiteral("reproduzirRotulo") : QStringLiteral("reproduzir"));
            a[QStringLiteral("episodio")] = e ? rotularEpisodio(*e) : QString();
            break;
        case TipoAcaoDetalhe::lista:
            ativo = favoritos_ && favoritos_->contem(id);
            icone = ativo ? QStringLiteral("watch_later") : QStringLiteral("schedule");
            chave = ativo ? QStringLiteral("nosFavoritos") : QStringLiteral("favoritos");
            break;
        case TipoAcaoDetalhe::gosto:
            ativo = sinais_ && sinais_->gosta(id);
            icone = ativo ? QStringLiteral("thumb_up") : QStringLiteral("thumb_up_off_alt");
            chave = ativo ? QStringLiteral("gostoMarcado") : QStringLiteral("gosto");
            // The two taste buttons tell QML to leave out their text; the other actions keep the
            // default of true.
            a[QStringLiteral("mostrarRotulo")] = false;
            break;
        case TipoAcaoDetalhe::naoGosto:
            ativo = sinais_ && sinais_->naoGosta(id);
            icone = ativo ? QStringLiteral("thumb_down") : QStringLiteral("thumb_down_off_alt");
            chave = ativo ? QStringLiteral("naoGostoMarcado") : QStringLiteral("naoGosto");
            a[QStringLiteral("mostrarRotulo")] = false;
            break;
        case TipoAcaoDetalhe::visto:
            ativo = progresso_ && progresso_->foiVisto(id);
            icone = ativo ? QStringLiteral("check_circle") : QStringLiteral("check_circle_outline");
            chave = ativo ? QStringLiteral("visto") : QStringLiteral("marcarComoVisto");
            break;
        case TipoAcaoDetalhe::trailer:
            icone = QStringLiteral("videocam");
            chave = QStringLiteral("trailer");
            break;
        case TipoAcaoDetalhe::fontes:
            icone = QStringLiteral("dns");
            chave = QStringLiteral("fontesDoTitulo");
            break;
        case TipoAcaoDetalhe::sortearOutro:
            icone = QStringLiteral("casino");
            chave = QStringLiteral("sortearOutro");
            break;
        }
        // Play keeps the primary style whatever its state; the others switch between active and
        // secondary.
        a[QStringLiteral("estilo")] =
            t == TipoAcaoDetalhe::reproduzir ? QStringLiteral("primario")
                                             : (ativo ? QStringLiteral("ativo") : QStringLiteral("secundario"));
        a[QStringLiteral("ativo")] = ativo;
        a[QStringLiteral("icone")] = icone;
        a[QStringLiteral("chave")] = chave;
        r << a;
    }
    return r;
}

// Takes the first entry without looking at its type, so play has to stay first in the order
// acoesDetalhe gives.
QVariantMap EstadoEcraDetalheTitulo::acaoReproduzir() const {
    const QVariantList todas = acoes();
    return todas.isEmpty() ? QVariantMap() : todas.constFirst().toMap();
}

// Picks the round buttons out of the full list by type name. The result follows the order of
// acoesRedondas, and a type with no entry in the list is skipped.
QVariantList EstadoEcraDetalheTitulo::acoesRedondasQml() const {
    const QVariantList todas = acoes();
    QVariantList r;
    for (const TipoAcaoDetalhe t : acoesRedondas(tiposAcoes())) {
        for (const QVariant &a : todas) {
            if (a.toMap().value(QStringLiteral("tipo")).toString() == nomeTipoAcao(t)) {
                r << a;
                break;
            }
        }
    }
    return r;
}

// --- what the page does -------------------------------------------------------------------

void EstadoEcraDetalheTitulo::escolherTemporada(int indice) {
    if (!temporadas_ || indice < 0 || indice >= temporadas_->temporadas.size()) {
        return;
    }
    temporadaSelecionada_ = indice;
    // The starting episode belonged to the automatic choice, so a season picked by hand begins at
    // its first one.
    episodioInicial_ = 0;
    Q_EMIT mudou();
    Q_EMIT temporadaEscolhida();
}

void EstadoEcraDetalheTitulo::abrirMenuTemporadas(QQuickItem *ancora) {
    if (temporadas_ && !temporadas_->vazia()) {
        iniciarTarefa(menuTemporadasDe(this, ancora));
    }
}

// The menu's values are positions in the list while its labels show season numbers: a list that
// starts at season 2 offers value 0 labelled with 2. That position is what escolherTemporada
// expects.
QCoro::Task<> EstadoEcraDetalheTitulo::menuTemporadasDe(QPointer<EstadoEcraDetalheTitulo> eu,
                                                        QPointer<QQuickItem> ancora) {
    QList<OpcaoEscolha> opcoes;
    const AppLocalizations &t = eu->textos();
    for (qsizetype i = 0; i < eu->temporadas_->temporadas.size(); ++i) {
        OpcaoEscolha o;
        o.valor = static_cast<int>(i);
        o.rotulo = t.temporada(eu->temporadas_->temporadas[i].numero);
        opcoes << o;
    }
    auto menu = mostrarMenuAncorado(ancora, opcoes, eu->temporadaSelecionada());
    const std::optional<QVariant> escolha = co_await menu;
    if (!eu) {
        co_return;
    }
    if (escolha) {
        eu->escolherTemporada(escolha->toInt());
    } else {
        // Closing the menu without a choice leaves the season as it was and asks the page to put
        // the focus back on the season box.
        Q_EMIT eu->focarCaixaTemporada();
    }
}

// Opens one episode in the player by its key. A key that is not in the loaded seasons does
// nothing.
void EstadoEcraDetalheTitulo::reproduzirEpisodio(const QString &chave) {
    if (!titulo_ || !temporadas_) {
        return;
    }
    const std::optional<Episodio> e = temporadas_->episodioPorId(chave);
    if (!e) {
        return;
    }
    QPointer<Roteador> r = roteador_;
    const QString rota = QStringLiteral("/player/episodio/") + titulo_->id + u'/' + e->chave;
    // The callback holds its own copies of the route and the router pointer, not the page, so it
    // still works if the page is deleted before it runs.
    preabrirStreamENavegar(gestorPlayer_, [r, rota] { if (r) r->empurrar(rota); }, e->url);
}

void EstadoEcraDetalheTitulo::definirCompacto(bool c) {
    if (c != compacto_) {
        compacto_ = c;
        Q_EMIT compactoMudou();
        Q_EMIT mudou();
    }
}

// Names a device class for the episode sheet only when the page's own must be overridden; an empty
// result gives no class.
std::optional<ClasseAparelho> EstadoEcraDetalheTitulo::classeFolhaEpisodios() const {
    // A compact page on a device without touch still gets the touch sheet.
    const ClasseAparelho classe = factosAparelho().classe;
    const bool classeToque = classe == ClasseAparelho::telemovel || classe == ClasseAparelho::tablet;
    if (compacto_ && !classeToque) {
        return ClasseAparelho::telemovel;
    }
    return std::nullopt;
}

void EstadoEcraDetalheTitulo::abrirFolhaEpisodios(int indiceFocado) {
    if (!titulo_ || !temporadas_ || temporadas_->vazia()) {
        return;
    }
    // The sheet opens on the focused episode when that index is valid, otherwise on the season's
    // first one. It stays null when no season is selected or the season has no episodes.
    QVariant inicial;
    const int selecionada = temporadaSelecionada();
    if (selecionada >= 0) {
        const QList<Episodio> &eps = temporadas_->temporadas[selecionada].episodios;
        if (indiceFocado >= 0 && indiceFocado < eps.size()) {
            inicial = eps[indiceFocado].chave;
        } else if (!eps.isEmpty()) {
            inicial = eps.first().chave;
        }
    }
    // With no progress store the groups are built from empty progress, so the sheet can still
    // open.
    const ProgressoEpisodios p = progresso_ ? ProgressoEpisodios::de(*progresso_)
                                            : ProgressoEpisodios{{}, {}, {}};
    iniciarTarefa(folhaEpisodiosDe(this, gruposEpisodios(*temporadas_, p, std::nullopt, titulo_->id), inicial));
}

QCoro::Task<> EstadoEcraDetalheTitulo::folhaEpisodiosDe(QPointer<EstadoEcraDetalheTitulo> eu,
                                                        QList<GrupoFolha> grupos, QVariant inicial) {
    const AppLocalizations &t = eu->textos();
    // A function set in escolhaEpisodio_ answers in place of the real sheet.
    auto folha = eu->escolhaEpisodio_
                     ? eu->escolhaEpisodio_(grupos, inicial)
                     : mostrarFolhaEpisodios(grupos, inicial, eu->titulo_->title, t, eu->catalogo_,
                                             eu->classeFolhaEpisodios());
    const std::optional<QVariant> escolha = co_await folha;
    if (!eu || !escolha || !eu->temporadas_) {
        co_return;
    }
    // A key that no longer resolves is ignored.
    const QString chave = escolha->toString();
    // The seasons may have been reloaded while the sheet was open, so the chosen key is looked up
    // again across all of them.
    for (qsizetype s = 0; s < eu->temporadas_->temporadas.size(); ++s) {
        for (const Episodio &e : eu->temporadas_->temporadas[s].episodios) {
            if (e.chave == chave) {
                // The page moves to the episode's season before playing, so it shows that season
                // on return.
                if (s != eu->temporadaSelecionada()) {
                    eu->escolherTemporada(static_cast<int>(s));
                }
                eu->reproduzirEpisodio(chave);
                co_return;
            }
        }
    }
}

// Runs the action named by nomeTipoAcao. The result is true except when a new draw finds no title
// or cannot run; a name that matches no branch also gives true and does nothing.
bool EstadoEcraDetalheTitulo::ativarAcao(const QString &tipo) {
    if (tipo == u"reproduzir") {
        reproduzir();
    } else if (tipo == u"lista") {
        if (favoritos_ && titulo_) {
            favoritos_->alternar(titulo_->id);
        }
    } else if (tipo == u"gosto") {
        if (sinais_ && titulo_) {
            alternarGostoDoTitulo(*sinais_, *titulo_);
        }
    } else if (tipo == u"naoGosto") {
        if (sinais_ && titulo_) {
            sinais_->alternarNaoGosto(titulo_->id);
        }
    } else if (tipo == u"visto") {
        alternarVisto();
    } else if (tipo == u"trailer") {
        abrirTrailer();
    } else if (tipo == u"fontes") {
        escolherFonteSerie();
    } else if (tipo == u"sortearOutro") {
        return sortearOutro();
    }
    return true;
}

// Plays the episode to continue if there is one. Films, and series whose episodes are not ready,
// go on as a whole title, which may first ask for the source.
void EstadoEcraDetalheTitulo::reproduzir() {
    if (!titulo_) {
        return;
    }
    if (const std::optional<Episodio> e = episodioAReproduzir()) {
        reproduzirEpisodio(e->chave);
        return;
    }
    iniciarTarefa(reproduzirTituloDe(this));
}

QCoro::Task<> EstadoEcraDetalheTitulo::reproduzirTituloDe(QPointer<EstadoEcraDetalheTitulo> eu) {
    TituloPtr titulo = eu->titulo_;
    // The question comes up only with more than one source and only until it is answered; after
    // that the stored index is used until the page changes title.
    if (titulo->sources > 1 && !eu->fonteEscolhida_) {
        const QStringList escondidasL = eu->definicoes_ ? eu->definicoes_->fontesEscondidas() : QStringList();
        QMap<QString, QString> nomes;
        if (eu->catalogo_) {
            for (const QString &f : titulo->fontesOrigem) {
                // Only sources the catalogue has a name for go into the map. The others are left
                // for opcoesFonteTitulo, which also gets a function that makes a numbered label.
                if (eu->catalogo_->nomesFontes().contem(f)) {
                    nomes.insert(f, eu->catalogo_->nomesFontes().valor(f));
                }
            }
        }
        const AppLocalizations &t = eu->textos();
        const std::vector<OpcaoFonte> opcoes = opcoesFonteTitulo(
            *titulo, QSet<QString>(escondidasL.cbegin(), escondidasL.cend()), nomes,
            [&t](int n) { return t.fonte(n); }, t.fontesDoTitulo());
        QList<OpcaoEscolha> lista;
        for (const OpcaoFonte &o : opcoes) {
            lista << OpcaoEscolha{o.valor, o.rotulo, o.detalhe, QStringLiteral("dns"), o.grupo};
        }
        auto escolha = eu->escolhaFonte_
                           ? eu->escolhaFonte_(lista, titulo->title, eu->indiceFonte_)
                           : mostrarFolhaOpcoes(lista, titulo->title,
                                                OpcoesFolha{true, t.selecionarFonte(), eu->indiceFonte_});
        const std::optional<QVariant> escolhida = co_await escolha;
        // Closing the sheet without a choice cancels playback and leaves the question open for the
        // next press.
        if (!eu || !escolhida) {
            co_return;
        }
        eu->indiceFonte_ = escolhida->toInt();
        eu->fonteEscolhida_ = true;
        Q_EMIT eu->mudou();
    }
    if (!eu) {
        co_return;
    }
    QPointer<Roteador> r = eu->roteador_;
    // Source index 2 of title "t1" gives "/player/titulo/t1?fonte=2", the same index used for the
    // address opened ahead.
    const QString rota = QStringLiteral("/player/titulo/") + titulo->id + QStringLiteral("?fonte=") +
                         QString::number(eu->indiceFonte_);
    preabrirStreamENavegar(eu->gestorPlayer_, [r, rota] { if (r) r->empurrar(rota); },
                           titulo->urlFonte(eu->indiceFonte_));
}

// Flips the title's watched mark, and for a series carries the new state on to its episodes.
void EstadoEcraDetalheTitulo::alternarVisto() {
    if (!titulo_ || !progresso_) {
        return;
    }
    const bool visto = !progresso_->foiVisto(titulo_->id);
    // The mark is stored before the episode task starts, because that task compares the stored
    // mark with its own value and gives up if they differ.
    progresso_->marcarVisto(titulo_->id, visto);
    if (titulo_->tipo == TipoTitulo::serie) {
        iniciarTarefa(marcarEpisodiosDe(this, titulo_, visto));
    }
}

QCoro::Task<> EstadoEcraDetalheTitulo::marcarEpisodiosDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo,
                                                         bool visto) {
    TemporadasSerie temporadas = eu->temporadas_.value_or(TemporadasSerie{});
    // The loaded seasons are used when there are any; otherwise they are fetched here from the
    // series' chosen source, so the mark also works before the list has arrived.
    if (temporadas.vazia() && eu->catalogo_) {
        const std::optional<QString> fonte =
            eu->definicoes_ ? eu->definicoes_->fonteDaSerie(titulo->id) : std::nullopt;
        auto pedido = eu->catalogo_->carregarTemporadas(titulo, eu->progresso_, fonte);
        temporadas = co_await pedido;
    }
    // Toggled again meanwhile: only the latest toggle reaches the episodes.
    if (!eu || !eu->progresso_ || temporadas.vazia() || eu->progresso_->foiVisto(titulo->id) != visto) {
        co_return;
    }
    QStringList chaves;
    QStringList fechadas;
    for (const Episodio &e : temporadas.todosEpisodios()) {
        chaves << e.chave;
        // Episode 5 of season 2 becomes "T2E5". These labels go to fecharSerie, while the marks
        // themselves use the episode keys.
        fechadas << QStringLiteral("T%1E%2").arg(e.temporada).arg(e.numero);
    }
    eu->progresso_->marcarEpisodios(chaves, visto);
    // The series is closed with its episode list only when it is marked watched; taking the mark
    // off changes just the episodes.
    if (visto) {
        eu->progresso_->fecharSerie(titulo->id, fechadas);
    }
}

// False when there is no trailer, when no address can be made from it, or when the opener reports
// failure. The opener is not called without an address.
bool EstadoEcraDetalheTitulo::abrirTrailer() {
    if (!titulo_ || !titulo_->detalhes().trailer) {
        return false;
    }
    const std::optional<QUrl> url = enderecoTrailer(*titulo_->detalhes().trailer);
    return url && abridorDetalhe()(*url);
}

// Draws another title from the visible ones and moves the page to it. Returns false when the
// catalogue or settings are missing or nothing can be drawn.
bool EstadoEcraDetalheTitulo::sortearOutro() {
    if (!catalogo_ || !definicoes_) {
        return false;
    }
    const QStringList sorteados = sorteio_ ? sorteio_->ids() : QStringList();
    // Titles in progress and recently watched ones go into one set, so a title on both lists
    // counts once.
    QSet<QString> vistos;
    if (progresso_) {
        for (const QStringList &l : {progresso_->emCurso(), progresso_->vistosRecentes()}) {
            for (const QString &id : l) {
                vistos.insert(id);
            }
        }
    }
    const ListaTitulos candidatos = catalogo_->titulosVisiveis(*definicoes_);
    const TituloPtr t = escolherTituloSurpresa(*candidatos, sorteados, vistos, *relogio_,
                                               sorteador_ ? sorteador_ : sorteadorDoSistema());
    // With no title left the user gets a notice and the page stays where it is; nothing is added
    // to the draw history.
    if (!t) {
        AvisosApp::processo().mostrar(textos().naoHaOutroTituloParaSortear(), AvisosApp::duracaoPredefinida);
        return false;
    }
    // The draw is recorded before the route changes, so when the new page asks eUltimo it already
    // finds its title in the history.
    if (sorteio_) {
        sorteio_->registar(t->id);
    }
    if (roteador_) {
        roteador_->substituir(QStringLiteral("/titulo/") + t->id);
    }
    return true;
}

void EstadoEcraDetalheTitulo::escolherFonteSerie() {
    if (serie()) {
        iniciarTarefa(escolherFonteSerieDe(this));
    }
}

// Asks which source a series should use and stores the answer in the settings by title id, unlike
// the film choice, which lives only in this page.
QCoro::Task<> EstadoEcraDetalheTitulo::escolherFonteSerieDe(QPointer<EstadoEcraDetalheTitulo> eu) {
    TituloPtr titulo = eu->titulo_;
    if (!eu->definicoes_ || !eu->catalogo_) {
        co_return;
    }
    QMap<QString, QString> nomes;
    for (const auto &[id, nome] : eu->catalogo_->fontesVisiveis(*eu->definicoes_)) {
        nomes.insert(id, nome);
    }
    const QStringList escondidasL = eu->definicoes_->fontesEscondidas();
    const AppLocalizations &t = eu->textos();
    QList<OpcaoEscolha> lista;
    for (const OpcaoFonte &o :
         opcoesFonteSerie(*titulo, QSet<QString>(escondidasL.cbegin(), escondidasL.cend()), nomes,
                          t.fontesDoTitulo())) {
        lista << OpcaoEscolha{o.valor, o.rotulo, o.detalhe, QStringLiteral("dns"), o.grupo};
    }
    const QString atual = fonteSerieAtual(*titulo, eu->definicoes_->fonteDaSerie(titulo->id));
    auto escolha = eu->escolhaFonte_ ? eu->escolhaFonte_(lista, titulo->title, atual)
                                     : mostrarFolhaOpcoes(lista, titulo->title,
                                                          OpcoesFolha{true, t.selecionarFonte(), atual});
    const std::optional<QVariant> escolhida = co_await escolha;
    // Choosing the source already in use counts as no change, so the seasons are not loaded again
    // and the selected season stays.
    if (!eu || !escolhida || !eu->definicoes_ || escolhida->toString() == atual) {
        co_return;
    }
    // Stored first, since pedirTemporadas reads the source from the settings: going from "a" to
    // "b" turns the key "t1#a" into "t1#b" and starts a new load.
    eu->definicoes_->definirFontePorSerie(titulo->id, escolhida->toString());
    // Season positions can differ between sources, so the choice is cleared and made again from
    // the progress once the new list is in.
    eu->temporadaSelecionada_.reset();
    eu->reconstruir();
}

void EstadoEcraDetalheTitulo::abrirVerTudo(const QString &rota, int indice) {
    if (roteador_ && !rota.isEmpty()) {
        // A row with nothing focused can pass -1, which becomes 0 so that the full list opens at
        // its start.
        roteador_->empurrar(rota + QStringLiteral("?indice=") + QString::number(std::max(indice, 0)));
    }
}

// Empty when the title has no collection, and abrirVerTudo ignores an empty route.
QString EstadoEcraDetalheTitulo::rotaColecao() const {
    const auto &c = titulo_ ? titulo_->detalhes().collection : std::nullopt;
    return c ? QStringLiteral("/colecao/") + QString::number(c->id) : QString();
}

QString EstadoEcraDetalheTitulo::rotaRecomendados() const {
    return titulo_ ? QStringLiteral("/seccao/recom:") + titulo_->id : QString();
}

QString EstadoEcraDetalheTitulo::rotaSemelhantes() const {
    return titulo_ ? QStringLiteral("/seccao/similar:") + titulo_->id : QString();
}

void EstadoEcraDetalheTitulo::abrirGenero(const QString &genero) {
    if (roteador_) {
        // A genre may hold spaces, slashes or accents that would break the route: "Sci-Fi &
        // Fantasy" becomes "Sci-Fi%20%26%20Fantasy". The encoded text is plain ASCII, so reading
        // it as Latin-1 loses nothing.
        roteador_->empurrar(QStringLiteral("/seccao/genero:") +
                            QString::fromLatin1(QUrl::toPercentEncoding(genero)));
    }
}

void EstadoEcraDetalheTitulo::abrirPessoa(const QString &chave) {
    if (roteador_) {
        roteador_->empurrar(QStringLiteral("/pessoa/") + chave);
    }
}

// Uses substituir, as a new draw does, rather than the empurrar used for genres and people, so
// going from title to title does not pile up detail pages.
void EstadoEcraDetalheTitulo::abrirRelacionado(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->substituir(QStringLiteral("/titulo/") + id);
    }
}

void EstadoEcraDetalheTitulo::fechar() {
    if (roteador_) {
        roteador_->retirar();
    }
}

} // namespace zuna
