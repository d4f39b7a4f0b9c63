/*
 * Cuts a read guide down to the next 24 hours per channel, then answers what is on now and next.
 * The window keeps each channel's programme list, so `guiaDoCanal` works out now and next again
 * for a later instant without a rebuild. The picks rely on lists sorted by start.
 */
#include "sources/guide/janela_guia.h"

#include <cmath>

namespace zuna {

GuiaCanal agoraESeguinte(const GuiaCanal &guia, qint64 agoraMs) {
    GuiaCanal r;
    r.programas = guia.programas;
    qsizetype indiceAtual = -1;
    for (qsizetype i = 0; i < guia.programas.size(); ++i) {
        const ProgramaGuia &p = guia.programas[i];
        // The end is exclusive: when one programme stops at 20:00 and another starts then, the
        // second is current at 20:00.
        if (p.inicioMs <= agoraMs && (!p.fimMs || *p.fimMs > agoraMs)) {
            indiceAtual = i;
            break;
        }
    }
    if (indiceAtual >= 0) {
        r.atual = guia.programas[indiceAtual];
        if (indiceAtual + 1 < guia.programas.size()) {
            r.seguinte = guia.programas[indiceAtual + 1];
        }
        return r;
    }
    // In a gap between programmes nothing is current, and the first later start is next.
    for (const ProgramaGuia &p : guia.programas) {
        if (p.inicioMs > agoraMs) {
            r.seguinte = p;
            break;
        }
    }
    return r;
}

JanelaGuia janelaGuia(const MapaGuia &guia, qint64 agoraMs) {
    const qint64 limite = agoraMs + 24 * 3'600'000LL;
    JanelaGuia janela;
    for (const QString &canal : guia.canais) {
        GuiaCanal g;
        for (const ProgramaGuia &p : guia.programas.value(canal)) {
            if ((!p.fimMs || *p.fimMs >= agoraMs) && p.inicioMs <= limite) {
                g.programas.append(p);
                if (g.programas.size() == programasPorCanalJanela) {
                    break;
                }
            }
        }
        g = agoraESeguinte(g, agoraMs);
        // A programme ending exactly now passes the filter but is not current; a channel with only
        // that is left out.
        if (g.atual || g.seguinte) {
            janela.insert(canal, std::move(g));
        }
    }
    return janela;
}

GuiaDoCanal guiaDoCanal(const std::optional<QString> &epgId, const JanelaGuia &janela, qint64 agoraMs) {
    GuiaDoCanal r;
    if (!epgId) {
        return r;
    }
    const auto it = janela.constFind(*epgId);
    if (it == janela.constEnd()) {
        return r;
    }
    const GuiaCanal g = agoraESeguinte(*it, agoraMs);
    if (g.seguinte) {
        r.seguinte = g.seguinte->titulo;
    }
    if (!g.atual) {
        return r;
    }
    r.agora = g.atual->titulo;
    r.inicioPrograma = g.atual->inicio();
    r.fimPrograma = g.atual->fim();
    // Without an end after the start, progress stays 0, which also avoids dividing by zero. Ten
    // minutes into thirty gives 33.
    if (g.atual->fimMs && *g.atual->fimMs > g.atual->inicioMs) {
        const double fracao =
            double(agoraMs - g.atual->inicioMs) / double(*g.atual->fimMs - g.atual->inicioMs);
        r.progresso = static_cast<int>(std::clamp<long long>(std::llround(100.0 * fracao), 0, 100));
    }
    return r;
}

QList<ProgramaGuia> programasDoCanal(const std::optional<QString> &epgId, const std::optional<JanelaGuia> &janela) {
    if (!epgId || !janela) {
        return {};
    }
    return janela->value(*epgId).programas;
}

} // namespace zuna
