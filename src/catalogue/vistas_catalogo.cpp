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
    o.indiceIds.reserve(static_cast<qsizetype>(c.ids.size()));
    for (quint32 i = 0; i < c.ids.size(); ++i) {
        o.indiceIds.insert(c.ids[i], i);
        if (i < c.tmdb.size() && c.tmdb[i]) {
            o.indiceTmdb.insert(*c.tmdb[i], i);
        }
    }
    return o;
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

TituloPtr VistasCatalogo::porId(const QString &id) {
    if (!porId_ && indiceIds_) {
        const auto it = indiceIds_->constFind(id);
        return it == indiceIds_->cend() ? nullptr : titulos()[*it];
    }
    return mapaPorId().value(id);
}

TituloPtr VistasCatalogo::porTmdb(qint64 tmdbId) {
    if (!porTmdb_ && indiceTmdb_) {
        const auto it = indiceTmdb_->constFind(tmdbId);
        return it == indiceTmdb_->cend() ? nullptr : titulos()[*it];
    }
    return mapaPorTmdb().value(tmdbId);
}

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

void VistasCatalogo::aplicar(const OrdenacoesCatalogo &o) {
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
    if (!indiceIds_) {
        indiceIds_ = o.indiceIds;
    }
    if (!indiceTmdb_) {
        indiceTmdb_ = o.indiceTmdb;
    }
}

QCoro::Task<> VistasCatalogo::calcularOrdenacoes(std::shared_ptr<VistasCatalogo> eu, std::shared_ptr<Conclusao> fim) {
    const std::vector<TituloPtr> &t = eu->titulos();
    if (static_cast<qsizetype>(t.size()) < limiarTrabalhador) {
        eu->usouTrabalhador_ = false;
        eu->porClassificacao();
        eu->porPopularidade();
        eu->porAdicao();
        eu->porLancamento();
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
    c.ids.reserve(t.size());
    c.tmdb.reserve(t.size());
    for (const TituloPtr &x : t) {
        c.classificacoes.push_back(x->rating);
        c.popularidades.push_back(x->popularity);
        c.adicoes.push_back(micros(x->addedAt));
        c.lancamentos.push_back(x->detalhes().releaseDate);
        c.nomes.push_back(x->title);
        c.ids.push_back(x->id);
        c.tmdb.push_back(x->tmdbId);
    }
    QFuture<OrdenacoesCatalogo> futuro =
        QtConcurrent::run([c = std::move(c)]() { return ordenarIndicesCatalogo(c); });
    OrdenacoesCatalogo o = co_await resultadoMovido(std::move(futuro));
    eu->aplicar(o);
    fim->concluir();
}

} // namespace zuna
