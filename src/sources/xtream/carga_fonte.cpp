/*
 * Loads one source in a fixed order: the filter, the account, then the lists, each step starting
 * only when the one before has succeeded. Exceptions raised by the account or list reads end here
 * as fields of the result, so the caller inspects `carregada` and `ignorada` instead of catching.
 * The small predicates at the end read those two flags.
 */
#include "sources/xtream/carga_fonte.h"

#include "core/credenciais.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/xtream_exception.h"

namespace zuna {

// Only a refusal of the credentials earns the second read; any other failure leaves at once, and
// whatever the second read throws goes to the caller.
QCoro::Task<InfoContaPainel> lerContaComRepeticao(std::shared_ptr<ClienteFonte> cliente,
                                                  EsperaAssincrona esperar) {
    try {
        InfoContaPainel info = co_await cliente->obterConta();
        co_return info;
    } catch (const XtreamException &e) {
        if (!e.credenciaisRecusadas()) {
            throw;
        }
    }
    // The wait sits after the handler because `co_await` is not allowed inside a `catch` block.
    co_await esperar(std::chrono::milliseconds(8000));
    InfoContaPainel segunda = co_await cliente->obterConta();
    co_return segunda;
}

namespace {
// For clients other than `ClienteXtream`: each list is awaited before the next is asked for, and
// the first failure drops the lists already read.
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

// The client and the strings are taken by value, since the coroutine still uses them after it
// suspends.
QCoro::Task<ResultadoCargaFonte> carregarListagemFonte(std::shared_ptr<ClienteFonte> cliente, QString idFonte,
                                                       FiltroFontes filtro, EsperaAssincrona esperar,
                                                       QString somasGuardadas) {
    ResultadoCargaFonte resultado;
    resultado.idFonte = idFonte;
    // An empty filter lets every source through. A source filtered out counts as loaded, so
    // `cargaFonteFalhou` is false for it; `ignorada` and the absent lists tell it from a real
    // load.
    if (filtro && !filtro(idFonte)) {
        resultado.carregada = true;
        resultado.ignorada = true;
        co_return resultado;
    }
    try {
        auto leitura = lerContaComRepeticao(cliente, esperar);
        InfoContaPainel info = co_await std::move(leitura);
        std::optional<ListasFonte> listas;
        // Only a panel client can compare its replies with the stored sums; for any other client
        // `somasGuardadas` goes unused.
        if (auto *xtream = dynamic_cast<ClienteXtream *>(cliente.get())) {
            auto listagem = xtream->listagem(idFonte, std::move(somasGuardadas));
            listas = co_await std::move(listagem);
        } else {
            auto listagem = listasPelaInterface(cliente, idFonte);
            listas = co_await std::move(listagem);
        }
        // Filled only once both reads are through: when the lists fail, `infoConta` stays empty
        // even though the account was read.
        resultado.infoConta = std::move(info);
        resultado.listas = std::move(listas);
        resultado.carregada = true;
    } catch (const XtreamException &e) {
        resultado.infoContaErro = e.infoConta();
        resultado.credenciaisRecusadas = e.credenciaisRecusadas();
        resultado.motivoFalha = e.motivo();
        resultado.textoFalha = e.mensagem();
    } catch (const std::exception &e) {
        // Any other failure only marks the source as not loaded.
        resultado.motivoFalha = MotivoFalha::outro;
        resultado.textoFalha = QString::fromUtf8(e.what());
    } catch (...) {
        resultado.motivoFalha = MotivoFalha::outro;
        resultado.textoFalha = QStringLiteral("falha desconhecida");
    }
    if (resultado.motivoFalha) {
        resultado.textoFalha = limparCredenciais(resultado.textoFalha, segredosDaFonte(*cliente));
    }
    co_return resultado;
}

// A client of neither kind, or an M3U link without credentials, gives an empty list.
QStringList segredosDaFonte(const ClienteFonte &cliente) {
    QStringList segredos;
    if (const auto *xtream = dynamic_cast<const ClienteXtream *>(&cliente)) {
        segredos << xtream->utilizador() << xtream->password();
    } else if (const auto *m3u = dynamic_cast<const ClienteM3u *>(&cliente)) {
        if (const auto credenciais = m3u->credenciaisDoLink()) {
            segredos << credenciais->first << credenciais->second;
        }
    }
    // One or two characters cannot be told from ordinary words of a text, and
    // replacing them everywhere would leave the text unreadable.
    segredos.removeIf([](const QString &s) { return s.size() < 3; });
    return segredos;
}

// True after an exception only; a skipped source has `carregada` set.
bool cargaFonteFalhou(const ResultadoCargaFonte &resultado) {
    return !resultado.carregada;
}

// Also true for a source that failed, so on its own it does not mean that lists are there.
bool cargaFonteNaoIgnorada(const ResultadoCargaFonte &resultado) {
    return !resultado.ignorada;
}

} // namespace zuna
