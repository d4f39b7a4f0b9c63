/*
 * Turns a location such as "/seccao/7?indice=2" into the list of pages to show for it.
 * resolverLocalizacao cuts off the query, segmentos splits and decodes the path, and corresponder
 * tries it against the table's patterns in turn until one fits and its argument function accepts
 * the match. A route with a parent resolves that parent first, by recursion. The table is built
 * once and stays constant; what varies between calls comes in through ContextoRotas. Around this
 * stand small helpers that build or read locations and choose the first one.
 */
#include "ui/navegacao/rotas.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <array>
#include <functional>

namespace zuna {

namespace {

// What one resolution hands to the argument functions. The query and the context stay the same for
// the whole search, while the path parameters are replaced for each pattern that fits; contexto is
// borrowed and holds only until resolverLocalizacao returns.
struct Correspondencia {
    QHash<QString, QString> parametros;
    QUrlQuery consulta;
    const ContextoRotas *contexto = nullptr;

    QString parametro(const char *nome) const { return parametros.value(QString::fromLatin1(nome)); }
    std::optional<QString> valorConsulta(const char *nome) const {
        const QString chave = QString::fromLatin1(nome);
        if (!consulta.hasQueryItem(chave)) {
            return std::nullopt;
        }
        // An item present without text, as in "?q=", gives an empty string, which the check above
        // keeps apart from a missing item. With a repeated name the first value counts.
        return consulta.queryItemValue(chave, QUrl::FullyDecoded);
    }
};

// The arguments of a matched route; none rejects the match.
using Argumentos = std::function<std::optional<QVariantMap>(const Correspondencia &)>;

struct DefinicaoRota {
    const char *padrao;
    const char *ecra;
    Argumentos argumentos;
    int separador = -1;
    bool semTransicao = false;
    const char *pai = nullptr; // a child route: the parent's pattern, whose page goes below
};

// Surrounding spaces and a sign are accepted, so " -3 " gives -3; empty text, "0x10", "2.5" and
// numbers beyond the range of int give none.
std::optional<int> inteiroDecimal(const std::optional<QString> &texto) {
    if (!texto) {
        return std::nullopt;
    }
    bool ok = false;
    const int valor = texto->trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(valor) : std::nullopt;
}

QVariant opcional(const std::optional<QString> &texto) { return texto ? QVariant(*texto) : QVariant(); }
QVariant opcional(const std::optional<int> &valor) { return valor ? QVariant(*valor) : QVariant(); }

std::optional<QVariantMap> semArgumentos(const Correspondencia &) { return QVariantMap{}; }

// The map is captured by copy because the returned function lives on in the static table.
Argumentos fixos(QVariantMap argumentos) {
    return [argumentos](const Correspondencia &) { return std::optional<QVariantMap>(argumentos); };
}

// The player screen takes the same four arguments on its three routes.
QVariantMap argumentosPlayer(const char *tipo, const QString &id, const QVariant &fonte, const QVariant &episodio) {
    return {{QStringLiteral("tipoReproducao"), QString::fromLatin1(tipo)},
            {QStringLiteral("idConteudo"), id},
            {QStringLiteral("indiceFonte"), fonte},
            {QStringLiteral("idEpisodio"), episodio}};
}

// The first fitting entry wins. At present no path fits two patterns, so order starts to matter
// once a new one overlaps, as "/perfis/:id" would with "/perfis/novo", which must then stand
// first.
const std::vector<DefinicaoRota> &tabela() {
    static const std::vector<DefinicaoRota> rotas = {
        {"/atualizar", "EcraAtualizacao",
         [](const Correspondencia &c) {
             // Read from the context at each resolution, since the table outlives the context of a
             // single call.
             return std::optional<QVariantMap>({{QStringLiteral("continuacao"), c.contexto->continuacaoAtualizacao}});
         }},
        {"/boas-vindas", "EcraBoasVindas", semArgumentos},
        {"/ligar", "EcraLigar", semArgumentos},
        {"/bloqueio", "EcraBloqueio", semArgumentos},
        // The tab shell's five branches.
        {"/home", "EcraInicio", semArgumentos, 0},
        {"/canais", "EcraCanais", semArgumentos, 1},
        {"/filmes", "EcraFilmesSeries", fixos({{QStringLiteral("tipo"), QStringLiteral("filme")}}), 2},
        {"/series", "EcraFilmesSeries", fixos({{QStringLiteral("tipo"), QStringLiteral("serie")}}), 3},
        {"/my-zuna", "EcraMyZuna", semArgumentos, 4},
        {"/seccao/:id", "EcraSeccao",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("idSeccao"), c.parametro("id")},
                                                {QStringLiteral("indice"),
                                                 inteiroDecimal(c.valorConsulta("indice")).value_or(0)}});
         }},
        {"/titulo/:id", "EcraDetalheTitulo",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("idTitulo"), c.parametro("id")}});
         }},
        {"/pessoa/:chave", "EcraPessoa",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("chavePessoa"), c.parametro("chave")}});
         }},
        {"/colecao/:id", "EcraColecao",
         [](const Correspondencia &c) {
             const std::optional<QString> id = c.parametro("id");
             // A non-numeric id still matches: "/colecao/abc" opens the screen with idColecao -1
             // instead of failing.
             return std::optional<QVariantMap>({{QStringLiteral("idColecao"), inteiroDecimal(id).value_or(-1)},
                                                {QStringLiteral("indice"),
                                                 inteiroDecimal(c.valorConsulta("indice")).value_or(0)}});
         }},
        {"/pesquisa", "EcraPesquisa",
         [](const Correspondencia &c) {
             // Without q the screen gets an invalid QVariant; "?q=" gives it an empty but valid
             // text.
             return std::optional<QVariantMap>({{QStringLiteral("consulta"), opcional(c.valorConsulta("q"))}});
         }},
        {"/perfis", "EcraPerfis", semArgumentos},
        {"/perfis/novo", "EcraEditarPerfil", fixos({{QStringLiteral("idPerfil"), QVariant()}})},
        {"/perfis/editar/:id", "EcraEditarPerfil",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("idPerfil"), c.parametro("id")}});
         }},
        {"/definicoes", "EcraDefinicoes", semArgumentos},
        {"/definicoes/:chave", "PaginaGrupoDefinicoes",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("chaveGrupo"), c.parametro("chave")}});
         },
         -1, false, "/definicoes"},
        {"/definicoes/sobre/tecnico", "EcraInfoTecnica", semArgumentos},
        {"/definicoes/sobre/privacidade", "EcraPrivacidade", semArgumentos},
        {"/definicoes/fontes/:id", "EcraFonteCategorias",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("idFonte"), c.parametro("id")}});
         }},
        {"/definicoes/fontes/:id/categorias", "EcraVisibilidadeCategorias",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>(
                 {{QStringLiteral("idFonte"), c.parametro("id")}, {QStringLiteral("tipoCategoria"), QStringLiteral("canal")}});
         }},
        {"/definicoes/fontes/:id/categorias/:tipo", "EcraVisibilidadeCategorias",
         [](const Correspondencia &c) -> std::optional<QVariantMap> {
             const QString tipo = c.parametro("tipo");
             // Only the three category kinds exist; anything else is no route at all.
             if (tipo != QLatin1String("canal") && tipo != QLatin1String("filme") && tipo != QLatin1String("serie")) {
                 return std::nullopt;
             }
             return QVariantMap{{QStringLiteral("idFonte"), c.parametro("id")}, {QStringLiteral("tipoCategoria"), tipo}};
         }},
        {"/trailer", "EcraTrailer",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>({{QStringLiteral("url"), c.valorConsulta("url").value_or(QString())}});
         }},
        {"/player/canal/:id", "EcraPlayer",
         [](const Correspondencia &c) {
             return std::optional<QVariantMap>(argumentosPlayer("canal", c.parametro("id"), QVariant(), QVariant()));
         },
         -1, true},
        {"/player/titulo/:id", "EcraPlayer",
         [](const Correspondencia &c) {
             // A missing or non-numeric fonte stays an invalid QVariant and so differs from source
             // 0.
             return std::optional<QVariantMap>(argumentosPlayer(
                 "filme", c.parametro("id"), opcional(inteiroDecimal(c.valorConsulta("fonte"))), QVariant()));
         },
         -1, true},
        {"/player/episodio/:id/:episodio", "EcraPlayer",
         [](const Correspondencia &c) {
             // The path "/player/episodio/12/34" gives idConteudo "12" and idEpisodio "34".
             return std::optional<QVariantMap>(
                 argumentosPlayer("episodio", c.parametro("id"), QVariant(), c.parametro("episodio")));
         },
         -1, true},
    };
    return rotas;
}

// The decoded segments of a path; none for a path that does not start with "/".
std::optional<QStringList> segmentos(const QString &caminho) {
    if (!caminho.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    QStringList partes = caminho.mid(1).split(QLatin1Char('/'));
    // "/home/" is "/home".
    if (partes.size() > 1 && partes.last().isEmpty()) {
        // One trailing empty segment goes, no more: "/home//" keeps two segments and fits no tab.
        // The size test keeps the list of "/" from becoming empty.
        partes.removeLast();
    }
    for (QString &p : partes) {
        // Decoded after the split, so an encoded slash stays inside its segment: "/titulo/a%2Fb"
        // has the two segments "titulo" and "a/b".
        p = descodificarSegmento(p);
    }
    return partes;
}

// Compares segment by segment, with case. A pattern without parameters that fits gives an empty
// hash, which is a match; only none means no match.
std::optional<QHash<QString, QString>> corresponder(const char *padrao, const QStringList &partes) {
    const QStringList modelo = QString::fromLatin1(padrao).mid(1).split(QLatin1Char('/'));
    // Equal counts are required, so a parameter takes exactly one segment:
    // "/definicoes/sobre/tecnico" does not fall to "/definicoes/:chave".
    if (modelo.size() != partes.size()) {
        return std::nullopt;
    }
    QHash<QString, QString> parametros;
    for (qsizetype i = 0; i < modelo.size(); ++i) {
        if (modelo[i].startsWith(QLatin1Char(':'))) {
            parametros.insert(modelo[i].mid(1), partes[i]);
        } else if (modelo[i] != partes[i]) {
            return std::nullopt;
        }
    }
    return parametros;
}

PaginaRota pagina(const DefinicaoRota &d, const QString &localizacao, QVariantMap argumentos) {
    return {localizacao, QString::fromLatin1(d.padrao), QString::fromLatin1(d.ecra), std::move(argumentos),
            d.semTransicao, d.separador};
}

} // namespace

QString localizacaoSeparador(int indice) {
    static const std::array<QString, numeroSeparadores> locais = {
        QStringLiteral("/home"), QStringLiteral("/canais"), QStringLiteral("/filmes"), QStringLiteral("/series"),
        QStringLiteral("/my-zuna")};
    return indice >= 0 && indice < numeroSeparadores ? locais[static_cast<size_t>(indice)] : QString();
}

// Only the query is set aside; the rest must equal the tab's text, so "/filmes?x=1" gives 2 and
// "/filmes/" gives -1.
int separadorDaLocalizacao(const QString &localizacao) {
    const QString caminho = caminhoDe(localizacao);
    for (int i = 0; i < numeroSeparadores; ++i) {
        if (caminho == localizacaoSeparador(i)) {
            return i;
        }
    }
    return -1;
}

QString caminhoDe(const QString &localizacao) {
    const qsizetype q = localizacao.indexOf(QLatin1Char('?'));
    return q < 0 ? localizacao : localizacao.left(q);
}

QString descodificarSegmento(const QString &segmento) {
    static const QRegularExpression maIntroducao(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    // Either nothing needs decoding, or a "%" lacks its two hex digits, as in "100%"; then the
    // whole segment is kept, even if it holds other valid escapes.
    if (!segmento.contains(u'%') || maIntroducao.match(segmento).hasMatch()) {
        return segmento;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(segmento.toUtf8());
    const QString texto = QString::fromUtf8(bytes);
    // Invalid UTF-8 turns into replacement characters, so encoding the text again gives other
    // bytes: "%FF" stays "%FF", while "%C3%A9" passes and becomes "é".
    return texto.toUtf8() == bytes ? texto : segmento;
}

// Slashes, "?", "&" and "%" are escaped too, so the text cannot split a segment or a query. The
// result is plain ASCII, which fromLatin1 takes without loss.
QString codificarComponente(const QString &texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); }

std::optional<QList<PaginaRota>> resolverLocalizacao(const QString &localizacao, const ContextoRotas &contexto) {
    const qsizetype q = localizacao.indexOf(QLatin1Char('?'));
    const auto partes = segmentos(q < 0 ? localizacao : localizacao.left(q));
    if (!partes) {
        return std::nullopt;
    }
    Correspondencia c;
    c.contexto = &contexto;
    if (q >= 0) {
        c.consulta = QUrlQuery(localizacao.mid(q + 1));
    }
    for (const DefinicaoRota &d : tabela()) {
        auto parametros = corresponder(d.padrao, *partes);
        if (!parametros) {
            continue;
        }
        c.parametros = std::move(*parametros);
        auto argumentos = d.argumentos(c);
        if (!argumentos) {
            continue;
        }
        QList<PaginaRota> paginas;
        if (d.pai) {
            const QString localPai = QString::fromLatin1(d.pai);
            // The parent's pattern serves as its location, so a parent must have no ":" segment,
            // nor lead back to itself. "/definicoes/som" gives "/definicoes" and then the group
            // page; the child's query is not passed down.
            auto doPai = resolverLocalizacao(localPai, contexto);
            if (doPai) {
                paginas = *doPai;
            }
        }
        paginas.append(pagina(d, localizacao, std::move(*argumentos)));
        return paginas;
    }
    return std::nullopt;
}

QString continuacaoAtualizacao(bool boasVindasVistas) {
    return boasVindasVistas ? QStringLiteral("/ligar") : QStringLiteral("/boas-vindas");
}

// A mandatory offer opens the update screen even when it was put off. With obrigatoria false and
// adiada true the start goes on as if there were no offer.
QString localizacaoInicial(bool boasVindasVistas, const std::optional<OfertaAtualizacao> &oferta) {
    if (oferta && (oferta->obrigatoria || !oferta->adiada)) {
        return QStringLiteral("/atualizar");
    }
    return continuacaoAtualizacao(boasVindasVistas);
}

} // namespace zuna
