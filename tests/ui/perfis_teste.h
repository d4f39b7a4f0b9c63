// A profile record in one line, for the profile screens' tests.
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

} // namespace zuna::teste
