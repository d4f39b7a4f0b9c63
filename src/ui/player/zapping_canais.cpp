/*
 * Turns typed digits, steps and the history into a channel and hands it to the mudar callback,
 * which does the switching. The list and the history are asked for at each use, so only the typed
 * digits are kept here. Digits gather until the deadline or the fourth one calls confirmarNumero.
 */
#include "ui/player/zapping_canais.h"

#include "core/tarefas.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/canais_player.h"
#include "ui/player/prazos_ecra_player.h"

#include <QPointer>

namespace zuna {

ZappingCanais::ZappingCanais(AgendaPrazos &agenda, QObject *parent) : QObject(parent), agenda_(agenda) {}

void ZappingCanais::digitar(int digito) {
    agenda_.cancelar(digitosPrazo);
    digitos_ += QString::number(digito);
    Q_EMIT mudou();
    // Typing 1 and 2 and then pausing for 1.3 s takes channel 12; a fourth digit is taken at once,
    // with no deadline.
    if (digitos_.size() < 4) {
        QPointer<ZappingCanais> eu(this);
        agenda_.marcar(digitosPrazo, digitosMs, [eu] {
            if (eu) {
                eu->confirmarNumero();
            }
        });
    } else {
        confirmarNumero();
    }
}

void ZappingCanais::confirmarNumero() {
    agenda_.cancelar(digitosPrazo);
    // With no digits typed toInt gives 0, which the range check below rejects just like a number
    // past the end of the list.
    const int numero = digitos_.toInt();
    digitos_.clear();
    Q_EMIT mudou();
    const ListaCanais l = lista();
    if (l && numero >= 1 && numero <= static_cast<int>(l->size())) {
        mudar((*l)[static_cast<size_t>(numero - 1)]);
    }
}

bool ZappingCanais::saltar(int passo) {
    if (!ligacoes_.reproducao || !ligacoes_.reproducao->eCanal()) {
        return false;
    }
    const ListaCanais l = lista();
    const CanalPtr atual = ligacoes_.reproducao->canal;
    if (!l || l->empty() || !atual) {
        // Still true, because a channel is playing: the key counts as used even though there is
        // nowhere to step.
        return true;
    }
    const std::vector<CanalPtr> ordem = ordemZapping(*l);
    const int n = static_cast<int>(ordem.size());
    int i = -1;
    for (int k = 0; k < n; ++k) {
        if (ordem[static_cast<size_t>(k)]->id == atual->id) {
            i = k;
            break;
        }
    }
    if (i < 0) {
        return true;
    }
    // The remainder keeps the sign in C++, hence the added n: with 5 channels, stepping -1 from
    // index 0 gives -1, then 4, the last channel.
    mudar(ordem[static_cast<size_t>((((i + passo) % n) + n) % n)]);
    return true;
}

QCoro::Task<> ZappingCanais::canalAnterior() {
    if (!ligacoes_.historico || !ligacoes_.canalPorId || !ligacoes_.mudar) {
        co_return;
    }
    const QStringList ids = ligacoes_.historico();
    if (ids.size() < 2) {
        co_return;
    }
    if (CanalPtr c = ligacoes_.canalPorId(ids[1])) {
        auto mudanca = ligacoes_.mudar(std::move(c));
        co_await std::move(mudanca);
    }
}

std::optional<int> ZappingCanais::numeroDe(const QString &id) const {
    const ListaCanais l = lista();
    if (!l) {
        return std::nullopt;
    }
    for (size_t i = 0; i < l->size(); ++i) {
        if ((*l)[i]->id == id) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

void ZappingCanais::mudar(CanalPtr canal) {
    if (ligacoes_.mudar) {
        iniciarTarefa(ligacoes_.mudar(std::move(canal)));
    }
}

} // namespace zuna
