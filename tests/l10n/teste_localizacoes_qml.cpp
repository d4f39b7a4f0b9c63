// A screen's bound text follows a language switch without being reloaded.
#include "ambiente_teste.h"

#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "aguardar.h"

using namespace zuna;

// Covers a QML item whose bindings call into Localizacoes. The test loads Portuguese, creates the
// item, switches to English and back, and reads the same item's properties after each step, so a
// changed value must come from a binding that ran again.
class TesteLocalizacoesQml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textoLigadoMudaComOIdioma();
};

void TesteLocalizacoesQml::textoLigadoMudaComOIdioma() {
    teste::AmbienteTeste amb;
    ControladorIdioma controlador(amb.armazem(), {{QStringLiteral("pt"), QStringLiteral("PT")}});
    teste::aguardar(controlador.carregarPreferencia(false));
    Localizacoes localizacoes(&controlador);
    Localizacoes::definirInstancia(&localizacoes);

    // Declared after the controller and localizacoes, so reverse destruction takes the engine and
    // its bindings down before the objects they read.
    QQmlEngine motor;
    QStringList avisos;
    // A binding that fails at run time only raises a warning and leaves the item alive, so
    // warnings are gathered here and must still be empty at the end.
    connect(&motor, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &erros) {
        for (const auto &e : erros)
            avisos.append(e.toString());
    });
    motor.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent componente(&motor);
    componente.setData(R"(
import QtQuick
import Zuna
Item {
    property string titulo: Localizacoes.mensagens.texto("acoes")
    property string fontes: Localizacoes.mensagens.texto("numeroFontes", [contagem])
    property string numero: Localizacoes.mensagens.formatarNumero(12.345)
    property int contagem: 0
    property string loc: Localizacoes.localeName
}
)",
                       QUrl::fromLocalFile(QStringLiteral("/teste/Teste.qml")));
    std::unique_ptr<QObject> item(componente.create());
    QVERIFY2(item, qPrintable(componente.errorString()));

    QCOMPARE(item->property("titulo").toString(), QStringLiteral("Ações"));
    QCOMPARE(item->property("fontes").toString(), QStringLiteral("Nenhuma fonte"));
    QCOMPARE(item->property("numero").toString(), QStringLiteral("12,3"));

    // The spy is created after the first load, so its count covers the switch to English alone.
    QSignalSpy mudou(&localizacoes, &Localizacoes::mensagensMudaram);
    teste::aguardar(controlador.definirIdioma(Idioma::en));
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(item->property("loc").toString(), QStringLiteral("en"));
    QCOMPARE(item->property("titulo").toString(), QStringLiteral("Actions"));
    QCOMPARE(item->property("fontes").toString(), QStringLiteral("No sources"));
    QCOMPARE(item->property("numero").toString(), QStringLiteral("12.3"));
    // Writing the property from C++ notifies the binding on contagem, so fontes changes with no
    // language switch.
    item->setProperty("contagem", 21);
    QCOMPARE(item->property("fontes").toString(), QStringLiteral("21 sources"));

    teste::aguardar(controlador.definirIdioma(Idioma::ptBR));
    QCOMPARE(localizacoes.localeName(), QStringLiteral("pt_BR"));
    QCOMPARE(item->property("fontes").toString(), QStringLiteral("21 fontes"));
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(u'\n')));
    // The static pointer must not outlive the local object it names.
    Localizacoes::definirInstancia(nullptr);
}

// A Qt Quick Item needs a GUI application, which this macro creates.
QTEST_MAIN(TesteLocalizacoesQml)
#include "teste_localizacoes_qml.moc"
