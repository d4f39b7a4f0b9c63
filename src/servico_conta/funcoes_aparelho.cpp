// The device functions: claiming a device key, pairing codes, the account's
// devices, linking a device by its code from an owner device, removing one.
#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/codigos_emparelhamento.h"
#include "servico_conta/contas_conta.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/leitor_pedido.h"
#include "servico_conta/ligacao_aparelhos.h"
#include "servico_conta/limitador_tentativas.h"

namespace zuna::conta {

namespace {

constexpr const char *sqlChaveExiste = "SELECT 1 FROM aparelhos WHERE chave = ?";
constexpr const char *sqlInserirAparelho =
    "INSERT INTO aparelhos (id_resumo, chave, plataforma, classe, modelo, criado_em, visto_em) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";
// COALESCE keeps the stored model when the claim sends none, while platform and class are
// overwritten each time.
constexpr const char *sqlAtualizarFactos =
    "UPDATE aparelhos SET plataforma = ?, classe = ?, modelo = COALESCE(?, modelo), visto_em = ? "
    "WHERE id_resumo = ?";

// Draws 8 random characters and splits them four and four, so "ABCDEFGH" becomes "ABCD-EFGH". The
// key is only found free here, not reserved: the caller has to insert it within the same
// transaction.
QString novaChaveAparelho(ContextoConta &c) {
    for (int tentativa = 0; tentativa < 32; ++tentativa) {
        const QString t = textoAleatorio(8);
        const QString chave = t.left(4) + QLatin1Char('-') + t.mid(4);
        Instrucao &existe = c.bd.instrucao(sqlChaveExiste).executar({chave});
        const bool ocupada = existe.proxima();
        // The answer is copied to `ocupada` first, then the statement is ended on both paths,
        // before the return and before the next try runs the same SQL.
        existe.terminar();
        if (!ocupada) {
            return chave;
        }
    }
    // Reached after 32 draws in a row were taken; the bound keeps a crowded key space from looping
    // without end.
    throw ErroFuncao(503, QStringLiteral("sem_chaves_livres"));
}

// `quemPergunta` is the digest of the asking device, and the entry that matches it is flagged as
// the asker's own.
Json listaAparelhos(ContextoConta &c, const QString &conta, const QString &quemPergunta) {
    Json lista = Json::array();
    for (const AparelhoConta &a : aparelhosDaConta(c, conta)) {
        lista.push_back(jsonAparelho(a, a.idResumo == quemPergunta));
    }
    return lista;
}

// The owner device of a link or removal: its key and a pairing code it asked
// for just before, used up here. A wrong pair counts as a wrong code.
AparelhoConta exigirDono(ContextoConta &c, const LeitorCampos &l) {
    const QString chave = l.texto("owner_device_key", 40);
    const QString codigo = l.texto("owner_pair_key", 12);
    // Stands before the key is looked up and the code used, so a refusal here leaves the owner's
    // code unspent.
    exigirTentativaCodigo(c);
    const auto dono = procurarAparelhoPorChave(c, chave);
    // An unknown key and a wrong code take the same branch, so the answer does not tell which of
    // the two was wrong. codigoErrado has to throw: the return below dereferences `dono`.
    if (!dono || !usarCodigoDoAparelho(c, codigo, dono->idResumo)) {
        codigoErrado(c);
    }
    return *dono;
}

} // namespace

// Idempotent for a device: the first claim inserts a row and later ones with the same id get the
// same key back, with the device's facts refreshed.
RespostaFuncao reclamarChaveAparelho(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString id = l.texto("device_id", maximoIdAparelho);
    const QString plataforma = l.texto("platform", 40);
    const QString classe = l.texto("classe", 40);
    const auto modelo = l.textoOpcional("modelo", 120);
    // Read for its type only: the machine's identity is nothing the service keeps.
    (void)l.textoOpcional("correlation_hint", 200);

    // The row is found and stored under this digest; the id as sent is not written to it.
    const QString idResumo = resumo(id);
    // A known device returns before the limiter is asked, so repeated claims do not use up the
    // allowance for new devices of its origin.
    if (const auto existente = procurarAparelhoPorResumo(c, idResumo)) {
        c.bd.instrucao(sqlAtualizarFactos)
            .executar(
                {plataforma, classeConhecida(classe), textoOuNulo(modelo), inteiro64(c.agoraMs()), idResumo});
        return {200, Json{{"device_key", existente->chave.toStdString()}}};
    }
    const QString porOrigem = c.chaveOrigem("aparelho");
    if (!c.aparelhosNovos.permitido(porOrigem)) {
        throw ErroFuncao(429, QStringLiteral("rate_limited"));
    }
    // What is counted here is a new device, not a failure: one entry per claim is how the limiter
    // caps new devices by origin.
    c.aparelhosNovos.registarFalha(porOrigem);
    const QString chave = novaChaveAparelho(c);
    // Read once, so that a new row starts with equal created and seen times.
    const qint64 agora = c.agoraMs();
    c.bd.instrucao(sqlInserirAparelho)
        .executar({idResumo, chave, plataforma, classeConhecida(classe), textoOuNulo(modelo),
                   inteiro64(agora), inteiro64(agora)});
    return {200, Json{{"device_key", chave.toStdString()}}};
}

RespostaFuncao pedirChaveEmparelhamento(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString id = l.texto("device_id", maximoIdAparelho);
    const auto validade = l.inteiroOpcional("validade_segundos");
    const bool telaEntrada = l.booleano("tela_entrada", false);
    const AparelhoConta aparelho = exigirAparelho(c, id);
    // The wished validity is forced into the configured range, not refused. With a range of 60 to
    // 900, say, a wish of 5 gives 60 and one of 5000 gives 900; emitirCodigo then gets it in
    // milliseconds, 900 * 1000.
    const qint64 segundos = std::clamp<qint64>(validade.value_or(c.limites.validadeCodigoSegundos),
                                               c.limites.validadeCodigoMinima, c.limites.validadeCodigoMaxima);
    const CodigoEmparelhamento codigo = emitirCodigo(c, aparelho.idResumo, telaEntrada, segundos * 1000);
    Json r = Json::object();
    r["pair_key"] = codigo.codigo.toStdString();
    // The time comes from the code as issued, so the device shows the clamped validity and not the
    // one it asked for.
    r["expires_at"] = instanteIso(codigo.expiraEm).toStdString();
    r["longo"] = false;
    return {200, r};
}

RespostaFuncao listarAparelhos(ContextoConta &c, const EntradaFuncao &e) {
    const QString id = textoConsulta(e.consulta, "device_id", maximoIdAparelho);
    const AparelhoConta aparelho = exigirAparelho(c, id);
    const QString conta = exigirConta(aparelho);
    const ContaRegisto registo = exigirRegistoConta(c, conta);
    Json r = Json::object();
    r["account_id"] = conta.toStdString();
    r["plano"] = registo.plano.toStdString();
    r["device_limit"] = registo.limiteAparelhos;
    r["devices"] = listaAparelhos(c, conta, aparelho.idResumo);
    return {200, r};
}

// Works in two calls: "previsualizar" checks the new device's code and holds it for the account,
// "confirmar" links the device on the strength of that hold. Each call goes through exigirDono, so
// the owner needs a fresh pairing code for each.
RespostaFuncao ligarAparelhoPorCodigo(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString fase = l.texto("fase", 20);
    // The phase and the new code are read before exigirDono, so a malformed request is refused
    // before the owner's code is touched.
    if (fase != QLatin1String("previsualizar") && fase != QLatin1String("confirmar")) {
        throw campoInvalido(QStringLiteral("fase"));
    }
    const QString codigoNovo = l.texto("new_pair_key", 12);
    const AparelhoConta dono = exigirDono(c, l);
    const QString conta = exigirConta(dono);
    const qint64 agora = c.agoraMs();

    // A code that is not found is no error yet, because the phases answer it differently:
    // confirming gives 409, previewing leaves it to exigirCodigoValido.
    const auto codigo = procurarCodigo(c, codigoNovo);
    if (codigo && codigo->aparelho == dono.idResumo) {
        throw ErroFuncao(400, QStringLiteral("same_device"));
    }
    if (fase == QLatin1String("confirmar")) {
        // Only what this account previewed, while its hold lasts.
        if (!codigo || !codigo->reservadoPara(conta, agora)) {
            throw ErroFuncao(409, QStringLiteral("preview_required"));
        }
        // The code names its device by digest only, so the device is looked up again; if it is
        // gone, the caller has to start over with a preview.
        const auto novo = procurarAparelhoPorResumo(c, codigo->aparelho);
        if (!novo) {
            throw ErroFuncao(409, QStringLiteral("preview_required"));
        }
        // Taken before the link is made, since the answer reports how the device stood before this
        // call.
        const SituacaoNovo situacao = situacaoDoNovo(c, *novo, conta);
        consumirCodigo(c, codigo->codigo);
        // A device already in the account takes no new place, so a full account can still confirm
        // it; its code is consumed all the same.
        if (situacao != SituacaoNovo::jaLigado) {
            exigirLugar(c, conta);
            ligarAparelho(c, novo->idResumo, conta);
        }
        Json r = Json::object();
        r["situacao"] = nomeSituacao(situacao).toStdString();
        r["account_id"] = conta.toStdString();
        r["devices"] = listaAparelhos(c, conta, dono.idResumo);
        return {200, r};
    }

    const CodigoComAparelho novo = exigirCodigoValido(c, codigoNovo, conta);
    const SituacaoNovo situacao = situacaoDoNovo(c, novo.aparelho, conta);
    qint64 ate = novo.codigo.expiraEm;
    if (situacao != SituacaoNovo::jaLigado) {
        // Checked here and again on confirming, because another device may take the last place
        // between the two calls.
        exigirLugar(c, conta);
        // The hold runs from now, whatever the code had left: with 300 seconds configured it ends
        // at agora + 300000. A device already linked gets no hold, and the code's own expiry is
        // reported instead.
        ate = agora + c.limites.reservaSegundos * 1000LL;
        reservarCodigo(c, novo.codigo.codigo, conta, ate);
    }
    // A preview that got this far clears the wrong-code count of its origin.
    c.tentativasCodigo.esquecer(c.chaveOrigem("codigo"));
    const ContaRegisto registo = exigirRegistoConta(c, conta);
    Json r = Json::object();
    r["situacao"] = nomeSituacao(situacao).toStdString();
    r["novo"] = jsonAparelho(novo.aparelho, false);
    r["plano"] = registo.plano.toStdString();
    r["aparelhos"] = Json{{"usados", contarAparelhos(c, conta)}, {"limite", registo.limiteAparelhos}};
    r["reservado_ate"] = instanteIso(ate).toStdString();
    return {200, r};
}

RespostaFuncao removerAparelho(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString chaveAlvo = l.texto("device_key", 40);
    const AparelhoConta dono = exigirDono(c, l);
    const QString conta = exigirConta(dono);
    const auto alvo = procurarAparelhoPorChave(c, chaveAlvo);
    // Another account's device is as unknown here as one that never was.
    if (!alvo || alvo->contaId != conta) {
        throw ErroFuncao(404, QStringLiteral("device_unknown"));
    }
    // The owner device is itself in the account, so only its own leaving can
    // empty it. An e-mail address is the owner's way back that needs no
    // device; without one the account keeps its last device.
    if (contarAparelhos(c, conta) <= 1 && !temEmail(exigirRegistoConta(c, conta))) {
        throw ErroFuncao(409, QStringLiteral("cannot_remove_last_device"));
    }
    // The list in the answer is read after the unlinking. An owner may name its own key, and then
    // no entry is flagged as the asker's.
    desligarAparelho(c, alvo->idResumo);
    return {200, Json{{"devices", listaAparelhos(c, conta, dono.idResumo)}}};
}

} // namespace zuna::conta
