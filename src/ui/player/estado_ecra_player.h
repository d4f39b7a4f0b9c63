// The player screen's state as the QML screen (EcraPlayer) reads it: the
// route's arguments and services it is given, the properties it draws and the
// calls its input makes. What they read and do lives in the screen's parts
// (PartesEcraPlayer); the QML only lays out and forwards input.
#pragma once

#include "ui/kit/modelo_com_escopo.h"
#include "ui/player/barra_lateral_player.h"
#include "ui/player/instantaneo_qml.h"
#include "ui/player/partes_ecra_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/resumo_reproducao.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <optional>

namespace zuna {

class ControladorPlayer;
class EscopoApp;
class MensagensQml;

class Q_DECL_EXPORT EstadoEcraPlayer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("player/controlador_player.h")
    Q_MOC_INCLUDE("player/relogio_legendas.h")
    Q_MOC_INCLUDE("ui/navegacao/escopo_app.h")
    QML_ELEMENT
    // The route's arguments.
    Q_PROPERTY(QString tipoReproducao READ tipoReproducaoNome WRITE definirTipoReproducao NOTIFY argumentosMudaram)
    Q_PROPERTY(QString idConteudo READ idConteudo WRITE definirIdConteudo NOTIFY argumentosMudaram)
    Q_PROPERTY(QVariant indiceFonte READ indiceFonteQml WRITE definirIndiceFonte NOTIFY argumentosMudaram)
    Q_PROPERTY(QVariant idEpisodio READ idEpisodioQml WRITE definirIdEpisodio NOTIFY argumentosMudaram)
    // The app's services: the screen takes what it reads from the record.
    Q_PROPERTY(zuna::EscopoApp *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)

    Q_PROPERTY(zuna::InstantaneoQml *instantaneo READ instantaneo CONSTANT)
    Q_PROPERTY(zuna::ControladorPlayer *controlador READ controlador NOTIFY mudou)
    Q_PROPERTY(bool eCanal READ eCanal NOTIFY argumentosMudaram)
    Q_PROPERTY(bool controlosVisiveis READ controlosVisiveis NOTIFY mudou)
    Q_PROPERTY(bool painelOpcoesAberto READ painelOpcoesAberto NOTIFY mudou)
    Q_PROPERTY(bool cursorVisivel READ cursorVisivel WRITE definirCursorVisivel NOTIFY mudou)
    Q_PROPERTY(bool mudo READ mudo NOTIFY mudou)
    Q_PROPERTY(bool ecraInteiro READ ecraInteiro NOTIFY mudou)
    Q_PROPERTY(double velocidade READ velocidade NOTIFY mudou)
    Q_PROPERTY(QString textoVelocidade READ textoVelocidade NOTIFY mudou)
    Q_PROPERTY(int passoSeek READ passoSeek NOTIFY mudou)
    Q_PROPERTY(int passoBarra READ passoBarra NOTIFY mudou)
    Q_PROPERTY(QString textoRetorno READ textoRetorno NOTIFY mudou)
    Q_PROPERTY(bool retornoDireita READ retornoDireita NOTIFY mudou)
    Q_PROPERTY(QString textoAviso READ textoAviso NOTIFY mudou)
    Q_PROPERTY(QString digitosCanal READ digitosCanal NOTIFY mudou)
    // The layers' conditions.
    Q_PROPERTY(bool mostrarSpinner READ mostrarSpinner NOTIFY mudou)
    Q_PROPERTY(QString textoErro READ textoErro NOTIFY mudou)
    // -1 none, else an AvisoRede.
    Q_PROPERTY(int avisoRede READ avisoRedeQml NOTIFY mudou)
    Q_PROPERTY(QString textoAvisoRede READ textoAvisoRedeQml NOTIFY mudou)
    Q_PROPERTY(bool mostrarCartaoCanal READ mostrarCartaoCanal NOTIFY mudou)
    // Its own signal: the controls report their height while the screen is
    // still showing them, and that must not redraw the layers around them.
    Q_PROPERTY(double posicaoLegendas READ posicaoLegendas NOTIFY posicaoLegendasMudou)
    // What plays, for the controls and the live card.
    Q_PROPERTY(zuna::ResumoReproducao resumo READ resumoReproducao NOTIFY mudou)
    // The video information tags: HDR, resolution, codec, frame rate, bit rate.
    Q_PROPERTY(QStringList etiquetasVideo READ etiquetasVideo NOTIFY infoMudou)
    // Films and episodes: the next-episode card, the skip chip and the aspect label.
    Q_PROPERTY(bool mostrarProximoEpisodio READ mostrarProximoEpisodio NOTIFY mudou)
    Q_PROPERTY(QString textoProximoEpisodio READ textoProximoEpisodio NOTIFY mudou)
    Q_PROPERTY(QString textoEpisodiosRestantes READ textoEpisodiosRestantes NOTIFY mudou)
    // Empty while nothing can be skipped.
    Q_PROPERTY(QString textoSalto READ textoSalto NOTIFY mudou)
    // An Aspeto.
    Q_PROPERTY(int aspeto READ aspetoQml NOTIFY mudou)
    Q_PROPERTY(QString textoAspeto READ textoAspeto NOTIFY mudou)
    Q_PROPERTY(bool rotuloAspetoVisivel READ rotuloAspetoVisivel NOTIFY mudou)
    // Phones and tablets take touch gestures over the video; other classes the pointer.
    Q_PROPERTY(bool camadaToque READ camadaToque NOTIFY mudou)
    // The live side bar of phones and tablets, and its top row: {tipo, icone, chave}.
    Q_PROPERTY(bool mostrarBarraLateral READ mostrarBarraLateral NOTIFY mudou)
    Q_PROPERTY(QVariantList botoesBarraLateral READ botoesBarraLateralQml NOTIFY mudou)
    Q_PROPERTY(bool canalFavorito READ canalFavorito NOTIFY mudou)
    // The options of the controls, each {rotulo, icone, primeiroNivel, detalhe, pilula}.
    Q_PROPERTY(QVariantList entradas READ entradasQml NOTIFY mudou)
    // The clock of an attached online subtitle, which the overlay draws.
    Q_PROPERTY(zuna::RelogioLegendas *relogioLegendas READ relogioLegendas CONSTANT)
    // The touch gestures over the video take their input themselves.
    Q_PROPERTY(zuna::GestosPlayer *gestos READ gestosQml CONSTANT)

public:
    explicit EstadoEcraPlayer(QObject *parent = nullptr);
    ~EstadoEcraPlayer() override;

    void classBegin() override {}
    // Creation: the parts start (the key handler, the supervision tick, and
    // the dependencies the first time they are all there).
    void componentComplete() override;

    // --- arguments and services ---
    QString tipoReproducaoNome() const;
    void definirTipoReproducao(const QString &nome);
    QString idConteudo() const { return reproducao().idConteudo; }
    void definirIdConteudo(const QString &id);
    QVariant indiceFonteQml() const;
    void definirIndiceFonte(const QVariant &indice);
    QVariant idEpisodioQml() const;
    void definirIdEpisodio(const QVariant &id);
    EscopoApp *escopo() const { return partes_.escopo(); }
    // Takes the services the screen reads; a record holding the same objects
    // changes nothing. Given after creation, a new service is followed from then on.
    void definirEscopo(EscopoApp *escopo);
    // The messages the screen's texts come from: the record's, in the current language.
    MensagensQml *mensagensQml() const;

    // The screen's parts, and what plays.
    PartesEcraPlayer &partes() { return partes_; }
    const ReproducaoAtual &reproducao() const { return partes_.reproducao(); }

    // --- the input's ---
    Q_INVOKABLE void libertar() { partes_.libertar(); }
    Q_INVOKABLE void aoPrimeiroFrame() { partes_.aoPrimeiroFrame(); }
    Q_INVOKABLE void aoMoverRato() { partes_.visibilidade().aoMoverRato(); }
    // A click on the video: play or pause, and the controls show; a double
    // click is that click and then the full-screen toggle.
    Q_INVOKABLE void aoClicarVideo();
    Q_INVOKABLE void aoDuploCliqueVideo();
    Q_INVOKABLE void definirIntervaloDuploClique(int ms) { partes_.intervaloDuploCliqueMs = std::max(1, ms); }
    Q_INVOKABLE void aoMudarVisibilidadeJanela(int visibilidade) {
        partes_.comandos().aoMudarVisibilidadeJanela(visibilidade);
    }
    Q_INVOKABLE bool aoTeclarRetroceder(int tecla, bool premida, bool repeticao) {
        return partes_.teclas().aoTeclarRetroceder(tecla, premida, repeticao);
    }
    // A button of the side bar by its kind: "canais", "guia", "opcoes", "favorito", "subir", "descer".
    Q_INVOKABLE void ativarBotaoLateral(const QString &tipo);
    Q_INVOKABLE static bool barraLateralCompacta(double largura) { return zuna::barraLateralCompacta(largura); }
    Q_INVOKABLE void abrirPainelOpcoes() { partes_.abrirPainelOpcoes(); }
    Q_INVOKABLE void fecharPainelOpcoes() { partes_.fecharPainelOpcoes(); }
    Q_INVOKABLE void reiniciarTemporizadorControlos() { partes_.reiniciarTemporizadorControlos(); }
    Q_INVOKABLE void alternarEcraInteiro() { partes_.alternarEcraInteiro(); }
    Q_INVOKABLE void saltarOferta() { partes_.saltarOferta(); }
    Q_INVOKABLE void tocarProximoEpisodio() { partes_.tocarProximoEpisodio(); }
    Q_INVOKABLE void sair() { partes_.sair(); }
    Q_INVOKABLE void avancarSegundos(int segundos) { partes_.avancarSegundos(segundos); }
    void definirCursorVisivel(bool visivel) { partes_.visibilidade().definirCursorVisivel(visivel); }

    // --- what the view reads ---
    InstantaneoQml *instantaneo() const { return partes_.instantaneo(); }
    ControladorPlayer *controlador() const { return partes_.ligacao().controlador(); }
    bool eCanal() const { return reproducao().eCanal(); }
    bool controlosVisiveis() const { return partes_.controlosVisiveis(); }
    bool painelOpcoesAberto() const { return partes_.painelOpcoesAberto(); }
    bool cursorVisivel() const { return partes_.visibilidade().cursorVisivel(); }
    bool mudo() const { return partes_.comandos().mudo(); }
    bool ecraInteiro() const { return partes_.ecraInteiro(); }
    double velocidade() const { return partes_.menus().velocidade(); }
    QString textoVelocidade() const { return rotuloVelocidade(velocidade()); }
    int passoSeek() const { return partes_.passoSeek(); }
    int passoBarra() const;
    QString textoRetorno() const { return partes_.visibilidade().textoRetorno(); }
    bool retornoDireita() const { return partes_.visibilidade().retornoDireita(); }
    QString textoAviso() const { return partes_.legendas().textoAviso(); }
    QString digitosCanal() const { return partes_.zapping().digitos(); }
    bool mostrarSpinner() const;
    QString textoErro() const { return partes_.resumo().textoErro(); }
    int avisoRedeQml() const;
    QString textoAvisoRedeQml() const { return partes_.resumo().textoAvisoRede(); }
    bool mostrarCartaoCanal() const;
    double posicaoLegendas() const { return partes_.visibilidade().posicaoLegendas(); }
    ResumoReproducao resumoReproducao() const { return partes_.resumo().resumo(); }
    QStringList etiquetasVideo() const { return partes_.resumo().etiquetasVideo(); }
    bool mostrarProximoEpisodio() const { return partes_.mostrarProximoEpisodio(); }
    QString textoProximoEpisodio() const { return partes_.resumo().textoProximoEpisodio(); }
    QString textoEpisodiosRestantes() const { return partes_.resumo().textoEpisodiosRestantes(); }
    QString textoSalto() const { return partes_.resumo().textoSalto(); }
    int aspetoQml() const { return static_cast<int>(partes_.aspeto().aspeto()); }
    QString textoAspeto() const { return partes_.textoAspeto(); }
    bool rotuloAspetoVisivel() const { return partes_.aspeto().rotuloVisivel(); }
    bool camadaToque() const { return !eClasseDesktop(partes_.classeAparelho()); }
    bool mostrarBarraLateral() const;
    QVariantList botoesBarraLateralQml() const;
    bool canalFavorito() const { return partes_.canalFavorito(); }
    QVariantList entradasQml() const { return partes_.menus().entradasQml(); }
    RelogioLegendas *relogioLegendas() const { return partes_.relogioLegendas(); }
    GestosPlayer *gestosQml() { return &partes_.gestos(); }

Q_SIGNALS:
    void argumentosMudaram();
    void escopoMudou();
    void dependenciasMudaram();
    void mudou();
    void infoMudou();
    void posicaoLegendasMudou();
    // The hide timer ran out: the idle focus node takes the focus.
    void focarRepouso();
    // After the next frame the controls place the focus (they were shown by a
    // key, or the options panel opened or closed).
    void restaurarFocoControlos();

private:
    PartesEcraPlayer partes_;
    MensagensDoEscopo mensagens_;
};

} // namespace zuna
