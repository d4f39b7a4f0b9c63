// Outside JSON: nesting bounded before parsing, brackets in strings ignored,
// hostile depth refused without touching the stack.
#include "core/numero_externo.h"
#include "net/json_externo.h"

#include <QTest>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

using namespace zuna;

namespace {
// Exercises the reading of JSON from outside the program: how deep it may nest, what is refused,
// and which numbers may become integers. The texts are built here, with aninhado wrapping a value
// in a given number of arrays, and go first through the depth check and then through
// lerJsonExterno, which must agree with it. Refusal shows as ErroJsonExterno, whereas a number
// that does not fit is no error and gives an empty optional.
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
        // The deep part sits inside two objects, so braces and brackets have to be followed
        // together.
        QTest::newRow("objetos") << QByteArray::fromStdString("{\"user_info\":{\"auth\":" + aninhado(70000) +
                                                              "}}")
                                 << false;
        QTest::newRow("parênteses num texto")
            << QByteArray::fromStdString("{\"name\":\"" + std::string(500, '[') + "\"}") << true;
        // The text starts ["a\" and the escaped quote does not end the string. Taking it for the
        // end would make the 100 braces count as nesting.
        QTest::newRow("aspas escapadas")
            << QByteArray::fromStdString("[\"a\\\"" + std::string(100, '{') + "\"]") << true;
        // If each stray ] lowered the count, it would reach -10 and let ten extra levels through;
        // the count must not go below zero.
        QTest::newRow("fecho solto não compra profundidade")
            << QByteArray::fromStdString(std::string(10, ']') + aninhado(profundidadeMaximaJson + 1))
            << false;
    }
    void profundidade() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, aceite);
        // The view borrows the bytes of texto, which stays alive until the slot returns.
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
        // Sorted keys would put "a" first, so finding "z" shows that the order of the text is
        // kept.
        QCOMPARE(v.begin().key(), std::string("z"));
        QVERIFY(v["z"].is_number_float());
        QVERIFY(v["a"].is_number_integer());
    }

    void textoQueNaoEJson() {
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno("<html>502</html>"));
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, lerJsonExterno(""));
    }

    // Outside numbers become integers only when they fit: converting 1e300 or
    // NaN to an integer is undefined, and 2^64 would wrap.
    void numerosQueCabem_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<std::optional<qint64>>("longo");
        QTest::addColumn<std::optional<int>>("curto");
        using L = std::optional<qint64>;
        using C = std::optional<int>;
        QTest::newRow("inteiro") << QByteArray("42") << L(42) << C(42);
        QTest::newRow("negativo") << QByteArray("-7") << L(-7) << C(-7);
        // The fraction is cut towards zero, so 95.9 gives 95 and -2.5 in the next row gives -2,
        // not -3.
        QTest::newRow("fração cortada") << QByteArray("95.9") << L(95) << C(95);
        QTest::newRow("fração negativa") << QByteArray("-2.5") << L(-2) << C(-2);
        QTest::newRow("1e300") << QByteArray("1e300") << L() << C();
        QTest::newRow("-1e300") << QByteArray("-1e300") << L() << C();
        // 2^63 is one above the largest qint64, yet that maximum itself rounds to 2^63 as a
        // double. The upper bound must therefore exclude equality; the lower one, -2^63, is exact
        // and is accepted.
        QTest::newRow("2^63 em real") << QByteArray("9223372036854775808.0") << L() << C();
        QTest::newRow("-2^63 em real") << QByteArray("-9223372036854775808.0") << L(INT64_MIN) << C();
        // This value fits only an unsigned 64-bit integer; a plain cast to qint64 would turn it
        // into -1.
        QTest::newRow("2^64-1") << QByteArray("18446744073709551615") << L() << C();
        QTest::newRow("máximo de 64 bits") << QByteArray("9223372036854775807") << L(INT64_MAX) << C();
        QTest::newRow("2^31") << QByteArray("2147483648") << L(2147483648LL) << C();
        QTest::newRow("texto") << QByteArray("\"12\"") << L() << C();
        QTest::newRow("nulo") << QByteArray("null") << L() << C();
    }
    void numerosQueCabem() {
        QFETCH(QByteArray, texto);
        QFETCH(std::optional<qint64>, longo);
        QFETCH(std::optional<int>, curto);
        const auto v = lerJsonExterno(texto.toStdString());
        QCOMPARE(inteiroJsonQueCabe<qint64>(v), longo);
        QCOMPARE(inteiroJsonQueCabe<int>(v), curto);
        QCOMPARE(inteiroQueCabe<qint64>(std::nan("")), std::optional<qint64>());
        QCOMPARE(inteiroQueCabe<std::uint8_t>(255.9), std::optional<std::uint8_t>(255));
        // The range applies after the cut: -0.5 becomes 0 and fits, 255.9 becomes 255, but -1.0
        // stays below zero and gives nothing.
        QCOMPARE(inteiroQueCabe<std::uint8_t>(-0.5), std::optional<std::uint8_t>(0));
        QCOMPARE(inteiroQueCabe<std::uint8_t>(-1.0), std::optional<std::uint8_t>());
    }
};

QTEST_GUILESS_MAIN(TesteJsonExterno)
#include "teste_json_externo.moc"
