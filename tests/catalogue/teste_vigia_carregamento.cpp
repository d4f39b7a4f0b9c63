// The load watchdog: a load that stops receiving data fails at the first tick
// 240 s after the last data, a long one at the first tick past 2,700 s, and
// the load's own end (or failure) always wins when it comes first.
#include "catalogue/vigia_carregamento.h"
#include "relogio_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

using namespace zuna;
using zuna::teste::RelogioTeste;

namespace {
// The outcome's failure as a time-out, or none.
std::optional<TempoEsgotado> tempoEsgotado(const std::shared_ptr<Desfecho> &d) {
    try {
        if (d->falha()) {
            std::rethrow_exception(d->falha());
        }
    } catch (const TempoEsgotado &t) {
        return t;
    } catch (...) {
    }
    return std::nullopt;
}

// The watchdog's tick is its own timer: none active, none is to come.
bool tiqueArmado(const std::shared_ptr<Desfecho> &vigiada) {
    const auto temporizadores = vigiada->findChildren<QTimer *>();
    return std::any_of(temporizadores.cbegin(), temporizadores.cend(),
                       [](const QTimer *t) { return t->isActive(); });
}
} // namespace

class TesteVigiaCarregamento : public QObject {
    Q_OBJECT

    RelogioTeste relogio;
    std::optional<QDateTime> atividade;
    // Each tick asks for the last activity once: the count shows a tick has run.
    int consultas = 0;

    OpcoesVigia opcoes() {
        OpcoesVigia o;
        o.relogio = &relogio;
        o.tique = std::chrono::milliseconds(5);
        return o;
    }
    UltimaAtividade ultima() {
        return [this] {
            ++consultas;
            return atividade;
        };
    }
    // Moves the clock and waits for a tick to read it.
    void avancar(qint64 segundos) {
        relogio.avancarMs(segundos * 1000);
        const int antes = consultas;
        QTRY_VERIFY(consultas > antes);
    }

private Q_SLOTS:
    void init() { atividade.reset(); }

    void semDadosFalhaAos240Segundos() {
        auto alvo = std::make_shared<Desfecho>();
        auto vigiada = vigiarCarregamento(ultima(), alvo, opcoes());
        avancar(239);
        QVERIFY(!vigiada->feito());
        // Data before the start does not count as activity of this load.
        atividade = relogio.agora().addSecs(-300);
        avancar(1);
        QVERIFY(vigiada->feito());
        const auto t = tempoEsgotado(vigiada);
        QVERIFY(t);
        QCOMPARE(t->mensagem(), QStringLiteral("o painel deixou de enviar dados"));
        QCOMPARE(t->duracao(), std::chrono::milliseconds(240'000));
        // The load itself goes on; its later end changes nothing here.
        QSignalSpy fimDaCarga(alvo.get(), &Desfecho::terminou);
        alvo->concluir();
        // The watchdog hears the end before this spy does.
        QTRY_COMPARE(fimDaCarga.count(), 1);
        QVERIFY(vigiada->falha());
        QVERIFY(!tiqueArmado(vigiada));
    }

    void dadosPingadosFalhamNoTecto() {
        auto alvo = std::make_shared<Desfecho>();
        auto vigiada = vigiarCarregamento(ultima(), alvo, opcoes());
        // A byte every 200 s keeps it alive until 2,700 s in all.
        for (int s = 200; s < 2700; s += 200) {
            relogio.avancarMs(200'000);
            atividade = relogio.agora();
            const int antes = consultas;
            QTRY_VERIFY(consultas > antes);
            QVERIFY2(!vigiada->feito(), qPrintable(QString::number(s)));
        }
        avancar(100);
        const auto t = tempoEsgotado(vigiada);
        QVERIFY(t);
        QCOMPARE(t->mensagem(), QStringLiteral("a ligação passou do tecto"));
        QCOMPARE(t->duracao(), std::chrono::milliseconds(2'700'000));
    }

    void oFimDaCargaGanha() {
        auto alvo = std::make_shared<Desfecho>();
        auto vigiada = vigiarCarregamento(ultima(), alvo, opcoes());
        alvo->concluir();
        QTRY_VERIFY(vigiada->feito());
        QVERIFY(!vigiada->falha());
        // Already stopped: it ticks no more, so no time-out replaces the success.
        QVERIFY(!tiqueArmado(vigiada));
        const int antes = consultas;
        relogio.avancarMs(3000 * 1000);
        QCoreApplication::processEvents();
        QCOMPARE(consultas, antes);
        QVERIFY(!vigiada->falha());
    }

    void aFalhaDaCargaPassaAntesDeQualquerTique() {
        auto alvo = std::make_shared<Desfecho>();
        OpcoesVigia o = opcoes();
        o.tique = std::chrono::hours(1);
        auto vigiada = vigiarCarregamento(ultima(), alvo, o);
        alvo->concluir(std::make_exception_ptr(std::runtime_error("painel caiu")));
        QTRY_VERIFY(vigiada->feito());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(vigiada->falha()));
    }

    void primeiroDeDizQuemAcabouPrimeiro() {
        auto a = std::make_shared<Desfecho>();
        auto b = std::make_shared<Desfecho>();
        auto corrida = primeiroDe(a, b);
        b->concluir(std::make_exception_ptr(std::runtime_error("b")));
        a->concluir();
        QTRY_VERIFY(corrida->feito());
        // The race itself succeeds; the order tells the winner.
        QVERIFY(!corrida->falha());
        QVERIFY(b->ordem() < a->ordem());
        auto limitado = comLimite(std::make_shared<Desfecho>(), std::chrono::milliseconds(5), QStringLiteral("x"));
        QTRY_VERIFY(limitado->feito());
        QVERIFY(tempoEsgotado(limitado));
    }
};

QTEST_GUILESS_MAIN(TesteVigiaCarregamento)
#include "teste_vigia_carregamento.moc"
