/*
 * Holds sorted orders and lookup maps over one title list, each kept once filled. A getter builds
 * its own view on the spot if it is absent, while `ordenacoes` has the orders and id maps made
 * together, on worker threads when the list is large. `aplicar` then fills only the empty slots,
 * so both ways can overlap. References returned by the getters therefore stay good for as long as
 * the object lives.
 */
#include "catalogue/vistas_catalogo.h"

#include "core/tarefas.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <future>
#include <numeric>

namespace zuna {

namespace {

const std::vector<TituloPtr> &listaVazia() {
    // Static, so the reference returned for an absent list stays valid after the call.
    static const std::vector<TituloPtr> vazia;
    return vazia;
}

// Sorts positions rather than titles, over keys read beforehand. The largest value comes first and
// ties keep list order: 5, 9, 9 gives positions 1, 2, 0.
std::vector<quint32> indicesPorValor(const std::vector<double> &valores) {
    std::vector<quint32> idx(valores.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::stable_sort(idx.begin(), idx.end(), [&](quint32 a, quint32 b) { return valores[a] > valores[b]; });
    return idx;
}

// An invalid time counts as 0, the epoch, and so falls behind later dates. Present-day values near
// 1.7e15 are below 2^53, so the double holds them exactly.
double micros(const QDateTime &t) {
    return t.isValid() ? static_cast<double>(t.toMSecsSinceEpoch()) * 1000.0 : 0.0;
}

// Reads the key again in each comparison, unlike the indexed sort above. Ties keep list order in
// both, so the two ways agree.
template <typename Chave> std::vector<TituloPtr> ordenarDireto(const std::vector<TituloPtr> &titulos, Chave chave) {
    std::vector<TituloPtr> r = titulos;
    std::stable_sort(r.begin(), r.end(), [&](const TituloPtr &a, const TituloPtr &b) { return chave(*a) > chave(*b); });
    return r;
}

} // namespace

MapasCatalogo indexarCatalogo(const std::vector<TituloPtr> &titulos) {
    MapasCatalogo m;
    m.porId.reserve(static_cast<qsizetype>(titulos.size()));
    for (const TituloPtr &t : titulos) {
        // `insert` replaces, so among titles with the same id, or the same TMDB id, the last in
        // the list stays.
        m.porId.insert(t->id, t);
        if (t->tmdbId) {
            m.porTmdb.insert(*t->tmdbId, t);
        }
    }
    return m;
}

VistasCatalogo::VistasCatalogo(ListaTitulos lista) : lista_(std::move(lista)) {}

VistasPtr VistasCatalogo::paraLista(const ListaTitulos &lista) {
    // One slot shared by all callers and matched by list object. A different list replaces it,
    // while earlier holders keep their views through the shared pointer. Nothing locks the slot,
    // so calls must stay on one thread.
    static VistasPtr slot;
    if (slot && slot->lista_ == lista) {
        return slot;
    }
    slot = std::make_shared<VistasCatalogo>(lista);
    return slot;
}

const std::vector<TituloPtr> &VistasCatalogo::titulos() const { return lista_ ? *lista_ : listaVazia(); }

const QHash<QString, TituloPtr> &VistasCatalogo::mapaPorId() {
    if (!porId_) {
        QHash<QString, TituloPtr> m;
        m.reserve(static_cast<qsizetype>(titulos().size()));
        for (const TituloPtr &t : titulos()) {
            m.insert(t->id, t);
        }
        porId_ = std::move(m);
    }
    return *porId_;
}

const QHash<qint64, TituloPtr> &VistasCatalogo::mapaPorTmdb() {
    if (!porTmdb_) {
        QHash<qint64, TituloPtr> m;
        for (const TituloPtr &t : titulos()) {
            if (t->tmdbId) {
                m.insert(*t->tmdbId, t);
            }
        }
        porTmdb_ = std::move(m);
    }
    return *porTmdb_;
}

TituloPtr VistasCatalogo::porId(const QString &id) { return mapaPorId().value(id); }

TituloPtr VistasCatalogo::porTmdb(qint64 tmdbId) { return mapaPorTmdb().value(tmdbId); }

// The map is keyed by number alone, so the kind is checked on the title found: a number that leads
// to the other kind gives null.
TituloPtr VistasCatalogo::tituloPorTmdb(qint64 tmdbId, TipoTitulo tipo) {
    TituloPtr t = porTmdb(tmdbId);
    return t && t->tipo == tipo ? t : nullptr;
}

// One walk over the details fills both sets, so asking for either makes the other ready too.
void VistasCatalogo::reunirCreditos() {
    QSet<QString> atores;
    QSet<QString> realizadores;
    for (const TituloPtr &t : titulos()) {
        const DetalhesTitulo &d = t->detalhes();
        for (const QString &k : d.atores) {
            atores.insert(k);
        }
        for (const QString &k : d.realizadores) {
            realizadores.insert(k);
        }
    }
    chavesAtores_ = std::move(atores);
    chavesRealizadores_ = std::move(realizadores);
}

const QSet<QString> &VistasCatalogo::chavesAtores() {
    if (!chavesAtores_) {
        reunirCreditos();
    }
    return *chavesAtores_;
}

const QSet<QString> &VistasCatalogo::chavesRealizadores() {
    if (!chavesRealizadores_) {
        reunirCreditos();
    }
    return *chavesRealizadores_;
}

const std::vector<TituloPtr> &VistasCatalogo::porClassificacao() {
    if (!porClassificacao_) {
        porClassificacao_ = ordenarDireto(titulos(), [](const Titulo &t) { return t.rating; });
    }
    return *porClassificacao_;
}

const std::vector<TituloPtr> &VistasCatalogo::porPopularidade() {
    if (!porPopularidade_) {
        porPopularidade_ = ordenarDireto(titulos(), [](const Titulo &t) { return t.popularity; });
    }
    return *porPopularidade_;
}

const std::vector<TituloPtr> &VistasCatalogo::porAdicao() {
    if (!porAdicao_) {
        porAdicao_ = ordenarDireto(titulos(), [](const Titulo &t) { return micros(t.addedAt); });
    }
    return *porAdicao_;
}

// Titles without a release date are left out, so this view can be shorter than the list. The
// comparison relies on that filter, as it dereferences the date unchecked.
const std::vector<TituloPtr> &VistasCatalogo::porLancamento() {
    if (!porLancamento_) {
        std::vector<TituloPtr> com;
        for (const TituloPtr &t : titulos()) {
            if (t->detalhes().releaseDate) {
                com.push_back(t);
            }
        }
        std::stable_sort(com.begin(), com.end(), [](const TituloPtr &a, const TituloPtr &b) {
            return *a->detalhes().releaseDate > *b->detalhes().releaseDate;
        });
        porLancamento_ = std::move(com);
    }
    return *porLancamento_;
}

// Ascending, unlike the other orders, which put the largest value first.
const std::vector<TituloPtr> &VistasCatalogo::porNome() {
    if (!porNome_) {
        std::vector<TituloPtr> r = titulos();
        std::stable_sort(r.begin(), r.end(),
                         [](const TituloPtr &a, const TituloPtr &b) { return a->title < b->title; });
        porNome_ = std::move(r);
    }
    return *porNome_;
}

// Covers the four descending orders only; `completas` also asks for the name order and both maps.
bool VistasCatalogo::ordenacoesProntas() const {
    return porClassificacao_ && porPopularidade_ && porAdicao_ && porLancamento_;
}

bool VistasCatalogo::completas() const { return ordenacoesProntas() && porNome_ && porId_ && porTmdb_; }

void VistasCatalogo::completarDireto() {
    porClassificacao();
    porPopularidade();
    porAdicao();
    porLancamento();
    porNome();
    mapaPorId();
    mapaPorTmdb();
}

QCoro::Task<> VistasCatalogo::ordenacoes() {
    // The first call starts the calculation and later ones share its `pendente_`. A small list can
    // be finished before the wait is reached, which the `feita` test below catches. The local copy
    // keeps the completion alive across the suspension.
    if (!pendente_) {
        pendente_ = std::make_shared<Conclusao>();
        ++calculosIniciados_;
        iniciarTarefa(calcularOrdenacoes(shared_from_this(), pendente_));
    }
    auto pendente = pendente_;
    if (pendente->feita()) {
        co_return;
    }
    co_await Conclusao::aguardar(pendente);
}

// Callers may already hold references into a directly built view, and assigning over it would pull
// the contents from under them.
void VistasCatalogo::aplicar(VistasOrdenadas v) {
    // A view built directly meanwhile stays as it is.
    if (!porClassificacao_) {
        porClassificacao_ = std::move(v.porClassificacao);
    }
    if (!porPopularidade_) {
        porPopularidade_ = std::move(v.porPopularidade);
    }
    if (!porAdicao_) {
        porAdicao_ = std::move(v.porAdicao);
    }
    if (!porLancamento_) {
        porLancamento_ = std::move(v.porLancamento);
    }
    if (!porNome_) {
        porNome_ = std::move(v.porNome);
    }
    if (!porId_) {
        porId_ = std::move(v.mapas.porId);
    }
    if (!porTmdb_) {
        porTmdb_ = std::move(v.mapas.porTmdb);
    }
}

// The name order is sorted on the calling thread while the asynchronous jobs run. Their lambdas
// capture `t` and the local helpers by reference, so they must all end before this returns: the
// `get` calls wait for them, and if one rethrows, the futures left over block in their
// destructors.
VistasOrdenadas ordenarVistas(const std::vector<TituloPtr> &t) {
    // One thread per view, each reading its own key: the times added cost the
    // most to read (a local-time conversion per title), and they no longer
    // hold the others back.
    auto emTitulos = [&t](const std::vector<quint32> &idx) {
        std::vector<TituloPtr> r;
        r.reserve(idx.size());
        for (quint32 i : idx) {
            r.push_back(t[i]);
        }
        return r;
    };
    auto porValor = [&](auto chave) {
        std::vector<double> valores;
        valores.reserve(t.size());
        for (const TituloPtr &x : t) {
            valores.push_back(chave(*x));
        }
        return emTitulos(indicesPorValor(valores));
    };
    // The id map is the longest of these (a string hash per title): the TMDB
    // map gets a thread of its own so it does not add to it.
    auto porId = std::async(std::launch::async, [&] {
        QHash<QString, TituloPtr> m;
        m.reserve(static_cast<qsizetype>(t.size()));
        for (const TituloPtr &x : t) {
            m.insert(x->id, x);
        }
        return m;
    });
    auto porTmdb = std::async(std::launch::async, [&] {
        QHash<qint64, TituloPtr> m;
        for (const TituloPtr &x : t) {
            if (x->tmdbId) {
                m.insert(*x->tmdbId, x);
            }
        }
        return m;
    });
    auto classificacao = std::async(std::launch::async, [&] { return porValor([](const Titulo &x) { return x.rating; }); });
    auto popularidade =
        std::async(std::launch::async, [&] { return porValor([](const Titulo &x) { return x.popularity; }); });
    auto adicao = std::async(std::launch::async, [&] {
        // A local time's offset from UTC is looked up once per hour of wall
        // clock: each lookup asks the C library, which checks the zone file.
        QHash<qint64, qint64> desvioPorHora;
        return porValor([&desvioPorHora](const Titulo &x) {
            const QDateTime &t = x.addedAt;
            if (!t.isValid() || t.timeSpec() != Qt::LocalTime) {
                return micros(t);
            }
            // Wall-clock milliseconds counted from Julian day 0, not from the epoch. That shift
            // needs no correction of its own: the difference stored below contains both it and the
            // zone's offset, so subtracting it yields epoch milliseconds.
            const qint64 local = t.date().toJulianDay() * 86'400'000 + t.time().msecsSinceStartOfDay();
            const qint64 hora = local / 3'600'000;
            auto it = desvioPorHora.constFind(hora);
            if (it == desvioPorHora.cend()) {
                // Titles added at 15:20 and 15:50 on the same day share one entry: the second
                // reuses the first one's difference and comes out 1,800,000 ms later.
                it = desvioPorHora.insert(hora, local - t.toMSecsSinceEpoch());
            }
            return static_cast<double>(local - *it) * 1000.0;
        });
    });
    auto lancamento = std::async(std::launch::async, [&] {
        // Gathers the positions of dated titles only, so the result matches what `porLancamento`
        // builds directly.
        std::vector<quint32> idx;
        for (quint32 i = 0; i < t.size(); ++i) {
            if (t[i]->detalhes().releaseDate) {
                idx.push_back(i);
            }
        }
        std::stable_sort(idx.begin(), idx.end(), [&](quint32 a, quint32 b) {
            return *t[a]->detalhes().releaseDate > *t[b]->detalhes().releaseDate;
        });
        return emTitulos(idx);
    });
    std::vector<quint32> nomes(t.size());
    std::iota(nomes.begin(), nomes.end(), 0u);
    std::stable_sort(nomes.begin(), nomes.end(), [&](quint32 a, quint32 b) { return t[a]->title < t[b]->title; });
    VistasOrdenadas v;
    v.porNome = emTitulos(nomes);
    v.porClassificacao = classificacao.get();
    v.porPopularidade = popularidade.get();
    v.porAdicao = adicao.get();
    v.porLancamento = lancamento.get();
    v.mapas.porId = porId.get();
    v.mapas.porTmdb = porTmdb.get();
    return v;
}

// Takes shared ownership of the views and of the completion, so both survive a caller that lets go
// of them during the wait.
QCoro::Task<> VistasCatalogo::calcularOrdenacoes(std::shared_ptr<VistasCatalogo> eu, std::shared_ptr<Conclusao> fim) {
    const std::vector<TituloPtr> &t = eu->titulos();
    // A list under the threshold is completed on the calling thread, with no suspension.
    if (static_cast<qsizetype>(t.size()) < limiarTrabalhador) {
        eu->usouTrabalhador_ = false;
        eu->completarDireto();
        fim->concluir();
        co_return;
    }
    eu->usouTrabalhador_ = true;
    // Everything runs on the worker, the reading of the keys, the name order
    // and the maps included (on the interface thread it alone stalled a large
    // catalogue for a quarter of a second): safe because the titles are frozen
    // records any thread may read, the list is held by the worker for its whole
    // run, and the views come back whole, so filling them in here only moves them.
    QFuture<VistasOrdenadas> futuro =
        QtConcurrent::run([lista = eu->lista_]() { return lista ? ordenarVistas(*lista) : VistasOrdenadas{}; });
    auto resultado = resultadoMovido(std::move(futuro));
    VistasOrdenadas v = co_await std::move(resultado);
    // The slots are filled before `concluir`, because whoever waits may read the views as soon as
    // it resumes.
    eu->aplicar(std::move(v));
    fim->concluir();
}

} // namespace zuna
