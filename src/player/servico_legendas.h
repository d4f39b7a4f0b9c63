// The player's single entry to online subtitles: searches the providers, tells
// which results are stored on this device, turns a chosen result into a parsed
// document (from the cache, else by a download), and keeps the provider's daily
// download quota across restarts. Also the source of the account's subtitle
// token, whose fetch and device id the composition root installs. The root
// owns one of each and hands the service to the player screen.
#pragma once

#include "core/relogio.h"
#include "core/tabelas_cache.h"
#include "player/cliente_open_subtitles.h"
#include "player/documento_legendas.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ArmazemPreferencias;

struct QuotaLegendas {
    qint64 restantes = 0;
    QDateTime renovaEm;
    bool operator==(const QuotaLegendas &) const = default;
    static std::optional<QuotaLegendas> deJson(const QString &texto);
    QString paraJson() const;
    bool valida(const QDateTime &instante) const { return instante.toUTC() < renovaEm; }
};

// The preference key of the quota.
inline const QString chaveQuotaLegendas = QStringLiteral("diduzivo.legendasQuota");

class FonteTokenLegendas {
public:
    using Pedido = std::function<QCoro::Task<std::optional<TokenLegendas>>(QString dispositivo)>;
    using Dispositivo = std::function<std::optional<QString>()>;

    explicit FonteTokenLegendas(const Relogio &relogio = Relogio::sistema()) : relogio_(relogio) {}

    void definirPedido(Pedido pedido) { pedido_ = std::move(pedido); }
    void definirDispositivo(Dispositivo dispositivo) { dispositivo_ = std::move(dispositivo); }

    QCoro::Task<std::optional<TokenLegendas>> obter();
    void invalidar();

private:
    const Relogio &relogio_;
    Pedido pedido_;
    Dispositivo dispositivo_;
    std::optional<TokenLegendas> token_;
    std::optional<QDateTime> naoAntesDe_;
};

class ServicoLegendas {
public:
    struct Opcoes {
        QList<std::shared_ptr<FornecedorLegendas>> fornecedores;
        std::optional<QuotaLegendas> quota;
        std::function<void(const QuotaLegendas &)> guardarQuota;
        const Relogio *relogio = &Relogio::sistema();
        // False when no provider address or key is configured: searching is
        // off, the cached subtitles still read.
        bool ativo = true;
    };

    explicit ServicoLegendas(Opcoes opcoes);

    // The service of the configuration's provider, its quota kept in `armazem`
    // (none: the quota lives only for the run), its token from `token`, which
    // must outlive it.
    static std::unique_ptr<ServicoLegendas> daConfiguracao(ArmazemPreferencias *armazem, FonteTokenLegendas &token);
    // Whether the configuration names a provider address and key.
    static bool configurado();

    bool ativo() const { return opcoes_.ativo; }
    QCoro::Task<QList<ResultadoLegenda>> procurar(PedidoLegenda pedido);
    QCoro::Task<QSet<QString>> emCache(QList<ResultadoLegenda> resultados);
    QCoro::Task<DocumentoLegendas> obter(ResultadoLegenda resultado);
    std::optional<QuotaLegendas> quotaAtual() const;
    void definirQuota(const QuotaLegendas &quota);

private:
    Opcoes opcoes_;
    CacheLegendas cache_;
};

} // namespace zuna
