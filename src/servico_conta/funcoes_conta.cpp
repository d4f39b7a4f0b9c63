/*
 * Routes a named call to its function and turns the outcome into an HTTP answer. The table pairs
 * names and methods with handlers; chamarFuncao scans it, reads the JSON body of calls other than
 * GET, and runs the chosen handler inside one database transaction. Handlers either return a
 * status with JSON or throw: an ErroFuncao carries its own status and body, and another standard
 * exception is logged and answered as 500.
 */
#include "servico_conta/funcoes_conta.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/leitor_pedido.h"

#include <QDebug>

namespace zuna::conta {

// A name may have several rows, one per method. The table is built once and lives as long as the
// program, so chamarFuncao can keep a pointer to a row.
const QList<DefinicaoFuncao> &funcoesConta() {
    static const QList<DefinicaoFuncao> funcoes = {
        {"device-claim-key", "POST", reclamarChaveAparelho},
        {"device-pair-key", "POST", pedirChaveEmparelhamento},
        {"account-devices", "GET", listarAparelhos},
        {"account-devices-link", "POST", ligarAparelhoPorCodigo},
        {"account-devices-remove", "POST", removerAparelho},
        {"account-xtream-credentials", "GET", credenciaisXtream},
        {"account-lists", "PATCH", alterarListas},
        {"account-xtream-expiry", "POST", validadeXtream},
        {"account-provider-leave", "POST", sairFornecedor},
        {"account-messages", "GET", mensagensConta},
        {"account-reseller-card", "GET", cartaoRevendedor},
        {"account-legendas-token", "GET", chaveLegendas},
        {"cloud-sync", "POST", sincronizarNuvem},
        {"account-indice-tmdb", "GET", lerIndiceTmdb},
        {"account-indice-tmdb", "POST", enviarIndiceTmdb},
        {"intro-segments", "GET", segmentosIntro},
        {"app-update", "GET", atualizacaoApp},
    };
    return funcoes;
}

RespostaHttpConta chamarFuncao(ContextoConta &c, const PedidoHttpConta &pedido, const QString &nome) {
    QList<QByteArray> metodos;
    const DefinicaoFuncao *escolhida = nullptr;
    for (const DefinicaoFuncao &d : funcoesConta()) {
        if (nome != QLatin1String(d.nome)) {
            continue;
        }
        // Methods are gathered from each row of the name, so that a 405 can list them: PUT on
        // account-indice-tmdb gets "Allow: GET, POST".
        metodos << d.metodo;
        if (pedido.metodo == d.metodo) {
            escolhida = &d;
        }
    }
    if (metodos.isEmpty()) {
        return RespostaHttpConta::json({{"error", "funcao_desconhecida"}}, 404);
    }
    if (!escolhida) {
        RespostaHttpConta r = RespostaHttpConta::json({{"error", "metodo_nao_permitido"}}, 405);
        r.cabecalhos.append(qMakePair(QByteArray("Allow"), metodos.join(", ")));
        return r;
    }
    try {
        EntradaFuncao entrada;
        entrada.consulta = pedido.consulta;
        // Read inside the try, so a body that cannot be parsed ends as a JSON error too.
        if (pedido.metodo != "GET") {
            entrada.corpo = lerCorpoJson(pedido.corpo);
        }
        const RespostaFuncao r = c.bd.transacao([&] { return escolhida->funcao(c, entrada); });
        // A 204 goes out without a body; whatever JSON the handler returned with it is dropped.
        RespostaHttpConta http = r.estado == 204 ? RespostaHttpConta::vazia(204) : RespostaHttpConta::json(r.corpo, r.estado);
        http.cabecalhos.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
        return http;
    } catch (const ErroFuncao &e) {
        return RespostaHttpConta::json(e.corpo(), e.estado());
    } catch (const std::exception &e) {
        // The driver's first line names the failure; no value of the request goes with it.
        const QString causa = QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
        qWarning().noquote() << QStringLiteral("zuna-conta: %1 falhou: %2").arg(nome, causa);
        return RespostaHttpConta::json({{"error", "erro_interno"}}, 500);
    }
}

} // namespace zuna::conta
