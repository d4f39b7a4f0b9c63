// The subtitle clock of one player screen: extrapolates the playback position
// from the player's reports and publishes the cues of the moment, waking only
// at the next cue boundary (scaled by the rate) or when a report comes in.
#pragma once

#include "player/documento_legendas.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

// Monotonic elapsed time since the clock was created; tests drive their own.
class Cronometro {
public:
    virtual ~Cronometro() = default;
    virtual DuracaoLegenda decorrido() const = 0;
};

class Q_DECL_EXPORT RelogioLegendas : public QObject {
    Q_OBJECT
    // Each active cue as {texto, trechos: [{texto, italico, negrito}]}, in order.
    Q_PROPERTY(QVariantList falas READ falasQml NOTIFY falasAtivasMudaram)
    Q_PROPERTY(bool temDocumento READ temDocumento NOTIFY documentoMudou)
    Q_PROPERTY(QString rotulo READ rotuloQml NOTIFY documentoMudou)

public:
    explicit RelogioLegendas(QObject *parent = nullptr);
    RelogioLegendas(std::unique_ptr<Cronometro> cronometro, QObject *parent = nullptr);
    ~RelogioLegendas() override;

    void carregar(DocumentoLegendas documento, DuracaoLegenda atraso, std::optional<QString> rotulo);
    void reportar(bool aTocar, DuracaoLegenda posicao, double taxa);
    void definirAtraso(DuracaoLegenda atraso);
    DuracaoLegenda posicao() const;
    void limpar();
    void atualizar();

    const QList<FalaLegenda> &falasAtivas() const { return falasAtivas_; }
    const std::optional<DocumentoLegendas> &documento() const { return documento_; }
    bool temDocumento() const { return documento_.has_value(); }
    const std::optional<QString> &rotulo() const { return rotulo_; }
    QString rotuloQml() const { return rotulo_.value_or(QString()); }
    DuracaoLegenda atraso() const { return atraso_; }
    double taxa() const { return taxa_; }
    bool emReproducao() const { return emReproducao_; }
    // The wait of the armed one-shot timer (to the next boundary plus 1 ms), none when idle.
    std::optional<DuracaoLegenda> esperaArmada() const { return esperaArmada_; }
    bool temporizadorAtivo() const { return temporizador_.isActive(); }
    QVariantList falasQml() const;

    // The overlay's measures.
    // Font size: the view height × 0.0533 × the size factor, held between 12 and 96.
    Q_INVOKABLE static double tamanhoFonte(double altura, double fator);
    // Bottom inset: the height × (the lift held between 0 and 0.8, plus 0.08).
    Q_INVOKABLE static double margemInferior(double altura, double elevacao);
    // The outline's offset: the font size × 0.05, held between 1 and 3.
    Q_INVOKABLE static double contorno(double tamanhoFonte);

Q_SIGNALS:
    void falasAtivasMudaram();
    void documentoMudou();

private:
    DuracaoLegenda agora() const;

    std::unique_ptr<Cronometro> cronometro_;
    QList<FalaLegenda> falasAtivas_;
    std::optional<DocumentoLegendas> documento_;
    std::optional<QString> rotulo_;
    DuracaoLegenda atraso_{0};
    DuracaoLegenda ultimaPosicao_{0};
    DuracaoLegenda instanteRelatorio_{0};
    bool emReproducao_ = false;
    double taxa_ = 1.0;
    QTimer temporizador_;
    std::optional<DuracaoLegenda> esperaArmada_;
};

} // namespace zuna
