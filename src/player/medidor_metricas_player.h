// The holder's metrics stream: follows the playback controller and its engine
// through each playback (from one opening to the next, a stop, an error or
// the end) and sends one timing record for it: the user's click, the opening,
// the engine's start of the file, its first data, its start-up wait and first
// frame, the stalls after it, dropped frames, the decoder and the picture's
// colour. A playback that never reached its first data and did not fail
// (left for another one at once) sends nothing.
#pragma once

#include "player/services/armazem_metricas_player.h"
#include "player/tipos_player.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace zuna {

class ControladorPlayer;
class Relogio;

class MedidorMetricasPlayer : public QObject {
    Q_OBJECT
public:
    // `relogio` is the one the holder times the user's clicks on.
    MedidorMetricasPlayer(ControladorPlayer *controlador, const Relogio &relogio, QObject *parent = nullptr);

    // Ends the playback in course now and sends its record (a screen that is
    // left sends its last one before it lets go of the stream).
    void fecharSessao();
    bool emCurso() const { return sessao_.has_value(); }

Q_SIGNALS:
    void registo(const zuna::RegistoMetricaPlayer &registo);

private:
    struct Sessao {
        RegistoMetricaPlayer registo;
        bool primeiroQuadro = false;
        bool aCarregar = false;
    };
    qint64 agoraMs() const;
    void aoAbrir(qint64 momentoCliqueMicros, bool aoVivo);
    void aoEstado(const InstantaneoPlayer &instantaneo);
    void aoPrimeiroQuadro();
    void aoParar();
    QCoro::Task<> lerDescodificador(quint64 sessao);

    QPointer<ControladorPlayer> controlador_;
    const Relogio &relogio_;
    std::optional<Sessao> sessao_;
    quint64 numeroSessao_ = 0;
    // Playbacks this controller has started, and whether the last one was live
    // and still running when the next began (a zap).
    int sessoes_ = 0;
    bool anteriorAoVivo_ = false;
};

} // namespace zuna
