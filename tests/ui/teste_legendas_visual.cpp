// An online subtitle over a playing film under a real X display, at 1280×720
// and 1920×1080: the overlay with its outline, then the audio and subtitles
// menu and the search results sheet from a loopback subtitle provider.
// Screenshots are kept as artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "core/definicoes.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tarefas.h"
#include "midia_teste.h"
#include "open_subtitles_falso.h"
#include "palco_qml.h"
#include "player/servico_legendas.h"
#include "raiz_teste.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::OpenSubtitlesFalso;
using zuna::teste::PalcoQml;

class TesteLegendasVisual : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;

    static void guardar(PalcoQml &palco, const QString &nome) {
        QVERIFY(palco.guardar(QStringLiteral("legendas_") + nome, 300));
    }

private Q_SLOTS:
    void initTestCase() {
        teste::prepararTesteVisual();
        teste::gerarMidiaTeste(pasta_.path());
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        teste::servirMidia(*midia_, servico_);
    }
    void init() { teste::falharComAvisosVisuais(); }

    void legendaMenuEResultados_data() { teste::linhasDeTamanhos(); }
    void legendaMenuEResultados() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        auto f = teste::filmeTeste(midia_->url(QStringLiteral("/filme.mp4")).toString());
        f->tmdbId = 550;
        raiz->catalogo()->aplicarCatalogo({f}, {}, {});
        raiz->catalogo()->notificar();
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/titulo/f1"));

        OpenSubtitlesFalso api;
        api.definirResultados(QStringLiteral("pt-pt"),
                              {OpenSubtitlesFalso::entrada({1, "pt-PT", "A.Longa.Viagem.2024.1080p.WEB", 900, false, false, true}),
                               OpenSubtitlesFalso::entrada({2, "pt-PT", "A.Longa.Viagem.2024.720p", 300})});
        api.definirResultados(QStringLiteral("en"),
                              {OpenSubtitlesFalso::entrada({3, "en", "The.Long.Journey.2024.SDH", 5000, true})});
        OpcoesOpenSubtitles o;
        o.urlApi = api.endereco();
        o.chave = QStringLiteral("k");
        ServicoLegendas::Opcoes opcoes;
        opcoes.fornecedores = {std::make_shared<ClienteOpenSubtitles>(std::move(o))};
        opcoes.quota = QuotaLegendas{7, QDateTime::currentDateTimeUtc().addSecs(3600)};
        ServicoLegendas servico(std::move(opcoes));

        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        ServicoLegendas *s = &servico;
        estado->partes().legendas().definirServicoLegendas([s]() -> QCoro::Task<ServicoLegendas *> { co_return s; });
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->duracao() > 0, 20000);

        // A two-line cue over the video, with bold and italic runs and the outline.
        estado->partes().legendas().anexarLegendaExterna(
            lerDocumentoLegendasAgora(QStringLiteral("1\n00:00:00,000 --> 01:00:00,000\n"
                                                     "<i>Onde</i> é que <b>estavas</b>?\nÀ tua espera, há horas.\n")),
            QStringLiteral("A.Longa.Viagem.2024.1080p.WEB"));
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QTRY_VERIFY(palco.item("textoLegenda") && palco.item("textoLegenda")->isVisible());
        QCOMPARE(palco.item("camadaLegendas")->property("tamanho").toDouble(),
                 RelogioLegendas::tamanhoFonte(tamanho.height(), 1.0));
        // The column sits above the bottom by the lift the screen publishes, plus 0.08 of the height.
        QTRY_COMPARE(teste::caixa(palco.item("colunaLegendas")).bottom(),
                     tamanho.height() - RelogioLegendas::margemInferior(tamanho.height(), estado->posicaoLegendas()));
        guardar(palco, QStringLiteral("camada"));
        // The test film is dark: over a light backdrop the black outline shows.
        palco.item("videoPlayer")->setVisible(false);
        for (QQuickItem *filho : palco.item("ecraPlayer")->childItems()) {
            if (QString::fromLatin1(filho->metaObject()->className()).startsWith(QLatin1String("QQuickRectangle"))) {
                filho->setProperty("color", QColor(QStringLiteral("#d8dde6")));
                break;
            }
        }
        guardar(palco, QStringLiteral("camada_fundo_claro"));
        // Under each line, the soft shadow's blur: copies spread over twice the outline.
        // By the visual tree: a Repeater's items are not the QObject children of the scene.
        const auto itens = [&palco](const char *nome) {
            QList<QQuickItem *> r;
            std::function<void(QQuickItem *)> percorrer = [&](QQuickItem *i) {
                if (i->objectName() == QLatin1String(nome) && i->isVisible()) {
                    r << i;
                }
                for (QQuickItem *filho : i->childItems()) {
                    percorrer(filho);
                }
            };
            percorrer(palco.janela().contentItem());
            return r;
        };
        QCOMPARE(itens("textoLegenda").size(), 2);
        QCOMPARE(itens("sombraSuaveLegenda").size(), 2 * 17);
        // A background is painted behind each line's own text, not one block for the cue.
        arranque.e.definicoes->definirFundoLegenda(Definicoes::FundoLegenda::semitransparente);
        QTRY_COMPARE(itens("fundoLegenda").size(), 2);
        QVERIFY(itens("sombraSuaveLegenda").isEmpty());
        const QList<QQuickItem *> fundos = itens("fundoLegenda");
        QVERIFY(std::abs(fundos[0]->width() - fundos[1]->width()) > 4);
        QVERIFY(teste::caixa(fundos[0]).bottom() <= teste::caixa(fundos[1]).top() + 0.5);
        guardar(palco, QStringLiteral("camada_fundo_por_linha"));
        arranque.e.definicoes->definirFundoLegenda(Definicoes::FundoLegenda::nenhum);
        palco.item("videoPlayer")->setVisible(true);

        // The menu and the results sheet.
        iniciarTarefa(estado->partes().legendas().abrirMenuAudioLegendas());
        QTRY_VERIFY(Modais::processo().aberto());
        guardar(palco, QStringLiteral("menu"));
        PedidoModal *menu = Modais::processo().aberto();
        const auto entradas = menu->opcoesQml();
        int procurar = -1;
        for (int i = 0; i < entradas.size(); ++i) {
            if (entradas[i].toMap().value(QStringLiteral("rotulo")).toString() == QStringLiteral("Procurar online…")) {
                procurar = i;
            }
        }
        QVERIFY(procurar >= 0);
        // By keyboard, as a user would, once the sheet holds the focus: down to
        // the search entry, then Return.
        // Each step waits for the focus to land, so a slow machine cannot drop a key.
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QLatin1String("opcao-")));
        const QString alvo = QStringLiteral("opcao-%1").arg(procurar);
        for (int i = 0; i < entradas.size() && palco.rotuloFocado() != alvo; ++i) {
            const QString antes = palco.rotuloFocado();
            palco.clicar(Qt::Key_Down);
            QTRY_VERIFY(palco.rotuloFocado() != antes);
        }
        QCOMPARE(palco.rotuloFocado(), alvo);
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(Modais::processo().aberto() && Modais::processo().aberto() != menu, 15000);
        QCOMPARE(Modais::processo().aberto()->property("titulo").toString(), QStringLiteral("Legendas online"));
        guardar(palco, QStringLiteral("resultados"));
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());
        raiz->libertar();
    }
};

QTEST_MAIN(TesteLegendasVisual)
#include "teste_legendas_visual.moc"
