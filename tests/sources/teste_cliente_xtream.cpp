// The panel client against a fake panel on 127.0.0.1: realistic replies,
// refusals, time-outs, dropped connections, the retry schedule, the switch to
// the plain client, charsets, and credentials kept out of every message.
#include "aguardar.h"
#include "utilitarios_teste.h"
#include "servidor_sem_fim.h"
#include "servidor_teste.h"
#include "sources/xtream/carga_fonte.h"
#include "net/cliente_http_contador.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/xtream_exception.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

using namespace zuna;
using zuna::teste::RespostaTeste;
using zuna::teste::ServidorTeste;
using zuna::teste::esperarQue;

namespace {

const QString kUtilizador = QStringLiteral("joao.silva");
const QString kPassword = QStringLiteral("S3gr3do+&=/ x");

QByteArray q(const char *texto) {
    return QByteArray(texto).replace('\'', '"');
}

// Records the pauses asked for and returns at once.
struct Esperas {
    std::shared_ptr<QList<qint64>> pedidas = std::make_shared<QList<qint64>>();
    EsperaAssincrona funcao() const {
        auto lista = pedidas;
        return [lista](std::chrono::milliseconds ms) -> QCoro::Task<> { return registar(lista, ms); };
    }
    static QCoro::Task<> registar(std::shared_ptr<QList<qint64>> lista, std::chrono::milliseconds ms) {
        lista->append(ms.count());
        co_return;
    }
};

template <typename T> XtreamException falhaDe(QCoro::Task<T> &&tarefa) {
    try {
        teste::aguardar(std::move(tarefa));
    } catch (const XtreamException &e) {
        return e;
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("falhou com outro erro: ") + e.what());
    }
    throw std::runtime_error("a tarefa não falhou");
}

QByteArray contaValida() {
    return q("{'user_info':{'username':'joao.silva','password':'x','auth':1,'status':'Active',"
             "'exp_date':'1893456000','is_trial':'0','active_cons':'1','max_connections':'2'},"
             "'server_info':{'url':'painel','port':'80','timezone':'Europe/Lisbon'}}");
}

QString caminhoApi() {
    return QStringLiteral("/player_api.php");
}

} // namespace

class TesteClienteXtream : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorTeste> servidor;
    Esperas esperas;

    std::unique_ptr<ClienteXtream> cliente(OpcoesClienteXtream opcoes = {}) {
        opcoes.esperar = esperas.funcao();
        return std::make_unique<ClienteXtream>(servidor->base() + QStringLiteral("///"), kUtilizador,
                                               kPassword, opcoes);
    }
    std::shared_ptr<ClienteXtream> clientePartilhado(OpcoesClienteXtream opcoes = {}) {
        return std::shared_ptr<ClienteXtream>(cliente(opcoes).release());
    }

    // Answers each action of player_api.php with its own reply.
    void responderAcoes(QHash<QString, RespostaTeste> porAcao) {
        servidor->definirManipulador(
            [porAcao](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
                const QString acao = p.consulta().queryItemValue(QStringLiteral("action"));
                if (porAcao.contains(acao)) {
                    return porAcao.value(acao);
                }
                return std::nullopt;
            });
    }

private Q_SLOTS:
    void init() {
        servidor = std::make_unique<ServidorTeste>();
        esperas = Esperas{};
    }
    void cleanup() { servidor.reset(); }

    void enderecos() {
        const auto c = cliente();
        const QString base = servidor->base();
        QCOMPARE(c->base(), base);
        QCOMPARE(c->urlFilme(12, QStringLiteral("mkv")), base + QStringLiteral("/movie/") + kUtilizador +
                                                             u'/' + kPassword + QStringLiteral("/12.mkv"));
        // The catalogue keeps one film address per copy of a film: none has room to spare.
        const QString filme = c->urlFilme(12, QStringLiteral("mkv"));
        QCOMPARE(filme.capacity(), filme.size());
        QCOMPARE(c->urlCanal(7),
                 base + QStringLiteral("/live/") + kUtilizador + u'/' + kPassword + QStringLiteral("/7.ts"));
        QCOMPARE(c->urlEpisodio(3, QStringLiteral("mp4")), base + QStringLiteral("/series/") + kUtilizador +
                                                               u'/' + kPassword + QStringLiteral("/3.mp4"));
        QCOMPARE(c->identidade(), base + u'|' + kUtilizador + u'|' + kPassword);
        const auto guia = teste::aguardar(c->urlGuia());
        QVERIFY(guia.has_value());
        QCOMPARE(guia->path(), QStringLiteral("/xmltv.php"));
        QCOMPARE(QUrlQuery(*guia).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), kPassword);
        // A base without slashes to drop is kept exactly.
        QCOMPARE(ClienteXtream(QStringLiteral(" http://h:8080/a"), QString(), QString()).base(),
                 QStringLiteral(" http://h:8080/a"));
    }

    // Titles keep a film's address as the source's shared part and the stream
    // id: read back, it must be the very address the client gives, account and
    // password (which holds a '/') included.
    void enderecosGuardadosDosFilmes_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<bool>("emPartes");
        QTest::newRow("mkv") << qint64(12) << QStringLiteral("mkv") << true;
        QTest::newRow("id zero") << qint64(0) << QStringLiteral("mp4") << true;
        QTest::newRow("id grande") << qint64(9007199254740993) << QStringLiteral("mp4") << true;
        QTest::newRow("sem extensão") << qint64(5) << QString() << true;
        QTest::newRow("extensão com ponto") << qint64(6) << QStringLiteral("tar.gz") << true;
        // A container with a '/' would move where the id goes: kept whole.
        QTest::newRow("extensão com barra") << qint64(7) << QStringLiteral("a/b") << false;
        QTest::newRow("id negativo") << qint64(-3) << QStringLiteral("mp4") << false;
    }
    void enderecosGuardadosDosFilmes() {
        QFETCH(qint64, id);
        QFETCH(QString, extensao);
        QFETCH(bool, emPartes);
        const auto c = cliente();
        const EnderecoFilmeGuardado guardar = c->enderecosFilmesGuardados();
        const EnderecoFonte guardado = guardar(id, extensao);
        const QString esperado = c->urlFilme(id, extensao);
        QCOMPARE(guardado.texto(), esperado);
        QCOMPARE(guardado.emPartes(), emPartes);
        QVERIFY(guardado == EnderecoFonte(esperado));
        QVERIFY(EnderecoFonte(esperado) == guardado);
        // Another film of the same container: its own address, not the first one's.
        const EnderecoFonte outro = guardar(id + 1, extensao);
        QCOMPARE(outro.texto(), c->urlFilme(id + 1, extensao));
        QVERIFY(!(outro == guardado));
        // As a title's list, the texts read as the client's addresses, in order.
        EnderecosFontes lista;
        lista.push_back(guardado);
        lista.push_back(outro);
        const QStringList textos = {esperado, c->urlFilme(id + 1, extensao)};
        QCOMPARE(lista.textos(), textos);
        QVERIFY(lista == EnderecosFontes(textos));
        QStringList lidos;
        for (const QString &url : lista) {
            lidos << url;
        }
        QCOMPARE(lidos, textos);
    }

    // Addresses read back whole from a stored catalogue: kept in parts only
    // when the id reads back as the very same text.
    void enderecosLidosGuardadosEmPartes_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("emPartes");
        QTest::newRow("filme") << QStringLiteral("http://h:80/movie/u/S3gr3do+&=/ x/12.mkv") << true;
        QTest::newRow("id zero") << QStringLiteral("http://h/movie/u/p/0.mp4") << true;
        QTest::newRow("sem extensão") << QStringLiteral("http://h/movie/u/p/5.") << true;
        QTest::newRow("dois pontos") << QStringLiteral("http://h/movie/u/p/6.tar.gz") << true;
        QTest::newRow("barra na consulta") << QStringLiteral("http://h/get.php?u=a/22.ts") << true;
        QTest::newRow("zero à frente") << QStringLiteral("http://h/movie/u/p/012.mp4") << false;
        QTest::newRow("sinal") << QStringLiteral("http://h/movie/u/p/-3.mp4") << false;
        QTest::newRow("letras") << QStringLiteral("http://h/movie/u/p/12a.mp4") << false;
        QTest::newRow("sem ponto") << QStringLiteral("http://h/movie/u/p/12") << false;
        QTest::newRow("id enorme") << QStringLiteral("http://h/movie/u/p/9999999999999999999.mp4") << false;
        QTest::newRow("sem barra") << QStringLiteral("12.mp4") << false;
        QTest::newRow("vazio") << QString() << false;
    }
    void enderecosLidosGuardadosEmPartes() {
        QFETCH(QString, endereco);
        QFETCH(bool, emPartes);
        MoldesEnderecos moldes;
        const EnderecoFonte e = moldes.guardar(endereco);
        QCOMPARE(e.texto(), endereco);
        QCOMPARE(e.emPartes(), emPartes);
        QVERIFY(e == EnderecoFonte(endereco));
        // The next film of the same source and container shares the mould and
        // still reads as its own address.
        if (emPartes) {
            const qsizetype barra = endereco.lastIndexOf(u'/');
            const QString outro = endereco.left(barra + 1) + QStringLiteral("777") +
                                  endereco.mid(endereco.indexOf(u'.', barra + 1));
            const EnderecoFonte o = moldes.guardar(outro);
            QCOMPARE(o.texto(), outro);
            QVERIFY(o.emPartes());
            QVERIFY(!(o == e));
        }
    }

    void credenciaisChegamIntactasAoPainel() {
        servidor->responder(caminhoApi(), RespostaTeste::json(contaValida()));
        const auto c = cliente();
        const auto info = teste::aguardar(c->obterConta());
        QVERIFY(info.autorizada);
        QCOMPARE(info.maxLigacoes, std::optional<qint64>(2));
        const auto pedidos = servidor->pedidos();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].caminho(), caminhoApi());
        // '+', '&', '=', '/' and spaces survive the trip.
        QCOMPARE(pedidos[0].consulta().queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded),
                 kPassword);
        QCOMPARE(pedidos[0].consulta().queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded),
                 kUtilizador);
        QVERIFY(!pedidos[0].consulta().hasQueryItem(QStringLiteral("action")));
    }

    void repeticoesComEsperasCrescentes() {
        servidor->responderSequencia(caminhoApi(),
                                     {RespostaTeste::estadoVazio(503), RespostaTeste::estadoVazio(503),
                                      RespostaTeste::json(contaValida())});
        const auto c = cliente();
        QVERIFY(teste::aguardar(c->obterConta()).autorizada);
        QCOMPARE(*esperas.pedidas, (QList<qint64>{400, 800}));
        QCOMPARE(servidor->pedidos().size(), 3);
    }

    void repeticoesEsgotadas_data() {
        QTest::addColumn<int>("estado");
        QTest::newRow("503") << 503;
        QTest::newRow("429") << 429;
        QTest::newRow("500") << 500;
    }
    void repeticoesEsgotadas() {
        QFETCH(int, estado);
        servidor->responder(caminhoApi(), RespostaTeste::texto("erro", "text/plain", estado));
        const auto c = cliente();
        const auto e = falhaDe(c->pedirPainel(QStringLiteral("get_live_streams")));
        QCOMPARE(e.mensagem(), QStringLiteral("painel respondeu %1").arg(estado));
        QCOMPARE(e.motivo(), MotivoFalha::recusaHttp);
        QCOMPARE(e.estadoHttp(), std::nullopt);
        QCOMPARE(e.numero(), std::optional<qint64>(estado));
        QCOMPARE(e.origem(), OrigemFalha::painel);
        QCOMPARE(servidor->pedidos().size(), 3);
        QCOMPARE(*esperas.pedidas, (QList<qint64>{400, 800}));
    }

    void recusasDaConta_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("recusadas");
        QTest::addColumn<int>("estadoHttp"); // -1: none
        QTest::addColumn<bool>("corpoVazio");
        QTest::newRow("401 vazio") << 401 << QByteArray()
                                   << "credenciais recusadas pelo painel (HTTP 401 sem corpo)" << true << -1
                                   << false;
        QTest::newRow("403 vazio") << 403 << QByteArray()
                                   << "credenciais recusadas pelo painel (HTTP 403 sem corpo)" << true << -1
                                   << false;
        QTest::newRow("404 vazio") << 404 << QByteArray()
                                   << "credenciais recusadas pelo painel (HTTP 404 sem corpo)" << true << -1
                                   << false;
        QTest::newRow("404 com corpo")
            << 404 << QByteArray("<h1>Not Found</h1>") << "painel respondeu 404" << false << 404 << false;
        QTest::newRow("400 vazio") << 400 << QByteArray() << "painel respondeu 400" << false << 400 << true;
    }
    void recusasDaConta() {
        QFETCH(int, estado);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, mensagem);
        QFETCH(bool, recusadas);
        QFETCH(int, estadoHttp);
        QFETCH(bool, corpoVazio);
        auto resposta = RespostaTeste::texto(corpo, "text/html", estado);
        if (corpo.isEmpty()) {
            resposta = RespostaTeste::estadoVazio(estado);
        }
        servidor->responder(caminhoApi(), resposta);
        const auto c = cliente();
        const auto e = falhaDe(c->obterConta());
        QCOMPARE(e.mensagem(), mensagem);
        QCOMPARE(e.credenciaisRecusadas(), recusadas);
        QCOMPARE(e.motivo(), recusadas ? MotivoFalha::credenciaisRecusadas : MotivoFalha::recusaHttp);
        QCOMPARE(e.estadoHttp(), estadoHttp < 0 ? std::nullopt : std::optional<int>(estadoHttp));
        QCOMPARE(e.corpoVazio(), corpoVazio);
        // Refusals are never retried.
        QCOMPARE(servidor->pedidos().size(), 1);
        QVERIFY(esperas.pedidas->isEmpty());
    }

    void contaRecusadaPeloConteudo_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("comRegisto");
        QTest::newRow("expirada") << q("{'user_info':{'auth':1,'status':'Expired','exp_date':'1600000000'}}")
                                  << "credenciais recusadas pelo painel" << true;
        QTest::newRow("auth 0") << q("{'user_info':{'auth':0}}") << "credenciais recusadas pelo painel"
                                << true;
        QTest::newRow("auth em falta")
            << q("{'server_info':{}}") << "credenciais recusadas pelo painel" << true;
        QTest::newRow("lista") << q("[{'user_info':{'auth':1}}]") << "resposta inesperada do painel" << false;
        // A user_info that is no record: an unreadable reply, never a refusal.
        QTest::newRow("user_info lista vazia") << q("{'user_info':[]}") << "resposta inesperada do painel" << false;
        QTest::newRow("user_info texto") << q("{'user_info':'1'}") << "resposta inesperada do painel" << false;
        QTest::newRow("user_info número") << q("{'user_info':1}") << "resposta inesperada do painel" << false;
    }
    void contaRecusadaPeloConteudo() {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, mensagem);
        QFETCH(bool, comRegisto);
        servidor->responder(caminhoApi(), RespostaTeste::json(corpo));
        const auto e = falhaDe(cliente()->obterConta());
        QCOMPARE(e.mensagem(), mensagem);
        QCOMPARE(e.credenciaisRecusadas(), comRegisto);
        QCOMPARE(e.infoConta().has_value(), comRegisto);
        QCOMPARE(e.motivo(), comRegisto ? MotivoFalha::credenciaisRecusadas : MotivoFalha::respostaInvalida);
        if (comRegisto && corpo.contains("Expired")) {
            QVERIFY(e.infoConta()->expirada());
            QCOMPARE(e.infoConta()->expiraEm->toSecsSinceEpoch(), 1600000000);
        }
    }

    void respostasInvalidas_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("html") << QByteArray("<html><body>Welcome to nginx!</body></html>")
                              << QByteArray("text/html");
        QTest::newRow("json truncado") << q("{'user_info':{'auth':1,'sta") << QByteArray("application/json");
        QTest::newRow("200 vazio") << QByteArray() << QByteArray("application/json");
        QTest::newRow("latin1 declarado utf-8") << QByteArray("{\"user_info\":{\"status\":\"Ativ\xe1\"}}")
                                                << QByteArray("application/json; charset=utf-8");
        QTest::newRow("latin1 em json sem charset")
            << QByteArray("{\"user_info\":{\"status\":\"Ativ\xe1\"}}") << QByteArray("application/json");
        QTest::newRow("70 000 níveis")
            << "{\"user_info\":{\"auth\":" + teste::aninhado(70'000) + "}}" << QByteArray("application/json");
    }
    void respostasInvalidas() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        servidor->responder(caminhoApi(), RespostaTeste::texto(corpo, tipo));
        const auto e = falhaDe(cliente()->obterConta());
        QCOMPARE(e.mensagem(), QStringLiteral("resposta não-JSON (host ou credenciais errados?)"));
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QVERIFY(!e.credenciaisRecusadas());
    }

    // A panel address from the account list is a web address or nothing: a
    // local file holding a valid reply is never read as the panel's.
    void soHttpEHttps_data() {
        QTest::addColumn<QString>("esquema");
        QTest::newRow("file") << QStringLiteral("file://");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1");
        QTest::newRow("data") << QStringLiteral("data:");
    }
    void soHttpEHttps() {
        QFETCH(QString, esquema);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        QFile ficheiro(pasta.filePath(QStringLiteral("player_api.php")));
        QVERIFY(ficheiro.open(QIODevice::WriteOnly));
        ficheiro.write(contaValida());
        ficheiro.close();
        OpcoesClienteXtream opcoes;
        opcoes.esperar = esperas.funcao();
        ClienteXtream c(esquema + pasta.path(), kUtilizador, kPassword, opcoes);
        const auto e = falhaDe(c.obterConta());
        QCOMPARE(e.motivo(), MotivoFalha::linkInvalido);
        QVERIFY(esperas.pedidas->isEmpty());

        // The shared client refuses them too, whoever asks.
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = QUrl::fromLocalFile(ficheiro.fileName());
        try {
            teste::aguardar(http.enviar(pedido));
            QFAIL("um ficheiro local foi lido");
        } catch (const FalhaHttp &f) {
            QCOMPARE(f.tipo(), FalhaHttp::Tipo::rede);
        }
    }

    void conjuntoDeCaracteres_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("json sem charset e utf-8")
            << QByteArray("{\"user_info\":{\"auth\":1,\"status\":\"Ativ\xc3\xa1\"}}")
            << QByteArray("application/json");
        QTest::newRow("html sem charset e latin1")
            << QByteArray("{\"user_info\":{\"auth\":1,\"status\":\"Ativ\xe1\"}}") << QByteArray("text/html");
        QTest::newRow("json iso-8859-1 entre aspas")
            << QByteArray("{\"user_info\":{\"auth\":1,\"status\":\"Ativ\xe1\"}}")
            << QByteArray("application/json; charset=\"ISO-8859-1\"");
        QTest::newRow("json latin1 sem aspas")
            << QByteArray("{\"user_info\":{\"auth\":1,\"status\":\"Ativ\xe1\"}}")
            << QByteArray("Application/JSON;Charset=latin1");
    }
    void conjuntoDeCaracteres() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        servidor->responder(caminhoApi(), RespostaTeste::texto(corpo, tipo));
        QCOMPARE(teste::aguardar(cliente()->obterConta()).estado, QStringLiteral("Ativá"));
    }

    void clienteSimplesQuandoOPrincipalRecebeVazio() {
        int comAgente = 0;
        servidor->definirManipulador([&](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (!p.cabecalho("User-Agent").trimmed().isEmpty()) {
                ++comAgente;
                return RespostaTeste::json(QByteArray());
            }
            return RespostaTeste::json(contaValida());
        });
        const auto c = cliente();
        QVERIFY(!c->usaClienteSimples());
        QVERIFY(teste::aguardar(c->obterConta()).autorizada);
        QVERIFY(c->usaClienteSimples());
        QCOMPARE(comAgente, 1);
        QCOMPARE(servidor->pedidos().size(), 2);
        QVERIFY(teste::aguardar(c->obterConta()).autorizada);
        QCOMPARE(comAgente, 1);
        QCOMPARE(servidor->pedidos().size(), 3);
    }

    void clienteSimplesSoComRespostaCheia() {
        // Both empty: the first reply stands and the flag stays clear.
        servidor->responder(caminhoApi(), RespostaTeste::json(QByteArray()));
        auto c = cliente();
        QCOMPARE(falhaDe(c->obterConta()).motivo(), MotivoFalha::respostaInvalida);
        QVERIFY(!c->usaClienteSimples());
        QCOMPARE(servidor->pedidos().size(), 2);
        // A refusal does not try the plain client.
        servidor->limparPedidos();
        servidor->responder(caminhoApi(), RespostaTeste::estadoVazio(403));
        QVERIFY(falhaDe(c->obterConta()).credenciaisRecusadas());
        QCOMPARE(servidor->pedidos().size(), 1);
    }

    void tempoEsgotado() {
        servidor->responder(caminhoApi(), [] {
            RespostaTeste r;
            r.nuncaResponder = true;
            return r;
        }());
        OpcoesClienteXtream opcoes;
        opcoes.prazoConta = std::chrono::milliseconds(150);
        QElapsedTimer relogio;
        relogio.start();
        const auto e = falhaDe(cliente(opcoes)->obterConta());
        QVERIFY2(relogio.elapsed() < 3000, "o prazo total não cortou o pedido");
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);
        QCOMPARE(e.mensagem(), QStringLiteral("o painel não respondeu em 0s"));
        QCOMPARE(e.numero(), std::optional<qint64>(0));
        QCOMPARE(servidor->pedidos().size(), 3);
        QCOMPARE(*esperas.pedidas, (QList<qint64>{400, 800}));
    }

    void prazoTotalCortaCorpoLento() {
        // Headers at once, then one byte every 30 ms: the transfer is never idle,
        // so only a total deadline ends it.
        QTcpServer lento;
        QVERIFY(lento.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> ligacoes;
        QTimer gota;
        connect(&lento, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = lento.nextPendingConnection()) {
                s->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n[");
                ligacoes.append(s);
            }
        });
        connect(&gota, &QTimer::timeout, this, [&] {
            for (QTcpSocket *s : ligacoes) {
                s->write(" ");
            }
        });
        gota.start(30);
        ClienteXtream c(QStringLiteral("http://127.0.0.1:%1").arg(lento.serverPort()), kUtilizador, kPassword,
                        OpcoesClienteXtream{.esperar = esperas.funcao()});
        QElapsedTimer relogio;
        relogio.start();
        const auto e =
            falhaDe(c.pedirPainel(QStringLiteral("get_series"), {}, std::chrono::milliseconds(200)));
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);
        QVERIFY(relogio.elapsed() < 2000);
        QCOMPARE(ligacoes.size(), 3);
    }

    void ligacaoCortada_data() {
        QTest::addColumn<bool>("semResposta");
        QTest::newRow("fecha sem responder") << true;
        QTest::newRow("corpo cortado a meio") << false;
    }
    void ligacaoCortada() {
        QFETCH(bool, semResposta);
        RespostaTeste r = RespostaTeste::json(contaValida());
        if (semResposta) {
            r.fecharSemResposta = true;
        } else {
            r.cortarCorpoApos = 20;
        }
        servidor->responder(caminhoApi(), r);
        const auto e = falhaDe(cliente()->obterConta());
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY2(e.mensagem().startsWith(QStringLiteral("falha de rede: ")), qPrintable(e.mensagem()));
        // Qt itself resends once a request whose kept-alive connection closed before any reply.
        QVERIFY(servidor->pedidos().size() >= 3);
        QCOMPARE(*esperas.pedidas, (QList<qint64>{400, 800}));
        QVERIFY(!e.mensagem().contains(kUtilizador));
        QVERIFY(!e.mensagem().contains(QStringLiteral("S3gr3do")));
        QVERIFY(!QString::fromUtf8(e.what()).contains(QStringLiteral("S3gr3do")));
    }

    void semCredenciaisNasMensagens() {
        // Qt's own error texts quote the whole address.
        const QString erroQt = QStringLiteral(
            "Error transferring "
            "http://painel.exemplo:8080/player_api.php?username=joao.silva&password=S3gr3do%2B%26 "
            "- server replied: Bad Gateway; stream "
            "http://joao.silva:S3gr3do@cdn.exemplo/live/joao.silva/S3gr3do/1.ts");
        const QString limpo = limparCredenciais(erroQt, {kUtilizador, QStringLiteral("S3gr3do")});
        QVERIFY2(!limpo.contains(QStringLiteral("joao.silva")), qPrintable(limpo));
        QVERIFY2(!limpo.contains(QStringLiteral("S3gr3do")), qPrintable(limpo));
        QVERIFY(limpo.contains(QStringLiteral("http://painel.exemplo:8080")));
        QVERIFY(limpo.contains(QStringLiteral("Bad Gateway")));
        // A secret quoted outside an address, plain or percent-encoded.
        QCOMPARE(limparCredenciais(QStringLiteral("chave a%2Bb e a+b"), {QStringLiteral("a+b")}),
                 QStringLiteral("chave *** e ***"));

        // A panel address that cannot be reached at all.
        ClienteXtream c(QStringLiteral("http://127.0.0.1:1/"), kUtilizador, kPassword,
                        OpcoesClienteXtream{.esperar = esperas.funcao()});
        const auto e = falhaDe(c.obterConta());
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY(!e.mensagem().contains(kUtilizador));
        QVERIFY(!e.mensagem().contains(QStringLiteral("S3gr3do")));
    }

    void corpoEnorme() {
        servidor->responder(caminhoApi(), RespostaTeste::json(QByteArray(3 * 1024 * 1024, ' ')));
        OpcoesClienteXtream opcoes;
        opcoes.limitesCorpo.listagens = 1024 * 1024;
        const auto e = falhaDe(cliente(opcoes)->pedirPainel(QStringLiteral("get_vod_streams")));
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QCOMPARE(e.numero(), std::optional<qint64>(1));
        QCOMPARE(servidor->pedidos().size(), 1);
    }

    // Each call has the cap of what it is: the account check and the small
    // calls a few hundred KiB, categories, listings and records their own.
    void limiteDoCorpoPorChamada_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<qint64>("limite");
        QTest::newRow("conta") << QString() << LimitesCorpoPainel::contaPredefinido;
        QTest::newRow("outra ação") << QStringLiteral("get_short_epg") << LimitesCorpoPainel::contaPredefinido;
        QTest::newRow("categorias") << QStringLiteral("get_vod_categories") << LimitesCorpoPainel::categoriasPredefinido;
        QTest::newRow("canais") << QStringLiteral("get_live_streams") << LimitesCorpoPainel::listagensPredefinido;
        QTest::newRow("filmes") << QStringLiteral("get_vod_streams") << LimitesCorpoPainel::listagensPredefinido;
        QTest::newRow("séries") << QStringLiteral("get_series") << LimitesCorpoPainel::listagensPredefinido;
        QTest::newRow("ficha de filme") << QStringLiteral("get_vod_info") << LimitesCorpoPainel::fichasPredefinido;
        QTest::newRow("ficha de série") << QStringLiteral("get_series_info") << LimitesCorpoPainel::fichasPredefinido;
    }
    void limiteDoCorpoPorChamada() {
        QFETCH(QString, acao);
        QFETCH(qint64, limite);
        const std::optional<QString> a = acao.isEmpty() ? std::nullopt : std::optional<QString>(acao);
        QCOMPARE(LimitesCorpoPainel{}.daAcao(a), limite);
        QVERIFY(LimitesCorpoPainel::contaPredefinido <= 512 * 1024);
    }

    // An account check answered with a body without end is cut at the
    // account's cap, once: no retry reads it again.
    void contaSemFimCortadaNoSeuLimite() {
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: application/json", QByteArray(16 * 1024, ' '),
                                     1LL << 40);
        ClienteXtream c(semFim.url().toString(), kUtilizador, kPassword, OpcoesClienteXtream{.esperar = esperas.funcao()});
        const auto e = falhaDe(c.obterConta());
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QCOMPARE(e.numero(), std::optional<qint64>(LimitesCorpoPainel::contaPredefinido / 1024));
        QVERIFY2(e.mensagem().endsWith(QStringLiteral(" KB")), qPrintable(e.mensagem()));
        QVERIFY(esperas.pedidas->isEmpty());
        // What went out before the cut: the cap and what the buffers hold, never the listings' cap.
        QVERIFY2(semFim.enviados() < 32LL * 1024 * 1024, qPrintable(QString::number(semFim.enviados())));

        // A category list larger than the account's cap is still read.
        servidor->responder(caminhoApi(), RespostaTeste::json("[" + QByteArray(512 * 1024, ' ') + "]"));
        QVERIFY(teste::aguardar(cliente()->categoriasFilmes()).isEmpty());
    }

    // A listing sent as a gzip stream without end is inflated here as it
    // arrives and cut the moment it passes the listing's cap: a format error
    // at once, never retried, never the whole bomb held.
    void bombaGzipCortadaNoLimite() {
        const auto bomba = teste::gzipSemFim(QByteArray(1 << 20, ' '));
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip",
                                     bomba.bloco, 1LL << 40, bomba.cabecalho);
        OpcoesClienteXtream opcoes{.esperar = esperas.funcao()};
        opcoes.limitesCorpo.listagens = 8LL * 1024 * 1024;
        ClienteXtream c(semFim.url().toString(), kUtilizador, kPassword, opcoes);
        const auto e = falhaDe(c.pedirPainel(QStringLiteral("get_vod_streams")));
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QCOMPARE(e.numero(), std::optional<qint64>(8));
        QVERIFY(esperas.pedidas->isEmpty());
        QVERIFY(esperarQue([&] { return semFim.fechadaPeloCliente(); }, 10'000));

        // An honest listing compressed by the transport still reads.
        const QByteArray lista = q("[{'stream_id':'7','name':'Um'}]");
        RespostaTeste comprimida = RespostaTeste::json(teste::gzip(lista));
        comprimida.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        servidor->responder(caminhoApi(), comprimida);
        const RespostaHttp r = teste::aguardar(cliente()->pedirPainel(QStringLiteral("get_vod_streams")));
        QCOMPARE(r.corpo, lista);
        QCOMPARE(servidor->pedidos().last().cabecalho("Accept-Encoding"), QByteArray("gzip"));
        // A damaged one is a failed transfer.
        RespostaTeste danificada = RespostaTeste::json(teste::gzip(lista).replace(12, 4, "XXXX"));
        danificada.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        servidor->responder(caminhoApi(), danificada);
        QCOMPARE(falhaDe(cliente()->pedirPainel(QStringLiteral("get_vod_streams"))).motivo(), MotivoFalha::semRede);
    }

    void contagemDeBytes() {
        const QByteArray corpo = contaValida();
        servidor->responder(caminhoApi(), RespostaTeste::json(corpo));
        const qint64 antes = bytesDescarregados();
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
        teste::aguardar(cliente()->obterConta());
        QCOMPARE(bytesDescarregados() - antes, corpo.size());
        QVERIFY(ultimaAtividade().has_value());
        QVERIFY(*ultimaAtividade() >= inicio);

        // Headers with an empty body: a stamp, no bytes.
        servidor->responder(QStringLiteral("/vazio"), RespostaTeste::estadoVazio(204));
        const qint64 antesVazio = bytesDescarregados();
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = servidor->url(QStringLiteral("/vazio"));
        const RespostaHttp r = teste::aguardar(http.enviar(pedido));
        QCOMPARE(r.estado, 204);
        QCOMPARE(bytesDescarregados(), antesVazio);
        // A closed client refuses further requests.
        http.fechar();
        QVERIFY_THROWS_EXCEPTION(FalhaHttp, teste::aguardar(http.enviar(pedido)));
    }

    void bytesContadosAMedidaQueChegam() {
        // Headers and 10 bytes, then 5 more later: the count moves before the reply ends.
        QTcpServer aos;
        QVERIFY(aos.listen(QHostAddress::LocalHost));
        QTcpSocket *ligacao = nullptr;
        connect(&aos, &QTcpServer::newConnection, this, [&] {
            ligacao = aos.nextPendingConnection();
            ligacao->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n\r\n[1,2,3,4,5");
        });
        const qint64 antes = bytesDescarregados();
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(aos.serverPort()));
        pedido.prazo = std::chrono::milliseconds(5000);
        auto tarefa = http.enviar(pedido);
        QTRY_COMPARE(bytesDescarregados() - antes, 10);
        QVERIFY(ligacao != nullptr);
        ligacao->write(",6,7]");
        const RespostaHttp r = teste::aguardar(std::move(tarefa));
        QCOMPARE(r.corpo, QByteArray("[1,2,3,4,5,6,7]"));
        QCOMPARE(bytesDescarregados() - antes, 15);
    }

    // While this thread is busy the network stack holds at most its read
    // buffer, so the body limit bounds memory.
    void leitorOcupadoNaoAcumula() {
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: application/json",
                                     QByteArray(64 * 1024, ' '), 256LL * 1024 * 1024);
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = semFim.url(QStringLiteral("/player_api.php"));
        pedido.limiteCorpo = 200LL * 1024 * 1024;
        auto tarefa = http.enviar(pedido);
        const qint64 duranteMb = semFim.mbEnviadosDuranteSono(1500);
        QVERIFY(duranteMb >= 0);
        try {
            teste::aguardar(std::move(tarefa));
        } catch (const std::exception &) {
            // The cut connection ends the request either way.
        }
        QVERIFY2(duranteMb < 32, qPrintable(QStringLiteral("%1 MB lidos pela rede durante a pausa").arg(duranteMb)));
    }

    // A stream dropped while its body still flows ends its transfer: the
    // network thread closes the connection instead of keeping it, and the
    // body waiting in its buffers, until the program ends.
    void fluxoLargadoFechaALigacao() {
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t", QByteArray(64 * 1024, 'v'),
                                     1LL << 40);
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = semFim.url(QStringLiteral("/movie/u/p/1.ts"));
        pedido.bufferLeitura = 1 << 20;
        std::unique_ptr<FluxoHttp> fluxo = teste::aguardar(http.abrir(pedido));
        QCOMPARE(fluxo->estado(), 200);
        // Nobody reads: the buffers fill and the transfer waits for the reader.
        QTRY_VERIFY(fluxo->resposta()->bytesAvailable() > 0);
        fluxo.reset();
        QTRY_VERIFY_WITH_TIMEOUT(semFim.fechadaPeloCliente(), 10000);
    }

    void corpoMaisCurtoQueODeclarado() {
        // A server that closes cleanly after part of the declared body: a failed
        // transfer, never a short reply.
        QTcpServer curto;
        QVERIFY(curto.listen(QHostAddress::LocalHost));
        connect(&curto, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = curto.nextPendingConnection();
            s->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n[1,2,3");
            s->disconnectFromHost();
        });
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(curto.serverPort()));
        pedido.prazo = std::chrono::milliseconds(5000);
        try {
            teste::aguardar(http.enviar(pedido));
            QFAIL("um corpo incompleto foi aceite");
        } catch (const FalhaHttp &f) {
            QCOMPARE(f.tipo(), FalhaHttp::Tipo::rede);
        }
    }

    // A body taken as it arrives reaches the taker whole and in order, and the
    // reply comes without it; the cap, a short body and gzip are as for a kept one.
    void corpoTomadoAMedidaQueChega_data() {
        QTest::addColumn<QByteArray>("modo");
        QTest::addColumn<bool>("tomar");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<QString>("falha");
        const qint64 semLimite = -1;
        QTest::newRow("com tamanho") << QByteArray("tamanho") << true << semLimite << QString();
        QTest::newRow("em pedaços") << QByteArray("pedacos") << true << semLimite << QString();
        QTest::newRow("gzip") << QByteArray("gzip") << true << semLimite << QString();
        QTest::newRow("recusado: guardado") << QByteArray("tamanho") << false << semLimite << QString();
        QTest::newRow("acima do limite")
            << QByteArray("tamanho") << true << qint64(1 << 20) << QStringLiteral("excessivo");
        QTest::newRow("em pedaços acima do limite")
            << QByteArray("pedacos") << true << qint64(1 << 20) << QStringLiteral("excessivo");
        QTest::newRow("gzip acima do limite")
            << QByteArray("gzip") << true << qint64(1 << 20) << QStringLiteral("excessivo");
        QTest::newRow("mais curto que o declarado")
            << QByteArray("curto") << true << semLimite << QStringLiteral("rede");
    }
    void corpoTomadoAMedidaQueChega() {
        QFETCH(QByteArray, modo);
        QFETCH(bool, tomar);
        QFETCH(qint64, limite);
        QFETCH(QString, falha);
        // Numbers that do not repeat, so that gzip too comes in several pieces.
        QByteArray corpo;
        for (quint64 x = 1; corpo.size() < 6 * 1024 * 1024;) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            corpo += "{\"stream_id\":" + QByteArray::number(x >> 20) + "},";
        }
        RespostaTeste resposta = RespostaTeste::json(modo == "gzip" ? teste::gzip(corpo) : corpo);
        if (modo == "gzip") {
            resposta.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        }
        resposta.emPedacos = modo == "pedacos";
        if (modo == "curto") {
            resposta.cortarCorpoApos = corpo.size() / 2;
        }
        servidor->responder(QStringLiteral("/lista"), resposta);
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = servidor->url(QStringLiteral("/lista"));
        pedido.limiteCorpo = limite;
        pedido.inflarAqui = true;
        QByteArray tomados;
        int pedacos = 0;
        int estadoVisto = 0;
        pedido.tomada.tomar = [&](int estado, const CabecalhosHttp &cabecalhos) {
            estadoVisto = estado;
            const bool comTipo = std::any_of(cabecalhos.cbegin(), cabecalhos.cend(), [](const auto &c) {
                return c.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
            return tomar && comTipo;
        };
        pedido.tomada.pedaco = [&](QByteArrayView p) {
            tomados += p;
            ++pedacos;
        };
        if (!falha.isEmpty()) {
            try {
                teste::aguardar(http.enviar(pedido));
                QFAIL("o pedido devia falhar");
            } catch (const FalhaHttp &f) {
                QCOMPARE(f.tipo(),
                         falha == u"excessivo" ? FalhaHttp::Tipo::corpoExcessivo : FalhaHttp::Tipo::rede);
            }
            QVERIFY(tomados.size() <= (limite >= 0 ? limite : corpo.size()));
            return;
        }
        const RespostaHttp r = teste::aguardar(http.enviar(pedido));
        QCOMPARE(estadoVisto, 200);
        QCOMPARE(r.corpoTomado, tomar);
        QCOMPARE(r.tamanhoCorpo, corpo.size());
        if (!tomar) {
            QCOMPARE(r.corpo, corpo);
            QCOMPARE(pedacos, 0);
            return;
        }
        QVERIFY(r.corpo.isEmpty());
        QVERIFY2(pedacos > 1, qPrintable(QString::number(pedacos)));
        QCOMPARE(tomados.size(), corpo.size());
        QVERIFY(tomados == corpo);
    }

    void listasPelaInterface() {
        responderAcoes({
            {QStringLiteral("get_live_streams"),
             RespostaTeste::json(q("[{'num':1,'name':'Sport TV 1','stream_id':'101','stream_icon':'',"
                                   "'epg_channel_id':'sporttv1.pt','category_id':'3'},42,'x',"
                                   "{'num':2,'name':null,'stream_id':102,'category_id':3}]"))},
            {QStringLiteral("get_live_categories"), RespostaTeste::json(q("{'error':'no categories'}"))},
            {QStringLiteral("get_vod_streams"),
             RespostaTeste::json(q("[{'stream_id':'1'},{'stream_id':'1x'}]"))},
            {QStringLiteral("get_series"), RespostaTeste::json(q("[{'series_id':5,'cover':{'url':'x'}}]"))},
            {QStringLiteral("get_vod_categories"),
             RespostaTeste::texto("[{\"category_id\":\"9\",\"category_name\":\"Com\xe9"
                                  "dia\"}]",
                                  "text/html")},
        });
        auto c = cliente();
        const auto canais = teste::aguardar(c->canais());
        QCOMPARE(canais.size(), 2);
        QCOMPARE(canais[0].streamId, 101);
        QCOMPARE(canais[0].epgId, std::optional<QString>(QStringLiteral("sporttv1.pt")));
        QCOMPARE(canais[1].nome, QStringLiteral("null"));
        QVERIFY(teste::aguardar(c->categoriasCanais()).isEmpty());
        QCOMPARE(teste::aguardar(c->categoriasFilmes())[0].nome, QStringLiteral("Comédia"));
        // A bad id costs its entry; a cover of the wrong kind reads as none.
        const auto filmes = teste::aguardar(c->filmes());
        QCOMPARE(filmes.size(), 1);
        QCOMPARE(filmes[0].streamId, 1);
        const auto series = teste::aguardar(c->series());
        QCOMPARE(series.size(), 1);
        QCOMPARE(series[0].capa, std::nullopt);
        // A body that is no JSON at all still fails the listing.
        responderAcoes({{QStringLiteral("get_vod_streams"), RespostaTeste::json("<html>Forbidden</html>")}});
        QCOMPARE(falhaDe(c->filmes()).motivo(), MotivoFalha::respostaInvalida);
    }

    void listagemRapida() {
        responderAcoes({
            {QStringLiteral("get_live_streams"),
             RespostaTeste::json(
                 q("[{'name':'RTP1','stream_id':1,'category_id':'2','epg_channel_id':null}]"))},
            {QStringLiteral("get_live_categories"),
             RespostaTeste::json(
                 q("[{'category_id':'2','category_name':'Generalistas'},{'category_id':3}]"))},
            {QStringLiteral("get_vod_streams"),
             RespostaTeste::texto("[{\"name\":\"A Pris\xe3o\",\"stream_id\":\"8\",\"category_id\":\"4\","
                                  "\"container_extension\":\"avi\",\"added\":\"1700000000\"}]",
                                  "application/json; charset=ISO-8859-1")},
            {QStringLiteral("get_vod_categories"), RespostaTeste::json("[]")},
            {QStringLiteral("get_series"),
             RespostaTeste::json("[{\"name\":\"S\xc3\xa9rie\",\"series_id\":9,\"category_id\":7,"
                                 "\"genre\":\"Drama / Crime\",\"releaseDate\":\"2015-03-01\"}]")},
            {QStringLiteral("get_series_categories"), RespostaTeste::json(q("{'category_id':'7'}"))},
        });
        auto c = cliente();
        const ListasFonte listas = teste::aguardar(c->listagem(QStringLiteral("a1")));
        QCOMPARE(listas.idFonte, QStringLiteral("a1"));
        QCOMPARE(listas.canais.size(), 1);
        QCOMPARE(listas.canais[0].idCategoria, QStringLiteral("a1:2"));
        QCOMPARE(listas.canais[0].idFonte, QStringLiteral("a1"));
        QCOMPARE(listas.categoriasCanais.size(), 2);
        QCOMPARE(listas.categoriasCanais[1].id, QStringLiteral("a1:3"));
        QCOMPARE(listas.categoriasCanais[1].nome, QStringLiteral("Sem categoria"));
        QCOMPARE(listas.filmes[0].nome, QStringLiteral("A Prisão"));
        QCOMPARE(listas.filmes[0].extensao, QStringLiteral("avi"));
        QCOMPARE(listas.series[0].nome, QStringLiteral("Série"));
        QCOMPARE(listas.series[0].ano, std::optional<int>(2015));
        QCOMPARE(listas.series[0].generos, (QStringList{QStringLiteral("Drama"), QStringLiteral("Crime")}));
        QVERIFY(listas.categoriasSeries.isEmpty());
        QStringList acoes;
        for (const auto &p : servidor->pedidos()) {
            acoes << p.consulta().queryItemValue(QStringLiteral("action"));
        }
        QCOMPARE(acoes,
                 (QStringList{QStringLiteral("get_live_streams"), QStringLiteral("get_live_categories"),
                              QStringLiteral("get_vod_streams"), QStringLiteral("get_vod_categories"),
                              QStringLiteral("get_series"), QStringLiteral("get_series_categories")}));
    }

    // Given the sums of an earlier reading, a panel that answers the same is
    // only summed: its six replies, and no lists. A reply that differs in its
    // bytes or only in its charset, or sums of another reading, get the full
    // reading, the replies let go being asked again.
    void listagemComSomasGuardadas_data() {
        QTest::addColumn<QString>("mudada");
        QTest::addColumn<bool>("soCharset");
        QTest::addColumn<bool>("somasDeOutraLeitura");
        // The films' new body, in the same charset; empty: none.
        QTest::addColumn<QByteArray>("filmesNovos");
        // Every reply chunked, so no size is known before its end.
        QTest::addColumn<bool>("emPedacos");
        QTest::addColumn<int>("pedidos");
        const QByteArray nada;
        const QByteArray mesmoTamanho = "[{\"name\":\"B Pris\xe3o\",\"stream_id\":8,\"category_id\":\"4\"}]";
        const QByteArray maior = "[{\"name\":\"A Pris\xe3o 2\",\"stream_id\":8,\"category_id\":\"4\"}]";
        QTest::newRow("iguais") << QString() << false << false << nada << false << 6;
        QTest::newRow("filmes mudaram")
            << QStringLiteral("get_vod_streams") << false << false << nada << false << 3 + 5;
        QTest::newRow("só a última mudou")
            << QStringLiteral("get_series_categories") << false << false << nada << false << 6 + 5;
        QTest::newRow("charset dos filmes mudou")
            << QStringLiteral("get_vod_streams") << true << false << nada << false << 3 + 5;
        QTest::newRow("somas de outra leitura") << QString() << false << true << nada << false << 6;
        // Found only at the end of a body already let go: asked again.
        QTest::newRow("filmes mudaram no mesmo tamanho")
            << QStringLiteral("get_vod_streams") << false << false << mesmoTamanho << false << 3 + 6;
        QTest::newRow("filmes mudaram de tamanho")
            << QStringLiteral("get_vod_streams") << false << false << maior << false << 3 + 5;
        QTest::newRow("em pedaços, iguais") << QString() << false << false << nada << true << 6;
        QTest::newRow("em pedaços, filmes mudaram de tamanho")
            << QStringLiteral("get_vod_streams") << false << false << maior << true << 3 + 6;
        QTest::newRow("em pedaços, charset dos filmes mudou")
            << QStringLiteral("get_vod_streams") << true << false << nada << true << 3 + 5;
    }
    void listagemComSomasGuardadas() {
        QFETCH(QString, mudada);
        QFETCH(bool, soCharset);
        QFETCH(bool, somasDeOutraLeitura);
        QFETCH(QByteArray, filmesNovos);
        QFETCH(bool, emPedacos);
        QFETCH(int, pedidos);
        const QByteArray filmes = "[{\"name\":\"A Pris\xe3o\",\"stream_id\":8,\"category_id\":\"4\"}]";
        QHash<QString, RespostaTeste> respostas{
            {QStringLiteral("get_live_streams"), RespostaTeste::json(q("[{'name':'RTP1','stream_id':1}]"))},
            {QStringLiteral("get_live_categories"), RespostaTeste::json("[]")},
            {QStringLiteral("get_vod_streams"),
             RespostaTeste::texto(filmes, "application/json; charset=ISO-8859-1")},
            {QStringLiteral("get_vod_categories"),
             RespostaTeste::json(q("[{'category_id':'4','category_name':'F'}]"))},
            {QStringLiteral("get_series"), RespostaTeste::json(q("[{'name':'S','series_id':9}]"))},
            {QStringLiteral("get_series_categories"), RespostaTeste::json("[]")},
        };
        const auto emitir = [&] {
            for (RespostaTeste &r : respostas) {
                r.emPedacos = emPedacos;
            }
            responderAcoes(respostas);
        };
        emitir();
        auto c = cliente();
        const ListasFonte primeira = teste::aguardar(c->listagem(QStringLiteral("a1")));
        QVERIFY(!primeira.iguaisAsGuardadas);
        QCOMPARE(primeira.filmes.size(), 1);
        QString guardadas = primeira.somaRespostas;
        QVERIFY(!guardadas.isEmpty());
        if (somasDeOutraLeitura) {
            guardadas.replace(0, guardadas.indexOf(u':'), QStringLiteral("0"));
        }
        if (soCharset) {
            respostas[mudada] = RespostaTeste::texto(filmes, "application/json; charset=windows-1252");
        } else if (!filmesNovos.isEmpty()) {
            respostas[mudada] = RespostaTeste::texto(filmesNovos, "application/json; charset=ISO-8859-1");
        } else if (!mudada.isEmpty()) {
            respostas[mudada] = RespostaTeste::json(q("[{'name':'Outra','stream_id':8,'category_id':'4'}]"));
        }
        emitir();
        servidor->limparPedidos();
        const ListasFonte segunda = teste::aguardar(c->listagem(QStringLiteral("a1"), guardadas));
        QCOMPARE(servidor->pedidos().size(), pedidos);
        if (mudada.isEmpty() && !somasDeOutraLeitura) {
            QVERIFY(segunda.iguaisAsGuardadas);
            QVERIFY(segunda.canais.isEmpty() && segunda.filmes.isEmpty() && segunda.series.isEmpty());
            QCOMPARE(segunda.somaRespostas, primeira.somaRespostas);
            return;
        }
        // The full reading is the one a reading without sums gives.
        QVERIFY(!segunda.iguaisAsGuardadas);
        const ListasFonte sem = teste::aguardar(c->listagem(QStringLiteral("a1")));
        QCOMPARE(segunda.canais, sem.canais);
        QCOMPARE(segunda.categoriasCanais, sem.categoriasCanais);
        QCOMPARE(segunda.filmes, sem.filmes);
        QCOMPARE(segunda.categoriasFilmes, sem.categoriasFilmes);
        QCOMPARE(segunda.series, sem.series);
        QCOMPARE(segunda.categoriasSeries, sem.categoriasSeries);
        QCOMPARE(segunda.somaRespostas, sem.somaRespostas);
        QCOMPARE(segunda.somaRespostas == primeira.somaRespostas, mudada.isEmpty());
    }

    void listagemRapidaParaNaPrimeiraFalha() {
        responderAcoes({{QStringLiteral("get_live_streams"), RespostaTeste::json("[]")},
                        {QStringLiteral("get_live_categories"), RespostaTeste::json("[]")},
                        {QStringLiteral("get_vod_streams"), RespostaTeste::estadoVazio(404)}});
        const auto e = falhaDe(cliente()->listagem(QStringLiteral("a1")));
        QCOMPARE(e.mensagem(), QStringLiteral("painel respondeu 404"));
        QCOMPARE(servidor->pedidos().size(), 3);
    }

    // Replies are decoded while the next request goes out, yet a failed request
    // still outranks an earlier reply that does not decode, and a reply that
    // does not decode still lets the remaining requests go out.
    void listagemFalhaDeLeituraEDePedido_data() {
        QTest::addColumn<QString>("acaoFalhada");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("pedido depois") << QStringLiteral("get_vod_streams") << QStringLiteral("painel respondeu 404") << 3;
        QTest::newRow("só leitura") << QString() << QStringLiteral("resposta não-JSON (host ou credenciais errados?)")
                                    << 6;
    }
    void listagemFalhaDeLeituraEDePedido() {
        QFETCH(QString, acaoFalhada);
        QFETCH(QString, mensagem);
        QFETCH(int, pedidos);
        QHash<QString, RespostaTeste> porAcao;
        for (const char *acao : {"get_live_streams", "get_live_categories", "get_vod_streams", "get_vod_categories",
                                 "get_series", "get_series_categories"}) {
            porAcao.insert(QLatin1String(acao), RespostaTeste::json("[]"));
        }
        porAcao.insert(QStringLiteral("get_live_categories"), RespostaTeste::json("[{\"category_id\":"));
        if (!acaoFalhada.isEmpty()) {
            porAcao.insert(acaoFalhada, RespostaTeste::estadoVazio(404));
        }
        responderAcoes(porAcao);
        const auto e = falhaDe(cliente()->listagem(QStringLiteral("a1")));
        QCOMPARE(e.mensagem(), mensagem);
        QCOMPARE(servidor->pedidos().size(), pedidos);
    }

    void fichas() {
        responderAcoes(
            {{QStringLiteral("get_vod_info"), RespostaTeste::json(q("{'info':[],'movie_data':{}}"))},
             {QStringLiteral("get_series_info"),
              RespostaTeste::json(q("{'seasons':[],'info':{'name':'Dark'},'episodes':{'1':["
                                    "{'id':'501','episode_num':'1','title':'Segredos',"
                                    "'container_extension':'mkv','info':{'plot':'P','movie_image':''},"
                                    "'added':'1600000000'},{'episode_num':2,'info':[]}]}}"))}});
        auto c = cliente();
        const auto e = falhaDe(c->fichaFilme(77));
        QCOMPARE(e.mensagem(), QStringLiteral("o painel recusou a ficha do filme 77"));
        QCOMPARE(e.motivo(), MotivoFalha::fichaRecusada);
        QCOMPARE(servidor->pedidos().last().consulta().queryItemValue(QStringLiteral("vod_id")),
                 QStringLiteral("77"));

        const JsonPainel serie = teste::aguardar(c->fichaSerie(9));
        const JsonPainel &temporada = serie["episodes"]["1"];
        const Episodio ep = lerEpisodioXtream(temporada[0], *c, QStringLiteral("a1"), 1);
        QCOMPARE(ep.chave, QStringLiteral("xea1:501"));
        QCOMPARE(ep.numero, 1);
        QCOMPARE(ep.url, c->urlEpisodio(501, QStringLiteral("mkv")));
        QCOMPARE(ep.sinopse, QStringLiteral("P"));
        QCOMPARE(ep.imagem, std::nullopt);
        const Episodio semId = lerEpisodioXtream(temporada[1], *c, QStringLiteral("a1"), 1);
        QCOMPARE(semId.chave, QStringLiteral("xea1:0"));
        QCOMPARE(semId.titulo, QStringLiteral("Episódio"));
        QCOMPARE(semId.url, c->urlEpisodio(0, QStringLiteral("mp4")));
        QVERIFY_THROWS_EXCEPTION(ErroTipoValor, lerEpisodioXtream(JsonPainel::parse(R"({"info":"x"})"), *c,
                                                                  QStringLiteral("a1"), 1));
    }

    void cargaDeUmaFonte() {
        // Skipped by the filter: nothing asked.
        const auto ignorada = teste::aguardar(carregarListagemFonte(
            clientePartilhado(), QStringLiteral("a1"), [](const QString &) { return false; },
            esperas.funcao()));
        QVERIFY(ignorada.carregada && ignorada.ignorada && !ignorada.credenciaisRecusadas);
        QVERIFY(servidor->pedidos().isEmpty());

        // Refused twice: one wait of 8 s, then the refusal stands.
        servidor->responder(caminhoApi(),
                            RespostaTeste::json(q("{'user_info':{'auth':1,'status':'Expired'}}")));
        const auto recusada = teste::aguardar(
            carregarListagemFonte(clientePartilhado(), QStringLiteral("a1"), {}, esperas.funcao()));
        QVERIFY(!recusada.carregada && !recusada.ignorada && recusada.credenciaisRecusadas);
        QVERIFY(recusada.infoContaErro.has_value());
        QVERIFY(recusada.infoContaErro->expirada());
        QCOMPARE(*esperas.pedidas, (QList<qint64>{8000}));
        QCOMPARE(servidor->pedidos().size(), 2);
        QVERIFY(cargaFonteFalhou(recusada) && cargaFonteNaoIgnorada(recusada));

        // Refused once, accepted after the wait; then the fast path.
        servidor->limparPedidos();
        esperas.pedidas->clear();
        servidor->definirManipulador(
            [n = 0](const teste::PedidoRecebido &p) mutable -> std::optional<RespostaTeste> {
                if (!p.consulta().hasQueryItem(QStringLiteral("action"))) {
                    return ++n == 1 ? RespostaTeste::estadoVazio(401) : RespostaTeste::json(contaValida());
                }
                return RespostaTeste::json("[]");
            });
        const auto ok = teste::aguardar(
            carregarListagemFonte(clientePartilhado(), QStringLiteral("a1"), {}, esperas.funcao()));
        QVERIFY(ok.carregada && !ok.ignorada && !ok.credenciaisRecusadas);
        QVERIFY(ok.infoConta->autorizada);
        QCOMPARE(ok.listas->idFonte, QStringLiteral("a1"));
        QCOMPARE(servidor->pedidos().size(), 8);

        // Any other failure: not loaded, not refused, never raised.
        servidor->definirManipulador({});
        servidor->responder(caminhoApi(), RespostaTeste::json(q("{'user_info':{'auth':1,'status':'Active',"
                                                                "'exp_date':'99999999999999'}}")));
        const auto outra = teste::aguardar(
            carregarListagemFonte(clientePartilhado(), QStringLiteral("a1"), {}, esperas.funcao()));
        QVERIFY(!outra.carregada && !outra.credenciaisRecusadas && !outra.infoContaErro);
    }
};

QTEST_GUILESS_MAIN(TesteClienteXtream)
#include "teste_cliente_xtream.moc"
