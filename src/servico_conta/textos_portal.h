// The portal's languages and its own texts. Texts the player's message tables
// already hold (device classes, "seen … ago", the code errors) come from those
// tables; the rest is here, in English and Portuguese, with "%1"… for values.
#pragma once

#include <QString>

namespace zuna {
class AppLocalizations;
}

namespace zuna::conta {

struct PedidoHttpConta;

enum class LinguaPortal { en, pt };

// The language cookie, else the first of Accept-Language that the portal
// speaks, else English.
LinguaPortal linguaDoPedido(const PedidoHttpConta &pedido);
// "en", "pt".
QString codigoLingua(LinguaPortal lingua);
// The player's messages in that language.
const AppLocalizations &mensagensDe(LinguaPortal lingua);

enum class TextoPortal {
    tituloPortal, navLigar, navListas, sair, outraLingua, rodape,
    criarTitulo, criarTexto, campoLogin, campoSenha, campoSenhaRepetida, ajudaSenha, criarBotao,
    erroLogin, erroSenhaCurta, erroSenhasDiferentes, erroLoginEmUso, erroJaHaConta,
    entrarTitulo, entrarTexto, entrarBotao, erroEntrar, codigoAEspera,
    entrarComAparelhoTitulo, entrarComAparelhoTexto, entrarComAparelhoBotao, ouEntrar, formularioExpirado,
    ligarTitulo, ligarTexto, ligadoOk, ligadoSemListas, ligadoComListas, erroContaCheia,
    listasTitulo, listasTexto, semListas, listaLigada, listaDesligada, desligarBotao, ligarListaBotao, editarBotao,
    confirmarRemoverLista, semValidade, estadoComunicado, comunicadoHa, doFornecedor,
    adicionarPainelTitulo, adicionarM3uTitulo, campoNome, campoServidor, campoUtilizador, campoSenhaPainel,
    campoM3u, campoGuia, campoDoFornecedor, editarTitulo, manterSenha, manterEndereco,
    erroNomeLista, erroServidor, erroUtilizador, erroSenhaPainel, erroEnderecoLista, erroGuia, erroLimiteListas,
    listaAdicionada, listaGuardada, listaRemovida, listaLigadaAviso, listaDesligadaAviso,
    aparelhosTexto, semAparelhos, vistoHa, renomearTitulo, confirmarRemoverAparelho, aparelhoRemovido,
    aparelhoRenomeado, erroNomeAparelho,
    contaTexto, limiteTitulo, limiteTexto, erroLimite,
    legendasTitulo, legendasTexto, campoChaveLegendas, campoBaseLegendas, chaveGuardada, semChave, removerChave,
    erroChaveLegendas,
    mensagensTitulo, mensagensTexto, semMensagens, campoMensagem, campoAte, mensagemAte, erroMensagem, erroData,
    erroLimiteMensagens, confirmarRemoverMensagem,
    cartaoTitulo, cartaoTexto, campoNomeRevendedor, campoEmail, campoWhatsapp, campoTelegram, campoMensagemCartao,
    campoLogo, campoCapa, removerCartao, erroNomeCartao, erroEnderecoImagem, erroTextoLongo,
    guardado, erroPedido, paginaNaoExiste, erroInterno,
    fim
};

QString textoPortal(TextoPortal texto, LinguaPortal lingua);

} // namespace zuna::conta
