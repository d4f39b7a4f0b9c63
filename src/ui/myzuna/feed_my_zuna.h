// What the personal tab derives from the catalogue and the profile's stores:
// this month's summary, news about followed people, the liked-genre rows, the
// see-all section id of a genre row, initials for people without a picture,
// and which followed people belong in the actors or the directors sub-tab.
#pragma once

#include "catalogue/pontuacao_recomendacoes.h"
#include "catalogue/titulo.h"
#include "net/info_pessoa.h"
#include "profiles/perfil.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

namespace zuna {

class SinaisGosto;

struct LinhaGenero {
    QString genero;
    std::vector<TituloPtr> titulos;
    bool operator==(const LinhaGenero &) const = default;
};

struct NovidadePessoa {
    QString nomePessoa;
    TituloPtr titulo;
    bool operator==(const NovidadePessoa &) const = default;
};

struct ResumoEsteMes {
    // At most three, most frequent first.
    QStringList generos;
    int total = 0;
    bool operator==(const ResumoEsteMes &) const = default;
};

// The ids touched in the calendar month of `agora` (local time); none below 3.
// Ids that name no title count in the total and add no genre.
Q_DECL_EXPORT std::optional<ResumoEsteMes> resumoEsteMes(const std::vector<TituloPtr> &titulos,
                                                         const QMap<QString, qint64> &tocadoEm,
                                                         const QDateTime &agora);

inline constexpr qint64 kJanelaNovidadesMicros = 2'592'000'000'000; // 30 days
inline constexpr qsizetype kMaximoNovidades = 10;

// Titles added in the last 30 days with a followed person in their cast (the
// first one in credit order names the entry), newest first, at most ten.
Q_DECL_EXPORT std::vector<NovidadePessoa> novidadesPessoasSeguidas(const std::vector<TituloPtr> &titulos,
                                                                   const QSet<QString> &excluidos,
                                                                   const std::optional<Perfil> &perfil,
                                                                   const InfoPessoasPorChave &pessoas,
                                                                   const QStringList &seguidas, qint64 agoraMicros);

inline constexpr qsizetype kMaximoLinhasGenero = 3;

// One row per liked genre (best rated first), the three largest; titles that
// are excluded, disliked or not for the profile are left out.
Q_DECL_EXPORT std::vector<LinhaGenero> linhasGenerosGostados(const std::vector<TituloPtr> &titulos,
                                                             const QSet<QString> &excluidos,
                                                             const std::optional<Perfil> &perfil,
                                                             const PreferenciasGeneros &generos,
                                                             const QSet<QString> &naoGosto);

// "myzuna-genero:" and the genre percent-encoded as a URI component.
Q_DECL_EXPORT QString idSeccaoGenero(const QString &genero);

// One or two upper-case initials (first and last word), "?" for no name.
Q_DECL_EXPORT QString iniciaisDoNome(const QString &nome);

// Whether a person belongs in the directors sub-tab (`realizador`) or the
// actors one: a key credited so in the catalogue (the view's actor and
// director keys), else by `comoRealizador` (followed as a director, or a
// person whose role is the director's).
Q_DECL_EXPORT bool pessoaDoSeparador(const QString &chave, bool realizador, const QSet<QString> &atores,
                                     const QSet<QString> &realizadores, bool comoRealizador);

// The like button of a title: the title in or out of the current profile's
// liked titles (liking it takes it out of the disliked ones).
Q_DECL_EXPORT void alternarGostoDoTitulo(SinaisGosto &sinais, const Titulo &titulo);

} // namespace zuna
