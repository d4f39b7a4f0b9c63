// The title page's rules over plain records: age tags, episode durations and
// "new" marks, initials, the cast list, quality tags from real release names,
// the season the page opens on, the actions shown and the options of both
// source pickers; the trailer page's video id and keys.
#include "titulos_teste.h"

#include "ui/browse/estado_ecra_trailer.h"
#include "ui/browse/regras_detalhe.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// The key is season and episode joined by "x", such as "3x3". The progress records in the tests
// below look episodes up by this same form, so the two must change together. The added time stays
// unset, which the badge test relies on for its row without a date.
Episodio episodio(int temporada, int numero) {
    Episodio e;
    e.temporada = temporada;
    e.numero = numero;
    e.chave = QStringLiteral("%1x%2").arg(temporada).arg(numero);
    return e;
}

// Three seasons of four episodes, keys "1x1" to "3x4". Seasons and episodes are numbered from 1
// but sit in their lists from 0, so an expected index of 2 means season 3 or episode 3.
TemporadasSerie tresTemporadas() {
    TemporadasSerie s;
    for (int t = 1; t <= 3; ++t) {
        Temporada temporada{t, {}};
        for (int n = 1; n <= 4; ++n) {
            temporada.episodios << episodio(t, n);
        }
        s.temporadas << temporada;
    }
    return s;
}

ProgressoEpisodios progresso(QHash<QString, double> fracoes, QSet<QString> vistos, QStringList recentes) {
    ProgressoEpisodios p;
    p.fracao = [fracoes](const QString &k) { return fracoes.value(k, 0.0); };
    p.visto = [vistos](const QString &k) { return vistos.contains(k); };
    p.recentes = std::move(recentes);
    return p;
}

// Flattens each option to "value|label|detail|group", so that one list comparison checks contents
// and order together. A missing detail or group becomes empty text: "2|Filme 720p|720p|" ends in a
// bar because it has no group. An absent value and an empty one therefore look the same here.
QStringList rotulos(const std::vector<OpcaoFonte> &o) {
    QStringList r;
    for (const OpcaoFonte &x : o) {
        r << x.valor.toString() + u'|' + x.rotulo + u'|' + x.detalhe.value_or(QString()) + u'|' +
                 x.grupo.value_or(QString());
    }
    return r;
}

} // namespace

class TesteRegrasDetalhe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idadesDuracoesEIniciais() {
        // An unknown rating gives empty text, not the rating itself.
        QCOMPARE(rotuloIdade(QStringLiteral("L")), QStringLiteral("Livre"));
        QCOMPARE(rotuloIdade(QStringLiteral("16")), QStringLiteral("+16"));
        QCOMPARE(rotuloIdade(QStringLiteral("TV-MA")), QStringLiteral("+17"));
        QCOMPARE(rotuloIdade(QStringLiteral("Unrated")), QString());
        // Hours appear from 60 minutes on and the minutes are not padded: 65 gives "1h 5m", and 60
        // keeps its "0m".
        QCOMPARE(duracaoEpisodio(std::chrono::minutes(59)), QStringLiteral("59m"));
        QCOMPARE(duracaoEpisodio(std::chrono::minutes(60)), QStringLiteral("1h 0m"));
        QCOMPARE(duracaoEpisodio(std::chrono::minutes(65)), QStringLiteral("1h 5m"));
        QCOMPARE(duracaoEpisodio(std::nullopt), QString());
        // The first and last words count, the middle one is skipped and runs of spaces are
        // ignored. A single name gives one letter, upper-cased with its accent; blank text gives
        // "?".
        QCOMPARE(iniciaisCartaoPessoa(QStringLiteral("  ana  maria   silva ")), QStringLiteral("AS"));
        QCOMPARE(iniciaisCartaoPessoa(QStringLiteral("élio")), QStringLiteral("É"));
        QCOMPARE(iniciaisCartaoPessoa(QStringLiteral("   ")), QStringLiteral("?"));
    }

    // The badge of an episode card: new for fewer than 15 whole days after it
    // was added, never once seen; episode 1 opens a new season.
    void episodioNovoAte15Dias_data() {
        QTest::addColumn<int>("numero");
        // Seconds since it was added; -1: no time added.
        QTest::addColumn<qint64>("haSegundos");
        QTest::addColumn<bool>("visto");
        // The badge's message key; empty: no badge.
        QTest::addColumn<QString>("selo");
        // The 64-bit type carries over to the products below, so they match the qint64 column;
        // QTest requires each value streamed into a row to have its column's type.
        constexpr qint64 dia = 86400;
        QTest::newRow("sem data") << 2 << qint64(-1) << false << "";
        QTest::newRow("acabado de chegar") << 2 << qint64(0) << false << "episodioNovo";
        // 15 × 86400 − 3600 = 1,292,400 s is still 14 whole days, so the badge shows; one hour
        // later, at 1,296,000 s, it is gone.
        QTest::newRow("14 dias e 23 horas") << 2 << 15 * dia - 3600 << false << "episodioNovo";
        QTest::newRow("15 dias certos") << 2 << 15 * dia << false << "";
        QTest::newRow("16 dias") << 2 << 16 * dia << false << "";
        QTest::newRow("recente mas visto") << 2 << qint64(3600) << true << "";
        QTest::newRow("14 dias e 23 horas visto") << 2 << 15 * dia - 3600 << true << "";
        QTest::newRow("primeiro de temporada") << 1 << 2 * dia << false << "novaTemporada";
        QTest::newRow("primeiro no limite") << 1 << 15 * dia - 3600 << false << "novaTemporada";
        QTest::newRow("primeiro antigo") << 1 << 15 * dia << false << "";
        QTest::newRow("primeiro visto") << 1 << 2 * dia << true << "";
        // Episode 10 gets the ordinary mark: the new-season one is for number 1 itself, not for a
        // number that starts with 1.
        QTest::newRow("decimo") << 10 << 2 * dia << false << "episodioNovo";
    }
    void episodioNovoAte15Dias() {
        QFETCH(int, numero);
        QFETCH(qint64, haSegundos);
        QFETCH(bool, visto);
        QFETCH(QString, selo);
        // A fixed moment in UTC keeps the limit rows exact to the second, whatever the machine's
        // clock or time zone.
        const QDateTime agora(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
        Episodio e = episodio(1, numero);
        // Zero is a real time, equal to the present moment; a negative value leaves the episode
        // without one.
        if (haSegundos >= 0) {
            e.adicionado = agora.addSecs(-haSegundos);
        }
        QCOMPARE(seloNovidadeEpisodio(e, agora, visto).value_or(QString()), selo);
    }

    // "p:rui" is both actor and director and keeps only his place among the actors;
    // "p:desconhecido" has no person record and is dropped; the directors come after the actors.
    void elencoComRealizadorUmaVez() {
        auto t = std::make_shared<Titulo>(*criarTitulo({.id = "f"}));
        DetalhesTitulo d = t->detalhes();
        d.atores = {"p:ana", "p:desconhecido", "p:rui"};
        d.realizadores = {"p:rui", "p:eva"};
        // The lists above were set on a copy of the details, so they reach the title only through
        // this call.
        t->definirDetalhes(d);
        QMap<QString, InfoPessoa> pessoas;
        for (const char *k : {"p:ana", "p:rui", "p:eva"}) {
            InfoPessoa p;
            p.nome = QString::fromLatin1(k).mid(2);
            pessoas.insert(QString::fromLatin1(k), p);
        }
        QStringList chaves;
        for (const EntradaElenco &e : listaElenco(*t, pessoas)) {
            chaves << e.chave;
        }
        QCOMPARE(chaves, (QStringList{"p:ana", "p:rui", "p:eva"}));
    }

    // Different spellings end in one tag: 2160p and 4k both read as UHD, HDCAM as CAM, Dublado as
    // DUAL. A name without any tag gives an empty list, which joins to empty text.
    void etiquetasDeLancamentos_data() {
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("etiquetas");
        QTest::newRow("remux dublado") << "Filme.2160p.REMUX.Dublado" << "UHD · REMUX · DUAL";
        QTest::newRow("web-dl leg") << "Filme 1080p WEB-DL LEG" << "1080p · WEB-DL · LEG";
        QTest::newRow("hdcam") << "Filme HDCAM" << "CAM";
        QTest::newRow("4k") << "Filme 4k" << "UHD";
        QTest::newRow("nacional") << "Filme 720p NAC" << "720p · NAC";
        QTest::newRow("nada") << "Filme" << "";
    }
    void etiquetasDeLancamentos() {
        QFETCH(QString, rotulo);
        QFETCH(QString, etiquetas);
        QCOMPARE(formatarEtiquetasQualidade(lerEtiquetasQualidade(rotulo)).join(QStringLiteral(" · ")), etiquetas);
    }

    void temporadaAoAbrir() {
        const TemporadasSerie s = tresTemporadas();
        // Resuming an episode of the third season: that season, that episode first.
        SelecaoTemporada r = escolherTemporadaInicial(s, progresso({{"3x3", 0.4}}, {}, {"3x3"}));
        // Indices, not numbers: "3x3" is season index 2, episode index 2.
        QCOMPARE(r.temporada, 2);
        QCOMPARE(r.episodio, 2);
        // The first season watched to the end: the next episode opens the second.
        QHash<QString, double> primeira;
        // The season counts as watched through the fractions alone, as the set of seen episodes
        // stays empty. After "1x4", its last episode, comes "2x1", at indices 1 and 0.
        for (const Episodio &e : s.temporadas[0].episodios) {
            primeira.insert(e.chave, 1.0);
        }
        r = escolherTemporadaInicial(s, progresso(primeira, {}, {"1x4"}));
        QCOMPARE(r.temporada, 1);
        QCOMPARE(r.episodio, 0);
        // With no seasons the index is still 0, so a caller must check that the list has entries
        // before using it.
        r = escolherTemporadaInicial(TemporadasSerie{}, progresso({}, {}, {}));
        QCOMPARE(r.temporada, 0);
    }

    void acoesMostradas() {
        // Both limits are outside: exactly 0.02 has not started yet, and 0.95 already counts as
        // finished.
        QVERIFY(!emCurso(0.02));
        QVERIFY(emCurso(0.021));
        QVERIFY(!emCurso(0.95));
        auto tipos = [](const EstadoAcoesDetalhe &e) { return acoesDetalhe(e).size(); };
        QCOMPARE(tipos({}), size_t(5));
        // A series with one visible source: no sources button; a film never.
        QCOMPARE(tipos({.serie = true, .fontesSerieVisiveis = 1}), size_t(5));
        QCOMPARE(tipos({.serie = false, .fontesSerieVisiveis = 3}), size_t(5));
        // The five basic actions plus trailer, sources and a new draw make eight. The trailer
        // comes right after the basic five and the new draw closes the row.
        const auto todas = acoesDetalhe({.serie = true, .temTrailer = true, .fontesSerieVisiveis = 2,
                                         .ultimoSorteado = true});
        QCOMPARE(todas.size(), size_t(8));
        QCOMPARE(todas.back(), TipoAcaoDetalhe::sortearOutro);
        QCOMPARE(todas[5], TipoAcaoDetalhe::trailer);
    }

    void fontesDoFilme() {
        auto t = std::make_shared<Titulo>();
        t->title = QStringLiteral("Filme");
        t->fontesUrl = {"u0", "u1", "u2", "u3"};
        // The three lists run in parallel by index. There is one label fewer than addresses, so
        // the copy at index 3 has none and takes the generic text, numbered from 1: "Fonte 4".
        t->fontesRotulos = {"Filme 1080p WEB-DL", "Filme HDCAM", "Filme 720p"};
        t->fontesOrigem = {"b", "a", "b", "c"};
        const QMap<QString, QString> nomes{{"a", "Painel A"}, {"b", "Painel B"}};
        auto semRotulo = [](int n) { return QStringLiteral("Fonte %1").arg(n); };
        // Grouped by origin, hidden sources left out, unnamed sources under the generic text.
        QCOMPARE(rotulos(opcoesFonteTitulo(*t, {"c"}, nomes, semRotulo, "Fontes")),
                 (QStringList{"1|Filme HDCAM|CAM|Painel A", "0|Filme 1080p WEB-DL|1080p · WEB-DL|Painel B",
                              "2|Filme 720p|720p|"}));
        // With "a" hidden, the copy from "c" is listed last; its origin has no name in the map, so
        // its group takes the fallback "Fontes".
        QCOMPARE(rotulos(opcoesFonteTitulo(*t, {"a"}, nomes, semRotulo, "Fontes")).last(),
                 QStringLiteral("3|Fonte 4||Fontes"));
        // Origins that do not match the copies: every copy, stored order, no groups.
        t->fontesOrigem = {"a", "b"};
        // Two origins for four copies cannot be paired, so hiding "a" and "b" has no effect here.
        QCOMPARE(rotulos(opcoesFonteTitulo(*t, {"a", "b"}, nomes, semRotulo, "Fontes")),
                 (QStringList{"0|Filme 1080p WEB-DL|1080p · WEB-DL|", "1|Filme HDCAM|CAM|", "2|Filme 720p|720p|",
                              "3|Fonte 4||"}));
    }

    void fontesDaSerie() {
        auto t = std::make_shared<Titulo>();
        t->title = QStringLiteral("Série 1080p");
        t->tipo = TipoTitulo::serie;
        // Parallel lists again: an option's value joins source and id from the same index, so
        // index 1 gives "a#8".
        t->alterarSeries().fontes = {"b", "a", "c"};
        t->alterarSeries().ids = {7, 8, 9};
        t->alterarSeries().rotulos = {"", "Série 2160p DUAL", "x"};
        // The result holds indices into those lists, not source names; "c" at index 2 is left out.
        QCOMPARE(fontesVisiveisDaSerie(*t, {"c"}), (QList<int>{0, 1}));
        // An empty label shows the title's name and the tags read from it.
        QCOMPARE(rotulos(opcoesFonteSerie(*t, {"c"}, {{"a", "A"}}, "Fontes")),
                 (QStringList{"a#8|Série 2160p DUAL|UHD · DUAL|A", "b#7|Série 1080p|1080p|Fontes"}));
        // With no choice made, the first source in stored order is current, "b#7", even though the
        // picker lists "a#8" first.
        QCOMPARE(fonteSerieAtual(*t, std::nullopt), QStringLiteral("b#7"));
        QCOMPARE(fonteSerieAtual(*t, QStringLiteral("a#8")), QStringLiteral("a#8"));
    }

    // A bare id is accepted only at eleven characters; a link must also be of a known form, so the
    // address on another site gives no id.
    void paginaTrailer_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("sem url") << "" << "";
        QTest::newRow("id de onze") << "dQw4w9WgXcQ" << "dQw4w9WgXcQ";
        QTest::newRow("dez caracteres") << "dQw4w9WgXc" << "";
        QTest::newRow("link curto") << "https://youtu.be/dQw4w9WgXcQ" << "dQw4w9WgXcQ";
        // An extracted id that is not eleven characters is not kept.
        QTest::newRow("embed curto demais") << "https://www.youtube.com/embed/abc" << "";
        QTest::newRow("outro site") << "https://example.org/v.mp4" << "";
    }
    void paginaTrailer() {
        QFETCH(QString, url);
        QFETCH(QString, id);
        EstadoEcraTrailer e;
        e.definirUrl(url);
        QCOMPARE(e.idVideo(), id);
    }
    void teclasTrailer() {
        // The player keys are consumed (there is no player); Up and Down pass on.
        for (const int tecla : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter,
                                Qt::Key_Select, Qt::Key_MediaTogglePlayPause}) {
            // True means the key was consumed and goes no further.
            QVERIFY(EstadoEcraTrailer::tratarTecla(tecla));
        }
        // Escape and Back are left alone too, so that whatever handles keys next can still act on
        // them.
        for (const int tecla : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Back}) {
            QVERIFY(!EstadoEcraTrailer::tratarTecla(tecla));
        }
    }
};

// Runs on a core application without a window system, so these tests need no display; the key
// codes above are plain enum values.
QTEST_GUILESS_MAIN(TesteRegrasDetalhe)
#include "teste_regras_detalhe.moc"
