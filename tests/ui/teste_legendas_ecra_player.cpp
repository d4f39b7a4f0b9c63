// The player screen's subtitles on their own, without a window, an engine or
// a subtitle service: the content is the test's. How long a notice stays,
// which content a subtitle belongs to, what an online search asks for, and an
// attached subtitle following the playback.
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "player/cliente_open_subtitles.h"
#include "player/documento_legendas.h"
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/legendas_ecra_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::RelogioTeste;

namespace {
// Stands in for the screen: it owns what the subtitles part is given by pointer. `l` comes last
// because contexto() runs while it is being built and hands out addresses of the members above;
// being last also makes it the first destroyed, so those pointers outlive it.
struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    // These references alias fields of `reproducao`, so assigning b.tipo or b.episodio in a test
    // changes the very record that `l` reads through its context.
    TipoReproducao &tipo = reproducao.tipo;
    TituloPtr &titulo = reproducao.titulo;
    std::optional<Episodio> &episodio = reproducao.episodio;
    std::optional<QString> &idEpisodio = reproducao.idEpisodio;
    InstantaneoPlayer &atual = reproducao.atual;
    double velocidade = 1.0;
    int posicoes = 0;
    LegendasEcraPlayer l{agenda, contexto()};

    // This body runs after `l` is built, so the film is put in place later and reaches `l` through
    // the pointer to `reproducao`.
    Banca() {
        tipo = TipoReproducao::filme;
        agenda.definirRelogio(&relogio);
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("t1");
        t->tmdbId = 603;
        titulo = t;
    }
    LegendasEcraPlayer::Contexto contexto() {
        LegendasEcraPlayer::Contexto c;
        c.servicos = &servicos;
        c.reproducao = &reproducao;
        c.velocidade = &velocidade;
        c.aplicarPosicao = [this] { ++posicoes; };
        return c;
    }
    // The clock moves before the check: a check made first would still see the old time and leave
    // a notice that is due.
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        agenda.conferir();
    }
};

// One cue from 1 s to 4 s, enough for a document that can be attached.
DocumentoLegendas srt() {
    return lerDocumentoLegendasAgora(QStringLiteral("1\n00:00:01,000 --> 00:00:04,000\nOla\n\n"));
}
} // namespace

class TesteLegendasEcraPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The durations come from the class's own constants; -1 marks a notice that must not expire.
    void avisoFicaOSeuTempo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("persistente");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("uma linha") << QStringLiteral("Sem rede") << false << LegendasEcraPlayer::avisoLegendaMs;
        QTest::newRow("duas linhas") << QStringLiteral("Limite\nLigue a conta") << false
                                     << LegendasEcraPlayer::avisoLegendaLongoMs;
        QTest::newRow("persistente") << QStringLiteral("A procurar") << true << qint64(-1);
    }
    void avisoFicaOSeuTempo() {
        QFETCH(QString, texto);
        QFETCH(bool, persistente);
        QFETCH(qint64, ms);
        Banca b;
        QSignalSpy mudou(&b.l, &LegendasEcraPlayer::mudou);
        b.l.mostrarAvisoLegenda(texto, persistente);
        QCOMPARE(b.l.textoAviso(), texto);
        QCOMPARE(mudou.count(), 1);
        // The same text again redraws nothing.
        b.l.mostrarAvisoLegenda(texto, persistente);
        QCOMPARE(mudou.count(), 1);
        // A timed notice is looked at 1 ms before its limit and again at the limit; a persistent
        // one after a whole minute.
        b.passar(ms < 0 ? 60'000 : ms - 1);
        QCOMPARE(b.l.textoAviso(), texto);
        if (ms > 0) {
            b.passar(1);
            QCOMPARE(b.l.textoAviso(), QString());
        }
        b.l.mostrarAvisoLegenda(std::nullopt);
        QCOMPARE(b.l.textoAviso(), QString());
    }

    // One bench goes from film to episode to channel, so leftovers of the earlier kind are still
    // set at each step: on the channel, the episode and its id are there and must be ignored.
    void conteudoDaLegendaSegueOQueToca() {
        Banca b;
        QCOMPARE(b.l.idConteudoAtual(), std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(b.l.idSerieAtual(), std::nullopt);
        b.tipo = TipoReproducao::episodio;
        b.idEpisodio = QStringLiteral("t1-s1e2");
        // Before the episode's record is in, the route's id.
        QCOMPARE(b.l.idConteudoAtual(), b.idEpisodio);
        Episodio e;
        e.chave = QStringLiteral("t1-s1e2-chave");
        e.temporada = 1;
        e.numero = 2;
        b.episodio = e;
        QCOMPARE(b.l.idConteudoAtual(), std::optional<QString>(e.chave));
        QCOMPARE(b.l.idSerieAtual(), std::optional<QString>(QStringLiteral("t1")));
        b.tipo = TipoReproducao::canal;
        QCOMPARE(b.l.idConteudoAtual(), std::nullopt);
    }

    // The request is built from the current record on each call, so changing `tipo` or `episodio`
    // between calls is enough to get another one.
    void pedidoOnlineLevaTmdbEOEpisodio() {
        Banca b;
        std::optional<PedidoLegenda> p = b.l.pedidoLegenda();
        QVERIFY(p);
        QCOMPARE(p->tmdbId, 603);
        QCOMPARE(p->tipo, TipoConteudoLegenda::filme);
        QVERIFY(!p->linguas.isEmpty());
        b.tipo = TipoReproducao::episodio;
        Episodio e;
        e.temporada = 2;
        e.numero = 5;
        b.episodio = e;
        p = b.l.pedidoLegenda();
        QCOMPARE(p->tipo, TipoConteudoLegenda::episodio);
        QCOMPARE(p->temporada, 2);
        QCOMPARE(p->numeroEpisodio, 5);
        // On live TV, and without a TMDB id, there is nothing to search for.
        b.tipo = TipoReproducao::canal;
        QVERIFY(!b.l.pedidoLegenda());
        b.tipo = TipoReproducao::filme;
        // The kind goes back to film first, so the missing TMDB id is the one reason left for
        // having no request.
        b.titulo = std::make_shared<Titulo>();
        QVERIFY(!b.l.pedidoLegenda());
    }

    // `posicoes` counts the calls to aplicarPosicao: attaching makes one, so the new document
    // starts from the playback's position.
    void legendaAnexadaSegueAReproducaoEVaiAoSair() {
        Banca b;
        QSignalSpy mudou(&b.l, &LegendasEcraPlayer::mudou);
        b.atual.estado = EstadoPlayer::aTocar;
        b.atual.posicao = 2s;
        b.l.anexarLegendaExterna(srt(), QStringLiteral("Release"));
        QVERIFY(b.l.relogio()->temDocumento());
        QCOMPARE(b.l.relogio()->rotuloQml(), QStringLiteral("Release"));
        QCOMPARE(b.posicoes, 1);
        QCOMPARE(mudou.count(), 1);
        // The position given wins over atual.posicao, which still says 2 s.
        b.l.ressincronizarLegenda(3s);
        QCOMPARE(b.l.relogio()->posicao(), DuracaoLegenda(3s));
        b.l.largarLegendaExterna();
        QVERIFY(!b.l.relogio()->temDocumento());
        QCOMPARE(mudou.count(), 2);
        // Dropping with nothing attached emits no change, so the count stays at 2.
        b.l.largarLegendaExterna();
        QCOMPARE(mudou.count(), 2);
        b.l.anexarLegendaExterna(srt(), QStringLiteral("Outra"));
        // After libertar() the document is gone and a notice that arrives late is not shown.
        b.l.libertar();
        QVERIFY(!b.l.relogio()->temDocumento());
        b.l.mostrarAvisoLegenda(QStringLiteral("tarde"));
        QCOMPARE(b.l.textoAviso(), QString());
    }

    // Zero must be among the choices, or a delay once set could not be taken back; -500 ms and 500
    // ms must read differently, so the sign cannot be lost.
    void atrasosComSinalENenhumSemAtraso() {
        Banca b;
        const AppLocalizations &m = localizacoesPredefinidas();
        QCOMPARE(b.l.textoAtraso(Duracao(0)), m.semAtraso());
        QVERIFY(LegendasEcraPlayer::atrasosLegenda().contains(Duracao(0)));
        QVERIFY(b.l.textoAtraso(std::chrono::milliseconds(-500)) != b.l.textoAtraso(std::chrono::milliseconds(500)));
    }
};

QTEST_GUILESS_MAIN(TesteLegendasEcraPlayer)
#include "teste_legendas_ecra_player.moc"
