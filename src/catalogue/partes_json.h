// The capped JSON parts that large cached catalogue data is stored in (the
// per-source listings and the catalogue snapshot): texts of the form
// {"tipo":<kind>,"itens":[…]} of at most 262,144 characters each, counted as
// the screens' strings count them (UTF-16 units), so no single row or decode
// is huge and a reader can yield and report progress between parts.
#pragma once

#include "catalogue/json_catalogo.h"
#include "core/tabelas_cache.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

namespace zuna {

// Length in UTF-16 units of UTF-8 text (a four-byte sequence counts two).
qsizetype comprimentoUtf16(std::string_view utf8);

// Cuts encoded items into parts of one kind. A part is closed before an item
// that would take it over the limit, so a part stays within the limit unless
// one item alone is longer: such an item gets a part of its own.
class EscritorPartes {
public:
    EscritorPartes(QStringList &partes, const QString &tipo,
                   qsizetype limite = limitesCache::caracteresPorParte);
    // `item`: one item's compact JSON text (UTF-8).
    void adicionar(std::string_view item);
    // Closes the pending part, if it holds any item.
    void fechar();

private:
    QStringList &partes_;
    std::string prefixo_;
    qsizetype comprimentoPrefixo_ = 0;
    qsizetype limite_;
    std::string pendente_;
    qsizetype itens_ = 0;
    // Sum over the pending items of their length + 1.
    qsizetype ocupado_ = 0;
};

// Appends to `partes` the parts of kind `tipo` holding `n` items, item i
// encoded from `conversao(i)`; no part when `n` is 0. Waits for a zero-delay
// timer whenever 8 ms of work have passed, so long lists do not freeze the
// interface. `partes` must outlive the wait.
QCoro::Task<> escreverPartes(QStringList &partes, std::function<JsonCatalogo(qsizetype)> conversao, qsizetype n,
                             QString tipo);

// {"tipo":<tipo>,"itens":[]}: the part of a listing that holds nothing.
QString parteVazia(const QString &tipo);

} // namespace zuna
