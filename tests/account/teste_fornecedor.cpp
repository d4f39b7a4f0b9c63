// The reseller card (reading, contact links, the 30-minute cache per device and
// account) and the provider messages controller (fetch, period, start count,
// closed ids, sign-out), against the fake account service.
#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "net/cliente_http_contador.h"
#include "net/json_catalogo.h"
#include "conta_teste.h"
#include "platform/armazem_preferencias.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "account/cartao_fornecedor.h"
#include "account/mensagens_fornecedor.h"
#include "account/modelos_conta.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace zuna;
using Json = nlohmann::ordered_json;
using zuna::teste::opcoesPara;
using zuna::teste::ServicoContaFalso;

namespace {

// The two service names under which the fake is given its replies and its requests are counted. A
// test that mixes them up waits on, or counts, the wrong traffic.
const QString kCartao = QStringLiteral("account-reseller-card");
const QString kMensagens = QStringLiteral("account-messages");
const QString kId = QStringLiteral("zna-windows-aaaa");

// A complete card that reads without error. The null logo_url is deliberate: it shows that an
// optional field may be present and null. Callers get a fresh value, so a test may overwrite
// fields in it.
Json cartaoNova() {
    return Json{{"nome", "Nova TV"}, {"email", "suporte@nova.tv"}, {"whatsapp", "+55 11 98765-4321"},
                {"telegram", "@novatv"}, {"mensagem", "Renovações 24h"}, {"logo_url", nullptr}};
}

// Carries both dates because a message without "ate" makes the whole reply fail to read. Tests
// that need a broken entry write their own JSON instead.
Json mensagem(const char *id, const char *texto) {
    return Json{{"id", id}, {"texto", texto}, {"criada_em", "2026-12-01T10:00:00Z"}, {"ate", "2027-01-01T00:00:00Z"}};
}

Json respostaMensagens(std::initializer_list<Json> lista) {
    // Starting from an explicit array makes an empty argument list give "mensagens": []. A default
    // Json would stay null, which is a different case with its own row in leituraDasMensagens.
    Json m = Json::array();
    for (const Json &j : lista) {
        m.push_back(j);
    }
    return Json{{"mensagens", m}};
}

QStringList ids(const QList<MensagemFornecedor> &lista) {
    QStringList r;
    for (const auto &m : lista) {
        r << m.id;
    }
    return r;
}

// A controller over the fake, its own clock and the test's store.
struct Controlador {
    // The default period is 30 minutes, long enough that the timer plays no part unless a test
    // passes a shorter one. The options own the client but only point at the store and the clock,
    // so both must outlive the controller.
    Controlador(ServicoContaFalso &falso, teste::AmbienteTeste &ambiente, std::chrono::milliseconds periodo =
                                                                               std::chrono::milliseconds(1'800'000)) {
        OpcoesMensagensFornecedor o;
        o.cliente = std::make_unique<ClienteConta>(opcoesPara(falso));
        o.armazem = &ambiente.armazem();
        o.relogio = &relogio;
        o.periodo = periodo;
        // The options hold the client in a unique_ptr, so they can only be moved into the
        // controller.
        m = std::make_unique<MensagensFornecedor>(std::move(o));
    }
    void iniciar() {
        // The id is read through the callback and not copied at the start, so a test can change or
        // reset it between fetches. The callback keeps this pointer, so a Controlador must not be
        // moved once started.
        m->iniciar([this] { return id; });
    }
    bool esperarBuscas(const ServicoContaFalso &falso, int n) {
        // The count alone may be reached while the controller is still handling the reply, so this
        // also waits until it is no longer busy. The count belongs to the fake: fetches by an
        // earlier controller on the same fake are included in n.
        return teste::esperarQue([&] { return falso.contagem(kMensagens) >= n && !m->ocupado(); }, 20000);
    }
    // Declared before the controller so that it is destroyed after it; members go in reverse
    // order, and the controller holds a pointer to this clock.
    teste::RelogioTeste relogio;
    std::optional<QString> id = kId;
    std::unique_ptr<MensagensFornecedor> m;
};

} // namespace

class TesteFornecedor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The card cache and its clock
    // are shared by the whole process, and most tests use the same device id, so a card left over
    // would hide a request. Resetting the clock also drops a pointer to a test's local clock when
    // a failed check returned before the test could do so.
    void init() {
        esquecerCartaoFornecedor();
        definirRelogioCartaoFornecedor(nullptr);
    }

    // --- reseller card ----------------------------------------------------------------------

    void leituraDoCartao_data() {
        // Only the name is required: a missing or null email reads as empty text. A field of the
        // wrong type fails the whole card, even an optional one such as whatsapp.
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("email");
        QTest::newRow("completo") << QByteArray(cartaoNova().dump().c_str()) << true << "suporte@nova.tv";
        QTest::newRow("sem email") << QByteArray(R"({"nome":"X"})") << true << "";
        QTest::newRow("email nulo") << QByteArray(R"({"nome":"X","email":null})") << true << "";
        QTest::newRow("sem nome") << QByteArray(R"({"email":"a@b.c"})") << false << "";
        QTest::newRow("nome numero") << QByteArray(R"({"nome":12})") << false << "";
        QTest::newRow("whatsapp numero") << QByteArray(R"({"nome":"X","whatsapp":5511})") << false << "";
    }
    void leituraDoCartao() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, valido);
        QFETCH(QString, email);
        const Json j = Json::parse(corpo.toStdString());
        // A rejected card has no email to compare, so these rows end at the exception.
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, CartaoFornecedor::deJson(j));
            return;
        }
        const CartaoFornecedor c = CartaoFornecedor::deJson(j);
        QCOMPARE(c.email, email);
        QCOMPARE(c.ligacaoEmail().has_value(), !email.isEmpty());
    }

    // Every text of the card and the messages reaches a screen, where a
    // megabyte of text blocks the interface thread for seconds: each is held to
    // what a screen can show, without splitting a character.
    void textosLongosSaoCortados() {
        // 1 << 20 is 1,048,576 characters. The runs of one letter let the checks below tell a
        // shortened text from one that was emptied or replaced.
        const std::string mega(1 << 20, 'n');
        Json j = cartaoNova();
        j["nome"] = mega;
        j["email"] = std::string(1 << 20, 'e') + "@x.pt";
        j["whatsapp"] = std::string(1 << 20, '9');
        j["telegram"] = "@" + mega;
        j["mensagem"] = std::string(10 << 20, 'm');
        j["logo_url"] = "https://img.exemplo/" + mega + ".png";
        const CartaoFornecedor c = CartaoFornecedor::deJson(j);
        QVERIFY(c.nome.size() <= json::maximoTextoCurto && c.nome.startsWith(QStringLiteral("nnnn")));
        QVERIFY(c.email.size() <= json::maximoTextoCurto);
        QVERIFY(c.whatsapp->size() <= json::maximoTextoCurto);
        QVERIFY(c.telegram->size() <= json::maximoTextoCurto);
        QVERIFY(c.mensagem->size() <= json::maximoTextoLongo && c.mensagem->startsWith(QStringLiteral("mmmm")));
        // The logo is treated unlike the texts: a shortened address would name another resource,
        // so an overlong one gives no address at all.
        QVERIFY(!c.enderecoLogo());
        // Short texts stay as they are; a cut never leaves half a character.
        QCOMPARE(CartaoFornecedor::deJson(cartaoNova()).nome, QStringLiteral("Nova TV"));
        // Each emoji takes two UTF-16 units. With a limit of 6 and one unit for the ellipsis, 5
        // are left; two emojis use 4, and a third would be cut in half. The result is therefore 5
        // units long, one under the limit.
        const QString emojis = json::cortarParaEcra(QString::fromUtf8("\U0001F600").repeated(150), 6);
        QCOMPARE(emojis, QString::fromUtf8("\U0001F600\U0001F600\u2026"));

        ServicoContaFalso falso;
        ClienteConta cliente(opcoesPara(falso));
        // Here the long text goes through the client and the fake rather than straight to deJson,
        // so the limit is checked on the path the controller's messages come from.
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", std::string(10 << 20, 'm').c_str())}));
        const auto mensagens = teste::aguardar(pedirMensagensFornecedor(cliente, kId));
        QCOMPARE(mensagens.size(), qsizetype(1));
        QVERIFY(mensagens[0].texto.size() <= json::maximoTextoLongo);

        // The devices screen and the pairing screen show the service's texts too.
        const auto curto = [](const std::optional<QString> &t) {
            // The prefix check matters as much as the size: without it a field that was dropped or
            // blanked would pass as short enough.
            return t && t->size() <= json::maximoTextoCurto && t->startsWith(QStringLiteral("nnnn"));
        };
        // The date is valid so that the oversized texts are the only unusual thing in the entry;
        // the device must be kept with its texts cut, not dropped.
        const Json aparelho{{"device_key", "k1"}, {"nome", mega}, {"platform", mega}, {"classe", mega},
                            {"modelo", mega}, {"last_seen", "2026-12-01T10:00:00Z"}};
        const DispositivosConta d = DispositivosConta::deJson(
            Json{{"account_id", mega}, {"plano", mega}, {"device_limit", 5}, {"devices", Json::array({aparelho})}});
        QVERIFY(curto(d.plano));
        QVERIFY(curto(d.contaId));
        QCOMPARE(d.dispositivos.size(), qsizetype(1));
        QVERIFY(curto(d.dispositivos[0].nome));
        QVERIFY(curto(d.dispositivos[0].plataforma));
        QVERIFY(curto(d.dispositivos[0].classe));
        QVERIFY(curto(d.dispositivos[0].modelo));
        QVERIFY(curto(ChaveEmparelhamento::deJson(Json{{"pair_key", mega}, {"expires_at", "2026-12-01T10:00:00Z"}})
                          .pairKey));
    }

    // Contact addresses come from the reseller's own text: each stays on its
    // messenger's host, one path segment, and a mail address cannot add headers.
    void ligacoesDeContacto_data() {
        // An empty expected value means that no link is made.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperada");
        // Everything but the digits is removed, so the plus sign, spaces, brackets and dash all go
        // and 5511987654321 remains. Text without digits leaves nothing to link to.
        QTest::newRow("whatsapp") << "whatsapp" << "+55 (11) 98765-4321" << "https://wa.me/5511987654321";
        QTest::newRow("whatsapp sem digitos") << "whatsapp" << "ligue já" << "";
        // Spaces at the ends and the leading @ are removed first, then the name is accepted or
        // refused whole. A slash, a question mark or an accented letter is not stripped out, since
        // that could link to somebody else's account.
        QTest::newRow("telegram") << "telegram" << " @novatv " << "https://t.me/novatv";
        QTest::newRow("telegram com caminho") << "telegram" << "x/../y?z=1#w" << "";
        QTest::newRow("telegram nome certo") << "telegram" << "@nome_certo" << "https://t.me/nome_certo";
        // Length counts after trimming: this name has 4 characters and is refused, while novatv
        // above has 6 and passes. The two rows that follow fix the upper end at 32.
        QTest::newRow("telegram curto") << "telegram" << " nome " << "";
        QTest::newRow("telegram 32") << "telegram" << QString(32, u'a') << "https://t.me/" + QString(32, u'a');
        QTest::newRow("telegram 33") << "telegram" << QString(33, u'a') << "";
        QTest::newRow("telegram com barra") << "telegram" << "nome_/certo" << "";
        QTest::newRow("telegram com pergunta") << "telegram" << "nome_certo?start=1" << "";
        QTest::newRow("telegram com acento") << "telegram" << "joão_tv" << "";
        QTest::newRow("email") << "email" << " suporte@nova.tv " << "mailto:suporte@nova.tv";
        // In a mailto address a question mark starts header fields and a comma adds a recipient.
        // Such text is refused whole instead of being escaped, as is text with a line break.
        QTest::newRow("email com cabecalhos") << "email" << "a@b.tv?bcc=c@d.tv" << "";
        QTest::newRow("email com quebra") << "email" << "a@b.tv\r\nBcc: c@d.tv" << "";
        QTest::newRow("email dois") << "email" << "a@b.tv,c@d.tv" << "";
        QTest::newRow("email em branco") << "email" << "   " << "";
    }
    void ligacoesDeContacto() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, esperada);
        // The card is filled in directly, without deJson, so the link methods are tested on the
        // raw text and cannot rely on reading to have tidied it.
        CartaoFornecedor c;
        c.nome = QStringLiteral("X");
        std::optional<QUrl> url;
        if (campo == QLatin1String("whatsapp")) {
            c.whatsapp = valor;
            url = c.ligacaoWhatsapp();
        } else if (campo == QLatin1String("telegram")) {
            c.telegram = valor;
            url = c.ligacaoTelegram();
        } else {
            c.email = valor;
            url = c.ligacaoEmail();
        }
        // The fully encoded form shows the address as it would be sent, so an odd character cannot
        // hide behind a prettier display form. A missing link becomes a null QString, which
        // compares equal to the empty expected value.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), esperada);
        // Building a link and permitting it are separate functions. This keeps them in step: a
        // link the card offers but the check refuses would be a button that does nothing.
        if (url) {
            QVERIFY(ligacaoContactoPermitida(*url));
        }
    }

    void soEsquemasDeContactoAbrem_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("permitida");
        QTest::newRow("wa.me") << "https://wa.me/351912345678" << true;
        QTest::newRow("mailto") << "mailto:a@b.tv" << true;
        QTest::newRow("mailto com consulta") << "mailto:a@b.tv?body=x" << false;
        // The host starts with wa.me but is another one, so the comparison must cover the whole
        // host and not a prefix.
        QTest::newRow("outro anfitriao") << "https://wa.me.evil.tv/1" << false;
        QTest::newRow("http") << "http://t.me/x" << false;
        QTest::newRow("ficheiro") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // The right scheme and host are not enough: a second path segment is refused, and so is a
        // user name before the host in the next row.
        QTest::newRow("caminho fundo") << "https://t.me/a/b" << false;
        QTest::newRow("utilizador") << "https://x@t.me/a" << false;
    }
    void soEsquemasDeContactoAbrem() {
        QFETCH(QString, url);
        QFETCH(bool, permitida);
        QCOMPARE(ligacaoContactoPermitida(QUrl(url)), permitida);
    }

    void imagensSoPorHttp() {
        CartaoFornecedor c;
        // The card's image addresses are text from the service, so the scheme decides. A file: or
        // qrc: address gives nothing, which keeps a card from making the interface load a local
        // file or one of the program's own resources. A refused logo does not affect the cover.
        c.logoUrl = QStringLiteral("file:///etc/passwd");
        c.capaUrl = QStringLiteral("https://cdn.nova.tv/capa.png");
        QVERIFY(!c.enderecoLogo());
        QCOMPARE(c.enderecoCapa()->toString(), QStringLiteral("https://cdn.nova.tv/capa.png"));
        c.logoUrl = QStringLiteral("qrc:/Zuna/Main.qml");
        QVERIFY(!c.enderecoLogo());
    }

    void iniciais_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("iniciais");
        // The first letters of the first two words, in capitals; the third word is ignored. Any
        // run of spaces, tabs or line breaks counts as one separator, and spaces at the ends add
        // no empty word.
        QTest::newRow("tres palavras") << "nova tv max" << "NT";
        QTest::newRow("uma") << "  zeta " << "Z";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("espacos varios") << "a \t\n b" << "AB";
    }
    void iniciais() {
        QFETCH(QString, nome);
        QFETCH(QString, iniciais);
        QCOMPARE(iniciaisFornecedor(nome), iniciais);
    }

    // One request per device and account for 30 minutes; "sem_revendedor" is an
    // answer and is cached the same way; failures leave the cache alone.
    void cacheDoCartao() {
        ServicoContaFalso falso;
        ClienteConta cliente(opcoesPara(falso));
        teste::RelogioTeste relogio;
        // Set before the first request so that the entry's age is measured on the clock the test
        // moves, not on real time.
        definirRelogioCartaoFornecedor(&relogio);
        falso.responderJson(kCartao, cartaoNova());

        auto primeiro = teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1")));
        QCOMPARE(primeiro->nome, QStringLiteral("Nova TV"));
        QCOMPARE(falso.pedidos(kCartao).first().valorConsulta(QStringLiteral("device_id")), kId);
        // 29 minutes is 1,740,000 ms, still inside the 1,800,000 ms an entry lasts, so the count
        // below stays at 1.
        relogio.avancarMs(29 * 60'000);
        QCOMPARE(teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1"))), primeiro);
        QCOMPARE(falso.contagem(kCartao), 1);

        // Another device, or another account on the same device, is not served from the cache.
        teste::aguardar(obterCartaoFornecedor(cliente, QStringLiteral("zna-windows-bbbb"), QStringLiteral("conta-1")));
        QCOMPARE(falso.contagem(kCartao), 2);
        teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-2")));
        QCOMPARE(falso.contagem(kCartao), 3);

        // No reseller: none, cached for 30 minutes.
        falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        // pedirCartaoFornecedor sends a request whatever the cache holds, and stores the answer;
        // obterCartaoFornecedor looks in the cache first. Hence this call raises the count to 4
        // and the obter call after it does not.
        QVERIFY(!teste::aguardar(pedirCartaoFornecedor(cliente, kId, QStringLiteral("conta-1"))));
        relogio.avancarMs(29 * 60'000);
        QVERIFY(!teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1"))));
        QCOMPARE(falso.contagem(kCartao), 4);

        // Past 30 minutes a malformed card fails, and the cache keeps its entry.
        relogio.avancarMs(60'001);
        falso.responderJson(kCartao, Json{{"nome", 7}});
        QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo,
                                 teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1"))));
        // The failure just seen was not stored as an answer, so the next call sends again. The two
        // failed requests take the count from 4 to 6.
        falso.responderErro(kCartao, QStringLiteral("erro_interno"), 500);
        const AccountApiException e = teste::falhaDe<AccountApiException>(
            [&] { teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1"))); });
        QVERIFY(e.eCodigo("erro_interno"));
        QCOMPARE(falso.contagem(kCartao), 6);

        // Sign-out forgets the entry.
        falso.responderJson(kCartao, cartaoNova());
        // The direct request refills the cache and is number 7. Only because the entry is then
        // forgotten does the obter call become number 8; with the entry still there it would have
        // been served from the cache.
        teste::aguardar(pedirCartaoFornecedor(cliente, kId, QStringLiteral("conta-1")));
        esquecerCartaoFornecedor();
        teste::aguardar(obterCartaoFornecedor(cliente, kId, QStringLiteral("conta-1")));
        QCOMPARE(falso.contagem(kCartao), 8);
        // The clock is a local of this test, so the cache must let go of it before it is
        // destroyed.
        definirRelogioCartaoFornecedor(nullptr);
    }

    void pedidosSimultaneosNaoSeJuntam() {
        ServicoContaFalso falso;
        ClienteConta cliente(opcoesPara(falso));
        // The slow reply keeps the first request open while the second call is made. Nothing is
        // cached yet at that point, and a call does not wait for another's request, so both are
        // sent.
        falso.responderJson(kCartao, cartaoNova(), 200, 150);
        auto a = obterCartaoFornecedor(cliente, kId);
        auto b = obterCartaoFornecedor(cliente, kId);
        QVERIFY(teste::aguardar(std::move(a)));
        QVERIFY(teste::aguardar(std::move(b)));
        QCOMPARE(falso.contagem(kCartao), 2);
    }

    // --- provider messages ------------------------------------------------------------------

    void leituraDasMensagens_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("quantas"); // -1: the reply fails
        // A missing or null list counts as no messages, while a value of another type is an error.
        // One bad entry also fails the reply instead of being skipped, so a caller never gets part
        // of a list.
        QTest::newRow("duas") << QByteArray(respostaMensagens({mensagem("a", "A"), mensagem("b", "B")}).dump().c_str()) << 2;
        QTest::newRow("sem chave") << QByteArray("{}") << 0;
        QTest::newRow("nula") << QByteArray(R"({"mensagens":null})") << 0;
        QTest::newRow("nao lista") << QByteArray(R"({"mensagens":{}})") << -1;
        QTest::newRow("sem ate") << QByteArray(R"({"mensagens":[{"id":"a","texto":"A","criada_em":"2026-12-01T10:00:00Z"}]})") << -1;
        QTest::newRow("data invalida") << QByteArray(R"({"mensagens":[{"id":"a","texto":"A","criada_em":"ontem","ate":"2027-01-01T00:00:00Z"}]})") << -1;
    }
    void leituraDasMensagens() {
        QFETCH(QByteArray, corpo);
        QFETCH(int, quantas);
        ServicoContaFalso falso;
        ClienteConta cliente(opcoesPara(falso));
        falso.responderJson(kMensagens, Json::parse(corpo.toStdString()));
        if (quantas < 0) {
            QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, teste::aguardar(pedirMensagensFornecedor(cliente, kId)));
            return;
        }
        QCOMPARE(teste::aguardar(pedirMensagensFornecedor(cliente, kId)).size(), qsizetype(quantas));
        QCOMPARE(falso.pedidos(kMensagens).first().valorConsulta(QStringLiteral("device_id")), kId);
    }

    // Without a device id the timer runs but nothing is fetched; the first fetch
    // brings the messages, the stored closed ids and the card.
    void primeiraBuscaTrazMensagensFechadasECartao() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", "Um"), mensagem("b", "Dois")}));
        falso.responderJson(kCartao, cartaoNova());
        // Written before the first fetch, which is when the controller picks the stored ids up.
        ambiente.armazem().gravarListaTextos(QString::fromLatin1(chaveMensagensFechadas), {QStringLiteral("a")});
        Controlador c(falso, ambiente);
        c.id.reset();
        QSignalSpy mudou(c.m.get(), &MensagensFornecedor::mudou);
        // Taken before the start, so that assentarTarefas() below has a baseline without any work
        // the start may have begun.
        const int antes = tarefasEmCurso();
        c.iniciar();
        QVERIFY(c.m->aCorrer());
        // Nothing goes out: a fetch the start began would have been received once it ended.
        teste::assentarTarefas(antes);
        QCOMPARE(falso.contagem(kMensagens), 0);

        // The controller asks for the id again at each fetch, so one that arrives late is enough
        // and no new start is needed.
        c.id = kId;
        teste::aguardar(c.m->atualizar());
        QCOMPARE(ids(c.m->mensagens()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // mensagens() keeps closed messages; only visiveis() leaves them out.
        QCOMPARE(ids(c.m->visiveis()), QStringList{QStringLiteral("b")});
        QCOMPARE(c.m->cartao()->nome, QStringLiteral("Nova TV"));
        // Messages, closed ids and card are announced with a single signal, so a listener does not
        // see the new messages without the card.
        QCOMPARE(mudou.size(), 1);

        // An empty list clears the messages; the card stays and is not asked again.
        falso.responderJson(kMensagens, respostaMensagens({}));
        teste::aguardar(c.m->atualizar());
        QVERIFY(c.m->visiveis().isEmpty());
        QVERIFY(c.m->cartao());
        // A reply with a broken entry changes nothing.
        falso.responderJson(kMensagens, respostaMensagens({mensagem("c", "Três")}));
        teste::aguardar(c.m->atualizar());
        // The entry has no "ate", so reading the reply fails. atualizar() still completes without
        // throwing: the failure stays inside the controller.
        falso.responderJson(kMensagens, Json{{"mensagens", Json::array({Json{{"id", "d"}, {"texto", "x"}, {"criada_em", "2026-12-01T10:00:00Z"}}})}});
        teste::aguardar(c.m->atualizar());
        QCOMPARE(ids(c.m->visiveis()), QStringList{QStringLiteral("c")});
        // Four fetches were made but the card was asked for once.
        QCOMPARE(falso.contagem(kCartao), 1);
    }

    // No reseller: the messages show without a card, and later fetches with
    // messages ask again only once the cache has aged.
    void semRevendedorNaoHaCartao() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", "Um")}));
        falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        Controlador c(falso, ambiente);
        c.iniciar();
        QVERIFY(c.esperarBuscas(falso, 1));
        QCOMPARE(c.m->visiveis().size(), qsizetype(1));
        QVERIFY(!c.m->cartao());
        // This fetch has messages but no card to show. The cached "sem_revendedor" answer is used,
        // so the card count stays at 1.
        teste::aguardar(c.m->atualizar());
        QCOMPARE(falso.contagem(kCartao), 1);
    }

    // Started twice, stopped once: still running. A start within 60 s of the
    // last fetch does not fetch; one after does; and the period fetches again.
    void contagemDeInicioseBuscaRecente() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kMensagens, respostaMensagens({}));
        Controlador c(falso, ambiente);
        // A stop without a start must leave the count at 0. If it went to -1, the next start would
        // only bring it back to 0 and the controller would not run.
        c.m->parar();
        QCOMPARE(c.m->utilizadores(), 0);
        // Two users bring the count to 2, so the first stop leaves one and the timer goes on. The
        // second start must not fetch either, which the count of 1 further down confirms.
        c.iniciar();
        c.iniciar();
        QVERIFY(c.esperarBuscas(falso, 1));
        c.m->parar();
        QVERIFY(c.m->aCorrer());
        c.m->parar();
        QVERIFY(!c.m->aCorrer());

        c.relogio.avancarMs(30'000);
        const int antes = tarefasEmCurso();
        c.iniciar();
        // Nothing goes out: a fetch the start began would have been received once it ended.
        teste::assentarTarefas(antes);
        QCOMPARE(falso.contagem(kMensagens), 1);
        c.m->parar();
        // 30 s and 31 s make 61 s since the last fetch, just over the limit. The time runs from
        // that fetch and not from the start in between, which was only 31 s ago.
        c.relogio.avancarMs(31'000);
        c.iniciar();
        QVERIFY(c.esperarBuscas(falso, 2));
        c.m->parar();
    }

    void buscaPeriodica() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kMensagens, respostaMensagens({}));
        Controlador padrao(falso, ambiente);
        padrao.iniciar();
        // The timer is a child object of the controller, which is how the test reaches it.
        // 1'800'000 ms is 30 minutes.
        QCOMPARE(padrao.m->findChild<QTimer *>()->interval(), 1'800'000);
        QVERIFY(padrao.esperarBuscas(falso, 1));
        padrao.m->parar();

        Controlador c(falso, ambiente, std::chrono::milliseconds(120));
        c.iniciar();
        // The fake's count already includes the one fetch by the first controller, so 4 means at
        // least three by this one. That is more than a start alone accounts for, so the 120 ms
        // timer must have fired.
        QVERIFY(c.esperarBuscas(falso, 4));
        c.m->parar();
        // Stopped: no timer of the controller is left running to fetch again.
        const QList<QTimer *> temporizadores = c.m->findChildren<QTimer *>();
        QVERIFY(std::none_of(temporizadores.begin(), temporizadores.end(), [](QTimer *t) { return t->isActive(); }));
        // A request already sent when the controller stopped can still be received and counted.
        // The total is read only once no request is open, or a late arrival would look like a new
        // fetch.
        QVERIFY(teste::esperarQue([] { return pedidosHttpEmCurso() == 0; }, 20000));
        const int feitas = falso.contagem(kMensagens);
        teste::rodarCiclo();
        QCOMPARE(falso.contagem(kMensagens), feitas);
    }

    // Closing keeps only ids of held messages, the last 50, and writes them.
    void fecharMensagens() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kCartao, cartaoNova());
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", "Um"), mensagem("b", "Dois"), mensagem("c", "Três")}));
        ambiente.armazem().gravarListaTextos(QString::fromLatin1(chaveMensagensFechadas), {QStringLiteral("velha")});
        Controlador c(falso, ambiente);
        c.iniciar();
        QVERIFY(c.esperarBuscas(falso, 1));
        // Created after the first fetch so that only the signals caused by closing are counted.
        QSignalSpy mudou(c.m.get(), &MensagensFornecedor::mudou);
        c.m->fecharMensagem(QStringLiteral("a"));
        QCOMPARE(mudou.size(), 1);
        QCOMPARE(ids(c.m->visiveis()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        // The id the service no longer lists is dropped at this close.
        QCOMPARE(*lerMensagensFechadas(ambiente.armazem()), QStringList{QStringLiteral("a")});
        // Closing the same message twice must not store its id twice; duplicates would use up
        // places in the limited list.
        c.m->fecharMensagem(QStringLiteral("a"));
        QCOMPARE(*lerMensagensFechadas(ambiente.armazem()), QStringList{QStringLiteral("a")});

        // 51 closed ids, all still listed: the oldest goes.
        Json muitas = Json::array();
        QStringList fechadas;
        // Makes m0 to m51. The first 50 are stored as closed, m50 is closed below as number 51,
        // and m51 is never closed.
        for (int i = 0; i < 52; ++i) {
            const std::string id = "m" + std::to_string(i);
            muitas.push_back(mensagem(id.c_str(), "x"));
            if (i < 50) {
                fechadas << QString::fromStdString(id);
            }
        }
        falso.responderJson(kMensagens, Json{{"mensagens", muitas}});
        ambiente.armazem().gravarListaTextos(QString::fromLatin1(chaveMensagensFechadas), fechadas);
        // The store was changed behind the controller's back; this fetch makes it read the 50 ids
        // and hold the messages they belong to. Without the messages, the close would drop the ids
        // as no longer listed.
        teste::aguardar(c.m->atualizar());
        c.m->fecharMensagem(QStringLiteral("m50"));
        // New ids go at the end, so the list is ordered from oldest to newest. Adding m50 to
        // m0..m49 gives 51, and dropping the front one leaves m1..m50.
        const QStringList guardadas = *lerMensagensFechadas(ambiente.armazem());
        QCOMPARE(guardadas.size(), qsizetype(maximoMensagensFechadas));
        QCOMPARE(guardadas.first(), QStringLiteral("m1"));
        QCOMPARE(guardadas.last(), QStringLiteral("m50"));
        // The oldest closed notice shows again, with the one never closed.
        QCOMPARE(ids(c.m->visiveis()), (QStringList{QStringLiteral("m0"), QStringLiteral("m51")}));
        c.m->parar();
    }

    // A close made while a fetch waits for its reply stays closed when the
    // fetch installs the list it read before sending.
    void fecharDuranteBusca() {
        teste::AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(kCartao, cartaoNova());
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", "Um"), mensagem("b", "Dois")}));
        Controlador c(falso, ambiente);
        c.iniciar();
        QVERIFY(c.esperarBuscas(falso, 1));
        // The delay holds the reply back so that the close below falls inside the fetch.
        falso.atrasar(kMensagens, 200);
        auto busca = c.m->atualizar();
        // The fetch is already under way when atualizar() returns. If it had not begun, the close
        // would come before it and the test would prove nothing.
        QVERIFY(c.m->ocupado());
        c.m->fecharMensagem(QStringLiteral("a"));
        teste::aguardar(std::move(busca));
        QCOMPARE(ids(c.m->visiveis()), QStringList{QStringLiteral("b")});
        c.m->parar();
    }

    // Sign-out (or another account) drops messages, closed ids and the card, a
    // fetch in flight is not installed, and the card cache is asked again.
    void saidaDaContaEsqueceTudo() {
        teste::AmbienteTeste ambiente(true);
        ServicoContaFalso falso;
        // The device service's client and identity below are built without options, unlike the
        // controller's client, so the environment must point at the fake before they exist.
        falso.apontar(ambiente);
        falso.responderJson(kCartao, cartaoNova());
        falso.responderJson(kMensagens, respostaMensagens({mensagem("a", "Um")}));
        ServicoAparelho aparelho(QStringLiteral("conta-1"), std::make_unique<ClienteConta>(),
                                 std::make_unique<IdentidadeAparelho>());
        // The device must be ready before the controller starts, because the id and the account
        // are both read from it.
        teste::aguardar(aparelho.preparar());
        Controlador c(falso, ambiente);
        esquecerFornecedorAoMudarConta(&aparelho, c.m.get());
        c.m->iniciar(fonteIdDoAparelho(&aparelho), fonteContaDoAparelho(&aparelho));
        QVERIFY(c.esperarBuscas(falso, 1));
        QVERIFY(c.m->cartao());
        // Gives the controller a closed id to lose; otherwise the empty list checked after
        // sign-out would prove nothing.
        c.m->fecharMensagem(QStringLiteral("a"));

        falso.atrasar(kMensagens, 200);
        auto busca = c.m->atualizar();
        aparelho.esquecerConta();
        // Checked before the pending fetch is awaited, so the clearing must be done by the time
        // esquecerConta() returns. The reply that comes later still lists "a", and the list must
        // stay empty after it too.
        QVERIFY(!c.m->cartao());
        QVERIFY(c.m->fechadas().isEmpty());
        QVERIFY(c.m->mensagens().isEmpty());
        teste::aguardar(std::move(busca));
        QVERIFY(c.m->mensagens().isEmpty());

        // The next fetch for the device (no account now) asks for the card again.
        falso.atrasar(kMensagens, 0);
        teste::aguardar(c.m->atualizar());
        QVERIFY(c.m->cartao());
        // One request came before sign-out and one after. The discarded fetch asked for no card,
        // and the old entry was not served again.
        QCOMPARE(falso.contagem(kCartao), 2);
        c.m->parar();
    }
};

// Runs the tests with an event loop but no graphical interface; timers, network replies and
// awaited tasks need that loop. The .moc file is included because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TesteFornecedor)
#include "teste_fornecedor.moc"
