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
    // (or `armazem`) and kept as the controller's named part: the one way to the
    // state for change. Readers take the controller's `ligacao()`.
    static EstadoLigacao &de(ControladorCatalogo &catalogo, ArmazemPreferencias *armazem = nullptr);

    const std::optional<EstadoBloqueio> &bloqueio() const { return bloqueio_; }
    bool bloqueado() const { return bloqueio_.has_value(); }
    const QList<FonteComCliente> &fontesExpiradas() const { return fontesExpiradas_; }
    const AvisosExpiracao &avisosExpiracao() const { return avisosExpiracao_; }
    ExpiracaoSubscricoes &expiracoes() { return expiracoes_; }
    ListasDoFornecedor &listasDoFornecedor() { return listasDoFornecedor_; }

    // The expiry decision's outcome: the lock and the expired sources, or the warnings.
    void aplicar(const DecisaoExpiracao &decisao);
    // A source authenticated again: no lock, no expired sources (the warnings stay).
    void levantarBloqueio();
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

// The account's lists for a device id; none on any failure (8 s limit in the account client).
using ObterFontesDaConta = std::function<QCoro::Task<std::optional<QList<FonteDaConta>>>(QString idAparelho)>;

struct OpcoesReverificacao {
    OpcoesClientesFonte clientes;
    ObterFontesDaConta obterFontesDaConta;
    ArmazemPreferencias *armazem = nullptr;
};

// The lock screen's re-check: the account's switched-on lists (when a device id
// is given), then the expired sources not among them, one after the other; the
// first whose account reads lifts the lock. Never fails.
QCoro::Task<bool> reverificarExpiradas(QPointer<ControladorCatalogo> catalogo,
                                       std::function<QCoro::Task<>(QList<FonteDaConta>)> aoLerListas,
                                       std::optional<QString> idAparelho, OpcoesReverificacao opcoes = {});

struct OpcoesReautenticacao {
    EsperaAssincrona esperar = esperarTempoReal;
    ArmazemPreferencias *armazem = nullptr;
    std::function<QDateTime()> agora;
};

// After a start from the snapshot: every accepted source's account at once;
// when the generation still holds, the expiry decision, the account record and,
// when every source refused without an expired list, the no-usable-lists flag.
// Every failure is swallowed.
QCoro::Task<> reautenticarEmFundo(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                                  FiltroFontes filtro, int geracao, OpcoesReautenticacao opcoes = {});

// The provider-supplied lists among the account's lists.
void definirListasDoFornecedor(ControladorCatalogo &catalogo, const QString &idAparelho,
                               const QList<FonteDaConta> &listas);
void marcarContaSemListas(ControladorCatalogo &catalogo);
// Loads every provider list's pending index rows, then forces an upload run.
// Never fails; nothing without a device id.
QCoro::Task<> sincronizarIndiceDoFornecedor(QPointer<ControladorCatalogo> catalogo);

} // namespace zuna
