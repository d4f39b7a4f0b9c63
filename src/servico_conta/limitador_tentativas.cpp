#include "servico_conta/limitador_tentativas.h"

namespace zuna::conta {

namespace {
// Keys kept at most: a flood of addresses must not grow the table without end.
constexpr qsizetype maximoChaves = 20000;
} // namespace

void LimitadorTentativas::podar(QList<qint64> &lista, qint64 agora) const {
    while (!lista.isEmpty() && lista.constFirst() <= agora - janelaMs_) {
        lista.removeFirst();
    }
}

bool LimitadorTentativas::permitido(const QString &chave) {
    const auto it = falhas_.find(chave);
    if (it == falhas_.end()) {
        return true;
    }
    podar(*it, relogio_.agoraMs());
    if (it->isEmpty()) {
        falhas_.erase(it);
        return true;
    }
    return it->size() < maximo_;
}

void LimitadorTentativas::registarFalha(const QString &chave) {
    const qint64 agora = relogio_.agoraMs();
    if (!falhas_.contains(chave) && falhas_.size() >= maximoChaves) {
        // Drop the keys whose window has passed; if none has, the table is
        // full of live attackers and an arbitrary old key gives way.
        for (auto it = falhas_.begin(); it != falhas_.end();) {
            podar(*it, agora);
            it = it->isEmpty() ? falhas_.erase(it) : std::next(it);
        }
        if (falhas_.size() >= maximoChaves) {
            falhas_.erase(falhas_.begin());
        }
    }
    QList<qint64> &lista = falhas_[chave];
    podar(lista, agora);
    lista.append(agora);
}

} // namespace zuna::conta
