#include "catalogue/agrupar_canais.h"

#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroFuture>
#include <QDebug>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

namespace zuna {

namespace {
QString textoDe(const std::exception &e) {
    if (const auto *x = dynamic_cast<const XtreamException *>(&e)) {
        return x->texto();
    }
    return QString::fromUtf8(e.what());
}
} // namespace

EmissoesPreparadas prepararEmissoes(const QList<ListagemFontePtr> &listagens, const ClientesPorFonte &clientes) {
    EmissoesPreparadas r;
    QHash<QString, QString> categorias;
    qsizetype total = 0;
    for (const ListagemFontePtr &l : listagens) {
        if (!l) {
            continue;
        }
        total += l->canais().size();
        for (const CategoriaListagem &c : l->categoriasCanais()) {
            categorias.insert(c.id, c.nome);
        }
    }
    r.emissoes.reserve(total);

    for (const ListagemFontePtr &l : listagens) {
        if (!l) {
            continue;
        }
        const auto cliente = clientes.value(l->idFonte());
        if (!cliente) {
            r.falhas.push_back({l->idFonte(), QStringLiteral("sem cliente para a fonte")});
            continue;
        }
        const qsizetype inicio = r.emissoes.size();
        try {
            for (const CanalListagem &c : l->canais()) {
                r.emissoes.push_back(EmissaoAoVivo{idVarianteCanal(c.idFonte, c.streamId), c.nome,
                                                   categorias.value(c.idCategoria, semCategoria()),
                                                   cliente->urlCanal(c.streamId), c.epgId, c.icone});
            }
        } catch (const std::exception &e) {
            r.emissoes.resize(inicio);
            r.falhas.push_back({l->idFonte(), textoDe(e)});
        }
    }
    for (const FalhaFonteCanais &f : r.falhas) {
        qWarning().noquote() << QStringLiteral("DiduZivo: canais da fonte %1 deixados de fora: %2")
                                    .arg(f.idFonte, f.erro);
    }
    return r;
}

QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes) {
    EmissoesPreparadas preparadas = prepararEmissoes(listagens, clientes);
    QList<FalhaFonteCanais> falhas = std::move(preparadas.falhas);
    auto canais = co_await QtConcurrent::run([emissoes = std::move(preparadas.emissoes)]() {
        return std::make_shared<const std::vector<CanalPtr>>(construirCanais(emissoes));
    });
    co_return CanaisAgrupados{std::move(canais), std::move(falhas)};
}

} // namespace zuna
