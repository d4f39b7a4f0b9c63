/*
 * Builds the TMDB request errors through named factories, each fixing the text and reason, so
 * callers do not assemble them by hand. All pass through one constructor, which hands the details
 * to `FalhaServico`.
 */
#include "metadata/tmdb_exception.h"

namespace zuna {

TmdbException::TmdbException(QString mensagem, MotivoFalha motivo, std::optional<int> numero,
                             bool naoConfigurado)
    : FalhaServico("TmdbException", std::move(mensagem),
                   {.motivo = motivo,
                    .origem = OrigemFalha::tmdb,
                    .contagem = numero ? std::optional<qint64>(*numero) : std::nullopt,
                    .semConfiguracao = naoConfigurado}),
      numero_(numero) {
}

TmdbException TmdbException::semResposta(int segundos) {
    return TmdbException(QStringLiteral("o TMDB não respondeu em %1s").arg(segundos),
                         MotivoFalha::semResposta, segundos);
}

TmdbException TmdbException::semRede(const QString &causa) {
    return TmdbException(QStringLiteral("falha de rede: ") + causa, MotivoFalha::semRede);
}

// 401 and 429 have reasons of their own and carry no number; a 500 gives "TMDB respondeu 500" with
// number 500.
TmdbException TmdbException::doEstado(int estado) {
    if (estado == 401) {
        return TmdbException(QStringLiteral("chave TMDB inválida"), MotivoFalha::chaveInvalida);
    }
    if (estado == 429) {
        return TmdbException(QStringLiteral("limite de pedidos atingido"), MotivoFalha::limitePedidos);
    }
    return TmdbException(QStringLiteral("TMDB respondeu %1").arg(estado), MotivoFalha::recusaHttp, estado);
}

// The only factory that sets `naoConfigurado`.
TmdbException TmdbException::porConfigurar(const QString &falta) {
    return TmdbException(QStringLiteral("TMDB não configurado: ") + falta, MotivoFalha::outro, std::nullopt,
                         true);
}

} // namespace zuna
