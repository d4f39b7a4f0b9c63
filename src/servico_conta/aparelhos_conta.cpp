/*
 * Reads and changes rows of the `aparelhos` table through the statements the context's database
 * keeps prepared. `exigirAparelho` turns the id a device gives into its digest, finds the row and
 * refreshes its last-seen time; the `AparelhoConta` it returns can then go to `exigirConta`,
 * `jsonAparelho` or `rotuloAparelho`, which touch no database. That value is a copy, so linking,
 * unlinking or renaming leaves copies read earlier unchanged.
 */
#include "servico_conta/aparelhos_conta.h"

#include "servico_conta/base_dados_conta.h"

namespace zuna::conta {

namespace {

// The columns `lerAparelho` reads, in its order: written once, so no query can
// fall out of step with the reader.
#define ZUNA_SELECIONAR_APARELHOS                                                                                 \
    "SELECT id_resumo, chave, conta_id, nome, plataforma, classe, modelo, visto_em, ligado_em FROM aparelhos "
// The statement cache looks texts up by pointer, so calls share one prepared statement by passing
// the same named constant.
constexpr const char *sqlPorResumo = ZUNA_SELECIONAR_APARELHOS "WHERE id_resumo = ?";
constexpr const char *sqlPorChave = ZUNA_SELECIONAR_APARELHOS "WHERE chave = ?";
// `chave` settles the order of devices linked in the same millisecond.
constexpr const char *sqlDaConta = ZUNA_SELECIONAR_APARELHOS "WHERE conta_id = ? ORDER BY ligado_em, chave";
#undef ZUNA_SELECIONAR_APARELHOS
constexpr const char *sqlContar = "SELECT COUNT(*) FROM aparelhos WHERE conta_id = ?";
constexpr const char *sqlVisto = "UPDATE aparelhos SET visto_em = ? WHERE id_resumo = ?";
// The profile in use and the presence are cleared with the move, so neither carries over from the
// previous account.
constexpr const char *sqlLigar = "UPDATE aparelhos SET conta_id = ?, ligado_em = ?, perfil_em_uso = NULL, "
                                 "presenca_em = NULL WHERE id_resumo = ?";
constexpr const char *sqlDesligar = "UPDATE aparelhos SET conta_id = NULL, ligado_em = NULL, perfil_em_uso = NULL, "
                                    "presenca_em = NULL WHERE id_resumo = ?";
// Matching the account as well as the key keeps one account from renaming another's device.
constexpr const char *sqlRenomear = "UPDATE aparelhos SET nome = ? WHERE conta_id = ? AND chave = ?";

// Reads by position and needs the statement to stand on a row, as `primeira` and `todas` ensure. A
// NULL in an optional column becomes none, not an empty text or zero.
AparelhoConta lerAparelho(const Instrucao &i) {
    AparelhoConta a;
    a.idResumo = i.texto(0);
    a.chave = i.texto(1);
    a.contaId = i.textoOuNada(2);
    a.nome = i.textoOuNada(3);
    a.plataforma = i.textoOuNada(4);
    a.classe = i.textoOuNada(5);
    a.modelo = i.textoOuNada(6);
    a.vistoEm = i.inteiro(7);
    a.ligadoEm = i.inteiroOuNada(8);
    return a;
}

} // namespace

std::optional<AparelhoConta> procurarAparelhoPorResumo(ContextoConta &c, const QString &idResumo) {
    return c.bd.instrucao(sqlPorResumo).executar({idResumo}).primeira(lerAparelho);
}

std::optional<AparelhoConta> procurarAparelhoPorChave(ContextoConta &c, const QString &chave) {
    return c.bd.instrucao(sqlPorChave).executar({chave}).primeira(lerAparelho);
}

AparelhoConta exigirAparelho(ContextoConta &c, const QString &idAparelho) {
    auto a = procurarAparelhoPorResumo(c, resumo(idAparelho));
    if (!a) {
        throw ErroFuncao(404, QStringLiteral("device_unknown"));
    }
    // Seen to the minute: a device that asks every few seconds costs no write each time.
    const qint64 agora = c.agoraMs();
    // With a last sighting at 100'000, a call at 130'000 writes nothing and one at 160'000 does.
    // The second test covers a clock set back: without it, a time in the future would stay until
    // the clock caught up.
    if (agora - a->vistoEm >= 60'000 || agora < a->vistoEm) {
        a->vistoEm = agora;
        c.bd.instrucao(sqlVisto).executar({inteiro64(a->vistoEm), a->idResumo});
    }
    return *a;
}

QString exigirConta(const AparelhoConta &aparelho) {
    if (!aparelho.contaId) {
        throw ErroFuncao(404, QStringLiteral("account_not_found"));
    }
    return *aparelho.contaId;
}

QList<AparelhoConta> aparelhosDaConta(ContextoConta &c, const QString &contaId) {
    return c.bd.instrucao(sqlDaConta).executar({contaId}).todas(lerAparelho);
}

qint64 contarAparelhos(ContextoConta &c, const QString &contaId) {
    Instrucao &i = c.bd.instrucao(sqlContar).executar({contaId});
    const qint64 n = i.proxima() ? i.inteiro(0) : 0;
    // The statement is shared through the cache, and this read bypasses `primeira`, so it must
    // release the result itself.
    i.terminar();
    return n;
}

void ligarAparelho(ContextoConta &c, const QString &idResumo, const QString &contaId) {
    c.bd.instrucao(sqlLigar).executar({contaId, inteiro64(c.agoraMs()), idResumo});
}

// The row stays, with its key and name, so the device can be linked again later.
void desligarAparelho(ContextoConta &c, const QString &idResumo) {
    c.bd.instrucao(sqlDesligar).executar({idResumo});
}

bool renomearAparelho(ContextoConta &c, const QString &conta, const QString &chave, const std::optional<QString> &nome) {
    // Both databases count a matched row even when the name is unchanged, so zero means that no
    // such device is in the account.
    return c.bd.instrucao(sqlRenomear).executar({textoOuNulo(nome), conta, chave}).afetadas() > 0;
}

Json jsonAparelho(const AparelhoConta &a, bool este) {
    Json j = Json::object();
    j["device_key"] = a.chave.toStdString();
    j["nome"] = jsonOuNulo(a.nome);
    j["platform"] = jsonOuNulo(a.plataforma);
    j["last_seen"] = instanteIso(a.vistoEm).toStdString();
    j["classe"] = jsonOuNulo(a.classe);
    j["modelo"] = jsonOuNulo(a.modelo);
    j["este"] = este;
    return j;
}

// A name of blanks counts as absent: name "  " with model " X1 " gives "X1".
QString rotuloAparelho(const AparelhoConta &a) {
    if (a.nome && !a.nome->trimmed().isEmpty()) {
        return a.nome->trimmed();
    }
    if (a.modelo && !a.modelo->trimmed().isEmpty()) {
        return a.modelo->trimmed();
    }
    return classeConhecida(a.classe);
}

// The match is exact, case included: "tv" is kept, while "TV" or no class gives "desconhecido".
QString classeConhecida(const std::optional<QString> &classe) {
    static const QStringList conhecidas = {QStringLiteral("desktop"), QStringLiteral("tablet"),
                                           QStringLiteral("telemovel"), QStringLiteral("tv")};
    return classe && conhecidas.contains(*classe) ? *classe : QStringLiteral("desconhecido");
}

} // namespace zuna::conta
