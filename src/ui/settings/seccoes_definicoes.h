// The settings sections: the one table of the eleven sections (id, title, icon,
// category, summary, page) that the compact list, the two-pane menu and the
// route /definicoes/<key> all read. A section whose page is not built yet opens
// the coming page; giving it its page is filling in its `pagina`.
#pragma once

#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/settings/escopo_painel_definicoes.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class AppLocalizations;

// The categories of the sections, in the order they are shown.
enum class GrupoDefinicoes { conteudo, ver, quemVe, ligacao, sistema };

// The live values the summaries are made of, read when the list or the menu is built.
struct DadosResumos {
    bool catalogoLigado = false;
    int fontesLigadas = 0;
    // When the programme guide was last downloaded; none before the first.
    std::optional<QDateTime> ultimoGuia;
    bool playerInterno = true;
    QString nomeAppExterno;
    int seccoesHomeAtivas = 0;
    int seccoesHomeRegisto = 0;
    int perfis = 0;
    // The account's devices and its device limit; none when the service holds no list.
    std::optional<std::pair<int, int>> aparelhos;
    bool aparelhosCarregados = false;
    std::optional<QString> chaveAparelho;
    // The last speed test's result; none until one was stored.
    std::optional<double> velocidadeMbps;
    std::optional<Idioma> idiomaEscolhido;
    QList<LocaleIdioma> locaisSistema;
};

using TituloSeccao = QString (*)(const AppLocalizations &);
using ResumoSeccao = QString (*)(const DadosResumos &, const AppLocalizations &);

struct EntradaMenuDefinicoes {
    // The key in the route ("/definicoes/<id>") and in the menu's focus labels.
    QString id;
    TituloSeccao titulo;
    QString icone;
    GrupoDefinicoes grupo;
    ResumoSeccao resumo;
    // The QML screen of the section's page; empty while the page is not built.
    QString pagina;
};

// Every section, in menu order; each is always shown.
Q_DECL_EXPORT const QList<EntradaMenuDefinicoes> &entradasMenuDefinicoes();
// The first section whose id is `chave`; none for any other text.
Q_DECL_EXPORT const EntradaMenuDefinicoes *procurarEntradaDefinicoes(const QString &chave);
Q_DECL_EXPORT int indiceEntradaDefinicoes(const QString &chave);
Q_DECL_EXPORT QString rotuloGrupoDefinicoes(GrupoDefinicoes grupo, const AppLocalizations &m);

// The QML address of a section's page: its own page, the coming page while it
// has none, "" for a key no section has.
Q_DECL_EXPORT QString enderecoSeccaoDefinicoes(const QString &chave);

// The language in use as the language row and the menu show it: the chosen
// language's own name, or the follow-the-system text around the name of the
// language the system's locales give.
Q_DECL_EXPORT QString rotuloIdiomaAtual(std::optional<Idioma> escolhido, const QList<LocaleIdioma> &locaisSistema,
                                        const AppLocalizations &m);

class Q_DECL_EXPORT SeccoesDefinicoes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit SeccoesDefinicoes(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString endereco(const QString &chave) { return enderecoSeccaoDefinicoes(chave); }
    Q_INVOKABLE static bool existe(const QString &chave) { return procurarEntradaDefinicoes(chave) != nullptr; }
    // Whether the section's page is the coming page (the section has no page of its own yet).
    Q_INVOKABLE static bool emBreve(const QString &chave);
    // The section's localized title; "" for an unknown key.
    Q_INVOKABLE static QString titulo(const QString &chave, zuna::MensagensQml *mensagens);
    // The scope of the two-pane shell around `item`, null when the page stands alone.
    Q_INVOKABLE static zuna::EscopoPainelDefinicoes *escopoAcima(QQuickItem *item);
    // The product's web site as the information row and the privacy text show it (the build's
    // setting, without its scheme); "" when the build names none.
    Q_INVOKABLE static QString site();
    // The product's support address (the build's setting; empty when it names none).
    Q_INVOKABLE static QString emailSuporte();
    // The sections as QML lists them: {id, indice, icone, grupo, primeiroDoGrupo}, in table order.
    Q_INVOKABLE static QVariantList entradas();
    // A boxed note's rich text: the prefix in bold in `cor` and two spaces, then the text (both escaped).
    Q_INVOKABLE static QString textoNota(const QString &prefixo, const QString &texto, const QColor &cor);
};

} // namespace zuna
