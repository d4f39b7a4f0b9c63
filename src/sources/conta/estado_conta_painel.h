// What the program keeps of the panels' account records beyond one load: the
// last record of a set of sources (`conta_ultima:`), every source's expiry date
// (`ExpiracaoSubscricoes`) and the reports of provider-supplied sources to the
// account service (`ListasDoFornecedor`).
#pragma once

#include "sources/xtream/info_conta_painel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;

// Account records by source id, in the order the sources were given.
using InfosPorFonte = QList<QPair<QString, InfoContaPainel>>;

inline constexpr const char *chaveExpiracoes = "zuna.subscricao.expiraEm";

// "conta_ultima:" + the account key (the load's source ids, sorted, joined by "+").
QString chaveContaUltima(const QString &chaveConta);
// {"user_info": {auth, status, exp_date?, max_connections?, active_cons?, is_trial}},
// which `InfoContaPainel::deJson` reads back.
QString contaUltimaParaTexto(const InfoContaPainel &info);
// Writes the record under its key; a failed write is ignored.
void guardarContaUltima(ArmazemPreferencias &armazem, const QString &chaveConta, const InfoContaPainel &info);

class ExpiracaoSubscricoes {
public:
    explicit ExpiracaoSubscricoes(ArmazemPreferencias &armazem);

    // Once per process; entries set in this process win over stored ones.
    QCoro::Task<> carregar();
    // Merges the expiry dates of `infos` (a record without one drops its source)
    // and rewrites the key only when something changed.
    QCoro::Task<> atualizar(InfosPorFonte infos);

    std::optional<QDateTime> expiraEm(const QString &idFonte) const;
    const QMap<QString, QDateTime> &expiracoes() const { return expiracoes_; }
    bool carregada() const { return carregada_; }

private:
    void gravar();

    ArmazemPreferencias &armazem_;
    QMap<QString, QDateTime> expiracoes_;
    bool carregada_ = false;
};

// Sends one source's expiry and status to the account service.
using ReportarValidade =
    std::function<QCoro::Task<>(QString idLista, std::optional<QDateTime> expiraEm, QString estado)>;

class ListasDoFornecedor {
public:
    ListasDoFornecedor(ReportarValidade reportar, const Relogio &relogio);

    void definirIds(const QStringList &ids);
    bool temListas() const;
    QSet<QString> ids() const;

    // For provider-supplied sources only, one after the other: reports status
    // and expiry unless the same pair went out less than 6 h ago. A failed
    // report is not recorded, so the next call tries again. Never fails; gives
    // how many went out.
    QCoro::Task<int> reportarValidades(InfosPorFonte infos);

    struct Relato {
        QString estado;
        std::optional<QDateTime> expiraEm;
        qint64 emMicros = 0;
    };

private:
    struct Estado {
        ReportarValidade reportar;
        const Relogio *relogio;
        QSet<QString> ids;
        QHash<QString, Relato> relatos;
    };
    static QCoro::Task<int> reportar(std::shared_ptr<Estado> estado, InfosPorFonte infos);

    // Shared with the reports in flight, which may outlive their owner.
    std::shared_ptr<Estado> estado_;
};

} // namespace zuna
