// The client of one Xtream Codes panel: `player_api.php` calls with retries,
// deadlines and the fallback to a client with an empty User-Agent (some panels
// answer 200 with nothing to agents they dislike), strict charset decoding,
// listings decoded on worker threads, the account check, panel records and the
// stream and guide addresses.
#pragma once

#include "sources/xtream/cliente_fonte.h"
#include "net/cliente_http_contador.h"
#include "sources/xtream/leitores_painel.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zuna {

// A pause between attempts; injectable so tests need not wait for real.
using EsperaAssincrona = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
// The real one: a timer on the event loop.
QCoro::Task<> esperarTempoReal(std::chrono::milliseconds duracao);

struct OpcoesClienteXtream {
    EsperaAssincrona esperar = esperarTempoReal;
    std::chrono::milliseconds prazoListagens{180'000};
    std::chrono::milliseconds prazoConta{20'000};
    // A reply this large is not a panel reply; the transfer is cut there.
    qint64 limiteCorpo = 512LL * 1024 * 1024;
    // The manager installed by the running context; none: the thread's own.
    QNetworkAccessManager *gestor = nullptr;
};

using ParametrosConsulta = QList<QPair<QString, QString>>;

class ClienteXtream : public ClienteFonte {
public:
    ClienteXtream(const QString &base, const QString &utilizador, const QString &password,
                  OpcoesClienteXtream opcoes = {});
    ~ClienteXtream() override;

    const QString &base() const;
    const QString &utilizador() const;
    const QString &password() const;
    // Set once an empty 200 from the main client met a full 200 from the plain one.
    bool usaClienteSimples() const;

    QUrl urlApi(const std::optional<QString> &acao = std::nullopt,
                const ParametrosConsulta &extras = {}) const;
    // A reply with status 200, after up to 3 attempts.
    QCoro::Task<RespostaHttp> pedirPainel(std::optional<QString> acao, ParametrosConsulta extras = {},
                                          std::chrono::milliseconds prazo = std::chrono::milliseconds{
                                              180'000});
    QCoro::Task<JsonPainel> pedirJson(std::optional<QString> acao, ParametrosConsulta extras = {},
                                      std::chrono::milliseconds prazo = std::chrono::milliseconds{180'000});
    // The six listing replies, one request after the other, kept raw.
    QCoro::Task<RespostasListagem> listagemRapida();
    // The fast path: the six replies decoded and tagged on a worker thread.
    QCoro::Task<ListasFonte> listagem(QString idFonte);

    QCoro::Task<InfoContaPainel> obterConta() override;
    QCoro::Task<QList<CanalListagem>> canais() override;
    QCoro::Task<QList<CategoriaListagem>> categoriasCanais() override;
    QCoro::Task<QList<FilmeListagem>> filmes() override;
    QCoro::Task<QList<CategoriaListagem>> categoriasFilmes() override;
    QCoro::Task<QList<SerieListagem>> series() override;
    QCoro::Task<QList<CategoriaListagem>> categoriasSeries() override;
    QCoro::Task<JsonPainel> fichaFilme(qint64 id) override;
    QCoro::Task<JsonPainel> fichaSerie(qint64 id) override;
    QString urlCanal(qint64 id) const override;
    EnderecoCanal enderecosCanais() const override;
    QString urlFilme(qint64 id, const QString &extensao) const override;
    QString urlEpisodio(qint64 id, const QString &extensao) const override;
    QCoro::Task<std::optional<QUrl>> urlGuia() override;
    QString identidade() const override;

    // The guide address, without waiting.
    QUrl enderecoGuia() const;

    struct Nucleo;

private:
    // Shared with every request in flight, so a request outlives its client safely.
    std::shared_ptr<Nucleo> n_;
};

} // namespace zuna
