/*
 * A session is one row of the sessoes table, found by the digest of a random token that is handed
 * out in the cookie. lerSessao digests the cookie's token and looks for a row still in date;
 * sessaoOuNova falls back to an anonymous row, and entrarNaSessao puts a row tied to an account in
 * its place. Whenever a returned session has cookieNovo set, the reply must carry it, or the
 * browser keeps an old token or lifetime.
 */
#include "servico_conta/sessoes_portal.h"

#include "servico_conta/base_dados_conta.h"

namespace zuna::conta {

namespace {

// A row past its date reads like no row at all. lerSessao takes the columns by position, so their
// order matters.
constexpr const char *sqlLer = "SELECT conta_id, csrf, expira_em FROM sessoes WHERE resumo = ? AND expira_em > ?";
constexpr const char *sqlInserirSessao =
    "INSERT INTO sessoes (resumo, conta_id, csrf, criada_em, expira_em) VALUES (?, ?, ?, ?, ?)";
constexpr const char *sqlApagar = "DELETE FROM sessoes WHERE resumo = ?";
constexpr const char *sqlProlongar = "UPDATE sessoes SET expira_em = ? WHERE resumo = ?";

constexpr qint64 hora = 3'600'000;
// Before sign-in a session only carries the forms' token.
constexpr qint64 duracaoAnonima = hora;
// Signed in: twelve hours from the last page, so an open portal stays open.
constexpr qint64 duracaoDono = 12 * hora;

QByteArray cookie(const QString &valor, qint64 idadeMs, const PedidoHttpConta &pedido) {
    // Max-Age is in seconds: 12 hours, 43,200,000 ms, becomes 43200. An age of 0 makes the browser
    // drop the cookie.
    QByteArray c = nomeCookieSessao + '=' + valor.toLatin1() + "; Path=/account; HttpOnly; SameSite=Strict; Max-Age=" +
                   QByteArray::number(idadeMs / 1000);
    if (pedido.https) {
        c += "; Secure";
    }
    return c;
}

SessaoPortal novaSessao(ContextoConta &c, const PedidoHttpConta &pedido, const std::optional<QString> &conta) {
    const QString ficha = fichaAleatoria();
    SessaoPortal s{resumo(ficha), conta, fichaAleatoria(), {}};
    const qint64 agora = c.agoraMs();
    const qint64 duracao = conta ? duracaoDono : duracaoAnonima;
    c.bd.instrucao(sqlInserirSessao)
        .executar({s.resumo, textoOuNulo(conta), s.csrf, inteiro64(agora),
                   inteiro64(agora + duracao)});
    s.cookieNovo = cookie(ficha, duracao, pedido);
    return s;
}

} // namespace

std::optional<SessaoPortal> lerSessao(ContextoConta &c, const PedidoHttpConta &pedido) {
    const QByteArray ficha = pedido.cookie(nomeCookieSessao);
    if (ficha.isEmpty() || ficha.size() > 100) {
        return std::nullopt;
    }
    const QString r = resumo(QString::fromLatin1(ficha));
    const qint64 agora = c.agoraMs();
    Instrucao &i = c.bd.instrucao(sqlLer).executar({r, inteiro64(agora)});
    std::optional<SessaoPortal> s;
    qint64 expira = 0;
    if (i.proxima()) {
        s = SessaoPortal{r, i.textoOuNada(0), i.texto(1), {}};
        expira = i.inteiro(2);
    }
    i.terminar();
    // A signed-in session is pushed on at most once an hour, not at every page.
    if (s && s->conta && expira - agora < duracaoDono - hora) {
        // Reached with under 11 hours left: a page 30 minutes after the last renewal writes
        // nothing, one after 61 minutes sets row and cookie back to 12 hours together.
        c.bd.instrucao(sqlProlongar).executar({inteiro64(agora + duracaoDono), r});
        s->cookieNovo = cookie(QString::fromLatin1(ficha), duracaoDono, pedido);
    }
    return s;
}

SessaoPortal sessaoOuNova(ContextoConta &c, const PedidoHttpConta &pedido) {
    if (auto s = lerSessao(c, pedido)) {
        return *s;
    }
    return novaSessao(c, pedido, std::nullopt);
}

SessaoPortal entrarNaSessao(ContextoConta &c, const PedidoHttpConta &pedido, const std::optional<SessaoPortal> &anterior,
                            const QString &conta) {
    // The old row is deleted, so a token held before sign-in does not live on beside the account's
    // session.
    if (anterior) {
        c.bd.instrucao(sqlApagar).executar({anterior->resumo});
    }
    return novaSessao(c, pedido, conta);
}

QByteArray terminarSessao(ContextoConta &c, const SessaoPortal &sessao, const PedidoHttpConta &pedido) {
    c.bd.instrucao(sqlApagar).executar({sessao.resumo});
    return cookie(QString(), 0, pedido);
}

bool csrfConfere(const SessaoPortal &sessao, const QString &enviado) {
    const QByteArray a = sessao.csrf.toLatin1();
    const QByteArray b = enviado.toLatin1();
    // An empty session token matches nothing, and equal lengths keep b.at(i) in range below.
    if (a.isEmpty() || a.size() != b.size()) {
        return false;
    }
    // Differing bits gather here without an early exit, so the time taken does not tell where the
    // first mismatch is.
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diferenca |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return diferenca == 0;
}

} // namespace zuna::conta
