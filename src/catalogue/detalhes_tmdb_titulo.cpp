/*
 * Fills catalogue titles out with TMDB details and finds their logos. A full record comes from the
 * stored details when they hold one with credits, otherwise from the client; it is parsed into a
 * FichaTmdb, merged into a copy of the title, and the copy replaces the catalogue's entry.
 * Rehydration does the same for a batch of ids from the store alone. The work is in coroutines, so
 * the catalogue can change or be destroyed at each await: they hold it by QPointer and look the
 * title up again before writing. The catalogue's PedidosTmdb keeps track of what has been asked
 * for and which logos are known.
 */
#include "catalogue/detalhes_tmdb_titulo.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/ficha_tmdb.h"
#include "platform/diagnostico.h"

namespace zuna {

namespace {

QString tipoTmdbDoTitulo(const Titulo &t) {
    return t.tipo == TipoTitulo::serie ? QStringLiteral("tv") : QStringLiteral("movie");
}

TmdbKind kindDoTitulo(const Titulo &t) { return t.tipo == TipoTitulo::serie ? TmdbKind::tv : TmdbKind::movie; }

// The language is part of the stored details' key. The fallback lets rehydration build keys with
// no client set.
QString idiomaDetalhes(const ControladorCatalogo &c) {
    return c.clienteTmdb() ? c.clienteTmdb()->idioma() : QStringLiteral("pt-PT");
}

// Stored replies built during a refinement lack the credits: only a reply
// with them is the full record.
bool ehFichaCompleta(const JsonTmdb &resposta) { return resposta.is_object() && resposta.contains("credits"); }

// Without a value the destination stays as it was, so a field the record lacks never clears one.
template <typename T> void seTiver(std::optional<T> &destino, const std::optional<T> &valor) {
    if (valor) {
        destino = valor;
    }
}

// The record's text counts only where the title's own is empty; a text the title already has wins.
void textoEmFalta(std::optional<QString> &destino, const QString &proprio, const QString &daFicha) {
    if (proprio.isEmpty() && !daFicha.isEmpty()) {
        destino = daFicha;
    }
}

// The fetched reply goes to the stored details without holding anybody up.
QCoro::Task<> promoverFicha(QString id, QString chave, JsonTmdb resposta) {
    // The task is started without anyone awaiting it, so a failed write ends here in the log; the
    // record has already been applied in memory by then.
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        auto gravacao = gravarDetalhes(bd, {{chave, std::move(resposta)}});
        co_await gravacao;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a promover a ficha de %s em `detalhes`. Causa: %s",
               qUtf8Printable(id), e.what());
    }
}

// With no cast, the record is wanted only if there are no recommendations either: a title with
// recommendations but an empty cast counts as complete. With a cast, it is wanted when the actors
// are missing or the first cast key has no person in the catalogue, as when the title outlived the
// people map.
bool precisaFichaCompleta(const ControladorCatalogo &c, const Titulo &t) {
    if (t.detalhes().cast.isEmpty()) {
        return t.detalhes().recomendadosTmdbIds.isEmpty();
    }
    return t.detalhes().atores.isEmpty() || !c.pessoasPorChave().contains(t.detalhes().cast.first());
}

} // namespace

// Two rules apply. Title, original title, logo, country, trailer, collection and certificate take
// the record's value whenever it has one. Synopsis, artwork, duration, genres, year, release date,
// rating and popularity are only filled where the title has none, with 0 meaning none for the
// numbers.
TituloPtr tituloComDetalhesTmdb(const Titulo &t, const FichaTmdb &f) {
    AlteracaoTitulo a;
    if (!f.titulo.isEmpty()) {
        a.title = f.titulo;
    }
    seTiver(a.originalTitle, f.tituloOriginal);
    seTiver(a.logo, f.logo);
    seTiver(a.country, f.pais);
    seTiver(a.trailer, f.trailer);
    seTiver(a.collection, f.colecao);
    if (!f.classificacao.isEmpty()) {
        a.cert = f.classificacao;
    }
    // These lists are set without a check, so an empty list in the record goes into the change as
    // well.
    a.cast = f.chavesPessoas();
    a.realizadores = f.chavesRealizadores();
    a.atores = f.chavesElenco();
    a.providers = f.plataformas;
    a.recomendadosTmdbIds = f.recomendados;
    a.semelhantesTmdbIds = f.semelhantes;
    textoEmFalta(a.synopsis, t.synopsis, f.sinopse);
    textoEmFalta(a.poster, t.poster, f.poster);
    textoEmFalta(a.backdrop, t.backdrop, f.backdrop);
    textoEmFalta(a.duration, t.detalhes().duration, f.duracao);
    if (t.genres.isEmpty() && !f.generos.isEmpty()) {
        a.genres = f.generos;
    }
    if (t.year == 0 && f.ano && *f.ano >= 1) {
        a.year = f.ano;
    }
    if ((!t.detalhes().releaseDate || t.detalhes().releaseDate->isEmpty()) && f.data && !f.data->isEmpty()) {
        a.releaseDate = f.data;
    }
    if (t.rating == 0 && f.avaliacao > 0) {
        a.rating = f.avaliacao;
    }
    if (t.popularity == 0 && f.popularidade > 0) {
        a.popularity = f.popularidade;
    }
    return t.copiarCom(a);
}

// The people join the catalogue before the title is built, since a title carries only their keys.
// The result is returned, not stored: replacing the catalogue's entry is left to the caller.
TituloPtr aplicarDetalhesTmdb(ControladorCatalogo &catalogo, const Titulo &titulo, const FichaTmdb &ficha) {
    PessoasPorChave creditadas;
    for (const CreditoTmdb &c : ficha.pessoas) {
        creditadas.insert(c.chave, c.pessoa);
    }
    catalogo.juntarPessoas(creditadas);
    return tituloComDetalhesTmdb(titulo, ficha);
}

QCoro::Task<TituloPtr> obterFichaCompleta(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo) {
    if (!catalogo || !titulo || !catalogo->ligado() || !catalogo->clienteTmdb() || !titulo->tmdbId ||
        !precisaFichaCompleta(*catalogo, *titulo)) {
        co_return titulo;
    }
    const QString id = titulo->id;
    // A refusal here hands the title back as it is, without waiting for a request that may be
    // running.
    if (!AcessoPartesCatalogo::pedidosTmdb(*catalogo).pedirFicha(id)) {
        co_return titulo;
    }
    // This copy keeps the client alive through the awaits, even if the catalogue drops it or goes
    // away.
    const std::shared_ptr<ClienteTmdb> tmdb = catalogo->clienteTmdb();
    const QString chave = chaveDetalhesTmdb(tipoTmdbDoTitulo(*titulo), *titulo->tmdbId, tmdb->idioma());

    std::optional<JsonTmdb> guardada;
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        auto leitura = lerDetalhes(bd, {chave});
        const QHash<QString, ObjetoJson> lidas = co_await leitura;
        if (lidas.contains(chave) && ehFichaCompleta(lidas.value(chave))) {
            guardada = lidas.value(chave);
        }
    } catch (const std::exception &) {
        // An unreadable store only means the record comes from TMDB.
    }

    FichaTmdb ficha;
    std::optional<JsonTmdb> buscada;
    try {
        if (guardada) {
            ficha = lerFichaTmdb(kindDoTitulo(*titulo), *guardada);
        } else {
            auto pedido = tmdb->obterDetalhes(kindDoTitulo(*titulo), *titulo->tmdbId);
            buscada = co_await pedido;
            ficha = lerFichaTmdb(kindDoTitulo(*titulo), *buscada);
        }
    } catch (const std::exception &e) {
        // Withdraws the request noted by pedirFicha, so that a failure does not stand as a record
        // obtained.
        if (catalogo) {
            AcessoPartesCatalogo::pedidosTmdb(*catalogo).esquecerFicha(id);
        }
        qCInfo(zunaDiagnostico, "DiduZivo: ficha completa do TMDB falhou para %s. Causa: %s", qUtf8Printable(id),
               e.what());
        co_return titulo;
    }
    // With the catalogue gone there is nowhere to put people or replace a title, but the caller
    // still gets the enriched copy.
    if (!catalogo) {
        co_return tituloComDetalhesTmdb(*titulo, ficha);
    }
    const TituloPtr enriquecido = aplicarDetalhesTmdb(*catalogo, *titulo, ficha);
    if (buscada) {
        iniciarTarefa(promoverFicha(id, chave, std::move(*buscada)));
    }
    // The awaits may have let the catalogue change, so the merge goes onto the title it holds now,
    // not the one passed in. If the id is gone or now names another work, the catalogue's titles
    // stay untouched and only the caller sees the details.
    const TituloPtr atual = catalogo->tituloDoCatalogo(id);
    if (!atual) {
        co_return enriquecido;
    }
    const std::optional<TituloPtr> fundido = aplicarDetalhesSeMesmaObra(atual, enriquecido);
    if (!fundido) {
        co_return enriquecido;
    }
    catalogo->substituirTitulo(*fundido);
    catalogo->notificarSeAtivo();
    co_return catalogo->tituloFundidoDe(*fundido);
}

QCoro::Task<> reidratarFichas(QPointer<ControladorCatalogo> catalogo, QStringList ids) {
    try {
        if (!catalogo) {
            co_return;
        }
        QHash<QString, TituloPtr> guardados;
        QHash<QString, QString> chaves;
        const QString idioma = idiomaDetalhes(*catalogo);
        for (const QString &id : std::as_const(ids)) {
            const TituloPtr t = catalogo->tituloDoCatalogo(id);
            // The title is kept as it is now, to tell after the read whether it was replaced.
            // Repeated ids are taken once.
            if (t && t->tmdbId && t->detalhes().cast.isEmpty() && !guardados.contains(id)) {
                guardados.insert(id, t);
                chaves.insert(id, chaveDetalhesTmdb(tipoTmdbDoTitulo(*t), *t->tmdbId, idioma));
            }
        }
        if (guardados.isEmpty()) {
            co_return;
        }
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        QStringList lista = chaves.values();
        // Titles with different ids can share a key: two entries for the same film with tmdbId 50
        // need one read, and each finds the reply through its own id below.
        lista.removeDuplicates();
        auto leitura = lerDetalhes(bd, lista);
        const QHash<QString, ObjetoJson> lidas = co_await leitura;
        if (!catalogo) {
            co_return;
        }
        bool mudou = false;
        for (auto it = guardados.cbegin(); it != guardados.cend(); ++it) {
            const auto resposta = lidas.constFind(chaves.value(it.key()));
            if (resposta == lidas.cend() || !ehFichaCompleta(*resposta)) {
                continue;
            }
            const TituloPtr &antes = it.value();
            std::optional<FichaTmdb> ficha;
            try {
                ficha = lerFichaTmdb(kindDoTitulo(*antes), *resposta);
            } catch (const std::exception &) {
                // A stored record that cannot be read is as good as absent.
                continue;
            }
            TituloPtr novo = aplicarDetalhesTmdb(*catalogo, *antes, *ficha);
            const TituloPtr atual = catalogo->tituloDoCatalogo(it.key());
            if (!atual) {
                continue;
            }
            // Comparing pointers is enough: a change puts a new object in the catalogue, and the
            // map still holds the old one, so its address cannot be reused.
            if (atual != antes) {
                // The title changed meanwhile: only the same work takes the record.
                if (atual->tipo != novo->tipo || atual->chaveDedupe != novo->chaveDedupe) {
                    continue;
                }
                novo = novo->comFontesDe(*atual);
            }
            catalogo->substituirTitulo(novo);
            AcessoPartesCatalogo::pedidosTmdb(*catalogo).marcarFicha(it.key());
            mudou = true;
        }
        // One notification covers the whole batch, and none goes out when nothing was replaced.
        if (mudou) {
            catalogo->notificarSeAtivo();
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a reidratar fichas completas do disco. Causa: %s", e.what());
    }
}

std::optional<QString> logoDoTitulo(const ControladorCatalogo &catalogo, const Titulo &titulo) {
    if (titulo.detalhes().logo && !titulo.detalhes().logo->isEmpty()) {
        return titulo.detalhes().logo;
    }
    return catalogo.pedidosTmdb().logo(titulo.id);
}

namespace {

QCoro::Task<> correrPedidoLogo(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo,
                               std::shared_ptr<ClienteTmdb> tmdb, std::shared_ptr<Conclusao> fim) {
    // Remembered before the await: if the epoch has moved on, an entry under this id belongs to a
    // newer catalogue and must not be ended here.
    const int epoca = catalogo ? catalogo->pedidosTmdb().epoca() : 0;
    auto obtencao = obterLogoTmdb(catalogo, titulo, std::move(tmdb), *titulo->tmdbId);
    co_await obtencao;
    if (catalogo && catalogo->pedidosTmdb().epoca() == epoca) {
        AcessoPartesCatalogo::pedidosTmdb(*catalogo).terminarLogo(titulo->id);
    }
    // Outside the check on purpose: those waiting in pedirLogo must be released even when the
    // catalogue is gone or replaced. obterLogoTmdb catches its request's failures, so this is
    // reached after them too.
    fim->concluir();
}

} // namespace

QCoro::Task<> pedirLogo(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo) {
    if (!catalogo || !titulo || (titulo->detalhes().logo && !titulo->detalhes().logo->isEmpty())) {
        co_return;
    }
    // A reference into the catalogue, so it is used only before the await below.
    const PedidosTmdb &pedidos = catalogo->pedidosTmdb();
    if (pedidos.logo(titulo->id)) {
        co_return;
    }
    // A second caller for the same title joins the request already running instead of sending
    // another.
    std::shared_ptr<Conclusao> emCurso = pedidos.logoEmCurso(titulo->id);
    if (!emCurso) {
        if (!catalogo->ligado() || !catalogo->clienteTmdb() || !titulo->tmdbId ||
            pedidos.logosPedidos().contains(titulo->id)) {
            co_return;
        }
        emCurso = std::make_shared<Conclusao>();
        // Registered before the task starts: a QCoro task runs at once up to its first suspension,
        // and one that finished straight away would otherwise be ended before it was entered.
        AcessoPartesCatalogo::pedidosTmdb(*catalogo).iniciarLogo(titulo->id, emCurso);
        iniciarTarefa(correrPedidoLogo(catalogo, titulo, catalogo->clienteTmdb(), emCurso));
    }
    auto espera = Conclusao::aguardar(emCurso);
    co_await espera;
}

QCoro::Task<> obterLogoTmdb(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo,
                            std::shared_ptr<ClienteTmdb> tmdb, qint64 tmdbId) {
    // A logo asked for before a sign-out belongs to a title of the catalogue
    // that went with it, even where a new one reuses the id.
    const int epoca = catalogo ? catalogo->pedidosTmdb().epoca() : 0;
    const auto mesmoCatalogo = [&] { return catalogo && catalogo->pedidosTmdb().epoca() == epoca; };
    try {
        auto pedido = tmdb->obterDetalhes(kindDoTitulo(*titulo), tmdbId);
        const JsonTmdb resposta = co_await pedido;
        const FichaTmdb ficha = lerFichaTmdb(kindDoTitulo(*titulo), resposta);
        // A reply without a logo changes nothing and, unlike a failure, does not forget the
        // request.
        if (mesmoCatalogo() && ficha.logo && !ficha.logo->isEmpty()) {
            guardarLogo(*catalogo, titulo->id, *ficha.logo);
        }
    } catch (const std::exception &) {
        if (mesmoCatalogo()) {
            AcessoPartesCatalogo::pedidosTmdb(*catalogo).esquecerLogo(titulo->id);
        }
    }
}

// Keeps the logo both among the requests and in the title itself. The revision goes up last, when
// both already hold it. An id no longer in the catalogue is ignored.
void guardarLogo(ControladorCatalogo &catalogo, const QString &id, const QString &logo) {
    const TituloPtr atual = catalogo.tituloDoCatalogo(id);
    if (!atual) {
        return;
    }
    AcessoPartesCatalogo::pedidosTmdb(catalogo).guardarLogo(id, logo);
    AlteracaoTitulo comLogo;
    comLogo.logo = logo;
    catalogo.substituirTitulo(atual->copiarCom(comLogo));
    AcessoPartesCatalogo::pedidosTmdb(catalogo).subirRevisaoLogos();
}

} // namespace zuna
