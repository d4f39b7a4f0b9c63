/*
 * Each function here returns a piece of HTML as a string; a caller joins such pieces into a body,
 * and `documento` wraps it in the page skeleton with the navigation. Values are escaped at the
 * point where they enter the markup, so callers hand over plain text; only `atributos` in `campo`
 * and the page's `corpo` go in as they are. The pieces, the style sheet and the script meet
 * through class names and the `data-confirmar` attribute, so a name changed in one place has to
 * change in the others. Nothing is kept between calls.
 */
#include "servico_conta/html_portal.h"

#include "l10n/app_localizations.h"

namespace zuna::conta {

// Goes over the text once and writes to a second string, so the & of an entity just written is not
// escaped again. It does not notice text that is already escaped: &lt; comes out as &amp;lt; and
// the reader sees the entity, so escape a value once.
QString esc(const QString &texto) {
    QString r;
    // An entity adds three to five characters, so the 16 spare ones hold at least three entities
    // before the string has to grow.
    r.reserve(texto.size() + 16);
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        // The loop goes by UTF-16 unit: both halves of a surrogate pair come through here in
        // order, so an emoji stays whole.
        default: r += c;
        }
    }
    return r;
}

// The form is left open on purpose: the caller adds its fields and a button, then
// `fecharFormulario`. The opening tag itself also stays unfinished until the last line, which
// closes it and adds the token, so optional attributes must be appended before that.
QString abrirFormulario(const QString &acao, const QString &csrf, const QString &confirmar, const QString &classe) {
    // Each `arg` fills its own literal before the pieces are joined, so a "%1" inside an address
    // or a question is not taken for a placeholder.
    QString f = QStringLiteral("<form method=\"post\" action=\"%1\"").arg(esc(acao));
    if (!classe.isEmpty()) {
        f += QStringLiteral(" class=\"%1\"").arg(esc(classe));
    }
    // Without a question the attribute is left out, and the script then lets the form go at once.
    // The browser turns the entities back into characters, so the question is shown as it was
    // passed in.
    if (!confirmar.isEmpty()) {
        f += QStringLiteral(" data-confirmar=\"%1\"").arg(esc(confirmar));
    }
    return f + QStringLiteral("><input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(esc(csrf));
}

QString fecharFormulario() {
    return QStringLiteral("</form>");
}

// The id ties the label to its input: `nome` "email" gives the id "campo-email", while the name
// sent with the form stays "email". Two fields with the same `nome` on one page would share an id,
// and both labels would point at the first.
QString campo(const QString &nome, const QString &rotulo, const QString &valor, const QString &tipo,
              const QString &atributos, const QString &ajuda) {
    const QString id = QStringLiteral("campo-") + nome;
    // All six values go in through a single `arg` call, which replaces in one pass: a label or
    // value containing "%3" stays as typed. Chained calls would fill it with the next value. The
    // space before `atributos` is added only when there are some, to part them from the value's
    // closing quote.
    QString c = QStringLiteral("<label class=\"campo\" for=\"%1\"><span>%2</span>"
                               "<input id=\"%1\" name=\"%3\" type=\"%4\" value=\"%5\"%6>")
                    .arg(esc(id), esc(rotulo), esc(nome), esc(tipo), esc(valor),
                         atributos.isEmpty() ? QString() : QLatin1Char(' ') + atributos);
    if (!ajuda.isEmpty()) {
        c += QStringLiteral("<small>%1</small>").arg(esc(ajuda));
    }
    return c + QStringLiteral("</label>");
}

// Browsers leave an unticked box out of the form data altogether, so whoever reads the form gets
// "1" or no field, never a "0".
QString caixa(const QString &nome, const QString &rotulo, bool marcada) {
    return QStringLiteral("<label class=\"caixa\"><input type=\"checkbox\" name=\"%1\" value=\"1\"%2><span>%3</span>"
                          "</label>")
        .arg(esc(nome), marcada ? QStringLiteral(" checked") : QString(), esc(rotulo));
}

// `classe` is added to the common class "botao"; the style sheet has looks for "primario",
// "secundario", "perigo" and "ligeiro". Being of type submit, the button sends the form it stands
// in.
QString botao(const QString &texto, const QString &classe) {
    return QStringLiteral("<button type=\"submit\" class=\"botao %1\">%2</button>").arg(esc(classe), esc(texto));
}

// `tipo` becomes the end of a class name, "erro" giving "aviso-erro"; a kind the style sheet does
// not know keeps the spacing but gets no colours.
QString aviso(const QString &texto, const QString &tipo) {
    return QStringLiteral("<p class=\"aviso aviso-%1\" role=\"status\">%2</p>").arg(esc(tipo), esc(texto));
}

// `corpo` goes into the page unescaped because it is markup already, so whoever builds it must
// pass each value through `esc` or the functions above. `titulo` is plain text and is escaped
// here.
QByteArray documento(const Pagina &p) {
    const AppLocalizations &m = mensagensDe(p.lingua);
    const auto t = [&](TextoPortal x) { return textoPortal(x, p.lingua); };
    // The link to the same page in the other language keeps the query except `lang`, which would
    // otherwise appear twice, and `feito`. On a Portuguese /account/lists?feito=1&lang=pt it
    // becomes /account/lists?lang=en.
    QUrlQuery outra = p.consulta;
    outra.removeAllQueryItems(QStringLiteral("lang"));
    outra.removeAllQueryItems(QStringLiteral("feito"));
    outra.addQueryItem(QStringLiteral("lang"), p.lingua == LinguaPortal::pt ? QStringLiteral("en") : QStringLiteral("pt"));
    const QString ligacaoLingua = p.caminho + QLatin1Char('?') + outra.toString(QUrl::FullyEncoded);

    // Stays empty without a session, which leaves the header with the brand and the language link
    // alone.
    QString nav;
    if (p.comSessao) {
        // The entry whose id equals `p.ativo` is marked both for the style sheet and for screen
        // readers; an `ativo` that matches none simply marks nothing.
        const auto entrada = [&](const char *id, const QString &destino, const QString &rotulo) {
            const bool ativo = p.ativo == QLatin1String(id);
            return QStringLiteral("<a href=\"%1\"%2>%3</a>")
                .arg(esc(destino), ativo ? QStringLiteral(" class=\"ativo\" aria-current=\"page\"") : QString(),
                     esc(rotulo));
        };
        // Signing out is a form and not a link like the others, so that it goes as a POST with the
        // session's token. The empty third argument means it asks no question first.
        nav = QStringLiteral("<nav>") + entrada("ligar", QStringLiteral("/account/link"), t(TextoPortal::navLigar)) +
              entrada("listas", QStringLiteral("/account/lists"), t(TextoPortal::navListas)) +
              entrada("aparelhos", QStringLiteral("/account/devices"), m.aparelhos()) +
              entrada("conta", QStringLiteral("/account/settings"), m.conta()) +
              abrirFormulario(QStringLiteral("/account/logout"), p.csrf, {}, QStringLiteral("sair")) +
              botao(t(TextoPortal::sair), QStringLiteral("ligeiro")) + fecharFormulario() + QStringLiteral("</nav>");
    }
    // The nine values go in with one `arg` call, and that matters most for `corpo`: it can hold
    // any text, and with chained calls a "%9" in it would be replaced by the footer. `%3` is used
    // twice, for the window title and the heading. The language link's `hreflang` names the
    // language it leads to, not the page's own.
    const QString html =
        QStringLiteral("<!doctype html><html lang=\"%1\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%2 · %3</title><link rel=\"icon\" href=\"/account/icone.svg\" type=\"image/svg+xml\">"
                       "<link rel=\"stylesheet\" href=\"/account/estilo.css\">"
                       "<script src=\"/account/portal.js\" defer></script></head><body>"
                       "<header class=\"topo\"><a class=\"marca\" href=\"/account\">Zuna</a>%4"
                       "<a class=\"lingua\" href=\"%5\" hreflang=\"%6\">%7</a></header>"
                       "<main class=\"conteudo\"><h1>%3</h1>%8</main>"
                       "<footer class=\"rodape\">%9</footer></body></html>")
            .arg(codigoLingua(p.lingua), esc(t(TextoPortal::tituloPortal)), esc(p.titulo), nav, esc(ligacaoLingua),
                 p.lingua == LinguaPortal::pt ? QStringLiteral("en") : QStringLiteral("pt"),
                 esc(t(TextoPortal::outraLingua)), p.corpo, esc(t(TextoPortal::rodape)));
    return html.toUtf8();
}

// The selectors have to match the classes written by the functions above and by the code that
// builds page bodies. Colours are named once under `:root`; each `local()` comes before its
// `url()`, so a font installed on the reader's device is used without a download.
QByteArray estiloPortal() {
    // The program's palette and faces (Inter for text, Bebas Neue for titles),
    // served from this machine's font files when it has them.
    return QByteArrayLiteral(R"css(
@font-face{font-family:"Inter";src:local("Inter"),url("/account/fontes/inter.otf") format("opentype");font-weight:400}
@font-face{font-family:"Inter";src:local("Inter SemiBold"),local("Inter Semi Bold"),url("/account/fontes/inter-semibold.otf") format("opentype");font-weight:600}
@font-face{font-family:"Bebas Neue";src:local("Bebas Neue"),url("/account/fontes/bebas.otf") format("opentype")}
:root{--fundo:#080b14;--superficie:#111726;--cartao:#161d30;--contorno:#626e9c;--texto:#f2f5fa;
--secundario:#8792ad;--destaque:#22d3ee;--sobre-destaque:#04202b;--azul:#2b7ce9;--rosa:#ec1f9b;--erro:#ff3b5c;
--ativo:#0c3a47}
*{box-sizing:border-box}
html,body{margin:0;background:var(--fundo);color:var(--texto);font-family:"Inter",system-ui,sans-serif;font-size:16px;line-height:1.45}
a{color:var(--destaque)}
.topo{display:flex;align-items:center;gap:24px;padding:14px 40px;background:var(--superficie);border-bottom:1px solid #1f2740;flex-wrap:wrap}
.marca{font-family:"Bebas Neue",sans-serif;font-size:38px;letter-spacing:2px;text-decoration:none;
background:linear-gradient(90deg,var(--destaque),var(--azul) 55%,var(--rosa));-webkit-background-clip:text;background-clip:text;color:transparent}
nav{display:flex;align-items:center;gap:6px;flex:1;flex-wrap:wrap}
nav a{color:var(--secundario);text-decoration:none;padding:8px 14px;border-radius:999px;font-weight:600}
nav a:hover,nav a:focus-visible{color:var(--texto);background:var(--cartao)}
nav a.ativo{color:var(--sobre-destaque);background:var(--destaque)}
nav form.sair{margin-left:auto}
.lingua{color:var(--secundario);font-size:14px;margin-left:auto}
.conteudo{max-width:920px;margin:0 auto;padding:28px 40px 48px}
h1{font-family:"Bebas Neue",sans-serif;font-weight:400;font-size:44px;letter-spacing:1px;margin:0 0 4px}
h2{font-family:"Bebas Neue",sans-serif;font-weight:400;font-size:28px;letter-spacing:.5px;margin:0 0 10px}
.subtitulo{color:var(--secundario);margin:0 0 22px}
.cartao{background:var(--cartao);border:1px solid #232c47;border-radius:16px;padding:20px 22px;margin:0 0 18px}
.grelha{display:grid;grid-template-columns:repeat(auto-fit,minmax(320px,1fr));gap:18px;align-items:start}
.campo{display:block;margin:0 0 14px}
.campo span{display:block;font-size:14px;color:var(--secundario);margin:0 0 6px;font-weight:600}
.campo small{display:block;color:var(--secundario);margin-top:4px;font-size:13px}
input[type=text],input[type=password],input[type=email],input[type=url],input[type=number],input[type=date]{width:100%;
padding:11px 13px;border-radius:10px;border:1px solid #2b3553;background:var(--superficie);color:var(--texto);font:inherit}
input:focus-visible,button:focus-visible,a:focus-visible{outline:2px solid var(--destaque);outline-offset:2px}
input.codigo{font-size:34px;letter-spacing:8px;text-align:center;font-variant-numeric:tabular-nums;max-width:300px}
.caixa{display:flex;gap:10px;align-items:flex-start;margin:0 0 14px;color:var(--secundario);font-size:14px}
.botao{display:inline-block;border:0;border-radius:999px;padding:10px 22px;font:inherit;font-weight:600;cursor:pointer}
.botao.primario{background:var(--destaque);color:var(--sobre-destaque)}
.botao.secundario{background:transparent;color:var(--texto);border:1px solid var(--contorno)}
.botao.perigo{background:transparent;color:var(--erro);border:1px solid var(--erro)}
.botao.ligeiro{background:transparent;color:var(--secundario);padding:8px 14px}
.botao:hover{filter:brightness(1.1)}
.aviso{border-radius:12px;padding:12px 16px;margin:0 0 18px}
.aviso-ok{background:#0c3a2a;color:#b8f5d6}
.aviso-erro{background:#3f0e1b;color:#ffc3cd}
.aviso-info{background:var(--ativo);color:#c9f5fd}
.linha{display:flex;gap:16px;align-items:center;justify-content:space-between;flex-wrap:wrap;padding:14px 0;border-top:1px solid #232c47}
.linha:first-of-type{border-top:0}
.linha .nome{font-weight:600}
.linha .detalhe{color:var(--secundario);font-size:14px}
.acoes{display:flex;gap:8px;flex-wrap:wrap;align-items:center}
.acoes form{display:inline}
.acoes form.acoes{display:flex;gap:8px;align-items:center}
.acoes form.acoes input[type=text]{width:220px}
.etiqueta{display:inline-block;font-size:12px;font-weight:600;border-radius:999px;padding:2px 10px;margin-left:8px;vertical-align:middle}
.etiqueta.ligada{background:#0c3a2a;color:#8ff0bf}
.etiqueta.desligada{background:#2a2f40;color:var(--secundario)}
.etiqueta.fornecedor{background:#33163a;color:#f5a3d8}
.vazio{color:var(--secundario)}
.rodape{text-align:center;color:var(--secundario);font-size:13px;padding:0 0 30px}
@media (max-width:640px){.topo{padding:12px 18px}.conteudo{padding:20px 18px 40px}}
)css");
}

// The colours are written out because an SVG loaded as an icon cannot see the page's CSS
// variables. They repeat `--destaque`, `--azul`, `--rosa` and `--fundo`, so a change of palette
// has to be made here too.
QByteArray iconePortal() {
    // The brand's letter on the brand's gradient.
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\"><defs><linearGradient id=\"g\" x1=\"0\" "
        "y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#22d3ee\"/><stop offset=\".55\" "
        "stop-color=\"#2b7ce9\"/><stop offset=\"1\" stop-color=\"#ec1f9b\"/></linearGradient></defs>"
        "<rect width=\"64\" height=\"64\" rx=\"14\" fill=\"#080b14\"/><path d=\"M16 16h32v7L26 41h22v7H16v-7l22-18"
        "H16z\" fill=\"url(#g)\"/></svg>");
}

// One listener on the document serves all forms, since submit events bubble up to it. A form
// without `data-confirmar` gives null and is sent directly; refusing the question cancels the
// sending. With scripts turned off, forms still work but nothing is asked.
QByteArray scriptPortal() {
    // The only script: a question before a form that removes something.
    return QByteArrayLiteral(R"js(
document.addEventListener("submit", function (e) {
  var f = e.target;
  var q = f.getAttribute("data-confirmar");
  if (q && !window.confirm(q)) { e.preventDefault(); }
});
)js");
}

} // namespace zuna::conta
