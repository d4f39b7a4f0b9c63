/*
 * Holds the table that defines the settings menu: for each section its id, title, icon, group,
 * summary and QML page. Lookups by id all end in indiceEntradaDefinicoes(), and page addresses,
 * titles and the "coming soon" state are derived from the entry found. The summary functions read
 * only the DadosResumos and messages they are given, so they can be run again whenever a source or
 * the language changes. The rest prepares the language label, the site, the support address and
 * note texts for display.
 */
#include "ui/settings/seccoes_definicoes.h"

#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"
#include "ui/settings/menu_definicoes.h"
#include "ui/settings/escopo_painel_definicoes.h"

#include <QUrl>
#include <cmath>

namespace zuna {

namespace {

// A connected catalogue with no sources still shows a count of 0; semLista() is kept for no
// connected catalogue.
QString resumoFontes(const DadosResumos &d, const AppLocalizations &m) {
    return d.catalogoLigado ? m.numeroFontes(d.fontesLigadas) : m.semLista();
}

// The catalogue is checked first, so a download time that remains from earlier is not shown once
// no catalogue is connected.
QString resumoGuia(const DadosResumos &d, const AppLocalizations &m) {
    if (!d.catalogoLigado) {
        return m.semLista();
    }
    if (!d.ultimoGuia) {
        return m.epgNaoCarregado();
    }
    // The skeleton names the fields wanted, not their order; `j` stands for the hour in the
    // locale's own 12- or 24-hour style.
    return m.atualizada(formatarDataEsqueleto(m.localeName(), d.ultimoGuia->toLocalTime(), u"MMMdjm"));
}

QString resumoSeccoesHome(const DadosResumos &d, const AppLocalizations &m) {
    return m.seccoesAtivasDe(d.seccoesHomeAtivas, d.seccoesHomeRegisto);
}

// The built-in player goes first, so a stored external app name has no effect while it is chosen.
// An external player without a name gets the general label.
QString resumoReproducao(const DadosResumos &d, const AppLocalizations &m) {
    if (d.playerInterno) {
        return m.playerIntegrado();
    }
    return d.nomeAppExterno.isEmpty() ? m.appExterna() : d.nomeAppExterno;
}

QString resumoPerfis(const DadosResumos &d, const AppLocalizations &m) { return m.numeroPerfis(d.perfis); }

// Three states: a dash while the list has not been loaded, semConta() when loading ended without a
// list, and otherwise the number of devices against the limit.
QString resumoAparelhos(const DadosResumos &d, const AppLocalizations &m) {
    if (!d.aparelhos) {
        return d.aparelhosCarregados ? m.semConta() : QStringLiteral("—");
    }
    return m.aparelhosDeLimite(d.aparelhos->first, d.aparelhos->second);
}

// A missing code and an empty one are treated alike, so the entry never shows a blank summary for
// either.
QString resumoConta(const DadosResumos &d, const AppLocalizations &m) {
    return d.chaveAparelho && !d.chaveAparelho->isEmpty() ? *d.chaveAparelho : m.semCodigoAinda();
}

// Checks for a finite value itself, although dados() filters too, because it accepts a
// DadosResumos from any caller.
QString resumoRede(const DadosResumos &d, const AppLocalizations &m) {
    if (!d.velocidadeMbps || !std::isfinite(*d.velocidadeMbps)) {
        return m.porMedir();
    }
    return m.mbps(m.formatarNumero(*d.velocidadeMbps, 0));
}

QString resumoFornecedor(const DadosResumos &d, const AppLocalizations &m) {
    return d.catalogoLigado ? m.testarAgora() : m.semLista();
}

QString resumoIdioma(const DadosResumos &d, const AppLocalizations &m) {
    return rotuloIdiomaAtual(d.idiomaEscolhido, d.locaisSistema, m);
}

QString resumoSobre(const DadosResumos &, const AppLocalizations &m) { return m.versaoELicencas(); }

} // namespace

// Built on the first call and constant from then on, so references and pointers into it stay valid
// while the program runs. Titles are functions of the messages, not stored texts, which lets a
// language change take effect without rebuilding the table. Ids must be unique: they are the keys
// of the title and summary maps, and a lookup stops at the first match.
const QList<EntradaMenuDefinicoes> &entradasMenuDefinicoes() {
    // One line per section, in menu order. A section whose page is built names
    // its QML screen in the last column; until then the coming page stands in.
    static const QList<EntradaMenuDefinicoes> tabela = {
        {QStringLiteral("fontes"), [](const AppLocalizations &m) { return m.fontesDeDados(); },
         QStringLiteral("cloud_queue"), GrupoDefinicoes::conteudo, resumoFontes, QStringLiteral("EcraFontes")},
        {QStringLiteral("epg"), [](const AppLocalizations &m) { return m.guiaEpg(); }, QStringLiteral("live_tv"),
         GrupoDefinicoes::conteudo, resumoGuia, QStringLiteral("EcraDefinicoesGuia")},
        {QStringLiteral("seccoes-home"), [](const AppLocalizations &m) { return m.seccoesDaHome(); },
         QStringLiteral("view_agenda"), GrupoDefinicoes::conteudo, resumoSeccoesHome, QStringLiteral("EcraSeccoesHome")},
        {QStringLiteral("reproducao"), [](const AppLocalizations &m) { return m.reproducao(); },
         QStringLiteral("play_circle_outline"), GrupoDefinicoes::ver, resumoReproducao,
         QStringLiteral("EcraReproducao")},
        {QStringLiteral("perfis"), [](const AppLocalizations &m) { return m.perfis(); }, QStringLiteral("people"),
         GrupoDefinicoes::quemVe, resumoPerfis, QStringLiteral("SeccaoPerfis")},
        {QStringLiteral("aparelhos"), [](const AppLocalizations &m) { return m.aparelhos(); },
         QStringLiteral("devices"), GrupoDefinicoes::quemVe, resumoAparelhos, QStringLiteral("EcraAparelhos")},
        {QStringLiteral("conta"), [](const AppLocalizations &m) { return m.conta(); }, QStringLiteral("key"),
         GrupoDefinicoes::quemVe, resumoConta, QStringLiteral("EcraConta")},
        {QStringLiteral("rede"), [](const AppLocalizations &m) { return m.rede(); }, QStringLiteral("wifi"),
         GrupoDefinicoes::ligacao, resumoRede, QStringLiteral("EcraTesteRede")},
        {QStringLiteral("fornecedor"), [](const AppLocalizations &m) { return m.testeAoProvedor(); },
         QStringLiteral("speed"), GrupoDefinicoes::ligacao, resumoFornecedor, QStringLiteral("EcraTesteFornecedor")},
        {QStringLiteral("idioma"), [](const AppLocalizations &m) { return m.idioma(); },
         QStringLiteral("translate"), GrupoDefinicoes::sistema, resumoIdioma, QStringLiteral("EcraIdioma")},
        {QStringLiteral("sobre"), [](const AppLocalizations &m) { return m.sobre(); },
         QStringLiteral("info_outline"), GrupoDefinicoes::sistema, resumoSobre, QStringLiteral("EcraSobre")},
    };
    return tabela;
}

// The result is the menu position that MenuDefinicoes selects by, for example 7 for "rede". The
// comparison is case-sensitive, and an empty or unknown key gives -1.
int indiceEntradaDefinicoes(const QString &chave) {
    const auto &tabela = entradasMenuDefinicoes();
    for (int i = 0; i < tabela.size(); ++i) {
        if (tabela[i].id == chave) {
            return i;
        }
    }
    return -1;
}

// The pointer leads into the static table: callers must check it for null and must not delete it.
const EntradaMenuDefinicoes *procurarEntradaDefinicoes(const QString &chave) {
    const int i = indiceEntradaDefinicoes(chave);
    return i < 0 ? nullptr : &entradasMenuDefinicoes()[i];
}

QString rotuloGrupoDefinicoes(GrupoDefinicoes grupo, const AppLocalizations &m) {
    switch (grupo) {
    case GrupoDefinicoes::conteudo: return m.conteudo();
    case GrupoDefinicoes::ver: return m.verSeccao();
    case GrupoDefinicoes::quemVe: return m.quemVe();
    case GrupoDefinicoes::ligacao: return m.ligacao();
    case GrupoDefinicoes::sistema: return m.sistema();
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new group lacks its label.
    return {};
}

// "epg" becomes qrc:/Zuna/EcraDefinicoesGuia.qml. An unknown key gives an empty address, while a
// known section with no page of its own gets the PaginaEmBreve screen. The name in the table must
// therefore match a QML file in the resources exactly, without its extension.
QString enderecoSeccaoDefinicoes(const QString &chave) {
    const EntradaMenuDefinicoes *entrada = procurarEntradaDefinicoes(chave);
    if (!entrada) {
        return {};
    }
    const QString pagina = entrada->pagina.isEmpty() ? QStringLiteral("PaginaEmBreve") : entrada->pagina;
    return QStringLiteral("qrc:/Zuna/%1.qml").arg(pagina);
}

// With no explicit choice, the label wraps the language that the system's locales resolve to, so
// the user sees both that it is automatic and what it currently gives.
QString rotuloIdiomaAtual(std::optional<Idioma> escolhido, const QList<LocaleIdioma> &locaisSistema,
                          const AppLocalizations &m) {
    if (escolhido) {
        return rotuloNativo(*escolhido);
    }
    return m.automaticoValor(rotuloNativo(resolverIdiomaDoSistema(locaisSistema)));
}

EscopoPainelDefinicoes *SeccoesDefinicoes::escopoAcima(QQuickItem *item) { return EscopoPainelDefinicoes::acima(item); }

} // namespace zuna

namespace zuna {

QString SeccoesDefinicoes::site() {
    // The build's own setting, shown as people write it: without the scheme
    // and the last slash. Never made up from another service's host.
    QString site = valorConfiguracao(Configuracao::siteUrl).trimmed();
    // The value is trimmed before this, since startsWith would miss a scheme behind a leading
    // space. Ignoring case also removes a scheme written in capitals.
    for (const auto esquema : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (site.startsWith(esquema, Qt::CaseInsensitive)) {
            site.remove(0, esquema.size());
        }
    }
    return semBarrasFinais(site);
}

QString SeccoesDefinicoes::emailSuporte() { return valorConfiguracao(Configuracao::suporteEmail).trimmed(); }

QVariantList SeccoesDefinicoes::entradas() { return entradasMenuQml(); }

// False for an unknown key too, so this does not tell whether a section exists.
bool SeccoesDefinicoes::emBreve(const QString &chave) {
    const EntradaMenuDefinicoes *e = procurarEntradaDefinicoes(chave);
    return e && e->pagina.isEmpty();
}

// Gives an empty text for an unknown key or when there are no messages yet. The title is worked
// out at the time of the call, so a caller has to ask again after a language change.
QString SeccoesDefinicoes::titulo(const QString &chave, MensagensQml *mensagens) {
    const EntradaMenuDefinicoes *e = procurarEntradaDefinicoes(chave);
    return e && mensagens ? e->titulo(mensagens->localizacoes()) : QString();
}

// The text is escaped before line breaks become tags; the other way round the tags would be
// escaped as well and appear as plain characters. Without a prefix only the body is returned, and
// `cor` is not used.
QString SeccoesDefinicoes::textoNota(const QString &prefixo, const QString &texto, const QColor &cor) {
    QString corpo = texto.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    if (prefixo.isEmpty()) {
        return corpo;
    }
    // The three values go into one arg() call, which fills the places in a single pass: a "%1" or
    // "%3" typed in the prefix or the text stays as written, where chained calls could replace it.
    // cor.name() has the form #rrggbb, so the colour's transparency is dropped.
    return QStringLiteral("<b><font color=\"%1\">%2</font></b>&nbsp; %3")
        .arg(cor.name(), prefixo.toHtmlEscaped(), corpo);
}

} // namespace zuna
