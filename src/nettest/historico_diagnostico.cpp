/*
 * Keeps a list of provider test scores in memory and mirrors it as JSON text in a preferences
 * store. carregar fills the list from the stored text, turning each element into an entry with
 * deJson. adicionar and limpar change the list, emit mudou and then queue guardar, so listeners
 * see the new list without waiting for the write. The writes go through one queue, and each
 * rewrites the whole list rather than a difference.
 */
#include "nettest/historico_diagnostico.h"

#include "core/numero_externo.h"
#include "net/json_externo.h"
#include "platform/armazem_preferencias.h"
#include "platform/diagnostico.h"

#include <QHash>
#include <algorithm>

namespace zuna {

nlohmann::ordered_json EntradaDiagnostico::paraJson() const {
    nlohmann::ordered_json j;
    j["conta"] = conta.toStdString();
    j["quando"] = quando.toString(Qt::ISODateWithMs).toStdString();
    j["pontuacao"] = pontuacao;
    j["simulado"] = simulado;
    return j;
}

EntradaDiagnostico EntradaDiagnostico::deJson(const nlohmann::ordered_json &json) {
    if (!json.is_object()) {
        throw std::runtime_error("a entrada não é um objeto");
    }
    // at throws when a key is missing, so an absent field ends like a mistyped one: with an
    // exception that carregar catches.
    const auto &conta = json.at("conta");
    const auto &quando = json.at("quando");
    const auto &pontuacao = json.at("pontuacao");
    const auto &simulado = json.at("simulado");
    if (!conta.is_string() || !quando.is_string() || !pontuacao.is_number_integer() || !simulado.is_boolean()) {
        throw std::runtime_error("campo de outro tipo");
    }
    EntradaDiagnostico e;
    e.conta = QString::fromStdString(conta.get<std::string>());
    // Qt's ISODate parser also accepts the fraction of a second that paraJson writes, so
    // milliseconds survive a round trip.
    e.quando = QDateTime::fromString(QString::fromStdString(quando.get<std::string>()), Qt::ISODate);
    if (!e.quando.isValid()) {
        throw std::runtime_error("quando ilegível");
    }
    // A score that does not fit an integer is a value of another type.
    const std::optional<int> valor = inteiroJsonQueCabe<int>(pontuacao);
    if (!valor) {
        throw std::runtime_error("pontuação fora do alcance");
    }
    e.pontuacao = *valor;
    e.simulado = simulado.get<bool>();
    return e;
}

HistoricoDiagnostico::HistoricoDiagnostico(ArmazemPreferencias *armazem, QObject *parent)
    : QObject(parent), armazem_(armazem) {
}

ArmazemPreferencias &HistoricoDiagnostico::armazem() const {
    return armazem_ != nullptr ? *armazem_ : *ArmazemPreferencias::global();
}

QCoro::Task<> HistoricoDiagnostico::carregar() {
    if (carregado_) {
        co_return;
    }
    // Set before the read, so a second call returns at once even when this one finds nothing or
    // fails. Without it, a repeated load would append the same entries again.
    carregado_ = true;
    nlohmann::ordered_json lista;
    try {
        const auto texto = armazem().lerTexto(QString::fromLatin1(chave));
        if (!texto) {
            co_return;
        }
        lista = lerJsonExterno(texto->toStdString());
    } catch (const std::exception &) {
        co_return;
    }
    if (!lista.is_array()) {
        co_return;
    }
    for (const auto &elemento : lista) {
        try {
            entradas_.append(EntradaDiagnostico::deJson(elemento));
        } catch (const std::exception &) {
            // The reading stops at the first element it cannot read, keeping
            // those before it; a failed read does not notify.
            co_return;
        }
    }
    Q_EMIT mudou();
}

void HistoricoDiagnostico::adicionar(const EntradaDiagnostico &entrada) {
    entradas_.prepend(entrada);
    // New entries go in at the front, so cutting the tail drops the oldest: with 60 held, the 61st
    // pushes out the last.
    if (entradas_.size() > limite) {
        entradas_.resize(limite);
    }
    Q_EMIT mudou();
    iniciarTarefa(guardar());
}

void HistoricoDiagnostico::limpar() {
    entradas_.clear();
    Q_EMIT mudou();
    iniciarTarefa(guardar());
}

QCoro::Task<> HistoricoDiagnostico::guardar() {
    // The queued job may run after this object is gone, so it holds a QPointer and gives up when
    // that is null.
    QPointer<HistoricoDiagnostico> eu(this);
    return fila_.enfileirar([eu]() -> QCoro::Task<> {
        if (!eu) {
            co_return;
        }
        // The list as it is when the write runs.
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        for (const auto &e : std::as_const(eu->entradas_)) {
            lista.push_back(e.paraJson());
        }
        try {
            eu->armazem().gravarTexto(QString::fromLatin1(chave), QString::fromStdString(lista.dump()));
        } catch (const std::exception &e) {
            qCInfo(zunaDiagnostico, "DiduZivo: falha a gravar o histórico de diagnóstico. Causa: %s", e.what());
        }
        co_return;
    });
}

// posicao maps a source to its index in ultimas, so one pass is enough. With A at 10:00 scoring
// 70, B at 9:00 scoring 90 and A at 8:00 scoring 95, the result is B 90, then A 70: the date picks
// the entry and the score only orders the sources.
QList<EntradaDiagnostico> HistoricoDiagnostico::ultimaPorConta() const {
    QList<EntradaDiagnostico> ultimas;
    QHash<QString, qsizetype> posicao;
    for (const EntradaDiagnostico &e : entradas_) {
        const auto p = posicao.constFind(e.conta);
        if (p == posicao.cend()) {
            posicao.insert(e.conta, ultimas.size());
            ultimas.append(e);
        } else if (e.quando > ultimas[*p].quando) {
            ultimas[*p] = e;
        }
    }
    // A stable sort leaves sources with equal scores in the order they were first met.
    std::stable_sort(ultimas.begin(), ultimas.end(),
                     [](const EntradaDiagnostico &a, const EntradaDiagnostico &b) { return a.pontuacao > b.pontuacao; });
    return ultimas;
}

} // namespace zuna
