// The runner's native services for the program image: displays, link opening,
// system volume, window management, and the title bar's light or dark theme.
#pragma once

#include "platform/servicos_nativos.h"

#include <QObject>
#include <optional>

class QQuickView;
class QDBusVariant;

namespace zuna {

class EcrasCorvel : public ServicoEcras {
    Q_OBJECT
public:
    using ServicoEcras::ServicoEcras;
    QList<InfoEcra> ecras() const override;
    InfoEcra ecraPrincipal() const override;
};

class LigacoesCorvel : public ServicoLigacoes {
    Q_OBJECT
public:
    using ServicoLigacoes::ServicoLigacoes;
    bool abrir(const QUrl &ligacao) override;
};

// Linux gives an application no portable hold on the system mixer: the level is
// kept here and applied by whoever plays sound (the media engine's volume).
class VolumeCorvel : public ServicoVolume {
    Q_OBJECT
public:
    using ServicoVolume::ServicoVolume;
    double volume() const override { return volume_; }
    void definirVolume(double valor) override;

private:
    double volume_ = 1.0;
};

// The window draws with OpenGL (chosen before the first window exists), so the
// program image's video surface can render the engine's frames into it.
class SaidaVideoCorvel : public ServicoSaidaVideo {
    Q_OBJECT
public:
    using ServicoSaidaVideo::ServicoSaidaVideo;
    bool openGl() const override;
};

// Remembers the wish; the runner's `main` acts on it after the event loop.
class ReinicioCorvel : public ServicoReinicio {
    Q_OBJECT
public:
    using ServicoReinicio::ServicoReinicio;
    void reiniciarNoFim(const QStringList &argumentos) override { argumentos_ = argumentos; }
    const std::optional<QStringList> &argumentos() const { return argumentos_; }

private:
    std::optional<QStringList> argumentos_;
};

class JanelaCorvel : public ServicoJanela {
    Q_OBJECT
public:
    explicit JanelaCorvel(QQuickView *janela, QObject *parent = nullptr);
    QRect limites() const override;
    void definirLimites(const QRect &limites) override;
    void centrar() override;
    void definirTamanhoMinimo(const QSize &tamanho) override;
    void definirTitulo(const QString &titulo) override;
    void mostrar() override;
    void focar() override;
    void maximizar() override;
    void desmaximizar() override;
    void restaurar() override;
    void definirEcraInteiro(bool ligado) override;
    bool maximizada() const override;
    bool minimizada() const override;
    bool emEcraInteiro() const override;

private:
    QQuickView *janela_;
    Qt::WindowStates estadoAnterior_;
};

// Keeps the title bar in step with the desktop's light or dark preference: the
// preference comes from the desktop portal's "color-scheme" setting (and its
// change notices); on X11 the window manager is told through the
// _GTK_THEME_VARIANT property that GTK-based decorators read.
class TemaBarraTitulo : public QObject {
    Q_OBJECT
public:
    explicit TemaBarraTitulo(QQuickView *janela);
    // Dark mode asked for by the desktop: true, false, or none when unknown.
    static std::optional<bool> lerPreferenciaEscura();
    void aplicar();

private Q_SLOTS:
    void definicaoMudou(const QString &espaco, const QString &chave, const QDBusVariant &valor);

private:
    void aplicarModo(bool escuro);
    QQuickView *janela_;
};

} // namespace zuna
