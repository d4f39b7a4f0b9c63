/*
 * Times small and large requests to one endpoint and turns the figures into a graded result.
 * `TesteRede::correr` drives a run: `medirVelocidade` takes the latency first and then the
 * downloads, both through `pedirAoServidor`, and `classificarVelocidade` grades the median rate.
 * The outcome lands in the object's fields and in the preference store, from which `carregar`
 * rebuilds it through `deJson`. The requests run one after another on a single client, so that
 * they do not compete for the bandwidth being measured. `mudou` announces each step to the
 * object's observers.
 */
#include "nettest/teste_rede.h"

#include "core/numero_externo.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"
#include "net/cliente_http_contador.h"
#include "net/json_externo.h"

#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {

// Two grades share the text "1080p", so the grade cannot be recovered from the text; `deJson`
// works it out again from the rate.
QString textoQualidade(NotaRede nota) {
    switch (nota) {
    case NotaRede::chega4k: return QStringLiteral("4K");
    case NotaRede::chega1080Folga:
    case NotaRede::da1080Justo: return QStringLiteral("1080p");
    case NotaRede::da720: return QStringLiteral("720p");
    case NotaRede::soSd: break;
    }
    return QStringLiteral("SD");
}

int arredondarInteiro(double x) {
    return static_cast<int>(std::lround(x));
}

QString recusa(int estado) {
    return QStringLiteral("o servidor de teste recusou (%1)").arg(estado);
}

// An absent key and a JSON null both give none, while a value of another kind, such as 12.5 or
// "12", throws.
std::optional<int> inteiroOuNulo(const nlohmann::ordered_json &json, const char *chave) {
    const auto p = json.find(chave);
    if (p == json.end() || p->is_null()) {
        return std::nullopt;
    }
    // An integer that does not fit is no integer of this record either.
    const std::optional<int> valor = p->is_number_integer() ? inteiroJsonQueCabe<int>(*p) : std::nullopt;
    if (!valor) {
        throw std::runtime_error(std::string(chave) + " não é inteiro");
    }
    return *valor;
}

} // namespace

// The HTTP status is also passed to the base as `contagem`, so that code which knows only
// `FalhaServico` can still reach it.
TesteRedeException::TesteRedeException(QString mensagem, MotivoFalha motivo, std::optional<int> estadoHttp)
    : FalhaServico("TesteRedeException", std::move(mensagem),
                   {.motivo = motivo,
                    .origem = OrigemFalha::servidorTeste,
                    .contagem = estadoHttp ? std::optional<qint64>(*estadoHttp) : std::nullopt}),
      estadoHttp_(estadoHttp) {
}

// The grade and the alerts are left out because both follow from the figures. An absent ping or
// jitter is written as null, which `inteiroOuNulo` reads back as none.
nlohmann::ordered_json ResultadoTesteRede::paraJson() const {
    nlohmann::ordered_json j;
    j["qualidade"] = qualidade.toStdString();
    j["mbps"] = mbps;
    j["pingMs"] = pingMs ? nlohmann::ordered_json(*pingMs) : nlohmann::ordered_json(nullptr);
    j["jitterMs"] = jitterMs ? nlohmann::ordered_json(*jitterMs) : nlohmann::ordered_json(nullptr);
    j["quando"] = quando.toString(Qt::ISODateWithMs).toStdString();
    return j;
}

// The stored `qualidade` is not read: grade, text and alerts are recomputed from the figures, so a
// stored result follows the thresholds in force when it is loaded.
ResultadoTesteRede ResultadoTesteRede::deJson(const nlohmann::ordered_json &json) {
    if (!json.is_object()) {
        throw std::runtime_error("o resultado não é um objeto");
    }
    const auto &mbps = json.at("mbps");
    if (!mbps.is_number()) {
        throw std::runtime_error("mbps não é um número");
    }
    const auto &quando = json.at("quando");
    if (!quando.is_string()) {
        throw std::runtime_error("quando não é texto");
    }
    // Parsing with `Qt::ISODate` also accepts the milliseconds that `paraJson` writes.
    const QDateTime data = QDateTime::fromString(QString::fromStdString(quando.get<std::string>()), Qt::ISODate);
    if (!data.isValid()) {
        throw std::runtime_error("quando ilegível");
    }
    return classificarVelocidade(inteiroOuNulo(json, "jitterMs"), inteiroOuNulo(json, "pingMs"), mbps.get<double>(),
                                 data);
}

QUrl urlTesteRede(const QList<std::pair<QString, QString>> &parametros) {
    QString base = valorConfiguracao(Configuracao::testeVelocidadeUrl).trimmed();
    // An empty address gives an invalid URL, the signal that `configurado` and `pedidoTeste` both
    // test for.
    if (base.isEmpty()) {
        return {};
    }
    // The trailing slashes go first, so that an address already ending in "/__down/" is recognised
    // and the path is not added twice.
    base = semBarrasFinais(base);
    if (!base.endsWith(QLatin1String("/__down"))) {
        base += QStringLiteral("/__down");
    }
    QByteArray consulta;
    for (const auto &[chave, valor] : parametros) {
        consulta += (consulta.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(chave) + '=' + QUrl::toPercentEncoding(valor);
    }
    const double r = QRandomGenerator::global()->generateDouble();
    // The random value makes each address differ, so a cache keyed by address does not answer in
    // place of the server. With `bytes` as the one key given, the query reads like
    // "bytes=0&r=0.53".
    consulta += (consulta.isEmpty() ? "" : "&") + QByteArray("r=") + QByteArray::number(r, 'g', 17);
    QUrl url(base);
    url.setQuery(QString::fromLatin1(consulta), QUrl::StrictMode);
    return url;
}

// Each lower bound belongs to its grade: 25 gives `chega4k` and 24.9 gives `chega1080Folga`. The
// alerts need more than their limit, so a ping of 120 raises none and 121 does. They are added
// beside the grade and do not lower it, and an absent figure raises no alert.
ResultadoTesteRede classificarVelocidade(std::optional<int> jitter, std::optional<int> ping, double mbps,
                                         std::optional<QDateTime> quando) {
    ResultadoTesteRede r;
    if (mbps >= 25) {
        r.nota = NotaRede::chega4k;
    } else if (mbps >= 12) {
        r.nota = NotaRede::chega1080Folga;
    } else if (mbps >= 6) {
        r.nota = NotaRede::da1080Justo;
    } else if (mbps >= 3) {
        r.nota = NotaRede::da720;
    } else {
        r.nota = NotaRede::soSd;
    }
    r.qualidade = textoQualidade(r.nota);
    if (ping && *ping > 120) {
        r.alertas.append(AlertaLigacao::latenciaAlta);
    }
    if (jitter && *jitter > 40) {
        r.alertas.append(AlertaLigacao::instavel);
    }
    r.mbps = mbps;
    r.pingMs = ping;
    r.jitterMs = jitter;
    // A stored result brings its own time; a fresh measurement is stamped now.
    r.quando = quando.value_or(QDateTime::currentDateTime());
    return r;
}

double medianaSimples(QList<double> valores) {
    if (valores.isEmpty()) {
        return 0;
    }
    std::sort(valores.begin(), valores.end());
    // With an even count this is the upper of the two middle values: 10, 20, 30, 40 gives 30, not
    // 25.
    return valores[valores.size() / 2];
}

// Jitter here is the mean distance from the median, not the difference between neighbouring
// requests. Times of 10, 12, 20, 11 and 13 have the median 12 and distances adding up to 12, so
// the jitter is 12 / 5 = 2.4 and the pair returned is {12, 2}.
std::pair<int, int> pingEJitter(const QList<double> &temposMs) {
    const double mediana = medianaSimples(temposMs);
    double soma = 0;
    for (const double t : temposMs) {
        soma += std::abs(t - mediana);
    }
    const double jitter = temposMs.isEmpty() ? 0 : soma / static_cast<double>(temposMs.size());
    return {arredondarInteiro(mediana), arredondarInteiro(jitter)};
}

namespace {

// Throws when no endpoint is configured, so `medirPing` and `medirVelocidade` fail before sending
// anything if they are called without the check `correr` makes.
PedidoHttp pedidoTeste(qint64 bytes, std::chrono::milliseconds prazo) {
    const QUrl url = urlTesteRede({{QStringLiteral("bytes"), QString::number(bytes)}});
    if (!url.isValid()) {
        throw TesteRedeException(QStringLiteral("o teste de velocidade não está configurado"), MotivoFalha::outro);
    }
    PedidoHttp p;
    p.url = url;
    p.prazo = prazo;
    p.contarAtividade = false;
    // A little room over what was asked for; an endpoint that sends far more is not trusted.
    p.limiteCorpo = bytes + (1 << 20);
    return p;
}

const Relogio &relogioDe(const OpcoesTesteRede &o) {
    return o.relogio != nullptr ? *o.relogio : Relogio::sistema();
}

} // namespace

// The reply to one request of the test; a time-out becomes `esgotado`, any
// other failure of the exchange passes through as it came.
QCoro::Task<RespostaHttp> pedirAoServidor(ClienteHttpContador &cliente, PedidoHttp pedido, QString esgotado) {
    std::optional<FalhaHttp> falha;
    std::optional<RespostaHttp> resposta;
    try {
        auto envio = cliente.enviar(std::move(pedido));
        resposta = co_await std::move(envio);
    } catch (const FalhaHttp &f) {
        falha = f;
    }
    if (falha) {
        if (falha->tipo() == FalhaHttp::Tipo::tempoEsgotado) {
            throw TesteRedeException(esgotado, MotivoFalha::semResposta);
        }
        throw *falha;
    }
    // Only 200 counts: any other status, even another 2xx, ends the test, since its body would not
    // be the one to be timed.
    if (resposta->estado != 200) {
        throw TesteRedeException(recusa(resposta->estado), MotivoFalha::recusaHttp, resposta->estado);
    }
    co_return std::move(*resposta);
}

// One failed request ends the whole measurement; no median is taken from the replies that did
// arrive.
QCoro::Task<std::pair<int, int>> medirPing(ClienteHttpContador &cliente, OpcoesTesteRede opcoes) {
    QList<double> tempos;
    for (int i = 0; i < opcoes.pedidosPing; ++i) {
        PedidoHttp pedido = pedidoTeste(0, opcoes.prazoPing);
        // The clock is read after the request is built and again once the reply is complete, so
        // the time spans the whole exchange but not the making of the address.
        const qint64 inicio = relogioDe(opcoes).agoraMicros();
        auto pedir = pedirAoServidor(cliente, std::move(pedido), QStringLiteral("sem resposta do servidor de teste"));
        co_await std::move(pedir);
        const qint64 fim = relogioDe(opcoes).agoraMicros();
        tempos.append(static_cast<double>(fim - inicio) / 1000.0);
    }
    co_return pingEJitter(tempos);
}

namespace {
// Closes the test's client however the test ends.
struct FecharNoFim {
    ClienteHttpContador &cliente;
    ~FecharNoFim() { cliente.fechar(); }
};
} // namespace

// The callback is held by value in the coroutine's frame, so the reference in `informar` stays
// valid across suspensions. The latency phase reports 0 of 0 because it has no steps; the
// downloads count from 1. A failure in any request leaves as an exception, with no partial result.
QCoro::Task<ResultadoTesteRede> medirVelocidade(ProgressoRede aoProgredir, OpcoesTesteRede opcoes) {
    auto informar = [&aoProgredir](FaseTesteRede fase, int passo, int total) {
        if (aoProgredir) {
            aoProgredir(fase, passo, total);
        }
    };
    ClienteHttpContador cliente;
    // Declared after `cliente`, so it is destroyed first and closes a client that still exists,
    // also when an exception unwinds the coroutine.
    FecharNoFim fecharNoFim{cliente};
    informar(FaseTesteRede::latencia, 0, 0);
    auto ping = medirPing(cliente, opcoes);
    const std::pair<int, int> pingJitter = co_await std::move(ping);
    QList<double> taxas;
    for (int i = 1; i <= opcoes.descargas; ++i) {
        informar(FaseTesteRede::debito, i, opcoes.descargas);
        PedidoHttp pedido = pedidoTeste(opcoes.bytesDescarga, opcoes.prazoDescarga);
        const qint64 inicio = relogioDe(opcoes).agoraMicros();
        auto pedir = pedirAoServidor(cliente, std::move(pedido), QString::fromUtf8("o pedido de débito não respondeu a tempo"));
        const RespostaHttp resposta = co_await std::move(pedir);
        const qint64 fim = relogioDe(opcoes).agoraMicros();
        const double segundos = static_cast<double>(fim - inicio) / 1e6;
        // A clock that stood still or was set back between the readings gives no usable rate, so
        // that download is left out of the median. If none is left, the rate is 0 and the grade
        // `soSd`.
        if (segundos > 0) {
            taxas.append(static_cast<double>(resposta.corpo.size()) * 8 / segundos / 1e6);
        }
    }
    // Rounded to one decimal before grading, so that the grade agrees with the figure kept.
    // 6,291,456 bytes in 2 s are 25.17 Mbps, kept as 25.2; a median of 24.96 becomes 25.0 and
    // reaches `chega4k`.
    const double mbps = std::round(medianaSimples(taxas) * 10) / 10;
    // `pingEJitter` returns the ping first, while `classificarVelocidade` takes the jitter first,
    // hence the swapped order.
    co_return classificarVelocidade(pingJitter.second, pingJitter.first, mbps);
}

TesteRede::TesteRede(ArmazemPreferencias *armazem, QObject *parent) : QObject(parent), armazem_(armazem) {
}

// With no store of its own, the object needs `ArmazemPreferencias::definirGlobal` to have been
// called before this is used.
ArmazemPreferencias &TesteRede::armazem() const {
    return armazem_ != nullptr ? *armazem_ : *ArmazemPreferencias::global();
}

void TesteRede::iniciar() {
    iniciarTarefa(executar());
}

// Hands a guarded pointer to a static coroutine instead of being one itself, so the suspended test
// does not rely on `this` and the object may be destroyed while it runs.
QCoro::Task<> TesteRede::executar() {
    return correr(QPointer<TesteRede>(this));
}

bool TesteRede::configurado() {
    return urlTesteRede({}).isValid();
}

// After the suspension, `eu` must be checked before each use, because the object may be gone by
// then. Failures of the test do not reach the caller; they are kept in `erro_`.
QCoro::Task<> TesteRede::correr(QPointer<TesteRede> eu) {
    if (!eu || eu->aCorrer_ || !configurado()) {
        co_return;
    }
    // Set before the first suspension, so a second call made while this one waits returns at once.
    // The previous result stays readable until a new one replaces it.
    eu->aCorrer_ = true;
    eu->erro_ = nullptr;
    eu->fase_.reset();
    Q_EMIT eu->mudou();
    // A copy, so that `definirOpcoes` called during a run affects only the next one.
    const OpcoesTesteRede opcoes = eu->opcoes_;
    try {
        ProgressoRede aoProgredir = [eu](FaseTesteRede fase, int passo, int total) {
            if (eu) {
                eu->fase_ = fase;
                eu->passo_ = passo;
                eu->total_ = total;
                Q_EMIT eu->mudou();
            }
        };
        // Named, so no temporary of the call lives across the suspension.
        auto medicao = medirVelocidade(std::move(aoProgredir), opcoes);
        ResultadoTesteRede r = co_await std::move(medicao);
        if (eu) {
            // Kept in memory before it is stored: if the write throws, the new result stays
            // available and `erro_` holds the write's failure.
            eu->resultado_ = r;
            eu->armazem().gravarTexto(QString::fromLatin1(chave), QString::fromStdString(r.paraJson().dump()));
        }
    } catch (...) {
        if (eu) {
            eu->erro_ = std::current_exception();
        }
    }
    // Reached after success and failure alike, so `aCorrer_` does not stay set and block later
    // runs.
    if (eu) {
        eu->aCorrer_ = false;
        eu->fase_.reset();
        Q_EMIT eu->mudou();
    }
}

void TesteRede::carregar() {
    if (carregado_) {
        return;
    }
    // Set before reading, so a failed read is not tried again by later calls on this object.
    carregado_ = true;
    try {
        const auto texto = armazem().lerTexto(QString::fromLatin1(chave));
        if (!texto) {
            return;
        }
        resultado_ = ResultadoTesteRede::deJson(lerJsonExterno(texto->toStdString()));
        Q_EMIT mudou();
    } catch (const std::exception &) {
        // A stored value that cannot be read is as good as none.
    }
}

} // namespace zuna
