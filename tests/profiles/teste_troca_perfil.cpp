// Following the current profile: the stores move to the profile the user
// picks, a switch is announced once its stores have loaded (and not when the
// user switched again meanwhile), and a deleted profile's keys go.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/chaves_preferencias.h"
#include "core/tarefas.h"
#include "perfis_teste.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/troca_perfil.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zuna;
using namespace zuna::teste;

namespace {

// A switch loads the profile's stores as a task: it is over once no task is
// left, and one more turn delivers what it queued.
bool assentar() {
    const bool feito = esperarQue([] { return tarefasEmCurso() == 0; }, esperaLonga);
    rodarCiclo();
    return feito;
}
// Some of the stores; the others stay absent, as a switch must allow.
struct Perfis {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ListaPerfis lista{ambiente.armazem(), QStringLiteral("Eu"), relogio};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    std::unique_ptr<ListaFavoritos> canais{ListaFavoritos::criarCanais(ambiente.armazem(), relogio)};
    MemoriaFaixasSerie faixas{ambiente.armazem(), relogio};
    HistoricoSorteio sorteio;
    std::unique_ptr<TrocaPerfil> troca;

    Perfis() {
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.favoritos"), QStringLiteral(R"(["t7"])"));
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.canais_favoritos"),
                                       QStringLiteral(R"(["c9"])"));
        aguardar(lista.carregar());
        aguardar(favoritos.carregarPerfil(QString::fromLatin1(perfilPredefinido)));
        QVERIFY(lista.adicionar(perfil(QStringLiteral("p2"))));
        QVERIFY(lista.adicionar(perfil(QStringLiteral("p3"))));
        troca = std::make_unique<TrocaPerfil>(&lista, nullptr, ambiente.armazem(),
                                              ArmazensPerfil{.faixasSerie = &faixas,
                                                             .favoritos = &favoritos,
                                                             .canaisFavoritos = canais.get(),
                                                             .sorteio = &sorteio});
    }
};
} // namespace

class TesteTrocaPerfil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trocaCarregaOsArmazensEAnuncia() {
        Perfis p;
        p.troca->iniciar();
        QCOMPARE(p.troca->perfilAtual(), QString::fromLatin1(perfilPredefinido));
        QVERIFY(esperarQue([&] { return p.canais->perfilCarregado() == QStringLiteral("p1"); }, 20000));
        QSignalSpy carregado(p.troca.get(), &TrocaPerfil::perfilCarregado);

        // The profile already current is no switch.
        p.lista.escolher(QStringLiteral("p1"));
        // Nothing must happen: what the choice started has ended, so a switch would be announced.
        QVERIFY(assentar());
        QCOMPARE(carregado.count(), 0);

        p.sorteio.registar(QStringLiteral("t1"));
        p.lista.escolher(QStringLiteral("p2"));
        QCOMPARE(p.troca->perfilAtual(), QStringLiteral("p2"));
        QCOMPARE(p.sorteio.ultimo(), std::nullopt);
        QVERIFY(carregado.wait(20000));
        QCOMPARE(carregado.at(0).at(0).toString(), QStringLiteral("p2"));
        QVERIFY(p.favoritos.contem(QStringLiteral("t7")));
        QVERIFY(p.canais->contem(QStringLiteral("c9")));
        QCOMPARE(p.faixas.perfilCarregado(), std::optional<QString>(QStringLiteral("p2")));
    }

    // A switch the user overtook before its stores loaded announces nothing.
    void trocaUltrapassadaNaoAnuncia() {
        Perfis p;
        p.troca->iniciar();
        QSignalSpy carregado(p.troca.get(), &TrocaPerfil::perfilCarregado);
        p.lista.escolher(QStringLiteral("p2"));
        p.lista.escolher(QStringLiteral("p3"));
        QVERIFY(carregado.wait(20000));
        // The overtaken switch must not announce late: its load has ended too.
        QVERIFY(assentar());
        QCOMPARE(carregado.count(), 1);
        QCOMPARE(carregado.at(0).at(0).toString(), QStringLiteral("p3"));
        QCOMPARE(p.favoritos.perfilCarregado(), std::optional<QString>(QStringLiteral("p3")));
    }

    void perfilApagadoLevaAsSuasChaves() {
        Perfis p;
        p.troca->iniciar();
        auto &armazem = p.ambiente.armazem();
        armazem.gravarTexto(QStringLiteral("diduzivo.p3.favoritos"), QStringLiteral("[]"));
        armazem.gravarTexto(QStringLiteral("diduzivo.p30.favoritos"), QStringLiteral("[]"));
        QVERIFY(p.lista.remover(QStringLiteral("p3")));
        QVERIFY(!armazem.contem(QStringLiteral("diduzivo.p3.favoritos")));
        QVERIFY(armazem.contem(QStringLiteral("diduzivo.p30.favoritos")));
        QCOMPARE(p.troca->perfilAtual(), QStringLiteral("p1"));
    }

    // Stopped, it follows nothing; after sign-out's reset, picking the default
    // profile again is a switch.
    void paradaEReposta() {
        Perfis p;
        p.troca->iniciar();
        QSignalSpy carregado(p.troca.get(), &TrocaPerfil::perfilCarregado);
        p.troca->terminar();
        p.lista.escolher(QStringLiteral("p2"));
        // Stopped: the choice must switch nothing, once what is loading has ended.
        QVERIFY(assentar());
        QCOMPARE(p.troca->perfilAtual(), QStringLiteral("p1"));
        QCOMPARE(carregado.count(), 0);

        p.troca->iniciar();
        p.troca->esquecerPerfis(QString::fromLatin1(perfilSemConta));
        p.lista.escolher(QStringLiteral("p1"));
        QVERIFY(carregado.wait(20000));
        QCOMPARE(carregado.at(0).at(0).toString(), QStringLiteral("p1"));
    }
};

QTEST_GUILESS_MAIN(TesteTrocaPerfil)
#include "teste_troca_perfil.moc"
