#include "catalogue/canais_com_guia.h"

namespace zuna {

std::vector<CanalPtr> canaisComGuia(const std::vector<CanalPtr> &canais, const JanelaGuia &janela,
                                    qint64 agoraMs) {
    std::vector<CanalPtr> novos;
    novos.reserve(canais.size());
    for (const CanalPtr &c : canais) {
        // A channel the guide knows nothing of keeps the now and next its panel gave.
        if (!c->epgId || !janela.contains(*c->epgId)) {
            novos.push_back(c);
            continue;
        }
        const GuiaDoCanal g = guiaDoCanal(c->epgId, janela, agoraMs);
        auto n = std::make_shared<Canal>(*c);
        n->now = g.agora;
        n->next = g.seguinte;
        n->progress = g.progresso;
        n->inicioPrograma = g.inicioPrograma;
        n->fimPrograma = g.fimPrograma;
        novos.push_back(std::move(n));
    }
    return novos;
}

} // namespace zuna
