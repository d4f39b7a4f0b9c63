// The online subtitle provider over the OpenSubtitles REST API (version 1):
// search per language keyed by TMDB ids, ranking, and downloads that respect
// the daily allowance and use the account's subtitle token when there is one.
// The consumer key and the token never appear in a failure text.
#pragma once

#include "net/falha_servico.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuna {

class ClienteHttpContador;

enum class TipoConteudoLegenda { filme, episodio };
QString textoTipoConteudoLegenda(TipoConteudoLegenda tipo);

struct PedidoLegenda {
    TipoConteudoLegenda tipo = TipoConteudoLegenda::filme;
    qint64 tmdbId = 0;
    int temporada = 0;
    int numeroEpisodio = 0;
    QStringList linguas;
    bool operator==(const PedidoLegenda &) const = default;
    QString textoDiagnostico() const;
};

struct ResultadoLegenda {
    QString fonte;
    QString id;
    QString lingua;
    QString release;
    bool deficienciaAuditiva = false;
    bool traducaoAutomatica = false;
    bool confiavel = false;
    qint64 descargas = 0;
    bool operator==(const ResultadoLegenda &) const = default;
    QString textoDiagnostico() const;
};

// fonte + ":" + id.
QString chaveResultadoLegenda(const ResultadoLegenda &resultado);

class LegendasException : public FalhaServico {
public:
    LegendasException(QString mensagem, MotivoFalha motivo, bool limiteAtingido = false,
                      std::optional<QDateTime> renovaEm = std::nullopt, bool comToken = false);
    bool limiteAtingido() const { return limiteAtingido_; }
    const std::optional<QDateTime> &renovaEm() const { return renovaEm_; }
    bool comToken() const { return comToken_; }
    QString textoDiagnostico() const { return QStringLiteral("LegendasException: ") + mensagem(); }

private:
    bool limiteAtingido_;
    std::optional<QDateTime> renovaEm_;
    bool comToken_;
};

struct TokenLegendas {
    QString token;
    QString baseUrl;
    QDateTime expiraEm;
};

struct DescargaLegenda {
    QString texto;
    std::optional<qint64> restantes;
    std::optional<QDateTime> renovaEm;
};

class FornecedorLegendas {
public:
    virtual ~FornecedorLegendas() = default;
    virtual QCoro::Task<QList<ResultadoLegenda>> procurar(PedidoLegenda pedido) = 0;
    virtual QCoro::Task<DescargaLegenda> descarregar(ResultadoLegenda resultado) = 0;
};

QString normalizarLinguaLegenda(const QString &lingua);
QList<ResultadoLegenda> ordenarResultadosLegendas(QList<ResultadoLegenda> resultados, const PedidoLegenda &pedido);

struct OpcoesOpenSubtitles {
    // The standard and VIP API addresses ("https://host"), and the consumer key.
    QString urlApi;
    QString urlVip;
    QString chave;
    QString agente;
    std::function<QCoro::Task<std::optional<TokenLegendas>>()> obterToken;
    std::function<void()> invalidarToken;
    // Waits for a duration (a timer by default; tests count the waits).
    std::function<QCoro::Task<>(std::chrono::milliseconds)> dormir;
    std::chrono::milliseconds prazo{12000};
    // The longest a 429 is waited for before its one retry: a server asking
    // for more gets its retry after this long (no longer than a request may
    // take), never a search that hangs on its word.
    std::chrono::milliseconds esperaMaxima{12000};
    // Size caps of an API reply and of a subtitle file.
    qint64 limiteResposta = 8 * 1024 * 1024;
    qint64 limiteFicheiro = 4 * 1024 * 1024;
};

// Whether a download link may be fetched: https, or http to this machine.
bool ligacaoLegendaPermitida(const QUrl &url);

class ClienteOpenSubtitles : public FornecedorLegendas {
public:
    explicit ClienteOpenSubtitles(OpcoesOpenSubtitles opcoes);
    ~ClienteOpenSubtitles() override;

    QCoro::Task<QList<ResultadoLegenda>> procurar(PedidoLegenda pedido) override;
    QCoro::Task<DescargaLegenda> descarregar(ResultadoLegenda resultado) override;

    QString urlPesquisaLegendas(const PedidoLegenda &pedido, const QString &lingua) const;
    // The API address a download with this token goes to.
    QString anfitriaoDescarga(const TokenLegendas &token) const;

private:
    struct Resposta {
        int estado = 0;
        QByteArray corpo;
    };
    QCoro::Task<Resposta> pedir(QUrl url, QByteArray metodo, QByteArray corpo, QList<QPair<QByteArray, QByteArray>> cabecalhos,
                                qint64 limite, QStringList segredos);
    QCoro::Task<QList<ResultadoLegenda>> procurarLingua(PedidoLegenda pedido, QString lingua);
    QList<QPair<QByteArray, QByteArray>> cabecalhosApi() const;

    OpcoesOpenSubtitles opcoes_;
    std::unique_ptr<ClienteHttpContador> http_;
    QHash<QString, QList<ResultadoLegenda>> cachePesquisas_;
};

} // namespace zuna
