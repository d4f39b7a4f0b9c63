#include "ui/perfis/conta_seletor_aparelho.h"

#include "account/servico_aparelho.h"
#include "ui/perfis/perfil_qml.h"

namespace zuna {

ContaSeletorAparelho::ContaSeletorAparelho(QObject *parent) : ContaSeletorPerfis(parent) {}

QObject *ContaSeletorAparelho::aparelhoQml() const { return aparelho_; }

void ContaSeletorAparelho::definirAparelho(QObject *aparelho) {
    if (apontarPara(aparelho_, aparelho, this)) {
        Q_EMIT aparelhoMudou();
    }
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
    co_return aparelho && aparelho->temChave();
}

std::optional<QString> ContaSeletorAparelho::idAparelho() const {
    return aparelho_ ? aparelho_->idAparelho() : std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> ContaSeletorAparelho::obterCartaoFornecedor(QString) {
    co_return std::nullopt;
}

void ContaSeletorAparelho::definirPerfilEmUso(const std::optional<QString> &) {}

QStringList ContaSeletorAparelho::perfisEmUsoNoutrosAparelhos() const { return {}; }

} // namespace zuna
