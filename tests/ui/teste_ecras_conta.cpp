// The devices page and the account page without a window, against the fake
// account service on 127.0.0.1 (linking and removal scripted, everything else
// the fake's defaults): the device list and its limits, the code field, each
// preview outcome and refusal, the confirmation, the reservation countdown on
// a test clock, removal, the pairing code, the provider's contacts, leaving
// the provider and leaving the account.
#include "escopo_teste.h"
#include "account/account_api_exception.h"
#include "account/cartao_fornecedor.h"
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/mensagens_falha.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sync/sessao_conta.h"
#include "ui/conta/estado_ecra_aparelhos.h"
#include "ui/conta/estado_ecra_conta.h"
#include "ui/conta/textos_aparelhos.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

// The fake account service is scripted, delayed and counted by these names. One name,
// account-devices-link, serves both steps of linking, told apart by the request's "fase"
// (previsualizar or confirmar), so a test must script the confirmation's answer after the preview
// has arrived.
const QString ligar = QStringLiteral("account-devices-link");
const QString remover = QStringLiteral("account-devices-remove");
const QString aparelhos = QStringLiteral("account-devices");
const QString pares = QStringLiteral("device-pair-key");

// One device as the service lists it. A null name and a false `este` leave their keys out instead
// of writing null or false, so the page also meets entries where those fields are absent.
Json dispositivo(const char *chave, const char *nome, const char *classe, bool este = false) {
    Json d{{"device_key", chave}, {"classe", classe}, {"last_seen", "2026-01-01T00:00:00Z"}};
    if (nome) {
        d["nome"] = nome;
    }
    if (este) {
        d["este"] = true;
    }
    return d;
}

// The full reply of the device list. `dispositivos` must be a JSON array, and the account id is
// the one a default Cena starts with.
Json listaAparelhos(const Json &dispositivos, int limite) {
    return Json{{"account_id", "conta-1"}, {"plano", "base"}, {"device_limit", limite}, {"devices", dispositivos}};
}

// Answers every confirmation dialog with `sim` (the modal layer of a running program).
struct RespostaDialogo {
    // Read when a dialog opens, so a test sets it before the action that asks and may change it
    // between two actions.
    bool sim = true;
    int pedidos = 0;
    QString titulo;
    QString mensagem;
    QMetaObject::Connection ligacao;
    RespostaDialogo() {
        // The lambda holds `this`, so the connection is kept and cut in the destructor; otherwise
        // a dialog in a later test would write into a dead object.
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [this](PedidoModal *p) {
            ++pedidos;
            titulo = p->property("titulo").toString();
            mensagem = p->property("mensagem").toString();
            // The answer is copied here because the timer fires later; changing `sim` in between
            // does not alter a dialog already open.
            const bool resposta = sim;
            // Answering in a later turn of the event loop lets the signal return to whoever asked
            // before the dialog closes. With `p` as the timer's context, a dialog destroyed first
            // simply gets no answer.
            QTimer::singleShot(0, p, [p, resposta] { resposta ? p->confirmar() : p->dispensar(); });
        });
    }
    ~RespostaDialogo() { QObject::disconnect(ligacao); }
};

// A device service of this program over the fake, its clock and its messages.
struct Cena {
    // Members are destroyed in reverse order, so the environment, declared first, outlasts the
    // fake, the clock and the service that use it.
    AmbienteTeste ambiente{true};
    ServicoContaFalso falso;
    // The clock takes microseconds, hence the factor 1000 on the milliseconds. It starts at noon
    // UTC on 2 January 2026 and moves only when a test advances it, so the remaining times can be
    // compared exactly.
    RelogioTeste relogio{QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch() * 1000};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
    // Parent of the device service, which is why `aparelho` is a plain pointer that nothing here
    // deletes. Declared after the fake, the clock and the texts, it goes before them and takes the
    // service with it.
    QObject dono;
    ServicoAparelho *aparelho = nullptr;

    // Pass std::nullopt for a device that has no account yet. The constructor does not prepare the
    // device: without preparar() it has no key, which some tests rely on.
    explicit Cena(std::optional<QString> conta = QStringLiteral("conta-1")) {
        // The environment must point at the fake before the client below is built, since the
        // client is given no address of its own.
        falso.apontar(ambiente);
        ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        aparelho = new ServicoAparelho(std::move(conta), std::make_unique<ClienteConta>(),
                                       std::make_unique<IdentidadeAparelho>(), {}, &dono);
    }
    const AppLocalizations &l() const { return localizacoes->mensagens()->localizacoes(); }
    QDateTime agora() const { return relogio.agora(); }
    // Blocks until the preparation has ended. Tests that read chaveDoAparelho() call this first,
    // because they dereference the key without checking it.
    void preparar() { aguardar(aparelho->preparar()); }

    // A page over this scene's service, texts and clock, not yet started. The page owns the scope
    // it is given, and it must be destroyed before the Cena whose objects it points to; declaring
    // it after the Cena does that.
    std::unique_ptr<EstadoEcraAparelhos> paginaAparelhos() {
        auto e = std::make_unique<EstadoEcraAparelhos>();
        e->definirEscopo(new EscopoApp({.aparelho = aparelho, .localizacoes = localizacoes.get()}, e.get()));
        e->definirRelogio(&relogio);
        // The countdown ticks every 20 ms of real time, while the time left comes from the test
        // clock. After avancarMs the page therefore catches up within a few ticks, and the tests
        // wait for it with QTRY.
        e->definirIntervaloContagem(std::chrono::milliseconds(20));
        return e;
    }
    // The list loaded with `dispositivos` under `limite`.
    std::unique_ptr<EstadoEcraAparelhos> listaCarregada(const Json &dispositivos, int limite) {
        // The answer is scripted before the page starts, because iniciar() is what asks for the
        // list.
        falso.responderJson(aparelhos, listaAparelhos(dispositivos, limite));
        preparar();
        auto e = paginaAparelhos();
        e->iniciar();
        // QTRY_VERIFY contains a bare `return;` for the failing case, which does not compile in a
        // function that returns a value, so it is wrapped in a lambda. On failure only the lambda
        // returns: the caller still gets the page, with the failure recorded.
        [&] { QTRY_VERIFY(!e->aCarregar()); }();
        return e;
    }
    // The code step with a preview of the fake answering `situacao`.
    void responderPrevisao(const char *situacao, qint64 reservaMs, const Json &novo) {
        // The reservation ends `reservaMs` after the test clock's time at this call, not after the
        // request, so advancing the clock in between shortens it. The milliseconds are kept in the
        // text because a case such as 89'900 depends on them.
        falso.responderJson(ligar, Json{{"situacao", situacao},
                                        {"novo", novo},
                                        {"plano", "base"},
                                        {"aparelhos", {{"usados", 1}, {"limite", 3}}},
                                        {"reservado_ate", agora().addMSecs(reservaMs).toString(Qt::ISODateWithMs).toStdString()}});
    }

    // The account page set up like the devices page: started by the test, owner of its scope, and
    // ticking every 20 ms against the test clock. The scope has no session; a test that leaves the
    // account replaces it.
    std::unique_ptr<EstadoEcraConta> paginaConta() {
        auto e = std::make_unique<EstadoEcraConta>();
        e->definirEscopo(new EscopoApp({.aparelho = aparelho, .localizacoes = localizacoes.get()}, e.get()));
        e->definirRelogio(&relogio);
        e->definirIntervaloContagem(std::chrono::milliseconds(20));
        return e;
    }
};

// Collects one field of every row, in order, so a single comparison checks content, order and
// number of rows. A row without the key gives an empty string instead of being skipped.
QStringList campo(const QVariantList &linhas, const char *chave) {
    QStringList r;
    for (const QVariant &v : linhas) {
        r.append(v.toMap().value(QString::fromLatin1(chave)).toString());
    }
    return r;
}

} // namespace

// Each test builds its own Cena, so scripts, request counts and the clock start afresh. Waiting
// follows one pattern: a flag the page raises at once is awaited with QTRY until it falls, and the
// outcome is then compared directly.
class TesteEcrasConta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
        esquecerCartaoFornecedor();
    }
    // The provider's card is remembered outside any page or Cena. Qt Test runs init() before every
    // test function and every data row, so each one asks the service anew and can count its
    // requests from zero.
    void init() { esquecerCartaoFornecedor(); }

    // --- how a device and a time are written ---------------------------------------------

    void textosDeAparelho_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("esperado");
        // A name, once trimmed, wins over both class and model.
        QTest::newRow("nome aparado") << "  Sala " << "tv" << "X1" << "Sala";
        // Without a name, the class label and the trimmed model are joined: "telemovel" and "
        // Pixel 8 " give "Phone · Pixel 8".
        QTest::newRow("sem nome: classe e modelo") << "" << "telemovel" << " Pixel 8 " << "Phone · Pixel 8";
        // A name made only of spaces counts as no name, and without a model the separator is left
        // out too.
        QTest::newRow("nome em branco, sem modelo") << "  " << "desktop" << "" << "Computer";
        // A class the program does not know falls back to the general label instead of showing the
        // raw word.
        QTest::newRow("classe desconhecida") << "" << "frigorifico" << "" << "Device";
    }
    void textosDeAparelho() {
        QFETCH(QString, nome);
        QFETCH(QString, classe);
        QFETCH(QString, modelo);
        QFETCH(QString, esperado);
        auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        Dispositivo d;
        d.deviceKey = QStringLiteral("k");
        d.nome = nome;
        d.classe = classe;
        d.modelo = modelo;
        QCOMPARE(nomeDispositivo(*m, d), esperado);
    }

    // Each row feeds two separate functions: the seconds since a device was seen with its text,
    // and the milliseconds left with the countdown text. The two halves of a row have nothing to
    // do with each other.
    void tempos_data() {
        QTest::addColumn<qint64>("segundos");
        QTest::addColumn<QString>("visto");
        QTest::addColumn<qint64>("restanteMs");
        QTest::addColumn<QString>("contagem");
        // A last-seen time 30 s ahead of the clock reads as "just now", not as a negative age. The
        // countdown drops the fraction: 89,900 ms is 89 whole seconds, so 1:29 and not 1:30.
        QTest::newRow("no futuro") << qint64(-30) << "just now" << qint64(89'900) << "1:29";
        QTest::newRow("59 s") << qint64(59) << "just now" << qint64(0) << "0:00";
        // Ages are cut down to the whole unit: 125 s is 2 minutes and 5 s, shown as 2 min.
        QTest::newRow("minutos") << qint64(125) << "2 min ago" << qint64(61'000) << "1:01";
        // 7,200,000 ms would be 120 minutes; the countdown stops at 99:00. On the age side, 59 s
        // beyond three hours do not change the hour.
        QTest::newRow("horas") << qint64(3 * 3600 + 59) << "3 h ago" << qint64(7'200'000) << "99:00";
        // A time left below zero shows 0:00, without a minus sign.
        QTest::newRow("dias") << qint64(2 * 86400 + 5) << "2 days ago" << qint64(-5'000) << "0:00";
    }
    void tempos() {
        QFETCH(qint64, segundos);
        QFETCH(QString, visto);
        QFETCH(qint64, restanteMs);
        QFETCH(QString, contagem);
        auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        const QDateTime agora(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC);
        QCOMPARE(textoVistoHa(*m, agora.addSecs(-segundos), agora), visto);
        // A device never seen has no time at all and gets a dash, whatever the clock says.
        QCOMPARE(textoVistoHa(*m, std::nullopt, agora), QStringLiteral("—"));
        QCOMPARE(minutosESegundos(std::chrono::milliseconds(restanteMs)), contagem);
    }

    // --- the devices page: the list ------------------------------------------------------------

    void listaEDispositivos_data() {
        // `adicionar` holds while there are fewer devices than the limit: 1 of 3 and 2 of 4 may
        // add, 3 of 3 may not. `dica` holds when the list has a device other than this one, since
        // this device's own row cannot be removed there.
        QTest::addColumn<int>("quantos");
        QTest::addColumn<int>("limite");
        QTest::addColumn<bool>("comEste");
        QTest::addColumn<bool>("adicionar");
        QTest::addColumn<bool>("dica");
        QTest::newRow("só este, limite 3") << 1 << 3 << true << true << false;
        QTest::newRow("três de três") << 3 << 3 << true << false << true;
        // No entry is marked as this device, so both rows are other devices and the removal hint
        // shows even with room left.
        QTest::newRow("sem o próprio") << 2 << 4 << false << true << true;
    }
    void listaEDispositivos() {
        QFETCH(int, quantos);
        QFETCH(int, limite);
        QFETCH(bool, comEste);
        QFETCH(bool, adicionar);
        QFETCH(bool, dica);
        Cena c;
        Json lista = Json::array();
        // One class for each row built below, so `quantos` in the data must not exceed three.
        const char *classes[] = {"desktop", "tv", "telemovel"};
        for (int i = 0; i < quantos; ++i) {
            // Only the second device gets a name, so named and unnamed entries stand side by side.
            // The temporary key string lives until the end of the statement, by which time the
            // JSON holds its own copy.
            lista.push_back(dispositivo(("k" + std::to_string(i)).c_str(), i == 1 ? "Sala" : nullptr, classes[i],
                                        comEste && i == 0));
        }
        auto e = c.listaCarregada(lista, limite);
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaAparelhos);
        QCOMPARE(e->subtitulo(), c.l().deAMesmaContaAsMesmasListasEPerfis(quantos, limite));
        const QVariantList linhas = e->linhas();
        QCOMPARE(linhas.size(), quantos);
        QCOMPARE(linhas[0].toMap().value("este").toBool(), comEste);
        QCOMPARE(linhas[0].toMap().value("icone").toString(), QStringLiteral("desktop_windows"));
        if (quantos > 1) {
            QCOMPARE(linhas[1].toMap().value("nome").toString(), QStringLiteral("Sala"));
            QVERIFY(!linhas[1].toMap().value("este").toBool());
        }
        QCOMPARE(e->podeAdicionar(), adicionar);
        // The limit warning and the possibility of adding exclude each other: the warning is empty
        // exactly when another device may be added.
        QCOMPARE(e->avisoLimite().isEmpty(), adicionar);
        if (!adicionar) {
            QCOMPARE(e->avisoLimite(), c.l().estaContaJaTemDeAparelhosRemovaUm(quantos, limite));
        }
        QCOMPARE(e->dicaRemover(), dica);
    }

    // No account: the not-linked note. A failed or malformed reload: the error
    // with its retry, even though the earlier list is still held.
    void semContaEFalhasDeCarga() {
        Cena c(std::nullopt);
        c.preparar();
        auto e = c.paginaAparelhos();
        // Before iniciar() the page already counts as loading, so it does not show an empty or
        // error state first.
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaACarregar);
        e->iniciar();
        QTRY_VERIFY(!e->aCarregar());
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaSemConta);
        QVERIFY(e->subtitulo().isEmpty());

        // The device began without an account, yet a valid reply is enough to move the page from
        // the not-linked note to the list.
        c.falso.responderJson(aparelhos, listaAparelhos(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 2));
        e->recarregar();
        QTRY_COMPARE(e->lista(), EstadoEcraAparelhos::ListaAparelhos);
        QTRY_VERIFY(!e->aCarregar());
        // The request itself succeeds here; the body is what fails, with the limit as text instead
        // of a number and no account_id.
        c.falso.responderJson(aparelhos, Json{{"plano", "base"}, {"device_limit", "2"}, {"devices", Json::array()}});
        e->recarregar();
        // This wait depends on recarregar() raising the loading flag before it returns. Were it
        // raised later, the wait would pass at once and the state compared below would still be
        // the earlier list.
        QTRY_VERIFY(!e->aCarregar());
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaErro);
        // The error takes precedence over the data: the devices of the last good load are kept,
        // but lista() reports the error.
        QVERIFY(e->dispositivos().has_value());
        c.falso.responderErro(aparelhos, QStringLiteral("falha"), 500);
        e->recarregar();
        QTRY_VERIFY(!e->aCarregar());
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaErro);
    }

    // --- the devices page: the code ---------------------------------------------------------------

    // Pasted "12-34-56" becomes 123456 and previews at once; letters vanish; a
    // seventh digit after a kept failure is cut and previews the six again.
    void campoDoCodigo() {
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        QCOMPARE(e->fase(), EstadoEcraAparelhos::CodigoFase);
        // Records what the page writes back to the field. takeLast() removes the newest entry, so
        // each check below sees the text of its own edit. The local name hides the helper campo()
        // in this test.
        QSignalSpy campo(e.get(), &EstadoEcraAparelhos::campoDefinido);
        e->aoMudarCodigo(QStringLiteral("1a2"));
        QCOMPARE(campo.takeLast().at(0).toString(), QStringLiteral("12"));
        // Two digits are not a full code, so nothing may have been sent.
        QCOMPARE(c.falso.contagem(ligar), 0);
        // rate_limited is one of the refusals that keep the typed digits, which the seventh-digit
        // case below needs.
        c.falso.responderErro(ligar, QStringLiteral("rate_limited"), 429);
        e->aoMudarCodigo(QStringLiteral("12-34-56"));
        QCOMPARE(campo.takeLast().at(0).toString(), QStringLiteral("123456"));
        QVERIFY(e->aPrever());
        QTRY_VERIFY(!e->aPrever());
        QCOMPARE(c.falso.pedidos(ligar).at(0).texto("new_pair_key"), QStringLiteral("123456"));
        QCOMPARE(c.falso.pedidos(ligar).at(0).texto("fase"), QStringLiteral("previsualizar"));
        QCOMPARE(e->erroCodigo(), c.l().demasiadasTentativasTenteDeNovo());
        QCOMPARE(e->campoCodigo(), QStringLiteral("123456"));
        // After the cut the field holds the same six digits as before, yet the edit clears the old
        // error and sends a second preview. Without that, someone whose preview failed could not
        // retry by typing.
        e->aoMudarCodigo(QStringLiteral("1234567"));
        QCOMPARE(campo.takeLast().at(0).toString(), QStringLiteral("123456"));
        QVERIFY(e->erroCodigo().isEmpty());
        QTRY_COMPARE(c.falso.contagem(ligar), 2);
        QTRY_VERIFY(!e->aPrever());
        // Back: the list again, the field emptied.
        QVERIFY(e->voltarALista());
        QCOMPARE(e->fase(), EstadoEcraAparelhos::ListaFase);
        QVERIFY(e->campoCodigo().isEmpty());
        // The result tells whether there was a step to go back from. Already on the list, the page
        // answers false and leaves the request to its caller.
        QVERIFY(!e->voltarALista());
    }

    void resultadosDaPrevisao_data() {
        // The phase travels as an int because the enum would have to be declared as a metatype to
        // be a column.
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("fase");
        QTest::addColumn<bool>("contaVazia");
        QTest::newRow("livre") << "livre" << int(EstadoEcraAparelhos::ConfirmarFase) << false;
        QTest::newRow("conta vazia") << "mover_de_conta_vazia" << int(EstadoEcraAparelhos::ConfirmarFase) << true;
        // A device already in the account has nothing to confirm, so the page returns to the list
        // with a notice instead.
        QTest::newRow("já ligado") << "ja_ligado" << int(EstadoEcraAparelhos::ListaFase) << false;
    }
    void resultadosDaPrevisao() {
        QFETCH(QString, situacao);
        QFETCH(int, fase);
        QFETCH(bool, contaVazia);
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        // The test clock stands still in this test, so the 90,000 ms are still whole when the
        // preview arrives and the text below is exactly 1:30.
        c.responderPrevisao(situacao.toUtf8().constData(), 90'000,
                            Json{{"device_key", "ZX-1"}, {"classe", "tv"}, {"nome", "Sala"}, {"platform", "android"}});
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_VERIFY(!e->aPrever());
        QCOMPARE(int(e->fase()), fase);
        QCOMPARE(e->moverContaVazia(), contaVazia);
        if (fase == EstadoEcraAparelhos::ListaFase) {
            QCOMPARE(e->tipoAviso(), QStringLiteral("info"));
            QCOMPARE(e->textoAviso(), c.l().jaEstaNestaConta(QStringLiteral("Sala")));
            QVERIFY(!e->contagemAtiva());
            // Once back on the list nothing of the attempt may remain: no countdown, no typed code
            // and no previewed device.
            QVERIFY(e->campoCodigo().isEmpty());
            QVERIFY(e->novo().isEmpty());
        } else {
            QVERIFY(e->contagemAtiva());
            QCOMPARE(e->novo().value("nome").toString(), QStringLiteral("Sala"));
            // With a platform in the preview the line shows key and platform; without one it shows
            // the key alone, as the confirmation test checks.
            QCOMPARE(e->novo().value("linha").toString(),
                     c.l().codigoDoAparelhoDetalhe(QStringLiteral("ZX-1"), QStringLiteral("android")));
            QCOMPARE(e->novo().value("icone").toString(), QStringLiteral("tv"));
            QCOMPARE(e->textoRestante(), c.l().reservadoParaSiDurante(QStringLiteral("1:30")));
        }
        // Each operation proved itself with a fresh pairing key of this device.
        const PedidoConta pedido = c.falso.pedidos(ligar).at(0);
        // The owner key must be this device's own.
        QCOMPARE(pedido.texto("owner_device_key"), *c.aparelho->chaveDoAparelho());
        QVERIFY(!pedido.texto("owner_pair_key").isEmpty());
    }

    // Each refusal the page names, as the text under the field; the wrong code
    // and this device's own code empty the field, the others keep it.
    void recusasDaPrevisao_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("limpa");
        QTest::newRow("código errado") << "invalid_credentials" << 401 << QByteArray("{}") << true;
        QTest::newRow("o próprio aparelho") << "same_device" << 400 << QByteArray("{}") << true;
        QTest::newRow("tentativas a mais") << "rate_limited" << 429 << QByteArray("{}") << false;
        QTest::newRow("TV desligada") << "tv_desligada" << 409 << QByteArray("{}") << false;
        // The only row with an extra field: the service's limit, which has to reach the text shown
        // to the user.
        QTest::newRow("conta cheia") << "device_limit_reached" << 409 << QByteArray(R"({"device_limit": 5})") << false;
        QTest::newRow("ligado noutra conta") << "device_already_linked_elsewhere" << 409 << QByteArray("{}") << false;
        QTest::newRow("sessão expirada") << "sessao_expirada" << 401 << QByteArray("{}") << false;
        QTest::newRow("desconhecido") << "device_unknown" << 404 << QByteArray("{}") << false;
    }
    void recusasDaPrevisao() {
        QFETCH(QString, codigo);
        QFETCH(int, estado);
        QFETCH(QByteArray, extra);
        QFETCH(bool, limpa);
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        const Json corpoExtra = Json::parse(extra.toStdString());
        c.falso.responderErro(ligar, codigo, estado, corpoExtra);
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_VERIFY(!e->aPrever());
        // The body as the exception carries it: the extra fields plus the code under "error". The
        // expected text comes from descreverErroConta with this exception, so the test checks that
        // the page passes code, status and body on whole.
        Json corpo = corpoExtra;
        corpo["error"] = codigo.toStdString();
        const QString esperado =
            descreverErroConta(c.l(), AccountApiException(codigo, MotivoFalha::servidor, corpo, estado));
        QCOMPARE(e->erroCodigo(), esperado);
        QCOMPARE(e->fase(), EstadoEcraAparelhos::CodigoFase);
        QCOMPARE(e->campoCodigo().isEmpty(), limpa);
        if (codigo == QLatin1String("device_limit_reached")) {
            // Pins one text independently of that function: the limit of 5 from the body must
            // appear in it.
            QCOMPARE(esperado, c.l().estaContaJaTemLimiteDeAparelhos(QStringLiteral("5")));
        }
    }

    // A device without a key: the state error is not shown, the step stays and
    // the failure reaches the error logger.
    void semChaveVaiAoRegisto() {
        // preparar() is left out on purpose, and that is why the device has no key.
        Cena c;
        auto e = c.paginaAparelhos();
        QStringList erros;
        // The hook is global to the program and the lambda writes into a local list, so the
        // earlier hook is put back as soon as the one expected error has arrived.
        auto anterior = definirGanchoAssincrono([&erros](const QString &erro, const QString &) { erros << erro; });
        e->comecarLigacao();
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_VERIFY(!e->aPrever());
        QTRY_COMPARE(erros.size(), 1);
        definirGanchoAssincrono(anterior);
        QCOMPARE(e->fase(), EstadoEcraAparelhos::CodigoFase);
        QVERIFY(e->erroCodigo().isEmpty());
        // The failure comes before the network: without a key no request leaves.
        QCOMPARE(c.falso.contagem(ligar), 0);
    }

    // --- the devices page: confirmation and countdown ---------------------------------------------

    void confirmacao() {
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        // Neither name nor platform here, so the line shows only the key and the later notice has
        // to use the class label.
        c.responderPrevisao("livre", 90'000, Json{{"device_key", "ZX-1"}, {"classe", "tv"}});
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        QCOMPARE(e->novo().value("linha").toString(), c.l().codigoDoAparelho(QStringLiteral("ZX-1")));

        // Another refusal: the confirm error, the step, its countdown and its preview stay.
        c.falso.responderErro(ligar, QStringLiteral("device_limit_reached"), 409);
        // The refusal scripted above replaces the preview's answer, since both steps ask under the
        // same name.
        e->confirmar();
        QVERIFY(e->aConfirmar());
        QTRY_VERIFY(!e->aConfirmar());
        // This refusal carries no device_limit, unlike the one in the preview tests, so the text
        // shows a question mark in place of the number.
        QCOMPARE(e->erroConfirmacao(), c.l().estaContaJaTemLimiteDeAparelhos(QStringLiteral("?")));
        QCOMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        QVERIFY(e->contagemAtiva());

        // Linked: the list with the ok notice naming it (the class label without a
        // name), and the list asked again.
        const int cargas = c.falso.contagem(aparelhos);
        c.falso.responderJson(ligar, Json{{"situacao", "livre"}, {"account_id", "conta-1"},
                                          {"devices", Json::array({dispositivo("ZX-1", nullptr, "tv")})}});
        // The new list must be scripted before confirmar(), because the page asks for it on its
        // own once the link succeeds.
        c.falso.responderJson(aparelhos, listaAparelhos(Json::array({dispositivo("k0", nullptr, "desktop", true),
                                                                      dispositivo("ZX-1", nullptr, "tv")}),
                                                         3));
        e->confirmar();
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ListaFase);
        QCOMPARE(c.falso.pedidos(ligar).last().texto("fase"), QStringLiteral("confirmar"));
        QCOMPARE(c.falso.pedidos(ligar).last().texto("new_pair_key"), QStringLiteral("482913"));
        QVERIFY(!e->contagemAtiva());
        QCOMPARE(e->tipoAviso(), QStringLiteral("ok"));
        QCOMPARE(e->textoAviso(), c.l().ligadaJaAvancouSozinhaParaQuemEsta(QStringLiteral("TV")));
        QTRY_COMPARE(c.falso.contagem(aparelhos), cargas + 1);
        // The phase changes before the reloaded list has arrived, so the rows need their own wait.
        QTRY_COMPARE(e->linhas().size(), 2);
        QVERIFY(!e->aConfirmar());
        QVERIFY(!e->codigoPrevisto());

        // The notice follows the language.
        const auto pt = carregarLocalizacoes({QStringLiteral("pt"), QString()});
        // Loaded a second time because this copy is handed over, while `pt` stays here for the
        // comparison. The text changes without another event on the page, so it is built from the
        // current language rather than stored.
        c.localizacoes->substituir(carregarLocalizacoes({QStringLiteral("pt"), QString()}));
        QCOMPARE(e->textoAviso(), pt->ligadaJaAvancouSozinhaParaQuemEsta(pt->tv()));
        c.localizacoes->substituir(carregarLocalizacoes({QStringLiteral("en"), QString()}));

        // A failed reload after a link shows the error instead of the list.
        e->comecarLigacao();
        // Starting another link clears the notice of the previous one.
        QVERIFY(e->textoAviso().isEmpty());
        c.responderPrevisao("livre", 90'000, Json{{"device_key", "ZX-2"}});
        e->aoMudarCodigo(QStringLiteral("111222"));
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        c.falso.responderJson(ligar, Json{{"situacao", "livre"}, {"account_id", "conta-1"}, {"devices", Json::array()}});
        // The link succeeds and only the reload fails. Both answers are in place before
        // confirmar(), which sets off the two requests one after the other.
        c.falso.responderErro(aparelhos, QStringLiteral("falha"), 500);
        e->confirmar();
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ListaFase);
        // Reaching the list phase does not mean the reload has ended; the error state can be
        // judged only after the loading flag falls.
        QTRY_VERIFY(!e->aCarregar());
        QCOMPARE(e->lista(), EstadoEcraAparelhos::ListaErro);
    }

    // The reservation ran out on the service: back to the code, field emptied.
    void confirmacaoSemPrevisao() {
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        c.responderPrevisao("livre", 90'000, Json{{"device_key", "ZX-1"}});
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        // The clock has not moved, so the page still counts 90 s left. The service's word alone
        // ends the reservation, whereas a refusal such as device_limit_reached leaves the
        // confirmation step open.
        c.falso.responderErro(ligar, QStringLiteral("preview_required"), 409);
        e->confirmar();
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::CodigoFase);
        QCOMPARE(e->erroCodigo(), c.l().oTempoAcabouEscrevaOCodigoQue());
        QVERIFY(e->campoCodigo().isEmpty());
        QVERIFY(!e->contagemAtiva());
        QVERIFY(e->novo().isEmpty());
        QVERIFY(!e->aConfirmar());
    }

    // 89.9 s left shows 1:29; it counts down on the clock; at the first tick past
    // the end the code step is back with the time-out text and an empty field.
    void contagemDaReserva() {
        Cena c;
        auto e = c.listaCarregada(Json::array({dispositivo("k0", nullptr, "desktop", true)}), 3);
        e->comecarLigacao();
        c.responderPrevisao("livre", 89'900, Json{{"device_key", "ZX-1"}});
        e->aoMudarCodigo(QStringLiteral("482913"));
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        QCOMPARE(e->textoRestante(), c.l().reservadoParaSiDurante(QStringLiteral("1:29")));
        // 89,900 less 60,000 leaves 29,900 ms, shown as 0:29.
        c.relogio.avancarMs(60'000);
        QTRY_COMPARE(e->textoRestante(), c.l().reservadoParaSiDurante(QStringLiteral("0:29")));
        QCOMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        // Takes the time left to exactly zero. The reservation ends strictly after its last
        // moment, so at zero the confirmation step is still there.
        c.relogio.avancarMs(29'900);
        QTRY_COMPARE(e->restante(), std::chrono::milliseconds(0));
        QCOMPARE(e->fase(), EstadoEcraAparelhos::ConfirmarFase);
        // One millisecond more is past the end, and the next tick returns to the code step.
        c.relogio.avancarMs(1);
        QTRY_COMPARE(e->fase(), EstadoEcraAparelhos::CodigoFase);
        QCOMPARE(e->erroCodigo(), c.l().oTempoAcabouEscrevaOCodigoQue());
        QVERIFY(e->campoCodigo().isEmpty());
        QVERIFY(!e->contagemAtiva());
        QVERIFY(!e->codigoPrevisto());
        // Nothing left to confirm.
        e->confirmar();
        QVERIFY(!e->aConfirmar());
    }

    // --- the devices page: removal ------------------------------------------------------------

    void remocao() {
        Cena c;
        // The rows are addressed by position: 0 is this device, 1 is "Sala" and 2 is "Quarto".
        const Json tres = Json::array({dispositivo("k0", nullptr, "desktop", true), dispositivo("k1", "Sala", "tv"),
                                       dispositivo("k2", "Quarto", "tablet")});
        auto e = c.listaCarregada(tres, 3);
        RespostaDialogo dialogo;
        // This device's row does nothing.
        const int antes = tarefasEmCurso();
        e->removerDispositivo(0);
        // A question the row asked would be asked by a task; none is left.
        teste::assentarTarefas(antes);
        QCOMPARE(dialogo.pedidos, 0);

        // Cancelled: nothing sent.
        dialogo.sim = false;
        // `sim` is false, so the dialog is dismissed and the removal's task ends without a
        // request.
        e->removerDispositivo(1);
        QTRY_COMPARE(dialogo.pedidos, 1);
        QCOMPARE(dialogo.titulo, c.l().removerEsteAparelho());
        QCOMPARE(dialogo.mensagem, c.l().perdeOAcessoAsListasEAosPerfis(QStringLiteral("Sala")));
        // Nothing is sent: a request would have been received once the removal's task ended.
        teste::assentarTarefas(antes);
        QCOMPARE(c.falso.contagem(remover), 0);
        QVERIFY(!e->aRemover());

        // Confirmed: the row is busy while the request runs, then the ok notice and a reload.
        dialogo.sim = true;
        c.falso.responderJson(remover, Json{{"devices", Json::array({tres[0], tres[2]})}});
        // Without the 150 ms delay the request could be over before the test looks, and the busy
        // row would never be seen.
        c.falso.atrasar(remover, 150);
        c.falso.responderJson(aparelhos, listaAparelhos(Json::array({tres[0], tres[2]}), 3));
        const int cargas = c.falso.contagem(aparelhos);
        e->removerDispositivo(1);
        QTRY_COMPARE(e->aRemover().value_or(QString()), QStringLiteral("k1"));
        QVERIFY(e->linhas()[1].toMap().value("aRemover").toBool());
        QVERIFY(!e->linhas()[2].toMap().value("aRemover").toBool());
        // The busy state lasts until the list has been asked again: the checks below compare the
        // request count and the new rows without waiting.
        QTRY_VERIFY(!e->aRemover());
        QCOMPARE(c.falso.pedidos(remover).at(0).texto("device_key"), QStringLiteral("k1"));
        QCOMPARE(c.falso.pedidos(remover).at(0).texto("owner_device_key"), *c.aparelho->chaveDoAparelho());
        QCOMPARE(e->tipoAviso(), QStringLiteral("ok"));
        QCOMPARE(e->textoAviso(), c.l().removido(QStringLiteral("Sala")));
        QCOMPARE(c.falso.contagem(aparelhos), cargas + 1);
        QCOMPARE(campo(e->linhas(), "chave"), (QStringList{"k0", "k2"}));

        // Refused: an error notice with the refusal's text; the list stays.
        c.falso.responderErro(remover, QStringLiteral("sessao_expirada"), 401);
        // Position 1 is now k2, since k1 has gone from the list.
        e->removerDispositivo(1);
        // The notice of the earlier removal is still "ok", so waiting for "erro" is what shows
        // that the new answer has arrived.
        QTRY_COMPARE(e->tipoAviso(), QStringLiteral("erro"));
        QCOMPARE(e->textoAviso(), c.l().aSessaoExpirouVolteAAbriLaNoPortal());
        QTRY_VERIFY(!e->aRemover());
        QCOMPARE(e->linhas().size(), 2);
    }

    // --- the account page ------------------------------------------------------------------

    // 119.5 s of validity: 1:59 and a full bar; counting down on the clock; at the
    // first tick past the end the card goes and the row offers a first code again.
    void codigoDeEmparelhamento() {
        Cena c;
        c.preparar();
        auto e = c.paginaConta();
        e->iniciar();
        QVERIFY(e->temChaveAparelho());
        QCOMPARE(e->notaCodigoAparelho(), c.l().codigoDoAparelho(*c.aparelho->chaveDoAparelho()));
        QCOMPARE(e->rotuloGerar(), c.l().gerarCodigoParaOPortal());
        // 119.5 s from the test clock. The half second checks that the seconds are cut, not
        // rounded: 119 whole seconds read 1:59.
        const QDateTime fim = c.agora().addMSecs(119'500);
        c.falso.responderJson(pares, Json{{"pair_key", "482913"}, {"expires_at", fim.toString(Qt::ISODateWithMs).toStdString()}});
        e->gerarCodigo();
        QVERIFY(e->aGerar());
        QTRY_VERIFY(!e->aGerar());
        QCOMPARE(e->codigo(), QStringLiteral("482913"));
        // Neither a validity nor the entry-screen flag: the service chooses.
        const PedidoConta pedido = c.falso.pedidos(pares).last();
        QVERIFY(!pedido.tem("validade_segundos"));
        QVERIFY(!pedido.tem("tela_entrada"));
        QCOMPARE(e->textoRestante(), c.l().valeMais(QStringLiteral("1:59")));
        QCOMPARE(e->progresso(), 1.0);
        // The address joins the portal set in the scene's environment with the code, so the phone
        // that reads the QR code opens the login with the code already given. The steps name only
        // the host.
        QCOMPARE(e->enderecoQr(), QStringLiteral("https://portal.zuna.test/account/login?code=482913"));
        QCOMPARE(e->passos(), (QStringList{c.l().noTelemovelLeiaOQrComACamara(),
                                           c.l().ouEmAccountEscrevaOCodigo(QStringLiteral("portal.zuna.test"))}));
        QCOMPARE(e->rotuloGerar(), c.l().gerarOutroCodigo());

        c.relogio.avancarMs(60'000);
        QTRY_COMPARE(e->textoRestante(), c.l().valeMais(QStringLiteral("0:59")));
        // Both numbers are whole seconds: 59.5 s left counts as 59, out of the 119 the code had on
        // arrival. Dividing the exact times would give a slightly different bar.
        QCOMPARE(e->progresso(), 59.0 / 119.0);
        // A failed new request keeps the code on show and its countdown.
        c.falso.responderErro(pares, QStringLiteral("falha"), 500);
        e->gerarCodigo();
        QTRY_VERIFY(e->falhaCodigo());
        QTRY_VERIFY(!e->aGerar());
        QCOMPARE(e->codigo(), QStringLiteral("482913"));
        QVERIFY(e->contagemAtiva());

        // 120 s have now passed in all, half a second beyond the validity, so the next tick
        // removes the card.
        c.relogio.avancarMs(60'000);
        QTRY_VERIFY(e->codigo().isEmpty());
        QVERIFY(!e->contagemAtiva());
        QVERIFY(e->enderecoQr().isEmpty());
        QCOMPARE(e->rotuloGerar(), c.l().gerarCodigoParaOPortal());

        // The narrow card names the portal in its steps, without the QR code.
        e->definirLargo(false);
        // The code has already expired here: the steps depend on the width of the card and not on
        // a code being shown.
        QCOMPARE(e->passos(), (QStringList{c.l().abraAccountNoutroAparelho(QStringLiteral("portal.zuna.test")),
                                           c.l().escrevaOCodigo()}));
    }

    // Preparing fails: the error with its retry, the code row inert, no device
    // code; the retry prepares the device.
    void preparacaoFalhada() {
        // The device is not prepared through the scene; iniciar() does it, so the page itself
        // meets the scripted failure.
        Cena c(std::nullopt);
        c.falso.responderErro(QStringLiteral("device-claim-key"), QStringLiteral("falha"), 500);
        auto e = c.paginaConta();
        e->iniciar();
        QTRY_VERIFY(e->erroPreparacao());
        e->gerarCodigo();
        // Checked straight after the call, with no wait: without a device key the request must not
        // even start.
        QVERIFY(!e->aGerar());
        QCOMPARE(c.falso.contagem(pares), 0);
        QVERIFY(e->notaCodigoAparelho().isEmpty());
        // Without an account known to the service, no account section.
        QVERIFY(!e->temConta());
        QVERIFY(e->cartaoQml().isEmpty());

        // Puts the fake's default answer back. The same iniciar() then serves as the retry and
        // must also clear the error.
        c.falso.repor(QStringLiteral("device-claim-key"));
        e->iniciar();
        QTRY_VERIFY(e->temChaveAparelho());
        QVERIFY(!e->erroPreparacao());
        QVERIFY(!e->notaCodigoAparelho().isEmpty());
    }

    // The provider's card, asked once: only digits in the WhatsApp link, the bare
    // Telegram name, no Email row for a blank address, the message kept.
    void cartaoDoFornecedor() {
        Cena c;
        c.preparar();
        // Each contact carries something to tidy: a plus sign, spaces and hyphens in the number,
        // an at sign and a trailing space in the Telegram name, and an email of spaces only.
        c.falso.responderJson(QStringLiteral("account-reseller-card"),
                              Json{{"nome", "Nova TV"}, {"whatsapp", "+351 912-345-678"}, {"telegram", "@novatv "},
                                   {"email", "  "}, {"mensagem", "Renovações 24h"}});
        auto e = c.paginaConta();
        e->iniciar();
        QTRY_VERIFY(e->cartao().has_value());
        const QVariantMap cartao = e->cartaoQml();
        QCOMPARE(cartao.value("nome").toString(), QStringLiteral("Nova TV"));
        QCOMPARE(cartao.value("mensagem").toString(), QStringLiteral("Renovações 24h"));
        const QVariantList contactos = cartao.value("contactos").toList();
        QCOMPARE(campo(contactos, "rotulo"), (QStringList{"WhatsApp", "Telegram"}));
        // Only the path is compared: "+351 912-345-678" must become 351912345678, with the plus
        // sign gone as well.
        QCOMPARE(QUrl(contactos[0].toMap().value("url").toString()).path(), QStringLiteral("/351912345678"));
        QCOMPARE(contactos[1].toMap().value("url").toString(), QStringLiteral("https://t.me/novatv"));
        QCOMPARE(e->rotuloSairFornecedor(), c.l().sairDe(QStringLiteral("Nova TV")));
        const int antes = tarefasEmCurso();
        // A second start must use the card already held. assentarTarefas gives a wrongly sent
        // request the time to reach the fake before the count is read.
        e->iniciar();
        // Started again, it does not ask again: what the start began has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(c.falso.contagem(QStringLiteral("account-reseller-card")), 1);
    }

    void sairDoFornecedor_data() {
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<bool>("saiu");
        QTest::newRow("saiu") << QString() << true << true;
        // The service saying there is no provider is treated as having left: the goal is already
        // reached, so the card goes and the notice is "ok".
        QTest::newRow("sem fornecedor") << "sem_provider" << true << true;
        // Any other failure keeps the card and shows an error notice.
        QTest::newRow("recusado") << "falha" << true << false;
        QTest::newRow("cancelado") << QString() << false << false;
    }
    void sairDoFornecedor() {
        QFETCH(QString, erro);
        QFETCH(bool, sim);
        QFETCH(bool, saiu);
        Cena c;
        c.preparar();
        c.falso.responderJson(QStringLiteral("account-reseller-card"), Json{{"nome", "Nova TV"}});
        if (!erro.isEmpty()) {
            c.falso.responderErro(QStringLiteral("account-provider-leave"), erro, erro == QLatin1String("falha") ? 500 : 404);
        }
        auto e = c.paginaConta();
        e->iniciar();
        // The card must be there first, because the dialog's title and message name the provider
        // from it.
        QTRY_VERIFY(e->cartao().has_value());
        RespostaDialogo dialogo;
        dialogo.sim = sim;
        const int antes = tarefasEmCurso();
        e->sairDoFornecedor();
        QTRY_COMPARE(dialogo.pedidos, 1);
        QCOMPARE(dialogo.titulo, c.l().sairDe(QStringLiteral("Nova TV")));
        QCOMPARE(dialogo.mensagem, c.l().sairDeMensagem(QStringLiteral("Nova TV")));
        if (!sim) {
            // Nothing is sent: a request would have been received once the leave's task ended.
            teste::assentarTarefas(antes);
            QCOMPARE(c.falso.contagem(QStringLiteral("account-provider-leave")), 0);
            QVERIFY(e->cartao().has_value());
            QVERIFY(e->textoAviso().isEmpty());
            return;
        }
        QTRY_COMPARE(c.falso.contagem(QStringLiteral("account-provider-leave")), 1);
        // Three waits, since the request being received does not mean its answer was handled; the
        // card and the notice are settled only after these.
        QTRY_VERIFY(!e->aSairFornecedor());
        QTRY_VERIFY(!e->textoAviso().isEmpty());
        // The card disappears exactly when leaving succeeded, so it can never vanish on a refusal.
        QCOMPARE(e->cartao().has_value(), !saiu);
        QCOMPARE(e->tipoAviso(), saiu ? QStringLiteral("ok") : QStringLiteral("erro"));
        QCOMPARE(e->textoAviso(), saiu ? c.l().saiuDeJaPodeSerAdicionadoPorOutro(QStringLiteral("Nova TV"))
                                       : c.l().naoFoiPossivelSairDoProvedor());
    }

    void sairDaConta_data() {
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("preparado");
        QTest::addColumn<QString>("esperado");
        // The scene also runs in English, so texts from this copy can be compared with those of
        // the page.
        auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
        QTest::newRow("saiu") << QString() << true << QString();
        QTest::newRow("último aparelho") << "cannot_remove_last_device" << true << en->eOUnicoAparelhoDestaContaEAConta();
        // Only the last-device refusal has its own text here. rate_limited, which is explained
        // under the code field elsewhere, falls to the general sign-out failure.
        QTest::newRow("outra recusa") << "rate_limited" << true << en->naoFoiPossivelTerminarSessao();
        // Without a device key there is nothing to name in a removal request, so the page reports
        // that and sends none.
        QTest::newRow("sem chave") << QString() << false << en->naoFoiPossivelIdentificarEsteAparelho();
    }
    void sairDaConta() {
        QFETCH(QString, erro);
        QFETCH(bool, preparado);
        QFETCH(QString, esperado);
        Cena c;
        if (preparado) {
            c.preparar();
        }
        if (erro.isEmpty()) {
            c.falso.responderJson(remover, Json{{"devices", Json::array()}});
        } else {
            c.falso.responderErro(remover, erro, 409);
        }
        int saidas = 0;
        // Stands for the session's sign-out and counts its calls. It is declared before the page
        // that points to it, so it outlives the page.
        SessaoConta sessao({}, [&saidas]() -> QCoro::Task<> {
            ++saidas;
            co_return;
        });
        auto e = c.paginaConta();
        // Replaces the scope given by paginaConta(), adding the session. This page is not started:
        // leaving the account needs no loaded card.
        e->definirEscopo(
            new EscopoApp({.aparelho = c.aparelho, .sessao = &sessao, .localizacoes = c.localizacoes.get()}, e.get()));
        // The account comes from the id the scene was built with, so the section exists even in
        // the row where the device has no key.
        QVERIFY(e->temConta());
        RespostaDialogo dialogo;
        e->sairDaConta();
        QTRY_COMPARE(dialogo.pedidos, 1);
        QCOMPARE(dialogo.titulo, c.l().sairDestaConta());
        QCOMPARE(dialogo.mensagem, c.l().esteAparelhoDeixaAContaEFicaSem());
        if (preparado) {
            QTRY_COMPARE(c.falso.contagem(remover), 1);
        }
        // In the successful row the expected text is empty and this passes at once; the wait for
        // `saidas` below then does the real work. In the failing rows it is the other way round.
        QTRY_COMPARE(e->erroSaida(), esperado);
        // The session ends once, and only when the service has accepted the removal. After a
        // refusal the user stays signed in.
        QTRY_COMPARE(saidas, esperado.isEmpty() ? 1 : 0);
        QTRY_VERIFY(!e->aSairConta());
        if (preparado) {
            // Counted again after everything has ended, to show that no second removal followed
            // the first.
            QCOMPARE(c.falso.contagem(remover), 1);
            const PedidoConta pedido = c.falso.pedidos(remover).at(0);
            // Device and owner are the same key: leaving the account is this device removing
            // itself, by the same request that removes another device from the list.
            QCOMPARE(pedido.texto("device_key"), *c.aparelho->chaveDoAparelho());
            QCOMPARE(pedido.texto("owner_device_key"), *c.aparelho->chaveDoAparelho());
        } else {
            QCOMPARE(c.falso.contagem(remover), 0);
        }
    }
};

// Supplies main() with an application object and event loop, which the timers and QTRY waits need.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TesteEcrasConta)
#include "teste_ecras_conta.moc"
