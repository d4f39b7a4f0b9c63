#include "catalogue/agrupar_canais.h"
#include "platform/diagnostico.h"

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

EmissoesPreparadas prepararEmissoes(const QList<ListagemFontePtr> &listagens,
                                    const ClientesPorFonte &clientes) {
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
        qCInfo(zunaDiagnostico).noquote()
            << QStringLiteral("DiduZivo: canais da fonte %1 deixados de fora: %2").arg(f.idFonte, f.erro);
    }
    return r;
}

namespace {
QFuture<ListaCanais> iniciarAgrupamento(QList<EmissaoAoVivo> emissoes) {
    return QtConcurrent::run([emissoes = std::move(emissoes)]() {
        return std::make_shared<const std::vector<CanalPtr>>(construirCanais(emissoes));
    });
}
} // namespace

QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes) {
    EmissoesPreparadas preparadas = prepararEmissoes(listagens, clientes);
    QFuture<ListaCanais> futuro = iniciarAgrupamento(std::move(preparadas.emissoes));
    ListaCanais canais = co_await futuro;
    co_return CanaisAgrupados{std::move(canais), std::move(preparadas.falhas)};
}

void relatarFalhasCanais(const QList<FalhaFonteCanais> &falhas) {
    for (const FalhaFonteCanais &f : falhas) {
        qCInfo(zunaDiagnostico, "DiduZivo: canais da fonte %s ignorados: %s", qPrintable(f.idFonte),
               qPrintable(f.erro));
    }
}

} // namespace zuna
