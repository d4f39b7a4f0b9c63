/*
 * Keeps what a provider attaches to an account: dated messages, one contact card, and lists marked
 * as coming from the provider. Texts are trimmed and measured here, and bad ones are refused with
 * an ErroFuncao. The card also marks the tie itself: leaving the provider does something only
 * while a card exists, and then takes the card, the messages and the marked lists away together.
 */
#include "servico_conta/fornecedor_conta.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/listas_conta.h"

#include <QUuid>

namespace zuna::conta {

namespace {

// The id settles the order of messages created in the same millisecond, so the list comes out the
// same each time.
constexpr const char *sqlMensagens =
    "SELECT id, texto, criada_em, ate FROM mensagens WHERE conta_id = ? ORDER BY criada_em, id";
constexpr const char *sqlContarMensagens = "SELECT COUNT(*) FROM mensagens WHERE conta_id = ?";
constexpr const char *sqlInserirMensagem =
    "INSERT INTO mensagens (id, conta_id, texto, criada_em, ate) VALUES (?, ?, ?, ?, ?)";
constexpr const char *sqlRemoverMensagem = "DELETE FROM mensagens WHERE conta_id = ? AND id = ?";
constexpr const char *sqlRemoverMensagens = "DELETE FROM mensagens WHERE conta_id = ?";
constexpr const char *sqlCartao =
    "SELECT nome, email, whatsapp, telegram, mensagem, logo_url, capa_url FROM revendedores WHERE conta_id = ?";
constexpr const char *sqlApagarCartao = "DELETE FROM revendedores WHERE conta_id = ?";
constexpr const char *sqlInserirCartao =
    "INSERT INTO revendedores (conta_id, nome, email, whatsapp, telegram, mensagem, logo_url, capa_url) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char *sqlListasDoFornecedor = "SELECT id FROM listas WHERE conta_id = ? AND do_provider = 1";

// A field left blank is absent.
std::optional<QString> semVazio(const std::optional<QString> &t, qsizetype maximo) {
    // Blank text counts as none, and the limit applies to the trimmed text: with a maximum of 40,
    // 40 characters pass and 41 are refused.
    if (!t || t->trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (t->trimmed().size() > maximo) {
        throw ErroFuncao(400, QStringLiteral("texto_invalido"));
    }
    return t->trimmed();
}

} // namespace

QList<MensagemConta> mensagensDaConta(ContextoConta &c, const QString &conta, bool soEmVigor) {
    Instrucao &i = c.bd.instrucao(sqlMensagens).executar({conta});
    const qint64 agora = c.agoraMs();
    QList<MensagemConta> lista;
    while (i.proxima()) {
        MensagemConta m{i.texto(0), i.texto(1), i.inteiro(2), i.inteiro(3)};
        // A message ends at the instant `ate` itself: one whose `ate` equals the present time is
        // already left out.
        if (!soEmVigor || m.ate > agora) {
            lista.append(m);
        }
    }
    i.terminar();
    return lista;
}

MensagemConta adicionarMensagem(ContextoConta &c, const QString &conta, const QString &texto, qint64 ate) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 500) {
        throw ErroFuncao(400, QStringLiteral("texto_invalido"));
    }
    const qint64 agora = c.agoraMs();
    if (ate <= agora) {
        throw ErroFuncao(400, QStringLiteral("data_invalida"));
    }
    Instrucao &contar = c.bd.instrucao(sqlContarMensagens).executar({conta});
    const qint64 n = contar.proxima() ? contar.inteiro(0) : 0;
    contar.terminar();
    // The count covers expired messages too, since expiry deletes no row here. With the default of
    // 50, an account holding 49 may add one more, and at 50 it is refused until one is removed.
    if (n >= c.limites.maximoMensagens) {
        throw ErroFuncao(409, QStringLiteral("limite_mensagens"));
    }
    MensagemConta m{QUuid::createUuid().toString(QUuid::WithoutBraces), t, agora, ate};
    c.bd.instrucao(sqlInserirMensagem)
        .executar({m.id, conta, m.texto, inteiro64(m.criadaEm), inteiro64(m.ate)});
    return m;
}

void removerMensagem(ContextoConta &c, const QString &conta, const QString &id) {
    // Matching the account as well as the id means that an id belonging to another account removes
    // nothing.
    c.bd.instrucao(sqlRemoverMensagem).executar({conta, id});
}

std::optional<CartaoRevendedor> cartaoDaConta(ContextoConta &c, const QString &conta) {
    // No row gives none. Only the name is required; the other columns may be null and stay absent
    // in the card.
    return c.bd.instrucao(sqlCartao).executar({conta}).primeira([](Instrucao &i) {
        return CartaoRevendedor{i.texto(0),       i.textoOuNada(1), i.textoOuNada(2), i.textoOuNada(3),
                                i.textoOuNada(4), i.textoOuNada(5), i.textoOuNada(6)};
    });
}

void definirCartao(ContextoConta &c, const QString &conta, const CartaoRevendedor &cartao) {
    const QString nome = cartao.nome.trimmed();
    if (nome.isEmpty() || nome.size() > 80) {
        throw ErroFuncao(400, QStringLiteral("nome_invalido"));
    }
    const auto logo = semVazio(cartao.logoUrl, 2000);
    const auto capa = semVazio(cartao.capaUrl, 2000);
    // Blank addresses have become none by now and skip the check, so a card without images is
    // accepted.
    for (const auto &endereco : {logo, capa}) {
        if (endereco && !enderecoWebValido(*endereco)) {
            throw ErroFuncao(400, QStringLiteral("endereco_invalido"));
        }
    }
    c.bd.instrucao(sqlApagarCartao).executar({conta});
    c.bd.instrucao(sqlInserirCartao)
        .executar({conta, nome, textoOuNulo(semVazio(cartao.email, 200)), textoOuNulo(semVazio(cartao.whatsapp, 40)),
                   textoOuNulo(semVazio(cartao.telegram, 64)), textoOuNulo(semVazio(cartao.mensagem, 500)),
                   textoOuNulo(logo), textoOuNulo(capa)});
}

void removerCartao(ContextoConta &c, const QString &conta) {
    c.bd.instrucao(sqlApagarCartao).executar({conta});
}

bool sairDoFornecedor(ContextoConta &c, const QString &conta) {
    // Without a card there is nothing to leave: false is returned and messages and lists stay
    // untouched.
    if (!cartaoDaConta(c, conta)) {
        return false;
    }
    removerCartao(c, conta);
    c.bd.instrucao(sqlRemoverMensagens).executar({conta});
    // The ids are gathered in full before the first removal, so no list is deleted while this
    // query is still being read. Lists the owner added, without the provider mark, are not
    // selected and stay.
    const QStringList ids = c.bd.instrucao(sqlListasDoFornecedor).executar({conta}).todas([](Instrucao &i) {
        return i.texto(0);
    });
    for (const QString &id : std::as_const(ids)) {
        removerLista(c, conta, id);
    }
    return true;
}

} // namespace zuna::conta
