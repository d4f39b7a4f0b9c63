// The account's functions over real HTTP: the lists and their switch and
// expiry, the provider's messages and card, leaving the provider, the subtitle
// key, cloud sync, the shared title index, skip segments, the update check,
// and what one account's devices can reach of another's.
#include "bancada_conta.h"

#include "servico_conta/contas_conta.h"
#include "servico_conta/fornecedor_conta.h"
#include "servico_conta/listas_conta.h"

#include <QFile>
#include <QTest>

using zuna::teste::BancadaConta;
using zuna::teste::RespostaHttpTeste;
using Json = nlohmann::ordered_json;
namespace conta = zuna::conta;

namespace {

// Gives a null QString when the key is absent or holds something other than a string, so null,
// missing and wrong type look alike here. A test that must tell them apart has to look at the JSON
// itself. The contains() check comes first because operator[] on a const nlohmann object may not
// be used with a missing key.
QString texto(const Json &j, const char *chave) {
    return j.contains(chave) && j[chave].is_string() ? QString::fromStdString(j[chave].get<std::string>()) : QString();
}

// Compact dump used to compare whole replies. The ordered_json type keeps keys as they came, so
// these comparisons pin the order of the fields as well as their values. On a single value it also
// shows the JSON type: a boolean gives true, a string would give "true" in quotes.
QString d(const Json &j) {
    return QString::fromStdString(j.dump());
}

// Milliseconds since the epoch as UTC text with three decimals and a final Z: 1767261600000
// becomes 2026-01-01T10:00:00.000Z. Both the items sent and the times expected in replies go
// through here.
QString iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// One sync item as a device sends it. The content is itself JSON carried as text, so a test passes
// "[\"a\"]" and the service is expected to hand back the same characters.
Json item(const char *perfil, const char *sufixo, const QString &conteudo, qint64 ms) {
    return {{"perfil_id", perfil},
            {"sufixo", sufixo},
            {"conteudo", conteudo.toStdString()},
            {"atualizado_em", iso(ms).toStdString()}};
}

// The account's items of a reply, as "perfil/sufixo=conteudo", in order.
QStringList itens(const RespostaHttpTeste &r) {
    QStringList l;
    // The named copy keeps the parsed body alive for the whole loop. The reply must carry "itens",
    // since a const lookup does not create the key; a presence-only reply has none and cannot be
    // passed here.
    const Json j = r.json();
    for (const auto &i : j["itens"]) {
        l << QStringLiteral("%1/%2=%3").arg(texto(i, "perfil_id"), texto(i, "sufixo"), texto(i, "conteudo"));
    }
    return l;
}

// A linked device on the account, ready to sync.
struct Casa {
    // Held by reference, so the bench has to be declared before the Casa and outlive it.
    BancadaConta &b;
    QString conta;
    // Creates the account at once. Tests with a single account take the default login; a test with
    // two on the same bench gives each its own.
    explicit Casa(BancadaConta &bancada, const QString &login = QStringLiteral("dono@casa.pt"))
        : b(bancada), conta(bancada.novaConta(login)) {}
    void ligar(const QString &id) { b.ligar(id, conta); }
};

// A full sync pass. The profile in use is sent even when nobody is watching, as JSON null, which
// is what the default argument becomes. The reply lists what the account holds after the pass, so
// sending an empty array is also the way to read the stored state.
RespostaHttpTeste sincronizar(BancadaConta &b, const QString &id, const Json &itensEnviados,
                              const Json &perfil = nullptr) {
    return b.post(QStringLiteral("cloud-sync"),
                  {{"device_id", id.toStdString()}, {"itens", itensEnviados}, {"perfil_em_uso", perfil}});
}

// The light form of the same call: so_presenca makes it report only the profile in use, with no
// items either way. A null profile withdraws what the device had reported before.
RespostaHttpTeste presenca(BancadaConta &b, const QString &id, const Json &perfil) {
    return b.post(QStringLiteral("cloud-sync"),
                  {{"device_id", id.toStdString()}, {"so_presenca", true}, {"perfil_em_uso", perfil}});
}

// Profiles in use on the account's other devices, as "perfil@aparelho", for example p1@desktop.
// The asking device's own profile is not expected in the list.
QStringList perfisEmUso(const RespostaHttpTeste &r) {
    QStringList l;
    const Json j = r.json();
    for (const auto &p : j["perfis_em_uso"]) {
        l << texto(p, "perfil_id") + QLatin1Char('@') + texto(p, "aparelho");
    }
    return l;
}

// One index row in its wire form: a positional array, not an object. The tmdb argument is Json so
// that a title without a record can be sent as null. The fifth place is sent as 1 and comes back
// as 2 once two devices have agreed on the row, and the last place is the day, which the service
// also returns.
Json linha(const char *tipo, const char *chave, const Json &tmdb, int origem, int dia = 20000) {
    return Json::array({tipo, chave, tmdb, origem, 1, dia});
}

} // namespace

// Each test builds its own BancadaConta, so no account, device or clock change passes from one to
// the next and they can run in any order. Requests go in as a device would send them, while
// comContexto reaches the service's state directly for what the tests set up or read back outside
// those endpoints.
class TesteFuncoesConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- lists ---------------------------------------------------------------------------

    void listasChegamAoAparelhoLigado() {
        BancadaConta b;
        Casa casa(b);
        // The address is given with a final slash on purpose: the reply below is expected without
        // it, so a client can append its own path.
        const QString painel = b.adicionarPainel(casa.conta, QStringLiteral("Sala"), QStringLiteral("http://painel.lan:8080/"),
                                                 QStringLiteral("ana"), QStringLiteral("s3gredo"));
        const QString m3u = b.adicionarM3u(casa.conta, QStringLiteral("Lista"),
                                           QStringLiteral("http://m3u.lan/get.php?username=ana&password=x"),
                                           QStringLiteral("http://m3u.lan/xmltv.php"));
        // A claimed device that belongs to no account and a device never seen get different codes,
        // account_not_found and device_unknown. A player can then tell that it has to be linked
        // from the case where the service does not know it at all.
        b.reclamar(QStringLiteral("zna-windows-solto"));
        QCOMPARE(b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-solto"}}).codigoErro(),
                 QStringLiteral("account_not_found"));
        QCOMPARE(b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-nunca"}}).codigoErro(),
                 QStringLiteral("device_unknown"));

        casa.ligar(QStringLiteral("zna-windows-tv"));
        const auto r = b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(r.estado, 200);
        const Json listas = r.json()["listas"];
        QCOMPARE(listas.size(), 2u);
        // Lists come back in the order they were added, the panel before the M3U, so the checks
        // can go by index.
        QCOMPARE(texto(listas[0], "id"), painel);
        QCOMPARE(texto(listas[0], "nome"), QStringLiteral("Sala"));
        QCOMPARE(texto(listas[0], "tipo"), QStringLiteral("xtream"));
        QCOMPARE(texto(listas[0], "xtream_servidor"), QStringLiteral("http://painel.lan:8080"));
        QCOMPARE(texto(listas[0], "xtream_utilizador"), QStringLiteral("ana"));
        QCOMPARE(texto(listas[0], "xtream_password"), QStringLiteral("s3gredo"));
        // Dumping the value proves that it is a real JSON boolean; the text "true" or the number 1
        // would not match.
        QCOMPARE(d(listas[0]["ligada"]), QStringLiteral("true"));
        QCOMPARE(d(listas[0]["do_provider"]), QStringLiteral("false"));
        QCOMPARE(texto(listas[1], "id"), m3u);
        QCOMPARE(texto(listas[1], "tipo"), QStringLiteral("m3u"));
        QCOMPARE(texto(listas[1], "m3u_url"), QStringLiteral("http://m3u.lan/get.php?username=ana&password=x"));
        QCOMPARE(texto(listas[1], "epg_url"), QStringLiteral("http://m3u.lan/xmltv.php"));
    }

    void listaLigadaEDesligada() {
        BancadaConta b;
        Casa casa(b);
        const QString id = b.adicionarPainel(casa.conta, QStringLiteral("Sala"), QStringLiteral("http://p.lan"),
                                             QStringLiteral("u"), QStringLiteral("p"));
        casa.ligar(QStringLiteral("zna-windows-tv"));
        // Takes the whole body, so the cases below can leave out a field or give it the wrong
        // type.
        auto patch = [&](const Json &corpo) { return b.patch(QStringLiteral("account-lists"), corpo); };
        const auto r = patch({{"device_id", "zna-windows-tv"}, {"id", id.toStdString()}, {"ligar", false}});
        QCOMPARE(r.estado, 200);
        // The list is still delivered when it is off, with ligada false. Switching off changes the
        // flag and does not remove the list from the reply, which is what lets a device switch it
        // on again.
        const auto listas = b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(d(listas.json()["listas"][0]["ligada"]), QStringLiteral("false"));
        QCOMPARE(patch({{"device_id", "zna-windows-tv"}, {"id", id.toStdString()}, {"ligar", true}}).estado, 200);
        QCOMPARE(d(b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}})
                       .json()["listas"][0]["ligada"]),
                 QStringLiteral("true"));

        // The id is well formed but belongs to no list, so it is answered as not found and not as
        // a bad request.
        QCOMPARE(patch({{"device_id", "zna-windows-tv"}, {"id", "lnada"}, {"ligar", false}}).codigoErro(),
                 QStringLiteral("lista_nao_encontrada"));
        // A string where a boolean belongs is refused, and "campo" names the offending field. The
        // service must not read "nao" as true or false.
        const auto tipo = patch({{"device_id", "zna-windows-tv"}, {"id", id.toStdString()}, {"ligar", "nao"}});
        QCOMPARE(tipo.estado, 400);
        QCOMPARE(texto(tipo.json(), "campo"), QStringLiteral("ligar"));
        // Leaving out "ligar" is also a bad request; an absent value does not count as false,
        // which would switch a list off by accident.
        QCOMPARE(patch({{"device_id", "zna-windows-tv"}, {"id", id.toStdString()}}).estado, 400);
        // POST is not how a list is switched.
        QCOMPARE(b.post(QStringLiteral("account-lists"), {{"device_id", "zna-windows-tv"}}).estado, 405);
    }

    void validadeReportadaFicaNaLista() {
        BancadaConta b;
        Casa casa(b);
        const QString id = b.adicionarPainel(casa.conta, QStringLiteral("Sala"), QStringLiteral("http://p.lan"),
                                             QStringLiteral("u"), QStringLiteral("p"));
        casa.ligar(QStringLiteral("zna-windows-tv"));
        // Both values are Json so that the test can send null and wrong types, which typed
        // parameters would not let through.
        auto reportar = [&](const Json &exp, const Json &estado) {
            return b.post(QStringLiteral("account-xtream-expiry"), {{"device_id", "zna-windows-tv"},
                                                                    {"lista_id", id.toStdString()},
                                                                    {"exp_date", exp},
                                                                    {"status", estado}});
        };
        QCOMPARE(reportar(1'900'000'000, "Active").estado, 200);
        // Reads the list from the service's own state, because what is checked here is what was
        // stored and not only the status of the reply. It is a function so that each check sees
        // the list as it is at that moment.
        auto lida = [&] {
            return b.comContexto([&](conta::ContextoConta &c) { return conta::exigirLista(c, casa.conta, id); });
        };
        // The fallback of -1 turns an empty optional into a failed comparison that shows a value.
        QCOMPARE(lida().validade.value_or(-1), 1'900'000'000);
        QCOMPARE(lida().estadoValidade.value_or(QString()), QStringLiteral("Active"));
        // The moment of the report is stored beside the date, in the bench clock's milliseconds.
        // An exact match works because that clock has not been advanced between the report and
        // this read.
        QCOMPARE(lida().validadeEm.value_or(-1), b.relogio().agoraMs());
        // A null date is a valid report: it clears the date of 1900000000 stored above instead of
        // leaving it in place.
        QCOMPARE(reportar(nullptr, "Active").estado, 200);
        QVERIFY(!lida().validade);
        // Written as 1.5e9 this is a floating-point number in the JSON, so it is refused although
        // its value is whole. The next case does the same for a status that is not text.
        QCOMPARE(reportar(1.5e9, "Active").estado, 400);
        QCOMPARE(reportar(1, 7).estado, 400);
        QCOMPARE(b.post(QStringLiteral("account-xtream-expiry"),
                        {{"device_id", "zna-windows-tv"}, {"lista_id", "lnada"}, {"exp_date", nullptr}, {"status", "x"}})
                     .codigoErro(),
                 QStringLiteral("lista_nao_encontrada"));
    }

    // --- the provider ---------------------------------------------------------------

    void mensagensECartaoDoFornecedor() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-tv"));
        // Without a provider the two endpoints answer differently: messages are an empty list with
        // 200, while the card is an error with its own code.
        const auto vazio = b.get(QStringLiteral("account-messages"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(vazio.estado, 200);
        QCOMPARE(d(vazio.json()), QStringLiteral("{\"mensagens\":[]}"));
        QCOMPARE(b.get(QStringLiteral("account-reseller-card"), {{"device_id", "zna-windows-tv"}}).codigoErro(),
                 QStringLiteral("sem_revendedor"));

        // Taken once and reused, so that the expected creation and end times below are exact
        // although the clock moves on in between.
        const qint64 agora = b.relogio().agoraMs();
        b.comContexto([&](conta::ContextoConta &c) {
            conta::adicionarMensagem(c, casa.conta, QStringLiteral("Manutenção às 3h"), agora + 3'600'000);
            conta::adicionarMensagem(c, casa.conta, QStringLiteral("Novos canais"), agora + 86'400'000);
            conta::CartaoRevendedor cartao;
            cartao.nome = QStringLiteral("TV da Esquina");
            cartao.whatsapp = QStringLiteral("+351 912 345 678");
            cartao.logoUrl = QStringLiteral("https://esquina.pt/logo.png");
            conta::definirCartao(c, casa.conta, cartao);
        });
        // Lands exactly on the end of the first message, agora + 3600000. It must be gone by then,
        // so the end time is exclusive; the second runs to agora + 86400000 and stays.
        b.relogio().avancarMs(3'600'000);
        const auto m = b.get(QStringLiteral("account-messages"), {{"device_id", "zna-windows-tv"}});
        const Json mensagens = m.json()["mensagens"];
        QCOMPARE(mensagens.size(), 1u);
        QCOMPARE(texto(mensagens[0], "texto"), QStringLiteral("Novos canais"));
        QCOMPARE(texto(mensagens[0], "criada_em"), iso(agora));
        QCOMPARE(texto(mensagens[0], "ate"), iso(agora + 86'400'000));
        QVERIFY(!texto(mensagens[0], "id").isEmpty());

        const auto c = b.get(QStringLiteral("account-reseller-card"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(c.estado, 200);
        const Json cartao = c.json();
        QCOMPARE(texto(cartao, "nome"), QStringLiteral("TV da Esquina"));
        // Never set on this card. The helper gives an empty string for null as well as for a
        // missing field, so this check only excludes a made-up address; the telegram check below
        // is the one that requires the key to be there and to be null.
        QCOMPARE(texto(cartao, "email"), QString());
        QCOMPARE(texto(cartao, "whatsapp"), QStringLiteral("+351 912 345 678"));
        QVERIFY(cartao["telegram"].is_null());
        QCOMPARE(texto(cartao, "logo_url"), QStringLiteral("https://esquina.pt/logo.png"));
    }

    void sairDoFornecedorLevaOQueEleDeu() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-tv"));
        // Called in three states: before there is anything from a provider, with a provider, and
        // again after leaving.
        auto sair = [&] { return b.post(QStringLiteral("account-provider-leave"), {{"device_id", "zna-windows-tv"}}); };
        const auto semFornecedor = sair();
        QCOMPARE(semFornecedor.estado, 404);
        QCOMPARE(semFornecedor.codigoErro(), QStringLiteral("sem_provider"));

        const QString propria = b.adicionarPainel(casa.conta, QStringLiteral("Minha"), QStringLiteral("http://a.lan"),
                                                  QStringLiteral("u"), QStringLiteral("p"));
        // The last argument marks the list as the provider's. Only this mark sets it apart from
        // the account's own list, which must survive.
        b.adicionarPainel(casa.conta, QStringLiteral("Do fornecedor"), QStringLiteral("http://b.lan"), QStringLiteral("u"),
                          QStringLiteral("p"), true);
        b.comContexto([&](conta::ContextoConta &c) {
            conta::CartaoRevendedor cartao;
            cartao.nome = QStringLiteral("TV da Esquina");
            conta::definirCartao(c, casa.conta, cartao);
            // The end is a minute ahead and the clock is not advanced, so if the message is
            // missing afterwards it was leaving that removed it and not its expiry.
            conta::adicionarMensagem(c, casa.conta, QStringLiteral("Olá"), b.relogio().agoraMs() + 60'000);
        });
        QCOMPARE(sair().estado, 200);
        const auto listas = b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(listas.json()["listas"].size(), 1u);
        QCOMPARE(texto(listas.json()["listas"][0], "id"), propria);
        QCOMPARE(b.get(QStringLiteral("account-reseller-card"), {{"device_id", "zna-windows-tv"}}).codigoErro(),
                 QStringLiteral("sem_revendedor"));
        QCOMPARE(b.get(QStringLiteral("account-messages"), {{"device_id", "zna-windows-tv"}}).json()["mensagens"].size(),
                 0u);
        // Leaving a second time finds no provider again, so the first call left nothing behind
        // that still counts as one.
        QCOMPARE(sair().codigoErro(), QStringLiteral("sem_provider"));
    }

    void chaveDeLegendasDaConta() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-tv"));
        const auto nenhuma = b.get(QStringLiteral("account-legendas-token"), {{"device_id", "zna-windows-tv"}});
        QCOMPARE(nenhuma.estado, 200);
        // Having no key is a normal answer: 200 with a null "conta", not an error.
        QCOMPARE(d(nenhuma.json()), QStringLiteral("{\"conta\":null}"));
        // The key is sealed before it is stored, yet the device must receive the plain text. The
        // check on "token" therefore covers the way back as well: a reply that passed on the
        // stored form would not match.
        b.comContexto([&](conta::ContextoConta &c) {
            conta::definirChaveLegendas(c, casa.conta, conta::selar(c, QStringLiteral("chave-os-123")),
                                        QStringLiteral("vip-api.opensubtitles.com"));
        });
        const auto r = b.get(QStringLiteral("account-legendas-token"), {{"device_id", "zna-windows-tv"}});
        const Json j = r.json()["conta"];
        QCOMPARE(texto(j, "token"), QStringLiteral("chave-os-123"));
        // The expiry is counted from the moment of the request, one hour on the bench clock.
        QCOMPARE(texto(j, "expira_em"), iso(b.relogio().agoraMs() + 3'600'000));
        QCOMPARE(texto(j, "base_url"), QStringLiteral("vip-api.opensubtitles.com"));
    }

    // --- cloud sync ---------------------------------------------------------------------

    void sincronizacaoGuardaOMaisRecente() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        casa.ligar(QStringLiteral("zna-windows-quarto"));
        const qint64 t = 1'767'261'600'000; // 10:00:00.000 UTC
        const auto primeira = sincronizar(b, QStringLiteral("zna-windows-sala"),
                                          Json::array({item("_conta", "perfis", QStringLiteral("[\"p1\"]"), t),
                                                       item("p1", "favoritos", QStringLiteral("[\"a\"]"), t)}),
                                          "p1");
        QVERIFY2(primeira.estado == 200, primeira.corpo.constData());
        QCOMPARE(itens(primeira), (QStringList{QStringLiteral("_conta/perfis=[\"p1\"]"),
                                               QStringLiteral("p1/favoritos=[\"a\"]")}));
        // The other device: an older copy stays out, the same stamp too; a later one wins.
        const auto segunda = sincronizar(b, QStringLiteral("zna-windows-quarto"),
                                         Json::array({item("p1", "favoritos", QStringLiteral("[\"velho\"]"), t - 1),
                                                      item("_conta", "perfis", QStringLiteral("[\"igual\"]"), t),
                                                      item("p1", "progresso", QStringLiteral("{}"), t + 1)}));
        // The reply carries the winning versions, not an echo of what was sent. That is how this
        // device learns that its "velho" and "igual" were not kept.
        QCOMPARE(itens(segunda), (QStringList{QStringLiteral("_conta/perfis=[\"p1\"]"),
                                              QStringLiteral("p1/favoritos=[\"a\"]"),
                                              QStringLiteral("p1/progresso={}")}));
        const auto terceira =
            sincronizar(b, QStringLiteral("zna-windows-quarto"),
                        Json::array({item("p1", "favoritos", QStringLiteral("[\"b\"]"), t + 1)}));
        // Index 1 is p1/favoritos, in the same order as the replies above. One millisecond more
        // than the stored stamp is enough to replace it.
        QCOMPARE(itens(terceira)[1], QStringLiteral("p1/favoritos=[\"b\"]"));
        QCOMPARE(texto(terceira.json()["itens"][1], "atualizado_em"), QStringLiteral("2026-01-01T10:00:00.001Z"));
        // The profile the other device shows.
        QCOMPARE(perfisEmUso(terceira), QStringList{QStringLiteral("p1@desktop")});
    }

    void presencaExpiraELimpa() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        casa.ligar(QStringLiteral("zna-windows-quarto"));
        QCOMPARE(presenca(b, QStringLiteral("zna-windows-sala"), "p2").estado, 200);
        // A device that shows no profile still gets to see the others. The reply leaves "itens"
        // out altogether, so a player cannot mistake a presence call for an account with no items.
        const auto r = presenca(b, QStringLiteral("zna-windows-quarto"), nullptr);
        QCOMPARE(r.estado, 200);
        QVERIFY(!r.json().contains("itens"));
        QCOMPARE(perfisEmUso(r), QStringList{QStringLiteral("p2@desktop")});
        // The device's own profile is never among those in use elsewhere.
        QCOMPARE(perfisEmUso(presenca(b, QStringLiteral("zna-windows-sala"), "p2")), QStringList());
        // One millisecond past three minutes. The last report from the first device was just
        // before this line at the same clock time, so its age is now 180001 ms and p2 is no longer
        // shown.
        b.relogio().avancarMs(180'001);
        QCOMPARE(perfisEmUso(presenca(b, QStringLiteral("zna-windows-quarto"), nullptr)), QStringList());
        // A new report brings the profile back at once, and the null one below removes it at once,
        // without waiting for the three minutes.
        presenca(b, QStringLiteral("zna-windows-sala"), "p2");
        QCOMPARE(perfisEmUso(presenca(b, QStringLiteral("zna-windows-quarto"), nullptr)).size(), 1);
        presenca(b, QStringLiteral("zna-windows-sala"), nullptr);
        QCOMPARE(perfisEmUso(presenca(b, QStringLiteral("zna-windows-quarto"), nullptr)), QStringList());
    }

    // The bad items are raw bytes because some cannot be built with item(): one has an object as
    // its content and another is not an object at all. Each row also gives the path expected in
    // "campo", with index 1 because a good item always goes first.
    void passagemComItemInvalidoNaoGuardaNada_data() {
        QTest::addColumn<QByteArray>("invalido");
        QTest::addColumn<QString>("campo");
        // The id has the shape of an ordinary profile id, but this name is reserved and may not be
        // synced as a profile.
        QTest::newRow("perfil de família do aparelho")
            << QByteArray("{\"perfil_id\":\"xtream\",\"sufixo\":\"favoritos\",\"conteudo\":\"[]\","
                          "\"atualizado_em\":\"2026-01-01T10:00:00.000Z\"}")
            << "itens[1].perfil_id";
        QTest::newRow("sufixo com ponto")
            << QByteArray("{\"perfil_id\":\"p1\",\"sufixo\":\"a.b\",\"conteudo\":\"[]\","
                          "\"atualizado_em\":\"2026-01-01T10:00:00.000Z\"}")
            << "itens[1].sufixo";
        // Without a zone the moment is ambiguous, and the choice of the most recent copy depends
        // on comparing moments across devices.
        QTest::newRow("data sem zona")
            << QByteArray("{\"perfil_id\":\"p1\",\"sufixo\":\"sinais\",\"conteudo\":\"{}\","
                          "\"atualizado_em\":\"2026-01-01 10:00\"}")
            << "itens[1].atualizado_em";
        QTest::newRow("conteúdo em objeto")
            << QByteArray("{\"perfil_id\":\"p1\",\"sufixo\":\"sinais\",\"conteudo\":{},"
                          "\"atualizado_em\":\"2026-01-01T10:00:00Z\"}")
            << "itens[1].conteudo";
        // With no field to point at, the error names the item itself.
        QTest::newRow("item que não é objeto") << QByteArray("7") << "itens[1]";
    }

    void passagemComItemInvalidoNaoGuardaNada() {
        QFETCH(QByteArray, invalido);
        QFETCH(QString, campo);
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        // The valid item comes before the bad one, so a service that stored items as it read them
        // would already have kept it when it reached the error.
        const QByteArray corpo = "{\"device_id\":\"zna-windows-sala\",\"perfil_em_uso\":null,\"itens\":["
                                 "{\"perfil_id\":\"p1\",\"sufixo\":\"favoritos\",\"conteudo\":\"[1]\","
                                 "\"atualizado_em\":\"2026-01-01T10:00:00.000Z\"}," +
                                 invalido + "]}";
        // Sent as bytes, straight to the function's address, since the body is put together by
        // hand around the raw item.
        const auto r = zuna::teste::pedirHttp("POST", b.funcao(QStringLiteral("cloud-sync")), corpo);
        QCOMPARE(r.estado, 400);
        QCOMPARE(texto(r.json(), "campo"), campo);
        // An empty pass reads the account back. Nothing may be there, not even the good item: a
        // pass is stored whole or not at all.
        QCOMPARE(itens(sincronizar(b, QStringLiteral("zna-windows-sala"), Json::array())), QStringList());
    }

    void sincronizacaoSoParaAparelhosLigados() {
        BancadaConta b;
        // This device is claimed but not linked, and both forms of the call must refuse it.
        b.reclamar(QStringLiteral("zna-windows-solto"));
        QCOMPARE(sincronizar(b, QStringLiteral("zna-windows-solto"), Json::array()).codigoErro(),
                 QStringLiteral("account_not_found"));
        QCOMPARE(presenca(b, QStringLiteral("zna-windows-solto"), nullptr).codigoErro(),
                 QStringLiteral("account_not_found"));
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        // Neither the items nor the profile in use are given, so the pass is a bad request and is
        // not taken as an empty one.
        QCOMPARE(b.post(QStringLiteral("cloud-sync"), {{"device_id", "zna-windows-sala"}}).estado, 400);
        // A dot is refused in the profile in use, as it is in an item's suffix.
        QCOMPARE(sincronizar(b, QStringLiteral("zna-windows-sala"), Json::array(), "p.1").estado, 400);
    }

    // --- the shared title index -----------------------------------------------------------

    void indicePartilhadoPorListaDoFornecedor() {
        BancadaConta b;
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        casa.ligar(QStringLiteral("zna-windows-quarto"));
        const QString propria = b.adicionarPainel(casa.conta, QStringLiteral("Minha"), QStringLiteral("http://a.lan"),
                                                  QStringLiteral("u"), QStringLiteral("p"));
        const QString lista = b.adicionarPainel(casa.conta, QStringLiteral("Fornecedor"), QStringLiteral("http://b.lan"),
                                                QStringLiteral("u"), QStringLiteral("p"), true);
        auto enviar = [&](const QString &id, const QString &idLista, const Json &linhas) {
            return b.post(QStringLiteral("account-indice-tmdb"),
                          {{"device_id", id.toStdString()}, {"lista_id", idLista.toStdString()}, {"linhas", linhas}});
        };
        // Without a value the "desde" parameter is left out of the query altogether, which asks
        // for the whole index; a number asks only for rows changed after that sequence.
        auto ler = [&](const QString &id, std::optional<qint64> desde) {
            QList<QPair<QString, QString>> q{{QStringLiteral("device_id"), id}, {QStringLiteral("lista_id"), lista}};
            if (desde) {
                q.append({QStringLiteral("desde"), QString::number(*desde)});
            }
            return b.get(QStringLiteral("account-indice-tmdb"), q);
        };
        // The index is shared only for lists that came from a provider. The refusal depends on the
        // list and not on the rows, as it comes even with an empty batch.
        const auto naoFornecedor = enviar(QStringLiteral("zna-windows-sala"), propria, Json::array());
        QCOMPARE(naoFornecedor.estado, 403);
        QCOMPARE(naoFornecedor.codigoErro(), QStringLiteral("lista_sem_provider"));

        const auto vazio = ler(QStringLiteral("zna-windows-sala"), std::nullopt);
        QCOMPARE(d(vazio.json()), QStringLiteral("{\"v\":1,\"seq\":0,\"linhas\":[]}"));

        // Six rows go in and two are accepted. One bad row does not spoil the batch, unlike a sync
        // pass. A null record is accepted with origin 1 for "lost" but not with origin 2 for "x";
        // the others fail for an unknown type, an empty key and not being an array.
        const auto primeiro = enviar(QStringLiteral("zna-windows-sala"), lista,
                                     Json::array({linha("m", "matrix|1999", 603, 2), linha("s", "lost", nullptr, 1),
                                                  // Rows that do not read are not taken.
                                                  linha("m", "x", nullptr, 2), linha("x", "y", 5, 2),
                                                  Json::array({"m", "", 1, 2, 1, 1}), Json("texto")}));
        QCOMPARE(primeiro.estado, 200);
        QCOMPARE(d(primeiro.json()), QStringLiteral("{\"aceites\":2}"));
        const auto tudo = ler(QStringLiteral("zna-windows-quarto"), std::nullopt);
        // The sequence is 2 after two accepted rows, and the other device sees what the first one
        // sent.
        QCOMPARE(d(tudo.json()), QStringLiteral("{\"v\":1,\"seq\":2,\"linhas\":[[\"m\",\"matrix|1999\",603,2,1,20000],"
                                                "[\"s\",\"lost\",null,1,1,20000]]}"));
        QCOMPARE(d(ler(QStringLiteral("zna-windows-quarto"), 2).json()["linhas"]), QStringLiteral("[]"));

        // The other device: agrees on one row, finds the series by its record,
        // and offers a weaker answer that changes nothing.
        const auto segundo =
            enviar(QStringLiteral("zna-windows-quarto"), lista,
                   Json::array({linha("m", "matrix|1999", 603, 2, 20010), linha("s", "lost", 4607, 3),
                                linha("m", "matrix|1999", 999, 2)}));
        QCOMPARE(d(segundo.json()), QStringLiteral("{\"aceites\":2}"));
        // Asking from 2 returns both rows although they are not new: a changed row gets a new
        // sequence number, so a device that already had it receives the update.
        QCOMPARE(d(ler(QStringLiteral("zna-windows-sala"), 2).json()),
                 QStringLiteral("{\"v\":1,\"seq\":4,\"linhas\":[[\"m\",\"matrix|1999\",603,2,2,20010],"
                                "[\"s\",\"lost\",4607,3,1,20000]]}"));
        // A batch from beyond this sequence (the service's database was
        // replaced) gets everything again.
        QCOMPARE(ler(QStringLiteral("zna-windows-sala"), 99).json()["linhas"].size(), 2u);
    }

    void indiceTemLimiteDiario() {
        conta::LimitesConta limites;
        // Set before the bench is built, because the limits are passed to its constructor.
        limites.maximoLinhasDia = 3;
        BancadaConta b(limites);
        Casa casa(b);
        casa.ligar(QStringLiteral("zna-windows-sala"));
        const QString lista = b.adicionarPainel(casa.conta, QStringLiteral("Fornecedor"), QStringLiteral("http://b.lan"),
                                                QStringLiteral("u"), QStringLiteral("p"), true);
        auto enviar = [&](const Json &linhas) {
            return b.post(QStringLiteral("account-indice-tmdb"),
                          {{"device_id", "zna-windows-sala"}, {"lista_id", lista.toStdString()}, {"linhas", linhas}});
        };
        QCOMPARE(enviar(Json::array({linha("m", "a", 1, 2), linha("m", "b", 2, 2)})).estado, 200);
        // Two rows are already counted today, so these two would make four against a limit of
        // three. The answer is 429, not a smaller number of accepted rows.
        const auto muitas = enviar(Json::array({linha("m", "c", 3, 2), linha("m", "d", 4, 2)}));
        QCOMPARE(muitas.estado, 429);
        QCOMPARE(muitas.codigoErro(), QStringLiteral("limite_diario"));
        // A full day later the same batch fits again.
        b.relogio().avancarMs(86'400'000);
        QCOMPARE(enviar(Json::array({linha("m", "c", 3, 2), linha("m", "d", 4, 2)})).estado, 200);
    }

    // --- functions any copy of the player asks -----------------------------------------

    void segmentosConhecidosPeloFicheiro() {
        BancadaConta b;
        const QList<QPair<QString, QString>> episodio{
            {QStringLiteral("tmdb_id"), QStringLiteral("1399")}, {QStringLiteral("season"), QStringLiteral("1")},
            {QStringLiteral("episode"), QStringLiteral("2")}, {QStringLiteral("duration_ms"), QStringLiteral("3300000")}};
        const auto nada = b.get(QStringLiteral("intro-segments"), episodio);
        // Nothing known about the episode is a 204 with no body, which the player can tell from a
        // bad request.
        QCOMPARE(nada.estado, 204);
        QVERIFY(nada.corpo.isEmpty());
        // Written while the service is already running: the next request must see the file without
        // a restart. It has to be closed before that request so that the content has reached the
        // disk.
        QFile f(b.pasta() + QStringLiteral("/conta/segmentos.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[{\"tmdb_id\":1399,\"season\":1,\"episode\":2,\"inicio_ms\":60000,\"fim_ms\":90000,"
                "\"resumo\":{\"inicio_ms\":0,\"fim_ms\":30000},\"creditos\":{\"inicio_ms\":3200000}}]");
        f.close();
        const auto r = b.get(QStringLiteral("intro-segments"), episodio);
        QCOMPARE(r.estado, 200);
        // Only what the file gives is returned. The credits have a start and no end, and the reply
        // leaves fim_ms out instead of filling it in.
        QCOMPARE(d(r.json()), QStringLiteral("{\"inicio_ms\":60000,\"fim_ms\":90000,\"resumo\":{\"inicio_ms\":0,"
                                             "\"fim_ms\":30000},\"creditos\":{\"inicio_ms\":3200000}}"));
        // Another episode of the same series gets nothing. The duration is not sent here and the
        // answer is still 204, so it is optional, while the series id below is required and must
        // be a number.
        QCOMPARE(b.get(QStringLiteral("intro-segments"), {{"tmdb_id", "1399"}, {"season", "1"}, {"episode", "3"}}).estado,
                 204);
        QCOMPARE(b.get(QStringLiteral("intro-segments"), {{"season", "1"}, {"episode", "3"}}).estado, 400);
        QCOMPARE(b.get(QStringLiteral("intro-segments"), {{"tmdb_id", "x"}, {"season", "1"}, {"episode", "3"}}).estado,
                 400);
    }

    void atualizacaoSoComManifesto() {
        BancadaConta b;
        const QList<QPair<QString, QString>> pedido{{QStringLiteral("plataforma"), QStringLiteral("windows")},
                                                    {QStringLiteral("canal"), QStringLiteral("direto")},
                                                    {QStringLiteral("build"), QStringLiteral("10502")},
                                                    {QStringLiteral("idioma"), QStringLiteral("pt")}};
        // With no manifest the answer is simply that there is no update, so a player needs no
        // special case.
        QCOMPARE(d(b.get(QStringLiteral("app-update"), pedido).json()), QStringLiteral("{\"atualizar\":false}"));
        QFile f(b.pasta() + QStringLiteral("/conta/atualizacao.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first entry has a higher build but is for another platform, so picking the highest
        // build alone would fail. Of the older versions, 10509 is above the asking build 10502 and
        // is listed, while 10500 is below it and is dropped.
        f.write("[{\"plataforma\":\"android\",\"versao\":\"9\",\"build\":99999},"
                "{\"plataforma\":\"windows\",\"canal\":\"direto\",\"versao\":\"1.6.0\",\"build\":10600,"
                "\"obrigatoria\":true,\"url\":\"https://exemplo.pt/zuna.exe\",\"tamanho\":123,"
                "\"notas\":{\"pt\":[\"Mais rápido\"],\"en\":[\"Faster\"]},"
                "\"versoes\":[{\"versao\":\"1.5.9\",\"build\":10509,\"notas\":[\"Correções\"]},"
                "{\"versao\":\"1.5.0\",\"build\":10500,\"notas\":[\"Antiga\"]}]}]");
        f.close();
        const auto r = b.get(QStringLiteral("app-update"), pedido);
        QCOMPARE(r.estado, 200);
        // A field absent from the manifest, here sha256, comes back as null, and the notes are
        // reduced to the language asked for.
        QCOMPARE(d(r.json()),
                 QStringLiteral("{\"atualizar\":true,\"versao\":\"1.6.0\",\"build\":10600,\"obrigatoria\":true,"
                                "\"url\":\"https://exemplo.pt/zuna.exe\",\"sha256\":null,\"tamanho\":123,"
                                "\"notas\":[\"Mais rápido\"],\"versoes\":[{\"versao\":\"1.5.9\",\"build\":10509,"
                                "\"notas\":[\"Correções\"]}]}"));
        auto em = [&](const char *idioma, const char *build) {
            return b.get(QStringLiteral("app-update"), {{"plataforma", "windows"},
                                                        {"canal", "direto"},
                                                        {"build", build},
                                                        {"idioma", idioma}});
        };
        QCOMPARE(d(em("en", "10502").json()["notas"]), QStringLiteral("[\"Faster\"]"));
        // The same build as the manifest's is not an update; only a higher one is.
        QCOMPARE(d(em("pt", "10600").json()), QStringLiteral("{\"atualizar\":false}"));
        QCOMPARE(em("pt", "dez").estado, 400);
    }

    // --- one account's devices and another's -------------------------------------------

    void contaNaoVeOutra() {
        BancadaConta b;
        // Both accounts live on one bench, so they share the same service and the same stored
        // data. Ana's gets one of everything that the neighbour's device then tries to reach.
        Casa a(b, QStringLiteral("ana"));
        Casa v(b, QStringLiteral("vizinho"));
        a.ligar(QStringLiteral("zna-windows-ana"));
        v.ligar(QStringLiteral("zna-windows-viz"));
        // Marked as the provider's, so the index would be open to Ana. The neighbour's refusal
        // further down then comes from the list not being his and not from the kind of list.
        const QString listaAna = b.adicionarPainel(a.conta, QStringLiteral("Ana"), QStringLiteral("http://a.lan"),
                                                   QStringLiteral("ana"), QStringLiteral("senha-da-ana"), true);
        b.adicionarPainel(v.conta, QStringLiteral("Viz"), QStringLiteral("http://v.lan"), QStringLiteral("viz"),
                          QStringLiteral("senha-do-viz"));
        b.comContexto([&](conta::ContextoConta &c) {
            conta::adicionarMensagem(c, a.conta, QStringLiteral("Só para a Ana"), b.relogio().agoraMs() + 60'000);
            conta::CartaoRevendedor cartao;
            cartao.nome = QStringLiteral("Fornecedor da Ana");
            conta::definirCartao(c, a.conta, cartao);
        });
        sincronizar(b, QStringLiteral("zna-windows-ana"),
                    Json::array({item("p1", "favoritos", QStringLiteral("[\"da-ana\"]"), 1'767'261'600'000)}), "p1");

        const QString viz = QStringLiteral("zna-windows-viz");
        const auto listas = b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", viz}});
        QCOMPARE(listas.json()["listas"].size(), 1u);
        // Searches the raw body and not a parsed field, so the password would be noticed wherever
        // it turned up in the reply.
        QVERIFY(!listas.corpo.contains("senha-da-ana"));
        const auto passagem = sincronizar(b, viz, Json::array());
        QCOMPARE(itens(passagem), QStringList());
        QCOMPARE(perfisEmUso(passagem), QStringList());
        QCOMPARE(b.get(QStringLiteral("account-messages"), {{"device_id", viz}}).json()["mensagens"].size(), 0u);
        QCOMPARE(b.get(QStringLiteral("account-reseller-card"), {{"device_id", viz}}).codigoErro(),
                 QStringLiteral("sem_revendedor"));
        // Ana's list is real, but the neighbour gets the same code as for an id that does not
        // exist. The answer does not reveal that the list is there.
        QCOMPARE(b.patch(QStringLiteral("account-lists"),
                         {{"device_id", viz.toStdString()}, {"id", listaAna.toStdString()}, {"ligar", false}})
                     .codigoErro(),
                 QStringLiteral("lista_nao_encontrada"));
        QCOMPARE(b.post(QStringLiteral("account-xtream-expiry"), {{"device_id", viz.toStdString()},
                                                                  {"lista_id", listaAna.toStdString()},
                                                                  {"exp_date", 1},
                                                                  {"status", "Expired"}})
                     .codigoErro(),
                 QStringLiteral("lista_nao_encontrada"));
        QCOMPARE(b.get(QStringLiteral("account-indice-tmdb"), {{"device_id", viz}, {"lista_id", listaAna}}).codigoErro(),
                 QStringLiteral("lista_nao_encontrada"));
        // The neighbour has only a list of his own. The call must look at his account alone;
        // otherwise it would find Ana's provider and take away her list and card.
        QCOMPARE(b.post(QStringLiteral("account-provider-leave"), {{"device_id", viz.toStdString()}}).codigoErro(),
                 QStringLiteral("sem_provider"));
        // Ana's account is as she left it.
        const auto daAna = b.get(QStringLiteral("account-xtream-credentials"), {{"device_id", "zna-windows-ana"}});
        // Had the neighbour's switch gone through despite its error code, this would be false. The
        // card still answering shows that his attempt to leave did not touch hers either.
        QCOMPARE(d(daAna.json()["listas"][0]["ligada"]), QStringLiteral("true"));
        QCOMPARE(b.get(QStringLiteral("account-reseller-card"), {{"device_id", "zna-windows-ana"}}).estado, 200);
    }
};

QTEST_GUILESS_MAIN(TesteFuncoesConta)
#include "teste_funcoes_conta.moc"
