// The player screen's opening on its own, without a catalogue or an engine:
// which address a channel, film or episode plays (the chosen live variant, the
// chosen film source, a trimmed address) and the "no source" error for an
// address that is missing, relative or malformed.
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/abertura_player.h"

#include "aguardar.h"

#include <QTest>

using namespace zuna;

// Drives the player's opening step through a table of cases, each run on a fresh bench that holds
// the playback record and collects the errors raised. A row fills the record for a channel, film
// or episode, then the resolved address is compared before the opening runs and its errors and
// open state are checked. The metatype declaration lets the playback kind travel as a column of
// that table.
Q_DECLARE_METATYPE(zuna::TipoReproducao)

namespace {
// The references are shorthand for fields of the bench's own `reproducao`, so it must be declared
// before them, just as `agenda` must come before `p`. The callbacks capture `this`, so a bench has
// to stay where it was built.
struct Banca {
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    TipoReproducao &tipo = reproducao.tipo;
    CanalPtr &canal = reproducao.canal;
    TituloPtr &titulo = reproducao.titulo;
    std::optional<Episodio> &episodio = reproducao.episodio;
    std::optional<QString> variante;
    std::optional<int> &indiceFonte = reproducao.indiceFonte;
    QStringList erros;
    AgendaPrazos agenda;
    AberturaPlayer p{agenda};

    Banca() {
        AberturaPlayer::Ligacoes l;
        l.servicos = &servicos;
        l.reproducao = &reproducao;
        // Read when called, so a test can set `variante` after the bench is built.
        l.varianteEscolhida = [this] { return variante; };
        // The error arrives as a function of the translations; turning it into text here lets a
        // test compare plain strings.
        l.erro = [this](const ResumoPlayer::Erro &erro) { erros << erro(localizacoesPredefinidas()); };
        p.definirLigacoes(std::move(l));
    }
};
} // namespace

class TesteAberturaPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The record's address, as the engine gets it; "" where there is none to
    // play, which shows the error and leaves the screen unopened.
    void enderecoDoQueToca_data() {
        // For a film, `url` holds a space-separated list of sources; an empty `variante` means
        // none chosen.
        QTest::addColumn<TipoReproducao>("tipo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("variante");
        QTest::addColumn<int>("indiceFonte");
        QTest::addColumn<QString>("esperado");
        const auto canal = TipoReproducao::canal;
        const auto filme = TipoReproducao::filme;
        const auto episodio = TipoReproducao::episodio;
        QTest::newRow("canal") << canal << "http://c/1.ts" << "" << 0 << "http://c/1.ts";
        QTest::newRow("variante escolhida")
            << canal << "http://c/1.ts" << "http://c/1-hd.m3u8" << 0 << "http://c/1-hd.m3u8";
        QTest::newRow("espaços à volta") << canal << "  http://c/1.ts \n" << "" << 0 << "http://c/1.ts";
        QTest::newRow("vazio") << canal << "   " << "" << 0 << "";
        QTest::newRow("sem esquema") << canal << "c/1.ts" << "" << 0 << "";
        // Trimming only touches the ends, so the space inside the host remains and the address is
        // refused.
        QTest::newRow("mal formado") << canal << "http://c d/1.ts" << "" << 0 << "";
        QTest::newRow("filme, segunda fonte") << filme << "http://f/a.mp4 http://f/b.mp4" << "" << 1
                                               << "http://f/b.mp4";
        // An index past the end falls back to the last source: 7 with two sources plays the
        // second.
        QTest::newRow("filme, fonte a mais") << filme << "http://f/a.mp4 http://f/b.mp4" << "" << 7
                                              << "http://f/b.mp4";
        QTest::newRow("filme, variante ignorada")
            << filme << "http://f/a.mp4" << "http://c/1-hd.m3u8" << 0 << "http://f/a.mp4";
        QTest::newRow("episódio") << episodio << "http://s/1x2.mkv" << "" << 0 << "http://s/1x2.mkv";
        QTest::newRow("episódio por carregar") << episodio << "" << "" << 0 << "";
    }
    void enderecoDoQueToca() {
        QFETCH(TipoReproducao, tipo);
        QFETCH(QString, url);
        QFETCH(QString, variante);
        QFETCH(int, indiceFonte);
        QFETCH(QString, esperado);
        Banca b;
        b.tipo = tipo;
        b.indiceFonte = indiceFonte;
        if (!variante.isEmpty()) {
            b.variante = variante;
        }
        if (tipo == TipoReproducao::canal) {
            auto c = std::make_shared<Canal>();
            c->id = QStringLiteral("c1");
            c->url = url;
            b.canal = c;
        } else if (tipo == TipoReproducao::filme) {
            auto t = std::make_shared<Titulo>();
            t->id = QStringLiteral("f1");
            t->fontesUrl = url.split(QLatin1Char(' '));
            b.titulo = t;
        } else if (!url.isEmpty()) {
            Episodio e;
            e.chave = QStringLiteral("s1e2");
            e.url = url;
            b.episodio = e;
        }

        const std::optional<QUrl> endereco = b.p.enderecoAtual();
        // No address becomes a null string, which compares equal to the row's "".
        QCOMPARE(endereco ? endereco->toString() : QString(), esperado);

        teste::aguardar(b.p.abrirConteudo());
        const QStringList erros =
            esperado.isEmpty() ? QStringList{localizacoesPredefinidas().semFonteParaReproduzir()} : QStringList{};
        // Comparing the whole list also catches an error reported twice, or one raised beside a
        // playable address.
        QCOMPARE(b.erros, erros);
        QCOMPARE(b.p.aberto(), !esperado.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteAberturaPlayer)
#include "teste_abertura_player.moc"
