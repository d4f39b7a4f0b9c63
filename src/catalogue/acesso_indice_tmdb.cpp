/*
 * Makes the shared index manager on first need and feeds it rows from confirmed titles. The
 * manager sends its rows back out through a callback bound to one account client and one device
 * id. A separate helper picks out which sources of a film or series group are provider lists.
 */
#include "catalogue/acesso_indice_tmdb.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "catalogue/identificadores.h"
#include "core/armazenamento.h"
#include "core/relogio.h"

namespace zuna {

namespace {

// The parameters are taken by value so the coroutine owns them while suspended; `conta` keeps
// alive the client that the upload uses by reference. Without a client, the exception reaches
// whoever awaits the task.
QCoro::Task<qint64> enviarLinhasPelaConta(std::shared_ptr<ClienteConta> conta, QString idAparelho,
                                          QString idLista, std::vector<LinhaIndicePtr> linhas) {
    if (!conta) {
        throw AccountApiException::naoConfigurado();
    }
    auto envio = enviarLinhasIndice(*conta, idAparelho, std::move(linhas), idLista);
    const qint64 aceites = co_await envio;
    co_return aceites;
}

} // namespace

AcessoIndiceTmdb::AcessoIndiceTmdb(const Relogio &relogio, std::function<bool()> catalogoEmPausa)
    : relogio_(relogio), catalogoEmPausa_(std::move(catalogoEmPausa)) {}

// Once made, the manager is returned whatever id is passed, even none. The client, options and
// device id are read only at creation, so they must be set before the first call that has an id.
std::shared_ptr<IndiceTmdbPartilhado> AcessoIndiceTmdb::indice(const std::optional<QString> &idAparelhoAtual) {
    if (indice_) {
        return indice_;
    }
    if (!idAparelhoAtual) {
        return nullptr;
    }
    const QString idAparelho = *idAparelhoAtual;
    const std::shared_ptr<ClienteConta> conta = clienteConta_;
    // Defaults are filled in on a copy, leaving `opcoes_` as it was set. The default clock is kept
    // by pointer.
    OpcoesIndiceTmdb opcoes = opcoes_;
    if (opcoes.pasta.isEmpty()) {
        opcoes.pasta = pastaBaseDados();
    }
    if (!opcoes.relogio) {
        opcoes.relogio = &relogio_;
    }
    indice_ = std::make_shared<IndiceTmdbPartilhado>(
        [conta, idAparelho](QString idLista, std::vector<LinhaIndicePtr> linhas) {
            return enviarLinhasPelaConta(conta, idAparelho, std::move(idLista), std::move(linhas));
        },
        catalogoEmPausa_, std::move(opcoes));
    return indice_;
}

// The cheap checks come first, so a title without a dedupe key or outside the provider lists never
// causes the manager to be made.
void AcessoIndiceTmdb::registarFicha(const Titulo &titulo, qint64 tmdbId, const QStringList &listasDoFornecedor,
                                     const std::optional<QString> &idAparelho) {
    if (!titulo.chaveDedupe || titulo.chaveDedupe->isEmpty()) {
        return;
    }
    const QString lista = fonteDoId(titulo.id);
    if (!listasDoFornecedor.contains(lista)) {
        return;
    }
    const auto indice = this->indice(idAparelho);
    if (!indice) {
        return;
    }
    const TipoIndice tipo = titulo.tipo == TipoTitulo::filme ? TipoIndice::filme : TipoIndice::serie;
    const auto linha =
        criarLinhaIndice(*titulo.chaveDedupe, OrigemIndice::ficha, relogio_.agoraMs(), tipo, tmdbId, std::nullopt);
    // No row may come back for these values, and then nothing is added.
    if (linha) {
        indice->adicionarLinhas(lista, {std::make_shared<const LinhaIndice>(*linha)});
    }
}

QStringList fontesDoFornecedorNoGrupo(const QStringList &listasDoFornecedor, const GrupoFilmes *filmes,
                                      const GrupoSeries *series) {
    QStringList r;
    if (listasDoFornecedor.isEmpty()) {
        return r;
    }
    // Keeps first-seen order without duplicates: with lists A and B, entries from B, X, B, A give
    // B, A.
    auto juntar = [&listasDoFornecedor, &r](const QString &fonte) {
        if (!r.contains(fonte) && listasDoFornecedor.contains(fonte)) {
            r.push_back(fonte);
        }
    };
    if (filmes) {
        for (const FilmeListagem &e : filmes->entradas) {
            juntar(e.idFonte);
        }
    }
    if (series) {
        for (const SerieListagem &e : series->entradas) {
            juntar(e.idFonte);
        }
    }
    return r;
}

} // namespace zuna
