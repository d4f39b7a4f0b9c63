// The guide as the catalogue holds it: it owns the guide state, answers what
// the guide asks of the catalogue (which sources, whether a load or a video
// holds a refresh back) and puts each window it reads onto the channels.
#pragma once

#include "sources/guide/estado_guia.h"

#include <functional>
#include <memory>

namespace zuna {

class ArmazemTitulos;
class EstadoCarregamento;
class FontesLigadas;
class PausasNotificacao;
class VistaFundida;

class GuiaDoCatalogo : public AnfitriaoGuia {
public:
    // The catalogue's parts it reads, and the one it changes (the channels).
    struct Partes {
        ArmazemTitulos &armazem;
        VistaFundida &vista;
        const FontesLigadas &fontes;
        const EstadoCarregamento &carga;
        const PausasNotificacao &pausas;
    };
    // `ligado`: a catalogue from real sources is installed; `notificar` tells
    // the catalogue's listeners.
    GuiaDoCatalogo(Partes partes, std::function<bool()> ligado, std::function<void()> notificar,
                   OpcoesEstadoGuia opcoes);
    ~GuiaDoCatalogo() override;

    const EstadoGuia &estado() const { return *estado_; }
    EstadoGuia &estado() { return *estado_; }
    // A new refresh interval from the settings: the timer is armed again by its
    // own rule, but never sooner than 30 s from now.
    void mudarIntervalo(int horas);
    // Applies a guide held back while notifications were paused; false when
    // there is none.
    bool aplicarPendente();

    bool catalogoLigado() const override { return ligado_(); }
    QStringList idsFontesLigadas() const override;
    QCoro::Task<std::optional<QUrl>> urlGuiaDaFonte(QString idFonte) override;
    bool catalogoACarregar() const override;
    bool notificacoesPausadas() const override;
    void aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) override;

private:
    Partes partes_;
    std::function<bool()> ligado_;
    std::function<void()> notificar_;
    // Made last and gone first: its timers and requests reach the parts above.
    std::unique_ptr<EstadoGuia> estado_;
};

} // namespace zuna
