// The main shell: its state's decisions (tabs, the Channels tab's replay of the
// last channel, search, the catalogue gate, the bar's keys, Back, lost focus,
// the sort choice) and the shell on screen under the real root state (tabs
// keep their branch, pages above the shell, the scope it publishes).
#include "profiles/historico_canais.h"
#include "profiles/lista_perfis.h"
#include "profiles/preferencias_ordem_vod.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/canal.h"
#include "catalogue/controlador_catalogo.h"
#include "palco_qml.h"
#include "ui/browse/escopo_concha.h"
#include "ui/browse/estado_concha_principal.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "ui/navegacao/rotas.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QQmlComponent>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QLoggingCategory>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {
CanalPtr canal(const QString &id) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = QStringLiteral("Canal ") + id;
    c->url = QStringLiteral("http://127.0.0.1:9/live/") + id + QStringLiteral(".ts");
    return c;
}

// A shell state over its own router, catalogue and stores.
struct Concha {
    teste::AmbienteTeste ambiente;
    Roteador roteador{QStringLiteral("/home"), {}};
    ControladorCatalogo catalogo;
    HistoricoCanais historico{ambiente.armazem(), Relogio::sistema()};
    PreferenciasOrdemVod ordem{ambiente.armazem(), Relogio::sistema()};
    EscopoApp escopo{{.catalogo = &catalogo, .roteador = &roteador, .historicoCanais = &historico, .ordemVod = &ordem}};
    EstadoConchaPrincipal estado;
    QJSEngine js;

    Concha() { estado.definirEscopo(&escopo); }
    // A JS action that counts its runs in `contador`.
    QJSValue acao(const QString &contador) {
        js.globalObject().setProperty(contador, 0);
        return js.evaluate(QStringLiteral("(function() { %1 += 1 })").arg(contador));
    }
    int vezes(const QString &contador) { return js.globalObject().property(contador).toInt(); }
};
// The shell on screen under the root state the program runs with, with the
// modal layer above it: `compacto` picks the layout.
struct ConchaNoEcra {
    teste::AmbienteTeste ambiente;
    teste::ArranqueTeste arranque{ambiente.armazem()};
    EstadoAppRaiz *estado = nullptr;
    Roteador *r = nullptr;
    PalcoQml palco{{1280, 720}};
    EstadoConchaPrincipal *concha = nullptr;

    explicit ConchaNoEcra(bool compacto = false) {
        arranque.e.definicoes->definirBoasVindasVistas(true);
        estado = teste::iniciarRaiz(arranque);
        r = estado->roteador();
        r->ir(QStringLiteral("/home"));
        // Wide: the program's root navigator; compact: the shell itself, told its layout.
        const QByteArray qml =
            compacto ? QByteArrayLiteral("import QtQuick\nimport Zuna\nItem {\n"
                                         "  ConchaPrincipal { anchors.fill: parent; focus: true; compacto: true }\n"
                                         "  CamadaModais { anchors.fill: parent }\n}")
                     : QByteArrayLiteral("import QtQuick\nimport Zuna\nItem {\n"
                                         "  VistaRoteador { anchors.fill: parent; focus: true }\n"
                                         "  CamadaModais { anchors.fill: parent }\n}");
        if (palco.carregar(qml)) {
            concha = EscopoConcha::doContexto(palco.item("conteudoConcha"));
        }
    }
    ~ConchaNoEcra() { estado->libertar(); }

    void clicarRato(const char *nome) {
        palco.esperarFrame(); // rows place their children while a frame is prepared
        QQuickItem *alvo = palco.item(nome);
        QVERIFY2(alvo && alvo->isVisible(), nome);
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, teste::caixa(alvo).center().toPoint());
    }
    // The focus on the wide bar's entry `entrada`, moved there by keys from the first tab.
    void irPorTeclasAte(int entrada) {
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("separador0"));
        const QString alvos[] = {QStringLiteral("separador1"), QStringLiteral("separador2"), QStringLiteral("separador3"),
                                 QStringLiteral("separador4"), QStringLiteral("entradaPesquisa"),
                                 QStringLiteral("entradaOrdenar")};
        for (int i = 1; i <= entrada; ++i) {
            palco.clicar(Qt::Key_Right);
            if (i - 1 < int(std::size(alvos))) {
                QCOMPARE(palco.focado()->objectName(), alvos[i - 1]);
            }
        }
    }
    QQuickItem *noOverlay(const char *nome) {
        return palco.naJanela(nome);
    }
};

// Drives the wheel over the window's centre, `passos` notches down (negative: up).
void rodar(PalcoQml &palco, int passos) {
    const QPointF ponto(palco.janela().width() / 2.0, palco.janela().height() / 2.0);
    QWheelEvent roda(ponto, palco.janela().mapToGlobal(ponto), QPoint(), QPoint(0, -120 * passos), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // A view reads the wheel's speed from the events' times: give each its own.
    static QElapsedTimer relogio;
    if (!relogio.isValid()) {
        relogio.start();
    }
    roda.setTimestamp(static_cast<quint64>(relogio.elapsed() + 1000));
    QGuiApplication::sendEvent(&palco.janela(), &roda);
}
} // namespace

class TesteConcha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void separadores() {
        Concha c;
        QSignalSpy separador(&c.estado, &EstadoConchaPrincipal::separadorMudou);
        QCOMPARE(c.estado.destinos().size(), 5);
        QCOMPARE(c.estado.destinos().last().toMap().value(QStringLiteral("rotulo")), QVariant(QStringLiteral("My Zuna")));
        QCOMPARE(nomeSeparadorNav(SeparadorNav::myZuna), QStringLiteral("SeparadorNav.myZuna"));
        c.estado.selecionarSeparador(2);
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/filmes"));
        QCOMPARE(c.estado.tipoOrdenacao(), QStringLiteral("filme"));
        QCOMPARE(separador.count(), 1);
        c.estado.selecionarSeparador(3);
        QCOMPARE(c.estado.tipoOrdenacao(), QStringLiteral("serie"));
        c.estado.selecionarSeparador(3); // the current tab: back to its root, nothing else
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/series"));
        c.estado.selecionarSeparador(7);
        QCOMPARE(c.estado.separadorAtual(), 3);
    }

    void separadorCanaisReabreOUltimoCanal() {
        Concha c;
        // An empty history only switches the tab.
        c.estado.selecionarSeparador(1);
        QCOMPARE(c.roteador.profundidade(), 1);
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/canais"));
        // The most recent channel left the catalogue: still only the tab.
        c.estado.selecionarSeparador(0);
        c.historico.registar(QStringLiteral("velho"));
        c.estado.selecionarSeparador(1);
        QCOMPARE(c.roteador.profundidade(), 1);
        // A known channel: the tab switches first, then the player opens above it.
        c.catalogo.aplicarCatalogo({}, {canal(QStringLiteral("c 1"))}, {});
        c.historico.registar(QStringLiteral("c 1"));
        c.estado.selecionarSeparador(0);
        c.estado.selecionarSeparador(1);
        QCOMPARE(c.roteador.separadorAtual(), 1);
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/player/canal/c%201"));
        QCOMPARE(c.roteador.profundidade(), 2);
    }

    void pesquisaEPaginasAcimaDaConcha() {
        Concha c;
        c.estado.abrirPesquisa(QStringLiteral("   "));
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/pesquisa"));
        c.roteador.retirar();
        c.estado.abrirPesquisa(QStringLiteral("  a b&c "));
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/pesquisa?q=a%20b%26c"));
        c.roteador.retirar();
        c.estado.abrirDefinicoes();
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/definicoes"));
        c.roteador.retirar();
        c.estado.abrirPerfis();
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/perfis"));
        QCOMPARE(c.roteador.profundidade(), 2);
    }

    void deslocadoERecolhida() {
        Concha c;
        c.estado.aoRolar(false, 500); // horizontal rows never collapse it
        QVERIFY(!c.estado.deslocado());
        c.estado.aoRolar(true, 40);
        QVERIFY(!c.estado.deslocado());
        c.estado.aoRolar(true, 41);
        QVERIFY(c.estado.deslocado());
        // The first tap on the collapsed bar only expands it.
        c.estado.tocarSeparadorCompacto(2);
        QVERIFY(!c.estado.deslocado());
        QCOMPARE(c.estado.separadorAtual(), 0);
        c.estado.tocarSeparadorCompacto(2);
        QCOMPARE(c.estado.separadorAtual(), 2);
    }

    void portaoDoCatalogo_data() {
        QTest::addColumn<bool>("aRestaurar");
        QTest::addColumn<bool>("aCarregar");
        QTest::addColumn<bool>("ligado");
        QTest::addColumn<bool>("homeRapida");
        QTest::addColumn<int>("separador");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("parado") << false << false << false << false << 1 << true;
        QTest::newRow("a carregar sem catálogo") << false << true << false << false << 0 << false;
        QTest::newRow("a carregar com catálogo") << false << true << true << false << 1 << true;
        QTest::newRow("a restaurar") << true << true << false << false << 0 << false;
        QTest::newRow("só a home rápida, no início") << false << true << false << true << 0 << true;
        QTest::newRow("só a home rápida, nos canais") << false << true << false << true << 1 << false;
        QTest::newRow("só a home rápida, nos filmes") << false << true << true << true << 2 << false;
    }
    void portaoDoCatalogo() {
        QFETCH(bool, aRestaurar);
        QFETCH(bool, aCarregar);
        QFETCH(bool, ligado);
        QFETCH(bool, homeRapida);
        QFETCH(int, separador);
        QFETCH(bool, visivel);
        Concha c;
        c.roteador.mostrarSeparador(separador);
        if (ligado) {
            c.catalogo.aplicarCatalogo({}, {}, {});
        }
        QSignalSpy foco(&c.estado, &EstadoConchaPrincipal::pedirFocoBarra);
        AcessoPartesCatalogo::carga(c.catalogo).definirARestaurar(aRestaurar);
        AcessoPartesCatalogo::carga(c.catalogo).definirACarregar(aCarregar);
        AcessoPartesCatalogo::carga(c.catalogo).definirHomeRapidaVisivel(homeRapida);
        c.catalogo.notificar();
        QCOMPARE(c.estado.conteudoVisivel(), visivel);
        // Hiding the content hands the focus to the bar once the next frame is drawn.
        QCOMPARE(foco.count(), visivel ? 0 : 1);
        if (!visivel) {
            QCOMPARE(foco.first().at(0).toInt(), separador);
            QCOMPARE(foco.first().at(1).toBool(), true);
        }
    }

    void teclasDaBarra_data() {
        QTest::addColumn<int>("separador");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("focada");
        QTest::addColumn<bool>("tratada");
        QTest::addColumn<int>("focar");
        QTest::newRow("direita até ao perfil") << 0 << int(Qt::Key_Right) << 7 << true << 8;
        QTest::newRow("direita no perfil não dá a volta") << 0 << int(Qt::Key_Right) << 8 << true << -1;
        QTest::newRow("esquerda no início não dá a volta") << 0 << int(Qt::Key_Left) << 0 << true << -1;
        QTest::newRow("sem ordenar na home") << 0 << int(Qt::Key_Right) << 5 << true << 7;
        QTest::newRow("sem ordenar, para trás") << 1 << int(Qt::Key_Left) << 7 << true << 5;
        QTest::newRow("ordenar nos filmes") << 2 << int(Qt::Key_Right) << 5 << true << 6;
        QTest::newRow("entre separadores") << 3 << int(Qt::Key_Left) << 3 << true << 2;
        QTest::newRow("cima segue") << 0 << int(Qt::Key_Up) << 2 << false << -1;
        QTest::newRow("outra tecla segue") << 0 << int(Qt::Key_A) << 2 << false << -1;
        QTest::newRow("nada da barra com foco") << 0 << int(Qt::Key_Right) << -1 << false << -1;
    }
    void teclasDaBarra() {
        QFETCH(int, separador);
        QFETCH(int, tecla);
        QFETCH(int, focada);
        QFETCH(bool, tratada);
        QFETCH(int, focar);
        Concha c;
        c.roteador.mostrarSeparador(separador);
        const QVariantMap r = c.estado.teclaBarra(tecla, focada);
        QCOMPARE(r.value(QStringLiteral("tratada")).toBool(), tratada);
        QCOMPARE(r.value(QStringLiteral("focar")).toInt(), focar);
    }

    void registosVoltarEFocoPerdido() {
        Concha c;
        // Down from the bar: the tab's content-focus action; a second registration replaces the first.
        c.estado.registarFocoConteudo(c.acao(QStringLiteral("primeiro")));
        c.estado.registarFocoConteudo(c.acao(QStringLiteral("segundo")));
        QVERIFY(c.estado.teclaBarra(Qt::Key_Down, 0).value(QStringLiteral("tratada")).toBool());
        QCOMPARE(c.vezes(QStringLiteral("primeiro")), 0);
        QCOMPARE(c.vezes(QStringLiteral("segundo")), 1);
        // Registrations belong to the tab current at the call.
        c.roteador.mostrarSeparador(4);
        QVERIFY(!c.estado.focarConteudo());

        // Back at the shell: nothing with the bar focused; else the tab's action, then the bar.
        c.roteador.mostrarSeparador(0);
        c.estado.registarVoltar(c.acao(QStringLiteral("voltar")));
        QSignalSpy foco(&c.estado, &EstadoConchaPrincipal::pedirFocoBarra);
        c.estado.setProperty("focoNaBarra", true);
        c.roteador.retirarSePermitido();
        QCOMPARE(c.vezes(QStringLiteral("voltar")), 0);
        QCOMPARE(foco.count(), 0);
        c.estado.setProperty("focoNaBarra", false);
        c.roteador.retirarSePermitido();
        QCOMPARE(c.vezes(QStringLiteral("voltar")), 1);
        QCOMPARE(foco.count(), 1);
        // The compact layout has no Back of its own.
        c.estado.definirCompacto(true);
        c.roteador.retirarSePermitido();
        QCOMPARE(c.vezes(QStringLiteral("voltar")), 1);
        c.estado.definirCompacto(false);

        // Lost focus: Down goes into the content, any other arrow to the bar; other keys pass.
        foco.clear();
        QVERIFY(c.estado.recuperarFoco(Qt::Key_Down, true));
        QCOMPARE(c.vezes(QStringLiteral("segundo")), 2);
        QVERIFY(c.estado.recuperarFoco(Qt::Key_Left, true));
        QCOMPARE(foco.count(), 1);
        QVERIFY(!c.estado.recuperarFoco(Qt::Key_Left, false));
        QVERIFY(!c.estado.recuperarFoco(Qt::Key_Escape, true));
        // Never while a page is above the shell.
        c.roteador.empurrar(QStringLiteral("/pesquisa"));
        QVERIFY(!c.estado.recuperarFoco(Qt::Key_Down, true));
        QCOMPARE(c.vezes(QStringLiteral("segundo")), 2);
    }

    void ordenacao() {
        Concha c;
        QVERIFY(c.estado.opcoesOrdenacao().isEmpty()); // Home has no sort menu
        c.roteador.mostrarSeparador(3);
        QStringList valores;
        for (const QVariant &o : c.estado.opcoesOrdenacao()) {
            valores << o.toMap().value(QStringLiteral("valor")).toString();
        }
        QCOMPARE(valores, (QStringList{QStringLiteral("recentes"), QStringLiteral("classificacao"),
                                       QStringLiteral("popularidade"), QStringLiteral("lancamento"),
                                       QStringLiteral("titulo")}));
        QVERIFY(c.estado.opcoesOrdenacao().first().toMap().value(QStringLiteral("selecionado")).toBool());
        c.estado.escolherOrdenacao(QStringLiteral("popularidade"));
        QCOMPARE(c.ordem.ordemDe(QStringLiteral("serie")), OrdemVod::popularidade);
        QCOMPARE(c.ordem.ordemDe(QStringLiteral("filme")), OrdemVod::recentes);
        QVERIFY(c.estado.opcoesOrdenacao().at(2).toMap().value(QStringLiteral("selecionado")).toBool());
    }

    // The shell on screen, under the root state the program runs with.
    void conchaNoEcra() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *r = estado->roteador();
        QCOMPARE(r->localizacao(), QStringLiteral("/ligar"));
        r->ir(QStringLiteral("/home"));

        AcoesAtalhos acoes;
        ligarRoteador(acoes, r);
        AtalhosTeclado::definirAcoesPredefinidas(acoes);
        PalcoQml palco({1280, 720});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\n"
                               "AtalhosTeclado { VistaRoteador { anchors.fill: parent; focus: true } }"));
        auto *conteudo = palco.item<ConteudoConcha>("conteudoConcha");
        QVERIFY(conteudo);
        EstadoConchaPrincipal *concha = EscopoConcha::doContexto(conteudo);
        QVERIFY(concha);
        QCOMPARE(EscopoConcha::doContexto(palco.item("ramo0")), concha);

        // The bar focuses the current tab's entry after the first frame; Right and Left move along it.
        auto *barra = palco.item("barraNavegacaoLarga");
        QVERIFY(barra);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("separador0"));
        palco.clicar(Qt::Key_Right);
        QCOMPARE(palco.focado()->objectName(), QStringLiteral("separador1"));
        palco.clicar(Qt::Key_Return);
        QCOMPARE(r->localizacao(), QStringLiteral("/canais"));
        QVERIFY(!palco.item("ramo0")->isVisible());
        QVERIFY(palco.item("ramo1")->isVisible());
        // Each tab keeps its branch while another shows.
        QQuickItem *ramoInicio = palco.item("ramo0");
        r->mostrarSeparador(0);
        QCOMPARE(palco.item("ramo0"), ramoInicio);
        QVERIFY(ramoInicio->property("visitado").toBool());
        QVERIFY(palco.item("ramo1")->property("visitado").toBool());
        QVERIFY(!palco.item("ramo2")->property("visitado").toBool());

        // A page pushed above the shell is outside its scope; Escape takes it away again.
        r->empurrar(QStringLiteral("/titulo/t1"));
        QTRY_VERIFY(!conteudo->isVisible());
        auto *pagina = palco.item("pagina:/titulo/:id");
        QVERIFY(pagina);
        QCOMPARE(EscopoConcha::doContexto(pagina), nullptr);
        palco.clicar(Qt::Key_Escape);
        QCOMPARE(r->localizacao(), QStringLiteral("/home"));
        QTRY_VERIFY(conteudo->isVisible());

        // Search from the bar, then the unknown location's page and its way back.
        concha->abrirPesquisa(QString());
        QCOMPARE(r->localizacao(), QStringLiteral("/pesquisa"));
        r->retirar();
        r->empurrar(QStringLiteral("/nada"));
        QTRY_VERIFY(palco.item("botaoErroRota"));
        palco.item<EstadoFocavel>("botaoErroRota")->focar();
        palco.clicar(Qt::Key_Return);
        QCOMPARE(r->localizacao(), QStringLiteral("/home"));
        estado->libertar();
        AtalhosTeclado::definirAcoesPredefinidas({});
    }

    // Every route leads to a built screen: no location the program can reach
    // ends on the empty page kept for screens not built.
    void todasAsRotasTemEcra() {
        const QStringList locais{
            "/atualizar", "/boas-vindas", "/ligar", "/bloqueio", "/home", "/canais", "/filmes", "/series",
            "/my-zuna", "/seccao/x", "/titulo/x", "/pessoa/x", "/colecao/x", "/pesquisa", "/perfis",
            "/perfis/novo", "/perfis/editar/x", "/definicoes", "/definicoes/conta", "/definicoes/sobre/tecnico",
            "/definicoes/sobre/privacidade", "/definicoes/fontes/x", "/definicoes/fontes/x/categorias",
            "/definicoes/fontes/x/categorias/filme", "/trailer?url=x", "/player/canal/x", "/player/titulo/x",
            "/player/episodio/x/y"};
        for (const QString &local : locais) {
            const auto paginas = resolverLocalizacao(local, ContextoRotas{QStringLiteral("/home")});
            QVERIFY2(paginas && !paginas->isEmpty(), qPrintable(local));
            for (const PaginaRota &p : *paginas) {
                QVERIFY2(ecraConstruido(p.ecra), qPrintable(local + QStringLiteral(" → ") + p.ecra));
            }
        }
    }

    // The sort button opens the kit's anchored menu on the current order; a
    // choice by keys is stored for the tab's kind, Escape changes nothing.
    void ordenarPeloBotaoLargo() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        ConchaNoEcra e;
        QVERIFY(e.concha);
        PreferenciasOrdemVod &ordem = *e.estado->ordemVod();
        ordem.definirOrdem(QStringLiteral("filme"), OrdemVod::popularidade);
        e.irPorTeclasAte(2);
        e.palco.clicar(Qt::Key_Return);
        QCOMPARE(e.r->localizacao(), QStringLiteral("/filmes"));
        QTRY_COMPARE(e.palco.focado()->objectName(), QStringLiteral("separador2"));
        for (int i = 0; i < 4; ++i) {
            e.palco.clicar(Qt::Key_Right);
        }
        QCOMPARE(e.palco.focado()->objectName(), QStringLiteral("entradaOrdenar"));
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(Modais::processo().aberto() && Modais::processo().aberto()->tipo() == PedidoModal::Menu);
        QCOMPARE(Modais::processo().aberto()->ancora(), e.palco.item("icone-ordenar"));
        // The current order holds the focus; one down is the newest release.
        QTRY_VERIFY(e.palco.focado() && e.palco.focado()->objectName() == QLatin1String("menu-ancorado-2"));
        e.palco.clicar(Qt::Key_Down);
        e.palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(ordem.ordemDe(QStringLiteral("filme")), OrdemVod::lancamento);
        QCOMPARE(ordem.ordemDe(QStringLiteral("serie")), OrdemVod::recentes);
        QTRY_VERIFY(!Modais::processo().aberto());
        // The focus is back on the button; dismissed, the menu changes nothing.
        QTRY_COMPARE(e.palco.focado(), e.palco.item("entradaOrdenar"));
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(Modais::processo().aberto());
        QTRY_VERIFY(e.palco.focado() && e.palco.focado()->objectName() == QLatin1String("menu-ancorado-3"));
        e.palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());
        QCOMPARE(ordem.ordemDe(QStringLiteral("filme")), OrdemVod::lancamento);
        QCOMPARE(e.r->localizacao(), QStringLiteral("/filmes"));
        QTRY_COMPARE(e.palco.focado(), e.palco.item("entradaOrdenar"));
    }

    // Compact: the header's sort button opens the option sheet, by mouse.
    void ordenarPeloBotaoCompacto() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        ConchaNoEcra e(true);
        QVERIFY(e.concha);
        PreferenciasOrdemVod &ordem = *e.estado->ordemVod();
        e.r->mostrarSeparador(3);
        QTRY_VERIFY(e.palco.item("ordenar-compacto")->isVisible());
        e.clicarRato("ordenar-compacto");
        QTRY_VERIFY(Modais::processo().aberto() && Modais::processo().aberto()->tipo() == PedidoModal::Folha);
        QQuickItem *opcao = nullptr;
        QTRY_VERIFY((opcao = e.noOverlay("opcao-4")) && opcao->isVisible());
        QTRY_VERIFY(e.palco.popupAberto()); // the sheet's entrance is over
        QTest::mouseClick(&e.palco.janela(), Qt::LeftButton, Qt::NoModifier, teste::caixa(opcao).center().toPoint());
        QTRY_COMPARE(ordem.ordemDe(QStringLiteral("serie")), OrdemVod::titulo);
        QTRY_VERIFY(!Modais::processo().aberto());
    }

    // Compact search: Escape (or Back) closes the open field without searching,
    // clears it and gives settings and the profile back.
    void pesquisaCompactaFechaComEscape() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        ConchaNoEcra e(true);
        QVERIFY(e.concha);
        for (const int tecla : {int(Qt::Key_Escape), int(Qt::Key_Back)}) {
            e.clicarRato("abrirPesquisaCompacta");
            auto *campo = e.palco.item("campoPesquisaCompacta");
            QTRY_VERIFY(campo->isVisible() && campo->property("focado").toBool());
            QVERIFY(!e.palco.item("avatarCompacto")->isVisible());
                for (const char letra : "abc") {
                if (letra) {
                    QTest::keyClick(&e.palco.janela(), letra);
                }
            }
            QCOMPARE(campo->property("texto").toString(), QStringLiteral("abc"));
            e.palco.clicar(tecla);
            QVERIFY(!campo->isVisible());
            QCOMPARE(campo->property("texto").toString(), QString());
            QVERIFY(e.palco.item("avatarCompacto")->isVisible());
            QCOMPARE(e.r->localizacao(), QStringLiteral("/home"));
            QCOMPARE(e.palco.focado(), e.palco.item("abrirPesquisaCompacta"));
        }
    }

    // Scrolling a page of the tab content past 40 turns the wide bar opaque
    // (the compact bottom bar collapses); back at the top it clears again.
    void rolarOConteudoMudaAsBarras() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        ConchaNoEcra e;
        QVERIFY(e.concha);
        QQmlComponent pagina(&e.palco.motor());
        pagina.setData("import QtQuick\nimport Zuna\nContentorPagina { objectName: \"paginaLonga\"\n"
                       "  Rectangle { height: 4000; color: \"#203040\" } }",
                       QUrl(QStringLiteral("qrc:/teste/PaginaLonga.qml")));
        QVERIFY2(pagina.isReady(), qPrintable(pagina.errorString()));
        e.palco.item("ramo0")->setProperty("sourceComponent", QVariant::fromValue(&pagina));
        QTRY_VERIFY(e.palco.item("paginaLonga"));
        auto *fundo = e.palco.item("fundoBarraLarga");
        QVERIFY(fundo);
        QCOMPARE(fundo->opacity(), 0.0);
        auto *rolagem = e.palco.item("paginaLonga")->findChild<QQuickItem *>(QStringLiteral("rolagemPagina"));
        QVERIFY(rolagem);
        rodar(e.palco, 3);
        QTRY_VERIFY(e.concha->deslocado());
        QTRY_COMPARE(fundo->opacity(), 1.0);
        QTRY_VERIFY(!rolagem->property("moving").toBool());
        for (int i = 0; i < 40 && rolagem->property("contentY").toDouble() > 0; ++i) {
            rodar(e.palco, -3);
            QTRY_VERIFY(!rolagem->property("moving").toBool());
        }
        QCOMPARE(rolagem->property("contentY").toDouble(), 0.0);
        QTRY_VERIFY(!e.concha->deslocado());
        QTRY_COMPARE(fundo->opacity(), 0.0);
    }

    // The bars show the current profile's own avatar, in both layouts.
    void barrasMostramOAvatarDoPerfil() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        for (const bool compacto : {false, true}) {
            ConchaNoEcra e(compacto);
            QVERIFY(e.concha);
            ListaPerfis &lista = *e.arranque.e.perfis;
            Perfil p;
            p.id = QStringLiteral("p9");
            p.nome = QStringLiteral("Leonor");
            p.avatar = QStringLiteral("pessoa_03");
            QVERIFY(lista.adicionar(p));
            lista.escolher(QStringLiteral("p9"));
            auto *avatar = e.palco.item(compacto ? "avatarCompacto" : "avatarBarra");
            QVERIFY(avatar && avatar->isVisible());
            QQuickItem *pintura = nullptr;
            QTRY_VERIFY((pintura = avatar->findChild<QQuickItem *>(QStringLiteral("pinturaAvatar"))) &&
                        pintura->property("perfil").toMap().value(QStringLiteral("id")) == QVariant(QStringLiteral("p9")));
            QCOMPARE(pintura->property("tipo").toString(), QStringLiteral("3d"));
        }
    }

    // In the demo, Down from the bar goes through the home's rows and, once
    // the content takes no more, reaches the chip's "Connect my list" button;
    // Up from the chip goes back to the bar, Enter opens /ligar.
    void chipDemoPorTeclas() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        ConchaNoEcra e;
        QVERIFY(e.concha);
        QQuickItem *botao = nullptr;
        QTRY_VERIFY((botao = e.palco.item("botaoLigarDemo")) && botao->isVisible());
        QTRY_VERIFY(e.palco.focado() && e.palco.focado()->objectName() == QLatin1String("separador0"));
        const auto descerAteAoChip = [&] {
            for (int i = 0; i < 40 && e.palco.focado() != botao; ++i) {
                QQuickItem *antes = e.palco.focado();
                e.palco.clicar(Qt::Key_Down);
                QVERIFY2(e.palco.focado(), "Down left nothing with the focus");
                if (i > 0 && e.palco.focado() == antes && antes != botao) {
                    QFAIL("Down stopped short of the demo chip");
                }
            }
            QCOMPARE(e.palco.focado(), botao);
        };
        descerAteAoChip();
        e.palco.clicar(Qt::Key_Up);
        QCOMPARE(e.palco.focado()->objectName(), QStringLiteral("separador0"));
        descerAteAoChip();
        e.palco.clicar(Qt::Key_Return);
        QCOMPARE(e.r->localizacao(), QStringLiteral("/ligar"));
    }
};

QTEST_MAIN(TesteConcha)
#include "teste_concha.moc"
