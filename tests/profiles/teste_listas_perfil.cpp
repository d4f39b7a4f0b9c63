// The rules and limits of each list store: favourites, channel history,
// watch-later list, sort orders, taste signals and track memory, and the list
// models screens show them through.
#include "profiles/historico_sorteio.h"
#include "profiles/modelos_perfil.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "armazens_teste.h"
#include "core/chaves_preferencias.h"
#include "relogio_teste.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {
// Both ends are included: canais(1, 3) gives c1, c2, c3. When de is greater than ate the loop
// never runs and the list is empty.
QStringList canais(int de, int ate) {
    QStringList l;
    for (int i = de; i <= ate; ++i) {
        l.append(QStringLiteral("c%1").arg(i));
    }
    return l;
}
} // namespace

// Qt Test runs each private slot as one test. The slots share no state: each builds its own
// objects, and those that need a preferences store seed it by writing raw
// "diduzivo.<profile>.<name>" keys before loading the profile. From there a test changes the store
// under test, counts the mudou signals to tell a real change from a call that changed nothing, and
// waits for the store's fila() before it reads the saved text back.
class TesteListasPerfil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void favoritosAlternarRemoverEModelo() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        // Built from the two objects above it and declared after them, so it is also destroyed
        // before them. Keep that order when adding a test.
        ListaFavoritos favoritos(ambiente.armazem(), relogio);
        aguardar(favoritos.carregarPerfil(QStringLiteral("p1")));
        QAbstractItemModel &modelo = *favoritos.modelo();
        // Rechecks the model's consistency whenever the model signals a change, and reports a
        // breach as a failure of the running test. It has to exist before the first toggle to
        // watch every change below.
        QAbstractItemModelTester verificador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached after the load, so the counts below hold only what the toggles and removals
        // emit.
        QSignalSpy avisos(&favoritos, &ArmazemPorPerfil::mudou);

        favoritos.alternar(QStringLiteral("a"));
        favoritos.alternar(QStringLiteral("b"));
        // A newly added id goes to the front: a and then b gives b, a. The model shows the same
        // order, with b in row 0.
        QCOMPARE(favoritos.ids(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(modelo.rowCount(), 2);
        QCOMPARE(modelo.index(0, 0).data(ModeloIds::PapelId).toString(), QStringLiteral("b"));
        // The clock moves only when the test moves it, which is why the later comparison can ask
        // for exactly this time plus 500.
        const auto antes = favoritos.atualizadoEm();

        relogio.avancarMs(500);
        favoritos.alternar(QStringLiteral("c"));
        // The second toggle takes c out again and the list is back to b, a. Both toggles still
        // count as changes: the signals go from 2 to 4 and the list's time moves on by the 500 ms,
        // although the content ends up as it was.
        favoritos.alternar(QStringLiteral("c"));
        QCOMPARE(favoritos.ids(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(favoritos.atualizadoEm(), *antes + 500);
        QCOMPARE(avisos.count(), 4);

        // Removing an id that is not in the list emits nothing, so the count stays at 4.
        favoritos.remover(QStringLiteral("ausente"));
        QCOMPARE(avisos.count(), 4);
        favoritos.remover(QStringLiteral("a"));
        QCOMPARE(favoritos.ids(), QStringList{QStringLiteral("b")});
        QCOMPARE(modelo.rowCount(), 1);
        // Saving goes through the store's queue. Without this wait the read below could see an
        // earlier text.
        aguardar(favoritos.fila().aguardar());
        QCOMPARE(ambiente.armazem().lerTexto(QStringLiteral("diduzivo.p1.favoritos")),
                 QStringLiteral("[\"b\"]"));
    }

    void favoritosMigramChavesSemCarimbarNemAvisar() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // One id for each outcome: xm12 is rewritten, xs7:3 already has a colon, and x9 does not
        // start with "xm". The last two must come out untouched and in their places.
        prefs.gravarTexto(QStringLiteral("diduzivo.p2.favoritos"),
                          QStringLiteral(R"(["xm12","xs7:3","x9"])"));
        // A recognisable stored time. It is still 77 after the migration, which shows that
        // rewriting keys does not count as an edit of the list.
        prefs.gravarInteiro(QStringLiteral("diduzivo.p2.favoritos.atualizado_em"), 77);
        ListaFavoritos favoritos(prefs, relogio);
        aguardar(favoritos.carregarPerfil(QStringLiteral("p2")));
        QSignalSpy avisos(&favoritos, &ArmazemPorPerfil::mudou);
        // An empty result means "leave this id alone". Otherwise the source goes between the
        // prefix and the number: xm12 with source 7 becomes xm7:12. Refusing ids that already hold
        // a colon makes a second pass harmless, since xm7:12 is not rewritten again.
        const MigradorChave migrar = [](const QString &id, const QString &fonte) -> std::optional<QString> {
            if (id.contains(u':') || !id.startsWith(QLatin1String("xm"))) {
                return std::nullopt;
            }
            return QStringLiteral("xm") + fonte + u':' + id.mid(2);
        };

        // The awaited result says whether an id changed: true here, false further down with a
        // migrator that rewrites nothing.
        QVERIFY(aguardar(favoritos.migrarChaves(QStringLiteral("7"), migrar)));
        QCOMPARE(favoritos.ids(),
                 QStringList({QStringLiteral("xm7:12"), QStringLiteral("xs7:3"), QStringLiteral("x9")}));
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(favoritos.atualizadoEm(), 77);
        // Read with no wait on fila(): the result of migrarChaves must arrive only after the new
        // text is in the store.
        QVERIFY(prefs.lerTexto(QStringLiteral("diduzivo.p2.favoritos"))->contains(QStringLiteral("xm7:12")));
        QVERIFY(!aguardar(favoritos.migrarChaves(
            QStringLiteral("7"), [](const QString &, const QString &) { return std::optional<QString>(); })));

        // A profile that is not loaded: p1's list under the old key goes to p1's own key.
        prefs.gravarTexto(ListaFavoritos::chaveAntigaTitulos, QStringLiteral(R"(["xm5"])"));
        // This free function works on the stored text alone, with no ListaFavoritos for p1. It
        // reads the old key, writes xm7:5 under p1's own key, leaves the old key as it was and
        // writes no time.
        migrarChavesFavoritos(prefs, QStringLiteral("p1"), ListaFavoritos::nomeTitulos,
                              ListaFavoritos::chaveAntigaTitulos, QStringLiteral("7"), migrar);
        QCOMPARE(prefs.lerTexto(QStringLiteral("diduzivo.p1.favoritos")), QStringLiteral(R"(["xm7:5"])"));
        QCOMPARE(prefs.lerTexto(ListaFavoritos::chaveAntigaTitulos), QStringLiteral(R"(["xm5"])"));
        QVERIFY(!prefs.contem(QStringLiteral("diduzivo.p1.favoritos.atualizado_em")));
    }

    void historicoGuardaOs20MaisRecentes() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // Five more than the limit, written straight to the key, to show that the limit also
        // applies on load and not just when an id is registered.
        prefs.gravarTexto(QStringLiteral("diduzivo.p1.canais_historico"),
                          escreverJson(jsonListaTextos(canais(1, 25))));
        HistoricoCanais historico(prefs, relogio);
        aguardar(historico.carregarPerfil(QStringLiteral("p1")));
        // The newest id comes first, so cutting 25 to 20 keeps c1 to c20 and drops c21 to c25.
        QCOMPARE(historico.ids(), canais(1, 20));
        QAbstractItemModelTester verificador(historico.modelo(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(historico.modelo()->rowCount(), 20);

        // An id already in the list moves to the front instead of appearing twice, so the size
        // stays at 20 and nothing falls off the end.
        historico.registar(QStringLiteral("c3"));
        QCOMPARE(historico.ids().first(), QStringLiteral("c3"));
        QCOMPARE(historico.ids().count(QStringLiteral("c3")), 1);
        QCOMPARE(historico.ids().size(), 20);

        // The list is now c3, c1, c2, c4 and so on up to c20. One more id would make 21, so the
        // last one, c20, has to go.
        historico.registar(QStringLiteral("novo"));
        QCOMPARE(historico.ids().size(), HistoricoCanais::limite);
        QCOMPARE(historico.ids().first(), QStringLiteral("novo"));
        QVERIFY(!historico.ids().contains(QStringLiteral("c20"))); // the oldest went
        QCOMPARE(historico.modelo()->index(0, 0).data(ModeloIds::PapelId).toString(), QStringLiteral("novo"));
        aguardar(historico.fila().aguardar());
        QCOMPARE(lerListaTextos(lerJson(*prefs.lerTexto(QStringLiteral("diduzivo.p1.canais_historico")))),
                 historico.ids());
    }

    void listaEsperaChavesDatasEModelo() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // Same key twice (the later data wins, in the earlier place), an entry
        // without a date, a cut year and an unknown kind.
        prefs.gravarTexto(QStringLiteral("diduzivo.p1.listaEspera"), QStringLiteral(R"([
            {"tmdbId":1,"tipo":"filme","titulo":"velho","adicionadoEm":"2026-01-01T10:00:00.000"},
            {"tmdbId":2,"tipo":"???","titulo":"sem data","ano":1999.7},
            {"tmdbId":1,"tipo":"filme","titulo":"novo","adicionadoEm":"2026-01-03T10:00:00.000"}])"));
        ListaEspera espera(prefs, relogio);
        aguardar(espera.carregarPerfil(QStringLiteral("p1")));
        QAbstractItemModel &modelo = *espera.modelo();
        QAbstractItemModelTester verificador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto itens = espera.itens();
        QCOMPARE(itens.size(), 2);
        // The entry sits in row 0, where the first "velho" was, but carries the title of the
        // third.
        QCOMPARE(itens[0].titulo, QStringLiteral("novo"));
        QCOMPARE(itens[1].chave(), QStringLiteral("filme#2"));
        QCOMPARE(itens[1].ano, 1999);
        // An entry stored without a date takes the clock's current time on load.
        QCOMPARE(itens[1].adicionadoEm, relogio.agora());

        QSignalSpy avisos(&espera, &ArmazemPorPerfil::mudou);
        // Same key as the first item, filme#1, with another title and a later date. Adding it
        // changes nothing and emits nothing. That is the opposite of loading, where the later of
        // two equal keys supplies the data.
        ItemListaEspera repetido = itens[0];
        repetido.titulo = QStringLiteral("outro");
        repetido.adicionadoEm = relogio.agora().addDays(5);
        espera.adicionar(repetido);
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(espera.itens()[0].titulo, QStringLiteral("novo"));

        ItemListaEspera serie;
        serie.tmdbId = 1;
        serie.tipo = TipoEspera::serie;
        // Ten days after the clock's time makes this the newest item. Both itensOrdenados() and
        // the model put the newest first, so serie#1 takes row 0.
        serie.adicionadoEm = relogio.agora().addDays(10);
        espera.adicionar(serie);
        QCOMPARE(espera.contagem(), 3); // filme#1 and serie#1 coexist
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(espera.itensOrdenados().first().chave(), QStringLiteral("serie#1"));
        QCOMPARE(modelo.rowCount(), 3);
        QCOMPARE(modelo.index(0, 0).data(ModeloListaEspera::PapelChave).toString(),
                 QStringLiteral("serie#1"));

        // Number and kind together pick the item: serie#1 has the same number and stays, which
        // leaves two.
        espera.remover(1, TipoEspera::filme);
        QCOMPARE(espera.contagem(), 2);
        QCOMPARE(modelo.rowCount(), 2);
        aguardar(espera.fila().aguardar());

        // A number beyond what the field holds makes the value unreadable, never a wrapped year.
        prefs.gravarTexto(QStringLiteral("diduzivo.p2.listaEspera"),
                          QStringLiteral(R"([{"tmdbId":1,"ano":1e300}])"));
        aguardar(espera.carregarPerfil(QStringLiteral("p2")));
        QCOMPARE(espera.contagem(), 0);
    }

    void ordemVodGuardaRecentesExplicitoESaltaNomesDesconhecidos() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // "xyz" names no known order. That entry alone falls back to recentes, while the valid
        // entry for serie beside it is still read.
        prefs.gravarTexto(QStringLiteral("diduzivo.p2.ordemVod"),
                          QStringLiteral(R"({"filme":"xyz","serie":"titulo"})"));
        PreferenciasOrdemVod ordens(prefs, relogio);
        aguardar(ordens.carregarPerfil(QStringLiteral("p2")));
        QCOMPARE(ordens.ordemDe(QStringLiteral("filme")), OrdemVod::recentes);
        QCOMPARE(ordens.ordemDe(QStringLiteral("serie")), OrdemVod::titulo);

        QSignalSpy avisos(&ordens, &ArmazemPorPerfil::mudou);
        // The order in force is already recentes, but only as the fallback. Setting it explicitly
        // is a change: it emits and is saved as "recentes" in place of "xyz". Setting it a second
        // time emits nothing.
        ordens.definirOrdem(QStringLiteral("filme"), OrdemVod::recentes);
        QCOMPARE(avisos.count(), 1);
        ordens.definirOrdem(QStringLiteral("filme"), OrdemVod::recentes);
        QCOMPARE(avisos.count(), 1);
        aguardar(ordens.fila().aguardar());
        QVERIFY(mesmoJson(*prefs.lerTexto(QStringLiteral("diduzivo.p2.ordemVod")),
                          QStringLiteral(R"({"filme":"recentes","serie":"titulo"})")));
    }

    void historicoSorteio() {
        // Unlike the other stores here, this one is built without a preferences store or a clock,
        // has no profile to load and no queue to wait for.
        HistoricoSorteio sorteio;
        QSignalSpy avisos(&sorteio, &HistoricoSorteio::mudou);
        sorteio.registar(QStringLiteral("a"));
        sorteio.registar(QStringLiteral("b"));
        QVERIFY(sorteio.eUltimo(QStringLiteral("b")));
        // Empties the ids but keeps the last one drawn, so eUltimo still answers yes for b. It
        // emits nothing: the count of 2 comes from the two registar calls.
        sorteio.esvaziar();
        QVERIFY(sorteio.ids().isEmpty());
        QVERIFY(sorteio.eUltimo(QStringLiteral("b")));
        QCOMPARE(avisos.count(), 2);
        // Unlike esvaziar, this also forgets the last one. The first call emits and the second
        // finds nothing to clear, which gives 3.
        sorteio.limpar();
        sorteio.limpar();
        QCOMPARE(avisos.count(), 3);
        QVERIFY(!sorteio.ultimo());
    }

    void sinaisGenerosGostosEPessoas() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // Three partial cases in one value: rui is followed but his info lacks img, ana has full
        // info without being followed, and Drama holds a word that is no known preference. Each is
        // settled alone, without losing the rest.
        prefs.gravarTexto(QStringLiteral("diduzivo.p1.sinais"), QStringLiteral(R"({
            "pessoas":["rui"],"pessoasInfo":{"rui":{"name":"Rui","role":"Elenco"},
            "ana":{"name":"Ana","role":"Realizador","img":"/a.jpg"}},"generos":{"Drama":"talvez"}})"));
        SinaisGosto sinais(prefs, relogio);
        aguardar(sinais.carregarPerfil(QStringLiteral("p1")));
        QVERIFY(sinais.seguePessoa(QStringLiteral("rui")));
        QVERIFY(!sinais.infoDe(QStringLiteral("rui"))); // no img: that entry alone is dropped
        QCOMPARE(sinais.infoDe(QStringLiteral("ana"))->nome, QStringLiteral("Ana"));
        QCOMPARE(sinais.preferenciaDe(QStringLiteral("Drama")), PreferenciaGenero::neutro);

        QSignalSpy avisos(&sinais, &ArmazemPorPerfil::mudou);
        // The order one genre goes through with repeated toggles. Neutral is stored as the absence
        // of the genre, so the word "neutro" must not show up in the text and Terror is gone after
        // the third step.
        const QList<PreferenciaGenero> ciclo{PreferenciaGenero::gosto, PreferenciaGenero::naoTenhoInteresse,
                                             PreferenciaGenero::neutro};
        for (auto esperado : ciclo) {
            sinais.alternarGenero(QStringLiteral("Terror"));
            QCOMPARE(sinais.preferenciaDe(QStringLiteral("Terror")), esperado);
            QVERIFY(!sinais.paraJsonTexto().contains(QStringLiteral("neutro")));
        }
        QVERIFY(!sinais.paraJsonTexto().contains(QStringLiteral("Terror")));

        // Like and dislike exclude each other: liking t1 clears its dislike. Toggling the like off
        // leaves neither, and the earlier dislike does not come back.
        sinais.alternarNaoGosto(QStringLiteral("t1"));
        sinais.alternarGosto(QStringLiteral("t1"));
        QVERIFY(sinais.gosta(QStringLiteral("t1")) && !sinais.naoGosta(QStringLiteral("t1")));
        sinais.alternarGosto(QStringLiteral("t1"));
        QVERIFY(!sinais.gosta(QStringLiteral("t1")) && !sinais.naoGosta(QStringLiteral("t1")));

        const InfoPessoa info{QStringLiteral("Ana"), QStringLiteral("Realizador"), QStringLiteral("/b.jpg")};
        // The third argument is what marks the person as followed as a director. The later call
        // passes the same info, role "Realizador" included, without it, and segueComoRealizador
        // answers no.
        sinais.alternarSeguir(QStringLiteral("ana"), info, true);
        QVERIFY(sinais.segueComoRealizador(QStringLiteral("ana")));
        // Toggling a followed person needs no info: it ends the follow and drops the stored info
        // too.
        sinais.alternarSeguir(QStringLiteral("ana"));
        QVERIFY(!sinais.seguePessoa(QStringLiteral("ana")) && !sinais.infoDe(QStringLiteral("ana")));
        sinais.alternarSeguir(QStringLiteral("ana"), info);
        QVERIFY(sinais.seguePessoa(QStringLiteral("ana")) &&
                !sinais.segueComoRealizador(QStringLiteral("ana")));
        QCOMPARE(sinais.infoDe(QStringLiteral("ana")), info);
        // Three genre steps, three likes or dislikes and three follows make 9.
        QCOMPARE(avisos.count(), 9); // every toggle stamps, notifies and saves
        aguardar(sinais.fila().aguardar());
        QVERIFY(mesmoJson(*prefs.lerTexto(QStringLiteral("diduzivo.p1.sinais")), sinais.paraJsonTexto()));
    }

    void faixasAtrasoELegendaOnline() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        prefs.gravarTexto(QStringLiteral("diduzivo.p1.faixasPorSerie"),
                          QStringLiteral(R"({"legendaOnline":{"xm1":{"id":"9"},"xm2":"lixo"}})"));
        MemoriaFaixasSerie faixas(prefs, relogio);
        aguardar(faixas.carregarPerfil(QStringLiteral("p1")));
        QVERIFY(!faixas.legendaOnlineDe(QStringLiteral("xm1"))); // no `fonte`
        QVERIFY(!faixas.legendaOnlineDe(QStringLiteral("xm2")));
        QSignalSpy avisos(&faixas, &ArmazemPorPerfil::mudou);

        // Delays come in as microseconds and are kept as whole milliseconds, cut towards zero:
        // 1900 becomes 1 ms and -2500 becomes -2 ms, not -3.
        faixas.definirAtrasoLegenda(QStringLiteral("xs1"), 1900us);
        QCOMPARE(faixas.atrasoLegenda(QStringLiteral("xs1")), 1ms);
        // 1000 microseconds is also 1 ms, the value already held, so no second signal.
        faixas.definirAtrasoLegenda(QStringLiteral("xs1"), 1000us);
        QCOMPARE(avisos.count(), 1);
        faixas.definirAtrasoLegenda(QStringLiteral("xs1"), -2500us);
        QCOMPARE(faixas.atrasoLegenda(QStringLiteral("xs1")), -2ms);
        // Zero removes the entry instead of storing a 0. It is still a change, the third after
        // 1900 and -2500.
        faixas.definirAtrasoLegenda(QStringLiteral("xs1"), 0us);
        QVERIFY(!faixas.paraJsonTexto().contains(QStringLiteral("xs1")));
        QCOMPARE(avisos.count(), 3);

        faixas.definirLegendaOnline(QStringLiteral("xm3"), {QStringLiteral("os"), QStringLiteral("42"),
                                                            QStringLiteral("pt"), QStringLiteral("r1")});
        // Differs from the call above only in the last two values. With the first two equal it
        // counts as the same subtitle: the first language, pt, stays and nothing is emitted.
        faixas.definirLegendaOnline(QStringLiteral("xm3"), {QStringLiteral("os"), QStringLiteral("42"),
                                                            QStringLiteral("en"), QStringLiteral("r2")});
        QCOMPARE(faixas.legendaOnlineDe(QStringLiteral("xm3"))->lingua, QStringLiteral("pt"));
        QCOMPARE(avisos.count(), 4);
        faixas.esquecerLegendaOnline(QStringLiteral("xm3"));
        faixas.esquecerLegendaOnline(QStringLiteral("xm3"));
        QCOMPARE(avisos.count(), 5);

        faixas.definirAudio(QStringLiteral("xs1"), QStringLiteral("por"));
        faixas.definirAudio(QStringLiteral("xs1"), QStringLiteral("por"));
        QCOMPARE(avisos.count(), 6);
        aguardar(faixas.fila().aguardar());
        // Changes to this store were saved above, yet it keeps no time beside its value, unlike
        // the favourites list.
        QVERIFY(!prefs.contem(QStringLiteral("diduzivo.p1.faixasPorSerie.atualizado_em")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below has to
// stay because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TesteListasPerfil)
#include "teste_listas_perfil.moc"
