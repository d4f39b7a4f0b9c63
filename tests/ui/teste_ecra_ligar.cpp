// The linking screen's state against the fake account service and fake
// panels on 127.0.0.1, with its times shrunk a hundredfold and a clock the
// test holds: the pairing code's renewal and retries, its QR code read back by
// zbarimg, the boot from stored or account lists, the catalogue start's race
// and its failures before and after the screen has gone. And the one mapping
// from failures to the sentences a user reads.
#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "sync/sincronizacao_nuvem.h"
#include "aguardar.h"
#include "escopo_teste.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/desfecho.h"
#include "fontes_falsas.h"
#include "lojas_arranque_teste.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "l10n/localizacoes_en.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/tmdb_exception.h"
#include "platform/protecao_dados.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sources/conta/repositorio_fontes.h"
#include "sources/guide/descarga_guia.h"
#include "net/cliente_http_contador.h"
#include "sources/xtream/xtream_exception.h"
#include "ui/kit/codigo_qr.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/navegacao/roteador.h"
#include "ui/onboarding/estado_ecra_ligar.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

using namespace zuna;
using zuna::teste::PainelFalso;
using zuna::teste::PedidoConta;
using zuna::teste::RespostaTeste;
using zuna::teste::ServicoContaFalso;
using Json = nlohmann::ordered_json;

namespace {
std::unique_ptr<MensagensQml> mensagensPt() {
    return std::make_unique<MensagensQml>(carregarLocalizacoes({QStringLiteral("pt"), QStringLiteral("PT")}));
}

Json listaDoPainel(const QString &id, const PainelFalso &painel, bool ligada = true) {
    return Json{{"id", id.toStdString()},          {"nome", ("Lista " + id).toStdString()},
                {"xtream_servidor", painel.base().toStdString()}, {"xtream_utilizador", "u"},
                {"xtream_password", "p"},          {"ligada", ligada}};
}

// Everything the screen reads from the application scope, over a test's
// preference store, with the account service on 127.0.0.1.
struct Cena : teste::LojasArranque {
    ListaFavoritos *canais = ListaFavoritos::criarCanais(armazem, Relogio::sistema(), nullptr);
    std::unique_ptr<SincronizacaoNuvem> sincronizacao;
    Roteador roteador{QStringLiteral("/ligar"), ContextoRotas{QStringLiteral("/ligar")}};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("pt"), QStringLiteral("PT")}));
    std::unique_ptr<EstadoEcraLigar> ecra;

    // `enderecoConta`: the account service the device talks to (empty: a build without one).
    explicit Cena(std::optional<QString> enderecoConta = std::nullopt) : LojasArranque(enderecoConta) {
        const OpcoesClienteConta oc = opcoesConta(enderecoConta);
        SincronizacaoNuvem::Dependencias ds;
        ds.aparelho = aparelho.get();
        ds.perfis = &perfis;
        ds.definicoes = &definicoes;
        ds.catalogo = &catalogo;
        ds.favoritos = &favoritos;
        ds.canaisFavoritos = canais;
        ds.progresso = &progresso;
        ds.cliente = std::make_unique<ClienteConta>(oc);
        ds.ouvirAplicacao = false;
        sincronizacao = std::make_unique<SincronizacaoNuvem>(std::move(ds));
        ArranqueCatalogo::reporFalhaAposSaida();
    }
    ~Cena() {
        ecra.reset();
        sincronizacao.reset();
        delete canais;
    }

    OpcoesEcraLigar opcoes() const { return opcoesCurtas<OpcoesEcraLigar>(); }

    EstadoEcraLigar &abrir(OpcoesEcraLigar o) {
        ecra = std::make_unique<EstadoEcraLigar>();
        // The record gives the messages; the services come in below, in place of its own.
        teste::darEscopo(*ecra, {.localizacoes = localizacoes.get()});
        DependenciasLigar d;
        darLojas(d);
        d.canaisFavoritos = canais;
        d.roteador = &roteador;
        d.sincronizacao = sincronizacao.get();
        ecra->definirDependencias(d);
        ecra->definirOpcoes(std::move(o));
        ecra->arrancar();
        return *ecra;
    }
    EstadoEcraLigar &abrir() { return abrir(opcoes()); }

    const AppLocalizations &l() const { return localizacoes->mensagens()->localizacoes(); }

    // Pairing keys valid for these many seconds, one after another (the last repeats).
    void validadesDoCodigo(QList<qint64> segundos) {
        auto n = std::make_shared<int>(0);
        conta.manipular(QStringLiteral("device-pair-key"), [this, segundos, n](const PedidoConta &) {
            const qint64 s = segundos.at(std::min<qsizetype>((*n)++, segundos.size() - 1));
            return ServicoContaFalso::json(Json{
                {"pair_key", QStringLiteral("%1").arg(123450 + *n).toStdString()},
                {"expires_at", relogio.agora().addSecs(s).toString(Qt::ISODateWithMs).toStdString()}});
        });
    }
};

std::exception_ptr erro(auto e) {
    return std::make_exception_ptr(e);
}
} // namespace

class TesteEcraLigar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { if (!qEnvironmentVariableIsSet("DIAG")) QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false")); }

    // --- pairing code -------------------------------------------------------------------------------

    void codigoRenovaAos60Aos20ELogo() {
        Cena c;
        c.validadesDoCodigo({90, 20, -5, 90});
        auto &ecra = c.abrir();
        QSignalSpy agendados(&ecra, &EstadoEcraLigar::codigoAgendado);
        QTRY_VERIFY(ecra.modoCodigo());
        QTRY_COMPARE(agendados.size(), 4);
        // 90 s of validity renews after 60 s; 20 s after 20 s; an expired key at once.
        QCOMPARE(agendados.at(0).at(0).toLongLong(), 60'000);
        QCOMPARE(agendados.at(1).at(0).toLongLong(), 20'000);
        QCOMPARE(agendados.at(2).at(0).toLongLong(), 0);
        QCOMPARE(agendados.at(3).at(0).toLongLong(), 60'000);
        QCOMPARE(ecra.codigo(), QStringLiteral("123454"));
        QCOMPARE(ecra.textoCodigo(), QStringLiteral("123454"));
        // Each request asked for 90 s from the entry screen.
        const PedidoConta pedido = c.conta.pedidos(QStringLiteral("device-pair-key")).first();
        QCOMPARE(pedido.corpo.value("validade_segundos", 0), 90);
        QCOMPARE(pedido.corpo.value("tela_entrada", false), true);
        QVERIFY(ecra.verificacaoAtiva());
    }

    void pedidoFalhadoRepeteACada10Segundos() {
        Cena c;
        RespostaTeste caida;
        caida.fecharSemResposta = true;
        c.conta.responder(QStringLiteral("device-pair-key"), caida);
        auto &ecra = c.abrir();
        QSignalSpy agendados(&ecra, &EstadoEcraLigar::codigoAgendado);
        QTRY_VERIFY(agendados.size() >= 3);
        for (const auto &a : agendados) {
            QCOMPARE(a.at(0).toLongLong(), 10'000);
        }
        QVERIFY(!ecra.aPedirCodigo());
        QCOMPARE(ecra.textoCodigo(), c.l().semLigacaoAInternet());
        // The first success clears the failure.
        c.validadesDoCodigo({90});
        QTRY_VERIFY(!ecra.codigo().isEmpty());
        QVERIFY(!ecra.temErroCodigo());
        QCOMPARE(ecra.textoCodigo(), ecra.codigo());
    }

    void renovacaoFalhadaMantemOCodigoAteExpirar() {
        Cena c;
        c.validadesDoCodigo({30});
        auto &ecra = c.abrir();
        QTRY_VERIFY(!ecra.codigo().isEmpty());
        const QString codigo = ecra.codigo();
        c.conta.responderErro(QStringLiteral("device-pair-key"), QStringLiteral("rate_limited"), 429);
        QSignalSpy agendados(&ecra, &EstadoEcraLigar::codigoAgendado);
        QTRY_VERIFY(agendados.size() >= 2);
        // Still valid: the old code stays on show while the renewals fail.
        QCOMPARE(ecra.codigo(), codigo);
        QCOMPARE(agendados.last().at(0).toLongLong(), 10'000);
        c.relogio.avancarMs(31'000);
        QTRY_VERIFY(ecra.codigo().isEmpty());
        QCOMPARE(ecra.textoCodigo(), c.l().porGerar());
    }

    // A build without an account service: the client's own "not configured" failure
    // in the code box, no further requests, and no portal steps without a portal.
    void semServicoDeContaNaoRepete() {
        Cena c{QString()};
        c.ambiente.definirVariavel("ZUNA_PORTAL_URL", "");
        const int antes = tarefasEmCurso();
        auto &ecra = c.abrir();
        QSignalSpy agendados(&ecra, &EstadoEcraLigar::codigoAgendado);
        QTRY_VERIFY(ecra.modoCodigo() && !ecra.aPedirCodigo() && ecra.temErroCodigo());
        QCOMPARE(ecra.textoCodigo(), c.l().servidorZunaNaoConfigurado());
        // No retry is to come: a retry is armed by the failed request's task, so
        // once the screen's tasks have ended none is armed.
        teste::assentarTarefas(antes);
        QCOMPARE(agendados.size(), 0);
        QVERIFY(!ecra.atrasoCodigo());
        QVERIFY(c.conta.pedidos(QStringLiteral("device-pair-key")).isEmpty());
        QCOMPARE(ecra.site(), QString());
        QVERIFY(!ecra.instrucoes().contains(QLatin1String("/account/login")));
        QVERIFY(!ecra.instrucoes().contains(c.l().leiaOQrComACamaraDoTelemovel().toHtmlEscaped()));
        QVERIFY(ecra.instrucoes().contains(c.l().jaTemAZunaNoutroAparelho().toHtmlEscaped()));
    }

    // The portal's address in the instructions keeps its port and path.
    void enderecoDoPortalNasInstrucoes_data() {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("site");
        QTest::newRow("porta") << "http://127.0.0.1:18803" << "127.0.0.1:18803";
        QTest::newRow("barra no fim") << "https://portal.zuna.test/" << "portal.zuna.test";
        QTest::newRow("caminho") << "https://zuna.test:8443/conta" << "zuna.test:8443/conta";
        QTest::newRow("sem esquema web") << "ftp://zuna.test" << "";
    }
    void enderecoDoPortalNasInstrucoes() {
        QFETCH(QString, portal);
        QFETCH(QString, site);
        Cena c;
        c.ambiente.definirVariavel("ZUNA_PORTAL_URL", portal.toUtf8());
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        QCOMPARE(ecra.site(), site);
        QCOMPARE(ecra.instrucoes().contains(c.l().abraAccountLoginEEscrevaOCodigo(site).toHtmlEscaped()),
                 !site.isEmpty());
        // Compact layouts show no QR code: its step goes.
        const QString qr = c.l().leiaOQrComACamaraDoTelemovel().toHtmlEscaped();
        QCOMPARE(ecra.instrucoes().contains(qr), !site.isEmpty());
        ecra.definirComQr(false);
        QVERIFY(!ecra.instrucoes().contains(qr));
    }

    // A translation holding "&" or "<" stays text inside the instructions' markup.
    void instrucoesEscapamATraducao() {
        struct Traducao : LocalizacoesEn {
            QString ou() const override { return QStringLiteral("Or <i>"); }
            QString laDefinicoesAparelhosLigarOutro() const override { return QStringLiteral("Settings & <b>Devices"); }
        };
        Cena c;
        c.ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        c.localizacoes->substituir(std::make_unique<Traducao>());
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        const QString html = ecra.instrucoes();
        QVERIFY2(html.contains(QLatin1String("<b>Or &lt;i&gt;</b>")), qPrintable(html));
        QVERIFY2(html.contains(QLatin1String("Settings &amp; &lt;b&gt;Devices")), qPrintable(html));
        QTextDocument documento;
        documento.setHtml(html);
        QVERIFY(documento.toPlainText().contains(QLatin1String("Settings & <b>Devices")));
    }

    void qrDoCodigoLeAoEnderecoDeEntrada() {
        Cena c;
        c.ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        QTRY_VERIFY(!ecra.codigo().isEmpty());
        const QString esperado = QStringLiteral("https://portal.zuna.test/account/login?code=") + ecra.codigo();
        QCOMPARE(ecra.enderecoQr(), esperado);
        QCOMPARE(ecra.site(), QStringLiteral("portal.zuna.test"));

        // Drawn as the screen draws it, 260 wide, then read back by a QR reader.
        CodigoQr qr;
        qr.setSize(QSizeF(244, 244));
        qr.definirTexto(ecra.enderecoQr());
        QImage imagem(244, 244, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        {
            QPainter pintor(&imagem);
            qr.paint(&pintor);
        }
        const QString ficheiro = c.pasta.path() + QStringLiteral("/qr.png");
        QVERIFY(imagem.save(ficheiro));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), ficheiro});
        QVERIFY2(zbar.waitForFinished(20000), "zbarimg (zbar-tools) em falta?");
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), esperado);
        QVERIFY(qr.modulos() > 21);
    }

    // --- boot and catalogue start -------------------------------------------------------------------

    void listasQueChegamArrancamOCatalogoEVaoParaPerfis() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        QTRY_VERIFY(!ecra.codigo().isEmpty());
        QCOMPARE(ecra.vista(), EstadoEcraLigar::Codigo);
        QCOMPARE(ecra.temListasGuardadas(), std::optional<bool>(false));
        // The account gets a list while the code is on show.
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"),
                              Json{{"listas", Json::array({listaDoPainel(QStringLiteral("a"), painel)})}});
        QTRY_COMPARE_WITH_TIMEOUT(c.roteador.localizacao(), QStringLiteral("/perfis"), 30000);
        QVERIFY(c.catalogo.ligado());
        // The account's first connection: the device is signed in to it (not
        // yet named) and one sync pass was asked for before the load.
        QCOMPARE(c.aparelho->contaSessao(), std::optional<QString>(QStringLiteral("?")));
        QVERIFY(c.conta.contagem(QStringLiteral("cloud-sync")) >= 1);
        QVERIFY(!ecra.verificacaoAtiva());
        QVERIFY(!ecra.temErroCarga());
        // The source counts as refreshed now, and the guide has been started.
        QTRY_VERIFY(c.definicoes.ultimaAtualizacaoPorFonte().contains(QStringLiteral("a")));
        QTRY_VERIFY(c.catalogo.guia().atrasoTemporizador().has_value());
        // Lists found by the check are not written to the device.
        QVERIFY(teste::aguardar(c.fontes.ler()).isEmpty());
    }

    void listasGuardadasArrancamERevemAConta() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        c.definicoes.definirFonteVisivel(QStringLiteral("g"), false);
        auto &ecra = c.abrir();
        QTRY_COMPARE(ecra.temListasGuardadas(), std::optional<bool>(true));
        QTRY_COMPARE_WITH_TIMEOUT(c.roteador.localizacao(), QStringLiteral("/perfis"), 30000);
        // Every stored source is made visible; no code was asked for.
        QVERIFY(c.definicoes.fonteVisivel(QStringLiteral("g")));
        QVERIFY(!ecra.modoCodigo());
        QCOMPARE(c.conta.contagem(QStringLiteral("device-pair-key")), 0);
        // Afterwards the account is asked once for its lists; it has none: the
        // catalogue is told, and the stored list stays.
        QTRY_COMPARE(c.conta.contagem(QStringLiteral("account-xtream-credentials")), 1);
        QTRY_VERIFY(c.catalogo.semListasUtilizaveis());
        QCOMPARE(teste::aguardar(c.fontes.ler()).size(), 1);
    }

    // The stored list g is on screen; the account now also has h, or has g
    // with another password. `leiturasDeG`: how often g's panel lists its films.
    static void mudancaDeListas(bool outraPassword, int leiturasDeG) {
        Cena c;
        c.catalogo.definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT")));
        teste::ConteudoFalso pequeno;
        pequeno.canais = 4;
        pequeno.filmes = 6;
        pequeno.series = 3;
        pequeno.comuns = 1;
        PainelFalso a(QStringLiteral("A"), pequeno), b(QStringLiteral("B"), pequeno);
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Lista g"), a.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        Json g = listaDoPainel(QStringLiteral("g"), a);
        if (outraPassword) {
            g["xtream_password"] = "q";
        }
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"),
                              Json{{"listas", Json::array({g, listaDoPainel(QStringLiteral("h"), b)})}});
        c.abrir();
        QTRY_COMPARE_WITH_TIMEOUT(c.roteador.localizacao(), QStringLiteral("/perfis"), 30000);
        auto obrasDeB = [&c] {
            return std::count_if(c.catalogo.titulosCatalogo()->cbegin(), c.catalogo.titulosCatalogo()->cend(),
                                 [](const TituloPtr &t) { return t->title.startsWith(QStringLiteral("Filme B ")); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(obrasDeB(), 5, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!c.catalogo.aCarregar(), 30000);
        QCOMPARE(c.catalogo.clientes().ids(), (QStringList{"g", "h"}));
        int filmes = 0;
        for (const auto &p : a.servidor().pedidos()) {
            filmes += p.consulta().queryItemValue(QStringLiteral("action")) == QStringLiteral("get_vod_streams");
        }
        QCOMPARE(filmes, leiturasDeG);
    }

    void vigiaFalhaOArranqueMasACargaContinua() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        painel.atrasar(1500);
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        auto &ecra = c.abrir();
        QTRY_VERIFY(c.catalogo.aCarregar());
        // Four minutes without a byte from the panel.
        c.relogio.avancarMs(241'000);
        QTRY_VERIFY(ecra.modoCodigo());
        QCOMPARE(ecra.erroCarga(), c.l().aLigacaoEstaADemorarDemasiado());
        QVERIFY(!c.catalogo.ligado());
        // The watchdog only gave up waiting: the load still installs its catalogue.
        QTRY_VERIFY_WITH_TIMEOUT(c.catalogo.ligado(), 30000);
    }

    void listaNovaDaContaEntraPorPatch() {
        // The catalogue on screen is kept: g's panel is not read again.
        mudancaDeListas(false, 1);
    }

    void listaComOutraPasswordCarregaTudo() {
        mudancaDeListas(true, 2);
    }

    void vistaSegueAFaseDaCarga() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        auto seguir = std::make_shared<Desfecho>();
        OpcoesEcraLigar o = c.opcoes();
        // A load that stays in each phase until the test moves it on.
        o.carregar = [seguir](QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente>, QPointer<Definicoes>,
                              OpcoesCargaCatalogo) -> QCoro::Task<> {
            AcessoPartesCatalogo::carga(*catalogo).definirACarregar(true);
            AcessoPartesCatalogo::carga(*catalogo).definirFase(FaseCatalogo::aLigar);
            catalogo->notificar();
            co_await Desfecho::aguardar(seguir);
            AcessoPartesCatalogo::carga(*catalogo).definirACarregar(false);
            AcessoPartesCatalogo::carga(*catalogo).definirFase({});
            catalogo->notificar();
        };
        auto &ecra = c.abrir(o);
        // Stored lists: only the wordmark while connecting.
        QTRY_COMPARE(ecra.temListasGuardadas(), std::optional<bool>(true));
        QTRY_VERIFY(c.catalogo.aCarregar());
        QCOMPARE(ecra.vista(), EstadoEcraLigar::Logotipo);
        // The channels phase: the loading panel, with the megabytes from 1 MiB on (1.9 MiB reads 1).
        AcessoPartesCatalogo::carga(c.catalogo).definirFase(FaseCatalogo::aCarregarCanais);
        c.catalogo.notificar();
        QCOMPARE(ecra.vista(), EstadoEcraLigar::Carregamento);
        QCOMPARE(ecra.textoCarregamento(), c.l().aCarregarCanais());
        registarAtividade(1'992'294);
        QTRY_COMPARE(ecra.textoCarregamento(), c.l().aCarregarCanaisMb(1));
        AcessoPartesCatalogo::carga(c.catalogo).definirFase(FaseCatalogo::aCarregarFilmesESeries);
        c.catalogo.notificar();
        QCOMPARE(ecra.textoCarregamento(), c.l().aCarregarFilmesESeries());
        seguir->concluir();
        QTRY_COMPARE(c.roteador.localizacao(), QStringLiteral("/perfis"));
    }

    void listasDaContaSaoGuardadasComOSeuEstado() {
        Cena c;
        PainelFalso a(QStringLiteral("A"));
        PainelFalso b(QStringLiteral("B"));
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"),
                              Json{{"listas", Json::array({listaDoPainel(QStringLiteral("a"), a),
                                                           listaDoPainel(QStringLiteral("b"), b, false)})}});
        c.abrir();
        QTRY_COMPARE_WITH_TIMEOUT(c.roteador.localizacao(), QStringLiteral("/perfis"), 30000);
        QVERIFY(c.definicoes.fonteVisivel(QStringLiteral("a")));
        QVERIFY(!c.definicoes.fonteVisivel(QStringLiteral("b")));
        QTRY_COMPARE(teste::aguardar(c.fontes.ler()).size(), 2);
        // The hidden list took no part in the load.
        QVERIFY(!a.servidor().pedidos().isEmpty());
        QVERIFY(b.servidor().pedidos().isEmpty());
    }

    void falhaDaCargaDentroDaJanelaEUmArranqueFalhado() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        OpcoesEcraLigar o = c.opcoes();
        // Something is on show at once; the load itself fails 2 s later, inside the 8 s window.
        o.carregar = [](QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                        OpcoesCargaCatalogo oc) -> QCoro::Task<> {
            if (oc.aoFicarVisivel) {
                oc.aoFicarVisivel();
            }
            auto espera = aposDuracao(std::chrono::milliseconds(20));
            co_await Desfecho::aguardar(espera);
            throw XtreamException::semLigacao(false, false);
        };
        auto &ecra = c.abrir(o);
        QTRY_VERIFY(ecra.modoCodigo());
        QVERIFY(ecra.temErroCarga());
        QCOMPARE(ecra.erroCarga(), c.l().naoFoiPossivelLigarANenhumaDas());
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/ligar"));
        QVERIFY(!ArranqueCatalogo::falhaAposSaida());
    }

    // A start that fails before anything is on show reads by the failure's kind.
    void falhaDoArranqueSegundoOTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("painel") << 0;
        QTest::newRow("tmdb") << 1;
        QTest::newRow("vigia") << 2;
        QTest::newRow("outra") << 3;
    }
    void falhaDoArranqueSegundoOTipo() {
        QFETCH(int, tipo);
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        const std::exception_ptr falhas[] = {
            erro(XtreamException::semLigacao(false, false)), erro(TmdbException::doEstado(503)),
            erro(TempoEsgotado(QStringLiteral("o painel deixou de enviar dados"), std::chrono::seconds(240))),
            erro(std::runtime_error("socket fechado em http://painel.test/get.php?password=segredo"))};
        const std::exception_ptr falha = falhas[tipo];
        OpcoesEcraLigar o = c.opcoes();
        o.carregar = [falha](QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                             OpcoesCargaCatalogo) -> QCoro::Task<> {
            auto espera = aposDuracao(std::chrono::milliseconds(5));
            co_await Desfecho::aguardar(espera);
            std::rethrow_exception(falha);
        };
        auto &ecra = c.abrir(o);
        QTRY_VERIFY(ecra.modoCodigo());
        const AppLocalizations &l = c.l();
        const QString esperados[] = {
            l.naoFoiPossivelLigarANenhumaDas(),
            l.ligadoAoPainelMasOTmdbFalhou(l.origemRespondeuComErro(QStringLiteral("tmdb"), 503)),
            l.aLigacaoEstaADemorarDemasiado(), l.falhaInesperada(QStringLiteral("socket fechado em http://painel.test"))};
        QCOMPARE(ecra.erroCarga(), esperados[tipo]);
        QVERIFY(!ecra.erroCarga().contains(QStringLiteral("segredo")));
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/ligar"));
    }

    void falhaDepoisDeSairVoltaALigarEOArranqueSeguinteEsperaPelaCarga() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        auto comVisivel = std::make_shared<QList<bool>>();
        OpcoesEcraLigar o = c.opcoes();
        // On show at once; fails after the 8 s window, while the 360 s limit still runs.
        o.carregar = [comVisivel](QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                                  OpcoesCargaCatalogo oc) -> QCoro::Task<> {
            comVisivel->append(bool(oc.aoFicarVisivel));
            if (oc.aoFicarVisivel) {
                oc.aoFicarVisivel();
            }
            auto espera = aposDuracao(std::chrono::milliseconds(300));
            co_await Desfecho::aguardar(espera);
            throw std::runtime_error("o painel fechou a ligação: http://painel.test/player_api.php?password=segredo");
        };
        c.abrir(o);
        QTRY_COMPARE(c.roteador.localizacao(), QStringLiteral("/perfis"));
        c.ecra.reset(); // the screen leaves the stack
        QTRY_COMPARE(c.roteador.localizacao(), QStringLiteral("/ligar"));
        QVERIFY(ArranqueCatalogo::falhaAposSaida());
        // The next start passes no visible callback: it waits for its full load.
        c.abrir(o);
        QTRY_COMPARE(comVisivel->size(), 2);
        QCOMPARE(comVisivel->at(0), true);
        QCOMPARE(comVisivel->at(1), false);
        // The load's watch reads this scene's clock: it must end with the scene.
        QTRY_VERIFY(c.ecra->temErroCarga());
    }

    void guardadasSemRedeRepetemNoTiqueDaVerificacao() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        painel.definirEmBaixo(true);
        c.fontes.gravarAgora({Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                                    QStringLiteral("p"), std::nullopt, false}});
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        // No network at launch: the stored lists fail, the account has none, the code shows.
        QTRY_VERIFY_WITH_TIMEOUT(ecra.modoCodigo(), 30000);
        QVERIFY(ecra.temErroCarga());
        QTRY_VERIFY(ecra.verificacaoAtiva());
        // The network comes back: the check's next tick starts the stored lists again.
        painel.definirEmBaixo(false);
        QTRY_COMPARE_WITH_TIMEOUT(c.roteador.localizacao(), QStringLiteral("/perfis"), 30000);
        QVERIFY(c.catalogo.ligado());
    }

    void demoSegueALinguaDoEcra() {
        Cena c;
        c.validadesDoCodigo({90});
        auto &ecra = c.abrir();
        QTRY_VERIFY(ecra.modoCodigo());
        ecra.entrarDemo();
        QVERIFY(c.definicoes.dadosDemo());
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/perfis"));
        QVERIFY(!c.catalogo.ligado());
        QVERIFY(!c.catalogo.titulosCatalogo()->empty());
    }

    // --- failure messages ---------------------------------------------------------------------------

    void mensagemDeCadaFalha() {
        const auto m = mensagensPt();
        const AppLocalizations &l = m->localizacoes();
        CamposXtreamException recusa;
        recusa.credenciaisRecusadas = true;
        recusa.motivo = MotivoFalha::semResposta;
        QCOMPARE(mensagemErro(l, erro(XtreamException(QStringLiteral("401"), recusa))),
                 l.naoFoiPossivelLigarASuaLista());
        CamposXtreamException rede;
        rede.motivo = MotivoFalha::semRede;
        QCOMPARE(mensagemErro(l, erro(XtreamException(QStringLiteral("sem rede"), rede))), l.semLigacaoAInternet());
        // The same reason reads by the service it came from.
        QCOMPARE(mensagemErro(l, erro(EpgException(QStringLiteral("x"), MotivoFalha::semResposta))),
                 l.origemNaoRespondeuATempo(QStringLiteral("guia")));
        QCOMPARE(mensagemErro(l, erro(TmdbException(QStringLiteral("x"), MotivoFalha::semResposta))),
                 l.origemNaoRespondeuATempo(QStringLiteral("tmdb")));
        QCOMPARE(mensagemErro(l, erro(TmdbException::doEstado(503))),
                 l.origemRespondeuComErro(QStringLiteral("tmdb"), 503));
        QCOMPARE(mensagemErro(l, erro(AccountApiException(QStringLiteral("rate_limited"), MotivoFalha::servidor))),
                 l.demasiadasTentativasTenteDeNovo());
        QCOMPARE(mensagemErro(l, std::make_exception_ptr(QStringLiteral("texto lançado"))),
                 l.falhaInesperada(QStringLiteral("texto lançado")));
        QCOMPARE(mensagemErro(l, erro(TempoEsgotado(QStringLiteral("o painel deixou de enviar dados"),
                                                    std::chrono::seconds(240)))),
                 l.falhaInesperada(QStringLiteral("TempoEsgotado: o painel deixou de enviar dados")));
    }

    void textoDeFalhaNuncaLevaCredenciais() {
        const auto m = mensagensPt();
        const auto falha = erro(std::runtime_error(
            "ligação recusada: http://u:senha@painel.test:8080/get.php?username=joao&password=segredo123"));
        const QString mostrado = mensagemErro(m->localizacoes(), falha);
        const QString registado = textoFalha(falha);
        for (const QString &t : {mostrado, registado}) {
            QVERIFY2(!t.contains(QStringLiteral("segredo123")) && !t.contains(QStringLiteral("senha")) &&
                         !t.contains(QStringLiteral("joao")),
                     qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("painel.test")));
        }
    }
};

QTEST_MAIN(TesteEcraLigar)
#include "teste_ecra_ligar.moc"
