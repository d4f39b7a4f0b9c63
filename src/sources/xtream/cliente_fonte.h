// What every content source offers the catalogue, whatever its kind: the
// account check, the six listings, the panel records of one film or series,
// and the addresses of streams and of the guide. Panels (`ClienteXtream`)
// and M3U lists implement it; every failure of a source is an
// `XtreamException`.
#pragma once

#include "sources/xtream/endereco_fonte.h"
#include "sources/xtream/info_conta_painel.h"
#include "sources/xtream/json_painel.h"
#include "sources/xtream/registos_listagem.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

// A film's address from its stream id and container, as `ClienteFonte::urlFilme`
// gives it (and failing as it does), callable from any thread.
using EnderecoFilme = std::function<QString(qint64 id, const QString &extensao)>;
// The same address as a title keeps it (see `EnderecoFonte`).
using EnderecoFilmeGuardado = std::function<EnderecoFonte(qint64 id, const QString &extensao)>;
// A live stream's address from its stream id, as `ClienteFonte::urlCanal` gives
// it (and failing as it does), callable from any thread.
using EnderecoCanal = std::function<QString(qint64 id)>;
// The same address as a channel keeps it (see `EnderecoFonte`).
using EnderecoCanalGuardado = std::function<EnderecoFonte(qint64 id)>;

class ClienteFonte {
public:
    virtual ~ClienteFonte() = default;

    virtual QCoro::Task<InfoContaPainel> obterConta() = 0;
    virtual QCoro::Task<QList<CanalListagem>> canais() = 0;
    virtual QCoro::Task<QList<CategoriaListagem>> categoriasCanais() = 0;
    virtual QCoro::Task<QList<FilmeListagem>> filmes() = 0;
    virtual QCoro::Task<QList<CategoriaListagem>> categoriasFilmes() = 0;
    virtual QCoro::Task<QList<SerieListagem>> series() = 0;
    virtual QCoro::Task<QList<CategoriaListagem>> categoriasSeries() = 0;
    // The panel's record of one film (`get_vod_info` shape) or series
    // (`get_series_info` shape: `info`, `episodes` by season).
    virtual QCoro::Task<JsonPainel> fichaFilme(qint64 id) = 0;
    virtual QCoro::Task<JsonPainel> fichaSerie(qint64 id) = 0;

    virtual QString urlCanal(qint64 id) const = 0;
    virtual QString urlFilme(qint64 id, const QString &extensao) const = 0;
    virtual QString urlEpisodio(qint64 id, const QString &extensao) const = 0;
    // The film addresses this source gives now, for titles built on worker
    // threads while the source may move on. The default asks this object from
    // the worker, which suits a client whose addresses are fixed when it is
    // made and that outlives the work; a client whose list can change gives a
    // resolver over its own copy of the current list.
    virtual EnderecoFilme enderecosFilmes() const {
        return [this](qint64 id, const QString &extensao) { return urlFilme(id, extensao); };
    }
    // The same addresses as titles keep them; the default keeps each one whole.
    virtual EnderecoFilmeGuardado enderecosFilmesGuardados() const {
        return [enderecos = enderecosFilmes()](qint64 id, const QString &extensao) {
            return EnderecoFonte(enderecos(id, extensao));
        };
    }
    // The live addresses this source gives now, for channels grouped on a
    // worker thread; the default asks this object, as `enderecosFilmes` does.
    virtual EnderecoCanal enderecosCanais() const {
        return [this](qint64 id) { return urlCanal(id); };
    }
    // The same addresses as channels keep them; the default keeps each one whole.
    virtual EnderecoCanalGuardado enderecosCanaisGuardados() const {
        return [enderecos = enderecosCanais()](qint64 id) { return EnderecoFonte(enderecos(id)); };
    }
    // Where the source's XMLTV guide is; none when it has no guide.
    virtual QCoro::Task<std::optional<QUrl>> urlGuia() = 0;
    // A key that tells two sources apart.
    virtual QString identidade() const = 0;
};

// One resolver per source, taken now from each client (`&ClienteFonte::enderecosFilmes`
// or `&ClienteFonte::enderecosCanais`) for work on another thread; an empty
// resolver stands for a source without client.
template <typename Endereco>
QHash<QString, Endereco> resolvedoresPorFonte(const QHash<QString, std::shared_ptr<ClienteFonte>> &clientes,
                                              Endereco (ClienteFonte::*pedir)() const) {
    QHash<QString, Endereco> r;
    r.reserve(clientes.size());
    for (auto it = clientes.constBegin(); it != clientes.constEnd(); ++it) {
        r.insert(it.key(), *it ? ((**it).*pedir)() : Endereco());
    }
    return r;
}

} // namespace zuna
