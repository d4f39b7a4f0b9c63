// A window and a screen for GestorJanela without a display: one 1920×1080
// screen, and a 1280×720 window whose full screen follows what it is asked
// and says so as a real one does.
#pragma once

#include "platform/servicos_nativos.h"

namespace zuna::teste {

class EcrasFalsos : public ServicoEcras {
public:
    QList<InfoEcra> ecras() const override { return {ecraPrincipal()}; }
    InfoEcra ecraPrincipal() const override { return InfoEcra{{1920, 1080}, {0, 0}, {1920, 1040}, 1.0}; }
};

class JanelaFalsa : public ServicoJanela {
public:
    bool cheio = false;
    QRect limites() const override { return {0, 0, 1280, 720}; }
    void definirLimites(const QRect &) override {}
    void centrar() override {}
    void definirTamanhoMinimo(const QSize &) override {}
    void definirTitulo(const QString &) override {}
    void mostrar() override {}
    void focar() override {}
    void maximizar() override {}
    void desmaximizar() override {}
    void restaurar() override {}
    void definirEcraInteiro(bool ligado) override {
        if (ligado != cheio) {
            cheio = ligado;
            if (ligado) {
                Q_EMIT entrouEcraInteiro();
            } else {
                Q_EMIT saiuEcraInteiro();
            }
        }
    }
    bool maximizada() const override { return false; }
    bool minimizada() const override { return false; }
    bool emEcraInteiro() const override { return cheio; }
};

} // namespace zuna::teste
