// The fixed avatar set: which ids are 3D pictures (in three categories, some
// offered to kids profiles), which are the 16 illustrations, where their files
// are, what each is called, and the tabs of the avatar dialog. An id that is
// neither (the default profile's "🎬", an id from another version) is drawn as
// the name's initial.
#pragma once

#include "profiles/perfil.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuna {

class AppLocalizations;

enum class CategoriaAvatar3d { pessoas, criancas, criaturas };
QString nomeCategoriaAvatar3d(CategoriaAvatar3d categoria);

struct Avatar3d {
    QString id;
    CategoriaAvatar3d categoria = CategoriaAvatar3d::pessoas;
    bool paraKids = false;
    bool operator==(const Avatar3d &) const = default;
};

// The 88 entries in catalogue order.
const QList<Avatar3d> &catalogoAvatares3d();

std::optional<Avatar3d> procurarAvatar3d(const QString &id);
// "p01" to "p16".
bool eIlustracaoAvatar(const QString &id);
// "assets/avatares_3d/<category>/<id>.webp"
QString caminhoAvatar3d(const Avatar3d &avatar);
// "assets/avatares/<id>.svg"
QString caminhoIlustracaoAvatar(const QString &id);
constexpr int numeroIlustracoesAvatar = 16;
QString idIlustracaoAvatar(int numero); // 1 → "p01"

// The category's entries in catalogue order; for kids profiles only those offered to kids.
QList<Avatar3d> avatares3dDaCategoria(TipoPerfil tipo, CategoriaAvatar3d categoria);
// The description of a 3D avatar; "" for any other id.
QString rotuloAvatar(const AppLocalizations &mensagens, const QString &id);

// One tab of the avatar dialog.
struct SeparadorAvatar {
    QString chave; // the category's name, or "ilustracoes"
    QStringList ids;
    std::function<QString(const AppLocalizations &, int indice)> rotuloCelula;
    std::function<QString(const AppLocalizations &)> rotulo;
};

// People, children and creatures (those with entries for the type), then the illustrations.
QList<SeparadorAvatar> separadoresAvatar(TipoPerfil tipo);

// The avatar the editor proposes for a new profile on a list of `numeroPerfis`
// profiles: the people avatars in turn.
QString avatarProposto(int numeroPerfis);

} // namespace zuna
