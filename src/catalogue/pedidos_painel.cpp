/*
 * Fetches season lists and title sheets from the panels on demand, keeps them in memory and folds
 * a sheet's fields into a title. Seasons are cached with an expiry, sheets without one. A failed
 * request to the panel for either becomes an older copy or an empty result, while
 * pedirInfoSeriePainel lets errors through. The member coroutines hold a QPointer to their object
 * across each wait and look at it before touching members again. completarComFicha ties the steps
 * together: sheet, merged title, then the catalogue through anfitriao_.
 */
#include "catalogue/pedidos_painel.h"

#include "catalogue/demo_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/leitores_painel.h"

#include <functional>
#include <stdexcept>

namespace zuna {

namespace {

QCoro::Task<> renomearProgresso(QPointer<ProgressoVisualizacao> progresso, QHash<QString, QString> mapa) {
    if (!progresso) {
        co_return;
    }
    // An id missing from the map comes back as it is, so only the old keys are renamed.
    std::function<QString(const QString &)> renomear = [mapa](const QString &id) {
        return mapa.value(id, id);
    };
    auto tarefa = progresso->renomearChaves(std::move(renomear));
    co_await tarefa;
}

} // namespace

PedidosPainel::PedidosPainel(AnfitriaoFichasPainel &anfitriao, const FontesLigadas &fontes,
                             const Relogio &relogio, std::chrono::hours validadeTemporadas)
    : anfitriao_(anfitriao), fontes_(fontes), relogio_(relogio), validadeTemporadas_(validadeTemporadas) {
}

QCoro::Task<TemporadasSerie> PedidosPainel::carregarTemporadas(TituloPtr titulo, bool ligado,
                                                              QPointer<ProgressoVisualizacao> progresso,
                                                              std::optional<QString> escolha) {
    if (!ligado) {
        co_return episodiosDemo(*titulo);
    }
    if (titulo->tipo != TipoTitulo::serie) {
        co_return TemporadasSerie{};
    }
    // The title's own id gives the default source and series; they stand when there is no choice
    // or the choice matches nothing.
    QString idFonte = fonteDoId(titulo->id);
    std::optional<qint64> idSerie = idPainelDoId(titulo->id);
    if (escolha) {
        std::optional<qsizetype> indice;
        // The two lists are read in parallel, so the shorter one sets the limit.
        const qsizetype n = std::min(titulo->seriesFontes().size(), titulo->seriesIds().size());
        for (qsizetype i = 0; i < n && !indice; ++i) {
            if (chaveFonteSerie(titulo->seriesFontes()[i], titulo->seriesIds()[i]) == *escolha) {
                indice = i;
            }
        }
        // A second pass, so that an exact source and series match anywhere beats a bare source. If
        // source s1 holds series 10 and 20 in that order, the key of s1 with 20 picks 20, while
        // plain "s1" picks 10.
        for (qsizetype i = 0; i < n && !indice; ++i) {
            if (titulo->seriesFontes()[i] == *escolha) {
                indice = i;
            }
        }
        if (indice) {
            idFonte = titulo->seriesFontes()[*indice];
            idSerie = titulo->seriesIds()[*indice];
        }
    }
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(idFonte);
    if (!cliente) {
        co_return episodiosDemo(*titulo);
    }
    // Source and series are part of the key, as one title can be asked for from several sources:
    // title t from s1 with series 20 is "t#s1#20".
    const QString chave = titulo->id + QLatin1Char('#') + idFonte + QLatin1Char('#') +
                          (idSerie ? QString::number(*idSerie) : QString());
    const qint64 agora = relogio_.agoraMs();
    const qint64 validade =
        std::chrono::duration_cast<std::chrono::milliseconds>(validadeTemporadas_).count();
    // With a validity of one hour, an entry 3'599'999 ms old is served and one of 3'600'000 ms is
    // asked for again.
    if (const auto c = cacheTemporadas_.constFind(chave);
        c != cacheTemporadas_.constEnd() && agora - c->obtidasEmMs < validade) {
        co_return c->temporadas;
    }
    if (!idSerie) {
        co_return TemporadasSerie{};
    }
    QPointer<PedidosPainel> vivo(this);
    std::optional<JsonPainel> ficha;
    try {
        auto tarefa = cliente->fichaSerie(*idSerie);
        ficha = co_await tarefa;
    } catch (...) {
        // A failed request is treated as no sheet, which leads to the older copy below.
        ficha.reset();
    }
    if (!vivo) {
        co_return TemporadasSerie{};
    }
    if (!ficha) {
        // An expired entry is better than none when the panel fails. Its time is left alone, so
        // the next call tries the panel again. It is looked up afresh because the cache may have
        // changed during the wait.
        const auto c = cacheTemporadas_.constFind(chave);
        co_return c != cacheTemporadas_.constEnd() ? c->temporadas : TemporadasSerie{};
    }
    TemporadasSerie temporadas = temporadasDaFicha(*ficha, *cliente, idFonte);
    // The clock is read again so the validity counts from the arrival and not from the request.
    cacheTemporadas_.insert(chave, {temporadas, relogio_.agoraMs()});
    const QHash<QString, QString> antigas = mapaChavesEpisodiosAntigas(temporadas.todosEpisodios());
    if (!antigas.isEmpty() && progresso) {
        // Started without waiting: the seasons are returned at once, and the saved progress moves
        // to the new keys on its own.
        iniciarTarefa(renomearProgresso(progresso, antigas));
    }
    co_return temporadas;
}

QCoro::Task<std::optional<JsonPainel>> PedidosPainel::fichaDoTitulo(TituloPtr titulo, bool ligado) {
    const std::shared_ptr<ClienteFonte> cliente = fontes_.clientes().valor(fonteDoId(titulo->id));
    if (!ligado || !cliente) {
        co_return std::nullopt;
    }
    // Kept by title id with no expiry, so a sheet obtained once is reused for as long as this
    // object lives. Failures are not stored and are tried again.
    if (const auto c = cacheFichasPainel_.constFind(titulo->id); c != cacheFichasPainel_.constEnd()) {
        co_return *c;
    }
    const std::optional<qint64> idPainel = idPainelDoId(titulo->id);
    if (!idPainel) {
        co_return std::nullopt;
    }
    QPointer<PedidosPainel> vivo(this);
    std::optional<JsonPainel> ficha;
    QString causa;
    try {
        auto tarefa = titulo->tipo == TipoTitulo::serie ? cliente->fichaSerie(*idPainel)
                                                        : cliente->fichaFilme(*idPainel);
        ficha = co_await tarefa;
    } catch (...) {
        causa = textoErro(std::current_exception());
    }
    if (!ficha) {
        qCInfo(zunaDiagnostico).noquote()
            << QStringLiteral("DiduZivo: o painel não deu ficha para %1. Causa: %2").arg(titulo->id, causa);
        co_return std::nullopt;
    }
    // Only the cache needs the object; the sheet is still returned if the object is gone.
    if (vivo) {
        cacheFichasPainel_.insert(titulo->id, *ficha);
    }
    co_return ficha;
}

// Gives nothing when the sheet has no "info" object. The synopsis is replaced whenever the sheet
// has one; the other fields only fill what the title lacks.
std::optional<TituloPtr> tituloComFichaPainel(const TituloPtr &titulo, const JsonPainel &ficha) {
    if (!ficha.is_object()) {
        return std::nullopt;
    }
    const auto itInfo = ficha.find("info");
    if (itInfo == ficha.end() || !itInfo->is_object()) {
        return std::nullopt;
    }
    const JsonPainel &info = *itInfo;
    // Missing, null and blank values all come back as an empty string, so the callers need a
    // single test.
    auto texto = [&info](const char *chave) {
        const auto it = info.find(chave);
        if (it == info.end() || it->is_null()) {
            return QString();
        }
        return painel::comoTexto(&*it).trimmed();
    };
    AlteracaoTitulo a;
    QString sinopse = texto("plot");
    if (sinopse.isEmpty()) {
        sinopse = texto("description");
    }
    if (!sinopse.isEmpty()) {
        a.synopsis = sinopse;
    }
    if (titulo->genres.isEmpty()) {
        const auto g = info.find("genre");
        const QStringList generos = separarGeneros(g == info.end() ? nullptr : &*g);
        if (!generos.isEmpty()) {
            a.genres = generos;
        }
    }
    if (titulo->backdrop.isEmpty()) {
        const auto b = info.find("backdrop_path");
        // The array must be known to have an element before the first one is read; further images
        // are ignored.
        if (b != info.end() && b->is_array() && !b->empty()) {
            const QString fundo = painel::comoTexto(&(*b)[0]);
            if (!fundo.isEmpty() && !(*b)[0].is_null()) {
                a.backdrop = fundo;
            }
        }
    }
    if (titulo->poster.isEmpty()) {
        QString poster = texto("movie_image");
        if (poster.isEmpty()) {
            poster = texto("cover");
        }
        if (!poster.isEmpty()) {
            a.poster = poster;
        }
    }
    if (titulo->detalhes().duration.isEmpty()) {
        a.duration = texto("duration");
    }
    if (!titulo->detalhes().trailer || titulo->detalhes().trailer->isEmpty()) {
        const QString trailer = texto("youtube_trailer");
        if (!trailer.isEmpty()) {
            a.trailer = trailer;
        }
    }
    if (titulo->rating == 0) {
        bool ok = false;
        const double r = texto("rating").toDouble(&ok);
        // Zero stands for no rating, so text that is not a number, or a value of 0 or less, leaves
        // the title unrated.
        if (ok && r > 0) {
            a.rating = r;
        }
    }
    if (!titulo->detalhes().releaseDate) {
        const QString estreia = texto("releasedate");
        if (!estreia.isEmpty()) {
            a.releaseDate = estreia;
        }
    }
    return titulo->copiarCom(a);
}

// Only the first entry's source is asked. Group and clients are taken by value, so they outlast
// the wait.
QCoro::Task<JsonPainel> pedirInfoSeriePainel(GrupoSeries grupo, MapaClientes clientes) {
    if (grupo.entradas.isEmpty()) {
        throw std::invalid_argument("grupo de séries sem entradas");
    }
    const SerieListagem entrada = grupo.entradas.first();
    const std::shared_ptr<ClienteFonte> cliente = clientes.valor(entrada.idFonte);
    if (!cliente) {
        throw std::runtime_error("sem cliente para a fonte " + entrada.idFonte.toStdString());
    }
    auto tarefa = cliente->fichaSerie(entrada.seriesId);
    co_return co_await tarefa;
}

QCoro::Task<TituloPtr> PedidosPainel::completarComFicha(TituloPtr titulo, bool ligado) {
    // A synopsis of nothing but spaces counts as missing; any other text saves the request.
    if (!titulo->synopsis.trimmed().isEmpty()) {
        co_return titulo;
    }
    QPointer<PedidosPainel> vivo(this);
    auto pedido = fichaDoTitulo(titulo, ligado);
    const std::optional<JsonPainel> ficha = co_await pedido;
    // Tested before anfitriao_ is used, since that member is gone with the object.
    if (!vivo || !ficha) {
        co_return titulo;
    }
    const std::optional<TituloPtr> completo = tituloComFichaPainel(titulo, *ficha);
    if (!completo) {
        co_return titulo;
    }
    const TituloPtr &novo = *completo;
    // The catalogue may have replaced the title during the wait, so the details go onto the title
    // it holds now; installing novo directly would undo that change.
    if (const TituloPtr guardado = anfitriao_.tituloDoCatalogo(titulo->id)) {
        if (guardado != novo) {
            if (const std::optional<TituloPtr> junto = aplicarDetalhesSeMesmaObra(guardado, novo)) {
                co_return anfitriao_.instalarTituloCompleto(*junto);
            }
        }
    }
    // Reached when the catalogue no longer has the title, already holds this object, or holds
    // another work under the id: the caller gets the completed title and nothing is installed.
    co_return novo;
}

} // namespace zuna
