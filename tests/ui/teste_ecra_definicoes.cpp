// The settings screen: the section table and its summaries, the two-pane
// shell's menu (keys, clicks, Back), the routes /definicoes and
// /definicoes/<key>, the form kit's new rows, and the language page, whose
// choice changes every text at once and is still there after a restart.
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/app_localizations.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "perfis_teste.h"
#include "platform/movimento_reduzido.h"
#include "profiles/lista_perfis.h"
#include "raiz_teste.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/estado_contentor_pagina.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "ui/settings/estado_ecra_idioma.h"
#include "ui/settings/menu_definicoes.h"
#include "ui/settings/seccoes_definicoes.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(zuna::DadosResumos)

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::perfil;

namespace {

const QStringList idsEsperados = {
    QStringLiteral("fontes"), QStringLiteral("epg"),   QStringLiteral("seccoes-home"), QStringLiteral("reproducao"),
    QStringLiteral("perfis"), QStringLiteral("aparelhos"), QStringLiteral("conta"),    QStringLiteral("rede"),
    QStringLiteral("fornecedor"), QStringLiteral("idioma"), QStringLiteral("sobre"),
};

std::unique_ptr<AppLocalizations> ingles() { return carregarLocalizacoes({QStringLiteral("en"), QString()}); }

// The program's root state over a test store, its scope published, and the
// root view's keys wired to its router.
struct Programa {
    teste::AmbienteTeste ambiente;
    teste::ArranqueTeste arranque{ambiente.armazem()};
    EstadoAppRaiz *estado = nullptr;
    Localizacoes *localizacoes = nullptr;

    Programa() {
        arranque.e.definicoes->definirBoasVindasVistas(true);
        estado = teste::iniciarRaiz(arranque);
        localizacoes = estado->escopo()->servicos().localizacoes;
        AcoesAtalhos acoes;
        ligarRoteador(acoes, estado->roteador());
        AtalhosTeclado::definirAcoesPredefinidas(acoes);
    }
    Roteador *roteador() const { return estado->roteador(); }
};

QString nome(const QQuickItem *item) { return item ? item->objectName() : QString(); }

// Items under `de` in the visual tree (Repeater delegates have no object parent) whose class starts with `classe`.
int contarVisiveis(const QQuickItem *de, const QString &classe) {
    int n = 0;
    for (QQuickItem *filho : de->childItems()) {
        n += QString::fromLatin1(filho->metaObject()->className()).startsWith(classe) && filho->isVisible();
        n += contarVisiveis(filho, classe);
    }
    return n;
}

} // namespace

class TesteEcraDefinicoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false")); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".+"))); }

    // --- the section table ------------------------------------------------------------

    void tabelaDasSeccoes() {
        const auto &tabela = entradasMenuDefinicoes();
        QStringList ids;
        for (const auto &e : tabela) {
            ids.append(e.id);
        }
        QCOMPARE(ids, idsEsperados);
        // Five categories in order, each a run of the table.
        QList<int> grupos;
        for (const auto &e : tabela) {
            grupos.append(static_cast<int>(e.grupo));
        }
        // conteudo ×3, ver, quemVe ×3, ligacao ×2, sistema ×2.
        QCOMPARE(grupos, (QList<int>{0, 0, 0, 1, 2, 2, 2, 3, 3, 4, 4}));
        // Every section has a page of its own (none falls back to the coming
        // page); nothing for an unknown key.
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("perfis")), QStringLiteral("qrc:/Zuna/SeccaoPerfis.qml"));
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("idioma")), QStringLiteral("qrc:/Zuna/EcraIdioma.qml"));
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("rede")), QStringLiteral("qrc:/Zuna/EcraTesteRede.qml"));
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("fornecedor")), QStringLiteral("qrc:/Zuna/EcraTesteFornecedor.qml"));
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("aparelhos")), QStringLiteral("qrc:/Zuna/EcraAparelhos.qml"));
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("conta")), QStringLiteral("qrc:/Zuna/EcraConta.qml"));
        for (const auto &e : tabela) {
            QVERIFY2(!e.pagina.isEmpty(), qPrintable(e.id));
            QVERIFY(!SeccoesDefinicoes::emBreve(e.id));
            QVERIFY(enderecoSeccaoDefinicoes(e.id) != QStringLiteral("qrc:/Zuna/PaginaEmBreve.qml"));
        }
        QVERIFY(enderecoSeccaoDefinicoes(QStringLiteral("nada")).isEmpty());
        QVERIFY(enderecoSeccaoDefinicoes(QString()).isEmpty());
        QCOMPARE(procurarEntradaDefinicoes(QStringLiteral("sobre")), &tabela.last());
        QCOMPARE(procurarEntradaDefinicoes(QStringLiteral("Sobre")), nullptr);
        const auto en = ingles();
        QCOMPARE(tabela[8].titulo(*en), en->testeAoProvedor());
        QCOMPARE(rotuloGrupoDefinicoes(GrupoDefinicoes::quemVe, *en), en->quemVe());
        // The QML list marks the first entry of each category.
        int primeiros = 0;
        for (const QVariant &v : entradasMenuQml()) {
            primeiros += v.toMap().value(QStringLiteral("primeiroDoGrupo")).toBool();
        }
        QCOMPARE(primeiros, 5);
    }

    void resumos_data() {
        QTest::addColumn<QString>("seccao");
        QTest::addColumn<DadosResumos>("dados");
        QTest::addColumn<QString>("esperado");
        const auto en = ingles();
        DadosResumos d;
        d.seccoesHomeRegisto = 13;
        QTest::newRow("fontes sem ligação") << "fontes" << d << en->semLista();
        QTest::newRow("epg sem ligação") << "epg" << d << en->semLista();
        QTest::newRow("fornecedor sem ligação") << "fornecedor" << d << en->semLista();
        QTest::newRow("aparelhos a carregar") << "aparelhos" << d << QStringLiteral("—");
        QTest::newRow("conta sem chave") << "conta" << d << en->semCodigoAinda();
        QTest::newRow("rede por medir") << "rede" << d << en->porMedir();
        QTest::newRow("reproducao interna") << "reproducao" << d << en->playerIntegrado();
        QTest::newRow("sobre") << "sobre" << d << en->versaoELicencas();
        DadosResumos l = d;
        l.catalogoLigado = true;
        l.fontesLigadas = 2;
        QTest::newRow("fontes ligadas") << "fontes" << l << QStringLiteral("2 sources");
        QTest::newRow("epg por carregar") << "epg" << l << en->epgNaoCarregado();
        QTest::newRow("fornecedor ligado") << "fornecedor" << l << en->testarAgora();
        l.ultimoGuia = QDateTime(QDate(2026, 3, 4), QTime(21, 5), Qt::UTC);
        QTest::newRow("epg atualizado")
            << "epg" << l << en->atualizada(formatarDataEsqueleto(QStringLiteral("en"), l.ultimoGuia->toLocalTime(), u"MMMdjm"));
        DadosResumos x = d;
        x.seccoesHomeAtivas = 5;
        x.perfis = 3;
        x.playerInterno = false;
        x.aparelhosCarregados = true;
        x.chaveAparelho = QStringLiteral("K7Q2-M9");
        x.velocidadeMbps = 87.6;
        QTest::newRow("seccoes da home") << "seccoes-home" << x << QStringLiteral("5 of 13 on");
        QTest::newRow("perfis") << "perfis" << x << QStringLiteral("3 profiles");
        QTest::newRow("app externa sem nome") << "reproducao" << x << en->appExterna();
        QTest::newRow("sem conta depois de carregar") << "aparelhos" << x << en->semConta();
        QTest::newRow("chave do aparelho") << "conta" << x << QStringLiteral("K7Q2-M9");
        QTest::newRow("velocidade arredondada") << "rede" << x << QStringLiteral("88 Mbps");
        x.nomeAppExterno = QStringLiteral("VLC");
        x.aparelhos = std::make_pair(2, 5);
        QTest::newRow("app externa com nome") << "reproducao" << x << QStringLiteral("VLC");
        QTest::newRow("aparelhos da conta") << "aparelhos" << x << QStringLiteral("2 of 5");
        DadosResumos i = d;
        i.locaisSistema = {{QStringLiteral("de"), QStringLiteral("AT")}};
        QTest::newRow("idioma do sistema") << "idioma" << i << en->automaticoValor(rotuloNativo(Idioma::de));
        i.idiomaEscolhido = Idioma::fr;
        QTest::newRow("idioma escolhido") << "idioma" << i << rotuloNativo(Idioma::fr);
    }
    void resumos() {
        QFETCH(QString, seccao);
        QFETCH(DadosResumos, dados);
        const auto en = ingles();
        const EntradaMenuDefinicoes *e = procurarEntradaDefinicoes(seccao);
        QVERIFY(e);
        QTEST(e->resumo(dados, *en), "esperado");
    }

    // The summaries as the menu reads them from the program's own objects, kept up to date.
    void resumosDosObjetosDoPrograma() {
        Programa p;
        ResumosDefinicoes r;
        QSignalSpy mudaram(&r, &ResumosDefinicoes::mudaram);
        // Without the speed test: the speed published by hand below stands in for its result.
        ServicosApp servicos = p.estado->escopo()->servicos();
        servicos.testeRede = nullptr;
        EscopoApp escopo(servicos);
        r.definirEscopo(&escopo);
        QVERIFY(mudaram.count() >= 1);
        const AppLocalizations &m = p.localizacoes->mensagens()->localizacoes();
        QCOMPARE(r.titulos().size(), 11);
        QCOMPARE(r.titulos().value(QStringLiteral("rede")).toString(), m.rede());
        QCOMPARE(r.rotulosGrupos().size(), 5);
        // The device list has not been asked for: "—" while it loads.
        QCOMPARE(r.resumo(QStringLiteral("aparelhos")), QStringLiteral("—"));
        QCOMPARE(r.resumo(QStringLiteral("perfis")), m.numeroPerfis(1));
        QCOMPARE(r.resumo(QStringLiteral("rede")), m.porMedir());
        QCOMPARE(r.resumo(QStringLiteral("seccoes-home")),
                 m.seccoesAtivasDe(p.arranque.e.definicoes->seccoesHomeAtivas().size(), 13));

        // A profile added while the menu is open shows at once.
        mudaram.clear();
        p.arranque.e.perfis->adicionar(perfil("p9", "Ana"));
        QVERIFY(mudaram.count() >= 1);
        QCOMPARE(r.resumo(QStringLiteral("perfis")), m.numeroPerfis(2));
        // A speed published by the speed test.
        r.definirVelocidadeMbps(87.6);
        QCOMPARE(r.resumo(QStringLiteral("rede")), m.mbps(m.formatarNumero(88, 0)));
        // The language follows the controller, through the record's messages.
        teste::aguardar(p.arranque.e.idioma->definirIdioma(Idioma::it));
        QCOMPARE(r.resumo(QStringLiteral("idioma")), rotuloNativo(Idioma::it));
        QCOMPARE(r.titulos().value(QStringLiteral("idioma")).toString(),
                 p.localizacoes->mensagens()->localizacoes().idioma());
    }

    // --- the menu of the two-pane shell ----------------------------------------------

    void teclasDoMenu_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("repeticao");
        QTest::addColumn<int>("acao");
        QTest::newRow("baixo no meio") << 3 << int(Qt::Key_Down) << false << int(AcaoTeclaMenu::focarSeguinte);
        QTest::newRow("baixo repetido") << 3 << int(Qt::Key_Down) << true << int(AcaoTeclaMenu::focarSeguinte);
        QTest::newRow("baixo em sobre") << 10 << int(Qt::Key_Down) << false << int(AcaoTeclaMenu::naoConsumida);
        QTest::newRow("cima em fontes") << 0 << int(Qt::Key_Up) << false << int(AcaoTeclaMenu::naoConsumida);
        QTest::newRow("cima") << 1 << int(Qt::Key_Up) << false << int(AcaoTeclaMenu::focarAnterior);
        QTest::newRow("direita") << 4 << int(Qt::Key_Right) << false << int(AcaoTeclaMenu::focarPagina);
        QTest::newRow("esquerda") << 4 << int(Qt::Key_Left) << false << int(AcaoTeclaMenu::naoConsumida);
        QTest::newRow("enter") << 4 << int(Qt::Key_Return) << false << int(AcaoTeclaMenu::focarPagina);
        QTest::newRow("enter do teclado numérico") << 4 << int(Qt::Key_Enter) << false << int(AcaoTeclaMenu::focarPagina);
        QTest::newRow("select") << 4 << int(Qt::Key_Select) << false << int(AcaoTeclaMenu::focarPagina);
        QTest::newRow("enter repetido") << 4 << int(Qt::Key_Return) << true << int(AcaoTeclaMenu::naoConsumida);
        QTest::newRow("espaço") << 4 << int(Qt::Key_Space) << false << int(AcaoTeclaMenu::naoConsumida);
    }
    void teclasDoMenu() {
        QFETCH(int, indice);
        QFETCH(int, tecla);
        QFETCH(bool, repeticao);
        QTEST(int(teclaEntradaMenu(indice, 11, tecla, repeticao)), "acao");
    }

    void estadoDoMenu() {
        MenuDefinicoes semChave;
        semChave.definirChaveSeccao(QString());
        QCOMPARE(semChave.indiceSelecionado(), 0);
        QVERIFY(!semChave.abertoComSeccao());
        QVERIFY(!semChave.focoInicialPagina());

        MenuDefinicoes desconhecida;
        desconhecida.definirChaveSeccao(QStringLiteral("nada"));
        QCOMPARE(desconhecida.idSelecionado(), QStringLiteral("fontes"));
        QVERIFY(!desconhecida.abertoComSeccao());

        MenuDefinicoes m;
        m.definirChaveSeccao(QStringLiteral("rede"));
        QCOMPARE(m.indiceSelecionado(), 7);
        QVERIFY(m.abertoComSeccao());
        QVERIFY(m.focoInicialPagina());
        QCOMPARE(m.enderecoPagina(), QStringLiteral("qrc:/Zuna/EcraTesteRede.qml"));
        // Another section shown by the menu's focus does not take the focus itself.
        QSignalSpy selecao(&m, &MenuDefinicoes::selecaoMudou);
        m.selecionar(8);
        QCOMPARE(selecao.count(), 1);
        QVERIFY(!m.focoInicialPagina());
        m.selecionar(8);
        m.selecionar(42);
        QCOMPARE(selecao.count(), 1);
        // A click on another entry selects it (its press gave it the focus, which
        // selected it already); a click on the selected one goes into its page.
        m.premir(9);
        m.selecionar(9);
        QVERIFY(!m.tocar(9));
        QCOMPARE(m.idSelecionado(), QStringLiteral("idioma"));
        m.premir(9);
        QVERIFY(m.tocar(9));
        QVERIFY(m.tocar(9));
        QVERIFY(!m.tocar(10));
        // Back stays on the screen only while the page has the focus.
        QVERIFY(!m.voltarFicaNoEcra());
        m.definirPaginaFocada(true);
        QVERIFY(m.voltarFicaNoEcra());
        QCOMPARE(m.tratarTeclaEntrada(10, Qt::Key_Down, false), -1);
        QCOMPARE(m.tratarTeclaEntrada(2, Qt::Key_Down, false), 3);
        QCOMPARE(m.tratarTeclaEntrada(2, Qt::Key_Right, false), MenuDefinicoes::focarPaginaCodigo);
    }

    // The shell on screen, under the program's router: focus along the menu,
    // into the page and back, clicks, and Back.
    void conchaDuplaNoEcra() {
        Programa p;
        Roteador *r = p.roteador();
        r->ir(QStringLiteral("/definicoes"));
        PalcoQml palco({1280, 720});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\n"
                               "AtalhosTeclado { VistaRoteador { anchors.fill: parent; focus: true } }"));
        // Opened without a section: "fontes" is selected and its entry takes the focus after the first frame.
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("menu-fontes"));
        QCOMPARE(palco.item("menu-fontes")->property("selecionado").toBool(), true);
        // Up at the first entry is not taken: the focus stays.
        palco.clicar(Qt::Key_Up);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-fontes"));
        // Down moves along the menu, and the pane follows the focus.
        for (int i = 0; i < 4; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        QTRY_VERIFY(palco.item("grelhaPerfisDefinicoes"));
        QVERIFY(palco.item("menu-perfis")->property("selecionado").toBool());
        QVERIFY(!palco.item("menu-fontes")->property("selecionado").toBool());
        // The page shown by the menu's focus did not take the focus.
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        // Space does not open the page; Enter does.
        palco.clicar(Qt::Key_Space);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("cartaoPerfil0"));
        // Left at the page's edge hands the focus back to the menu.
        palco.clicar(Qt::Key_Left);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        // Right also goes in; Back from the page returns to the entry and keeps the screen.
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("cartaoPerfil0"));
        palco.clicar(Qt::Key_Escape);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        QCOMPARE(r->localizacao(), QStringLiteral("/definicoes"));
        // Down to the last entry; Down there is not taken.
        for (int i = 0; i < 8; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-sobre"));
        palco.clicar(Qt::Key_Down);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-sobre"));
        // The about page: Right goes into it (without an update checker its first row
        // is the technical information), Left at its edge comes back.
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaInfoTecnicaLinhaAlvo"));
        palco.clicar(Qt::Key_Left);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-sobre"));

        // A click on an unselected entry selects it and leaves the focus out of its page;
        // a click on the selected entry moves the focus into the page.
        auto clicarEm = [&palco](const char *objeto) {
            QQuickItem *i = palco.item(objeto);
            QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier,
                              i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
        };
        clicarEm("menu-perfis");
        QTRY_VERIFY(palco.item("menu-perfis")->property("selecionado").toBool());
        QTRY_VERIFY(palco.item("grelhaPerfisDefinicoes"));
        QVERIFY(!palco.item("painelDefinicoes")->hasActiveFocus());
        clicarEm("menu-perfis");
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("cartaoPerfil0"));

        // Back from the page goes to the menu, and a second Back leaves the settings.
        r->ir(QStringLiteral("/home"));
        r->empurrar(QStringLiteral("/definicoes"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("menu-fontes"));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(r->localizacao(), QStringLiteral("/home"));
    }

    // /definicoes/<section> on a wide screen: the shell with that section
    // selected and its page taking the focus; Back to the menu, then the route goes.
    void rotaDeUmaSeccao() {
        Programa p;
        Roteador *r = p.roteador();
        r->ir(QStringLiteral("/definicoes/perfis"));
        QCOMPARE(r->profundidade(), 2);
        PalcoQml palco({1280, 720});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\n"
                               "AtalhosTeclado { VistaRoteador { anchors.fill: parent; focus: true } }"));
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("cartaoPerfil0"));
        QQuickItem *pagina = palco.item("pagina:/definicoes/:chave");
        QVERIFY(pagina);
        QVERIFY(PalcoQml::itemVisual(pagina, QStringLiteral("menu-perfis"))->property("selecionado").toBool());
        palco.clicar(Qt::Key_Escape);
        QCOMPARE(nome(palco.focado()), QStringLiteral("menu-perfis"));
        QCOMPARE(r->localizacao(), QStringLiteral("/definicoes/perfis"));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(r->localizacao(), QStringLiteral("/definicoes"));
    }

    // A key no section has: the settings frame with the unknown-section message, on every screen class.
    void rotaDesconhecida_data() {
        QTest::addColumn<bool>("compacto");
        QTest::newRow("largo") << false;
        QTest::newRow("compacto") << true;
    }
    void rotaDesconhecida() {
        QFETCH(bool, compacto);
        Programa p;
        PalcoQml palco({1280, 720});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nPaginaGrupoDefinicoes { chaveGrupo: \"nada\" }",
                               {{QStringLiteral("compacto"), compacto}}));
        auto *mensagem = palco.item("seccaoDesconhecida");
        QVERIFY(mensagem);
        QCOMPARE(mensagem->property("mensagem").toString(),
                 p.localizacoes->mensagens()->localizacoes().estaPaginaDeDefinicoesNaoExiste());
        QCOMPARE(palco.item("tituloMoldura")->property("text").toString(),
                 p.localizacoes->mensagens()->localizacoes().definicoes());
        QVERIFY(!palco.item("menuDefinicoes"));
    }

    // On a compact screen: the grouped list (five headers, eleven rows), and a section's page standing alone.
    void listaCompacta() {
        Programa p;
        Roteador *r = p.roteador();
        r->ir(QStringLiteral("/home"));
        PalcoQml palco({600, 900});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nEcraDefinicoes { compacto: true }"));
        QCOMPARE(contarVisiveis(palco.janela().contentItem(), QStringLiteral("LinhaNavegacao_QMLTYPE")), 11);
        QCOMPARE(contarVisiveis(palco.janela().contentItem(), QStringLiteral("CabecalhoSeccao_QMLTYPE")), 5);
        // The list takes the focus on its first row; Down walks the rows across the headers.
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linha-fontesLinhaAlvo"));
        for (int i = 0; i < 3; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        QCOMPARE(nome(palco.focado()), QStringLiteral("linha-reproducaoLinhaAlvo"));
        palco.clicar(Qt::Key_Return);
        QCOMPARE(r->localizacao(), QStringLiteral("/definicoes/reproducao"));

        // The page of a section, standing alone, centred, taking the focus on its first entry.
        PalcoQml pagina({600, 900});
        QVERIFY(pagina.carregar("import QtQuick\nimport Zuna\nPaginaGrupoDefinicoes { chaveGrupo: \"idioma\" }",
                                {{QStringLiteral("compacto"), true}}));
        QTRY_COMPARE(nome(pagina.focado()), QStringLiteral("linhaIdiomaAlvo"));
        QVERIFY(!pagina.item("menuDefinicoes"));
        QVERIFY(pagina.item("tituloMoldura")->isVisible());
    }

    // --- the form kit's new rows -----------------------------------------------------

    // A disabled choice row is muted, skipped by the page's arrows and deaf to clicks.
    void escolhaDesativadaSaltada() {
        PalcoQml palco({640, 480});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: r
    property int toques: 0
    ContentorPagina {
        anchors.fill: parent
        autoFoco: true
        LinhaEscolha { objectName: "a"; titulo: "A"; valor: "1"; aoTocar: () => r.toques++ }
        LinhaEscolha { objectName: "b"; titulo: "B"; valor: "2"; ativo: false; aoTocar: () => r.toques++ }
        LinhaEscolha { objectName: "c"; titulo: "C"; valor: "3"; aoTocar: () => r.toques++ }
    }
}
)");
        QVERIFY(raiz);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("aAlvo"));
        palco.clicar(Qt::Key_Down);
        QCOMPARE(nome(palco.focado()), QStringLiteral("cAlvo"));
        palco.clicar(Qt::Key_Up);
        QCOMPARE(nome(palco.focado()), QStringLiteral("aAlvo"));
        QQuickItem *b = palco.item("bAlvo");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier,
                          b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint());
        QCOMPARE(raiz->property("toques").toInt(), 0);
        QCOMPARE(nome(palco.focado()), QStringLiteral("aAlvo"));
        palco.clicar(Qt::Key_Return);
        QCOMPARE(raiz->property("toques").toInt(), 1);
    }

    // Right and Left between a navigation row and its switch; without a switch no arrow is taken.
    void navegacaoComInterruptor() {
        PalcoQml palco({640, 480});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: r
    property bool ligado: true
    property int aberturas: 0
    property int esquerdas: 0
    Keys.onLeftPressed: esquerdas++
    ContentorPagina {
        anchors.fill: parent
        autoFoco: true
        LinhaNavegacao {
            objectName: "porta"
            titulo: "Guia"; resumo: "Atualizado"
            valorInterruptor: r.ligado
            rotuloInterruptor: "Guia ligado"
            aoTocar: () => r.aberturas++
            aoMudarInterruptor: (v) => r.ligado = v
        }
        LinhaNavegacao { objectName: "simples"; titulo: "Sobre" }
    }
}
)");
        QVERIFY(raiz);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("portaLinhaAlvo"));
        palco.clicar(Qt::Key_Right);
        QCOMPARE(nome(palco.focado()), QStringLiteral("portaInterruptor"));
        // The switch cell flips the value; a held Right does not move it on.
        palco.clicar(Qt::Key_Return);
        QCOMPARE(raiz->property("ligado").toBool(), false);
        palco.clicar(Qt::Key_Left);
        QCOMPARE(nome(palco.focado()), QStringLiteral("portaLinhaAlvo"));
        palco.clicar(Qt::Key_Return);
        QCOMPARE(raiz->property("aberturas").toInt(), 1);
        // Down to the row without a switch: Left and Right go on to the page.
        palco.clicar(Qt::Key_Down);
        QCOMPARE(nome(palco.focado()), QStringLiteral("simplesLinhaAlvo"));
        palco.clicar(Qt::Key_Right);
        QCOMPARE(nome(palco.focado()), QStringLiteral("simplesLinhaAlvo"));
        QCOMPARE(palco.item("simplesInterruptor")->isVisible(), false);
    }

    // A button row rebuilt from three buttons to one forgets index 2; a grid keeps it and clamps on focus.
    void linhaBotoesReconstruida() {
        PalcoQml palco({640, 480});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: r
    property var botoes: [{rotulo: "Um"}, {rotulo: "Dois"}, {rotulo: "Três"}]
    ContentorPagina {
        objectName: "contentor"
        anchors.fill: parent
        autoFoco: true
        LinhaBotoes { objectName: "linha"; botoes: r.botoes }
    }
}
)");
        QVERIFY(raiz);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("botaoDefinicoes0"));
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Right);
        QCOMPARE(nome(palco.focado()), QStringLiteral("botaoDefinicoes2"));
        auto *linha = palco.item("linha");
        QCOMPARE(linha->property("lembrado").toInt(), 2);
        // Right at the last button and a held Left are not taken.
        palco.clicar(Qt::Key_Right);
        QCOMPARE(nome(palco.focado()), QStringLiteral("botaoDefinicoes2"));
        palco.premir(Qt::Key_Left, Qt::NoModifier, true);
        QCOMPARE(nome(palco.focado()), QStringLiteral("botaoDefinicoes2"));
        raiz->setProperty("botoes", QVariantList{QVariantMap{{QStringLiteral("rotulo"), QStringLiteral("Só")}}});
        QCOMPARE(linha->property("lembrado").toInt(), 0);
        auto *contentor = palco.item<EstadoContentorPagina>("contentor");
        QVERIFY(contentor);
        contentor->focarPrimeiro();
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("botaoDefinicoes0"));
    }

    // With reduced motion the switch's knob jumps; otherwise it slides over 200 ms.
    void movimentoReduzidoNoInterruptor() {
        for (bool reduzido : {false, true}) {
            definirMovimentoReduzido(reduzido);
            PalcoQml palco({200, 100});
            QQuickItem *raiz = palco.carregar("import QtQuick\nimport Zuna\nInterruptorVisual { }");
            QVERIFY(raiz);
            QCOMPARE(raiz->property("duracao").toDouble(), reduzido ? 0.0 : 200.0);
            EstadoContentorPagina contentor;
            QCOMPARE(contentor.property("movimentoReduzido").toBool(), reduzido);
        }
        definirMovimentoReduzido(false);
    }

    // --- the language page -----------------------------------------------------------

    void opcoesDoIdioma() {
        const auto en = ingles();
        const QList<OpcaoEscolha> opcoes = opcoesFolhaIdioma(*en);
        QCOMPARE(opcoes.size(), 13);
        QCOMPARE(opcoes[0].valor.toString(), QStringLiteral("sistema"));
        QCOMPARE(opcoes[0].icone, std::optional<QString>(QStringLiteral("phone_android")));
        QCOMPARE(opcoes[1].valor.toString(), QStringLiteral("en"));
        QCOMPARE(opcoes[12].valor.toString(), QStringLiteral("ptPT"));
        QCOMPARE(opcoes[4].rotulo, rotuloNativo(Idioma::fr));
        // System followed: the follow text around the system's language; a choice: its own name.
        QCOMPARE(rotuloIdiomaAtual(std::nullopt, {{QStringLiteral("pt"), QStringLiteral("BR")}}, *en),
                 en->automaticoValor(rotuloNativo(Idioma::ptBR)));
        QCOMPARE(rotuloIdiomaAtual(Idioma::fr, {{QStringLiteral("pt"), QStringLiteral("BR")}}, *en),
                 rotuloNativo(Idioma::fr));
    }

    // Picking French on the page switches every visible text at once; the
    // choice is stored and a restart starts in French. Dismissing changes nothing.
    void idiomaMudaTudoESobreviveAoReinicio() {
        std::unique_ptr<ArmazemPreferencias> reaberto;
        {
            Programa p;
            Roteador *r = p.roteador();
            r->ir(QStringLiteral("/definicoes/idioma"));
            PalcoQml palco({1280, 720});
            // The program's own root view, with the modal layer that shows the picker.
            QVERIFY(palco.carregarMain());
            QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaIdiomaAlvo"));
            QQuickItem *topo = palco.item("pagina:/definicoes/:chave");
            QVERIFY(topo);
            const auto item = [topo](const char *nomeItem) {
                return PalcoQml::itemVisual(topo, QString::fromLatin1(nomeItem));
            };
            auto *linha = item("linhaIdioma");
            const auto pt = carregarLocalizacoes({QStringLiteral("pt"), QStringLiteral("BR")});
            QCOMPARE(linha->property("valor").toString(), pt->automaticoValor(rotuloNativo(Idioma::ptBR)));
            QCOMPARE(item("menu-idioma")->property("titulo").toString(), pt->idioma());

            // Enter opens the picker (follow the system, then the twelve languages);
            // Escape closes it with nothing changed and the focus back on the row.
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(Modais::processo().aberto());
            PedidoModal *pedido = Modais::processo().aberto();
            QCOMPARE(pedido->opcoesQml().size(), 13);
            QCOMPARE(pedido->opcoesQml()[4].toMap().value(QStringLiteral("rotulo")).toString(), rotuloNativo(Idioma::fr));
            QTRY_VERIFY(palco.popupAberto());
            palco.clicar(Qt::Key_Escape);
            QTRY_VERIFY(!Modais::processo().aberto());
            QVERIFY(!p.arranque.e.idioma->idiomaEscolhido());
            QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaIdiomaAlvo"));

            // Enter again; Down four times from the selected option and Enter: French.
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(Modais::processo().aberto());
            // Each key once the sheet holds the focus and the one before has moved it.
            QTRY_VERIFY(palco.popupAberto() && palco.rotuloFocado().startsWith(QLatin1String("opcao-")));
            for (int i = 0; i < 4; ++i) {
                QVERIFY(palco.moverFoco(Qt::Key_Down));
            }
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(!Modais::processo().aberto());
            QTRY_COMPARE(p.arranque.e.idioma->idiomaEscolhido(), std::optional(Idioma::fr));
            const auto fr = carregarLocalizacoes({QStringLiteral("fr"), QString()});
            QTRY_COMPARE(linha->property("valor").toString(), rotuloNativo(Idioma::fr));
            QCOMPARE(item("menu-idioma")->property("titulo").toString(), fr->idioma());
            QCOMPARE(item("menu-perfis")->property("titulo").toString(), fr->perfis());
            QCOMPARE(item("tituloMoldura")->property("text").toString(), fr->definicoes());
            QCOMPARE(item("menu-idioma")->property("resumo").toString(), rotuloNativo(Idioma::fr));
            // The choice reaches the store: a new start over the same file reads it.
            QTRY_COMPARE(p.ambiente.reabrirArmazem()->lerTexto(chavePreferenciaIdioma), std::optional<QString>(QStringLiteral("fr")));
            reaberto = p.ambiente.reabrirArmazem();
        }
        ControladorIdioma idioma(*reaberto, {{QStringLiteral("pt"), QStringLiteral("BR")}});
        teste::aguardar(idioma.carregarPreferencia(true));
        QCOMPARE(idioma.idiomaEscolhido(), std::optional(Idioma::fr));
        QCOMPARE(idioma.nomeLocaleEfetivo(), QStringLiteral("fr"));
    }
};

QTEST_MAIN(TesteEcraDefinicoes)
#include "teste_ecra_definicoes.moc"
