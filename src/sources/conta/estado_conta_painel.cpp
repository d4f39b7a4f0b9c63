/*
 * Turns panel account records into a JSON text of the last record, a stored map of expiry dates,
 * and status reports sent through a callback. The dates live in memory and `gravar` writes the
 * whole map, so `carregar` has to run before `atualizar`; otherwise a rewrite replaces stored
 * dates that were not read yet. Reports pass through `reportar`, which compares a record with the
 * last one sent for its id and skips recent repeats.
 */
#include "sources/conta/estado_conta_painel.h"
#include "platform/diagnostico.h"

#include "net/json_externo.h"
#include "core/numero_externo.h"
#include "core/relogio.h"
#include "platform/armazem_preferencias.h"

#include <nlohmann/json.hpp>

namespace zuna {

namespace {

// 21,600,000,000 µs, which does not fit in 32 bits: the LL keeps the whole product in 64-bit
// arithmetic.
constexpr qint64 intervaloRelatosMicros = 6LL * 3600 * 1000 * 1000;

// Two absent dates are equal, and present ones are compared as instants, so the same moment in two
// time zones counts as unchanged.
bool mesmaData(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch();
}

// Integer division rounds towards zero, which would move dates before 1970 up. 1999 ms gives 1, -1
// ms gives -(1000 / 1000) = -1 and -1001 ms gives -(2000 / 1000) = -2.
qint64 segundosArredondadosAbaixo(const QDateTime &t) {
    const qint64 ms = t.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

QString chaveContaUltima(const QString &chaveConta) {
    return QStringLiteral("conta_ultima:") + chaveConta;
}

QString contaUltimaParaTexto(const InfoContaPainel &info) {
    nlohmann::ordered_json u = nlohmann::ordered_json::object();
    u["auth"] = info.autorizada ? 1 : 0;
    u["status"] = info.estado.toStdString();
    // Absent values are left out rather than written as 0, so unknown and zero stay apart. The
    // expiry loses its milliseconds here.
    if (info.expiraEm) {
        u["exp_date"] = segundosArredondadosAbaixo(*info.expiraEm);
    }
    if (info.maxLigacoes) {
        u["max_connections"] = *info.maxLigacoes;
    }
    if (info.ligacoesAtivas) {
        u["active_cons"] = *info.ligacoesAtivas;
    }
    u["is_trial"] = info.teste ? 1 : 0;
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    r["user_info"] = std::move(u);
    return QString::fromStdString(r.dump());
}

void guardarContaUltima(ArmazemPreferencias &armazem, const QString &chaveConta,
                        const InfoContaPainel &info) {
    try {
        armazem.gravarTexto(chaveContaUltima(chaveConta), contaUltimaParaTexto(info));
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: conta_ultima não gravada: %s", e.what());
    }
}

ExpiracaoSubscricoes::ExpiracaoSubscricoes(ArmazemPreferencias &armazem) : armazem_(armazem) {
}

QCoro::Task<> ExpiracaoSubscricoes::carregar() {
    if (carregada_) {
        co_return;
    }
    // Set before reading: a missing, damaged or failing value counts as loaded too and is not read
    // again by this object.
    carregada_ = true;
    try {
        const auto guardado = armazem_.lerTexto(QLatin1String(chaveExpiracoes));
        if (!guardado) {
            co_return;
        }
        const auto mapa = lerJsonExterno(guardado->toStdString());
        if (!mapa.is_object()) {
            co_return;
        }
        for (const auto &[id, valor] : mapa.items()) {
            const auto ms = valor.is_number_integer() ? inteiroJsonQueCabe<qint64>(valor) : std::nullopt;
            if (!ms) {
                continue;
            }
            const QString chave = QString::fromStdString(id);
            const QDateTime data = QDateTime::fromMSecsSinceEpoch(*ms);
            if (!data.isValid()) {
                break;
            }
            if (!expiracoes_.contains(chave)) {
                expiracoes_.insert(chave, data);
            }
        }
    } catch (const std::exception &) {
        // An unreadable map keeps what was read so far.
    }
}

// Sources that `infos` does not name keep their dates.
QCoro::Task<> ExpiracaoSubscricoes::atualizar(InfosPorFonte infos) {
    bool mudou = false;
    for (const auto &[id, info] : std::as_const(infos)) {
        if (!info.expiraEm) {
            // `remove` stands on the left of || so that it runs even when `mudou` is already true;
            // swapped, short-circuiting would leave the date in place.
            mudou = expiracoes_.remove(id) > 0 || mudou;
            continue;
        }
        const auto atual = expiracoes_.constFind(id);
        if (atual == expiracoes_.constEnd() ||
            atual->toMSecsSinceEpoch() != info.expiraEm->toMSecsSinceEpoch()) {
            expiracoes_.insert(id, *info.expiraEm);
            mudou = true;
        }
    }
    if (mudou) {
        gravar();
    }
    co_return;
}

std::optional<QDateTime> ExpiracaoSubscricoes::expiraEm(const QString &idFonte) const {
    const auto it = expiracoes_.constFind(idFonte);
    if (it == expiracoes_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void ExpiracaoSubscricoes::gravar() {
    nlohmann::ordered_json mapa = nlohmann::ordered_json::object();
    for (auto it = expiracoes_.cbegin(); it != expiracoes_.cend(); ++it) {
        mapa[it.key().toStdString()] = it.value().toMSecsSinceEpoch();
    }
    // On failure the map in memory keeps the new dates, and the next change writes them all again.
    try {
        armazem_.gravarTexto(QLatin1String(chaveExpiracoes), QString::fromStdString(mapa.dump()));
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: datas de expiração não gravadas: %s", e.what());
    }
}

ListasDoFornecedor::ListasDoFornecedor(ReportarValidade reportar, const Relogio &relogio)
    : estado_(std::make_shared<Estado>(Estado{std::move(reportar), &relogio, {}, {}})) {
}

void ListasDoFornecedor::definirIds(const QStringList &ids) {
    estado_->ids = QSet<QString>(ids.cbegin(), ids.cend());
    // Forgets the reports of ids that left the list, so one that comes back later is reported
    // without waiting out the interval.
    for (auto it = estado_->relatos.begin(); it != estado_->relatos.end();) {
        it = estado_->ids.contains(it.key()) ? std::next(it) : estado_->relatos.erase(it);
    }
}

bool ListasDoFornecedor::temListas() const {
    return !estado_->ids.isEmpty();
}

QSet<QString> ListasDoFornecedor::ids() const {
    return estado_->ids;
}

QCoro::Task<int> ListasDoFornecedor::reportarValidades(InfosPorFonte infos) {
    return reportar(estado_, std::move(infos));
}

// Static, with state and records taken by value: they live in the coroutine frame, so nothing here
// reaches through `this` after a suspension.
QCoro::Task<int> ListasDoFornecedor::reportar(std::shared_ptr<Estado> estado, InfosPorFonte infos) {
    int enviados = 0;
    for (const auto &[id, info] : std::as_const(infos)) {
        if (!estado->ids.contains(id)) {
            continue;
        }
        // Taken before sending, so the interval runs from the start of the report. At exactly 6 h
        // the difference is no longer below the limit and the source is reported again.
        const qint64 inicio = estado->relogio->agoraMicros();
        const auto anterior = estado->relatos.constFind(id);
        if (anterior != estado->relatos.constEnd() && anterior->estado == info.estado &&
            mesmaData(anterior->expiraEm, info.expiraEm) &&
            inicio - anterior->emMicros < intervaloRelatosMicros) {
            continue;
        }
        try {
            auto envio = estado->reportar(id, info.expiraEm, info.estado);
            co_await envio;
            // `anterior` is not used after the co_await, because `definirIds` may have changed
            // `relatos` meanwhile.
            estado->relatos.insert(id, Relato{info.estado, info.expiraEm, inicio});
            ++enviados;
        } catch (...) {
            // Not recorded: the next call reports it again.
        }
    }
    co_return enviados;
}

} // namespace zuna
