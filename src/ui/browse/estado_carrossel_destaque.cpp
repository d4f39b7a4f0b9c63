/*
 * Drives the featured carousel from a model of titles and an index into it. A change of list, a
 * manual step or an automatic tick ends in preloading the current title and the next; the tick
 * moves on only when the next title passes the readiness test, and otherwise starts its preload
 * and waits for another tick. The play button's label and fraction are computed on each read from
 * the progress store and the seasons, which load in the background and announce themselves through
 * mudou. The coroutines hold the carousel weakly and check it again after waiting, since it may be
 * destroyed meanwhile.
 */
#include "ui/browse/estado_carrossel_destaque.h"

#include "profiles/progresso_visualizacao.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/detalhes_tmdb_titulo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "player/gestor_player.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/imagens_rede.h"
#include "ui/navegacao/preabrir_stream.h"
#include "ui/navegacao/roteador.h"

#include <QTimer>
#include <algorithm>

namespace zuna {

QString rotularEpisodio(const Episodio &e) {
    return QStringLiteral("T%1 E%2").arg(e.temporada).arg(e.numero);
}

namespace {

constexpr int kPrazoAvanco = 0;

// What the two halves of one preload share: the first end (both loaded, or
// the time limit) is the only one that counts.
struct PreCargaEmCurso {
    int pendentes = 2;
    bool terminada = false;
};

// The preload and the readiness test both build their request here, so they ask the cache about
// the same URL and width.
ImagemDeRede imagem(const QString &url, int largura) {
    ImagemDeRede f;
    f.url = url;
    f.larguraCache = largura;
    return f;
}

} // namespace

// Arms the automatic change from construction; setting another clock later marks the same deadline
// name again.
EstadoCarrosselDestaque::EstadoCarrosselDestaque(QObject *pai) : ModeloComEscopo(pai) {
    definirRelogio(nullptr);
}

EstadoCarrosselDestaque::~EstadoCarrosselDestaque() = default;

void EstadoCarrosselDestaque::definirRelogio(const Relogio *relogio) {
    agenda_.definirRelogio(relogio);
    // The 7-second tick counts from now on the new clock.
    agenda_.marcar(kPrazoAvanco, avancoMs, [this] { avancarAutomaticamente(); }, true);
}

ModeloTitulosLinha *EstadoCarrosselDestaque::destaques() const { return destaques_; }
void EstadoCarrosselDestaque::definirDestaques(ModeloTitulosLinha *m) {
    if (m == destaques_) {
        return;
    }
    // Drops the old model's connections first, otherwise its later changes would still reset this
    // carousel.
    if (destaques_) {
        disconnect(destaques_, nullptr, this, nullptr);
    }
    destaques_ = m;
    if (destaques_) {
        // Once per change of the featured list, however many rows it moved.
        connect(destaques_, &ModeloTitulosLinha::listaMudou, this, &EstadoCarrosselDestaque::aoMudaremDestaques);
    }
    Q_EMIT destaquesMudaram();
    aoMudaremDestaques();
}

void EstadoCarrosselDestaque::aoMudaremDestaques() {
    // With index 4 and a list cut down to 3 titles, the carousel starts again at 0. This runs
    // before mudou, so bindings don't read the old index.
    if (indice_ >= contagem()) {
        indice_ = 0;
    }
    QStringList ids;
    for (int i = 0; i < contagem(); ++i) {
        ids << tituloEm(i)->id;
    }
    // The same ids in the same order still emit mudou, because the titles' contents may differ,
    // but they don't start another round of preloads.
    const bool outros = ids != idsAnteriores_;
    idsAnteriores_ = ids;
    Q_EMIT mudou();
    if (outros) {
        // After the next frame: the page is drawn before pictures are asked for.
        QTimer::singleShot(0, this, &EstadoCarrosselDestaque::preCarregarAtualESeguinte);
    }
}

void EstadoCarrosselDestaque::tomarServicos(const ServicosApp &servicos) {
    progresso_ = servicos.progresso;
    definicoes_ = servicos.definicoes;
    gestorPlayer_ = servicos.gestorPlayer;
    roteador_ = servicos.roteador;
    // A logo fetched later redraws the carousel.
    trocarDependencia(this, catalogo_, servicos.catalogo, &ControladorCatalogo::logosMudaram,
                      &EstadoCarrosselDestaque::mudou);
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}

int EstadoCarrosselDestaque::contagem() const { return destaques_ ? destaques_->contagem() : 0; }

TituloPtr EstadoCarrosselDestaque::tituloEm(int i) const {
    return destaques_ ? destaques_->tituloEm(i) : nullptr;
}

TituloPtr EstadoCarrosselDestaque::atual() const {
    // The clamp covers a read made after the list shrank and before aoMudaremDestaques has
    // corrected the index.
    return contagem() > 0 ? tituloEm(std::clamp(indice_, 0, contagem() - 1)) : nullptr;
}

QString EstadoCarrosselDestaque::idAtual() const {
    const TituloPtr t = atual();
    return t ? t->id : QString();
}

QString EstadoCarrosselDestaque::logoAtual() const {
    const TituloPtr t = atual();
    if (!t) {
        return {};
    }
    // Without a catalogue the logo can only come from the title's own details.
    return catalogo_ ? logoDoTitulo(*catalogo_, *t).value_or(QString()) : t->detalhes().logo.value_or(QString());
}

// Not const, because asking for the seasons may start their load; the const getters below cast for
// that reason. No episode is returned while the seasons are unknown, so the label first shows the
// plain form and changes when the load emits mudou.
std::optional<Episodio> EstadoCarrosselDestaque::episodioAtual(const TituloPtr &t) {
    if (!t || t->tipo != TipoTitulo::serie || !progresso_) {
        return std::nullopt;
    }
    const TemporadasSerie temporadas = temporadasDe(t);
    if (temporadas.vazia()) {
        return std::nullopt;
    }
    return escolherEpisodioAContinuar(*progresso_, temporadas);
}

double EstadoCarrosselDestaque::fracaoReproduzir() const {
    const TituloPtr t = atual();
    if (!t || !progresso_) {
        return -1;
    }
    auto *eu = const_cast<EstadoCarrosselDestaque *>(this);
    const auto ep = eu->episodioAtual(t);
    // For a series with a chosen episode the progress is that episode's, otherwise it is stored
    // under the title's id.
    const double f = progresso_->fracaoVista(ep ? ep->chave : t->id);
    // Both limits are exclusive: 0.40 is returned as it is, while 0.02 (barely begun) and 0.95
    // (practically finished) give -1, so the button offers to play instead of to continue.
    return f > 0.02 && f < 0.95 ? f : -1;
}

QString EstadoCarrosselDestaque::chaveReproduzir() const {
    const TituloPtr t = atual();
    auto *eu = const_cast<EstadoCarrosselDestaque *>(this);
    const bool comEpisodio = t && eu->episodioAtual(t).has_value();
    const bool comecado = fracaoReproduzir() > 0;
    if (comecado) {
        return comEpisodio ? QStringLiteral("continuarRotulo") : QStringLiteral("continuar");
    }
    return comEpisodio ? QStringLiteral("reproduzirRotulo") : QStringLiteral("reproduzir");
}

QString EstadoCarrosselDestaque::rotuloEpisodio() const {
    auto *eu = const_cast<EstadoCarrosselDestaque *>(this);
    const auto ep = eu->episodioAtual(atual());
    return ep ? rotularEpisodio(*ep) : QString();
}

TemporadasSerie EstadoCarrosselDestaque::temporadasDe(const TituloPtr &titulo) {
    // An empty answer is stored too, so a series found to have no seasons is not asked for again
    // on each label read. While a load is running, pedidasTemporadas_ keeps further reads from
    // starting a second one.
    const auto it = temporadas_.constFind(titulo->id);
    if (it != temporadas_.cend()) {
        return *it;
    }
    if (catalogo_ && !pedidasTemporadas_.contains(titulo->id)) {
        pedidasTemporadas_.insert(titulo->id);
        iniciarTarefa(carregarTemporadas(this, titulo));
    }
    return {};
}

QCoro::Task<> EstadoCarrosselDestaque::carregarTemporadas(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo) {
    // Asked while a label is read: the answer (even a cached one) comes on a later turn.
    co_await proximaVolta();
    if (!eu || !eu->catalogo_) {
        co_return;
    }
    const std::optional<QString> fonte = eu->definicoes_ ? eu->definicoes_->fonteDaSerie(titulo->id) : std::nullopt;
    auto carga = eu->catalogo_->carregarTemporadas(titulo, eu->progresso_, fonte);
    TemporadasSerie t = co_await carga;
    if (!eu) {
        co_return;
    }
    eu->temporadas_.insert(titulo->id, std::move(t));
    eu->pedidasTemporadas_.remove(titulo->id);
    Q_EMIT eu->mudou();
}

void EstadoCarrosselDestaque::anterior() {
    if (contagem() == 0) {
        return;
    }
    // The count is added before the remainder because C++ keeps the sign of a negative operand:
    // from index 0 of 5, (0 - 1 + 5) % 5 gives 4, the last title.
    indice_ = (indice_ - 1 + contagem()) % contagem();
    Q_EMIT mudou();
    preCarregarAtualESeguinte();
}

void EstadoCarrosselDestaque::seguinte() {
    if (contagem() == 0) {
        return;
    }
    indice_ = (indice_ + 1) % contagem();
    Q_EMIT mudou();
    preCarregarAtualESeguinte();
}

void EstadoCarrosselDestaque::preCarregarAtualESeguinte() {
    const int n = contagem();
    if (n == 0) {
        return;
    }
    const int i = std::clamp(indice_, 0, n - 1);
    preCarregar(tituloEm(i));
    // With a single title the next one would be the same title again. With two and index 1, the
    // next wraps to 0.
    if (n >= 2) {
        preCarregar(tituloEm((i + 1) % n));
    }
}

bool EstadoCarrosselDestaque::estaPronto(const TituloPtr &t) {
    // Being in carregados_ only means that the preload ended, perhaps by its time limit or with a
    // failed picture, so the pictures themselves are checked below. An absent URL has nothing to
    // wait for and counts as ready.
    if (!carregados_.contains(t->id)) {
        return false;
    }
    CacheImagens &cache = CacheImagens::processo();
    const bool fundo = t->backdrop.isEmpty() || urlsCarregados_.contains(t->backdrop) ||
                       cache.contem(imagem(t->backdrop, larguraFisica_));
    const QString logo = catalogo_ ? logoDoTitulo(*catalogo_, *t).value_or(QString()) : QString();
    const bool logoPronto =
        logo.isEmpty() || urlsCarregados_.contains(logo) || cache.contem(imagem(logo, larguraLogo_));
    if (fundo && logoPronto) {
        return true;
    }
    // Both records must go: preCarregar returns the stored preload while there is one, so leaving
    // it would prevent a new attempt.
    carregados_.remove(t->id);
    preCargas_.remove(t->id);
    return false;
}

void EstadoCarrosselDestaque::definirEstadoAplicacao(int estado) {
    const auto novo = static_cast<Qt::ApplicationState>(estado);
    // The first value set differs from the empty optional, so it is announced even if the
    // application is already active.
    if (estadoAplicacao_ != novo) {
        estadoAplicacao_ = novo;
        Q_EMIT dependenciasMudaram();
    }
}

bool EstadoCarrosselDestaque::estaVisivel() const {
    return visivel_ && (!estadoAplicacao_ || *estadoAplicacao_ == Qt::ApplicationActive);
}

void EstadoCarrosselDestaque::avancarAutomaticamente() {
    if (contagem() < 2 || !estaVisivel() || acoesComFoco_) {
        return;
    }
    const int candidato = (std::clamp(indice_, 0, contagem() - 1) + 1) % contagem();
    const TituloPtr t = tituloEm(candidato);
    if (estaPronto(t)) {
        indice_ = candidato;
        Q_EMIT mudou();
        preCarregarAtualESeguinte();
    } else {
        // The index stays put. This starts the preload or joins the one in progress, and the
        // following tick tests the same candidate again.
        preCarregar(t);
    }
}

std::shared_ptr<Conclusao> EstadoCarrosselDestaque::preCarregar(const TituloPtr &titulo) {
    if (!titulo) {
        return Conclusao::jaConcluida();
    }
    // A finished preload stays in the map as well, so asking again costs nothing until estaPronto
    // drops it.
    if (auto it = preCargas_.constFind(titulo->id); it != preCargas_.cend()) {
        return *it;
    }
    auto fim = std::make_shared<Conclusao>();
    // Stored before the task starts, because the task's end marks the title as loaded only if it
    // finds this very record in the map.
    preCargas_.insert(titulo->id, fim);
    iniciarTarefa(executarPreCarga(this, titulo, fim));
    return fim;
}

namespace {

QCoro::Task<> carregarParaCache(QString url, int largura) {
    try {
        auto obter = obterImagemDeRede(imagem(url, largura));
        co_await std::move(obter);
    } catch (...) {
        // A failed picture counts as loaded; the readiness test finds it missing.
    }
}

} // namespace

// Runs the backdrop in a task of its own and the logo in this one, side by side. Whichever comes
// first, the second half finishing or the time limit, calls terminar; a later call does nothing.
QCoro::Task<> EstadoCarrosselDestaque::executarPreCarga(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo,
                                                        std::shared_ptr<Conclusao> fim) {
    auto estado = std::make_shared<PreCargaEmCurso>();
    const QString id = titulo->id;
    // Incremented before use, so names start at 1 and can't replace the automatic change's
    // deadline, which is 0.
    const int prazo = ++eu->ultimoPrazo_;
    auto terminar = [eu, id, fim, estado, prazo] {
        if (estado->terminada) {
            return;
        }
        estado->terminada = true;
        if (eu) {
            eu->agenda_.cancelar(prazo);
            // Only the preload still registered for this id may mark it as loaded.
            if (eu->preCargas_.value(id) == fim) {
                eu->carregados_.insert(id);
            }
        }
        // Concluded even when the carousel is gone, so whoever waits on it is released.
        fim->concluir();
    };
    // The time limit; a carousel removed meanwhile takes its deadline with it.
    eu->agenda_.marcar(prazo, limitePreCargaMs, terminar);
    auto metade = [terminar, estado] {
        // Counts 2, 1, 0. A half that arrives after the time limit still counts down, but terminar
        // then returns at once.
        if (--estado->pendentes == 0) {
            terminar();
        }
    };
    // Backdrop.
    const int larguraFundo = eu->larguraFisica_;
    const int larguraLogo = eu->larguraLogo_;
    // Captures nothing and takes its values as parameters: those are copied into the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension.
    iniciarTarefa([](QPointer<EstadoCarrosselDestaque> eu, QString url, int largura,
                     std::function<void()> metade) -> QCoro::Task<> {
        if (!url.isEmpty() && !(eu && eu->urlsCarregados_.contains(url))) {
            auto carga = carregarParaCache(url, largura);
            co_await std::move(carga);
            // carregarParaCache swallows failures, so the cache is asked whether the picture
            // really arrived before its URL is remembered.
            if (eu && CacheImagens::processo().contem(imagem(url, largura))) {
                eu->urlsCarregados_.insert(url);
            }
        }
        metade();
    }(eu, titulo->backdrop, larguraFundo, metade));
    // Logo: fetched from TMDB first when the title has none.
    QPointer<ControladorCatalogo> catalogo = eu->catalogo_;
    if (catalogo) {
        // A failed logo request is ignored: the lookup below then finds what is known, and an
        // empty logo simply ends this half.
        try {
            auto pedido = pedirLogo(catalogo, titulo);
            co_await std::move(pedido);
        } catch (...) {
        }
    }
    if (eu && catalogo) {
        const QString logo = logoDoTitulo(*catalogo, *titulo).value_or(QString());
        if (!logo.isEmpty() && !eu->urlsCarregados_.contains(logo)) {
            auto cargaLogo = carregarParaCache(logo, larguraLogo);
            co_await std::move(cargaLogo);
            if (eu && CacheImagens::processo().contem(imagem(logo, larguraLogo))) {
                eu->urlsCarregados_.insert(logo);
            }
        }
    }
    // Reached on every path, also without a catalogue or logo, so the preload needn't wait for its
    // time limit.
    metade();
}

void EstadoCarrosselDestaque::reproduzir() {
    if (const TituloPtr t = atual()) {
        iniciarTarefa(executarReproducao(this, t));
    }
}

QCoro::Task<> EstadoCarrosselDestaque::executarReproducao(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo) {
    // Seasons already loaded for the label are reused; a series without them loads them here
    // before choosing, so a press right after the title appears can still find the episode to
    // continue.
    TemporadasSerie temporadas = eu->temporadas_.value(titulo->id);
    if (titulo->tipo == TipoTitulo::serie && temporadas.vazia() && eu->catalogo_) {
        const std::optional<QString> fonte =
            eu->definicoes_ ? eu->definicoes_->fonteDaSerie(titulo->id) : std::nullopt;
        auto carga = eu->catalogo_->carregarTemporadas(titulo, eu->progresso_, fonte);
        temporadas = co_await carga;
        if (!eu) {
            co_return;
        }
        eu->temporadas_.insert(titulo->id, temporadas);
    }
    std::optional<Episodio> ep;
    if (!temporadas.vazia() && eu->progresso_) {
        ep = escolherEpisodioAContinuar(*eu->progresso_, temporadas);
    }
    // A film, or a series for which no episode could be chosen, plays the title's first source
    // under the title route. An episode's route carries both the title's id and the episode's key.
    const QString endereco = ep ? ep->url : titulo->urlFonte(0);
    const QString rota = ep ? QStringLiteral("/player/episodio/") + titulo->id + u'/' + ep->chave
                            : QStringLiteral("/player/titulo/") + titulo->id;
    QPointer<Roteador> roteador = eu->roteador_;
    // The callback holds the router weakly and the route by value, so it doesn't depend on the
    // carousel still existing.
    preabrirStreamENavegar(
        eu->gestorPlayer_, [roteador, rota] { if (roteador) roteador->empurrar(rota); }, endereco);
}

} // namespace zuna
