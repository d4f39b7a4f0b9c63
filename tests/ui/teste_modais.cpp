// The option sheet, anchored menu and confirmation dialog: where the menu
// opens, the side panel's width, group headings, the key rules of the dialog,
// and each component opened for real, answered by keys or dismissed.
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "palco_qml.h"
#include "responder_modal.h"
#include "tempo_animacoes.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"

#include <QJSValue>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace zuna;
using zuna::teste::PalcoQml;

Q_DECLARE_METATYPE(zuna::GeometriaMenu)
Q_DECLARE_METATYPE(zuna::ClasseAparelho)

namespace {
const char *palcoModais = R"(
import QtQuick
import Zuna
Item {
    Rectangle { objectName: "ancora"; x: 900; y: 600; width: 80; height: 30 }
    CamadaModais { anchors.fill: parent }
}
)";

QList<OpcaoEscolha> opcoes(int n) {
    QList<OpcaoEscolha> r;
    for (int i = 0; i < n; ++i) {
        r.append(OpcaoEscolha{QStringLiteral("v%1").arg(i), QStringLiteral("Opção %1").arg(i), std::nullopt,
                              std::nullopt, std::nullopt});
    }
    return r;
}

ItemFolha entrada(int n) {
    ItemFolha i;
    i.valor = QStringLiteral("c%1").arg(n);
    i.titulo = QStringLiteral("Canal %1").arg(n);
    i.numero = QString::number(n);
    return i;
}

// The first item under `de` (depth first) that `aceite` takes.
template<typename F>
QQuickItem *itemQue(QQuickItem *de, const F &aceite) {
    if (!de) {
        return nullptr;
    }
    for (QQuickItem *filho : de->childItems()) {
        if (aceite(filho)) {
            return filho;
        }
        if (QQuickItem *achado = itemQue(filho, aceite)) {
            return achado;
        }
    }
    return nullptr;
}

// The grouped sheet on show, found among the popups of the stage.
QObject *popupAgrupado(QObject *raiz) {
    for (QObject *o : raiz->findChildren<QObject *>()) {
        if (o->inherits("QQuickPopup")) {
            auto *conteudo = o->property("contentItem").value<QQuickItem *>();
            if (conteudo && conteudo->objectName() == QLatin1String("sheet-agrupado")) {
                return o;
            }
        }
    }
    return nullptr;
}

} // namespace

class TesteModais : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void posicaoDoMenu_data() {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QSizeF>("ecra");
        QTest::addColumn<int>("n");
        QTest::addColumn<GeometriaMenu>("esperada");
        QTest::newRow("20 opcoes, ancora em cima: cresce ate 12 do fundo")
            << QPointF(100, 100) << QSizeF(1000, 700) << 20 << GeometriaMenu{100, 100, 588};
        QTest::newRow("20 opcoes, ancora em baixo: sobe ate 268")
            << QPointF(100, 600) << QSizeF(1000, 700) << 20 << GeometriaMenu{100, 268, 420};
        QTest::newRow("junto a direita fica 12 dentro")
            << QPointF(950, 100) << QSizeF(1000, 700) << 3 << GeometriaMenu{748, 100, 588};
        QTest::newRow("junto a esquerda fica 12 dentro")
            << QPointF(-5, 100) << QSizeF(1000, 700) << 3 << GeometriaMenu{12, 100, 588};
        QTest::newRow("ecra baixo: nunca acima de 12")
            << QPointF(100, 180) << QSizeF(1000, 200) << 20 << GeometriaMenu{100, 68, 120};
    }
    void posicaoDoMenu() {
        QFETCH(QPointF, p);
        QFETCH(QSizeF, ecra);
        QFETCH(int, n);
        QFETCH(GeometriaMenu, esperada);
        const GeometriaMenu g = posicaoMenuAncorado(p, ecra, n);
        QCOMPARE(g.esquerda, esperada.esquerda);
        QCOMPARE(g.topo, esperada.topo);
        QCOMPARE(g.alturaMaxima, esperada.alturaMaxima);
    }

    void regrasDaFolhaEDoDialogo() {
        QCOMPARE(larguraPainelLateral(1000), 400.0);
        QCOMPARE(larguraPainelLateral(400), 352.0);
        QList<OpcaoEscolha> o = opcoes(3);
        o[0].cabecalhoGrupo = QStringLiteral("A");
        o[1].cabecalhoGrupo = QStringLiteral("A");
        o[2].cabecalhoGrupo = QStringLiteral("B");
        QCOMPARE(mostraCabecalho(o, 0), true);
        QCOMPARE(mostraCabecalho(o, 1), false);
        QCOMPARE(mostraCabecalho(o, 2), true);
        QCOMPARE(indiceSelecionado(opcoes(6), QStringLiteral("nada")), 0);
        QCOMPARE(indiceSelecionado(opcoes(6), QStringLiteral("v4")), 4);
        // Wide: Left/Right switch buttons, Up/Down stay; compact the other way round.
        QCOMPARE(teclaDialogo(false, Qt::Key_Left), AcaoTeclaDialogo::focarCancelar);
        QCOMPARE(teclaDialogo(false, Qt::Key_Right), AcaoTeclaDialogo::focarConfirmar);
        QCOMPARE(teclaDialogo(false, Qt::Key_Up), AcaoTeclaDialogo::consumir);
        QCOMPARE(teclaDialogo(true, Qt::Key_Up), AcaoTeclaDialogo::focarConfirmar);
        QCOMPARE(teclaDialogo(true, Qt::Key_Down), AcaoTeclaDialogo::focarCancelar);
        QCOMPARE(teclaDialogo(true, Qt::Key_Left), AcaoTeclaDialogo::consumir);
        QCOMPARE(teclaDialogo(false, Qt::Key_Return), AcaoTeclaDialogo::naoTratada);
        QVERIFY(!cancelarComFocoInicial(ClasseAparelho::telemovel));
        QVERIFY(!cancelarComFocoInicial(ClasseAparelho::tablet));
        QVERIFY(cancelarComFocoInicial(ClasseAparelho::desktop));
        QVERIFY(cancelarComFocoInicial(ClasseAparelho::tv));
        QVERIFY(cancelarComFocoInicial(ClasseAparelho::desconhecido));
    }

    void folhaAbreNaOpcaoEscolhidaERespondePorTeclas() {
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolha o;
        o.selecionado = QStringLiteral("v4");
        const auto escolha = teste::responderModal(palco, mostrarFolhaOpcoes(opcoes(6), QStringLiteral("Qualidade"), o), [&palco] {
            // The fifth option holds the focus and the check mark.
            auto *focado = palco.focado();
            QVERIFY(focado);
            QCOMPARE(focado->objectName(), QStringLiteral("opcao-4"));
            auto *painel = focado->parentItem();
            while (painel && painel->objectName() != QLatin1String("corpoFolha")) {
                painel = painel->parentItem();
            }
            QVERIFY(painel);
            QCOMPARE(painel->width(), 400.0);
            palco.clicar(Qt::Key_Down);
            QCOMPARE(palco.focado()->objectName(), QStringLiteral("opcao-5"));
            palco.clicar(Qt::Key_Return);
        });
        QVERIFY(escolha && *escolha == QVariant(QStringLiteral("v5")));
        QTRY_VERIFY(!Modais::processo().aberto());
    }

    // A key pressed while a list is still sliding or growing in counts: the
    // current entry holds the focus from the list's first frame, before the
    // entrance is over, and a move made then stands once it is. (Animation
    // time stands still here until the test moves it.)
    void teclasDuranteAEntradaContam_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("folha") << false;
        QTest::newRow("menu ancorado") << true;
    }
    void teclasDuranteAEntradaContam() {
        QFETCH(bool, menu);
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        const QString prefixo = menu ? QStringLiteral("menu-ancorado-") : QStringLiteral("opcao-");
        teste::TempoAnimacoes tempo;
        const auto responder = [&] {
            QTRY_VERIFY(Modais::processo().aberto());
            QTRY_COMPARE(palco.rotuloFocado(), prefixo + QLatin1Char('2'));
            QVERIFY(!palco.popupAberto());
            palco.clicar(Qt::Key_Down);
            QCOMPARE(palco.rotuloFocado(), prefixo + QLatin1Char('3'));
            // The entrance ends; a few frames later the focus is still where the key put it.
            tempo.avancarMs(1000);
            QTRY_VERIFY(palco.popupAberto());
            for (int i = 0; i < 3; ++i) {
                palco.esperarFrame();
            }
            QCOMPARE(palco.rotuloFocado(), prefixo + QLatin1Char('3'));
            palco.clicar(Qt::Key_Return);
        };
        QTimer::singleShot(0, [&] {
            responder();
            if (PedidoModal *pedido = Modais::processo().aberto()) {
                pedido->dispensar(); // a failed step leaves the list open: close it without a choice
            }
        });
        OpcoesFolha o;
        o.selecionado = QStringLiteral("v2");
        auto tarefa = menu ? mostrarMenuAncorado(palco.item("ancora"), opcoes(6), QStringLiteral("v2"))
                           : mostrarFolhaOpcoes(opcoes(6), QStringLiteral("Qualidade"), o);
        const auto escolha = teste::aguardar(std::move(tarefa), 90000);
        QVERIFY(escolha && *escolha == QVariant(QStringLiteral("v3")));
    }

    void folhaFechadaSemEscolhaNaoDaValor() {
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolha o;
        o.centrado = true;
        o.selecionado = QStringLiteral("nenhum");
        const auto escolha = teste::responderModal(palco, mostrarFolhaOpcoes(opcoes(3), QStringLiteral("Idioma"), o), [&palco] {
            QCOMPARE(palco.focado()->objectName(), QStringLiteral("opcao-0"));
            palco.clicar(Qt::Key_Escape);
        });
        QVERIFY(!escolha.has_value());
    }

    void menuAncoradoEscolhe() {
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        QPointer<QQuickItem> ancora = palco.item("ancora");
        const auto escolha = teste::responderModal(palco, mostrarMenuAncorado(ancora, opcoes(20), QStringLiteral("v2")), [&palco] {
            auto *focado = palco.focado();
            QCOMPARE(focado->objectName(), QStringLiteral("menu-ancorado-2"));
            // Anchored 8 below the corner at (900, 600) of a 1000×700 overlay:
            // kept 12 inside the right edge and moved up to fit.
            auto *menu = focado->parentItem();
            while (menu && menu->objectName() != QLatin1String("listaMenu")) {
                menu = menu->parentItem();
            }
            QVERIFY(menu);
            const QPointF canto = menu->mapToScene(QPointF(0, 0));
            QCOMPARE(canto.x(), 748.0);
            QCOMPARE(canto.y(), 268.0);
            QCOMPARE(menu->height(), 420.0);
            palco.clicar(Qt::Key_Up);
            palco.clicar(Qt::Key_Return);
        });
        QVERIFY(escolha && *escolha == QVariant(QStringLiteral("v1")));
    }

    // The grouped sheet leaves as it came in: 220 ms of fading and sliding by
    // 15 % of the screen towards its edge (the left or right edge, or the bottom
    // upright), on the entrance's curve; dismissed, the caller hears of it once
    // the sheet is gone, and nothing it reads goes before it.
    void folhaAgrupadaSaiComoEntrou_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::addColumn<bool>("ladoEsquerdo");
        // Closed by a choice rather than by Escape.
        QTest::addColumn<bool>("escolhendo");
        QTest::newRow("à esquerda") << QSize(1000, 700) << ClasseAparelho::desktop << true << false;
        QTest::newRow("à direita, escolhendo") << QSize(1000, 700) << ClasseAparelho::desktop << false << true;
        QTest::newRow("ao alto") << QSize(700, 1000) << ClasseAparelho::telemovel << true << false;
    }
    void folhaAgrupadaSaiComoEntrou() {
        QFETCH(QSize, tamanho);
        QFETCH(ClasseAparelho, classe);
        QFETCH(bool, ladoEsquerdo);
        QFETCH(bool, escolhendo);
        PalcoQml palco(tamanho);
        QQuickItem *raiz = palco.carregar(palcoModais);
        QVERIFY(raiz);
        teste::TempoAnimacoes tempo;
        OpcoesFolhaAgrupada o;
        o.classe = classe;
        o.ladoEsquerdo = ladoEsquerdo;
        const QList<GrupoFolha> grupos{GrupoFolha{QStringLiteral("Notícias"), {entrada(1), entrada(2)}, false, false}};
        auto tarefa = mostrarFolhaAgrupada(grupos, QStringLiteral("c1"), QStringLiteral("2 canais"),
                                           QStringLiteral("Canais"), o);
        QTRY_VERIFY(popupAgrupado(raiz));
        QObject *popup = popupAgrupado(raiz);
        const bool aoAlto = tamanho.height() > tamanho.width();
        tempo.avancarMs(1000);
        QTRY_VERIFY(popup->property("opened").toBool());
        const char *eixo = aoAlto ? "y" : "x";
        const double parado = popup->property(eixo).toDouble();
        QCOMPARE(popup->property("opacity").toDouble(), 1.0);

        QPointer<QObject> guarda(popup);
        if (escolhendo) {
            Modais::processo().aberto()->folhaAgrupada()->escolher(0);
        } else {
            palco.clicar(Qt::Key_Escape);
        }
        QTRY_VERIFY(guarda && !guarda->property("opened").toBool());
        tempo.avancarMs(110);
        QVERIFY(guarda && guarda->property("visible").toBool());
        const double meio = guarda->property("opacity").toDouble();
        QVERIFY2(meio > 0.0 && meio < 1.0, qPrintable(QString::number(meio)));
        const double desvio = guarda->property(eixo).toDouble() - parado;
        const double ecra = aoAlto ? tamanho.height() : tamanho.width();
        // Towards its own edge, not yet the whole 15 %.
        const double sentido = aoAlto || !ladoEsquerdo ? 1.0 : -1.0;
        QVERIFY2(desvio * sentido > 0 && desvio * sentido < 0.15 * ecra, qPrintable(QString::number(desvio)));
        tempo.avancarMs(200);
        QTRY_VERIFY(!guarda || !guarda->property("visible").toBool());
        const std::optional<QVariant> escolha = teste::aguardar(std::move(tarefa));
        QCOMPARE(escolha.has_value(), escolhendo);
        if (escolhendo) {
            QCOMPARE(escolha->toString(), QStringLiteral("c1"));
        }
    }

    // On a phone held on its side the sheet opens onto the group column even
    // when the group current at opening has nothing in it (no row to go to first).
    void grupoVazioAbreOsGruposNoToque() {
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolhaAgrupada o;
        o.classe = ClasseAparelho::telemovel;
        const QList<GrupoFolha> grupos{GrupoFolha{QStringLiteral("Favoritos"), {}, false, false},
                                       GrupoFolha{QStringLiteral("Notícias"), {entrada(1), entrada(2)}, false, false}};
        auto tarefa = mostrarFolhaAgrupada(grupos, QStringLiteral("nenhum"), QStringLiteral("2 canais"),
                                           QStringLiteral("Canais"), o);
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QVERIFY(folha->toque());
        QCOMPARE(folha->grupoAtual(), 0);
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-grupo-0"));
        // Another group chosen from there: its entries show and the first takes the focus.
        folha->selecionarGrupo(1);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-item-0"));
        palco.clicar(Qt::Key_Escape);
        QVERIFY(!teste::aguardar(std::move(tarefa)));
    }

    // The side sheet opens on the current entry wherever it lies in a long
    // list: when it shows, every row in view already shows its title (rows
    // made while the sheet was hidden have their look by then), and the
    // current entry has the focus and settles whole inside the list.
    void folhaAgrupadaAbreNaEntradaAtual_data() {
        QTest::addColumn<int>("atual");
        QTest::newRow("a primeira") << 0;
        QTest::newRow("entre as primeiras") << 3;
        QTest::newRow("a meio, longe do topo") << 600;
        QTest::newRow("perto do fim") << 990;
        QTest::newRow("a penultima") << 998;
        QTest::newRow("a ultima") << 999;
    }
    void folhaAgrupadaAbreNaEntradaAtual() {
        QFETCH(int, atual);
        PalcoQml palco({1200, 700});
        // As in the program's own view: what is made asynchronously is made
        // between frames, not at once.
        palco.motor().setIncubationController(palco.janela().incubationController());
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolhaAgrupada o;
        o.classe = ClasseAparelho::desktop;
        GrupoFolha grupo{QStringLiteral("Todos"), {}, false, false};
        for (int n = 0; n < 1000; ++n) {
            ItemFolha i = entrada(n);
            // A line on now makes a row taller than the least a row takes.
            i.agora = QStringLiteral("Programa %1").arg(n);
            grupo.itens.append(i);
        }
        auto tarefa = mostrarFolhaAgrupada({grupo}, QStringLiteral("c%1").arg(atual),
                                           QStringLiteral("1000 canais"), QStringLiteral("Canais"), o);
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(palco.naJanela("sheet-item"));
        QQuickItem *itens = palco.naJanela("sheet-item");
        auto *vista = itens->property("vista").value<QQuickItem *>();
        auto *conteudo = vista ? vista->property("contentItem").value<QQuickItem *>() : nullptr;
        QVERIFY(conteudo);
        // How many rows are in view, whether the current entry's is whole among
        // them, and the titles of those rows not (yet) shown.
        struct Vista {
            qsizetype linhas = 0;
            bool atualInteira = false;
            QStringList faltam;
        };
        const auto olhar = [&] {
            const QRectF caixaLista = teste::caixa(itens);
            Vista v;
            for (QQuickItem *linha : conteudo->childItems()) {
                const QRectF c = teste::caixa(linha);
                if (!linha->property("index").isValid() || !linha->isVisible() || c.bottom() <= caixaLista.top()
                    || c.top() >= caixaLista.bottom()) {
                    continue;
                }
                const int indice = linha->property("index").toInt();
                const QString titulo = QStringLiteral("Canal %1").arg(indice);
                ++v.linhas;
                if (indice == atual) {
                    v.atualInteira = c.top() >= caixaLista.top() - 0.5 && c.bottom() <= caixaLista.bottom() + 0.5;
                }
                if (!itemQue(linha, [&titulo](QQuickItem *i) {
                        return i->isVisible() && i->property("text").toString() == titulo;
                    })) {
                    v.faltam << titulo;
                }
            }
            return v;
        };
        // Looked at the moment the list is let show, not a moment later.
        std::optional<Vista> aoMostrar;
        QObject::connect(folha, &EstadoFolhaAgrupada::mudou, this, [&] {
            if (folha->itensProntos() && !aoMostrar) {
                aoMostrar = olhar();
            }
        });
        QTRY_VERIFY(aoMostrar);
        QVERIFY2(aoMostrar->linhas >= 5, qPrintable(QString::number(aoMostrar->linhas)));
        QVERIFY(aoMostrar->atualInteira);
        QVERIFY2(aoMostrar->faltam.isEmpty(), qPrintable(aoMostrar->faltam.join(QStringLiteral(", "))));
        const QRectF caixaLista = teste::caixa(itens);

        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-item-%1").arg(atual));
        QQuickItem *linhaAtual = palco.focavelFocado();
        QVERIFY(palco.esperarParado(linhaAtual));
        const QRectF c = teste::caixa(linhaAtual);
        QVERIFY2(c.top() >= caixaLista.top() - 0.5 && c.bottom() <= caixaLista.bottom() + 0.5,
                 qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(c.top())
                                .arg(c.bottom())
                                .arg(caixaLista.top())
                                .arg(caixaLista.bottom())));
        palco.clicar(Qt::Key_Escape);
        QVERIFY(!teste::aguardar(std::move(tarefa)));
    }

    // The heading's hint line is text only; the guide column shows whenever it
    // is open, beside an open group column too; its close button is the touch
    // classes' alone; its times are written in the interface's language, not
    // the system's (an English system under a Portuguese interface here).
    void folhaAgrupadaDicaColunasEHorasDaLingua_data() {
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::newRow("desktop") << ClasseAparelho::desktop;
        QTest::newRow("tablet") << ClasseAparelho::tablet;
    }
    void folhaAgrupadaDicaColunasEHorasDaLingua() {
        QFETCH(ClasseAparelho, classe);
        const QLocale sistema;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto repor = qScopeGuard([sistema] { QLocale::setDefault(sistema); });
        PalcoQml palco({1200, 700});
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolhaAgrupada o;
        o.classe = classe;
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-600);
        const QDateTime noite(inicio.date(), QTime(21, 5));
        o.guiaDoItem = [noite](const QVariant &) {
            return QList<ProgramaGuia>{{QStringLiteral("Jornal"), noite.toMSecsSinceEpoch(), std::nullopt}};
        };
        const QList<GrupoFolha> grupos{GrupoFolha{QStringLiteral("Notícias"), {entrada(1), entrada(2)}, false, false},
                                       GrupoFolha{QStringLiteral("Desporto"), {entrada(3)}, false, false}};
        auto tarefa = mostrarFolhaAgrupada(grupos, QStringLiteral("c1"), QStringLiteral("3 canais"),
                                           QStringLiteral("Canais"), o);
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        const bool toque = classe != ClasseAparelho::desktop;
        if (!toque) {
            QTRY_VERIFY(folha->itensProntos());
            QTRY_VERIFY(palco.naJanela("dicaGruposFolha") && palco.naJanela("dicaGruposFolha")->isVisible());
            // A click on either half of the hint opens nothing, once what the clicks started is over.
            const int antes = tarefasEmCurso();
            QVERIFY(palco.clicarEm(palco.naJanela("dicaGruposFolha")));
            QVERIFY(palco.clicarEm(palco.naJanela("dicaGuiaFolha")));
            teste::assentarTarefas(antes);
            palco.esperarFrame();
            QVERIFY(!folha->gruposAbertos());
            QVERIFY(!folha->guiaAberta());
            folha->abrirGrupos();
        }
        QTRY_VERIFY(folha->gruposAbertos());
        folha->abrirGuia();
        QVERIFY(folha->guiaAberta());
        QCOMPARE(folha->gruposAbertos(), !toque);
        QTRY_VERIFY(palco.naJanela("colunaGuiaFolha") && palco.naJanela("colunaGuiaFolha")->isVisible());
        QCOMPARE(palco.naJanela("fecharGuiaFolha")->isVisible(), toque);
        const QVariantList programas = folha->property("programas").toList();
        QCOMPARE(programas.size(), 1);
        QCOMPARE(programas[0].toMap().value(QStringLiteral("hora")).toString(), QStringLiteral("21:05"));
        palco.clicar(Qt::Key_Escape);
        QVERIFY(!teste::aguardar(std::move(tarefa)));
    }

    // A mouse alone reaches both columns on desktop: the heading's two buttons
    // open and close them (the hint line beside stays text), a click chooses a
    // group and then an entry. The touch classes have their own ways (the long
    // press, the guide's close button) and no such buttons.
    void folhaAgrupadaSoComORato_data() {
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::newRow("desktop") << ClasseAparelho::desktop;
        QTest::newRow("tablet") << ClasseAparelho::tablet;
    }
    void folhaAgrupadaSoComORato() {
        QFETCH(ClasseAparelho, classe);
        PalcoQml palco({1200, 700});
        QVERIFY(palco.carregar(palcoModais));
        OpcoesFolhaAgrupada o;
        o.classe = classe;
        o.guiaDoItem = [](const QVariant &v) {
            return QList<ProgramaGuia>{
                {QStringLiteral("Programa de %1").arg(v.toString()), QDateTime::currentMSecsSinceEpoch(), std::nullopt}};
        };
        const QList<GrupoFolha> grupos{GrupoFolha{QStringLiteral("Notícias"), {entrada(1), entrada(2)}, false, false},
                                       GrupoFolha{QStringLiteral("Desporto"), {entrada(3), entrada(4)}, false, false}};
        auto tarefa = mostrarFolhaAgrupada(grupos, QStringLiteral("c1"), QStringLiteral("4 canais"),
                                           QStringLiteral("Canais"), o);
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        QQuickItem *botoes = palco.naJanela("botoesColunasFolha");
        QVERIFY(botoes);
        if (classe != ClasseAparelho::desktop) {
            QVERIFY(!botoes->isVisible());
            palco.clicar(Qt::Key_Escape);
            QVERIFY(!teste::aguardar(std::move(tarefa)));
            return;
        }
        QTRY_VERIFY(botoes->isVisible());
        QQuickItem *botaoGrupos = palco.naJanela("botaoGruposFolha");
        QQuickItem *botaoGuia = palco.naJanela("botaoGuiaFolha");
        QVERIFY(botaoGrupos && botaoGuia && botaoGuia->isVisible());
        const auto focoNosItens = [&palco] { return palco.focoEm(QStringLiteral("sheet-item")); };
        QTRY_VERIFY(focoNosItens());

        // Open and shut the group column.
        QVERIFY(palco.clicarEm(botaoGrupos));
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        QTRY_VERIFY(palco.naJanela("sheet-grupo")->isVisible());
        QVERIFY(palco.clicarEm(botaoGrupos));
        QTRY_VERIFY(!folha->gruposAbertos());
        QTRY_VERIFY(focoNosItens());
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Notícias"));

        // Open it again and click the other group: its entries are listed.
        QVERIFY(palco.clicarEm(botaoGrupos));
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        QQuickItem *desporto = nullptr;
        QTRY_VERIFY((desporto = itemQue(palco.naJanela("sheet-grupo"), [](const QQuickItem *i) {
                         return i->property("rotulo").toString() == QStringLiteral("Desporto");
                     })));
        QVERIFY(palco.clicarEm(desporto));
        QTRY_VERIFY(!folha->gruposAbertos());
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Desporto"));

        // The guide column for the current entry, opened and shut by its button.
        QVERIFY(palco.clicarEm(botaoGuia));
        QTRY_VERIFY(folha->guiaAberta());
        QTRY_VERIFY(palco.naJanela("colunaGuiaFolha")->isVisible());
        QCOMPARE(folha->tituloItemAtual(), QStringLiteral("Canal 3"));
        QVERIFY(palco.clicarEm(botaoGuia));
        QTRY_VERIFY(!folha->guiaAberta());
        QTRY_VERIFY(focoNosItens());

        // A click on the second entry closes the sheet with its value.
        QQuickItem *quatro = nullptr;
        QTRY_VERIFY((quatro = itemQue(palco.naJanela("sheet-item"), [](const QQuickItem *i) {
                         const QVariant item = i->property("item");
                         const QString titulo = item.value<QObject *>()
                                                    ? item.value<QObject *>()->property("titulo").toString()
                                                    : item.value<QJSValue>().property(QStringLiteral("titulo")).toString();
                         return titulo == QStringLiteral("Canal 4");
                     })));
        QVERIFY(palco.clicarEm(quatro));
        const std::optional<QVariant> escolhido = teste::aguardar(std::move(tarefa));
        QVERIFY(escolhido);
        QCOMPARE(escolhido->toString(), QStringLiteral("c4"));
    }

    void confirmacaoSoDizSimPeloBotaoDeConfirmar() {
        PalcoQml palco({1000, 700});
        QVERIFY(palco.carregar(palcoModais));
        const bool sim = teste::responderModal(
            palco, confirmarEliminacao(QStringLiteral("Apagar?"), QStringLiteral("Vai-se."), QStringLiteral("Apagar")),
            [&palco] {
                // Cancel holds the focus; Up and Down keep it; Right reaches confirm.
                QCOMPARE(palco.focado()->objectName(), QStringLiteral("confirmacao-cancelar"));
                palco.clicar(Qt::Key_Up);
                palco.clicar(Qt::Key_Down);
                QCOMPARE(palco.focado()->objectName(), QStringLiteral("confirmacao-cancelar"));
                palco.clicar(Qt::Key_Right);
                QCOMPARE(palco.focado()->objectName(), QStringLiteral("confirmacao-confirmar"));
                auto *icone = palco.item("iconeConfirmacao");
                QVERIFY(icone);
                QCOMPARE(icone->property("nome").toString(), QStringLiteral("delete_outline"));
                // The font has that icon: the badge draws a glyph, not an empty circle.
                auto *glifo = icone->findChild<QQuickItem *>(QStringLiteral("glifoIcone"));
                QVERIFY(glifo && !glifo->property("text").toString().isEmpty());
                palco.clicar(Qt::Key_Return);
            });
        QVERIFY(sim);
        const bool nao = teste::responderModal(
            palco, pedirConfirmacao(QStringLiteral("logout"), QStringLiteral("Sair?"), QString(), QStringLiteral("Sair")),
            [&palco] { palco.clicar(Qt::Key_Escape); });
        QVERIFY(!nao);
    }
};

QTEST_MAIN(TesteModais)
#include "teste_modais.moc"
