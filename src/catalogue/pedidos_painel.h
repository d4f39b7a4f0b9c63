// What the catalogue asked the panels for on a screen's behalf, kept so each is
// asked once while it holds: a series' seasons (for a while, then asked again)
// and a title's record. It asks through the connected sources' clients.
#pragma once

#include "catalogue/fontes_ligadas.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "profiles/progresso_visualizacao.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <optional>

namespace zuna {

class Relogio;

// The title completed from its panel record's `info` fields it lacks; none
// when the record has no `info` object.
std::optional<TituloPtr> tituloComFichaPainel(const TituloPtr &titulo, const JsonPainel &ficha);

// The series record of the group's first entry, asked of that entry's source.
// Fails when the source has no client.
QCoro::Task<JsonPainel> pedirInfoSeriePainel(GrupoSeries grupo, MapaClientes clientes);

// What completing a title from its record needs of the catalogue it serves.
class AnfitriaoFichasPainel {
public:
    virtual ~AnfitriaoFichasPainel() = default;
    // The catalogue's own title of `id` (not the merged view's); none when absent.
    virtual TituloPtr tituloDoCatalogo(const QString &id) const = 0;
    // Puts `completo` in place of the catalogue's title with its id, tells the
    // listeners as a background step does, and returns the merged title that
    // now stands for it.
    virtual TituloPtr instalarTituloCompleto(const TituloPtr &completo) = 0;
};

// A QObject only so an answer that comes after the end is not kept.
class PedidosPainel : public QObject {
public:
    PedidosPainel(AnfitriaoFichasPainel &anfitriao, const FontesLigadas &fontes, const Relogio &relogio,
                  std::chrono::hours validadeTemporadas);

    // The seasons of `titulo` from the source `escolha` names (a source key or
    // id; none: the title's own). With no catalogue connected, or no client for
    // the source, the demo's episodes; a failed ask gives the seasons last had.
    // Old episode keys in `progresso` are renamed to the ones now given.
    QCoro::Task<TemporadasSerie> carregarTemporadas(TituloPtr titulo, bool ligado,
                                                    QPointer<ProgressoVisualizacao> progresso,
                                                    std::optional<QString> escolha);
    // The title's panel record; none with no catalogue connected, no client or
    // no panel id, or when the panel gave none.
    QCoro::Task<std::optional<JsonPainel>> fichaDoTitulo(TituloPtr titulo, bool ligado);
    // A title with no synopsis completed from its panel record. When the
    // catalogue holds the same work under its id, the catalogue's title takes
    // the record's details and the merged title standing for it is returned;
    // else the completed copy, or `titulo` as it was when no record completes it.
    QCoro::Task<TituloPtr> completarComFicha(TituloPtr titulo, bool ligado);
    // Back to the demo: seasons are asked again.
    void esquecerTemporadas() { cacheTemporadas_.clear(); }

private:
    AnfitriaoFichasPainel &anfitriao_;
    const FontesLigadas &fontes_;
    const Relogio &relogio_;
    std::chrono::hours validadeTemporadas_;
    struct TemporadasEmCache {
        TemporadasSerie temporadas;
        qint64 obtidasEmMs = 0;
    };
    QHash<QString, TemporadasEmCache> cacheTemporadas_;
    QHash<QString, JsonPainel> cacheFichasPainel_;
};

} // namespace zuna
