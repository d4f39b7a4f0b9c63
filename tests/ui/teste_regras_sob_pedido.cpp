// What the player decides for films and episodes, as tables: resume, seen,
// the series fraction, the next-episode prompt, the skip offer, the options
// and settings menus per kind and device class, the aspect cycle and the
// gesture thresholds.
#include "ui/player/regras_sob_pedido.h"

#include <QTest>

using namespace zuna;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Registers the enum as a metatype, so that menuOpcoes can keep it in a typed column and read it
// back with QFETCH.
Q_DECLARE_METATYPE(zuna::TipoReproducao)
Q_DECLARE_METATYPE(zuna::ClasseAparelho)

namespace {

// The unit is converted by chrono here. A bare integer given to Duracao is taken as its own ticks
// instead, which the resume and seen tables use as microseconds, so the two spellings are not
// interchangeable.
Duracao ms(qint64 v) {
    return Duracao(milliseconds(v));
}

// The key is built from both numbers, so ep(1, 3) carries "s1e3". serieEmDia lists seen episodes
// by these exact strings.
Episodio ep(int temporada, int numero) {
    Episodio e;
    e.temporada = temporada;
    e.numero = numero;
    e.chave = QStringLiteral("s%1e%2").arg(temporada).arg(numero);
    return e;
}

// Seasons given as their episode counts, numbered from `primeira`.
TemporadasSerie serie(const QList<int> &contagens, int primeira = 1) {
    TemporadasSerie s;
    for (qsizetype i = 0; i < contagens.size(); ++i) {
        Temporada t;
        // The season number comes from the position in the list: serie({1, 3}, 0) gives season 0
        // with s0e1 and season 1 with s1e1 to s1e3.
        t.numero = primeira + static_cast<int>(i);
        // Episodes count from 1, so a count of 0 would leave a season that exists but is empty.
        for (int n = 1; n <= contagens[i]; ++n) {
            t.episodios.append(ep(t.numero, n));
        }
        s.temporadas.append(t);
    }
    return s;
}

// Joining the names into one string lets a single QCOMPARE check both which entries there are and
// their order, and a failure prints the two menus in full. An empty list gives an empty string.
QString nomes(const QList<EntradaMenuPlayer> &entradas) {
    QStringList r;
    for (EntradaMenuPlayer e : entradas) {
        r << nomeEntradaMenuPlayer(e);
    }
    return r.join(QLatin1Char(','));
}

QString nomes(const QList<OpcaoMenuDefinicoes> &opcoes) {
    QStringList r;
    for (OpcaoMenuDefinicoes o : opcoes) {
        r << nomeOpcaoMenuDefinicoes(o);
    }
    return r.join(QLatin1Char(','));
}

} // namespace

// QTest runs each slot that has a matching _data slot once per row, and QFETCH finds the cells by
// column name and type. The slots without a table run once. The class has no fields, so a row
// hands nothing to the next one through it.
class TesteRegrasSobPedido : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void retoma_data() {
        QTest::addColumn<double>("fracao");
        QTest::addColumn<qint64>("esperadoUs"); // -1: no resume
        // One hour in microseconds. retoma() writes the same duration out again, so a change here
        // must be made there too.
        const qint64 d = 3600LL * 1000000;
        QTest::newRow("nada guardado") << 0.0 << -1LL;
        // Both ends lie outside the resume range: 0.02 and 0.95 themselves give no position, as do
        // the values beyond them in this table.
        QTest::newRow("0,02 exato") << 0.02 << -1LL;
        // 3600000000 * 0.0201 is 72360000 µs, or 72.36 s. The product is floating point and may
        // land just beside that whole number, so it is rounded rather than cut.
        QTest::newRow("logo acima de 0,02") << 0.0201 << qint64(std::llround(d * 0.0201));
        QTest::newRow("meio") << 0.5 << d / 2;
        QTest::newRow("0,95 exato") << 0.95 << -1LL;
        QTest::newRow("visto") << 1.0 << -1LL;
    }
    void retoma() {
        QFETCH(double, fracao);
        QFETCH(qint64, esperadoUs);
        const auto p = posicaoRetomar(fracao, Duracao(3600LL * 1000000));
        // An empty optional becomes -1, which no real position in the table uses, so "no resume"
        // and "resume at 0" cannot be confused.
        QCOMPARE(p ? p->count() : -1LL, esperadoUs);
        // Independent of the row: with a duration of 0 even a half-played title has no position to
        // resume from.
        QVERIFY(!posicaoRetomar(0.5, Duracao(0)));
    }

    void fracaoEVisto_data() {
        QTest::addColumn<qint64>("posicaoUs");
        QTest::addColumn<qint64>("duracaoUs");
        QTest::addColumn<double>("fracao"); // -1: none
        QTest::addColumn<bool>("visto");
        // A duration of 0 stands for unknown. It yields no fraction, not 0, and the title does not
        // count as seen although 5 s have been played.
        QTest::newRow("duração desconhecida") << 5000000LL << 0LL << -1.0 << false;
        // The expected 0.899, not 0.899999, shows that the division works on whole milliseconds:
        // 899 / 1000.
        QTest::newRow("89,9 %") << 899999LL << 1000000LL << 0.899 << false;
        QTest::newRow("90 %") << 900000LL << 1000000LL << 0.9 << true;
        // Cut to milliseconds this is 900 / 1000, exactly 0.9. Dividing the microseconds would
        // give about 0.9001.
        QTest::newRow("microssegundos largados") << 900999LL << 1000999LL << 0.9 << true;
        // A position past the end would give 2.0; the fraction is held at 1.0.
        QTest::newRow("para lá do fim") << 2000000LL << 1000000LL << 1.0 << true;
    }
    void fracaoEVisto() {
        QFETCH(qint64, posicaoUs);
        QFETCH(qint64, duracaoUs);
        QFETCH(double, fracao);
        QFETCH(bool, visto);
        const auto f = fracaoReproduzida(Duracao(posicaoUs), Duracao(duracaoUs));
        // QCOMPARE allows doubles a tiny relative difference, far smaller than the gap between 0.9
        // and 0.9001, so the row on dropped microseconds still tells them apart.
        QCOMPARE(f.value_or(-1.0), fracao);
        QCOMPARE(atingiuVisto(Duracao(posicaoUs), Duracao(duracaoUs)), visto);
    }

    void fracaoDaSerie_data() {
        QTest::addColumn<double>("fracao");
        QTest::addColumn<bool>("conhecido");
        QTest::addColumn<bool>("seguinte");
        QTest::addColumn<bool>("emDia");
        QTest::addColumn<double>("esperada");
        QTest::newRow("a meio") << 0.5 << true << true << false << 0.5;
        // The episode is finished but the viewer still has others to see, so the series shows 0.01
        // in place of 0.96. The next row differs only in being up to date, and there the episode's
        // own fraction stays.
        QTest::newRow("acabado com mais por ver, atrasado") << 0.96 << true << true << false << 0.01;
        QTest::newRow("acabado com mais por ver, em dia") << 0.96 << true << true << true << 0.96;
        // Not up to date here either, so the missing next episode alone keeps the 0.99 from
        // falling to 0.01. In the row below it is the unknown episode that does so.
        QTest::newRow("último episódio") << 0.99 << true << false << false << 0.99;
        QTest::newRow("episódio desconhecido") << 0.99 << false << true << false << 0.99;
    }
    void fracaoDaSerie() {
        QFETCH(double, fracao);
        QFETCH(bool, conhecido);
        QFETCH(bool, seguinte);
        QFETCH(bool, emDia);
        QFETCH(double, esperada);
        // The zuna:: prefix is needed because this slot has the same name and would hide the free
        // function. The up-to-date answer goes in as a callable, not as a value.
        QCOMPARE(zuna::fracaoDaSerie(fracao, conhecido, seguinte, [emDia] { return emDia; }), esperada);
    }

    void serieEmDia() {
        const TemporadasSerie s = serie({1, 3}, 0); // season 0 (one special), season 1 (3 episodes)
        // Turns a list of keys into the "seen" predicate. The inner lambda copies the list, since
        // the parameter is gone by the time the predicate is called and a reference would dangle.
        auto vistos = [](QStringList chaves) {
            return [chaves](const QString &c) { return chaves.contains(c); };
        };
        QVERIFY(!verificarSerieEmDia(s, vistos({})));
        // An unseen episode before the first seen one does not count against the viewer, so s1e2
        // and s1e3 are enough without s1e1. The next check leaves a gap after the first seen one,
        // s1e2, and that does count.
        QVERIFY(verificarSerieEmDia(s, vistos({"s1e2", "s1e3"})));
        QVERIFY(!verificarSerieEmDia(s, vistos({"s1e1", "s1e3"})));
        // The special is left out.
        QVERIFY(verificarSerieEmDia(s, vistos({"s1e1", "s1e2", "s1e3"})));
        // Season 0 counts when it is all there is.
        QVERIFY(verificarSerieEmDia(serie({2}, 0), vistos({"s0e1", "s0e2"})));
        // ep(1, 3) has "s1e3" as its own key, so the "T1E3" expected here must come from the
        // season and episode numbers.
        QCOMPARE(chaveEpisodioFechado(ep(1, 3)), QStringLiteral("T1E3"));
    }

    void proximoEpisodio_data() {
        QTest::addColumn<qint64>("creditosMs"); // -1: none
        QTest::addColumn<qint64>("posicaoMs");
        QTest::addColumn<bool>("mostrar");
        // One minute in milliseconds. The rows assume the 45-minute episode fixed in
        // proximoEpisodio(), which ends at 2700000 ms.
        const qint64 m = 60000;
        // Usable credits set the moment by themselves: at 42:30 the prompt appears on that very
        // millisecond and not one before.
        QTest::newRow("créditos a 42:30, antes") << 42 * m + 30000 << 42 * m + 29999 << false;
        QTest::newRow("créditos a 42:30, neles") << 42 * m + 30000 << 42 * m + 30000 << true;
        // These credits start 10 s before the end, which is too late, so the prompt is brought
        // forward to 20 s before it: 2700000 - 20000 = 2680000 ms, or 44:40.
        QTest::newRow("créditos a 44:50: 20 s antes do fim") << 44 * m + 50000 << 44 * m + 40000 << true;
        QTest::newRow("créditos a 44:50, 44:39") << 44 * m + 50000 << 44 * m + 39999 << false;
        // Credits this early are not believed and the rule falls back to 90 s before the end:
        // 2700000 - 90000 = 2610000 ms, or 43:30.
        QTest::newRow("créditos a 10:00 ignorados, 43:29") << 10 * m << 43 * m + 29999 << false;
        QTest::newRow("créditos a 10:00 ignorados, 43:30") << 10 * m << 43 * m + 30000 << true;
        QTest::newRow("sem créditos, 90 s antes") << -1LL << 43 * m + 30000 << true;
        // At the end itself the prompt is gone, so the range is open at that side.
        QTest::newRow("no fim") << -1LL << 45 * m << false;
        // Credits placed at the end count as absent, which gives the 90 s rule. Taken as real,
        // they would delay the prompt until 44:40 and this row would fail.
        QTest::newRow("créditos no fim não contam") << 45 * m << 43 * m + 30000 << true;
    }
    void proximoEpisodio() {
        QFETCH(qint64, creditosMs);
        QFETCH(qint64, posicaoMs);
        QFETCH(bool, mostrar);
        const auto creditos = creditosMs < 0 ? std::nullopt : std::optional(ms(creditosMs));
        QCOMPARE(deveMostrarProximoEpisodio(Duracao(minutes(45)), creditos, ms(posicaoMs)), mostrar);
        // Without a known duration there is no prompt, whatever the credits and position of the
        // row.
        QVERIFY(!deveMostrarProximoEpisodio(Duracao(0), creditos, ms(posicaoMs)));
    }

    void restantesNaTemporada() {
        const TemporadasSerie s = serie({6, 2});
        // The number is given near the end of the season: after episode 1 of 6 five remain and
        // there is none, while after episode 3 the three that remain are counted.
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(1, 1)), std::nullopt);
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(1, 3)), std::optional(3));
        // The last episode gives 0, which is a real answer and differs from the empty optional.
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(1, 6)), std::optional(0));
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(2, 1)), std::optional(1));
        // A season or episode that the series does not hold gives no number, not 0.
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(3, 1)), std::nullopt);
        QCOMPARE(episodiosRestantesNaTemporada(s, ep(1, 9)), std::nullopt);
    }

    void ofertaSalto_data() {
        QTest::addColumn<bool>("aTocar");
        QTest::addColumn<bool>("introUsada");
        QTest::addColumn<bool>("resumoUsado");
        QTest::addColumn<qint64>("posicaoMs");
        QTest::addColumn<int>("tipo"); // -1: none
        // The position lies inside the intro, so being paused is the one reason there is no offer.
        QTest::newRow("parado") << false << false << false << 70000LL << -1;
        QTest::newRow("na intro") << true << false << false << 70000LL << int(TipoSalto::intro);
        // The intro starts at 60000 ms and its offer opens 10 s earlier, at 50000. The summary has
        // ended at 30000, so the two do not compete here.
        QTest::newRow("10 s antes da intro") << true << false << false << 50000LL << int(TipoSalto::intro);
        QTest::newRow("intro usada") << true << true << false << 70000LL << -1;
        QTest::newRow("no resumo") << true << false << false << 5000LL << int(TipoSalto::resumo);
        QTest::newRow("resumo usado") << true << false << true << 5000LL << -1;
        // The end is exclusive: at 90000 there is nothing left to skip.
        QTest::newRow("no fim da intro") << true << false << false << 90000LL << -1;
    }
    void ofertaSalto() {
        QFETCH(bool, aTocar);
        QFETCH(bool, introUsada);
        QFETCH(bool, resumoUsado);
        QFETCH(qint64, posicaoMs);
        QFETCH(int, tipo);
        const SegmentoSalto intro{milliseconds(60000), milliseconds(90000)};
        const SegmentoSalto resumo{milliseconds(0), milliseconds(30000)};
        const auto o = escolherOfertaSalto(aTocar, intro, introUsada, ms(posicaoMs), resumo, resumoUsado);
        QCOMPARE(o ? int(o->tipo) : -1, tipo);
        if (o) {
            // The jump lands on the end of the offered segment: 90 s for the intro, 30 s for the
            // summary.
            QCOMPARE(o->alvo, Duracao(o->tipo == TipoSalto::intro ? intro.fim : resumo.fim));
        }
    }

    void menuOpcoes_data() {
        QTest::addColumn<TipoReproducao>("tipo");
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::addColumn<bool>("seguinte");
        QTest::addColumn<bool>("intro");
        QTest::addColumn<int>("fontes");
        QTest::addColumn<QString>("entradas");
        QTest::addColumn<QString>("definicoes");
        // The run that all five expected menus share in the middle; each has entries both before
        // and after it.
        const QString fimComum = QStringLiteral("qualidade,audioLegendas,aspeto");
        // A live channel has no pause, restart or speed entry, and its settings drop both seek
        // options.
        QTest::newRow("canal") << TipoReproducao::canal << ClasseAparelho::desktop << false << false << 0
                               << QStringLiteral("recarregar,favorito,") + fimComum + QStringLiteral(",definicoes,informacao")
                               << QStringLiteral("buffer,qualidade,tamanhoLegenda,posicaoLegenda,corLegenda,fundoLegenda");
        QTest::newRow("filme no desktop")
            << TipoReproducao::filme << ClasseAparelho::desktop << false << false << 1
            << QStringLiteral("alternarPausa,ecraInteiro,recomecar,") + fimComum +
                   QStringLiteral(",velocidade,definicoes,informacao")
            << QStringLiteral("seek,seekBarra,buffer,qualidade,tamanhoLegenda,posicaoLegenda,corLegenda,fundoLegenda");
        // The second source adds "fonte" between speed and settings. The settings list equals the
        // desktop one, "seekBarra" included.
        QTest::newRow("filme com duas fontes na TV")
            << TipoReproducao::filme << ClasseAparelho::tv << false << false << 2
            << QStringLiteral("alternarPausa,ecraInteiro,recomecar,") + fimComum +
                   QStringLiteral(",velocidade,fonte,definicoes,informacao")
            << QStringLiteral("seek,seekBarra,buffer,qualidade,tamanhoLegenda,posicaoLegenda,corLegenda,fundoLegenda");
        // The phone is the one class here with the rotation lock, and it loses "alternarPausa" and
        // "seekBarra", as the tablet does.
        QTest::newRow("episódio no telemóvel")
            << TipoReproducao::episodio << ClasseAparelho::telemovel << true << true << 1
            << QStringLiteral("proximoEpisodio,ecraInteiro,recomecar,saltarIntro,episodios,bloqueioRotacao,") +
                   fimComum + QStringLiteral(",velocidade,definicoes,informacao")
            << QStringLiteral("seek,buffer,qualidade,tamanhoLegenda,posicaoLegenda,corLegenda,fundoLegenda");
        QTest::newRow("último episódio sem intro no tablet")
            << TipoReproducao::episodio << ClasseAparelho::tablet << false << false << 1
            << QStringLiteral("ecraInteiro,recomecar,episodios,") + fimComum +
                   QStringLiteral(",velocidade,definicoes,informacao")
            << QStringLiteral("seek,buffer,qualidade,tamanhoLegenda,posicaoLegenda,corLegenda,fundoLegenda");
    }
    void menuOpcoes() {
        QFETCH(TipoReproducao, tipo);
        QFETCH(ClasseAparelho, classe);
        QFETCH(bool, seguinte);
        QFETCH(bool, intro);
        QFETCH(int, fontes);
        QFETCH(QString, entradas);
        QFETCH(QString, definicoes);
        ContextoMenuPlayer c;
        c.tipo = tipo;
        c.classe = classe;
        c.temEpisodioSeguinte = seguinte;
        // Both "known" flags stay true for all rows. The film and episode rows still expect no
        // "favorito", so the kind of playback matters as well as the flag.
        c.tituloConhecido = true;
        c.temIntro = intro;
        c.canalConhecido = true;
        c.numeroFontes = fontes;
        const auto lista = entradasMenuPlayer(c);
        QCOMPARE(nomes(lista), entradas);
        // The quick actions lead, and only they carry the level-1 flag.
        bool aindaPrimeiro = true;
        for (EntradaMenuPlayer e : lista) {
            // Once an entry without the flag has passed, a later one that has it fails the check
            // below.
            if (!eEntradaPrimeiroNivel(e)) {
                aindaPrimeiro = false;
            }
            QVERIFY(!eEntradaPrimeiroNivel(e) || aindaPrimeiro);
        }
        // The first argument is true for films and episodes. The TV row expects the desktop list,
        // so eClasseDesktop has to give the same answer for both classes.
        QCOMPARE(nomes(opcoesMenuDefinicoes(tipo != TipoReproducao::canal, eClasseDesktop(classe))), definicoes);
    }

    void canalSemRegistoNaoTemFavorito() {
        ContextoMenuPlayer c;
        c.tipo = TipoReproducao::canal;
        // canalConhecido is left at its default on purpose of this check: the favourite entry must
        // stay out until the channel is declared known.
        QVERIFY(!entradasMenuPlayer(c).contains(EntradaMenuPlayer::favorito));
        c.tipo = TipoReproducao::episodio;
        c.tituloConhecido = false;
        // An intro is not enough. With the title unknown the skip entry is left out, whereas the
        // phone row above has both and shows it.
        c.temIntro = true;
        QVERIFY(!entradasMenuPlayer(c).contains(EntradaMenuPlayer::saltarIntro));
    }

    void aspetoDaUmaVolta() {
        Aspeto a = Aspeto::automatico;
        QList<Aspeto> vistos;
        // Four steps are one full turn, so the last value must be the one the loop started from.
        for (int i = 0; i < 4; ++i) {
            a = aspetoSeguinte(a);
            vistos << a;
        }
        QCOMPARE(vistos, (QList<Aspeto>{Aspeto::dezasseisPorNove, Aspeto::quatroPorTres, Aspeto::preencher,
                                         Aspeto::automatico}));
        QCOMPARE(ajusteDoAspeto(Aspeto::automatico).modo, AjusteAspeto::Modo::conter);
        QCOMPARE(ajusteDoAspeto(Aspeto::preencher).modo, AjusteAspeto::Modo::cobrir);
        // The ratio is dereferenced without a test, so the two fixed aspects must carry one.
        QCOMPARE(*ajusteDoAspeto(Aspeto::quatroPorTres).razao, 4.0 / 3.0);
        QCOMPARE(*ajusteDoAspeto(Aspeto::dezasseisPorNove).razao, 16.0 / 9.0);
    }

    void gestos() {
        // The left edge includes 64 and ends before 65. The right one mirrors it and begins at
        // 1280 - 64 = 1216.
        QCOMPARE(bordaDoToque(64, 1280), BordaGesto::esquerda);
        QCOMPARE(bordaDoToque(65, 1280), BordaGesto::nenhuma);
        QCOMPARE(bordaDoToque(1216, 1280), BordaGesto::direita);
        // A drag acts by distance or by speed: 48 is far enough at rest, 47 at speed 600 is not,
        // and 601 is fast enough for a distance of 10.
        QVERIFY(arrastoHorizontalAge(BordaGesto::esquerda, 48, 0));
        QVERIFY(!arrastoHorizontalAge(BordaGesto::esquerda, 47, 600));
        QVERIFY(arrastoHorizontalAge(BordaGesto::esquerda, 10, 601));
        // From the right edge the drag must go left, so the same 48 with a positive sign does
        // nothing.
        QVERIFY(arrastoHorizontalAge(BordaGesto::direita, -48, 0));
        QVERIFY(!arrastoHorizontalAge(BordaGesto::direita, 48, 0));
        QVERIFY(!arrastoHorizontalAge(BordaGesto::nenhuma, 500, 5000));
        // Up is negative and gives +1. The step starts at a distance of 80, or at a speed of 901
        // with a short drag.
        QCOMPARE(passoArrastoVertical(-79, 0), 0);
        QCOMPARE(passoArrastoVertical(-80, 0), 1);
        QCOMPARE(passoArrastoVertical(80, 0), -1);
        QCOMPARE(passoArrastoVertical(-10, -901), 1);
        QCOMPARE(passoArrastoVertical(10, 901), -1);
        QCOMPARE(ladoDuploToque(100, 900), -1);
        QCOMPARE(ladoDuploToque(450, 900), 0);
        QCOMPARE(ladoDuploToque(800, 900), 1);
        // With a width of 0 there are no sides to tell apart, so the tap counts as the middle.
        QCOMPARE(ladoDuploToque(800, 0), 0);
    }
};

// Runs the slots under a QCoreApplication, without a window system. The moc file included after it
// is needed because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TesteRegrasSobPedido)
#include "teste_regras_sob_pedido.moc"
