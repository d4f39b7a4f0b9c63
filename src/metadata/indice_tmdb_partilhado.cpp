/*
 * Queues matched rows per provider list, uploads them to the account service, and fetches the
 * list's merged batch back. Rows enter through `adicionarLinhas`, which keeps only those that add
 * something to the queue or the held batch; one upload run at a time then moves sent rows from the
 * queue into that batch and rewrites the pending file. A download starts from the stored batch,
 * asks for what follows its seq, merges and saves. There are no locks: the worker lambdas get only
 * paths, bytes or a copy, and the maps may change across a `co_await`, so they are looked up again
 * afterwards.
 */
#include "metadata/indice_tmdb_partilhado.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "core/numero_externo.h"
#include "platform/diagnostico.h"
#include "platform/pastas_app.h"
#include "net/trabalhador.h"
#include "net/cliente_http_contador.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <filesystem>
#include <stdexcept>

namespace zuna {

namespace {

const QString funcaoIndice = QStringLiteral("account-indice-tmdb");

QCoro::Task<> esperarTempoRealIndice(std::chrono::milliseconds duracao) { co_await QCoro::sleepFor(duracao); }

QString caminhoEm(const QString &pasta, const QString &nome) { return QDir(pasta).filePath(nome); }

// A batch file is fetched only from an https address; http is allowed only to
// this machine, and only when the caller asks (tests).
bool enderecoFicheiroAceitavel(const QUrl &url, bool permitirHttpLocal) {
    // An empty host also turns away relative addresses and local file paths, which `QUrl` can
    // still count as valid.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https")) {
        return true;
    }
    if (esquema != QLatin1String("http") || !permitirHttpLocal) {
        return false;
    }
    const QHostAddress anfitriao(url.host());
    return url.host() == QLatin1String("localhost") || anfitriao.isLoopback();
}

void diagnosticoLista(const QString &causa) {
    qCInfo(zunaDiagnostico, "DiduZivo: índice TMDB da lista indisponível, afina como hoje (%s)",
           qUtf8Printable(causa));
}

} // namespace

// `conta` is held by reference across the await, so the caller must keep it alive until the task
// ends; the strings are by value and live in the coroutine's frame.
QCoro::Task<nlohmann::ordered_json> pedirIndiceTmdb(ClienteConta &conta, std::optional<qint64> desde,
                                                    QString idAparelho, QString idLista) {
    QList<QPair<QString, QString>> pares{{QStringLiteral("device_id"), idAparelho},
                                         {QStringLiteral("lista_id"), idLista}};
    // Without a held batch the parameter is left out altogether rather than sent as 0.
    if (desde) {
        pares.push_back({QStringLiteral("desde"), QString::number(*desde)});
    }
    auto pedido = conta.obter(ClienteConta::caminhoComConsulta(funcaoIndice, pares));
    nlohmann::ordered_json resposta = co_await pedido;
    co_return resposta;
}

QCoro::Task<qint64> enviarLinhasIndice(ClienteConta &conta, QString idAparelho,
                                       std::vector<LinhaIndicePtr> linhas, QString idLista) {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const auto &l : linhas) {
        lista.push_back(l->paraJson());
    }
    nlohmann::ordered_json corpo = nlohmann::ordered_json::object();
    corpo["device_id"] = idAparelho.toStdString();
    corpo["lista_id"] = idLista.toStdString();
    corpo["linhas"] = std::move(lista);
    auto pedido = conta.publicar(funcaoIndice, std::move(corpo));
    const nlohmann::ordered_json resposta = co_await pedido;
    // A missing or non-integer count reads as 0 and is no error: the caller only adds it to a
    // total, and the sent rows leave the queue whatever it says.
    qint64 aceites = 0;
    if (resposta.is_object()) {
        const auto it = resposta.find("aceites");
        if (it != resposta.end()) {
            aceites = inteiroJsonQueCabe<qint64>(*it).value_or(0);
        }
    }
    co_return aceites;
}

void escreverPorTemporario(const QString &caminho, const QByteArray &dados) {
    // The temporary sits beside its target, so the rename stays within one folder and a reader
    // finds either the old content or the new, not a half-written file.
    const QString temporario = caminho + QStringLiteral(".tmp");
    QFile f(temporario);
    if (!abrirPrivado(f, QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("não abriu " + f.errorString().toStdString());
    }
    if (f.write(dados) != dados.size() || !f.flush()) {
        // The text is taken before `close()`, which can reset the file's error.
        const std::string erro = f.errorString().toStdString();
        f.close();
        QFile::remove(temporario);
        throw std::runtime_error("não escreveu " + erro);
    }
    f.close();
    std::error_code erro;
    // `std::filesystem::rename` replaces an existing target, which `QFile::rename` refuses to do.
    // The `error_code` form does not throw, which leaves room to delete the temporary first.
    std::filesystem::rename(temporario.toStdString(), caminho.toStdString(), erro);
    if (erro) {
        QFile::remove(temporario);
        throw std::runtime_error("não moveu para o lugar: " + erro.message());
    }
}

// ---- the manager -------------------------------------------------------------------

IndiceTmdbPartilhado::IndiceTmdbPartilhado(EnviarLinhas enviar, std::function<bool()> catalogoEmPausa,
                                           OpcoesIndiceTmdb opcoes)
    : enviarLinhas_(std::move(enviar)), catalogoEmPausa_(std::move(catalogoEmPausa)),
      opcoes_(std::move(opcoes)), relogio_(opcoes_.relogio ? opcoes_.relogio : &Relogio::sistema()) {
    // The pause loop calls `esperar` without a check, and calling an empty `std::function` throws,
    // so it is filled in here.
    if (!opcoes_.esperar) {
        opcoes_.esperar = esperarTempoRealIndice;
    }
}

// The same day unit as a row's `dia`, so ages are plain subtractions: 1,728,000,000,000 ms is day
// 20000.
qint64 IndiceTmdbPartilhado::hoje() const { return diaDoEpoch(relogio_->agoraMs()); }

// The pointer leads into the hash, so use it at once: a later insertion may move the entry. Null
// means the list has had no queue yet; a queue that was emptied still gives a non-null, empty one.
const LinhasIndice *IndiceTmdbPartilhado::pendentes(const QString &idLista) const {
    auto it = pendentes_.constFind(idLista);
    return it == pendentes_.cend() ? nullptr : &*it;
}

// The batch is shared, not copied: upload runs add sent rows to this very object, and those who
// hold it see them.
void IndiceTmdbPartilhado::definirLote(const QString &idLista, std::shared_ptr<LoteIndiceTmdb> lote) {
    lotes_.insert(idLista, std::move(lote));
}

void IndiceTmdbPartilhado::adicionarLinhas(const QString &idLista, const std::vector<LinhaIndicePtr> &linhas) {
    // Once a list is stopped its new rows are dropped, not queued; nothing in this class starts it
    // again.
    if (listasParadas_.contains(idLista)) {
        return;
    }
    const qint64 dia = hoje();
    const std::shared_ptr<LoteIndiceTmdb> lote = lotes_.value(idLista);
    // `ordemPendentes_` names each queued list once, in order of first use. The test must come
    // before `pendentes_[idLista]`, which creates the entry.
    if (!pendentes_.contains(idLista)) {
        ordemPendentes_.push_back(idLista);
    }
    LinhasIndice &pendentes = pendentes_[idLista];
    int novas = 0;
    for (const LinhaIndicePtr &r : linhas) {
        const QString chave = r->chaveLinha();
        LinhaIndicePtr existente = pendentes.linha(chave);
        // A queued row takes precedence; the batch is asked only when none is queued. A batch
        // negation no longer in force counts as unknown, so the work can be reported afresh.
        if (!existente && lote) {
            LinhaIndicePtr doLote = lote->linhas.linha(chave);
            if (doLote && doLote->emVigor(dia)) {
                existente = std::move(doLote);
            }
        }
        // Equal strength does not replace: over a row of origin code 2 with an id, a new code 3
        // wins and another code 2 is ignored. The last case concerns queued negations that have
        // lapsed, which give way to a row of whatever origin; batch rows were already filtered for
        // that.
        const bool substitui = !existente || codigoOrigem(existente->origem) < codigoOrigem(r->origem) ||
                               (!existente->tmdbId && !existente->emVigor(dia));
        if (substitui) {
            pendentes.colocar(r);
            ++novas;
        }
    }
    if (novas == 0) {
        return;
    }
    // Replacements count as well as additions, so this can grow faster than the queue. With 300
    // then 250 changes it reaches 550, passes 500, and the write sets it back to 0.
    const int desdeGravacao = (novasDesdeGravacao_[idLista] += novas);
    if (pendentes.tamanho() < linhasPorEnvio) {
        if (desdeGravacao >= novasParaGravar) {
            gravarPendentesAgora(idLista);
        }
    } else {
        // No write here: the upload run rewrites the file itself when it is done with a list. The
        // returned handle can be dropped because the run keeps the manager alive.
        sincronizar(false);
    }
}

std::shared_ptr<Conclusao> IndiceTmdbPartilhado::sincronizar(bool forcar) {
    if (sincronizacaoEmCurso_) {
        return sincronizacaoEmCurso_;
    }
    // A QCoro task starts running at once and may finish inside `iniciarTarefa`, so the handle
    // must be stored first; stored afterwards, a finished run would look as if it were still
    // going. The local `fim` stays valid even when the run has already cleared the member. The
    // manager must be owned by a `shared_ptr`, or `shared_from_this` throws.
    auto fim = std::make_shared<Conclusao>();
    sincronizacaoEmCurso_ = fim;
    iniciarTarefa(correrSincronizacao(shared_from_this(), fim, forcar));
    return fim;
}

QCoro::Task<> IndiceTmdbPartilhado::correrSincronizacao(std::shared_ptr<IndiceTmdbPartilhado> eu,
                                                        std::shared_ptr<Conclusao> fim, bool forcar) {
    // An exception must not skip the lines below, or the run would stay marked as current and its
    // waiters would not be released.
    try {
        auto envio = eu->enviarPendentes(forcar);
        co_await envio;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: envio do índice TMDB interrompido. Causa: %s", e.what());
    }
    // Cleared before the waiters are told, so that one who calls `sincronizar` on waking gets a
    // new run and not this finished one.
    if (eu->sincronizacaoEmCurso_ == fim) {
        eu->sincronizacaoEmCurso_.reset();
    }
    fim->concluir();
}

QCoro::Task<> IndiceTmdbPartilhado::enviarPendentes(bool forcar) {
    const auto eu = shared_from_this();
    // A copy, because `adicionarLinhas` may append to the list while this run is suspended; lists
    // added meanwhile wait for a later run.
    const QStringList listas = ordemPendentes_;
    for (const QString &lista : listas) {
        while (true) {
            // Looked up again on each lap, since the awaits below let others change the hash. With
            // 4500 rows an unforced run sends 2000 and 2000 and leaves 500; a forced one also
            // sends the 500.
            auto it = pendentes_.find(lista);
            if (it == pendentes_.end() || it->vazio() || listasParadas_.contains(lista) ||
                (!forcar && it->tamanho() < linhasPorEnvio)) {
                break;
            }
            // Asked again before each batch; the run stays the current one for as long as the
            // pause lasts.
            while (catalogoEmPausa_ && catalogoEmPausa_()) {
                auto espera = opcoes_.esperar(opcoes_.esperaPausa);
                co_await espera;
            }
            // Taken after the pause, so it includes rows queued or replaced during it. The rows
            // remain in the queue until the upload succeeds.
            const std::vector<LinhaIndicePtr> envio = pendentes_[lista].primeiras(linhasPorEnvio);
            qint64 aceites = 0;
            try {
                auto pedido = enviarLinhas_(lista, envio);
                aceites = co_await pedido;
            } catch (const AccountApiException &e) {
                if (e.eCodigo("limite_diario")) {
                    // The daily limit stops the list but keeps its rows, which the write below
                    // puts in the pending file for a later process.
                    listasParadas_.insert(lista);
                } else if (e.eCodigo("lista_sem_provider")) {
                    listasParadas_.insert(lista);
                    // These rows are thrown away, and the write below then deletes the pending
                    // file.
                    pendentes_[lista].limpar();
                }
                // Leaves only the inner loop: this list's file is still written and the next list
                // gets its turn.
                break;
            } catch (const std::exception &) {
                // Other failures do not stop the list, so its rows are tried again in the next
                // run.
                break;
            }
            totalAceites_ += aceites;
            totalEnviadas_ += static_cast<qint64>(envio.size());
            LinhasIndice &pendentes = pendentes_[lista];
            const std::shared_ptr<LoteIndiceTmdb> lote = lotes_.value(lista);
            for (const LinhaIndicePtr &linha : envio) {
                // If a stronger row took the key during the upload, the queued row is no longer
                // the one sent, and it stays for the next batch.
                pendentes.retirarSeIgual(linha);
                // With the sent rows in the batch, `adicionarLinhas` recognises the same finding
                // later and does not queue it again.
                if (lote) {
                    // A one-row batch of sequence 0: the batch keeps its own seq.
                    lote->linhas.colocar(linha);
                }
            }
        }
        auto gravacao = gravarPendentes(lista);
        co_await gravacao;
    }
}

void IndiceTmdbPartilhado::gravarPendentesAgora(const QString &idLista) {
    // Reset before the write, even if that fails: the next try comes after another 500 changes or
    // at the end of a list's turn in an upload run.
    novasDesdeGravacao_[idLista] = 0;
    const QString caminho = caminhoEm(opcoes_.pasta, nomeFicheiroPendentes(idLista));
    try {
        auto it = pendentes_.constFind(idLista);
        if (it == pendentes_.cend() || it->vazio()) {
            // An emptied queue must not leave its old file behind, or the next start would load
            // and send those rows again.
            if (QFile::exists(caminho)) {
                QFile::remove(caminho);
            }
            return;
        }
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        for (const auto &l : it->primeiras()) {
            lista.push_back(l->paraJson());
        }
        escreverPorTemporario(caminho, QByteArray::fromStdString(lista.dump()));
    } catch (const std::exception &) {
        // The rows stay in memory; the next write tries again.
    }
}

// Does the whole write on the calling thread, without suspending, so the file is up to date when
// the call returns.
QCoro::Task<> IndiceTmdbPartilhado::gravarPendentes(QString idLista) {
    gravarPendentesAgora(idLista);
    co_return;
}

QCoro::Task<> IndiceTmdbPartilhado::carregarPendentes(QString idLista) {
    if (listasComPendentesLidos_.contains(idLista)) {
        co_return;
    }
    // Marked before the first suspension, so two calls cannot both read the file. The second
    // returns at once, even while the first is still reading.
    listasComPendentesLidos_.insert(idLista);
    const auto eu = shared_from_this();
    const QString caminho = caminhoEm(opcoes_.pasta, nomeFicheiroPendentes(idLista));
    try {
        auto leitura = emTrabalhador([caminho] {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) {
                return std::vector<LinhaIndicePtr>();
            }
            return lerLinhasPendentes(f.readAll());
        });
        const std::vector<LinhaIndicePtr> linhas = co_await leitura;
        if (linhas.empty()) {
            co_return;
        }
        // Checked after the await, because `adicionarLinhas` may have created the queue meanwhile.
        // Loaded rows neither count towards the next write nor start an upload.
        if (!pendentes_.contains(idLista)) {
            ordemPendentes_.push_back(idLista);
        }
        LinhasIndice &pendentes = pendentes_[idLista];
        for (const LinhaIndicePtr &l : linhas) {
            // Rows queued in memory meanwhile are newer than the file's.
            if (!pendentes.linha(l->chaveLinha())) {
                pendentes.colocar(l);
            }
        }
    } catch (const std::exception &) {
    }
}

// ---- batch files and the downloader -------------------------------------------------

QCoro::Task<std::shared_ptr<LoteIndiceTmdb>> lerLoteGuardado(QString pasta, QString idLista) {
    const QString caminho = caminhoEm(pasta, nomeFicheiroLote(idLista));
    auto leitura = emTrabalhador([caminho]() -> std::shared_ptr<LoteIndiceTmdb> {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            return nullptr;
        }
        auto lote = lerLoteIndice(f.readAll());
        return lote ? std::make_shared<LoteIndiceTmdb>(std::move(*lote)) : nullptr;
    });
    std::shared_ptr<LoteIndiceTmdb> lote = co_await leitura;
    co_return lote;
}

QCoro::Task<> gravarLoteIndice(QString pasta, QString idLista, std::shared_ptr<const LoteIndiceTmdb> lote) {
    if (!lote) {
        co_return;
    }
    // The manager may merge sent rows into its batch while the worker encodes:
    // the worker gets a copy of its own (the rows themselves are immutable).
    auto copia = std::make_shared<const LoteIndiceTmdb>(*lote);
    const QString caminho = caminhoEm(pasta, nomeFicheiroLote(idLista));
    try {
        auto escrita = emTrabalhador([copia, caminho] {
            escreverPorTemporario(caminho, QByteArray::fromStdString(copia->paraJson().dump()));
            return true;
        });
        co_await escrita;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: não foi possível guardar o índice TMDB (%s)", e.what());
    }
}

ClienteIndiceTmdb::ClienteIndiceTmdb(std::shared_ptr<ClienteConta> conta, QString idAparelho,
                                     OpcoesClienteIndiceTmdb opcoes)
    : conta_(std::move(conta)), idAparelho_(std::move(idAparelho)), opcoes_(std::move(opcoes)),
      http_(opcoes_.http ? opcoes_.http
                         : std::make_shared<ClienteHttpContador>(nullptr,
                                                                 ClienteHttpContador::AgenteUtilizador::predefinido)) {}

ClienteIndiceTmdb::~ClienteIndiceTmdb() = default;

QCoro::Task<std::shared_ptr<LoteIndiceTmdb>> ClienteIndiceTmdb::descarregarLote(QString idLista) {
    // Copied to locals before the first suspension, so the rest of the download does not touch
    // `this` and the client object may go away meanwhile.
    const auto conta = conta_;
    const auto http = http_;
    const QString idAparelho = idAparelho_;
    const OpcoesClienteIndiceTmdb opcoes = opcoes_;
    // Declared outside the `try` so that the return after the handlers can still give the stored
    // batch.
    std::shared_ptr<LoteIndiceTmdb> guardado;
    try {
        auto leitura = lerLoteGuardado(opcoes.pasta, idLista);
        guardado = co_await leitura;
        std::optional<qint64> desde;
        if (guardado) {
            desde = guardado->seq;
        }
        auto primeiro = pedirIndiceTmdb(*conta, desde, idAparelho, idLista);
        nlohmann::ordered_json resposta = co_await primeiro;
        // An answer without "v" gives none, even when a stored batch was read; the failures
        // further down give the stored one instead.
        if (!resposta.is_object() || !resposta.contains("v")) {
            co_return std::shared_ptr<LoteIndiceTmdb>();
        }
        std::shared_ptr<LoteIndiceTmdb> doFicheiro;
        // The service may answer with the address of a full batch file instead of rows. The file
        // is then the new base, and a second request asks for what came after its seq.
        const auto ficheiro = resposta.find("ficheiro");
        if (ficheiro != resposta.end() && ficheiro->is_string()) {
            const QUrl url(QString::fromStdString(ficheiro->get<std::string>()));
            if (!enderecoFicheiroAceitavel(url, opcoes.permitirHttpLocal)) {
                diagnosticoLista(QStringLiteral("endereço do ficheiro recusado"));
                co_return guardado;
            }
            PedidoHttp pedido;
            pedido.url = url;
            pedido.prazo = opcoes.prazoFicheiro;
            pedido.limiteCorpo = limiteLoteComprimido;
            pedido.contarAtividade = false;
            // A file address from the service: it carries no key or device id
            // in its headers, and storage may hand it to another server.
            pedido.redirecoes = Redirecoes::qualquerServidor;
            auto envio = http->enviar(std::move(pedido));
            const RespostaHttp r = co_await envio;
            if (r.estado != 200) {
                co_return guardado;
            }
            const QByteArray corpo = r.corpo;
            auto descodificacao = emTrabalhador([corpo] { return LoteIndiceTmdb::deBytesComprimidos(corpo); });
            std::optional<LoteIndiceTmdb> lote = co_await descodificacao;
            if (!lote) {
                co_return guardado;
            }
            doFicheiro = std::make_shared<LoteIndiceTmdb>(std::move(*lote));
            auto segundo = pedirIndiceTmdb(*conta, doFicheiro->seq, idAparelho, idLista);
            resposta = co_await segundo;
        }
        std::optional<LoteIndiceTmdb> novo;
        if (resposta.is_object()) {
            const auto linhas = resposta.find("linhas");
            if (linhas != resposta.end() && linhas->is_array()) {
                novo = LoteIndiceTmdb::deJson(resposta);
            }
        }
        std::shared_ptr<LoteIndiceTmdb> escolhido;
        // The file's batch takes the place of the stored one, which is not merged in; only the
        // newer rows join it.
        if (novo && doFicheiro) {
            juntarLoteIndice(*doFicheiro, *novo);
            escolhido = doFicheiro;
        } else if (novo) {
            // A seq that went backwards cannot extend ours: holding 40 and receiving 3, the batch
            // is replaced. Receiving 45 merges the rows and moves the seq to 45.
            if (!guardado || novo->seq < guardado->seq) {
                // The service started the list over: its batch replaces ours.
                escolhido = std::make_shared<LoteIndiceTmdb>(std::move(*novo));
            } else if (novo->seq == guardado->seq && novo->linhas.vazio()) {
                // The same seq and no rows means nothing changed, so the file is not rewritten.
                co_return guardado;
            } else {
                juntarLoteIndice(*guardado, *novo);
                escolhido = guardado;
            }
        } else if (doFicheiro) {
            escolhido = doFicheiro;
        } else {
            co_return guardado;
        }
        // A failed save is swallowed there, so the caller still gets the merged batch.
        auto gravacao = gravarLoteIndice(opcoes.pasta, idLista, escolhido);
        co_await gravacao;
        co_return escolhido;
    } catch (const AccountApiException &e) {
        diagnosticoLista(e.texto());
    } catch (const FalhaHttp &e) {
        diagnosticoLista(e.texto());
    } catch (const std::exception &e) {
        diagnosticoLista(QString::fromUtf8(e.what()));
    }
    co_return guardado;
}

} // namespace zuna
