/*
 * Keeps playback timing records in memory, newest first, and stores the whole list as one JSON
 * text in the preferences. carregar reads that text once through deJson and puts the stored
 * records behind those already held. adicionar and limpar change the list, emit mudou and start
 * guardar, which rebuilds the text with paraJson and queues the write. The counts and the median
 * are worked out from the held list at each call, so they depend on its order. The free functions
 * at the end turn one record into labelled text for display.
 */
#include "player/services/armazem_metricas_player.h"
#include "platform/diagnostico.h"

#include "core/numero_externo.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "net/json_externo.h"
#include "platform/armazem_preferencias.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zuna {

using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;

namespace {

[[noreturn]] void tipoErrado(const char *chave) {
    throw std::runtime_error(std::string("métrica com ") + chave + " de tipo errado");
}

// A missing key and an explicit null both give a null pointer, so the readers below treat them
// alike. The pointer looks into `json` and holds only while that value lives.
const Json *campo(const Json &json, const char *chave) {
    auto it = json.find(chave);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::optional<qint64> inteiro(const Json &json, const char *chave) {
    const Json *v = campo(json, chave);
    if (!v) {
        return std::nullopt;
    }
    // Cut toward zero; a value beyond the 64-bit range is refused rather than wrapped.
    const auto n = inteiroJsonQueCabe<qint64>(*v);
    // Absence has already returned above, so an empty result here means a value that is present
    // but unusable.
    if (!n) {
        tipoErrado(chave);
    }
    return n;
}

std::optional<QString> texto(const Json &json, const char *chave) {
    const Json *v = campo(json, chave);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        tipoErrado(chave);
    }
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> booleano(const Json &json, const char *chave) {
    const Json *v = campo(json, chave);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_boolean()) {
        tipoErrado(chave);
    }
    return v->get<bool>();
}

// An empty optional is written as null, not left out; campo reads null as missing, so the field
// comes back empty.
Json opcional(const std::optional<qint64> &v) {
    return v ? Json(*v) : Json(nullptr);
}
Json opcional(const std::optional<QString> &v) {
    return v ? Json(v->toStdString()) : Json(nullptr);
}
Json opcional(const std::optional<bool> &v) {
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

std::optional<milliseconds> RegistoMetricaPlayer::tempoEntre(std::optional<qint64> a,
                                                             std::optional<qint64> b) {
    if (!a || !b) {
        return std::nullopt;
    }
    // From 1000 to 1250 gives 250 ms; from 1000 to 900 the difference of -100 becomes 0.
    return milliseconds(std::max<qint64>(0, *b - *a));
}

std::optional<milliseconds> RegistoMetricaPlayer::tempoAte(std::optional<qint64> instante) const {
    return tempoEntre(inicio(), instante);
}

// Absent fields stay empty, or take 0 or false where the member is not optional. A wrongly typed
// field, `registadaEm` apart, throws and so rejects the whole record.
RegistoMetricaPlayer RegistoMetricaPlayer::deJson(const Json &json, const QDateTime &agora) {
    if (!json.is_object()) {
        throw std::runtime_error("métrica não é um objeto");
    }
    RegistoMetricaPlayer r;
    r.cliqueEpochMs = inteiro(json, "cliqueEpochMs");
    r.abrirEpochMs = inteiro(json, "abrirEpochMs");
    r.inicioCarregamentoMs = inteiro(json, "inicioCarregamentoMs");
    r.primeirosDadosMs = inteiro(json, "primeirosDadosMs");
    r.inicioBufferMs = inteiro(json, "inicioBufferMs");
    r.fimBufferMs = inteiro(json, "fimBufferMs");
    r.primeiroFrameMs = inteiro(json, "primeiroFrameMs");
    r.decoderVideo = texto(json, "decoderVideo");
    r.erro = texto(json, "erro");
    r.rebuffers = inteiro(json, "rebuffers").value_or(0);
    r.framesPerdidos = inteiro(json, "framesPerdidos").value_or(0);
    r.aoVivo = booleano(json, "aoVivo").value_or(false);
    r.reaproveitouPlayer = booleano(json, "reaproveitouPlayer").value_or(false);
    r.ehTrocaDeCanal = booleano(json, "ehTrocaDeCanal").value_or(false);
    r.decoderPorHardware = booleano(json, "decoderPorHardware");
    r.corEspaco = texto(json, "corEspaco");
    r.corGama = texto(json, "corGama");
    r.registadaEm = agora;
    // Unlike the other fields, a date of another type or one that does not parse is passed over,
    // and the record keeps `agora`.
    if (const Json *v = campo(json, "registadaEm"); v && v->is_string()) {
        const auto lida =
            QDateTime::fromString(QString::fromStdString(v->get<std::string>()), Qt::ISODateWithMs);
        if (lida.isValid()) {
            r.registadaEm = lida;
        }
    }
    return r;
}

Json RegistoMetricaPlayer::paraJson() const {
    Json json = Json::object();
    json["cliqueEpochMs"] = opcional(cliqueEpochMs);
    json["abrirEpochMs"] = opcional(abrirEpochMs);
    json["inicioCarregamentoMs"] = opcional(inicioCarregamentoMs);
    json["primeirosDadosMs"] = opcional(primeirosDadosMs);
    json["inicioBufferMs"] = opcional(inicioBufferMs);
    json["fimBufferMs"] = opcional(fimBufferMs);
    json["primeiroFrameMs"] = opcional(primeiroFrameMs);
    json["decoderVideo"] = opcional(decoderVideo);
    json["erro"] = opcional(erro);
    json["rebuffers"] = rebuffers;
    json["framesPerdidos"] = framesPerdidos;
    json["aoVivo"] = aoVivo;
    json["reaproveitouPlayer"] = reaproveitouPlayer;
    json["ehTrocaDeCanal"] = ehTrocaDeCanal;
    json["decoderPorHardware"] = opcional(decoderPorHardware);
    json["corEspaco"] = opcional(corEspaco);
    json["corGama"] = opcional(corGama);
    // For a local time this format carries no offset, and deJson reads such text as local again,
    // so the wall-clock time is what survives.
    json["registadaEm"] = registadaEm.toString(Qt::ISODateWithMs).toStdString();
    return json;
}

// Both arguments are kept as references, so the clock and the preferences must still exist
// whenever carregar or guardar is called.
ArmazemMetricasPlayer::ArmazemMetricasPlayer(ArmazemPreferencias &armazem, const Relogio &relogio,
                                             QObject *parent)
    : QObject(parent), armazem_(armazem), relogio_(relogio) {
}

ArmazemMetricasPlayer::ArmazemMetricasPlayer(ArmazemPreferencias &armazem, QObject *parent)
    : ArmazemMetricasPlayer(armazem, Relogio::sistema(), parent) {
}

QCoro::Task<> ArmazemMetricasPlayer::carregar() {
    if (carregado_) {
        co_return;
    }
    // Set before the read, so a load that fails or finds nothing also counts as done and is not
    // tried again.
    carregado_ = true;
    try {
        const auto guardado = armazem_.lerTexto(chave);
        if (!guardado) {
            co_return;
        }
        const std::string bytes = guardado->toStdString();
        const Json lista = lerJsonExterno(bytes);
        if (!lista.is_array()) {
            throw std::runtime_error("métricas guardadas não são uma lista");
        }
        // One instant serves the whole list, so records without a usable date all get the same
        // one.
        const QDateTime agora = relogio_.agora().toLocalTime();
        // Records gather here first: if the third of five throws, the two already read are dropped
        // with it and registos_ stays untouched.
        QList<RegistoMetricaPlayer> lidos;
        for (const auto &item : lista) {
            lidos.append(RegistoMetricaPlayer::deJson(item, agora));
        }
        // Records added before the load are newer than the stored ones, so the stored ones go
        // behind them.
        registos_.append(lidos);
        Q_EMIT mudou();
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a carregar as métricas do player. Causa: %s", e.what());
    }
}

void ArmazemMetricasPlayer::adicionar(const RegistoMetricaPlayer &registo) {
    registos_.prepend(registo);
    // The newest sits at index 0, so shrinking the list drops the oldest: a 61st record pushes out
    // the one at index 60.
    if (registos_.size() > limite) {
        registos_.resize(limite);
    }
    Q_EMIT mudou();
    iniciarTarefa(guardar());
}

// Not a coroutine itself: the list becomes text during the call, so later changes to registos_ do
// not reach this write. They need a guardar of their own, which queues behind it.
QCoro::Task<> ArmazemMetricasPlayer::guardar() {
    Json lista = Json::array();
    for (const auto &r : registos_) {
        lista.push_back(r.paraJson());
    }
    const QString texto = QString::fromStdString(lista.dump());
    // The queued write may run after the preferences object is gone; the guarded pointer then
    // reads null and the write is skipped.
    QPointer<ArmazemPreferencias> armazem(&armazem_);
    return fila_.enfileirar([armazem, texto]() -> QCoro::Task<> {
        if (!armazem) {
            co_return;
        }
        armazem->gravarTexto(chave, texto);
        co_return;
    });
}

// The stored text becomes an empty array; the key itself is not removed.
void ArmazemMetricasPlayer::limpar() {
    registos_.clear();
    Q_EMIT mudou();
    iniciarTarefa(guardar());
}

int ArmazemMetricasPlayer::contarSessoes(bool aoVivo) const {
    return static_cast<int>(std::count_if(registos_.cbegin(), registos_.cend(),
                                          [aoVivo](const auto &r) { return r.aoVivo == aoVivo; }));
}

int ArmazemMetricasPlayer::contarSoftware() const {
    return static_cast<int>(std::count_if(registos_.cbegin(), registos_.cend(), [](const auto &r) {
        // A record that does not say which kind of decoder ran is left out, not counted as
        // software.
        return r.decoderPorHardware.has_value() && !*r.decoderPorHardware;
    }));
}

std::optional<milliseconds>
ArmazemMetricasPlayer::medianaPrimeiroFrame(bool aoVivo, std::optional<bool> trocaDeCanal) const {
    std::vector<qint64> tempos;
    for (const auto &r : registos_) {
        // Counts accepted times, not records visited, so skipped records do not use up the quota
        // of 20. Stopping early takes the newest ones because the list runs newest first.
        if (static_cast<int>(tempos.size()) == registosNaMediana) {
            break;
        }
        // An empty `trocaDeCanal` accepts both kinds; a set one must equal the record's flag.
        if (r.aoVivo != aoVivo || r.erro || (trocaDeCanal && r.ehTrocaDeCanal != *trocaDeCanal)) {
            continue;
        }
        // A record with no start instant or no first frame yields no time and is passed over.
        if (const auto t = r.tempoAte(r.primeiroFrameMs)) {
            tempos.push_back(t->count());
        }
    }
    if (tempos.empty()) {
        return std::nullopt;
    }
    std::sort(tempos.begin(), tempos.end());
    const size_t n = tempos.size();
    if (n % 2 == 1) {
        return milliseconds(tempos[n / 2]);
    }
    // Even count: the mean of the two middle times, rounded to the nearest millisecond. Sorted
    // 100, 400, 600, 900 gives (400 + 600) / 2 = 500; a middle pair of 3 and 4 gives 3.5, rounded
    // to 4.
    const double media = (static_cast<double>(tempos[n / 2 - 1]) + static_cast<double>(tempos[n / 2])) / 2.0;
    return milliseconds(std::llround(media));
}

QString formatarDuracaoMetrica(const QLocale &local, std::optional<std::chrono::microseconds> duracao) {
    if (!duracao) {
        return QStringLiteral("—");
    }
    // Whole milliseconds, the rest cut off, and the unit is chosen after the cut: 999999 µs
    // becomes 999 and shows as "999 ms", while 1000000 µs goes on to the seconds form.
    const qint64 ms = duracao->count() / 1000;
    if (ms < 1000) {
        return QString::number(ms) + QStringLiteral(" ms");
    }
    // A copy, so the caller's locale keeps its grouping. With a decimal point, 1234567 ms reads
    // "1234.57 s", with no separator after the 1.
    QLocale semGrupos = local;
    semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
    return semGrupos.toString(static_cast<double>(ms) / 1000.0, 'f', 2) + QStringLiteral(" s");
}

QList<QPair<QString, QString>> construirValoresSessao(const RotulosMetricas &rotulos, const QLocale &local,
                                                      const RegistoMetricaPlayer &r) {
    auto formatar = [&local](std::optional<milliseconds> t) {
        return formatarDuracaoMetrica(local, t ? std::optional<std::chrono::microseconds>(*t) : std::nullopt);
    };
    QList<QPair<QString, QString>> linhas;
    // Without a click instant the start falls back to the open instant itself, so this row then
    // shows "0 ms".
    linhas.append({rotulos.cliqueAteAbrir, formatar(r.tempoAte(r.abrirEpochMs))});
    linhas.append({rotulos.carregamentoAteDados,
                   formatar(RegistoMetricaPlayer::tempoEntre(r.inicioCarregamentoMs, r.primeirosDadosMs))});
    linhas.append(
        {rotulos.buffer, formatar(RegistoMetricaPlayer::tempoEntre(r.inicioBufferMs, r.fimBufferMs))});
    linhas.append({rotulos.cliqueAteFimBuffer, formatar(r.tempoAte(r.fimBufferMs))});
    // A failed playback ends with its error text in place of the first-frame and rebuffer rows,
    // giving five rows instead of six.
    if (r.erro) {
        linhas.append({rotulos.erro, *r.erro});
    } else {
        linhas.append({rotulos.cliqueAtePrimeiroFrame, formatar(r.tempoAte(r.primeiroFrameMs))});
        linhas.append({rotulos.rebuffers, QString::number(r.rebuffers)});
    }
    return linhas;
}

} // namespace zuna
