// The route table: every location of the application, the screen it opens and
// the arguments that screen receives, and the first location of a start.
// Locations are paths with optional query strings; a path segment that starts
// with ":" in a pattern takes the decoded text of that segment.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zuna {

// The five tab routes, in tab order (index 0 to 4).
inline constexpr int numeroSeparadores = 5;
QString localizacaoSeparador(int indice);
// The tab of a location ("/canais" → 1), −1 for any other.
int separadorDaLocalizacao(const QString &localizacao);

// One page a location builds.
struct PaginaRota {
    QString localizacao; // the location this page stands for (a parent page: the parent's own)
    QString padrao;      // the route's pattern: "/colecao/:id"
    QString ecra;        // the screen's name: "EcraColecao"
    // The screen's initial properties; an absent value ("none") is an invalid QVariant.
    QVariantMap argumentos;
    bool semTransicao = false; // the player's pages: no transition either way
    int separador = -1;        // the tab of a tab route
};

// What the routes need from outside: the location the update screen continues to.
struct ContextoRotas {
    QString continuacaoAtualizacao;
};

// The pages a location builds on the root navigator, parents first (a settings
// group has the settings screen below it); none when no route matches.
std::optional<QList<PaginaRota>> resolverLocalizacao(const QString &localizacao, const ContextoRotas &contexto);

// An update offer as the first-screen choice sees it.
struct OfertaAtualizacao {
    bool obrigatoria = false;
    bool adiada = false;
};

// Where the update screen continues when the user skips the offer.
QString continuacaoAtualizacao(bool boasVindasVistas);
// The first location: the update screen for an applicable offer, else welcome or linking.
QString localizacaoInicial(bool boasVindasVistas, const std::optional<OfertaAtualizacao> &oferta);

// The path of a location (before "?").
QString caminhoDe(const QString &localizacao);

// Texts a location may carry, encoded as a path segment or query value.
QString codificarComponente(const QString &texto);
// A path segment decoded once: every "%" must start two hex digits and the
// bytes must be UTF-8, else the segment is taken as it stands.
QString descodificarSegmento(const QString &segmento);

} // namespace zuna
