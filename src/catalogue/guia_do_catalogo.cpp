/*
 * Connects the guide state to the catalogue's parts: questions from the guide are answered from
 * the linked sources, the load state and the notification pauses, and a guide window flows back as
 * a new channel list. A window held back during a pause waits in the state until `aplicarPendente`
 * is called.
 */
#include "catalogue/guia_do_catalogo.h"

#include "catalogue/armazem_titulos.h"
#include "catalogue/canais_com_guia.h"
#include "catalogue/estado_carregamento.h"
#include "catalogue/fontes_ligadas.h"
#include "catalogue/pausas_notificacao.h"
#include "catalogue/vista_fundida.h"
#include "sources/xtream/cliente_fonte.h"

namespace zuna {

GuiaDoCatalogo::GuiaDoCatalogo(Partes partes, std::function<bool()> ligado, std::function<void()> notificar,
                               OpcoesEstadoGuia opcoes)
    : partes_(partes), ligado_(std::move(ligado)), notificar_(std::move(notificar)),
      estado_(std::make_unique<EstadoGuia>(*this, std::move(opcoes))) {
}

GuiaDoCatalogo::~GuiaDoCatalogo() = default;

void GuiaDoCatalogo::mudarIntervalo(int horas) {
    estado_->definirIntervaloHoras(horas);
    estado_->agendarAtualizacaoGuia(std::chrono::seconds(30));
}

bool GuiaDoCatalogo::aplicarPendente() {
    if (!estado_->guiaPendente() || !estado_->janela()) {
        return false;
    }
    estado_->aplicarGuia(*estado_->janela());
    return true;
}

QStringList GuiaDoCatalogo::idsFontesLigadas() const {
    return partes_.fontes.clientes().ids();
}

QCoro::Task<std::optional<QUrl>> GuiaDoCatalogo::urlGuiaDaFonte(QString idFonte) {
    // The local shared pointer keeps the client alive while its address is awaited, even if the
    // source is unlinked meanwhile.
    const std::shared_ptr<ClienteFonte> cliente = partes_.fontes.clientes().valor(idFonte);
    if (!cliente) {
        co_return std::nullopt;
    }
    auto tarefa = cliente->urlGuia();
    co_return co_await tarefa;
}

bool GuiaDoCatalogo::catalogoACarregar() const {
    return partes_.carga.vista().aCarregar;
}

bool GuiaDoCatalogo::notificacoesPausadas() const {
    return partes_.pausas.pausadas();
}

// The order matters: the store gets the new list first, then the merged view is told, and
// listeners come last, so they find both up to date.
void GuiaDoCatalogo::aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) {
    partes_.armazem.definirCanais(canaisComGuia(*partes_.armazem.canais(), janela, agoraMs));
    partes_.vista.canaisMudaram();
    notificar_();
}

} // namespace zuna
