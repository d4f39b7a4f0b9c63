// The functions a linked device reads its account through: the lists (and the
// switch of one), the lists' expiry reports, the provider's messages and card,
// leaving the provider, the subtitle key.
#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/contas_conta.h"
#include "servico_conta/fornecedor_conta.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/leitor_pedido.h"
#include "servico_conta/listas_conta.h"

namespace zuna::conta {

namespace {

// The account of the device that asks; a device of no account reads nothing.
QString contaDe(ContextoConta &c, const QString &idAparelho) {
    return exigirConta(exigirAparelho(c, idAparelho));
}

// For the GET functions, whose device id comes in the query; those with a body pass the id they
// read from it to contaDe.
QString contaDaConsulta(ContextoConta &c, const EntradaFuncao &e) {
    return contaDe(c, textoConsulta(e.consulta, "device_id", maximoIdAparelho));
}

// How long a handed-out subtitle key counts: a key the owner changes reaches
// the devices within this time.
constexpr qint64 validadeChaveLegendasMs = 60 * 60'000;

} // namespace

RespostaFuncao credenciaisXtream(ContextoConta &c, const EntradaFuncao &e) {
    const QString conta = contaDaConsulta(c, e);
    Json listas = Json::array();
    // The account comes from the device and not from the request, so a caller cannot ask for
    // another account's lists by naming it.
    for (const ListaConta &l : listasDaConta(c, conta)) {
        listas.push_back(jsonListaParaAparelho(c, l));
    }
    return {200, Json{{"listas", std::move(listas)}}};
}

RespostaFuncao alterarListas(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString conta = contaDe(c, l.texto("device_id", maximoIdAparelho));
    const QString id = l.texto("id", 64);
    // The presence test is needed because booleano falls back to a default: without it, a request
    // that left the field out would switch the list on.
    if (!l.tem("ligar")) {
        throw campoInvalido(QStringLiteral("ligar"));
    }
    const bool ligar = l.booleano("ligar", true);
    ligarLista(c, conta, id, ligar);
    // Echoes the state that was asked for; the list is not read again after the change.
    return {200, Json{{"ok", true}, {"id", id.toStdString()}, {"ligada", ligar}}};
}

RespostaFuncao validadeXtream(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString conta = contaDe(c, l.texto("device_id", maximoIdAparelho));
    const QString id = l.texto("lista_id", 64);
    // Both facts are optional: a missing date is passed on as an empty optional, a missing status
    // as an empty string.
    const auto validade = l.inteiroOpcional("exp_date");
    const QString estado = l.textoOpcional("status", 40).value_or(QString());
    reportarValidade(c, conta, id, validade, estado);
    return {200, Json{{"ok", true}}};
}

RespostaFuncao sairFornecedor(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString conta = contaDe(c, l.texto("device_id", maximoIdAparelho));
    // Not idempotent for the caller: once the provider has been left there is no card, so a second
    // call gets the 404.
    if (!sairDoFornecedor(c, conta)) {
        throw ErroFuncao(404, QStringLiteral("sem_provider"));
    }
    return {200, Json{{"ok", true}}};
}

RespostaFuncao mensagensConta(ContextoConta &c, const EntradaFuncao &e) {
    const QString conta = contaDaConsulta(c, e);
    Json lista = Json::array();
    // `true` leaves out messages whose date has passed, so devices need not filter them.
    for (const MensagemConta &m : mensagensDaConta(c, conta, true)) {
        lista.push_back({{"id", m.id.toStdString()},
                         {"texto", m.texto.toStdString()},
                         {"criada_em", instanteIso(m.criadaEm).toStdString()},
                         {"ate", instanteIso(m.ate).toStdString()}});
    }
    return {200, Json{{"mensagens", std::move(lista)}}};
}

RespostaFuncao cartaoRevendedor(ContextoConta &c, const EntradaFuncao &e) {
    const QString conta = contaDaConsulta(c, e);
    const auto cartao = cartaoDaConta(c, conta);
    // Having no card is a 404 and not an empty card, so the fields below can rely on a card being
    // there.
    if (!cartao) {
        throw ErroFuncao(404, QStringLiteral("sem_revendedor"));
    }
    Json j = Json::object();
    j["nome"] = cartao->nome.toStdString();
    // A missing e-mail goes out as an empty string, unlike the optional fields below, which become
    // null; readers of this JSON meet both forms.
    j["email"] = cartao->email.value_or(QString()).toStdString();
    j["whatsapp"] = jsonOuNulo(cartao->whatsapp);
    j["telegram"] = jsonOuNulo(cartao->telegram);
    j["mensagem"] = jsonOuNulo(cartao->mensagem);
    j["logo_url"] = jsonOuNulo(cartao->logoUrl);
    j["capa_url"] = jsonOuNulo(cartao->capaUrl);
    return {200, j};
}

RespostaFuncao chaveLegendas(ContextoConta &c, const EntradaFuncao &e) {
    const QString conta = contaDaConsulta(c, e);
    const ContaRegisto registo = exigirRegistoConta(c, conta);
    // The key is stored sealed and opened for this answer only. No key, one that does not open and
    // an empty one all give the same 200 with a null `conta`, so a device treats them alike.
    const auto chave = abrirSelado(c, registo.legendasSelado);
    if (!chave || chave->isEmpty()) {
        return {200, Json{{"conta", nullptr}}};
    }
    Json j = Json::object();
    j["token"] = chave->toStdString();
    // Counted from the moment of the call and stored nowhere: asked at 12:00 the answer says
    // 13:00, and asked again at 12:30 it says 13:30 for the same key.
    j["expira_em"] = instanteIso(c.agoraMs() + validadeChaveLegendasMs).toStdString();
    // Without a base address of its own the account sends an empty string, not null.
    j["base_url"] = registo.legendasBase.value_or(QString()).toStdString();
    return {200, Json{{"conta", std::move(j)}}};
}

} // namespace zuna::conta
