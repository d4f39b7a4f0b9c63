// The devices page and the account page in the running program under a real
// X display, at 1280×720 and 1920×1080, against the fake account service: the
// list, the code step (with a refused code), the confirm step, the linked
// list, a removal by mouse; the account page, its pairing code (whose QR code
// a reader decodes to the portal's login address with the code), leaving the
// provider by mouse, a refused and then a successful leave of the account,
// which ends on the linking screen. Keyboard alone and mouse alone, the focus
// never lost. The screenshots are kept (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "account/servico_aparelho.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "servico_conta_falso.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"

#include <QProcess>
#include <QTest>

using namespace zuna;
using teste::caixa;
using teste::PalcoQml;
using Json = nlohmann::ordered_json;

namespace {

QString nome(const QQuickItem *item) { return item ? item->objectName() : QString(); }

Json dispositivo(const char *chave, const char *nomeAparelho, const char *classe, bool este = false) {
    Json d{{"device_key", chave}, {"classe", classe}, {"last_seen", "2026-01-01T00:00:00Z"}};
    if (nomeAparelho) {
        d["nome"] = nomeAparelho;
    } else {
        d["modelo"] = "Pixel 8";
    }
    d["este"] = este;
    return d;
}

Json listaAparelhos(const Json &dispositivos) {
    return Json{{"account_id", "conta-1"}, {"plano", "base"}, {"device_limit", 4}, {"devices", dispositivos}};
}

// Scrolls the page (as the wheel would) until `item` is in full view.
void rolarAteVer(PalcoQml &palco, QQuickItem *item) {
    QQuickItem *rolagem = item;
    while (rolagem && rolagem->objectName() != QLatin1String("rolagemPagina")) {
        rolagem = rolagem->parentItem();
    }
    if (!rolagem) {
        return;
    }
    const QRectF r = caixa(item);
    const double margem = 80;
    double deslocamento = 0;
    if (r.bottom() > palco.janela().height() - margem) {
        deslocamento = r.bottom() - (palco.janela().height() - margem);
    } else if (r.top() < margem) {
        deslocamento = r.top() - margem;
    }
    if (deslocamento != 0) {
        rolagem->setProperty("contentY", rolagem->property("contentY").toDouble() + deslocamento);
        QVERIFY(palco.esperarQuieto());
    }
}

// Types `texto` key by key, as a keyboard does.
// The mouse's back button (it reaches the window wherever the pointer is).
void voltarComORato(PalcoQml &palco) {
    QTest::mousePress(&palco.janela(), Qt::BackButton, {}, QPoint(4, 4));
    QTest::mouseRelease(&palco.janela(), Qt::BackButton, {}, QPoint(4, 4));
}

void escrever(PalcoQml &palco, const QString &texto) {
    for (const QChar c : texto) {
        QTest::keyClick(&palco.janela(), c.toLatin1());
    }
}

// Scrolled into view first: a row below the fold is clicked where it is shown.
void clicarEm(PalcoQml &palco, QQuickItem *item) {
    QVERIFY(item);
    rolarAteVer(palco, item);
    QVERIFY(palco.clicarEm(item));
}

} // namespace

class TesteContaVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void paginasDaConta_data() { teste::linhasDeTamanhos(); }
    void paginasDaConta() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente{true};
        teste::ServicoContaFalso conta;
        conta.apontar(ambiente);
        ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        const Json este = dispositivo("chave-1", "Escritório", "desktop", true);
        const Json sala = dispositivo("ZX-SALA", "Sala", "tv");
        const Json telemovel = dispositivo("ZX-TLM", nullptr, "telemovel");
        const Json novo = dispositivo("ZX-NOVO", "Quarto", "tablet");
        conta.responderJson(QStringLiteral("account-devices"), listaAparelhos(Json::array({este, sala, telemovel})));
        conta.responderJson(QStringLiteral("account-reseller-card"),
                            Json{{"nome", "Nova TV"}, {"whatsapp", "+351 912 345 678"}, {"telegram", "@novatv"},
                                 {"email", "ajuda@novatv.example"}, {"mensagem", "Renovações 24h por dia"}});

        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        arranque.e.contaSessao = QStringLiteral("conta-1");
        auto *estado = teste::iniciarRaizNoEcra(arranque);
        teste::aguardar(estado->aparelho()->preparar());
        Roteador *roteador = estado->roteador();
        roteador->ir(QStringLiteral("/definicoes/aparelhos"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        const QString base = QStringLiteral("%1/conta_%2x%3")
                                 .arg(teste::pastaArtefactos())
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());
        const auto guardar = [&palco, &base](const char *sufixo) {
            QVERIFY(palco.esperarQuieto());
            palco.esperarFrame();
            QVERIFY(palco.janela().grabWindow().save(base + u'_' + QLatin1String(sufixo) + QStringLiteral(".png")));
        };
        const auto visivel = [&palco](const char *objeto) {
            QQuickItem *i = palco.item(objeto);
            return i && i->isVisible();
        };
        const auto confirmarDialogo = [&palco] {
            QTRY_VERIFY(Modais::processo().aberto());
            QTRY_VERIFY(palco.item("confirmacao-confirmar"));
            QTRY_VERIFY(palco.popupAberto());
            palco.esperarFrame();
        };

        // The list: this device with its pill, two removable devices, the add row.
        QTRY_VERIFY(visivel("linhaDispositivo2"));
        QVERIFY(visivel("linhaLigarOutro"));
        QVERIFY(visivel("notaRemover"));
        // The focus lands on the settings menu or on the page; from the menu, Enter goes in.
        QTRY_VERIFY(nome(palco.focado()).startsWith(QLatin1String("menu-")) ||
                    nome(palco.focado()) == QLatin1String("linhaDispositivo1Alvo"));
        if (nome(palco.focado()).startsWith(QLatin1String("menu-"))) {
            palco.clicar(Qt::Key_Return);
        }
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaDispositivo1Alvo"));
        guardar("aparelhos");

        // Keyboard: down to the add row, Enter opens the code step with the field focused.
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaDispositivo2Alvo"));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaLigarOutroAlvo"));
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("campoCodigoEntrada"));
        guardar("aparelhos_codigo");
        // A wrong code: the error under the field, the field emptied, the focus kept.
        conta.responderErro(QStringLiteral("account-devices-link"), QStringLiteral("invalid_credentials"), 401);
        escrever(palco, QStringLiteral("12-34-56"));
        QTRY_VERIFY(visivel("campoCodigoErro"));
        QTRY_COMPARE(palco.item("campoCodigoEntrada")->property("text").toString(), QString());
        QCOMPARE(nome(palco.focado()), QStringLiteral("campoCodigoEntrada"));
        guardar("aparelhos_codigo_erro");
        // The right one: the confirm step, its confirm row focused.
        const QString reserva = QDateTime::currentDateTimeUtc().addSecs(90).toString(Qt::ISODate);
        conta.responderJson(QStringLiteral("account-devices-link"),
                            Json{{"situacao", "mover_de_conta_vazia"}, {"novo", novo}, {"plano", "base"},
                                 {"aparelhos", {{"usados", 3}, {"limite", 4}}}, {"reservado_ate", reserva.toStdString()}});
        escrever(palco, QStringLiteral("482913"));
        QTRY_VERIFY(visivel("cartaoNovoAparelho"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaConfirmarLigacaoAlvo"));
        QVERIFY(visivel("notaContaVazia"));
        guardar("aparelhos_confirmar");
        // Back returns to the list, not out of the page; the focus on its first stop.
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(visivel("linhaLigarOutro"));
        QCOMPARE(roteador->localizacao(), QStringLiteral("/definicoes/aparelhos"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaDispositivo1Alvo"));
        // The mouse's back button steps back the same way from the code step
        // and from the confirm step, and the page stays open.
        const auto abrirCodigo = [&] {
            palco.clicar(Qt::Key_Down);
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaLigarOutroAlvo"));
            palco.clicar(Qt::Key_Return);
            QTRY_COMPARE(nome(palco.focado()), QStringLiteral("campoCodigoEntrada"));
        };
        abrirCodigo();
        voltarComORato(palco);
        QTRY_VERIFY(visivel("linhaLigarOutro"));
        QVERIFY(!visivel("campoCodigoEntrada"));
        QCOMPARE(roteador->localizacao(), QStringLiteral("/definicoes/aparelhos"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaDispositivo1Alvo"));
        abrirCodigo();
        escrever(palco, QStringLiteral("482913"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaConfirmarLigacaoAlvo"));
        voltarComORato(palco);
        QTRY_VERIFY(visivel("linhaLigarOutro"));
        QVERIFY(!visivel("cartaoNovoAparelho"));
        QCOMPARE(roteador->localizacao(), QStringLiteral("/definicoes/aparelhos"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaDispositivo1Alvo"));
        // Again, and confirmed: the list with the new device and the ok notice.
        abrirCodigo();
        escrever(palco, QStringLiteral("482913"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaConfirmarLigacaoAlvo"));
        conta.responderJson(QStringLiteral("account-devices-link"),
                            Json{{"situacao", "livre"}, {"account_id", "conta-1"}, {"devices", Json::array({novo})}});
        conta.responderJson(QStringLiteral("account-devices"), listaAparelhos(Json::array({este, sala, telemovel, novo})));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(visivel("avisoAparelhos"));
        QTRY_VERIFY(visivel("linhaDispositivo3"));
        QVERIFY(visivel("notaLimite"));
        QVERIFY(!visivel("linhaLigarOutro"));
        QTRY_VERIFY(nome(palco.focado()).startsWith(QLatin1String("linhaDispositivo")));
        guardar("aparelhos_ligado");

        // Mouse: a click on the phone asks, the confirm button removes it.
        clicarEm(palco, palco.item("linhaDispositivo2Alvo"));
        confirmarDialogo();
        guardar("aparelhos_remover");
        conta.responderJson(QStringLiteral("account-devices-remove"), Json{{"devices", Json::array({este, sala, novo})}});
        conta.responderJson(QStringLiteral("account-devices"), listaAparelhos(Json::array({este, sala, novo})));
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, caixa(palco.item("confirmacao-confirmar")).center().toPoint());
        QTRY_VERIFY(!visivel("linhaDispositivo3"));
        QTRY_VERIFY(visivel("linhaLigarOutro"));
        QCOMPARE(conta.pedidos(QStringLiteral("account-devices-remove")).last().texto("device_key"),
                 QStringLiteral("ZX-TLM"));
        QTRY_VERIFY(palco.focado() != nullptr);
        guardar("aparelhos_removido");
        // In the list the mouse's back button closes the page, as Back does.
        voltarComORato(palco);
        QTRY_VERIFY(roteador->localizacao() != QStringLiteral("/definicoes/aparelhos"));

        // The account page: the code row, the provider with its contacts, the account.
        roteador->ir(QStringLiteral("/definicoes/conta"));
        QTRY_VERIFY(visivel("linhaGerarCodigo"));
        QTRY_VERIFY(visivel("linhaSairFornecedor"));
        QVERIFY(visivel("contactoWhatsApp"));
        QVERIFY(visivel("contactoEmail"));
        QVERIFY(visivel("linhaSairConta"));
        QVERIFY(visivel("notaCodigoAparelho"));
        // The focus lands on the settings menu or on the page; from the menu, Enter goes in.
        QTRY_VERIFY(nome(palco.focado()).startsWith(QLatin1String("menu-")) ||
                    nome(palco.focado()) == QLatin1String("linhaGerarCodigoAlvo"));
        if (nome(palco.focado()).startsWith(QLatin1String("menu-"))) {
            palco.clicar(Qt::Key_Return);
        }
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaGerarCodigoAlvo"));
        guardar("conta");
        // Enter asks for a code: the card with its QR code, read back by a reader.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(visivel("cartaoCodigoLigacao"));
        QQuickItem *qr = palco.item("qr-conta-portal");
        QTRY_VERIFY(qr && qr->isVisible() && qr->property("modulos").toInt() > 21);
        QCOMPARE(nome(palco.focado()), QStringLiteral("linhaGerarCodigoAlvo"));
        const QString codigo = palco.item("codigoConta")->property("text").toString();
        QCOMPARE(codigo.size(), 6);
        guardar("conta_codigo");
        const QImage imagem = palco.janela().grabWindow();
        const QString recorte = base + QStringLiteral("_qr.png");
        QVERIFY(imagem.copy(caixa(qr).toAlignedRect().adjusted(-12, -12, 12, 12)).save(recorte));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), recorte});
        QVERIFY2(zbar.waitForFinished(20000), "zbarimg (zbar-tools) em falta?");
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
                 QStringLiteral("https://portal.zuna.test/account/login?code=") + codigo);

        // Mouse: leaving the provider; its section goes, the ok notice shows.
        clicarEm(palco, palco.item("linhaSairFornecedorAlvo"));
        confirmarDialogo();
        guardar("conta_sair_fornecedor");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, caixa(palco.item("confirmacao-confirmar")).center().toPoint());
        QTRY_VERIFY(visivel("avisoConta"));
        QTRY_VERIFY(!visivel("linhaSairFornecedor"));
        QVERIFY(!visivel("contactoWhatsApp"));
        QTRY_VERIFY(palco.focado() != nullptr);
        guardar("conta_sem_fornecedor");

        // Leaving the account refused (the only device, no e-mail): the error above the row.
        conta.responderErro(QStringLiteral("account-devices-remove"), QStringLiteral("cannot_remove_last_device"), 409);
        clicarEm(palco, palco.item("linhaSairContaAlvo"));
        confirmarDialogo();
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, caixa(palco.item("confirmacao-confirmar")).center().toPoint());
        QTRY_VERIFY(visivel("notaErroSaida"));
        QCOMPARE(roteador->localizacao(), QStringLiteral("/definicoes/conta"));
        guardar("conta_erro_saida");
        // Allowed: the device signs out and the linking screen opens.
        conta.responderJson(QStringLiteral("account-devices-remove"), Json{{"devices", Json::array({sala, novo})}});
        clicarEm(palco, palco.item("linhaSairContaAlvo"));
        confirmarDialogo();
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, caixa(palco.item("confirmacao-confirmar")).center().toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(roteador->localizacao(), QStringLiteral("/ligar"), 15000);
        QVERIFY(!estado->aparelho()->temConta());

        AtalhosTeclado::definirAcoesPredefinidas({});
        Localizacoes::definirInstancia(nullptr);
        estado->libertar();
    }
};

QTEST_MAIN(TesteContaVisual)
#include "teste_conta_visual.moc"
