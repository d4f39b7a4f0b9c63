/*
 * Derives the merged title list from the store's groups of titles sharing a TMDB id, then filters
 * it by settings and profile. `titulosFundidos` also fills the alias and merged-title tables, so
 * the id lookups first go through the cached list to have them ready. A large set of groups is not
 * fused on the read: the plain list is returned while a coroutine fills the fusion cache in
 * slices, then drops the cached list and notifies. The cached merged list and the channel map
 * carry no check of their own, so changes in the store must be told through the methods that reset
 * them.
 */
#include "catalogue/vista_fundida.h"

#include "catalogue/executar_em_fatias.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"

#include <QElapsedTimer>

#include <algorithm>

namespace zuna {

VistaFundida::VistaFundida(const ArmazemTitulos &armazem, qsizetype limiarSincrono, std::function<void()> notificar)
    : armazem_(armazem), limiarSincrono_(limiarSincrono), notificar_(std::move(notificar)) {}

void VistaFundida::catalogoInstalado() {
    listaFundida_.reset();
    // With the flag down, the next read checks the group count again before it fuses.
    // `cacheFusao_` is kept across catalogues.
    aquecido_ = false;
    canaisMudaram();
}

void VistaFundida::titulosMudaramNoLugar() {
    // The lists derived from the list object are made again.
    listaFundida_.reset();
    // When nothing is fused, the merged list is the store's own object, so a change in place would
    // leave `entrada` equal and the old filtered result would be served. `aquecido_` is left as it
    // is: after a finished fusion the next read fuses again directly.
    visiveis_ = {};
}

void VistaFundida::canaisMudaram() {
    mapaCanais_.reset();
    canaisVisiveis_ = {};
}

// The remembered key starts at -1, the key for no limit, so a first call without a limit reports
// no change. A call that returns true has also recorded the new key, so repeating it returns
// false.
bool VistaFundida::limiteIdadeMudou() {
    const int chave = chaveLimiteIdade();
    if (chave == limiteIdadeAvisado_) {
        return false;
    }
    limiteIdadeAvisado_ = chave;
    return true;
}

QSet<QString> VistaFundida::conjuntoEmUso() const {
    if (!idsEmUso_) {
        return {};
    }
    const QStringList ids = idsEmUso_();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Keeps `aliases_` and `fundidos_` in step with the list it returns: both are emptied when the
// store's plain list is returned because nothing is grouped or because the warm-up is still to
// finish.
ListaTitulos VistaFundida::titulosFundidos() {
    const ListaTitulos &titulos = armazem_.titulos();
    if (armazem_.duplicados().isEmpty()) {
        aliases_.clear();
        fundidos_.clear();
        return titulos;
    }
    if (!aquecido_) {
        // Counted, not gathered: a large catalogue only starts the warm-up here.
        if (armazem_.contarAgrupados() >= limiarSincrono_) {
            iniciarAquecimento();
            aliases_.clear();
            fundidos_.clear();
            return titulos;
        }
    }
    std::vector<TituloPtr> agrupados = armazem_.agrupados();
    // From here on reads fuse directly whatever the group count, until a new catalogue is
    // installed. A finished warm-up raises the same flag, having filled `cacheFusao_` for this
    // call.
    aquecido_ = true;
    const QSet<QString> emUso = conjuntoEmUso();
    ResultadoFusao r = fundirDuplicados(
        std::move(agrupados), [&emUso](const QString &id) { return emUso.contains(id); }, cacheFusao_);
    aliases_ = std::move(r.aliases);
    fundidos_ = std::move(r.fundidos);
    if (aliases_.isEmpty()) {
        return titulos;
    }
    // Only titles that share a TMDB id can be fused away or stand for others:
    // look those up by object, so the walk over the whole list does no lookups.
    std::vector<TituloPtr> substituto(titulos->size());
    std::vector<char> fora(titulos->size(), 0);
    for (const QList<qsizetype> &posicoes : armazem_.duplicados()) {
        for (const qsizetype p : posicoes) {
            const auto i = static_cast<std::size_t>(p);
            // `porObjeto` has three answers: no entry leaves the title alone, a null entry drops
            // it, and a title takes its place. With A mapped to F, B to null and C absent, the
            // list A, B, C becomes F, C.
            const auto f = r.porObjeto.constFind((*titulos)[i].get());
            if (f == r.porObjeto.constEnd()) {
                continue;
            }
            if (*f) {
                substituto[i] = *f;
            } else {
                fora[i] = 1;
            }
        }
    }
    std::vector<TituloPtr> lista;
    lista.reserve(titulos->size());
    for (std::size_t i = 0; i < titulos->size(); ++i) {
        if (fora[i]) {
            continue;
        }
        lista.push_back(substituto[i] ? substituto[i] : (*titulos)[i]);
    }
    return partilhar(std::move(lista));
}

ListaTitulos VistaFundida::titulosFundidosEmCache() {
    // Held until one of the store's change calls or the end of a warm-up resets it, so during a
    // warm-up this can be the plain list.
    if (!listaFundida_) {
        listaFundida_ = titulosFundidos();
    }
    return listaFundida_;
}

void VistaFundida::iniciarAquecimento() {
    if (aquecimentoEmCurso_) {
        return;
    }
    // Raised before the task starts, so reads during the warm-up do not start a second one. The
    // ids in use, the groups and the revision are taken now: the coroutine works on this snapshot,
    // not on the store as it later becomes.
    aquecimentoEmCurso_ = true;
    const QSet<QString> emUso = conjuntoEmUso();
    iniciarTarefa(aquecerFusao(QPointer<VistaFundida>(this), armazem_.agrupados(), armazem_.revisao(),
                               [emUso](const QString &id) { return emUso.contains(id); }));
}

// Static, with a guarded pointer in place of `this`, because the view may be destroyed during a
// suspension: `vista` is tested again before a member is touched.
QCoro::Task<> VistaFundida::aquecerFusao(QPointer<VistaFundida> vista, std::vector<TituloPtr> agrupados, int revisao,
                                         TesteEmUso emUso) {
    // The read that asked for the warm-up is answered first, and the job's
    // tables are set up in a turn of their own: neither joins a slice.
    co_await proximaVolta();
    if (!vista) {
        co_return;
    }
    QElapsedTimer relogio;
    relogio.start();
    // Read before the groups are moved into the job, since the closing message needs the count.
    const auto total = static_cast<long long>(agrupados.size());
    auto job =
        std::make_shared<FusaoDuplicados>(std::move(agrupados), std::move(emUso), vista->cacheFusao_);
    co_await proximaVolta();
    if (!vista) {
        co_return;
    }
    std::exception_ptr erro;
    try {
        // The job writes into the view's cache: it stops with the view.
        PassoFatia passo = [vista, job] { return vista && job->avancar(); };
        auto tarefa = zuna::executarEmFatias(std::move(passo));
        co_await tarefa;
        // Only the cache was wanted: the job's lists go in slices as well. Each
        // pass, and what follows them, starts a turn of its own: a pass only
        // knows the time its own slices took, not what ran before it in the turn.
        co_await proximaVolta();
        PassoFatia libertar = [job] { return job->libertar(); };
        auto libertacao = zuna::executarEmFatias(std::move(libertar));
        co_await libertacao;
        co_await proximaVolta();
    } catch (...) {
        // Kept until the running flag is cleared below. Thrown straight on from here, it would
        // leave the flag up and `iniciarAquecimento` would refuse every later warm-up.
        erro = std::current_exception();
    }
    if (!vista) {
        co_return;
    }
    vista->aquecimentoEmCurso_ = false;
    if (erro) {
        std::rethrow_exception(erro);
    }
    // If the revision moved while the job ran, the flag stays down, so the next read of a large
    // set starts another warm-up. The cached list is dropped either way, and before the
    // notification, so listeners that read at once do not get the old one back.
    if (vista->armazem_.revisao() == revisao) {
        vista->aquecido_ = true;
    }
    vista->listaFundida_.reset();
    vista->notificar_();
    qCInfo(zunaDiagnostico, "DiduZivo: fusão dos títulos repetidos em fundo: %lld títulos vistos, em %lld ms.", total,
           static_cast<long long>(relogio.elapsed()));
}

// The cached list is asked for only because building it fills the two tables. An id that was fused
// away resolves to the id standing for it and then to the merged title; an id outside any fusion
// falls through to the store.
TituloPtr VistaFundida::tituloPorId(const QString &id) {
    titulosFundidosEmCache();
    const QString alvo = aliases_.value(id, id);
    if (const auto f = fundidos_.constFind(alvo); f != fundidos_.constEnd()) {
        return *f;
    }
    return armazem_.titulo(alvo);
}

// A title outside the fusion comes back as the very object given, without a store lookup. `titulo`
// must not be null.
TituloPtr VistaFundida::tituloFundidoDe(const TituloPtr &titulo) {
    titulosFundidosEmCache();
    const QString alvo = aliases_.value(titulo->id, titulo->id);
    return fundidos_.value(alvo, titulo);
}

int VistaFundida::chaveLimiteIdade() const {
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    if (!perfil || !perfil->idadeMax) {
        return -1;
    }
    // Packs both settings into one integer: a limit of 12 gives 25 when unclassified titles are
    // allowed and 24 when they are not. Limits of 0 or more cannot collide with the -1 that means
    // no limit.
    return *perfil->idadeMax * 2 + (perfil->permitirSemClassificacao ? 1 : 0);
}

bool VistaFundida::permitidoAoPerfil(const Titulo &titulo) const {
    return titulo.permitidoParaPerfil(perfilAtual_ ? perfilAtual_() : std::nullopt);
}

// Null stands both for an unknown id and for a title the profile may not see.
TituloPtr VistaFundida::tituloPermitidoPorId(const QString &id) {
    TituloPtr t = tituloPorId(id);
    return t && permitidoAoPerfil(*t) ? t : nullptr;
}

ListaTitulos VistaFundida::titulosVisiveis(const Definicoes &definicoes) {
    const ListaTitulos lista = titulosFundidosEmCache();
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    const std::optional<int> idadeMax = perfil ? perfil->idadeMax : std::nullopt;
    const bool semClassificacao = perfil && perfil->permitirSemClassificacao;
    // The list is compared as an object, so a newly merged list makes the filter run again, as
    // does a new settings revision. The age limit is compared by value, since the profile callback
    // can answer differently without either of those changing.
    if (visiveis_.entrada == lista && visiveis_.revisaoDefinicoes == definicoes.revisao() &&
        visiveis_.idadeMax == idadeMax && visiveis_.permitirSemClassificacao == semClassificacao) {
        return visiveis_.resultado;
    }
    // A kids profile's age limit applies here, once, so every browsing surface
    // (rows, carousel, grids, search, the random draws) reads titles within it.
    auto permitido = [&](const Titulo &t) { return !idadeMax || t.permitidoParaPerfil(perfil); };
    ListaTitulos resultado;
    if (!idadeMax && !definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::filme) &&
        !definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::serie) &&
        !definicoes.temFontesEscondidas()) {
        // With nothing to filter, the same list object is passed on, which spares a walk and a
        // copy.
        resultado = lista;
    } else {
        // Each source and each category is asked of the settings once per run and then remembered,
        // so later titles cost only a hash lookup.
        QHash<QString, bool> fonteVisivel;
        QHash<QString, bool> categoriaVisivel;
        std::vector<TituloPtr> filtrados;
        for (const TituloPtr &t : *lista) {
            if (!permitido(*t)) {
                continue;
            }
            const QString fonte = fonteDoId(t->id);
            auto fv = fonteVisivel.constFind(fonte);
            if (fv == fonteVisivel.constEnd()) {
                fv = fonteVisivel.insert(fonte, definicoes.fonteVisivel(fonte));
            }
            if (!*fv) {
                continue;
            }
            // Without a category, only the age limit and the source can hide a title.
            if (!t->category) {
                filtrados.push_back(t);
                continue;
            }
            const bool serie = t->tipo == TipoTitulo::serie;
            // Films and series have separate hidden categories, so the kind is part of the key:
            // source `a` with category `Drama` gives `s|a|Drama` for a series and `f|a|Drama` for
            // a film.
            const QString chave = (serie ? QStringLiteral("s|") : QStringLiteral("f|")) + fonte +
                                  QLatin1Char('|') + *t->category;
            auto cv = categoriaVisivel.constFind(chave);
            if (cv == categoriaVisivel.constEnd()) {
                cv = categoriaVisivel.insert(
                    chave, definicoes.categoriaVisivel(serie ? Definicoes::TipoCategoria::serie
                                                             : Definicoes::TipoCategoria::filme,
                                                       fonte, *t->category));
            }
            if (*cv) {
                filtrados.push_back(t);
            }
        }
        resultado = partilhar(std::move(filtrados));
    }
    visiveis_ = {lista, definicoes.revisao(), idadeMax, semClassificacao, resultado};
    return resultado;
}

ListaCanais VistaFundida::canaisVisiveis(const Definicoes &definicoes) {
    const ListaCanais &canais = armazem_.canais();
    if (canaisVisiveis_.entrada == canais && canaisVisiveis_.revisaoDefinicoes == definicoes.revisao()) {
        return canaisVisiveis_.resultado;
    }
    ListaCanais resultado;
    if (!definicoes.temCategoriasEscondidas(Definicoes::TipoCategoria::canal) &&
        !definicoes.temFontesEscondidas()) {
        resultado = canais;
    } else {
        // The hidden keys are matched as whole texts, so `chaveCategoriaFonte` must build them in
        // the same form as the settings list them.
        const QStringList escondidas = definicoes.categoriasEscondidas(Definicoes::TipoCategoria::canal);
        const QSet<QString> chaves(escondidas.cbegin(), escondidas.cend());
        std::vector<CanalPtr> filtrados;
        for (const CanalPtr &c : *canais) {
            const QString fonte = fonteDoId(c->id);
            if (definicoes.fonteVisivel(fonte) && !chaves.contains(chaveCategoriaFonte(fonte, c->cat))) {
                filtrados.push_back(c);
            }
        }
        resultado = partilharCanais(std::move(filtrados));
    }
    canaisVisiveis_ = {canais, definicoes.revisao(), resultado};
    return resultado;
}

CanalPtr VistaFundida::canalPorId(const QString &id) {
    // Built on the first lookup and kept until `canaisMudaram`. If two channels share an id the
    // later one wins, and an unknown id gives null.
    if (!mapaCanais_) {
        QHash<QString, CanalPtr> mapa;
        const ListaCanais &canais = armazem_.canais();
        mapa.reserve(static_cast<qsizetype>(canais->size()));
        for (const CanalPtr &c : *canais) {
            mapa.insert(c->id, c);
        }
        mapaCanais_ = std::move(mapa);
    }
    return mapaCanais_->value(id);
}

// Answers from the TMDB ids in the title's details when at least one of the two lists finds
// something, even if the other stays empty. Otherwise visible titles sharing a genre stand in, the
// recommended ones by rating and the similar ones by year.
TitulosRelacionados VistaFundida::recomendadosESemelhantes(const TituloPtr &titulo,
                                                                  const Definicoes &definicoes,
                                                                  std::optional<int> limite) {
    titulosFundidosEmCache();
    // The titles TMDB names are held to the profile's age limit as the visible
    // titles are; categories play no part here.
    const std::optional<Perfil> perfil = perfilAtual_ ? perfilAtual_() : std::nullopt;
    auto pelosTmdb = [&](const QList<qint64> &ids) {
        QList<TituloPtr> lista;
        QSet<QString> vistos;
        for (const qint64 tmdb : ids) {
            TituloPtr t = armazem_.porTmdbId(tmdb);
            if (!t) {
                continue;
            }
            // The store's title is swapped for its merged one. Different TMDB ids may then lead to
            // the same title, hence the check on the final id, which keeps its first position.
            const QString alvo = aliases_.value(t->id, t->id);
            t = fundidos_.value(alvo, t);
            if (vistos.contains(t->id)) {
                continue;
            }
            vistos.insert(t->id);
            if (definicoes.fonteVisivel(fonteDoId(t->id)) && t->permitidoParaPerfil(perfil)) {
                lista.push_back(t);
            }
        }
        return lista;
    };
    TitulosRelacionados r{pelosTmdb(titulo->detalhes().recomendadosTmdbIds),
                          pelosTmdb(titulo->detalhes().semelhantesTmdbIds)};
    if (!r.recomendados.isEmpty() || !r.semelhantes.isEmpty() || titulo->genres.isEmpty()) {
        return r;
    }
    const QSet<QString> generos(titulo->genres.cbegin(), titulo->genres.cend());
    QList<TituloPtr> candidatos;
    // The loop walks a list reached through a temporary pointer. The copy held in `visiveis_`
    // keeps that list alive, so nothing in the body may cause the visible list to be rebuilt.
    for (const TituloPtr &t : *titulosVisiveis(definicoes)) {
        if (t->id == titulo->id) {
            continue;
        }
        if (std::any_of(t->genres.cbegin(), t->genres.cend(),
                        [&](const QString &g) { return generos.contains(g); })) {
            candidatos.push_back(t);
        }
    }
    // With a limit, only the best so far are kept in order, which avoids sorting a copy of all
    // candidates. For a limit of 2 and ratings 7, 9, 8 the list goes 7, then 9 7, then 9 8 once
    // the 7 is pushed out.
    auto ordenar = [&](auto antes) {
        if (!limite) {
            QList<TituloPtr> copia = candidatos;
            std::stable_sort(copia.begin(), copia.end(), antes);
            return copia;
        }
        QList<TituloPtr> melhores;
        for (const TituloPtr &c : std::as_const(candidatos)) {
            if (melhores.size() >= *limite && !antes(c, melhores.last())) {
                continue;
            }
            // After every title it does not sort before: ties keep visible order.
            const auto pos = std::upper_bound(melhores.begin(), melhores.end(), c, antes);
            melhores.insert(pos, c);
            if (melhores.size() > *limite) {
                melhores.removeLast();
            }
        }
        return melhores;
    };
    r.recomendados = ordenar([](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
    r.semelhantes = ordenar([](const TituloPtr &a, const TituloPtr &b) { return a->year > b->year; });
    return r;
}

ContagemFonte VistaFundida::contagemDaFonte(const QString &idFonte) {
    ContagemFonte c;
    for (const CanalPtr &canal : *armazem_.canais()) {
        if (fonteDoId(canal->id) == idFonte) {
            ++c.canais;
        }
    }
    // Counted on the merged list, before hidden categories, hidden sources or the age limit apply.
    // A merged title counts once, for the source in its own id.
    const ListaTitulos lista = titulosFundidosEmCache();
    for (const TituloPtr &t : *lista) {
        if (fonteDoId(t->id) != idFonte) {
            continue;
        }
        if (t->tipo == TipoTitulo::serie) {
            ++c.series;
        } else {
            ++c.filmes;
        }
    }
    return c;
}

} // namespace zuna
