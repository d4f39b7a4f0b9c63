/*
 * Restores the main window from its stored record, follows its changes and writes them back after
 * a delay. ligarServicos has to come before prepararJanela, which reads the record, connects the
 * window's signals and shows it; from then on the slots update the cached bounds and flags and set
 * a save deadline. That deadline and the one for leaving the player's full screen share a single
 * timer: armarDespertador aims it at the nearer one, and conferirPrazos runs whatever is due.
 */
#include "core/gestor_janela.h"

#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/profundidade_json.h"
#include "platform/servicos_nativos.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna {

using namespace regrasJanela;

QSize calcularTamanhoJanela(const ServicoEcras *ecras) {
    if (!ecras) {
        return tamanhoFalha;
    }
    const InfoEcra principal = ecras->ecraPrincipal();
    const QSize area = principal.tamanhoVisivel.isEmpty() ? principal.tamanho : principal.tamanhoVisivel;
    if (area.isEmpty()) {
        // No display to measure.
        return tamanhoFalha;
    }
    // Each side is clamped on its own, so proportions can change: 1366×768 gives 1161×652,
    // 1920×1080 gives 1632×918 and is cut to 1280×720, and 800×600 gives 680×510 and is widened to
    // 800×510.
    const int largura = static_cast<int>(std::floor(0.85 * area.width()));
    const int altura = static_cast<int>(std::floor(0.85 * area.height()));
    return {std::clamp(largura, tamanhoMinimo.width(), tamanhoMaximoPredefinido.width()),
            std::clamp(altura, tamanhoMinimo.height(), tamanhoMaximoPredefinido.height())};
}

std::optional<QPoint> validarPosicaoJanela(const ServicoEcras *ecras, const std::optional<QRectF> &guardado,
                                           QSize tamanho) {
    if (!guardado || !ecras) {
        return std::nullopt;
    }
    const QPointF canto = guardado->topLeft();
    const QRectF candidato(canto, QSizeF(tamanho));
    for (const InfoEcra &ecra : ecras->ecras()) {
        const QSize visivel = ecra.tamanhoVisivel.isEmpty() ? ecra.tamanho : ecra.tamanhoVisivel;
        const QRectF area(QPointF(ecra.posicaoVisivel), QSizeF(visivel));
        const QRectF comum = candidato.intersected(area);
        // On a 1920×1080 display at the origin, a 1280×720 window at 1800,1000 overlaps by exactly
        // 120×80 and passes; at x 1801 only 119 remain and it fails. Overlaps with different
        // displays are not added together.
        if (comum.width() >= sobreposicaoMinimaLargura && comum.height() >= sobreposicaoMinimaAltura) {
            return canto.toPoint();
        }
    }
    return std::nullopt;
}

GestorJanela::GestorJanela(ArmazemPreferencias *armazem, Atrasos atrasos, QObject *parent)
    : QObject(parent), armazem_(armazem), atrasos_(atrasos) {
    despertador_.setSingleShot(true);
    // A coarse timer may wake a little early; it would then only wait again.
    despertador_.setTimerType(Qt::PreciseTimer);
    connect(&despertador_, &QTimer::timeout, this, &GestorJanela::conferirPrazos);
}

qint64 GestorJanela::agoraMs() const {
    return (atrasos_.relogio ? *atrasos_.relogio : Relogio::sistema()).agoraMs();
}

void GestorJanela::conferirPrazos() {
    const qint64 agora = agoraMs();
    // Both deadlines are judged against one clock reading and cleared before any action, because
    // leaving full screen below sets a new save deadline that has to survive for armarDespertador.
    const bool gravar = prazoGravarMs_ && *prazoGravarMs_ <= agora;
    const bool sair = prazoSaidaMs_ && *prazoSaidaMs_ <= agora;
    if (gravar) {
        prazoGravarMs_.reset();
    }
    if (sair) {
        prazoSaidaMs_.reset();
    }
    if (gravar) {
        // armazem() throws when there is no store. Catching here keeps that out of the timer's
        // signal and lets the full-screen exit below still run.
        try {
            guardarEstado();
        } catch (...) {
            reportarErroAssincrono(std::current_exception());
        }
    }
    if (sair) {
        // The playback is over, so the next one may take full screen again.
        saiuDoAutomatico_ = false;
        if (ecraInteiroAutomatico_) {
            // Cleared before the call, since definirEcraInteiro(false) takes a set flag to mean
            // that the user left and would block the next automatic entry.
            ecraInteiroAutomatico_ = false;
            definirEcraInteiro(false);
        }
    }
    armarDespertador();
}

void GestorJanela::armarDespertador() {
    std::optional<qint64> proximo = prazoGravarMs_;
    if (prazoSaidaMs_ && (!proximo || *prazoSaidaMs_ < *proximo)) {
        proximo = prazoSaidaMs_;
    }
    if (!proximo) {
        despertador_.stop();
        return;
    }
    // An overdue deadline becomes a wait of 0. The 24-hour cap keeps the value within int; waking
    // at the cap finds nothing due and simply arms the timer again.
    despertador_.start(static_cast<int>(std::clamp<qint64>(*proximo - agoraMs(), 0, 24LL * 3600 * 1000)));
}

GestorJanela &GestorJanela::instancia() {
    static GestorJanela *unico = new GestorJanela();
    return *unico;
}

void GestorJanela::ligarServicos(ServicoJanela *janela, ServicoEcras *ecras) {
    janela_ = janela;
    ecras_ = ecras;
}

// The store given at construction wins; otherwise the global one is looked up at each use. With
// neither, the exception makes lerEstado report no record.
ArmazemPreferencias &GestorJanela::armazem() const {
    ArmazemPreferencias *a = armazem_ ? armazem_ : ArmazemPreferencias::global();
    if (!a) {
        throw std::logic_error("não há armazém de preferências");
    }
    return *a;
}

std::optional<EstadoJanelaGuardado> GestorJanela::lerEstado() const {
    try {
        const auto texto = armazem().lerTexto(QLatin1String(chave));
        if (!texto) {
            return std::nullopt;
        }
        // Nested past the cap reads as damaged, as one that is not JSON does.
        const auto o = lerJsonGuardado(texto->toStdString());
        if (!o.is_object()) {
            return std::nullopt;
        }
        // Only a real JSON true counts; a missing key, a 1 or a string reads as false.
        auto verdadeiro = [&o](const char *k) {
            const auto it = o.find(k);
            return it != o.end() && it->is_boolean() && it->get<bool>();
        };
        EstadoJanelaGuardado estado;
        estado.ecraInteiro = verdadeiro("ecraInteiro");
        estado.maximizada = verdadeiro("maximizada");
        double v[4];
        bool todos = true;
        const char *chaves[] = {"x", "y", "l", "a"};
        // Bounds are taken whole or not at all: a record with x and y but no l loses its bounds
        // and still keeps its two flags.
        for (int i = 0; i < 4 && todos; ++i) {
            const auto it = o.find(chaves[i]);
            todos = it != o.end() && it->is_number();
            if (todos) {
                v[i] = it->get<double>();
            }
        }
        if (todos) {
            estado.limites = QRectF(v[0], v[1], v[2], v[3]);
        }
        return estado;
    } catch (...) {
        // A record that cannot be read is ignored: default size, centred.
        return std::nullopt;
    }
}

void GestorJanela::prepararJanela() {
    // Without a window preparada_ stays false, so a later call can still do the setup.
    if (preparada_ || !janela_) {
        return;
    }
    preparada_ = true;

    const auto guardado = lerEstado();
    QSize tamanho;
    if (guardado && guardado->limites) {
        tamanho = guardado->limites->size().toSize();
    }
    // A default QSize is -1×-1, so a record without bounds ends here too. One short side replaces
    // the whole size: a stored 900×400 is dropped because 400 is below 450.
    if (tamanho.width() < tamanhoMinimo.width() || tamanho.height() < tamanhoMinimo.height()) {
        tamanho = calcularTamanhoJanela(ecras_);
    }
    const auto posicao = validarPosicaoJanela(ecras_, guardado ? guardado->limites : std::nullopt, tamanho);
    limites_ = posicao ? std::optional<QRect>(QRect(*posicao, tamanho)) : std::nullopt;
    maximizada_ = guardado && guardado->maximizada;

    // By name: the runner's window service is built from its own copy of the
    // interface, whose signals are not this library's member-function addresses.
    connect(janela_, SIGNAL(maximizou()), this, SLOT(aoMaximizar()));
    connect(janela_, SIGNAL(desmaximizou()), this, SLOT(aoDesmaximizar()));
    connect(janela_, SIGNAL(moveu()), this, SLOT(aoMoverOuRedimensionar()));
    connect(janela_, SIGNAL(redimensionou()), this, SLOT(aoMoverOuRedimensionar()));
    connect(janela_, SIGNAL(entrouEcraInteiro()), this, SLOT(aoEntrarEcraInteiro()));
    connect(janela_, SIGNAL(saiuEcraInteiro()), this, SLOT(aoSairEcraInteiro()));

    if (janela_->emEcraInteiro()) {
        janela_->definirEcraInteiro(false);
    }
    if (janela_->maximizada()) {
        janela_->desmaximizar();
    }
    if (janela_->minimizada()) {
        janela_->restaurar();
    }
    // Only the size matters here; the stored corner is applied in aoFicarPronta, or the window is
    // centred below.
    janela_->definirLimites(QRect(janela_->limites().topLeft(), tamanho));
    if (!posicao) {
        janela_->centrar();
    }
    janela_->definirTamanhoMinimo(tamanhoMinimo);
    janela_->definirTitulo(QString::fromLatin1(titulo));

    aoFicarPronta(guardado && guardado->ecraInteiro, posicao);
    atualizarLimites();
}

void GestorJanela::aoFicarPronta(bool ecraInteiroGuardado, std::optional<QPoint> posicao) {
    if (!janela_) {
        return;
    }
    if (posicao) {
        janela_->definirLimites(QRect(*posicao, janela_->limites().size()));
    }
    // When both states were stored, full screen wins and maximizada_ stays set, so
    // definirEcraInteiro maximises the window once full screen ends.
    if (ecraInteiroGuardado) {
        // A restored full screen counts as the user's own.
        janela_->definirEcraInteiro(true);
        definirEcraInteiroInterno(true);
    } else if (maximizada_) {
        janela_->maximizar();
    }
    if (janela_->minimizada()) {
        janela_->restaurar();
    }
    janela_->mostrar();
    janela_->focar();
}

// Window signals and definirEcraInteiro both report the same change through here; the comparison
// keeps it to one notification.
void GestorJanela::definirEcraInteiroInterno(bool valor) {
    if (ecraInteiro_ != valor) {
        ecraInteiro_ = valor;
        Q_EMIT ecraInteiroMudou(valor);
    }
}

bool GestorJanela::atualizarLimites() {
    // While maximised or in full screen, limites_ keeps the last normal bounds, which are the ones
    // to restore. The false result also stops captarLimites from scheduling a save.
    if (maximizada_ || ecraInteiro_ || !janela_) {
        return false;
    }
    const QRect r = janela_->limites();
    if (!r.isValid()) {
        return false; // keep the previous bounds
    }
    limites_ = r;
    return true;
}

void GestorJanela::captarLimites() {
    if (atualizarLimites()) {
        agendarGravacao();
    }
}

// With the default 500 ms, changes at 0, 200 and 400 ms lead to one save at 900 ms.
void GestorJanela::agendarGravacao() {
    // Only the last of a burst of changes is saved.
    prazoGravarMs_ = agoraMs() + atrasos_.gravarMs;
    armarDespertador();
}

void GestorJanela::guardarEstado() {
    atualizarLimites();
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    if (limites_) {
        o["x"] = static_cast<double>(limites_->x());
        o["y"] = static_cast<double>(limites_->y());
        o["l"] = static_cast<double>(limites_->width());
        o["a"] = static_cast<double>(limites_->height());
    }
    o["maximizada"] = maximizada_;
    // Full screen entered for the player is not stored, so the next start does not restore it.
    o["ecraInteiro"] = ecraInteiro_ && !ecraInteiroAutomatico_;
    armazem().gravarTexto(QLatin1String(chave), QString::fromStdString(o.dump()));
}

void GestorJanela::aoMaximizar() {
    maximizada_ = true;
    agendarGravacao();
}

void GestorJanela::aoDesmaximizar() {
    // An unmaximise caused by entering full screen keeps the maximised state.
    if (!ecraInteiro_) {
        // Cleared first, because atualizarLimites ignores the bounds of a maximised window.
        maximizada_ = false;
        captarLimites();
    }
}

void GestorJanela::aoMoverOuRedimensionar() {
    captarLimites();
}

void GestorJanela::aoEntrarEcraInteiro() {
    definirEcraInteiroInterno(true);
    agendarGravacao();
}

void GestorJanela::aoSairEcraInteiro() {
    definirEcraInteiroInterno(false);
    captarLimites();
}

void GestorJanela::definirEcraInteiro(bool ligado) {
    if (ligado == ecraInteiro_ || !janela_) {
        return;
    }
    if (!ligado && ecraInteiroAutomatico_) {
        // The user left the player's full screen.
        ecraInteiroAutomatico_ = false;
        saiuDoAutomatico_ = true;
    }
    if (ligado) {
        const bool estavaMaximizada = janela_->maximizada();
        // Set before desmaximizar, so that aoDesmaximizar sees full screen and leaves maximizada_
        // alone.
        definirEcraInteiroInterno(true);
        if (estavaMaximizada) {
            maximizada_ = true;
            janela_->desmaximizar();
        }
        janela_->definirEcraInteiro(true);
    } else {
        janela_->definirEcraInteiro(false);
        if (maximizada_) {
            janela_->maximizar();
        }
    }
    // On entry this repeats the value and emits nothing. On exit the flag drops only here, after
    // maximizar.
    definirEcraInteiroInterno(ligado);
    agendarGravacao();
}

void GestorJanela::alternarEcraInteiro() {
    definirEcraInteiro(!ecraInteiro_);
}

void GestorJanela::entrarEcraInteiroDoPlayer(bool pedido) {
    if (!preparada_) {
        return;
    }
    // A new playback started before the previous one's exit ran.
    if (prazoSaidaMs_) {
        prazoSaidaMs_.reset();
        armarDespertador();
    }
    // Full screen that was already on is not marked automatic, so the end of playback leaves it
    // alone. After the user has left the automatic one, it is not forced back until a scheduled
    // exit has run.
    if (!pedido || ecraInteiro_ || saiuDoAutomatico_) {
        return;
    }
    ecraInteiroAutomatico_ = true;
    definirEcraInteiro(true);
}

void GestorJanela::agendarSaidaEcraInteiroDoPlayer() {
    if (!preparada_) {
        return;
    }
    // The wait bridges consecutive playbacks: with the default 400 ms, an exit asked for at 1000
    // is due at 1400, and a playback starting at 1200 cancels it.
    prazoSaidaMs_ = agoraMs() + atrasos_.saidaAutomaticaMs;
    armarDespertador();
}

} // namespace zuna
