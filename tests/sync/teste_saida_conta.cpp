// Sign-out on its own: the profiles go back to one default, every store and
// the settings to the placeholder profile, the account's keys go; a failed
// step stops the later ones.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "perfis_teste.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/troca_perfil.h"
#include "relogio_teste.h"
#include "sync/saida_conta.h"

#include <QTest>
#include <memory>
#include <stdexcept>

using namespace zuna;
using namespace zuna::teste;

namespace {
// Built so that p2 is the chosen profile everywhere and has one saved favourite, which gives the
// sign-out something to take away. Declaration order matters: troca and saida hold pointers to the
// members above them, so they come last and are destroyed first.
struct Saida {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ListaPerfis lista{ambiente.armazem(), QStringLiteral("Eu"), relogio};
    Definicoes definicoes{&ambiente.armazem()};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    HistoricoSorteio sorteio;
    std::unique_ptr<TrocaPerfil> troca;
    int limpezasWatchNext = 0;
    bool watchNextFalha = false;
    std::unique_ptr<SaidaConta> saida;

    Saida() {
        // The favourite is written as raw text under p2's key before the store loads that profile,
        // so the loading below reads t7 from storage as it would after a restart.
        const QString chave = QStringLiteral("diduzivo.p2.favoritos");
        ambiente.armazem().gravarTexto(chave, QStringLiteral(R"(["t7"])"));
        aguardar(lista.carregar());
        QVERIFY(lista.adicionar(perfil(QStringLiteral("p2"))));
        lista.escolher(QStringLiteral("p2"));
        aguardar(definicoes.carregar(QStringLiteral("p2"), lista.ids()));
        aguardar(favoritos.carregarPerfil(QStringLiteral("p2")));
        troca = std::make_unique<TrocaPerfil>(&lista, &definicoes, ambiente.armazem(),
                                              ArmazensPerfil{.favoritos = &favoritos, .sorteio = &sorteio});
        troca->iniciar();
        saida = std::make_unique<SaidaConta>(
            SaidaConta::Dependencias{.preferencias = &ambiente.armazem(),
                                     .perfis = &lista,
                                     .troca = troca.get(),
                                     .definicoes = &definicoes,
                                     .limparWatchNext = [this]() { return limparWatchNext(); }});
    }

    // Stands in for the clearing of the shelf. The call is counted before it may fail, so a failed
    // attempt also shows as 1.
    QCoro::Task<> limparWatchNext() {
        ++limpezasWatchNext;
        if (watchNextFalha) {
            throw std::runtime_error("prateleira indisponível");
        }
        // Having co_return makes this a coroutine: the exception above is kept in the task and
        // rethrown where the task is awaited, not at the call.
        co_return;
    }
};
} // namespace

class TesteSaidaConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deixaOAparelhoSemNadaDaConta() {
        Saida s;
        // Gives the draw history a last title, so that finding none after the sign-out means it
        // was emptied.
        s.sorteio.registar(QStringLiteral("t1"));
        QVERIFY(s.favoritos.contem(QStringLiteral("t7")));

        aguardar(s.saida->terminarSessao());
        const QString semConta = QString::fromLatin1(perfilSemConta);
        // The list ends on the default profile, while the settings, the favourites and the profile
        // switch end on the placeholder one.
        QCOMPARE(s.lista.ids(), QStringList{QString::fromLatin1(perfilPredefinido)});
        QCOMPARE(s.definicoes.perfilAtual(), semConta);
        QCOMPARE(s.favoritos.perfilCarregado(), std::optional<QString>(semConta));
        QVERIFY(!s.favoritos.contem(QStringLiteral("t7")));
        QCOMPARE(s.sorteio.ultimo(), std::nullopt);
        QCOMPARE(s.limpezasWatchNext, 1);
        QVERIFY(!s.ambiente.armazem().contem(QStringLiteral("diduzivo.p2.favoritos")));
        QCOMPARE(s.troca->perfilAtual(), semConta);
    }

    void passoFalhadoParaOsSeguintes() {
        Saida s;
        s.watchNextFalha = true;
        bool falhou = false;
        try {
            // Waiting on the task rethrows what the failed step threw, so the caller learns that
            // the sign-out did not finish.
            aguardar(s.saida->terminarSessao());
        } catch (const std::runtime_error &) {
            falhou = true;
        }
        QVERIFY(falhou);
        QCOMPARE(s.limpezasWatchNext, 1);
        // The account's keys are removed last: they are still there.
        QVERIFY(s.ambiente.armazem().contem(QStringLiteral("diduzivo.p2.favoritos")));
    }
};

QTEST_GUILESS_MAIN(TesteSaidaConta)
#include "teste_saida_conta.moc"
