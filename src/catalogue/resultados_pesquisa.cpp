#include "catalogue/resultados_pesquisa.h"

#include "metadata/texto_pesquisa.h"

#include <QSet>
#include <algorithm>

namespace zuna {

namespace {

const QString kRealizador = QStringLiteral("Realizador");

// The first `n` by rating, highest first; the rest left unordered.
void melhoresPorClassificacao(std::vector<TituloPtr> &v, qsizetype n) {
    const auto meio = v.begin() + std::min<qsizetype>(n, static_cast<qsizetype>(v.size()));
    std::partial_sort(v.begin(), meio, v.end(),
                      [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
}

std::vector<TituloPtr> cortarEResolver(std::vector<TituloPtr> v, const ResolverTitulo &resolver) {
    if (static_cast<qsizetype>(v.size()) > kMaximoGrupoPesquisa) {
        v.resize(static_cast<size_t>(kMaximoGrupoPesquisa));
    }
    if (resolver) {
        for (TituloPtr &t : v) {
            if (TituloPtr atual = resolver(t)) {
                t = std::move(atual);
            }
        }
    }
    return v;
}

} // namespace

ResultadosPesquisa calcularResultadosPesquisa(const IndicePesquisa &indice, const QString &consulta,
                                              const std::optional<PessoaProcurada> &procurada,
                                              const ResolverTitulo &resolver) {
    ResultadosPesquisa r;
    const QString aparada = consulta.trimmed();
    if (aparada.isEmpty()) {
        return r;
    }
    const QStringList palavras = separarPalavras(consulta);

    // Titles: only the 40 shown of each kind are ranked, the totals count them all.
    std::vector<TituloPtr> filmes;
    std::vector<TituloPtr> series;
    QSet<QString> idsAchados;
    if (!palavras.isEmpty() && indice.titulos) {
        const auto &titulos = *indice.titulos;
        const qsizetype n = std::min<qsizetype>(indice.textos.size(), static_cast<qsizetype>(titulos.size()));
        for (qsizetype i = 0; i < n; ++i) {
            if (!contemTodasAsPalavras(indice.textos.at(i), palavras)) {
                continue;
            }
            const TituloPtr &t = titulos[static_cast<size_t>(i)];
            idsAchados.insert(t->id);
            (t->tipo == TipoTitulo::serie ? series : filmes).push_back(t);
        }
    }
    r.totalFilmes = static_cast<qsizetype>(filmes.size());
    r.totalSeries = static_cast<qsizetype>(series.size());
    melhoresPorClassificacao(filmes, kMaximoGrupoPesquisa);
    melhoresPorClassificacao(series, kMaximoGrupoPesquisa);
    r.filmes = cortarEResolver(std::move(filmes), resolver);
    r.series = cortarEResolver(std::move(series), resolver);

    // People.
    QList<PessoaResultado> pessoas;
    if (!palavras.isEmpty()) {
        for (auto it = indice.pessoas.cbegin(); it != indice.pessoas.cend(); ++it) {
            if (contemTodasAsPalavras(indice.nomesPessoas.value(it.key()), palavras)) {
                pessoas.push_back({it.key(), it.value()});
            }
        }
    }
    const bool procuradaValida = procurada && procurada->consulta == aparada;
    if (procuradaValida && std::none_of(pessoas.cbegin(), pessoas.cend(),
                                        [&](const PessoaResultado &p) { return p.first == procurada->chave; })) {
        pessoas.push_back({procurada->chave, procurada->pessoa});
    }
    for (const PessoaResultado &p : pessoas) {
        const bool ehRealizador = p.second.papel == kRealizador;
        if (indice.realizadores.contains(p.first) || ehRealizador) {
            InfoPessoa info = p.second;
            info.papel = kRealizador;
            r.realizadores.push_back({p.first, info});
        }
        if (indice.atores.contains(p.first) || !ehRealizador) {
            InfoPessoa info = p.second;
            if (ehRealizador) {
                info.papel = QStringLiteral("Elenco");
            }
            r.atores.push_back({p.first, info});
        }
    }
    r.atores = r.atores.mid(0, kMaximoGrupoPesquisa);
    r.realizadores = r.realizadores.mid(0, kMaximoGrupoPesquisa);

    // Titles of these people that the text match did not return.
    std::vector<TituloPtr> destas;
    QSet<QString> tomados;
    const auto juntar = [&](const QList<TituloPtr> &lista) {
        for (const TituloPtr &t : lista) {
            if (!idsAchados.contains(t->id) && !tomados.contains(t->id)) {
                tomados.insert(t->id);
                destas.push_back(t);
            }
        }
    };
    for (const PessoaResultado &p : pessoas) {
        juntar(indice.porPessoa.value(p.first));
    }
    if (procuradaValida) {
        juntar(procurada->titulos);
    }
    r.destasPessoas = cortarEResolver(std::move(destas), resolver);

    // Genre: the first whose name holds every word.
    for (const auto &[normalizado, genero] : indice.generos) {
        if (contemTodasAsPalavras(normalizado, palavras)) {
            const QList<TituloPtr> doGenero = indice.porGenero.value(genero);
            r.nomeGenero = genero;
            r.totalGenero = doGenero.size();
            r.genero = cortarEResolver(std::vector<TituloPtr>(doGenero.cbegin(), doGenero.cend()), resolver);
            break;
        }
    }

    if (pessoas.size() == 1) {
        r.nomePessoaUnica = pessoas.first().second.nome;
    } else if (pessoas.size() > 1) {
        r.nomePessoaUnica = QString();
    }
    return r;
}

} // namespace zuna
