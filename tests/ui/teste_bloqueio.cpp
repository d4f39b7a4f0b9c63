// The lock screen's and the provider notices' view models, without a window,
// over the root state and a fake account service: texts, the reseller card or
// the portal code (renewed until a card is known), the re-check every period
// that lifts the lock and leaves for /ligar, and the notices' expand and close.
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "conta_teste.h"
#include "core/definicoes.h"
#include "fontes_falsas.h"
#include "l10n/catalogo_mensagens.h"
#include "net/cliente_http_contador.h"
#include "l10n/localizacoes_qml.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sources/conta/repositorio_fontes.h"
#include "account/mensagens_fornecedor.h"
#include "ui/fornecedor/estado_avisos_fornecedor.h"
#include "ui/fornecedor/estado_ecra_bloqueio.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "escopo_teste.h"
#include "ui/navegacao/escopo_app.h"
#include "utilitarios_teste.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

const QString kCartao = QStringLiteral("account-reseller-card");
const QString kCodigo = QStringLiteral("device-pair-key");
const QString kListas = QStringLiteral("account-xtream-credentials");
const QString kMensagens = QStringLiteral("account-messages");

Json cartaoNova() {
    return Json{{"nome", "Nova TV Max"}, {"email", "suporte@nova.tv"}, {"whatsapp", "+351 912 345 678"},
                {"telegram", "@novatv"}, {"mensagem", "Renovações todos os dias, 9h–23h."}};
}

// The root state over the fake service, with the catalogue locked on `listas`.
struct Palco {
    // `comServico` false: a build without an account service.
    explicit Palco(QStringList listas = {QStringLiteral("Lista Ouro")},
                   std::optional<QDateTime> expiraEm = std::nullopt, bool comServico = true)
        : ambiente(true), arranque((falso.apontar(ambiente), ambiente.armazem())) {
        if (!comServico) {
            ambiente.definirVariavel("ZUNA_CONTA_URL", "");
        }
        estado = teste::iniciarRaiz(arranque);
        bloquear(std::move(listas), expiraEm);
        escopo = std::make_unique<EscopoApp>(ServicosApp{.catalogo = estado->catalogo(),
                                                         .roteador = estado->roteador(),
                                                         .definicoes = arranque.e.definicoes,
                                                         .fontes = estado->fontes(),
                                                         .aparelho = estado->aparelho(),
                                                         .localizacoes = localizacoes.get()});
        ecra = std::make_unique<EstadoEcraBloqueio>();
        ecra->definirEscopo(escopo.get());
        ecra->definirRelogio(&relogio);
    }
    ~Palco() {
        ecra.reset();
        estado->libertar();
    }
    void bloquear(QStringList listas, std::optional<QDateTime> expiraEm) {
        DecisaoExpiracao d;
        d.avaliada = true;
        d.bloqueio = EstadoBloqueio{MotivoBloqueio::subscricaoExpirada, expiraEm, std::move(listas)};
        EstadoLigacao::de(*estado->catalogo(), &ambiente.armazem()).aplicar(d);
        estado->catalogo()->notificar();
    }
    // `ms` pass on the screen's clock: what its timers had due then runs, and
    // what that started ends.
    void passar(qint64 ms) {
        const int antes = tarefasEmCurso();
        relogio.avancarMs(ms);
        ecra->agenda().conferir();
        teste::assentarTarefas(antes);
    }

    teste::ServicoContaFalso falso;
    teste::AmbienteTeste ambiente;
    teste::ArranqueTeste arranque;
    teste::RelogioTeste relogio{QDateTime::currentMSecsSinceEpoch() * 1000};
    std::unique_ptr<Localizacoes> localizacoes = teste::localizacoesCom(criarLocalizacoesGeradas(QStringLiteral("en")));
    EstadoAppRaiz *estado = nullptr;
    std::unique_ptr<EscopoApp> escopo;
    std::unique_ptr<EstadoEcraBloqueio> ecra;
};

} // namespace

class TesteBloqueio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
    }

    void subtitulo_data() {
        QTest::addColumn<QStringList>("listas");
        QTest::addColumn<bool>("comData");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sem nomes") << QStringList{} << false << "Your list has ended.";
        QTest::newRow("um nome") << QStringList{"Ouro"} << false << "«Ouro» has ended.";
        QTest::newRow("dois") << QStringList{"Ouro", "Prata"} << false << "«Ouro» and «Prata» have ended.";
        QTest::newRow("tres") << QStringList{"A", "B", "C"} << false << "«A», «B» and «C» have ended.";
        QTest::newRow("um com data") << QStringList{"Ouro"} << true << "«Ouro» ended on March 4, 2026.";
        QTest::newRow("sem nome com data") << QStringList{} << true << "Your list ended on March 4, 2026.";
        QTest::newRow("varios com data") << QStringList{"A", "B"} << true << "Your lists have ended.";
    }
    void subtitulo() {
        QFETCH(QStringList, listas);
        QFETCH(bool, comData);
        QFETCH(QString, esperado);
        const auto l = criarLocalizacoesGeradas(QStringLiteral("en"));
        EstadoBloqueio b;
        b.listas = listas;
        if (comData) {
            b.expiraEm = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::LocalTime).toUTC();
        }
        QCOMPARE(subtituloBloqueio(b, *l), esperado);
    }

    void tituloMarcado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("partes");
        QTest::newRow("marcado") << "Your *service* has stopped" << QStringList{"Your ", "service", " has stopped"};
        QTest::newRow("sem marca") << "Stopped" << QStringList{"Stopped"};
        QTest::newRow("uma estrela") << "a*b" << QStringList{"a*b"};
        QTest::newRow("duas marcas") << "*a* *b*" << QStringList{"*a* *b*"};
    }
    void tituloMarcado() {
        QFETCH(QString, texto);
        QFETCH(QStringList, partes);
        QCOMPARE(partesTituloMarcado(texto), partes);
    }

    // No reseller: the portal card with a pair key asked for the entry screen
    // with 90 s, renewed at its expiry (never later than the cap), and the
    // re-check armed every 60 s. Once a card arrives no further key is asked.
    void semRevendedorMostraOCodigoAteHaverCartao() {
        Palco p;
        p.falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        EstadoEcraBloqueio &e = *p.ecra;
        QVERIFY(e.bloqueado());
        QCOMPARE(e.codigo(), QStringLiteral("Generating…"));
        QCOMPARE(e.estadoTexto(), QStringLiteral("SUBSCRIPTION EXPIRED"));
        QCOMPARE(e.tituloRico(), QStringLiteral("Your <font color=\"#22D3EE\">service</font> has stopped"));
        QCOMPARE(e.subtitulo(), QStringLiteral("«Lista Ouro» has ended."));
        QCOMPARE(e.explicacaoPortal(), QStringLiteral("To sign in to the portal from this device, without a password"));
        e.iniciar();
        QVERIFY(e.verificacaoArmada());
        QCOMPARE(e.restanteVerificacao(), 60'000);
        QVERIFY(teste::esperarQue([&] { return e.temCodigo(); }, 20000));
        const auto pedido = p.falso.pedidos(kCodigo).first();
        QVERIFY(pedido.corpo.value("tela_entrada", false));
        QCOMPARE(pedido.corpo.value("validade_segundos", 0), 90);
        QCOMPARE(e.codigo(), e.chave()->pairKey);
        QVERIFY(e.codigoAgendado());
        QVERIFY(e.restanteCodigo() <= 60'000 && e.restanteCodigo() > 55'000);
        QVERIFY(!e.temCartao());
        QVERIFY(!e.mostrarBotaoPortal());
        e.definirCompacto(true);
        QVERIFY(e.mostrarBotaoPortal());

        // Shorter periods: the key is renewed while no card is known.
        e.definirTempos({60'000ms, 50ms, 50ms});
        teste::aguardar(e.pedirCodigo());
        const int renovadas = p.falso.contagem(kCodigo);
        for (int i = 1; i <= 3; ++i) {
            p.passar(50);
            QCOMPARE(p.falso.contagem(kCodigo), renovadas + i);
        }

        // A card arrives: contacts instead of the code, and no further key.
        p.falso.responderJson(kCartao, cartaoNova());
        teste::aguardar(e.atualizarCartao());
        QVERIFY(e.temCartao());
        QVERIFY(!e.mostrarBotaoPortal());
        QCOMPARE(e.cartaoQml().value(QStringLiteral("iniciais")).toString(), QStringLiteral("NT"));
        QVERIFY(teste::esperarQue([] { return pedidosHttpEmCurso() == 0; }, 20000));
        const int pedidos = p.falso.contagem(kCodigo);
        // Nothing more is asked over six periods of the 50 ms renewal.
        for (int i = 0; i < 6; ++i) {
            p.passar(50);
        }
        QCOMPARE(p.falso.contagem(kCodigo), pedidos);
        QVERIFY(!e.codigoAgendado());
    }

    // A failed key request retries after the short wait, and a held key that
    // has expired meanwhile is dropped (the placeholder shows again).
    void falhaDoCodigoTentaDeNovo() {
        Palco p;
        p.falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        EstadoEcraBloqueio &e = *p.ecra;
        e.definirTempos({60'000ms, 60'000ms, 80ms});
        teste::aguardar(p.estado->aparelho()->preparar());
        teste::aguardar(e.pedirCodigo());
        QVERIFY(e.temCodigo());
        p.falso.responderErro(kCodigo, QStringLiteral("erro_interno"), 500);
        p.relogio.avancarMs(91'000);
        teste::aguardar(e.pedirCodigo());
        QVERIFY(!e.temCodigo());
        QCOMPARE(e.restanteCodigo(), 80);
        const int antes = p.falso.contagem(kCodigo);
        p.passar(79);
        QCOMPARE(p.falso.contagem(kCodigo), antes);
        p.passar(1);
        QCOMPARE(p.falso.contagem(kCodigo), antes + 1);
    }

    // Without an account service the code box says so instead of "Generating…"
    // for ever, and no request is tried again.
    void semServicoDeContaDizPorqueNaoHaCodigo() {
        Palco p({QStringLiteral("Lista Ouro")}, std::nullopt, false);
        EstadoEcraBloqueio &e = *p.ecra;
        e.definirTempos({60'000ms, 60'000ms, 50ms});
        teste::aguardar(e.pedirCodigo());
        QVERIFY(!e.temCodigo());
        QCOMPARE(e.codigo(), p.localizacoes->mensagens()->localizacoes().servidorZunaNaoConfigurado());
        QVERIFY(!e.codigoAgendado());
        // Nothing is asked over four periods of the 50 ms retry.
        p.passar(200);
        QVERIFY(!e.codigoAgendado());
        QCOMPARE(p.falso.contagem(kCodigo), 0);
    }

    // The check reads the account's lists; a switched-on list that answers lifts
    // the lock: the lists are stored as the device's sources (visibility from
    // their switch), and the screen leaves for /ligar once.
    void verificacaoLevantaOBloqueioESaiParaLigar() {
        Palco p;
        p.falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        teste::PainelFalso recusado(QStringLiteral("r"));
        recusado.recusarCredenciais();
        p.falso.responderJson(kListas, Json{{"listas", Json::array({Json{{"id", "l1"}, {"nome", "Ouro"},
                                                                          {"xtream_servidor", recusado.base().toStdString()},
                                                                          {"xtream_utilizador", "u"},
                                                                          {"xtream_password", "p"}}})}});
        EstadoEcraBloqueio &e = *p.ecra;
        e.iniciar();
        teste::aguardar(p.estado->aparelho()->preparar());
        QSignalSpy mudou(&e, &EstadoEcraBloqueio::mudou);
        teste::aguardar(e.verificar());
        QVERIFY(e.bloqueado());
        QVERIFY(!e.aVerificar());
        QVERIFY(mudou.size() >= 2); // the button showed its running label, then its own again
        QCOMPARE(p.falso.contagem(kListas), 1);

        teste::PainelFalso ativo(QStringLiteral("a"));
        p.falso.responderJson(
            kListas, Json{{"listas", Json::array({Json{{"id", "l1"}, {"nome", "Ouro"},
                                                       {"xtream_servidor", ativo.base().toStdString()},
                                                       {"xtream_utilizador", "u"}, {"xtream_password", "p"}},
                                                  Json{{"id", "l2"}, {"nome", "Prata"}, {"ligada", false},
                                                       {"xtream_servidor", "http://127.0.0.1:9"},
                                                       {"xtream_utilizador", "u"}, {"xtream_password", "p"}}})}});
        // The silent check of the timer does it.
        e.definirTempos({60ms, 60'000ms, 10'000ms});
        e.agendarVerificacao();
        p.passar(60);
        QVERIFY(teste::esperarQue([&] { return e.saiu(); }, 20000));
        QVERIFY(!e.bloqueado());
        QCOMPARE(p.estado->roteador()->localizacao(), QStringLiteral("/ligar"));
        QVERIFY(!e.verificacaoArmada());
        const QList<Fonte> guardadas = teste::aguardar(p.estado->fontes()->ler());
        QCOMPARE(guardadas.size(), qsizetype(2));
        QCOMPARE(guardadas[0].host, ativo.base());
        QVERIFY(p.arranque.e.definicoes->fonteVisivel(QStringLiteral("l1")));
        QVERIFY(!p.arranque.e.definicoes->fonteVisivel(QStringLiteral("l2")));

        // Leaving is once: a later change of the catalogue does not navigate again.
        p.estado->roteador()->ir(QStringLiteral("/home"));
        p.estado->catalogo()->notificar();
        QCOMPARE(p.estado->roteador()->localizacao(), QStringLiteral("/home"));
    }

    // Contacts open only at the card's own addresses.
    void contactosAbremSoOsSeusEnderecos() {
        QList<QUrl> abertos;
        VistaFornecedor::definirAbridor([&](const QUrl &u) {
            abertos << u;
            return true;
        });
        const QVariantMap mapa = mapaCartaoFornecedor(CartaoFornecedor::deJson(cartaoNova()));
        const QVariantList contactos = mapa.value(QStringLiteral("contactos")).toList();
        QCOMPARE(contactos.size(), qsizetype(3));
        for (const QVariant &c : contactos) {
            QVERIFY(VistaFornecedor::abrirContacto(QUrl(c.toMap().value(QStringLiteral("url")).toString())));
        }
        QVERIFY(!VistaFornecedor::abrirContacto(QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!VistaFornecedor::abrirContacto(QUrl(QStringLiteral("https://wa.me.evil.tv/1"))));
        QCOMPARE(abertos.size(), qsizetype(3));
        QCOMPARE(abertos[0].toString(), QStringLiteral("https://wa.me/351912345678"));
        QCOMPARE(abertos[2].toString(), QStringLiteral("mailto:suporte@nova.tv"));
        VistaFornecedor::definirAbridor({});
        QCOMPARE(VistaFornecedor::larguraDescodificacao(1, 26), 32);
        QCOMPARE(VistaFornecedor::larguraDescodificacao(2, 200), 256);
        QCOMPARE(VistaFornecedor::larguraDescodificacao(1.5, 40), 60);
    }

    // The overlay: collapsed pill with the count, expanded first notice, the
    // close of the first of three shows the second with "+ 1 aviso", closing
    // the last collapses and reports it; losing the focus collapses.
    void avisosExpandirEFechar() {
        teste::AmbienteTeste ambiente;
        teste::ServicoContaFalso falso;
        auto mensagem = [](const char *id, const char *texto) {
            return Json{{"id", id}, {"texto", texto}, {"criada_em", "2026-12-01T10:00:00Z"}, {"ate", "2027-01-01T00:00:00Z"}};
        };
        falso.responderJson(kMensagens, Json{{"mensagens", Json::array({mensagem("a", "Um"), mensagem("b", "Dois"),
                                                                         mensagem("c", "Três")})}});
        falso.responderErro(kCartao, QStringLiteral("sem_revendedor"), 404);
        OpcoesMensagensFornecedor o;
        o.cliente = std::make_unique<ClienteConta>(teste::opcoesPara(falso));
        o.armazem = &ambiente.armazem();
        MensagensFornecedor controlador(std::move(o));
        const auto textos = teste::localizacoesCom(criarLocalizacoesGeradas(QStringLiteral("en")));
        auto vista = std::make_unique<EstadoAvisosFornecedor>();
        teste::darEscopo(*vista, {.localizacoes = textos.get(), .avisosFornecedor = &controlador});
        QVERIFY(!vista->visivel());
        // No device service: nothing is fetched until the controller knows an id.
        vista->iniciar();
        QVERIFY(controlador.aCorrer());
        controlador.parar();
        controlador.iniciar([] { return std::optional<QString>(QStringLiteral("zna-windows-x")); });
        QVERIFY(teste::esperarQue([&] { return vista->visivel() && !controlador.ocupado(); }, 20000));

        QCOMPARE(vista->identidade(), QStringLiteral("pilula"));
        QCOMPARE(vista->textoContagem(), QStringLiteral("3 avisos"));
        QCOMPARE(vista->titulo(), QStringLiteral("Notice from your provider"));
        QVERIFY(!vista->ativar());
        QCOMPARE(vista->identidade(), QStringLiteral("cartao-a"));
        QCOMPARE(vista->textoSeguintes(), QStringLiteral("+ 2 avisos"));
        QVERIFY(!vista->ativar());
        QCOMPARE(vista->identidade(), QStringLiteral("cartao-b"));
        QCOMPARE(vista->texto(), QStringLiteral("Dois"));
        QCOMPARE(vista->textoSeguintes(), QStringLiteral("+ 1 aviso"));
        QCOMPARE(vista->identidadeFaixa(), QStringLiteral("b"));
        vista->perderFoco();
        QCOMPARE(vista->identidade(), QStringLiteral("pilula"));
        QCOMPARE(vista->textoContagem(), QStringLiteral("2 avisos"));

        // Compact: a tap toggles; the close button closes; the last one collapses.
        vista->alternar();
        QVERIFY(vista->expandido());
        vista->fecharAtual();
        QCOMPARE(vista->identidade(), QStringLiteral("cartao-c"));
        QVERIFY(vista->textoSeguintes().isEmpty());
        QVERIFY(vista->ativar()); // the last one, closed from the remote
        QVERIFY(!vista->visivel());
        QVERIFY(!vista->expandido());
        QCOMPARE(vista->identidadeFaixa(), QStringLiteral("vazio"));
        QCOMPARE(*lerMensagensFechadas(ambiente.armazem()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

        // The view stops the controller it started when it goes.
        controlador.iniciar([] { return std::optional<QString>(); });
        QCOMPARE(controlador.utilizadores(), 2);
        vista.reset();
        QCOMPARE(controlador.utilizadores(), 1);
        controlador.parar();
    }
};

QTEST_MAIN(TesteBloqueio)
#include "teste_bloqueio.moc"
