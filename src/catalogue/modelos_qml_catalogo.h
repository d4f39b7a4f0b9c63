// The title and channel list models QML reads, kept in step with the catalogue
// and with the settings they filter by.
#pragma once

#include "catalogue/modelos_catalogo.h"
#include "catalogue/titulo.h"

#include <QObject>

namespace zuna {

class ArmazemTitulos;
class Definicoes;
class VistaFundida;

class ModelosQmlCatalogo : public QObject {
    Q_OBJECT
public:
    ModelosQmlCatalogo(ArmazemTitulos &armazem, VistaFundida &vista);

    ModeloTitulos *titulos() const { return titulos_; }
    ModeloCanais *canais() const { return canais_; }
    // The settings the models filter by (none: unfiltered).
    void definirDefinicoes(Definicoes *definicoes);
    // The models take the catalogue's current lists; titles changed in place
    // are told even when the list object is the same.
    void atualizar();

private:
    ArmazemTitulos &armazem_;
    VistaFundida &vista_;
    Definicoes *definicoes_ = nullptr;
    ModeloTitulos *titulos_;
    ModeloCanais *canais_;
};

} // namespace zuna
