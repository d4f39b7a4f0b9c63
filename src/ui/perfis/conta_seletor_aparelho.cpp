/*
 * Answers the profile picker's account questions by passing them to the device service and the
 * cloud sync, both taken from the scope. Both are held as QPointer, and each call gives a neutral
 * answer when its service is absent: false, none, an empty list or no action. The two coroutines
 * work on a local copy of the device pointer and do not touch this object after their wait.
 */
#include "ui/perfis/conta_seletor_aparelho.h"

#include "account/cartao_fornecedor.h"
#include "account/servico_aparelho.h"
#include "core/tarefas.h"
#include "sync/sincronizacao_nuvem.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/perfis/perfil_qml.h"

namespace zuna {

ContaSeletorAparelho::ContaSeletorAparelho(QObject *parent) : ContaSeletorPerfis(parent) {}

void ContaSeletorAparelho::definirEscopo(EscopoApp *escopo) {
    definirEscopoModelo(this, escopo_, escopo, [this](const ServicosApp &s) {
        apontarPara(aparelho_, s.aparelho, this);
        // Presence changes redraw the picker through the account's own signal.
        if (apontarPara(sincronizacao_, s.sincronizacao, this, &SincronizacaoNuvem::mudou,
                        &ContaSeletorPerfis::mudou)) {
            Q_EMIT mudou();
        }
    });
}

bool ContaSeletorAparelho::temChaveAparelho() const { return aparelho_ && aparelho_->temChave(); }

QCoro::Task<bool> ContaSeletorAparelho::prepararAparelho() {
    QPointer<ServicoAparelho> aparelho = aparelho_;
    if (!aparelho) {
        co_return false;
    }
    try {
        auto preparar = aparelho->preparar();
        co_await preparar;
    } catch (const std::exception &) {
        // No account service, no network, or the key was refused: the picker goes on without the account.
        co_return false;
    }
    // The service may have been destroyed during the wait, which the QPointer shows as null. A
    // preparation that ends without an exception is not enough either: the key itself must be
    // there.
    co_return aparelho && aparelho->temChave();
}

std::optional<QString> ContaSeletorAparelho::idAparelho() const {
    return aparelho_ ? aparelho_->idAparelho() : std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> ContaSeletorAparelho::obterCartaoFornecedor(QString idAparelho) {
    QPointer<ServicoAparelho> aparelho = aparelho_;
    if (!aparelho) {
        co_return std::nullopt;
    }
    // Without a session account the request carries an empty account string. An exception from the
    // request is not caught here and reaches the caller.
    const QString conta = aparelho->contaSessao().value_or(QString());
    auto pedido = zuna::obterCartaoFornecedor(aparelho->cliente(), idAparelho, conta);
    const std::optional<CartaoFornecedor> cartao = co_await pedido;
    if (!cartao) {
        co_return std::nullopt;
    }
    co_return mapaCartaoFornecedor(cartao);
}

void ContaSeletorAparelho::definirPerfilEmUso(const std::optional<QString> &idPerfil) {
    if (sincronizacao_) {
        iniciarTarefa(sincronizacao_->definirPerfilEmUso(idPerfil));
    }
}

QStringList ContaSeletorAparelho::perfisEmUsoNoutrosAparelhos() const {
    return sincronizacao_ ? sincronizacao_->idsPerfisEmUso() : QStringList();
}

} // namespace zuna
