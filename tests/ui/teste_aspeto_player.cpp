// The picture's aspect on its own, on a hand-moved clock and with an engine
// that only records: the cycle and its texts, the label's time counted again
// on each change, and a screen being left.
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/aspeto_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::RelogioTeste;

namespace {
struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    AspetoPlayer a{agenda};
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    bool &libertado = reproducao.libertado;
    QList<Aspeto> aplicados;

    Banca() {
        agenda.definirRelogio(&relogio);
        AspetoPlayer::Ligacoes l;
        l.servicos = &servicos;
        l.reproducao = &reproducao;
        l.aplicar = [this](Aspeto x) { aplicados << x; };
        a.definirLigacoes(std::move(l));
    }
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        agenda.conferir();
    }
};
} // namespace

class TesteAspetoPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cicloETextos() {
        Banca b;
        const AppLocalizations &m = localizacoesPredefinidas();
        QStringList textos{b.a.texto()};
        for (int i = 0; i < 4; ++i) {
            b.a.alternar();
            textos << b.a.texto();
        }
        QCOMPARE(textos, (QStringList{m.automatico(), QStringLiteral("16:9"), QStringLiteral("4:3"),
                                      m.preencher(), m.automatico()}));
        QCOMPARE(b.aplicados, (QList<Aspeto>{Aspeto::dezasseisPorNove, Aspeto::quatroPorTres,
                                             Aspeto::preencher, Aspeto::automatico}));
    }

    // The label shows for 1.4 s after the last change, not the first.
    void rotuloContaDesdeAUltimaMudanca() {
        Banca b;
        QSignalSpy mudou(&b.a, &AspetoPlayer::mudou);
        QVERIFY(!b.a.rotuloVisivel());
        b.a.alternar();
        QVERIFY(b.a.rotuloVisivel());
        b.passar(1000);
        b.a.alternar();
        b.passar(1000);
        QVERIFY(b.a.rotuloVisivel());
        b.passar(AspetoPlayer::rotuloMs - 1000);
        QVERIFY(!b.a.rotuloVisivel());
        QCOMPARE(mudou.count(), 3);
    }

    void ecraDeixado() {
        Banca b;
        b.a.alternar();
        b.libertado = true;
        b.a.alternar();
        QCOMPARE(b.a.aspeto(), Aspeto::dezasseisPorNove);
        QCOMPARE(b.aplicados.size(), 1);
        QSignalSpy mudou(&b.a, &AspetoPlayer::mudou);
        b.passar(AspetoPlayer::rotuloMs);
        QCOMPARE(mudou.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TesteAspetoPlayer)
#include "teste_aspeto_player.moc"
