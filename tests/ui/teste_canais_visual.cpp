// Live channels in the program's root view under a real X display, at
// 1280×720 and 1920×1080, on streams of a loopback media server: a channel
// whose first two source variants answer 404 plays its third; the live card
// with the now-playing summary; the guide sheet; the grouped channel picker
// driven by the keyboard alone (its group column and guide column) and, once
// open, by the pointer; an episode sheet. Screenshots are kept as artefacts
// (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "midia_teste.h"
#include "palco_qml.h"
#include "profiles/historico_canais.h"
#include "raiz_teste.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::dentro;
using zuna::teste::PalcoQml;

namespace {
QByteArray horaXmltv(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           " +0000";
}

QByteArray programa(const char *canal, qint64 inicio, qint64 fim, const char *titulo) {
    return "<programme start=\"" + horaXmltv(inicio) + "\" stop=\"" + horaXmltv(fim) + "\" channel=\"" + canal +
           "\"><title>" + titulo + "</title></programme>\n";
}
} // namespace

class TesteCanaisVisual : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;

    static void guardar(PalcoQml &palco, const QString &nome) {
        QVERIFY(palco.guardar(QStringLiteral("canais_") + nome, 300));
    }

    // Twelve channels in three categories; the first has three variants, the
    // first two of which answer 404; the guide covers the first two channels.
    EstadoAppRaiz *preparar(teste::ArranqueTeste &arranque) {
        auto *estado = teste::iniciarRaiz(arranque);
        const QString vivo = midia_->url(QStringLiteral("/live/index.m3u8")).toString();
        const QStringList categorias{QStringLiteral("Informação"), QStringLiteral("Desporto"),
                                     QStringLiteral("Filmes")};
        const QStringList nomes{QStringLiteral("Notícias 24"), QStringLiteral("Desporto Total"),
                                QStringLiteral("Cinema Já"), QStringLiteral("Parlamento"),
                                QStringLiteral("Golo TV"), QStringLiteral("Clássicos"),
                                QStringLiteral("Economia"), QStringLiteral("Motores"),
                                QStringLiteral("Animação"), QStringLiteral("Regional Norte"),
                                QStringLiteral("Ténis"), QStringLiteral("Documentários")};
        std::vector<std::shared_ptr<Canal>> canais;
        for (int i = 0; i < nomes.size(); ++i) {
            auto c = std::make_shared<Canal>();
            c->id = QStringLiteral("c%1").arg(i + 1);
            c->name = nomes[i];
            c->cat = categorias[i % 3];
            c->url = vivo;
            c->now = i % 4 == 3 ? QStringLiteral("—") : QStringLiteral("Programa %1").arg(i + 1);
            c->next = i % 4 == 3 ? QStringLiteral("—") : QStringLiteral("A seguir %1").arg(i + 1);
            canais.push_back(c);
        }
        canais[0]->epgId = QStringLiteral("n24");
        canais[1]->epgId = QStringLiteral("dt");
        canais[0]->url = midia_->url(QStringLiteral("/sem/a.m3u8")).toString();
        for (const QString &u :
             {canais[0]->url.texto(), midia_->url(QStringLiteral("/sem/b.m3u8")).toString(), vivo}) {
            VarianteCanal v;
            v.id = canais[0]->id;
            v.url = u;
            canais[0]->variantes.append(v);
        }
        estado->catalogo()->aplicarCatalogo({}, std::vector<CanalPtr>(canais.begin(), canais.end()), {});
        // A guide across midnight, read from XMLTV and applied as a download is.
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        const qint64 h = 3'600'000;
        const qint64 meiaNoite = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
        xml += programa("n24", agora - h, agora + h / 2, "Jornal da Noite");
        xml += programa("n24", agora + h / 2, std::max(agora + h, meiaNoite - h / 2), "Grande Reportagem");
        xml += programa("n24", std::max(agora + h, meiaNoite - h / 2), std::max(agora + 2 * h, meiaNoite + h),
                        "Última Hora");
        xml += programa("n24", std::max(agora + 2 * h, meiaNoite + h), std::max(agora + 3 * h, meiaNoite + 2 * h),
                        "Madrugada Informativa");
        xml += programa("dt", agora - h / 2, agora + h, "Liga em Direto");
        xml += programa("dt", agora + h, agora + 2 * h, "Resumo da Jornada");
        xml += "</tv>\n";
        AcessoPartesCatalogo::guia(*estado->catalogo())
            .aplicarGuiaLida(janelaGuia(lerXmltv(QString::fromUtf8(xml), agora, 48, 100), agora));
        estado->catalogo()->notificar();
        teste::abrirSobreInicio(*estado, QStringLiteral("/player/canal/c1"));
        return estado;
    }

private Q_SLOTS:
    void initTestCase() {
        teste::prepararTesteVisual();
        teste::gerarMidiaTeste(pasta_.path());
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        servico_->intercetar = [](const teste::PedidoRecebido &p) -> std::optional<teste::RespostaTeste> {
            if (p.caminho().startsWith(QStringLiteral("/sem/"))) {
                return teste::RespostaTeste::estadoVazio(404);
            }
            return std::nullopt;
        };
        teste::servirMidia(*midia_, servico_);
    }
    void init() { teste::falharComAvisosVisuais(); }

    void resumoGuiaESeletorDeCanais_data() { teste::linhasDeTamanhos(); }
    void resumoGuiaESeletorDeCanais() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        EstadoAppRaiz *raiz = preparar(arranque);
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        // A and B answer 404: the screen falls back to C, which plays.
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 30000);
        QCOMPARE(estado->partes().varianteEscolhida(), midia_->url(QStringLiteral("/live/index.m3u8")).toString());
        QCOMPARE(estado->partes().supervisor().variantesTentadas().size(), 2);
        // The summary: number, name, now and next from the guide. It shows with the
        // controls, which hide 6 s after opening: a busy machine may take longer to play.
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QTRY_VERIFY(palco.item("cartaoCanalAoVivo"));
        QCOMPARE(palco.item("numeroCanalAoVivo")->property("texto").toString(), QStringLiteral("1"));
        QCOMPARE(palco.item("nomeCanalAoVivo")->property("text").toString(), QStringLiteral("Notícias 24"));
        QCOMPARE(estado->partes().resumo().programaAtual(), QStringLiteral("Jornal da Noite"));
        guardar(palco, QStringLiteral("resumo"));

        // The guide sheet by its key; Escape closes it and the controls have the focus back.
        palco.clicar(Qt::Key_Guide);
        QTRY_VERIFY(Modais::processo().aberto() && Modais::processo().aberto()->tipo() == PedidoModal::Folha);
        QTRY_VERIFY(palco.naJanela("corpoFolha"));
        guardar(palco, QStringLiteral("guia"));
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_VERIFY(estado->controlosVisiveis());
        // The controls take the focus back when they have something to focus,
        // else the screen keeps it: never nobody.
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));

        // The channel picker, keyboard alone: it opens on the playing channel.
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));
        palco.clicar(Qt::Key_Left);
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        QQuickItem *itens = palco.naJanela("sheet-item");
        QVERIFY(itens);
        QTRY_VERIFY(dentro(itens, palco.focado()));
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Informação"));
        // Right opens the guide column, Right again moves onto the programme on now.
        palco.clicar(Qt::Key_Right);
        QTRY_VERIFY(folha->guiaAberta());
        QTRY_VERIFY(palco.naJanela("colunaGuiaFolha")->isVisible());
        QVERIFY(dentro(itens, palco.focado()));
        guardar(palco, QStringLiteral("seletor_guia"));
        palco.clicar(Qt::Key_Right);
        QTRY_VERIFY(folha->focoNoGuia() && folha->guiaPronta());
        QTRY_VERIFY(dentro(palco.naJanela("sheet-epg"), palco.focado()));
        // Left back to the same channel row, Left again closes the guide column.
        palco.clicar(Qt::Key_Left);
        QTRY_VERIFY(dentro(itens, palco.focado()));
        QCOMPARE(folha->itemAtual(), 0);
        palco.clicar(Qt::Key_Left);
        QTRY_VERIFY(!folha->guiaAberta());
        // Left once more: the group column with the current group focused.
        palco.clicar(Qt::Key_Left);
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        QTRY_VERIFY(dentro(palco.naJanela("sheet-grupo"), palco.focado()));
        guardar(palco, QStringLiteral("seletor_grupos"));
        // Down to the next category and Right: its first channel has the focus.
        palco.clicar(Qt::Key_Down);
        palco.clicar(Qt::Key_Right);
        QTRY_VERIFY(!folha->gruposAbertos());
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Desporto"));
        QTRY_VERIFY(dentro(itens, palco.focado()));
        // Down, then Enter: the second sports channel plays and heads the history.
        palco.clicar(Qt::Key_Down);
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_COMPARE(estado->reproducao().canal->id, QStringLiteral("c5"));
        QTRY_COMPARE(raiz->historicoCanais()->ids().value(0), QStringLiteral("c5"));
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);

        // The live card and the hint line take no input; with the picker open,
        // the pointer alone opens the group column by the heading's button and
        // chooses a group and then a channel.
        QTRY_VERIFY(palco.item("cartaoCanalAoVivo"));
        int antes = tarefasEmCurso();
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          teste::caixa(palco.item("nomeCanalAoVivo")).center().toPoint());
        // Nothing opens once the click's handling and what it started are over.
        teste::assentarTarefas(antes);
        palco.esperarFrame();
        QVERIFY(!Modais::processo().aberto());
        if (estado->reproducao().atual.estado != EstadoPlayer::aTocar) {
            QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
            estado->partes().comandos().alternarPausa();
        }
        estado->partes().abrirEscolhaCanal();
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Desporto"));
        QTRY_VERIFY(palco.naJanela("dicaGruposFolha") && palco.naJanela("dicaGruposFolha")->isVisible());
        palco.esperarFrame();
        antes = tarefasEmCurso();
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          teste::caixa(palco.naJanela("dicaGruposFolha")).center().toPoint());
        teste::assentarTarefas(antes);
        palco.esperarFrame();
        QVERIFY(!folha->gruposAbertos());
        QVERIFY(palco.clicarEm(palco.naJanela("botaoGruposFolha")));
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        QQuickItem *grupos = palco.naJanela("sheet-grupo");
        palco.esperarFrame();
        // The first row of the group column is "Recent" (c1 was played before); the last is "Filmes".
        const QVariantList visiveis = folha->gruposVisiveisQml();
        QCOMPARE(visiveis.constLast().toMap()[QStringLiteral("titulo")].toString(), QStringLiteral("Filmes"));
        const QRectF caixaGrupos = teste::caixa(grupos);
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          QPointF(caixaGrupos.center().x(), caixaGrupos.top() + 10).toPoint());
        QTRY_VERIFY(!folha->gruposAbertos());
        QCOMPARE(folha->cabecalhoAtual(), visiveis.constFirst().toMap()[QStringLiteral("titulo")].toString());
        QVERIFY(palco.esperarParado(palco.naJanela("sheet-item")));
        const QRectF caixaItens = teste::caixa(itens = palco.naJanela("sheet-item"));
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          QPointF(caixaItens.center().x(), caixaItens.top() + 12).toPoint());
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_COMPARE(estado->reproducao().canal->id, QStringLiteral("c1"));
        // A click on the backdrop closes the picker with nothing chosen.
        estado->partes().abrirEscolhaCanal();
        QTRY_VERIFY(Modais::processo().aberto());
        folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha && folha->itensProntos());
        QTRY_VERIFY(palco.popupAberto());
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          QPoint(tamanho.width() - 20, tamanho.height() / 2));
        QTRY_VERIFY(!Modais::processo().aberto());
        QCOMPARE(estado->reproducao().canal->id, QStringLiteral("c1"));
        raiz->libertar();
    }

    void folhaDeEpisodios_data() { teste::linhasDeTamanhos(); }
    void folhaDeEpisodios() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        raiz->roteador()->ir(QStringLiteral("/home"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        palco.esperarFrame();
        TemporadasSerie temporadas;
        for (int t = 1; t <= 2; ++t) {
            Temporada temporada{t, {}};
            for (int n = 1; n <= 6; ++n) {
                Episodio e;
                e.chave = QStringLiteral("s1:%1x%2").arg(t).arg(n);
                e.temporada = t;
                e.numero = n;
                e.titulo = QStringLiteral("Capítulo %1").arg(n);
                e.sinopse = n % 2 ? QStringLiteral("Uma viagem longa que começa mal e acaba melhor, contada em três "
                                                   "tempos por quem a fez.")
                                  : QString();
                e.imagem = midia_->url(QStringLiteral("/nao-ha/%1.jpg").arg(n)).toString();
                temporada.episodios.append(e);
            }
            temporadas.temporadas.append(temporada);
        }
        ProgressoEpisodios progresso;
        progresso.fracao = [](const QString &k) { return k.endsWith(QStringLiteral("x2")) ? 0.45 : 0.0; };
        progresso.visto = [](const QString &k) { return k == QStringLiteral("s1:2x1"); };
        auto tarefa = mostrarFolhaAgrupada(gruposEpisodios(temporadas, progresso, std::nullopt, QStringLiteral("s1")),
                                           QStringLiteral("s1:2x2"), QStringLiteral("A Longa Viagem"),
                                           QStringLiteral("Episódios"),
                                           opcoesEpisodios(QStringLiteral("Temporadas"), raiz->catalogo()));
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("T2"));
        QCOMPARE(folha->itemAtual(), 1);
        // On the right edge, 560 wide.
        QVERIFY(palco.esperarParado(palco.naJanela("sheet-item")));
        QVERIFY(teste::caixa(palco.naJanela("sheet-item")).right() > tamanho.width() - 40);
        guardar(palco, QStringLiteral("episodios"));
        // Right does nothing; Left opens the seasons; Up and Enter choose season 1.
        palco.clicar(Qt::Key_Right);
        QVERIFY(!folha->guiaAberta());
        palco.clicar(Qt::Key_Left);
        QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        guardar(palco, QStringLiteral("episodios_temporadas"));
        QTRY_VERIFY(dentro(palco.naJanela("sheet-grupo"), palco.focado()));
        palco.clicar(Qt::Key_Up);
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(folha->cabecalhoAtual(), QStringLiteral("T1"));
        QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(folha->itemAtual(), 1);
        palco.clicar(Qt::Key_Return);
        const std::optional<QVariant> escolha = teste::aguardar(std::move(tarefa));
        QVERIFY2(escolha, "nada escolhido");
        QCOMPARE(escolha->toString(), QStringLiteral("s1:1x2"));
        raiz->libertar();
    }
};

QTEST_MAIN(TesteCanaisVisual)
#include "teste_canais_visual.moc"
