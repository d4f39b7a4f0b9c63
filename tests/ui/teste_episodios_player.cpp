// The player's episodes sheet on its own, without a catalogue, a player or a
// sheet layer: seasons made by hand, a sheet answered by the test. The
// playing episode marked, what a choice plays, seasons loaded only when the
// screen has none, and nothing for a film or a screen being left.
#include "core/tarefas.h"
#include "ui/player/episodios_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;

namespace {
// The key doubles as the title and appears in the address, so episodio(1, 2) gives "s1e2" in all
// three; the tests then recognise an episode by that short string alone.
Episodio episodio(int temporada, int numero) {
    Episodio e;
    e.temporada = temporada;
    e.numero = numero;
    e.chave = QStringLiteral("s%1e%2").arg(temporada).arg(numero);
    e.titulo = e.chave;
    e.url = QStringLiteral("http://a/%1.mp4").arg(e.chave);
    return e;
}

// Two episodes in the first season and one in the second: the uneven sizes let a test tell the
// groups apart and mark an episode outside the first.
TemporadasSerie duasTemporadas() {
    TemporadasSerie t;
    t.temporadas = {Temporada{1, {episodio(1, 1), episodio(1, 2)}}, Temporada{2, {episodio(2, 1)}}};
    return t;
}

// The test bench around the player part. Several members are references into reproducao, so it
// must be declared before them, and writing b.tipo or b.temporadas changes the very state that p
// was given a pointer to. The links also capture this, so a Banca must stay where it was built: a
// copy's links would still act on the old one. p comes last and is therefore destroyed first,
// while all that its links point to still exists.
struct Banca {
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    TipoReproducao &tipo = reproducao.tipo;
    bool &libertado = reproducao.libertado;
    bool sairNaFolha = false;
    TituloPtr &titulo = reproducao.titulo;
    std::optional<Episodio> &aTocar = reproducao.episodio;
    TemporadasSerie &temporadas = reproducao.temporadas;
    // What the loader hands out; left empty, it stands for a series whose seasons can't be found.
    TemporadasSerie carregaveis;
    int cargas = 0;
    // The sheet's answer. With no value the sheet was dismissed, which is what a test gets unless
    // it sets one.
    std::optional<QVariant> resposta;
    QList<QList<GrupoFolha>> folhas;
    QVariant inicial;
    QString serie;
    // Saves and plays go into one list, so comparing it checks their order as well as their
    // number.
    QStringList feitos;
    EpisodiosPlayer p;

    // Starts from the case where everything is in place: s1e2 playing, seasons present, a series
    // title set. Each test then changes just what it is about.
    Banca() {
        tipo = TipoReproducao::episodio;
        aTocar = episodio(1, 2);
        temporadas = duasTemporadas();
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("serie1");
        t->title = QStringLiteral("A Série");
        titulo = t;
        EpisodiosPlayer::Ligacoes l;
        l.servicos = &servicos;
        l.reproducao = &reproducao;
        l.carregarTemporadas = [this]() -> QCoro::Task<TemporadasSerie> {
            ++cargas;
            // Returns a copy, so carregaveis keeps its contents for a test to compare with
            // afterwards.
            co_return TemporadasSerie(carregaveis);
        };
        l.mostrarFolha = [this](QList<GrupoFolha> grupos, QVariant atual,
                                QString nome) -> QCoro::Task<std::optional<QVariant>> {
            folhas << grupos;
            inicial = atual;
            serie = nome;
            // Acts out the screen being left while the sheet is open: the flag is up before the
            // answer reaches the waiting caller. The "or" keeps a flag that was already set.
            libertado = libertado || sairNaFolha;
            co_return resposta;
        };
        l.gravarProgresso = [this] { feitos << QStringLiteral("gravar"); };
        l.tocar = [this](Episodio e) -> QCoro::Task<> {
            feitos << QStringLiteral("tocar ") + e.chave;
            co_return;
        };
        p.definirLigacoes(std::move(l));
    }
};

// Gathers the keys of the marked items across all groups, in sheet order. Since the whole list is
// compared, a second mark fails a test just as a missing one does.
QStringList marcados(const QList<GrupoFolha> &grupos) {
    QStringList r;
    for (const GrupoFolha &g : grupos) {
        for (const ItemFolha &i : g.itens) {
            if (i.emReproducao) {
                r << i.valor.toString();
            }
        }
    }
    return r;
}
} // namespace

class TesteEpisodiosPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folhaMarcaOEpisodioATocar_data() {
        QTest::addColumn<std::optional<Episodio>>("aTocar");
        QTest::addColumn<QStringList>("marcados");
        QTest::newRow("segundo da primeira") << std::optional(episodio(1, 2)) << QStringList{"s1e2"};
        QTest::newRow("da segunda") << std::optional(episodio(2, 1)) << QStringList{"s2e1"};
        QTest::newRow("nenhum") << std::optional<Episodio>() << QStringList{};
    }
    void folhaMarcaOEpisodioATocar() {
        QFETCH(std::optional<Episodio>, aTocar);
        QFETCH(QStringList, marcados);
        Banca b;
        b.aTocar = aTocar;
        const QList<GrupoFolha> grupos = b.p.folhaEpisodios();
        QCOMPARE(grupos.size(), 2);
        QCOMPARE(grupos[0].itens.size(), 2);
        // The :: is needed because the QFETCH above declares a local marcados that hides the
        // function.
        QCOMPARE(::marcados(grupos), marcados);
    }

    // The sheet opens on the playing episode with the series' name; a choice
    // saves the progress, then plays it (the playing one again too); a
    // dismissal, an unknown key or a screen left meanwhile plays nothing.
    void escolhaTocaOEpisodio_data() {
        QTest::addColumn<std::optional<QVariant>>("resposta");
        QTest::addColumn<bool>("sairNaFolha");
        QTest::addColumn<QStringList>("feitos");
        QTest::newRow("outro") << std::optional<QVariant>(QStringLiteral("s2e1")) << false
                               << QStringList{"gravar", "tocar s2e1"};
        QTest::newRow("o que toca") << std::optional<QVariant>(QStringLiteral("s1e2")) << false
                                    << QStringList{"gravar", "tocar s1e2"};
        QTest::newRow("dispensada") << std::optional<QVariant>() << false << QStringList{};
        QTest::newRow("desconhecido")
            << std::optional<QVariant>(QStringLiteral("s9e9")) << false << QStringList{};
        // The key is a valid one, the same as in the first row, so only the screen having been
        // left can account for the empty list.
        QTest::newRow("ecrã deixado")
            << std::optional<QVariant>(QStringLiteral("s2e1")) << true << QStringList{};
    }
    void escolhaTocaOEpisodio() {
        QFETCH(std::optional<QVariant>, resposta);
        QFETCH(bool, sairNaFolha);
        QFETCH(QStringList, feitos);
        Banca b;
        b.resposta = resposta;
        b.sairNaFolha = sairNaFolha;
        // The checks follow with no event loop in between. That works because the bench's links
        // finish without ever suspending; a link that really waited would need the test to wait
        // too.
        iniciarTarefa(b.p.escolherEpisodio());
        QCOMPARE(b.folhas.size(), 1);
        QCOMPARE(b.inicial.toString(), QStringLiteral("s1e2"));
        QCOMPARE(b.serie, QStringLiteral("A Série"));
        QCOMPARE(::marcados(b.folhas.first()), QStringList{"s1e2"});
        QCOMPARE(b.feitos, feitos);
        QCOMPARE(b.cargas, 0);
    }

    // Seasons are asked for only when the screen has none; found, they are
    // the screen's from then on (and it redraws); none found, no sheet.
    void temporadasCarregadasQuandoFaltam_data() {
        QTest::addColumn<bool>("carregaveis");
        QTest::addColumn<int>("folhas");
        QTest::addColumn<int>("mudancas");
        QTest::newRow("encontradas") << true << 1 << 1;
        QTest::newRow("nenhumas") << false << 0 << 0;
    }
    void temporadasCarregadasQuandoFaltam() {
        QFETCH(bool, carregaveis);
        QFETCH(int, folhas);
        QFETCH(int, mudancas);
        Banca b;
        // Emptied to force a load, since the bench starts with its seasons in place.
        b.temporadas = {};
        if (carregaveis) {
            b.carregaveis = duasTemporadas();
        }
        // The spy must exist before the task starts, as the signal is emitted during the call
        // below.
        QSignalSpy mudou(&b.p, &EpisodiosPlayer::mudou);
        iniciarTarefa(b.p.escolherEpisodio());
        QCOMPARE(b.cargas, 1);
        QCOMPARE(b.folhas.size(), folhas);
        QCOMPARE(mudou.count(), mudancas);
        // Holds for both rows: the loaded seasons end up in the screen's state, or both sides are
        // still empty.
        QCOMPARE(b.temporadas, b.carregaveis);
    }

    // Each row breaks a single condition and leaves the other two fulfilled, so a failure points
    // at one check.
    void soParaUmEpisodioComSerie_data() {
        QTest::addColumn<bool>("eEpisodio");
        QTest::addColumn<bool>("comTitulo");
        QTest::addColumn<bool>("libertado");
        QTest::newRow("filme") << false << true << false;
        QTest::newRow("sem série") << true << false << false;
        QTest::newRow("ecrã deixado") << true << true << true;
    }
    void soParaUmEpisodioComSerie() {
        QFETCH(bool, eEpisodio);
        QFETCH(bool, comTitulo);
        QFETCH(bool, libertado);
        Banca b;
        b.tipo = eEpisodio ? TipoReproducao::episodio : TipoReproducao::filme;
        if (!comTitulo) {
            b.titulo = nullptr;
        }
        b.libertado = libertado;
        // No seasons on the screen but some to load: without the early exit the loader would run
        // and cargas would be 1. Zero thus shows that the refusal comes before any loading, not
        // merely before the sheet.
        b.temporadas = {};
        b.carregaveis = duasTemporadas();
        iniciarTarefa(b.p.escolherEpisodio());
        QCOMPARE(b.cargas, 0);
        QVERIFY(b.folhas.isEmpty());
        QVERIFY(b.feitos.isEmpty());
    }
};

// Runs on a core application without a GUI, which is enough because the sheet is only data passed
// to a link.
QTEST_GUILESS_MAIN(TesteEpisodiosPlayer)
#include "teste_episodios_player.moc"
