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

// The most each kind of panel call may answer. A body past its call's cap is
// no reply of that call (an endless body, some other server's page) and the
// transfer is cut there: one cap for all would let the smallest call take as
// much memory as the largest listing.
struct LimitesCorpoPainel {
    // The account check (no action) and any call not named below: its
    // `user_info` and `server_info` come to under 2 KiB on real panels; the
    // rest is room for panels that add messages or long format lists.
    static constexpr qint64 contaPredefinido = 256LL * 1024;
    // Category lists: the largest panels have a few thousand categories of
    // under 200 bytes each, about 1 MiB.
    static constexpr qint64 categoriasPredefinido = 4LL * 1024 * 1024;
    // Stream and series listings: the largest panels list a few hundred
    // thousand films at under 1 KiB each; the M3U form of such a list is held
    // to 150 MiB, and the JSON form says more per entry.
    static constexpr qint64 listagensPredefinido = 256LL * 1024 * 1024;
    // One film or series record: a long series with a thousand episodes and
    // their plots comes to a few MiB.
    static constexpr qint64 fichasPredefinido = 16LL * 1024 * 1024;

    qint64 conta = contaPredefinido;
    qint64 categorias = categoriasPredefinido;
    qint64 listagens = listagensPredefinido;
    qint64 fichas = fichasPredefinido;

    // The cap of the call with `acao` (none: the account check).
    qint64 daAcao(const std::optional<QString> &acao) const;
};

struct OpcoesClienteXtream {
    EsperaAssincrona esperar = esperarTempoReal;
    std::chrono::milliseconds prazoListagens{180'000};
    std::chrono::milliseconds prazoConta{20'000};
    LimitesCorpoPainel limitesCorpo;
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
    // The fast path: the six replies decoded and tagged on a worker thread,
    // with their sums. Given the sums of an earlier reading, replies that sum
    // the same are not decoded: six alike give empty lists marked as such.
    QCoro::Task<ListasFonte> listagem(QString idFonte, QString somasGuardadas = {});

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
    EnderecoCanalGuardado enderecosCanaisGuardados() const override;
    QString urlFilme(qint64 id, const QString &extensao) const override;
    EnderecoFilmeGuardado enderecosFilmesGuardados() const override;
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
