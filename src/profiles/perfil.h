// A viewer profile of the device (adult, kids with an age limit, guest) and the
// minimum age of a rating code, which the kids filter compares with it.
#pragma once

#include "net/json_armazem.h"

#include <QString>
#include <optional>

namespace zuna {

enum class TipoPerfil { adulto, kids, convidado };

QString nomeTipoPerfil(TipoPerfil tipo);
std::optional<TipoPerfil> tipoPerfilDeNome(const QString &nome);

struct Perfil {
    QString id;
    QString nome;
    TipoPerfil tipo = TipoPerfil::adulto;
    QString avatar;
    std::optional<int> idadeMax;
    bool permitirSemClassificacao = false;

    // Strict: a missing or mistyped field, an unknown type or an id that could
    // name a device-level key family throws ErroLeituraValor.
    static Perfil deJson(const Json &json);
    Json paraJson() const;

    static Perfil predefinido(const QString &nome);

    bool operator==(const Perfil &) const = default;
};

// Minimum age of a rating code ("TV-MA" → 17, "16+" → 16), none when it gives none.
std::optional<int> idadeMinimaDaClassificacao(const QString &codigo);

} // namespace zuna
