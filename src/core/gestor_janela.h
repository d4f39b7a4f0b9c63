// The main window's state: set up once from the stored record "diduzivo.janela"
// (or a default size from the primary display), its normal bounds, maximised and
// full-screen state followed and saved shortly after the last change, and full
// screen offered to the rest of the program, including the player's automatic one.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;
class ServicoEcras;
class ServicoJanela;

struct EstadoJanelaGuardado {
    bool ecraInteiro = false;
    bool maximizada = false;
    std::optional<QRectF> limites;
};

namespace regrasJanela {
inline constexpr QSize tamanhoMinimo{800, 450};
inline constexpr QSize tamanhoMaximoPredefinido{1280, 720};
inline constexpr QSize tamanhoFalha{1280, 720};
inline constexpr int sobreposicaoMinimaLargura = 120;
inline constexpr int sobreposicaoMinimaAltura = 80;
inline constexpr int atrasoGravarMs = 500;
inline constexpr int atrasoSaidaAutomaticaMs = 400;
inline constexpr auto titulo = "Zuna";
inline constexpr auto chave = "diduzivo.janela";
} // namespace regrasJanela

// 85% of the primary display's visible area, floored, held between 800×450 and 1280×720.
QSize calcularTamanhoJanela(const ServicoEcras *ecras);
// The stored top-left corner when a window of `tamanho` there overlaps some
// display's visible area by at least 120×80; none otherwise (the window is centred).
std::optional<QPoint> validarPosicaoJanela(const ServicoEcras *ecras, const std::optional<QRectF> &guardado,
                                           QSize tamanho);

// How long the window waits before saving, and before leaving the player's full
// screen (shorter in tests), and the clock those waits count on (the system's
// when null; a test's own clock moves them by hand, with conferirPrazos()).
struct AtrasosJanela {
    int gravarMs = regrasJanela::atrasoGravarMs;
    int saidaAutomaticaMs = regrasJanela::atrasoSaidaAutomaticaMs;
    const Relogio *relogio = nullptr;
};

class GestorJanela : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ecraInteiro READ ecraInteiro NOTIFY ecraInteiroMudou)
public:
    using Atrasos = AtrasosJanela;

    // `armazem` null: the process's store at each use.
    explicit GestorJanela(ArmazemPreferencias *armazem = nullptr, Atrasos atrasos = {},
                          QObject *parent = nullptr);

    // The one object of the process, created on first use.
    static GestorJanela &instancia();

    // The window-manager and display services; without a window there is nothing
    // to set up and the player's full-screen requests are ignored.
    void ligarServicos(ServicoJanela *janela, ServicoEcras *ecras);

    // Runs once: size, place, minimum size, title and the stored maximised or
    // full-screen state, then the window is shown and focused.
    void prepararJanela();
    bool preparada() const { return preparada_; }

    bool ecraInteiro() const { return ecraInteiro_; }
    bool maximizada() const { return maximizada_; }
    std::optional<QRect> limites() const { return limites_; }

    Q_INVOKABLE void definirEcraInteiro(bool ligado);
    Q_INVOKABLE void alternarEcraInteiro();
    // The player screen, once its first frame shows, with the setting that asks for it.
    Q_INVOKABLE void entrarEcraInteiroDoPlayer(bool pedido);
    // The player screen, when it goes away.
    Q_INVOKABLE void agendarSaidaEcraInteiroDoPlayer();
    // Phones and tablets only; nothing to do on the desktop.
    Q_INVOKABLE void definirModoImersivoNativo(bool /*ligado*/) {}

    std::optional<EstadoJanelaGuardado> lerEstado() const;
    // Writes the record now (normally 500 ms after the last change).
    void guardarEstado();
    // Runs the save and the full-screen exit whose time has come on the clock;
    // the timer calls it at the nearest of them.
    void conferirPrazos();

Q_SIGNALS:
    void ecraInteiroMudou(bool ecraInteiro);

private Q_SLOTS:
    void aoMaximizar();
    void aoDesmaximizar();
    void aoMoverOuRedimensionar();
    void aoEntrarEcraInteiro();
    void aoSairEcraInteiro();

private:
    ArmazemPreferencias &armazem() const;
    void definirEcraInteiroInterno(bool valor);
    void aoFicarPronta(bool ecraInteiroGuardado, std::optional<QPoint> posicao);
    void captarLimites();
    bool atualizarLimites();
    void agendarGravacao();
    void armarDespertador();
    qint64 agoraMs() const;

    ArmazemPreferencias *armazem_;
    QPointer<ServicoJanela> janela_;
    QPointer<ServicoEcras> ecras_;
    bool ecraInteiro_ = false;
    std::optional<QRect> limites_;
    bool maximizada_ = false;
    bool preparada_ = false;
    bool ecraInteiroAutomatico_ = false;
    bool saiuDoAutomatico_ = false;
    Atrasos atrasos_;
    std::optional<qint64> prazoGravarMs_;
    std::optional<qint64> prazoSaidaMs_;
    QTimer despertador_;
};

} // namespace zuna
