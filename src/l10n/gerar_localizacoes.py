#!/usr/bin/env python3
"""Generates the message classes of the interface from the data in mensagens/.

Data format (for translators)
=============================
mensagens/catalogo.json lists every message once, in a fixed order:
    {"chave": "subscricaoAtivaAte", "area": "catalogo",
     "parametros": [{"nome": "date", "tipo": "data", "esqueleto": "yMd"}],
     "nota": "free text that helps the translator"}
  - "chave" is the message's name; it becomes the C++ operation and the key that
    QML passes to Localizacoes.mensagens.texto(chave, [args]). Never rename one.
  - parameter "tipo": "texto" (inserted as given), "inteiro" (plain digits, no
    grouping) or "data" (a date-time formatted with the ICU skeleton "esqueleto",
    in the locale's own pattern). Parameters are the same in every locale.

mensagens/<locale>.json holds the texts of one locale ("en", "pt", "pt_BR",
"de", "es", "es_ES", "fr", "it", "nl", "pl", "ru", "tr"):
    {"locale": "pt_BR", "herda": "pt", "mensagens": {"chave": value, ...}}
  - "herda" (optional) names the locale whose texts fill every key left out here
    (pt_BR inherits pt, es_ES inherits es). A locale without "herda" must give
    every key of the catalogue.
  - A value is either a text or an object:
      "Sem lista"                                   plain or parameterised text;
      "Subscrição activa até {date}"                {name} inserts a parameter;
      {"plural": {"count": {"zero": "Nenhuma fonte", "one": "1 fonte",
                            "other": "{count} fontes"}}}
          a plural: forms zero/one/few/many/other ("other" is required; "two"
          does not exist). The form is chosen by the CLDR rules of the locale;
          "zero" only when the count is 0 and the form is given.
      {"texto": "{rating} — {count}", "plural": {"count": {...}}}
          "texto" is the sentence; each plural parameter in it is replaced by
          its chosen form (default "texto" is just "{count}"). Several plural
          parameters may appear in one "texto".
      {"texto": "{origin} não respondeu a tempo.",
       "select": {"origin": {"painel": "O painel", ..., "other": "O servidor Zuna"}}}
          a select: the parameter's value picks a case (by its exact text, else
          by the part after its last "."), else "other", which is required.
  - Texts are kept exactly: "\\n" is a line break, leading/trailing spaces count,
    straight quotes are escaped as \\" (JSON), *…* marks emphasis for the screen.
  - Polish and Russian plurals give one/few/many/other; French and Portuguese
    plurals give a zero form; a message may be plural in one locale only (e.g.
    Russian) while it is a plain parameterised text in the others.

Adding a locale = adding mensagens/<locale>.json; the build picks it up.

Usage: gerar_localizacoes.py <mensagens dir> <output dir>
"""

import json
import os
import re
import sys

FORMAS = ["zero", "one", "few", "many", "other"]
TIPOS_CPP = {"texto": "const QString &", "inteiro": "qint64 ", "data": "const QDateTime &"}
MARCADOR = re.compile(r"\{([A-Za-z][A-Za-z0-9_]*)\}")
RESERVADAS = {"texto", "formatarNumero", "emMaiusculas", "localeName", "formaPlural", "formatarData",
              "casoSelect"}
CPP = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return
co_yield decltype default delete do double dynamic_cast else enum explicit export extern false float for
friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private
protected public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename union unsigned
using virtual void volatile wchar_t while xor xor_eq""".split())


class ErroDados(Exception):
    pass


def nome_classe(locale):
    return "Localizacoes" + "".join(p[:1].upper() + p[1:].lower() for p in locale.split("_"))


def literal(texto):
    if texto == "":
        return "QString()"
    s = []
    for ch in texto:
        if ch == "\\":
            s.append("\\\\")
        elif ch == '"':
            s.append('\\"')
        elif ch == "\n":
            s.append("\\n")
        elif ch == "?":
            s.append("\\?")  # no trigraph surprises
        elif ord(ch) < 0x20:
            s.append("\\x%02x\"\"" % ord(ch))
        else:
            s.append(ch)
    return 'QStringLiteral("%s")' % "".join(s)


def marcadores(texto, ctx):
    resto = MARCADOR.sub("", texto)
    if "{" in resto or "}" in resto:
        raise ErroDados("%s: unbalanced or malformed placeholder in %r" % (ctx, texto))
    return MARCADOR.findall(texto)


def expressao(texto, params, substitutos, ctx):
    """C++ expression that builds `texto`, replacing each {name}."""
    partes = []
    pos = 0
    for m in MARCADOR.finditer(texto):
        if m.start() > pos:
            partes.append(literal(texto[pos:m.start()]))
        nome = m.group(1)
        if nome in substitutos:
            partes.append(substitutos[nome])
        elif nome in params:
            tipo, esq = params[nome]
            if tipo == "texto":
                partes.append(nome)
            elif tipo == "inteiro":
                partes.append("QString::number(%s)" % nome)
            else:
                partes.append('formatarData(%s, u"%s")' % (nome, esq))
        else:
            raise ErroDados("%s: unknown placeholder {%s}" % (ctx, nome))
        pos = m.end()
    if pos < len(texto):
        partes.append(literal(texto[pos:]))
    if not partes:
        return "QString()"
    if len(partes) == 1 and not partes[0].startswith("QString"):
        return "QString(%s)" % partes[0]
    return " + ".join(partes)


def corpo(valor, params, ctx):
    """Body of one message operation; returns (lines, used parameter names)."""
    usados = set()
    linhas = []
    if isinstance(valor, str):
        usados.update(marcadores(valor, ctx))
        linhas.append("    return %s;" % expressao(valor, params, {}, ctx))
        return linhas, usados
    if not isinstance(valor, dict):
        raise ErroDados("%s: a message is a text or an object" % ctx)
    desconhecidas = set(valor) - {"texto", "plural", "select"}
    if desconhecidas:
        raise ErroDados("%s: unknown fields %s" % (ctx, sorted(desconhecidas)))
    plurais = valor.get("plural", {})
    selects = valor.get("select", {})
    if not plurais and not selects:
        raise ErroDados("%s: an object needs \"plural\" or \"select\"" % ctx)
    variaveis = list(plurais) + list(selects)
    if "texto" in valor:
        texto = valor["texto"]
    elif len(variaveis) == 1:
        texto = "{%s}" % variaveis[0]
    else:
        raise ErroDados("%s: several plural/select parameters need a \"texto\"" % ctx)
    substitutos = {}
    for var, formas in plurais.items():
        if var not in params or params[var][0] != "inteiro":
            raise ErroDados("%s: plural parameter %s must be an integer parameter" % (ctx, var))
        if "other" not in formas:
            raise ErroDados("%s: plural %s has no \"other\" form" % (ctx, var))
        for f in formas:
            if f not in FORMAS:
                raise ErroDados("%s: plural form %r does not exist" % (ctx, f))
        usados.add(var)
        local = "f_" + var
        linhas.append("    QString %s;" % local)
        linhas.append("    switch (formaPlural(%s, %s)) {" % (var, "true" if "zero" in formas else "false"))
        for f in FORMAS[:-1]:
            if f in formas:
                usados.update(marcadores(formas[f], ctx))
                linhas.append("    case FormaPlural::%s: %s = %s; break;" % (f, local, expressao(formas[f], params, {}, ctx)))
        usados.update(marcadores(formas["other"], ctx))
        linhas.append("    default: %s = %s; break;" % (local, expressao(formas["other"], params, {}, ctx)))
        linhas.append("    }")
        substitutos[var] = local
    for var, casos in selects.items():
        if var not in params:
            raise ErroDados("%s: select parameter %s is not a parameter" % (ctx, var))
        if "other" not in casos:
            raise ErroDados("%s: The 'other' case must be specified (%s)" % (ctx, var))
        usados.add(var)
        local = "f_" + var
        nomes = [c for c in casos if c != "other"]
        linhas.append("    QString %s;" % local)
        linhas.append("    switch (casoSelect(%s, {%s})) {" % (var, ", ".join('u"%s"' % c for c in nomes)))
        for i, c in enumerate(nomes):
            usados.update(marcadores(casos[c], ctx))
            linhas.append("    case %d: %s = %s; break;" % (i, local, expressao(casos[c], params, {}, ctx)))
        usados.update(marcadores(casos["other"], ctx))
        linhas.append("    default: %s = %s; break;" % (local, expressao(casos["other"], params, {}, ctx)))
        linhas.append("    }")
        substitutos[var] = local
    usados.update(marcadores(texto, ctx))
    linhas.append("    return %s;" % expressao(texto, params, substitutos, ctx))
    return linhas, usados


def assinatura(msg, usados=None, qualificado=None):
    ps = []
    for p in msg["parametros"]:
        prefixo = ""
        if usados is not None and p["nome"] not in usados:
            prefixo = "[[maybe_unused]] "
        ps.append("%s%s%s" % (prefixo, TIPOS_CPP[p["tipo"]], p["nome"]))
    nome = msg["chave"] if qualificado is None else "%s::%s" % (qualificado, msg["chave"])
    return "QString %s(%s) const" % (nome, ", ".join(ps))


def escrever(caminho, conteudo):
    # Unchanged files keep their time so the build does not recompile them.
    if os.path.exists(caminho):
        with open(caminho, encoding="utf-8") as f:
            if f.read() == conteudo:
                return
    with open(caminho, "w", encoding="utf-8") as f:
        f.write(conteudo)


def ler_json(caminho):
    with open(caminho, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise ErroDados("%s: %s" % (caminho, e))


def gerar(dir_dados, dir_saida):
    catalogo = ler_json(os.path.join(dir_dados, "catalogo.json"))["mensagens"]
    chaves = [m["chave"] for m in catalogo]
    if len(set(chaves)) != len(chaves):
        raise ErroDados("catalogo.json: repeated key")
    por_chave = {}
    for m in catalogo:
        if not re.fullmatch(r"[a-z][A-Za-z0-9]*", m["chave"]) or m["chave"] in RESERVADAS or m["chave"] in CPP:
            raise ErroDados("catalogo.json: bad key %r" % m["chave"])
        for p in m["parametros"]:
            if not re.fullmatch(r"[a-z][A-Za-z0-9]*", p["nome"]) or p["nome"] in CPP or p["nome"].startswith("f_"):
                raise ErroDados("%s: bad parameter name %r" % (m["chave"], p["nome"]))
            if p["tipo"] not in TIPOS_CPP:
                raise ErroDados("%s: unknown parameter type %r" % (m["chave"], p["tipo"]))
            if p["tipo"] == "data" and not p.get("esqueleto"):
                raise ErroDados("%s: date parameter %s needs an \"esqueleto\"" % (m["chave"], p["nome"]))
        por_chave[m["chave"]] = m

    locais = {}
    for f in sorted(os.listdir(dir_dados)):
        if not f.endswith(".json") or f == "catalogo.json":
            continue
        dados = ler_json(os.path.join(dir_dados, f))
        nome = dados.get("locale")
        if nome != f[:-5]:
            raise ErroDados("%s: \"locale\" must be %r" % (f, f[:-5]))
        locais[nome] = dados

    # Parents first, so a class always follows its base.
    ordem = []
    def visitar(nome, cadeia=()):
        if nome in ordem:
            return
        if nome in cadeia:
            raise ErroDados("%s: inheritance loop" % nome)
        pai = locais[nome].get("herda")
        if pai is not None:
            if pai not in locais:
                raise ErroDados("%s.json inherits %r, which has no data file" % (nome, pai))
            visitar(pai, cadeia + (nome,))
        ordem.append(nome)
    for nome in sorted(locais):
        visitar(nome)

    saidas = []
    # The abstract interface.
    h = ["// Generated from src/l10n/mensagens by gerar_localizacoes.py: do not edit.",
         "#pragma once", "", '#include "l10n/nucleo_localizacoes.h"', "", "#include <QDateTime>",
         "#include <QString>", "#include <QVariantList>", "", "namespace zuna {", "",
         "class AppLocalizations : public NucleoLocalizacoes {", "public:",
         "    using NucleoLocalizacoes::NucleoLocalizacoes;", "",
         "    // The text of message `chave` with `args` in the catalogue's parameter order;",
         "    // an unknown key gives the key itself.",
         "    QString texto(const QString &chave, const QVariantList &args = {}) const;", ""]
    for m in catalogo:
        h.append("    virtual %s = 0;" % assinatura(m))
    h += ["};", "", "} // namespace zuna", ""]
    escrever(os.path.join(dir_saida, "app_localizations.h"), "\n".join(h))

    # Both tables are constant data, filled in by a loop on first use: written as
    # one initializer list of a thousand QString pairs they made the longest
    # compilation step of the build.
    c = ["// Generated from src/l10n/mensagens by gerar_localizacoes.py: do not edit.",
         '#include "l10n/app_localizations.h"', "", '#include "l10n/catalogo_mensagens.h"', "",
         "#include <QHash>", "", "#include <iterator>", "", "namespace zuna {", "", "namespace {",
         "QVariant argumento(const QVariantList &a, int i) { return i < a.size() ? a.at(i) : QVariant(); }",
         "using Despacho = QString (*)(const AppLocalizations &, const QVariantList &);",
         "", "struct EntradaDespacho {", "    const char16_t *chave;", "    Despacho despacho;", "};", "",
         "constexpr EntradaDespacho entradasDespacho[] = {"]
    conv = {"texto": "argumento(a, %d).toString()", "inteiro": "argumento(a, %d).toLongLong()",
            "data": "argumento(a, %d).toDateTime()"}
    for m in catalogo:
        args = ", ".join(conv[p["tipo"]] % i for i, p in enumerate(m["parametros"]))
        c.append('    {u"%s", [](const AppLocalizations &l, [[maybe_unused]] const QVariantList &a) { return l.%s(%s); }},'
                 % (m["chave"], m["chave"], args))
    c += ["};", "",
          "struct ParametroGerado {", "    const char16_t *nome;", "    TipoParametro tipo;",
          "    const char16_t *esqueleto;", "};", "",
          "struct MensagemGerada {", "    const char16_t *chave;", "    const char16_t *area;",
          "    int primeiroParametro;", "    int parametros;", "};", ""]
    todos = []
    linhas_msgs = []
    for m in catalogo:
        linhas_msgs.append('    {u"%s", u"%s", %d, %d},' % (m["chave"], m["area"], len(todos), len(m["parametros"])))
        todos += m["parametros"]
    c.append("constexpr ParametroGerado parametrosGerados[] = {")
    c += ['    {u"%s", TipoParametro::%s, u"%s"},' % (p["nome"], p["tipo"], p.get("esqueleto", "")) for p in todos]
    if not todos:
        c.append("    {u\"\", TipoParametro::texto, u\"\"},")
    c += ["};", "", "constexpr MensagemGerada mensagensGeradas[] = {"]
    c += linhas_msgs
    c += ["};", "",
          "QString texto16(const char16_t *t) { return QString::fromUtf16(t); }", "",
          "const QHash<QString, Despacho> &tabelaDespacho() {",
          "    static const QHash<QString, Despacho> tabela = [] {",
          "        QHash<QString, Despacho> t;",
          "        t.reserve(qsizetype(std::size(entradasDespacho)));",
          "        for (const EntradaDespacho &e : entradasDespacho) {",
          "            t.insert(texto16(e.chave), e.despacho);",
          "        }",
          "        return t;",
          "    }();",
          "    return tabela;", "}", "} // namespace", "",
          "QString AppLocalizations::texto(const QString &chave, const QVariantList &args) const {",
          "    const auto &tabela = tabelaDespacho();",
          "    const auto it = tabela.constFind(chave);",
          "    return it == tabela.cend() ? chave : (*it)(*this, args);", "}", "",
          "const std::vector<DescricaoMensagem> &catalogoMensagens() {",
          "    static const std::vector<DescricaoMensagem> catalogo = [] {",
          "        std::vector<DescricaoMensagem> v;",
          "        v.reserve(std::size(mensagensGeradas));",
          "        for (const MensagemGerada &m : mensagensGeradas) {",
          "            DescricaoMensagem d{texto16(m.chave), texto16(m.area), {}};",
          "            for (int i = m.primeiroParametro; i < m.primeiroParametro + m.parametros; ++i) {",
          "                const ParametroGerado &p = parametrosGerados[i];",
          "                d.parametros.push_back({texto16(p.nome), p.tipo, texto16(p.esqueleto)});",
          "            }",
          "            v.push_back(std::move(d));",
          "        }",
          "        return v;",
          "    }();",
          "    return catalogo;", "}", "", "} // namespace zuna", ""]
    escrever(os.path.join(dir_saida, "app_localizations.cpp"), "\n".join(c))
    saidas += ["app_localizations.h", "app_localizations.cpp"]

    # One class per locale.
    for nome in ordem:
        dados = locais[nome]
        classe = nome_classe(nome)
        pai = dados.get("herda")
        base = nome_classe(pai) if pai else "AppLocalizations"
        msgs = dados.get("mensagens", {})
        for k in msgs:
            if k not in por_chave:
                raise ErroDados("%s.json: key %r is not in catalogo.json" % (nome, k))
        if pai is None:
            faltam = [k for k in chaves if k not in msgs]
            if faltam:
                raise ErroDados("%s.json misses %d keys (first: %s); give them or set \"herda\""
                                % (nome, len(faltam), ", ".join(faltam[:5])))
        hh = ["// Generated from src/l10n/mensagens by gerar_localizacoes.py: do not edit.", "#pragma once", ""]
        hh.append('#include "l10n/%s"' % ("localizacoes_%s.h" % pai.lower() if pai else "app_localizations.h"))
        hh += ["", "namespace zuna {", "",
               "class %s : public %s {" % (classe, base), "public:",
               '    explicit %s(QString nome = QStringLiteral("%s")) : %s(std::move(nome)) {}' % (classe, nome, base), ""]
        cc = ["// Generated from src/l10n/mensagens by gerar_localizacoes.py: do not edit.",
              '#include "l10n/localizacoes_%s.h"' % nome.lower(), "", "namespace zuna {", ""]
        for m in catalogo:
            k = m["chave"]
            if k not in msgs:
                continue
            params = {p["nome"]: (p["tipo"], p.get("esqueleto")) for p in m["parametros"]}
            linhas, usados = corpo(msgs[k], params, "%s.json: %s" % (nome, k))
            hh.append("    %s override;" % assinatura(m))
            cc.append("%s {" % assinatura(m, usados, classe))
            cc += linhas
            cc += ["}", ""]
        hh += ["};", "", "} // namespace zuna", ""]
        cc += ["} // namespace zuna", ""]
        escrever(os.path.join(dir_saida, "localizacoes_%s.h" % nome.lower()), "\n".join(hh))
        escrever(os.path.join(dir_saida, "localizacoes_%s.cpp" % nome.lower()), "\n".join(cc))
        saidas += ["localizacoes_%s.h" % nome.lower(), "localizacoes_%s.cpp" % nome.lower()]

    # The registry the lookup asks for a locale's class.
    r = ["// Generated from src/l10n/mensagens by gerar_localizacoes.py: do not edit.",
         '#include "l10n/catalogo_mensagens.h"', ""]
    r += ['#include "l10n/localizacoes_%s.h"' % n.lower() for n in ordem]
    r += ["", "namespace zuna {", "",
          "std::unique_ptr<AppLocalizations> criarLocalizacoesGeradas(const QString &nome) {"]
    for n in ordem:
        r.append('    if (nome == QLatin1String("%s")) return std::make_unique<%s>();' % (n, nome_classe(n)))
    r += ["    return nullptr;", "}", "", "QStringList locaisComMensagens() {",
          "    return {%s};" % ", ".join('QStringLiteral("%s")' % n for n in ordem), "}", "",
          "} // namespace zuna", ""]
    escrever(os.path.join(dir_saida, "registo_localizacoes.cpp"), "\n".join(r))
    saidas.append("registo_localizacoes.cpp")
    return saidas


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    os.makedirs(sys.argv[2], exist_ok=True)
    try:
        gerar(sys.argv[1], sys.argv[2])
    except (ErroDados, KeyError) as e:
        print("gerar_localizacoes: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
