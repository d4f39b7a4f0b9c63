#include "catalogue/controlador_catalogo.h"
#include "core/fila_gravacoes.h"
#include "net/trabalhador.h"
#include "platform/diagnostico.h"

#include "catalogue/cache_listagens.h"
#include "catalogue/identificadores.h"
#include "catalogue/modelos_catalogo.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/app_localizations.h"
#include "metadata/cliente_tmdb.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QCoroFuture>
#include <QMetaObject>

#include <algorithm>

namespace zuna {

ControladorCatalogo::ControladorCatalogo(OpcoesControlador opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      relogio_(opcoes_.relogio ? opcoes_.relogio : &Relogio::sistema()), armazem_(titulosDemo(), canaisDemo()),
      vista_(armazem_, opcoes_.limiarFusaoSincrona, [this] { notificar(); }),
      gravacoes_(gravarListagemFonte), cargaAtual_(Conclusao::jaConcluida()),
      revisaoListas_(opcoes_.periodoRevisaoListas, [this] { return ligado_; }),
      patches_(*this, armazem_, fontes_, gravacoes_, *relogio_),
      indiceTmdb_(*relogio_, [eu = QPointer<ControladorCatalogo>(this)] { return eu && eu->pausasNotificacao_ > 0; }),
      afinacao_(opcoes_.duracaoFimAfinacao, [this] { notificar(); }),
      painel_(fontes_, *relogio_, opcoes_.validadeTemporadas) {
    OpcoesEstadoGuia opcoesGuia = opcoes_.guia;
    if (!opcoesGuia.relogio) {
        opcoesGuia.relogio = relogio_;
    }
    guia_ = new EstadoGuia(*this, std::move(opcoesGuia), this);
    modeloTitulos_ = new ModeloTitulos(this);
    modeloCanais_ = new ModeloCanais(this);
    connect(this, &ControladorCatalogo::mudou, this, &ControladorCatalogo::atualizarModelos);
    atualizarModelos();
}

ControladorCatalogo::~ControladorCatalogo() = default;

// --- catalogue -------------------------------------------------------------------------

void ControladorCatalogo::aplicarCatalogo(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                                          const PessoasPorChave &pessoas) {
    carga_.esconderHomeRapida();
    armazem_.instalarProprios(std::move(titulos), std::move(canais), pessoas);
    catalogoInstalado();
}

void ControladorCatalogo::aplicarCatalogoPartilhado(ListaTitulos titulos, ListaCanais canais,
                                                    const PessoasPorChave &pessoas) {
    carga_.esconderHomeRapida();
    armazem_.instalar(std::move(titulos), std::move(canais), pessoas);
    catalogoInstalado();
}

void ControladorCatalogo::catalogoInstalado() {
    ligado_ = true;
    vista_.catalogoInstalado();
}

void ControladorCatalogo::substituirTitulo(const TituloPtr &novo) {
    if (armazem_.substituir(novo)) {
        vista_.titulosMudaramNoLugar();
    }
}

void ControladorCatalogo::substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    if (armazem_.substituirNasPosicoes(trocas)) {
        vista_.titulosMudaramNoLugar();
    }
}

// --- disconnect, interrupt, demo ----------------------------------------------------------

void ControladorCatalogo::desligar(bool repor) {
    interromperCarregamento();
    carga_.desligar();
    ligado_ = false;
    if (repor) {
        reporDemo();
    }
    revisaoListas_.parar();
    notificar();
}

void ControladorCatalogo::interromperCarregamento() {
    ++geracao_;
    carga_.interromper();
    if (!afinacao_.interromper()) {
        return;
    }
    carga_.definirFase({});
    terminarAfinacao(FimDaAfinacao::interrompida);
}

void ControladorCatalogo::reporDemo() {
    armazem_.repor(titulosDemo(), canaisDemo());
    fontes_.largarClientes();
    guia_->limparJanela();
    painel_.esquecerTemporadas();
    afinacao_.limparTendencias();
    vista_.catalogoInstalado();
}

std::optional<QString> ControladorCatalogo::textoFaseCatalogo(const AppLocalizations &textos) const {
    if (!carga().fase) {
        return std::nullopt;
    }
    switch (*carga().fase) {
    case FaseCatalogo::aLigar: return textos.aLigar();
    case FaseCatalogo::aCarregarCanais: return textos.aCarregarCanais();
    case FaseCatalogo::aCarregarFilmesESeries: return textos.aCarregarFilmesESeries();
    case FaseCatalogo::aAfinar: return textoAfinacao(textos);
    }
    return std::nullopt;
}

QString ControladorCatalogo::textoAfinacao(const AppLocalizations &textos) const {
    const int feitos = afinacao_.feitos();
    const int total = afinacao_.total();
    const qint64 percentagem = total == 0 ? 0 : qRound64(double(feitos) / double(total) * 100.0);
    return textos.aAfinarCatalogo(feitos, total, percentagem);
}

// --- refinement state ------------------------------------------------------------------------

void ControladorCatalogo::terminarAfinacao(FimDaAfinacao fim) {
    afinacao_.terminar(fim);
    // A finished pass stays quiet while a video plays; an interruption is told at once.
    if (fim == FimDaAfinacao::afinado) {
        notificarSeAtivo();
    } else {
        notificar();
    }
}

// --- small services ------------------------------------------------------------------------------

void ControladorCatalogo::mudarIntervaloGuia(int horas) {
    guia_->definirIntervaloHoras(horas);
    guia_->agendarAtualizacaoGuia(std::chrono::seconds(30));
}

void ControladorCatalogo::marcarFonteACarregar(const QString &idFonte, bool aCarregar) {
    if (fontes_.marcarACarregar(idFonte, aCarregar)) {
        notificar();
    }
}

QCoro::Task<> ControladorCatalogo::gravarSnapshot(QString conta, ParFingerprint fingerprints,
                                                  PessoasPorChave pessoas, bool completo,
                                                  std::optional<int> geracao) {
    if (geracao && *geracao != geracao_) {
        co_return;
    }
    const GravacaoPendente pendente;
    // Everything is taken before the first wait: the lists may change while the
    // save runs. The controller's current ones are kept here and copied into the
    // snapshot on a worker: a whole catalogue's pointers are long work for the
    // interface thread.
    const ListaTitulos titulos = armazem_.titulos();
    const ListaCanais canais = armazem_.canais();
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->pessoas = std::move(pessoas);
    snapshot->fingerprint = fingerprints.fingerprint;
    snapshot->fingerprintsPorFonte = fingerprints.fingerprintsPorFonte;
    snapshot->savedAt = relogio_->agora();
    snapshot->completo = completo;
    snapshot->idioma = clienteTmdb_ ? clienteTmdb_->idioma() : idiomaSnapshotPredefinido();
    const CredenciaisFontes credenciais = fontes_.credenciais();
    // Saves run one after another, so an older catalogue never lands over a newer one.
    auto esta = std::make_shared<Conclusao>();
    auto anterior = gravacoes_.juntarSnapshot(esta);
    // The next save may start however this one ends, a failure included.
    struct Libertar {
        std::shared_ptr<Conclusao> conclusao;
        ~Libertar() { conclusao->concluir(); }
    } libertar{esta};
    QPointer<ControladorCatalogo> eu(this);
    // The listing saves already asked for go first: two saves building their
    // parts at once would hold both in memory and share the thread.
    auto listagens = gravacoes_.ultimaListagem();
    auto esperaAnterior = Conclusao::aguardar(anterior);
    co_await esperaAnterior;
    auto esperaListagens = Conclusao::aguardar(listagens);
    co_await esperaListagens;
    // A save queued behind another must not bring back a catalogue that a
    // newer load, a return to the demo or a sign-out has since replaced.
    if (geracao && !segueGeracao(eu, *geracao)) {
        co_return;
    }
    try {
        // The list is changed in place between saves: while the worker copies
        // it, a replacement makes a new one instead.
        const ListaTitulos &lida = titulos;
        if (eu) {
            eu->armazem_.emprestar(lida.get());
        }
        struct Devolver {
            QPointer<ControladorCatalogo> controlador;
            const std::vector<TituloPtr> *lista;
            ~Devolver() {
                if (controlador) {
                    controlador->armazem_.devolver(lista);
                }
            }
        } devolver{eu, lida.get()};
        struct Copia {
            std::vector<TituloPtr> titulos;
            std::vector<CanalPtr> canais;
            qint64 comMatchFiavel = 0;
        };
        auto copia = emTrabalhador([lida, canais, antes = opcoes_.antesDaCopiaSnapshot] {
            if (antes) {
                antes();
            }
            Copia c{*lida, *canais, 0};
            for (const TituloPtr &t : c.titulos) {
                if (t->tmdbId && !t->synopsis.isEmpty()) {
                    ++c.comMatchFiavel;
                }
            }
            return c;
        });
        Copia listas = co_await copia;
        snapshot->comMatchFiavel = listas.comMatchFiavel;
        snapshot->semMatch = qint64(listas.titulos.size()) - listas.comMatchFiavel;
        snapshot->titulos = std::move(listas.titulos);
        snapshot->canais = std::move(listas.canais);
    } catch (...) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: falha a GRAVAR a cache do catálogo — a próxima abertura vai reafinar. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
        co_return;
    }
    // Asked again after the copy: the controller may have ended or a newer
    // load begun while the worker copied, and then the database open now
    // may already be another's.
    if (!geracao || segueGeracao(eu, *geracao)) {
        auto gravacao = guardarSnapshot(conta, SnapshotPtr(snapshot), credenciais);
        co_await gravacao;
    }
}

QCoro::Task<> ControladorCatalogo::gravarSnapshotAtual(QString conta, ParFingerprint fingerprints,
                                                       std::optional<int> geracao) {
    auto gravacao = gravarSnapshot(conta, std::move(fingerprints), armazem_.pessoas(), true, geracao);
    co_await gravacao;
}

// --- notifications ---------------------------------------------------------------------------------

void ControladorCatalogo::notificar() {
    Q_EMIT mudou();
    Q_EMIT progressoMudou();
}

void ControladorCatalogo::notificarSeAtivo() {
    if (pausasNotificacao_ == 0) {
        notificar();
    }
}

void ControladorCatalogo::pausarNotificacoes() {
    if (pausasNotificacao_++ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pausasNotificacao_ > 0) {
                    notificar();
                }
            },
            Qt::QueuedConnection);
    }
}

void ControladorCatalogo::retomarNotificacoes() {
    if (pausasNotificacao_ == 0) {
        return;
    }
    if (--pausasNotificacao_ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pausasNotificacao_ != 0) {
                    return;
                }
                if (guia_->guiaPendente() && guia_->janela()) {
                    guia_->aplicarGuia(*guia_->janela());
                } else {
                    notificar();
                }
            },
            Qt::QueuedConnection);
    }
}

// --- guide host ----------------------------------------------------------------------------------------

QCoro::Task<std::optional<QUrl>> ControladorCatalogo::urlGuiaDaFonte(QString idFonte) {
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(idFonte);
    if (!cliente) {
        co_return std::nullopt;
    }
    auto tarefa = cliente->urlGuia();
    co_return co_await tarefa;
}

void ControladorCatalogo::aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) {
    std::vector<CanalPtr> novos;
    const ListaCanais canais = armazem_.canais();
    novos.reserve(canais->size());
    for (const CanalPtr &c : *canais) {
        // A channel the guide knows nothing of keeps the now and next its panel gave.
        if (!c->epgId || !janela.contains(*c->epgId)) {
            novos.push_back(c);
            continue;
        }
        const GuiaDoCanal g = guiaDoCanal(c->epgId, janela, agoraMs);
        auto n = std::make_shared<Canal>(*c);
        n->now = g.agora;
        n->next = g.seguinte;
        n->progress = g.progresso;
        n->inicioPrograma = g.inicioPrograma;
        n->fimPrograma = g.fimPrograma;
        novos.push_back(std::move(n));
    }
    armazem_.definirCanais(std::move(novos));
    vista_.canaisMudaram();
    notificar();
}

// --- merged view ---------------------------------------------------------------------------------------

void ControladorCatalogo::verificarLimiteIdade() {
    if (vista_.limiteIdadeMudou()) {
        Q_EMIT mudou();
    }
}

QList<std::pair<QString, QString>> ControladorCatalogo::fontesVisiveis(const Definicoes &definicoes) const {
    QList<std::pair<QString, QString>> fontes;
    const QStringList escondidas = definicoes.fontesEscondidas();
    const MapaNomesFontes &nomes = fontes_.nomes();
    for (const QString &id : nomes.ids()) {
        if (!escondidas.contains(id)) {
            fontes.push_back({id, nomes.valor(id)});
        }
    }
    return fontes;
}

const PessoasPorChave &ControladorCatalogo::pessoasPorChave() const {
    return ligado_ ? armazem_.pessoas() : pessoasDemo();
}

// --- seasons and panel records -----------------------------------------------------------------------

QCoro::Task<TituloPtr> ControladorCatalogo::completarComFichaPainel(TituloPtr titulo) {
    if (!titulo->synopsis.trimmed().isEmpty()) {
        co_return titulo;
    }
    QPointer<ControladorCatalogo> vivo(this);
    auto pedido = fichaPainelDoTitulo(titulo);
    const std::optional<JsonPainel> ficha = co_await pedido;
    if (!vivo || !ficha) {
        co_return titulo;
    }
    const std::optional<TituloPtr> completo = tituloComFichaPainel(titulo, *ficha);
    if (!completo) {
        co_return titulo;
    }
    const TituloPtr &novo = *completo;
    if (const TituloPtr guardado = armazem_.titulo(titulo->id)) {
        if (guardado != novo) {
            if (const std::optional<TituloPtr> junto = aplicarDetalhesSeMesmaObra(guardado, novo)) {
                substituirTitulo(*junto);
                notificarSeAtivo();
                co_return tituloFundidoDe(*junto);
            }
        }
    }
    co_return novo;
}

TituloPtr ListaTitulosFundidos::em(qsizetype indice) const {
    const TituloPtr &base = (*base_)[static_cast<std::size_t>(indice)];
    const TituloPtr fundido = controlador_->tituloPorId(base->id);
    return fundido ? fundido : base;
}

// --- QML ---------------------------------------------------------------------------------------------------

void ControladorCatalogo::definirDefinicoes(Definicoes *definicoes) {
    if (definicoes_) {
        disconnect(definicoes_, nullptr, this, nullptr);
    }
    definicoes_ = definicoes;
    if (definicoes_) {
        connect(definicoes_, &Definicoes::mudou, this, &ControladorCatalogo::atualizarModelos);
    }
    atualizarModelos();
}

void ControladorCatalogo::atualizarModelos() {
    const bool mudaramNoLugar = armazem_.consumirMudancaNoLugar();
    const ListaTitulos titulos = definicoes_ ? titulosVisiveis(*definicoes_) : titulosFundidosEmCache();
    if (!modeloTitulos_->definirLista(titulos) && mudaramNoLugar) {
        modeloTitulos_->avisarTitulosMudados();
    }
    modeloCanais_->definirLista(definicoes_ ? canaisVisiveis(*definicoes_) : armazem_.canais());
}

QVariantMap ControladorCatalogo::dadosTitulo(const QString &id) {
    const TituloPtr t = tituloPorId(id);
    if (!t) {
        return {};
    }
    return {{QStringLiteral("id"), t->id},
            {QStringLiteral("titulo"), t->title},
            {QStringLiteral("tipo"), nomeValor(t->tipo)},
            {QStringLiteral("ano"), t->year},
            {QStringLiteral("generos"), t->genres},
            {QStringLiteral("rating"), t->rating},
            {QStringLiteral("duracao"), t->detalhes().duration},
            {QStringLiteral("cert"), t->detalhes().cert},
            {QStringLiteral("sinopse"), t->synopsis},
            {QStringLiteral("poster"), t->poster},
            {QStringLiteral("backdrop"), t->backdrop},
            {QStringLiteral("fontes"), t->sources},
            {QStringLiteral("elenco"), t->detalhes().cast}};
}

QVariant ControladorCatalogo::progressoRestauroQml() const {
    return carga().progressoRestauro ? QVariant(*carga().progressoRestauro) : QVariant();
}

QVariant ControladorCatalogo::progressoArranqueQml() const {
    return carga().progressoArranque ? QVariant(*carga().progressoArranque) : QVariant();
}

} // namespace zuna
