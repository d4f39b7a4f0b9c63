#include "catalogue/carga_catalogo.h"

#include "catalogue/agrupar_canais.h"
#include "core/tarefas.h"

#include <QElapsedTimer>

namespace zuna {

QCoro::Task<CatalogoBase> construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                                                std::function<bool(const QString &)> aceitar,
                                                ClientesPorFonte clientes, std::vector<TituloPtr> titulosAtuais,
                                                LerListagemGuardada lerGuardada) {
    auto reuniao = reunirListagens(std::move(idsFontes), std::move(frescas), std::move(aceitar),
                                   std::move(lerGuardada));
    ListagensReunidas reunidas = co_await reuniao;
    for (const auto &[id, erro] : std::as_const(reunidas.falhas)) {
        qWarning("DiduZivo: listagem da fonte %s ignorada: %s", qPrintable(id), qPrintable(erro));
    }

    // Existing works keep their ids, in slices so the screens stay responsive.
    {
        ManterIdsDosTitulos manter(reunidas.grupos, titulosAtuais);
        QElapsedTimer fatia;
        fatia.start();
        while (manter.avancar()) {
            if (fatia.elapsed() >= 8) {
                co_await proximaVolta();
                fatia.restart();
            }
        }
    }

    CatalogoBase base;
    base.listagens = reunidas.listagens;
    auto agrupamento = agruparCanais(reunidas.listagens, clientes);
    CanaisAgrupados canais = co_await agrupamento;
    for (const FalhaFonteCanais &f : std::as_const(canais.falhas)) {
        qWarning("DiduZivo: canais da fonte %s ignorados: %s", qPrintable(f.idFonte), qPrintable(f.erro));
    }
    base.canais = canais.canais;
    base.gruposFilmes = static_cast<qsizetype>(reunidas.grupos.filmes.size());
    base.gruposSeries = static_cast<qsizetype>(reunidas.grupos.series.size());

    const QDateTime agora = QDateTime::currentDateTime();
    std::function<TituloPtr(const GrupoFilmes &)> deFilme = [clientes, agora](const GrupoFilmes &g) {
        return Titulo::deGrupoFilmes(g, clientes, agora);
    };
    std::function<TituloPtr(const GrupoSeries &)> deSerie = [agora](const GrupoSeries &g) {
        return Titulo::deGrupoSeries(g, agora);
    };
    auto conversaoFilmes = converterGruposEmTitulos(std::move(reunidas.grupos.filmes), deFilme);
    std::vector<TituloPtr> filmes = co_await conversaoFilmes;
    auto conversaoSeries = converterGruposEmTitulos(std::move(reunidas.grupos.series), deSerie);
    std::vector<TituloPtr> series = co_await conversaoSeries;
    base.titulos = std::move(filmes);
    base.titulos.insert(base.titulos.end(), series.begin(), series.end());
    co_return base;
}

} // namespace zuna
