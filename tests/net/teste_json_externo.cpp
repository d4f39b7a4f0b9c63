// Outside JSON: nesting bounded before parsing, brackets in strings ignored,
// hostile depth refused without touching the stack.
#include "net/json_externo.h"

#include <QTest>
#include <string>

using namespace zuna;

namespace {
std::string aninhado(int niveis, const std::string &dentro = "1") {
    return std::string(static_cast<size_t>(niveis), '[') + dentro +
           std::string(static_cast<size_t>(niveis), ']');
}
} // namespace

class TesteJsonExterno : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void profundidade_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("aceite");
        QTest::newRow("no limite") << QByteArray::fromStdString(aninhado(profundidadeMaximaJson)) << true;
        QTest::newRow("um acima") << QByteArray::fromStdString(aninhado(profundidadeMaximaJson + 1)) << false;
        QTest::newRow("objetos") << QByteArray::fromStdString("{\"user_info\":{\"auth\":" + aninhado(70000) +
                                                              "}}")
                                 << false;
        QTest::newRow("parênteses num texto")
            << QByteArray::fromStdString("{\"name\":\"" + std::string(500, '[') + "\"}") << true;
        QTest::newRow("aspas escapadas")
            << QByteArray::fromStdString("[\"a\\\"" + std::string(100, '{') + "\"]") << true;
        QTest::newRow("fecho solto não compra profundidade")
            << QByteArray::fromStdString(std::string(10, ']') + aninhado(profundidadeMaximaJson + 1))
            << false;
    }
    void profundidade() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, aceite);
        const std::string_view vista(texto.constData(), static_cast<size_t>(texto.size()));
        QCOMPARE(profundidadeJsonAceitavel(vista), aceite);
        if (aceite) {
            QVERIFY(!lerJsonExterno(vista).is_discarded());
        } else {
            QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno(vista));
        }
    }

    void guardaOrdemENumeros() {
        const auto v = lerJsonExterno(R"({"z":12.0,"a":12})");
        QCOMPARE(v.begin().key(), std::string("z"));
        QVERIFY(v["z"].is_number_float());
        QVERIFY(v["a"].is_number_integer());
    }

    void textoQueNaoEJson() {
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno("<html>502</html>"));
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno(""));
    }
};

QTEST_GUILESS_MAIN(TesteJsonExterno)
#include "teste_json_externo.moc"
