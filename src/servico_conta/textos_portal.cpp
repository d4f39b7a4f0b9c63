/*
 * The portal's wording sits in a compile-time table with one row per text, and a TextoPortal value
 * is itself the index of its row, so nothing is searched. That holds only while table and
 * enumeration agree, which the static_assert enforces at build time. linguaDoPedido turns a
 * request into a LinguaPortal, the argument that textoPortal, codigoLingua and mensagensDe then
 * take. The message sets that mensagensDe returns are loaded on its first call and shared from
 * then on.
 */
#include "servico_conta/textos_portal.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "servico_conta/http_conta.h"

#include <memory>

namespace zuna::conta {

namespace {

using T = TextoPortal;

// One text in both languages. The key plays no part in the lookup, which goes by position; it is
// there so that tabelaEmOrdem can prove the position right. The literals live as long as the
// program, so plain pointers are enough and nothing is freed. To add a text, put its enumerator
// before fim and its row at the same place in the table.
struct Linha {
    TextoPortal chave;
    // The rows fill the fields by position, so exchanging en and pt here would still compile and
    // would swap the languages. A placeholder such as %1 belongs in both texts, as in
    // codigoAEspera, or the value would be lost in one language.
    const char16_t *en;
    const char16_t *pt;
};

// In the order of the enumeration (checked when this file compiles).
constexpr Linha tabela[] = {
    {T::tituloPortal, u"Zuna portal", u"Portal Zuna"},
    {T::navLigar, u"Link a device", u"Ligar um aparelho"},
    {T::navListas, u"Lists", u"Listas"},
    {T::sair, u"Sign out", u"Terminar sessão"},
    {T::outraLingua, u"Português", u"English"},
    {T::rodape, u"Zuna account service", u"Serviço de contas Zuna"},
    {T::criarTitulo, u"Create the owner account", u"Criar a conta do dono"},
    {T::criarTexto,
     u"This Zuna server has no account yet. The account you create now is the one every device of this household "
     u"links to.",
     u"Este servidor Zuna ainda não tem nenhuma conta. A conta que criar agora é aquela a que se ligam todos os "
     u"aparelhos desta casa."},
    {T::campoLogin, u"E-mail or user name", u"E-mail ou nome de utilizador"},
    {T::campoSenha, u"Password", u"Palavra-passe"},
    {T::campoSenhaRepetida, u"Password again", u"Palavra-passe outra vez"},
    {T::ajudaSenha, u"At least 8 characters.", u"Pelo menos 8 caracteres."},
    {T::criarBotao, u"Create account", u"Criar conta"},
    {T::erroLogin, u"Use 3 to 120 characters, without line breaks.", u"Use 3 a 120 caracteres, sem quebras de linha."},
    {T::erroSenhaCurta, u"The password needs 8 to 256 characters.", u"A palavra-passe precisa de 8 a 256 caracteres."},
    {T::erroSenhasDiferentes, u"The two passwords are not the same.", u"As duas palavras-passe não são iguais."},
    {T::erroLoginEmUso, u"That name is already taken.", u"Esse nome já está em uso."},
    {T::erroJaHaConta, u"This server already has its owner account: sign in with it.",
     u"Este servidor já tem a conta do dono: entre com ela."},
    {T::entrarTitulo, u"Sign in", u"Entrar"},
    {T::entrarTexto, u"Sign in to manage the lists and devices of your account.",
     u"Entre para gerir as listas e os aparelhos da sua conta."},
    {T::entrarBotao, u"Sign in", u"Entrar"},
    {T::erroEntrar, u"The e-mail, user name or password is wrong.",
     u"O e-mail, o nome de utilizador ou a palavra-passe estão errados."},
    {T::codigoAEspera, u"Once you are in, you can link the device that shows code %1.",
     u"Depois de entrar, pode ligar o aparelho que mostra o código %1."},
    {T::entrarComAparelhoTitulo, u"Open this device's account", u"Abrir a conta deste aparelho"},
    {T::entrarComAparelhoTexto,
     u"Code %1 comes from %2, a device of an account on this server. Open that account here, without a password.",
     u"O código %1 vem de %2, um aparelho de uma conta deste servidor. Abra essa conta aqui, sem palavra-passe."},
    {T::entrarComAparelhoBotao, u"Open the account", u"Abrir a conta"},
    {T::ouEntrar, u"Or sign in with the owner's password:", u"Ou entre com a palavra-passe do dono:"},
    {T::formularioExpirado, u"This form has expired. Please try again.", u"Este formulário expirou. Tente de novo."},
    {T::ligarTitulo, u"Link a device", u"Ligar um aparelho"},
    {T::ligarTexto, u"Type the six-digit code that the device shows on its linking screen.",
     u"Escreva o código de seis dígitos que o aparelho mostra no ecrã de ligação."},
    {T::ligadoOk, u"%1 is now linked to this account.", u"%1 está agora ligado a esta conta."},
    {T::ligadoSemListas, u"It starts as soon as the account has a list: add one in Lists.",
     u"Começa assim que a conta tiver uma lista: adicione uma em Listas."},
    {T::ligadoComListas, u"It moves on by itself within a few seconds.", u"Avança sozinho dentro de poucos segundos."},
    {T::erroContaCheia,
     u"This account already has its %1 devices: remove one in Devices, or raise the limit in Account, to link another.",
     u"Esta conta já tem os seus %1 aparelhos: remova um em Aparelhos, ou aumente o limite em Conta, para ligar outro."},
    {T::listasTitulo, u"Lists", u"Listas"},
    {T::listasTexto, u"The panels and playlists that every device of this account loads.",
     u"Os painéis e as listas que todos os aparelhos desta conta carregam."},
    {T::semListas, u"No list yet. Add an Xtream Codes panel or an M3U link below.",
     u"Ainda não há listas. Adicione um painel Xtream Codes ou um link M3U abaixo."},
    {T::listaLigada, u"On", u"Ligada"},
    {T::listaDesligada, u"Off", u"Desligada"},
    {T::desligarBotao, u"Switch off", u"Desligar"},
    {T::ligarListaBotao, u"Switch on", u"Ligar"},
    {T::editarBotao, u"Edit", u"Editar"},
    {T::confirmarRemoverLista, u"Remove the list “%1” from every device?", u"Remover a lista “%1” de todos os aparelhos?"},
    {T::semValidade, u"No expiry reported yet", u"Ainda sem validade comunicada"},
    {T::estadoComunicado, u"Reported status: %1", u"Estado comunicado: %1"},
    {T::comunicadoHa, u"reported %1", u"comunicado %1"},
    {T::doFornecedor, u"From the provider", u"Do fornecedor"},
    {T::adicionarPainelTitulo, u"Add an Xtream Codes panel", u"Adicionar um painel Xtream Codes"},
    {T::adicionarM3uTitulo, u"Add an M3U link", u"Adicionar um link M3U"},
    {T::campoNome, u"Name", u"Nome"},
    {T::campoServidor, u"Server (http://host:port)", u"Servidor (http://anfitrião:porta)"},
    {T::campoUtilizador, u"User", u"Utilizador"},
    {T::campoSenhaPainel, u"Password", u"Palavra-passe"},
    {T::campoM3u, u"M3U address", u"Endereço M3U"},
    {T::campoGuia, u"Guide address (XMLTV, optional)", u"Endereço do guia (XMLTV, opcional)"},
    {T::campoDoFornecedor, u"Supplied by my provider (the account's devices share their title matches for it)",
     u"Fornecida pelo meu fornecedor (os aparelhos da conta partilham as correspondências de títulos dela)"},
    {T::editarTitulo, u"Edit “%1”", u"Editar “%1”"},
    {T::manterSenha, u"Leave empty to keep the stored password.", u"Deixe vazio para manter a palavra-passe guardada."},
    {T::manterEndereco, u"Stored address: %1… Leave empty to keep it.",
     u"Endereço guardado: %1… Deixe vazio para o manter."},
    {T::erroNomeLista, u"Give the list a name of up to 80 characters.", u"Dê à lista um nome até 80 caracteres."},
    {T::erroServidor, u"The server must be an http:// or https:// address.",
     u"O servidor tem de ser um endereço http:// ou https://."},
    {T::erroUtilizador, u"Type the panel's user name.", u"Escreva o nome de utilizador do painel."},
    {T::erroSenhaPainel, u"Type the panel's password.", u"Escreva a palavra-passe do painel."},
    {T::erroEnderecoLista, u"The address must be an http:// or https:// link.",
     u"O endereço tem de ser um link http:// ou https://."},
    {T::erroGuia, u"The guide address must be an http:// or https:// link.",
     u"O endereço do guia tem de ser um link http:// ou https://."},
    {T::erroLimiteListas, u"This account has reached its limit of lists.", u"Esta conta chegou ao limite de listas."},
    {T::listaAdicionada, u"List added. The devices load it at their next check.",
     u"Lista adicionada. Os aparelhos carregam-na na próxima verificação."},
    {T::listaGuardada, u"List saved.", u"Lista guardada."},
    {T::listaRemovida, u"List removed.", u"Lista removida."},
    {T::listaLigadaAviso, u"List switched on.", u"Lista ligada."},
    {T::listaDesligadaAviso, u"List switched off.", u"Lista desligada."},
    {T::aparelhosTexto, u"The devices linked to this account: %1.", u"Os aparelhos ligados a esta conta: %1."},
    {T::semAparelhos, u"No device is linked yet.", u"Ainda não há aparelhos ligados."},
    {T::vistoHa, u"Seen %1", u"Visto %1"},
    {T::renomearTitulo, u"Name on the devices list", u"Nome na lista de aparelhos"},
    {T::confirmarRemoverAparelho, u"Remove “%1” from this account? It keeps nothing of the account.",
     u"Remover “%1” desta conta? Não fica com nada da conta."},
    {T::aparelhoRemovido, u"Device removed.", u"Aparelho removido."},
    {T::aparelhoRenomeado, u"Name saved.", u"Nome guardado."},
    {T::erroNomeAparelho, u"Use up to 60 characters.", u"Use até 60 caracteres."},
    {T::contaTexto, u"Signed in as %1.", u"Sessão iniciada como %1."},
    {T::limiteTitulo, u"Device limit", u"Limite de aparelhos"},
    {T::limiteTexto, u"How many devices this account may link (1 to 50). Devices already linked stay.",
     u"Quantos aparelhos esta conta pode ligar (1 a 50). Os que já estão ligados ficam."},
    {T::erroLimite, u"Choose a number from 1 to 50.", u"Escolha um número de 1 a 50."},
    {T::legendasTitulo, u"OpenSubtitles", u"OpenSubtitles"},
    {T::legendasTexto,
     u"The token of your OpenSubtitles account: the devices send it with their subtitle downloads, which then count "
     u"against your account's allowance. It is kept sealed and never shown again.",
     u"O token da sua conta OpenSubtitles: os aparelhos enviam-no com as descargas de legendas, que passam a contar "
     u"para a quota da sua conta. Fica guardado selado e nunca volta a ser mostrado."},
    {T::campoChaveLegendas, u"OpenSubtitles key", u"Chave do OpenSubtitles"},
    {T::campoBaseLegendas, u"Download host (optional, for example vip-api.opensubtitles.com)",
     u"Anfitrião das descargas (opcional, por exemplo vip-api.opensubtitles.com)"},
    {T::chaveGuardada, u"A key is stored.", u"Há uma chave guardada."},
    {T::semChave, u"No key is stored.", u"Não há nenhuma chave guardada."},
    {T::removerChave, u"Remove the key", u"Remover a chave"},
    {T::erroChaveLegendas, u"The key or the host is too long, or holds blanks.",
     u"A chave ou o anfitrião são longos demais, ou têm espaços."},
    {T::mensagensTitulo, u"Provider messages", u"Mensagens do fornecedor"},
    {T::mensagensTexto, u"Short notices the devices show on their home screen until the date you give.",
     u"Avisos curtos que os aparelhos mostram no ecrã inicial até à data que indicar."},
    {T::semMensagens, u"No message.", u"Nenhuma mensagem."},
    {T::campoMensagem, u"Message", u"Mensagem"},
    {T::campoAte, u"Show until", u"Mostrar até"},
    {T::mensagemAte, u"until %1", u"até %1"},
    {T::erroMensagem, u"Write a message of up to 500 characters.", u"Escreva uma mensagem até 500 caracteres."},
    {T::erroData, u"Choose a date after today.", u"Escolha uma data depois de hoje."},
    {T::erroLimiteMensagens, u"This account has reached its limit of messages.",
     u"Esta conta chegou ao limite de mensagens."},
    {T::confirmarRemoverMensagem, u"Remove this message from every device?",
     u"Remover esta mensagem de todos os aparelhos?"},
    {T::cartaoTitulo, u"Reseller card", u"Cartão do revendedor"},
    {T::cartaoTexto,
     u"Who provides this account's lists. The devices show this card with the provider's messages and on their lock "
     u"screen when a subscription ends.",
     u"Quem fornece as listas desta conta. Os aparelhos mostram este cartão com as mensagens do fornecedor e no ecrã "
     u"de bloqueio quando uma subscrição termina."},
    {T::campoNomeRevendedor, u"Name", u"Nome"},
    {T::campoEmail, u"E-mail", u"E-mail"},
    {T::campoWhatsapp, u"WhatsApp", u"WhatsApp"},
    {T::campoTelegram, u"Telegram", u"Telegram"},
    {T::campoMensagemCartao, u"Message", u"Mensagem"},
    {T::campoLogo, u"Logo address (https://…)", u"Endereço do logótipo (https://…)"},
    {T::campoCapa, u"Cover picture address (https://…)", u"Endereço da imagem de capa (https://…)"},
    {T::removerCartao, u"Remove the card", u"Remover o cartão"},
    {T::erroNomeCartao, u"Give the card a name of up to 80 characters.", u"Dê ao cartão um nome até 80 caracteres."},
    {T::erroEnderecoImagem, u"Picture addresses must be http:// or https:// links.",
     u"Os endereços das imagens têm de ser links http:// ou https://."},
    {T::erroTextoLongo, u"One of the fields is too long.", u"Um dos campos é longo demais."},
    {T::guardado, u"Saved.", u"Guardado."},
    {T::erroPedido, u"Something in the form is not right.", u"Alguma coisa no formulário não está bem."},
    {T::paginaNaoExiste, u"This page does not exist.", u"Esta página não existe."},
    {T::erroInterno, u"Something went wrong on the server. Please try again.",
     u"Alguma coisa correu mal no servidor. Tente de novo."},
};

// Compares each row's key with its index at compile time. The enumerators have no explicit values,
// so they count up from 0: tituloPortal belongs in row 0 and navLigar in row 1. If the rows of
// navLigar and navListas changed places, row 1 would hold key 2 and the result would be false. A
// row left out in the middle or written twice shifts the keys after it and is caught the same way.
constexpr bool tabelaEmOrdem() {
    for (std::size_t i = 0; i < std::size(tabela); ++i) {
        if (static_cast<std::size_t>(tabela[i].chave) != i) {
            return false;
        }
    }
    // The loop cannot notice rows missing at the end, since those present are still in order. fim
    // stands after the last real text, so its value is the number of texts, and comparing it with
    // the row count closes that gap. For this, fim must stay last and have no row of its own.
    return std::size(tabela) == static_cast<std::size_t>(TextoPortal::fim);
}
// A mismatch stops the build, because at run time it would quietly show one text in place of
// another.
static_assert(tabelaEmOrdem(), "the portal's texts are one row each, in the order of TextoPortal");

// linguaDoPedido accepts only the exact values pt and en under this name, the same strings that
// codigoLingua returns.
const QString nomeCookieLingua = QStringLiteral("zuna_idioma");

} // namespace

// The value is used as the index: sair is 3, so with pt the answer is the fourth row's "Terminar
// sessão". Placeholders such as %1 come back untouched, for the caller to replace.
QString textoPortal(TextoPortal texto, LinguaPortal lingua) {
    const auto i = static_cast<std::size_t>(texto);
    // fim converts to exactly the row count, so it ends here with an empty string instead of
    // reading past the table. A negative value cast into the enumeration would become a huge
    // unsigned number and be stopped by the same test.
    if (i >= std::size(tabela)) {
        return QString();
    }
    // fromUtf16 gets no length, so it reads up to the literal's terminating zero. It copies the
    // characters, and the returned string does not depend on the table.
    return QString::fromUtf16(lingua == LinguaPortal::pt ? tabela[i].pt : tabela[i].en);
}

// linguaDoPedido recognises these two codes in the language cookie, so a code changed here must
// change there too. A further language would need its own branch here, in textoPortal and in
// mensagensDe, because each of them gives English for whatever is not pt.
QString codigoLingua(LinguaPortal lingua) {
    return lingua == LinguaPortal::pt ? QStringLiteral("pt") : QStringLiteral("en");
}

// A language kept in the cookie outweighs the browser's setting: cookie en with Accept-Language
// pt-PT gives English. Nothing is remembered between calls; the answer rests on the request alone.
LinguaPortal linguaDoPedido(const PedidoHttpConta &pedido) {
    const QByteArray cookie = pedido.cookie(nomeCookieLingua.toLatin1());
    // The comparison is exact and heeds case. A value such as PT or pt-PT matches neither test and
    // leaves the choice to the header.
    if (cookie == "pt") {
        return LinguaPortal::pt;
    }
    if (cookie == "en") {
        return LinguaPortal::en;
    }
    // "pt-PT,pt;q=0.9,en;q=0.8": the first the portal speaks, in the order given.
    for (const QByteArray &parte : pedido.cabecalho("Accept-Language").split(',')) {
        // Cuts off the weight, then the blanks around the tag, then the case. In "fr-FR,
        // pt-BR;q=0.8, en" the first part gives fr-fr, which matches nothing, and the second gives
        // pt-br, which ends the search with Portuguese. Weights are not compared: "en;q=0.1,pt"
        // gives English, since en is written first. split returns at least one item even for an
        // empty part, so constFirst has something to return.
        const QByteArray lingua = parte.split(';').constFirst().trimmed().toLower();
        // Only the beginning is tested, so pt, pt-PT and pt-BR all select the same Portuguese
        // texts.
        if (lingua.startsWith("pt")) {
            return LinguaPortal::pt;
        }
        if (lingua.startsWith("en")) {
            return LinguaPortal::en;
        }
    }
    // Reached when the header is empty, as split then yields a single empty part, or when it names
    // only other languages, such as "de,fr", or the wildcard *.
    return LinguaPortal::en;
}

// Both sets are loaded on the first call, whichever language it asks for, and kept until the
// program ends. C++ runs such a static initialisation once even if several threads arrive
// together; the others wait for it. The caller gets a reference to a shared object it does not
// own, so it must not delete it or use it after static objects are destroyed at exit.
const AppLocalizations &mensagensDe(LinguaPortal lingua) {
    static const std::unique_ptr<AppLocalizations> en = carregarLocalizacoes(LocaleIdioma{QStringLiteral("en"), {}});
    static const std::unique_ptr<AppLocalizations> pt = carregarLocalizacoes(LocaleIdioma{QStringLiteral("pt"), {}});
    return lingua == LinguaPortal::pt ? *pt : *en;
}

} // namespace zuna::conta
