// The application's end with sources still waiting on silent servers: the
// requests end as aborted, the tasks that wait on them unwind (without a retry)
// and any request after that fails at once. Its own process: the end of a
// thread's requests is for good.
#include "aguardar.h"
#include "servidor_teste.h"

#include "core/tarefas.h"
#include "net/cliente_http_contador.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/xtream_exception.h"

#include <QTest>
#include <memory>

using namespace zuna;
using zuna::teste::RespostaTeste;
using zuna::teste::ServidorTeste;

namespace {

// What a task waiting on a source saw at its end.
struct Desfecho {
    bool terminou = false;
    MotivoFalha motivo = MotivoFalha::outro;
    QString mensagem;
};

// Records the pauses asked for, then really waits: a retry would show here.
struct Esperas {
    std::shared_ptr<QList<qint64>> pedidas = std::make_shared<QList<qint64>>();
    EsperaAssincrona funcao() const {
        auto lista = pedidas;
        return [lista](std::chrono::milliseconds ms) -> QCoro::Task<> {
            lista->append(ms.count());
            return esperarTempoReal(ms);
        };
    }
};

template<typename T>
QCoro::Task<> esperarFalha(QCoro::Task<T> tarefa, std::shared_ptr<Desfecho> desfecho) {
    try {
        co_await tarefa;
    } catch (const FalhaServico &e) {
        desfecho->motivo = e.motivo();
        desfecho->mensagem = e.mensagem();
    }
    desfecho->terminou = true;
}

} // namespace

class TesteFimPedidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oFimAcabaOsPedidosEAsTarefasQueOsEsperam() {
        ServidorTeste servidor;
        ServidorTeste servidorLista;
        RespostaTeste silencio;
        silencio.nuncaResponder = true;
        servidor.responder(QStringLiteral("/player_api.php"), silencio);
        servidorLista.responder(QStringLiteral("/lista.m3u"), silencio);
        servidorLista.responder(QStringLiteral("/outra.m3u"), silencio);
        Esperas esperas;

        ClienteXtream painel(servidor.base(), QStringLiteral("utilizador-77"), QStringLiteral("segredo-77"),
                             OpcoesClienteXtream{.esperar = esperas.funcao()});
        ClienteM3u lista(servidorLista.url(QStringLiteral("/lista.m3u")).toString(),
                         OpcoesClienteM3u{.esperar = esperas.funcao()});
        ClienteM3u outra(servidorLista.url(QStringLiteral("/outra.m3u")).toString(),
                         OpcoesClienteM3u{.esperar = esperas.funcao()});
        auto daOutra = std::make_shared<Desfecho>();
        auto daLista = std::make_shared<Desfecho>();
        const int antes = tarefasEmCurso();
        iniciarTarefa(esperarFalha(outra.descarregar(), daOutra));
        iniciarTarefa(esperarFalha(lista.descarregar(), daLista));
        QCOMPARE(tarefasEmCurso(), antes + 2);
        QTRY_COMPARE(servidorLista.pedidos().size(), 2);
        // Nothing ends them on its own: the servers are silent and the deadlines
        // far. A short window, for an end that would come without the abort.
        QVERIFY(!concluirTarefasEmCurso(50));
        QVERIFY(!daOutra->terminou && !daLista->terminou);

        encerrarPedidosDaThread();
        QVERIFY(pedidosDaThreadEncerrados());
        QVERIFY(concluirTarefasEmCurso(10'000));
        QCOMPARE(tarefasEmCurso(), antes);
        QCOMPARE(pedidosHttpEmCurso(), 0);
        for (const auto &d : {daOutra, daLista}) {
            QVERIFY(d->terminou);
            QCOMPARE(d->motivo, MotivoFalha::semRede);
            QVERIFY2(d->mensagem.contains(QStringLiteral("a aplicação está a fechar")), qPrintable(d->mensagem));
        }
        // Ended for good: no retry was waited for or sent.
        QVERIFY2(esperas.pedidas->isEmpty(), qPrintable(QString::number(esperas.pedidas->size())));
        QCOMPARE(servidorLista.pedidos().size(), 2);

        // A request after the end fails at once and never reaches the server.
        ClienteHttpContador http;
        PedidoHttp pedido;
        pedido.url = servidor.url(QStringLiteral("/player_api.php"));
        try {
            teste::aguardar(http.enviar(pedido), 1000);
            QFAIL("um pedido depois do fim foi enviado");
        } catch (const FalhaHttp &f) {
            QCOMPARE(f.tipo(), FalhaHttp::Tipo::rede);
        }
        const auto depois = std::make_shared<Desfecho>();
        iniciarTarefa(esperarFalha(painel.obterConta(), depois));
        QVERIFY(concluirTarefasEmCurso(1000));
        QCOMPARE(depois->motivo, MotivoFalha::semRede);
        QVERIFY(esperas.pedidas->isEmpty());
        QVERIFY(servidor.pedidos().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteFimPedidos)
#include "teste_fim_pedidos.moc"
