// A profile record in one line, for the tests of profiles and of what they hold.
#pragma once

#include "profiles/perfil.h"

#include <optional>

namespace zuna::teste {

inline Perfil perfil(const QString &id, const QString &nome, TipoPerfil tipo = TipoPerfil::adulto,
                     const QString &avatar = QStringLiteral("pessoa_01"), std::optional<int> idade = std::nullopt) {
    Perfil p;
    p.id = id;
    p.nome = nome;
    p.tipo = tipo;
    p.avatar = avatar;
    p.idadeMax = idade;
    return p;
}

// A profile named after its id.
inline Perfil perfil(const QString &id, TipoPerfil tipo = TipoPerfil::adulto) {
    return perfil(id, QStringLiteral("Nome ") + id, tipo, QStringLiteral("a1"));
}

} // namespace zuna::teste
