#include "catalogue/controlador_catalogo.h"
#include "core/fila_gravacoes.h"
#include "net/trabalhador.h"
#include "platform/diagnostico.h"
#include "platform/memoria_processo.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "profiles/progresso_visualizacao.h"
#include "catalogue/cache_listagens.h"
#include "catalogue/identificadores.h"
#include "catalogue/modelos_catalogo.h"
#include "core/armazenamento.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/app_localizations.h"
#include "metadata/cliente_tmdb.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/leitores_painel.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QCoroFuture>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zuna {

QString nomeFase(FaseCatalogo fase) {
    switch (fase) {
    case FaseCatalogo::aLigar: return QStringLiteral("aLigar");
    case FaseCatalogo::aCarregarCanais: return QStringLiteral("aCarregarCanais");
    case FaseCatalogo::aCarregarFilmesESeries: return QStringLiteral("aCarregarFilmesESeries");
    case FaseCatalogo::aAfinar: return QStringLiteral("aAfinar");
    }
    return {};
}

namespace {

ListaTitulos partilhar(std::vector<TituloPtr> titulos) {
    return std::make_shared<const std::vector<TituloPtr>>(std::move(titulos));
}

ListaCanais partilharCanais(std::vector<CanalPtr> canais) {
    return std::make_shared<const std::vector<CanalPtr>>(std::move(canais));
}

} // namespace

ControladorCatalogo::ControladorCatalogo(OpcoesControlador opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      relogio_(opcoes_.relogio ? opcoes_.relogio : &Relogio::sistema()), titulos_(partilhar(titulosDemo())),
      canais_(partilharCanais(canaisDemo())), gravacoes_(gravarListagemFonte), travaPatch_(Conclusao::jaConcluida()),
      cargaAtual_(Conclusao::jaConcluida()),
      revisaoListas_(opcoes_.periodoRevisaoListas, [this] { return ligado_; }),
      afinacao_(opcoes_.duracaoFimAfinacao, [this] { notificar(); }) {
    reindexarTitulos();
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
    auto proprios = std::make_shared<std::vector<TituloPtr>>(std::move(titulos));
    aplicarCatalogoPartilhado(proprios, partilharCanais(std::move(canais)), pessoas);
    titulosProprios_ = std::move(proprios);
}

std::vector<TituloPtr> &ControladorCatalogo::titulosParaMudar() {
    if (!titulosProprios_ || titulosProprios_.get() != titulos_.get() || titulosEmprestados_ == titulos_.get()) {
        titulosProprios_ = std::make_shared<std::vector<TituloPtr>>(*titulos_);
        titulos_ = titulosProprios_;
    }
    // Whoever holds the list object sees the change: the lists derived from it
    // are made again, and the model is told its rows changed.
    titulosMudaramNoLugar_ = true;
    ++mudancasNoLugar_;
    listaFundida_.reset();
    visiveis_ = {};
    return *titulosProprios_;
}

void ControladorCatalogo::substituirTitulo(const TituloPtr &novo) {
    const auto it = indiceIds_.constFind(novo->id);
    if (it == indiceIds_.constEnd()) {
        return;
    }
    const qsizetype posicao = *it;
    const TituloPtr antigo = std::exchange(titulosParaMudar()[static_cast<std::size_t>(posicao)], novo);
    moverIndiceTmdb(posicao, *antigo, *novo);
}

void ControladorCatalogo::moverIndiceTmdb(qsizetype posicao, const Titulo &antigo, const Titulo &novo) {
    if (antigo.tmdbId == novo.tmdbId) {
        return;
    }
    // The position leaves its old TMDB id...
    if (antigo.tmdbId) {
        const qint64 id = *antigo.tmdbId;
        auto dup = duplicadosTmdb_.find(id);
        if (dup == duplicadosTmdb_.end()) {
            if (indiceTmdb_.value(id, -1) == posicao) {
                indiceTmdb_.remove(id);
            }
        } else {
            dup->removeAll(posicao);
            if (indiceTmdb_.value(id, -1) == posicao && !dup->isEmpty()) {
                indiceTmdb_.insert(id, dup->constLast());
            }
            if (dup->size() < 2) {
                duplicadosTmdb_.erase(dup);
                ordemDuplicados_.removeAll(id);
            }
        }
    }
    // ...and joins its new one.
    if (novo.tmdbId) {
        const qint64 id = *novo.tmdbId;
        const qsizetype outra = indiceTmdb_.value(id, -1);
        if (outra >= 0 && outra != posicao) {
            auto dup = duplicadosTmdb_.find(id);
            if (dup == duplicadosTmdb_.end()) {
                dup = duplicadosTmdb_.insert(id, {outra});
                ordemDuplicados_.push_back(id);
            }
            if (!dup->contains(posicao)) {
                dup->push_back(posicao);
            }
        }
        indiceTmdb_.insert(id, posicao);
    }
}

void ControladorCatalogo::aplicarCatalogoPartilhado(ListaTitulos titulos, ListaCanais canais,
                                                    const PessoasPorChave &pessoas) {
    carga_.esconderHomeRapida();
    titulos_ = titulos ? std::move(titulos) : partilhar({});
    titulosProprios_.reset();
    titulosMudaramNoLugar_ = false;
    ++revisao_;
    listaFundida_.reset();
    canais_ = canais ? std::move(canais) : partilharCanais({});
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        pessoas_.insert(it.key(), it.value());
    }
    ligado_ = true;
    reindexarTitulos();
    invalidarCachesCanais();
}

TituloPtr ControladorCatalogo::tituloDoCatalogo(const QString &id) const {
    const auto it = indiceIds_.constFind(id);
    return it == indiceIds_.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

void ControladorCatalogo::juntarPessoas(const PessoasPorChave &novas) {
    if (novas.isEmpty()) {
        return;
    }
    PessoasPorChave copia = pessoas_;
    for (auto it = novas.cbegin(); it != novas.cend(); ++it) {
        copia.insert(it.key(), it.value());
    }
    pessoas_ = std::move(copia);
}

TituloPtr ControladorCatalogo::tituloPorTmdbId(qint64 tmdbId) const {
    const auto it = indiceTmdb_.constFind(tmdbId);
    return it == indiceTmdb_.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

void ControladorCatalogo::reindexarTitulos() {
    indiceIds_.clear();
    indiceIds_.reserve(static_cast<qsizetype>(titulos_->size()));
    for (std::size_t i = 0; i < titulos_->size(); ++i) {
        indiceIds_.insert((*titulos_)[i]->id, static_cast<qsizetype>(i));
    }
    reconstruirIndicesTmdb();
    aquecido_ = false;
}

void ControladorCatalogo::reconstruirIndicesTmdb() {
    indiceTmdb_.clear();
    duplicadosTmdb_.clear();
    ordemDuplicados_.clear();
    QHash<qint64, qsizetype> primeira;
    for (std::size_t i = 0; i < titulos_->size(); ++i) {
        const Titulo &t = *(*titulos_)[i];
        if (!t.tmdbId) {
            continue;
        }
        const qint64 id = *t.tmdbId;
        const auto p = static_cast<qsizetype>(i);
        indiceTmdb_.insert(id, p);
        auto dup = duplicadosTmdb_.find(id);
        if (dup != duplicadosTmdb_.end()) {
            dup->push_back(p);
        } else if (const auto f = primeira.constFind(id); f != primeira.constEnd()) {
            duplicadosTmdb_.insert(id, {*f, p});
            ordemDuplicados_.push_back(id);
        } else {
            primeira.insert(id, p);
        }
    }
}

void ControladorCatalogo::invalidarCachesCanais() {
    mapaCanais_.reset();
    canaisVisiveis_ = {};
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
    titulos_ = partilhar(titulosDemo());
    canais_ = partilharCanais(canaisDemo());
    pessoas_.clear();
    fontes_.largarClientes();
    guia_->limparJanela();
    cacheTemporadas_.clear();
    afinacao_.limparTendencias();
    ++revisao_;
    listaFundida_.reset();
    reindexarTitulos();
    invalidarCachesCanais();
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

void ControladorCatalogo::substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    if (trocas.isEmpty()) {
        return;
    }
    std::vector<TituloPtr> &lista = titulosParaMudar();
    for (const auto &[posicao, novo] : trocas) {
        const TituloPtr antigo = std::exchange(lista[static_cast<std::size_t>(posicao)], novo);
        moverIndiceTmdb(posicao, *antigo, *novo);
    }
}

std::shared_ptr<Conclusao>
ControladorCatalogo::iniciarPassagemFichas(std::function<QCoro::Task<>()> passagem) {
    if (passagemEmCurso_ && passagemFichas_) {
        return passagemFichas_;
    }
    passagemEmCurso_ = true;
    passagemFichas_ = std::make_shared<Conclusao>();
    iniciarTarefa(correrPassagem(QPointer<ControladorCatalogo>(this), passagemFichas_, std::move(passagem)));
    return passagemFichas_;
}

QCoro::Task<> ControladorCatalogo::correrPassagem(QPointer<ControladorCatalogo> controlador,
                                                  std::shared_ptr<Conclusao> fim,
                                                  std::function<QCoro::Task<>()> passagem) {
    std::exception_ptr erro;
    try {
        auto tarefa = passagem();
        co_await tarefa;
    } catch (...) {
        erro = std::current_exception();
    }
    if (controlador && controlador->passagemFichas_ == fim) {
        controlador->passagemEmCurso_ = false;
    }
    fim->concluir();
    if (erro) {
        std::rethrow_exception(erro);
    }
}

// --- small services ------------------------------------------------------------------------------

void ControladorCatalogo::mudarIntervaloGuia(int horas) {
    guia_->definirIntervaloHoras(horas);
    guia_->agendarAtualizacaoGuia(std::chrono::seconds(30));
}

ContagemFonte ControladorCatalogo::contagemDaFonte(const QString &idFonte) {
    ContagemFonte c;
    for (const CanalPtr &canal : *canais_) {
        if (fonteDoId(canal->id) == idFonte) {
            ++c.canais;
        }
    }
    const ListaTitulos lista = titulosFundidosEmCache();
    for (const TituloPtr &t : *lista) {
        if (fonteDoId(t->id) != idFonte) {
            continue;
        }
        if (t->tipo == TipoTitulo::serie) {
            ++c.series;
        } else {
            ++c.filmes;
        }
    }
    return c;
}

void ControladorCatalogo::marcarFonteACarregar(const QString &idFonte, bool aCarregar) {
    if (fontes_.marcarACarregar(idFonte, aCarregar)) {
        notificar();
    }
}

void ControladorCatalogo::agendarGravacaoListagem(ListagemFontePtr listagem) {
    auto esta = std::make_shared<Conclusao>();
    auto anterior = gravacoes_.juntarListagem(esta);
    iniciarTarefa(encadearGravacao(QPointer<ControladorCatalogo>(this), std::move(anterior), std::move(esta),
                                   gravacoes_.gravador(), std::move(listagem)));
}

void ControladorCatalogo::listagemGuardada(const ListagemFontePtr &listagem) {
    if (!listagem) {
        return;
    }
    gravacoes_.marcarGuardada(listagem);
    listagens_.removeAll(listagem);
}

QCoro::Task<> ControladorCatalogo::encadearGravacao(QPointer<ControladorCatalogo> controlador,
                                                    std::shared_ptr<Conclusao> anterior,
                                                    std::shared_ptr<Conclusao> esta,
                                                    GravadorListagem gravador, ListagemFontePtr listagem) {
    const GravacaoPendente pendente;
    auto esperaAnterior = Conclusao::aguardar(anterior);
    co_await esperaAnterior;
    if (gravador && listagem) {
        try {
            auto tarefa = gravador(listagem);
            const bool guardada = co_await tarefa;
            if (guardada && controlador) {
                controlador->listagemGuardada(listagem);
            }
            // The last save of the chain: the room of the listings let go goes back.
            if (controlador && controlador->gravacoes_.ultimaListagem() == esta) {
                listagem.reset();
                auto devolucao = QtConcurrent::run(devolverMemoriaLivre);
                co_await devolucao;
            }
        } catch (...) {
            // A failed save never stops the later ones; the saver reports its own failure.
            qCInfo(zunaDiagnostico).noquote()
                << QStringLiteral("DiduZivo: falha a GRAVAR listagem %1 (%2)")
                       .arg(listagem->idFonte(), textoErro(std::current_exception()));
        }
    }
    esta->concluir();
}

void ControladorCatalogo::definirListagens(QList<ListagemFontePtr> listagens, const QSet<QString> &frescas,
                                           bool gravar) {
    idsListagens_.clear();
    listagens_.clear();
    for (const ListagemFontePtr &l : std::as_const(listagens)) {
        if (!l) {
            continue;
        }
        idsListagens_.push_back(l->idFonte());
        if (!gravacoes_.estaGuardada(l)) {
            listagens_.push_back(l);
        }
    }
    if (!gravar) {
        return;
    }
    for (const ListagemFontePtr &l : std::as_const(listagens)) {
        if (l && frescas.contains(l->idFonte())) {
            agendarGravacaoListagem(l);
        }
    }
}

QCoro::Task<ListagemFontePtr> ControladorCatalogo::lerListagemGuardada(QString idFonte) {
    const QPointer<ControladorCatalogo> eu(this);
    auto cadeia = gravacoes_.ultimaListagem();
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
    auto leitura = lerListagemFonte(idFonte);
    ListagemFontePtr listagem = co_await leitura;
    if (eu && listagem) {
        eu->listagemGuardada(listagem);
    }
    co_return listagem;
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
    const ListaTitulos titulos = titulos_;
    const ListaCanais canais = canais_;
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->pessoas = std::move(pessoas);
    snapshot->fingerprint = fingerprints.fingerprint;
    snapshot->fingerprintsPorFonte = fingerprints.fingerprintsPorFonte;
    snapshot->savedAt = relogio_->agora();
    snapshot->completo = completo;
    snapshot->idioma = clienteTmdb_ ? clienteTmdb_->idioma() : idiomaSnapshotPredefinido();
    const CredenciaisFontes credenciais = credenciaisAtuais();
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
            eu->titulosEmprestados_ = lida.get();
        }
        struct Devolver {
            QPointer<ControladorCatalogo> controlador;
            const std::vector<TituloPtr> *lista;
            ~Devolver() {
                if (controlador && controlador->titulosEmprestados_ == lista) {
                    controlador->titulosEmprestados_ = nullptr;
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
    auto gravacao = gravarSnapshot(conta, std::move(fingerprints), pessoas_, true, geracao);
    co_await gravacao;
}

QCoro::Task<> ControladorCatalogo::aguardarGravacoesSnapshot() {
    auto cadeia = gravacoes_.ultimoSnapshot();
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
}

QCoro::Task<> ControladorCatalogo::aguardarGravacoesListagens() {
    auto cadeia = gravacoes_.ultimaListagem();
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
}

QCoro::Task<> ControladorCatalogo::executarEmFatias(PassoFatia passo) const {
    auto tarefa = zuna::executarEmFatias(std::move(passo));
    co_await tarefa;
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
    novos.reserve(canais_->size());
    for (const CanalPtr &c : *canais_) {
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
    canais_ = partilharCanais(std::move(novos));
    invalidarCachesCanais();
    notificar();
}

// --- merged view ---------------------------------------------------------------------------------------

std::vector<TituloPtr> ControladorCatalogo::titulosAgrupados() const {
    std::vector<TituloPtr> agrupados;
    for (const qint64 id : ordemDuplicados_) {
        for (const qsizetype p : duplicadosTmdb_.value(id)) {
            agrupados.push_back((*titulos_)[static_cast<std::size_t>(p)]);
        }
    }
    return agrupados;
}

QSet<QString> ControladorCatalogo::conjuntoEmUso() const {
    if (!idsEmUso_) {
        return {};
    }
    const QStringList ids = idsEmUso_();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

ListaTitulos ControladorCatalogo::titulosFundidos() {
    if (duplicadosTmdb_.isEmpty()) {
        aliases_.clear();
        fundidos_.clear();
        return titulos_;
    }
    if (!aquecido_) {
        // Counted, not gathered: a large catalogue only starts the warm-up here.
        qsizetype agrupados = 0;
        for (const qint64 id : std::as_const(ordemDuplicados_)) {
            agrupados += duplicadosTmdb_.value(id).size();
        }
        if (agrupados >= opcoes_.limiarFusaoSincrona) {
            iniciarAquecimento();
            aliases_.clear();
            fundidos_.clear();
            return titulos_;
        }
    }
    std::vector<TituloPtr> agrupados = titulosAgrupados();
    aquecido_ = true;
    const QSet<QString> emUso = conjuntoEmUso();
    ResultadoFusao r = fundirDuplicados(
        std::move(agrupados), [&emUso](const QString &id) { return emUso.contains(id); }, cacheFusao_);
    aliases_ = std::move(r.aliases);
    fundidos_ = std::move(r.fundidos);
    if (aliases_.isEmpty()) {
        return titulos_;
    }
    // Only titles that share a TMDB id can be fused away or stand for others:
    // look those up by object, so the walk over the whole list does no lookups.
    std::vector<TituloPtr> substituto(titulos_->size());
    std::vector<char> fora(titulos_->size(), 0);
    for (const QList<qsizetype> &posicoes : std::as_const(duplicadosTmdb_)) {
        for (const qsizetype p : posicoes) {
            const auto i = static_cast<std::size_t>(p);
            const auto f = r.porObjeto.constFind((*titulos_)[i].get());
            if (f == r.porObjeto.constEnd()) {
                continue;
            }
            if (*f) {
                substituto[i] = *f;
            } else {
                fora[i] = 1;
            }
        }
    }
    std::vector<TituloPtr> lista;
    lista.reserve(titulos_->size());
    for (std::size_t i = 0; i < titulos_->size(); ++i) {
        if (fora[i]) {
            continue;
        }
        lista.push_back(substituto[i] ? substituto[i] : (*titulos_)[i]);
    }
    return partilhar(std::move(lista));
}

ListaTitulos ControladorCatalogo::titulosFundidosEmCache() {
    if (!listaFundida_) {
        listaFundida_ = titulosFundidos();
    }
    return listaFundida_;
}

void ControladorCatalogo::iniciarAquecimento() {
    if (aquecimentoEmCurso_) {
        return;
    }
    aquecimentoEmCurso_ = true;
    const QSet<QString> emUso = conjuntoEmUso();
    iniciarTarefa(aquecerFusao(QPointer<ControladorCatalogo>(this), titulosAgrupados(), revisao_,
                               [emUso](const QString &id) { return emUso.contains(id); }));
}

QCoro::Task<> ControladorCatalogo::aquecerFusao(QPointer<ControladorCatalogo> controlador,
                                                std::vector<TituloPtr> agrupados, int revisao,
                                                TesteEmUso emUso) {
    // The read that asked for the warm-up is answered first, and the job's
    // tables are set up in a turn of their own: neither joins a slice.
    co_await proximaVolta();
    if (!controlador) {
        co_return;
    }
    QElapsedTimer relogio;
    relogio.start();
    const auto total = static_cast<long long>(agrupados.size());
    auto job =
        std::make_shared<FusaoDuplicados>(std::move(agrupados), std::move(emUso), controlador->cacheFusao_);
    co_await proximaVolta();
    if (!controlador) {
        co_return;
    }
    std::exception_ptr erro;
    try {
        // The job writes into the controller's cache: it stops with the controller.
        PassoFatia passo = [controlador, job] { return controlador && job->avancar(); };
        auto tarefa = zuna::executarEmFatias(std::move(passo));
        co_await tarefa;
        // Only the cache was wanted: the job's lists go in slices as well. Each
        // pass, and what follows them, starts a turn of its own: a pass only
        // knows the time its own slices took, not what ran before it in the turn.
        co_await proximaVolta();
        PassoFatia libertar = [job] { return job->libertar(); };
        auto libertacao = zuna::executarEmFatias(std::move(libertar));
        co_await libertacao;
        co_await proximaVolta();
    } catch (...) {
        erro = std::current_exception();
    }
    if (!controlador) {
        co_return;
    }
    controlador->aquecimentoEmCurso_ = false;
    if (erro) {
        std::rethrow_exception(erro);
    }
    if (controlador->revisao_ == revisao) {
        controlador->aquecido_ = true;
    }
    controlador->listaFundida_.reset();
    controlador->notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: fusão dos títulos repetidos em fundo: %lld títulos vistos, em %lld ms.", total,
           static_cast<long long>(relogio.elapsed()));
}

TituloPtr ControladorCatalogo::tituloPorId(const QString &id) {
    titulosFundidosEmCache();
    const QString alvo = aliases_.value(id, id);
    if (const auto f = fundidos_.constFind(alvo); f != fundidos_.constEnd()) {
        return *f;
    }
    if (const auto p = indiceIds_.constFind(alvo); p != indiceIds_.constEnd()) {
        return (*titulos_)[static_cast<std::size_t>(*p)];
    }
    return nullptr;
}

TituloPtr ControladorCatalogo::tituloFundidoDe(const TituloPtr &titulo) {
    titulosFundidosEmCache();
    const QString alvo = aliases_.value(titulo->id, titulo->id);
    return fundidos_.value(alvo, titulo);
}

int ControladorCatalogo::chaveLimiteIdade() const {
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    if (!perfil || !perfil->idadeMax) {
        return -1;
    }
    return *perfil->idadeMax * 2 + (perfil->permitirSemClassificacao ? 1 : 0);
}

bool ControladorCatalogo::permitidoAoPerfil(const Titulo &titulo) const {
    return titulo.permitidoParaPerfil(perfilAtual_ ? perfilAtual_() : std::nullopt);
}

TituloPtr ControladorCatalogo::tituloPermitidoPorId(const QString &id) {
    TituloPtr t = tituloPorId(id);
    return t && permitidoAoPerfil(*t) ? t : nullptr;
}

void ControladorCatalogo::verificarLimiteIdade() {
    const int chave = chaveLimiteIdade();
    if (chave != limiteIdadeAvisado_) {
        limiteIdadeAvisado_ = chave;
        Q_EMIT mudou();
    }
}

ListaTitulos ControladorCatalogo::titulosVisiveis(const Definicoes &definicoes) {
    const ListaTitulos lista = titulosFundidosEmCache();
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    const std::optional<int> idadeMax = perfil ? perfil->idadeMax : std::nullopt;
    const bool semClassificacao = perfil && perfil->permitirSemClassificacao;
    if (visiveis_.entrada == lista && visiveis_.revisaoDefinicoes == definicoes.revisao() &&
        visiveis_.idadeMax == idadeMax && visiveis_.permitirSemClassificacao == semClassificacao) {
        return visiveis_.resultado;
    }
    // A kids profile's age limit applies here, once, so every browsing surface
    // (rows, carousel, grids, search, the random draws) reads titles within it.
    auto permitido = [&](const Titulo &t) { return !idadeMax || t.permitidoParaPerfil(perfil); };
    ListaTitulos resultado;
    if (!idadeMax && !definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::filme) &&
        !definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::serie) &&
        !definicoes.temFontesEscondidas()) {
        resultado = lista;
    } else {
        QHash<QString, bool> fonteVisivel;
        QHash<QString, bool> categoriaVisivel;
        std::vector<TituloPtr> filtrados;
        for (const TituloPtr &t : *lista) {
            if (!permitido(*t)) {
                continue;
            }
            const QString fonte = fonteDoId(t->id);
            auto fv = fonteVisivel.constFind(fonte);
            if (fv == fonteVisivel.constEnd()) {
                fv = fonteVisivel.insert(fonte, definicoes.fonteVisivel(fonte));
            }
            if (!*fv) {
                continue;
            }
            if (!t->category) {
                filtrados.push_back(t);
                continue;
            }
            const bool serie = t->tipo == TipoTitulo::serie;
            const QString chave = (serie ? QStringLiteral("s|") : QStringLiteral("f|")) + fonte +
                                  QLatin1Char('|') + *t->category;
            auto cv = categoriaVisivel.constFind(chave);
            if (cv == categoriaVisivel.constEnd()) {
                cv = categoriaVisivel.insert(
                    chave, definicoes.categoriaVisivel(serie ? Definicoes::TipoCategoria::serie
                                                             : Definicoes::TipoCategoria::filme,
                                                       fonte, *t->category));
            }
            if (*cv) {
                filtrados.push_back(t);
            }
        }
        resultado = partilhar(std::move(filtrados));
    }
    visiveis_ = {lista, definicoes.revisao(), idadeMax, semClassificacao, resultado};
    return resultado;
}

ListaCanais ControladorCatalogo::canaisVisiveis(const Definicoes &definicoes) {
    if (canaisVisiveis_.entrada == canais_ && canaisVisiveis_.revisaoDefinicoes == definicoes.revisao()) {
        return canaisVisiveis_.resultado;
    }
    ListaCanais resultado;
    if (!definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::canal) &&
        !definicoes.temFontesEscondidas()) {
        resultado = canais_;
    } else {
        const QStringList escondidas = definicoes.categoriasEscondidas(Definicoes::TipoCategoria::canal);
        const QSet<QString> chaves(escondidas.cbegin(), escondidas.cend());
        std::vector<CanalPtr> filtrados;
        for (const CanalPtr &c : *canais_) {
            const QString fonte = fonteDoId(c->id);
            if (definicoes.fonteVisivel(fonte) && !chaves.contains(chaveCategoriaFonte(fonte, c->cat))) {
                filtrados.push_back(c);
            }
        }
        resultado = partilharCanais(std::move(filtrados));
    }
    canaisVisiveis_ = {canais_, definicoes.revisao(), resultado};
    return resultado;
}

CanalPtr ControladorCatalogo::canalPorId(const QString &id) {
    if (!mapaCanais_) {
        QHash<QString, CanalPtr> mapa;
        mapa.reserve(static_cast<qsizetype>(canais_->size()));
        for (const CanalPtr &c : *canais_) {
            mapa.insert(c->id, c);
        }
        mapaCanais_ = std::move(mapa);
    }
    return mapaCanais_->value(id);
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

TitulosRelacionados ControladorCatalogo::recomendadosESemelhantes(const TituloPtr &titulo,
                                                                  const Definicoes &definicoes,
                                                                  std::optional<int> limite) {
    titulosFundidosEmCache();
    // The titles TMDB names are held to the profile's age limit as the visible
    // titles are; categories play no part here.
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    auto pelosTmdb = [&](const QList<qint64> &ids) {
        QList<TituloPtr> lista;
        QSet<QString> vistos;
        for (const qint64 tmdb : ids) {
            const auto p = indiceTmdb_.constFind(tmdb);
            if (p == indiceTmdb_.constEnd()) {
                continue;
            }
            TituloPtr t = (*titulos_)[static_cast<std::size_t>(*p)];
            const QString alvo = aliases_.value(t->id, t->id);
            t = fundidos_.value(alvo, t);
            if (vistos.contains(t->id)) {
                continue;
            }
            vistos.insert(t->id);
            if (definicoes.fonteVisivel(fonteDoId(t->id)) && t->permitidoParaPerfil(perfil)) {
                lista.push_back(t);
            }
        }
        return lista;
    };
    TitulosRelacionados r{pelosTmdb(titulo->detalhes().recomendadosTmdbIds),
                          pelosTmdb(titulo->detalhes().semelhantesTmdbIds)};
    if (!r.recomendados.isEmpty() || !r.semelhantes.isEmpty() || titulo->genres.isEmpty()) {
        return r;
    }
    const QSet<QString> generos(titulo->genres.cbegin(), titulo->genres.cend());
    QList<TituloPtr> candidatos;
    for (const TituloPtr &t : *titulosVisiveis(definicoes)) {
        if (t->id == titulo->id) {
            continue;
        }
        if (std::any_of(t->genres.cbegin(), t->genres.cend(),
                        [&](const QString &g) { return generos.contains(g); })) {
            candidatos.push_back(t);
        }
    }
    auto ordenar = [&](auto antes) {
        if (!limite) {
            QList<TituloPtr> copia = candidatos;
            std::stable_sort(copia.begin(), copia.end(), antes);
            return copia;
        }
        QList<TituloPtr> melhores;
        for (const TituloPtr &c : std::as_const(candidatos)) {
            if (melhores.size() >= *limite && !antes(c, melhores.last())) {
                continue;
            }
            // After every title it does not sort before: ties keep visible order.
            const auto pos = std::upper_bound(melhores.begin(), melhores.end(), c, antes);
            melhores.insert(pos, c);
            if (melhores.size() > *limite) {
                melhores.removeLast();
            }
        }
        return melhores;
    };
    r.recomendados = ordenar([](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
    r.semelhantes = ordenar([](const TituloPtr &a, const TituloPtr &b) { return a->year > b->year; });
    return r;
}

const PessoasPorChave &ControladorCatalogo::pessoasPorChave() const {
    return ligado_ ? pessoas_ : pessoasDemo();
}

// --- seasons and panel records -----------------------------------------------------------------------

namespace {

QCoro::Task<> renomearProgresso(QPointer<ProgressoVisualizacao> progresso, QHash<QString, QString> mapa) {
    if (!progresso) {
        co_return;
    }
    std::function<QString(const QString &)> renomear = [mapa](const QString &id) {
        return mapa.value(id, id);
    };
    auto tarefa = progresso->renomearChaves(std::move(renomear));
    co_await tarefa;
}

} // namespace

QCoro::Task<TemporadasSerie>
ControladorCatalogo::carregarTemporadas(TituloPtr titulo, QPointer<ProgressoVisualizacao> progresso,
                                        std::optional<QString> escolha) {
    if (!ligado_) {
        co_return episodiosDemo(*titulo);
    }
    if (titulo->tipo != TipoTitulo::serie) {
        co_return TemporadasSerie{};
    }
    QString idFonte = fonteDoId(titulo->id);
    std::optional<qint64> idSerie = idPainelDoId(titulo->id);
    if (escolha) {
        std::optional<qsizetype> indice;
        const qsizetype n = std::min(titulo->seriesFontes.size(), titulo->seriesIds.size());
        for (qsizetype i = 0; i < n && !indice; ++i) {
            if (chaveFonteSerie(titulo->seriesFontes[i], titulo->seriesIds[i]) == *escolha) {
                indice = i;
            }
        }
        for (qsizetype i = 0; i < n && !indice; ++i) {
            if (titulo->seriesFontes[i] == *escolha) {
                indice = i;
            }
        }
        if (indice) {
            idFonte = titulo->seriesFontes[*indice];
            idSerie = titulo->seriesIds[*indice];
        }
    }
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(idFonte);
    if (!cliente) {
        co_return episodiosDemo(*titulo);
    }
    const QString chave = titulo->id + QLatin1Char('#') + idFonte + QLatin1Char('#') +
                          (idSerie ? QString::number(*idSerie) : QString());
    const qint64 agora = relogio_->agoraMs();
    const qint64 validade =
        std::chrono::duration_cast<std::chrono::milliseconds>(opcoes_.validadeTemporadas).count();
    if (const auto c = cacheTemporadas_.constFind(chave);
        c != cacheTemporadas_.constEnd() && agora - c->obtidasEmMs < validade) {
        co_return c->temporadas;
    }
    if (!idSerie) {
        co_return TemporadasSerie{};
    }
    QPointer<ControladorCatalogo> vivo(this);
    std::optional<JsonPainel> ficha;
    try {
        auto tarefa = cliente->fichaSerie(*idSerie);
        ficha = co_await tarefa;
    } catch (...) {
        ficha.reset();
    }
    if (!vivo) {
        co_return TemporadasSerie{};
    }
    if (!ficha) {
        const auto c = cacheTemporadas_.constFind(chave);
        co_return c != cacheTemporadas_.constEnd() ? c->temporadas : TemporadasSerie{};
    }
    TemporadasSerie temporadas = temporadasDaFicha(*ficha, *cliente, idFonte);
    cacheTemporadas_.insert(chave, {temporadas, relogio_->agoraMs()});
    const QHash<QString, QString> antigas = mapaChavesEpisodiosAntigas(temporadas.todosEpisodios());
    if (!antigas.isEmpty() && progresso) {
        iniciarTarefa(renomearProgresso(progresso, antigas));
    }
    co_return temporadas;
}

QCoro::Task<std::optional<JsonPainel>> ControladorCatalogo::fichaPainelDoTitulo(TituloPtr titulo) {
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(fonteDoId(titulo->id));
    if (!ligado_ || !cliente) {
        co_return std::nullopt;
    }
    if (const auto c = cacheFichasPainel_.constFind(titulo->id); c != cacheFichasPainel_.constEnd()) {
        co_return *c;
    }
    const std::optional<qint64> idPainel = idPainelDoId(titulo->id);
    if (!idPainel) {
        co_return std::nullopt;
    }
    QPointer<ControladorCatalogo> vivo(this);
    std::optional<JsonPainel> ficha;
    QString causa;
    try {
        auto tarefa = titulo->tipo == TipoTitulo::serie ? cliente->fichaSerie(*idPainel)
                                                        : cliente->fichaFilme(*idPainel);
        ficha = co_await tarefa;
    } catch (...) {
        causa = textoErro(std::current_exception());
    }
    if (!ficha) {
        qCInfo(zunaDiagnostico).noquote()
            << QStringLiteral("DiduZivo: o painel não deu ficha para %1. Causa: %2").arg(titulo->id, causa);
        co_return std::nullopt;
    }
    if (vivo) {
        cacheFichasPainel_.insert(titulo->id, *ficha);
    }
    co_return ficha;
}

QCoro::Task<TituloPtr> ControladorCatalogo::completarComFichaPainel(TituloPtr titulo) {
    if (!titulo->synopsis.trimmed().isEmpty()) {
        co_return titulo;
    }
    QPointer<ControladorCatalogo> vivo(this);
    auto pedido = fichaPainelDoTitulo(titulo);
    const std::optional<JsonPainel> ficha = co_await pedido;
    if (!vivo || !ficha || !ficha->is_object()) {
        co_return titulo;
    }
    const auto itInfo = ficha->find("info");
    if (itInfo == ficha->end() || !itInfo->is_object()) {
        co_return titulo;
    }
    const JsonPainel &info = *itInfo;
    auto texto = [&info](const char *chave) {
        const auto it = info.find(chave);
        if (it == info.end() || it->is_null()) {
            return QString();
        }
        return painel::comoTexto(&*it).trimmed();
    };
    AlteracaoTitulo a;
    QString sinopse = texto("plot");
    if (sinopse.isEmpty()) {
        sinopse = texto("description");
    }
    if (!sinopse.isEmpty()) {
        a.synopsis = sinopse;
    }
    if (titulo->genres.isEmpty()) {
        const auto g = info.find("genre");
        const QStringList generos = separarGeneros(g == info.end() ? nullptr : &*g);
        if (!generos.isEmpty()) {
            a.genres = generos;
        }
    }
    if (titulo->backdrop.isEmpty()) {
        const auto b = info.find("backdrop_path");
        if (b != info.end() && b->is_array() && !b->empty()) {
            const QString fundo = painel::comoTexto(&(*b)[0]);
            if (!fundo.isEmpty() && !(*b)[0].is_null()) {
                a.backdrop = fundo;
            }
        }
    }
    if (titulo->poster.isEmpty()) {
        QString poster = texto("movie_image");
        if (poster.isEmpty()) {
            poster = texto("cover");
        }
        if (!poster.isEmpty()) {
            a.poster = poster;
        }
    }
    if (titulo->detalhes().duration.isEmpty()) {
        a.duration = texto("duration");
    }
    if (!titulo->detalhes().trailer || titulo->detalhes().trailer->isEmpty()) {
        const QString trailer = texto("youtube_trailer");
        if (!trailer.isEmpty()) {
            a.trailer = trailer;
        }
    }
    if (titulo->rating == 0) {
        bool ok = false;
        const double r = texto("rating").toDouble(&ok);
        if (ok && r > 0) {
            a.rating = r;
        }
    }
    if (!titulo->detalhes().releaseDate) {
        const QString estreia = texto("releasedate");
        if (!estreia.isEmpty()) {
            a.releaseDate = estreia;
        }
    }
    const TituloPtr novo = titulo->copiarCom(a);
    if (const auto p = indiceIds_.constFind(titulo->id); p != indiceIds_.constEnd()) {
        const TituloPtr guardado = (*titulos_)[static_cast<std::size_t>(*p)];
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

namespace {

QCoro::Task<qint64> enviarLinhasPelaConta(std::shared_ptr<ClienteConta> conta, QString idAparelho,
                                          QString idLista, std::vector<LinhaIndicePtr> linhas) {
    if (!conta) {
        throw AccountApiException::naoConfigurado();
    }
    auto envio = enviarLinhasIndice(*conta, idAparelho, std::move(linhas), idLista);
    const qint64 aceites = co_await envio;
    co_return aceites;
}

} // namespace

std::shared_ptr<IndiceTmdbPartilhado> ControladorCatalogo::indiceTmdbPartilhado() {
    if (indice_) {
        return indice_;
    }
    if (!carga().idAparelho) {
        return nullptr;
    }
    const QString idAparelho = *carga().idAparelho;
    const std::shared_ptr<ClienteConta> conta = clienteConta_;
    QPointer<ControladorCatalogo> eu(this);
    OpcoesIndiceTmdb opcoes = opcoesIndice_;
    if (opcoes.pasta.isEmpty()) {
        opcoes.pasta = pastaBaseDados();
    }
    if (!opcoes.relogio) {
        opcoes.relogio = relogio_;
    }
    indice_ = std::make_shared<IndiceTmdbPartilhado>(
        [conta, idAparelho](QString idLista, std::vector<LinhaIndicePtr> linhas) {
            return enviarLinhasPelaConta(conta, idAparelho, std::move(idLista), std::move(linhas));
        },
        [eu] { return eu && eu->pausasNotificacao_ > 0; }, std::move(opcoes));
    return indice_;
}

void ControladorCatalogo::registarFichaNoIndice(const Titulo &titulo, qint64 tmdbId) {
    if (!titulo.chaveDedupe || titulo.chaveDedupe->isEmpty()) {
        return;
    }
    const QString lista = fonteDoId(titulo.id);
    if (!carga().listasDoFornecedor.contains(lista)) {
        return;
    }
    const auto indice = indiceTmdbPartilhado();
    if (!indice) {
        return;
    }
    const TipoIndice tipo = titulo.tipo == TipoTitulo::filme ? TipoIndice::filme : TipoIndice::serie;
    const auto linha =
        criarLinhaIndice(*titulo.chaveDedupe, OrigemIndice::ficha, relogio_->agoraMs(), tipo, tmdbId, std::nullopt);
    if (linha) {
        indice->adicionarLinhas(lista, {std::make_shared<const LinhaIndice>(*linha)});
    }
}

QStringList ControladorCatalogo::fontesDoFornecedorNoGrupo(const GrupoFilmes *filmes,
                                                            const GrupoSeries *series) const {
    QStringList r;
    if (carga().listasDoFornecedor.isEmpty()) {
        return r;
    }
    auto juntar = [this, &r](const QString &fonte) {
        if (!r.contains(fonte) && carga().listasDoFornecedor.contains(fonte)) {
            r.push_back(fonte);
        }
    };
    if (filmes) {
        for (const FilmeListagem &e : filmes->entradas) {
            juntar(e.idFonte);
        }
    }
    if (series) {
        for (const SerieListagem &e : series->entradas) {
            juntar(e.idFonte);
        }
    }
    return r;
}

QCoro::Task<JsonPainel> pedirInfoSeriePainel(GrupoSeries grupo, MapaClientes clientes) {
    if (grupo.entradas.isEmpty()) {
        throw std::invalid_argument("grupo de séries sem entradas");
    }
    const SerieListagem entrada = grupo.entradas.first();
    const std::shared_ptr<ClienteFonte> cliente = clientes.valor(entrada.idFonte);
    if (!cliente) {
        throw std::runtime_error("sem cliente para a fonte " + entrada.idFonte.toStdString());
    }
    auto tarefa = cliente->fichaSerie(entrada.seriesId);
    co_return co_await tarefa;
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
    const bool mudaramNoLugar = std::exchange(titulosMudaramNoLugar_, false);
    const ListaTitulos titulos = definicoes_ ? titulosVisiveis(*definicoes_) : titulosFundidosEmCache();
    if (!modeloTitulos_->definirLista(titulos) && mudaramNoLugar) {
        modeloTitulos_->avisarTitulosMudados();
    }
    modeloCanais_->definirLista(definicoes_ ? canaisVisiveis(*definicoes_) : canais_);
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
