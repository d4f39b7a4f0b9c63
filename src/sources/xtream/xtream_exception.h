// The one error of panel and M3U list downloads and of a catalogue load that
// could connect no source: a Portuguese diagnostic plus what the user-message
// mapping needs (reason, origin, number) and what the catalogue reads
// (credentials refused, account record, HTTP status).
#pragma once

#include "net/falha_servico.h"
#include "sources/xtream/info_conta_painel.h"

#include <QString>
#include <optional>

namespace zuna {

struct CamposXtreamException {
    bool credenciaisRecusadas = false;
    std::optional<InfoContaPainel> infoConta;
    std::optional<int> estadoHttp;
    bool corpoVazio = false;
    OrigemFalha origem = OrigemFalha::painel;
    std::optional<qint64> numero;
    // None: derived from the credentials flag.
    std::optional<MotivoFalha> motivo;
};

class XtreamException : public FalhaServico {
public:
    explicit XtreamException(QString mensagem, CamposXtreamException campos = {});

    // The catalogue's failure when no source at all could be connected.
    static XtreamException semLigacao(bool subscricaoExpirada, bool credenciaisRecusadas);

    const std::optional<InfoContaPainel> &infoConta() const { return infoConta_; }
    std::optional<int> estadoHttp() const { return estadoHttp_; }
    bool corpoVazio() const { return corpoVazio_; }
    std::optional<qint64> numero() const { return contagem(); }

private:
    std::optional<InfoContaPainel> infoConta_;
    std::optional<int> estadoHttp_;
    bool corpoVazio_;
};

} // namespace zuna
