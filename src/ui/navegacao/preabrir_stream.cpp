#include "ui/navegacao/preabrir_stream.h"

#include "core/tarefas.h"
#include "player/gestor_player.h"

#include <QUrl>

namespace zuna {

namespace {
// Failures of the early open are the player screen's to show, not the caller's.
QCoro::Task<> preabrirSemFalhas(GestorPlayer *player, QUrl endereco, bool aoVivo) {
    try {
        auto abertura = player->preabrirStream(endereco, aoVivo);
        co_await abertura;
    } catch (...) {
    }
}
} // namespace

void preabrirStreamENavegar(GestorPlayer *player, const std::function<void()> &navegar, const QString &endereco,
                            bool aoVivo) {
    const QUrl url(endereco, QUrl::TolerantMode);
    if (player && url.isValid() && !url.isEmpty()) {
        iniciarTarefa(preabrirSemFalhas(player, url, aoVivo));
    }
    if (navegar) {
        navegar();
    }
}

} // namespace zuna
