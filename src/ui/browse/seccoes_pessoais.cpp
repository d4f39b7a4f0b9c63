/*
 * Turns the catalogue's titles into the lists of the two personal pages. Both functions reduce the
 * taste signals to a portrait and pass it to the catalogue's scoring functions.
 */
#include "ui/browse/seccoes_pessoais.h"

#include "catalogue/pontuacao_recomendacoes.h"
#include "profiles/sinais_gosto.h"

namespace zuna {

std::vector<TituloPtr> titulosRecomendadosParaSi(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                                 const QMap<QString, InfoPessoa> &pessoas, const SinaisGosto *sinais,
                                                 const QSet<QString> &vistos, const std::optional<Perfil> &perfil) {
    // Null `sinais` is allowed and gives an empty portrait.
    const RetratoGosto gosto = sinais ? RetratoGosto::de(*sinais) : RetratoGosto{};
    OpcoesRecomendacao opcoes;
    opcoes.perfil = perfil;
    std::vector<TituloPtr> r;
    // Only the titles are kept, in the order the recommendations arrive.
    for (const Recomendacao &rec : recomendarTitulos(titulos, excluidos, pessoas, gosto, vistos, opcoes)) {
        r.push_back(rec.titulo);
    }
    return r;
}

std::vector<TituloPtr> titulosDescoberta(const std::vector<TituloPtr> &titulos, const QSet<QString> &excluidos,
                                         const SinaisGosto *sinais, const std::optional<Perfil> &perfil) {
    // The same null rule holds here; seen titles and people take no part in this selection.
    const RetratoGosto gosto = sinais ? RetratoGosto::de(*sinais) : RetratoGosto{};
    return descobrirTitulos(titulos, excluidos, perfil, gosto);
}

} // namespace zuna
