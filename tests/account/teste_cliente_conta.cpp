// The account-service client against the fake account service on 127.0.0.1:
// how requests are sent, how every kind of failure is told apart, that the
// device id and keys stay out of failure texts, and the user's sentences for
// every failure (the account's codes and the general failure reasons).
#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "account/mensagens_falha.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "conta_teste.h"
#include "l10n/app_localizations.h"
#include "l10n/catalogo_mensagens.h"
#include "net/json_catalogo.h"
#include "servico_conta_falso.h"
#include "utilitarios_teste.h"

#include <QTcpServer>
#include <QTest>

using namespace zuna;
using zuna::teste::PedidoConta;
using zuna::teste::RespostaTeste;
using zuna::teste::ServicoContaFalso;
using Json = nlohmann::ordered_json;
using zuna::teste::falhaConta;
using zuna::teste::js;
using zuna::teste::opcoesPara;

namespace {

// One device id for the whole suite: some tests require it in what is sent, others require that it
// does not occur in failure texts.
const QString kId = QStringLiteral("zna-windows-0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");

} // namespace

// Each slot that talks to the service builds its own fake and client, so canned replies and
// recorded requests do not pass from one case to the next. A slot ending in _data supplies the
// rows for the slot of the same name, which runs once per row. Coroutines are run to their end by
// teste::aguardar, or by falhaConta when the call must throw.
class TesteClienteConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pedidosLevamMetodoCorpoEConsulta() {
        ServicoContaFalso falso;
        OpcoesClienteConta o = opcoesPara(falso);
        o.chavePublica = QStringLiteral("chave-publica-gateway");
        ClienteConta c(o);
        QCOMPARE(c.base(), falso.base());

        // The value holds a space, an ampersand, an equals sign, a slash and an accented letter.
        // Left unescaped, "a b&c=d/é" would split at the ampersand, and the fake would read back
        // "a b" as the device_id.
        const Json obtido = teste::aguardar(c.obter(
            ClienteConta::caminhoComConsulta(QStringLiteral("account-xtream-credentials"),
                                             {{QStringLiteral("device_id"), QStringLiteral("a b&c=d/é")}})));
        QVERIFY(obtido.contains("listas"));
        teste::aguardar(c.ligarFonte(kId, QStringLiteral("lista-1"), false));

        // Requests are listed in the order they arrived: index 0 is the read, index 1 the change
        // of the source.
        const auto pedidos = falso.pedidos();
        QCOMPARE(pedidos.size(), qsizetype(2));
        QCOMPARE(pedidos[0].metodo, QByteArray("GET"));
        QCOMPARE(pedidos[0].valorConsulta(QStringLiteral("device_id")), QStringLiteral("a b&c=d/é"));
        QCOMPARE(pedidos[0].cabecalho("apikey"), QByteArray("chave-publica-gateway"));
        QCOMPARE(pedidos[1].metodo, QByteArray("PATCH"));
        QCOMPARE(pedidos[1].funcao, QStringLiteral("account-lists"));
        QVERIFY(pedidos[1].cabecalho("Content-Type").startsWith("application/json"));
        // The comparison is of whole texts, so the body must hold exactly these three keys in this
        // order; an extra field would fail it as well.
        QCOMPARE(js(pedidos[1].corpo),
                 js((Json{{"device_id", kId.toStdString()}, {"id", "lista-1"}, {"ligar", false}})));
        // The gateway key belongs in the apikey header and must not be repeated as an
        // Authorization header.
        QVERIFY(!pedidos[1].cabecalho("Authorization").size());
    }

    // The columns estado, tipo and corpo describe the reply, and the other three the expected
    // result. Rows with sucesso set to true never have motivo and mensagem compared, so the 0 and
    // the empty string in them are only fillers.
    void respostasEFalhas_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<QString>("mensagem");
        const int servidor = static_cast<int>(MotivoFalha::servidor);
        const int invalida = static_cast<int>(MotivoFalha::respostaInvalida);
        QTest::newRow("200 objeto") << 200 << QByteArray("application/json") << QByteArray(R"({"ok":1})")
                                    << true << 0 << QString();
        // Marks the boundary of success: 399 with an empty object is a result, while 400 with the
        // same object, further down, is a refusal.
        QTest::newRow("399 conta como sucesso")
            << 399 << QByteArray("application/json") << QByteArray("{}") << true << 0 << QString();
        // Valid JSON is not enough for a success: the top level has to be an object, and an empty
        // array is turned down.
        QTest::newRow("200 lista") << 200 << QByteArray("application/json") << QByteArray("[]") << false
                                   << invalida << QStringLiteral("resposta inválida do servidor (200)");
        QTest::newRow("200 vazio") << 200 << QByteArray("application/json") << QByteArray() << false
                                   << invalida << QStringLiteral("resposta inválida do servidor (200)");
        // The byte C3 opens a two-byte UTF-8 sequence, but a quote follows in place of a
        // continuation byte. Decoding has to fail here instead of putting a replacement character
        // into the text.
        QTest::newRow("200 UTF-8 partido")
            << 200 << QByteArray("application/json") << QByteArray("{\"a\":\"\xC3\"}") << false << invalida
            << QStringLiteral("resposta inválida do servidor (200)");
        // Excessive nesting is reported in the same way as a malformed body, so a caller needs no
        // separate case for it.
        QTest::newRow("200 aninhado demais")
            << 200 << QByteArray("application/json") << teste::aninhado(100) << false << invalida
            << QStringLiteral("resposta inválida do servidor (200)");
        // A textual error field becomes the message unchanged. The two rows after this one cover
        // the fallback, "erro" followed by the status, for a field that is missing and for one
        // that is an object.
        QTest::newRow("404 com código")
            << 404 << QByteArray("application/json") << QByteArray(R"({"error":"account_not_found"})")
            << false << servidor << QStringLiteral("account_not_found");
        QTest::newRow("400 sem código") << 400 << QByteArray("application/json") << QByteArray("{}") << false
                                        << servidor << QStringLiteral("erro 400");
        QTest::newRow("500 error não textual")
            << 500 << QByteArray("application/json") << QByteArray(R"({"error":{"x":1}})") << false
            << servidor << QStringLiteral("erro 500");
        // An error status alone does not make a refusal. HTML from something in front of the
        // service cannot be read as its reply, so the reason is respostaInvalida and no body is
        // attached.
        QTest::newRow("502 HTML") << 502 << QByteArray("text/html") << QByteArray("<html>Bad gateway</html>")
                                  << false << invalida
                                  << QStringLiteral("resposta inválida do servidor (502)");
        // Without a charset a type other than JSON is Latin-1: é arrives as two characters, still JSON.
        QTest::newRow("texto Latin-1")
            << 200 << QByteArray("text/plain") << QByteArray("{\"n\":\"\xE9\"}") << true << 0 << QString();
    }

    void respostasEFalhas() {
        QFETCH(int, estado);
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, sucesso);
        QFETCH(int, motivo);
        QFETCH(QString, mensagem);
        ServicoContaFalso falso;
        falso.responder(QStringLiteral("cloud-sync"), RespostaTeste::texto(corpo, tipo, estado));
        ClienteConta c(opcoesPara(falso));
        // A success row ends here, since everything after this block inspects an exception.
        if (sucesso) {
            const Json r = teste::aguardar(c.publicar(QStringLiteral("cloud-sync"), Json::object()));
            QVERIFY(r.is_object());
            return;
        }
        const AccountApiException e = falhaConta(c.publicar(QStringLiteral("cloud-sync"), Json::object()));
        // The data table carries the enumerator as an int, so the exception's reason is cast to
        // match it.
        QCOMPARE(static_cast<int>(e.motivo()), motivo);
        QCOMPARE(e.mensagem(), mensagem);
        QCOMPARE(e.texto(), QStringLiteral("AccountApiException: ") + mensagem);
        // The status is kept for invalid replies as well as for refusals, so a 200 with a broken
        // body still reports 200.
        QCOMPARE(e.estadoHttp(), std::optional<int>(estado));
        // Only a refusal carries the service's reply.
        QCOMPARE(e.corpo().has_value(), e.motivo() == MotivoFalha::servidor);
        // The dump has no spaces, so this only matches because the refusal rows are written
        // compactly. A new refusal row has to be written the same way, or it fails here although
        // the client is right.
        if (e.corpo()) {
            QCOMPARE(QByteArray::fromStdString(e.corpo()->dump()), corpo);
        }
    }

    // Four ways of getting no usable reply, which must end in three reasons: silence is
    // semResposta, a cut body and a closed port are semRede, and a body over the limit is
    // respostaInvalida.
    void tempoEsgotadoRedeEExcessoSaoDistintos() {
        ServicoContaFalso falso;
        RespostaTeste mudo;
        mudo.nuncaResponder = true;
        falso.responder(QStringLiteral("device-pair-key"), mudo);
        RespostaTeste cortado = ServicoContaFalso::json(Json{{"listas", Json::array()}});
        // Four bytes leave only the start of the object, its brace, the quote and two letters. The
        // loss has to count as a network failure, not as a badly written reply, although the reply
        // had already begun.
        cortado.cortarCorpoApos = 4;
        falso.responder(QStringLiteral("account-xtream-credentials"), cortado);
        falso.responderJson(QStringLiteral("cloud-sync"), Json{{"itens", std::string(4096, 'x')}});

        OpcoesClienteConta o = opcoesPara(falso);
        // Short, because the silent function makes the test wait for the whole deadline. The same
        // options serve the next two calls, so their replies must arrive within it too.
        o.prazo = std::chrono::milliseconds(300);
        o.limiteCorpo = 1024;
        ClienteConta c(o);

        const AccountApiException tempo = falhaConta(c.pedirChaveEmparelhamento(kId));
        QCOMPARE(tempo.motivo(), MotivoFalha::semResposta);
        QCOMPARE(tempo.mensagem(), QStringLiteral("o servidor não respondeu a tempo"));

        const AccountApiException cortada = falhaConta(c.fontesDaConta(kId));
        QCOMPARE(cortada.motivo(), MotivoFalha::semRede);
        QVERIFY(cortada.mensagem().startsWith(QStringLiteral("falha de rede: ")));

        // The text in itens alone is 4096 characters, four times limiteCorpo. The reply is
        // well-formed JSON and still refused, which shows that the size decides and not the
        // content.
        const AccountApiException grande =
            falhaConta(c.publicar(QStringLiteral("cloud-sync"), Json::object()));
        QCOMPARE(grande.motivo(), MotivoFalha::respostaInvalida);

        // Nothing listens on the port: the host cannot be reached.
        QTcpServer reservado;
        // Port 0 asks the system for a free port. Listening and closing again yields a number that
        // was free a moment ago, which is better than a fixed one that something else may be
        // using.
        QVERIFY(reservado.listen(QHostAddress::LocalHost, 0));
        // Read before close, because a server that no longer listens reports port 0.
        const quint16 porta = reservado.serverPort();
        reservado.close();
        OpcoesClienteConta fechado;
        fechado.endereco = QStringLiteral("http://127.0.0.1:%1").arg(porta);
        ClienteConta semServidor(fechado);
        const AccountApiException rede = falhaConta(semServidor.dispositivos(kId));
        QCOMPARE(rede.motivo(), MotivoFalha::semRede);
        QVERIFY(rede.mensagem().startsWith(QStringLiteral("falha de rede: ")));
        // This call puts the id in the query string, and a network error's text can quote the
        // whole address. Neither the value nor the name of the parameter may come through.
        QVERIFY2(!rede.mensagem().contains(kId), qPrintable(rede.mensagem()));
        QVERIFY(!rede.mensagem().contains(QStringLiteral("device_id")));
    }

    // Both handlers reflect request values into the error field, one from the body and one from
    // the query. The client uses that field as its message, so a value left unmasked shows up as a
    // difference in the exact text.
    void idEChavesNuncaNosTextosDeFalha() {
        ServicoContaFalso falso;
        // A service that echoes what it got into its error code.
        falso.manipular(QStringLiteral("account-devices-remove"), [](const PedidoConta &p) {
            return ServicoContaFalso::json(
                Json{{"error",
                      ("sem " + p.texto("device_key") + " para " + p.texto("owner_pair_key")).toStdString()}},
                403);
        });
        falso.manipular(QStringLiteral("account-devices"), [](const PedidoConta &p) {
            return ServicoContaFalso::json(
                Json{{"error",
                      ("desconhecido " + p.valorConsulta(QStringLiteral("device_id"))).toStdString()}},
                404);
        });
        OpcoesClienteConta o = opcoesPara(falso);
        o.chavePublica = QStringLiteral("publica-123");
        ClienteConta c(o);
        // The service answers "sem outra-chave para 112233", and the caller has to see each of the
        // two values replaced by three asterisks. The words around them stay, so the message still
        // tells what went wrong.
        const AccountApiException remover = falhaConta(
            c.publicar(QStringLiteral("account-devices-remove"), Json{{"owner_device_key", "dono-1"},
                                                                      {"owner_pair_key", "112233"},
                                                                      {"device_key", "outra-chave"}}));
        QCOMPARE(remover.mensagem(), QStringLiteral("sem *** para ***"));
        // Here the id travels in the query instead of the body, and the masking has to reach it
        // there too. The text from what() is checked as well, since generic handlers log that one.
        const AccountApiException lista = falhaConta(c.dispositivos(kId));
        QCOMPARE(lista.mensagem(), QStringLiteral("desconhecido ***"));
        QVERIFY(!QString::fromUtf8(lista.what()).contains(kId));
    }

    // Covers a client built without an address in its options, which takes it from the
    // environment. Each change of the variable is followed by a new client, because the address
    // under test is the one found at construction.
    void enderecoDaConfiguracao() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        ambiente.definirVariavel("ZUNA_CONTA_URL", QByteArray());
        ClienteConta semEndereco;
        QVERIFY(!semEndereco.configurado());
        // The call fails through its task like any other failure. The reason is servidor, the same
        // as for a refusal, so a caller has to ask naoConfiguradoNesteBuild to tell the two apart.
        const AccountApiException e = falhaConta(semEndereco.dispositivos(kId));
        QVERIFY(e.naoConfiguradoNesteBuild());
        QCOMPARE(e.motivo(), MotivoFalha::servidor);
        // Each address is wrong in one way: a scheme other than HTTP, no scheme, no host, and a
        // query string, after which a function's path could not be appended.
        for (const char *invalido : {"ftp://127.0.0.1", "127.0.0.1:80", "https://", "http://h/?x=1"}) {
            ambiente.definirVariavel("ZUNA_CONTA_URL", invalido);
            QVERIFY2(!ClienteConta().configurado(), invalido);
        }
        // The fake is already listening, but no client has been given its address yet, so the
        // failures above must not have produced a request here.
        QVERIFY(falso.pedidos().isEmpty());

        falso.apontar(ambiente);
        ClienteConta configurado;
        QCOMPARE(configurado.base(), falso.base());
        teste::aguardar(configurado.ligarFonte(kId, QStringLiteral("l"), true));
        QCOMPARE(falso.contagem(QStringLiteral("account-lists")), 1);
        // The trailing slash is dropped. Callers append a slash and the function's name to the
        // base, and keeping it would give two slashes in a row.
        ambiente.definirVariavel("ZUNA_CONTA_URL", (falso.base() + QStringLiteral("/")).toUtf8());
        QCOMPARE(ClienteConta().base(), falso.base());
    }

    // Checks the exact bodies of the calls that identify the device, then how the replies are
    // read. The point of the bodies is what is left out: an optional value that was not given has
    // no key at all, instead of a null or a false.
    void pedidosComIdentidade() {
        ServicoContaFalso falso;
        ClienteConta c(opcoesPara(falso));

        // The absent hint and the empty model are treated alike: neither appears in the first
        // recorded body, which holds three keys where the second holds five.
        QCOMPARE(teste::aguardar(c.reclamarChaveAparelho(QStringLiteral("desktop"), kId, std::nullopt,
                                                         QStringLiteral(""), QStringLiteral("windows"))),
                 QStringLiteral("chave-1"));
        teste::aguardar(c.reclamarChaveAparelho(QStringLiteral("desktop"), kId, QStringLiteral("maquina"),
                                                QStringLiteral("pc-sala"), QStringLiteral("windows")));
        const auto reclamacoes = falso.pedidos(QStringLiteral("device-claim-key"));
        QCOMPARE(
            js(reclamacoes[0].corpo),
            js((Json{{"device_id", kId.toStdString()}, {"platform", "windows"}, {"classe", "desktop"}})));
        QCOMPARE(js(reclamacoes[1].corpo), js((Json{{"device_id", kId.toStdString()},
                                                    {"platform", "windows"},
                                                    {"classe", "desktop"},
                                                    {"modelo", "pc-sala"},
                                                    {"correlation_hint", "maquina"}})));

        // Called with its default arguments, so the recorded body must hold the device id and
        // nothing about the validity or the entry screen.
        const ChaveEmparelhamento simples = teste::aguardar(c.pedirChaveEmparelhamento(kId));
        QCOMPARE(simples.pairKey.size(), qsizetype(6));
        // The arguments true and 90 arrive as tela_entrada and validade_segundos. The body lists
        // them in the opposite order, and the comparison by text depends on that.
        teste::aguardar(c.pedirChaveEmparelhamento(kId, true, 90));
        const auto pares = falso.pedidos(QStringLiteral("device-pair-key"));
        QCOMPARE(js(pares[0].corpo), js((Json{{"device_id", kId.toStdString()}})));
        QCOMPARE(
            js(pares[1].corpo),
            js((Json{{"device_id", kId.toStdString()}, {"validade_segundos", 90}, {"tela_entrada", true}})));

        // A reply without a required field is a format error, not a service failure.
        falso.responderJson(QStringLiteral("device-pair-key"), Json{{"pair_key", "123456"}});
        QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, teste::aguardar(c.pedirChaveEmparelhamento(kId)));

        // No account: no device list, not a failure.
        QCOMPARE(teste::aguardar(c.dispositivos(kId)), std::optional<DispositivosConta>());
        // The first device has most of its fields, the second only a key and a null class. The
        // second must still be read, because a missing or null optional field does not spoil the
        // list.
        falso.responderJson(
            QStringLiteral("account-devices"),
            Json{{"plano", "familia"},
                 {"device_limit", 5},
                 {"devices", Json::array({Json{{"device_key", "k1"},
                                               {"nome", "Sala"},
                                               {"last_seen", "2024-05-01T10:00:00.123456+00:00"},
                                               {"este", true}},
                                          Json{{"device_key", "k2"}, {"classe", nullptr}}})}});
        const auto lista = teste::aguardar(c.dispositivos(kId));
        QVERIFY(lista);
        QCOMPARE(lista->limite, qint64(5));
        QCOMPARE(lista->dispositivos.size(), qsizetype(2));
        QVERIFY(lista->dispositivos[0].este);
        // The service sends six fractional digits and QTime holds milliseconds, so 10:00:00.123456
        // is expected as 10:00:00.123.
        QCOMPARE(lista->dispositivos[0].vistoEm->toUTC(),
                 QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC));
        QVERIFY(!lista->dispositivos[1].classe);
        // Two device lists have been asked for by now, the first answered with no account, so the
        // request behind this reply is the last one.
        QCOMPARE(falso.pedidos(QStringLiteral("account-devices"))
                     .last()
                     .valorConsulta(QStringLiteral("device_id")),
                 kId);
    }

    // Follows a source through the account calls: reading the list, reporting when a subscription
    // ends, and leaving the provider that supplied it.
    void listasFornecedorEValidades() {
        ServicoContaFalso falso;
        ClienteConta c(opcoesPara(falso));
        falso.responderJson(QStringLiteral("account-xtream-credentials"),
                            Json{{"listas", Json::array({Json{{"id", "l1"},
                                                              {"nome", "Casa"},
                                                              {"xtream_servidor", "http://painel"},
                                                              {"do_provider", true}}})}});
        const QList<FonteDaConta> fontes = teste::aguardar(c.fontesDaConta(kId));
        QCOMPARE(fontes.size(), qsizetype(1));
        QVERIFY(fontes[0].doProvider);
        // The catalogue's read never fails: a refusal reads as none.
        falso.responderErro(QStringLiteral("account-xtream-credentials"), QStringLiteral("device_unknown"),
                            404);
        // The result is an empty optional and not an empty list, so a caller can tell a failed
        // read from an account that has no sources.
        QCOMPARE(teste::aguardar(obterFontesDaConta(c, kId)), std::optional<QList<FonteDaConta>>());

        // An unknown end date is sent as an explicit null, unlike the optional fields of the
        // device calls, which are left out of the body.
        teste::aguardar(
            c.reportarValidadeLista(kId, QStringLiteral("l1"), std::nullopt, QStringLiteral("Active")));
        // The date is 1500000000500 milliseconds, half a second past a whole one. It is reported
        // in whole seconds as 1500000000, so the fraction is cut and not rounded up.
        teste::aguardar(c.reportarValidadeLista(kId, QStringLiteral("l1"),
                                                QDateTime::fromMSecsSinceEpoch(1500000000500LL, Qt::UTC),
                                                QStringLiteral("Expired")));
        const auto relatos = falso.pedidos(QStringLiteral("account-xtream-expiry"));
        QCOMPARE(js(relatos[0].corpo), js((Json{{"device_id", kId.toStdString()},
                                                {"lista_id", "l1"},
                                                {"exp_date", nullptr},
                                                {"status", "Active"}})));
        QCOMPARE(js(relatos[1].corpo["exp_date"]), js(Json(1500000000)));

        // Counts the runs of the callback. It runs when leaving succeeds and also when the service
        // answers sem_provider, because in both cases the account has no provider afterwards; only
        // the returned bool differs. Any other refusal, here rate_limited, throws and must leave
        // the count at 2.
        int marcado = 0;
        QVERIFY(teste::aguardar(c.sairDoFornecedor(kId, [&marcado] { ++marcado; })));
        falso.responderErro(QStringLiteral("account-provider-leave"), QStringLiteral("sem_provider"), 409);
        QVERIFY(!teste::aguardar(c.sairDoFornecedor(kId, [&marcado] { ++marcado; })));
        QCOMPARE(marcado, 2);
        falso.responderErro(QStringLiteral("account-provider-leave"), QStringLiteral("rate_limited"), 429);
        QCOMPARE(falhaConta(c.sairDoFornecedor(kId, [&marcado] { ++marcado; })).mensagem(),
                 QStringLiteral("rate_limited"));
        QCOMPARE(marcado, 2);
    }

    // A source id is copied into the key of every title of its source: one
    // that is not the shape ids have is left out, and the reply's other sources stand.
    void idsDeFonteForaDaFormaSaoRecusados() {
        ServicoContaFalso falso;
        ClienteConta c(opcoesPara(falso));
        // Every field but the id is the same in each source, so the id alone decides whether an
        // entry is kept.
        auto lista = [](const std::string &id) {
            return Json{{"id", id}, {"nome", "Lista"}, {"xtream_servidor", "http://painel"}};
        };
        // Two of the seven entries survive. The others fail for 204800 characters, 65 characters,
        // a colon, a line break and an empty id. The last entry has 10 + 54 = 64 characters, with
        // digits, a hyphen and an underscore among them, so together with the 65-character one it
        // fixes the longest length accepted.
        falso.responderJson(QStringLiteral("account-xtream-credentials"),
                            Json{{"listas", Json::array({lista("l1"), lista(std::string(200 * 1024, 'a')),
                                                         lista(std::string(65, 'b')), lista("a:b"),
                                                         lista("x\ny"), lista(""),
                                                         lista("4c1f-9e2a_" + std::string(54, 'c'))})}});
        const QList<FonteDaConta> fontes = teste::aguardar(c.fontesDaConta(kId));
        QStringList ids;
        for (const FonteDaConta &f : fontes) {
            ids << f.id;
        }
        QCOMPARE(ids, (QStringList{QStringLiteral("l1"), QStringLiteral("4c1f-9e2a_") + QString(54, u'c')}));
        // Read on its own, a source with a bad id throws. Skipping it is the work of the code that
        // reads the list, and that is why the other sources stand.
        QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, FonteDaConta::deJson(lista(std::string(65, 'b'))));

        // Names reach screens: held to what one can show.
        falso.responderJson(QStringLiteral("account-xtream-credentials"),
                            Json{{"listas", Json::array({Json{{"id", "l1"}, {"nome", std::string(1 << 20, 'n')}}})}});
        const QList<FonteDaConta> longa = teste::aguardar(c.fontesDaConta(kId));
        QCOMPARE(longa.size(), qsizetype(1));
        // The name arrives with 1'048'576 characters. Unlike a bad id, an overlong name does not
        // cost the source its place: it is shortened and keeps its beginning.
        QVERIFY(longa[0].nome.size() <= json::maximoTextoCurto);
        QVERIFY(longa[0].nome.startsWith(QStringLiteral("nnn")));
    }

    // The client sends the device id and the gateway key: a redirect to
    // another origin is refused before anything reaches it; one on the same
    // origin is followed.
    void redirecoesSoNaMesmaOrigem() {
        ServicoContaFalso falso;
        // A second server is needed because a different port already makes a different origin,
        // even on the same host.
        teste::ServidorTeste outro;
        outro.responder(QStringLiteral("/roubo"), RespostaTeste::json(R"({"ok":true})"));
        falso.responder(QStringLiteral("account-devices"), RespostaTeste::redirecao(outro.url(QStringLiteral("/roubo"))));
        falso.responder(QStringLiteral("account-messages"),
                        RespostaTeste::redirecao(QUrl(falso.base() + QStringLiteral("/aqui"))));
        falso.responderJson(QStringLiteral("aqui"), Json{{"ok", true}});
        OpcoesClienteConta o = opcoesPara(falso);
        o.chavePublica = QStringLiteral("publica-123");
        ClienteConta c(o);

        const AccountApiException fora = falhaConta(c.dispositivos(kId));
        // A refused redirect comes out with the same reason as a host that cannot be reached, so
        // screens need no sentence of its own for it.
        QCOMPARE(fora.motivo(), MotivoFalha::semRede);
        QVERIFY(outro.pedidos().isEmpty());

        const Json dentro = teste::aguardar(c.obter(ClienteConta::caminhoComConsulta(
            QStringLiteral("account-messages"), {{QStringLiteral("device_id"), kId}})));
        QCOMPARE(js(dentro), js(Json{{"ok", true}}));
        QCOMPARE(falso.pedidos(QStringLiteral("aqui")).size(), qsizetype(1));
        // The key is a header set by the client, so it has to be present on the request that
        // follows the redirect and not only on the first one.
        QCOMPARE(falso.pedidos(QStringLiteral("aqui"))[0].cabecalho("apikey"), QByteArray("publica-123"));
    }

    // The column extra is JSON with the fields that go beside the error code in the reply. Most
    // codes need none and pass an empty object.
    void mensagensDosCodigos_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("texto");
        const auto linha = [](const char *nome, const char *codigo, const char *extra, const char *texto) {
            QTest::newRow(nome) << QString::fromUtf8(codigo) << QByteArray(extra) << QString::fromUtf8(texto);
        };
        linha("invalid_credentials", "invalid_credentials", "{}",
              "Wrong code or it already changed — check what's on the new device's screen.");
        linha("tv_desligada", "tv_desligada", "{}",
              "The new device isn't showing this code right now. Turn it on, open the Zuna and try again.");
        linha("rate_limited", "rate_limited", "{}", "Too many attempts. Try again in a few minutes.");
        // The one number fills both places in the sentence, the devices in use and the maximum, so
        // a limit of 5 reads "5 of 5". Without it, as in the next row, both places show a question
        // mark instead of an invented number.
        linha("device_limit_reached 5", "device_limit_reached", R"({"device_limit":5})",
              "This account already has 5 of 5 devices. Remove one in the portal to link another.");
        linha("device_limit_reached sem limite", "device_limit_reached", "{}",
              "This account already has ? of ? devices. Remove one in the portal to link another.");
        linha("device_already_linked_elsewhere", "device_already_linked_elsewhere", "{}",
              "That device is linked to another Zuna account. To bring it here, remove it from that account "
              "first.");
        linha("same_device", "same_device", "{}",
              "That's this device's own code — type the one shown on the NEW device.");
        linha("preview_required", "preview_required", "{}",
              "Time ran out. Type the code that's on the screen now.");
        linha("cannot_remove_last_device", "cannot_remove_last_device", "{}",
              "It's the only device on this account and the account has no email — once you sign out, nobody "
              "could get back in. Protect the account with an email in the portal (Account), or link another "
              "device first.");
        linha("sessao_expirada", "sessao_expirada", "{}",
              "The session expired. Open it again in the portal.");
        // This code and the two after it lead to one sentence: for the user, an unknown device and
        // a missing account come to the same thing.
        linha("device_unknown", "device_unknown", "{}", "This device isn't known to the Zuna server.");
        linha("account_not_found", "account_not_found", "{}", "This device isn't known to the Zuna server.");
        linha("conta_nao_encontrada", "conta_nao_encontrada", "{}",
              "This device isn't known to the Zuna server.");
        // A code without a sentence of its own is quoted inside the general one, so a code newly
        // added to the service still gives a readable message.
        linha("desconhecido", "x_y", "{}",
              "The Zuna server couldn't do this right now (x_y). Try again in a moment.");
        // The service's own texts inside a message are held to what a screen
        // can show: a megabyte of code or limit is cut, never laid out whole.
        const QString cortado = QString(json::maximoTextoCurto - 1, u'x') + QChar(0x2026);
        // Built without the helper, because the text is assembled at run time. The expected cut is
        // maximoTextoCurto - 1 letters and an ellipsis, which makes exactly maximoTextoCurto
        // characters out of 1'048'576.
        QTest::newRow("código de 1 MB")
            << QString(1 << 20, u'x') << QByteArray("{}")
            << QStringLiteral("The Zuna server couldn't do this right now (%1). Try again in a moment.").arg(cortado);
        // The limit comes as a string here, where a number is expected. It is still shown, in both
        // places of the sentence, and each of them has to be cut.
        QTest::newRow("device_limit de 1 MB")
            << QStringLiteral("device_limit_reached")
            << QByteArray(R"({"device_limit":")") + QByteArray(1 << 20, 'x') + QByteArray(R"("})")
            << QStringLiteral("This account already has %1 of %1 devices. Remove one in the portal to link another.")
                   .arg(cortado);
    }

    void mensagensDosCodigos() {
        QFETCH(QString, codigo);
        QFETCH(QByteArray, extra);
        QFETCH(QString, texto);
        // Through the client, as a screen meets them.
        ServicoContaFalso falso;
        // The 400 makes the reply a refusal, which is the kind of failure that carries the
        // service's body; the limit of devices is read from there.
        falso.responderErro(QStringLiteral("account-devices-link"), codigo, 400,
                            Json::parse(extra.toStdString()));
        ClienteConta c(opcoesPara(falso));
        // The fake's reply does not depend on what is sent, so an empty object is enough as the
        // body.
        const AccountApiException e =
            falhaConta(c.publicar(QStringLiteral("account-devices-link"), Json::object()));
        const auto en = criarLocalizacoesGeradas(QStringLiteral("en"));
        // Whole English sentences are compared, so rewording one in the catalogue means changing
        // its row above as well.
        QCOMPARE(descreverErroConta(*en, e), texto);
    }

    // Each row joins a reason to the origin its sentence may name: the same semResposta speaks of
    // the Zuna server or of the guide server. A contagem of -1 stands for no number.
    void mensagensPorMotivo_data() {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("origem");
        QTest::addColumn<qint64>("contagem");
        QTest::addColumn<QString>("texto");
        const auto linha = [](const char *nome, MotivoFalha m, OrigemFalha o, qint64 n, const char *texto) {
            QTest::newRow(nome) << static_cast<int>(m) << static_cast<int>(o) << n
                                << QString::fromUtf8(texto);
        };
        using M = MotivoFalha;
        using O = OrigemFalha;
        // This sentence names no origin, so the panel is given only to fill the column.
        linha("semRede", M::semRede, O::painel, -1, "No internet connection.");
        linha("semResposta zuna", M::semResposta, O::servidorZuna, -1,
              "The Zuna server didn't respond in time.");
        // What the number means depends on the reason: seconds waited here, an HTTP status for
        // recusaHttp, and megabytes for listaGrande.
        linha("semResposta guia 20", M::semResposta, O::guia, 20,
              "The guide server didn't respond within 20 s.");
        linha("respostaInvalida tmdb", M::respostaInvalida, O::tmdb, -1, "Unexpected response from TMDB.");
        linha("recusaHttp 503 painel", M::recusaHttp, O::painel, 503, "The panel responded with error 503.");
        // Without a status there is nothing to put after "error", so the description falls back to
        // the general sentence with the detail.
        linha("recusaHttp sem número", M::recusaHttp, O::painel, -1, "Unexpected failure: detalhe");
        linha("credenciaisRecusadas", M::credenciaisRecusadas, O::painel, -1,
              "Couldn't connect to your list\nCheck the details with your provider.");
        // A missing number is handled differently here: the sentence stays the same and shows 0
        // MB, where recusaHttp changes to another one.
        linha("listaGrande sem número", M::listaGrande, O::listaM3u, -1, "The M3U list is too big (0 MB).");
        linha("listaGrande 80", M::listaGrande, O::listaM3u, 80, "The M3U list is too big (80 MB).");
        // The detail stands where a service code would, so this row reads like the one for an
        // unknown code in the account's messages.
        linha("servidor", M::servidor, O::servidorZuna, -1,
              "The Zuna server couldn't do this right now (detalhe). Try again in a moment.");
        // Every row passes the same detail, but only the sentences that quote it let it through;
        // the others would fail if it showed up in them.
        linha("outro", M::outro, O::painel, -1, "Unexpected failure: detalhe");
        linha("chaveInvalida", M::chaveInvalida, O::tmdb, -1, "The TMDB key was refused.");
        linha("fichaRecusada", M::fichaRecusada, O::painel, -1,
              "The panel didn't give this title's details.");
        linha("foraDaLista", M::foraDaLista, O::listaM3u, -1, "This title is no longer in the list.");
        linha("guiaVazio", M::guiaVazio, O::guia, -1, "The panel didn't return a guide with programmes.");
        linha("limitePedidos", M::limitePedidos, O::tmdb, -1,
              "Too many requests to TMDB — try again in a moment.");
        linha("linkInvalido", M::linkInvalido, O::listaM3u, -1, "The M3U list link isn't valid.");
        linha("naoEhM3u", M::naoEhM3u, O::listaM3u, -1, "The link didn't return an M3U list.");
        linha("nenhumaLista", M::nenhumaLista, O::painel, -1, "Couldn't connect to any of the lists.");
        linha("subscricaoExpirada", M::subscricaoExpirada, O::painel, -1,
              "The list's subscription has expired.");
    }

    void mensagensPorMotivo() {
        QFETCH(int, motivo);
        QFETCH(int, origem);
        QFETCH(qint64, contagem);
        QFETCH(QString, texto);
        const auto en = criarLocalizacoesGeradas(QStringLiteral("en"));
        // A negative contagem becomes an empty optional, because the column's type has no value
        // for an absent number. The casts undo those made when the row was added.
        QCOMPARE(descreverFalha(*en, static_cast<MotivoFalha>(motivo), static_cast<OrigemFalha>(origem),
                                contagem < 0 ? std::nullopt : std::optional<qint64>(contagem),
                                QStringLiteral("detalhe")),
                 texto);
    }

    // These exceptions are built directly, with no reply behind them, so there is no service code
    // to look up and the description has to come from the kind of failure.
    void falhasSemCodigoSaoDescritasPeloTipo() {
        const auto pt = criarLocalizacoesGeradas(QStringLiteral("pt"));
        // The exception has a text of its own, yet the result is the catalogue's sentence for
        // semResposta with the Zuna server named as the origin.
        QCOMPARE(
            descreverErroConta(*pt, AccountApiException(QStringLiteral("o servidor não respondeu a tempo"),
                                                        MotivoFalha::semResposta)),
            QStringLiteral("O servidor Zuna não respondeu a tempo."));
        // An unconfigured client reports the reason servidor, so this case must be recognised
        // before the general sentence for that reason is chosen. Otherwise the user would be told
        // to try again in a moment, which cannot help.
        QCOMPARE(descreverErroConta(*pt, AccountApiException::naoConfigurado()),
                 QStringLiteral("Esta versão não tem servidor Zuna configurado. As listas guardadas neste "
                                "aparelho continuam a funcionar."));
    }
};

// Gives the tests the event loop that sockets and coroutines need, without requiring a display.
// The include after it must stay, because a Q_OBJECT class declared in a .cpp needs its generated
// code in the same unit.
QTEST_GUILESS_MAIN(TesteClienteConta)
#include "teste_cliente_conta.moc"
