/*
 * Derives the personal tab's content from data handed in by the caller. The functions share no
 * state, and those that depend on time take the moment as an argument. The list builders filter
 * first, then sort, then cut, so an entry that is filtered out never takes a place from one that
 * is shown. Their sorts are stable, so ties keep the order in which the entries were gathered. The
 * one function that changes something is alternarGostoDoTitulo, through the signals object it
 * receives.
 */
#include "ui/myzuna/feed_my_zuna.h"

#include "profiles/sinais_gosto.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace zuna {

std::optional<ResumoEsteMes> resumoEsteMes(const std::vector<TituloPtr> &titulos,
                                           const QMap<QString, qint64> &tocadoEm, const QDateTime &agora) {
    const QDate hoje = agora.toLocalTime().date();
    QStringList ids;
    // QMap walks by key, so the ids come out in id order, not by time. That order later settles
    // ties between genres.
    for (auto it = tocadoEm.cbegin(); it != tocadoEm.cend(); ++it) {
        // The month is judged in local time: a touch at 23:30 UTC on 31 May counts for June when
        // the local zone is UTC+1.
        const QDate dia = QDateTime::fromMSecsSinceEpoch(it.value()).toLocalTime().date();
        if (dia.year() == hoje.year() && dia.month() == hoje.month()) {
            ids.push_back(it.key());
        }
    }
    // Tested before the titles are looked up, so three touched ids give a summary even when one of
    // them has left the catalogue.
    if (ids.size() < 3) {
        return std::nullopt;
    }
    QHash<QString, TituloPtr> porId;
    for (const TituloPtr &t : titulos) {
        porId.insert(t->id, t);
    }
    // QHash has no dependable order, so the genres are also listed as first met; the stable sort
    // falls back on that order when counts are equal.
    QStringList ordem;
    QHash<QString, int> contagem;
    for (const QString &id : ids) {
        const TituloPtr t = porId.value(id);
        if (!t) {
            continue;
        }
        for (const QString &g : t->genres) {
            if (!contagem.contains(g)) {
                ordem.push_back(g);
            }
            ++contagem[g];
        }
    }
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](const QString &a, const QString &b) { return contagem.value(a) > contagem.value(b); });
    ResumoEsteMes r;
    r.generos = ordem.mid(0, 3);
    r.total = static_cast<int>(ids.size());
    return r;
}

std::vector<NovidadePessoa> novidadesPessoasSeguidas(const std::vector<TituloPtr> &titulos,
                                                     const QSet<QString> &excluidos,
                                                     const std::optional<Perfil> &perfil,
                                                     const InfoPessoasPorChave &pessoas,
                                                     const QStringList &seguidas, qint64 agoraMicros) {
    std::vector<NovidadePessoa> r;
    if (seguidas.isEmpty()) {
        return r;
    }
    const QSet<QString> seguidasConj(seguidas.cbegin(), seguidas.cend());
    // In microseconds, as the constant is: 30 × 86,400 × 1,000,000. The dates below are in
    // milliseconds, hence their × 1000. A title added exactly at the cutoff is kept.
    const qint64 corteMicros = agoraMicros - kJanelaNovidadesMicros;
    for (const TituloPtr &t : titulos) {
        if (excluidos.contains(t->id) || !t->addedAt.isValid() ||
            t->addedAt.toMSecsSinceEpoch() * 1000 < corteMicros || !t->permitidoParaPerfil(perfil)) {
            continue;
        }
        const QStringList &cast = t->detalhes().cast;
        const auto it = std::find_if(cast.cbegin(), cast.cend(),
                                     [&](const QString &k) { return seguidasConj.contains(k); });
        if (it == cast.cend()) {
            continue;
        }
        // A person without a record is shown under the raw key.
        const auto info = pessoas.constFind(*it);
        r.push_back({info != pessoas.cend() ? info->nome : *it, t});
    }
    std::stable_sort(r.begin(), r.end(), [](const NovidadePessoa &a, const NovidadePessoa &b) {
        return a.titulo->addedAt > b.titulo->addedAt;
    });
    if (static_cast<qsizetype>(r.size()) > kMaximoNovidades) {
        r.resize(static_cast<size_t>(kMaximoNovidades));
    }
    return r;
}

std::vector<LinhaGenero> linhasGenerosGostados(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                               const std::optional<Perfil> &perfil, const PreferenciasGeneros &generos,
                                               const QSet<QString> &naoGosto) {
    std::vector<LinhaGenero> r;
    for (auto it = generos.cbegin(); it != generos.cend(); ++it) {
        if (it.value() != PreferenciaGenero::gosto) {
            continue;
        }
        LinhaGenero linha{it.key(), {}};
        // A title with two liked genres is listed in both rows.
        for (const TituloPtr &t : titulos) {
            if (t->genres.contains(it.key()) && !excluidos.contains(t->id) && !naoGosto.contains(t->id) &&
                t->permitidoParaPerfil(perfil)) {
                linha.titulos.push_back(t);
            }
        }
        if (linha.titulos.empty()) {
            continue;
        }
        std::stable_sort(linha.titulos.begin(), linha.titulos.end(),
                         [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
        r.push_back(std::move(linha));
    }
    // Sizes are compared after filtering, so a row ranks by what this profile can be shown, not by
    // the genre's size in the catalogue.
    std::stable_sort(r.begin(), r.end(),
                     [](const LinhaGenero &a, const LinhaGenero &b) { return a.titulos.size() > b.titulos.size(); });
    if (static_cast<qsizetype>(r.size()) > kMaximoLinhasGenero) {
        r.resize(static_cast<size_t>(kMaximoLinhasGenero));
    }
    return r;
}

QString idSeccaoGenero(const QString &genero) {
    // What encodeURIComponent keeps: letters, digits and - _ . ! ~ * ' ( ).
    return QStringLiteral("myzuna-genero:") +
           QString::fromLatin1(genero.toUtf8().toPercentEncoding(QByteArrayLiteral("!~*'()")));
}

QString iniciaisDoNome(const QString &nome) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    const QStringList palavras = nome.trimmed().split(brancos, Qt::SkipEmptyParts);
    if (palavras.isEmpty() || palavras.first().isEmpty()) {
        return QStringLiteral("?");
    }
    // "ana maria silva" becomes "AS": middle words are skipped, and a single word gives one
    // letter.
    QString r = palavras.first().left(1);
    if (palavras.size() >= 2) {
        r += palavras.last().left(1);
    }
    return r.toUpper();
}

// The two tabs can overlap: someone credited only as an actor but followed as a director passes
// for both. A key in neither set passes for exactly one, picked by `comoRealizador`.
bool pessoaDoSeparador(const QString &chave, bool realizador, const QSet<QString> &atores,
                       const QSet<QString> &realizadores, bool comoRealizador) {
    if (realizador) {
        return realizadores.contains(chave) || comoRealizador;
    }
    return atores.contains(chave) || !comoRealizador;
}

void alternarGostoDoTitulo(SinaisGosto &sinais, const Titulo &titulo) { sinais.alternarGosto(titulo.id); }

} // namespace zuna
