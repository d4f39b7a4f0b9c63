// What the phone and tablet layouts decide, without a window: the drag that
// closes the title page (thresholds, the offset that never goes above the
// start, the spring-back), the order of the title page's round actions, and
// the grouped picker's touch behaviours (group column on opening and after the
// guide, long press, tabs of the upright sheet, which sheet is upright), and
// when the player's live side bar shows and what its top row holds.
#include "tempo_animacoes.h"
#include "ui/browse/regras_detalhe.h"
#include "ui/kit/estado_fechar_por_arrasto.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/player/barra_lateral_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;

Q_DECLARE_METATYPE(zuna::EstadoAcoesDetalhe)

namespace {

ItemFolha item(const QString &valor) {
    ItemFolha i;
    i.valor = valor;
    i.titulo = valor;
    i.numero = valor;
    return i;
}

// A source heading, two categories under it, and a plain group before them.
QList<GrupoFolha> gruposCanais() {
    GrupoFolha recentes{QStringLiteral("Recentes"), {item(QStringLiteral("c9"))}, false, false};
    GrupoFolha fonte{QStringLiteral("Fonte A"), {}, true, false};
    GrupoFolha info{QStringLiteral("Informação"), {item(QStringLiteral("c1")), item(QStringLiteral("c2"))}, false,
                    true};
    GrupoFolha desporto{QStringLiteral("Desporto"), {item(QStringLiteral("c3"))}, false, true};
    return {recentes, fonte, info, desporto};
}

OpcoesFolhaAgrupada opcoes(ClasseAparelho classe, bool comGuia = true) {
    OpcoesFolhaAgrupada o;
    o.classe = classe;
    o.comGuia = comGuia;
    o.guiaDoItem = [](const QVariant &) { return QList<ProgramaGuia>{}; };
    return o;
}

QStringList titulos(const QVariantList &lista) {
    QStringList r;
    for (const QVariant &v : lista) {
        r << v.toMap().value(QStringLiteral("titulo")).toString();
    }
    return r;
}

} // namespace

class TesteCompacto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void limiaresDoArrasto_data() {
        QTest::addColumn<double>("deslocamento");
        QTest::addColumn<double>("velocidade");
        QTest::addColumn<bool>("fecha");
        // A screen 1000 high: a fifth is 200.
        QTest::newRow("exatamente um quinto, devagar") << 200.0 << 100.0 << false;
        QTest::newRow("passado um quinto") << 200.5 << 0.0 << true;
        QTest::newRow("pouco mas atirado") << 10.0 << 801.0 << true;
        QTest::newRow("atirado a 800 certos") << 10.0 << 800.0 << false;
        QTest::newRow("atirado para cima") << 150.0 << -2000.0 << false;
        QTest::newRow("parado no início") << 0.0 << 0.0 << false;
    }
    void limiaresDoArrasto() {
        QFETCH(double, deslocamento);
        QFETCH(double, velocidade);
        QFETCH(bool, fecha);
        QCOMPARE(fechaAoLargar(deslocamento, velocidade, 1000), fecha);
        // The same through the state, dragged there in two steps.
        EstadoFecharPorArrasto estado;
        estado.definirAlturaEcra(1000);
        QSignalSpy fechos(&estado, &EstadoFecharPorArrasto::fechar);
        estado.arrastar(deslocamento / 2);
        estado.arrastar(deslocamento / 2);
        QCOMPARE(estado.largar(velocidade), fecha);
        QCOMPARE(fechos.size(), fecha ? 1 : 0);
        if (fecha) {
            QCOMPARE(estado.deslocamento(), deslocamento); // the page stays where it was let go
        } else {
            QTRY_COMPARE(estado.deslocamento(), 0.0);
            QVERIFY(!estado.aRegressar());
        }
    }

    void arrastoNuncaSobeAcimaDoInicio() {
        EstadoFecharPorArrasto estado;
        estado.definirAlturaEcra(800);
        estado.arrastar(-40);
        QCOMPARE(estado.deslocamento(), 0.0);
        estado.arrastar(60);
        estado.arrastar(-100); // up past the start: held at 0, and the next move counts from there
        QCOMPARE(estado.deslocamento(), 0.0);
        estado.arrastar(30);
        QCOMPARE(estado.deslocamento(), 30.0);
    }

    void novoArrastoParaORegresso() {
        teste::TempoAnimacoes tempo;
        EstadoFecharPorArrasto estado;
        estado.definirAlturaEcra(1000);
        estado.arrastar(150);
        QVERIFY(!estado.largar(0));
        QVERIFY(estado.aRegressar());
        tempo.avancarMs(60);
        const double aMeio = estado.deslocamento();
        QVERIFY2(aMeio < 150 && aMeio > 0, qPrintable(QString::number(aMeio)));
        // A new drag stops the spring-back and goes on from where the page is.
        estado.arrastar(10);
        QVERIFY(!estado.aRegressar());
        QCOMPARE(estado.deslocamento(), aMeio + 10);
        tempo.avancarMs(300);
        QCOMPARE(estado.deslocamento(), aMeio + 10);
    }

    void ordemDasAcoesRedondas_data() {
        QTest::addColumn<EstadoAcoesDetalhe>("estado");
        QTest::addColumn<QList<int>>("esperado");
        using T = TipoAcaoDetalhe;
        auto n = [](std::initializer_list<T> l) {
            QList<int> r;
            for (T t : l) {
                r << static_cast<int>(t);
            }
            return r;
        };
        QTest::newRow("filme simples") << EstadoAcoesDetalhe{}
                                       << n({T::visto, T::lista, T::gosto, T::naoGosto});
        QTest::newRow("série com tudo")
            << EstadoAcoesDetalhe{.serie = true, .temTrailer = true, .fontesSerieVisiveis = 2, .ultimoSorteado = true}
            << n({T::visto, T::lista, T::gosto, T::naoGosto, T::trailer, T::fontes, T::sortearOutro});
        QTest::newRow("série de uma fonte, sorteada")
            << EstadoAcoesDetalhe{.serie = true, .fontesSerieVisiveis = 1, .ultimoSorteado = true}
            << n({T::visto, T::lista, T::gosto, T::naoGosto, T::sortearOutro});
    }
    void ordemDasAcoesRedondas() {
        QFETCH(EstadoAcoesDetalhe, estado);
        QFETCH(QList<int>, esperado);
        QList<int> obtido;
        for (TipoAcaoDetalhe t : acoesRedondas(acoesDetalhe(estado))) {
            obtido << static_cast<int>(t);
        }
        // Play is never among them: it is the big button above.
        QCOMPARE(obtido, esperado);
    }

    void folhaAoAlto_data() {
        QTest::addColumn<int>("classe");
        QTest::addColumn<QSizeF>("ecra");
        QTest::addColumn<bool>("aoAlto");
        QTest::newRow("telemóvel ao alto") << int(ClasseAparelho::telemovel) << QSizeF(390, 844) << true;
        QTest::newRow("telemóvel deitado") << int(ClasseAparelho::telemovel) << QSizeF(844, 390) << false;
        QTest::newRow("tablet ao alto") << int(ClasseAparelho::tablet) << QSizeF(800, 1280) << true;
        QTest::newRow("quadrado") << int(ClasseAparelho::tablet) << QSizeF(800, 800) << false;
        QTest::newRow("desktop estreito e alto") << int(ClasseAparelho::desktop) << QSizeF(390, 844) << false;
        QTest::newRow("tv") << int(ClasseAparelho::tv) << QSizeF(1080, 1920) << false;
    }
    void folhaAoAlto() {
        QFETCH(int, classe);
        QFETCH(QSizeF, ecra);
        QFETCH(bool, aoAlto);
        EstadoFolhaAgrupada folha(gruposCanais(), QStringLiteral("c1"), QString(), QStringLiteral("Canais"),
                                  opcoes(static_cast<ClasseAparelho>(classe)));
        QCOMPARE(folha.emRetrato(ecra.width(), ecra.height()), aoAlto);
        const bool toque = classe == int(ClasseAparelho::telemovel) || classe == int(ClasseAparelho::tablet);
        QCOMPARE(folha.toque(), toque);
        QCOMPARE(folha.compacto(), toque);
    }

    void separadoresSoDeGrupos() {
        EstadoFolhaAgrupada folha(gruposCanais(), QStringLiteral("c3"), QString(), QStringLiteral("Canais"),
                                  opcoes(ClasseAparelho::telemovel));
        // The heading has no tab; the tab of the current group is selected.
        QCOMPARE(titulos(folha.separadores()),
                 (QStringList{QStringLiteral("Recentes"), QStringLiteral("Informação"), QStringLiteral("Desporto")}));
        QVERIFY(folha.separadores().at(2).toMap().value(QStringLiteral("selecionado")).toBool());
        // Tapping a tab switches the list to that group, which shows at once from its first entry.
        QSignalSpy primeiro(&folha, &EstadoFolhaAgrupada::irParaPrimeiroItem);
        folha.selecionarGrupo(folha.separadores().at(1).toMap().value(QStringLiteral("indice")).toInt());
        QCOMPARE(folha.cabecalhoAtual(), QStringLiteral("Informação"));
        QCOMPARE(titulos(folha.itensQml()), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
        QVERIFY(folha.itensProntos());
        QCOMPARE(primeiro.size(), 1);
        QVERIFY(folha.separadores().at(1).toMap().value(QStringLiteral("selecionado")).toBool());
    }

    // The same steps on a phone and on a desktop: only the touch class keeps or
    // brings back the group column.
    void comportamentosDeToque_data() {
        QTest::addColumn<bool>("toque");
        QTest::newRow("telemóvel") << true;
        QTest::newRow("desktop") << false;
    }
    void comportamentosDeToque() {
        QFETCH(bool, toque);
        EstadoFolhaAgrupada folha(gruposCanais(), QStringLiteral("c2"), QString(), QStringLiteral("Canais"),
                                  opcoes(toque ? ClasseAparelho::telemovel : ClasseAparelho::desktop));
        QSignalSpy irGrupo(&folha, &EstadoFolhaAgrupada::irParaGrupo);
        // The opening's positioning done: phones open onto the group column, on the current group.
        folha.definirItensProntos(true);
        QCOMPARE(folha.gruposAbertos(), toque);
        QCOMPARE(irGrupo.size(), toque ? 1 : 0);
        if (toque) {
            QCOMPARE(irGrupo.constFirst().constFirst().toInt(), folha.linhaGrupoAtual());
        }
        // Choosing a group keeps the group column on phones and closes it on a desktop.
        folha.abrirGrupos();
        folha.selecionarGrupo(3);
        QCOMPARE(folha.gruposAbertos(), toque);
        // The opening happens once: a later readiness change opens nothing.
        irGrupo.clear();
        folha.definirItensProntos(false);
        folha.definirItensProntos(true);
        QCOMPARE(irGrupo.size(), 0);

        // A long press opens the guide of that entry (touch only); opening the guide closes the group column.
        folha.selecionarGrupo(2);
        folha.abrirGrupos();
        // (c2, the second entry of "Informação", is current since the opening.)
        QCOMPARE(folha.itemAtual(), 1);
        folha.premirLongo(0);
        QCOMPARE(folha.guiaAberta(), toque);
        QCOMPARE(folha.itemAtual(), toque ? 0 : 1);
        if (toque) {
            QVERIFY(!folha.gruposAbertos());
        }
        // Opening the guide by key closes the group column on phones only.
        folha.abrirGrupos();
        folha.abrirGuia();
        QVERIFY(folha.guiaAberta());
        QCOMPARE(folha.gruposAbertos(), !toque);
        // Closing the guide brings the group column back on phones, positioned again.
        irGrupo.clear();
        folha.fecharGuia();
        QVERIFY(!folha.guiaAberta());
        QCOMPARE(irGrupo.size(), toque ? 1 : 0);
        if (toque) {
            QVERIFY(folha.gruposAbertos());
            QVERIFY(!folha.gruposProntos()); // shown once the column stands on the current group
        }
    }

    void toqueComUmGrupoOuSemGuia() {
        // One group: nothing opens, neither at opening nor by a long press.
        EstadoFolhaAgrupada um({GrupoFolha{QStringLiteral("T1"), {item(QStringLiteral("e1"))}, false, false}},
                               QStringLiteral("e1"), QStringLiteral("Série"), QStringLiteral("Episódios"),
                               opcoes(ClasseAparelho::telemovel));
        um.definirItensProntos(true);
        QVERIFY(!um.gruposAbertos());
        um.premirLongo(0);
        QVERIFY(!um.guiaAberta());
        // Episodes (no guide): the long press does nothing; the seasons open at opening.
        EstadoFolhaAgrupada episodios(
            {GrupoFolha{QStringLiteral("T1"), {item(QStringLiteral("e1"))}, false, false},
             GrupoFolha{QStringLiteral("T2"), {item(QStringLiteral("e2"))}, false, false}},
            QStringLiteral("e2"), QStringLiteral("Série"), QStringLiteral("Episódios"),
            opcoes(ClasseAparelho::tablet, false));
        episodios.definirItensProntos(true);
        QVERIFY(episodios.gruposAbertos());
        episodios.premirLongo(0);
        QVERIFY(!episodios.guiaAberta());
        QCOMPARE(episodios.cabecalhoAtual(), QStringLiteral("T2"));
    }

    void barraLateralDoPlayer_data() {
        QTest::addColumn<int>("classe");
        QTest::addColumn<bool>("comCanal");
        QTest::addColumn<bool>("controlos");
        QTest::addColumn<bool>("opcoes");
        QTest::addColumn<bool>("mostra");
        QTest::newRow("telemóvel") << int(ClasseAparelho::telemovel) << true << true << false << true;
        QTest::newRow("tablet") << int(ClasseAparelho::tablet) << true << true << false << true;
        QTest::newRow("desktop") << int(ClasseAparelho::desktop) << true << true << false << false;
        QTest::newRow("tv") << int(ClasseAparelho::tv) << true << true << false << false;
        QTest::newRow("desconhecido") << int(ClasseAparelho::desconhecido) << true << true << false << false;
        QTest::newRow("canal desconhecido") << int(ClasseAparelho::telemovel) << false << true << false << false;
        QTest::newRow("controlos escondidos") << int(ClasseAparelho::telemovel) << true << false << false << false;
        QTest::newRow("opções abertas") << int(ClasseAparelho::tablet) << true << true << true << false;
    }
    void barraLateralDoPlayer() {
        QFETCH(int, classe);
        QFETCH(bool, comCanal);
        QFETCH(bool, controlos);
        QFETCH(bool, opcoes);
        QFETCH(bool, mostra);
        QCOMPARE(mostraBarraLateral(static_cast<ClasseAparelho>(classe), comCanal, controlos, opcoes), mostra);
    }

    void botoesDaBarraLateral() {
        auto tipos = [](const QList<BotaoBarraLateral> &b) {
            QStringList r;
            for (const BotaoBarraLateral &x : b) {
                r << x.tipo + u':' + x.chaveTexto;
            }
            return r;
        };
        // The guide button only when the channel has a programme start.
        QCOMPARE(tipos(botoesBarraLateral(true)), (QStringList{QStringLiteral("canais:canais"),
                                                              QStringLiteral("guia:guia"),
                                                              QStringLiteral("opcoes:maisOpcoes")}));
        QCOMPARE(tipos(botoesBarraLateral(false)),
                 (QStringList{QStringLiteral("canais:canais"), QStringLiteral("opcoes:maisOpcoes")}));
        QVERIFY(barraLateralCompacta(599.5));
        QVERIFY(!barraLateralCompacta(600));
    }
};

QTEST_MAIN(TesteCompacto)
#include "teste_compacto.moc"
