#include "catalogue/vistas_catalogo.h"

#include "core/tarefas.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

namespace zuna {

namespace {

const std::vector<TituloPtr> &listaVazia() {
    static const std::vector<TituloPtr> vazia;
    return vazia;
}

std::vector<quint32> indicesPorValor(const std::vector<double> &valores) {
    std::vector<quint32> idx(valores.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::stable_sort(idx.begin(), idx.end(), [&](quint32 a, quint32 b) { return valores[a] > valores[b]; });
    return idx;
}

double micros(const QDateTime &t) {
    return t.isValid() ? static_cast<double>(t.toMSecsSinceEpoch()) * 1000.0 : 0.0;
}

template <typename Chave> std::vector<TituloPtr> ordenarDireto(const std::vector<TituloPtr> &titulos, Chave chave) {
    std::vector<TituloPtr> r = titulos;
    std::stable_sort(r.begin(), r.end(), [&](const TituloPtr &a, const TituloPtr &b) { return chave(*a) > chave(*b); });
    return r;
}

} // namespace

OrdenacoesCatalogo ordenarIndicesCatalogo(const ChavesOrdenacao &c) {
    OrdenacoesCatalogo o;
    o.porClassificacao = indicesPorValor(c.classificacoes);
    o.porPopularidade = indicesPorValor(c.popularidades);
    o.porAdicao = indicesPorValor(c.adicoes);
    for (quint32 i = 0; i < c.lancamentos.size(); ++i) {
        if (c.lancamentos[i]) {
            o.porLancamento.push_back(i);
        }
    }
    std::stable_sort(o.porLancamento.begin(), o.porLancamento.end(),
                     [&](quint32 a, quint32 b) { return *c.lancamentos[a] > *c.lancamentos[b]; });
    o.porNome.resize(c.nomes.size());
    std::iota(o.porNome.begin(), o.porNome.end(), 0u);
    std::stable_sort(o.porNome.begin(), o.porNome.end(),
                     [&](quint32 a, quint32 b) { return c.nomes[a] < c.nomes[b]; });
    return o;
}

MapasCatalogo indexarCatalogo(const std::vector<TituloPtr> &titulos) {
    MapasCatalogo m;
    m.porId.reserve(static_cast<qsizetype>(titulos.size()));
    for (const TituloPtr &t : titulos) {
        m.porId.insert(t->id, t);
        if (t->tmdbId) {
            m.porTmdb.insert(*t->tmdbId, t);
        }
    }
    return m;
}

VistasCatalogo::VistasCatalogo(ListaTitulos lista) : lista_(std::move(lista)) {}

VistasPtr VistasCatalogo::paraLista(const ListaTitulos &lista) {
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

TituloPtr VistasCatalogo::tituloPorTmdb(qint64 tmdbId, TipoTitulo tipo) {
    TituloPtr t = porTmdb(tmdbId);
    return t && t->tipo == tipo ? t : nullptr;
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

const std::vector<TituloPtr> &VistasCatalogo::porNome() {
    if (!porNome_) {
        std::vector<TituloPtr> r = titulos();
        std::stable_sort(r.begin(), r.end(),
                         [](const TituloPtr &a, const TituloPtr &b) { return a->title < b->title; });
        porNome_ = std::move(r);
    }
    return *porNome_;
}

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

void VistasCatalogo::aplicar(const OrdenacoesCatalogo &o, MapasCatalogo mapas) {
    const std::vector<TituloPtr> &t = titulos();
    auto emTitulos = [&](const std::vector<quint32> &idx) {
        std::vector<TituloPtr> r;
        r.reserve(idx.size());
        for (quint32 i : idx) {
            r.push_back(t[i]);
        }
        return r;
    };
    // A view built directly meanwhile stays as it is.
    if (!porClassificacao_) {
        porClassificacao_ = emTitulos(o.porClassificacao);
    }
    if (!porPopularidade_) {
        porPopularidade_ = emTitulos(o.porPopularidade);
    }
    if (!porAdicao_) {
        porAdicao_ = emTitulos(o.porAdicao);
    }
    if (!porLancamento_) {
        porLancamento_ = emTitulos(o.porLancamento);
    }
    if (!porNome_) {
        porNome_ = emTitulos(o.porNome);
    }
    if (!porId_) {
        porId_ = std::move(mapas.porId);
    }
    if (!porTmdb_) {
        porTmdb_ = std::move(mapas.porTmdb);
    }
}

QCoro::Task<> VistasCatalogo::calcularOrdenacoes(std::shared_ptr<VistasCatalogo> eu, std::shared_ptr<Conclusao> fim) {
    const std::vector<TituloPtr> &t = eu->titulos();
    if (static_cast<qsizetype>(t.size()) < limiarTrabalhador) {
        eu->usouTrabalhador_ = false;
        eu->completarDireto();
        fim->concluir();
        co_return;
    }
    eu->usouTrabalhador_ = true;
    ChavesOrdenacao c;
    c.classificacoes.reserve(t.size());
    c.popularidades.reserve(t.size());
    c.adicoes.reserve(t.size());
    c.lancamentos.reserve(t.size());
    c.nomes.reserve(t.size());
    for (const TituloPtr &x : t) {
        c.classificacoes.push_back(x->rating);
        c.popularidades.push_back(x->popularity);
        c.adicoes.push_back(micros(x->addedAt));
        c.lancamentos.push_back(x->detalhes().releaseDate);
        c.nomes.push_back(x->title);
    }
    // The orders come from plain keys; the maps hold the titles themselves,
    // which are frozen records any thread may read.
    struct Resultado {
        OrdenacoesCatalogo ordens;
        MapasCatalogo mapas;
    };
    QFuture<Resultado> futuro = QtConcurrent::run([c = std::move(c), lista = eu->lista_]() {
        Resultado r{ordenarIndicesCatalogo(c), lista ? indexarCatalogo(*lista) : MapasCatalogo{}};
        return r;
    });
    Resultado r = co_await resultadoMovido(std::move(futuro));
    eu->aplicar(r.ordens, std::move(r.mapas));
    fim->concluir();
}

} // namespace zuna
