/*
 * Measures how well a provider serves video and turns the figures into a rated result.
 * executarTesteFornecedor drives it in order: panel latency, a solo download that tries films
 * until one delivers, that film's own bit rate, then several downloads at once. The steps share
 * one CancelamentoTeste, which tracks the HTTP clients they open so that a cancel can close them
 * mid-request. Single probes report failure in their return value, while the driver throws
 * FalhaTesteFornecedor when the test as a whole cannot go on.
 */
#include "nettest/teste_fornecedor.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "catalogue/titulo.h"
#include "net/cliente_http_contador.h"
#include "net/json_externo.h"
#include "platform/endereco_servico.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

constexpr auto agenteSonda = "VLC/3.0.20 LibVLC/3.0.20";
// What a probe's reader may leave unread in the network stack.
constexpr qint64 bufferSonda = 1 << 20;
// No panel's account or film record is anywhere near this.
constexpr qint64 limiteRespostaApi = 8 << 20;

QString textoDe(MotivoTesteFornecedor motivo) {
    switch (motivo) {
    case MotivoTesteFornecedor::semFilmes: return QString::fromUtf8("Esta fonte não tem filmes para testar.");
    case MotivoTesteFornecedor::painelMudo: return QString::fromUtf8("O painel não respondeu a nenhum pedido.");
    case MotivoTesteFornecedor::semVideo: return QString::fromUtf8("Nenhum dos filmes testados devolveu vídeo.");
    case MotivoTesteFornecedor::cancelado: return QStringLiteral("cancelado");
    case MotivoTesteFornecedor::outro: break;
    }
    return QStringLiteral("falha");
}

// Values are percent-encoded by hand and the query is set in strict mode, so a password such as
// "a&b" travels as "a%26b" instead of starting a new parameter. extra is appended after the
// credentials in the order given.
QUrl urlApi(const ClienteTesteFornecedor &cliente, const QList<std::pair<QString, QString>> &extra = {}) {
    const QString base = semBarrasFinais(cliente.base);
    QByteArray consulta = "username=" + QUrl::toPercentEncoding(cliente.utilizador) +
                          "&password=" + QUrl::toPercentEncoding(cliente.password);
    for (const auto &[chave, valor] : extra) {
        consulta += '&' + QUrl::toPercentEncoding(chave) + '=' + QUrl::toPercentEncoding(valor);
    }
    QUrl url(base + QStringLiteral("/player_api.php"));
    url.setQuery(QString::fromLatin1(consulta), QUrl::StrictMode);
    return url;
}

PedidoHttp pedidoSonda(const QUrl &url, const OpcoesTesteFornecedor &o, QStringList segredos = {}) {
    PedidoHttp p;
    p.url = url;
    // As a player: the panel hands its API and streams to other servers (and
    // between http and https) as it likes. The probes send nothing in a header
    // but their User-Agent; the credentials are in the address the panel gave.
    p.redirecoes = Redirecoes::qualquerHttp;
    // The same time limit goes into three separate deadlines. sondarEntrega later replaces the
    // body limit set below, because a film does not fit in it.
    p.prazoAbrir = o.prazoPedido;
    p.prazoResposta = o.prazoPedido;
    p.prazoCorpo = o.prazoPedido;
    p.contarAtividade = false;
    p.limiteCorpo = limiteRespostaApi;
    p.segredos = std::move(segredos);
    return p;
}

// A JSON value as text: a string as it stands, anything else as written.
using JsonResposta = nlohmann::ordered_json;

// Lets callers parse a number whether the panel wrote it bare or quoted: 2 and "2" both give "2".
// Null, objects and arrays give nothing. A boolean gives "true" or "false", which the callers'
// number parsing then rejects.
std::optional<QString> comoTexto(const JsonResposta &v) {
    if (v.is_string()) {
        return QString::fromStdString(v.get<std::string>());
    }
    if (v.is_null() || v.is_object() || v.is_array()) {
        return std::nullopt;
    }
    return QString::fromStdString(v.dump());
}

// Called by the driver after its awaits, since a cancel can arrive while a step is suspended and
// the steps themselves return normally in that case.
void exigirAtivo(const CancelamentoTeste &token) {
    if (token.cancelado()) {
        throw FalhaTesteFornecedor::de(MotivoTesteFornecedor::cancelado);
    }
}

} // namespace

namespace {
MotivoFalha motivoComum(MotivoTesteFornecedor motivo) {
    switch (motivo) {
    case MotivoTesteFornecedor::semFilmes: return MotivoFalha::semFilmes;
    case MotivoTesteFornecedor::painelMudo: return MotivoFalha::semResposta;
    case MotivoTesteFornecedor::semVideo: return MotivoFalha::semVideo;
    case MotivoTesteFornecedor::cancelado: return MotivoFalha::cancelado;
    case MotivoTesteFornecedor::outro: break;
    }
    return MotivoFalha::outro;
}
} // namespace

// Named by no type in its text: the message alone is what a user reads in the generic failure text.
FalhaTesteFornecedor::FalhaTesteFornecedor(QString mensagem, MotivoTesteFornecedor motivo)
    : FalhaServico("", std::move(mensagem),
                   {.motivo = motivoComum(motivo), .origem = OrigemFalha::testeFornecedor}),
      motivo_(motivo) {
}

FalhaTesteFornecedor FalhaTesteFornecedor::de(MotivoTesteFornecedor motivo) {
    return FalhaTesteFornecedor(textoDe(motivo), motivo);
}

CancelamentoTeste::CancelamentoTeste() = default;

CancelamentoTeste::~CancelamentoTeste() {
    for (const auto &c : std::as_const(clientes_)) {
        c->fechar();
    }
}

std::shared_ptr<ClienteHttpContador> CancelamentoTeste::novoClienteSonda() {
    auto cliente = std::make_shared<ClienteHttpContador>(QByteArray(agenteSonda));
    // A probe can ask for its client after the cancel came. Closing it here gives it the same
    // state as those cancelar closed.
    if (cancelado_) {
        cliente->fechar();
    }
    clientes_.append(cliente);
    return cliente;
}

void CancelamentoTeste::libertar(const std::shared_ptr<ClienteHttpContador> &cliente) {
    cliente->fechar();
    clientes_.removeAll(cliente);
}

void CancelamentoTeste::cancelar() {
    // The flag goes up before any client closes, so a probe woken by the closing already sees
    // cancelado() true and reports the cancel, not a network error.
    cancelado_ = true;
    // Iterates over a copy because closing a client can let a probe finish and call libertar,
    // which removes from clientes_.
    const auto abertos = clientes_;
    for (const auto &c : abertos) {
        c->fechar();
    }
}

// Bits divided by microseconds are megabits per second: 2,500,000 bytes in 4000 ms is 20,000,000 /
// 4,000,000 = 5. The short branch keeps that unit, so 50,000 bytes in 400 µs give 1000, and its
// floor of 1 µs avoids dividing by zero.
double SondaEntrega::mbps() const {
    const qint64 ms = duracao.count();
    if (ms < 1) {
        // Delivered within a millisecond (loopback, a small film): measured
        // to the microsecond rather than counted as nothing.
        const double us = static_cast<double>(fimNs - inicioNs) / 1000.0;
        return bytes > 0 && primeiroByte ? static_cast<double>(bytes) * 8 / std::max(us, 1.0) : 0;
    }
    return static_cast<double>(bytes) * 8 / (static_cast<double>(ms) * 1000);
}

// Takes the list by value, so sorting leaves the caller's order alone. An even count averages the
// two middle values: 10, 20, 30, 40 gives 25.
std::optional<double> calcularMediana(QList<double> valores) {
    if (valores.isEmpty()) {
        return std::nullopt;
    }
    std::sort(valores.begin(), valores.end());
    const qsizetype n = valores.size();
    if (n % 2 == 1) {
        return valores[n / 2];
    }
    return (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

// Takes the last path segment up to its first dot: "/a/b/123.mkv" gives "123". A part that is not
// a whole number gives nothing, and so does a path ending in a slash. The id is returned as text,
// so its digits stay as written.
std::optional<QString> idDoUrlFilme(const QString &url) {
    const QUrl u(url);
    if (!u.isValid()) {
        return std::nullopt;
    }
    const QString caminho = u.path();
    const QString ultimo = caminho.section(QLatin1Char('/'), -1);
    const QString parte = ultimo.section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    parte.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return parte;
}

// First, middle and last, without repeats: 10 films give 0, 5, 9; two give 0, 1; one gives 0. With
// none, the n > 0 test keeps out the index -1.
QList<int> posicoesFilmesTeste(int n) {
    QList<int> posicoes;
    for (const int p : {0, n / 2, n - 1}) {
        if (n > 0 && !posicoes.contains(p)) {
            posicoes.append(p);
        }
    }
    return posicoes;
}

QStringList escolherFilmesTeste(ControladorCatalogo &catalogo, const QString &idFonte) {
    const ListaTitulos titulos = catalogo.titulosFundidos();
    std::vector<TituloPtr> filmes;
    if (titulos) {
        for (const TituloPtr &t : *titulos) {
            // Titles without an address are dropped here, before positions are chosen, so
            // urlFonte(0) below has an entry to return and the three picks spread over usable
            // films only.
            if (t && t->tipo == TipoTitulo::filme && !t->fontesUrl.isEmpty() && fonteDoId(t->id) == idFonte) {
                filmes.push_back(t);
            }
        }
    }
    QStringList enderecos;
    for (const int p : posicoesFilmesTeste(static_cast<int>(filmes.size()))) {
        enderecos.append(filmes[static_cast<std::size_t>(p)]->urlFonte(0));
    }
    return enderecos;
}

std::optional<double> debitoDoFilme(std::optional<qint64> comprimento, std::optional<double> duracaoSegundos) {
    if (!comprimento || !duracaoSegundos || *duracaoSegundos <= 0) {
        return std::nullopt;
    }
    // The film's average rate in megabits per second: 4,500,000,000 bytes over 7200 s is
    // 36,000,000,000 / 7200 / 1,000,000 = 5.
    return arredondarCasas(static_cast<double>(*comprimento) * 8 / *duracaoSegundos / 1'000'000);
}

// Requests run one after another, so they do not slow each other down. A failed one adds to falhas
// and leaves no time in tempos, so it cannot distort the median. If none succeeds, mediana stays
// empty, which the driver reads as a silent panel.
QCoro::Task<LatenciaPainel> medirLatenciaPainel(ClienteTesteFornecedor cliente, CancelamentoTeste &token,
                                                std::function<void(qint64)> aoMedir, OpcoesTesteFornecedor opcoes) {
    LatenciaPainel r;
    const auto sonda = token.novoClienteSonda();
    const PedidoHttp pedido = pedidoSonda(urlApi(cliente), opcoes, {cliente.utilizador, cliente.password});
    for (int i = 0; i < opcoes.pedidosLatencia && !token.cancelado(); ++i) {
        QElapsedTimer cronometro;
        cronometro.start();
        std::optional<RespostaHttp> resposta;
        try {
            auto envio = sonda->enviar(pedido);
            resposta = co_await std::move(envio);
        } catch (const std::exception &) {
            ++r.falhas;
            continue;
        }
        if (resposta->estado != 200) {
            // "resposta inválida": counted, nothing else.
            ++r.falhas;
            continue;
        }
        const QString texto = QString::fromUtf8(resposta->corpo);
        // Read once the whole reply is in hand, so the time covers the body too. The JSON parsing
        // below is not counted.
        const qint64 ms = cronometro.elapsed();
        r.tempos.append(ms);
        if (aoMedir) {
            aoMedir(ms);
        }
        // Asked of each good reply until one yields a whole number. A reply that cannot be parsed
        // still counts as a latency sample, because its time was stored above.
        if (!r.maxLigacoes) {
            try {
                const auto json = lerJsonExterno(texto.toStdString());
                const auto texto = comoTexto(json.at("user_info").at("max_connections"));
                bool ok = false;
                const int n = texto ? texto->trimmed().toInt(&ok) : 0;
                if (ok) {
                    r.maxLigacoes = n;
                }
            } catch (const std::exception &) {
                // The next successful reply is read again.
            }
        }
    }
    token.libertar(sonda);
    QList<double> tempos;
    for (const qint64 t : std::as_const(r.tempos)) {
        tempos.append(static_cast<double>(t));
    }
    r.mediana = calcularMediana(tempos);
    co_return r;
}

// Downloads for at most janela and throws the bytes away, keeping only counts and times. Errors
// end up in s.erro instead of being thrown. The clock starts before the connection opens, so
// primeiroByte includes connecting and redirects.
QCoro::Task<SondaEntrega> sondarEntrega(QString url, std::chrono::milliseconds janela, CancelamentoTeste &token,
                                        std::function<void(const AmostraDebito &)> aoAmostrar,
                                        OpcoesTesteFornecedor opcoes) {
    QElapsedTimer cronometro;
    cronometro.start();
    SondaEntrega s;
    const auto cliente = token.novoClienteSonda();
    std::unique_ptr<FluxoHttp> fluxo;
    std::optional<QString> erro;
    try {
        PedidoHttp pedido = pedidoSonda(QUrl(url), opcoes);
        // Replaces the API body limit from pedidoSonda. The download is bounded instead by
        // limiteBytes and the window, both checked below.
        pedido.limiteCorpo = -1;
        pedido.bufferLeitura = bufferSonda;
        auto abertura = cliente->abrir(std::move(pedido));
        fluxo = co_await std::move(abertura);
        // Any other status is an error, 206 included.
        if (fluxo->estado() != 200) {
            throw FalhaTesteFornecedor(QStringLiteral("o painel respondeu %1").arg(fluxo->estado()),
                                       MotivoTesteFornecedor::outro);
        }
        if (const auto n = fluxo->comprimento(); n && *n > 0) {
            s.comprimento = n;
        }
        QNetworkReply *r = fluxo->resposta();

        // Whichever comes first ends the probe: the end of the stream, a
        // stream error, the window, the byte cap or the first-byte time-out.
        QObject contexto;
        // Ending goes through a zero-length timer because concluir can run before the co_await
        // below is listening, for instance from the direct ler call. The timer fires only once
        // control is back in the event loop, so the wake-up is not lost.
        QTimer fim;
        fim.setSingleShot(true);
        fim.setInterval(0);
        bool concluido = false;
        auto concluir = [&](std::optional<QString> e) {
            // The first reason to end wins. A stream error that follows the end of the window does
            // not turn a good probe into a failed one.
            if (!concluido) {
                concluido = true;
                erro = std::move(e);
                fim.start();
            }
        };
        QTimer primeiroByte;
        primeiroByte.setSingleShot(true);
        QObject::connect(&primeiroByte, &QTimer::timeout, &contexto,
                         [&] { concluir(QString::fromUtf8("a fonte não enviou vídeo")); });
        QTimer amostrador;
        amostrador.setInterval(opcoes.intervaloAmostras);
        QTimer janelaTimer;
        janelaTimer.setSingleShot(true);
        QObject::connect(&janelaTimer, &QTimer::timeout, &contexto, [&] { concluir(std::nullopt); });
        qint64 desdeUltima = 0;
        qint64 ultimaMs = 0;
        qint64 ultimaNs = 0;
        const auto amostrar = [&](double mbps) {
            const AmostraDebito a{cronometro.elapsed(), arredondarCasas(mbps, 2)};
            s.amostras.append(a);
            if (aoAmostrar) {
                aoAmostrar(a);
            }
        };
        QObject::connect(&amostrador, &QTimer::timeout, &contexto, [&] {
            const qint64 agora = cronometro.elapsed();
            const qint64 d = agora - ultimaMs;
            // Divides by the time that really passed since the last tick, not by the nominal
            // interval, as timers can fire late: 625,000 bytes in 250 ms is 20 Mbit/s. A tick
            // without new bytes records 0, so stalls show in the samples.
            const double mbps = d >= 1 ? static_cast<double>(desdeUltima) * 8 / (static_cast<double>(d) * 1000) : 0;
            desdeUltima = 0;
            ultimaMs = agora;
            ultimaNs = cronometro.nsecsElapsed();
            amostrar(mbps);
        });
        bool acabouOCorpo = false;
        auto ler = [&] {
            if (concluido) {
                return;
            }
            const qint64 disponivel = r->bytesAvailable();
            if (disponivel <= 0) {
                return;
            }
            const qint64 lidos = r->skip(disponivel);
            if (lidos <= 0) {
                return;
            }
            // The first bytes start the sampler and the window, so the wait for them counts as
            // start-up time and does not shorten the measurement.
            if (!s.primeiroByte) {
                s.primeiroByte = std::chrono::milliseconds(cronometro.elapsed());
                s.inicioNs = cronometro.nsecsElapsed();
                primeiroByte.stop();
                ultimaMs = cronometro.elapsed();
                ultimaNs = s.inicioNs;
                amostrador.start();
                janelaTimer.start(janela);
            }
            s.bytes += lidos;
            desdeUltima += lidos;
            // Tested after the bytes are added, so the total can pass the cap by part of the last
            // read.
            if (s.bytes >= opcoes.limiteBytes) {
                concluir(std::nullopt);
            }
        };
        auto terminou = [&] {
            // The reply can finish with bytes still unread, so they are counted first. If they
            // reach the cap, the probe has already concluded and the film is not marked as whole.
            ler();
            const std::optional<FalhaHttp> f = fluxo->falha();
            acabouOCorpo = !concluido && !f;
            concluir(f ? std::optional<QString>(f->texto()) : std::nullopt);
        };
        QObject::connect(r, &QIODevice::readyRead, &contexto, ler);
        QObject::connect(r, &QNetworkReply::finished, &contexto, terminou);
        primeiroByte.start(opcoes.primeiroByte);
        // Bytes that arrived before the connections were made may raise no further readyRead, so
        // they are read directly. The isRunning test below does the same for a reply that has
        // already finished.
        ler();
        if (!r->isRunning()) {
            terminou();
        }
        co_await qCoro(&fim, &QTimer::timeout);
        primeiroByte.stop();
        amostrador.stop();
        janelaTimer.stop();
        // A film that arrived whole between two ticks (a small one, or one
        // served at once before the first tick) is delivered: its last bytes
        // make one closing sample, over the time they took to the microsecond.
        s.inteira = acabouOCorpo && !erro && s.bytes > 0;
        if (s.inteira && desdeUltima > 0) {
            const double us = std::max<double>(1.0, static_cast<double>(cronometro.nsecsElapsed() - ultimaNs) / 1000.0);
            amostrar(static_cast<double>(desdeUltima) * 8 / us);
        }
        s.fimNs = cronometro.nsecsElapsed();
        // The lambdas hold references to locals of this block, so the reply must not call them
        // once the block ends.
        QObject::disconnect(r, nullptr, &contexto, nullptr);
    } catch (const FalhaTesteFornecedor &e) {
        erro = e.mensagem();
    } catch (const FalhaHttp &e) {
        erro = e.texto();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    fluxo.reset();
    token.libertar(cliente);
    if (erro) {
        // Closing the client on cancel surfaces here as some network error, so its text is
        // replaced by the cancel's.
        s.erro = token.cancelado() ? QStringLiteral("cancelado") : *erro;
    }
    if (s.primeiroByte) {
        // Counts from the first byte, so mbps() leaves the start-up wait out: first byte at 300 ms
        // and end at 4300 ms give 4000 ms.
        s.duracao = std::chrono::milliseconds(cronometro.elapsed()) - *s.primeiroByte;
    }
    co_return s;
}

// The duration only refines the result, so every failure, from a network error to odd JSON,
// becomes an empty value and the test goes on without it.
QCoro::Task<std::optional<double>> lerDuracaoFilme(ClienteTesteFornecedor cliente, QString idFilme,
                                                   CancelamentoTeste &token, OpcoesTesteFornecedor opcoes) {
    const auto sonda = token.novoClienteSonda();
    std::optional<double> duracao;
    try {
        const PedidoHttp pedido = pedidoSonda(
            urlApi(cliente, {{QStringLiteral("action"), QStringLiteral("get_vod_info")}, {QStringLiteral("vod_id"), idFilme}}),
            opcoes, {cliente.utilizador, cliente.password});
        auto envio = sonda->enviar(pedido);
        const RespostaHttp resposta = co_await std::move(envio);
        if (resposta.estado == 200) {
            const auto json = lerJsonExterno(resposta.corpo.toStdString());
            if (json.is_object()) {
                // Looks in "info", then "movie_data", then the top level, and takes the first
                // positive finite number, so a "0" in the first place falls through to the next.
                // contains comes first because operator[] on a const object requires the key to
                // exist.
                for (const JsonResposta *o : {json.contains("info") ? &json["info"] : nullptr,
                                              json.contains("movie_data") ? &json["movie_data"] : nullptr, &json}) {
                    if (o == nullptr || !o->is_object() || !o->contains("duration_secs")) {
                        continue;
                    }
                    const auto texto = comoTexto((*o)["duration_secs"]);
                    bool ok = false;
                    const double d = texto ? texto->trimmed().toDouble(&ok) : 0;
                    if (ok && std::isfinite(d) && d > 0) {
                        duracao = d;
                        break;
                    }
                }
            }
        }
    } catch (const std::exception &) {
        duracao.reset();
    }
    token.libertar(sonda);
    co_return duracao;
}

QCoro::Task<ResultadoTesteFornecedor> executarTesteFornecedor(
    std::function<void(const ProgressoTesteFornecedor &)> aoProgredir, std::shared_ptr<CancelamentoTeste> token,
    ClienteTesteFornecedor cliente, QStringList filmes, OpcoesTesteFornecedor opcoes) {
    // A cancelled test reports nothing more: the listener may already be running a newer test.
    auto informar = [&aoProgredir, &token](ProgressoTesteFornecedor p) {
        if (aoProgredir && !token->cancelado()) {
            aoProgredir(p);
        }
    };
    if (filmes.isEmpty()) {
        throw FalhaTesteFornecedor::de(MotivoTesteFornecedor::semFilmes);
    }
    informar({FaseTesteFornecedor::latencia, std::nullopt, {}});
    std::function<void(qint64)> aoMedir = [&informar](qint64 ms) {
        informar({FaseTesteFornecedor::latencia, ms, {}});
    };
    // Each call is named: no temporary of it lives across the suspension.
    auto medicao = medirLatenciaPainel(cliente, *token, std::move(aoMedir), opcoes);
    const LatenciaPainel latencia = co_await std::move(medicao);
    exigirAtivo(*token);
    if (!latencia.mediana) {
        throw FalhaTesteFornecedor::de(MotivoTesteFornecedor::painelMudo);
    }

    int filmesFalhados = 0;
    std::optional<SondaEntrega> entrega;
    qsizetype indice = -1;
    for (qsizetype i = 0; i < filmes.size(); ++i) {
        exigirAtivo(*token);
        // Each film gets its own list, so the samples of a failed attempt do not show in the
        // progress of the next one. Every report carries all samples so far.
        auto lista = std::make_shared<QList<AmostraDebito>>();
        std::function<void(const AmostraDebito &)> aoAmostrar = [lista, &informar](const AmostraDebito &a) {
            lista->append(a);
            informar({FaseTesteFornecedor::entrega, std::nullopt, *lista});
        };
        auto sonda = sondarEntrega(filmes[i], opcoes.janelaEntrega, *token, std::move(aoAmostrar), opcoes);
        SondaEntrega s = co_await std::move(sonda);
        // A probe without samples is counted as failed even if it raised no error. The loop stops
        // at the first film that delivers, and its index is kept to find the film's id below.
        if (!s.erro && !s.amostras.isEmpty()) {
            entrega = std::move(s);
            indice = i;
            break;
        }
        ++filmesFalhados;
    }
    // A probe that ended as the cancel came still ends the test here.
    exigirAtivo(*token);
    if (!entrega) {
        throw FalhaTesteFornecedor::de(MotivoTesteFornecedor::semVideo);
    }

    std::optional<double> debitoFilme;
    // Without a numeric id in the address there is nothing to ask the panel for, and debitoFilme
    // stays empty.
    if (const auto id = idDoUrlFilme(filmes[indice])) {
        auto leitura = lerDuracaoFilme(cliente, *id, *token, opcoes);
        const std::optional<double> duracao = co_await std::move(leitura);
        debitoFilme = debitoDoFilme(entrega->comprimento, duracao);
    }
    exigirAtivo(*token);
    informar({FaseTesteFornecedor::paralelo, std::nullopt, entrega->amostras});

    // Panels block an account's lines beyond its connection limit, so the
    // probes never open more lines than the account allows.
    int sondas = opcoes.sondasParalelas;
    // With 4 probes wanted and a limit of 2, two are opened. A limit of 0 or less is ignored,
    // since taking it would open none.
    if (latencia.maxLigacoes && *latencia.maxLigacoes > 0) {
        sondas = std::min(sondas, *latencia.maxLigacoes);
    }
    std::vector<QCoro::Task<SondaEntrega>> emCurso;
    emCurso.reserve(static_cast<std::size_t>(sondas));
    for (int j = 0; j < sondas; ++j) {
        // A QCoro task starts running when it is created, so the downloads overlap from here on.
        // Films are reused in turn: 3 probes over 2 films take 0, 1, 0.
        emCurso.push_back(sondarEntrega(filmes[j % filmes.size()], opcoes.janelaParalelo, *token, {}, opcoes));
    }
    QList<SondaEntrega> paralelas;
    for (auto &tarefa : emCurso) {
        // Awaiting only collects the results. Each task is awaited before the cancel check below
        // can throw, because the probes hold a reference to *token.
        SondaEntrega p = co_await std::move(tarefa);
        paralelas.append(std::move(p));
    }
    exigirAtivo(*token);

    double soma = 0;
    int ligacoes = 0;
    QList<double> arranques;
    if (entrega->primeiroByte) {
        arranques.append(static_cast<double>(entrega->primeiroByte->count()));
    }
    for (const SondaEntrega &p : std::as_const(paralelas)) {
        if (!p.erro && p.bytes > 0) {
            ++ligacoes;
            soma += p.mbps();
            if (p.primeiroByte) {
                arranques.append(static_cast<double>(p.primeiroByte->count()));
            }
        }
    }
    const double sozinha = entrega->mbps();
    // The solo rate is a floor: 40 alone against 12 + 15 = 27 together gives 40, as the line has
    // already shown it can carry that much.
    const double paralelo = sozinha >= soma ? sozinha : soma;
    // The median start-up over the solo probe and the good parallel ones, from milliseconds to
    // seconds: 300, 400 and 500 give 0.4.
    const double arranque = calcularMediana(arranques).value_or(0) / 1000.0;

    ResultadoTesteFornecedor r;
    // Films that failed and latency requests that failed are added into one failure count. Failed
    // parallel probes are not in it; they only lower ligacoes.
    r.medicoes = criarMedicoesTeste(debitoFilme, ligacoes, entrega->amostras, paralelo, *latencia.mediana, arranque,
                                    latencia.maxLigacoes, filmesFalhados + latencia.falhas, entrega->inteira);
    r.avaliacao = r.medicoes.avaliar();
    r.amostras = entrega->amostras;
    r.megabytes = arredondarCasas(static_cast<double>(entrega->bytes) / 1'048'576.0);
    // The configured window in whole seconds, not the time measured: 4500 ms rounds to 5.
    r.duracaoTeste = static_cast<int>(std::lround(static_cast<double>(opcoes.janelaEntrega.count()) / 1000.0));
    r.quando = QDateTime::currentDateTime();
    co_return r;
}

} // namespace zuna
