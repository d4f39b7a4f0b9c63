// The capped JSON parts that large cached catalogue data is stored in (the
// per-source listings and the catalogue snapshot): texts of the form
// {"tipo":<kind>,"itens":[…]} of at most 262,144 characters each, counted as
// the screens' strings count them (UTF-16 units), so no single row or decode
// is huge and a reader can yield and report progress between parts.
#pragma once

#include "net/escritor_json.h"
#include "net/json_catalogo.h"
#include "core/tabelas_cache.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace zuna {

// Length in UTF-16 units of UTF-8 text (a four-byte sequence counts two).
qsizetype comprimentoUtf16(std::string_view utf8);

// Where finished parts go, as their UTF-8 text.
using DestinoPartes = std::function<void(QByteArray)>;

// Cuts encoded items into parts of one kind. A part is closed before an item
// that would take it over the limit, so a part stays within the limit unless
// one item alone is longer: such an item gets a part of its own.
class EscritorPartes {
public:
    EscritorPartes(DestinoPartes destino, const QString &tipo,
                   qsizetype limite = limitesCache::caracteresPorParte);
    // Appends each finished part to `partes`.
    EscritorPartes(QStringList &partes, const QString &tipo,
                   qsizetype limite = limitesCache::caracteresPorParte);
    // `item`: one item's compact JSON text (UTF-8).
    void adicionar(std::string_view item);
    // Closes the pending part, if it holds any item.
    void fechar();

private:
    DestinoPartes destino_;
    std::string prefixo_;
    qsizetype comprimentoPrefixo_ = 0;
    qsizetype limite_;
    std::string pendente_;
    qsizetype itens_ = 0;
    // Sum over the pending items of their length + 1.
    qsizetype ocupado_ = 0;
};

// Finished parts on their way to storage, handed on a batch at a time so that
// a large set never sits whole in memory. Parts are numbered from 0 in the
// order they arrive.
class SaidaPartes {
public:
    // Stores a batch whose first part has number `primeira`; `ultimo`: the
    // set is complete with it, and takes the place of the stored one.
    using Gravar = std::function<QCoro::Task<>(QList<QByteArray> lote, int primeira, bool ultimo)>;
    explicit SaidaPartes(Gravar gravar, qsizetype bytesPorLote = 4 * 1024 * 1024);

    void juntar(QByteArray parte);
    // The pending batch is large enough to be stored.
    bool cheia() const { return bytes_ >= bytesPorLote_; }
    // Bytes still to join before the pending batch is large enough.
    qsizetype bytesAteCheia() const { return std::max<qsizetype>(bytesPorLote_ - bytes_, 0); }
    // Stores the pending batch, if any.
    QCoro::Task<> despejar();
    // Stores the pending batch, possibly empty, as the last one.
    QCoro::Task<> concluir();
    DestinoPartes destino();
    // Parts handed on or pending.
    int contadas() const { return enviadas_ + int(lote_.size()); }

private:
    Gravar gravar_;
    qsizetype bytesPorLote_;
    QList<QByteArray> lote_;
    qsizetype bytes_ = 0;
    int enviadas_ = 0;
};

// Writes item i's compact JSON text.
using ConversaoItem = std::function<void(EscritorJson &, qsizetype)>;

// Writes to `saida` the parts of kind `tipo` holding `n` items, item i written
// by `conversao(escritor, i)`; no part when `n` is 0. Stores a batch whenever
// one is full. The encoding runs on a worker thread, so `conversao` must only
// read data nobody changes meanwhile; the interface thread only hands the
// parts on. `saida` must outlive the wait.
QCoro::Task<> escreverPartes(SaidaPartes &saida, ConversaoItem conversao, qsizetype n, QString tipo);

// Runs `escrita` against a batched output whose batches `gravar` stores, then
// completes the set. Stores of the same `chave` run one after another, so two
// of them never mix their batches.
QCoro::Task<> escreverEmLotes(QString chave, SaidaPartes::Gravar gravar,
                              std::function<QCoro::Task<>(SaidaPartes &)> escrita);

// {"tipo":<tipo>,"itens":[]}: the part of a listing that holds nothing.
QString parteVazia(const QString &tipo);

} // namespace zuna
