// The source client of an M3U playlist link: downloads the list once and
// shares that load, re-validates it with a conditional request on every
// account check, converts it on a worker thread and answers the panel-only
// operations (account, film and series records) in a panel's shape.
#pragma once

#include "sources/m3u/lista_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zuna {

// A stream address asked for before the list was read, or for an id it lacks.
class ErroEstadoListaM3u : public std::logic_error {
public:
    explicit ErroEstadoListaM3u(const QString &mensagem);
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

struct OpcoesClienteM3u {
    EsperaAssincrona esperar = esperarTempoReal;
    // Per attempt, body included.
    std::chrono::milliseconds prazo{180'000};
    qint64 limite = limiteListaM3u;
    // The manager installed by the running context; none: the thread's own.
    QNetworkAccessManager *gestor = nullptr;
};

class ClienteM3u : public ClienteFonte {
public:
    explicit ClienteM3u(const QString &endereco, OpcoesClienteM3u opcoes = {});
    ~ClienteM3u() override;

    const QString &endereco() const;
    // Set once the main client got 403 or an empty 200 and the plain one a list.
    bool usaClienteSimples() const;
    // The list read last; none before the first successful load.
    std::optional<ListaM3u> listaAtual() const;

    // The shared load: every caller awaits the same one; a failed one is dropped.
    QCoro::Task<ListaM3u> lista();
    // One load: download (conditionally when a list is held), keep or convert.
    QCoro::Task<ListaM3u> carregar();
    // Body bytes, or none when the server confirmed the held list (304).
    QCoro::Task<std::optional<QByteArray>> descarregar();

    // The host of the address, or "Lista M3U".
    QString rotulo() const;
    // `username` and `password` of the address's query, when both are there
    // and the user name is not empty.
    std::optional<std::pair<QString, QString>> credenciaisDoLink() const;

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
    QString urlFilme(qint64 id, const QString &extensao) const override;
    EnderecoFilme enderecosFilmes() const override;
    EnderecoCanal enderecosCanais() const override;
    QString urlEpisodio(qint64 id, const QString &extensao) const override;
    QCoro::Task<std::optional<QUrl>> urlGuia() override;
    QString identidade() const override;

    struct Nucleo;

private:
    // Shared with the loads in flight, so a load outlives its client safely.
    std::shared_ptr<Nucleo> n_;
};

} // namespace zuna
