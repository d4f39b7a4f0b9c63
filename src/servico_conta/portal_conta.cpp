/*
 * Serves the web portal of the account service: it draws the pages for signing in, linking devices
 * and managing lists and settings, and carries out the forms posted from them. tratarPortal
 * answers static resources itself, then gathers language and session in a Visita and runs rotear
 * inside one database transaction. Handlers read that Visita and answer through pagina or
 * redirecionar, which add the shared headers and cookies. Those that work on an account rely on
 * rotear having checked the session first. A successful post usually ends in a redirect whose
 * feito value picks the next notice; a refused one redraws its page with an error.
 */
#include "servico_conta/portal_conta.h"

#include "l10n/app_localizations.h"
#include "l10n/rotulos_aparelho.h"
#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/codigos_emparelhamento.h"
#include "servico_conta/contas_conta.h"
#include "servico_conta/fornecedor_conta.h"
#include "servico_conta/html_portal.h"
#include "servico_conta/ligacao_aparelhos.h"
#include "servico_conta/limitador_tentativas.h"
#include "servico_conta/listas_conta.h"
#include "servico_conta/sessoes_portal.h"
#include "servico_conta/textos_portal.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QUrl>

namespace zuna::conta {

namespace {

using T = TextoPortal;
using Formulario = QHash<QString, QString>;

// What a page of one request knows: its language, its session.
struct Visita {
    // Both references belong to the caller, so a Visita must not outlive the tratarPortal call
    // that made it.
    ContextoConta &c;
    const PedidoHttpConta &pedido;
    LinguaPortal lingua;
    // Empty when the request brought no session. A session without an account is normal too: it
    // gives the sign-in and creation forms their token.
    std::optional<SessaoPortal> sessao;
    // Stays empty unless the address asked for a language; protegerPagina sends it when set.
    QByteArray cookieLingua;

    QString t(T texto) const { return textoPortal(texto, lingua); }
    const AppLocalizations &m() const { return mensagensDe(lingua); }
    bool comConta() const { return sessao && sessao->conta; }
    // Reads through two optionals, so it may be called only when comConta() is true. rotear makes
    // sure of that before it reaches the handlers that use it.
    const QString &conta() const { return *sessao->conta; }
};

// Fonts of this machine the style sheet may ask for.
const QHash<QString, QString> &fontes() {
    // The key is the last part of the requested address. tratarPortal looks it up here, and a name
    // that is not in the table becomes a 404.
    static const QHash<QString, QString> f = {
        {QStringLiteral("inter.otf"), QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf")},
        {QStringLiteral("inter-semibold.otf"), QStringLiteral("/usr/share/fonts/opentype/inter/Inter-SemiBold.otf")},
        {QStringLiteral("bebas.otf"), QStringLiteral("/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf")},
    };
    return f;
}

// The headers every page of the portal goes out with.
void protegerPagina(RespostaHttpConta &r, const Visita &v) {
    // Everything not listed is refused, inline scripts and styles included. New page code must
    // therefore go into the served script and style sheet, or the browser will ignore it.
    r.cabecalhos.append(qMakePair(QByteArray("Content-Security-Policy"),
                                  QByteArray("default-src 'none'; style-src 'self'; script-src 'self'; font-src 'self'; "
                                             "img-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                                             "base-uri 'none'")));
    r.cabecalhos.append(qMakePair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff")));
    r.cabecalhos.append(qMakePair(QByteArray("X-Frame-Options"), QByteArray("DENY")));
    // Pairing codes travel in the login link's query: no other site hears of them.
    r.cabecalhos.append(qMakePair(QByteArray("Referrer-Policy"), QByteArray("no-referrer")));
    // Pages carry the session's token and account details, so the browser is told not to store
    // them.
    r.cabecalhos.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    // Appended, not replaced: one response may bring both a new session and a language choice, and
    // each cookie needs its own Set-Cookie header.
    if (v.sessao && !v.sessao->cookieNovo.isEmpty()) {
        r.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"), v.sessao->cookieNovo));
    }
    if (!v.cookieLingua.isEmpty()) {
        r.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"), v.cookieLingua));
    }
}

// Wraps finished HTML in the whole document. corpo is passed on as it is, so callers escape what
// they put in it. A session without an account counts as signed out here.
RespostaHttpConta pagina(const Visita &v, const QString &titulo, const QString &corpo, const QString &ativo = {},
                         int estado = 200) {
    Pagina p;
    p.lingua = v.lingua;
    p.titulo = titulo;
    p.corpo = corpo;
    p.ativo = ativo;
    p.comSessao = v.comConta();
    // Some answers are drawn with no session at all, such as the 405 in rotear, so the token falls
    // back to an empty string.
    p.csrf = v.sessao ? v.sessao->csrf : QString();
    p.caminho = v.pedido.caminho;
    p.consulta = v.pedido.consulta;
    RespostaHttpConta r = RespostaHttpConta::html(documento(p), estado);
    protegerPagina(r, v);
    return r;
}

// Redirects need the shared headers as much as pages do: a sign-in answers with a redirect, and
// its session cookie has to travel on that response.
RespostaHttpConta redirecionar(const Visita &v, const QString &destino) {
    RespostaHttpConta r = RespostaHttpConta::redirecionar(destino);
    protegerPagina(r, v);
    return r;
}

// A form body (application/x-www-form-urlencoded); the first value of each name.
Formulario lerFormulario(const QByteArray &corpo) {
    QByteArray b = corpo;
    // In this encoding a plus means a space. It is replaced before the percent escapes are
    // decoded, so a plus that was really typed survives: a+b%2Bc becomes a%20b%2Bc and then "a
    // b+c".
    b.replace('+', "%20");
    const QUrlQuery q(QString::fromLatin1(b));
    Formulario f;
    for (const auto &[nome, valor] : q.queryItems(QUrl::FullyDecoded)) {
        if (!f.contains(nome)) {
            f.insert(nome, valor);
        }
    }
    return f;
}

// A six-digit code out of what was typed ("123 456" and "123-456" too).
QString limparCodigo(const QString &texto) {
    QString r;
    for (const QChar ch : texto) {
        // isDigit() also accepts digits of other scripts; the bound of 128 leaves only 0 to 9.
        if (ch.isDigit() && ch.unicode() < 128) {
            r += ch;
        }
    }
    // Without exactly six digits the text goes on trimmed and cut to 12 characters, so ligar can
    // show it again beside the error: "12-34" stays "12-34".
    return r.size() == 6 ? r : texto.trimmed().left(12);
}

// Escapes its argument, so callers hand over plain text; HTML passed here would show its tags.
QString subtitulo(const QString &texto) {
    return QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(texto));
}

// The title is escaped but the content is not, so it must arrive as finished HTML. Both go in
// through one arg() call, which keeps a %1 inside the title from being filled with the content. An
// empty title leaves out the heading.
QString cartao(const QString &titulo, const QString &conteudo) {
    return QStringLiteral("<section class=\"cartao\">%1%2</section>")
        .arg(titulo.isEmpty() ? QString() : QStringLiteral("<h2>%1</h2>").arg(esc(titulo)), conteudo);
}

// A code of the wrong shape yields no field at all, so it is dropped here instead of travelling on
// through the form.
QString campoCodigoOculto(const QString &codigo) {
    return formaDeCodigo(codigo) ? QStringLiteral("<input type=\"hidden\" name=\"code\" value=\"%1\">").arg(esc(codigo))
                                 : QString();
}

// --- owner account and sign-in -------------------------------------------------------------

RespostaHttpConta paginaCriar(Visita &v, const QString &codigo, const QString &login, const QString &erro,
                              int estado = 200) {
    // Needs v.sessao to be set, with or without an account, because the form carries its token.
    QString corpo = subtitulo(v.t(T::criarTexto));
    if (!erro.isEmpty()) {
        corpo += aviso(erro, QStringLiteral("erro"));
    }
    // A code that brought the visitor here is shown as waiting and goes along in a hidden field,
    // so criar can lead straight on to the linking page.
    if (formaDeCodigo(codigo)) {
        corpo += aviso(v.t(T::codigoAEspera).arg(codigo), QStringLiteral("info"));
    }
    // After an error the login is filled in again, while both password fields start empty.
    corpo += cartao({}, abrirFormulario(QStringLiteral("/account/create"), v.sessao->csrf) + campoCodigoOculto(codigo) +
                            campo(QStringLiteral("login"), v.t(T::campoLogin), login, QStringLiteral("text"),
                                  QStringLiteral("autocomplete=\"username\" required autofocus")) +
                            campo(QStringLiteral("senha"), v.t(T::campoSenha), {}, QStringLiteral("password"),
                                  QStringLiteral("autocomplete=\"new-password\" required"), v.t(T::ajudaSenha)) +
                            campo(QStringLiteral("senha2"), v.t(T::campoSenhaRepetida), {}, QStringLiteral("password"),
                                  QStringLiteral("autocomplete=\"new-password\" required")) +
                            botao(v.t(T::criarBotao)) + fecharFormulario());
    return pagina(v, v.t(T::criarTitulo), corpo, {}, estado);
}

// Offers up to two ways in. With aparelhoDoCodigo set, a first card signs in to that device's
// account by posting the code to /account/login-code. The password form is drawn in either case.
// Needs v.sessao to be set for the tokens.
RespostaHttpConta paginaEntrar(Visita &v, const QString &codigo, const QString &erro, int estado = 200,
                               const std::optional<AparelhoConta> &aparelhoDoCodigo = std::nullopt) {
    QString corpo = subtitulo(v.t(T::entrarTexto));
    if (!erro.isEmpty()) {
        corpo += aviso(erro, QStringLiteral("erro"));
    }
    if (aparelhoDoCodigo) {
        corpo += cartao(v.t(T::entrarComAparelhoTitulo),
                        QStringLiteral("<p>%1</p>")
                                .arg(esc(v.t(T::entrarComAparelhoTexto)
                                             .arg(codigo, nomeAparelho(v.m(), aparelhoDoCodigo->nome,
                                                                       aparelhoDoCodigo->classe,
                                                                       aparelhoDoCodigo->modelo)))) +
                            abrirFormulario(QStringLiteral("/account/login-code"), v.sessao->csrf) +
                            campoCodigoOculto(codigo) + botao(v.t(T::entrarComAparelhoBotao)) + fecharFormulario());
        corpo += QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(v.t(T::ouEntrar)));
    } else if (formaDeCodigo(codigo)) {
        corpo += aviso(v.t(T::codigoAEspera).arg(codigo), QStringLiteral("info"));
    }
    // A code offered for signing in belongs to a device that already has an account. Leaving it
    // out of the password form keeps entrar from sending the visitor on to link that device again.
    const QString aPassar = aparelhoDoCodigo ? QString() : codigo;
    corpo += cartao({}, abrirFormulario(QStringLiteral("/account/login"), v.sessao->csrf) + campoCodigoOculto(aPassar) +
                            campo(QStringLiteral("login"), v.t(T::campoLogin), {}, QStringLiteral("text"),
                                  QStringLiteral("autocomplete=\"username\" required autofocus")) +
                            campo(QStringLiteral("senha"), v.t(T::campoSenha), {}, QStringLiteral("password"),
                                  QStringLiteral("autocomplete=\"current-password\" required")) +
                            botao(v.t(T::entrarBotao)) + fecharFormulario());
    return pagina(v, v.t(T::entrarTitulo), corpo, {}, estado);
}

// Where a fresh session goes: the link page with the code it came with, else the lists.
QString destinoDepoisDeEntrar(const QString &codigo) {
    // entrar and criar pass the form field as it came, so the shape check also decides what may
    // become part of the redirect address.
    return formaDeCodigo(codigo) ? QStringLiteral("/account/link?code=") + codigo : QStringLiteral("/account/lists");
}

// Chooses what the sign-in address shows: a signed-in visitor moves on, a service without accounts
// asks for the first one, and a code in the link is checked before anything is offered for it.
RespostaHttpConta verEntrar(Visita &v) {
    const QString codigo = v.pedido.valorConsulta(QStringLiteral("code")).trimmed().left(12);
    if (v.comConta()) {
        return redirecionar(v, destinoDepoisDeEntrar(codigo));
    }
    // Every page below holds a form with a token, so a visitor without a session must get one
    // before any of them is drawn.
    v.sessao = sessaoOuNova(v.c, v.pedido);
    if (!haContas(v.c)) {
        return paginaCriar(v, codigo, {}, {});
    }
    // Without a code there is nothing to check, so a plain visit neither asks the limiter nor
    // counts as a failure.
    if (codigo.isEmpty()) {
        return paginaEntrar(v, {}, {});
    }
    // A code in the link is looked at like a typed one: wrong ones count.
    if (!v.c.tentativasCodigo.permitido(v.c.chaveOrigem("codigo"))) {
        return paginaEntrar(v, {}, v.m().demasiadasTentativasTenteDeNovo(), 429);
    }
    const auto achado = procurarCodigo(v.c, codigo);
    // An unknown code and one that is no longer valid get the same message, and both count as a
    // failure. The code is not passed to the page, so it does not ride along with the sign-in
    // form.
    if (!achado || !achado->valido(v.c.agoraMs())) {
        v.c.tentativasCodigo.registarFalha(v.c.chaveOrigem("codigo"));
        return paginaEntrar(v, {}, v.m().codigoErradoOuJaMudouConfirmeOQue());
    }
    const auto aparelho = procurarAparelhoPorResumo(v.c, achado->aparelho);
    // The code a linked device shows for the portal opens its account; a
    // device's linking-screen code waits for the owner to sign in.
    if (aparelho && aparelho->contaId && !achado->telaEntrada) {
        return paginaEntrar(v, codigo, {}, 200, aparelho);
    }
    // The code is kept in the password form; after sign-in, destinoDepoisDeEntrar opens the
    // linking page with it filled in.
    return paginaEntrar(v, codigo, {});
}

RespostaHttpConta entrar(Visita &v, const Formulario &f) {
    const QString codigo = f.value(QStringLiteral("code"));
    std::optional<ContaRegisto> conta;
    try {
        // Failure comes back in two ways: a throw is answered as too many attempts with 429, and
        // an empty result as a wrong login or password with 401. The password is cut to
        // senhaMaxima before it is checked.
        conta = entrarComSenha(v.c, f.value(QStringLiteral("login")), f.value(QStringLiteral("senha")).left(senhaMaxima));
    } catch (const ErroFuncao &) {
        return paginaEntrar(v, codigo, v.m().demasiadasTentativasTenteDeNovo(), 429);
    }
    if (!conta) {
        return paginaEntrar(v, codigo, v.t(T::erroEntrar), 401);
    }
    // redirecionar copies cookieNovo out of v.sessao, so the signed-in session has to be in place
    // before the redirect is built.
    v.sessao = entrarNaSessao(v.c, v.pedido, v.sessao, conta->id);
    return redirecionar(v, destinoDepoisDeEntrar(codigo));
}

// Signs in with a code alone. It repeats the checks of verEntrar, because the form may be sent
// long after the page was drawn, when the code or the device's link has changed.
RespostaHttpConta entrarComCodigo(Visita &v, const Formulario &f) {
    const QString codigo = f.value(QStringLiteral("code"));
    try {
        exigirTentativaCodigo(v.c);
    } catch (const ErroFuncao &) {
        return paginaEntrar(v, {}, v.m().demasiadasTentativasTenteDeNovo(), 429);
    }
    const auto achado = procurarCodigo(v.c, codigo);
    const auto aparelho = achado ? procurarAparelhoPorResumo(v.c, achado->aparelho) : std::nullopt;
    // achado and aparelho are tested before the terms that read through them, so the order
    // matters. A code from a device's linking screen is refused as well. Failures count under the
    // same key as in verEntrar, so links and forms draw on one allowance.
    if (!achado || !achado->valido(v.c.agoraMs()) || achado->telaEntrada || !aparelho || !aparelho->contaId) {
        v.c.tentativasCodigo.registarFalha(v.c.chaveOrigem("codigo"));
        return paginaEntrar(v, {}, v.m().codigoErradoOuJaMudouConfirmeOQue(), 403);
    }
    consumirCodigo(v.c, codigo);
    v.sessao = entrarNaSessao(v.c, v.pedido, v.sessao, *aparelho->contaId);
    return redirecionar(v, QStringLiteral("/account/lists"));
}

// Creates the first account only. Once one exists, the post is answered with the sign-in page and
// 403, even if the creation form was drawn earlier.
RespostaHttpConta criar(Visita &v, const Formulario &f) {
    const QString codigo = f.value(QStringLiteral("code"));
    const QString login = f.value(QStringLiteral("login")).left(200);
    if (haContas(v.c)) {
        return paginaEntrar(v, codigo, v.t(T::erroJaHaConta), 403);
    }
    const QString senha = f.value(QStringLiteral("senha"));
    // Compared here because criarConta receives just one of the two passwords.
    if (senha != f.value(QStringLiteral("senha2"))) {
        return paginaCriar(v, codigo, login, v.t(T::erroSenhasDiferentes), 400);
    }
    ContaRegisto conta;
    try {
        conta = criarConta(v.c, login, senha);
    } catch (const ErroFuncao &e) {
        // Any code other than the two named is shown as a password that is too short, so a further
        // error from criarConta needs its own branch here.
        const T erro = e.codigo() == QLatin1String("login_invalido")  ? T::erroLogin
                       : e.codigo() == QLatin1String("login_em_uso") ? T::erroLoginEmUso
                                                                      : T::erroSenhaCurta;
        return paginaCriar(v, codigo, login, v.t(erro), 400);
    }
    v.sessao = entrarNaSessao(v.c, v.pedido, v.sessao, conta.id);
    return redirecionar(v, destinoDepoisDeEntrar(codigo));
}

RespostaHttpConta sair(Visita &v) {
    RespostaHttpConta r = redirecionar(v, QStringLiteral("/account/login"));
    // Added after redirecionar has put its own cookies on the response. The browser handles
    // Set-Cookie headers in order, so the one that ends the session comes last. The session can be
    // dereferenced because rotear calls this only for a signed-in visitor.
    r.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"), terminarSessao(v.c, *v.sessao, v.pedido)));
    return r;
}

// --- linking a device -----------------------------------------------------------------------

RespostaHttpConta paginaLigar(Visita &v, const QString &codigo, const QString &nota, const QString &tipoNota,
                              int estado = 200) {
    QString corpo = subtitulo(v.t(T::ligarTexto));
    if (!nota.isEmpty()) {
        corpo += aviso(nota, tipoNota);
    }
    // A refused code is put back in the field, while after a successful link the callers pass an
    // empty one, ready for the next device.
    corpo += cartao({}, abrirFormulario(QStringLiteral("/account/link"), v.sessao->csrf) +
                            campo(QStringLiteral("code"), v.m().codigoDoNovoAparelho(), codigo, QStringLiteral("text"),
                                  QStringLiteral("class=\"codigo\" inputmode=\"numeric\" autocomplete=\"one-time-code\" "
                                                 "maxlength=\"12\" required autofocus")) +
                            botao(v.m().ligarAparelho()) + fecharFormulario());
    return pagina(v, v.t(T::ligarTitulo), corpo, QStringLiteral("ligar"), estado);
}

RespostaHttpConta verLigar(Visita &v) {
    // ligar redirects here after a success. The notice is built from the database, so reloading
    // the page shows it again without posting the link a second time.
    if (v.pedido.valorConsulta(QStringLiteral("feito")) == QLatin1String("ligado")) {
        const auto aparelho = procurarAparelhoPorChave(v.c, v.pedido.valorConsulta(QStringLiteral("chave")).left(20));
        // The chave comes from the address and could name any device. Only one linked to this
        // account is named; otherwise the plain form is drawn. A device without an account never
        // compares equal.
        if (aparelho && aparelho->contaId == v.conta()) {
            const QString nome = nomeAparelho(v.m(), aparelho->nome, aparelho->classe, aparelho->modelo);
            const QString seguinte = listasDaConta(v.c, v.conta()).isEmpty() ? v.t(T::ligadoSemListas)
                                                                             : v.t(T::ligadoComListas);
            return paginaLigar(v, {}, v.t(T::ligadoOk).arg(nome) + QLatin1Char(' ') + seguinte, QStringLiteral("ok"));
        }
    }
    const QString codigo = v.pedido.valorConsulta(QStringLiteral("code")).trimmed().left(12);
    return paginaLigar(v, formaDeCodigo(codigo) ? codigo : QString(), {}, {});
}

RespostaHttpConta ligar(Visita &v, const Formulario &f) {
    const QString codigo = limparCodigo(f.value(QStringLiteral("code")));
    // Looked up before linking, so the device can be named afterwards without relying on the code
    // still being there once ligarPeloPortal has run.
    std::optional<CodigoEmparelhamento> achado = procurarCodigo(v.c, codigo);
    try {
        const ResultadoLigacaoPortal r = ligarPeloPortal(v.c, v.conta(), codigo);
        const auto aparelho = achado ? procurarAparelhoPorResumo(v.c, achado->aparelho) : std::nullopt;
        // A device that is already in this account is no error: the page is drawn directly with an
        // information notice, without the redirect.
        if (r == ResultadoLigacaoPortal::jaLigado && aparelho) {
            return paginaLigar(
                v, {}, v.m().jaEstaNestaConta(nomeAparelho(v.m(), aparelho->nome, aparelho->classe, aparelho->modelo)),
                QStringLiteral("info"));
        }
        // chave is empty if the device was not found. verLigar shows its success notice only when
        // it finds the device in this account.
        return redirecionar(v, QStringLiteral("/account/link?feito=ligado&chave=") +
                                   (aparelho ? aparelho->chave : QString()));
    } catch (const ErroFuncao &e) {
        QString texto;
        if (e.codigo() == QLatin1String("rate_limited")) {
            texto = v.m().demasiadasTentativasTenteDeNovo();
        } else if (e.codigo() == QLatin1String("device_already_linked_elsewhere")) {
            texto = v.m().esseAparelhoEstaLigadoAOutraConta();
        } else if (e.codigo() == QLatin1String("device_limit_reached")) {
            // The limit is read from the account's record now, so the message names the number in
            // force.
            texto = v.t(T::erroContaCheia).arg(exigirRegistoConta(v.c, v.conta()).limiteAparelhos);
        } else {
            // All remaining errors are told as a wrong or changed code, so a new kind of refusal
            // needs a branch above to get its own text.
            texto = v.m().codigoErradoOuJaMudouConfirmeOQue();
        }
        return paginaLigar(v, codigo, texto, QStringLiteral("erro"), e.estado());
    }
}

// --- lists -----------------------------------------------------------------------------------

QString textoValidade(const Visita &v, const ListaConta &l) {
    QString texto;
    if (l.validade) {
        const QDateTime quando = QDateTime::fromSecsSinceEpoch(*l.validade, Qt::UTC);
        // validade is in seconds and agoraMs() in milliseconds, hence the factor: 1700000000 is
        // compared as 1700000000000. A moment exactly equal to now already counts as expired.
        texto = *l.validade * 1000 > v.c.agoraMs() ? v.m().subscricaoActivaAte(quando)
                                                   : v.m().subscricaoExpiradaA(quando);
    } else if (l.estadoValidade && !l.estadoValidade->isEmpty()) {
        texto = v.t(T::estadoComunicado).arg(*l.estadoValidade);
    } else {
        // Returns at once: with neither a date nor a status, there is nothing whose age could be
        // added below.
        return v.t(T::semValidade);
    }
    if (l.validadeEm) {
        // Unlike validade, validadeEm is already in milliseconds and is used without a factor.
        texto += QStringLiteral(" · ") +
                 v.t(T::comunicadoHa)
                     .arg(textoVistoHa(v.m(), QDateTime::fromMSecsSinceEpoch(*l.validadeEm, Qt::UTC),
                                       QDateTime::fromMSecsSinceEpoch(v.c.agoraMs(), Qt::UTC)));
    }
    return texto;
}

// Serves both adding and editing. With atual null it draws an Xtream form for a new list;
// otherwise the stored list decides the type, and its id goes along in a hidden field. dados fills
// the visible fields except the password and the addresses of M3U and guide.
QString formularioPainel(const Visita &v, const QString &acao, const ListaConta *atual, const DadosLista &dados) {
    const QString tipo = atual ? atual->tipo : tipoXtream;
    QString f = abrirFormulario(acao, v.sessao->csrf);
    if (atual) {
        f += QStringLiteral("<input type=\"hidden\" name=\"id\" value=\"%1\">").arg(esc(atual->id));
    }
    f += QStringLiteral("<input type=\"hidden\" name=\"tipo\" value=\"%1\">").arg(esc(tipo));
    f += campo(QStringLiteral("nome"), v.t(T::campoNome), dados.nome, QStringLiteral("text"),
               QStringLiteral("maxlength=\"80\" required"));
    if (tipo == tipoXtream) {
        f += campo(QStringLiteral("servidor"), v.t(T::campoServidor), dados.servidor, QStringLiteral("url"),
                   QStringLiteral("required placeholder=\"http://\""));
        f += campo(QStringLiteral("utilizador"), v.t(T::campoUtilizador), dados.utilizador, QStringLiteral("text"),
                   QStringLiteral("autocomplete=\"off\" required"));
        // The stored password is not sent to the page. When editing, the field is empty and
        // optional, with a hint beside it; for a new list it is required.
        f += campo(QStringLiteral("senha"), v.t(T::campoSenhaPainel), {}, QStringLiteral("password"),
                   atual ? QStringLiteral("autocomplete=\"new-password\"")
                         : QStringLiteral("autocomplete=\"new-password\" required"),
                   atual ? v.t(T::manterSenha) : QString());
    } else {
        // The address is stored sealed and opened only for this hint, which shows what
        // enderecoSemSegredos leaves of it. If it cannot be opened, the hint carries an empty
        // address.
        const QString guardado = atual ? enderecoSemSegredos(abrirSelado(v.c, atual->m3uSelado).value_or(QString()))
                                       : QString();
        f += campo(QStringLiteral("m3u"), v.t(T::campoM3u), {}, QStringLiteral("url"),
                   atual ? QString() : QStringLiteral("required placeholder=\"http://\""),
                   atual ? v.t(T::manterEndereco).arg(guardado) : QString());
        const QString guia = atual ? enderecoSemSegredos(abrirSelado(v.c, atual->guiaSelado).value_or(QString()))
                                   : QString();
        // The guide is optional for new and existing lists alike, so its hint appears only when
        // there is an address to show.
        f += campo(QStringLiteral("guia"), v.t(T::campoGuia), {}, QStringLiteral("url"), {},
                   atual && !guia.isEmpty() ? v.t(T::manterEndereco).arg(guia) : QString());
    }
    f += caixa(QStringLiteral("do_provider"), v.t(T::campoDoFornecedor), dados.doProvider);
    f += botao(atual ? v.m().guardar() : v.m().adicionar()) + fecharFormulario();
    return f;
}

// A separate form, because formularioPainel without a list always draws the Xtream one. The hidden
// tipo is what makes dadosDoFormulario read the post as M3U.
QString formularioM3uNovo(const Visita &v, const DadosLista &dados) {
    QString f = abrirFormulario(QStringLiteral("/account/lists/add"), v.sessao->csrf);
    f += QStringLiteral("<input type=\"hidden\" name=\"tipo\" value=\"m3u\">");
    f += campo(QStringLiteral("nome"), v.t(T::campoNome), dados.nome, QStringLiteral("text"),
               QStringLiteral("maxlength=\"80\" required"));
    f += campo(QStringLiteral("m3u"), v.t(T::campoM3u), {}, QStringLiteral("url"),
               QStringLiteral("required placeholder=\"http://\""));
    f += campo(QStringLiteral("guia"), v.t(T::campoGuia), {}, QStringLiteral("url"));
    f += caixa(QStringLiteral("do_provider"), v.t(T::campoDoFornecedor), dados.doProvider);
    return f + botao(v.m().adicionar()) + fecharFormulario();
}

QString erroDeLista(const Visita &v, const QString &codigo) {
    static const QHash<QString, T> erros = {
        {QStringLiteral("nome_invalido"), T::erroNomeLista},   {QStringLiteral("servidor_invalido"), T::erroServidor},
        {QStringLiteral("utilizador_invalido"), T::erroUtilizador}, {QStringLiteral("senha_em_falta"), T::erroSenhaPainel},
        {QStringLiteral("endereco_invalido"), T::erroEnderecoLista}, {QStringLiteral("guia_invalido"), T::erroGuia},
        {QStringLiteral("limite_listas"), T::erroLimiteListas},
    };
    // A code missing from the table gets the general erroPedido text, so a new error from the list
    // functions should be added above.
    return v.t(erros.value(codigo, T::erroPedido));
}

DadosLista dadosDoFormulario(const Formulario &f) {
    DadosLista d;
    d.nome = f.value(QStringLiteral("nome"));
    // Anything other than tipoM3u is read as Xtream, a missing field included.
    d.tipo = f.value(QStringLiteral("tipo")) == tipoM3u ? tipoM3u : tipoXtream;
    d.servidor = f.value(QStringLiteral("servidor"));
    d.utilizador = f.value(QStringLiteral("utilizador"));
    // These three are set only if the form had the field, which keeps "not in this form" apart
    // from "sent empty". An Xtream form has no m3u field, so d.m3u stays untouched.
    if (f.contains(QStringLiteral("senha"))) {
        d.senha = f.value(QStringLiteral("senha"));
    }
    if (f.contains(QStringLiteral("m3u"))) {
        d.m3u = f.value(QStringLiteral("m3u"));
    }
    if (f.contains(QStringLiteral("guia"))) {
        d.guia = f.value(QStringLiteral("guia"));
    }
    // A browser leaves an unticked box out of the post, so a missing field reads as false.
    d.doProvider = f.value(QStringLiteral("do_provider")) == QLatin1String("1");
    return d;
}

// painel and m3u refill the two forms for adding a list. Both are empty by default, so after an
// error only the form that was refused keeps its values.
RespostaHttpConta paginaListas(Visita &v, const QString &nota, const QString &tipoNota, int estado = 200,
                               const DadosLista &painel = {}, const DadosLista &m3u = {}) {
    QString corpo = subtitulo(v.t(T::listasTexto));
    if (!nota.isEmpty()) {
        corpo += aviso(nota, tipoNota);
    }
    QString linhas;
    for (const ListaConta &l : listasDaConta(v.c, v.conta())) {
        const bool xtream = l.tipo == tipoXtream;
        // An M3U address has to be opened from its sealed form first and is empty if that fails.
        // Addresses of both types go through enderecoSemSegredos before they are shown.
        const QString onde = xtream ? enderecoSemSegredos(l.servidor) + QStringLiteral(" · ") + l.utilizador
                                    : enderecoSemSegredos(abrirSelado(v.c, l.m3uSelado).value_or(QString()));
        // All seven values go in with one arg() call, so a list named "%2" stays text. %2 is a
        // fixed class name and %4 is finished HTML; the other values are escaped.
        linhas += QStringLiteral("<div class=\"linha\"><div><div class=\"nome\">%1<span class=\"etiqueta %2\">%3</span>%4"
                                 "</div><div class=\"detalhe\">%5 · %6</div><div class=\"detalhe\">%7</div></div>")
                      .arg(esc(l.nome), l.ligada ? QStringLiteral("ligada") : QStringLiteral("desligada"),
                           esc(l.ligada ? v.t(T::listaLigada) : v.t(T::listaDesligada)),
                           l.doProvider ? QStringLiteral("<span class=\"etiqueta fornecedor\">%1</span>")
                                              .arg(esc(v.t(T::doFornecedor)))
                                        : QString(),
                           esc(xtream ? v.m().painelXtream() : v.m().listaM3u()), esc(onde), esc(textoValidade(v, l)));
        linhas += QStringLiteral("<div class=\"acoes\">");
        // The ligar field carries the state wanted, not the present one: a list that is on sends
        // 0. Sending the form twice therefore does not flip the list back.
        linhas += abrirFormulario(QStringLiteral("/account/lists/toggle"), v.sessao->csrf) +
                  QStringLiteral("<input type=\"hidden\" name=\"id\" value=\"%1\"><input type=\"hidden\" name=\"ligar\" "
                                 "value=\"%2\">")
                      .arg(esc(l.id), l.ligada ? QStringLiteral("0") : QStringLiteral("1")) +
                  botao(l.ligada ? v.t(T::desligarBotao) : v.t(T::ligarListaBotao), QStringLiteral("secundario")) +
                  fecharFormulario();
        linhas += QStringLiteral("<a class=\"botao secundario\" href=\"/account/lists/edit?id=%1\">%2</a>")
                      .arg(esc(l.id), esc(v.t(T::editarBotao)));
        linhas += abrirFormulario(QStringLiteral("/account/lists/remove"), v.sessao->csrf,
                                  v.t(T::confirmarRemoverLista).arg(l.nome)) +
                  QStringLiteral("<input type=\"hidden\" name=\"id\" value=\"%1\">").arg(esc(l.id)) +
                  botao(v.m().remover(), QStringLiteral("perigo")) + fecharFormulario();
        linhas += QStringLiteral("</div></div>");
    }
    corpo += cartao({}, linhas.isEmpty() ? QStringLiteral("<p class=\"vazio\">%1</p>").arg(esc(v.t(T::semListas)))
                                         : linhas);
    corpo += QStringLiteral("<div class=\"grelha\">") +
             cartao(v.t(T::adicionarPainelTitulo),
                    formularioPainel(v, QStringLiteral("/account/lists/add"), nullptr, painel)) +
             cartao(v.t(T::adicionarM3uTitulo), formularioM3uNovo(v, m3u)) + QStringLiteral("</div>");
    return pagina(v, v.t(T::listasTitulo), corpo, QStringLiteral("listas"), estado);
}

RespostaHttpConta verListas(Visita &v) {
    // Only these words from the redirects bring up a notice. Any other feito shows the page
    // without one, and the text from the address itself is not displayed.
    static const QHash<QString, T> feitos = {
        {QStringLiteral("adicionada"), T::listaAdicionada}, {QStringLiteral("guardada"), T::listaGuardada},
        {QStringLiteral("removida"), T::listaRemovida},     {QStringLiteral("ligada"), T::listaLigadaAviso},
        {QStringLiteral("desligada"), T::listaDesligadaAviso},
    };
    const QString feito = v.pedido.valorConsulta(QStringLiteral("feito"));
    return feitos.contains(feito) ? paginaListas(v, v.t(feitos.value(feito)), QStringLiteral("ok"))
                                  : paginaListas(v, {}, {});
}

RespostaHttpConta adicionarListaPortal(Visita &v, const Formulario &f) {
    const DadosLista d = dadosDoFormulario(f);
    try {
        adicionarLista(v.c, v.conta(), d);
    } catch (const ErroFuncao &e) {
        // The transaction is undone by the caller only on a throw: nothing was written.
        DadosLista semSegredos = d;
        // Neither form puts back a password or an M3U address, so after an error those have to be
        // typed again.
        semSegredos.senha.reset();
        return d.tipo == tipoM3u ? paginaListas(v, erroDeLista(v, e.codigo()), QStringLiteral("erro"), 400, {}, semSegredos)
                                 : paginaListas(v, erroDeLista(v, e.codigo()), QStringLiteral("erro"), 400, semSegredos, {});
    }
    return redirecionar(v, QStringLiteral("/account/lists?feito=adicionada"));
}

RespostaHttpConta paginaEditarLista(Visita &v, const ListaConta &l, const QString &erro, int estado = 200) {
    // The fields are filled from the stored list, also after a refused change, so l has to be the
    // record as saved.
    DadosLista d;
    d.nome = l.nome;
    d.servidor = l.servidor;
    d.utilizador = l.utilizador;
    d.doProvider = l.doProvider;
    QString corpo;
    if (!erro.isEmpty()) {
        corpo += aviso(erro, QStringLiteral("erro"));
    }
    corpo += cartao({}, formularioPainel(v, QStringLiteral("/account/lists/edit"), &l, d) +
                            QStringLiteral("<p><a href=\"/account/lists\">%1</a></p>").arg(esc(v.m().cancelar())));
    return pagina(v, v.t(T::editarTitulo).arg(l.nome), corpo, QStringLiteral("listas"), estado);
}

RespostaHttpConta verEditarLista(Visita &v) {
    // The account goes into the search along with the id. A list that is not found gives 404, here
    // and in editarListaPortal.
    const auto l = procurarLista(v.c, v.conta(), v.pedido.valorConsulta(QStringLiteral("id")).left(64));
    if (!l) {
        return pagina(v, v.t(T::paginaNaoExiste), {}, QStringLiteral("listas"), 404);
    }
    return paginaEditarLista(v, *l, {});
}

RespostaHttpConta editarListaPortal(Visita &v, const Formulario &f) {
    const auto l = procurarLista(v.c, v.conta(), f.value(QStringLiteral("id")).left(64));
    if (!l) {
        return pagina(v, v.t(T::paginaNaoExiste), {}, QStringLiteral("listas"), 404);
    }
    DadosLista d = dadosDoFormulario(f);
    // Editing cannot change the type: the stored one replaces whatever the hidden field said.
    d.tipo = l->tipo;
    try {
        alterarLista(v.c, v.conta(), l->id, d);
    } catch (const ErroFuncao &e) {
        return paginaEditarLista(v, *l, erroDeLista(v, e.codigo()), 400);
    }
    return redirecionar(v, QStringLiteral("/account/lists?feito=guardada"));
}

RespostaHttpConta removerListaPortal(Visita &v, const Formulario &f) {
    const auto l = procurarLista(v.c, v.conta(), f.value(QStringLiteral("id")).left(64));
    // A list that is already gone is no error, so a second click or an old page ends on the same
    // notice.
    if (l) {
        removerLista(v.c, v.conta(), l->id);
    }
    return redirecionar(v, QStringLiteral("/account/lists?feito=removida"));
}

RespostaHttpConta ligarListaPortal(Visita &v, const Formulario &f) {
    const auto l = procurarLista(v.c, v.conta(), f.value(QStringLiteral("id")).left(64));
    // Anything but 1 means off. An id that is not found is passed over, and the redirect follows
    // the state asked for.
    const bool ligar = f.value(QStringLiteral("ligar")) == QLatin1String("1");
    if (l) {
        ligarLista(v.c, v.conta(), l->id, ligar);
    }
    return redirecionar(v, ligar ? QStringLiteral("/account/lists?feito=ligada")
                                 : QStringLiteral("/account/lists?feito=desligada"));
}

// --- devices ---------------------------------------------------------------------------------

RespostaHttpConta paginaAparelhos(Visita &v, const QString &nota, const QString &tipoNota, int estado = 200) {
    const ContaRegisto conta = exigirRegistoConta(v.c, v.conta());
    const QList<AparelhoConta> aparelhos = aparelhosDaConta(v.c, v.conta());
    QString corpo = subtitulo(v.t(T::aparelhosTexto).arg(v.m().aparelhosDeLimite(aparelhos.size(), conta.limiteAparelhos)));
    if (!nota.isEmpty()) {
        corpo += aviso(nota, tipoNota);
    }
    // Taken once, so all the "last seen" texts on the page are measured from the same moment.
    const QDateTime agora = QDateTime::fromMSecsSinceEpoch(v.c.agoraMs(), Qt::UTC);
    QString linhas;
    for (const AparelhoConta &a : aparelhos) {
        const QString nome = nomeAparelho(v.m(), a.nome, a.classe, a.modelo);
        const QString visto =
            v.t(T::vistoHa).arg(textoVistoHa(v.m(), QDateTime::fromMSecsSinceEpoch(a.vistoEm, Qt::UTC), agora));
        linhas += QStringLiteral("<div class=\"linha\"><div><div class=\"nome\">%1</div><div class=\"detalhe\">%2 · %3"
                                 "</div></div><div class=\"acoes\">")
                      .arg(esc(nome), esc(rotuloClasseAparelho(v.m(), a.classe)), esc(visto));
        // The field holds only a stored name and is empty when there is none; the placeholder then
        // shows the name that nomeAparelho works out.
        linhas += abrirFormulario(QStringLiteral("/account/devices/rename"), v.sessao->csrf, {}, QStringLiteral("acoes")) +
                  QStringLiteral("<input type=\"hidden\" name=\"chave\" value=\"%1\">").arg(esc(a.chave)) +
                  QStringLiteral("<input type=\"text\" name=\"nome\" value=\"%1\" maxlength=\"60\" aria-label=\"%2\" "
                                 "placeholder=\"%3\">")
                      .arg(esc(a.nome.value_or(QString())), esc(v.t(T::renomearTitulo)), esc(nome)) +
                  botao(v.m().guardar(), QStringLiteral("secundario")) + fecharFormulario();
        linhas += abrirFormulario(QStringLiteral("/account/devices/remove"), v.sessao->csrf,
                                  v.t(T::confirmarRemoverAparelho).arg(nome)) +
                  QStringLiteral("<input type=\"hidden\" name=\"chave\" value=\"%1\">").arg(esc(a.chave)) +
                  botao(v.m().remover(), QStringLiteral("perigo")) + fecharFormulario();
        linhas += QStringLiteral("</div></div>");
    }
    if (linhas.isEmpty()) {
        linhas = QStringLiteral("<p class=\"vazio\">%1 <a href=\"/account/link\">%2</a></p>")
                     .arg(esc(v.t(T::semAparelhos)), esc(v.t(T::navLigar)));
    }
    corpo += cartao({}, linhas);
    return pagina(v, v.m().aparelhos(), corpo, QStringLiteral("aparelhos"), estado);
}

RespostaHttpConta verAparelhos(Visita &v) {
    // The words come from the redirects of removerAparelhoPortal and renomearAparelhoPortal; any
    // other value shows the page without a notice.
    const QString feito = v.pedido.valorConsulta(QStringLiteral("feito"));
    if (feito == QLatin1String("removido")) {
        return paginaAparelhos(v, v.t(T::aparelhoRemovido), QStringLiteral("ok"));
    }
    if (feito == QLatin1String("renomeado")) {
        return paginaAparelhos(v, v.t(T::aparelhoRenomeado), QStringLiteral("ok"));
    }
    return paginaAparelhos(v, {}, {});
}

RespostaHttpConta removerAparelhoPortal(Visita &v, const Formulario &f) {
    const auto a = procurarAparelhoPorChave(v.c, f.value(QStringLiteral("chave")).left(20));
    // The search goes by chave alone, so ownership is compared here before anything is unlinked. A
    // device of another account, or one already removed, is left alone. The page shows only chave;
    // idResumo comes from the record.
    if (a && a->contaId == v.conta()) {
        desligarAparelho(v.c, a->idResumo);
    }
    return redirecionar(v, QStringLiteral("/account/devices?feito=removido"));
}

RespostaHttpConta renomearAparelhoPortal(Visita &v, const Formulario &f) {
    const QString nome = f.value(QStringLiteral("nome")).trimmed();
    // The form's maxlength helps only in the browser, so the length is checked again here, after
    // trimming: 60 characters pass, 61 do not.
    if (nome.size() > 60) {
        return paginaAparelhos(v, v.t(T::erroNomeAparelho), QStringLiteral("erro"), 400);
    }
    // A blank name is passed on as no name at all, not as an empty one, since a device's name is
    // optional.
    renomearAparelho(v.c, v.conta(), f.value(QStringLiteral("chave")).left(20),
                     nome.isEmpty() ? std::nullopt : std::optional<QString>(nome));
    return redirecionar(v, QStringLiteral("/account/devices?feito=renomeado"));
}

// --- the account's settings -------------------------------------------------------------------

RespostaHttpConta paginaConta(Visita &v, const QString &nota, const QString &tipoNota, int estado = 200) {
    // Everything is read from the database each time the page is drawn, so after a refused form
    // the fields show the saved values, not the typed ones.
    const ContaRegisto conta = exigirRegistoConta(v.c, v.conta());
    QString corpo = subtitulo(v.t(T::contaTexto).arg(conta.login.value_or(QString())));
    if (!nota.isEmpty()) {
        corpo += aviso(nota, tipoNota);
    }
    const QString csrf = v.sessao->csrf;
    QString limite = QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(v.t(T::limiteTexto))) +
                     abrirFormulario(QStringLiteral("/account/settings/limit"), csrf) +
                     campo(QStringLiteral("limite"), v.t(T::limiteTitulo), QString::number(conta.limiteAparelhos),
                           QStringLiteral("number"), QStringLiteral("min=\"1\" max=\"50\" required")) +
                     botao(v.m().guardar()) + fecharFormulario();

    // The page learns only whether a key exists. The sealed key is not opened here and its field
    // starts empty, so saving this form means typing the key again. The form for removing it is
    // drawn only when there is one.
    const bool temChave = conta.legendasSelado.has_value();
    QString legendas = QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(v.t(T::legendasTexto))) +
                       aviso(temChave ? v.t(T::chaveGuardada) : v.t(T::semChave), QStringLiteral("info")) +
                       abrirFormulario(QStringLiteral("/account/settings/subtitles"), csrf) +
                       campo(QStringLiteral("chave"), v.t(T::campoChaveLegendas), {}, QStringLiteral("password"),
                             QStringLiteral("autocomplete=\"off\" required")) +
                       campo(QStringLiteral("base"), v.t(T::campoBaseLegendas), conta.legendasBase.value_or(QString()),
                             QStringLiteral("text"), QStringLiteral("autocomplete=\"off\"")) +
                       botao(v.m().guardar()) + fecharFormulario();
    if (temChave) {
        legendas += abrirFormulario(QStringLiteral("/account/settings/subtitles/remove"), csrf) +
                    botao(v.t(T::removerChave), QStringLiteral("perigo")) + fecharFormulario();
    }

    QString mensagens = QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(v.t(T::mensagensTexto)));
    QString linhas;
    for (const MensagemConta &m : mensagensDaConta(v.c, v.conta(), false)) {
        linhas += QStringLiteral("<div class=\"linha\"><div><div>%1</div><div class=\"detalhe\">%2</div></div>")
                      .arg(esc(m.texto), esc(v.t(T::mensagemAte).arg(v.m().dataHoraCompleta(
                                              QDateTime::fromMSecsSinceEpoch(m.ate, Qt::UTC),
                                              QDateTime::fromMSecsSinceEpoch(m.ate, Qt::UTC)))));
        linhas += abrirFormulario(QStringLiteral("/account/settings/messages/remove"), csrf,
                                  v.t(T::confirmarRemoverMensagem)) +
                  QStringLiteral("<input type=\"hidden\" name=\"id\" value=\"%1\">").arg(esc(m.id)) +
                  botao(v.m().remover(), QStringLiteral("perigo")) + fecharFormulario() + QStringLiteral("</div>");
    }
    mensagens += linhas.isEmpty() ? QStringLiteral("<p class=\"vazio\">%1</p>").arg(esc(v.t(T::semMensagens))) : linhas;
    mensagens += abrirFormulario(QStringLiteral("/account/settings/messages/add"), csrf) +
                 campo(QStringLiteral("texto"), v.t(T::campoMensagem), {}, QStringLiteral("text"),
                       QStringLiteral("maxlength=\"500\" required")) +
                 campo(QStringLiteral("ate"), v.t(T::campoAte), {}, QStringLiteral("date"), QStringLiteral("required")) +
                 botao(v.m().adicionar()) + fecharFormulario();

    // Without a card an empty one is used, so the form needs no second version. Its empty name
    // then tells that there is nothing to remove, and the remove button is left out.
    const auto atual = cartaoDaConta(v.c, v.conta()).value_or(CartaoRevendedor{});
    QString cartaoHtml = QStringLiteral("<p class=\"subtitulo\">%1</p>").arg(esc(v.t(T::cartaoTexto))) +
                         abrirFormulario(QStringLiteral("/account/settings/card"), csrf) +
                         campo(QStringLiteral("nome"), v.t(T::campoNomeRevendedor), atual.nome, QStringLiteral("text"),
                               QStringLiteral("maxlength=\"80\" required")) +
                         campo(QStringLiteral("email"), v.t(T::campoEmail), atual.email.value_or(QString()),
                               QStringLiteral("email")) +
                         campo(QStringLiteral("whatsapp"), v.t(T::campoWhatsapp), atual.whatsapp.value_or(QString())) +
                         campo(QStringLiteral("telegram"), v.t(T::campoTelegram), atual.telegram.value_or(QString())) +
                         campo(QStringLiteral("mensagem"), v.t(T::campoMensagemCartao),
                               atual.mensagem.value_or(QString()), QStringLiteral("text"),
                               QStringLiteral("maxlength=\"500\"")) +
                         campo(QStringLiteral("logo"), v.t(T::campoLogo), atual.logoUrl.value_or(QString()),
                               QStringLiteral("url")) +
                         campo(QStringLiteral("capa"), v.t(T::campoCapa), atual.capaUrl.value_or(QString()),
                               QStringLiteral("url")) +
                         botao(v.m().guardar()) + fecharFormulario();
    if (!atual.nome.isEmpty()) {
        cartaoHtml += abrirFormulario(QStringLiteral("/account/settings/card/remove"), csrf) +
                      botao(v.t(T::removerCartao), QStringLiteral("perigo")) + fecharFormulario();
    }
    corpo += QStringLiteral("<div class=\"grelha\">") + cartao(v.t(T::limiteTitulo), limite) +
             cartao(v.t(T::legendasTitulo), legendas) + QStringLiteral("</div>") +
             cartao(v.t(T::mensagensTitulo), mensagens) + cartao(v.t(T::cartaoTitulo), cartaoHtml);
    return pagina(v, v.m().conta(), corpo, QStringLiteral("conta"), estado);
}

RespostaHttpConta verConta(Visita &v) {
    return v.pedido.valorConsulta(QStringLiteral("feito")) == QLatin1String("guardado")
               ? paginaConta(v, v.t(T::guardado), QStringLiteral("ok"))
               : paginaConta(v, {}, {});
}

// Shared ending of the settings actions. A redirect instead of a page keeps a reload from posting
// the form again.
RespostaHttpConta guardadoConta(Visita &v) {
    return redirecionar(v, QStringLiteral("/account/settings?feito=guardado"));
}

RespostaHttpConta definirLimitePortal(Visita &v, const Formulario &f) {
    bool ok = false;
    const int limite = f.value(QStringLiteral("limite")).trimmed().toInt(&ok);
    // An empty or non-numeric field leaves ok false. The bounds are inclusive and the upper one
    // comes from the service's own limits, whatever range the browser allowed.
    if (!ok || limite < 1 || limite > v.c.limites.limiteAparelhosMaximo) {
        return paginaConta(v, v.t(T::erroLimite), QStringLiteral("erro"), 400);
    }
    definirLimiteAparelhos(v.c, v.conta(), limite);
    return guardadoConta(v);
}

RespostaHttpConta definirLegendasPortal(Visita &v, const Formulario &f) {
    const QString chave = f.value(QStringLiteral("chave")).trimmed();
    const QString base = f.value(QStringLiteral("base")).trimmed();
    // The values are trimmed already, so a space found here lies inside the text. The key needs 1
    // to 4096 characters; the base may be empty and has at most 200.
    if (chave.isEmpty() || chave.size() > 4096 || chave.contains(QLatin1Char(' ')) || base.size() > 200 ||
        base.contains(QLatin1Char(' '))) {
        return paginaConta(v, v.t(T::erroChaveLegendas), QStringLiteral("erro"), 400);
    }
    // The key is sealed before it is handed over. An empty base is passed as not set, so this form
    // replaces key and base together.
    definirChaveLegendas(v.c, v.conta(), selar(v.c, chave),
                         base.isEmpty() ? std::nullopt : std::optional<QString>(base));
    return guardadoConta(v);
}

RespostaHttpConta removerLegendasPortal(Visita &v) {
    // Uses the same function that stores the key, with nothing for either value.
    definirChaveLegendas(v.c, v.conta(), std::nullopt, std::nullopt);
    return guardadoConta(v);
}

RespostaHttpConta adicionarMensagemPortal(Visita &v, const Formulario &f) {
    // The end is the last millisecond of the chosen day in UTC: for the 10th, midnight at the
    // start of the 11th less 1 ms, which is 23:59:59.999 on the 10th. A date that cannot be read
    // becomes 0 and goes on to adicionarMensagem; its data_invalida error has its own text below.
    const QDate data = QDate::fromString(f.value(QStringLiteral("ate")).trimmed(), Qt::ISODate);
    // The message shows through the whole of the day chosen.
    const qint64 ate = data.isValid() ? QDateTime(data.addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - 1 : 0;
    try {
        adicionarMensagem(v.c, v.conta(), f.value(QStringLiteral("texto")), ate);
    } catch (const ErroFuncao &e) {
        const T erro = e.codigo() == QLatin1String("data_invalida")       ? T::erroData
                       : e.codigo() == QLatin1String("limite_mensagens") ? T::erroLimiteMensagens
                                                                          : T::erroMensagem;
        return paginaConta(v, v.t(erro), QStringLiteral("erro"), 400);
    }
    return guardadoConta(v);
}

RespostaHttpConta removerMensagemPortal(Visita &v, const Formulario &f) {
    removerMensagem(v.c, v.conta(), f.value(QStringLiteral("id")).left(64));
    return guardadoConta(v);
}

RespostaHttpConta definirCartaoPortal(Visita &v, const Formulario &f) {
    // The card is built whole from the form, so a field left blank reaches definirCartao as empty
    // text and not as an unset value.
    CartaoRevendedor cartao;
    cartao.nome = f.value(QStringLiteral("nome"));
    cartao.email = f.value(QStringLiteral("email"));
    cartao.whatsapp = f.value(QStringLiteral("whatsapp"));
    cartao.telegram = f.value(QStringLiteral("telegram"));
    cartao.mensagem = f.value(QStringLiteral("mensagem"));
    cartao.logoUrl = f.value(QStringLiteral("logo"));
    cartao.capaUrl = f.value(QStringLiteral("capa"));
    try {
        definirCartao(v.c, v.conta(), cartao);
    } catch (const ErroFuncao &e) {
        // Errors other than these two are all shown as a text that is too long.
        const T erro = e.codigo() == QLatin1String("nome_invalido")       ? T::erroNomeCartao
                       : e.codigo() == QLatin1String("endereco_invalido") ? T::erroEnderecoImagem
                                                                          : T::erroTextoLongo;
        return paginaConta(v, v.t(erro), QStringLiteral("erro"), 400);
    }
    return guardadoConta(v);
}

RespostaHttpConta removerCartaoPortal(Visita &v) {
    removerCartao(v.c, v.conta());
    return guardadoConta(v);
}

// --- the routes ------------------------------------------------------------------------------

RespostaHttpConta rotear(Visita &v) {
    // The order of the steps is what guards the handlers: addresses open to visitors come first,
    // then the token check for posts, then the check for an account, and last the pages and
    // actions that use v.conta(). A new route has to go below the checks it depends on.
    const QString &caminho = v.pedido.caminho;
    // HEAD is routed like GET and builds the same page.
    const bool get = v.pedido.metodo == "GET" || v.pedido.metodo == "HEAD";
    const bool post = v.pedido.metodo == "POST";
    if (!get && !post) {
        return pagina(v, v.t(T::paginaNaoExiste), {}, {}, 405);
    }
    if (caminho == QLatin1String("/") || caminho == QLatin1String("/account") ||
        caminho == QLatin1String("/account/")) {
        return redirecionar(v, v.comConta() ? QStringLiteral("/account/lists") : QStringLiteral("/account/login"));
    }
    if (get && caminho == QLatin1String("/account/login")) {
        return verEntrar(v);
    }
    Formulario f;
    if (post) {
        f = lerFormulario(v.pedido.corpo);
        // Every form carries its session's token; a form from elsewhere does not.
        if (!v.sessao || !csrfConfere(*v.sessao, f.value(QStringLiteral("csrf")))) {
            // The posted fields are not acted on. The page drawn next needs a token that will
            // match, so a session is fetched or made first. A signed-in visitor gets only the
            // notice; others get the sign-in or creation form again.
            v.sessao = sessaoOuNova(v.c, v.pedido);
            if (v.sessao->conta) {
                return pagina(v, v.t(T::formularioExpirado), aviso(v.t(T::formularioExpirado), QStringLiteral("erro")),
                              {}, 403);
            }
            return haContas(v.c) ? paginaEntrar(v, {}, v.t(T::formularioExpirado), 403)
                                 : paginaCriar(v, {}, {}, v.t(T::formularioExpirado), 403);
        }
        // These three posts work without an account, so they stand after the token check but
        // before the redirect for visitors who are not signed in.
        if (caminho == QLatin1String("/account/login")) {
            return entrar(v, f);
        }
        if (caminho == QLatin1String("/account/login-code")) {
            return entrarComCodigo(v, f);
        }
        if (caminho == QLatin1String("/account/create")) {
            return criar(v, f);
        }
    }
    // Past this point the session and its account are present, which the handlers below take for
    // granted.
    if (!v.comConta()) {
        return redirecionar(v, QStringLiteral("/account/login"));
    }
    // Pages answer only to GET and actions only to POST. /account/link and /account/lists/edit
    // exist in both, with different handlers.
    if (get) {
        if (caminho == QLatin1String("/account/link")) {
            return verLigar(v);
        }
        if (caminho == QLatin1String("/account/lists")) {
            return verListas(v);
        }
        if (caminho == QLatin1String("/account/lists/edit")) {
            return verEditarLista(v);
        }
        if (caminho == QLatin1String("/account/devices")) {
            return verAparelhos(v);
        }
        if (caminho == QLatin1String("/account/settings")) {
            return verConta(v);
        }
        return pagina(v, v.t(T::paginaNaoExiste), {}, {}, 404);
    }
    using Acao = RespostaHttpConta (*)(Visita &, const Formulario &);
    // The table holds plain function pointers. A lambda without captures converts to one, which
    // fits in the handlers that take no form. Signing out is listed here only, so it needs a post
    // with a valid token; a GET on that address gives 404.
    static const QHash<QString, Acao> acoes = {
        {QStringLiteral("/account/link"), ligar},
        {QStringLiteral("/account/lists/add"), adicionarListaPortal},
        {QStringLiteral("/account/lists/edit"), editarListaPortal},
        {QStringLiteral("/account/lists/remove"), removerListaPortal},
        {QStringLiteral("/account/lists/toggle"), ligarListaPortal},
        {QStringLiteral("/account/devices/remove"), removerAparelhoPortal},
        {QStringLiteral("/account/devices/rename"), renomearAparelhoPortal},
        {QStringLiteral("/account/settings/limit"), definirLimitePortal},
        {QStringLiteral("/account/settings/subtitles"), definirLegendasPortal},
        {QStringLiteral("/account/settings/subtitles/remove"),
         [](Visita &vv, const Formulario &) { return removerLegendasPortal(vv); }},
        {QStringLiteral("/account/settings/messages/add"), adicionarMensagemPortal},
        {QStringLiteral("/account/settings/messages/remove"), removerMensagemPortal},
        {QStringLiteral("/account/settings/card"), definirCartaoPortal},
        {QStringLiteral("/account/settings/card/remove"),
         [](Visita &vv, const Formulario &) { return removerCartaoPortal(vv); }},
        {QStringLiteral("/account/logout"), [](Visita &vv, const Formulario &) { return sair(vv); }},
    };
    const auto acao = acoes.constFind(caminho);
    if (acao == acoes.cend()) {
        return pagina(v, v.t(T::paginaNaoExiste), {}, {}, 404);
    }
    return (*acao)(v, f);
}

// Resources are the same for every visitor, so unlike pages they may be cached, for an hour, and
// carry no cookies.
RespostaHttpConta recurso(const QByteArray &tipo, const QByteArray &corpo) {
    RespostaHttpConta r;
    r.tipo = tipo;
    r.corpo = corpo;
    r.cabecalhos.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
    r.cabecalhos.append(qMakePair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff")));
    return r;
}

} // namespace

// The trailing slash in the prefix matters: /account/lists belongs to the portal, /accounts does
// not.
bool caminhoDoPortal(const QString &caminho) {
    return caminho == QLatin1String("/") || caminho == QLatin1String("/favicon.ico") || caminho == QLatin1String("/account") ||
           caminho.startsWith(QLatin1String("/account/"));
}

// Static resources are answered first, without reading a session or opening a transaction, so they
// also work for visitors who are not signed in.
RespostaHttpConta tratarPortal(ContextoConta &c, const PedidoHttpConta &pedido) {
    if (pedido.caminho == QLatin1String("/account/estilo.css")) {
        return recurso("text/css; charset=utf-8", estiloPortal());
    }
    if (pedido.caminho == QLatin1String("/account/icone.svg")) {
        return recurso("image/svg+xml", iconePortal());
    }
    if (pedido.caminho == QLatin1String("/favicon.ico")) {
        return RespostaHttpConta::redirecionar(QStringLiteral("/account/icone.svg"));
    }
    if (pedido.caminho == QLatin1String("/account/portal.js")) {
        return recurso("text/javascript; charset=utf-8", scriptPortal());
    }
    // The prefix is 16 characters long, so mid(16) leaves the bare name: /account/fontes/bebas.otf
    // gives bebas.otf.
    if (pedido.caminho.startsWith(QLatin1String("/account/fontes/"))) {
        // Only the named files of this machine: the name is a key, never a path.
        const QString caminho = fontes().value(pedido.caminho.mid(16));
        QFile f(caminho);
        // A name outside the table and a font not installed on this machine both end in 404.
        if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            return RespostaHttpConta::vazia(404);
        }
        return recurso("font/otf", f.readAll());
    }
    LinguaPortal lingua = linguaDoPedido(pedido);
    QByteArray cookieLingua;
    const QString pedida = pedido.valorConsulta(QStringLiteral("lang"));
    // A choice in the address wins over linguaDoPedido for this response and is kept in a cookie
    // for 365 days, given in seconds. Only the two accepted words can get into the cookie.
    if (pedida == QLatin1String("pt") || pedida == QLatin1String("en")) {
        lingua = pedida == QLatin1String("pt") ? LinguaPortal::pt : LinguaPortal::en;
        cookieLingua = "zuna_idioma=" + pedida.toLatin1() + "; Path=/; SameSite=Lax; Max-Age=31536000";
    }
    try {
        // Reading the session and running the handler share one transaction. A handler that
        // catches an ErroFuncao and returns an error page leaves normally; only what it lets
        // through gets out as a throw and ends in the 500 page.
        return c.bd.transacao([&] {
            Visita v{c, pedido, lingua, lerSessao(c, pedido), cookieLingua};
            return rotear(v);
        });
    } catch (const std::exception &e) {
        // The log gets the first line of the error and at most 64 characters of the path; the
        // query is left out.
        qWarning().noquote() << QStringLiteral("zuna-conta: página %1 falhou: %2")
                                    .arg(pedido.caminho.left(64), QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0));
        // Built without a Visita, since reading the session may be the very step that failed. The
        // language was settled before the try, so the message still comes out in it.
        RespostaHttpConta r = RespostaHttpConta::html(
            QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Zuna</title><p>%1</p>")
                .arg(esc(textoPortal(TextoPortal::erroInterno, lingua)))
                .toUtf8(),
            500);
        return r;
    }
}

} // namespace zuna::conta
