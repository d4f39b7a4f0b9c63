// The common base of every outside service's failure: why it failed, which
// service it came from and what a user's message quotes, so that a failure is
// told apart by these values, never by its C++ type or by its text.
#pragma once

#include "net/motivo_falha.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace zuna {

struct DadosFalha {
    MotivoFalha motivo = MotivoFalha::outro;
    OrigemFalha origem = OrigemFalha::painel;
    // The number the user's message quotes: the status of `recusaHttp`, the
    // seconds waited for `semResposta`, the megabytes of `listaGrande`.
    std::optional<qint64> contagem;
    // The service has no address or key in this build: nothing was sent.
    bool semConfiguracao = false;
    // The service refused the credentials: the message says so whatever the reason.
    bool credenciaisRecusadas = false;
    // A value of the service's reply that the message quotes (a device limit),
    // already held to what a screen can show.
    QString valor;
};

class FalhaServico : public std::exception {
public:
    // For `servidor` of the account service its error code, else a Portuguese
    // diagnostic.
    const QString &mensagem() const { return mensagem_; }
    MotivoFalha motivo() const { return dados_.motivo; }
    OrigemFalha origem() const { return dados_.origem; }
    std::optional<qint64> contagem() const { return dados_.contagem; }
    bool semConfiguracao() const { return dados_.semConfiguracao; }
    bool credenciaisRecusadas() const { return dados_.credenciaisRecusadas; }
    const QString &valor() const { return dados_.valor; }

    // The type's name, ": " and the message ("XtreamException: …"); the bare
    // message for a type that names none.
    QString texto() const;
    const char *what() const noexcept override { return textoUtf8_.constData(); }

protected:
    FalhaServico(const char *nomeTipo, QString mensagem, DadosFalha dados);

private:
    const char *nomeTipo_;
    QString mensagem_;
    DadosFalha dados_;
    QByteArray textoUtf8_;
};

// The failure's text form ("XtreamException: …", what() of other errors, the
// text of a thrown text), with addresses reduced to their host and secrets masked.
QString textoFalha(std::exception_ptr falha);

} // namespace zuna
