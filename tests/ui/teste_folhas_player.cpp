// The live player's sheets on their own, without a window, a catalogue or a
// player: a list, a history and favourites made by hand. What the guide sheet
// offers without a guide, the picker's groups (recent and favourite ahead of
// the categories, the playing channel marked, numbered by the visible list),
// and the stream information without video information.
#include "ambiente_teste.h"
#include "l10n/app_localizations.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modais.h"
#include "l10n/idioma.h"
#include "ui/player/folhas_player.h"

#include <QTest>

using namespace zuna;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {
// Tests build a Banca, put channels, history, favourites and playback state into it by hand, then
// call FolhasPlayer's option and group builders and compare the plain values that come back.
// FolhasPlayer reads the bench through the pointers and callbacks handed over by contexto(), so
// what a test changes after construction shows up at its next call. Each bench belongs to one test
// run, so no favourite or playing channel carries over to another.
CanalPtr canal(const QString &id, const QString &cat, const QString &agora = {}, const QString &depois = {}) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = id;
    c->cat = cat;
    c->now = agora;
    c->next = depois;
    return c;
}

// Member order matters: the history and the favourites are built from the environment's store and
// the clock, so both must be declared before them.
struct Banca {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    AgendaPrazos agenda;
    HistoricoCanais historico{ambiente.armazem(), relogio};
    ListaFavoritos favoritos{ambiente.armazem(), relogio, QStringLiteral("canais_favoritos")};
    std::vector<CanalPtr> canais{canal(QStringLiteral("c1"), QStringLiteral("Noticias")),
                                 canal(QStringLiteral("c2"), QStringLiteral("Desporto")),
                                 canal(QStringLiteral("c3"), QStringLiteral("Noticias"))};
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    // An alias into reproducao: assigning to it changes the very state FolhasPlayer holds a
    // pointer to. The same goes for instantaneo.
    CanalPtr &atual = reproducao.canal;
    InstantaneoPlayer &instantaneo = reproducao.atual;
    // Must stay after servicos and reproducao, since contexto() runs during this initialisation,
    // writes to the first and takes the address of both.
    FolhasPlayer f{agenda, contexto()};

    FolhasPlayer::Contexto contexto() {
        FolhasPlayer::Contexto c;
        servicos.historico = &historico;
        c.servicos = &servicos;
        c.reproducao = &reproducao;
        // This callback and the next capture the bench's own address, so a Banca must not be moved
        // or copied once built.
        c.favoritos = [this] { return &favoritos; };
        // Every call copies the vector into a new shared list, while the channels inside stay the
        // same objects. A channel pushed to canais is therefore seen at the next call.
        c.lista = [this] { return std::make_shared<const std::vector<CanalPtr>>(canais); };
        return c;
    }
};

// Keeps the order of the groups, so comparing titles also checks which group comes first.
QStringList titulos(const QList<GrupoFolha> &grupos) {
    QStringList r;
    for (const GrupoFolha &g : grupos) {
        r << g.titulo;
    }
    return r;
}
} // namespace

class TesteFolhasPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guiaSemProgramasOfereceOAgoraEOSeguinte_data() {
        QTest::addColumn<QString>("depois");
        QTest::addColumn<QStringList>("valores");
        QTest::newRow("com seguinte") << QStringLiteral("Jornal") << QStringList{QStringLiteral("agora"), QStringLiteral("depois")};
        // A dash as the next programme counts as unknown, so only the current one is offered.
        QTest::newRow("seguinte desconhecido") << QStringLiteral("—") << QStringList{QStringLiteral("agora")};
    }
    void guiaSemProgramasOfereceOAgoraEOSeguinte() {
        QFETCH(QString, depois);
        QFETCH(QStringList, valores);
        Banca b;
        // Before a channel is playing there is nothing to offer, not even a placeholder.
        QVERIFY(b.f.opcoesGuiaCanal(QDateTime::currentDateTimeUtc()).isEmpty());
        b.atual = canal(QStringLiteral("c1"), QStringLiteral("Noticias"), QStringLiteral("Manha"), depois);
        const QList<OpcaoEscolha> opcoes = b.f.opcoesGuiaCanal(QDateTime::currentDateTimeUtc());
        QStringList vistos;
        for (const OpcaoEscolha &o : opcoes) {
            vistos << o.valor.toString();
        }
        // Compared before opcoes[0] is read: both rows expect at least one value, and a failed
        // comparison leaves the test.
        QCOMPARE(vistos, valores);
        QCOMPARE(opcoes[0].rotulo, QStringLiteral("Manha"));
        QCOMPARE(opcoes[0].cabecalhoGrupo, std::optional<QString>(localizacoesPredefinidas().agora()));
    }

    void escolhaPoeRecentesEFavoritosAntesDasCategorias() {
        Banca b;
        b.atual = b.canais[2];
        // Without a catalogue no id resolves: only the categories of the list are left.
        b.historico.registar(QStringLiteral("c2"));
        // The favourite forms no group of its own here, yet its mark must still reach c1 inside
        // its category.
        b.favoritos.alternar(QStringLiteral("c1"));
        const QList<GrupoFolha> grupos = b.f.gruposCanais();
        // Categories follow their first appearance in the list: c1 brings Noticias, then c2 brings
        // Desporto.
        QCOMPARE(titulos(grupos), (QStringList{QStringLiteral("Noticias"), QStringLiteral("Desporto")}));
        const QList<ItemFolha> noticias = grupos[0].todosItens();
        QCOMPARE(noticias.size(), 2);
        QCOMPARE(noticias[0].numero, QStringLiteral("1"));
        QVERIFY(noticias[0].favorito);
        QCOMPARE(noticias[1].valor.toString(), QStringLiteral("c3"));
        // The number is the place in the whole list, not in the group: c3 is second in Noticias
        // but third of the three channels.
        QCOMPARE(noticias[1].numero, QStringLiteral("3"));
        QVERIFY(noticias[1].emReproducao);
        QVERIFY(!noticias[1].favorito);
    }

    void categoriasFeitasUmaVezPorLista() {
        Banca b;
        const QList<GrupoFolha> antes = b.f.gruposCanais();
        // Filmes is a category none of the first three channels has, so the groups go from two to
        // three.
        b.canais.push_back(canal(QStringLiteral("c4"), QStringLiteral("Filmes")));
        // A new list is another list: its categories are made again.
        QCOMPARE(titulos(b.f.gruposCanais()).size(), titulos(antes).size() + 1);
    }

    void infoSemVideoDizDesconhecidoENaoDisponivel() {
        Banca b;
        const AppLocalizations &l = localizacoesPredefinidas();
        const QList<OpcaoEscolha> linhas = b.f.opcoesInfoStream();
        // Checked first so that the indexes up to 4 below are in range.
        QCOMPARE(linhas.size(), 5);
        QCOMPARE(linhas[0].detalhe, std::optional<QString>(l.desconhecida()));
        QCOMPARE(linhas[1].detalhe, std::optional<QString>(l.naoDisponivel()));
        QCOMPARE(linhas[4].detalhe, std::optional<QString>(l.semMotor()));
        InfoVideo info;
        info.largura = 1920;
        info.altura = 1080;
        // Set through the alias, so the same FolhasPlayer sees the video size at the next call
        // without being rebuilt.
        b.instantaneo.info = info;
        // Only the start is compared, leaving the rest of the line free; the sign between the
        // numbers is a multiplication sign, not the letter x.
        QVERIFY(b.f.opcoesInfoStream()[0].detalhe->startsWith(QStringLiteral("1920 × 1080")));
    }
};

// Runs with a core application only, so nothing in these tests may need a window or a screen.
QTEST_GUILESS_MAIN(TesteFolhasPlayer)
#include "teste_folhas_player.moc"
