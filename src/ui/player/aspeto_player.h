// The picture's aspect on the player screen: the cycle (automatic, 16:9, 4:3,
// fill, and back) handed to the engine, and the label that names the new
// aspect for a moment after each change.
#pragma once

#include "player/tipos_player.h"
#include "ui/player/servicos_player.h"

#include <QObject>
#include <QString>
#include <functional>

namespace zuna {

class AgendaPrazos;
class AppLocalizations;

class Q_DECL_EXPORT AspetoPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 rotuloMs = 1400;

    struct Ligacoes {
        // The screen's records (outliving the part). A screen being left
        // (`libertado`) changes nothing, and a pending label stays as it is.
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        // The engine takes the aspect (nothing without one).
        std::function<void(Aspeto aspeto)> aplicar;
    };

    explicit AspetoPlayer(AgendaPrazos &agenda, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    void alternar();
    Aspeto aspeto() const { return aspeto_; }
    QString texto() const;
    bool rotuloVisivel() const { return rotuloVisivel_; }

Q_SIGNALS:
    void mudou();

private:
    bool libertado() const { return l_.reproducao && l_.reproducao->libertado; }

    AgendaPrazos &agenda_;
    Ligacoes l_;
    Aspeto aspeto_ = Aspeto::automatico;
    bool rotuloVisivel_ = false;
};

} // namespace zuna
