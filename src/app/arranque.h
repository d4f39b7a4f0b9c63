// The program image's start-up sequence: error log first, then the update
// framework's installation hooks (which may end the process), storage and
// window, the device facts, the interface language, the app-wide stores and
// their first loads. The root view (the last step) is the program image's own.
#pragma once

#include "core/armazenamento.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

struct Anfitriao;
class ArmazemMetricasPlayer;
class ArmazemPreferencias;
class ControladorIdioma;
class Definicoes;
class ListaFavoritos;
class ListaPerfis;
class ProgressoVisualizacao;
class RegistoErros;
class ServicosNativos;

// Owns the preference store, start-up's stores until the root state takes them
// over, and the root state; lets them go in the reverse order of creation, so
// no store outlives the preference store it writes to.
class DonoProcesso : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DonoProcesso() override;
};

// What start-up created, handed to the root view.
class VerificadorAtualizacoes;

struct EstadoArranque {
    DonoProcesso *dono = nullptr;
    RegistoErros *registo = nullptr;
    ArmazemPreferencias *preferencias = nullptr;
    ControladorIdioma *idioma = nullptr;
    ListaPerfis *perfis = nullptr;
    ListaFavoritos *favoritos = nullptr;
    ProgressoVisualizacao *progresso = nullptr;
    Definicoes *definicoes = nullptr;
    ArmazemMetricasPlayer *metricas = nullptr;
    // The update check, asked at start-up and kept for the process; may be null.
    VerificadorAtualizacoes *atualizacoes = nullptr;
    // What the runner offers (the window's drawing, for the player's picture); may be null.
    ServicosNativos *servicos = nullptr;
    // The runner's arguments (without the program path): a restart passes them on.
    QStringList argumentos;
    // The account this device is signed in to, as stored on it; none until read.
    std::optional<QString> contaSessao;
};
const EstadoArranque &estadoArranque();

// Steps 2 and 3: the error log and the installation hooks. Returns the exit
// status to leave with at once, or continuarEmExecucao.
int prepararEntrada(Anfitriao &anfitriao);

// Steps 4 to 14, in order; completes when the first loads have ended.
QCoro::Task<> executarArranque(Anfitriao &anfitriao);

} // namespace zuna
