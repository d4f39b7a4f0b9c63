#include "catalogue/temporadas.h"

#include "account/progresso_visualizacao.h"
#include "sources/xtream/leitores_painel.h"

#include <algorithm>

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
        QStringView parte(e.chave);
        const qsizetype doisPontos = parte.indexOf(QLatin1Char(':'));
        if (doisPontos >= 0) {
            parte = parte.mid(doisPontos + 1);
        } else {
            for (const char *p : {"xm", "xs", "xe", "x"}) {
                if (parte.startsWith(QLatin1String(p))) {
                    parte = parte.mid(qsizetype(qstrlen(p)));
                    break;
                }
            }
        }
        bool ok = false;
        const qint64 n = parte.toLongLong(&ok, 10);
        if (!ok) {
            continue;
        }
        const QString texto = QString::number(n);
        if (texto != e.chave) {
            mapa.insert(texto, e.chave);
        }
    }
    return mapa;
}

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
        if (!emCurso && f > 0 && f < 0.95) {
            emCurso = chave;
        }
        if (!tocado && (f > 0 || progresso.visto(chave))) {
            tocado = chave;
        }
        if (emCurso && tocado) {
            break;
        }
    }
    auto visto = [&](const Episodio &e) { return progresso.fracao(e.chave) >= 0.95; };

    if (emCurso && (!tocado || *tocado == *emCurso || !posicao.contains(*tocado))) {
        if (auto e = temporadas.episodioPorId(*emCurso)) {
            return e;
        }
    }
    if (tocado && posicao.contains(*tocado)) {
        const qsizetype k = posicao.value(*tocado);
        if (!visto(todos[k]) || k == todos.size() - 1) {
            return todos[k];
        }
        for (qsizetype i = k + 1; i < todos.size(); ++i) {
            if (!visto(todos[i])) {
                return todos[i];
            }
        }
        return todos[k + 1];
    }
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
    // Panels written in PHP send an empty object as [].
    if (it->is_array() && it->empty()) {
        return resultado;
    }
    if (!it->is_object()) {
        throw ErroTipoValor("episodes da série não é um objeto");
    }
    for (auto t = it->begin(); t != it->end(); ++t) {
        const QString chave = QString::fromStdString(t.key());
        bool ok = false;
        int numero = chave.trimmed().toInt(&ok, 10);
        if (!ok) {
            numero = 0;
        }
        const JsonPainel &lista = t.value();
        if (lista.is_null()) {
            continue;
        }
        if (!lista.is_array()) {
            throw ErroTipoValor("uma temporada da série não é uma lista");
        }
        Temporada temporada;
        temporada.numero = numero;
        for (const JsonPainel &e : lista) {
            if (!e.is_object()) {
                throw ErroTipoValor("um episódio da série não é um objeto");
            }
            temporada.episodios.push_back(lerEpisodioXtream(e, cliente, idFonte, numero));
        }
        if (temporada.episodios.isEmpty()) {
            continue;
        }
        std::stable_sort(temporada.episodios.begin(), temporada.episodios.end(), compararEpisodios);
        resultado.temporadas.push_back(std::move(temporada));
    }
    std::stable_sort(resultado.temporadas.begin(), resultado.temporadas.end(),
                     [](const Temporada &a, const Temporada &b) { return a.numero < b.numero; });
    return resultado;
}

} // namespace zuna
