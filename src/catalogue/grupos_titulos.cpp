/*
 * Turns per-source listings into titles in three steps: gather and merge them by key, bring
 * forward the entry that named an existing title, then convert each group. Entry order ties the
 * steps together: a title's id comes from its group's first usable entry, so the id pass belongs
 * after the merge and before the conversion. The merge and the id pass keep their cursors in
 * members, so a caller can run them in slices or use the plain functions that loop to the end.
 * Conversion is either one coroutine with pauses or shares spread over workers.
 */
#include "catalogue/grupos_titulos.h"
#include "platform/diagnostico.h"

#include "catalogue/etiquetas_qualidade.h"
#include "catalogue/partilha_recente.h"
#include "catalogue/identificadores.h"
#include "core/tarefas.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/leitores_painel.h"
#include "net/trabalhador.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace zuna {

// --- merging --------------------------------------------------------------------

JuntarGruposDasFontes::JuntarGruposDasFontes(QList<ListagemFontePtr> listagens)
    : listagens_(std::move(listagens)) {
    // Null listings go first: the loops below and `avancar` dereference each element unchecked,
    // and listing 0 must be a real one because its index serves as the lookup for the later
    // listings.
    listagens_.removeAll(nullptr);
    // Every key of the largest listing is there: the list starts at that size.
    qsizetype filmes = 0, series = 0;
    for (const ListagemFontePtr &l : std::as_const(listagens_)) {
        filmes = std::max(filmes, static_cast<qsizetype>(l->gruposFilmes().tamanho()));
        series = std::max(series, static_cast<qsizetype>(l->gruposSeries().tamanho()));
    }
    reunidos_.filmes.reserve(static_cast<std::size_t>(filmes));
    reunidos_.series.reserve(static_cast<std::size_t>(series));
}

namespace {
// The first listing's groups open the merged list in their own order: when
// each of its keys is one group's, they are copied in without a lookup, and
// its own index finds them for the later listings. Only keys that listing
// lacks then get an entry in `indice`, so a load of one source builds none.
template <typename Grupo>
void juntarGrupo(const Grupo &g, std::size_t listagem, const MapaGrupos<Grupo> &primeira,
                 std::vector<Grupo> &reunidos, QHash<QString, std::size_t> &indice) {
    // If the first listing repeats a key, the shortcut is off for the whole merge: its own groups
    // then go through `indice` too, which is what joins the repeated ones.
    const bool atalho = primeira.chavesUnicas();
    if (atalho && listagem == 0) {
        reunidos.push_back(g);
        return;
    }
    std::size_t posicao = 0;
    // The first listing was copied in order before the others are read, so slot i of its groups is
    // slot i of `reunidos`. A key found in its slot 2 gives position 3, and the entries join
    // `reunidos[2]`.
    if (const Grupo *p = atalho ? primeira.procurar(g.chave) : nullptr) {
        posicao = static_cast<std::size_t>(p - primeira.grupos().data()) + 1;
    } else {
        // Positions are kept one up, so the 0 of a new slot means "not there yet".
        std::size_t &nova = indice[g.chave];
        // With 5 groups already merged, a new key is pushed as the sixth and stores 6; the next
        // listing with that key reads 6 and joins `reunidos[5]`. The whole group is copied on this
        // first meeting, which is why title, year and category come from the earliest listing.
        if (nova == 0) {
            reunidos.push_back(g);
            nova = reunidos.size();
            return;
        }
        posicao = nova;
    }
    // The listings' lists are shared, not copied.
    reunidos[posicao - 1].entradas.juntar(g.entradas);
}
} // namespace

// Resumes from `listagem_`, `grupo_` and `nosFilmes_`. The budget belongs to the call, not to a
// listing: with 300 film groups in the first listing, one call takes 256, and the next takes the
// remaining 44 and has 212 left for the listing after it. With no listings it returns false at
// once.
bool JuntarGruposDasFontes::avancar() {
    int feitos = 0;
    while (listagem_ < listagens_.size()) {
        const ListagemFonte &l = *listagens_[listagem_];
        if (nosFilmes_) {
            const auto &grupos = l.gruposFilmes().grupos();
            while (grupo_ < grupos.size() && feitos < kItensPorPasso) {
                juntarGrupo(grupos[grupo_++], std::size_t(listagem_), listagens_.front()->gruposFilmes(),
                            reunidos_.filmes, indiceFilmes_);
                ++feitos;
            }
            // Groups left here mean the budget ran out inside this listing. Returning before
            // `grupo_` is reset lets the next call go on at the same group.
            if (grupo_ < grupos.size()) {
                return true;
            }
        } else {
            const auto &grupos = l.gruposSeries().grupos();
            while (grupo_ < grupos.size() && feitos < kItensPorPasso) {
                juntarGrupo(grupos[grupo_++], std::size_t(listagem_), listagens_.front()->gruposSeries(),
                            reunidos_.series, indiceSeries_);
                ++feitos;
            }
            if (grupo_ < grupos.size()) {
                return true;
            }
        }
        grupo_ = 0;
        ++listagem_;
        // The cursor goes back to the first listing once, for the series. At the end of the series
        // `nosFilmes_` is already false, so `listagem_` stays at the size and the loop ends.
        if (listagem_ == listagens_.size() && nosFilmes_) {
            // Films of every listing first, then series.
            nosFilmes_ = false;
            listagem_ = 0;
        }
        // Checked after the cursor has moved, so a budget used up exactly on the last series group
        // reports false straight away, while one used up on the last film group still reports
        // true.
        if (feitos >= kItensPorPasso) {
            return listagem_ < listagens_.size();
        }
    }
    return false;
}

// Empties the pass, so it is called once, after `avancar` has returned false; earlier it would
// hand over a partial merge.
GruposReunidos JuntarGruposDasFontes::resultado() && {
    // The merged groups are kept through the titles and the refinement pass:
    // the spare room of their growth goes.
    const auto semFolga = [](auto &v) {
        // Up to an eighth of spare room is tolerated, since shrinking may move every group. For
        // 800 groups a capacity of 900 stays and 901 is trimmed; below 8 groups the division gives
        // 0, so any spare room is trimmed.
        if (v.capacity() > v.size() + v.size() / 8) {
            v.shrink_to_fit();
        }
    };
    semFolga(reunidos_.filmes);
    semFolga(reunidos_.series);
    return std::move(reunidos_);
}

GruposReunidos juntarGruposDasFontes(const QList<ListagemFontePtr> &listagens) {
    JuntarGruposDasFontes passo(listagens);
    while (passo.avancar()) {
    }
    return std::move(passo).resultado();
}

// The arguments are taken by value because the coroutine may wait on a cache read, and its frame
// must own them until then. An empty `aceitar` accepts every source, and a fresh listing spares
// the cache read. `grupos` is left empty here.
QCoro::Task<ListagensReunidas> recolherListagens(QStringList idsFontes,
                                                 QHash<QString, ListagemFontePtr> frescas,
                                                 std::function<bool(const QString &)> aceitar,
                                                 LerListagemGuardada lerGuardada) {
    ListagensReunidas r;
    for (const QString &id : std::as_const(idsFontes)) {
        if (aceitar && !aceitar(id)) {
            continue;
        }
        ListagemFontePtr l = frescas.value(id);
        if (!l && lerGuardada) {
            try {
                auto leitura = lerGuardada(id);
                l = co_await std::move(leitura);
            } catch (const std::exception &e) {
                // The failure is recorded per source and the loop goes on with `l` still null. The
                // `try` also covers a reader that throws before it returns its task.
                r.falhas.push_back({id, QString::fromUtf8(e.what())});
                qCInfo(zunaDiagnostico).noquote()
                    << QStringLiteral("DiduZivo: falha a LER a listagem de %1: %2")
                           .arg(id, QString::fromUtf8(e.what()));
            }
        }
        // A null without an exception means the source has neither a fresh nor a cached listing;
        // it is skipped without an entry in `falhas`.
        if (l) {
            r.listagens.push_back(std::move(l));
        }
    }
    co_return r;
}

QCoro::Task<ListagensReunidas> reunirListagens(QStringList idsFontes,
                                               QHash<QString, ListagemFontePtr> frescas,
                                               std::function<bool(const QString &)> aceitar,
                                               LerListagemGuardada lerGuardada) {
    auto recolha = recolherListagens(std::move(idsFontes), std::move(frescas), std::move(aceitar),
                                     std::move(lerGuardada));
    ListagensReunidas r = co_await recolha;
    // The listings are immutable and shared: a worker merges them while the
    // interface thread carries on.
    auto juncao = emTrabalhador([listagens = r.listagens] { return juntarGruposDasFontes(listagens); });
    // The worker got its own copy of the list of pointers, so `r` is not shared with it; listings
    // and failures stay in `r` and only the groups are filled in.
    r.grupos = co_await juncao;
    co_return r;
}

// --- stable ids ------------------------------------------------------------------

ManterIdsDosTitulos::ManterIdsDosTitulos(GruposReunidos &grupos, const std::vector<TituloPtr> &titulosAtuais)
    : grupos_(grupos), titulos_(titulosAtuais) {
}

namespace {
// A title id read back into the source id and number an entry composes it from
// (prefix + source + ":" + number, or prefix + number), so entries are compared
// without composing an id for each.
struct IdTitulo {
    // A view into the id string given to the constructor, which must outlive this object. Empty
    // for an id without a source.
    QStringView fonte;
    qint64 numero = 0;
    bool valido = false;

    IdTitulo(const QString &id, QLatin1String prefixo) {
        if (!id.startsWith(prefixo)) {
            return;
        }
        const QStringView resto = QStringView(id).mid(prefixo.size());
        // The last colon splits, so a source id may hold colons itself: with prefix "xm",
        // "xma:b:7" gives source "a:b" and number 7, and "xm42" gives no source and 42. "xm:7" is
        // not valid, as its colon has no source before it.
        const qsizetype doisPontos = resto.lastIndexOf(QLatin1Char(':'));
        const QStringView texto = doisPontos < 0 ? resto : resto.mid(doisPontos + 1);
        fonte = doisPontos < 0 ? QStringView() : resto.left(doisPontos);
        bool ok = false;
        numero = texto.toLongLong(&ok);
        // Only the plain decimal form is one an entry composes ("07" is not).
        valido = ok && texto == QString::number(numero) && (doisPontos < 0 || !fonte.isEmpty());
    }
    bool de(const QString &idFonte, qint64 n) const { return valido && n == numero && idFonte == fonte; }
};

// Conversion names a title after the first usable entry, so putting the matching entry in front
// keeps the id. When no entry matches, or the old id does not parse, the order stays as merged and
// the title may get another id. A group of one entry has nothing to reorder.
template <typename Grupo, typename NumeroDe>
void trazerParaAFrente(Grupo &g, const QHash<QString, QString> &ids, QLatin1String prefixo,
                       NumeroDe numeroDe) {
    if (g.entradas.size() < 2) {
        return;
    }
    const auto it = ids.constFind(g.chave);
    if (it == ids.constEnd()) {
        return;
    }
    const IdTitulo alvo(*it, prefixo);
    // Read through a const view: a write access would copy a list the group shares.
    const auto &entradas = std::as_const(g.entradas);
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        if (alvo.de(entradas[i].idFonte, numeroDe(entradas[i]))) {
            // The move reorders the very list being walked, so the search stops at once.
            g.entradas.moverParaAFrente(i);
            return;
        }
    }
}
} // namespace

// Three phases share one budget: collect the ids of the current titles, then go through the film
// groups, then the series groups. No group is touched before every title is read, since an early
// group could miss its id. Both the groups and the titles are held by reference and must outlive
// the pass.
bool ManterIdsDosTitulos::avancar() {
    int feitos = 0;
    while (titulo_ < titulos_.size()) {
        const TituloPtr &t = titulos_[titulo_++];
        // Empty slots and titles without a key cannot be matched to a group. If two titles of a
        // kind share a key, the later one's id replaces the earlier one's.
        if (t && t->chaveDedupe) {
            (t->tipo == TipoTitulo::serie ? idsSeries_ : idsFilmes_).insert(*t->chaveDedupe, t->id);
        }
        if (++feitos >= kItensPorPasso) {
            return true;
        }
    }
    // With no earlier ids there is nothing to keep, so the groups are not walked at all.
    if (idsFilmes_.isEmpty() && idsSeries_.isEmpty()) {
        return false;
    }
    while (filme_ < grupos_.filmes.size()) {
        trazerParaAFrente(grupos_.filmes[filme_++], idsFilmes_, QLatin1String("xm"),
                          [](const FilmeListagem &e) { return e.streamId; });
        if (++feitos >= kItensPorPasso) {
            return true;
        }
    }
    while (serie_ < grupos_.series.size()) {
        trazerParaAFrente(grupos_.series[serie_++], idsSeries_, QLatin1String("xs"),
                          [](const SerieListagem &e) { return e.seriesId; });
        if (++feitos >= kItensPorPasso) {
            return true;
        }
    }
    return false;
}

void manterIdsDosTitulos(GruposReunidos &grupos, const std::vector<TituloPtr> &titulosAtuais) {
    ManterIdsDosTitulos passo(grupos, titulosAtuais);
    while (passo.avancar()) {
    }
}

// --- groups into titles ----------------------------------------------------------

namespace {
// The source lists of a load's titles repeat a few combinations (each source
// alone, every source together, ...): titles listing the same sources in the same
// order hold one shared copy instead of a list each.
struct FontesTitulos;
// The range copy makes a list sized to its elements; a plain copy would share the caller's buffer,
// spare room included.
QStringList fontesPartilhadas(const QStringList &fontes) {
    return partilhaRecente<FontesTitulos>(fontes,
                                          [](const QStringList &f) { return QStringList(f.cbegin(), f.cend()); });
}

// The body of both conversions: `pedir(porFonte[fonte], entrada)` gives the
// entry's address or throws when the source cannot give one; an entry whose
// source is missing from `porFonte` (or empty there) has no client.
template <typename Mapa, typename Pedir>
TituloPtr filmeDoGrupo(const GrupoFilmes &grupo, const Mapa &porFonte, const Pedir &pedir, const QDateTime &agora) {
    auto t = std::make_shared<Titulo>();
    const FilmeListagem *primeira = nullptr;
    const qsizetype n = grupo.entradas.size();
    t->fontesRotulos.reserve(n);
    t->fontesUrl.reserve(n);
    t->fontesOrigem.reserve(n);
    for (const FilmeListagem &e : grupo.entradas) {
        // Both a missing source and an empty value in the map end up here, so the entry adds to
        // none of the three parallel lists and their indices stay aligned.
        const auto daFonte = porFonte.constFind(e.idFonte);
        if (daFonte == porFonte.constEnd() || !*daFonte) {
            continue;
        }
        EnderecoFonte url;
        // An address that cannot be given costs the film this one entry only; the call comes
        // before any list grows, so a throw leaves no half-added source.
        try {
            url = pedir(*daFonte, e);
        } catch (const std::exception &erro) {
            qCInfo(zunaDiagnostico).noquote() << QStringLiteral("DiduZivo: filme %1 de %2 sem endereço: %3")
                                                     .arg(e.streamId)
                                                     .arg(e.idFonte, QString::fromUtf8(erro.what()));
            continue;
        }
        // This is the first entry with an address, not necessarily the group's first: if A has no
        // client and B does, the id, rating and poster come from B. `tmdbId` may come from a later
        // entry still.
        if (!primeira) {
            primeira = &e;
        }
        if (!t->tmdbId) {
            t->tmdbId = e.tmdbId;
        }
        t->fontesRotulos.push_back(e.nome);
        t->fontesUrl.push_back(std::move(url));
        t->fontesOrigem.push_back(e.idFonte);
    }
    // A film with no address at all gives no title; `converter` drops it, while the worker version
    // keeps an empty slot.
    if (!primeira) {
        return nullptr;
    }

    const QList<qsizetype> ordem = ordemPorQualidade(t->fontesRotulos);
    // Ascending distinct indices mean the order is already right and the lists stay as they are.
    // An order of 2, 0, 1 rebuilds all three lists together, so that one index still names the
    // same source in labels, addresses and origins.
    const bool jaPorOrdem = std::is_sorted(ordem.begin(), ordem.end());
    if (!jaPorOrdem) {
        QStringList rotulos, origens;
        EnderecosFontes urls;
        rotulos.reserve(ordem.size());
        urls.reserve(ordem.size());
        origens.reserve(ordem.size());
        for (qsizetype i : ordem) {
            rotulos.push_back(t->fontesRotulos[i]);
            urls.push_back(t->fontesUrl.endereco(i));
            origens.push_back(t->fontesOrigem[i]);
        }
        t->fontesRotulos = std::move(rotulos);
        t->fontesUrl = std::move(urls);
        t->fontesOrigem = std::move(origens);
    }
    // Done after the reordering, because the shared copy has to match the final order.
    t->fontesOrigem = fontesPartilhadas(t->fontesOrigem);
    partilharTextosIguais(t->fontesRotulos);
    // The id follows `primeira`, not the best quality, so a better copy appearing in another
    // source does not by itself rename the film.
    t->id = comporChaveTitulo(QStringLiteral("xm"), primeira->idFonte, primeira->streamId);
    t->tipo = TipoTitulo::filme;
    t->title = grupo.titulo;
    t->year = grupo.ano.value_or(0);
    t->rating = primeira->rating.value_or(0);
    t->poster = primeira->icone.value_or(QString());
    // Counts only the entries that gave an address, so it can be lower than the group's size.
    t->sources = static_cast<int>(t->fontesUrl.size());
    t->addedAt = primeira->adicionado.value_or(agora);
    t->category = grupo.categoria;
    t->chaveDedupe = grupo.chave;
    return t;
}
} // namespace

TituloPtr Titulo::deGrupoFilmes(const GrupoFilmes &grupo, const ClientesPorFonte &clientes,
                                const QDateTime &agora) {
    const auto pedir = [](const std::shared_ptr<ClienteFonte> &cliente, const FilmeListagem &e) {
        return cliente->urlFilme(e.streamId, e.extensao);
    };
    return filmeDoGrupo(grupo, clientes, pedir, agora);
}

TituloPtr Titulo::deGrupoFilmes(const GrupoFilmes &grupo, const EnderecosFilmes &enderecos,
                                const QDateTime &agora) {
    const auto pedir = [](const EnderecoFilmeGuardado &endereco, const FilmeListagem &e) {
        return endereco(e.streamId, e.extensao);
    };
    return filmeDoGrupo(grupo, enderecos, pedir, agora);
}

EnderecosFilmes enderecosFilmesDe(const ClientesPorFonte &clientes) {
    return resolvedoresPorFonte(clientes, &ClienteFonte::enderecosFilmesGuardados);
}

// No address is asked for here, so every entry counts as a source and the id comes from the front
// one, the entry `ManterIdsDosTitulos` may have moved there. Genres, synopsis and images come from
// that entry alone, even when it lacks them; only `tmdbId` falls back to later entries.
TituloPtr Titulo::deGrupoSeries(const GrupoSeries &grupo, const QDateTime &agora) {
    if (grupo.entradas.isEmpty()) {
        return nullptr;
    }
    const SerieListagem &primeira = grupo.entradas.front();
    auto t = std::make_shared<Titulo>();
    t->id = comporChaveTitulo(QStringLiteral("xs"), primeira.idFonte, primeira.seriesId);
    t->tipo = TipoTitulo::serie;
    t->title = grupo.titulo;
    t->year = grupo.ano.value_or(0);
    t->genres = primeira.generos;
    t->rating = primeira.rating.value_or(0);
    t->synopsis = primeira.sinopse.value_or(QString());
    t->poster = primeira.capa.value_or(QString());
    t->backdrop = primeira.backdrop.value_or(QString());
    t->sources = static_cast<int>(grupo.entradas.size());
    t->addedAt = primeira.ultimaModificacao.value_or(agora);
    t->category = grupo.categoria;
    t->chaveDedupe = grupo.chave;
    // At their final size: the titles keep these lists for the catalogue's life
    // (the sources list is then swapped for its shared copy).
    SeriesTitulo &series = t->alterarSeries();
    series.ids.reserve(t->sources);
    series.rotulos.reserve(t->sources);
    for (const SerieListagem &e : grupo.entradas) {
        if (!t->tmdbId) {
            t->tmdbId = e.tmdbId;
        }
        series.fontes.push_back(e.idFonte);
        series.ids.push_back(e.seriesId);
        series.rotulos.push_back(e.nome);
    }
    series.fontes = fontesPartilhadas(series.fontes);
    partilharTextosIguais(series.rotulos);
    return t;
}

namespace {
// The frame owns the groups, so the loop's reference stays valid across a pause. Since empty
// results are dropped, positions in the result need not match those of the groups.
template <typename Grupo>
QCoro::Task<std::vector<TituloPtr>> converter(std::vector<Grupo> grupos,
                                              std::function<TituloPtr(const Grupo &)> conversao) {
    std::vector<TituloPtr> titulos;
    titulos.reserve(grupos.size());
    QElapsedTimer desdePausa;
    desdePausa.start();
    for (const Grupo &g : grupos) {
        if (TituloPtr t = conversao(g)) {
            titulos.push_back(std::move(t));
        }
        if (desdePausa.elapsed() > 7) {
            co_await proximaVolta();
            // Restarted after the wait, so time spent in the event loop does not count towards the
            // next slice.
            desdePausa.restart();
        }
    }
    co_return titulos;
}
} // namespace

namespace {
// `grupos` must not be null. Each share's job holds the shared pointer and its own copy of
// `conversao`, so both stay alive as long as a worker needs them.
template <typename Grupo>
QCoro::Task<std::vector<TituloPtr>> converterNosTrabalhadores(std::shared_ptr<const std::vector<Grupo>> grupos,
                                                              std::function<TituloPtr(const Grupo &)> conversao) {
    // A share of a few thousand groups at least, so small catalogues stay on one worker.
    constexpr std::size_t kMinimoPorParte = 4096;
    const std::size_t n = grupos->size();
    const auto fios = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    // 100 groups divide to 0 and are raised to one share; 10000 give 2, if there are that many
    // threads. The thread count is held to at least 1 above, as the clamp needs an upper bound no
    // lower than its lower one.
    const std::size_t partes = std::clamp<std::size_t>(n / kMinimoPorParte, 1, fios);
    std::vector<QCoro::Task<std::vector<TituloPtr>>> tarefas;
    tarefas.reserve(partes);
    for (std::size_t p = 0; p < partes; ++p) {
        // Each share ends where the next begins, so rounding neither skips nor repeats a group:
        // 12290 groups in 3 shares give 0 to 4096, 4096 to 8193 and 8193 to 12290.
        const std::size_t inicio = n * p / partes;
        const std::size_t fim = n * (p + 1) / partes;
        auto trabalho = [grupos, conversao, inicio, fim] {
            std::vector<TituloPtr> titulos;
            titulos.reserve(fim - inicio);
            for (std::size_t i = inicio; i < fim; ++i) {
                // Null results are pushed too, which keeps slot i of the result on group i.
                titulos.push_back(conversao((*grupos)[i]));
            }
            return titulos;
        };
        tarefas.push_back(emTrabalhador(std::move(trabalho)));
    }
    std::vector<TituloPtr> titulos;
    titulos.reserve(n);
    // Every share is handed out before the first wait, and they are awaited in share order, so the
    // result keeps the groups' order whichever worker ends first.
    for (QCoro::Task<std::vector<TituloPtr>> &tarefa : tarefas) {
        std::vector<TituloPtr> parte = co_await tarefa;
        titulos.insert(titulos.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
    }
    co_return titulos;
}
} // namespace

QCoro::Task<std::vector<TituloPtr>>
converterGruposNosTrabalhadores(std::shared_ptr<const std::vector<GrupoFilmes>> grupos,
                                std::function<TituloPtr(const GrupoFilmes &)> conversao) {
    auto trabalho = converterNosTrabalhadores(std::move(grupos), std::move(conversao));
    std::vector<TituloPtr> titulos = co_await std::move(trabalho);
    co_return titulos;
}

QCoro::Task<std::vector<TituloPtr>>
converterGruposNosTrabalhadores(std::shared_ptr<const std::vector<GrupoSeries>> grupos,
                                std::function<TituloPtr(const GrupoSeries &)> conversao) {
    auto trabalho = converterNosTrabalhadores(std::move(grupos), std::move(conversao));
    std::vector<TituloPtr> titulos = co_await std::move(trabalho);
    co_return titulos;
}

QCoro::Task<std::vector<TituloPtr>>
converterGruposEmTitulos(std::vector<GrupoFilmes> grupos,
                         std::function<TituloPtr(const GrupoFilmes &)> conversao) {
    auto trabalho = converter(std::move(grupos), std::move(conversao));
    std::vector<TituloPtr> titulos = co_await std::move(trabalho);
    co_return titulos;
}

QCoro::Task<std::vector<TituloPtr>>
converterGruposEmTitulos(std::vector<GrupoSeries> grupos,
                         std::function<TituloPtr(const GrupoSeries &)> conversao) {
    auto trabalho = converter(std::move(grupos), std::move(conversao));
    std::vector<TituloPtr> titulos = co_await std::move(trabalho);
    co_return titulos;
}

} // namespace zuna
