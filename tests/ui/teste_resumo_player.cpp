// What the player screen's texts say of what plays, without a catalogue or a
// player: the record, the visible sources and the snapshot made by hand. The
// live summary (number, source only among two or more, programme titles with
// "—" as none), the film's and the episode's, and the video tags.
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "player/info_video.h"
#include "ui/player/resumo_player.h"

#include <QTest>

using namespace zuna;

namespace {
// The rows take their expected texts from the default localisation, so they hold no second copy of
// the wording.
const AppLocalizations &m() {
    return localizacoesPredefinidas();
}

// A bench around one ResumoPlayer. The context points at the members and its lambdas capture this,
// so a copied or moved Banca would still read the old one; each test makes its own and keeps it in
// place.
struct Banca {
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    // This and the references below are short names into reproducao: setting b.tipo or b.canal
    // changes the record that r reads through its pointer.
    TipoReproducao &tipo = reproducao.tipo;
    CanalPtr &canal = reproducao.canal;
    TituloPtr &titulo = reproducao.titulo;
    std::optional<Episodio> &episodio = reproducao.episodio;
    InstantaneoPlayer &atual = reproducao.atual;
    QList<std::pair<QString, QString>> fontes;
    std::optional<QString> variante;
    // Must stay the last member. Members are initialised in declaration order, and contexto()
    // takes the address of those above.
    ResumoPlayer r{contexto()};

    ResumoPlayer::Contexto contexto() {
        ResumoPlayer::Contexto c;
        c.servicos = &servicos;
        c.reproducao = &reproducao;
        // One id has a number, the one canal() gives its record. Any other gets the empty
        // optional, not 0.
        c.numeroCanal = [](const QString &id) {
            return id == QLatin1String("cf1:7") ? std::optional(7) : std::nullopt;
        };
        // Read through this at each call, so a test can fill fontes and variante after r has been
        // built.
        c.fontesVisiveis = [this] { return fontes; };
        c.varianteEscolhida = [this] { return variante; };
        return c;
    }
};

CanalPtr canal(const QString &agora, const QString &depois) {
    auto c = std::make_shared<Canal>();
    c->id = QStringLiteral("cf1:7");
    c->name = QStringLiteral("Sete");
    c->cat = QStringLiteral("Notícias");
    c->url = QStringLiteral("http://a/sete.m3u8");
    c->logo = QStringLiteral("http://a/sete.png");
    c->now = agora;
    c->next = depois;
    // A second variant with its own id and url. The row that chooses this url expects the source
    // line to change from "Um" to "Dois".
    VarianteCanal daOutra;
    daOutra.id = QStringLiteral("cf2:7");
    daOutra.url = QStringLiteral("http://b/sete.m3u8");
    c->variantes = {daOutra};
    return c;
}
} // namespace

// Each test fills a Banca by hand, asks r for a summary and compares its texts. The summary is a
// value, so changing the record afterwards calls for a new one.
class TesteResumoPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canalAoVivo_data() {
        QTest::addColumn<QString>("agora");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<int>("numeroFontes");
        QTest::addColumn<std::optional<QString>>("variante");
        QTest::addColumn<QString>("linhaFonte");
        QTest::addColumn<QString>("textoDepois");
        const QString cat = QStringLiteral("Notícias");
        const QString jornal = QStringLiteral("Jornal");
        // With one visible source its name would tell nothing, so the line is the category alone;
        // from two on the name comes first, as in "Um • Notícias".
        QTest::newRow("uma fonte") << "Manhã" << jornal << 1 << std::optional<QString>() << cat
                                   << m().aSeguirTitulo(jornal);
        QTest::newRow("duas fontes") << "Manhã" << jornal << 2 << std::optional<QString>()
                                     << QStringLiteral("Um • ") + cat << m().aSeguirTitulo(jornal);
        // The record's own url is unchanged. It is the chosen variant that decides which source is
        // named.
        QTest::newRow("variante de outra fonte")
            << "Manhã" << jornal << 2 << std::optional<QString>(QStringLiteral("http://b/sete.m3u8"))
            << QStringLiteral("Dois • ") + cat << m().aSeguirTitulo(jornal);
        // A dash as the next programme means none, so the text is empty instead of announcing "—".
        // The row after it expects the same of an empty title.
        QTest::newRow("sem seguinte")
            << "Manhã" << QStringLiteral("—") << 1 << std::optional<QString>() << cat << QString();
        QTest::newRow("sem programas") << ""
                                       << "" << 1 << std::optional<QString>() << cat << QString();
    }
    void canalAoVivo() {
        QFETCH(QString, agora);
        QFETCH(QString, depois);
        QFETCH(int, numeroFontes);
        QFETCH(std::optional<QString>, variante);
        QFETCH(QString, linhaFonte);
        QFETCH(QString, textoDepois);
        Banca b;
        b.canal = canal(agora, depois);
        b.fontes = {{QStringLiteral("f1"), QStringLiteral("Um")},
                    {QStringLiteral("f2"), QStringLiteral("Dois")}};
        // Keeps the first numeroFontes sources, so 1 leaves just "Um" visible.
        b.fontes = b.fontes.mid(0, numeroFontes);
        b.variante = variante;
        const ResumoReproducao r = b.r.resumo();
        QCOMPARE(r.titulo, QStringLiteral("Sete"));
        QCOMPARE(r.textoNumeroCanal(), QStringLiteral("7"));
        QCOMPARE(r.logo, QStringLiteral("http://a/sete.png"));
        QCOMPARE(r.linhaFonte(), linhaFonte);
        QCOMPARE(r.agora, agora);
        QCOMPARE(r.textoDepois, textoDepois);
        QCOMPARE(b.r.programaAtual(), agora);
        // The film or series title stays empty for a channel, although the summary's own titulo
        // holds the channel name.
        QVERIFY(b.r.titulo().isEmpty());
        QVERIFY(r.rotuloEpisodio.isEmpty());
    }

    void semRegisto_data() {
        // The enum travels as an int and is cast back in semRegisto(), so no metatype has to be
        // declared for it here.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        // With neither channel nor title in the record, the kind of playback picks the fallback
        // text.
        QTest::newRow("canal") << int(TipoReproducao::canal) << m().canalSemNome();
        QTest::newRow("filme") << int(TipoReproducao::filme) << m().semTitulo();
        QTest::newRow("episódio") << int(TipoReproducao::episodio) << m().semTitulo();
    }
    void semRegisto() {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        Banca b;
        b.tipo = static_cast<TipoReproducao>(tipo);
        const ResumoReproducao r = b.r.resumo();
        QCOMPARE(r.titulo, titulo);
        // The missing parts come out as empty texts; an absent channel must not show a number such
        // as 0.
        QVERIFY(r.textoNumeroCanal().isEmpty());
        QVERIFY(r.linhaFonte().isEmpty());
        QVERIFY(r.segundaLinha().isEmpty());
    }

    void filmeEEpisodio() {
        Banca b;
        auto t = std::make_shared<Titulo>();
        t->title = QStringLiteral("A Série");
        b.titulo = t;
        b.tipo = TipoReproducao::episodio;
        Episodio e;
        e.temporada = 2;
        e.numero = 5;
        e.titulo = QStringLiteral("O regresso");
        b.episodio = e;
        ResumoReproducao r = b.r.resumo();
        QCOMPARE(r.titulo, QStringLiteral("A Série"));
        // Built from temporada 2 and numero 5, with a space, unlike the closed "T2E5" form used
        // for keys.
        QCOMPARE(r.rotuloEpisodio, QStringLiteral("T2 E5"));
        QCOMPARE(r.tituloEpisodio, QStringLiteral("O regresso"));
        QVERIFY(r.segundaLinha().isEmpty());
        // The episode is still set in the record. The empty label and episode title below
        // therefore prove that the kind decides, not what was left behind.
        b.tipo = TipoReproducao::filme;
        r = b.r.resumo();
        QCOMPARE(b.r.titulo(), QStringLiteral("A Série"));
        QVERIFY(r.rotuloEpisodio.isEmpty());
        QVERIFY(r.tituloEpisodio.isEmpty());
    }

    void etiquetasDoVideo_data() {
        QTest::addColumn<bool>("comInfo");
        QTest::addColumn<bool>("hdr");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("sem informação") << false << false << QStringList{};
        // The tags are derived from the height, 1080, and from the type "video/avc", shown as
        // "H.264". HDR goes in front of both.
        QTest::newRow("sdr") << true << false << QStringList{"1080p", "H.264"};
        QTest::newRow("hdr primeiro") << true << true << QStringList{"HDR", "1080p", "H.264"};
    }
    void etiquetasDoVideo() {
        QFETCH(bool, comInfo);
        QFETCH(bool, hdr);
        QFETCH(QStringList, esperadas);
        Banca b;
        // Otherwise info stays an empty optional, which must give no tags at all and a summary
        // without video information.
        if (comInfo) {
            InfoVideo i;
            i.largura = 1920;
            i.altura = 1080;
            i.mimeVideo = QStringLiteral("video/avc");
            i.hdr = hdr;
            b.atual.info = i;
        }
        QCOMPARE(b.r.etiquetasVideo(), esperadas);
        QCOMPARE(b.r.resumo().infoVideo.has_value(), comInfo);
    }
};

// The texts are built without any screen, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TesteResumoPlayer)
#include "teste_resumo_player.moc"
