// The web portal over real HTTP, as a browser without a window drives it: the
// owner account, signing in and out, linking by code (typed, or carried by the
// pairing QR code's link, or a linked device's portal code), the lists, the
// devices and the account's settings; and the security rules: limited wrong
// passwords and codes, forms refused without their token, hostile values
// stored and returned unchanged and never drawn as markup, sealed secrets
// nowhere in the database in the clear, oversized and deep bodies refused.
#include "bancada_conta.h"
#include "portal_teste.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/listas_conta.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

using zuna::teste::BancadaConta;
using zuna::teste::PortalTeste;
using zuna::teste::RespostaHttpTeste;
using Json = nlohmann::ordered_json;

namespace {

const QString dono = QStringLiteral("dono@casa.pt");
const QString senhaDono = QStringLiteral("uma senha comprida");

// A missing key and a value that is not a string both give an empty text, so a wrong answer fails
// the comparison instead of throwing or reading a key that is not there. Since the two look alike,
// compare the result with text that is not empty.
QString texto(const Json &j, const char *chave) {
    return j.contains(chave) && j[chave].is_string() ? QString::fromStdString(j[chave].get<std::string>()) : QString();
}

// The portal of a service whose owner is signed in.
struct PortalComDono {
    // Held by reference, so the bench must be declared before this object and outlive it.
    BancadaConta &b;
    PortalTeste portal;
    explicit PortalComDono(BancadaConta &bancada) : b(bancada), portal(bancada.endereco()) {
        // Runs on construction, so use at most one of these for each bench: the service refuses to
        // create a second owner with 403.
        portal.criarDono(dono, senhaDono);
    }
};

// Everything the database holds, as one text: the files of the data folder on
// SQLite (the write-ahead log among them), every text column on PostgreSQL.
QByteArray conteudoDaBase(BancadaConta &b) {
    // On SQLite the raw bytes are gathered, so text left in any file directly inside the folder
    // counts, even if no query would return it. On PostgreSQL the same search sees only what the
    // two queries select.
    QByteArray tudo;
    if (!BancadaConta::emPostgres()) {
        QDirIterator it(b.pasta() + QStringLiteral("/conta"), QDir::Files);
        while (it.hasNext()) {
            const QString caminho = it.next();
            // The sealing key sits in the same folder but is not part of the database, so its
            // bytes are left out of the search.
            if (caminho.endsWith(QLatin1String("chave-selagem.bin"))) {
                continue;
            }
            QFile f(caminho);
            // A file that does not open adds nothing and raises no error. The caller checks the
            // total size, so that an empty result does not pass for a database without secrets.
            if (f.open(QIODevice::ReadOnly)) {
                tudo += f.readAll();
            }
        }
        return tudo;
    }
    b.comContexto([&](zuna::conta::ContextoConta &c) {
        // The number beside each query is how many columns it selects, and the loop reads exactly
        // that many: 8 for listas, 5 for contas. Change both together. A new column that may hold
        // a secret has to be added here to be searched on PostgreSQL.
        const std::pair<const char *, int> consultas[] = {
            {"SELECT id, nome, tipo, servidor, utilizador, senha_selada, m3u_selado, guia_selado FROM listas", 8},
            {"SELECT id, login, senha, legendas_selado, legendas_base FROM contas", 5}};
        for (const auto &[sql, colunas] : consultas) {
            auto &i = c.bd.instrucao(sql).executar();
            while (i.proxima()) {
                for (int col = 0; col < colunas; ++col) {
                    // A NULL becomes an empty line. The line break after each value keeps the end
                    // of one column and the start of the next from forming a match that neither
                    // holds.
                    tudo += i.textoOuNada(col).value_or(QString()).toUtf8() + '\n';
                }
            }
            // Finishes with this statement before the loop runs the next query.
            i.terminar();
        }
        // The result carries nothing; the text leaves through the captured `tudo`.
        return 0;
    });
    return tudo;
}

// The request as raw bytes on a socket, `enviarMais` bytes of body after it
// while the server reads, and what came back (up to its head, the close or
// `limiteMs`). The service runs in this thread: everything waits on the event loop.
QByteArray trocaCrua(quint16 porta, const QByteArray &pedido, qint64 enviarMais = 0, int limiteMs = 20000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    // A blocking wait such as waitForConnected would stop the service too, as it needs this
    // thread's event loop to accept the connection. If no connection comes within 5 s the result
    // is empty, and the callers' startsWith checks then fail.
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000)) {
        return {};
    }
    QByteArray resposta;
    qint64 enviado = 0;
    const QByteArray pedaco(64 * 1024, 'x');
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { resposta += s.readAll(); });
    // Sends the body a piece at a time and stops at the first byte of an answer, since a server
    // may refuse a large body before reading it all. With 256 KiB waiting in the socket it pauses:
    // from an empty buffer that is four pieces of 64 KiB. Whole pieces are sent, so `enviarMais`
    // is rounded up to a multiple of 65,536; 20 MiB is exactly 320 of them.
    const auto alimentar = [&] {
        while (enviado < enviarMais && resposta.isEmpty() && s.bytesToWrite() < 256 * 1024 &&
               s.state() == QAbstractSocket::ConnectedState) {
            s.write(pedaco);
            enviado += pedaco.size();
        }
    };
    // Resumes the feeding each time the socket has passed bytes on; without it the body would stop
    // after the first few pieces.
    QObject::connect(&s, &QTcpSocket::bytesWritten, alimentar);
    s.write(pedido);
    // The first round is started by hand. With `enviarMais` at 0 the loop ends at once and only
    // the request itself is sent.
    alimentar();
    (void)QTest::qWaitFor([&] { return resposta.contains("\r\n\r\n") || s.state() != QAbstractSocket::ConnectedState; },
                    limiteMs);
    // Also reached when the wait runs out, so the answer may be empty or cut short; the callers
    // check how it begins.
    return resposta;
}

} // namespace

// The class has no fields and each test starts its own BancadaConta, so no test relies on what
// another left behind. A slot ending in _data supplies the rows for the test of the same name.
// Tests usually fetch a page before they post, because the portal refuses a form that lacks its
// session's token.
class TestePortalConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- the owner account ------------------------------------------------------------

    void primeiraVisitaCriaODonoEDepoisEntra() {
        BancadaConta b;
        PortalTeste portal(b.endereco());
        // With no owner yet, the sign-in address itself offers the form that creates one.
        const auto primeira = portal.get(QStringLiteral("/account/login"));
        QCOMPARE(primeira.estado, 200);
        QVERIFY(primeira.corpo.contains("action=\"/account/create\""));
        QVERIFY(primeira.cabecalho("Content-Security-Policy").contains("default-src 'none'"));
        const QByteArray cookie = primeira.cabecalho("Set-Cookie");
        QVERIFY2(cookie.contains("HttpOnly") && cookie.contains("SameSite=Strict") && cookie.contains("Path=/account"),
                 cookie.constData());

        // Neither this refusal nor the next may leave an owner behind: if one did, the creation
        // that follows them would be refused as a second owner.
        const auto diferentes = portal.post(QStringLiteral("/account/create"), {{QStringLiteral("login"), dono},
                                                                               {QStringLiteral("senha"), senhaDono},
                                                                               {QStringLiteral("senha2"), QStringLiteral("outra senha")}});
        QCOMPARE(diferentes.estado, 400);
        const auto curta = portal.post(QStringLiteral("/account/create"), {{QStringLiteral("login"), dono},
                                                                          {QStringLiteral("senha"), QStringLiteral("curta")},
                                                                          {QStringLiteral("senha2"), QStringLiteral("curta")}});
        QCOMPARE(curta.estado, 400);
        portal.criarDono(dono, senhaDono);
        // The lists answer 200 only to a browser that is signed in; the other browser below gets
        // 303 from the same address. So this shows that the new owner needs no separate sign-in.
        const auto listas = portal.get(QStringLiteral("/account/lists"));
        QCOMPARE(listas.estado, 200);
        QVERIFY(listas.corpo.contains("action=\"/account/logout\""));

        // Another browser: the owner exists, so it signs in; no second owner.
        PortalTeste outro(b.endereco());
        const auto entrar = outro.get(QStringLiteral("/account/login"));
        QVERIFY(entrar.corpo.contains("action=\"/account/login\""));
        QVERIFY(!entrar.corpo.contains("action=\"/account/create\""));
        // The two passwords match and are long enough, so the form would pass the checks that gave
        // 400 above. The 403 comes from the owner already existing.
        const auto segundo = outro.post(QStringLiteral("/account/create"), {{QStringLiteral("login"), QStringLiteral("intruso")},
                                                                           {QStringLiteral("senha"), senhaDono},
                                                                           {QStringLiteral("senha2"), senhaDono}});
        QCOMPARE(segundo.estado, 403);
        QCOMPARE(outro.get(QStringLiteral("/account/lists")).estado, 303);
        // The login was created in lower case; signing in with capitals must reach the same
        // account.
        outro.entrar(QStringLiteral("DONO@casa.pt"), senhaDono);
        QCOMPARE(outro.get(QStringLiteral("/account/lists")).estado, 200);

        // Signing out ends the session; its cookie opens nothing any more.
        const QByteArray antiga = outro.cookies().value("zuna_sessao");
        QCOMPARE(outro.post(QStringLiteral("/account/logout"), {}).estado, 303);
        QCOMPARE(outro.get(QStringLiteral("/account/lists")).estado, 303);
        // Sent outside the test browser with the old cookie written by hand. This tells a session
        // ended on the server from a cookie merely forgotten by the browser: had the session lived
        // on, the answer would be 200 and not 303.
        const auto reusada = zuna::teste::pedirHttp("GET", QUrl(b.endereco() + QStringLiteral("/account/lists")), {},
                                                    {{"Cookie", "zuna_sessao=" + antiga}});
        QCOMPARE(reusada.estado, 303);
    }

    void senhasErradasLimitadas() {
        BancadaConta b;
        { PortalComDono p(b); }
        // A fresh browser that is not signed in. The one that created the owner was dropped at the
        // end of its block, while the account stays in the bench's service.
        PortalTeste portal(b.endereco());
        portal.get(QStringLiteral("/account/login"));
        // Five wrong passwords are each answered as wrong, with 401. The sixth attempt, although
        // right, gets 429, so the count is checked before the password.
        for (int i = 0; i < 5; ++i) {
            const auto r = portal.post(QStringLiteral("/account/login"),
                                       {{QStringLiteral("login"), dono}, {QStringLiteral("senha"), QStringLiteral("errada %1").arg(i)}});
            QCOMPARE(r.estado, 401);
        }
        // The right password waits too, until the window has passed.
        const auto bloqueada = portal.post(QStringLiteral("/account/login"),
                                           {{QStringLiteral("login"), dono}, {QStringLiteral("senha"), senhaDono}});
        QCOMPARE(bloqueada.estado, 429);
        QVERIFY(bloqueada.corpo.contains("Too many attempts"));
        // Moves the bench's clock instead of waiting: 15 × 60,000 + 1 = 900,001 ms, one
        // millisecond past fifteen minutes. The sign-in after it must succeed, which also shows
        // that the refused right password did not prolong the wait.
        b.relogio().avancarMs(15 * 60'000 + 1);
        portal.entrar(dono, senhaDono);
    }

    void formularioSemTokenRecusado_data() {
        // The column holds a short key that the test compares by its text; a key it does not know
        // would be treated like "vazio", with an empty token.
        QTest::addColumn<QString>("como");
        QTest::newRow("sem token") << "sem";
        QTest::newRow("token de outra sessão") << "outra";
        QTest::newRow("token vazio") << "vazio";
    }

    void formularioSemTokenRecusado() {
        QFETCH(QString, como);
        BancadaConta b;
        PortalComDono p(b);
        // A second browser with a session of its own, never signed in. Its token is a real one but
        // belongs to another session.
        PortalTeste alheio(b.endereco());
        alheio.get(QStringLiteral("/account/login"));
        // Stays empty for "vazio", where the field is sent without a value. For "sem" the field is
        // left out altogether, so the two rows cover different cases.
        QString token;
        if (como == QLatin1String("outra")) {
            token = alheio.csrf();
        }
        // The fields describe a list that could be added, so nothing but the token can be the
        // reason for the refusal.
        PortalTeste::Campos campos{{QStringLiteral("tipo"), QStringLiteral("xtream")},
                                   {QStringLiteral("nome"), QStringLiteral("Forjada")},
                                   {QStringLiteral("servidor"), QStringLiteral("http://mal.lan")},
                                   {QStringLiteral("utilizador"), QStringLiteral("u")},
                                   {QStringLiteral("senha"), QStringLiteral("p")}};
        if (como != QLatin1String("sem")) {
            campos.prepend({QStringLiteral("csrf"), token});
        }
        p.portal.get(QStringLiteral("/account/lists"));
        // The last argument is false so that the form goes out with just the fields given here.
        // The owner is signed in and has just opened the page, so a valid session alone must not
        // be enough.
        const auto r = p.portal.post(QStringLiteral("/account/lists/add"), campos, false);
        QCOMPARE(r.estado, 403);
        // The status is not enough: the list must not have been stored before the refusal.
        QVERIFY(p.portal.idsDasListas().isEmpty());
        // Sign-in forms carry one too.
        PortalTeste outro(b.endereco());
        outro.get(QStringLiteral("/account/login"));
        // The login and password are right, so the 403 can only come from the missing token; a
        // wrong password would give 401.
        const auto entrar = outro.post(QStringLiteral("/account/login"),
                                       {{QStringLiteral("login"), dono}, {QStringLiteral("senha"), senhaDono}}, false);
        QCOMPARE(entrar.estado, 403);
    }

    // --- linking --------------------------------------------------------------------------

    void ligarPorCodigoEscrito() {
        BancadaConta b;
        PortalComDono p(b);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        const QString codigo = b.codigo(QStringLiteral("zna-windows-tv"));
        p.portal.get(QStringLiteral("/account/link"));
        // The code is sent with a space in the middle, as people type it: 482913 goes out as "482
        // 913" and must still be accepted.
        const auto r = p.portal.post(QStringLiteral("/account/link"),
                                     {{QStringLiteral("code"), codigo.left(3) + QLatin1Char(' ') + codigo.mid(3)}});
        QCOMPARE(r.estado, 303);
        // The redirect is followed by hand, as the browser hands back the 303 itself. The page it
        // leads to carries the confirmation.
        const auto feito = p.portal.get(QString::fromUtf8(r.cabecalho("Location")));
        QVERIFY2(feito.corpo.contains("is now linked"), feito.corpo.constData());
        // The account has no lists yet, so the page also says where to add one.
        QVERIFY(feito.corpo.contains("add one in Lists"));
        // Asked as the device, not as the browser: this shows that the link reached the service
        // and is not just a message on the page.
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-tv"}}).estado, 200);
        // Used once.
        const auto outra = p.portal.post(QStringLiteral("/account/link"), {{QStringLiteral("code"), codigo}});
        QCOMPARE(outra.estado, 403);
        QVERIFY(outra.corpo.contains("aviso-erro"));
    }

    // The pairing QR code's link on a new server: create the owner, then the
    // link page with the code filled in.
    void ligacaoDoQrNaPrimeiraVisita() {
        BancadaConta b;
        b.reclamar(QStringLiteral("zna-windows-tv"));
        const QString codigo = b.codigo(QStringLiteral("zna-windows-tv"));
        PortalTeste portal(b.endereco());
        // The code arrives in the address and must be passed on inside the form, or it would be
        // lost when the owner is created.
        const auto pagina = portal.get(QStringLiteral("/account/login?code=") + codigo);
        QVERIFY(pagina.corpo.contains("action=\"/account/create\""));
        QVERIFY(pagina.corpo.contains(("name=\"code\" value=\"" + codigo + "\"").toUtf8()));
        const auto criada = portal.post(QStringLiteral("/account/create"), {{QStringLiteral("code"), codigo},
                                                                           {QStringLiteral("login"), dono},
                                                                           {QStringLiteral("senha"), senhaDono},
                                                                           {QStringLiteral("senha2"), senhaDono}});
        QCOMPARE(criada.estado, 303);
        // Creating the owner leads straight to the link page with the same code, instead of the
        // usual start.
        QCOMPARE(criada.cabecalho("Location"), (QStringLiteral("/account/link?code=") + codigo).toUtf8());
        const auto ligar = portal.get(QString::fromUtf8(criada.cabecalho("Location")));
        QVERIFY(ligar.corpo.contains(("value=\"" + codigo + "\"").toUtf8()));
        // Opening the link page only fills the code in; the device is linked when the form is
        // sent.
        portal.ligar(codigo);
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-tv"}}).estado, 200);
    }

    // The code a linked device shows for the portal opens its account without
    // a password, once; a linking-screen code does not.
    void codigoDoAparelhoAbreAConta() {
        BancadaConta b;
        { PortalComDono p(b); }
        // Another browser signs in and links the device first, since a portal code opens the
        // account the device is linked to.
        PortalTeste primeiro(b.endereco());
        primeiro.entrar(dono, senhaDono);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        primeiro.ligar(b.codigo(QStringLiteral("zna-windows-tv")));

        PortalTeste telemovel(b.endereco());
        // With true the bench asks for the linking screen's code, and with false, further down,
        // for the portal's. The page must not offer a sign-in for the first kind.
        const QString entrada = b.codigo(QStringLiteral("zna-windows-tv"), true);
        QVERIFY(!telemovel.get(QStringLiteral("/account/login?code=") + entrada).corpo.contains("/account/login-code"));
        const QString codigo = b.codigo(QStringLiteral("zna-windows-tv"), false);
        const auto oferta = telemovel.get(QStringLiteral("/account/login?code=") + codigo);
        QVERIFY(oferta.corpo.contains("action=\"/account/login-code\""));
        // The code is part of this page's address, and the header stops the browser from passing
        // that address on to wherever it goes next.
        QCOMPARE(oferta.cabecalho("Referrer-Policy"), QByteArray("no-referrer"));
        const auto aberta = telemovel.post(QStringLiteral("/account/login-code"), {{QStringLiteral("code"), codigo}});
        QCOMPARE(aberta.estado, 303);
        // The phone never sent a password, yet it is now signed in.
        QCOMPARE(telemovel.get(QStringLiteral("/account/lists")).estado, 200);
        PortalTeste outro(b.endereco());
        outro.get(QStringLiteral("/account/login"));
        // A third browser tries the portal code that was just used, then the linking code. The
        // second is posted directly, because hiding the form on the page would not by itself stop
        // it.
        QCOMPARE(outro.post(QStringLiteral("/account/login-code"), {{QStringLiteral("code"), codigo}}).estado, 403);
        QCOMPARE(outro.post(QStringLiteral("/account/login-code"), {{QStringLiteral("code"), entrada}}).estado, 403);
    }

    void codigosErradosLimitados() {
        BancadaConta b;
        PortalComDono p(b);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        const QString certo = b.codigo(QStringLiteral("zna-windows-tv"));
        p.portal.get(QStringLiteral("/account/link"));
        for (int i = 0; i < 5; ++i) {
            // Adds 7 to 11 to the right code and wraps at a million, so the result is never the
            // right code and always has six digits. For 999995 and i = 0: 1,000,002 % 1,000,000 =
            // 2, padded to "000002".
            const QString errado = QStringLiteral("%1").arg((certo.toInt() + 7 + i) % 1'000'000, 6, 10, QLatin1Char('0'));
            QCOMPARE(p.portal.post(QStringLiteral("/account/link"), {{QStringLiteral("code"), errado}}).estado, 403);
        }
        // The right code is refused as well once five wrong ones were tried, so the limit is
        // applied before the code is looked at.
        const auto r = p.portal.post(QStringLiteral("/account/link"), {{QStringLiteral("code"), certo}});
        QCOMPARE(r.estado, 429);
        QVERIFY(r.corpo.contains("Too many attempts"));
    }

    // --- lists ---------------------------------------------------------------------------------

    void listasPeloPortal() {
        BancadaConta b;
        PortalComDono p(b);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        p.portal.ligar(b.codigo(QStringLiteral("zna-windows-tv")));
        const QString id = p.portal.adicionarPainel(QStringLiteral("Sala"), QStringLiteral("http://painel.lan:8080"),
                                                    QStringLiteral("ana"), QStringLiteral("senha-1"));
        const QString m3u = p.portal.adicionarM3u(QStringLiteral("Lista"), QStringLiteral("http://m3u.lan/l.m3u?token=abc"),
                                                  QStringLiteral("http://m3u.lan/guia.xml"));
        // Asks the service again at each call, as the linked device, so each check sees the state
        // after the latest form. It returns a copy, which stays valid after the answer it was
        // taken from is gone.
        auto listas = [&] {
            return b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}}).json()["listas"];
        };
        QCOMPARE(listas().size(), 2u);
        // The lists come in the order they were added: the panel is 0 and the M3U list is 1. The
        // later checks by index rely on this.
        QCOMPARE(texto(listas()[0], "xtream_password"), QStringLiteral("senha-1"));
        QCOMPARE(texto(listas()[1], "m3u_url"), QStringLiteral("http://m3u.lan/l.m3u?token=abc"));

        // An edit that leaves the password empty keeps it.
        p.portal.get(QStringLiteral("/account/lists/edit?id=") + id);
        // The name and the port change while the password field is empty. The checks after it show
        // that the new values were saved and the old password survived.
        QCOMPARE(p.portal.post(QStringLiteral("/account/lists/edit"), {{QStringLiteral("id"), id},
                                                                      {QStringLiteral("nome"), QStringLiteral("Sala grande")},
                                                                      {QStringLiteral("servidor"), QStringLiteral("http://painel.lan:9090")},
                                                                      {QStringLiteral("utilizador"), QStringLiteral("ana")},
                                                                      {QStringLiteral("senha"), QString()}})
                     .estado,
                 303);
        QCOMPARE(texto(listas()[0], "nome"), QStringLiteral("Sala grande"));
        QCOMPARE(texto(listas()[0], "xtream_servidor"), QStringLiteral("http://painel.lan:9090"));
        QCOMPARE(texto(listas()[0], "xtream_password"), QStringLiteral("senha-1"));
        // The page never shows a password or the address's token.
        const auto pagina = p.portal.get(QStringLiteral("/account/lists"));
        QVERIFY(!pagina.corpo.contains("senha-1"));
        QVERIFY(!pagina.corpo.contains("token=abc"));

        QCOMPARE(p.portal.post(QStringLiteral("/account/lists/toggle"), {{QStringLiteral("id"), id}, {QStringLiteral("ligar"), QStringLiteral("0")}})
                     .estado,
                 303);
        // A list that is switched off is still handed to the device, marked as off; the count
        // further down is still 2.
        QVERIFY(!listas()[0]["ligada"].get<bool>());
        // A wrong server is refused and adds nothing.
        p.portal.get(QStringLiteral("/account/lists"));
        const auto errado = p.portal.post(QStringLiteral("/account/lists/add"), {{QStringLiteral("tipo"), QStringLiteral("xtream")},
                                                                                {QStringLiteral("nome"), QStringLiteral("X")},
                                                                                {QStringLiteral("servidor"), QStringLiteral("ftp://x")},
                                                                                {QStringLiteral("utilizador"), QStringLiteral("u")},
                                                                                {QStringLiteral("senha"), QStringLiteral("p")}});
        QCOMPARE(errado.estado, 400);
        QVERIFY(errado.corpo.contains("http:// or https://"));
        QCOMPARE(listas().size(), 2u);
        p.portal.get(QStringLiteral("/account/lists"));
        QCOMPARE(p.portal.post(QStringLiteral("/account/lists/remove"), {{QStringLiteral("id"), m3u}}).estado, 303);
        QCOMPARE(listas().size(), 1u);
    }

    // SQL goes through prepared statements only: what looks like SQL or markup
    // is kept and handed back as typed, and the pages draw it as text.
    void valoresHostisGuardadosTalComoVieram() {
        // Each value is built to break out of a different place: this one closes an SQL string and
        // carries a script tag, and the next has double quotes, which would also end an HTML
        // attribute.
        const QString nome = QStringLiteral("Sala'); DROP TABLE listas; -- <script>alert(1)</script>");
        const QString utilizador = QStringLiteral("ana\" OR \"1\"=\"1");
        const QString senha = QStringLiteral("p'; DELETE FROM contas WHERE ''='");
        const QString login = QStringLiteral("robert'); DROP TABLE contas;--");
        BancadaConta b;
        PortalTeste portal(b.endereco());
        // The owner's own login and password are hostile too, so the accounts table is put through
        // the same test as the lists.
        portal.criarDono(login, senha);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        portal.ligar(b.codigo(QStringLiteral("zna-windows-tv")));
        portal.adicionarPainel(nome, QStringLiteral("http://painel.lan"), utilizador, senha);
        const Json lista =
            b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}}).json()["listas"][0];
        // Compared whole, so a value that was escaped, trimmed or doubled in storage would fail.
        QCOMPARE(texto(lista, "nome"), nome);
        QCOMPARE(texto(lista, "xtream_utilizador"), utilizador);
        QCOMPARE(texto(lista, "xtream_password"), senha);
        const auto pagina = portal.get(QStringLiteral("/account/lists"));
        QVERIFY(!pagina.corpo.contains("<script>alert(1)</script>"));
        // The name must be on the page in escaped form. Without this check, a page that left the
        // list out would pass the one before it.
        QVERIFY(pagina.corpo.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
        QVERIFY(portal.get(QStringLiteral("/account/settings")).corpo.contains("robert&#39;); DROP TABLE contas;--"));
        PortalTeste outro(b.endereco());
        // Signing in from a new browser shows that the accounts table still exists and that the
        // password is compared exactly as it was typed.
        outro.entrar(login, senha);
    }

    void segredosSeladosNaBase() {
        BancadaConta b;
        PortalComDono p(b);
        // The secrets are unusual texts, so finding one in the database can only mean that it was
        // stored readable.
        const QString senha = QStringLiteral("Painel-Segredo-4711");
        const QString token = QStringLiteral("tok-m3u-9931");
        const QString chave = QStringLiteral("ChaveLegendas-5512");
        p.portal.adicionarPainel(QStringLiteral("Sala"), QStringLiteral("http://painel.lan"), QStringLiteral("ana"), senha);
        // Here the secret is part of an address, which is why the whole M3U address has to be
        // sealed and not only the password fields.
        p.portal.adicionarM3u(QStringLiteral("Lista"), QStringLiteral("http://m3u.lan/l.m3u?password=") + token);
        p.portal.get(QStringLiteral("/account/settings"));
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/subtitles"), {{QStringLiteral("chave"), chave},
                                                                              {QStringLiteral("base"), QString()}})
                     .estado,
                 303);
        // Read only after all the secrets have been stored; a secret saved later would escape the
        // search.
        const QByteArray base = conteudoDaBase(b);
        // Guards against the checks below passing on nothing: a text that was never read contains
        // no secrets. The PostgreSQL text holds only a few columns, so no size is asked of it.
        QVERIFY(base.size() > 1000 || BancadaConta::emPostgres());
        for (const QString &segredo : {senha, token, chave, senhaDono}) {
            const QByteArray claro = segredo.toUtf8();
            QVERIFY2(!base.contains(claro), qPrintable(segredo));
            // An encoded secret is as good as a readable one, so hexadecimal in either case and
            // both Base64 alphabets are searched for as well.
            QVERIFY(!base.contains(claro.toHex()));
            QVERIFY(!base.toLower().contains(claro.toHex().toLower()));
            QVERIFY(!base.contains(claro.toBase64()));
            QVERIFY(!base.contains(claro.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
        }
        // The owner's password is an Argon2id hash.
        QVERIFY(base.contains("$argon2id$"));
    }

    // --- devices and settings ---------------------------------------------------------------

    void aparelhosPeloPortal() {
        BancadaConta b;
        PortalComDono p(b);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        p.portal.ligar(b.codigo(QStringLiteral("zna-windows-tv")));
        // The device claims again after being linked, and the key it gets back is what the
        // portal's forms use to name it.
        const QString chave = b.reclamar(QStringLiteral("zna-windows-tv"));
        const auto pagina = p.portal.get(QStringLiteral("/account/devices"));
        QVERIFY(pagina.corpo.contains("Computer"));
        QVERIFY(pagina.corpo.contains("Seen just now"));
        // One device is linked, and a new account allows five.
        QVERIFY(pagina.corpo.contains("1 of 5"));
        // Names and last-seen times, never device ids.
        QVERIFY(!pagina.corpo.contains("zna-windows"));
        QCOMPARE(p.portal.post(QStringLiteral("/account/devices/rename"), {{QStringLiteral("chave"), chave},
                                                                          {QStringLiteral("nome"), QStringLiteral("Televisão da sala")}})
                     .estado,
                 303);
        // The new name has an accented letter, so this also checks that the form's encoding
        // reaches the device intact.
        const Json lista = b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-tv"}}).json()["devices"];
        QCOMPARE(texto(lista[0], "nome"), QStringLiteral("Televisão da sala"));
        p.portal.get(QStringLiteral("/account/devices"));
        QCOMPARE(p.portal.post(QStringLiteral("/account/devices/remove"), {{QStringLiteral("chave"), chave}}).estado, 303);
        // After the removal the device no longer belongs to an account, and the service tells it
        // so by this error code.
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-tv"}}).codigoErro(),
                 QStringLiteral("account_not_found"));
    }

    void definicoesDaConta() {
        BancadaConta b;
        PortalComDono p(b);
        b.reclamar(QStringLiteral("zna-windows-tv"));
        p.portal.ligar(b.codigo(QStringLiteral("zna-windows-tv")));
        p.portal.get(QStringLiteral("/account/settings"));
        // A limit of 0 is refused and 2 is accepted. The device is then asked for the limit, to
        // show that the accepted value was the one stored.
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/limit"), {{QStringLiteral("limite"), QStringLiteral("0")}}).estado,
                 400);
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/limit"), {{QStringLiteral("limite"), QStringLiteral("2")}}).estado,
                 303);
        QCOMPARE(b.get(QStringLiteral("account-devices"), {{"device_id", "zna-windows-tv"}}).json()["device_limit"].get<int>(),
                 2);
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/subtitles"),
                               {{QStringLiteral("chave"), QStringLiteral("os-token")},
                                {QStringLiteral("base"), QStringLiteral("vip-api.opensubtitles.com")}})
                     .estado,
                 303);
        const Json token = b.get(QStringLiteral("account-legendas-token"), {{"device_id", "zna-windows-tv"}}).json();
        // The device receives the key in readable form, while the settings page must never show
        // it, not even to the owner.
        QCOMPARE(texto(token["conta"], "token"), QStringLiteral("os-token"));
        QVERIFY(!p.portal.get(QStringLiteral("/account/settings")).corpo.contains("os-token"));

        // Taken from the bench's clock in UTC, as the service runs on that clock and not on the
        // computer's. If it stands at 23:00 on 31 May, this gives 1 June in year-month-day form.
        const QString amanha = QDateTime::fromMSecsSinceEpoch(b.relogio().agoraMs(), Qt::UTC).date().addDays(1).toString(Qt::ISODate);
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/messages/add"),
                               {{QStringLiteral("texto"), QStringLiteral("Manutenção às 3h")}, {QStringLiteral("ate"), amanha}})
                     .estado,
                 303);
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/messages/add"),
                               {{QStringLiteral("texto"), QStringLiteral("Ontem")}, {QStringLiteral("ate"), QStringLiteral("2001-01-01")}})
                     .estado,
                 400);
        const Json mensagens = b.get(QStringLiteral("account-messages"), {{"device_id", "zna-windows-tv"}}).json()["mensagens"];
        // Only the message with a future date is there; the one refused with 400 left nothing
        // behind.
        QCOMPARE(mensagens.size(), 1u);
        QCOMPARE(texto(mensagens[0], "texto"), QStringLiteral("Manutenção às 3h"));

        // A logo address that is not a web address refuses the whole card. The same card without
        // the logo is accepted next, so the other fields were not the reason.
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/card"),
                               {{QStringLiteral("nome"), QStringLiteral("TV da Esquina")},
                                {QStringLiteral("email"), QStringLiteral("ola@esquina.pt")},
                                {QStringLiteral("telegram"), QStringLiteral("@esquina")},
                                {QStringLiteral("logo"), QStringLiteral("javascript:alert(1)")}})
                     .estado,
                 400);
        QCOMPARE(p.portal.post(QStringLiteral("/account/settings/card"),
                               {{QStringLiteral("nome"), QStringLiteral("TV da Esquina")},
                                {QStringLiteral("email"), QStringLiteral("ola@esquina.pt")},
                                {QStringLiteral("telegram"), QStringLiteral("@esquina")}})
                     .estado,
                 303);
        const Json cartao = b.get(QStringLiteral("account-reseller-card"), {{"device_id", "zna-windows-tv"}}).json();
        QCOMPARE(texto(cartao, "nome"), QStringLiteral("TV da Esquina"));
        QCOMPARE(texto(cartao, "telegram"), QStringLiteral("@esquina"));
    }

    void paginaNaLinguaPedida() {
        BancadaConta b;
        PortalTeste portal(b.endereco());
        // Portuguese has the highest weight in the header, ahead of English at 0.5.
        const auto pt = portal.get(QStringLiteral("/account/login"), {{"Accept-Language", "pt-PT,pt;q=0.9,en;q=0.5"}});
        QVERIFY(pt.corpo.contains("Criar a conta do dono"));
        QVERIFY(pt.corpo.contains("<html lang=\"pt\">"));
        // The language in the address wins over the browser's header, which here asks only for
        // Portuguese.
        const auto en = portal.get(QStringLiteral("/account/login?lang=en"), {{"Accept-Language", "pt"}});
        QVERIFY(en.corpo.contains("Create the owner account"));
        // The choice stays (the cookie), whatever the browser says.
        QVERIFY(portal.get(QStringLiteral("/account/login"), {{"Accept-Language", "pt"}}).corpo.contains("Create the owner"));
    }

    // --- what a request may be ---------------------------------------------------------------

    void corpoGrandeDemaisRecusado_data() {
        // One row goes to a device function and one to the portal, as both must apply the limit to
        // a body.
        QTest::addColumn<QString>("caminho");
        QTest::newRow("função") << QStringLiteral("/functions/v1/device-claim-key");
        QTest::newRow("portal") << QStringLiteral("/account/create");
    }

    void corpoGrandeDemaisRecusado() {
        QFETCH(QString, caminho);
        BancadaConta b;
        const qint64 tamanho = 20LL * 1024 * 1024;
        // Announces 20 × 1,024 × 1,024 = 20,971,520 bytes, the amount that trocaCrua then offers,
        // so the request is honest about its length and is refused for its size alone.
        const QByteArray cabeca = "POST " + caminho.toUtf8() +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(tamanho) + "\r\n\r\n";
        const QByteArray resposta = trocaCrua(b.servico().porta(), cabeca, tamanho);
        QVERIFY2(resposta.startsWith("HTTP/1.1 413"), resposta.left(200).constData());
        // The same through Qt's own client.
        const auto r = zuna::teste::pedirHttp("POST", QUrl(b.endereco() + caminho), QByteArray(tamanho, '{'),
                                              {{"Content-Type", "application/json"}});
        // The server may answer and close while this client is still sending. The client then
        // reports a network error instead of the 413, so either outcome counts as refused.
        QVERIFY2(r.estado == 413 || r.erro != QNetworkReply::NoError, qPrintable(QString::number(r.estado)));
        // The service goes on answering.
        QCOMPARE(b.post(QStringLiteral("device-pair-key"), {{"device_id", "x"}}).codigoErro(),
                 QStringLiteral("device_unknown"));
    }

    void pedidosMalFormadosRecusados() {
        BancadaConta b;
        // 100,000 arrays, one inside the other, all properly closed: the text is well-formed and
        // quite small, so only its depth can be the reason to refuse it. A parser that calls
        // itself for each level could run out of stack here.
        const QByteArray fundo = QByteArray(100'000, '[') + QByteArray(100'000, ']');
        const auto r = zuna::teste::pedirHttp("POST", b.funcao(QStringLiteral("cloud-sync")), fundo,
                                              {{"Content-Type", "application/json"}});
        QCOMPARE(r.estado, 400);
        QCOMPARE(r.codigoErro(), QStringLiteral("json_invalido"));
        // The body comes in chunks with no Content-Length, and the last chunk never arrives. The
        // answer must come from the headers alone; a server that waited for the end would run into
        // the time limit.
        const QByteArray emPedacos = trocaCrua(b.servico().porta(),
                                               "POST /functions/v1/cloud-sync HTTP/1.1\r\nHost: x\r\n"
                                               "Transfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n");
        QVERIFY2(emPedacos.startsWith("HTTP/1.1 411"), emPedacos.left(100).constData());
        // A single header of 80,000 characters, with no body, tests the limit on the head
        // separately from the one on the body.
        const QByteArray cabecaEnorme = trocaCrua(
            b.servico().porta(), "GET /account/login HTTP/1.1\r\nHost: x\r\nX-Longo: " + QByteArray(80'000, 'a') + "\r\n\r\n");
        QVERIFY2(cabecaEnorme.startsWith("HTTP/1.1 431"), cabecaEnorme.left(100).constData());
        // Two requests on one connection: the guard follows them both.
        const QByteArray dois = trocaCrua(b.servico().porta(),
                                          "POST /functions/v1/device-pair-key HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"
                                          "GET /functions/v1/nada HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY2(dois.startsWith("HTTP/1.1 400"), dois.left(100).constData());
        // A new request still gets a normal answer after the malformed ones: 404 for a function
        // that does not exist.
        QCOMPARE(b.get(QStringLiteral("nada"), {}).estado, 404);
    }
};

// Starts the tests with an event loop but no graphical interface, so they run on a machine without
// a display. The include after it brings in the code that moc generates, needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestePortalConta)
#include "teste_portal_conta.moc"
