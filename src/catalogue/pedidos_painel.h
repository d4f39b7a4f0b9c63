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

// A QObject only so an answer that comes after the end is not kept.
class PedidosPainel : public QObject {
public:
    PedidosPainel(const FontesLigadas &fontes, const Relogio &relogio, std::chrono::hours validadeTemporadas);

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
    // Back to the demo: seasons are asked again.
    void esquecerTemporadas() { cacheTemporadas_.clear(); }

private:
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
