// The account service's own readers and writers of wire text: the JSON writer
// of its larger replies against nlohmann's serialiser, and its instants
// against Qt's date-time, which they stand in for on the hot path.
#include "net/escritor_json.h"
#include "servico_conta/contexto_conta.h"

#include <QDateTime>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
namespace conta = zuna::conta;

namespace {

// What the service's replies made of a document before the writer existed.
QByteArray comoDump(const Json &j) {
    return QByteArray::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Gives the instant in milliseconds, or nothing when Qt judges the text invalid, the same shape as
// lerInstante returns, so the two compare directly.
std::optional<qint64> segundoQt(const QString &t) {
    const QDateTime q = QDateTime::fromString(t, Qt::ISODateWithMs);
    return q.isValid() ? std::optional<qint64>(q.toMSecsSinceEpoch()) : std::nullopt;
}

qint64 ms(int ano, int mes, int dia, int h, int m, int s, int milis) {
    return QDateTime(QDate(ano, mes, dia), QTime(h, m, s, milis), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

class TesteTextoConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escritorIgualAoDump_data() {
        QTest::addColumn<QString>("valor");
        QTest::newRow("simples") << QStringLiteral("favoritos");
        QTest::newRow("vazio") << QString();
        // The slash is here because nlohmann leaves it unescaped, and the writer must do the same.
        // Quotes and backslashes do need escaping.
        QTest::newRow("aspas e barras") << QStringLiteral("[\"a\\\"b\", \"c\\\\d\", \"/e\"]");
        QTest::newRow("controlos com nome") << QStringLiteral("a\nb\tc\rd\be\ff");
        QTest::newRow("controlos sem nome") << (QStringLiteral("x") + QChar(1) + QChar(0x1f) + QChar(0) + QChar(0x7f));
        QTest::newRow("acentos") << QStringLiteral("Sessão de açúcar — “citação”");
        QTest::newRow("fora do plano básico") << QString::fromUtf8("\xf0\x9f\x93\xba \xf0\x9f\x8e\xac");
        // Half of a surrogate pair has no valid UTF-8 form. The writer must put the same
        // substitute in its place as Qt's conversion does for the expected document.
        QTest::newRow("substituto sozinho") << (QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b"));
        QTest::newRow("html") << QStringLiteral("</script><b>&amp;</b>");
        QTest::newRow("só escapes") << QStringLiteral("\"\"\\\\\n\n");
    }
    // Every kind of value, nested, beside the text under test: the same bytes
    // as the document dumped, and the text reads back to the same value.
    void escritorIgualAoDump() {
        QFETCH(QString, valor);
        const std::string utf8 = valor.toStdString();
        // ordered_json keeps keys in insertion order, so this order must match the calls below.
        // Json::array is spelled out because nested braces alone could be read as an object.
        const Json esperado = {{"itens", Json::array({utf8, nullptr, -42, 7, true, false,
                                                      Json{{"perfil_id", utf8}, {"vazio", Json::object()}},
                                                      Json::array(), Json::array({Json::array()})})},
                               {"perfis_em_uso", Json::array()},
                               {"texto", utf8}};
        std::string texto;
        // The writer appends to texto by reference and works out the commas itself: the calls name
        // only keys, values, and where objects and lists open and close. Every opening needs its
        // closing, and a key comes before each value inside an object.
        zuna::EscritorJson j(texto);
        j.abrirObjeto();
        j.chave("itens");
        j.abrirLista();
        j.texto(valor);
        j.nulo();
        j.inteiro(-42);
        j.inteiro(7);
        j.booleano(true);
        j.booleano(false);
        j.abrirObjeto();
        j.chave("perfil_id");
        j.texto(valor);
        j.chave("vazio");
        j.abrirObjeto();
        j.fecharObjeto();
        j.fecharObjeto();
        j.abrirLista();
        j.fecharLista();
        j.abrirLista();
        j.abrirLista();
        j.fecharLista();
        j.fecharLista();
        j.fecharLista();
        j.chave("perfis_em_uso");
        j.abrirLista();
        j.fecharLista();
        j.chave("texto");
        j.texto(valor);
        j.fecharObjeto();
        const QByteArray escrito = QByteArray::fromStdString(texto);
        QCOMPARE(escrito, comoDump(esperado));
        const Json lido = Json::parse(escrito.toStdString());
        // The expected side also goes through a dump and a parse, because the lone surrogate
        // doesn't survive the conversion to UTF-8 and comparing with valor itself would fail.
        QCOMPARE(QString::fromStdString(lido["itens"][0].get<std::string>()),
                 QString::fromStdString(Json::parse(comoDump(Json(utf8)).toStdString()).get<std::string>()));
    }

    void instanteIsoComoQt_data() {
        QTest::addColumn<qint64>("instante");
        QTest::newRow("época") << qint64(0);
        // One millisecond before the epoch is 1969-12-31T23:59:59.999. Division that rounds
        // towards zero would put it on the wrong day.
        QTest::newRow("antes da época") << qint64(-1);
        QTest::newRow("1969") << ms(1969, 7, 20, 20, 17, 40, 5);
        QTest::newRow("agora") << ms(2026, 12, 24, 23, 56, 47, 123);
        QTest::newRow("29 de fevereiro") << ms(2024, 2, 29, 12, 0, 0, 0);
        QTest::newRow("2000 bissexto") << ms(2000, 2, 29, 0, 0, 0, 1);
        QTest::newRow("fim de século") << ms(1999, 12, 31, 23, 59, 59, 999);
        QTest::newRow("ano 1") << ms(1, 1, 1, 0, 0, 0, 0);
        QTest::newRow("antes do ano 1") << ms(1, 1, 1, 0, 0, 0, 0) - 1;
        QTest::newRow("ano 1600") << ms(1600, 2, 29, 6, 30, 0, 250);
        QTest::newRow("fim do ano 9999") << ms(9999, 12, 31, 23, 59, 59, 999);
        // One millisecond past the last four-digit year. What is expected is whatever Qt writes.
        QTest::newRow("ano 10000") << ms(9999, 12, 31, 23, 59, 59, 999) + 1;
    }
    // The same text as Qt's, and it reads back to the same instant.
    void instanteIsoComoQt() {
        QFETCH(qint64, instante);
        const QString qt = QDateTime::fromMSecsSinceEpoch(instante, Qt::UTC).toString(Qt::ISODateWithMs);
        QCOMPARE(conta::instanteIso(instante), qt);
        // Reading back is required only where Qt can read its own text. Outside the years it can
        // parse there is nothing to compare with.
        if (segundoQt(qt)) {
            QCOMPARE(conta::lerInstante(conta::instanteIso(instante)), std::optional<qint64>(instante));
        }
    }

    void instanteCurtoComoQt_data() {
        QTest::addColumn<QString>("texto");
        // The list mixes valid and impossible dates: 2000 is a leap year, being divisible by 400,
        // but 1900 and 2023 aren't. No result is written here, since segundoQt supplies it.
        for (const char *t : {"2026-12-24T23:56:47.123Z", "1970-01-01T00:00:00.000Z", "1969-12-31T23:59:59.999Z",
                              "2024-02-29T12:00:00.000Z", "2023-02-29T12:00:00.000Z", "1900-02-29T00:00:00.000Z",
                              "2000-02-29T00:00:00.000Z", "0001-01-01T00:00:00.000Z", "0000-06-01T00:00:00.000Z",
                              "9999-12-31T23:59:59.999Z", "2026-13-01T00:00:00.000Z", "2026-00-10T00:00:00.000Z",
                              "2026-04-31T00:00:00.000Z", "2026-04-30T00:00:00.000Z", "2026-01-01T24:00:00.000Z",
                              "2026-01-01T23:60:00.000Z", "2026-01-01T23:59:60.000Z", "2026-01-00T10:00:00.000Z"}) {
            QTest::newRow(t) << QString::fromLatin1(t);
        }
    }
    // The form the program writes reads exactly as Qt reads it, valid or not.
    void instanteCurtoComoQt() {
        QFETCH(QString, texto);
        QCOMPARE(conta::lerInstante(texto), segundoQt(texto));
    }

    void instanteNoutrasFormas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");
        // These results are fixed by hand and not taken from Qt. One decimal means 600 ms, so base
        // less 78, and no fraction means base less 678.
        const qint64 base = ms(2026, 1, 2, 3, 4, 5, 678);
        QTest::newRow("z minúsculo") << QStringLiteral("2026-01-02T03:04:05.678z") << base;
        QTest::newRow("vírgula") << QStringLiteral("2026-01-02T03:04:05,678Z") << base;
        // Digits past the third are cut, not rounded: .678999999 gives 678 ms and not 679.
        QTest::newRow("nove casas") << QStringLiteral("2026-01-02T03:04:05.678999999Z") << base;
        QTest::newRow("uma casa") << QStringLiteral("2026-01-02T03:04:05.6Z") << base - 78;
        QTest::newRow("sem fração") << QStringLiteral("2026-01-02T03:04:05Z") << base - 678;
        QTest::newRow("desvio") << QStringLiteral("2026-01-02T04:04:05.678+01:00") << base;
        // 01:34 at an offset of minus 1 h 30 min is 03:04 UTC, so the offset is subtracted from
        // the local time.
        QTest::newRow("desvio sem dois pontos") << QStringLiteral("2026-01-02T01:34:05.678-0130") << base;
        QTest::newRow("espaços à volta") << QStringLiteral(" 2026-01-02T03:04:05.678Z ") << base;
    }
    void instanteNoutrasFormas() {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        QCOMPARE(conta::lerInstante(texto), std::optional<qint64>(esperado));
    }

    void instanteRecusado_data() {
        QTest::addColumn<QString>("texto");
        // Without a zone the text doesn't name one instant, so it is refused instead of being
        // taken as UTC or local time.
        QTest::newRow("sem zona") << QStringLiteral("2026-01-02T03:04:05.678");
        QTest::newRow("só a data") << QStringLiteral("2026-01-02");
        // U+0668 is a digit to Unicode, and QChar::isDigit accepts it. Only ASCII digits may count
        // here.
        QTest::newRow("dígito árabe-índico") << (QStringLiteral("2026-01-02T03:04:05.67") + QChar(0x0668) + 'Z');
        QTest::newRow("letra no ano") << QStringLiteral("2O26-01-02T03:04:05.678Z");
        QTest::newRow("separador trocado") << QStringLiteral("2026/01/02T03:04:05.678Z");
        QTest::newRow("vazio") << QString();
    }
    void instanteRecusado() {
        QFETCH(QString, texto);
        // A refusal is an empty optional. Returning 0 would be mistaken for the epoch, which is a
        // valid instant.
        QCOMPARE(conta::lerInstante(texto), std::optional<qint64>());
    }
};

QTEST_GUILESS_MAIN(TesteTextoConta)
#include "teste_texto_conta.moc"
