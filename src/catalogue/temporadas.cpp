#include "catalogue/temporadas.h"

#include "catalogue/identificadores.h"
#include "profiles/progresso_visualizacao.h"
#include "sources/xtream/leitores_painel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace zuna {

QList<Episodio> TemporadasSerie::todosEpisodios() const {
    QList<Episodio> todos;
    for (const Temporada &t : temporadas) {
        todos += t.episodios;
    }
    return todos;
}

std::optional<Episodio> TemporadasSerie::episodioPorId(const QString &chave) const {
    for (const Temporada &t : temporadas) {
        for (const Episodio &e : t.episodios) {
            if (e.chave == chave) {
                return e;
            }
        }
    }
    return std::nullopt;
}

bool eMesmoEpisodio(const Episodio &a, const Episodio &b) {
    return a.temporada == b.temporada && a.numero == b.numero;
}

// Matches by season and number, not by key, so `atual` may come from another reading of the series
// whose keys differ. The step crosses seasons: after the last episode of one season comes the
// first of the next.
std::optional<Episodio> episodioSeguinte(const TemporadasSerie &temporadas, const Episodio &atual) {
    const QList<Episodio> todos = temporadas.todosEpisodios();
    for (qsizetype i = 0; i < todos.size(); ++i) {
        if (eMesmoEpisodio(todos[i], atual)) {
            return i + 1 < todos.size() ? std::optional<Episodio>(todos[i + 1]) : std::nullopt;
        }
    }
    return std::nullopt;
}

QHash<QString, QString> mapaChavesEpisodiosAntigas(const QList<Episodio> &episodios) {
    QHash<QString, QString> mapa;
    for (const Episodio &e : episodios) {
        // An episode key is a panel id like any other: its number is the old key.
        const std::optional<qint64> n = idPainelDoId(e.chave);
        if (!n) {
            continue;
        }
        const QString texto = QString::number(*n);
        // A key that is already its bare number would only map to itself. If two keys have the
        // same number, the later episode's entry replaces the earlier one's.
        if (texto != e.chave) {
            mapa.insert(texto, e.chave);
        }
    }
    return mapa;
}

// Both callbacks keep a reference to `progresso`, which must outlive the returned value; the
// recent keys are taken once, here.
ProgressoEpisodios ProgressoEpisodios::de(const ProgressoVisualizacao &progresso) {
    return {[&progresso](const QString &id) { return progresso.fracaoVista(id); },
            [&progresso](const QString &id) { return progresso.foiVisto(id); }, progresso.recentes()};
}

std::optional<Episodio> escolherEpisodioAContinuar(const ProgressoEpisodios &progresso,
                                                   const TemporadasSerie &temporadas) {
    const QList<Episodio> todos = temporadas.todosEpisodios();
    if (todos.isEmpty()) {
        return std::nullopt;
    }
    // Serves as a filter too: the recent keys may belong to other series, and those are skipped
    // below.
    QHash<QString, qsizetype> posicao;
    for (qsizetype i = 0; i < todos.size(); ++i) {
        posicao.insert(todos[i].chave, i);
    }
    std::optional<QString> emCurso;
    std::optional<QString> tocado;
    for (const QString &chave : progresso.recentes) {
        if (!posicao.contains(chave)) {
            continue;
        }
        const double f = progresso.fracao(chave);
        // The first hit is the most recent one, as `recentes` runs from newest to oldest. A
        // fraction of 0.94 is still in progress, 0.95 counts as watched.
        if (!emCurso && f > 0 && f < 0.95) {
            emCurso = chave;
        }
        // Anything in progress also passes this test, so `tocado` is found no later than
        // `emCurso`. They differ only when something played more recently is not in progress.
        if (!tocado && (f > 0 || progresso.visto(chave))) {
            tocado = chave;
        }
        if (emCurso && tocado) {
            break;
        }
    }
    auto visto = [&](const Episodio &e) { return progresso.fracao(e.chave) >= 0.95; };

    // Resumes the episode in progress only if it is also the last one played. With E1 finished
    // after E4 was left at 0.4, E4 is passed over here and the search goes on from E1.
    if (emCurso && (!tocado || *tocado == *emCurso || !posicao.contains(*tocado))) {
        if (auto e = temporadas.episodioPorId(*emCurso)) {
            return e;
        }
    }
    if (tocado && posicao.contains(*tocado)) {
        const qsizetype k = posicao.value(*tocado);
        // The last episode is returned even when watched, which also keeps `k + 1` below within
        // the list.
        if (!visto(todos[k]) || k == todos.size() - 1) {
            return todos[k];
        }
        for (qsizetype i = k + 1; i < todos.size(); ++i) {
            if (!visto(todos[i])) {
                return todos[i];
            }
        }
        // Everything after the last one played is watched: offer the one right after it.
        return todos[k + 1];
    }
    // No episode of this series was played recently: take the first unwatched one, or the very
    // first if all are watched.
    for (const Episodio &e : todos) {
        if (!visto(e)) {
            return e;
        }
    }
    return todos.first();
}

std::optional<Episodio> escolherEpisodioAContinuar(const ProgressoVisualizacao &progresso,
                                                   const TemporadasSerie &temporadas) {
    return escolherEpisodioAContinuar(ProgressoEpisodios::de(progresso), temporadas);
}

TemporadasSerie temporadasDaFicha(const JsonPainel &ficha, const ClienteFonte &cliente,
                                  const QString &idFonte) {
    TemporadasSerie resultado;
    if (!ficha.is_object()) {
        throw ErroTipoValor("a ficha da série não é um objeto");
    }
    const auto it = ficha.find("episodes");
    if (it == ficha.end() || it->is_null()) {
        return resultado;
    }
    // Seasons as the reply gives them: number and episode list. PHP panels
    // encode a map whose keys run 0 … n as a list (an empty map as []), so
    // `episodes` may be a list of season lists; its seasons are then numbered
    // by each episode's `season`, else by the list's position.
    QList<QPair<int, const JsonPainel *>> listas;
    if (it->is_object()) {
        for (auto t = it->begin(); t != it->end(); ++t) {
            bool ok = false;
            // A key that is not a whole number falls into season 0: " 2 " gives 2, "extras" gives
            // 0.
            const int numero = QString::fromStdString(t.key()).trimmed().toInt(&ok, 10);
            listas.append({ok ? numero : 0, &t.value()});
        }
    } else if (it->is_array()) {
        int posicao = 0;
        for (const JsonPainel &lista : *it) {
            // Null entries advance the position too, so in [[…], null, […]] the second real list
            // is season 2. The pointers refer into `ficha`, which outlives `listas`.
            listas.append({posicao++, &lista});
        }
    } else {
        throw ErroTipoValor("episodes da série não é um objeto");
    }
    const bool emLista = it->is_array();
    for (const auto &[numeroLista, lista] : std::as_const(listas)) {
        if (lista->is_null()) {
            continue;
        }
        if (!lista->is_array()) {
            throw ErroTipoValor("uma temporada da série não é uma lista");
        }
        Temporada daChave{numeroLista, {}};
        for (const JsonPainel &e : *lista) {
            if (!e.is_object()) {
                throw ErroTipoValor("um episódio da série não é um objeto");
            }
            if (!emLista) {
                daChave.episodios.push_back(lerEpisodioXtream(e, cliente, idFonte, numeroLista));
                continue;
            }
            // In list form one inner list may hold several seasons, and one season may be spread
            // over several lists, so each episode looks for its season among those already made.
            // `daChave` then stays empty and is not added below.
            const int numero = static_cast<int>(painel::inteiroOpcional(e, "season").value_or(numeroLista));
            auto temporada = std::find_if(resultado.temporadas.begin(), resultado.temporadas.end(),
                                          [&](const Temporada &t) { return t.numero == numero; });
            if (temporada == resultado.temporadas.end()) {
                resultado.temporadas.push_back(Temporada{numero, {}});
                // Appending may move the list's storage, so the iterator is taken again.
                temporada = resultado.temporadas.end() - 1;
            }
            temporada->episodios.push_back(lerEpisodioXtream(e, cliente, idFonte, numero));
        }
        // A season whose list is empty is dropped.
        if (!daChave.episodios.isEmpty()) {
            resultado.temporadas.push_back(std::move(daChave));
        }
    }
    // Stable sorts leave episodes and seasons that compare equal in the order of the reply.
    for (Temporada &temporada : resultado.temporadas) {
        std::stable_sort(temporada.episodios.begin(), temporada.episodios.end(), compararEpisodios);
    }
    std::stable_sort(resultado.temporadas.begin(), resultado.temporadas.end(),
                     [](const Temporada &a, const Temporada &b) { return a.numero < b.numero; });
    return resultado;
}

} // namespace zuna
