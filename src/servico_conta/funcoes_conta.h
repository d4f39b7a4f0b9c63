// The account-service functions under `/functions/v1/<name>`: the table of
// names and methods, and the call of one (its input read, its work done in
// one transaction, its refusal or failure turned into a JSON error).
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QByteArray>
#include <QList>

namespace zuna::conta {

using Funcao = RespostaFuncao (*)(ContextoConta &, const EntradaFuncao &);

struct DefinicaoFuncao {
    const char *nome;
    const char *metodo;
    Funcao funcao;
};

// Every function, as the service answers it.
const QList<DefinicaoFuncao> &funcoesConta();

// The call of the function named by a path under /functions/v1/.
RespostaHttpConta chamarFuncao(ContextoConta &c, const PedidoHttpConta &pedido, const QString &nome);

// The functions, one per name and method (funcoes_*.cpp).
RespostaFuncao reclamarChaveAparelho(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao pedirChaveEmparelhamento(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao listarAparelhos(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao ligarAparelhoPorCodigo(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao removerAparelho(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao credenciaisXtream(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao alterarListas(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao validadeXtream(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao sairFornecedor(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao mensagensConta(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao cartaoRevendedor(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao chaveLegendas(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao sincronizarNuvem(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao lerIndiceTmdb(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao enviarIndiceTmdb(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao segmentosIntro(ContextoConta &c, const EntradaFuncao &e);
RespostaFuncao atualizacaoApp(ContextoConta &c, const EntradaFuncao &e);

} // namespace zuna::conta
