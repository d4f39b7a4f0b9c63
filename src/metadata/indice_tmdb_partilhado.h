// The shared title index of one account: rows queued for upload per provider
// list (kept in a pending file so a restart loses nothing), the upload runs
// against the account service, and the download of a list's merged batch
// (stored in a batch file). The catalogue controller owns one manager and
// drives it; a downloader is made anew for each application of the index.
#pragma once

#include "core/relogio.h"
#include "core/tarefas.h"
#include "metadata/indice_tmdb.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ClienteConta;
class ClienteHttpContador;

// GET `account-indice-tmdb` for one list, with `desde` when a batch is held.
QCoro::Task<nlohmann::ordered_json> pedirIndiceTmdb(ClienteConta &conta, std::optional<qint64> desde,
                                                    QString idAparelho, QString idLista);
// POST the rows of one list; the count the service accepted (0 when absent).
QCoro::Task<qint64> enviarLinhasIndice(ClienteConta &conta, QString idAparelho,
                                       std::vector<LinhaIndicePtr> linhas, QString idLista);

using EsperaIndice = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

struct OpcoesIndiceTmdb {
    // The folder of both kinds of file (the database's folder).
    QString pasta;
    const Relogio *relogio = nullptr; // none: the system clock
    EsperaIndice esperar;             // none: real time
    std::chrono::milliseconds esperaPausa{2000};
};

class IndiceTmdbPartilhado : public std::enable_shared_from_this<IndiceTmdbPartilhado> {
public:
    static constexpr qsizetype linhasPorEnvio = 2000;
    static constexpr int novasParaGravar = 500;

    using EnviarLinhas = std::function<QCoro::Task<qint64>(QString idLista, std::vector<LinhaIndicePtr>)>;

    IndiceTmdbPartilhado(EnviarLinhas enviar, std::function<bool()> catalogoEmPausa, OpcoesIndiceTmdb opcoes);

    // Queues rows of one list; returns at once (a file write or an upload run
    // may start behind it).
    void adicionarLinhas(const QString &idLista, const std::vector<LinhaIndicePtr> &linhas);
    // The running upload run, or a new one. A later call's `forcar` is ignored
    // while a run goes on.
    std::shared_ptr<Conclusao> sincronizar(bool forcar = false);
    // Reads the list's pending file, once per process.
    QCoro::Task<> carregarPendentes(QString idLista);
    // Rewrites the list's pending file, or deletes it when nothing waits.
    QCoro::Task<> gravarPendentes(QString idLista);

    const LinhasIndice *pendentes(const QString &idLista) const;
    bool listaParada(const QString &idLista) const { return listasParadas_.contains(idLista); }
    std::shared_ptr<LoteIndiceTmdb> lote(const QString &idLista) const { return lotes_.value(idLista); }
    void definirLote(const QString &idLista, std::shared_ptr<LoteIndiceTmdb> lote);
    bool sincronizacaoEmCurso() const { return static_cast<bool>(sincronizacaoEmCurso_); }
    qint64 totalAceites() const { return totalAceites_; }
    qint64 totalEnviadas() const { return totalEnviadas_; }
    const QString &pasta() const { return opcoes_.pasta; }

private:
    static QCoro::Task<> correrSincronizacao(std::shared_ptr<IndiceTmdbPartilhado> eu,
                                             std::shared_ptr<Conclusao> fim, bool forcar);
    QCoro::Task<> enviarPendentes(bool forcar);
    void gravarPendentesAgora(const QString &idLista);
    qint64 hoje() const;

    EnviarLinhas enviarLinhas_;
    std::function<bool()> catalogoEmPausa_;
    OpcoesIndiceTmdb opcoes_;
    const Relogio *relogio_;

    QStringList ordemPendentes_;
    QHash<QString, LinhasIndice> pendentes_;
    QHash<QString, int> novasDesdeGravacao_;
    QSet<QString> listasParadas_;
    QHash<QString, std::shared_ptr<LoteIndiceTmdb>> lotes_;
    QSet<QString> listasComPendentesLidos_;
    std::shared_ptr<Conclusao> sincronizacaoEmCurso_;
    qint64 totalAceites_ = 0;
    qint64 totalEnviadas_ = 0;
};

struct OpcoesClienteIndiceTmdb {
    QString pasta;
    // None: a client of its own.
    std::shared_ptr<ClienteHttpContador> http;
    std::chrono::milliseconds prazoFicheiro{90'000};
    // Batch files come only over https; a test's loopback server may use http.
    bool permitirHttpLocal = false;
};

// Downloads one list's batch at a time and keeps it in the list's batch file.
class ClienteIndiceTmdb {
public:
    ClienteIndiceTmdb(std::shared_ptr<ClienteConta> conta, QString idAparelho, OpcoesClienteIndiceTmdb opcoes);
    ~ClienteIndiceTmdb();

    // The list's batch after this download, or the stored one when the download
    // fails; none when the service answers without "v" or nothing is held.
    QCoro::Task<std::shared_ptr<LoteIndiceTmdb>> descarregarLote(QString idLista);

private:
    std::shared_ptr<ClienteConta> conta_;
    QString idAparelho_;
    OpcoesClienteIndiceTmdb opcoes_;
    std::shared_ptr<ClienteHttpContador> http_;
};

// The stored batch of a list (decoded on a worker thread); none when missing or unreadable.
QCoro::Task<std::shared_ptr<LoteIndiceTmdb>> lerLoteGuardado(QString pasta, QString idLista);
// Writes the batch file (encoded on a worker thread, ".tmp" then rename).
// A failure is logged and swallowed.
QCoro::Task<> gravarLoteIndice(QString pasta, QString idLista, std::shared_ptr<const LoteIndiceTmdb> lote);
// Writes `dados` to `caminho` + ".tmp", flushes, and moves it over `caminho`. Throws on failure.
void escreverPorTemporario(const QString &caminho, const QByteArray &dados);

} // namespace zuna
