#include "sources/xtream/carga_fonte.h"

#include "sources/xtream/xtream_exception.h"

namespace zuna {

QCoro::Task<InfoContaPainel> lerContaComRepeticao(std::shared_ptr<ClienteFonte> cliente,
                                                  EsperaAssincrona esperar) {
    bool repetir = false;
    try {
        co_return co_await cliente->obterConta();
    } catch (const XtreamException &e) {
        if (!e.credenciaisRecusadas()) {
            throw;
        }
        repetir = true;
    }
    Q_ASSERT(repetir);
    co_await esperar(std::chrono::milliseconds(8000));
    co_return co_await cliente->obterConta();
}

namespace {
QCoro::Task<ListasFonte> listasPelaInterface(std::shared_ptr<ClienteFonte> cliente, QString idFonte) {
    const auto canais = co_await cliente->canais();
    const auto categoriasCanais = co_await cliente->categoriasCanais();
    const auto filmes = co_await cliente->filmes();
    const auto categoriasFilmes = co_await cliente->categoriasFilmes();
    const auto series = co_await cliente->series();
    const auto categoriasSeries = co_await cliente->categoriasSeries();
    co_return etiquetarListasFonte(idFonte, canais, categoriasCanais, filmes, categoriasFilmes, series,
                                   categoriasSeries);
}
} // namespace

QCoro::Task<ResultadoCargaFonte> carregarListagemFonte(std::shared_ptr<ClienteFonte> cliente, QString idFonte,
                                                       FiltroFontes filtro, EsperaAssincrona esperar) {
    ResultadoCargaFonte resultado;
    resultado.idFonte = idFonte;
    if (filtro && !filtro(idFonte)) {
        resultado.carregada = true;
        resultado.ignorada = true;
        co_return resultado;
    }
    try {
        InfoContaPainel info = co_await lerContaComRepeticao(cliente, esperar);
        std::optional<ListasFonte> listas;
        if (auto *xtream = dynamic_cast<ClienteXtream *>(cliente.get())) {
            listas = co_await xtream->listagem(idFonte);
        } else {
            listas = co_await listasPelaInterface(cliente, idFonte);
        }
        resultado.infoConta = std::move(info);
        resultado.listas = std::move(listas);
        resultado.carregada = true;
    } catch (const XtreamException &e) {
        resultado.infoContaErro = e.infoConta();
        resultado.credenciaisRecusadas = e.credenciaisRecusadas();
    } catch (...) {
        // Any other failure only marks the source as not loaded.
    }
    co_return resultado;
}

bool cargaFonteFalhou(const ResultadoCargaFonte &resultado) {
    return !resultado.carregada;
}

bool cargaFonteNaoIgnorada(const ResultadoCargaFonte &resultado) {
    return !resultado.ignorada;
}

} // namespace zuna
