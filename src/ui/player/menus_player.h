// The player's options menu, rebuilt from what plays on every draw, and the
// pickers it opens itself: speed, the film's source, the live variant, the
// playback and subtitle settings, reload and the rotation lock. The other
// entries are the screen's to carry out.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/kit/modais.h"
#include "ui/player/acoes_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/servicos_player.h"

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

    // What the menus read besides the screen itself.
    struct Ligacoes {
        // The screen's records (outliving the part); none reads as nothing
        // playing and no services. A screen being left (`libertado`) takes no
        // answer that comes back afterwards.
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        // Where the sheets open; empty: the application's option sheet.
        Folha mostrarFolha;
    };

    // The screen's state and actions (the screen's, outliving the part). The
    // entries whose action is the screen's (pause, next episode, full screen,
    // start over, skip intro, episodes, favourite, audio and subtitles,
    // information, aspect) go to `executarEntrada`; a subtitle setting that
    // changed restyles the engine at once, and the rotation lock keeps the
    // controls up for their full time.
    MenusPlayer(const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent = nullptr);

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
    const ReproducaoAtual &reproducao() const;
    const ServicosPlayer &servicos() const;
    TipoReproducao tipo() const { return reproducao().tipo; }
    bool eCanal() const { return tipo() == TipoReproducao::canal; }
    ClasseAparelho classe() const { return situacao_.classeAparelho(); }
    bool libertado() const { return reproducao().libertado; }
    const AppLocalizations &textos() const { return servicos().textos(); }
    CanalPtr canal() const { return reproducao().canal; }
    TituloPtr titulo() const { return reproducao().titulo; }
    const InstantaneoPlayer &atual() const { return reproducao().atual; }
    Definicoes *definicoes() const;
    ControladorPlayer *controlador() const;
    int indiceFonte() const { return reproducao().fonte(); }
    QCoro::Task<std::optional<QVariant>> mostrarFolha(QList<OpcaoEscolha> opcoes, QString titulo,
                                                      OpcoesFolha folha = {}) const;
    QCoro::Task<> reabrir(bool manterReligacao, std::optional<Duracao> inicio) const;

    const SituacaoPlayer &situacao_;
    AcoesPlayer &acoes_;
    Ligacoes l_;
    QList<Entrada> entradas_;
    double velocidade_ = 1.0;
    bool bloqueioRotacao_ = false;
};

} // namespace zuna
