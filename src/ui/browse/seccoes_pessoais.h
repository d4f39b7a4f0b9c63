// The personal section pages' selections (recommended for you, something
// different), kept apart from the home's section registry.
#pragma once

#include "catalogue/titulo.h"
#include "net/info_pessoa.h"
#include "profiles/perfil.h"

#include <QMap>
#include <QSet>
#include <optional>
#include <vector>

namespace zuna {

class SinaisGosto;

std::vector<TituloPtr> titulosRecomendadosParaSi(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                                 const QMap<QString, InfoPessoa> &pessoas, const SinaisGosto *sinais,
                                                 const QSet<QString> &vistos, const std::optional<Perfil> &perfil);
std::vector<TituloPtr> titulosDescoberta(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                         const SinaisGosto *sinais, const std::optional<Perfil> &perfil);

} // namespace zuna
