/*
 * Works out the catalogue's next listings, titles and channels when one source's listing is
 * replaced or removed, in small units so the event loop keeps turning. CalculoPatch compares the
 * old and new groups, indexes the present titles, gathers the keys of the new listings, rebuilds
 * the groups that need it, settles their ids and then emits the titles. The order is fixed,
 * because later phases read the sets and maps that earlier ones fill. The signature helpers decide
 * whether a rebuilt title may keep its resolved details. Channels are regrouped after the slices
 * end, and reconciliarTitulos merges in titles replaced meanwhile.
 */
#include "catalogue/patch_fonte.h"

#include "catalogue/agrupar_canais.h"
#include "catalogue/executar_em_fatias.h"
#include "catalogue/resolucao_tmdb.h"
#include "platform/diagnostico.h"

#include <memory>
#include <tuple>

namespace zuna {

namespace {

// Entry order matters: the first entry with an id wins, so a change in the order of sources can
// change the signature and with it the validity of a stored resolution.
template <typename Entrada> QString primeiroTmdbId(const EntradasGrupo<Entrada> &entradas) {
    for (const Entrada &e : entradas) {
        if (e.tmdbId) {
            return QString::number(*e.tmdbId);
        }
    }
    return {};
}

} // namespace

QString assinaturaGrupo(const GrupoFilmes &grupo) {
    return assinaturaResolucao(grupo.titulo, grupo.ano, primeiroTmdbId(grupo.entradas));
}

QString assinaturaGrupo(const GrupoSeries &grupo) {
    return assinaturaResolucao(grupo.titulo, grupo.ano, primeiroTmdbId(grupo.entradas));
}

bool resolucaoValida(const std::optional<LinhaResolucao> &guardada, const QString &assinatura,
                     qint64 agoraMs) {
    // A changed title, year or first id gives another signature, so a row stored for the old one
    // counts the same as no row.
    if (!guardada || guardada->assinatura != assinatura) {
        return false;
    }
    // The count is capped before it is narrowed to int: a stored 5'000'000'000 becomes 1'000'000
    // instead of wrapping to an unrelated number. With failed attempts the row holds only while
    // its pause lasts; after that the title is due for another try.
    return guardada->tentativas == 0 ||
           resolucaoEmPausa(static_cast<int>(std::min<qint64>(guardada->tentativas, 1'000'000)),
                            guardada->ultimaTentativa, agoraMs);
}

ValidadeResolucao validadePelasResolucoes(QHash<QString, LinhaResolucao> resolucoes, qint64 agoraMs) {
    // The map is shared and const because std::function copies its closure: each copy of the
    // predicate then costs a pointer, not a whole map.
    auto mapa = std::make_shared<const QHash<QString, LinhaResolucao>>(std::move(resolucoes));
    // agoraMs is captured by value, so a whole pass judges pauses against one instant, however
    // many slices it takes.
    return [mapa, agoraMs](const QString &id, const QString &assinatura) {
        const auto it = mapa->constFind(id);
        return it != mapa->constEnd() && resolucaoValida(*it, assinatura, agoraMs);
    };
}

TituloPtr reaproveitarTitulo(const TituloPtr &base, const QString &assinatura, const TituloPtr &atual,
                             const ValidadeResolucao &valida) {
    // An empty predicate means no reuse. The ids are compared before the predicate is asked, since
    // it knows only the id and could not tell that the current title belongs to another work.
    if (base && atual && atual->id == base->id && valida && valida(base->id, assinatura)) {
        return atual->comFontesDe(*base);
    }
    return base;
}

TituloPtr ReaproveitamentoSnapshot::aplicar(const TituloPtr &base, const QString &assinatura) {
    if (!base) {
        return base;
    }
    // A missing id gives a null pointer here, so one test covers both an absent and a null stored
    // title.
    const TituloPtr guardado = titulos.value(base->id);
    if (!guardado || !valida || !valida(base->id, assinatura)) {
        return base;
    }
    // A snapshot in another language still lends its details below; leaving the id out of
    // reaproveitados is what tells the two cases apart.
    if (idiomaSnapshot == idiomaCliente) {
        reaproveitados.insert(base->id);
    }
    return guardado->comFontesDe(*base);
}

namespace {

// Same display title, year and category, and pairwise equal entry fields.
template <typename Grupo, typename Campos>
bool mesmoConteudoPor(const Grupo &a, const Grupo &b, Campos campos) {
    // The size test must come before the loop, which indexes b by the size of a. The key is not
    // compared; passoMudadas already pairs the groups by key.
    if (a.titulo != b.titulo || a.ano != b.ano || a.categoria != b.categoria ||
        a.entradas.size() != b.entradas.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.entradas.size(); ++i) {
        if (campos(a.entradas[i]) != campos(b.entradas[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool mesmoConteudo(const GrupoFilmes &a, const GrupoFilmes &b) {
    // std::tie compares by reference, so no string is copied. A field left out of this list can
    // change in the panel without its work being rebuilt, so a new field that titles show belongs
    // here too.
    return mesmoConteudoPor(a, b, [](const FilmeListagem &e) {
        return std::tie(e.streamId, e.nome, e.extensao, e.icone, e.rating, e.tmdbId, e.titulo, e.ano,
                        e.adicionado, e.idCategoria);
    });
}

bool mesmoConteudo(const GrupoSeries &a, const GrupoSeries &b) {
    return mesmoConteudoPor(a, b, [](const SerieListagem &e) {
        return std::tie(e.seriesId, e.nome, e.capa, e.backdrop, e.sinopse, e.rating, e.tmdbId, e.titulo,
                        e.ano, e.ultimaModificacao, e.idCategoria, e.generos);
    });
}

namespace {

// Films and series share one index, and the prefix keeps equal keys apart: key "x" is stored as
// "filme|x" or "serie|x". The strings are static so that a reference can be returned.
const QString &prefixoIndice(TipoTitulo tipo) {
    static const QString filme = QStringLiteral("filme|");
    static const QString serie = QStringLiteral("serie|");
    return tipo == TipoTitulo::serie ? serie : filme;
}

// The merged group of one key over the listings: key, title, year and category
// from the first listing that has it, the entries of every listing in order.
template <typename Grupo>
std::optional<Grupo> juntarGrupo(const QList<ListagemFontePtr> &listagens, const QString &chave,
                                 const MapaGrupos<Grupo> &(ListagemFonte::*mapa)() const) {
    std::optional<Grupo> junto;
    // The list must hold no null pointers, as each one is dereferenced; comecar drops them when it
    // fills novas_.
    for (const ListagemFontePtr &l : listagens) {
        const Grupo *g = ((*l).*mapa)().procurar(chave);
        if (!g) {
            continue;
        }
        if (!junto) {
            // A copy, so that joining more entries below leaves the listing's own group as it was.
            junto = *g;
        } else {
            junto->entradas.juntar(g->entradas);
        }
    }
    return junto;
}

// The patch as a resumable sequence: every `avancar` handles one small unit
// (up to 256 keys or titles, or a weighted share of titles) so the slice
// runner can hand the event loop back between units.
class CalculoPatch {
public:
    // Everything is taken by value: the event loop runs between units, and a list changed
    // elsewhere must not shift under cursor_.
    CalculoPatch(ListaCanais canais, std::vector<TituloPtr> titulos, ClientesPorFonte clientes,
                 QString idFonte, QList<ListagemFontePtr> listagens, ListagemFontePtr nova,
                 ValidadeResolucao valida)
        : canais_(std::move(canais)), titulos_(std::move(titulos)), clientes_(std::move(clientes)),
          idFonte_(std::move(idFonte)), listagens_(std::move(listagens)), nova_(std::move(nova)),
          valida_(std::move(valida)) {}

    // Returns true while work is left; the caller repeats it until it returns false and only then
    // takes the result.
    bool avancar();

    bool veioVazia() const { return veioVazia_; }
    bool canaisIguais() const { return canaisIguais_; }
    // Empties the object, hence the rvalue qualifier. The two flags and clientes_ are not moved,
    // so they can still be read afterwards. A refused listing gives the input lists back.
    PatchFonte resultado() && {
        PatchFonte p;
        p.veioVazia = veioVazia_;
        if (veioVazia_) {
            p.listagens = std::move(listagens_);
            p.titulos = std::move(titulos_);
        } else {
            p.listagens = std::move(novas_);
            p.titulos = std::move(resultado_);
        }
        p.canais = std::move(canais_);
        return p;
    }
    const QList<ListagemFontePtr> &novasListagens() const { return novas_; }
    const ClientesPorFonte &clientes() const { return clientes_; }

private:
    // Listed in the order they run. A new phase must come after those whose results it reads and
    // needs its own case in avancar.
    enum class Fase {
        inicio,
        mudadasFilmes,
        mudadasSeries,
        indice,
        chavesFilmes,
        chavesSeries,
        gruposFilmes,
        gruposSeries,
        manterIds,
        titulos,
        fim
    };

    void comecar();
    template <typename Grupo>
    bool passoMudadas(const MapaGrupos<Grupo> &velho, const MapaGrupos<Grupo> &novo, QSet<QString> &mudadas);
    template <typename Grupo>
    bool passoChaves(const MapaGrupos<Grupo> &(ListagemFonte::*mapa)() const, QStringList &chaves);
    template <typename Grupo>
    bool passoGrupos(const QStringList &chaves, const QSet<QString> &mudadas, TipoTitulo tipo,
                     const MapaGrupos<Grupo> &(ListagemFonte::*mapa)() const, std::vector<Grupo> &destino,
                     QHash<QString, std::size_t> &posicoes);
    bool passoTitulos();
    // Both positions restart with the phase; a leftover cursor_ would make the next phase skip its
    // first items.
    void seguir(Fase f) {
        fase_ = f;
        cursor_ = 0;
        listagem_ = 0;
    }

    ListaCanais canais_;
    std::vector<TituloPtr> titulos_;
    ClientesPorFonte clientes_;
    QString idFonte_;
    QList<ListagemFontePtr> listagens_;
    ListagemFontePtr nova_;
    ValidadeResolucao valida_;

    Fase fase_ = Fase::inicio;
    // What it counts depends on the phase: old groups followed by new ones, titles, keys, or the
    // groups of listing number listagem_.
    std::size_t cursor_ = 0;
    qsizetype listagem_ = 0;
    bool veioVazia_ = false;
    bool canaisIguais_ = true;
    // Borrowed from listagens_, which therefore has to stay intact while the comparison phases
    // run.
    const ListagemFonte *antiga_ = nullptr;
    QList<ListagemFontePtr> novas_;
    QSet<QString> mudadasFilmes_;
    QSet<QString> mudadasSeries_;
    QHash<QString, TituloPtr> indice_;
    QStringList chavesFilmes_;
    QStringList chavesSeries_;
    // Shared by the two key phases and cleared at the end of each, so that a film key does not
    // hide an equal series key.
    QSet<QString> vistas_;
    GruposReunidos reconstruir_;
    // Holds indexes rather than pointers, since the vector moves its groups as it grows. A key
    // present here also marks the work as rebuilt for passoTitulos.
    QHash<QString, std::size_t> posFilmes_;
    QHash<QString, std::size_t> posSeries_;
    std::unique_ptr<ManterIdsDosTitulos> manter_;
    std::vector<TituloPtr> resultado_;
    // Read once, so all titles built by this patch carry the same time even when the slices spread
    // over seconds.
    QDateTime agora_ = QDateTime::currentDateTime();
};

// Takes the place of a missing old or new listing, so adding and removing a source go through the
// same comparison: against an empty new listing, every old key counts as changed.
const ListagemFonte &listagemVazia() {
    static const ListagemFonte vazia;
    return vazia;
}

void CalculoPatch::comecar() {
    for (const ListagemFontePtr &l : std::as_const(listagens_)) {
        if (l && l->idFonte() == idFonte_) {
            antiga_ = l.get();
            break;
        }
    }
    // An empty answer is refused only when the source had entries before. A source with no old
    // listing, or an empty one, accepts it, and a removal (no nova_) is not affected.
    if (nova_ && nova_->totalEntradas() == 0 && antiga_ && antiga_->totalEntradas() != 0) {
        veioVazia_ = true;
        seguir(Fase::fim);
        return;
    }
    bool substituida = false;
    // The new listing takes the old one's place, because listing order decides a merged group's
    // title and its order of entries. With [A, B, C], replacing B gives [A, B', C], removing it
    // gives [A, C], and a new source D goes last. A second listing of the same source is dropped.
    for (const ListagemFontePtr &l : std::as_const(listagens_)) {
        if (!l) {
            continue;
        }
        if (l->idFonte() != idFonte_) {
            novas_.push_back(l);
        } else if (nova_ && !substituida) {
            novas_.push_back(nova_);
            substituida = true;
        }
    }
    if (nova_ && !substituida) {
        novas_.push_back(nova_);
    }
    const ListagemFonte &velha = antiga_ ? *antiga_ : listagemVazia();
    const ListagemFonte &nova = nova_ ? *nova_ : listagemVazia();
    // Has to be settled here, while both listings are at hand; calcularPatchFonte reads it at the
    // end to decide on the regrouping.
    canaisIguais_ = velha.canais() == nova.canais() && velha.categoriasCanais() == nova.categoriasCanais();
    seguir(Fase::mudadasFilmes);
}

// Every key of the old map whose group is gone or differs, then every key of
// the new map the old one lacks.
template <typename Grupo>
bool CalculoPatch::passoMudadas(const MapaGrupos<Grupo> &velho, const MapaGrupos<Grupo> &novo,
                                QSet<QString> &mudadas) {
    // One cursor runs over both maps: with 3 old and 2 new groups, positions 0 to 2 are old and 3
    // to 4 are new groups 0 and 1. Two empty maps finish at once.
    const std::size_t total = velho.tamanho() + novo.tamanho();
    for (int feitos = 0; cursor_ < total && feitos < kItensPorPasso; ++feitos, ++cursor_) {
        if (cursor_ < velho.tamanho()) {
            const Grupo &g = velho.grupos()[cursor_];
            const Grupo *n = novo.procurar(g.chave);
            if (!n || !mesmoConteudo(g, *n)) {
                mudadas.insert(g.chave);
            }
        } else {
            const Grupo &g = novo.grupos()[cursor_ - velho.tamanho()];
            if (!velho.procurar(g.chave)) {
                mudadas.insert(g.chave);
            }
        }
    }
    return cursor_ >= total;
}

// The distinct keys of the new listings, listing order then key order.
template <typename Grupo>
bool CalculoPatch::passoChaves(const MapaGrupos<Grupo> &(ListagemFonte::*mapa)() const, QStringList &chaves) {
    int feitos = 0;
    while (listagem_ < novas_.size()) {
        const auto &grupos = ((*novas_[listagem_]).*mapa)().grupos();
        while (cursor_ < grupos.size()) {
            // The cursor moves on before the budget is checked, so a unit that stops below resumes
            // at the next group.
            const QString &chave = grupos[cursor_++].chave;
            if (!vistas_.contains(chave)) {
                vistas_.insert(chave);
                chaves.push_back(chave);
            }
            // Repeated keys count too, which bounds the unit even when sources overlap almost
            // entirely. If the budget ends on a listing's last group, the next call passes
            // straight to the following listing.
            if (++feitos >= kItensPorPasso) {
                return false;
            }
        }
        cursor_ = 0;
        ++listagem_;
    }
    vistas_.clear();
    return true;
}

// Merges the groups that need a new title, over all the new listings and not just the patched
// source: if a film is in A and B and only B changed, its group is joined again from both.
template <typename Grupo>
bool CalculoPatch::passoGrupos(const QStringList &chaves, const QSet<QString> &mudadas, TipoTitulo tipo,
                               const MapaGrupos<Grupo> &(ListagemFonte::*mapa)() const,
                               std::vector<Grupo> &destino, QHash<QString, std::size_t> &posicoes) {
    const QString &prefixo = prefixoIndice(tipo);
    for (int feitos = 0; cursor_ < static_cast<std::size_t>(chaves.size()) && feitos < kItensPorPasso;
         ++feitos, ++cursor_) {
        const QString &chave = chaves[static_cast<qsizetype>(cursor_)];
        // An unchanged key is skipped only if a title for it exists; a work without one is built
        // even though its group is the same.
        if (!mudadas.contains(chave) && indice_.contains(prefixo + chave)) {
            continue;
        }
        if (std::optional<Grupo> g = juntarGrupo(novas_, chave, mapa)) {
            // The size before push_back is the index the group is about to get.
            posicoes.insert(chave, destino.size());
            destino.push_back(std::move(*g));
        }
    }
    return cursor_ >= static_cast<std::size_t>(chaves.size());
}

// Films first in key order, then series: an untouched work gives its indexed
// title itself, a rebuilt one the reuse rule over its fresh base title. An
// untouched title costs 1, a rebuilt one 16; a unit ends past 255.
bool CalculoPatch::passoTitulos() {
    const auto nFilmes = static_cast<std::size_t>(chavesFilmes_.size());
    const std::size_t total = nFilmes + static_cast<std::size_t>(chavesSeries_.size());
    int custo = 0;
    // The cost is tested before each title, so a unit takes 256 untouched titles or 16 rebuilt
    // ones (16 × 16 = 256), and a rebuilt one started at 255 ends it at 271.
    while (cursor_ < total && custo <= 255) {
        const bool filme = cursor_ < nFilmes;
        const QString &chave = filme ? chavesFilmes_[static_cast<qsizetype>(cursor_)]
                                     : chavesSeries_[static_cast<qsizetype>(cursor_ - nFilmes)];
        ++cursor_;
        const TipoTitulo tipo = filme ? TipoTitulo::filme : TipoTitulo::serie;
        const TituloPtr indexado = indice_.value(prefixoIndice(tipo) + chave);
        const auto &posicoes = filme ? posFilmes_ : posSeries_;
        const auto pos = posicoes.constFind(chave);
        // No position means passoGrupos left the group alone, so the very same title object goes
        // on, and pointer comparisons in reconciliarTitulos recognise it.
        if (pos == posicoes.constEnd()) {
            if (indexado) {
                resultado_.push_back(indexado);
            }
            custo += 1;
            continue;
        }
        TituloPtr base;
        QString assinatura;
        if (filme) {
            const GrupoFilmes &g = reconstruir_.filmes[*pos];
            base = Titulo::deGrupoFilmes(g, clientes_, agora_);
            assinatura = assinaturaGrupo(g);
        } else {
            const GrupoSeries &g = reconstruir_.series[*pos];
            base = Titulo::deGrupoSeries(g, agora_);
            assinatura = assinaturaGrupo(g);
        }
        // A group that yields no title is dropped from the result, even if the work had a title
        // before.
        if (base) {
            resultado_.push_back(reaproveitarTitulo(base, assinatura, indexado, valida_));
        }
        custo += 16;
    }
    return cursor_ >= total;
}

// Runs one unit of the current phase. A phase that finishes only selects the next one, whose work
// starts at the following call.
bool CalculoPatch::avancar() {
    switch (fase_) {
    case Fase::inicio: comecar(); return fase_ != Fase::fim;
    case Fase::mudadasFilmes: {
        const ListagemFonte &velha = antiga_ ? *antiga_ : listagemVazia();
        const ListagemFonte &nova = nova_ ? *nova_ : listagemVazia();
        if (passoMudadas(velha.gruposFilmes(), nova.gruposFilmes(), mudadasFilmes_)) {
            seguir(Fase::mudadasSeries);
        }
        return true;
    }
    case Fase::mudadasSeries: {
        const ListagemFonte &velha = antiga_ ? *antiga_ : listagemVazia();
        const ListagemFonte &nova = nova_ ? *nova_ : listagemVazia();
        if (passoMudadas(velha.gruposSeries(), nova.gruposSeries(), mudadasSeries_)) {
            seguir(Fase::indice);
        }
        return true;
    }
    case Fase::indice:
        // Titles without chaveDedupe are not indexed and so cannot be carried over. With a
        // repeated key the later title wins. Nothing is removed here: a work gone from all
        // listings drops out because the output follows the collected keys.
        for (int feitos = 0; cursor_ < titulos_.size() && feitos < kItensPorPasso; ++feitos, ++cursor_) {
            const TituloPtr &t = titulos_[cursor_];
            if (t && t->chaveDedupe) {
                indice_.insert(prefixoIndice(t->tipo) + *t->chaveDedupe, t);
            }
        }
        if (cursor_ >= titulos_.size()) {
            seguir(Fase::chavesFilmes);
        }
        return true;
    case Fase::chavesFilmes:
        if (passoChaves(&ListagemFonte::gruposFilmes, chavesFilmes_)) {
            seguir(Fase::chavesSeries);
        }
        return true;
    case Fase::chavesSeries:
        if (passoChaves(&ListagemFonte::gruposSeries, chavesSeries_)) {
            seguir(Fase::gruposFilmes);
        }
        return true;
    case Fase::gruposFilmes:
        if (passoGrupos(chavesFilmes_, mudadasFilmes_, TipoTitulo::filme, &ListagemFonte::gruposFilmes,
                        reconstruir_.filmes, posFilmes_)) {
            seguir(Fase::gruposSeries);
        }
        return true;
    case Fase::gruposSeries:
        if (passoGrupos(chavesSeries_, mudadasSeries_, TipoTitulo::serie, &ListagemFonte::gruposSeries,
                        reconstruir_.series, posSeries_)) {
            // A rebuilt work keeps the id its title has now.
            manter_ = std::make_unique<ManterIdsDosTitulos>(reconstruir_, titulos_);
            seguir(Fase::manterIds);
        }
        return true;
    case Fase::manterIds:
        // False means finished, as with avancar itself. The ids must be settled before the titles
        // phase, since reaproveitarTitulo keeps details only when the ids match.
        if (!manter_->avancar()) {
            manter_.reset();
            // An upper bound: each key gives at most one title.
            resultado_.reserve(static_cast<std::size_t>(chavesFilmes_.size() + chavesSeries_.size()));
            seguir(Fase::titulos);
        }
        return true;
    case Fase::titulos:
        if (passoTitulos()) {
            seguir(Fase::fim);
        }
        return fase_ != Fase::fim;
    case Fase::fim: return false;
    }
    return false;
}

} // namespace

QCoro::Task<PatchFonte> calcularPatchFonte(ListaCanais canais, std::vector<TituloPtr> titulos,
                                           ClientesPorFonte clientes, QString idFonte,
                                           QList<ListagemFontePtr> listagens, ListagemFontePtr nova,
                                           ValidadeResolucao valida) {
    // Shared between this coroutine and the slice callback, so the state lives as long as either
    // needs it.
    auto calculo = std::make_shared<CalculoPatch>(std::move(canais), std::move(titulos), std::move(clientes),
                                                  std::move(idFonte), std::move(listagens), std::move(nova),
                                                  std::move(valida));
    auto fatias = executarEmFatias([calculo] { return calculo->avancar(); });
    co_await fatias;
    PatchFonte patch = std::move(*calculo).resultado();
    // Without a change in the live part, patch.canais stays the very object passed in, so a caller
    // can see by identity that nothing moved.
    if (!patch.veioVazia && !calculo->canaisIguais()) {
        auto agrupamento = agruparCanais(patch.listagens, calculo->clientes());
        CanaisAgrupados agrupados = co_await agrupamento;
        relatarFalhasCanais(agrupados.falhas);
        patch.canais = agrupados.canais;
    }
    co_return patch;
}

std::vector<TituloPtr> reconciliarTitulos(const std::vector<TituloPtr> &calculados,
                                          const std::vector<TituloPtr> &copia,
                                          const std::vector<TituloPtr> &atual) {
    struct Par {
        TituloPtr atual;
        TituloPtr antigo;
    };
    QHash<QString, Par> pares;
    // Titles are paired by position, so a replacement is found only at the index its original had
    // in copia; positions past the shorter list are ignored.
    const std::size_t n = std::min(copia.size(), atual.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Different pointers mean a replacement. The pair is stored under the old id, which is the
        // one the patch worked from.
        if (atual[i] != copia[i] && copia[i] && atual[i]) {
            pares.insert(copia[i]->id, {atual[i], copia[i]});
        }
    }
    if (pares.isEmpty()) {
        return calculados;
    }
    // With copia [A1, B1] and atual [A1, B2], only B has a pair. If the patch kept B1, B2 goes in;
    // if it rebuilt B as B3 with the same key and type, B2's details go over B3's sources.
    std::vector<TituloPtr> resultado;
    resultado.reserve(calculados.size());
    for (const TituloPtr &t : calculados) {
        const auto it = t ? pares.constFind(t->id) : pares.constEnd();
        if (it == pares.constEnd()) {
            resultado.push_back(t);
        } else if (t == it->antigo) {
            resultado.push_back(it->atual);
        } else if (t->chaveDedupe == it->atual->chaveDedupe && t->tipo == it->atual->tipo) {
            resultado.push_back(it->atual->comFontesDe(*t));
        } else {
            // The same id now stands for another work, so the replacement's details would be wrong
            // for it and the computed title stays.
            resultado.push_back(t);
        }
    }
    return resultado;
}

} // namespace zuna
