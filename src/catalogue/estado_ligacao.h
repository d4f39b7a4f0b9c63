// The catalogue's connection state between loads: the subscription lock, the
// expired sources and per-list expiry warnings, the stored expiry dates and the
// provider-list reports. One per catalogue controller, kept as its child.
#pragma once

#include "catalogue/ligacao_fontes.h"
#include "sources/conta/estado_conta_painel.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class ControladorCatalogo;

class EstadoLigacao : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool bloqueado READ bloqueado NOTIFY mudou)
public:
    // The controller's own, made on first use over the process's preference store
    // (or `armazem`).
    static EstadoLigacao &de(ControladorCatalogo &catalogo, ArmazemPreferencias *armazem = nullptr);

    const std::optional<EstadoBloqueio> &bloqueio() const { return bloqueio_; }
    bool bloqueado() const { return bloqueio_.has_value(); }
    const QList<FonteComCliente> &fontesExpiradas() const { return fontesExpiradas_; }
    const AvisosExpiracao &avisosExpiracao() const { return avisosExpiracao_; }
    ExpiracaoSubscricoes &expiracoes() { return expiracoes_; }
    ListasDoFornecedor &listasDoFornecedor() { return listasDoFornecedor_; }

    // The expiry decision's outcome: the lock and the expired sources, or the warnings.
    void aplicar(const DecisaoExpiracao &decisao);
    // How provider-supplied lists are reported (the account client's operation).
    void definirReportarValidade(ReportarValidade reportar) { reportar_ = std::move(reportar); }

Q_SIGNALS:
    void mudou();

private:
    EstadoLigacao(ControladorCatalogo &catalogo, ArmazemPreferencias &armazem);

    QPointer<ControladorCatalogo> catalogo_;
    std::optional<EstadoBloqueio> bloqueio_;
    QList<FonteComCliente> fontesExpiradas_;
    AvisosExpiracao avisosExpiracao_;
    ExpiracaoSubscricoes expiracoes_;
    ReportarValidade reportar_;
    ListasDoFornecedor listasDoFornecedor_;
};

} // namespace zuna
