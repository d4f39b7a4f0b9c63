#include "ui/kit/nativo.h"

#include "core/tarefas.h"
#include "platform/canais_nativos.h"

namespace zuna {

QCoro::Task<> pedirSeletorTeclado() {
    try {
        auto pedido = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::teclado))
                          .invocar(QStringLiteral("mostrarSeletor"));
        co_await pedido;
    } catch (const FaltaTratadorNativo &) {
        // No picker on this platform: the button simply does nothing.
    } catch (const FalhaNativa &) {
    }
}

void Nativo::mostrarSeletorTeclado() { iniciarTarefa(pedirSeletorTeclado()); }

} // namespace zuna
