// The account service over real HTTP on 127.0.0.1: every function's main path,
// its error codes, and what one account's devices can reach of another's.
// The same program runs on SQLite and, under scripts/com-postgres, on PostgreSQL.
#include "bancada_conta.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/esquema_conta.h"
#include "servico_conta/ficheiros_servico.h"
#include "servico_conta/ligacao_aparelhos.h"
#include "servico_conta/limitador_tentativas.h"

#include <QFile>

#include <QRegularExpression>
#include <QTest>

using zuna::teste::BancadaConta;
using zuna::teste::RespostaHttpTeste;
using Json = nlohmann::ordered_json;

namespace {

// The contains check comes first because operator[] on a const JSON value must not be asked for a
// missing key. An absent or non-string value gives a null QString, which QCOMPARE counts as equal
// to an empty one.
QString texto(const Json &j, const char *chave) {
    return j.contains(chave) && j[chave].is_string() ? QString::fromStdString(j[chave].get<std::string>()) : QString();
}

// Qt does the parsing here, not the service's own lerInstante, so expected times don't lean on the
// code under test. A missing key isn't reported: it reaches Qt as an empty, invalid date.
qint64 instante(const Json &j, const char *chave) {
    return QDateTime::fromString(texto(j, chave), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// A JSON value as text, for comparisons.
QString d(const Json &j) {
    // Comparing the dumped text keeps the JSON type in the comparison: the number 5 and the string
    // "5" dump differently. A failed QCOMPARE then also prints both values readably.
    return QString::fromStdString(j.dump());
}

// The keys of the devices of a list, in order.
QStringList chaves(const Json &devices) {
    QStringList l;
    // Inside the loop d is a device and hides the helper function d. An entry without a text
    // device_key throws here and so fails the test.
    for (const auto &d : devices) {
        l << QString::fromStdString(d["device_key"].get<std::string>());
    }
    return l;
}

// Preview and confirmation send the same four fields and differ only in fase. The owner_pair_key
// proves the owner device and is spent by a successful preview, so callers fetch a new one for
// each further request.
Json corpoLigacao(const char *fase, const QString &dono, const QString &codigoDono, const QString &novo) {
    return {{"fase", fase},
            {"owner_device_key", dono.toStdString()},
            {"owner_pair_key", codigoDono.toStdString()},
            {"new_pair_key", novo.toStdString()}};
}

} // namespace

// The class holds no fields. Each test body builds its own BancadaConta, claims and links the
// devices it needs, then calls the functions through post and get. Time passes only where a test
// advances the bench's clock, so expiry can be checked to the millisecond without waiting.
class TesteServicoConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the log names the database that the
    // results belong to.
    void initTestCase() {
        qInfo("base de dados: %s", BancadaConta::emPostgres() ? "PostgreSQL" : "SQLite");
    }

    // --- device keys ------------------------------------------------------------------

    void chaveReclamadaUmaVezPorAparelho() {
        BancadaConta b;
        const QString a = b.reclamar(QStringLiteral("zna-windows-a"));
        // Two groups of four joined by a hyphen, made of capitals and the digits 2 to 9:
        // "7KQ2-M9XD" passes, while "7KQ0-M9XD" fails because of the 0.
        QVERIFY2(QRegularExpression(QStringLiteral("^[2-9A-Z]{4}-[2-9A-Z]{4}$")).match(a).hasMatch(), qPrintable(a));
        // The same id gets its own key back, whatever it says of itself now.
        const auto outra = b.post(QStringLiteral("device-claim-key"),
                                  {{"device_id", "zna-windows-a"}, {"platform", "windows"}, {"classe", "tv"},
                                   {"modelo", "Sala"}, {"correlation_hint", "maquina-1"}});
        QCOMPARE(outra.estado, 200);
        QCOMPARE(texto(outra.json(), "device_key"), a);
        QVERIFY(b.reclamar(QStringLiteral("zna-windows-b")) != a);
        // The id is kept only as a digest.
        QFile f(b.pasta() + QStringLiteral("/conta/conta.db"));
        // The search covers the raw bytes of the SQLite file, so the id would be found in
        // whichever table it had been stored. With PostgreSQL the rows aren't in this file, and
        // the check is skipped.
        if (!BancadaConta::emPostgres()) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains("zna-windows-a"));
        }
    }

    // Bodies are raw bytes rather than JSON values, because several rows are deliberately not
    // valid JSON. The column campo stays empty where the refusal concerns the whole request and
    // not one field. The column types must match those named by QFETCH in the test.
    void entradaInvalidaRecusada_data() {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("campo");
        const QString claim = QStringLiteral("device-claim-key");
        QTest::newRow("id numérico") << claim << QByteArray("POST")
                                     << QByteArray("{\"device_id\":12,\"platform\":\"w\",\"classe\":\"desktop\"}") << 400
                                     << "pedido_invalido" << "device_id";
        QTest::newRow("sem plataforma") << claim << QByteArray("POST")
                                        << QByteArray("{\"device_id\":\"x\",\"classe\":\"desktop\"}") << 400
                                        << "pedido_invalido" << "platform";
        // The three other fields are short texts, so the reply has to point at modelo, the one
        // holding a list.
        QTest::newRow("modelo lista") << claim << QByteArray("POST")
                                      << QByteArray("{\"device_id\":\"x\",\"platform\":\"w\",\"classe\":\"d\",\"modelo\":[1]}")
                                      << 400 << "pedido_invalido" << "modelo";
        // With 201 characters the id must be refused by name, not silently cut, since two long ids
        // cut to the same text would become one device.
        QTest::newRow("id longo demais")
            << claim << QByteArray("POST")
            << (QByteArray("{\"device_id\":\"") + QByteArray(201, 'a') + "\",\"platform\":\"w\",\"classe\":\"d\"}") << 400
            << "pedido_invalido" << "device_id";
        QTest::newRow("não é JSON") << claim << QByteArray("POST") << QByteArray("device_id=x") << 400
                                    << "json_invalido" << "";
        // This is well-formed JSON, but the functions read named fields, so a root that isn't an
        // object gets the same code as text that can't be parsed.
        QTest::newRow("lista em vez de objeto") << claim << QByteArray("POST") << QByteArray("[]") << 400
                                                << "json_invalido" << "";
        QTest::newRow("fundo demais") << claim << QByteArray("POST")
                                      << (QByteArray(100, '[') + QByteArray(100, ']')) << 400 << "json_invalido"
                                      << "";
        // The bytes ff and fe can't occur in UTF-8. The refusal belongs to the body as a whole,
        // hence no campo, although the bytes sit inside device_id.
        QTest::newRow("UTF-8 partido") << claim << QByteArray("POST")
                                       << QByteArray("{\"device_id\":\"\xff\xfe\",\"platform\":\"w\",\"classe\":\"d\"}")
                                       << 400 << "json_invalido" << "";
        // 90.5 is a valid JSON number but not a whole one. It must be refused rather than rounded
        // to 90 or 91.
        QTest::newRow("validade real") << QStringLiteral("device-pair-key") << QByteArray("POST")
                                       << QByteArray("{\"device_id\":\"x\",\"validade_segundos\":90.5}") << 400
                                       << "pedido_invalido" << "validade_segundos";
        QTest::newRow("ecrã de entrada em texto")
            << QStringLiteral("device-pair-key") << QByteArray("POST")
            << QByteArray("{\"device_id\":\"x\",\"tela_entrada\":\"sim\"}") << 400 << "pedido_invalido"
            << "tela_entrada";
        // The empty body would also fail as JSON. Expecting 405 fixes the order: the method is
        // judged before the body.
        QTest::newRow("método errado") << claim << QByteArray("GET") << QByteArray() << 405 << "metodo_nao_permitido"
                                       << "";
        QTest::newRow("função desconhecida") << QStringLiteral("account-nada") << QByteArray("POST")
                                             << QByteArray("{}") << 404 << "funcao_desconhecida" << "";
        // The text after the slash counts as part of the name, so a known name with something
        // appended must not reach that function.
        QTest::newRow("função com barra") << QStringLiteral("device-claim-key/x") << QByteArray("POST")
                                          << QByteArray("{}") << 404 << "funcao_desconhecida" << "";
    }

    void entradaInvalidaRecusada() {
        QFETCH(QString, funcao);
        QFETCH(QByteArray, metodo);
        QFETCH(QByteArray, corpo);
        QFETCH(int, estado);
        QFETCH(QString, codigo);
        QFETCH(QString, campo);
        BancadaConta b;
        // pedirHttp sends the bytes and the method exactly as the row gives them, which b.post,
        // taking a JSON value, couldn't do for the broken bodies.
        const RespostaHttpTeste r =
            zuna::teste::pedirHttp(metodo, b.funcao(funcao), corpo, {{"Content-Type", "application/json"}});
        QCOMPARE(r.estado, estado);
        // Refusals must be JSON too, including the 404 and 405 rows. Matching only the start
        // leaves room for a charset after the type.
        QVERIFY2(r.cabecalho("Content-Type").startsWith("application/json"), r.cabecalho("Content-Type").constData());
        QCOMPARE(r.codigoErro(), codigo);
        // When the reply has no campo, texto returns a null string, which equals the empty text in
        // the row.
        QCOMPARE(texto(r.json(), "campo"), campo);
    }

    // --- pairing codes -------------------------------------------------------------------

    void codigoDeSeisDigitosComValidade_data() {
        QTest::addColumn<QVariant>("pedida");
        QTest::addColumn<qint64>("segundos");
        // An invalid QVariant stands for a request without the field. The rows fix a default of 90
        // s and show that values out of range are pulled in, not refused: 3 becomes 30 and 86400
        // becomes 600.
        QTest::newRow("sem validade") << QVariant() << qint64(90);
        QTest::newRow("ecrã de entrada, 90 s") << QVariant(90) << qint64(90);
        QTest::newRow("curta demais") << QVariant(3) << qint64(30);
        QTest::newRow("longa demais") << QVariant(86400) << qint64(600);
    }

    void codigoDeSeisDigitosComValidade() {
        QFETCH(QVariant, pedida);
        QFETCH(qint64, segundos);
        BancadaConta b;
        b.reclamar(QStringLiteral("zna-windows-a"));
        Json corpo = {{"device_id", "zna-windows-a"}, {"tela_entrada", true}};
        // The field is left out altogether when nothing was asked for. Sending null instead would
        // test a different input.
        if (pedida.isValid()) {
            corpo["validade_segundos"] = pedida.toInt();
        }
        const auto r = b.post(QStringLiteral("device-pair-key"), corpo);
        QCOMPARE(r.estado, 200);
        const Json j = r.json();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(texto(j, "pair_key")).hasMatch(),
                 r.corpo.constData());
        // Exact equality works because the service and the test read the same bench clock. For the
        // row asking 3 s, the expected instant is now plus 30 000 ms.
        QCOMPARE(instante(j, "expires_at"), b.relogio().agoraMs() + segundos * 1000);
        QCOMPARE(d(j["longo"]), d(Json(false)));
    }

    void codigoDeAparelhoDesconhecido() {
        BancadaConta b;
        // This id was never claimed. Asking for a code must not create the device as a side
        // effect.
        const auto r = b.post(QStringLiteral("device-pair-key"), {{"device_id", "zna-windows-nunca"}});
        QCOMPARE(r.estado, 404);
        QCOMPARE(r.codigoErro(), QStringLiteral("device_unknown"));
    }

    // The portal's link: a valid code links its device once; a code that
    // passed its time, or was used, links nothing.
    void codigoValeOSeuTempoEUmaVez() {
        BancadaConta b;
        const QString conta = b.novaConta();
        b.reclamar(QStringLiteral("zna-windows-tv"));
        const QString usado = b.codigo(QStringLiteral("zna-windows-tv"));
        // Calls the portal's link directly, inside a transaction as its caller would, and turns
        // the outcome into text: empty for success, the error code for an ErroFuncao. Each call
        // makes a new context with the same address, so the attempts add up. Failures must stay
        // counted even though the exception leaves through transacao.
        auto ligar = [&](const QString &codigo) {
            zuna::conta::ContextoConta c = b.servico().contexto(QHostAddress(QStringLiteral("10.0.0.9")));
            try {
                b.servico().bd().transacao([&] { zuna::conta::ligarPeloPortal(c, conta, codigo); });
                return QString();
            } catch (const zuna::conta::ErroFuncao &e) {
                return e.codigo();
            }
        };
        QCOMPARE(ligar(usado), QString());
        // The code is still within its time here, so this refusal comes from its having been used.
        QCOMPARE(ligar(usado), QStringLiteral("invalid_credentials"));

        b.reclamar(QStringLiteral("zna-windows-quarto"));
        const QString antigo = b.codigo(QStringLiteral("zna-windows-quarto"));
        // The code lasts 90 s, and this step lands 1 ms beyond it.
        b.relogio().avancarMs(90'001);
        QCOMPARE(ligar(antigo), QStringLiteral("invalid_credentials"));
        // Wrong tries from one address run out; the right code then waits too.
        const QString novo = b.codigo(QStringLiteral("zna-windows-quarto"));
        // The reused code and the expired one already failed from this address. These three make
        // five failures, after which the next try must be rate_limited.
        for (int i = 0; i < 3; ++i) {
            // The new code could by chance be 000000. Trying 111111 in that case keeps the attempt
            // wrong.
            QCOMPARE(ligar(QStringLiteral("000000") == novo ? QStringLiteral("111111") : QStringLiteral("000000")),
                     QStringLiteral("invalid_credentials"));
        }
        // This text isn't even six digits, yet the answer is rate_limited: the limit is checked
        // before the form of the code.
        QCOMPARE(ligar(QStringLiteral("12a456")), QStringLiteral("rate_limited"));
        QCOMPARE(ligar(novo), QStringLiteral("rate_limited"));
        // 900 001 ms is just over fifteen minutes, enough for the address to try again. The
        // earlier code has expired by then, so a new one is fetched before the last link.
        b.relogio().avancarMs(15 * 60'000 + 1);
        const QString depois = b.codigo(QStringLiteral("zna-windows-quarto"));
        QCOMPARE(ligar(depois), QString());
    }

    // --- the account's devices -------------------------------------------------------

    void aparelhosDaConta() {
        BancadaConta b;
        // An id never claimed and a claimed device without an account both give 404. Only the
        // error code tells them apart, and the two checks below fix which is which.
        const auto semConta = b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-a"}});
        QCOMPARE(semConta.estado, 404);
        QCOMPARE(semConta.codigoErro(), QStringLiteral("device_unknown"));
        const QString chaveA = b.reclamar(QStringLiteral("zna-windows-a"));
        const auto livre = b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-a"}});
        QCOMPARE(livre.estado, 404);
        QCOMPARE(livre.codigoErro(), QStringLiteral("account_not_found"));

        const QString conta = b.novaConta();
        b.ligar(QStringLiteral("zna-windows-a"), conta);
        // The pause gives the two links different instants. The device linked first is then
        // expected first in the list.
        b.relogio().avancarMs(5000);
        b.ligar(QStringLiteral("zna-windows-b"), conta);
        const auto r = b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-b"}});
        QCOMPARE(r.estado, 200);
        const Json j = r.json();
        QCOMPARE(texto(j, "account_id"), conta);
        QCOMPARE(texto(j, "plano"), QStringLiteral("casa"));
        QCOMPARE(d(j["device_limit"]), d(Json(5)));
        QCOMPARE(j["devices"].size(), 2u);
        QCOMPARE(texto(j["devices"][0], "device_key"), chaveA);
        // The mark este is relative to whoever asks: b made this request, so the entry of a is
        // false and that of b is true.
        QCOMPARE(d(j["devices"][0]["este"]), d(Json(false)));
        QCOMPARE(d(j["devices"][1]["este"]), d(Json(true)));
        QCOMPARE(texto(j["devices"][1], "platform"), QStringLiteral("windows"));
        QCOMPARE(texto(j["devices"][1], "classe"), QStringLiteral("desktop"));
        // A name that was never set is sent as null, with the key present.
        QVERIFY(j["devices"][1]["nome"].is_null());
        // Asking marks the device as seen.
        QCOMPARE(instante(j["devices"][1], "last_seen"), b.relogio().agoraMs());
        // No device id anywhere in the reply.
        QVERIFY(!r.corpo.contains("zna-windows"));
    }

    // --- linking from an owner device ------------------------------------------------

    void ligarPorCodigoComPrevisaoEConfirmacao() {
        BancadaConta b;
        const QString conta = b.novaConta();
        b.ligar(QStringLiteral("zna-windows-dono"), conta);
        const QString dono = b.reclamar(QStringLiteral("zna-windows-dono"));
        const QString novoChave = b.reclamar(QStringLiteral("zna-windows-novo"));
        const QString codigoNovo = b.codigo(QStringLiteral("zna-windows-novo"));

        // The preview links nothing: it describes what would happen and reserves the new device's
        // code. The same codigoNovo is sent again to confirm, while the owner's proof is fetched
        // anew for each request.
        const auto previsao = b.post(QStringLiteral("account-devices-link"),
                                     corpoLigacao("previsualizar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false),
                                                  codigoNovo));
        QCOMPARE(previsao.estado, 200);
        const Json p = previsao.json();
        QCOMPARE(texto(p, "situacao"), QStringLiteral("livre"));
        QCOMPARE(texto(p["novo"], "device_key"), novoChave);
        // The count is taken before the new device joins, so it covers only the owner.
        QCOMPARE(d(p["aparelhos"]["usados"]), d(Json(1)));
        QCOMPARE(d(p["aparelhos"]["limite"]), d(Json(5)));
        QCOMPARE(instante(p, "reservado_ate"), b.relogio().agoraMs() + 120'000);

        // The new device's code passes its own time: the hold keeps it for this account.
        b.relogio().avancarMs(100'000);
        // The clock has moved 100 s: past the 90 s of the new device's code, but within the 120 s
        // of the reservation made by the preview. Without that reservation the code would be
        // refused here. The owner's proof has no such help and must be new.
        const auto confirmacao = b.post(QStringLiteral("account-devices-link"),
                                        corpoLigacao("confirmar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false),
                                                     codigoNovo));
        QCOMPARE(confirmacao.estado, 200);
        const Json c = confirmacao.json();
        QCOMPARE(texto(c, "situacao"), QStringLiteral("livre"));
        QCOMPARE(texto(c, "account_id"), conta);
        // The extra parentheses are needed because QCOMPARE is a macro and would otherwise split
        // its arguments at the comma inside the braces.
        QCOMPARE(chaves(c["devices"]), (QStringList{dono, novoChave}));
        QCOMPARE(d(c["devices"][0]["este"]), d(Json(true)));

        // Already here.
        const auto outra = b.post(QStringLiteral("account-devices-link"),
                                  corpoLigacao("previsualizar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false),
                                               b.codigo(QStringLiteral("zna-windows-novo"))));
        // Linking a device the account already has is an ordinary answer with its own situacao,
        // not an error.
        QCOMPARE(outra.estado, 200);
        QCOMPARE(texto(outra.json(), "situacao"), QStringLiteral("ja_ligado"));
    }

    // The caso column is a short tag on which the test branches to prepare its situation, and the
    // row name is for the log. A new row needs a matching branch, or it runs as a plain valid
    // preview.
    void ligarPorCodigoRecusado_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("código de quem liga") << "mesmo" << 400 << "same_device";
        QTest::newRow("código inexistente") << "inexistente" << 403 << "invalid_credentials";
        QTest::newRow("prova do dono gasta") << "provaGasta" << 403 << "invalid_credentials";
        QTest::newRow("prova de outro aparelho") << "provaAlheia" << 403 << "invalid_credentials";
        QTest::newRow("dono sem conta") << "donoSemConta" << 404 << "account_not_found";
        QTest::newRow("confirmar sem prever") << "semPrevisao" << 409 << "preview_required";
        QTest::newRow("confirmar depois da reserva") << "reservaPassou" << 409 << "preview_required";
        QTest::newRow("conta cheia") << "cheia" << 409 << "device_limit_reached";
        QTest::newRow("aparelho de outra conta com outros aparelhos") << "outraConta" << 409 << "device_already_linked_elsewhere";
        QTest::newRow("fase desconhecida") << "fase" << 400 << "pedido_invalido";
    }

    void ligarPorCodigoRecusado() {
        QFETCH(QString, caso);
        QFETCH(int, estado);
        QFETCH(QString, codigo);
        zuna::conta::LimitesConta limites;
        // With room for two devices, the full account needs just one more beside the owner. The
        // other cases still fit under this limit.
        limites.limiteAparelhosInicial = 2;
        BancadaConta b(limites);
        const QString conta = b.novaConta();
        const QString idDono = QStringLiteral("zna-windows-dono");
        b.ligar(idDono, conta);
        const QString dono = b.reclamar(idDono);
        b.reclamar(QStringLiteral("zna-windows-novo"));
        // From here novo, prova, chaveDono and fase describe a preview that would succeed. Each
        // branch below spoils one aspect, so the refusal can be traced to it.
        QString novo = b.codigo(QStringLiteral("zna-windows-novo"));
        QString prova = b.codigo(idDono, false);
        QString chaveDono = dono;
        const char *fase = "previsualizar";
        if (caso == QLatin1String("mesmo")) {
            // Both codes now belong to the owner, one as its proof and one as the device to be
            // added.
            novo = b.codigo(idDono);
        } else if (caso == QLatin1String("inexistente")) {
            // Steps aside to 999998 if the real code happens to be 999999, so the code sent is
            // never that of the new device.
            novo = novo == QLatin1String("999999") ? QStringLiteral("999998") : QStringLiteral("999999");
        } else if (caso == QLatin1String("provaGasta")) {
            // This first preview succeeds and spends prova. The request sent again at the end is
            // identical, so only the used proof can cause its refusal.
            QCOMPARE(b.post(QStringLiteral("account-devices-link"), corpoLigacao("previsualizar", dono, prova, novo)).estado,
                     200);
        } else if (caso == QLatin1String("provaAlheia")) {
            // A genuine, unused code, but issued to a device other than the one named by
            // owner_device_key. The two must belong together.
            prova = b.codigo(QStringLiteral("zna-windows-novo"), false);
        } else if (caso == QLatin1String("donoSemConta")) {
            // Here the key and the proof do match. The device simply has no account to add
            // anything to, hence 404 and not 403.
            chaveDono = b.reclamar(QStringLiteral("zna-windows-solto"));
            prova = b.codigo(QStringLiteral("zna-windows-solto"), false);
        } else if (caso == QLatin1String("semPrevisao")) {
            fase = "confirmar";
        } else if (caso == QLatin1String("reservaPassou")) {
            QCOMPARE(b.post(QStringLiteral("account-devices-link"), corpoLigacao("previsualizar", dono, prova, novo)).estado,
                     200);
            // 1 ms past the 120 s reservation. The preview spent the old proof, so a new one is
            // fetched to leave the lapsed reservation as the cause. The new device's code has
            // expired as well, but the answer must still ask for a new preview.
            b.relogio().avancarMs(120'001);
            prova = b.codigo(idDono, false);
            fase = "confirmar";
        } else if (caso == QLatin1String("cheia")) {
            b.ligar(QStringLiteral("zna-windows-segundo"), conta);
        } else if (caso == QLatin1String("outraConta")) {
            const QString outra = b.novaConta(QStringLiteral("vizinho"));
            // The other account ends up with two devices, so the new one isn't alone there and
            // can't be moved. The contrast is aparelhoDeContaVaziaMuda, where a lone device does
            // move.
            b.ligar(QStringLiteral("zna-windows-novo"), outra);
            b.ligar(QStringLiteral("zna-windows-vizinho2"), outra);
            novo = b.codigo(QStringLiteral("zna-windows-novo"));
        } else if (caso == QLatin1String("fase")) {
            fase = "ligar";
        }
        const auto r = b.post(QStringLiteral("account-devices-link"), corpoLigacao(fase, chaveDono, prova, novo));
        QCOMPARE(r.estado, estado);
        QCOMPARE(r.codigoErro(), codigo);
        // Only this refusal is expected to carry the limit, so that the caller can say how many
        // devices fit.
        if (codigo == QLatin1String("device_limit_reached")) {
            QCOMPARE(d(r.json()["device_limit"]), d(Json(2)));
        }
    }

    // A device alone in an account without lists moves over.
    void aparelhoDeContaVaziaMuda() {
        BancadaConta b;
        const QString conta = b.novaConta();
        const QString vazia = b.novaConta(QStringLiteral("antiga"));
        b.ligar(QStringLiteral("zna-windows-dono"), conta);
        b.ligar(QStringLiteral("zna-windows-novo"), vazia);
        const QString dono = b.reclamar(QStringLiteral("zna-windows-dono"));
        // One code serves both phases, because the preview reserves it for the confirmation.
        const QString novo = b.codigo(QStringLiteral("zna-windows-novo"));
        const auto p = b.post(QStringLiteral("account-devices-link"),
                              corpoLigacao("previsualizar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false), novo));
        QCOMPARE(texto(p.json(), "situacao"), QStringLiteral("mover_de_conta_vazia"));
        const auto c = b.post(QStringLiteral("account-devices-link"),
                              corpoLigacao("confirmar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false), novo));
        QCOMPARE(c.estado, 200);
        QCOMPARE(texto(c.json(), "situacao"), QStringLiteral("mover_de_conta_vazia"));
        QCOMPARE(c.json()["devices"].size(), 2u);
        // Asked from the moved device's own side: its account must now be the owner's, not the one
        // it came from.
        const auto dele = b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-novo"}});
        QCOMPARE(texto(dele.json(), "account_id"), conta);
    }

    void tentativasDeCodigoLimitadasPorEndereco() {
        BancadaConta b;
        const QString conta = b.novaConta();
        b.ligar(QStringLiteral("zna-windows-dono"), conta);
        const QString dono = b.reclamar(QStringLiteral("zna-windows-dono"));
        b.reclamar(QStringLiteral("zna-windows-novo"));
        const QString certo = b.codigo(QStringLiteral("zna-windows-novo"));
        int recusas = 0;
        for (int i = 0; i < 5; ++i) {
            // Adds 1 to 5 to the right code, wraps at a million and pads to six digits, so it
            // never equals the right one. With 999998 the tries are 999999, 000000, 000001, 000002
            // and 000003.
            const QString errado = QStringLiteral("%1").arg((certo.toInt() + 1 + i) % 1'000'000, 6, 10, QLatin1Char('0'));
            const auto r = b.post(QStringLiteral("account-devices-link"),
                                  corpoLigacao("previsualizar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false),
                                               errado));
            // Counting only 403 shows that all five wrong tries were judged as codes. Had the
            // limit started earlier, a 429 would leave the count short.
            recusas += r.estado == 403 ? 1 : 0;
        }
        QCOMPARE(recusas, 5);
        // The sixth try carries the right code and must still be held back, otherwise guessing
        // could go on past the limit.
        const auto r = b.post(QStringLiteral("account-devices-link"),
                              corpoLigacao("previsualizar", dono, b.codigo(QStringLiteral("zna-windows-dono"), false), certo));
        QCOMPARE(r.estado, 429);
        QCOMPARE(r.codigoErro(), QStringLiteral("rate_limited"));
    }

    // --- removing devices ------------------------------------------------------------

    void removerAparelhos() {
        BancadaConta b;
        const QString conta = b.novaConta();
        const QString outra = b.novaConta(QStringLiteral("vizinho"));
        b.ligar(QStringLiteral("zna-windows-dono"), conta);
        b.ligar(QStringLiteral("zna-windows-quarto"), conta);
        b.ligar(QStringLiteral("zna-windows-vizinho"), outra);
        const QString dono = b.reclamar(QStringLiteral("zna-windows-dono"));
        const QString quarto = b.reclamar(QStringLiteral("zna-windows-quarto"));
        const QString vizinho = b.reclamar(QStringLiteral("zna-windows-vizinho"));
        // Fetches a new proof for each removal, since the test removes three times with the same
        // owner.
        auto remover = [&](const QString &alvo) {
            return b.post(QStringLiteral("account-devices-remove"),
                          {{"owner_device_key", dono.toStdString()},
                           {"owner_pair_key", b.codigo(QStringLiteral("zna-windows-dono"), false).toStdString()},
                           {"device_key", alvo.toStdString()}});
        };
        // Another account's device is unknown here, and stays where it is.
        const auto alheio = remover(vizinho);
        // The answer matches the one for an id that was never claimed, so the caller doesn't learn
        // that the key exists in another account.
        QCOMPARE(alheio.estado, 404);
        QCOMPARE(alheio.codigoErro(), QStringLiteral("device_unknown"));
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-vizinho"}}).estado, 200);

        const auto r = remover(quarto);
        QCOMPARE(r.estado, 200);
        QCOMPARE(chaves(r.json()["devices"]), QStringList{dono});
        // The code is account_not_found and not device_unknown: removal ends the link to the
        // account, but the device stays claimed and can be linked again.
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-quarto"}}).codigoErro(),
                 QStringLiteral("account_not_found"));
        // The owner takes itself out (leaving the account from its account page).
        const auto eu = remover(dono);
        // The owner is checked as a member before it leaves, so the request succeeds and the reply
        // lists what remains, which is nothing.
        QCOMPARE(eu.estado, 200);
        QVERIFY(eu.json()["devices"].empty());
    }

    // --- storage -----------------------------------------------------------------------

    void esquemaNaVersaoAtualEReaberto() {
        BancadaConta b;
        QCOMPARE(b.servico().bd().versaoEsquema(), zuna::conta::versaoEsquemaAtual());
        const QString chave = b.reclamar(QStringLiteral("zna-windows-a"));
        // A second opening of the same database finds the schema and the rows.
        zuna::conta::OpcoesBaseDados o{b.pasta() + QStringLiteral("/conta"),
                                       BancadaConta::emPostgres() ? std::optional<QString>(QString::fromUtf8(
                                                                        qgetenv("ZUNA_TESTE_POSTGRES")))
                                                                  : std::nullopt};
        // Opened while the bench's service is still running on the same database. Applying the
        // schema must therefore be harmless when it is already in place.
        zuna::conta::BaseDadosConta outra(o);
        QCOMPARE(outra.versaoEsquema(), zuna::conta::versaoEsquemaAtual());
        // The query has no filter and relies on the one device claimed above being the only row.
        // The statement is held by reference and ended with terminar before outra is destroyed.
        auto &i = outra.instrucao("SELECT chave FROM aparelhos");
        i.executar();
        QVERIFY(i.proxima());
        QCOMPARE(i.texto(0), chave);
        i.terminar();
    }
};

// Supplies a main with a QCoreApplication, so the test needs no display. The .moc below must be
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TesteServicoConta)
#include "teste_servico_conta.moc"
