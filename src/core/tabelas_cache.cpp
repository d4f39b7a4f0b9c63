/*
 * Stores and reads the program's cached data in SQLite: large JSON texts cut into numbered parts,
 * and smaller rows such as subtitles, details, resolutions and deferred records. Readers hand a
 * closure to the database object and await its result; stored versions are matched in the queries,
 * so rows of another version read as missing. GravacaoPartes replaces a set of parts with few
 * writes: lote may be called several times with batches, then concluir moves the changed parts
 * into place and checks that the set is whole. Fast-home writes share a process-wide register of
 * request numbers, so that a late write does not replace a newer one.
 */
#include "core/tabelas_cache.h"
#include "platform/diagnostico.h"

#include "core/numero_externo.h"
#include "core/tarefas.h"
#include "platform/profundidade_json.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

namespace zuna {

using namespace limitesCache;

// ---- Snapshots ----

void gravarPartesSnapshot(Ligacao &transacao, const QString &conta, const QString &fingerprint,
                          const QStringList &partes, qint64 guardadoEm) {
    // The old set goes first, so a shorter new one leaves no old parts at its end. No transaction
    // is opened here: the delete and the inserts hold together only through the one the caller
    // runs them in.
    transacao.executar(QStringLiteral("DELETE FROM snapshots WHERE conta = ?"), {conta});
    Instrucao inserir(
        transacao.bruta(),
        QStringLiteral("INSERT OR REPLACE INTO snapshots (conta, parte, fingerprint, meta_versao, "
                       "saved_at, json) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int parte = 0; parte < partes.size(); ++parte) {
        inserir.ligarTodos({conta, parte, fingerprint, versaoSnapshot, guardadoEm, partes.at(parte)});
        inserir.avancar();
        // SQLite takes new values only on a statement that has been reset, so this must come
        // before the next part is bound.
        inserir.reiniciar();
    }
}

// Changed parts wait under this key until concluir copies them over the real one. Queries for the
// real key do not match them, so a store cut short halfway leaves the old set readable.
QString chaveProvisoria(const QString &chave) {
    // No account key or source id starts with a control character.
    return u'\x01' + chave;
}

// ---- Sets of parts ----

namespace {

// The statements one table needs, so that GravacaoPartes can run the same steps on either table.
// The field comments give the order in which the values are bound. The sets below are filled by
// position, so a new field must be added at the same place in both.
struct SqlPartes {
    QString ler;     // the stored part's text: key, parte
    QString existe;  // whether part 0 is stored: key
    QString inserir; // key, parte, json
    QString mover;   // the waiting parts into place: key, provisional key
    QString apagarChave;
    QString apagarDesde; // key, first part number to go
    QString carimbar;    // the time of writing (and fingerprint) on every row: key
    QString alemDoFim;   // whether a part from a number on is stored: key, number
    QString contar;      // the stored parts: key
};

// The version is written into the texts and not bound, so callers pass only keys, numbers and
// content. The copying statement takes the target key first and the source key second. The
// stamping statements use IS NOT, which also compares NULL, to leave alone the rows that already
// carry the new values.
const SqlPartes &sqlDe(GravacaoPartes::Tabela tabela) {
    static const SqlPartes snapshots{
        QStringLiteral("SELECT json FROM snapshots WHERE conta = ? AND parte = ? AND meta_versao = %1").arg(versaoSnapshot),
        QStringLiteral("SELECT 1 FROM snapshots WHERE conta = ? AND parte = 0 AND meta_versao = %1").arg(versaoSnapshot),
        QStringLiteral("INSERT OR REPLACE INTO snapshots (conta, parte, fingerprint, meta_versao, saved_at, json) "
                       "VALUES (?, ?, ?, %1, ?, ?)")
            .arg(versaoSnapshot),
        QStringLiteral("INSERT OR REPLACE INTO snapshots (conta, parte, fingerprint, meta_versao, saved_at, json) "
                       "SELECT ?, parte, fingerprint, meta_versao, saved_at, json FROM snapshots WHERE conta = ?"),
        QStringLiteral("DELETE FROM snapshots WHERE conta = ?"),
        QStringLiteral("DELETE FROM snapshots WHERE conta = ? AND parte >= ?"),
        QStringLiteral("UPDATE snapshots SET saved_at = ?, fingerprint = ? WHERE conta = ? AND "
                       "(saved_at IS NOT ? OR fingerprint IS NOT ?)"),
        QStringLiteral("SELECT 1 FROM snapshots WHERE conta = ? AND parte >= ? LIMIT 1"),
        QStringLiteral("SELECT COUNT(*) FROM snapshots WHERE conta = ? AND meta_versao = %1").arg(versaoSnapshot),
    };
    // This table has no fingerprint, so inserting binds four values instead of five and stamping
    // three instead of five; inserir and concluir branch on the table for that reason.
    static const SqlPartes listagens{
        QStringLiteral("SELECT json FROM listagens WHERE fonte = ? AND parte = ? AND versao = %1").arg(versaoListagem),
        QStringLiteral("SELECT 1 FROM listagens WHERE fonte = ? AND parte = 0 AND versao = %1").arg(versaoListagem),
        QStringLiteral("INSERT OR REPLACE INTO listagens (fonte, parte, versao, guardado_em, json) "
                       "VALUES (?, ?, %1, ?, ?)")
            .arg(versaoListagem),
        QStringLiteral("INSERT OR REPLACE INTO listagens (fonte, parte, versao, guardado_em, json) "
                       "SELECT ?, parte, versao, guardado_em, json FROM listagens WHERE fonte = ?"),
        QStringLiteral("DELETE FROM listagens WHERE fonte = ?"),
        QStringLiteral("DELETE FROM listagens WHERE fonte = ? AND parte >= ?"),
        QStringLiteral("UPDATE listagens SET guardado_em = ? WHERE fonte = ? AND guardado_em IS NOT ?"),
        QStringLiteral("SELECT 1 FROM listagens WHERE fonte = ? AND parte >= ? LIMIT 1"),
        QStringLiteral("SELECT COUNT(*) FROM listagens WHERE fonte = ? AND versao = %1").arg(versaoListagem),
    };
    return tabela == GravacaoPartes::Tabela::snapshots ? snapshots : listagens;
}

} // namespace

GravacaoPartes::GravacaoPartes(Tabela tabela, QString chave, QString fingerprint, qint64 guardadoEm)
    : tabela_(tabela), chave_(std::move(chave)), fingerprint_(std::move(fingerprint)), guardadoEm_(guardadoEm) {}

// Compares bytes, not JSON meaning. A part that is missing, null or of another version counts as
// different and so gets written.
bool GravacaoPartes::igualAGuardada(Ligacao &transacao, int parte, QByteArrayView texto) const {
    Instrucao ler(transacao.bruta(), sqlDe(tabela_).ler);
    ler.ligar(1, chave_).ligar(2, parte);
    if (!ler.avancar() || ler.nula(0)) {
        return false;
    }
    // The view points into the statement's current row, so it must be used before the statement
    // moves on or is destroyed.
    const QByteArrayView guardada = ler.vistaUtf8(0);
    // Equal sizes are checked first, and the empty case skips memcmp, which must not be given null
    // pointers even for zero bytes.
    return guardada.size() == texto.size() &&
           (texto.isEmpty() || std::memcmp(guardada.data(), texto.data(), std::size_t(texto.size())) == 0);
}

// Takes the key as a parameter because the row goes either to the real key or to the provisional
// one. Binding positions after the second differ between the tables: the fingerprint shifts the
// time and the text by one.
void GravacaoPartes::inserir(Ligacao &transacao, const QString &chave, int parte, const QByteArray &texto) {
    Instrucao inserir(transacao.bruta(), sqlDe(tabela_).inserir);
    inserir.ligar(1, chave).ligar(2, parte);
    if (tabela_ == Tabela::snapshots) {
        inserir.ligar(3, fingerprint_).ligar(4, guardadoEm_).ligarUtf8(5, texto);
    } else {
        inserir.ligar(3, guardadoEm_).ligarUtf8(4, texto);
    }
    inserir.avancar();
    ++escritas_;
}

void GravacaoPartes::lote(Ligacao &transacao, const QList<QByteArray> &partes, int primeira) {
    const SqlPartes &sql = sqlDe(tabela_);
    // Decided once, on the first batch, and kept for the rest. With no part 0 of the current
    // version there is no set to protect, so parts go straight under the real key; otherwise
    // changed parts wait under the provisional key.
    if (!direto_) {
        direto_ = !transacao.lerInteiro(sql.existe, {chave_}).has_value();
        // What an interrupted earlier store left waiting goes.
        transacao.executar(sql.apagarChave, {chaveProvisoria(chave_)});
    }
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const int parte = primeira + int(i);
        // Part 0 is held in memory and written by concluir, after the others. Its row is what
        // marks a set as stored, so a first store that stops halfway is not taken for a finished
        // one.
        if (parte == 0) {
            parte0_ = partes.at(i);
            continue;
        }
        // Unchanged parts cost a read but no write. If parts 1 to 3 are stored and only part 2
        // differs, mudadas_ ends as [2] and one row is inserted. After an interrupted first store,
        // parts already in place are skipped in the same way.
        if (igualAGuardada(transacao, parte, partes.at(i))) {
            continue;
        }
        inserir(transacao, *direto_ ? chave_ : chaveProvisoria(chave_), parte, partes.at(i));
        mudadas_.push_back(parte);
    }
}

// Finishes the set. The total counts part 0 too, so a total of 3 means parts 0, 1 and 2. The order
// matters: compare, move the waiting parts, write part 0, cut the tail, count, and then stamp the
// rows. Call it once the batches are in, because parts that were not handed to lote are taken as
// already stored and the count fails if they are not.
void GravacaoPartes::concluir(Ligacao &transacao, int total, std::optional<QByteArray> parte0,
                              const std::function<bool(QByteArrayView, QByteArrayView)> &equivalentes) {
    const SqlPartes &sql = sqlDe(tabela_);
    // Makes the same decision as lote, for a set that had no batch, such as one made of part 0
    // alone.
    if (!direto_) {
        direto_ = !transacao.lerInteiro(sql.existe, {chave_}).has_value();
        transacao.executar(sql.apagarChave, {chaveProvisoria(chave_)});
    }
    // A part 0 given here wins over one that came in a batch.
    if (parte0) {
        parte0_ = std::move(parte0);
    }
    // The stored part 0, when a set is stored.
    std::optional<QByteArray> guardada0;
    if (!*direto_) {
        Instrucao ler(transacao.bruta(), sql.ler);
        ler.ligar(1, chave_).ligar(2, 0);
        if (ler.avancar() && !ler.nula(0)) {
            // Copied because the view dies with the statement at the end of this block, while the
            // text is compared further down.
            guardada0 = QByteArray(ler.vistaUtf8(0).data(), ler.vistaUtf8(0).size());
        }
    }
    // Stored parts the new set no longer has.
    const bool alemDoFim = transacao.lerInteiro(sql.alemDoFim, {chave_, total}).has_value();
    // The caller's comparison can accept texts that differ in bytes. It only decides whether the
    // whole store can be skipped; once something else has changed, the byte comparison below
    // decides whether part 0 is written again.
    const bool parte0Igual = guardada0 && parte0_ && (equivalentes ? equivalentes(*guardada0, *parte0_) : *guardada0 == *parte0_);
    // With no changed part, no surplus part and an equivalent part 0, the function leaves without
    // a write: the stored rows keep their old time and fingerprint, and nadaMudou_ records that.
    if (!*direto_ && mudadas_.isEmpty() && !alemDoFim && (parte0Igual || (!parte0_ && total == 0))) {
        nadaMudou_ = true;
        return;
    }
    // In direct mode the parts are already under the real key. Otherwise the copy replaces just
    // the changed numbers, and the waiting rows are then deleted so that they do not stay as a
    // second copy.
    if (!*direto_ && !mudadas_.isEmpty()) {
        transacao.executar(sql.mover, {chave_, chaveProvisoria(chave_)});
        transacao.executar(sql.apagarChave, {chaveProvisoria(chave_)});
    }
    if (parte0_ && !(guardada0 && *guardada0 == *parte0_)) {
        inserir(transacao, chave_, 0, *parte0_);
    }
    // Numbers start at 0, so the first one to go equals the total: with a total of 3, parts 3 and
    // above are deleted.
    transacao.executar(sql.apagarDesde, {chave_, total});
    // The parts left as they were must still be there (a sign-out in between
    // empties the tables): a set with a gap would read as a shorter one.
    if (transacao.lerInteiro(sql.contar, {chave_}).value_or(0) != total) {
        // Example with a total of 4: parts 1 and 3 were found equal and skipped, and 0 and 2 were
        // written. If the table was emptied in between, the count is 2 instead of 4 and the store
        // fails here.
        throw ErroBaseDados("as partes guardadas mudaram durante a gravação", 0);
    }
    // Parts that were not rewritten still carry the earlier time and fingerprint, so the whole set
    // is brought to the same values. They are bound twice: once to set them and once to find the
    // rows that differ.
    if (tabela_ == Tabela::snapshots) {
        transacao.executar(sql.carimbar, {guardadoEm_, fingerprint_, chave_, guardadoEm_, fingerprint_});
    } else {
        transacao.executar(sql.carimbar, {guardadoEm_, chave_, guardadoEm_});
    }
}

namespace {
// Shared by the single-part reader and the fallback of the batch reader; both bind the account,
// the version and the part, in that order.
const QString sqlParteSnapshot =
    QStringLiteral("SELECT json FROM snapshots WHERE conta = ? AND meta_versao = ? AND parte = ? LIMIT 1");
} // namespace

QCoro::Task<std::optional<QString>> lerParteSnapshot(std::shared_ptr<BaseDados> bd, QString conta,
                                                     int parte) {
    // The parameters are taken by value so that they live in the coroutine across the wait, and
    // the closure has its own copies. The other readers here work the same way.
    auto tarefa1 = bd->executar([conta, parte](Ligacao &l) {
        return l.lerTexto(sqlParteSnapshot, {conta, versaoSnapshot, parte});
    });
    co_return co_await tarefa1;
}

namespace {
// The stored bytes of one part's text, read straight into a buffer of our own:
// reading the column first makes SQLite build a copy of the whole text (a large
// fresh allocation for every part) that would then be copied again. Only a
// UTF-8 file keeps a text's bytes as they are returned; anything else, or a
// row the incremental reader cannot open, gives nullopt and the caller reads the column.
std::optional<QByteArray> lerTextoDireto(sqlite3 *bd, sqlite3_int64 linha, qsizetype folga) {
    sqlite3_blob *blob = nullptr;
    // The zero asks for read-only access. Closing a null handle does nothing in SQLite, so the
    // failure path can close without testing it.
    if (sqlite3_blob_open(bd, "main", "snapshots", "json", linha, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const int bytes = sqlite3_blob_bytes(blob);
    QByteArray r;
    // Room for folga more bytes is reserved before the size is set, so the caller can append that
    // much without another allocation: 1000 bytes with a folga of 64 give a size of 1000 and a
    // capacity of at least 1064.
    r.reserve(qsizetype(bytes) + folga);
    r.resize(bytes);
    const int codigo = bytes > 0 ? sqlite3_blob_read(blob, r.data(), bytes, 0) : SQLITE_OK;
    // Closed before the result is tested, so the handle is released on both paths.
    sqlite3_blob_close(blob);
    if (codigo != SQLITE_OK) {
        return std::nullopt;
    }
    return r;
}
} // namespace

QCoro::Task<QList<QByteArray>> lerPartesSnapshotUtf8(std::shared_ptr<BaseDados> bd, QString conta, int primeira,
                                                     int maximo, qsizetype folga) {
    // Reads consecutive parts and stops at the first that is missing or null, so the list has no
    // gaps and item i is part primeira + i. Asking for 3 parts from 4 when only 4 and 5 are stored
    // gives two items. A list shorter than maximo therefore means that the run of parts ended.
    auto tarefa = bd->executar([conta, primeira, maximo, folga](Ligacao &l) {
        QList<QByteArray> partes;
        const bool direto = l.lerTexto(QStringLiteral("PRAGMA encoding")) == QStringLiteral("UTF-8");
        // Fetches the row number and a null test, not the text, so that the large column is left
        // to the incremental reader.
        Instrucao ler(l.bruta(), QStringLiteral("SELECT rowid, json IS NULL FROM snapshots WHERE conta = ? AND "
                                                "meta_versao = ? AND parte = ? LIMIT 1"));
        // Prepared on the first part that needs the slower path, then reused for later ones.
        std::optional<Instrucao> lerColuna;
        for (int parte = primeira; parte < primeira + maximo; ++parte) {
            ler.ligarTodos({conta, versaoSnapshot, parte});
            if (!ler.avancar() || ler.inteiro(1) != 0) {
                break;
            }
            std::optional<QByteArray> texto =
                direto ? lerTextoDireto(l.bruta(), ler.inteiro(0), folga) : std::nullopt;
            // The row number has been read by now; after the reset the row is gone and the
            // statement can take the next part.
            ler.reiniciar();
            if (!texto) {
                if (!lerColuna) {
                    lerColuna.emplace(l.bruta(), sqlParteSnapshot);
                }
                lerColuna->ligarTodos({conta, versaoSnapshot, parte});
                if (!lerColuna->avancar() || lerColuna->nula(0)) {
                    break;
                }
                texto = lerColuna->utf8(0, folga);
                lerColuna->reiniciar();
            }
            partes.append(std::move(*texto));
        }
        return partes;
    });
    co_return co_await tarefa;
}

QCoro::Task<qint64> contarPartesSnapshot(std::shared_ptr<BaseDados> bd, QString conta) {
    auto tarefa2 = bd->executar([conta](Ligacao &l) {
        return l
            .lerInteiro(
                QStringLiteral("SELECT COUNT(*) AS n FROM snapshots WHERE conta = ? AND meta_versao = ?"),
                {conta, versaoSnapshot})
            .value_or(0);
    });
    co_return co_await tarefa2;
}

// ---- Listings ----

void gravarPartesListagem(Ligacao &transacao, const QString &fonte, const QStringList &partes,
                          qint64 guardadoEm) {
    // With the source's rows deleted first, a plain INSERT is enough. As with snapshots, the
    // caller's transaction is what joins the delete to the inserts.
    transacao.executar(QStringLiteral("DELETE FROM listagens WHERE fonte = ?"), {fonte});
    Instrucao inserir(transacao.bruta(),
                      QStringLiteral("INSERT INTO listagens (fonte, parte, versao, guardado_em, "
                                     "json) VALUES (?, ?, ?, ?, ?)"));
    for (int parte = 0; parte < partes.size(); ++parte) {
        inserir.ligarTodos({fonte, parte, versaoListagem, guardadoEm, partes.at(parte)});
        inserir.avancar();
        inserir.reiniciar();
    }
}

QCoro::Task<std::optional<QString>> lerParteListagem(std::shared_ptr<BaseDados> bd, QString fonte,
                                                     int parte) {
    // The version is part of the condition, so a listing stored in another format reads as absent
    // instead of being parsed wrongly.
    auto tarefa3 = bd->executar([fonte, parte](Ligacao &l) {
        return l.lerTexto(
            QStringLiteral("SELECT json FROM listagens WHERE fonte = ? AND versao = ? AND parte = ? "
                           "LIMIT 1"),
            {fonte, versaoListagem, parte});
    });
    co_return co_await tarefa3;
}

// ---- Fast home ----

QStringList partirHomeRapida(const std::vector<ObjetoJson> &itens) {
    // Cuts the list between items, so that each part is a complete JSON array that can be parsed
    // alone. No items give no parts, and items beyond the last allowed part are dropped.
    QStringList partes;
    QString atual = QStringLiteral("[");
    bool temItens = false;
    for (const auto &item : itens) {
        const QString codificado = QString::fromStdString(item.dump());
        // The 2 stands for the comma before the item and the bracket that closes the part. Were
        // the limit 100, a part of 90 characters could take an item of 8 (90 + 8 + 2 = 100) but
        // not one of 9. An item too large for the limit still gets a part of its own, because an
        // empty part is not closed.
        if (temItens && atual.size() + codificado.size() + 2 > caracteresPorParte) {
            atual.append(u']');
            partes.append(atual);
            if (partes.size() >= partesHomeRapida) {
                return partes;
            }
            atual = QStringLiteral("[");
            temItens = false;
        }
        if (temItens) {
            atual.append(u',');
        }
        atual.append(codificado);
        temItens = true;
    }
    if (temItens && partes.size() < partesHomeRapida) {
        atual.append(u']');
        partes.append(atual);
    }
    return partes;
}

namespace {
// The newest fast-home write asked for, per account. Writes start from many
// page changes and wait on the database's open, and one that waited longer
// can reach the database after a newer one: it then leaves the newer in place.
struct PedidosHomeRapida {
    // Guards both fields below, which are used when a write is asked for and again inside the
    // database task.
    std::mutex trinco;
    QHash<QString, quint64> ultimo;
    // One counter serves the different accounts; the numbers are only compared for equality with
    // the account's latest entry.
    quint64 proximo = 0;
};
PedidosHomeRapida &pedidosHomeRapida() {
    static PedidosHomeRapida p;
    return p;
}
} // namespace

// Gives true when the parts were stored, when there was nothing to store, and when a newer request
// took precedence; a failure is logged and gives false. An empty list leaves the stored home
// untouched instead of clearing it.
QCoro::Task<bool> gravarHomeRapida(QString conta, std::vector<ObjetoJson> itens) {
    try {
        const QStringList partes = partirHomeRapida(itens);
        if (partes.isEmpty()) {
            co_return true;
        }
        quint64 pedido = 0;
        {
            // The number is taken before the first wait, so it follows the order of the requests
            // and not the order in which they reach the database. The block releases the lock
            // before the coroutine suspends.
            PedidosHomeRapida &p = pedidosHomeRapida();
            std::lock_guard trinco(p.trinco);
            pedido = ++p.proximo;
            p.ultimo.insert(conta, pedido);
        }
        auto bd = co_await abrirBaseDados();
        auto tarefa4 = bd->executar([conta, partes, pedido](Ligacao &l) {
            {
                PedidosHomeRapida &p = pedidosHomeRapida();
                std::lock_guard trinco(p.trinco);
                // Example: an account asks for writes 7 and 8, and 8 arrives first. When 7 runs it
                // finds 8 registered and returns before touching the table.
                if (p.ultimo.value(conta) != pedido) {
                    return;
                }
            }
            // The reader makes the same call, so neither side relies on the other having run
            // first.
            garantirTabelaHomeRapida(l);
            // The delete and the inserts are one transaction, so a failure midway does not leave
            // the account with part of its home.
            l.emTransacao([&] {
                l.executar(QStringLiteral("DELETE FROM home_rapida_partes WHERE conta = ?"), {conta});
                Instrucao inserir(l.bruta(), QStringLiteral("INSERT INTO home_rapida_partes (conta, parte, "
                                                            "meta_versao, json) VALUES (?, ?, ?, ?)"));
                for (int parte = 0; parte < partes.size(); ++parte) {
                    inserir.ligarTodos({conta, parte, versaoHomeRapida, partes.at(parte)});
                    inserir.avancar();
                    inserir.reiniciar();
                }
            });
        });
        co_await tarefa4;
        co_return true;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a gravar a Home rápida. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
    }
    co_return false;
}

QCoro::Task<QStringList> lerHomeRapida(std::shared_ptr<BaseDados> bd, QString conta) {
    auto tarefa5 = bd->executar([conta](Ligacao &l) {
        garantirTabelaHomeRapida(l);
        QStringList partes;
        Instrucao ler(l.bruta(), QStringLiteral("SELECT json FROM home_rapida_partes WHERE conta = ? AND "
                                                "meta_versao = ? AND parte = ? LIMIT 1"));
        // The number of parts is not stored, so the loop asks for 0, 1, 2 and so on until one is
        // missing. Each text returned is a JSON array of its own.
        for (int parte = 0;; ++parte) {
            ler.ligarTodos({conta, versaoHomeRapida, parte});
            if (!ler.avancar()) {
                break;
            }
            partes.append(ler.texto(0));
            ler.reiniciar();
        }
        return partes;
    });
    co_return co_await tarefa5;
}

// ---- Subtitles ----

QCoro::Task<> CacheLegendas::guardar(QString chave, QString texto) const {
    // A longer text is skipped without telling the caller; the length is in UTF-16 units, not
    // bytes.
    if (texto.size() > caracteresPorLegenda) {
        co_return;
    }
    try {
        auto bd = co_await abrirBaseDados();
        const qint64 agora = relogio_.agoraMs();
        auto tarefa6 = bd->executar([chave, texto, agora](Ligacao &l) {
            l.executar(
                QStringLiteral("INSERT OR REPLACE INTO legendas (chave, texto, usado_em) VALUES (?, ?, ?)"),
                {chave, texto, agora});
            // Runs after the insert, so the new subtitle takes part in the count. When the cache
            // was full, the insert makes one row too many and the one unused for longest goes.
            l.executar(
                QStringLiteral("DELETE FROM legendas WHERE chave NOT IN (SELECT chave FROM legendas ORDER "
                               "BY usado_em DESC LIMIT ?)"),
                {legendasGuardadas});
        });
        co_await tarefa6;
    } catch (...) {
        // A subtitle that is not cached is simply downloaded again.
    }
}

QCoro::Task<std::optional<QString>> CacheLegendas::ler(QString chave) const {
    try {
        auto bd = co_await abrirBaseDados();
        const qint64 agora = relogio_.agoraMs();
        auto tarefa7 = bd->executar([chave, agora](Ligacao &l) -> std::optional<QString> {
            auto texto =
                l.lerTexto(QStringLiteral("SELECT texto FROM legendas WHERE chave = ? LIMIT 1"), {chave});
            // Reading renews the time of use, which turns the trimming in guardar into least
            // recently used instead of oldest stored. A miss writes nothing.
            if (texto) {
                l.executar(QStringLiteral("UPDATE legendas SET usado_em = ? WHERE chave = ?"),
                           {agora, chave});
            }
            return texto;
        });
        co_return co_await tarefa7;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Looks without renewing the time of use, so asking whether a subtitle is there does not prolong
// its stay. A database failure answers false, the same as a miss.
QCoro::Task<bool> CacheLegendas::existe(QString chave) const {
    try {
        auto bd = co_await abrirBaseDados();
        auto tarefa8 = bd->executar([chave](Ligacao &l) {
            Instrucao ler(l.bruta(), QStringLiteral("SELECT chave FROM legendas WHERE chave = ? LIMIT 1"));
            ler.ligar(1, chave);
            return ler.avancar();
        });
        co_return co_await tarefa8;
    } catch (...) {
        co_return false;
    }
}

// ---- TMDB details ----

QCoro::Task<> gravarDetalhes(std::shared_ptr<BaseDados> bd, QHash<QString, ObjetoJson> detalhes,
                             const Relogio &relogio) {
    if (detalhes.isEmpty()) {
        co_return;
    }
    // Taken once, so the records of one batch share the same time. The clock is not used after the
    // wait.
    const qint64 agora = relogio.agoraMs();
    auto tarefa9 = bd->transacao([detalhes = std::move(detalhes), agora](Ligacao &l) {
        Instrucao inserir(l.bruta(),
                          QStringLiteral("INSERT OR REPLACE INTO detalhes (chave, json, meta_versao, "
                                         "obtido_em) VALUES (?, ?, ?, ?)"));
        for (auto it = detalhes.cbegin(); it != detalhes.cend(); ++it) {
            inserir.ligarTodos({it.key(), QString::fromStdString(it.value().dump()), versaoDetalhes, agora});
            inserir.avancar();
            inserir.reiniciar();
        }
    });
    co_await tarefa9;
}

QCoro::Task<QHash<QString, ObjetoJson>> lerDetalhes(std::shared_ptr<BaseDados> bd, QStringList chaves) {
    QHash<QString, ObjetoJson> resultado;
    // SQLite limits how many values one statement can bind, so the keys are asked for in blocks.
    // Keys without a usable record are simply absent from the result.
    for (qsizetype inicio = 0; inicio < chaves.size(); inicio += chavesPorConsultaDetalhes) {
        const QStringList bloco = chaves.mid(inicio, chavesPorConsultaDetalhes);
        auto tarefa10 = bd->executar([bloco](Ligacao &l) {
            QString sql =
                QStringLiteral("SELECT chave, json FROM detalhes WHERE meta_versao = ? AND chave IN (");
            for (qsizetype i = 0; i < bloco.size(); ++i) {
                sql.append(i == 0 ? QStringLiteral("?") : QStringLiteral(",?"));
            }
            sql.append(u')');
            Instrucao ler(l.bruta(), sql);
            ler.ligar(1, versaoDetalhes);
            for (qsizetype i = 0; i < bloco.size(); ++i) {
                // SQLite numbers parameters from 1 and the first is the version, so the key at
                // index 0 is bound at 2.
                ler.ligar(static_cast<int>(i) + 2, bloco.at(i));
            }
            QList<std::pair<QString, QString>> linhas;
            while (ler.avancar()) {
                linhas.append({ler.texto(0), ler.texto(1)});
            }
            return linhas;
        });
        auto linhas = co_await tarefa10;
        for (const auto &[chave, json] : linhas) {
            // The database file may have been altered: a record nested past
            // the cap reads as none, as one that is not JSON does.
            ObjetoJson objeto = lerJsonGuardado<ObjetoJson>(json.toStdString());
            if (objeto.is_object()) {
                resultado.insert(chave, std::move(objeto));
            }
        }
    }
    co_return resultado;
}

// ---- Resolutions ----

QCoro::Task<> gravarResolucoes(std::shared_ptr<BaseDados> bd, QString conta,
                               QHash<QString, LinhaResolucao> linhas) {
    if (linhas.isEmpty()) {
        co_return;
    }
    auto tarefa11 = bd->transacao([conta, linhas = std::move(linhas)](Ligacao &l) {
        Instrucao inserir(l.bruta(),
                          QStringLiteral("INSERT OR REPLACE INTO resolucoes (conta, id, assinatura, "
                                         "tmdb_id, tentativas, ultima_tentativa) VALUES (?, ?, ?, ?, ?, "
                                         "?)"));
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
            const LinhaResolucao &r = it.value();
            // Absent optionals are passed as an empty QVariant instead of a zero, so that the
            // reader can tell "no id" and "no attempt yet" from real numbers.
            inserir.ligarTodos({conta, it.key(), r.assinatura, r.tmdbId ? QVariant(*r.tmdbId) : QVariant(),
                                r.tentativas, r.ultimaTentativa ? QVariant(*r.ultimaTentativa) : QVariant()});
            inserir.avancar();
            inserir.reiniciar();
        }
    });
    co_await tarefa11;
}

namespace {
// One row as read, with the row number that the next page starts from and the account that decides
// precedence.
struct LinhaResolucaoLida {
    qint64 rowid = 0;
    QString conta;
    QString id;
    LinhaResolucao linha;
};
} // namespace

// Reads the whole table, not just this account's rows: what other accounts resolved fills the ids
// this one lacks. The account's own row wins whatever its content, and rows of other accounts
// compete among themselves by attempts and then by time.
QCoro::Task<QHash<QString, LinhaResolucao>> lerResolucoes(std::shared_ptr<BaseDados> bd, QString conta) {
    QHash<QString, LinhaResolucao> resultado;
    // Ids already settled by this account's own rows. It is needed because rows come in row-number
    // order, so another account's row may arrive before or after the own one.
    QSet<QString> proprios;
    qint64 ultimoRowid = 0;
    for (;;) {
        auto tarefa12 = bd->executar([ultimoRowid](Ligacao &l) {
            // Pages continue after the last row number seen instead of using an offset, so earlier
            // rows need not be walked again and rows deleted meanwhile do not shift the next page.
            Instrucao ler(l.bruta(),
                          QStringLiteral("SELECT rowid, conta, id, assinatura, tmdb_id, tentativas, "
                                         "ultima_tentativa FROM resolucoes WHERE rowid > ? ORDER BY rowid "
                                         "LIMIT ?"));
            ler.ligarTodos({ultimoRowid, linhasPorPaginaResolucoes});
            QList<LinhaResolucaoLida> linhas;
            while (ler.avancar()) {
                // The struct's order differs from the query's: attempts are column 5 and the id is
                // column 4, so the indexes are swapped on purpose.
                linhas.append({ler.inteiro(0), ler.texto(1), ler.texto(2),
                               LinhaResolucao{ler.texto(3), ler.inteiroOuNulo(5).value_or(0),
                                              ler.inteiroOuNulo(4), ler.inteiroOuNulo(6)}});
            }
            return linhas;
        });
        const auto pagina = co_await tarefa12;
        for (const auto &lida : pagina) {
            if (lida.conta == conta) {
                // Replaces whatever another account's row put here earlier.
                resultado.insert(lida.id, lida.linha);
                proprios.insert(lida.id);
                continue;
            }
            if (proprios.contains(lida.id)) {
                continue;
            }
            auto existente = resultado.find(lida.id);
            if (existente == resultado.end()) {
                resultado.insert(lida.id, lida.linha);
                continue;
            }
            // Among other accounts, the first row with zero attempts stays; later ones no longer
            // compete.
            if (existente->tentativas == 0) {
                continue;
            }
            // Example: the row held has 3 attempts, the last at 100. One with 2 attempts at 250
            // replaces it as more recent, and one with 0 attempts then replaces that whatever its
            // time. A missing time counts as 0.
            if (lida.linha.tentativas == 0 ||
                lida.linha.ultimaTentativa.value_or(0) > existente->ultimaTentativa.value_or(0)) {
                *existente = lida.linha;
            }
        }
        // A page that is not full is the last. When the rows fill the last page exactly, one more
        // query returns an empty page and ends the loop.
        if (pagina.size() < linhasPorPaginaResolucoes) {
            co_return resultado;
        }
        // The page is full here, so it has a last row.
        ultimoRowid = pagina.constLast().rowid;
        // A large table must not stall the interface.
        co_await proximaVolta();
    }
}

// ---- Trending ----

QCoro::Task<bool> trendingExpirou(std::shared_ptr<BaseDados> bd, QString tipo, const Relogio &relogio) {
    auto tarefa13 = bd->executar([tipo](Ligacao &l) -> std::optional<qint64> {
        Instrucao ler(l.bruta(), QStringLiteral("SELECT obtido_em FROM trending WHERE kind = ? LIMIT 1"));
        ler.ligar(1, tipo);
        if (!ler.avancar()) {
            return std::nullopt;
        }
        return ler.inteiro(0);
    });
    const auto obtidoEm = co_await tarefa13;
    // No row counts as expired, and an age exactly at the limit does not. The clock is read after
    // the wait through a reference, so it must outlive the task.
    co_return !obtidoEm || relogio.agoraMs() - *obtidoEm > idadeTrendingExpiradoMs;
}

QCoro::Task<QSet<qint64>> lerTrending(std::shared_ptr<BaseDados> bd, QString tipo) {
    auto tarefa14 = bd->executar([tipo](Ligacao &l) {
        return l.lerTexto(QStringLiteral("SELECT ids FROM trending WHERE kind = ? LIMIT 1"), {tipo});
    });
    const auto ids = co_await tarefa14;
    QSet<qint64> resultado;
    if (!ids) {
        co_return resultado;
    }
    const auto lista = lerJsonGuardado(ids->toStdString());
    // A text that is not a JSON array gives the same empty set as a missing row.
    if (!lista.is_array()) {
        co_return resultado;
    }
    for (const auto &valor : lista) {
        const auto id = inteiroJsonQueCabe<qint64>(valor);
        // One unusable entry discards the whole list, so the caller does not get a partial one:
        // [12, 34, "x"] gives an empty set. A fraction is not refused but cut, so 12.7 counts as
        // 12.
        if (!id) {
            co_return QSet<qint64>();
        }
        resultado.insert(*id);
    }
    co_return resultado;
}

// ---- Deferred panel records ----

QCoro::Task<> gravarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta,
                                  QList<EntradaFichaAdiada> entradas) {
    if (entradas.isEmpty()) {
        co_return;
    }
    auto tarefa15 = bd->transacao([conta, entradas = std::move(entradas)](Ligacao &l) {
        Instrucao inserir(l.bruta(),
                          QStringLiteral("INSERT OR REPLACE INTO fichas_adiadas (conta, id, motivo, base) "
                                         "VALUES (?, ?, ?, ?)"));
        for (const auto &e : entradas) {
            // The base is optional and goes in as an empty value when there is none.
            inserir.ligarTodos({conta, e.id, e.motivo, e.base ? QVariant(*e.base) : QVariant()});
            inserir.avancar();
            inserir.reiniciar();
        }
    });
    co_await tarefa15;
}

QCoro::Task<QList<EntradaFichaAdiada>> lerFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta,
                                                        std::optional<QString> ultimoId) {
    auto tarefa16 = bd->executar([conta, ultimoId](Ligacao &l) {
        // The caller passes the last id of the previous page, or none for the first. Because the
        // next page is found by id and not by position, records deleted between pages do not make
        // it skip others.
        const QString sql =
            ultimoId ? QStringLiteral("SELECT id, motivo FROM fichas_adiadas WHERE conta = ? AND "
                                      "id > ? ORDER BY id LIMIT ?")
                     : QStringLiteral("SELECT id, motivo FROM fichas_adiadas WHERE conta = ? ORDER "
                                      "BY id LIMIT ?");
        Instrucao ler(l.bruta(), sql);
        if (ultimoId) {
            ler.ligarTodos({conta, *ultimoId, linhasPorPaginaFichas});
        } else {
            ler.ligarTodos({conta, linhasPorPaginaFichas});
        }
        QList<EntradaFichaAdiada> entradas;
        while (ler.avancar()) {
            // The base is left out of the page, which keeps it small; lerBaseFichaAdiada fetches
            // it for a single record.
            entradas.append({ler.texto(0), ler.texto(1), std::nullopt});
        }
        return entradas;
    });
    co_return co_await tarefa16;
}

QCoro::Task<std::optional<QString>> lerBaseFichaAdiada(std::shared_ptr<BaseDados> bd, QString conta,
                                                       QString id) {
    auto tarefa17 = bd->executar([conta, id](Ligacao &l) {
        return l.lerTexto(
            QStringLiteral("SELECT base FROM fichas_adiadas WHERE conta = ? AND id = ? LIMIT 1"),
            {conta, id});
    });
    co_return co_await tarefa17;
}

QCoro::Task<> apagarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta, QStringList ids) {
    if (ids.isEmpty()) {
        co_return;
    }
    // One transaction for the whole list, so a failure does not delete just some of the ids. An id
    // that is not stored matches no row and is passed over.
    auto tarefa18 = bd->transacao([conta, ids = std::move(ids)](Ligacao &l) {
        Instrucao apagar(l.bruta(), QStringLiteral("DELETE FROM fichas_adiadas WHERE conta = ? AND id = ?"));
        for (const auto &id : ids) {
            apagar.ligarTodos({conta, id});
            apagar.avancar();
            apagar.reiniciar();
        }
    });
    co_await tarefa18;
}

QCoro::Task<qint64> contarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta) {
    auto tarefa19 = bd->executar([conta](Ligacao &l) {
        return l
            .lerInteiro(QStringLiteral("SELECT COUNT(*) AS n FROM fichas_adiadas WHERE conta = ?"), {conta})
            .value_or(0);
    });
    co_return co_await tarefa19;
}

// ---- Panel-record sampling ----

QCoro::Task<> gravarAmostrasFichas(std::shared_ptr<BaseDados> bd, QList<LinhaAmostraFichas> linhas) {
    if (linhas.isEmpty()) {
        co_return;
    }
    // The rows replace earlier ones with the same key in a single transaction, so the counters of
    // one batch change together.
    auto tarefa20 = bd->transacao([linhas = std::move(linhas)](Ligacao &l) {
        Instrucao inserir(l.bruta(),
                          QStringLiteral("INSERT OR REPLACE INTO amostras_fichas (fonte, tipo, pedidas, "
                                         "com_id, desde) VALUES (?, ?, ?, ?, ?)"));
        for (const auto &a : linhas) {
            inserir.ligarTodos({a.fonte, a.tipo, a.pedidas, a.comId, a.desde});
            inserir.avancar();
            inserir.reiniciar();
        }
    });
    co_await tarefa20;
}

QCoro::Task<QList<LinhaAmostraFichas>> lerAmostrasFichas(std::shared_ptr<BaseDados> bd) {
    auto tarefa21 = bd->executar([](Ligacao &l) {
        Instrucao ler(l.bruta(),
                      QStringLiteral("SELECT fonte, tipo, pedidas, com_id, desde FROM amostras_fichas"));
        QList<LinhaAmostraFichas> linhas;
        while (ler.avancar()) {
            // Filled by position: the columns in the query must stay in the order of the struct's
            // fields.
            linhas.append({ler.texto(0), ler.texto(1), ler.inteiro(2), ler.inteiro(3), ler.inteiro(4)});
        }
        return linhas;
    });
    co_return co_await tarefa21;
}

} // namespace zuna
