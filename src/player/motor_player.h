// What the playback controller needs of a media engine: string property
// writes and reads, commands, loading an address, and the engine's reports as
// signals delivered on the user-interface thread in arrival order. The libmpv
// wrapper implements it; tests of the controller's decisions drive a stand-in.
#pragma once

#include "player/enderecos_player.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zuna {

// A refused engine call (property, command or load).
class ErroMotor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of the engine's track list.
struct FaixaMotor {
    QString tipo; // "audio", "sub" or "video"
    QString id;
    std::optional<QString> titulo;
    std::optional<QString> lingua;
    std::optional<QString> codec;
    std::optional<int> canais;
    bool predefinida = false;
    std::optional<int> altura;
    std::optional<QString> ficheiroExterno;
};

// The engine's current video parameters.
struct ParametrosVideo {
    std::optional<int> largura;
    std::optional<int> altura;
    std::optional<int> larguraVisivel;
    std::optional<int> alturaVisivel;
    QString gama;
};

// A load decided away from the interface thread, sent as it is: the stream's
// address (encoded), an external audio rendition to add to it, where to start,
// and the headers of its requests.
struct CargaDireta {
    QString endereco;
    std::optional<QString> audioExterno;
    std::optional<double> inicioSegundos;
    CabecalhosPedido cabecalhos;
};
// Callable from any thread; true when the load went to the engine.
using EnvioCarga = std::function<bool(const CargaDireta &)>;

class MotorPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Arguments are taken by reference: callers await each call at once, and
    // GCC 12 mishandles string parameters copied into nested coroutine frames.

    // Throws ErroMotor when the engine refuses.
    virtual QCoro::Task<> definirPropriedade(const QString &nome, const QString &valor) = 0;
    // None when the property is unavailable or empty.
    virtual QCoro::Task<std::optional<QString>> lerPropriedade(const QString &nome) = 0;
    // Throws ErroMotor when the engine refuses.
    virtual QCoro::Task<> comando(const QStringList &argumentos) = 0;
    // Replaces whatever plays with `endereco`, from `inicioSegundos` when given,
    // sending `cabecalhos` with the requests of this load only.
    virtual QCoro::Task<> carregar(const QString &endereco, std::optional<double> inicioSegundos,
                                   const CabecalhosPedido &cabecalhos) = 0;
    // A load the engine still holds back (it waits for something before
    // starting) is dropped: the stream was stopped or another one was asked for.
    virtual void esquecerCarregamento() = 0;
    // What plays is about to be replaced, but the next load is not ready to
    // go yet: an engine whose close of a stream takes a while may start it now,
    // so the close and the preparation of the next load overlap. Nothing
    // changes for one whose close costs nothing.
    virtual void largarAntesDeCarregar() {}
    // A way to send the current open's load from any thread as soon as it is
    // decided, for a decision taken where the interface thread (often busy
    // building the player screen) would only see it late. It sends nothing and
    // says so once another open, a load or a stop came after it, or while the
    // engine would hold a load back: the caller then loads as usual. None:
    // this engine loads only through `carregar`.
    virtual EnvioCarga envioDireto() { return {}; }
    // Texts of the current stream (account, password, tokens) that its report
    // lines must never carry, whether inside an address or not.
    virtual void definirSegredos(const QStringList &segredos) = 0;
    // Why the input of the current file failed (the connection dropped, the
    // server went away), when it did; none while it has only ever read cleanly.
    // The engine reports a cut stream and a finished one with the same end.
    virtual std::optional<QString> falhaEntrada() const = 0;

    // Whether the engine is playing right now (a file loaded, not paused, not waiting for data).
    virtual bool aTocar() const = 0;
    virtual ParametrosVideo parametrosVideo() const = 0;

Q_SIGNALS:
    void posicaoMudou(double segundos);
    void duracaoMudou(double segundos);
    void bufferMudou(double segundos);
    void aCarregarMudou(bool aCarregar);
    void aReproduzirMudou(bool aReproduzir);
    void concluidoMudou(bool concluido);
    void faixasMudaram(const QList<zuna::FaixaMotor> &faixas);
    void parametrosVideoMudaram();
    void erroOcorreu(const QString &mensagem);
    // The milestones of a file's start, for the playback timings: the engine
    // began the file, read its first data, and has its first frame ready
    // (its start-up wait is over).
    void cargaIniciada();
    void dadosLidos();
    void primeiroQuadroPronto();
    // Frames dropped so far in this file.
    void quadrosPerdidosMudou(qint64 quadros);
};

} // namespace zuna
