// The global keys and the back operation, driven through a window with the
// shortcut root, a button and a search field.
#include "janela_falsa.h"
#include "palco_qml.h"
#include "relogio_teste.h"

#include "platform/servicos_nativos.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/rasto_foco.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using zuna::teste::PalcoQml;

namespace {
// The focus trace's lines while a test listens; everything else goes on to the test's own handler.
QStringList linhasFoco;
QtMessageHandler manipuladorAnterior = nullptr;
void ouvirFoco(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
    if (qstrcmp(contexto.category, "zuna.foco") == 0) {
        linhasFoco << texto;
    } else if (manipuladorAnterior) {
        manipuladorAnterior(tipo, contexto, texto);
    }
}

const QByteArray qmlAtalhos = R"(
import QtQuick
import Zuna
AtalhosTeclado {
    id: raiz
    width: 400; height: 300
    property int ativacoes: 0
    property int premidosRato: 0
    Column {
        Botao { objectName: "botao"; rotulo: "B"; aoAtivar: () => raiz.ativacoes++ }
        Botao { objectName: "botao2"; rotulo: "C" }
        CampoPesquisa { objectName: "campo"; width: 300 }
        Flickable {
            objectName: "rolante"
            width: 200; height: 60
            contentHeight: 500
            Botao { objectName: "dentro"; rotulo: "D" }
        }
    }
    MouseArea {
        y: 200; width: 400; height: 100
        acceptedButtons: Qt.AllButtons
        onPressed: raiz.premidosRato++
    }
}
)";

// The router and window as the shortcuts see them.
struct Mundo {
    QString local = QStringLiteral("/titulo/9");
    bool podeRetirar = true;
    int retiradas = 0;
    QStringList empurrados;
    bool ecraInteiro = false;
    int alternancias = 0;

    zuna::AcoesAtalhos acoes() {
        zuna::AcoesAtalhos a;
        a.localizacao = [this] { return local; };
        a.podeRetirar = [this] { return podeRetirar; };
        a.retirarSePermitido = [this] { ++retiradas; };
        a.empurrar = [this](const QString &l) { empurrados << l; };
        a.emEcraInteiro = [this] { return ecraInteiro; };
        a.definirEcraInteiro = [this](bool v) { ecraInteiro = v; };
        a.alternarEcraInteiro = [this] {
            ecraInteiro = !ecraInteiro;
            ++alternancias;
        };
        return a;
    }
};
} // namespace

class TesteAtalhos : public QObject {
    Q_OBJECT

    PalcoQml *palco_ = nullptr;
    zuna::AtalhosTeclado *atalhos_ = nullptr;
    Mundo mundo_;
    zuna::teste::RelogioTeste relogio_;

    int ativacoes() const { return atalhos_->property("ativacoes").toInt(); }

private Q_SLOTS:
    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        mundo_ = Mundo{};
        palco_ = new PalcoQml({400, 300});
        atalhos_ = qobject_cast<zuna::AtalhosTeclado *>(palco_->carregar(qmlAtalhos));
        QVERIFY(atalhos_);
        atalhos_->definirAcoes(mundo_.acoes());
        atalhos_->definirRelogio(&relogio_);
        // The shortcut root takes the focus when shown, so back keys work at once.
        QVERIFY(atalhos_->hasActiveFocus());
    }
    void cleanup() {
        delete palco_;
        palco_ = nullptr;
    }

    // A screen's handler is asked before the global keys, the last registered
    // first; it goes when removed or when its owner is destroyed.
    void manipuladorDeEcraPrimeiro() {
        QStringList vistos;
        auto *dono = new QObject;
        QObject outro;
        zuna::AtalhosTeclado::registarManipulador(&outro, [&](QKeyEvent *e) {
            vistos << QStringLiteral("outro");
            return e->key() == Qt::Key_X;
        });
        zuna::AtalhosTeclado::registarManipulador(dono, [&](QKeyEvent *e) {
            vistos << QStringLiteral("dono");
            return e->key() == Qt::Key_F11;
        });
        palco_->clicar(Qt::Key_F11);
        QVERIFY(!mundo_.ecraInteiro); // the screen took it
        QCOMPARE(vistos, QStringList{QStringLiteral("dono")});
        palco_->clicar(Qt::Key_X);
        QCOMPARE(vistos, (QStringList{QStringLiteral("dono"), QStringLiteral("dono"), QStringLiteral("outro")}));
        delete dono;
        vistos.clear();
        palco_->clicar(Qt::Key_F11);
        QVERIFY(mundo_.ecraInteiro);
        QCOMPARE(vistos, QStringList{QStringLiteral("outro")});
        zuna::AtalhosTeclado::removerManipulador(&outro);
        QCOMPARE(zuna::AtalhosTeclado::numeroManipuladores(), 0);
        vistos.clear();
        palco_->clicar(Qt::Key_X);
        QVERIFY(vistos.isEmpty());
    }

    void f11AlternaEcraInteiro() {
        palco_->clicar(Qt::Key_F11);
        QVERIFY(mundo_.ecraInteiro);
        palco_->clicar(Qt::Key_F11);
        QVERIFY(!mundo_.ecraInteiro);
    }

    void altDepoisEnter() {
        palco_->item("botao")->forceActiveFocus();
        palco_->clicar(Qt::Key_Alt);
        relogio_.avancarMs(400);
        palco_->clicar(Qt::Key_Return);
        QCOMPARE(mundo_.alternancias, 1);
        QCOMPARE(ativacoes(), 0); // the shortcut took it
        palco_->clicar(Qt::Key_Alt);
        relogio_.avancarMs(600);
        palco_->clicar(Qt::Key_Return);
        QCOMPARE(mundo_.alternancias, 1);
        QCOMPARE(ativacoes(), 1); // Enter alone reached the button
        // Alt held with Numpad Enter.
        palco_->clicar(Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
        QCOMPARE(mundo_.alternancias, 2);
    }

    void ctrlFAbreAPesquisa() {
        palco_->clicar(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(mundo_.empurrados, QStringList{QStringLiteral("/pesquisa")});
        mundo_.local = QStringLiteral("/player/canal/4");
        palco_->clicar(Qt::Key_F, Qt::ControlModifier);
        mundo_.local = QStringLiteral("/pesquisa");
        palco_->clicar(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(mundo_.empurrados.size(), 1);
        // F alone is typed into the field.
        mundo_.local = QStringLiteral("/home");
        palco_->item("campo")->forceActiveFocus();
        palco_->clicar(Qt::Key_F);
        QCOMPARE(palco_->item("campo")->property("texto").toString(), QStringLiteral("f"));
        QCOMPARE(mundo_.empurrados.size(), 1);
    }

    void escapeSaiDoEcraInteiroDepoisVolta() {
        palco_->item("botao")->forceActiveFocus();
        mundo_.ecraInteiro = true;
        palco_->clicar(Qt::Key_Escape);
        QVERIFY(!mundo_.ecraInteiro);
        QCOMPARE(mundo_.retiradas, 0);
        palco_->clicar(Qt::Key_Escape);
        QCOMPARE(mundo_.retiradas, 1);
    }

    void backspaceNoCampoApagaNoBotaoVolta() {
        auto *campo = palco_->item("campo");
        campo->forceActiveFocus();
        palco_->clicar(Qt::Key_A);
        palco_->clicar(Qt::Key_B);
        palco_->clicar(Qt::Key_Backspace);
        QCOMPARE(campo->property("texto").toString(), QStringLiteral("a"));
        palco_->clicar(Qt::Key_Backspace);
        palco_->clicar(Qt::Key_Backspace); // empty field: still the field's key
        QCOMPARE(mundo_.retiradas, 0);
        palco_->item("botao")->forceActiveFocus();
        palco_->clicar(Qt::Key_Backspace);
        QCOMPARE(mundo_.retiradas, 1);
    }

    void voltarSemNadaParaRetirar() {
        mundo_.podeRetirar = false;
        mundo_.local = QStringLiteral("/canais");
        palco_->clicar(Qt::Key_Escape);
        QCOMPARE(mundo_.retiradas, 1); // the tab's own back handling decides
        mundo_.local = QStringLiteral("/titulo/3");
        palco_->clicar(Qt::Key_Escape);
        QCOMPARE(mundo_.retiradas, 1);
    }

    void botaoVoltarDoRato() {
        QTest::mousePress(&palco_->janela(), Qt::BackButton, {}, QPoint(100, 250));
        QTest::mouseRelease(&palco_->janela(), Qt::BackButton, {}, QPoint(100, 250));
        QCOMPARE(mundo_.retiradas, 1);
        QCOMPARE(atalhos_->property("premidosRato").toInt(), 1); // the press still reached the view
        QTest::mouseClick(&palco_->janela(), Qt::LeftButton, {}, QPoint(100, 250));
        QCOMPARE(mundo_.retiradas, 1);
    }

    // The focus trace the runner's tests follow: silent unless asked for; then
    // one line a change naming the item and its nearest named surrounding,
    // however many times the window is followed.
    void rastoDoFocoSoQuandoPedido() {
        linhasFoco.clear();
        manipuladorAnterior = qInstallMessageHandler(ouvirFoco);
        const auto repor = qScopeGuard([] {
            qInstallMessageHandler(manipuladorAnterior);
            QLoggingCategory::setFilterRules(QString());
        });
        palco_->item("botao")->forceActiveFocus();
        QVERIFY(palco_->item("botao")->hasActiveFocus());
        QVERIFY(linhasFoco.isEmpty());

        QLoggingCategory::setFilterRules(QStringLiteral("zuna.foco.info=true"));
        zuna::seguirFoco(&palco_->janela());
        palco_->item("dentro")->forceActiveFocus();
        palco_->item("botao2")->forceActiveFocus();
        QCOMPARE(linhasFoco, (QStringList{QStringLiteral("DiduZivo: foco em Botao dentro em rolante"),
                                          QStringLiteral("DiduZivo: foco em Botao botao2")}));
    }

    void setasNaoMovemOFocoSozinhas() {
        auto *botao = palco_->item("botao");
        botao->forceActiveFocus();
        palco_->clicar(Qt::Key_Down);
        palco_->clicar(Qt::Key_Right);
        QCOMPARE(palco_->focado(), botao);
        QCOMPARE(mundo_.retiradas, 0);
        // Tab still walks the controls in order.
        palco_->clicar(Qt::Key_Tab);
        QCOMPARE(palco_->focado(), palco_->item("botao2"));
    }

    void ctrlSetaRolaUmaLinha() {
        auto *rolante = palco_->item("rolante");
        palco_->item("dentro")->forceActiveFocus();
        palco_->clicar(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(rolante->property("contentY").toDouble(), 50.0);
        palco_->clicar(Qt::Key_Up, Qt::ControlModifier);
        palco_->clicar(Qt::Key_Up, Qt::ControlModifier); // already at the top
        QCOMPARE(rolante->property("contentY").toDouble(), 0.0);
    }

    void ecraInteiroPeloServicoJanela() {
        // Without its own toggle the shortcut flips the window's state.
        zuna::AcoesAtalhos a = mundo_.acoes();
        a.alternarEcraInteiro = nullptr;
        atalhos_->definirAcoes(a);
        palco_->clicar(Qt::Key_F11);
        QVERIFY(mundo_.ecraInteiro);
        QCOMPARE(mundo_.alternancias, 0);
        // Wired to the window service: F11 enters, Escape leaves and does not go back.
        zuna::teste::JanelaFalsa janela;
        zuna::ligarEcraInteiro(a, &janela);
        atalhos_->definirAcoes(a);
        palco_->clicar(Qt::Key_F11);
        QVERIFY(janela.cheio);
        palco_->item("botao")->forceActiveFocus();
        palco_->clicar(Qt::Key_Escape);
        QVERIFY(!janela.cheio);
        QCOMPARE(mundo_.retiradas, 0);
    }
};

QTEST_MAIN(TesteAtalhos)
#include "teste_atalhos.moc"
