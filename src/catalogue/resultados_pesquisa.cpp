#include "catalogue/resultados_pesquisa.h"

#include "metadata/texto_pesquisa.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cstring>

namespace zuna {

namespace {

const QString kRealizador = QStringLiteral("Realizador");

// Texts scanned by one worker at a time.
constexpr qsizetype kTamanhoFatia = 16'384;

struct Fatia {
    qsizetype inicio = 0;
    qsizetype fim = 0;
    std::vector<qsizetype> achados;
};

// Whether `palavra` occurs in bytes [inicio, fim) of `base`.
bool contemBytes(const char *base, qsizetype inicio, qsizetype fim, const QByteArray &palavra) {
    return memmem(base + inicio, static_cast<size_t>(fim - inicio), palavra.constData(),
                  static_cast<size_t>(palavra.size())) != nullptr;
}

// The texts of a slice that hold every word, in order, from the joined block:
// a byte search for the longest word runs along the slice's bytes, and only
// the texts it lands in are checked for the other words.
void procurarNoBloco(const QByteArray &bloco, const std::vector<qsizetype> &inicios, const QList<QByteArray> &palavras,
                     qsizetype ancora, qsizetype inicio, qsizetype fim, std::vector<qsizetype> &achados) {
    const char *base = bloco.constData();
    const QByteArray &procurada = palavras.at(ancora);
    const auto inicioDe = [&inicios](qsizetype i) { return inicios[static_cast<size_t>(i)]; };
    qsizetype i = inicio;
    qsizetype cursor = inicioDe(inicio);
    const qsizetype limite = inicioDe(fim);
    while (i < fim && cursor < limite) {
        const void *p = memmem(base + cursor, static_cast<size_t>(limite - cursor), procurada.constData(),
                               static_cast<size_t>(procurada.size()));
        if (!p) {
            return;
        }
        const qsizetype onde = static_cast<const char *>(p) - base;
        // The text the match lies in: the last one beginning at or before it.
        const auto seguinte = std::upper_bound(inicios.begin() + i + 1, inicios.begin() + fim + 1, onde);
        i = static_cast<qsizetype>(seguinte - inicios.begin()) - 1;
        const qsizetype a = inicioDe(i);
        const qsizetype b = inicioDe(i + 1);
        bool todas = true;
        for (qsizetype w = 0; w < palavras.size() && todas; ++w) {
            todas = w == ancora || contemBytes(base, a, b, palavras.at(w));
        }
        if (todas) {
            achados.push_back(i);
        }
        ++i;
        cursor = b;
    }
}

// The first 40 positions by rating, highest first, as titles.
std::vector<TituloPtr> melhoresPorClassificacao(const IndicePesquisa &indice, std::vector<qsizetype> posicoes) {
    const auto meio = posicoes.begin() + std::min<qsizetype>(kMaximoGrupoPesquisa, static_cast<qsizetype>(posicoes.size()));
    std::partial_sort(posicoes.begin(), meio, posicoes.end(), [&indice](qsizetype a, qsizetype b) {
        return indice.notas[static_cast<size_t>(a)] > indice.notas[static_cast<size_t>(b)];
    });
    std::vector<TituloPtr> v;
    v.reserve(static_cast<size_t>(meio - posicoes.begin()));
    for (auto it = posicoes.begin(); it != meio; ++it) {
        v.push_back((*indice.titulos)[static_cast<size_t>(*it)]);
    }
    return v;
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

    // The words in UTF-8 for the joined blocks, and the longest, searched first.
    QList<QByteArray> bytes;
    qsizetype ancora = 0;
    for (const QString &p : palavras) {
        bytes.push_back(p.toUtf8());
        if (bytes.constLast().size() > bytes.at(ancora).size()) {
            ancora = bytes.size() - 1;
        }
    }

    // Titles: only the 40 shown of each kind are ranked, the totals count them all.
    // The texts are scanned in slices across the thread pool; each slice keeps its
    // matches in order, so the slices joined in turn give the catalogue's order.
    // Matches are positions until the 40 best are known: the titles themselves
    // are only reached for those.
    std::vector<qsizetype> filmes;
    std::vector<qsizetype> series;
    // Every hit, in index order.
    std::vector<qsizetype> achados;
    if (!palavras.isEmpty() && indice.titulos) {
        const qsizetype n = std::min({indice.textos.size(), static_cast<qsizetype>(indice.titulos->size()),
                                      static_cast<qsizetype>(indice.notas.size()),
                                      static_cast<qsizetype>(indice.ehSerie.size())});
        std::vector<Fatia> fatias;
        for (qsizetype inicio = 0; inicio < n; inicio += kTamanhoFatia) {
            fatias.push_back({inicio, std::min(n, inicio + kTamanhoFatia), {}});
        }
        // The joined block when it covers every text (an index built by hand may
        // hold only the list of texts).
        const bool comBloco = static_cast<qsizetype>(indice.inicios.size()) == indice.textos.size() + 1 &&
                              indice.inicios.back() == indice.textosJuntos.size();
        const auto procurar = [&](Fatia &f) {
            if (comBloco) {
                procurarNoBloco(indice.textosJuntos, indice.inicios, bytes, ancora, f.inicio, f.fim, f.achados);
                return;
            }
            for (qsizetype i = f.inicio; i < f.fim; ++i) {
                if (contemTodasAsPalavras(indice.textos.at(i), palavras)) {
                    f.achados.push_back(i);
                }
            }
        };
        if (fatias.size() > 1) {
            // Slices on the thread pool, not the interface thread alone: safe, as the
            // index is read-only once built and each slice writes only its own hits.
            QtConcurrent::blockingMap(fatias, procurar);
        } else {
            std::for_each(fatias.begin(), fatias.end(), procurar);
        }
        for (const Fatia &f : fatias) {
            for (qsizetype i : f.achados) {
                (indice.ehSerie[static_cast<size_t>(i)] != 0 ? series : filmes).push_back(i);
            }
            achados.insert(achados.end(), f.achados.begin(), f.achados.end());
        }
    }
    r.totalFilmes = static_cast<qsizetype>(filmes.size());
    r.totalSeries = static_cast<qsizetype>(series.size());
    r.filmes = cortarEResolver(melhoresPorClassificacao(indice, std::move(filmes)), resolver);
    r.series = cortarEResolver(melhoresPorClassificacao(indice, std::move(series)), resolver);
    // Whether the text match above returned the title with this id.
    const auto foiAchado = [&](const QString &id) {
        const auto it = indice.posicoes.constFind(id);
        return it != indice.posicoes.cend() && std::binary_search(achados.cbegin(), achados.cend(), *it);
    };

    // People.
    QList<PessoaResultado> pessoas;
    const qsizetype nPessoas = static_cast<qsizetype>(indice.chavesEmOrdem.size());
    if (!palavras.isEmpty() && nPessoas == indice.pessoas.size() &&
        static_cast<qsizetype>(indice.iniciosNomes.size()) == nPessoas + 1 &&
        indice.iniciosNomes.back() == indice.nomesJuntos.size()) {
        std::vector<qsizetype> achadas;
        procurarNoBloco(indice.nomesJuntos, indice.iniciosNomes, bytes, ancora, 0, nPessoas, achadas);
        for (qsizetype i : achadas) {
            const QString &chave = indice.chavesEmOrdem[static_cast<size_t>(i)];
            pessoas.push_back({chave, indice.pessoas.value(chave)});
        }
    } else if (!palavras.isEmpty()) {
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

    // Titles of these people that the text match did not return: only the first
    // 40 are shown, so the gathering stops there.
    std::vector<TituloPtr> destas;
    QSet<QString> tomados;
    const auto juntar = [&](const QList<TituloPtr> &lista) {
        for (const TituloPtr &t : lista) {
            if (static_cast<qsizetype>(destas.size()) >= kMaximoGrupoPesquisa) {
                return;
            }
            if (!foiAchado(t->id) && !tomados.contains(t->id)) {
                tomados.insert(t->id);
                destas.push_back(t);
            }
        }
    };
    for (const PessoaResultado &p : pessoas) {
        juntar(indice.porPessoa.value(p.first));
    }
    if (procuradaValida) {
        // The look-up brings the person's titles from the whole catalogue; only
        // those the index holds (the visible ones, within the profile's age
        // limit) are shown.
        QList<TituloPtr> indexados;
        for (const TituloPtr &t : procurada->titulos) {
            if (t && indice.posicoes.contains(t->id)) {
                indexados.push_back(t);
            }
        }
        juntar(indexados);
    }
    r.destasPessoas = cortarEResolver(std::move(destas), resolver);

    // Genre: the first whose name holds every word.
    for (const auto &[normalizado, genero] : indice.generos) {
        if (contemTodasAsPalavras(normalizado, palavras)) {
            const QList<TituloPtr> doGenero = indice.porGenero.value(genero);
            r.nomeGenero = genero;
            r.totalGenero = doGenero.size();
            const auto fim = doGenero.cbegin() + std::min(doGenero.size(), kMaximoGrupoPesquisa);
            r.genero = cortarEResolver(std::vector<TituloPtr>(doGenero.cbegin(), fim), resolver);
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
