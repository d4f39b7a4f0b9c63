// The background record pass: after a refinement run, the panel records that
// the run deferred are asked at a pace the panel accepts; each record confirms,
// corrects or drops the title's TMDB match, the outcome is stored, confirmed
// matches feed the shared title index, and the snapshot is saved now and then.
// The pass waits while a video plays and gives way to a newer load.
#pragma once

#include "catalogue/correspondencia_grupos.h"
#include "catalogue/fichas_painel.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/resolucao_tmdb.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ClienteFonte;
class ClienteTmdb;
class ControladorCatalogo;

struct ResultadoConfirmacao {
    bool ok = true;
    std::optional<JsonPainel> ficha;
    std::optional<qint64> tmdbIdFicha;
    std::optional<ResolucaoTmdb> resolucao;
    TituloPtr titulo;
};

// One deferred entry: the title's panel record through the limiter, read for a
// TMDB id and a plot, and the corrected TMDB details when the id differs.
QCoro::Task<ResultadoConfirmacao>
resolverPelaFichaPainel(TituloPtr titulo, MotivoFichaAdiada motivo, std::shared_ptr<ClienteFonte> fonte,
                        std::shared_ptr<ClienteTmdb> tmdb, std::optional<ResolucaoTmdb> guardada,
                        PessoasNovas &pessoas, AmostragemFichas &amostragem, MetricasSincronizacao &metricas,
                        LimitadorAdaptativo &limitador);

struct ContextoPassagemFichas {
    // Saves the catalogue snapshot; none: nothing is saved.
    std::function<QCoro::Task<>()> guardarSnapshot;
    const Relogio *relogio = nullptr;
    EsperaFichas esperar; // none: real time
    std::chrono::milliseconds esperaVideo{2000};
    std::chrono::milliseconds intervaloSnapshot{120'000};
    int falhasParaParar = 20;
};

// Never fails; prints the run's report at its end (unless there was nothing to do).
QCoro::Task<> passarFichasEmFundo(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb,
                                  QString conta, ContextoPassagemFichas contexto, int geracao);

} // namespace zuna
