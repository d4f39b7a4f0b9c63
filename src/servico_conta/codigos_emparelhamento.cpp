/*
 * Keeps pairing codes in the `codigos` table from issue to use. `emitirCodigo` clears dead rows
 * and stores a fresh random code; `procurarCodigo` applies the expiry and hold rules, and
 * `usarCodigoDoAparelho` adds the device check before using the code up. `consumirCodigo` and
 * `reservarCodigo` check nothing, so look the code up first, in the same transaction.
 */
#include "servico_conta/codigos_emparelhamento.h"

#include "servico_conta/base_dados_conta.h"

#include <QRandomGenerator>

namespace zuna::conta {

namespace {

// Both times must have passed: a code expiring at 1000 and held until 5000 survives a clearing at
// 3000 and goes at 5000.
constexpr const char *sqlLimpar =
    "DELETE FROM codigos WHERE expira_em <= ? AND (reserva_ate IS NULL OR reserva_ate <= ?)";
constexpr const char *sqlExiste = "SELECT 1 FROM codigos WHERE codigo = ?";
constexpr const char *sqlInserir =
    "INSERT INTO codigos (codigo, aparelho, tela_entrada, expira_em) VALUES (?, ?, ?, ?)";
constexpr const char *sqlProcurar =
    "SELECT codigo, aparelho, tela_entrada, expira_em, reserva_conta, reserva_ate FROM codigos WHERE codigo = ?";
constexpr const char *sqlConsumir = "DELETE FROM codigos WHERE codigo = ?";
constexpr const char *sqlReservar = "UPDATE codigos SET reserva_conta = ?, reserva_ate = ? WHERE codigo = ?";

} // namespace

bool formaDeCodigo(const QString &codigo) {
    if (codigo.size() != 6) {
        return false;
    }
    for (const QChar c : codigo) {
        // Compares with ASCII digits only; digits of other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

void limparCodigosVencidos(ContextoConta &c) {
    const qint64 agora = c.agoraMs();
    c.bd.instrucao(sqlLimpar).executar({inteiro64(agora), inteiro64(agora)});
}

CodigoEmparelhamento emitirCodigo(ContextoConta &c, const QString &aparelho, bool telaEntrada, qint64 validadeMs) {
    limparCodigosVencidos(c);
    // A million codes and a few live at a time: a clash is rare, and retried.
    for (int tentativa = 0; tentativa < 32; ++tentativa) {
        // Draws 0 to 999'999 and pads with zeros, so 42 becomes "000042" and passes
        // `formaDeCodigo`.
        const QString codigo =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
        Instrucao &existe = c.bd.instrucao(sqlExiste).executar({codigo});
        const bool ocupado = existe.proxima();
        existe.terminar();
        if (ocupado) {
            continue;
        }
        CodigoEmparelhamento novo{codigo, aparelho, telaEntrada, c.agoraMs() + validadeMs, std::nullopt, std::nullopt};
        c.bd.instrucao(sqlInserir)
            .executar({codigo, aparelho, telaEntrada ? 1 : 0, inteiro64(novo.expiraEm)});
        return novo;
    }
    // Reached only after 32 draws in a row hit stored codes.
    throw ErroFuncao(503, QStringLiteral("sem_codigos_livres"));
}

std::optional<CodigoEmparelhamento> procurarCodigo(ContextoConta &c, const QString &codigo) {
    if (!formaDeCodigo(codigo)) {
        return std::nullopt;
    }
    const auto r = c.bd.instrucao(sqlProcurar).executar({codigo}).primeira([](Instrucao &i) {
        return CodigoEmparelhamento{i.texto(0),   i.texto(1),       i.booleano(2),
                                    i.inteiro(3), i.textoOuNada(4), i.inteiroOuNada(5)};
    });
    const qint64 agora = c.agoraMs();
    // An expired code is still returned while held, whoever holds it, so callers must check
    // `valido` or `reservadoPara` themselves.
    if (r && !r->valido(agora) && !(r->reservaAte && *r->reservaAte > agora)) {
        return std::nullopt;
    }
    return r;
}

bool usarCodigoDoAparelho(ContextoConta &c, const QString &codigo, const QString &aparelho) {
    const auto r = procurarCodigo(c, codigo);
    // A hold does not help here: an expired code proves nothing. A failed check leaves the code
    // unused.
    if (!r || r->aparelho != aparelho || !r->valido(c.agoraMs())) {
        return false;
    }
    consumirCodigo(c, codigo);
    return true;
}

void consumirCodigo(ContextoConta &c, const QString &codigo) {
    c.bd.instrucao(sqlConsumir).executar({codigo});
}

// Replaces any earlier hold and leaves the expiry alone; an unknown code changes nothing and
// raises no error.
void reservarCodigo(ContextoConta &c, const QString &codigo, const QString &conta, qint64 ate) {
    c.bd.instrucao(sqlReservar).executar({conta, inteiro64(ate), codigo});
}

} // namespace zuna::conta
