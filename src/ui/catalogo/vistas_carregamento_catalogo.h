// What the four catalogue load views show, decided from the catalogue
// controller's load state: the loading splash, the start-up progress bar, the
// refinement banner and the demo-mode chip. Each view model follows the
// controller of its scope record and says when it changed; the QML views only
// lay out and animate what these say.
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class ControladorCatalogo;

// Follows the catalogue controller of its scope record.
class Q_DECL_EXPORT ObservadorCatalogo : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("catalogue/controlador_catalogo.h")
    QML_ANONYMOUS
    Q_PROPERTY(zuna::ControladorCatalogo *catalogo READ catalogo NOTIFY catalogoMudou)
public:
    using ModeloComEscopo::ModeloComEscopo;

    ControladorCatalogo *catalogo() const;
    ControladorCatalogo *controlador() const;

Q_SIGNALS:
    void catalogoMudou();
    // What the view shows may have changed.
    void mudou();

protected:
    // The controller (or its progress values) changed.
    virtual void atualizar() { Q_EMIT mudou(); }
    virtual bool seguirProgresso() const { return false; }

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override { atualizar(); }
    void seguirCatalogo(ControladorCatalogo *catalogo);

    QPointer<ControladorCatalogo> catalogo_;
};

// The loading splash that stands in for catalogue content while nothing usable
// is installed (the browsing shell decides when): the catalogue-loading text
// over a bar that follows the snapshot read while a cached catalogue is being
// restored, indeterminate otherwise.
class Q_DECL_EXPORT VistaCarregamentoCatalogo : public ObservadorCatalogo {
    Q_OBJECT
    QML_ELEMENT
    // 0..1, or undefined for an indeterminate bar.
    Q_PROPERTY(QVariant progresso READ progresso NOTIFY mudou)
public:
    using ObservadorCatalogo::ObservadorCatalogo;

    QVariant progresso() const;

protected:
    bool seguirProgresso() const override { return true; }
};

// The thin start-up progress bar: nothing while the value is none; otherwise
// a fill to the value that eases in 500 ms, or creeps for 30 s when the value
// is the hold value (a background check is running); it fades once the value
// reaches 1.
class Q_DECL_EXPORT EstadoBarraProgressoCatalogo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The progress: a number 0..1, or undefined.
    Q_PROPERTY(QVariant valor READ valor WRITE definirValor NOTIFY valorMudou)
    Q_PROPERTY(double retencao READ retencao WRITE definirRetencao NOTIFY valorMudou)
    // Announced before `fracao`, so the fill's animation starts with its own duration.
    Q_PROPERTY(int duracaoMs READ duracaoMs NOTIFY duracaoMudou)
    Q_PROPERTY(bool lenta READ lenta NOTIFY duracaoMudou)
    Q_PROPERTY(double fracao READ fracao NOTIFY fracaoMudou)
    Q_PROPERTY(bool desenhada READ desenhada NOTIFY fracaoMudou)
    // Fully shown while the value is below 1.
    Q_PROPERTY(bool visivel READ visivel NOTIFY fracaoMudou)
public:
    using QObject::QObject;
    static constexpr int duracaoLentaMs = 30'000;
    static constexpr int duracaoNormalMs = 500;

    QVariant valor() const;
    void definirValor(const QVariant &valor);
    double retencao() const { return retencao_; }
    void definirRetencao(double retencao);

    bool desenhada() const { return valor_.has_value(); }
    double fracao() const;
    bool lenta() const { return valor_ && *valor_ == retencao_; }
    int duracaoMs() const { return lenta() ? duracaoLentaMs : duracaoNormalMs; }
    bool visivel() const { return valor_ && *valor_ < 1.0; }

Q_SIGNALS:
    void valorMudou();
    void duracaoMudou();
    void fracaoMudou();

private:
    void anunciar();
    std::optional<double> valor_;
    double retencao_ = 0.95;
};

// The floating banner that follows the refinement in the background and then
// shows its outcome for as long as the controller keeps it.
class Q_DECL_EXPORT VistaAvisoAfinacao : public ObservadorCatalogo {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
    // A video plays: only the pulsing dot.
    Q_PROPERTY(bool soPonto READ soPonto NOTIFY mudou)
    // The pulsing dot before the text (no outcome yet).
    Q_PROPERTY(bool comPonto READ comPonto NOTIFY mudou)
    Q_PROPERTY(QString texto READ texto NOTIFY mudou)
public:
    using ObservadorCatalogo::ObservadorCatalogo;

    // While refining, or while an outcome is kept and no video plays.
    bool visivel() const;
    bool soPonto() const;
    bool comPonto() const;
    QString texto() const;
};

// The chip that says the demo catalogue is on screen and leads to the
// connect screen; hidden while the user's catalogue is in or any load runs.
class Q_DECL_EXPORT VistaChipModoDemo : public ObservadorCatalogo {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
public:
    using ObservadorCatalogo::ObservadorCatalogo;
    static constexpr const char *rotaLigar = "/ligar";

    bool visivel() const;
    // The chip (or its button) was activated: asks for the connect screen.
    Q_INVOKABLE void ativar();

Q_SIGNALS:
    // The route to open; the shell hands it to its router.
    void abrirRota(const QString &rota);
};

} // namespace zuna
