// Panel records (`get_vod_info`, `get_series_info`) for the refinement and the
// background record pass: the adaptive limiter that keeps requests within what
// a panel accepts, the sampler that learns per source and kind how often
// records carry a TMDB id, the reading of ids and plots out of records, and the
// deferred record entries.
#pragma once

#include "catalogue/titulo.h"
#include "core/relogio.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "sources/xtream/json_painel.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

using EsperaFichas = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
// Real time (the default of every wait below).
QCoro::Task<> esperarFichasTempoReal(std::chrono::milliseconds duracao);

// How many panel-record requests run at once: halves on a failure (at most once
// per 2 s, with a growing pause), grows by one after 50 successes in a row.
class LimitadorAdaptativo {
public:
    explicit LimitadorAdaptativo(std::optional<int> maxConexoesPainel, const Relogio *relogio = nullptr,
                                 EsperaFichas esperar = {});

    QCoro::Task<JsonPainel> executar(std::function<QCoro::Task<JsonPainel>()> operacao);
    void registarSucesso();
    void registarFalha();
    // After a failed request: a record the panel answered without content is the
    // panel's answer, not a sign of overload, so only other failures back off.
    // Otherwise a panel that serves no records would hold every request for 8 s.
    void registarFalha(const std::exception &erro);
    // The panel allows fewer than 9 connections.
    bool limitado() const { return maximo_ < 8; }

    int maximo() const { return maximo_; }
    int atual() const { return atual_; }
    int emVoo() const { return emVoo_; }
    qint64 pausaAteMs() const { return pausaAteMs_; }
    std::chrono::milliseconds recuo() const { return recuo_; }

private:
    void acordarPrimeiro();

    const Relogio *relogio_;
    EsperaFichas esperar_;
    int maximo_;
    int atual_;
    int sucessos_ = 0;
    int emVoo_ = 0;
    std::chrono::milliseconds recuo_{1000};
    qint64 pausaAteMs_ = 0;
    qint64 ultimoRecuoMs_ = 0;
    std::deque<std::shared_ptr<Conclusao>> espera_;
};

enum class MotivoFichaAdiada { confirmar, sinopse };
QString nomeMotivoFicha(MotivoFichaAdiada motivo);
std::optional<MotivoFichaAdiada> motivoFichaDeNome(const QString &nome);
// "MotivoFichaAdiada.confirmar".
QString textoMotivoFicha(MotivoFichaAdiada motivo);

// Per source and kind ("movie"/"tv"): of the first 25 records asked in 30 days,
// how many carried a TMDB id.
class AmostragemFichas {
public:
    explicit AmostragemFichas(const QList<LinhaAmostraFichas> &guardadas = {}, const Relogio *relogio = nullptr);

    void registar(const QString &fonte, const QString &tipo, bool comId);
    OrdemFicha ordemFicha(const QString &fonte, const QString &tipo, bool limitado) const;
    // The changed rows; the changed set is emptied.
    QList<LinhaAmostraFichas> linhas();

private:
    struct Amostra {
        qint64 comId = 0;
        qint64 desde = 0;
        qint64 pedidas = 0;
    };
    const Relogio *relogio_;
    QHash<QString, Amostra> amostras_;
    QSet<QString> alteradas_;
};

// The record itself, then its "info", "movie_data" and "movie_properties" maps:
// the listing readers' id fields first in every map, then their TMDB addresses.
std::optional<qint64> lerTmdbIdDaFicha(const JsonPainel &ficha);
// The trimmed "plot" of the record's "info" map, else of the record.
QString sinopseDaFicha(const JsonPainel &ficha);


// Keeps a deferred record entry (the title's compact base and the reason) under
// the title id, replacing an earlier one of that title, and returns it.
EntradaFichaAdiada registarFichaAdiada(const Titulo &titulo, MotivoFichaAdiada motivo,
                                       QHash<QString, EntradaFichaAdiada> &entradas);

} // namespace zuna
