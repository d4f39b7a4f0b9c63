// Portal sessions: a random token in an HttpOnly, SameSite=Strict cookie (kept
// in the database only as its digest), with the CSRF token every form of the
// session carries. A visitor gets a session before signing in, so the sign-in
// forms carry a token too; signing in replaces it with a new one.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zuna::conta {

struct SessaoPortal {
    QString resumo;
    std::optional<QString> conta;
    QString csrf;
    // Set when the reply must (re)send the cookie.
    QByteArray cookieNovo;
};

inline const QByteArray nomeCookieSessao = "zuna_sessao";

// The request's live session; none without a cookie, or when it expired.
std::optional<SessaoPortal> lerSessao(ContextoConta &c, const PedidoHttpConta &pedido);
// The request's session, or a new one before sign-in.
SessaoPortal sessaoOuNova(ContextoConta &c, const PedidoHttpConta &pedido);
// A new session of `conta`, in place of `anterior`.
SessaoPortal entrarNaSessao(ContextoConta &c, const PedidoHttpConta &pedido, const std::optional<SessaoPortal> &anterior,
                            const QString &conta);
// Ends the session; the cookie that clears it.
QByteArray terminarSessao(ContextoConta &c, const SessaoPortal &sessao, const PedidoHttpConta &pedido);

// Whether a form's token is the session's (compared in constant time).
bool csrfConfere(const SessaoPortal &sessao, const QString &enviado);

} // namespace zuna::conta
