// A film's or an episode's session on its own, without a window or a player:
// the content, the snapshot and the progress store are the test's, the seek
// is only recorded. The mask over an episode switch, what is saved when, the
// seen mark, resume, and the next-episode prompt's comings and goings.
#include "ambiente_teste.h"
#include "catalogue/titulo.h"
#include "profiles/progresso_visualizacao.h"
#include "relogio_teste.h"
#include "ui/player/sessao_sob_pedido.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {
QCoro::Task<> nada() { co_return; }

// The key built here, such as "s1-s1e2" for season 1, episode 2, is what the tests later look up
// in the progress store, so its format must match the literals they use.
Episodio ep(int temporada, int numero) {
    Episodio e;
    e.chave = QStringLiteral("s1-s%1e%2").arg(temporada).arg(numero);
    e.temporada = temporada;
    e.numero = numero;
    e.titulo = e.chave;
    return e;
}

// Member order matters: members are built from top to bottom, so the environment and clock come
// before the store that uses them, and the session comes last. The references are aliases into
// `r`, which the session reads through its context; assigning `b.atual` or `b.episodio` in a test
// therefore changes what the session sees.
struct Banca {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    ServicosPlayer servicos;
    ReproducaoAtual r;
    TipoReproducao &tipo = r.tipo;
    TituloPtr &titulo = r.titulo;
    std::optional<Episodio> &episodio = r.episodio;
    TemporadasSerie &temporadas = r.temporadas;
    InstantaneoPlayer &atual = r.atual;
    std::optional<Duracao> religacao;
    QList<Duracao> saltos;
    // Built before the constructor body runs, so the context holds addresses of members that the
    // body fills in afterwards.
    SessaoSobPedido s{contexto()};

    explicit Banca(TipoReproducao t = TipoReproducao::filme) {
        tipo = t;
        servicos.progresso = &progresso;
        auto registo = std::make_shared<Titulo>();
        registo->id = QStringLiteral("s1");
        registo->title = QStringLiteral("Serie");
        titulo = registo;
        // A film leaves the episode and seasons empty, and its progress is looked up under the
        // title's id, "s1". A series gets one season of two episodes and stands at the first, so
        // there is exactly one next episode.
        if (tipo == TipoReproducao::episodio) {
            Temporada t1;
            t1.numero = 1;
            t1.episodios = {ep(1, 1), ep(1, 2)};
            temporadas.temporadas = {t1};
            episodio = ep(1, 1);
        }
    }
    SessaoSobPedido::Contexto contexto() {
        SessaoSobPedido::Contexto c;
        c.servicos = &servicos;
        c.reproducao = &r;
        // No engine: the skip seeks go nowhere, the resume comes through `irPara`.
        c.posicaoReligacao = [this] { return religacao; };
        // Records the target and returns a coroutine that finishes at once, so whoever awaits the
        // seek goes straight on.
        c.irPara = [this](Duracao d) {
            saltos << d;
            return nada();
        };
        return c;
    }
    // The default length of one hour keeps the fractions easy to check: 1800 s is 0.5 and 900 s is
    // 0.25.
    InstantaneoPlayer em(EstadoPlayer estado, Duracao posicao, Duracao duracao = 3600s) {
        InstantaneoPlayer i;
        i.estado = estado;
        i.posicao = posicao;
        i.duracao = duracao;
        return i;
    }
};
} // namespace

class TesteSessaoSobPedido : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The states travel as int and are cast back in the test. Before the new stream opens, the
    // mask stays whatever the state; afterwards a pause still counts as the finished file, while
    // playing or an error lifts it.
    void trocaDeEpisodioMascaraOStreamDeixadoAtras_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<int>("mostrado");
        QTest::addColumn<bool>("mascaraFica");
        const int aTocar = static_cast<int>(EstadoPlayer::aTocar);
        const int pausa = static_cast<int>(EstadoPlayer::emPausa);
        const int aCarregar = static_cast<int>(EstadoPlayer::aCarregar);
        const int parado = static_cast<int>(EstadoPlayer::parado);
        const int erro = static_cast<int>(EstadoPlayer::erro);
        QTest::newRow("a tocar antes de abrir") << aTocar << false << aCarregar << true;
        // A stopped player is shown as stopped, not as loading, yet the mask remains.
        QTest::newRow("parado antes de abrir") << parado << false << parado << true;
        QTest::newRow("pausa do ficheiro acabado") << pausa << true << aCarregar << true;
        QTest::newRow("a tocar depois de abrir") << aTocar << true << aTocar << false;
        QTest::newRow("erro depois de abrir") << erro << true << erro << false;
    }
    void trocaDeEpisodioMascaraOStreamDeixadoAtras() {
        QFETCH(int, estado);
        QFETCH(bool, aberta);
        QFETCH(int, mostrado);
        QFETCH(bool, mascaraFica);
        Banca b(TipoReproducao::episodio);
        b.s.novoEpisodio();
        if (aberta) {
            b.s.trocaAberta();
        }
        // 3500 s stands for the old episode's position, which must read as zero for as long as the
        // mask stays.
        const InstantaneoPlayer visto = b.s.filtrar(b.em(static_cast<EstadoPlayer>(estado), 3500s));
        QCOMPARE(static_cast<int>(visto.estado), mostrado);
        QCOMPARE(b.s.mascarar(), mascaraFica);
        if (mascaraFica) {
            QCOMPARE(visto.posicao, Duracao(0));
        }
    }

    void mascaradoNadaSeGuardaNemSeOferece() {
        Banca b(TipoReproducao::episodio);
        b.s.novoEpisodio();
        b.atual = b.em(EstadoPlayer::aTocar, 1800s);
        b.s.gravarProgresso();
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("s1-s1e1")), 0.0);
        // 3550 s of 3600 s is inside the final 90 s, where the prompt would appear without the
        // mask.
        QVERIFY(!b.s.proximoEpisodioPara(b.em(EstadoPlayer::aTocar, 3550s)));
    }

    void progressoGuardaAPosicaoOuADaReligacao() {
        Banca b;
        b.atual = b.em(EstadoPlayer::aTocar, 1800s);
        b.s.gravarProgresso();
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("s1")), 0.5);
        // A reconnection reopens at its last good position: that is what counts.
        b.atual = b.em(EstadoPlayer::aCarregar, 0s);
        // The snapshot itself is at 0 s, so the stored fraction can only be 900 / 3600 = 0.25 if
        // the reconnection position was used.
        b.religacao = 900s;
        b.s.gravarProgresso(false);
        QCOMPARE(b.progresso.fracaoVista(QStringLiteral("s1")), 0.25);
    }

    void retomaUmaSoVezOndeFicou() {
        Banca b;
        b.progresso.registarPosicao(QStringLiteral("s1"), 1800s, 0.5);
        // Without a length nothing is decided yet.
        b.s.retomarPosicao(b.em(EstadoPlayer::aCarregar, 0s, 0s));
        QVERIFY(b.saltos.isEmpty());
        b.s.retomarPosicao(b.em(EstadoPlayer::aTocar, 0s));
        b.s.retomarPosicao(b.em(EstadoPlayer::aTocar, 1s));
        // Comparing the whole list checks both the target and that the second call added no
        // further seek.
        QCOMPARE(b.saltos, QList<Duracao>{Duracao(1800s)});
    }

    void vistoAosNoventaPorCentoSalvoDuracaoAdivinhada_data() {
        QTest::addColumn<bool>("estimada");
        QTest::addColumn<bool>("visto");
        QTest::newRow("duracao certa") << false << true;
        QTest::newRow("duracao adivinhada") << true << false;
    }
    void vistoAosNoventaPorCentoSalvoDuracaoAdivinhada() {
        QFETCH(bool, estimada);
        QFETCH(bool, visto);
        Banca b;
        // One second short of the mark: 3239 / 3600 is just under 0.9, while 3240 / 3600 is
        // exactly 0.9 and already counts.
        InstantaneoPlayer i = b.em(EstadoPlayer::aTocar, 3239s);
        i.duracaoEstimada = estimada;
        b.s.verificarVisto(i);
        QVERIFY(!b.s.vistoMarcado());
        i.posicao = 3240s;
        b.s.verificarVisto(i);
        QCOMPARE(b.s.vistoMarcado(), visto);
        QCOMPARE(b.progresso.foiVisto(QStringLiteral("s1")), visto);
    }

    void ultimoEpisodioVistoFechaASerie() {
        Banca b(TipoReproducao::episodio);
        // Starting from the season's last episode leaves nothing to follow, so marking it seen
        // also marks the series key "s1".
        b.episodio = ep(1, 2);
        b.s.marcarVisto();
        QVERIFY(b.progresso.foiVisto(QStringLiteral("s1-s1e2")));
        QVERIFY(!b.s.episodioSeguinte());
        QVERIFY(b.progresso.foiVisto(QStringLiteral("s1")));
    }

    void cartaoDoEpisodioSeguinteSoRedesenhaQuandoVemOuVai() {
        Banca b(TipoReproducao::episodio);
        QCOMPARE(b.s.episodioSeguinte()->chave, QStringLiteral("s1-s1e2"));
        // The session remembers between calls whether the card was showing, so the order of these
        // calls matters. At 3511 s, 89 s remain and the card comes; at 3520 s it is still there,
        // so nothing changes; back at 100 s it goes, which is a change again.
        QVERIFY(!b.s.mudaramCartoes(b.em(EstadoPlayer::aTocar, 100s)));
        // The last 90 s without credits.
        QVERIFY(b.s.mudaramCartoes(b.em(EstadoPlayer::aTocar, 3511s)));
        QVERIFY(b.s.proximoEpisodioPara(b.em(EstadoPlayer::aTocar, 3511s)));
        QVERIFY(!b.s.mudaramCartoes(b.em(EstadoPlayer::aTocar, 3520s)));
        QVERIFY(b.s.mudaramCartoes(b.em(EstadoPlayer::aTocar, 100s)));
        // A film has no next episode.
        Banca filme;
        QVERIFY(!filme.s.mudaramCartoes(filme.em(EstadoPlayer::aTocar, 3520s)));
    }

    void semSegmentosNadaSeOferece() {
        Banca b(TipoReproducao::episodio);
        QVERIFY(!b.s.ofertaSalto(b.em(EstadoPlayer::aTocar, 10s)));
        QVERIFY(!b.s.intro());
        // Waits for the load to finish, so the last check sees its outcome and not the state
        // before it.
        QCoro::waitFor(b.s.carregarSegmentosSalto());
        QVERIFY(!b.s.intro());
    }
};

// Runs on a core application without a GUI, which still gives the coroutines and the test an event
// loop.
QTEST_GUILESS_MAIN(TesteSessaoSobPedido)
#include "teste_sessao_sob_pedido.moc"
