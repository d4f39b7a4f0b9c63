// Cloud-sync passes against the account service as it runs (the zuna-conta
// program of this build, on 127.0.0.1): 50 devices of one household account,
// each on its own keep-alive connection, each pass sending the nine sections a
// device sends (the profile list, the six stores of its profile, the hidden
// and the known categories) and reading the account's sections back. Reports
// passes per second and the p50 and p99 of a pass's round trip, and the
// machine's load average beside them. A second run with one device gives the
// time the service spends on one pass, without queueing.
//
//   build/bench/bench_sincronizacao_conta                        (SQLite)
//   scripts/com-postgres build/bench/bench_sincronizacao_conta   (SQLite, then PostgreSQL)
#include "portal_teste.h"
#include "servico_conta_real.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

using zuna::teste::PortalTeste;
using zuna::teste::ServicoContaReal;
using Json = nlohmann::ordered_json;

namespace {

constexpr int perfis = 5;

QString iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// A section's document, about the size a household's real ones have.
QString conteudo(const char *sufixo, int n) {
    QString t = QStringLiteral("[");
    for (int i = 0; i < 24; ++i) {
        t += QStringLiteral("%1\"x%2:%3:%4\"").arg(i ? QStringLiteral(",") : QString()).arg(sufixo[0]).arg(n).arg(i);
    }
    return t + QLatin1Char(']');
}

QByteArray corpoPassagem(const QString &idAparelho, int perfil, qint64 agora, int n) {
    const QString p = QStringLiteral("p%1").arg(perfil);
    Json itens = Json::array();
    const auto item = [&](const QString &perfilId, const char *sufixo) {
        itens.push_back({{"perfil_id", perfilId.toStdString()},
                         {"sufixo", sufixo},
                         {"conteudo", conteudo(sufixo, n).toStdString()},
                         {"atualizado_em", iso(agora).toStdString()}});
    };
    item(QStringLiteral("_conta"), "perfis");
    for (const char *s : {"favoritos", "canais_favoritos", "progresso", "sinais", "listaEspera", "canais_historico"}) {
        item(p, s);
    }
    item(QStringLiteral("_conta"), "categorias");
    item(QStringLiteral("_conta"), "categorias_conhecidas");
    const Json corpo = {{"device_id", idAparelho.toStdString()}, {"itens", itens}, {"perfil_em_uso", p.toStdString()}};
    return QByteArray::fromStdString(corpo.dump());
}

// One device on its own connection: a pass, its answer read whole, the next pass.
struct Cliente {
    QTcpSocket socket;
    QString id;
    int perfil = 1;
    int n = 0;
    QByteArray recebido;
    QElapsedTimer inicio;
    bool aEspera = false;
    int erros = 0;

    void enviar(const QByteArray &caminho) {
        const QByteArray corpo = corpoPassagem(id, perfil, QDateTime::currentMSecsSinceEpoch(), ++n);
        recebido.clear();
        aEspera = true;
        inicio.start();
        socket.write("POST " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    }
    // The whole answer is in: its status, or 0 while it is still coming.
    int respostaCompleta() const {
        const qsizetype fim = recebido.indexOf("\r\n\r\n");
        if (fim < 0) {
            return 0;
        }
        const QByteArray cabeca = recebido.left(fim).toLower();
        const qsizetype cl = cabeca.indexOf("content-length:");
        const qint64 tamanho = cl < 0 ? 0 : cabeca.mid(cl + 15, cabeca.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
        if (recebido.size() < fim + 4 + tamanho) {
            return 0;
        }
        return cabeca.mid(9, 3).toInt();
    }
};

QString cargaMedia() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

double percentil(std::vector<double> &v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void passagens(benchmark::State &estado, bool postgres) {
    const int clientes = static_cast<int>(estado.range(0));
    const int segundos = static_cast<int>(estado.range(1));
    QStringList argumentos;
    if (postgres) {
        argumentos << QStringLiteral("--postgres") << QString::fromUtf8(qgetenv("ZUNA_TESTE_POSTGRES"));
    }
    ServicoContaReal conta(argumentos);
    // One household: its owner, a device limit that fits them all, the devices linked by code.
    PortalTeste portal = conta.portal();
    portal.criarDono(QStringLiteral("dono@casa.pt"), QStringLiteral("uma senha comprida"));
    portal.get(QStringLiteral("/account/settings"));
    portal.post(QStringLiteral("/account/settings/limit"), {{QStringLiteral("limite"), QString::number(clientes)}});
    const QUrl funcoes(conta.base() + QLatin1Char('/'));
    std::vector<std::unique_ptr<Cliente>> lista;
    for (int i = 0; i < clientes; ++i) {
        auto c = std::make_unique<Cliente>();
        c->id = QStringLiteral("zna-windows-bench-%1").arg(i);
        c->perfil = 1 + i % perfis;
        zuna::teste::pedirJson("POST", funcoes.resolved(QUrl(QStringLiteral("device-claim-key"))),
                               {{"device_id", c->id.toStdString()}, {"platform", "windows"}, {"classe", "desktop"}});
        const auto codigo = zuna::teste::pedirJson("POST", funcoes.resolved(QUrl(QStringLiteral("device-pair-key"))),
                                                   {{"device_id", c->id.toStdString()}, {"tela_entrada", true}});
        portal.ligar(QString::fromStdString(codigo.json()["pair_key"].get<std::string>()));
        lista.push_back(std::move(c));
    }
    const QUrl base(conta.endereco());
    const QByteArray caminho = "/functions/v1/cloud-sync";
    std::vector<double> latencias;
    latencias.reserve(static_cast<std::size_t>(clientes) * 2000);
    int erros = 0;
    for (auto _ : estado) {
        (void)_;
        for (auto &c : lista) {
            c->socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
        }
        if (!QTest::qWaitFor(
                [&] {
                    return std::all_of(lista.begin(), lista.end(), [](const auto &c) {
                        return c->socket.state() == QAbstractSocket::ConnectedState;
                    });
                },
                10000)) {
            estado.SkipWithError("as ligações não abriram");
            return;
        }
        QElapsedTimer relogio;
        relogio.start();
        const qint64 fim = static_cast<qint64>(segundos) * 1000;
        for (auto &c : lista) {
            Cliente *cl = c.get();
            QObject::connect(&cl->socket, &QTcpSocket::readyRead, [cl, &latencias, &erros, &relogio, fim, caminho] {
                cl->recebido += cl->socket.readAll();
                const int status = cl->respostaCompleta();
                if (!cl->aEspera || status == 0) {
                    return;
                }
                cl->aEspera = false;
                latencias.push_back(static_cast<double>(cl->inicio.nsecsElapsed()) / 1e6);
                if (status != 200) {
                    ++erros;
                }
                if (relogio.elapsed() < fim) {
                    cl->enviar(caminho);
                }
            });
            cl->enviar(caminho);
        }
        // The event loop itself, not QTest's waits: those sleep between their
        // looks and would add their naps to every round trip.
        QEventLoop ciclo;
        QTimer::singleShot(std::chrono::milliseconds(fim), &ciclo, &QEventLoop::quit);
        ciclo.exec();
        // The passes in flight finish.
        QTimer verificar;
        QObject::connect(&verificar, &QTimer::timeout, &ciclo, [&] {
            if (std::none_of(lista.begin(), lista.end(), [](const auto &c) { return c->aEspera; })) {
                ciclo.quit();
            }
        });
        verificar.start(1);
        QTimer::singleShot(10000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
        const double decorrido = static_cast<double>(relogio.elapsed()) / 1000.0;
        estado.SetIterationTime(decorrido);
        estado.counters["passagens_s"] = static_cast<double>(latencias.size()) / decorrido;
        estado.counters["p50_ms"] = percentil(latencias, 0.50);
        estado.counters["p99_ms"] = percentil(latencias, 0.99);
        estado.counters["passagens"] = static_cast<double>(latencias.size());
        estado.counters["erros"] = erros;
    }
    estado.SetLabel(QStringLiteral("%1, carga %2").arg(postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                                                       cargaMedia())
                        .toStdString());
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("sincronizacao/sqlite", passagens, false)
        ->Args({50, 10})
        ->Args({1, 5})
        ->ArgNames({"clientes", "segundos"})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    if (!qEnvironmentVariableIsEmpty("ZUNA_TESTE_POSTGRES")) {
        benchmark::RegisterBenchmark("sincronizacao/postgres", passagens, true)
            ->Args({50, 10})
            ->ArgNames({"clientes", "segundos"})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
