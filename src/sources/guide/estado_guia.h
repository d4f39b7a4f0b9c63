// The programme guide of the catalogue: when it is fetched and from which
// source, the cache file between runs, the 24-hour window in use and the
// minute-by-minute now and next of the channels. The catalogue controller owns
// one and answers what it asks through `AnfitriaoGuia`.
#pragma once

#include "sources/guide/descarga_guia.h"
#include "sources/guide/janela_guia.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace zuna {

class Relogio;

// What the guide needs of the catalogue it lives on.
class AnfitriaoGuia {
public:
    virtual ~AnfitriaoGuia() = default;
    // A catalogue from real sources is published (not the demo, not after a disconnect).
    virtual bool catalogoLigado() const = 0;
    // Ids of the connected sources, in the order they were connected.
    virtual QStringList idsFontesLigadas() const = 0;
    // The guide address of one source (`ClienteFonte::urlGuia`).
    virtual QCoro::Task<std::optional<QUrl>> urlGuiaDaFonte(QString idFonte) = 0;
    // A catalogue load is running (with nothing shown yet, or behind one shown).
    virtual bool catalogoACarregar() const = 0;
    // Notifications are paused (a video plays).
    virtual bool notificacoesPausadas() const = 0;
    // Replace every channel by its copy with `guiaDoCanal` of this window at
    // this instant, invalidate the channel caches and notify.
    virtual void aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) = 0;
};

struct TemposGuia {
    std::chrono::milliseconds tique{60'000};                   // now and next recomputed
    std::chrono::milliseconds adiamento{60'000};               // while the catalogue is busy
    std::chrono::milliseconds novaTentativa{30 * 60'000};      // after a failed refresh
    std::chrono::milliseconds minimoInicio{30'000};            // first refresh after a start
    std::chrono::milliseconds reconstrucaoJanela{12 * 3'600'000}; // window rebuilt from the cache file
};

struct OpcoesEstadoGuia {
    const Relogio *relogio = nullptr; // none: the system clock
    TemposGuia tempos;
    LimitesGuia limites;
    // The databases folder; none when it cannot be obtained. Default: the
    // application's database folder.
    std::function<std::optional<QString>()> pastaBasesDados;
};

class EstadoGuia : public QObject {
    Q_OBJECT
public:
    explicit EstadoGuia(AnfitriaoGuia &anfitriao, OpcoesEstadoGuia opcoes = {}, QObject *parent = nullptr);
    ~EstadoGuia() override;

    int intervaloHoras() const { return intervaloHoras_; }
    // The settings page stores a new interval here, then re-arms with a 30 s minimum.
    void definirIntervaloHoras(int horas) { intervaloHoras_ = horas; }
    std::optional<QDateTime> ultimaObtencao() const { return ultimaObtencao_; }
    const std::optional<JanelaGuia> &janela() const { return janela_; }
    int contagemCanais() const { return contagemCanais_; }
    std::optional<QDateTime> horaJanela() const { return horaJanela_; }
    bool aAtualizar() const { return aAtualizar_; }
    bool semGuia() const { return semGuia_; }
    bool guiaPendente() const { return guiaPendente_; }
    std::exception_ptr ultimoErro() const { return ultimoErro_; }
    // The message of the last error (for the status line), empty without one.
    QString mensagemUltimoErro() const;
    // The armed delay of the guide timer, none when it is not armed.
    std::optional<std::chrono::milliseconds> atrasoTemporizador() const;
    bool tiqueAtivo() const { return tique_.isActive(); }

    QCoro::Task<> iniciarGuia(int horas);
    void agendarAtualizacaoGuia(std::chrono::milliseconds minimo = std::chrono::milliseconds(0));
    void tentarAtualizarGuia();
    QCoro::Task<bool> atualizarGuia();
    void aplicarGuiaLida(JanelaGuia janela);
    void aplicarGuia(JanelaGuia janela);
    // The catalogue went back to the demo or disconnected: no guide map; timers stay.
    void limparJanela();

    std::optional<QString> caminhoCacheGuia() const;
    QList<ProgramaGuia> programasCanal(const std::optional<QString> &epgId) const;

Q_SIGNALS:
    void mudou();

private:
    void aoTique();
    QDateTime agoraLocal() const;
    qint64 agoraMs() const;

    AnfitriaoGuia &anfitriao_;
    OpcoesEstadoGuia opcoes_;
    int intervaloHoras_ = 24;
    QTimer temporizador_;
    QTimer tique_;
    std::optional<QDateTime> ultimaObtencao_;
    std::optional<JanelaGuia> janela_;
    int contagemCanais_ = 0;
    std::optional<QDateTime> horaJanela_;
    bool aAtualizar_ = false;
    bool semGuia_ = false;
    std::exception_ptr ultimoErro_;
    bool guiaPendente_ = false;
};

} // namespace zuna
