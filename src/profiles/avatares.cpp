/*
 * Builds the avatar catalogue once, in a fixed order, and answers from it: lookup by id, file
 * paths, labels, dialog tabs and the proposal for a new profile. The id index is filled from the
 * catalogue on first use, and the category filter walks the catalogue, so both follow its order
 * and content. Illustrations are not in the catalogue; their ids are computed from a number.
 */
#include "profiles/avatares.h"

#include "l10n/app_localizations.h"

#include <QHash>

namespace zuna {

namespace {

// Pads the number to two digits, so ("pessoa", 5) gives "pessoa_05". Everything outside `pessoas`
// is offered to kids.
Avatar3d entrada(const char *prefixo, int numero, CategoriaAvatar3d categoria) {
    return {QStringLiteral("%1_%2").arg(QLatin1String(prefixo)).arg(numero, 2, 10, QLatin1Char('0')), categoria,
            categoria != CategoriaAvatar3d::pessoas};
}

QList<Avatar3d> construirCatalogo() {
    // Three children sit among the people: the order older versions stored, which
    // only shows where the whole catalogue is walked.
    QList<Avatar3d> c;
    const auto pessoas = [&c](int de, int ate) {
        for (int i = de; i <= ate; ++i) {
            c.push_back(entrada("pessoa", i, CategoriaAvatar3d::pessoas));
        }
    };
    const auto criancas = [&c](int de, int ate) {
        for (int i = de; i <= ate; ++i) {
            c.push_back(entrada("crianca", i, CategoriaAvatar3d::criancas));
        }
    };
    // The ranges must neither overlap nor leave gaps: 63 people, 15 children and 10 creatures make
    // the 88 entries. A repeated id would show twice in a tab but only once in the index.
    pessoas(1, 4);
    criancas(1, 1);
    pessoas(5, 11);
    criancas(2, 2);
    pessoas(12, 46);
    criancas(3, 3);
    pessoas(47, 63);
    criancas(4, 15);
    for (int i = 1; i <= 10; ++i) {
        c.push_back(entrada("criatura", i, CategoriaAvatar3d::criaturas));
    }
    return c;
}

const QHash<QString, Avatar3d> &porId() {
    static const QHash<QString, Avatar3d> mapa = [] {
        QHash<QString, Avatar3d> m;
        for (const Avatar3d &a : catalogoAvatares3d()) {
            m.insert(a.id, a);
        }
        return m;
    }();
    return mapa;
}

using Descricao = QString (AppLocalizations::*)() const;

// Maps an id to a member function, not to a text, so the label is produced in the language of the
// localizations passed at call time.
const QHash<QString, Descricao> &descricoes() {
    static const QHash<QString, Descricao> mapa = {
#include "profiles/rotulos_avatares.inc"
    };
    return mapa;
}

} // namespace

QString nomeCategoriaAvatar3d(CategoriaAvatar3d categoria) {
    switch (categoria) {
    case CategoriaAvatar3d::pessoas: return QStringLiteral("pessoas");
    case CategoriaAvatar3d::criancas: return QStringLiteral("criancas");
    case CategoriaAvatar3d::criaturas: return QStringLiteral("criaturas");
    }
    return QStringLiteral("pessoas");
}

const QList<Avatar3d> &catalogoAvatares3d() {
    static const QList<Avatar3d> catalogo = construirCatalogo();
    return catalogo;
}

std::optional<Avatar3d> procurarAvatar3d(const QString &id) {
    const auto it = porId().constFind(id);
    return it == porId().cend() ? std::nullopt : std::optional<Avatar3d>(*it);
}

QString idIlustracaoAvatar(int numero) { return QStringLiteral("p%1").arg(numero, 2, 10, QLatin1Char('0')); }

bool eIlustracaoAvatar(const QString &id) {
    if (id.size() != 3 || !id.startsWith(QLatin1Char('p'))) {
        return false;
    }
    bool ok = false;
    const int n = id.mid(1).toInt(&ok);
    // The digit checks matter because `toInt` also accepts a sign: "p+5" would otherwise pass as
    // 5. The range then refuses "p00" and "p17".
    return ok && id[1].isDigit() && id[2].isDigit() && n >= 1 && n <= numeroIlustracoesAvatar;
}

QString caminhoAvatar3d(const Avatar3d &avatar) {
    // For example, "pessoa_05" gives "assets/avatares_3d/pessoas/pessoa_05.webp"; the folder is
    // the category name, so renaming a category breaks the paths.
    return QStringLiteral("assets/avatares_3d/%1/%2.webp").arg(nomeCategoriaAvatar3d(avatar.categoria), avatar.id);
}

QString caminhoIlustracaoAvatar(const QString &id) { return QStringLiteral("assets/avatares/%1.svg").arg(id); }

QList<Avatar3d> avatares3dDaCategoria(TipoPerfil tipo, CategoriaAvatar3d categoria) {
    QList<Avatar3d> r;
    for (const Avatar3d &a : catalogoAvatares3d()) {
        if (a.categoria == categoria && (tipo != TipoPerfil::kids || a.paraKids)) {
            r.push_back(a);
        }
    }
    return r;
}

QString rotuloAvatar(const AppLocalizations &mensagens, const QString &id) {
    const auto it = descricoes().constFind(id);
    // An id without a description gives an empty string, which is also the result for
    // illustrations, as their tab builds its own labels.
    return it == descricoes().cend() ? QString() : (mensagens.*(*it))();
}

QList<SeparadorAvatar> separadoresAvatar(TipoPerfil tipo) {
    QList<SeparadorAvatar> r;
    for (const auto categoria :
         {CategoriaAvatar3d::pessoas, CategoriaAvatar3d::criancas, CategoriaAvatar3d::criaturas}) {
        const QList<Avatar3d> avatares = avatares3dDaCategoria(tipo, categoria);
        // For a kids profile `pessoas` comes back empty, so that tab is left out and the children
        // come first.
        if (avatares.isEmpty()) {
            continue;
        }
        SeparadorAvatar s;
        s.chave = nomeCategoriaAvatar3d(categoria);
        for (const Avatar3d &a : avatares) {
            s.ids.push_back(a.id);
        }
        // The label function keeps its own copy of the ids, since it is called after this loop's
        // variables are gone. An index outside the list gives an empty label.
        const QStringList ids = s.ids;
        s.rotuloCelula = [ids](const AppLocalizations &m, int i) {
            return i >= 0 && i < ids.size() ? rotuloAvatar(m, ids[i]) : QString();
        };
        s.rotulo = [categoria](const AppLocalizations &m) {
            switch (categoria) {
            case CategoriaAvatar3d::pessoas: return m.pessoas();
            case CategoriaAvatar3d::criancas: return m.criancas();
            case CategoriaAvatar3d::criaturas: return m.animaisEPersonagens();
            }
            return QString();
        };
        r.push_back(std::move(s));
    }
    SeparadorAvatar ilustracoes;
    ilustracoes.chave = QStringLiteral("ilustracoes");
    for (int i = 1; i <= numeroIlustracoesAvatar; ++i) {
        ilustracoes.ids.push_back(idIlustracaoAvatar(i));
    }
    // Cells count from 0 and illustrations from 1, so cell 0 is labelled with number 1, matching
    // "p01".
    ilustracoes.rotuloCelula = [](const AppLocalizations &m, int i) { return m.ilustracao(i + 1); };
    ilustracoes.rotulo = [](const AppLocalizations &m) { return m.ilustracoes(); };
    r.push_back(std::move(ilustracoes));
    return r;
}

QString avatarProposto(int numeroPerfis) {
    const QList<Avatar3d> pessoas = avatares3dDaCategoria(TipoPerfil::adulto, CategoriaAvatar3d::pessoas);
    // The remainder wraps round the 63 people: 0 profiles gives "pessoa_01", 62 gives "pessoa_63"
    // and 63 starts again at "pessoa_01". A negative count is treated as 0, which keeps the index
    // valid.
    return pessoas[std::max(0, numeroPerfis) % pessoas.size()].id;
}

} // namespace zuna
