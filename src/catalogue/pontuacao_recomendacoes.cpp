/*
 * Ranks a list of titles in four ways: recommendations with a reason, classics, one surprise pick,
 * and titles outside the known tastes. The first two share `pontuarAfinidade`; the surprise has
 * its own score, built on a `PerfilGosto` counted from the liked titles, and the last is ordered
 * by rating alone. Nothing is kept between calls: the time comes from the `Relogio` passed in and
 * the draw from a `SorteadorIndice`, so a caller can fix both. The sorts are stable, so full ties
 * keep the order of the list given.
 */
#include "catalogue/pontuacao_recomendacoes.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <random>

namespace zuna {

namespace {

// One followed person outweighs one disliked genre (5 - 4 = 1, still enough to be recommended),
// while one liked genre does not (2 - 4 = -2).
constexpr int pontosPessoaSeguida = 5;
constexpr int pontosGeneroGosto = 2;
constexpr int pontosGeneroSemInteresse = -4;

constexpr double classicoNotaMinima = 6.5;
constexpr int classicoAnosFilme = 16;
constexpr int classicoAnosSerie = 25;
constexpr int classicoAfinidadeLimite = 12;

constexpr qsizetype surpresaCandidatos = 15;
constexpr int surpresaMinutosLongo = 140;
constexpr int surpresaNoiteDesde = 22;
constexpr int surpresaNoiteAte = 6;
constexpr int surpresaDiasFrescura = 30;
constexpr int surpresaFontesMaximas = 4;

QDateTime agoraLocal(const Relogio &relogio) {
    return QDateTime::fromMSecsSinceEpoch(relogio.agoraMs(), Qt::LocalTime);
}

// The title's id on every title of the list; a later title replaces an earlier one.
QHash<QString, TituloPtr> mapaPorId(const std::vector<TituloPtr> &titulos) {
    QHash<QString, TituloPtr> mapa;
    mapa.reserve(static_cast<qsizetype>(titulos.size()));
    for (const auto &t : titulos) {
        if (t) {
            mapa.insert(t->id, t);
        }
    }
    return mapa;
}

// Titles without a TMDB id are left out, and of two with the same id the later one stays.
QHash<qint64, TituloPtr> mapaPorTmdbId(const std::vector<TituloPtr> &titulos) {
    QHash<qint64, TituloPtr> mapa;
    for (const auto &t : titulos) {
        if (t && t->tmdbId) {
            mapa.insert(*t->tmdbId, t);
        }
    }
    return mapa;
}

// How many times the watched titles list each unwatched title as recommended or
// similar: once per listing, so an id in both lists counts twice.
QHash<QString, int> contarSemelhancas(const QSet<QString> &vistos, const QHash<QString, TituloPtr> &porId,
                                      const QHash<qint64, TituloPtr> &porTmdbId) {
    QHash<QString, int> contagens;
    for (const QString &id : vistos) {
        const TituloPtr visto = porId.value(id);
        if (!visto) {
            continue;
        }
        const auto &d = visto->detalhes();
        for (const auto *lista : {&d.recomendadosTmdbIds, &d.semelhantesTmdbIds}) {
            for (const qint64 tmdbId : *lista) {
                const TituloPtr alvo = porTmdbId.value(tmdbId);
                // A listed work that is not in the map gives null and counts for nothing, and one
                // already watched needs no suggesting.
                if (alvo && !vistos.contains(alvo->id)) {
                    ++contagens[alvo->id];
                }
            }
        }
    }
    return contagens;
}

// Gives copies of one work the same key: its kind with the TMDB id or, lacking that, with the
// trimmed lower-case title. The different separators keep the two forms apart, so a film called
// "550" does not match the film whose TMDB id is 550.
QString chaveClassico(const Titulo &t) {
    if (t.tmdbId) {
        return nomeValor(t.tipo) + QLatin1Char('#') + QString::number(*t.tmdbId);
    }
    return nomeValor(t.tipo) + QLatin1Char('|') + t.title.trimmed().toLower();
}

} // namespace

// Without a profile or an age limit everything passes. A certificate that yields no age follows
// the profile's own setting instead of counting as suitable for all. The limit is inclusive: with
// 12 as the maximum, a title for 12 passes and one for 14 does not.
bool Titulo::permitidoParaPerfil(const std::optional<Perfil> &perfil) const {
    if (!perfil || !perfil->idadeMax) {
        return true;
    }
    const std::optional<int> idade = idadeMinimaDaClassificacao(detalhes().cert);
    if (!idade) {
        return perfil->permitirSemClassificacao;
    }
    return *idade <= *perfil->idadeMax;
}

RetratoGosto RetratoGosto::de(const SinaisGosto &sinais) {
    RetratoGosto r;
    const QStringList pessoas = sinais.pessoas();
    // Turned from a list into a set because scoring looks up each cast member of each title in it.
    r.pessoasSeguidas = QSet<QString>(pessoas.cbegin(), pessoas.cend());
    r.generos = sinais.generos();
    r.titulosNaoGosto = sinais.titulosNaoGosto();
    return r;
}

SorteadorIndice sorteadorDoSistema() {
    return [](qsizetype limite) -> qsizetype {
        std::random_device semente;
        std::mt19937_64 gerador(semente());
        // Both ends are included, hence the minus one; `limite` must be at least 1 or the range is
        // invalid.
        std::uniform_int_distribution<qsizetype> distribuicao(0, limite - 1);
        return distribuicao(gerador);
    };
}

// Adds up three signals and keeps the first reason found, in the order followed person, liked
// genre, similarity. Two followed people, one liked genre and three similar listings give 10 + 2 +
// 3 = 15, and the reason names whichever of the two comes first in the cast. A disliked genre
// lowers the points but never removes the reason.
Afinidade pontuarAfinidade(const Titulo &titulo, const PreferenciasGeneros &generos,
                           const InfoPessoasPorChave &pessoas, const QSet<QString> &seguidas, int semelhancas) {
    Afinidade a;
    for (const QString &chave : titulo.detalhes().cast) {
        if (!seguidas.contains(chave)) {
            continue;
        }
        a.pontos += pontosPessoaSeguida;
        if (!a.motivo) {
            const auto info = pessoas.constFind(chave);
            // A followed person missing from the map is shown by their key.
            a.motivo = QStringLiteral("Porque segue ") + (info != pessoas.cend() ? info->nome : chave);
        }
    }
    std::optional<QString> generoGosto;
    for (const QString &genero : titulo.genres) {
        switch (generos.value(genero, PreferenciaGenero::neutro)) {
        case PreferenciaGenero::naoTenhoInteresse: a.pontos += pontosGeneroSemInteresse; break;
        case PreferenciaGenero::gosto:
            a.pontos += pontosGeneroGosto;
            if (!generoGosto) {
                generoGosto = genero;
            }
            break;
        case PreferenciaGenero::neutro: break;
        }
    }
    if (!a.motivo && generoGosto) {
        a.motivo = QStringLiteral("Porque gosta de ") + *generoGosto;
    }
    if (semelhancas > 0) {
        a.pontos += semelhancas;
        if (!a.motivo) {
            a.motivo = QStringLiteral("Parecido com o que já viu");
        }
    }
    return a;
}

std::vector<Recomendacao> recomendarTitulos(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                            const InfoPessoasPorChave &pessoas, const RetratoGosto &gosto,
                                            const QSet<QString> &vistos, const OpcoesRecomendacao &opcoes) {
    QHash<QString, int> semelhancas;
    // With nothing watched there is nothing to be similar to, so the maps are not built and each
    // title's count below is 0.
    if (!vistos.isEmpty()) {
        QHash<QString, TituloPtr> porIdProprio;
        QHash<qint64, TituloPtr> porTmdbProprio;
        // A map handed in through the options spares a pass over the whole list; only a missing
        // one is built here.
        if (!opcoes.porId) {
            porIdProprio = mapaPorId(titulos);
        }
        if (!opcoes.porTmdbId) {
            porTmdbProprio = mapaPorTmdbId(titulos);
        }
        semelhancas = contarSemelhancas(vistos, opcoes.porId ? *opcoes.porId : porIdProprio,
                                        opcoes.porTmdbId ? *opcoes.porTmdbId : porTmdbProprio);
    }

    std::vector<Recomendacao> resultado;
    for (const auto &t : titulos) {
        if (!t || excluidos.contains(t->id) || gosto.titulosNaoGosto.contains(t->id)) {
            continue;
        }
        if (opcoes.perfil && !t->permitidoParaPerfil(opcoes.perfil)) {
            continue;
        }
        const Afinidade a =
            pontuarAfinidade(*t, gosto.generos, pessoas, gosto.pessoasSeguidas, semelhancas.value(t->id, 0));
        // A reason alone is not enough: two liked genres and one disliked give 2 + 2 - 4 = 0, and
        // the title is left out.
        if (a.pontos >= 1 && a.motivo) {
            resultado.push_back({*a.motivo, a.pontos, t});
        }
    }
    std::stable_sort(resultado.begin(), resultado.end(), [](const Recomendacao &x, const Recomendacao &y) {
        if (x.pontos != y.pontos) {
            return x.pontos > y.pontos;
        }
        return x.titulo->rating > y.titulo->rating;
    });
    return resultado;
}

// Filters by rating and age, scores what is left, and removes repeated works only after sorting.
std::vector<TituloPtr> escolherClassicos(const std::vector<TituloPtr> &titulos, const InfoPessoasPorChave &pessoas,
                                         const RetratoGosto &gosto, const Relogio &relogio) {
    const int anoAtual = agoraLocal(relogio).date().year();
    struct Classico {
        double pontos;
        TituloPtr titulo;
    };
    std::vector<Classico> candidatos;
    for (const auto &t : titulos) {
        // An unknown year of 0 would pass the age test below as very old, so it is stopped here.
        if (!t || t->year <= 0 || t->rating < classicoNotaMinima) {
            continue;
        }
        const int idadeMinima = t->tipo == TipoTitulo::filme ? classicoAnosFilme : classicoAnosSerie;
        // The limit year itself counts: in 2025, films up to 2009 and series up to 2000 get
        // through.
        if (t->year > anoAtual - idadeMinima) {
            continue;
        }
        const int afinidade = pontuarAfinidade(*t, gosto.generos, pessoas, gosto.pessoasSeguidas).pontos;
        // The logarithm keeps very popular titles from drowning the rest: ten times the popularity
        // adds only about 20 points. Popularity 99, rating 8 and one followed person give 40 + 16
        // + 12 = 68, the affinity of 5 x 3 = 15 being cut to 12. A negative popularity is raised
        // to 0, since the logarithm needs a positive number.
        const double pontos = 20.0 * std::log10(std::max(0.0, t->popularity) + 1.0) + 2.0 * t->rating +
                              std::clamp(afinidade * 3, -classicoAfinidadeLimite, classicoAfinidadeLimite);
        candidatos.push_back({pontos, t});
    }
    std::stable_sort(candidatos.begin(), candidatos.end(),
                     [](const Classico &x, const Classico &y) { return x.pontos > y.pontos; });
    std::vector<TituloPtr> resultado;
    QSet<QString> chaves;
    // Going from best to worst means that the copy kept of each work is the one with the highest
    // score.
    for (const auto &c : candidatos) {
        const QString chave = chaveClassico(*c.titulo);
        if (chaves.contains(chave)) {
            continue;
        }
        chaves.insert(chave);
        resultado.push_back(c.titulo);
    }
    return resultado;
}

PerfilGosto PerfilGosto::criar(const std::vector<TituloPtr> &titulos, const QSet<QString> &idsGosto,
                               const Relogio &relogio) {
    PerfilGosto p;
    // Set before the early return, because the night rule in `pontuarSurpresa` applies even to
    // someone with no liked titles.
    p.hora = agoraLocal(relogio).time().hour();
    if (idsGosto.isEmpty()) {
        return p;
    }
    // A taste id names the title the list holds last under it, as in every id map here.
    const QHash<QString, TituloPtr> porId = mapaPorId(titulos);
    for (const QString &id : idsGosto) {
        const TituloPtr t = porId.value(id);
        if (!t) {
            continue;
        }
        for (const QString &genero : t->genres) {
            // Genres are counted but people only noted: a genre found in three liked titles weighs
            // three times, an actor found in three weighs once.
            ++p.generos[genero];
        }
        for (const QString &pessoa : t->detalhes().cast) {
            p.pessoas.insert(pessoa);
        }
    }
    return p;
}

// Sums taste, rating, freshness and number of sources, less a penalty for long films at night. The
// result has no fixed range and serves only to order titles scored with the same profile and time.
double pontuarSurpresa(const Titulo &titulo, const PerfilGosto &gosto, const QDateTime &agora) {
    double pontos = 0;
    for (const QString &genero : titulo.genres) {
        pontos += 3.0 * gosto.generos.value(genero, 0);
    }
    for (const QString &pessoa : titulo.detalhes().cast) {
        if (gosto.pessoas.contains(pessoa)) {
            pontos += 4.0;
        }
    }
    pontos += titulo.rating;
    if (titulo.addedAt.isValid()) {
        // Whole hours, cut towards zero, then days as a fraction.
        const qint64 horas = titulo.addedAt.msecsTo(agora) / (3600 * 1000);
        const double dias = static_cast<double>(horas) / 24.0;
        if (dias >= 0 && dias < surpresaDiasFrescura) {
            // Fades evenly from 3 to 0 over thirty days: a title added 10 days ago gets 3 x (1 -
            // 10/30) = 2. A date an hour or more in the future gives negative days and no bonus.
            pontos += 3.0 * (1.0 - dias / surpresaDiasFrescura);
        }
    }
    // Sources beyond the fourth add nothing, so this part is worth 2 points at most.
    pontos += 0.5 * std::clamp(titulo.sources, 0, surpresaFontesMaximas);
    // Joined by "or" because the night crosses midnight: 23 and 3 are both night, 6 is not.
    const bool noite = gosto.hora >= surpresaNoiteDesde || gosto.hora < surpresaNoiteAte;
    if (noite) {
        const auto minutos = titulo.duracaoFilme();
        // An unknown length costs nothing, and neither does exactly 140; 141 loses the 4 points.
        if (minutos && minutos->count() > surpresaMinutosLongo) {
            pontos -= 4.0;
        }
    }
    return pontos;
}

// Scores the titles neither liked nor drawn before and draws one of the best fifteen, so the pick
// varies but stays near the top. Null when no such title is left, which happens once `sorteados`
// covers them all.
TituloPtr escolherTituloSurpresa(const std::vector<TituloPtr> &titulos, const QStringList &sorteados,
                                 const QSet<QString> &idsGosto, const Relogio &relogio,
                                 const SorteadorIndice &sortear) {
    const QSet<QString> jaSorteados(sorteados.cbegin(), sorteados.cend());
    std::vector<TituloPtr> candidatos;
    for (const auto &t : titulos) {
        if (t && !idsGosto.contains(t->id) && !jaSorteados.contains(t->id)) {
            candidatos.push_back(t);
        }
    }
    if (candidatos.empty()) {
        return nullptr;
    }
    // Built from the whole list, not from `candidatos`: the liked titles were left out of those,
    // and their genres and cast would not be found.
    const PerfilGosto gosto = PerfilGosto::criar(titulos, idsGosto, relogio);
    const QDateTime agora = QDateTime::fromMSecsSinceEpoch(relogio.agoraMs(), Qt::UTC);
    struct Candidato {
        double pontos;
        TituloPtr titulo;
    };
    std::vector<Candidato> pontuados;
    pontuados.reserve(candidatos.size());
    for (auto &t : candidatos) {
        // Values in braces are evaluated left to right, so the title is scored before it is moved
        // out. Swapping the two fields of `Candidato` would break this.
        pontuados.push_back({pontuarSurpresa(*t, gosto, agora), std::move(t)});
    }
    std::stable_sort(pontuados.begin(), pontuados.end(),
                     [](const Candidato &x, const Candidato &y) { return x.pontos > y.pontos; });
    const qsizetype n = std::min<qsizetype>(surpresaCandidatos, static_cast<qsizetype>(pontuados.size()));
    // At least one title is present here, so the range is never empty. The clamp keeps an index
    // from a caller's own function inside the list, and an empty function falls back to the
    // system's draw.
    const qsizetype i = std::clamp<qsizetype>(sortear ? sortear(n) : sorteadorDoSistema()(n), 0, n - 1);
    return pontuados[static_cast<std::size_t>(i)].titulo;
}

// Works the opposite way to `recomendarTitulos`: a title stays only if it has no liked genre and
// nobody followed in its cast.
std::vector<TituloPtr> descobrirTitulos(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                        const std::optional<Perfil> &perfil, const RetratoGosto &gosto) {
    QSet<QString> generosGosto;
    for (auto it = gosto.generos.cbegin(); it != gosto.generos.cend(); ++it) {
        if (it.value() == PreferenciaGenero::gosto) {
            generosGosto.insert(it.key());
        }
    }
    // With no known taste every title would count as new, so the answer is empty instead of the
    // whole list.
    if (generosGosto.isEmpty() && gosto.pessoasSeguidas.isEmpty()) {
        return {};
    }
    std::vector<TituloPtr> resultado;
    for (const auto &t : titulos) {
        if (!t || excluidos.contains(t->id) || gosto.titulosNaoGosto.contains(t->id) ||
            !t->permitidoParaPerfil(perfil)) {
            continue;
        }
        const bool generoConhecido = std::any_of(t->genres.cbegin(), t->genres.cend(),
                                                 [&](const QString &g) { return generosGosto.contains(g); });
        const auto &cast = t->detalhes().cast;
        const bool pessoaConhecida = std::any_of(cast.cbegin(), cast.cend(), [&](const QString &p) {
            return gosto.pessoasSeguidas.contains(p);
        });
        if (!generoConhecido && !pessoaConhecida) {
            resultado.push_back(t);
        }
    }
    std::stable_sort(resultado.begin(), resultado.end(),
                     [](const TituloPtr &x, const TituloPtr &y) { return x->rating > y->rating; });
    return resultado;
}

} // namespace zuna
