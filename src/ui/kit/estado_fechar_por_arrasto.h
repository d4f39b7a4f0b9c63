// The state of a drag-down-to-close (the wrapper FecharPorArrasto, and the
// player's second-level sheet with its own limits): the offset the page is
// pushed down by, what a released drag decides (close, or go back, over
// 220 ms or at once) and the way back itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QVariantAnimation;

namespace zuna {

// What a drag released at `deslocamento`, flung at `velocidade` px/s (positive
// downwards), does on a screen `alturaEcra` high: true closes.
Q_DECL_EXPORT bool fechaAoLargar(double deslocamento, double velocidade, double alturaEcra);

class Q_DECL_EXPORT EstadoFecharPorArrasto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double deslocamento READ deslocamento NOTIFY deslocamentoMudou)
    Q_PROPERTY(double alturaEcra READ alturaEcra WRITE definirAlturaEcra NOTIFY alturaEcraMudou)
    Q_PROPERTY(bool aRegressar READ aRegressar NOTIFY deslocamentoMudou)
public:
    static constexpr int duracaoRegresso = 220;
    static constexpr double velocidadeFecho = 800;

    explicit EstadoFecharPorArrasto(QObject *pai = nullptr);
    ~EstadoFecharPorArrasto() override;

    // What closes, unless set otherwise: past a fifth of the screen height, or
    // flung faster than 800 px/s. `imediato` puts a released page back at once.
    void definirLimites(double distancia, double velocidade, bool imediato);

    double deslocamento() const { return deslocamento_; }
    double alturaEcra() const { return alturaEcra_; }
    void definirAlturaEcra(double altura);
    bool aRegressar() const;

    // A drag update on the strip: stops a spring-back and moves by `dy`, never above the start.
    Q_INVOKABLE void arrastar(double dy);
    // The drag ended: closes (the offset stays) or springs back; true when it closed.
    Q_INVOKABLE bool largar(double velocidade);

Q_SIGNALS:
    void deslocamentoMudou();
    void alturaEcraMudou();
    // Run the close action.
    void fechar();

private:
    void definirDeslocamento(double d);

    double deslocamento_ = 0;
    double alturaEcra_ = 0;
    std::optional<double> distanciaFecho_;
    double limiteVelocidade_ = velocidadeFecho;
    bool regressoImediato_ = false;
    // Made at the first spring-back, released with the state.
    QPointer<QVariantAnimation> regresso_;
};

} // namespace zuna
