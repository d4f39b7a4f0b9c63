#include "ui/navegacao/guarda_sessao.h"

#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "core/tarefas.h"
#include "ui/navegacao/roteador.h"

#include <QTimer>

namespace zuna {

EstadoGuardaSessao::EstadoGuardaSessao(Roteador *roteador, ControladorCatalogo *catalogo, AposFrame aposFrame,
                                       QObject *parent)
    : QObject(parent), roteador_(roteador), catalogo_(catalogo), aposFrame_(std::move(aposFrame)) {
    if (!aposFrame_) {
        aposFrame_ = [this](std::function<void()> acao) { QTimer::singleShot(0, this, std::move(acao)); };
    }
    if (catalogo_) {
        connect(catalogo_, &ControladorCatalogo::mudou, this, &EstadoGuardaSessao::verificar);
    }
}

void EstadoGuardaSessao::definirConta(ServicoAparelho *aparelho, SessaoConta *sessao) {
    if (aparelho_) {
        disconnect(aparelho_, nullptr, this, nullptr);
    }
    aparelho_ = aparelho;
    sessao_ = sessao;
    if (aparelho_) {
        connect(aparelho_, &ServicoAparelho::mudou, this, &EstadoGuardaSessao::verificarConta);
    }
    verificarConta();
}

void EstadoGuardaSessao::verificarConta() {
    if (!aparelho_ || !sessao_ || sessao_->aSair()) {
        return;
    }
    const auto reportada = aparelho_->contaReportada();
    switch (decidirSessao(reportada, aparelho_->contaSessao())) {
    case DecisaoSessao::manter:
        return;
    case DecisaoSessao::adotar:
        iniciarTarefa(aparelho_->definirContaSessao(*reportada));
        return;
    case DecisaoSessao::trocou:
        // The leave itself takes the user to the linking screen.
        iniciarTarefa(sessao_->sairDaConta());
        return;
    }
}

void EstadoGuardaSessao::verificar() {
    verificarConta();
    if (agendada_ || !roteador_ || !catalogo_) {
        return;
    }
    const QString local = caminhoDe(roteador_->localizacao());
    // The connection state exists once a load has looked at the sources; before that nothing is locked.
    const EstadoLigacao *ligacao = catalogo_->ligacao();
    const bool bloqueado = ligacao && ligacao->bloqueado();
    if (bloqueado) {
        if (local != QLatin1String("/bloqueio") && local != QLatin1String("/atualizar")) {
            agendar("/bloqueio");
        }
        return;
    }
    // Only when the account loses its last usable list: the flag stays set until
    // the catalogue disconnects, and the linking screen that handles it must be
    // free to move on while it is still set.
    const bool semListas = catalogo_->semListasUtilizaveis();
    const bool acabouDeFicarSemListas = semListas && !semListasVisto_;
    semListasVisto_ = semListas;
    if (acabouDeFicarSemListas && local != QLatin1String("/ligar") && local != QLatin1String("/boas-vindas") &&
        local != QLatin1String("/atualizar") && local != QLatin1String("/bloqueio")) {
        agendar("/ligar");
    }
}

void EstadoGuardaSessao::agendar(const char *destino) {
    agendada_ = true;
    QPointer<EstadoGuardaSessao> vivo(this);
    const QString para = QString::fromLatin1(destino);
    aposFrame_([vivo, para] {
        if (!vivo) {
            return;
        }
        vivo->agendada_ = false;
        if (vivo->roteador_) {
            vivo->roteador_->ir(para);
        }
    });
}

} // namespace zuna
