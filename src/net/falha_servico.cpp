#include "net/falha_servico.h"

namespace zuna {

FalhaServico::FalhaServico(const char *nomeTipo, QString mensagem, DadosFalha dados)
    : nomeTipo_(nomeTipo), mensagem_(std::move(mensagem)), dados_(std::move(dados)),
      textoUtf8_(texto().toUtf8()) {
}

QString FalhaServico::texto() const {
    if (nomeTipo_ == nullptr || *nomeTipo_ == '\0') {
        return mensagem_;
    }
    return QLatin1String(nomeTipo_) + QStringLiteral(": ") + mensagem_;
}

} // namespace zuna
