// How a failure of a source, list or outside service is classified: why it
// failed (`MotivoFalha`) and which service it came from (`OrigemFalha`). The
// user-message mapping chooses its text from these two values.
#pragma once

#include <QString>

namespace zuna {

enum class MotivoFalha {
    chaveInvalida,
    credenciaisRecusadas,
    fichaRecusada,
    foraDaLista,
    guiaVazio,
    limitePedidos,
    linkInvalido,
    listaGrande,
    naoEhM3u,
    nenhumaLista,
    outro,
    recusaHttp,
    respostaInvalida,
    semRede,
    semResposta,
    servidor,
    subscricaoExpirada,
    // Values added later stay at the end: stored and tabled values keep their numbers.
    cancelado,
    semFilmes,
    semVideo,
};

enum class OrigemFalha {
    guia,
    listaM3u,
    painel,
    servidorTeste,
    servidorZuna,
    tmdb,
    legendas,
    testeFornecedor,
};

// The value name ("semRede"), as the user-message mapping receives it.
QString nomeMotivo(MotivoFalha motivo);
QString nomeOrigem(OrigemFalha origem);
// Text forms: "MotivoFalha.semRede", "OrigemFalha.painel".
QString textoMotivo(MotivoFalha motivo);
QString textoOrigem(OrigemFalha origem);

} // namespace zuna
