// The home sections: the fixed registry of the thirteen rows the home can show
// and the selector of each (which titles, in which order), the featured-title
// choice of the carousel, the sampling that cuts long rows, and the stored home
// layout (what the page showed, per profile, so the next start shows it again).
#pragma once

#include "net/info_pessoa.h"
#include "net/json_catalogo.h"
#include "catalogue/pontuacao_recomendacoes.h"
#include "catalogue/titulo.h"
#include "catalogue/vistas_catalogo.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace zuna {

// What every row selector reads; the home builds one per computation of its rows.
struct ContextoSeccoes {
    ListaTitulos titulos;
    QStringList emCurso;
    VistasPtr vistas;
    QStringList favoritos;
    QMap<QString, InfoPessoa> pessoas;
    // A copy of the profile's taste signals: the rows may be computed on a worker.
    RetratoGosto sinais;
    QSet<qint64> tendenciasFilmes;
    QSet<qint64> tendenciasSeries;
    QStringList vistosRecentes;
    // "Now" of the rows that depend on the date.
    QDateTime agora = QDateTime::currentDateTime();
    // When set, a selector may stop once it holds this many titles (the home
    // shows at most 30, sampled from the first 60); the section page sets none.
    std::optional<qsizetype> limite;
};

using SeletorSeccao = std::function<std::vector<TituloPtr>(const ContextoSeccoes &)>;

struct SeccaoHome {
    QString id;
    // The message key of the section's title.
    QString chaveTitulo;
    SeletorSeccao seletor;
};

// The thirteen sections in their default order.
const std::vector<SeccaoHome> &registoSeccoesHome();
// The first registered section with `id`; none when no section has it.
const SeccaoHome *seccaoHomePorId(const QString &id);

// The first 10 characters of the ISO form of `agora` in local time ("2026-12-18").
QString diaIso(const QDateTime &agora);

// n items of the list, drawn from its first 2n with a generator seeded by
// `semente`, in list order; the list itself when it has at most n.
template <typename T> std::vector<T> amostrarDeterministico(quint64 semente, qsizetype n, const std::vector<T> &lista) {
    const auto tamanho = static_cast<qsizetype>(lista.size());
    if (n >= tamanho) {
        return lista;
    }
    const qsizetype m = std::min(tamanho, 2 * n);
    std::vector<qsizetype> pos(static_cast<size_t>(m));
    for (qsizetype i = 0; i < m; ++i) {
        pos[static_cast<size_t>(i)] = i;
    }
    std::mt19937_64 gerador(semente);
    for (qsizetype i = m - 1; i >= 1; --i) {
        std::uniform_int_distribution<qsizetype> d(0, i);
        std::swap(pos[static_cast<size_t>(i)], pos[static_cast<size_t>(d(gerador))]);
    }
    pos.resize(static_cast<size_t>(n));
    std::sort(pos.begin(), pos.end());
    std::vector<T> r;
    r.reserve(static_cast<size_t>(n));
    for (qsizetype p : pos) {
        r.push_back(lista[static_cast<size_t>(p)]);
    }
    return r;
}

// A row cut to the 30 titles the home shows: sampled with the process seed for
// the recommended row, with the day (yyyymmdd) for the popular and classic rows,
// the first 30 for the others.
std::vector<TituloPtr> cortarLinhaHome(const QString &seccao, std::vector<TituloPtr> titulos, quint64 sementeProcesso,
                                       const QDate &hoje);
inline constexpr qsizetype kMaximoLinhaHome = 30;

// The home's rows: each active section's selector over the context, empty rows
// dropped, long ones cut. Reads only its arguments and complete views, so it
// may run on a worker thread.
struct LinhaHome;
std::vector<LinhaHome> calcularLinhasHome(const ContextoSeccoes &contexto, const QStringList &ativas,
                                          quint64 sementeProcesso, const QDate &hoje);

QString nomeMotivoDestaque(MotivoDestaque m);
std::optional<MotivoDestaque> motivoDestaqueDeNome(const QString &nome);

struct Destaque {
    std::optional<MotivoDestaque> motivo;
    TituloPtr titulo;
    bool operator==(const Destaque &) const = default;
};

struct LinhaHome {
    QString seccao;
    std::vector<TituloPtr> titulos;
    bool operator==(const LinhaHome &) const = default;
};

// The inputs of the featured titles beside the views.
struct EntradasDestaques {
    QSet<QString> listaEspera; // ids of catalogue titles on the watch-later list
    QSet<QString> seriesComNovidades;
    QSet<qint64> tendenciasFilmes;
    QSet<qint64> tendenciasSeries;
    QString hoje; // yyyy-mm-dd
};

inline constexpr qsizetype kMaximoDestaques = 8;

// Up to eight featured titles: watch-later, then series with new episodes,
// trending recent releases, trending, recent releases (each by rating), filled
// up with the best rated. Needs the views' rank orders.
std::vector<Destaque> calcularDestaques(VistasCatalogo &vistas, const EntradasDestaques &e);

// The stored layout: {"destaques": [{"id", "motivo"}], "filas": [{"secao", "ids"}]}.
JsonCatalogo layoutHomeParaJson(const std::vector<Destaque> &destaques, const std::vector<LinhaHome> &linhas);

struct LayoutHome {
    std::vector<Destaque> destaques;
    std::vector<LinhaHome> linhas;
};

// Reads a stored layout leniently against the catalogue: unknown ids are
// skipped, unknown reasons count as none, rows of unknown sections or without
// any known title are dropped; entries of the wrong shape are skipped.
LayoutHome lerLayoutHome(const JsonCatalogo &json, const std::function<TituloPtr(const QString &)> &porId);

// The ids of a layout: the featured ids, then every row's ids.
QStringList idsDoLayout(const JsonCatalogo &json);

} // namespace zuna
