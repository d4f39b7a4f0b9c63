// The player screen for films and episodes on a stand-in engine, the real
// progress store, the fake account service and the test clock: progress saved
// every 5 s and on leaving, resume once, seen at 90 % (never of a guessed
// length), the series fraction, the end that plays the next episode (masking
// the old one) or closes the series and leaves, the skip chip from the
// service's segments, the next-episode card from the credits, the aspect
// cycle, and the options menu with its pickers (audio and subtitles,
// episodes, favourite, speed and settings).
#include "account/cliente_conta.h"
#include "account/segmentos_salto.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "escopo_teste.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/rotulos_tempo.h"
#include "motor_falso.h"
#include "net/cliente_http_contador.h"
#include "platform/canais_nativos.h"
#include "player/controlador_player.h"
#include "player/documento_legendas.h"
#include "player/gestor_player.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AmbienteTeste;
using zuna::teste::MotorFalso;
using zuna::teste::RelogioTeste;
using zuna::teste::ServicoContaFalso;

namespace {

// From the demo catalogue: a film and a series with a TMDB id.
const QString kFilme = QStringLiteral("t1");
const QString kSerie = QStringLiteral("t10");

struct Banco {
    // What other tests left running is not this screen's to wait for.
    const int tarefasBase = tarefasEmCurso();
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    MotorFalso *motor = nullptr;
    std::unique_ptr<GestorPlayer> gestor;
    ControladorCatalogo catalogo;
    Roteador roteador{QStringLiteral("/home"), {}};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    ServicoContaFalso conta;
    std::unique_ptr<CacheSegmentosSalto> segmentos;
    // Given to the screens opened after it is set.
    Definicoes *definicoes = nullptr;
    SincronizacaoWatchNext *watchNext = nullptr;
    std::unique_ptr<EstadoEcraPlayer> estado;

    Banco() {
        gestor = std::make_unique<GestorPlayer>(
            nullptr,
            fabricaMotorFalso(motor),
            true, &relogio);
        catalogo.reporDemo();
        OpcoesClienteConta o;
        o.endereco = conta.endereco();
        o.chavePublica = QString();
        segmentos = std::make_unique<CacheSegmentosSalto>(
            std::make_unique<ClienteSegmentosSalto>(std::make_shared<ClienteConta>(o)));
    }

    EstadoEcraPlayer &abrir(const QString &tipo, const QString &id, const QString &episodio = {}) {
        roteador.empurrar((tipo == QLatin1String("canal") ? QStringLiteral("/player/canal/")
                                                          : QStringLiteral("/player/titulo/")) +
                          id);
        estado = std::make_unique<EstadoEcraPlayer>();
        estado->partes().definirRelogio(&relogio);
        estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        estado->definirTipoReproducao(tipo);
        estado->definirIdConteudo(id);
        if (!episodio.isEmpty()) {
            estado->definirIdEpisodio(episodio);
        }
        teste::darEscopo(*estado, {.catalogo = &catalogo,
                                   .roteador = &roteador,
                                   .progresso = &progresso,
                                   .definicoes = definicoes,
                                   .gestorPlayer = gestor.get(),
                                   .watchNext = watchNext,
                                   .segmentosSalto = segmentos.get()});
        const int antes = tarefasEmCurso();
        estado->componentComplete();
        assentar(antes);
        return *estado;
    }
    // What the screen starts (the content, the skip segments from the account
    // service, the playback settings, the stream's supervision) runs as tasks:
    // it has settled once those have ended and no request is in flight, and
    // one more turn delivers what they queued.
    void assentar() { assentar(tarefasBase); }
    void assentar(int antes) { teste::assentarTarefas(antes); }
    // A snapshot of the engine, positions in seconds.
    void instantaneo(EstadoPlayer e, double posicao, double duracao = 3600, bool estimada = false) {
        InstantaneoPlayer i;
        i.estado = e;
        i.duracaoEstimada = estimada;
        i.posicao = std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(posicao));
        i.duracao = std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(duracao));
        estado->partes().aoInstantaneo(i);
    }
    void passar(qint64 ms) {
        for (qint64 feito = 0; feito < ms;) {
            const qint64 passo = std::min<qint64>(1000, ms - feito);
            relogio.avancarMs(passo);
            feito += passo;
            const int antes = tarefasEmCurso();
            estado->partes().agenda().conferir();
            assentar(antes);
        }
    }
    QStringList procuras() const { return motor ? motor->entradas(QStringLiteral("cmd seek")) : QStringList(); }
    QStringList cargas() const { return motor ? motor->entradas(QStringLiteral("load ")) : QStringList(); }
    Episodio ultimoEpisodio() {
        const TemporadasSerie t = episodiosDemo(*catalogo.tituloPorId(kSerie));
        return t.todosEpisodios().constLast();
    }
};

const AppLocalizations &pt() {
    return localizacoesPredefinidas();
}

// The sheets the screen opens, answered by the test.
struct Folhas {
    QList<QPointer<PedidoModal>> pedidos;
    QMetaObject::Connection ligacao;
    Folhas() {
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [this](PedidoModal *p) { pedidos << p; });
    }
    ~Folhas() { QObject::disconnect(ligacao); }
    PedidoModal *ultimo() const { return pedidos.isEmpty() ? nullptr : pedidos.constLast().data(); }
    QStringList rotulos() const {
        QStringList r;
        for (const QVariant &o : ultimo()->opcoesQml()) {
            r << o.toMap().value(QStringLiteral("rotulo")).toString();
        }
        return r;
    }
    // Chooses the option labelled `rotulo`.
    bool escolher(const QString &rotulo) {
        const int i = static_cast<int>(rotulos().indexOf(rotulo));
        if (i < 0) {
            return false;
        }
        ultimo()->escolher(i);
        return true;
    }
};

FaixaMotor faixa(const QString &tipo, const QString &id, const QString &lingua, bool predefinida = false) {
    FaixaMotor f;
    f.tipo = tipo;
    f.id = id;
    f.lingua = lingua;
    f.canais = tipo == QStringLiteral("audio") ? std::optional(2) : std::nullopt;
    f.predefinida = predefinida;
    return f;
}

QStringList rotulosDe(const QList<MenusPlayer::Entrada> &entradas) {
    QStringList r;
    for (const auto &e : entradas) {
        r << e.rotulo;
    }
    return r;
}

// The first of `entradas` that `procurada` picks; an empty entry (no label, no
// action) when none does.
template<typename F>
MenusPlayer::Entrada entradaOnde(const QList<MenusPlayer::Entrada> &entradas, F procurada) {
    for (const auto &e : entradas) {
        if (procurada(e)) {
            return e;
        }
    }
    return {};
}

// The entry labelled `rotulo`.
MenusPlayer::Entrada entradaRotulada(const QList<MenusPlayer::Entrada> &entradas,
                                                  const QString &rotulo) {
    return entradaOnde(entradas, [&rotulo](const auto &e) { return e.rotulo == rotulo; });
}

} // namespace

class TestePlayerSobPedido : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filmeRetomaUmaVezGuardaACadaCincoSegundosEMarcaVisto() {
        Banco b;
        b.progresso.registarPosicao(kFilme, 1800s, 0.5);
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.reproducao().titulo);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aCarregar, 0, 0);
        QVERIFY(b.procuras().isEmpty());
        b.instantaneo(EstadoPlayer::aTocar, 0);
        QTRY_COMPARE(b.procuras(), QStringList{QStringLiteral("cmd seek|1800.000|absolute")});
        const int antesDaPosicao = tarefasEmCurso();
        b.instantaneo(EstadoPlayer::aTocar, 1900);
        // The resume seeks once: none more once what the new position started is over.
        b.assentar(antesDaPosicao);
        QCOMPARE(b.procuras().size(), 1);

        // The quiet save runs on the 5 s tick, not before.
        b.passar(4000);
        QCOMPARE(b.progresso.fracaoVista(kFilme), 0.5);
        b.passar(1000);
        QCOMPARE(b.progresso.fracaoVista(kFilme), 1900.0 / 3600.0);
        QVERIFY(!b.progresso.foiVisto(kFilme));

        b.instantaneo(EstadoPlayer::aTocar, 3239.9);
        QVERIFY(!b.progresso.foiVisto(kFilme));
        b.instantaneo(EstadoPlayer::aTocar, 3240);
        QVERIFY(b.progresso.foiVisto(kFilme));
        QVERIFY(e.partes().sessao().vistoMarcado());

        // Leaving saves once more, at once.
        b.instantaneo(EstadoPlayer::emPausa, 3300);
        e.libertar();
        QCOMPARE(b.progresso.fracaoVista(kFilme), 3300.0 / 3600.0);
    }

    // The summary of a film (its name and duration), of an episode (the
    // series' name, the episode's label and title) and of a film the
    // catalogue does not know (the untitled text); the channel fields stay empty.
    void resumoDoFilmeEDoEpisodio() {
        {
            Banco b;
            auto &e = b.abrir(QStringLiteral("filme"), kFilme);
            QTRY_VERIFY(e.reproducao().titulo);
            const ResumoReproducao r = e.resumoReproducao();
            QCOMPARE(r.tipo, TipoReproducao::filme);
            QCOMPARE(r.titulo, b.catalogo.tituloPorId(kFilme)->title);
            QVERIFY(b.catalogo.tituloPorId(kFilme)->duracaoFilme());
            QCOMPARE(r.duracao, b.catalogo.tituloPorId(kFilme)->duracaoFilme());
            QVERIFY(r.rotuloEpisodio.isEmpty());
            QVERIFY(!r.numeroCanal);
            QVERIFY(r.logo.isEmpty() && r.categoria.isEmpty() && r.nomeFonte.isEmpty() && r.agora.isEmpty());
            e.libertar();
        }
        {
            Banco b;
            auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e2"));
            QTRY_VERIFY(e.reproducao().episodio);
            const ResumoReproducao r = e.resumoReproducao();
            QCOMPARE(r.tipo, TipoReproducao::episodio);
            QCOMPARE(r.titulo, b.catalogo.tituloPorId(kSerie)->title);
            QCOMPARE(r.rotuloEpisodio, QStringLiteral("T1 E2"));
            QCOMPARE(r.tituloEpisodio, e.reproducao().episodio->titulo);
            QVERIFY(!r.tituloEpisodio.isEmpty());
            QVERIFY(!r.duracao);
            e.libertar();
        }
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), QStringLiteral("nao-existe"));
        // The opening has ended: a title it found would be there by now.
        QVERIFY(!e.reproducao().titulo);
        QCOMPARE(e.resumoReproducao().titulo, pt().semTitulo());
    }

    // The resume goes through the screen's own seek: an attached subtitle's
    // clock jumps with the picture instead of waiting for the engine's report.
    void retomaLevaALegendaConsigo() {
        Banco b;
        b.progresso.registarPosicao(kFilme, 1800s, 0.5);
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.reproducao().titulo);
        QTRY_VERIFY(b.motor);
        e.partes().legendas().anexarLegendaExterna(
            lerDocumentoLegendasAgora(QStringLiteral("1\n00:30:00,500 --> 00:30:03,000\nOlá\n")),
            QStringLiteral("legenda.srt"));
        b.instantaneo(EstadoPlayer::aTocar, 0);
        QTRY_COMPARE(b.procuras(), QStringList{QStringLiteral("cmd seek|1800.000|absolute")});
        QCOMPARE(e.relogioLegendas()->posicao(), DuracaoLegenda(1800s));
        e.libertar();
    }

    // Every seek the screen makes takes an attached subtitle's clock along at
    // once; the engine here never reports the new position, so a clock left to
    // wait for it would stay where the picture was.
    void procuraDoEcraLevaALegendaConsigo_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("esperado");
        QTest::newRow("avançar") << "avancar" << 30.0 << 130;
        QTest::newRow("recuar") << "avancar" << -30.0 << 70;
        QTest::newRow("recuar para lá do início") << "avancar" << -300.0 << 0;
        QTest::newRow("ir para") << "irPara" << 200.0 << 200;
    }
    void procuraDoEcraLevaALegendaConsigo() {
        QFETCH(QString, como);
        QFETCH(double, valor);
        QFETCH(int, esperado);
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        e.partes().legendas().anexarLegendaExterna(
            lerDocumentoLegendasAgora(QStringLiteral("1\n00:00:01,000 --> 00:00:04,000\nOlá\n")),
            QStringLiteral("legenda.srt"));
        b.instantaneo(EstadoPlayer::emPausa, 100);
        b.assentar();
        QCOMPARE(e.relogioLegendas()->posicao(), DuracaoLegenda(100s));
        if (como == QStringLiteral("avancar")) {
            e.avancarSegundos(int(valor));
        } else {
            e.partes().comandos().irPara(valor);
        }
        QCOMPARE(e.relogioLegendas()->posicao(), DuracaoLegenda(std::chrono::seconds(esperado)));
        e.libertar();
    }

    // A tap on the video (touch layer) shows the controls, the next one hides them.
    void toqueAlternaOsControlos() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aTocar, 10);
        const bool antes = e.controlosVisiveis();
        e.partes().aoTocar();
        QCOMPARE(e.controlosVisiveis(), !antes);
        e.partes().aoTocar();
        QCOMPARE(e.controlosVisiveis(), antes);
        // Through the touch layer a single tap waits out the double-tap interval
        // on the screen's clock; a second tap in time makes it a double tap,
        // which seeks in the outer thirds and leaves the controls as they were.
        e.partes().gestos().aoToque(1, 640, 1280);
        b.passar(399);
        QCOMPARE(e.controlosVisiveis(), antes);
        b.passar(1);
        QCOMPARE(e.controlosVisiveis(), !antes);
        e.partes().gestos().aoToque(1, 1200, 1280);
        b.passar(100);
        e.partes().gestos().aoToque(2, 1200, 1280);
        b.passar(1000);
        QCOMPARE(e.controlosVisiveis(), !antes);
        QTRY_COMPARE(b.procuras(), QStringList{QStringLiteral("cmd seek|20.000|absolute")});
    }

    void minimizarPausaEVoltarNaoRetoma() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aTocar, 10);
        e.aoMudarVisibilidadeJanela(QWindow::Windowed);
        QVERIFY(!b.motor->registo.contains(QStringLiteral("set pause=yes")));
        e.aoMudarVisibilidadeJanela(QWindow::Minimized);
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set pause=yes")));
        b.instantaneo(EstadoPlayer::emPausa, 10);
        const int antesDeVoltar = tarefasEmCurso();
        e.aoMudarVisibilidadeJanela(QWindow::Windowed);
        // Paused by hand stays paused, once what the return started is over.
        b.assentar(antesDeVoltar);
        QVERIFY(!b.motor->registo.contains(QStringLiteral("set pause=no")));
    }

    void retomaForaDosLimitesNaoProcura_data() {
        QTest::addColumn<double>("fracao");
        QTest::newRow("0,02") << 0.02;
        QTest::newRow("0,95") << 0.95;
    }
    void retomaForaDosLimitesNaoProcura() {
        QFETCH(double, fracao);
        Banco b;
        b.progresso.registarPosicao(kFilme, 3000s, fracao);
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.reproducao().titulo);
        QTRY_VERIFY(b.motor);
        const int antesDeTocar = tarefasEmCurso();
        b.instantaneo(EstadoPlayer::aTocar, 0);
        // No seek follows, once what the playing start set going is over.
        b.assentar(antesDeTocar);
        QVERIFY(b.procuras().isEmpty());
    }

    void episodioAcabadoDeixaASerieEmCursoEPassaAoSeguinte() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.reproducao().episodio);
        QTRY_COMPARE(b.cargas().size(), 1);
        QCOMPARE(e.partes().sessao().idProgresso(), std::optional(QStringLiteral("t10-s1e1")));
        b.instantaneo(EstadoPlayer::aTocar, 3500);
        QVERIFY(b.progresso.foiVisto(QStringLiteral("t10-s1e1")));
        // With more to watch and the series not up to date, it is not closed.
        QVERIFY(!b.progresso.foiVisto(kSerie));
        b.passar(5000);
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("t10-s1e1")), 3500.0 / 3600.0);
        QCOMPARE(b.progresso.fracaoVista(kSerie), 0.01);

        b.instantaneo(EstadoPlayer::terminado, 3600);
        QTRY_COMPARE(e.reproducao().episodio->chave, QStringLiteral("t10-s1e2"));
        QVERIFY(e.partes().sessao().mascarar());
        QVERIFY(!e.partes().sessao().vistoMarcado());
        // Nothing of the old episode is left on show.
        QCOMPARE(e.reproducao().atual.posicao, Duracao(0));
        QCOMPARE(e.reproducao().atual.duracao, Duracao(0));
        QVERIFY(e.reproducao().atual.estado != EstadoPlayer::aTocar);
        QTRY_COMPARE(b.cargas().size(), 2);
        // Until the new stream plays, reports show as loading and nothing is saved.
        b.instantaneo(EstadoPlayer::aCarregar, 3590);
        QVERIFY(e.partes().sessao().mascarar());
        QCOMPARE(e.reproducao().atual.posicao, Duracao(0));
        b.passar(5000);
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("t10-s1e2")), 0.0);
        b.instantaneo(EstadoPlayer::aTocar, 1);
        QVERIFY(!e.partes().sessao().mascarar());
        QCOMPARE(e.reproducao().atual.estado, EstadoPlayer::aTocar);
    }

    // After the switch, the paused report the finished file leaves behind is
    // still the old episode's: masking goes on (as loading, or stopped while
    // the engine is), nothing is marked; the new stream's first playing
    // report ends it.
    void pausaDeixadaPeloEpisodioAnteriorNaoAcabaAMascara() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.reproducao().episodio);
        QTRY_COMPARE(b.cargas().size(), 1);
        b.instantaneo(EstadoPlayer::aTocar, 3500);
        b.instantaneo(EstadoPlayer::terminado, 3600);
        QTRY_COMPARE(e.reproducao().episodio->chave, QStringLiteral("t10-s1e2"));
        QTRY_COMPARE(b.cargas().size(), 2);
        // The switch's opening has been issued (the play that follows it went out).
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set pause=no")));
        b.instantaneo(EstadoPlayer::emPausa, 3590);
        QVERIFY(e.partes().sessao().mascarar());
        QCOMPARE(e.reproducao().atual.estado, EstadoPlayer::aCarregar);
        QCOMPARE(e.reproducao().atual.posicao, Duracao(0));
        QVERIFY(!e.partes().sessao().vistoMarcado());
        QVERIFY(!b.progresso.foiVisto(QStringLiteral("t10-s1e2")));
        b.instantaneo(EstadoPlayer::parado, 0);
        QVERIFY(e.partes().sessao().mascarar());
        QCOMPARE(e.reproducao().atual.estado, EstadoPlayer::parado);
        b.instantaneo(EstadoPlayer::aTocar, 1);
        QVERIFY(!e.partes().sessao().mascarar());
        QCOMPARE(e.reproducao().atual.estado, EstadoPlayer::aTocar);
        QVERIFY(!b.progresso.foiVisto(QStringLiteral("t10-s1e2")));
    }

    // The select keys take the next-episode prompt while it shows and the
    // options are closed.
    void enterNoAvisoDoSeguinteTocaOSeguinte() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.reproducao().episodio);
        QTRY_COMPARE(b.cargas().size(), 1);
        b.instantaneo(EstadoPlayer::aTocar, 3550);
        QVERIFY(e.mostrarProximoEpisodio());
        e.abrirPainelOpcoes();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QVERIFY(!e.partes().aoTeclar(&enter));
        QCOMPARE(e.reproducao().episodio->chave, QStringLiteral("t10-s1e1"));
        e.fecharPainelOpcoes();
        for (int tecla : {Qt::Key_Enter, Qt::Key_Select}) {
            if (e.reproducao().episodio->chave != QLatin1String("t10-s1e1")) {
                break;
            }
            QKeyEvent confirmar(QEvent::KeyPress, tecla, Qt::NoModifier);
            QVERIFY(e.partes().aoTeclar(&confirmar));
        }
        QTRY_COMPARE(e.reproducao().episodio->chave, QStringLiteral("t10-s1e2"));
        QTRY_COMPARE(b.cargas().size(), 2);
    }

    void ultimoEpisodioFechaASerieESaiDaRota() {
        Banco b;
        const Episodio ultimo = b.ultimoEpisodio();
        const int profundidade = b.roteador.profundidade() + 1;
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, ultimo.chave);
        QTRY_VERIFY(e.reproducao().episodio);
        QCOMPARE(b.roteador.profundidade(), profundidade);
        QVERIFY(!e.partes().sessao().episodioSeguinte());
        b.instantaneo(EstadoPlayer::aTocar, 1000);
        b.instantaneo(EstadoPlayer::terminado, 3600);
        QVERIFY(b.progresso.foiVisto(ultimo.chave));
        QVERIFY(b.progresso.episodiosFechados(kSerie).contains(QStringLiteral("T%1E%2").arg(ultimo.temporada).arg(ultimo.numero)));
        QVERIFY(b.progresso.episodiosFechados(kSerie).contains(QStringLiteral("T1E1")));
        QCOMPARE(b.roteador.profundidade(), profundidade - 1);
    }

    void segmentosDoServicoDaoOChipEOSaltoUmaVez() {
        Banco b;
        b.conta.responderJson(QStringLiteral("intro-segments"),
                              {{"inicio_ms", 60000}, {"fim_ms", 90000}, {"creditos", {{"inicio_ms", 3000000}}}});
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.partes().sessao().intro());
        const auto pedidos = b.conta.pedidos(QStringLiteral("intro-segments"));
        QCOMPARE(pedidos.size(), qsizetype(1));
        QCOMPARE(pedidos[0].valorConsulta(QStringLiteral("season")), QStringLiteral("1"));
        QCOMPARE(pedidos[0].valorConsulta(QStringLiteral("episode")), QStringLiteral("1"));
        QVERIFY(!pedidos[0].valorConsulta(QStringLiteral("tmdb_id")).isEmpty());

        b.instantaneo(EstadoPlayer::aTocar, 49.9);
        QVERIFY(e.textoSalto().isEmpty());
        b.instantaneo(EstadoPlayer::aTocar, 50);
        QCOMPARE(e.textoSalto(), pt().saltarIntro());
        QVERIFY(e.partes().teclas().executar(AcaoTeclaPlayer::saltarSegmento));
        QTRY_COMPARE(b.procuras().constLast(), QStringLiteral("cmd seek|90.000|absolute"));
        // Used once, never offered again for this episode.
        b.instantaneo(EstadoPlayer::aTocar, 70);
        QVERIFY(e.textoSalto().isEmpty());
        QVERIFY(!e.partes().teclas().executar(AcaoTeclaPlayer::saltarSegmento));

        // The credits start times the next-episode card.
        b.instantaneo(EstadoPlayer::aTocar, 2999);
        QVERIFY(!e.mostrarProximoEpisodio());
        b.instantaneo(EstadoPlayer::aTocar, 3000);
        QVERIFY(e.mostrarProximoEpisodio());
        QCOMPARE(e.textoProximoEpisodio(), pt().episodioSeguinteNome(QStringLiteral("T1 E2")));
        QVERIFY(e.partes().teclas().executar(AcaoTeclaPlayer::proximoEpisodio));
        QTRY_COMPARE(e.reproducao().episodio->chave, QStringLiteral("t10-s1e2"));
        QVERIFY(!e.partes().sessao().intro());
        // The next episode's segments are asked for again (a new key).
        QTRY_COMPARE(b.conta.contagem(QStringLiteral("intro-segments")), 2);
    }

    void semSegmentosOCartaoVemNosUltimos90Segundos() {
        Banco b;
        b.conta.responderJson(QStringLiteral("intro-segments"), nlohmann::ordered_json::object(), 500);
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_COMPARE(b.conta.contagem(QStringLiteral("intro-segments")), 1);
        // The refused reply has been read before the card's rule is checked.
        QTRY_COMPARE(pedidosHttpEmCurso(), 0);
        teste::rodarCiclo();
        QVERIFY(!e.partes().sessao().intro());
        b.instantaneo(EstadoPlayer::aTocar, 3509);
        QVERIFY(!e.mostrarProximoEpisodio());
        b.instantaneo(EstadoPlayer::aTocar, 3510);
        QVERIFY(e.mostrarProximoEpisodio());
    }

    void aspetoDaAVoltaEORotuloSaiAo1_4s() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(b.motor);
        QStringList rotulos;
        for (int i = 0; i < 4; ++i) {
            e.partes().aspeto().alternar();
            rotulos << e.textoAspeto();
        }
        QCOMPARE(rotulos, (QStringList{QStringLiteral("16:9"), QStringLiteral("4:3"), pt().preencher(),
                                       pt().automatico()}));
        QCOMPARE(e.partes().aspeto().aspeto(), Aspeto::automatico);
        QTRY_COMPARE(b.motor->entradas(QStringLiteral("set video-aspect-override")),
                     (QStringList{QStringLiteral("set video-aspect-override=16:9"),
                                  QStringLiteral("set video-aspect-override=4:3"),
                                  QStringLiteral("set video-aspect-override=no"),
                                  QStringLiteral("set video-aspect-override=no")}));
        QCOMPARE(b.motor->entradas(QStringLiteral("set panscan")),
                 (QStringList{QStringLiteral("set panscan=0.0"), QStringLiteral("set panscan=0.0"),
                              QStringLiteral("set panscan=1.0"), QStringLiteral("set panscan=0.0")}));
        QVERIFY(e.rotuloAspetoVisivel());
        b.passar(1000);
        QVERIFY(e.rotuloAspetoVisivel());
        b.passar(400);
        QVERIFY(!e.rotuloAspetoVisivel());
    }

    // A length the engine only guesses (a stream of unknown size read as it
    // comes) grows with what was read, so it always looks nearly done: it marks
    // nothing seen, neither at 90 % nor at its end, and brings up no
    // next-episode prompt. Everything else runs as with a known length:
    // resume, the 5 s progress and the save on leaving.
    void duracaoEstimadaNaoMarcaVistoNemPedeOSeguinte_data() {
        QTest::addColumn<bool>("estimada");
        QTest::newRow("conhecida") << false;
        QTest::newRow("estimada") << true;
    }
    void duracaoEstimadaNaoMarcaVistoNemPedeOSeguinte() {
        QFETCH(bool, estimada);
        Banco b;
        b.progresso.registarPosicao(kFilme, 1800s, 0.5);
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.reproducao().titulo);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aTocar, 0, 3600, estimada);
        QTRY_COMPARE(b.procuras().size(), 1);
        b.instantaneo(EstadoPlayer::aTocar, 3500, 3600, estimada);
        QCOMPARE(e.partes().sessao().vistoMarcado(), !estimada);
        QCOMPARE(b.progresso.foiVisto(kFilme), !estimada);
        b.passar(5000);
        QCOMPARE(b.progresso.fracaoVista(kFilme), 3500.0 / 3600.0);
        b.instantaneo(EstadoPlayer::aTocar, 3510, 3600, estimada);
        e.libertar();
        QCOMPARE(b.progresso.fracaoVista(kFilme), 3510.0 / 3600.0);

        // The end of a guessed length may be a connection that closed: not seen.
        Banco f;
        auto &g = f.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(f.motor);
        f.instantaneo(EstadoPlayer::aTocar, 100, 3600, estimada);
        f.instantaneo(EstadoPlayer::terminado, 3600, 3600, estimada);
        QCOMPARE(f.progresso.foiVisto(kFilme), !estimada);
        g.libertar();

        Banco s;
        auto &ep = s.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(ep.reproducao().episodio);
        s.instantaneo(EstadoPlayer::aTocar, 3550, 3600, estimada);
        QCOMPARE(ep.mostrarProximoEpisodio(), !estimada);
        QCOMPARE(s.progresso.foiVisto(QStringLiteral("t10-s1e1")), !estimada);
    }

    // Leaving hands the publisher its record: a film's length; an episode's
    // key, season, number and title, with the next episode only once this one
    // was seen. Nothing is sent while the publisher's host has no shelf.
    void registoWatchNextAoSair() {
        Banco b;
        CanalNativo canal(QStringLiteral("diduzivo/watchnext"));
        canal.definirTratadorAnfitriao([](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(true); });
        SincronizacaoWatchNext::Dependencias d;
        d.progresso = &b.progresso;
        d.canal = &canal;
        d.armazem = &b.ambiente.armazem();
        d.atraso = std::chrono::hours(1); // no pass to the shelf during the test
        SincronizacaoWatchNext publicador(d);
        teste::aguardar(publicador.iniciar());
        QVERIFY(publicador.disponivelAgora());
        QVERIFY(publicador.emCurso());
        b.watchNext = &publicador;
        const QString chave = chavePorPerfil(QString::fromLatin1(perfilPredefinido), SincronizacaoWatchNext::nomeMeta);
        const auto registo = [&b, &chave](const QString &id) -> std::optional<MetaWatchNext> {
            for (const auto &[i, m] : lerMapaMetaWatchNext(b.ambiente.armazem().lerTexto(chave).value_or(QString()))) {
                if (i == id) {
                    return m;
                }
            }
            return std::nullopt;
        };
        const qint64 antes = QDateTime::currentMSecsSinceEpoch();

        auto &f = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(f.reproducao().titulo);
        b.instantaneo(EstadoPlayer::aTocar, 1900, 3600);
        QVERIFY(!registo(kFilme));
        f.libertar();
        QTRY_VERIFY(registo(kFilme));
        QCOMPARE(registo(kFilme)->d, qint64(3'600'000));
        QVERIFY(registo(kFilme)->t >= antes && registo(kFilme)->t <= QDateTime::currentMSecsSinceEpoch());
        QVERIFY(!registo(kFilme)->e && !registo(kFilme)->p);

        // Seen: the next episode rides along.
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.reproducao().episodio);
        const Episodio seguinte = *e.partes().sessao().episodioSeguinte();
        b.instantaneo(EstadoPlayer::aTocar, 2800, 3000);
        QVERIFY(e.partes().sessao().vistoMarcado());
        e.libertar();
        QTRY_VERIFY(registo(kSerie));
        MetaWatchNext m = *registo(kSerie);
        QCOMPARE(m.d, qint64(3'000'000));
        QCOMPARE(m.e, std::optional(QStringLiteral("t10-s1e1")));
        QCOMPARE(m.s, std::optional(1));
        QCOMPARE(m.n, std::optional(1));
        QCOMPARE(m.et, std::optional(e.reproducao().episodio->titulo));
        QVERIFY(m.p);
        QCOMPARE(m.p->e, std::optional(seguinte.chave));
        QCOMPARE(m.p->s, std::optional(seguinte.temporada));
        QCOMPARE(m.p->n, std::optional(seguinte.numero));
        QCOMPARE(m.p->et, std::optional(seguinte.titulo));
        QCOMPARE(m.p->d, seguinte.duracao ? std::chrono::duration_cast<std::chrono::milliseconds>(*seguinte.duracao).count()
                                          : qint64(0));

        // Not seen: no next episode.
        auto &e2 = b.abrir(QStringLiteral("episodio"), kSerie, seguinte.chave);
        QTRY_VERIFY(e2.reproducao().episodio);
        b.instantaneo(EstadoPlayer::aTocar, 600, 3000);
        e2.libertar();
        QTRY_COMPARE(registo(kSerie)->e, std::optional(seguinte.chave));
        QVERIFY(!registo(kSerie)->p);
        publicador.terminar();
    }

    // Leaving early counts a film as abandoned only from 2 min on and under
    // 8 % of its length (a 100 min film: 3 min yes, 9 min no, 1 min too soon).
    void sairCedoContaComoAbandono_data() {
        QTest::addColumn<double>("posicao");
        QTest::addColumn<bool>("abandonado");
        QTest::newRow("3 min de 100") << 180.0 << true;
        QTest::newRow("9 min de 100") << 540.0 << false;
        QTest::newRow("1 min de 100") << 60.0 << false;
    }
    void sairCedoContaComoAbandono() {
        QFETCH(double, posicao);
        QFETCH(bool, abandonado);
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.reproducao().titulo);
        b.instantaneo(EstadoPlayer::aTocar, posicao, 6000);
        QVERIFY(!b.progresso.abandonados().contains(kFilme));
        e.libertar();
        QCOMPARE(b.progresso.abandonados().contains(kFilme), abandonado);
        QCOMPARE(b.progresso.fracaoVista(kFilme), posicao >= 120 ? posicao / 6000 : 0.0);
    }

    // The menu's skip-intro entry seeks to the intro's end without using it
    // up: the chip still comes back; once the chip is used, the entry still seeks.
    void saltarIntroDoMenuNaoGastaAIntro() {
        Banco b;
        b.conta.responderJson(QStringLiteral("intro-segments"), {{"inicio_ms", 60000}, {"fim_ms", 90000}});
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e1"));
        QTRY_VERIFY(e.partes().sessao().intro());
        b.instantaneo(EstadoPlayer::aTocar, 52);
        const auto entradaSaltar = [&e] {
            return entradaOnde(e.partes().menus().entradasMenuOpcoes(),
                               [](const auto &c) { return c.icone == QLatin1String("fast_forward"); });
        };
        QCOMPARE(entradaSaltar().rotulo, pt().saltarIntro());
        entradaSaltar().acao();
        QTRY_COMPARE(b.procuras(), QStringList{QStringLiteral("cmd seek|90.000|absolute")});
        b.instantaneo(EstadoPlayer::aTocar, 55);
        QCOMPARE(e.textoSalto(), pt().saltarIntro());
        QVERIFY(e.partes().teclas().executar(AcaoTeclaPlayer::saltarSegmento));
        QTRY_COMPARE(b.procuras().size(), 2);
        b.instantaneo(EstadoPlayer::aTocar, 55);
        QVERIFY(e.textoSalto().isEmpty());
        entradaSaltar().acao();
        QTRY_COMPARE(b.procuras().size(), 3);
        QCOMPARE(b.procuras().constLast(), QStringLiteral("cmd seek|90.000|absolute"));
    }

    // Relative seeks stop at 0 and have no upper bound.
    void avancoRelativoParaNoZero_data() {
        QTest::addColumn<double>("posicao");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("procura");
        QTest::newRow("antes do início") << 5.0 << -10 << "cmd seek|0.000|absolute";
        QTest::newRow("exatamente ao início") << 10.0 << -10 << "cmd seek|0.000|absolute";
        QTest::newRow("para trás") << 100.0 << -30 << "cmd seek|70.000|absolute";
        QTest::newRow("para lá do fim") << 3595.0 << 10 << "cmd seek|3605.000|absolute";
    }
    void avancoRelativoParaNoZero() {
        QFETCH(double, posicao);
        QFETCH(int, segundos);
        QFETCH(QString, procura);
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        b.instantaneo(EstadoPlayer::emPausa, posicao);
        b.assentar();
        const qsizetype antes = b.procuras().size();
        e.avancarSegundos(segundos);
        QTRY_COMPARE(b.procuras().size(), antes + 1);
        QCOMPARE(b.procuras().constLast(), procura);
    }

    // The double tap's seek label lasts 700 ms, counted again from each tap:
    // two taps 500 ms apart keep it until 700 ms after the second.
    void rotuloDoDuploToqueRecomecaNosSetecentos() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        b.instantaneo(EstadoPlayer::aTocar, 600);
        e.partes().gestos().aoDuploToque(1200, 1280);
        QCOMPARE(e.textoRetorno(), QStringLiteral("+10s"));
        QVERIFY(e.retornoDireita());
        b.passar(500);
        QCOMPARE(e.textoRetorno(), QStringLiteral("+10s"));
        e.partes().gestos().aoDuploToque(40, 1280);
        QCOMPARE(e.textoRetorno(), QString::fromUtf16(u"\u221210s"));
        QVERIFY(!e.retornoDireita());
        b.passar(600);
        QCOMPARE(e.textoRetorno(), QString::fromUtf16(u"\u221210s"));
        b.passar(99);
        QVERIFY(!e.textoRetorno().isEmpty());
        b.passar(1);
        QVERIFY(e.textoRetorno().isEmpty());
        QTRY_COMPARE(b.procuras().size(), 2);
    }

    // The options of a film and of a channel as the controls get them: the
    // audio entry names the default track, the favourite entry follows the list.
    void entradasDoFilmeEDoCanal() {
        {
            Banco b;
            auto &e = b.abrir(QStringLiteral("filme"), kFilme);
            e.partes().definirClasseAparelho(ClasseAparelho::desktop);
            QTRY_VERIFY(e.reproducao().titulo);
            QTRY_VERIFY(b.motor);
            auto entradas = e.partes().menus().entradasMenuOpcoes();
            QStringList rotulos = rotulosDe(entradas);
            QVERIFY(rotulos.contains(pt().audioELegendas()));
            QVERIFY(!rotulos.contains(pt().favorito()));
            QVERIFY(!rotulos.contains(pt().episodios()));
            QCOMPARE(entradas[rotulos.indexOf(pt().audioELegendas())].detalhe, std::optional(pt().automatico()));
            Q_EMIT b.motor->faixasMudaram({faixa(QStringLiteral("audio"), QStringLiteral("1"), QStringLiteral("pt")),
                                           faixa(QStringLiteral("audio"), QStringLiteral("2"), QStringLiteral("en"), true)});
            QTRY_COMPARE(e.partes().menus().entradasMenuOpcoes()[rotulos.indexOf(pt().audioELegendas())].detalhe,
                         std::optional(QStringLiteral("EN · ") + pt().estereo()));
            entradas = e.partes().menus().entradasMenuOpcoes();
            // Information comes last; without a known codec its detail is a dash,
            // and it opens the stream information sheet, centred.
            QVERIFY(!e.partes().teclas().executar(AcaoTeclaPlayer::escolherEpisodio));
            QCOMPARE(rotulos.constLast(), pt().informacoes());
            QCOMPARE(entradas.constLast().icone, QStringLiteral("info"));
            QCOMPARE(entradas.constLast().detalhe, std::optional(QStringLiteral("—")));
            QVERIFY(!entradas.constLast().primeiroNivel);
            Folhas folhas;
            entradas.constLast().acao();
            QTRY_VERIFY(folhas.ultimo());
            QCOMPARE(folhas.ultimo()->property("titulo").toString(), pt().informacoes());
            QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), b.catalogo.tituloPorId(kFilme)->title);
            QVERIFY(folhas.ultimo()->property("centrado").toBool());
            QCOMPARE(folhas.rotulos(),
                     (QStringList{pt().resolucao(), pt().video(), pt().audio(), pt().debito(), pt().motor()}));
            QCOMPARE(folhas.ultimo()->opcoesQml()[4].toMap().value(QStringLiteral("detalhe")).toString(),
                     e.controlador()->nomeMotor());
            // Choosing a row only closes it.
            const qsizetype antes = b.motor->registo.size();
            folhas.ultimo()->escolher(0);
            // The menu's task has ended: a command it sent would be in the log by now.
            b.assentar();
            QCOMPARE(b.motor->registo.size(), antes);
            e.libertar();
        }

        Banco c;
        auto favoritos = std::unique_ptr<ListaFavoritos>(ListaFavoritos::criarCanais(c.ambiente.armazem(), c.relogio));
        c.roteador.empurrar(QStringLiteral("/player/canal/c1"));
        c.estado = std::make_unique<EstadoEcraPlayer>();
        auto &canal = *c.estado;
        canal.partes().definirRelogio(&c.relogio);
        canal.partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        canal.definirTipoReproducao(QStringLiteral("canal"));
        canal.definirIdConteudo(QStringLiteral("c1"));
        teste::darEscopo(
            canal,
            {.catalogo = &c.catalogo, .canaisFavoritos = favoritos.get(), .gestorPlayer = c.gestor.get()});
        canal.componentComplete();
        QTRY_VERIFY(canal.reproducao().canal);
        auto entradas = canal.partes().menus().entradasMenuOpcoes();
        const QStringList rotulos = rotulosDe(entradas);
        QCOMPARE(rotulos, (QStringList{pt().recarregar(), pt().favorito(), pt().qualidade(), pt().audioELegendas(),
                                       pt().ecra(), pt().definicoesDoPlayer(), pt().informacoes()}));
        QCOMPARE(entradas[1].detalhe, std::optional(pt().adicionarAosFavoritos()));
        QCOMPARE(entradas[1].icone, QStringLiteral("star_border"));
        entradas[1].acao();
        QVERIFY(favoritos->contem(QStringLiteral("c1")));
        entradas = canal.partes().menus().entradasMenuOpcoes();
        QCOMPARE(entradas[1].detalhe, std::optional(pt().nosFavoritos()));
        QCOMPARE(entradas[1].icone, QStringLiteral("star"));
        entradas[1].acao();
        QVERIFY(!favoritos->contem(QStringLiteral("c1")));
        canal.libertar();
    }

    // The stream information sheet's rows from the latest snapshot's video
    // information and the engine's default audio track.
    void linhasDaFolhaDeInformacao_data() {
        QTest::addColumn<bool>("comInfo");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("mimeVideo");
        QTest::addColumn<QString>("mimeAudio");
        QTest::addColumn<qint64>("debito");
        QTest::addColumn<bool>("hdr");
        // The default audio track's language and channels ("" for no track).
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<int>("canais");
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("debitoTexto");
        const QString nada = pt().naoDisponivel();
        QTest::newRow("1080p") << true << 1920 << 1080 << 25.0 << "video/avc" << "audio/mp4a-latm" << qint64(5'000'000)
                               << false << "" << 0 << "1920 × 1080 (1080p)" << "H.264 · 25 fps" << "AAC"
                               << "5,0 Mbps";
        QTest::newRow("576p, nada mais") << true << 720 << 576 << 0.0 << "" << "" << qint64(800'000) << false << ""
                                         << 0 << "720 × 576 (576p)" << nada << nada << "800 kbps";
        QTest::newRow("HEVC HDR a 23,976") << true << 3840 << 2160 << 23.976 << "video/hevc" << "" << qint64(0) << true
                                           << "" << 0 << "3840 × 2160 (4K)" << "H.265 · 23,98 fps · HDR" << nada
                                           << nada;
        QTest::newRow("altura desconhecida") << true << 1280 << 0 << 50.0 << "" << "" << qint64(12'400'000) << false
                                             << "" << 0 << pt().desconhecida() << "50 fps" << nada << "12 Mbps";
        QTest::newRow("codec e faixa 5.1") << true << 1280 << 720 << 0.0 << "" << "audio/ac3" << qint64(0) << false
                                           << "en" << 6 << "1280 × 720 (720p)" << nada << "AC3 · EN · 5.1" << nada;
        QTest::newRow("só a faixa") << true << 640 << 360 << 0.0 << "" << "" << qint64(0) << false << "pt" << 2
                                    << "640 × 360 (360p)" << nada << "PT · " + pt().estereo() << nada;
        QTest::newRow("sem informação") << false << 0 << 0 << 0.0 << "" << "" << qint64(0) << false << "pt" << 2
                                        << pt().desconhecida() << nada << nada << nada;
    }
    void linhasDaFolhaDeInformacao() {
        QFETCH(bool, comInfo);
        QFETCH(int, largura);
        QFETCH(int, altura);
        QFETCH(double, fps);
        QFETCH(QString, mimeVideo);
        QFETCH(QString, mimeAudio);
        QFETCH(qint64, debito);
        QFETCH(bool, hdr);
        QFETCH(QString, lingua);
        QFETCH(int, canais);
        QFETCH(QString, resolucao);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, debitoTexto);
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        if (!lingua.isEmpty()) {
            FaixaMotor f = faixa(QStringLiteral("audio"), QStringLiteral("1"), lingua, true);
            f.canais = canais;
            Q_EMIT b.motor->faixasMudaram({f});
            QTRY_COMPARE(e.controlador()->faixasAudio().size(), qsizetype(1));
        }
        InstantaneoPlayer i;
        i.estado = EstadoPlayer::aTocar;
        i.duracao = 3600s;
        if (comInfo) {
            InfoVideo v;
            v.largura = largura ? std::optional(largura) : std::nullopt;
            v.altura = altura ? std::optional(altura) : std::nullopt;
            v.fps = fps > 0 ? std::optional(fps) : std::nullopt;
            v.mimeVideo = mimeVideo.isEmpty() ? std::nullopt : std::optional(mimeVideo);
            v.mimeAudio = mimeAudio.isEmpty() ? std::nullopt : std::optional(mimeAudio);
            v.debitoVideo = debito ? std::optional(debito) : std::nullopt;
            v.hdr = hdr;
            i.info = v;
        }
        e.partes().aoInstantaneo(i);
        const QList<OpcaoEscolha> linhas = e.partes().folhas().opcoesInfoStream();
        QCOMPARE(linhas.size(), 5);
        QStringList valores;
        for (const OpcaoEscolha &o : linhas) {
            valores << o.valor.toString();
        }
        QCOMPARE(valores, (QStringList{"resolucao", "video", "audio", "debito", "motor"}));
        QCOMPARE(linhas[0].detalhe, std::optional(resolucao));
        QCOMPARE(linhas[1].detalhe, std::optional(video));
        QCOMPARE(linhas[2].detalhe, std::optional(audio));
        QCOMPARE(linhas[3].detalhe, std::optional(debitoTexto));
        QCOMPARE(linhas[4].detalhe, std::optional(e.controlador()->nomeMotor()));
        e.libertar();
    }

    // The audio and subtitles sheet lists the engine's tracks; a choice reaches
    // the engine, "off" turns the subtitles off.
    void audioELegendasChegamAoMotor() {
        Banco b;
        Folhas folhas;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(b.motor);
        Q_EMIT b.motor->faixasMudaram({faixa(QStringLiteral("audio"), QStringLiteral("1"), QStringLiteral("pt"), true),
                                       faixa(QStringLiteral("audio"), QStringLiteral("2"), QStringLiteral("en")),
                                       faixa(QStringLiteral("sub"), QStringLiteral("3"), QStringLiteral("pt"))});
        b.assentar();
        iniciarTarefa(e.partes().legendas().abrirMenuAudioLegendas());
        QTRY_VERIFY(folhas.ultimo());
        QVERIFY(folhas.escolher(QStringLiteral("EN · ") + pt().estereo()));
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set aid=2")));
        iniciarTarefa(e.partes().legendas().abrirMenuAudioLegendas());
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QVERIFY(folhas.escolher(QStringLiteral("PT")));
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set sid=3")));
        iniciarTarefa(e.partes().legendas().abrirMenuAudioLegendas());
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        QVERIFY(folhas.escolher(pt().desligadas()));
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set sid=no")));
        // Dismissed: nothing more reaches the engine.
        const qsizetype antes = b.motor->registo.size();
        iniciarTarefa(e.partes().legendas().abrirMenuAudioLegendas());
        QTRY_COMPARE(folhas.pedidos.size(), 4);
        folhas.ultimo()->dispensar();
        // The menu's task has ended: a command it sent would be in the log by now.
        b.assentar();
        QCOMPARE(b.motor->registo.size(), antes);
    }

    // The episodes sheet is the title page's grouped sheet: a group per
    // season, opened on the playing episode (marked), with each episode's
    // progress; a choice saves where the viewer was and plays the chosen one,
    // the playing one chosen again starts over.
    // A swipe in from the right edge opens the episodes of an episode; a film,
    // a swipe from elsewhere or too short, and the left edge open nothing.
    void arrastoDaBordaAbreOsEpisodios_data() {
        QTest::addColumn<bool>("episodio");
        QTest::addColumn<double>("inicio");
        QTest::addColumn<double>("soma");
        QTest::addColumn<double>("velocidade");
        QTest::addColumn<bool>("abre");
        QTest::newRow("borda direita, 48 px") << true << 1216.0 << -48.0 << 0.0 << true;
        QTest::newRow("borda direita, lançado") << true << 1270.0 << -10.0 << -601.0 << true;
        QTest::newRow("borda direita, curto") << true << 1216.0 << -47.0 << -600.0 << false;
        QTest::newRow("fora da borda") << true << 1215.0 << -300.0 << 0.0 << false;
        QTest::newRow("borda esquerda") << true << 10.0 << 300.0 << 0.0 << false;
        QTest::newRow("filme") << false << 1216.0 << -300.0 << 0.0 << false;
    }
    void arrastoDaBordaAbreOsEpisodios() {
        QFETCH(bool, episodio);
        QFETCH(double, inicio);
        QFETCH(double, soma);
        QFETCH(double, velocidade);
        QFETCH(bool, abre);
        Banco b;
        Folhas folhas;
        auto &e = episodio ? b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e2"))
                           : b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_COMPARE(b.cargas().size(), 1);
        const int antesDoArrasto = tarefasEmCurso();
        e.partes().gestos().aoIniciarArrastoHorizontal(inicio, 1280);
        e.partes().gestos().aoArrastarHorizontal(soma / 2);
        e.partes().gestos().aoArrastarHorizontal(soma / 2);
        e.partes().gestos().aoTerminarArrastoHorizontal(velocidade);
        if (abre) {
            QTRY_COMPARE(folhas.pedidos.size(), 1);
            QCOMPARE(folhas.ultimo()->tipo(), PedidoModal::FolhaAgrupada);
            QCOMPARE(folhas.ultimo()->folhaAgrupada()->titulo(), pt().episodios());
            folhas.ultimo()->dispensar();
        }
        // Once what the gesture started is over (the sheet's answer too), no other sheet came.
        b.assentar(antesDoArrasto);
        QCOMPARE(folhas.pedidos.size(), abre ? 1 : 0);
    }

    void folhaDeEpisodiosTrocaDeEpisodio() {
        Banco b;
        Folhas folhas;
        b.progresso.registarPosicao(QStringLiteral("t10-s1e1"), 3000s, 0.9);
        b.progresso.marcarVisto(QStringLiteral("t10-s1e1"));
        auto &e = b.abrir(QStringLiteral("episodio"), kSerie, QStringLiteral("t10-s1e2"));
        QTRY_VERIFY(e.reproducao().episodio);
        QTRY_COMPARE(b.cargas().size(), 1);
        QVERIFY(rotulosDe(e.partes().menus().entradasMenuOpcoes()).contains(pt().episodios()));
        b.instantaneo(EstadoPlayer::aTocar, 600);
        const TemporadasSerie temporadas = episodiosDemo(*b.catalogo.tituloPorId(kSerie));
        QVERIFY(temporadas.temporadas.size() >= 2);
        iniciarTarefa(e.partes().episodios().escolherEpisodio());
        QTRY_VERIFY(folhas.ultimo());
        PedidoModal *p = folhas.ultimo();
        QCOMPARE(p->tipo(), PedidoModal::FolhaAgrupada);
        EstadoFolhaAgrupada *f = p->folhaAgrupada();
        QCOMPARE(f->titulo(), pt().episodios());
        QCOMPARE(f->subtitulo(), b.catalogo.tituloPorId(kSerie)->title);
        QCOMPARE(f->rotuloGrupos(), pt().temporadas());
        QVERIFY(!f->ladoEsquerdo());
        QVERIFY(!f->comGuia());
        QCOMPARE(f->grupos().size(), temporadas.temporadas.size());
        for (qsizetype s = 0; s < temporadas.temporadas.size(); ++s) {
            QCOMPARE(f->grupos()[s].titulo, QStringLiteral("T%1").arg(temporadas.temporadas[s].numero));
            QCOMPARE(f->grupos()[s].itens.size(), temporadas.temporadas[s].episodios.size());
        }
        QCOMPARE(f->grupoAtual(), 0);
        QCOMPARE(f->itemAtual(), 1);
        const QList<ItemFolha> &primeira = f->grupos()[0].itens;
        QVERIFY(primeira[1].emReproducao);
        QVERIFY(!primeira[0].emReproducao);
        QVERIFY(primeira[0].visto);
        QCOMPARE(primeira[0].numero, QStringLiteral("E1"));
        // The controls stay on screen while the sheet is open.
        b.passar(7000);
        QVERIFY(e.controlosVisiveis());

        const Episodio alvo = temporadas.temporadas[1].episodios.constFirst();
        f->selecionarGrupo(1);
        QCOMPARE(f->grupos()[1].itens[0].titulo, alvo.titulo);
        f->escolher(0);
        QTRY_COMPARE(e.reproducao().episodio->chave, alvo.chave);
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("t10-s1e2")), 600.0 / 3600.0);
        QTRY_COMPARE(b.cargas().size(), 2);

        // The playing episode chosen again opens afresh.
        iniciarTarefa(e.partes().episodios().escolherEpisodio());
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        f = folhas.ultimo()->folhaAgrupada();
        QCOMPARE(f->grupoAtual(), 1);
        QCOMPARE(f->itemAtual(), 0);
        f->escolher(0);
        QTRY_COMPARE(b.cargas().size(), 3);
        QCOMPARE(e.reproducao().episodio->chave, alvo.chave);
        // The picker's key opens it too; dismissed, nothing plays.
        QVERIFY(e.partes().teclas().executar(AcaoTeclaPlayer::escolherEpisodio));
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        folhas.ultimo()->dispensar();
        // The picker's task has ended: a load it asked for would be in the log by now.
        b.assentar();
        QCOMPARE(b.cargas().size(), 3);
        e.libertar();
    }

    // The pickers write their settings and reach the controller: the speed
    // (the run's speed too), then the buffer profile through the settings menu.
    void seletoresGravamEChegamAoControlador() {
        Banco b;
        Folhas folhas;
        AjustesSessaoPlayer ajustes;
        Definicoes definicoes(&b.ambiente.armazem());
        b.roteador.empurrar(QStringLiteral("/player/titulo/") + kFilme);
        b.estado = std::make_unique<EstadoEcraPlayer>();
        auto &e = *b.estado;
        e.partes().definirRelogio(&b.relogio);
        e.partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        e.definirTipoReproducao(QStringLiteral("filme"));
        e.definirIdConteudo(kFilme);
        teste::darEscopo(e, {.catalogo = &b.catalogo,
                             .ajustesSessaoPlayer = &ajustes,
                             .definicoes = &definicoes,
                             .gestorPlayer = b.gestor.get()});
        e.componentComplete();
        QTRY_VERIFY(b.motor);
        QTRY_VERIFY(e.controlador());

        iniciarTarefa(e.partes().menus().escolherVelocidade());
        QTRY_VERIFY(folhas.ultimo());
        QVERIFY(folhas.rotulos().contains(QStringLiteral("2.0x")));
        QVERIFY(folhas.escolher(QStringLiteral("1.5x")));
        QTRY_COMPARE(e.velocidade(), 1.5);
        QCOMPARE(ajustes.velocidade(), 1.5);
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set speed=1.5")));

        iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QCOMPARE(folhas.rotulos().mid(0, 3), (QStringList{pt().passoDoSalto(), pt().passoDaBarra(), pt().buffer()}));
        QVERIFY(folhas.escolher(pt().buffer()));
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        QVERIFY(folhas.escolher(pt().arranqueRapido()));
        QTRY_COMPARE(definicoes.perfilBuffer(), Definicoes::PerfilBuffer::rapido);
        QTRY_COMPARE(e.controlador()->perfilBuffer(), QStringLiteral("rapido"));

        iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
        QTRY_COMPARE(folhas.pedidos.size(), 4);
        QVERIFY(folhas.escolher(pt().passoDoSalto()));
        QTRY_COMPARE(folhas.pedidos.size(), 5);
        QCOMPARE(folhas.ultimo()->indiceInicial(), 1);
        QVERIFY(folhas.escolher(rotularPassoSegundos(pt(), 30)));
        QTRY_COMPARE(definicoes.passoSeekSegundos(), 30);
        e.libertar();
    }

    // The settings menu's pickers for quality and subtitles: each choice is
    // stored and reaches the controller at once: the height cap, or the whole
    // subtitle style, written again even when the choice is the value already
    // stored. Stored at start: up to 720p, white subtitles.
    void seletoresDoMenuDeDefinicoes_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("opcao");
        QTest::addColumn<QString>("guardado");
        // What the engine gets after the choice: a property written, or the height cap ("altura=N").
        QTest::addColumn<QString>("noMotor");
        QTest::newRow("até 1080p") << pt().qualidade() << pt().ate1080p() << "qualidade=1" << "altura=1080";
        QTest::newRow("qualidade automática") << pt().qualidade() << pt().automatica() << "qualidade=0" << "altura=0";
        QTest::newRow("125%") << pt().tamanhoDaLegenda() << "125%" << "tamanho=1.25" << "set sub-scale=1.25";
        QTest::newRow("subida 16") << pt().posicaoDaLegenda() << pt().subida(16) << "posicao=0.16" << "set sub-pos=84";
        QTest::newRow("amarela") << pt().corDaLegenda() << pt().amarela() << "cor=1" << "set sub-color=#FFFFE600";
        QTest::newRow("branca outra vez") << pt().corDaLegenda() << pt().branca() << "cor=0"
                                          << "set sub-color=#FFFFFFFF";
        QTest::newRow("fundo preto") << pt().fundoDaLegenda() << pt().preto() << "fundo=2"
                                     << "set sub-back-color=#FF000000";
    }
    void seletoresDoMenuDeDefinicoes() {
        QFETCH(QString, entrada);
        QFETCH(QString, opcao);
        QFETCH(QString, guardado);
        QFETCH(QString, noMotor);
        Banco b;
        Folhas folhas;
        Definicoes definicoes(&b.ambiente.armazem());
        definicoes.definirQualidadePreferida(Definicoes::QualidadePreferida::ate720);
        b.definicoes = &definicoes;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        QTRY_COMPARE(e.controlador()->alturaMaxima(), 720);
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set sub-color=#FFFFFFFF")));
        b.assentar();
        const qsizetype antes = b.motor->registo.size();

        iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
        QTRY_COMPARE(folhas.pedidos.size(), 1);
        QVERIFY(folhas.escolher(entrada));
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QVERIFY2(folhas.escolher(opcao), qPrintable(folhas.rotulos().join(QLatin1Char('/'))));
        const auto lido = [&definicoes, &guardado] {
            const QString chave = guardado.section(QLatin1Char('='), 0, 0);
            if (chave == QLatin1String("qualidade"))
                return chave + QLatin1Char('=') + QString::number(static_cast<int>(definicoes.qualidadePreferida()));
            if (chave == QLatin1String("tamanho"))
                return chave + QLatin1Char('=') + QString::number(definicoes.tamanhoLegenda());
            if (chave == QLatin1String("posicao"))
                return chave + QLatin1Char('=') + QString::number(definicoes.posicaoLegenda());
            if (chave == QLatin1String("cor"))
                return chave + QLatin1Char('=') + QString::number(static_cast<int>(definicoes.corLegenda()));
            return chave + QLatin1Char('=') + QString::number(static_cast<int>(definicoes.fundoLegenda()));
        };
        QTRY_COMPARE(lido(), guardado);
        if (noMotor.startsWith(QLatin1String("altura="))) {
            QTRY_COMPARE(e.controlador()->alturaMaxima(), noMotor.section(QLatin1Char('='), 1).toInt());
        } else {
            QTRY_VERIFY2(b.motor->registo.mid(antes).contains(noMotor), qPrintable(b.motor->registo.mid(antes).join(' ')));
        }
        e.libertar();
    }

    // The buffer picker describes each profile; the quality picker explains
    // what the cap does.
    void perfisDescritosEQualidadeExplicada() {
        Banco b;
        Folhas folhas;
        Definicoes definicoes(&b.ambiente.armazem());
        b.definicoes = &definicoes;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_VERIFY(e.controlador());
        iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
        QTRY_COMPARE(folhas.pedidos.size(), 1);
        QVERIFY(folhas.escolher(pt().buffer()));
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), pt().arranqueRapidoTrocaDeCanalMais());
        QStringList detalhes;
        for (const QVariant &o : folhas.ultimo()->opcoesQml()) {
            detalhes << o.toMap().value(QStringLiteral("detalhe")).toString();
        }
        QCOMPARE(detalhes, (QStringList{pt().perfilAutomaticoDescricao(), pt().perfilRapidoDescricao(),
                                        pt().aguentaRedeIrregularArrancaMais()}));
        folhas.ultimo()->dispensar();
        b.assentar();
        iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        QVERIFY(folhas.escolher(pt().qualidade()));
        QTRY_COMPARE(folhas.pedidos.size(), 4);
        QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), pt().qualidadePreferidaExplicacao());
        folhas.ultimo()->dispensar();
        b.assentar();
        e.libertar();
    }

    // A stored seek step the pickers do not offer ticks nothing.
    void passoGuardadoForaDaListaNaoFicaMarcado() {
        Banco b;
        Folhas folhas;
        Definicoes definicoes(&b.ambiente.armazem());
        definicoes.definirPassoSeek(20);
        definicoes.definirPassoBarra(45);
        b.definicoes = &definicoes;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme);
        e.partes().definirClasseAparelho(ClasseAparelho::desktop);
        QTRY_VERIFY(e.controlador());
        for (const QString &entrada : {pt().passoDoSalto(), pt().passoDaBarra()}) {
            const qsizetype n = folhas.pedidos.size();
            iniciarTarefa(e.partes().menus().abrirMenuDefinicoes());
            QTRY_COMPARE(folhas.pedidos.size(), n + 1);
            QVERIFY(folhas.escolher(entrada));
            QTRY_COMPARE(folhas.pedidos.size(), n + 2);
            for (const QVariant &o : folhas.ultimo()->opcoesQml()) {
                QVERIFY(!o.toMap().value(QStringLiteral("selecionada")).toBool());
            }
            folhas.ultimo()->dispensar();
            b.assentar();
        }
        QCOMPARE(definicoes.passoSeekSegundos(), 20);
        QCOMPARE(definicoes.passoBarraSegundos(), 45);
        e.libertar();
    }

    // The film's source picker: the sources by their labels (or numbered); the
    // source already playing chosen again reopens nothing, another reopens from
    // where the film is. A film with one source gets an information-only sheet.
    void seletorDeFonteDoFilme() {
        Banco b;
        Folhas folhas;
        auto duas = teste::filmeTeste(
            {QStringLiteral("http://127.0.0.1:9/f/a.mp4"), QStringLiteral("http://127.0.0.1:9/f/b.mp4")},
            QStringLiteral("fd"), QStringLiteral("Filme fd"));
        duas->fontesRotulos = {QStringLiteral("Servidor HD"), QString()};
        auto uma = teste::filmeTeste(QStringLiteral("http://127.0.0.1:9/f/u.mp4"), QStringLiteral("fu"),
                                     QStringLiteral("Filme fu"));
        b.catalogo.aplicarCatalogo({duas, uma}, {}, {});
        auto &e = b.abrir(QStringLiteral("filme"), duas->id);
        QTRY_COMPARE(b.cargas().size(), 1);
        QCOMPARE(b.cargas().constLast(), QStringLiteral("load http://127.0.0.1:9/f/a.mp4"));
        b.instantaneo(EstadoPlayer::aTocar, 1900);

        // The options entry: the source text, with the number as its detail.
        const auto entrada = entradaRotulada(e.partes().menus().entradasMenuOpcoes(), pt().fonteRotulo());
        QVERIFY(entrada.acao);
        QCOMPARE(entrada.detalhe, std::optional(pt().fonte(1)));
        iniciarTarefa(e.partes().menus().escolherFonteTitulo());
        QTRY_COMPARE(folhas.pedidos.size(), 1);
        QCOMPARE(folhas.ultimo()->property("titulo").toString(), pt().fonteRotulo());
        QCOMPARE(folhas.rotulos(), (QStringList{QStringLiteral("Servidor HD"), pt().fonte(2)}));
        QCOMPARE(folhas.ultimo()->indiceInicial(), 0);
        QVERIFY(folhas.escolher(QStringLiteral("Servidor HD")));
        // The source playing already: the picker has ended, and a load it asked for would be logged.
        b.assentar();
        QCOMPARE(b.cargas().size(), 1);
        QCOMPARE(e.reproducao().fonte(), 0);

        iniciarTarefa(e.partes().menus().escolherFonteTitulo());
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QVERIFY(folhas.escolher(pt().fonte(2)));
        QTRY_COMPARE(b.cargas().size(), 2);
        QCOMPARE(b.cargas().constLast(), QStringLiteral("load http://127.0.0.1:9/f/b.mp4@1900"));
        QCOMPARE(e.reproducao().fonte(), 1);
        QCOMPARE(entradaRotulada(e.partes().menus().entradasMenuOpcoes(), pt().fonteRotulo()).detalhe,
                 std::optional(pt().fonte(2)));
        e.libertar();

        auto &f = b.abrir(QStringLiteral("filme"), uma->id);
        QTRY_COMPARE(b.cargas().size(), 3);
        iniciarTarefa(f.partes().menus().escolherFonteTitulo());
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        QCOMPARE(folhas.rotulos(), QStringList{pt().fonteUnica()});
        QCOMPARE(folhas.ultimo()->property("titulo").toString(), pt().fonteRotulo());
        QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), pt().esteTituloSoTemUmaFonte());
        QCOMPARE(folhas.ultimo()->indiceInicial(), 0);
        QVERIFY(folhas.escolher(pt().fonteUnica()));
        // The picker's task has ended: a load it asked for would be in the log by now.
        b.assentar();
        QCOMPARE(b.cargas().size(), 3);
        f.libertar();
    }

    // The live quality picker: a channel with one variant gets the single
    // "auto" option and changes nothing; with two, the variant that plays is
    // ticked and reopens nothing, another one plays from the live edge and the
    // fallback's tried variants start afresh.
    void seletorDeQualidadeAoVivo() {
        Banco b;
        Folhas folhas;
        auto comDuas = teste::canalComVariantes(
            QStringLiteral("c1"), {QStringLiteral("http://127.0.0.1:9/v/sd.ts"), QStringLiteral("http://127.0.0.1:9/v/hd.ts")});
        comDuas->variantes[0].qualidade = QStringLiteral("SD");
        comDuas->variantes[1].qualidade = QStringLiteral("HD");
        for (VarianteCanal &v : comDuas->variantes) {
            v.servidor = 2;
        }
        auto comUma = std::make_shared<Canal>(*comDuas);
        comUma->id = QStringLiteral("c2");
        comUma->variantes = {comDuas->variantes.first()};
        b.catalogo.aplicarCatalogo({}, {comDuas, comUma}, {});

        auto &u = b.abrir(QStringLiteral("canal"), QStringLiteral("c2"));
        QTRY_COMPARE(b.cargas().size(), 1);
        iniciarTarefa(u.partes().menus().escolherQualidadeCanal());
        QTRY_COMPARE(folhas.pedidos.size(), 1);
        QCOMPARE(folhas.rotulos(), QStringList{pt().automatica()});
        QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), pt().aFonteAtualNaoOfereceVariantes());
        QCOMPARE(folhas.ultimo()->indiceInicial(), 0);
        QVERIFY(folhas.escolher(pt().automatica()));
        // The picker's task has ended: a load it asked for would be in the log by now.
        b.assentar();
        QCOMPARE(b.cargas().size(), 1);
        QVERIFY(!u.partes().varianteEscolhida());
        u.libertar();

        auto &e = b.abrir(QStringLiteral("canal"), QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 2);
        iniciarTarefa(e.partes().menus().escolherQualidadeCanal());
        QTRY_COMPARE(folhas.pedidos.size(), 2);
        QCOMPARE(folhas.rotulos(), (QStringList{QStringLiteral("SD"), QStringLiteral("HD")}));
        QCOMPARE(folhas.ultimo()->opcoesQml()[1].toMap().value(QStringLiteral("detalhe")).toString(),
                 pt().servidor(QStringLiteral("2")));
        QCOMPARE(folhas.ultimo()->property("subtitulo").toString(), QStringLiteral("Canal c1"));
        QCOMPARE(folhas.ultimo()->indiceInicial(), 0);
        QVERIFY(folhas.escolher(QStringLiteral("SD")));
        // SD plays already: the picker has ended, and a load it asked for would be logged.
        b.assentar();
        QCOMPARE(b.cargas().size(), 2);

        // SD fails: the fallback plays HD; SD chosen by hand plays again, from the live edge.
        b.instantaneo(EstadoPlayer::erro, 0, 0);
        QTRY_COMPARE(b.cargas().size(), 3);
        QCOMPARE(e.partes().supervisor().variantesTentadas().size(), 1);
        iniciarTarefa(e.partes().menus().escolherQualidadeCanal());
        QTRY_COMPARE(folhas.pedidos.size(), 3);
        QCOMPARE(folhas.ultimo()->indiceInicial(), 1);
        QVERIFY(folhas.escolher(QStringLiteral("SD")));
        QTRY_COMPARE(b.cargas().size(), 4);
        QCOMPARE(b.cargas().constLast(), QStringLiteral("load http://127.0.0.1:9/v/sd.ts"));
        QCOMPARE(e.partes().varianteEscolhida(), std::optional(QStringLiteral("http://127.0.0.1:9/v/sd.ts")));
        QVERIFY(e.partes().supervisor().variantesTentadas().isEmpty());
        e.libertar();
    }

    // Reload: a film opens again where it is, a channel at the live edge.
    void recarregarReabreOStream() {
        Banco b;
        auto &f = b.abrir(QStringLiteral("filme"), kFilme);
        QTRY_COMPARE(b.cargas().size(), 1);
        b.instantaneo(EstadoPlayer::aTocar, 1234);
        const QString endereco = b.cargas().constLast().section(QLatin1Char('@'), 0, 0);
        iniciarTarefa(f.partes().menus().recarregarStream());
        QTRY_COMPARE(b.cargas().size(), 2);
        QCOMPARE(b.cargas().constLast(), endereco + QStringLiteral("@1234"));
        f.libertar();

        auto &c = b.abrir(QStringLiteral("canal"), QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 3);
        const QString vivo = b.cargas().constLast();
        b.instantaneo(EstadoPlayer::aTocar, 50);
        const auto recarregar = entradaRotulada(c.partes().menus().entradasMenuOpcoes(), pt().recarregar());
        QVERIFY(recarregar.acao);
        recarregar.acao();
        QTRY_COMPARE(b.cargas().size(), 4);
        QCOMPARE(b.cargas().constLast(), vivo);
        QVERIFY(!vivo.contains(QLatin1Char('@')));
        c.libertar();
    }
};

QTEST_GUILESS_MAIN(TestePlayerSobPedido)
#include "teste_player_sob_pedido.moc"
