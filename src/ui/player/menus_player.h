// The player's options menu, rebuilt from what plays on every draw, and the
// pickers it opens itself: speed, the film's source, the live variant, the
// playback and subtitle settings, reload and the rotation lock. The other
// entries are the screen's to carry out.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/kit/modais.h"
#include "ui/player/regras_sob_pedido.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

namespace zuna {

class AjustesSessaoPlayer;
class AppLocalizations;
class ControladorPlayer;
class Definicoes;
class RelogioLegendas;
struct InfoVideo;

class Q_DECL_EXPORT MenusPlayer : public QObject {
    Q_OBJECT
public:
    // One option of the controls.
    struct Entrada {
        QString rotulo;
        QString icone;
        std::function<void()> acao;
        bool primeiroNivel = false;
        std::optional<QString> detalhe;
        bool pilula = false;
    };

    // An option sheet: the chosen value, none when dismissed.
    using Folha =
        std::function<QCoro::Task<std::optional<QVariant>>(QList<OpcaoEscolha>, QString, OpcoesFolha)>;

    // What the menus read of the screen and ask it to do; empty functions count as "none".
    struct Ligacoes {
        std::function<TipoReproducao()> tipo;
        std::function<ClasseAparelho()> classe;
        std::function<CanalPtr()> canal;
        std::function<TituloPtr()> titulo;
        std::function<const InstantaneoPlayer &()> atual;
        // The screen is being left: an answer that comes back afterwards changes nothing.
        std::function<bool()> libertado;
        std::function<const AppLocalizations &()> textos;
        std::function<Definicoes *()> definicoes;
        std::function<AjustesSessaoPlayer *()> ajustes;
        std::function<ControladorPlayer *()> controlador;
        std::function<RelogioLegendas *()> relogioLegendas;
        // The entries' states.
        std::function<std::optional<InfoVideo>()> info;
        std::function<bool()> temEpisodioSeguinte;
        std::function<bool()> temIntro;
        std::function<bool()> ecraInteiro;
        std::function<bool()> canalFavorito;
        std::function<QString()> textoAspeto;
        // The film's source by index, and the live variant chosen by hand.
        std::function<int()> indiceFonte;
        std::function<void(int indice)> definirIndiceFonte;
        std::function<std::optional<QString>()> varianteEscolhida;
        std::function<void(const QString &url)> escolherVariante;
        // Reopens what plays: from the live edge, or from `inicio`.
        std::function<QCoro::Task<>(bool manterReligacao, std::optional<Duracao> inicio)> reabrir;
        // A subtitle setting changed: the engine is restyled at once.
        std::function<void()> aplicarPosicaoLegendas;
        // The rotation lock keeps the controls up for their full time.
        std::function<void()> reiniciarTemporizador;
        // The entries whose action is the screen's (pause, next episode, full
        // screen, start over, skip intro, episodes, favourite, audio and
        // subtitles, information, aspect).
        std::function<void(EntradaMenuPlayer entrada)> executar;
        // Where the sheets open; empty: the application's option sheet.
        Folha mostrarFolha;
    };

    explicit MenusPlayer(QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    ContextoMenuPlayer contextoMenu() const;
    // The options menu for what plays, this device class and the playback state.
    QList<Entrada> entradasMenuOpcoes() const;
    // Entries handed in win over the options menu (a screen showing a fixed set).
    void definirEntradas(QList<Entrada> entradas);
    const QList<Entrada> &entradasFixas() const { return entradas_; }
    QList<Entrada> entradas() const { return entradas_.isEmpty() ? entradasMenuOpcoes() : entradas_; }
    // Each {rotulo, icone, primeiroNivel, detalhe, pilula}.
    QVariantList entradasQml() const;
    void ativarEntrada(int indice);

    // The playback speed the screen started with (the session's) and the one now.
    void tomarVelocidade(double velocidade) { velocidade_ = velocidade; }
    double velocidade() const { return velocidade_; }
    const double *enderecoVelocidade() const { return &velocidade_; }
    bool bloqueioRotacao() const { return bloqueioRotacao_; }

    QCoro::Task<> escolherVelocidade();
    QCoro::Task<> escolherFonteTitulo();
    QCoro::Task<> escolherQualidadeCanal();
    QCoro::Task<> recarregarStream();
    QCoro::Task<> abrirMenuDefinicoes();
    void alternarBloqueioRotacao();

Q_SIGNALS:
    void mudou();

private:
    TipoReproducao tipo() const { return l_.tipo ? l_.tipo() : TipoReproducao::canal; }
    bool eCanal() const { return tipo() == TipoReproducao::canal; }
    ClasseAparelho classe() const { return l_.classe ? l_.classe() : ClasseAparelho::desktop; }
    bool libertado() const { return l_.libertado && l_.libertado(); }
    const AppLocalizations &textos() const { return l_.textos(); }
    CanalPtr canal() const { return l_.canal ? l_.canal() : nullptr; }
    TituloPtr titulo() const { return l_.titulo ? l_.titulo() : nullptr; }
    const InstantaneoPlayer &atual() const;
    Definicoes *definicoes() const { return l_.definicoes ? l_.definicoes() : nullptr; }
    ControladorPlayer *controlador() const { return l_.controlador ? l_.controlador() : nullptr; }
    int indiceFonte() const { return l_.indiceFonte ? l_.indiceFonte() : 0; }
    bool sim(const std::function<bool()> &f) const { return f && f(); }
    QCoro::Task<std::optional<QVariant>> mostrarFolha(QList<OpcaoEscolha> opcoes, QString titulo,
                                                      OpcoesFolha folha = {}) const;
    QCoro::Task<> reabrir(bool manterReligacao, std::optional<Duracao> inicio) const;

    Ligacoes l_;
    QList<Entrada> entradas_;
    double velocidade_ = 1.0;
    bool bloqueioRotacao_ = false;
};

} // namespace zuna
