/*
 * Creates, finds, signs in and changes accounts, each held as one row of `contas`. A login is
 * folded into a key, and lookups use that key while the trimmed spelling is stored beside it. Rows
 * come back through one reader, which keeps the stored password apart from the record handed to
 * callers. Refusals are thrown as ErroFuncao with a status and a code, while a wrong password at
 * sign-in simply gives none.
 */
#include "servico_conta/contas_conta.h"

#include "core/relogio.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/limitador_tentativas.h"
#include "servico_conta/senha_dono.h"

#include <QRegularExpression>
#include <QUuid>

namespace zuna::conta {

namespace {

constexpr const char *sqlHaContas = "SELECT 1 FROM contas LIMIT 1";
// The columns `umaConta` reads, in its order: written once, so no query can
// fall out of step with the reader.
#define ZUNA_SELECIONAR_CONTAS                                                                                    \
    "SELECT id, login, senha, plano, limite_aparelhos, legendas_selado, legendas_base FROM contas "
constexpr const char *sqlPorId = ZUNA_SELECIONAR_CONTAS "WHERE id = ?";
constexpr const char *sqlPorLogin = ZUNA_SELECIONAR_CONTAS "WHERE login_chave = ?";
#undef ZUNA_SELECIONAR_CONTAS
constexpr const char *sqlInserirConta = "INSERT INTO contas (id, login, login_chave, senha, plano, limite_aparelhos, "
                                   "criada_em) VALUES (?, ?, ?, ?, ?, ?, ?)";
constexpr const char *sqlLogin = "UPDATE contas SET login = ?, login_chave = ? WHERE id = ?";
constexpr const char *sqlLimite = "UPDATE contas SET limite_aparelhos = ? WHERE id = ?";
constexpr const char *sqlLegendas = "UPDATE contas SET legendas_selado = ?, legendas_base = ? WHERE id = ?";

struct LinhaConta {
    ContaRegisto conta;
    QString senha;
};

// Reads by position: column 2, the stored password, goes beside the record and not into it, so
// functions that return a ContaRegisto cannot pass it on. A change to the column list must move
// these numbers too.
std::optional<LinhaConta> umaConta(Instrucao &i) {
    return i.primeira([](Instrucao &l) {
        return LinhaConta{ContaRegisto{l.texto(0), l.textoOuNada(1), l.texto(3),
                                       static_cast<int>(l.inteiro(4)), l.textoOuNada(5), l.textoOuNada(6)},
                          l.texto(2)};
    });
}

// Spellings that differ only in case or outer blanks must give one key: " Sala " and "SALA" both
// become "sala". A lookup or write of `login_chave` that skipped this would miss the existing row.
QString chaveLogin(const QString &login) {
    return login.trimmed().toCaseFolded();
}

} // namespace

bool loginValido(const QString &login) {
    const QString t = login.trimmed();
    // Lengths are taken after trimming, in UTF-16 units, and both ends are allowed: 3 and 120
    // pass, 2 and 121 do not.
    if (t.size() < 3 || t.size() > 120) {
        return false;
    }
    for (const QChar c : t) {
        // The line and paragraph separators are not in the control category, so they need their
        // own tests.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}

bool temEmail(const ContaRegisto &conta) {
    // One "@" between a local part and a dotted domain, nothing blank: the
    // shape of an address, not a proof that it reaches anyone.
    static const QRegularExpression forma(QStringLiteral(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)"));
    return conta.login && forma.match(conta.login->trimmed()).hasMatch();
}

bool haContas(ContextoConta &c) {
    Instrucao &i = c.bd.instrucao(sqlHaContas).executar();
    const bool ha = i.proxima();
    i.terminar();
    return ha;
}

std::optional<ContaRegisto> procurarConta(ContextoConta &c, const QString &id) {
    const auto linha = umaConta(c.bd.instrucao(sqlPorId).executar({id}));
    if (!linha) {
        return std::nullopt;
    }
    return linha->conta;
}

ContaRegisto exigirRegistoConta(ContextoConta &c, const QString &id) {
    auto conta = procurarConta(c, id);
    if (!conta) {
        throw ErroFuncao(404, QStringLiteral("account_not_found"));
    }
    return *conta;
}

ContaRegisto criarConta(ContextoConta &c, const QString &login, const QString &senha) {
    if (!loginValido(login)) {
        throw ErroFuncao(400, QStringLiteral("login_invalido"));
    }
    if (senha.size() < senhaMinima || senha.size() > senhaMaxima) {
        throw ErroFuncao(400, QStringLiteral("senha_curta"));
    }
    const QString chave = chaveLogin(login);
    // Looking first turns a taken login into a 409; the UNIQUE column would otherwise make the
    // insert itself fail.
    if (umaConta(c.bd.instrucao(sqlPorLogin).executar({chave}))) {
        throw ErroFuncao(409, QStringLiteral("login_em_uso"));
    }
    // The caller gets this record as built here, without a second read, so it must hold the same
    // values as the row inserted below.
    ContaRegisto conta{QUuid::createUuid().toString(QUuid::WithoutBraces), login.trimmed(), planoCasa,
                       c.limites.limiteAparelhosInicial, std::nullopt, std::nullopt};
    c.bd.instrucao(sqlInserirConta)
        .executar({conta.id, *conta.login, chave, resumirSenha(senha), conta.plano, conta.limiteAparelhos,
                   inteiro64(c.agoraMs())});
    return conta;
}

std::optional<ContaRegisto> entrarComSenha(ContextoConta &c, const QString &login, const QString &senha) {
    const QString chave = chaveLogin(login);
    const QString porOrigem = c.chaveOrigem("senha");
    const QString porLogin = QStringLiteral("login|") + chave;
    // Both counters are asked before the database or the password is touched, so a blocked caller
    // gets 429 even with the right password.
    if (!c.tentativasSenha.permitido(porOrigem) || !c.tentativasSenha.permitido(porLogin)) {
        throw ErroFuncao(429, QStringLiteral("rate_limited"));
    }
    const auto linha = umaConta(c.bd.instrucao(sqlPorLogin).executar({chave}));
    // With no such login, gastarVerificacao still runs on the typed password and the comma
    // expression then yields false. Unknown login and wrong password take the same path below and
    // look alike to the caller.
    const bool confere = linha ? senhaConfere(senha, linha->senha) : (gastarVerificacao(senha), false);
    if (!confere) {
        c.tentativasSenha.registarFalha(porOrigem);
        c.tentativasSenha.registarFalha(porLogin);
        return std::nullopt;
    }
    c.tentativasSenha.esquecer(porOrigem);
    c.tentativasSenha.esquecer(porLogin);
    return linha->conta;
}

void definirEmail(ContextoConta &c, const QString &id, const QString &email) {
    // A scratch record, needed only because temEmail takes an account.
    ContaRegisto comEmail;
    comEmail.login = email.trimmed();
    if (!loginValido(email) || !temEmail(comEmail)) {
        throw ErroFuncao(400, QStringLiteral("email_invalido"));
    }
    const QString chave = chaveLogin(email);
    const auto dona = umaConta(c.bd.instrucao(sqlPorLogin).executar({chave}));
    // The account may already own this key, as when only the case of its address changes; only
    // another account's row is a conflict.
    if (dona && dona->conta.id != id) {
        throw ErroFuncao(409, QStringLiteral("login_em_uso"));
    }
    c.bd.instrucao(sqlLogin).executar({*comEmail.login, chave, id});
}

void definirLimiteAparelhos(ContextoConta &c, const QString &id, int limite) {
    c.bd.instrucao(sqlLimite).executar({limite, id});
}

void definirChaveLegendas(ContextoConta &c, const QString &id, const std::optional<QString> &chave,
                          const std::optional<QString> &base) {
    // Both columns are written on each call, so a base of none clears the stored host as well. The
    // key goes in as given: sealing it is up to the caller.
    c.bd.instrucao(sqlLegendas).executar({textoOuNulo(chave), textoOuNulo(base), id});
}

} // namespace zuna::conta
