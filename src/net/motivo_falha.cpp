/*
 * Turns the two failure enums into text with one switch each, and builds the qualified forms by
 * putting the enum's name in front of that result. The names are written out by hand, so a new or
 * renamed enumerator needs its line changed here too.
 */
#include "net/motivo_falha.h"

namespace zuna {

QString nomeMotivo(MotivoFalha motivo) {
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // that has no case.
    switch (motivo) {
    case MotivoFalha::chaveInvalida: return QStringLiteral("chaveInvalida");
    case MotivoFalha::credenciaisRecusadas: return QStringLiteral("credenciaisRecusadas");
    case MotivoFalha::fichaRecusada: return QStringLiteral("fichaRecusada");
    case MotivoFalha::foraDaLista: return QStringLiteral("foraDaLista");
    case MotivoFalha::guiaVazio: return QStringLiteral("guiaVazio");
    case MotivoFalha::limitePedidos: return QStringLiteral("limitePedidos");
    case MotivoFalha::linkInvalido: return QStringLiteral("linkInvalido");
    case MotivoFalha::listaGrande: return QStringLiteral("listaGrande");
    case MotivoFalha::naoEhM3u: return QStringLiteral("naoEhM3u");
    case MotivoFalha::nenhumaLista: return QStringLiteral("nenhumaLista");
    case MotivoFalha::outro: return QStringLiteral("outro");
    case MotivoFalha::recusaHttp: return QStringLiteral("recusaHttp");
    case MotivoFalha::respostaInvalida: return QStringLiteral("respostaInvalida");
    case MotivoFalha::semRede: return QStringLiteral("semRede");
    case MotivoFalha::semResposta: return QStringLiteral("semResposta");
    case MotivoFalha::servidor: return QStringLiteral("servidor");
    case MotivoFalha::subscricaoExpirada: return QStringLiteral("subscricaoExpirada");
    case MotivoFalha::cancelado: return QStringLiteral("cancelado");
    case MotivoFalha::semFilmes: return QStringLiteral("semFilmes");
    case MotivoFalha::semVideo: return QStringLiteral("semVideo");
    }
    // Reached only by a number cast to the enum that matches no enumerator; it then reads like
    // MotivoFalha::outro.
    return QStringLiteral("outro");
}

QString nomeOrigem(OrigemFalha origem) {
    switch (origem) {
    case OrigemFalha::guia: return QStringLiteral("guia");
    case OrigemFalha::listaM3u: return QStringLiteral("listaM3u");
    case OrigemFalha::painel: return QStringLiteral("painel");
    case OrigemFalha::servidorTeste: return QStringLiteral("servidorTeste");
    case OrigemFalha::servidorZuna: return QStringLiteral("servidorZuna");
    case OrigemFalha::tmdb: return QStringLiteral("tmdb");
    case OrigemFalha::legendas: return QStringLiteral("legendas");
    case OrigemFalha::testeFornecedor: return QStringLiteral("testeFornecedor");
    }
    // OrigemFalha has no neutral value, so a number outside the enum is reported as the panel.
    return QStringLiteral("painel");
}

// Takes over the fallback of nomeMotivo: a value outside the enum gives "MotivoFalha.outro".
QString textoMotivo(MotivoFalha motivo) {
    return QStringLiteral("MotivoFalha.") + nomeMotivo(motivo);
}

QString textoOrigem(OrigemFalha origem) {
    return QStringLiteral("OrigemFalha.") + nomeOrigem(origem);
}

} // namespace zuna
