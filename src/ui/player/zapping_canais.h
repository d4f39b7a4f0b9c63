// Moving between live channels on the player screen: a channel number typed
// digit by digit (taken after a pause or at four digits), one step along the
// zapping order, and back to the channel watched before.
#pragma once

#include "catalogue/canal.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT ZappingCanais : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 digitosMs = 1300;

    // What the part asks of the screen around it.
    struct Ligacoes {
        // The visible channel list, numbered from 1 in its order.
        std::function<ListaCanais()> lista;
        // What plays (the screen's, outliving the part).
        const ReproducaoAtual *reproducao = nullptr;
        // The profile's channel history, the latest first.
        std::function<QStringList()> historico;
        std::function<CanalPtr(const QString &id)> canalPorId;
        // Plays `canal` on the screen.
        std::function<QCoro::Task<>(CanalPtr canal)> mudar;
    };

    explicit ZappingCanais(AgendaPrazos &agenda, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { ligacoes_ = std::move(ligacoes); }

    // The digits typed so far ("" while none).
    QString digitos() const { return digitos_; }
    void digitar(int digito);
    // Takes the typed number: the channel at that place of the list, if any.
    void confirmarNumero();
    // One step along the channels grouped by category, wrapping at both ends;
    // a playing channel that is not in the list has nothing to step from.
    // False when no channel plays (the key goes on to others).
    bool saltar(int passo);
    // The second channel of the history.
    QCoro::Task<> canalAnterior();
    // The 1-based place of `id` in the visible list, none when absent.
    std::optional<int> numeroDe(const QString &id) const;

Q_SIGNALS:
    void mudou();

private:
    ListaCanais lista() const { return ligacoes_.lista ? ligacoes_.lista() : ListaCanais(); }
    void mudar(CanalPtr canal);

    AgendaPrazos &agenda_;
    Ligacoes ligacoes_;
    QString digitos_;
};

} // namespace zuna
