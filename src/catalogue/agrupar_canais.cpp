#include "catalogue/agrupar_canais.h"
#include "core/partes_paralelas.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "platform/memoria_processo.h"

#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroFuture>
#include <QDebug>
#include <QHash>
#include <optional>
#include <utility>
#include <vector>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace zuna {

namespace {
// A part of a few thousand streams at least: small sources stay on one thread.
constexpr std::size_t kCanaisPorParte = 4096;
// Names are read ahead of their streams' placing in blocks, a few parts each.
constexpr std::size_t kNomesPorBloco = 16384;
constexpr std::size_t kNomesPorParte = 2048;

QString textoDe(const std::exception &e) {
    if (const auto *x = dynamic_cast<const XtreamException *>(&e)) {
        return x->texto();
    }
    return QString::fromUtf8(e.what());
}
} // namespace

EnderecosCanais enderecosCanaisDe(const ClientesPorFonte &clientes) {
    return resolvedoresPorFonte(clientes, &ClienteFonte::enderecosCanaisGuardados);
}

CanaisAgrupados agruparCanaisDasListagens(const QList<ListagemFontePtr> &listagens,
                                          const EnderecosCanais &enderecos) {
    CanaisAgrupados r;
    // Each category's name with its lower-cased form, found for every stream
    // in the parts below: the grouping of the streams, on one thread, then
    // looks up neither.
    QHash<QString, CategoriaAgrupada> categorias;
    for (const ListagemFontePtr &l : listagens) {
        if (!l) {
            continue;
        }
        for (const CategoriaListagem &c : l->categoriasCanais()) {
            categorias.insert(c.id, CategoriaAgrupada{c.nome, c.nome.toLower()});
        }
    }
    const CategoriaAgrupada nenhuma{semCategoria(), semCategoria().toLower()};

    // Every address of a source first: one that fails leaves the source out
    // before any of its streams reached a channel. The addresses then move
    // into the channels' variants.
    // The variants' ids are made with them: both are a stream's alone, so a
    // large source's are made in parts on the worker pool. So are the names
    // the grouper has not met yet (below).
    struct FonteAceite {
        const ListagemFonte *listagem;
        std::vector<EnderecoFonte> urls;
        std::vector<IdVariante> ids;
        std::vector<const CategoriaAgrupada *> categorias;
    };
    std::vector<FonteAceite> aceites;
    qsizetype total = 0;
    for (const ListagemFontePtr &l : listagens) {
        if (l && enderecos.value(l->idFonte())) {
            total += l->canais().size();
        }
    }
    AgrupadorCanais agrupador(total);
    for (const ListagemFontePtr &l : listagens) {
        if (!l) {
            continue;
        }
        const EnderecoCanalGuardado endereco = enderecos.value(l->idFonte());
        if (!endereco) {
            r.falhas.push_back({l->idFonte(), QStringLiteral("sem cliente para a fonte")});
            continue;
        }
        FonteAceite fonte{l.get(), {}, {}, {}};
        // One prefix shared by the variant ids of the source's streams.
        const QString prefixo = prefixoIdVariante(l->idFonte());
        const QList<CanalListagem> &canais = l->canais();
        const auto n = static_cast<std::size_t>(canais.size());
        try {
            fonte.urls.resize(n);
            fonte.ids.resize(n);
            fonte.categorias.resize(n);
            emPartes(n, partesPara(n, kCanaisPorParte), [&](std::size_t, std::size_t inicio, std::size_t fim) {
                for (std::size_t k = inicio; k < fim; ++k) {
                    const CanalListagem &c = canais[qsizetype(k)];
                    fonte.urls[k] = endereco(c.streamId);
                    fonte.ids[k] = c.idFonte == l->idFonte()
                                       ? IdVariante::comPrefixo(prefixo, c.streamId)
                                       : IdVariante(idVarianteCanal(c.idFonte, c.streamId));
                    const auto categoria = categorias.constFind(c.idCategoria);
                    fonte.categorias[k] = categoria == categorias.constEnd() ? &nenhuma : &*categoria;
                }
            });
        } catch (const std::exception &e) {
            r.falhas.push_back({l->idFonte(), textoDe(e)});
            continue;
        }
        // The streams are placed a block at a time, each block's new names
        // read on the pool first (the grouper is only read there, while no
        // stream is being placed); a block's readings are all that is held.
        std::vector<std::optional<NomeCanalPreparado>> nomes;
        for (std::size_t bloco = 0; bloco < n; bloco += kNomesPorBloco) {
            const std::size_t tamanho = std::min(kNomesPorBloco, n - bloco);
            nomes.assign(tamanho, std::nullopt);
            const auto ler = [&](std::size_t, std::size_t inicio, std::size_t fim) {
                for (std::size_t k = inicio; k < fim; ++k) {
                    const QString &nome = canais[qsizetype(bloco + k)].nome;
                    if (!agrupador.conheceNome(nome)) {
                        nomes[k] = prepararNomeCanal(nome);
                    }
                }
            };
            emPartes(tamanho, partesPara(tamanho, kNomesPorParte), ler);
            for (std::size_t k = 0; k < tamanho; ++k) {
                const CanalListagem &c = canais[qsizetype(bloco + k)];
                const CategoriaAgrupada &categoria = *fonte.categorias[bloco + k];
                std::optional<NomeCanalPreparado> &nome = nomes[k];
                agrupador.situar(c.nome, categoria.nome, categoria.minuscula, c.epgId, c.icone,
                                 nome ? &*nome : nullptr);
            }
        }
        fonte.categorias = std::vector<const CategoriaAgrupada *>();
        aceites.push_back(std::move(fonte));
    }
    for (const FalhaFonteCanais &f : std::as_const(r.falhas)) {
        qCInfo(zunaDiagnostico).noquote()
            << QStringLiteral("DiduZivo: canais da fonte %1 deixados de fora: %2").arg(f.idFonte, f.erro);
    }

    for (FonteAceite &f : aceites) {
        const QList<CanalListagem> &canais = f.listagem->canais();
        for (qsizetype k = 0; k < canais.size(); ++k) {
            agrupador.juntar(std::move(f.ids[static_cast<std::size_t>(k)]),
                             std::move(f.urls[static_cast<std::size_t>(k)]));
        }
        // Assigned fresh vectors: `{}` would keep their room.
        f.urls = std::vector<EnderecoFonte>();
        f.ids = std::vector<IdVariante>();
    }
    r.canais = std::make_shared<const std::vector<CanalPtr>>(std::move(agrupador).concluir());
    return r;
}

QFuture<CanaisAgrupados> iniciarAgrupamentoCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes) {
    // The resolvers are taken here, where the clients are used; the clients go
    // along, for a resolver may ask its client from the worker.
    EnderecosCanais enderecos = enderecosCanaisDe(clientes);
    return QtConcurrent::run(
        [listagens = std::move(listagens), enderecos = std::move(enderecos), clientes = std::move(clientes)]() {
            CanaisAgrupados agrupados = agruparCanaisDasListagens(listagens, enderecos);
            // The grouper's lookups and the channels' drafts are freed on this
            // thread's own heap, where the titles made on other threads cannot
            // reuse them: their room goes back while the titles are still made.
            devolverMemoriaLivre();
            return agrupados;
        });
}

QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes) {
    auto recebidos = resultadoMovido(iniciarAgrupamentoCanais(std::move(listagens), std::move(clientes)));
    CanaisAgrupados agrupados = co_await recebidos;
    co_return agrupados;
}

CanaisAntecipados::CanaisAntecipados(QStringList ids, ClientesPorFonte clientes)
    : ids_(std::move(ids)), clientes_(std::move(clientes)) {
}

void CanaisAntecipados::receber(const ListagemFontePtr &listagem) {
    if (desfeito_ || !listagem) {
        return;
    }
    const QString &id = listagem->idFonte();
    if (!ids_.contains(id) || recebidas_.contains(id) || futuro_) {
        desfeito_ = true;
        futuro_.reset();
        return;
    }
    recebidas_.insert(id, listagem);
    if (recebidas_.size() < ids_.size()) {
        return;
    }
    for (const QString &i : std::as_const(ids_)) {
        emOrdem_.push_back(recebidas_.value(i));
    }
    futuro_ = iniciarAgrupamentoCanais(emOrdem_, clientes_);
}

std::optional<QFuture<CanaisAgrupados>> CanaisAntecipados::tomarPara(const QList<ListagemFontePtr> &listagens) {
    std::optional<QFuture<CanaisAgrupados>> futuro = std::exchange(futuro_, std::nullopt);
    if (!futuro || listagens.size() != emOrdem_.size()) {
        return std::nullopt;
    }
    // The same lists, not equal ones: a listing read back from the cache, or
    // built again, holds lists of its own.
    for (qsizetype i = 0; i < listagens.size(); ++i) {
        const ListagemFontePtr &l = listagens[i];
        const ListagemFontePtr &a = emOrdem_[i];
        if (!l || l->idFonte() != a->idFonte() || l->canais().size() != a->canais().size() ||
            l->canais().constData() != a->canais().constData() ||
            l->categoriasCanais().size() != a->categoriasCanais().size() ||
            l->categoriasCanais().constData() != a->categoriasCanais().constData()) {
            return std::nullopt;
        }
    }
    return futuro;
}

void relatarFalhasCanais(const QList<FalhaFonteCanais> &falhas) {
    for (const FalhaFonteCanais &f : falhas) {
        qCInfo(zunaDiagnostico, "DiduZivo: canais da fonte %s ignorados: %s", qPrintable(f.idFonte),
               qPrintable(f.erro));
    }
}

} // namespace zuna
