/*
 * Asks TMDB about people and titles and ties the answers to the catalogue. `procurarPessoa` chains
 * the steps: a name search, then `adicionarPessoaTmdb`, which stores the filmography under the
 * person's key, then `titulosDaPessoa`, which reads it back together with the casts. The catalogue
 * comes in as a QPointer because it can be destroyed while a coroutine waits, so it is tested
 * again after a wait before it is used. A TMDB call that throws a standard exception is logged and
 * gives an empty or partial result instead of failing the caller.
 */
#include "catalogue/pessoas_tmdb.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "metadata/ficha_tmdb.h"
#include "platform/diagnostico.h"

#include <QSet>

#include <algorithm>

namespace zuna {

QCoro::Task<QList<ResultadoPessoaTmdb>> pesquisarPessoasTmdb(QPointer<ControladorCatalogo> catalogo,
                                                              QString consulta) {
    // Trimmed before it is measured, so " a " counts as one character and asks nothing.
    const QString limpa = consulta.trimmed();
    if (!catalogo || !catalogo->ligado() || !catalogo->clienteTmdb() || limpa.size() < 2) {
        co_return QList<ResultadoPessoaTmdb>();
    }
    // This shared pointer keeps the client alive through the wait, whatever becomes of the
    // catalogue.
    const std::shared_ptr<ClienteTmdb> tmdb = catalogo->clienteTmdb();
    try {
        auto pesquisa = tmdb->pesquisarPessoas(limpa);
        const QList<ResultadoPessoaTmdb> r = co_await pesquisa;
        co_return r;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: pesquisa de pessoas no TMDB falhou (\"%s\"). Causa: %s",
               qUtf8Printable(limpa), e.what());
    }
    co_return QList<ResultadoPessoaTmdb>();
}

QCoro::Task<QList<std::pair<TmdbKind, ResultadoPesquisaTmdb>>>
pesquisarParaListaEspera(QPointer<ControladorCatalogo> catalogo, QString consulta) {
    using Resultados = QList<std::pair<TmdbKind, ResultadoPesquisaTmdb>>;
    const QString limpa = consulta.trimmed();
    if (!catalogo || !catalogo->ligado() || !catalogo->clienteTmdb() || limpa.size() < 2) {
        co_return Resultados();
    }
    // Gathered before the first wait, so the filtering below needs no catalogue; a title that
    // joins it meanwhile is not left out.
    QSet<qint64> noCatalogo;
    if (const ListaTitulos &titulos = catalogo->titulosCatalogo()) {
        for (const TituloPtr &t : *titulos) {
            if (t->tmdbId) {
                noCatalogo.insert(*t->tmdbId);
            }
        }
    }
    const std::shared_ptr<ClienteTmdb> tmdb = catalogo->clienteTmdb();
    try {
        // Both searches run at once; each is awaited in turn.
        auto filmes = tmdb->pesquisarTitulos(TmdbKind::movie, limpa);
        auto series = tmdb->pesquisarTitulos(TmdbKind::tv, limpa);
        const QList<ResultadoPesquisaTmdb> rf = co_await filmes;
        // When either search throws, both results are dropped: films already found are not
        // returned alone.
        const QList<ResultadoPesquisaTmdb> rs = co_await series;
        Resultados r;
        for (const ResultadoPesquisaTmdb &x : rf) {
            if (!noCatalogo.contains(x.id)) {
                r.push_back({TmdbKind::movie, x});
            }
        }
        for (const ResultadoPesquisaTmdb &x : rs) {
            if (!noCatalogo.contains(x.id)) {
                r.push_back({TmdbKind::tv, x});
            }
        }
        co_return r;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: pesquisa de títulos para a Lista de Espera falhou (\"%s\"). Causa: %s",
               qUtf8Printable(limpa), e.what());
    }
    co_return Resultados();
}

// The person joins the map before the credits are asked for, so a slow or failed look-up still
// leaves them there. The pair returned is the entry built here, and the filmography is reached
// only through the catalogue.
QCoro::Task<std::pair<QString, InfoPessoa>> adicionarPessoaTmdb(QPointer<ControladorCatalogo> catalogo,
                                                                QString departamento, std::optional<QString> imagem,
                                                                QString nome, qint64 idPessoa) {
    const QString chave = chavePessoa(nome);
    InfoPessoa pessoa;
    pessoa.nome = nome;
    // Any department but "Directing" gives "Elenco", "Writing" included.
    pessoa.papel = departamento == QLatin1String("Directing") ? QStringLiteral("Realizador") : QStringLiteral("Elenco");
    if (!catalogo) {
        co_return std::make_pair(chave, pessoa);
    }
    const auto conhecida = catalogo->pessoas().constFind(chave);
    // A picture the map already holds wins over the one passed in, which only fills a gap.
    if (conhecida != catalogo->pessoas().cend() && !conhecida->imagem.isEmpty()) {
        pessoa.imagem = conhecida->imagem;
    } else {
        pessoa.imagem = imagem.value_or(QString());
    }
    catalogo->juntarPessoas({{chave, pessoa}});
    if (const std::shared_ptr<ClienteTmdb> tmdb = catalogo->clienteTmdb()) {
        try {
            auto pedido = tmdb->creditosCombinados(idPessoa);
            const QList<EntradaFilmografia> creditos = co_await pedido;
            if (catalogo) {
                QStringList ids;
                for (const EntradaFilmografia &e : creditos) {
                    const TituloPtr t = catalogo->armazem().porTmdbId(e.tmdbId);
                    // TMDB numbers films and series separately, so a film credit with id 100 must
                    // not bring in a series whose id is 100.
                    const bool mesmoTipo = t && ((e.tipo == TmdbKind::tv) == (t->tipo == TipoTitulo::serie));
                    // Someone credited twice on one title, say as actor and director, still gets
                    // it once, at the place of the first credit.
                    if (mesmoTipo && !ids.contains(t->id)) {
                        ids.push_back(t->id);
                    }
                }
                // Stored even when no credit matches: the empty list is the answer, and the person
                // counts as asked.
                AcessoPartesCatalogo::pedidosTmdb(*catalogo).definirFilmografia(chave, ids);
            }
        } catch (const std::exception &e) {
            qCInfo(zunaDiagnostico, "DiduZivo: filmografia de \"%s\" no TMDB falhou. Causa: %s",
                   qUtf8Printable(nome), e.what());
            if (catalogo) {
                catalogo->esquecerFilmografia(chave);
            }
        }
    }
    // Done without a client and after a failure too, because the map may have changed in either
    // case.
    if (catalogo) {
        catalogo->notificarSeAtivo();
    }
    co_return std::make_pair(chave, pessoa);
}

QCoro::Task<std::optional<PessoaEncontrada>> procurarPessoa(QPointer<ControladorCatalogo> catalogo, QString nome) {
    auto pesquisa = pesquisarPessoasTmdb(catalogo, nome);
    const QList<ResultadoPessoaTmdb> encontradas = co_await pesquisa;
    if (encontradas.isEmpty() || !catalogo) {
        co_return std::nullopt;
    }
    // The reference points into `encontradas`, which lives in the coroutine's frame, so it holds
    // through the next wait.
    const ResultadoPessoaTmdb &primeira = encontradas.first();
    auto registo = adicionarPessoaTmdb(catalogo, primeira.departamento, primeira.imagem, primeira.nome, primeira.id);
    const std::pair<QString, InfoPessoa> par = co_await registo;
    if (!catalogo) {
        co_return std::nullopt;
    }
    // The key comes from TMDB's spelling of the name, which can differ from the one searched, so
    // the returned key is used and not one made from `nome`.
    PessoaEncontrada r{par.first, par.second, titulosDaPessoa(*catalogo, par.first)};
    co_return r;
}

QList<TituloPtr> titulosDaPessoa(ControladorCatalogo &catalogo, const QString &chave) {
    QList<TituloPtr> r;
    QSet<QString> vistos;
    // Compares the id of the title handed in, after any merging, so two entries that resolve to
    // one title are kept once. An id that resolves to nothing is passed over.
    auto juntar = [&r, &vistos](const TituloPtr &t) {
        if (t && !vistos.contains(t->id)) {
            vistos.insert(t->id);
            r.push_back(t);
        }
    };
    const ListaTitulos titulos = catalogo.titulosCatalogo();
    if (titulos) {
        for (const TituloPtr &t : *titulos) {
            // The cast is read from the catalogue's own title, and the merged one is then shown in
            // its place where there is one.
            if (t->detalhes().cast.contains(chave)) {
                const TituloPtr fundido = catalogo.tituloPorId(t->id);
                juntar(fundido ? fundido : t);
            }
        }
    }
    for (const QString &id : catalogo.pedidosTmdb().filmografia(chave)) {
        juntar(catalogo.tituloPorId(id));
    }
    // Stable, so within a year the titles found by cast stay ahead of those from the filmography.
    std::stable_sort(r.begin(), r.end(), [](const TituloPtr &a, const TituloPtr &b) { return a->year > b->year; });
    return r;
}

} // namespace zuna
