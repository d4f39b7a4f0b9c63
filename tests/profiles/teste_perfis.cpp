// The profile list: default profile, strict reading of stored and cloud
// copies, the list operations and their saves, minimum ages, and profile ids
// that could name device-level keys.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/chaves_preferencias.h"
#include "core/id_perfil.h"
#include "net/json_catalogo.h"
#include "perfis_teste.h"
#include "profiles/lista_perfis.h"
#include "profiles/modelos_perfil.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {
// Handed to each ListaPerfis built here. The list gives this name to the default profile it makes
// up when nothing usable is stored.
const QString nome = QStringLiteral("Eu");

// A stored list whose second profile holds a value nested `niveis` deep
// before its other keys (the shape of a hostile cloud copy).
QString listaComValorAninhado(int niveis) {
    // The deep value comes before the second profile's id, so a reader has to get past it to find
    // p9. The first profile is valid, which makes p9 the one that shows whether the list was
    // accepted.
    return QStringLiteral(R"([{"id":"p1","name":"A","type":"adulto","avatar":"x"},{"x":)") +
           teste::aninhadoTexto(niveis) +
           QStringLiteral(R"(,"id":"p9","name":"B","type":"adulto","avatar":"x"}])");
}

// Goes through each profile's own paraJson, so the text follows the fields the code writes and not
// a copy kept by hand. It does not check ids, which lets a test put an unacceptable one into a
// list.
QString listaJson(std::initializer_list<Perfil> perfis) {
    Json lista = Json::array();
    for (const auto &p : perfis) {
        lista.push_back(p.paraJson());
    }
    return escreverJson(lista);
}
} // namespace

// The slots fall into two groups: those that drive a ListaPerfis over a fresh preferences store,
// and those that check the id and key rules used when a profile's data is deleted. A slot whose
// name ends in _data fills the table for the slot of the same name, which then runs once per row
// with a new store each time. Refused input is checked from both sides: the call reports it, and
// the list or the stored keys stay as they were.
class TestePerfis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void semPerfisGuardadosHaUmPredefinido() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ListaPerfis lista(ambiente.armazem(), nome, relogio);
        QSignalSpy avisos(&lista, &ListaPerfis::mudou);
        aguardar(lista.carregar());
        // The second call must not load or notify again, so the spy sees one signal for two calls.
        aguardar(lista.carregar()); // once per process
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(lista.perfisOrdenados().size(), 1);
        const Perfil p = lista.perfisOrdenados().first();
        QCOMPARE(p.id, QStringLiteral("p1"));
        QCOMPARE(p.nome, nome);
        QCOMPARE(p.tipo, TipoPerfil::adulto);
        QCOMPARE(p.avatar, QStringLiteral("🎬"));
        QVERIFY(!p.idadeMax && !p.permitirSemClassificacao);
        // The default profile exists but is not chosen, and the list carries no time until
        // something changes it.
        QVERIFY(!lista.perfilAtual());
        QVERIFY(!lista.atualizadoEm());
    }

    // The columns must match the QFETCH calls in name and type. The row slot stores p9 as the
    // current profile every time, so "atual" tells whether that choice survives: it is empty
    // whenever the resulting list has no p9.
    void leituraGuardada_data() {
        QTest::addColumn<QString>("perfis");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("atual");
        // The p1 expected here is the default profile, since an empty list is not accepted as a
        // list.
        QTest::newRow("lista vazia") << QStringLiteral("[]") << QStringList{QStringLiteral("p1")}
                                     << QString();
        QTest::newRow("tipo desconhecido")
            << QStringLiteral(R"([{"id":"p1","name":"A","type":"bebe","avatar":"x"}])")
            << QStringList{QStringLiteral("p1")} << QString();
        // The age limit is the text "12" and not the number 12. It is not converted.
        QTest::newRow("idadeMax não inteiro")
            << QStringLiteral(R"([{"id":"p1","name":"A","type":"kids","avatar":"x","idadeMax":"12"}])")
            << QStringList{QStringLiteral("p1")} << QString();
        QTest::newRow("id hostil") << listaJson(
                                          {perfil(QStringLiteral("p1")), perfil(QStringLiteral("xtream"))})
                                   << QStringList{QStringLiteral("p1")} << QString();
        // Read through the depth-capped reader: the list goes whole, however deep.
        QTest::newRow("valor com 65 níveis") << listaComValorAninhado(65) << QStringList{QStringLiteral("p1")}
                                             << QString();
        // Deep enough to exhaust the stack of a reader that recurses once per level, so the reader
        // has to give up at its cap.
        QTest::newRow("valor com 200 000 níveis")
            << listaComValorAninhado(200'000) << QStringList{QStringLiteral("p1")} << QString();
        // The accepted side of the cap: 60 levels pass and 65 do not. The unknown key "x" is then
        // ignored and p9 is read normally.
        QTest::newRow("valor com 60 níveis") << listaComValorAninhado(60)
                                             << QStringList{QStringLiteral("p1"), QStringLiteral("p9")}
                                             << QStringLiteral("p9");
        QTest::newRow("dois perfis") << listaJson(
                                            {perfil(QStringLiteral("p1")), perfil(QStringLiteral("p9"))})
                                     << QStringList{QStringLiteral("p1"), QStringLiteral("p9")}
                                     << QStringLiteral("p9");
    }
    void leituraGuardada() {
        QFETCH(QString, perfis);
        QFETCH(QStringList, ids);
        QFETCH(QString, atual);
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        prefs.gravarTexto(ListaPerfis::chavePerfis, perfis);
        // Written even for rows whose list has no p9: a current id that is not in the list must
        // read back as none.
        prefs.gravarTexto(ListaPerfis::chaveAtual, QStringLiteral("p9"));
        prefs.gravarInteiro(ListaPerfis::chaveAtualizadoEm, 4242);
        ListaPerfis lista(prefs, nome);
        aguardar(lista.carregar());
        QCOMPARE(lista.ids(), ids);
        QCOMPARE(lista.perfilAtualId(), atual);
    }

    // Names also come from the cloud's copy, and every one is shown: a
    // megabyte of name is cut to what a screen can show.
    void nomeLongoCortado() {
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        // The name is 1 << 20, or 1,048,576, letters long.
        prefs.gravarTexto(ListaPerfis::chavePerfis,
                          QStringLiteral(R"([{"id":"p1","name":"%1","type":"adulto","avatar":"x"}])")
                              .arg(QString(1 << 20, u'n')));
        ListaPerfis lista(prefs, nome);
        aguardar(lista.carregar());
        QCOMPARE(lista.ids(), QStringList{QStringLiteral("p1")});
        const QString lido = lista.perfisOrdenados().first().nome;
        // The result is json::maximoTextoCurto characters in all: one fewer of the original, then
        // the ellipsis character. A long name does not make the profile or the list invalid.
        QCOMPARE(lido, QString(json::maximoTextoCurto - 1, u'n') + QChar(0x2026));
    }

    void operacoesGuardamETempoDaLista() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        ListaPerfis lista(prefs, nome, relogio);
        aguardar(lista.carregar());
        QAbstractItemModel &modelo = *lista.modelo();
        QAbstractItemModelTester verificador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached after the load, so the default profile's own signal is not counted.
        QSignalSpy avisos(&lista, &ListaPerfis::mudou);

        QVERIFY(!lista.remover(QStringLiteral("p1"))); // never fewer than one
        aguardar(lista.guardar());
        QCOMPARE(avisos.count(), 0);

        // The new id is "p" plus the clock's milliseconds. It stays free until the profile is
        // added, and with the clock standing still the next call then has to step one number on.
        Perfil kids = perfil(lista.novoId(), TipoPerfil::kids);
        kids.idadeMax = 12;
        QVERIFY(lista.adicionar(kids));
        QCOMPARE(kids.id, QStringLiteral("p%1").arg(relogio.agoraMs()));
        QCOMPARE(lista.novoId(), QStringLiteral("p%1").arg(relogio.agoraMs() + 1)); // taken: the next number
        QCOMPARE(modelo.rowCount(), 2);

        // The new profile was appended after p1, so its row is 1.
        lista.escolher(kids.id);
        QVERIFY(modelo.index(1, 0).data(ModeloPerfis::PapelAtual).toBool());
        // The three keys are read only after this wait, because a change to the list reaches the
        // store later than it reaches memory.
        aguardar(lista.guardar());
        QCOMPARE(prefs.lerTexto(ListaPerfis::chaveAtual), kids.id);
        QCOMPARE(prefs.lerInteiro(ListaPerfis::chaveAtualizadoEm), relogio.agoraMs());
        // A full round trip: the stored text, read back, must equal the profiles in memory, the
        // age limit of 12 included.
        QCOMPARE(lerListaPerfis(*prefs.lerTexto(ListaPerfis::chavePerfis)), lista.perfisOrdenados());

        relogio.avancarMs(1000);
        lista.escolher(kids.id); // again: notifies and saves, the list's time stays
        QCOMPARE(lista.atualizadoEm(), relogio.agoraMs() - 1000);
        // An unknown id is ignored. The 3 signals are the addition and the two choices of kids.
        lista.escolher(QStringLiteral("ninguem"));
        QCOMPARE(avisos.count(), 3);

        Perfil renomeado = kids;
        renomeado.nome = QStringLiteral("Miúdos");
        // The copy keeps its id, and that is how the profile to replace is found. The current
        // profile shows the new name at once, and this edit does move the list's time.
        lista.atualizar(renomeado);
        QCOMPARE(lista.perfilAtual()->nome, QStringLiteral("Miúdos"));
        QCOMPARE(lista.atualizadoEm(), relogio.agoraMs());

        // Removing the current profile leaves none chosen. It does not fall back to p1, and the
        // stored current id is deleted on the next save.
        QVERIFY(lista.remover(kids.id));
        QVERIFY(!lista.perfilAtual());
        QCOMPARE(modelo.rowCount(), 1);
        aguardar(lista.guardar());
        QVERIFY(!prefs.contem(ListaPerfis::chaveAtual));
    }

    void copiaRemotaERepor() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        ListaPerfis lista(prefs, nome, relogio);
        aguardar(lista.carregar());
        lista.adicionar(perfil(QStringLiteral("p2")));
        lista.escolher(QStringLiteral("p2"));
        QSignalSpy avisos(&lista, &ListaPerfis::mudou);

        // Two refused copies: an empty list, and one whose second id is the name of a device-level
        // key. The second is refused whole, so its valid p1 is not taken either. Neither emits,
        // and p1 and p2 stay.
        aguardar(lista.aplicarRemoto(QStringLiteral("[]"), 9000));
        aguardar(lista.aplicarRemoto(
            listaJson({perfil(QStringLiteral("p1")), perfil(QStringLiteral("perfis"))}), 9000));
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(lista.ids(), QStringList({QStringLiteral("p1"), QStringLiteral("p2")}));

        // An accepted copy replaces the list and is not merged with it: p2 goes and p3 comes. The
        // time becomes the copy's own 9000, not the clock's.
        aguardar(lista.aplicarRemoto(listaJson({perfil(QStringLiteral("p1")), perfil(QStringLiteral("p3"))}),
                                     9000));
        QCOMPARE(lista.ids(), QStringList({QStringLiteral("p1"), QStringLiteral("p3")}));
        QVERIFY(!lista.perfilAtual()); // the copy lacks p2
        QCOMPARE(lista.atualizadoEm(), 9000);
        QCOMPARE(prefs.lerInteiro(ListaPerfis::chaveAtualizadoEm), 9000);

        // Back to the default profile alone, with all three keys deleted and not rewritten with
        // default values.
        aguardar(lista.repor());
        QCOMPARE(lista.ids(), QStringList{QStringLiteral("p1")});
        for (const auto &k :
             {ListaPerfis::chavePerfis, ListaPerfis::chaveAtual, ListaPerfis::chaveAtualizadoEm}) {
            QVERIFY(!prefs.contem(k));
        }
        // A second list over the reopened store shows that the reset holds beyond the memory of
        // the first one.
        auto reaberto = ambiente.reabrirArmazem();
        ListaPerfis depois(*reaberto, nome);
        aguardar(depois.carregar());
        QCOMPARE(depois.ids(), QStringList{QStringLiteral("p1")});
    }

    void idadeMinima_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("idade"); // -1: none
        // The code is read without regard to outer spaces, letter case or the hyphen: " tv-ma "
        // gives 17. "16+" and "M/18" show a number taken from among other signs, and "100" gives
        // 10. The plain number 25 gives no age. Zero is a real answer, as for "AL" and "livre", so
        // the missing ones need -1 to stay apart from it.
        const std::pair<const char *, int> casos[] = {
            {" tv-ma ", 17}, {"TVPG", 7}, {"PG13", 13}, {"NC17", 18}, {"16+", 16}, {"M/18", 18},
            {"100", 10},     {"25", -1},  {"AL", 0},    {"", -1},     {"A", -1},   {"livre", 0}};
        for (const auto &[codigo, idade] : casos) {
            QTest::newRow(codigo) << QString::fromUtf8(codigo) << idade;
        }
    }
    void idadeMinima() {
        QFETCH(QString, codigo);
        QFETCH(int, idade);
        // Turns the table's -1 back into an empty optional. Comparing with 0 instead would mix up
        // "no age known" with "suits everyone".
        QCOMPARE(idadeMinimaDaClassificacao(codigo), idade < 0 ? std::nullopt : std::optional<int>(idade));
    }

    // An id that could name a device-level key family deletes nothing; the
    // ids the system makes delete exactly their own keys.
    void idHostilNaoApagaNada_data() {
        QTest::addColumn<QString>("id");
        // The rows come from the code's own list of families, so a family added there is tested
        // without touching this table.
        for (const auto &familia : familiasChavesAparelho()) {
            QTest::newRow(qPrintable(familia)) << familia;
        }
        // Shows that the comparison with the family names ignores letter case.
        QTest::newRow("maiúsculas") << QStringLiteral("XTREAM");
        QTest::newRow("com ponto") << QStringLiteral("player.metricas");
        QTest::newRow("só ponto") << QStringLiteral(".");
        QTest::newRow("vazio") << QString();
        // Only the shape ids have: letters, digits, "-" and "_", at most 64.
        QTest::newRow("barras") << QStringLiteral("a/b\\c");
        QTest::newRow("quebra de linha") << QStringLiteral("p1\nx");
        QTest::newRow("espaço") << QStringLiteral("p 1");
        // One past the limit. The test of the system's own ids accepts exactly 64.
        QTest::newRow("65 caracteres") << QString(65, u'p');
        QTest::newRow("4 MB") << QString(4 * 1024 * 1024, u'p');
        // This one has an allowed shape and is refused by name, while "__sem_conta__" further down
        // is accepted.
        QTest::newRow("chave da conta") << QStringLiteral("_conta");
    }
    void idHostilNaoApagaNada() {
        QFETCH(QString, id);
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        // Each family gets a key of its own and one below it. The second is the one at stake: with
        // the family name taken as a profile id, "diduzivo.<family>.sub" would look like one of
        // that profile's keys.
        for (const auto &familia : familiasChavesAparelho()) {
            prefs.gravarTexto(QStringLiteral("diduzivo.") + familia, QStringLiteral("v"));
            prefs.gravarTexto(QStringLiteral("diduzivo.") + familia + QStringLiteral(".sub"),
                              QStringLiteral("v"));
        }
        prefs.gravarTexto(QStringLiteral("diduzivo.p1.favoritos"), QStringLiteral("[]"));
        // The full set of keys, compared after the deletion, so losing any key fails the test and
        // not just losing those of the family in the row.
        const QStringList antes = prefs.chaves();

        QVERIFY(!idPerfilValido(id));
        QCOMPARE(apagarPreferenciasPerfil(prefs, id), 0);
        QCOMPARE(prefs.chaves(), antes);
        ListaPerfis lista(prefs, nome);
        // The list is used without carregar() and already holds one profile. The refused addition
        // leaves that count at 1.
        QVERIFY(!lista.adicionar(perfil(id)));
        QCOMPARE(lista.contagem(), 1);
    }

    void idsDoSistemaApagamSoAsSuas() {
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        QVERIFY(idPerfilValido(QString(64, u'p')));
        QVERIFY(idPerfilValido(QStringLiteral("perfil-2_b")));
        // Two keys for each id, the value and its time, which is why each deletion below must
        // return 2.
        for (const auto &p : {QStringLiteral("p1"), QStringLiteral("p17"), QStringLiteral("__sem_conta__")}) {
            QVERIFY(idPerfilValido(p));
            prefs.gravarTexto(chavePorPerfil(p, QStringLiteral("favoritos")), QStringLiteral("[]"));
            prefs.gravarInteiro(chaveAtualizadoEm(chavePorPerfil(p, QStringLiteral("favoritos"))), 1);
        }
        // "p170" begins with "p17". Deleting p17 has to match the id up to the next dot, or this
        // key would go as well. The p1 key checks the other direction.
        prefs.gravarTexto(QStringLiteral("diduzivo.p170.favoritos"), QStringLiteral("[]"));
        prefs.gravarTexto(QStringLiteral("diduzivo.perfis"), QStringLiteral("[]"));
        QCOMPARE(apagarPreferenciasPerfil(prefs, QStringLiteral("p17")), 2);
        QVERIFY(!prefs.contem(QStringLiteral("diduzivo.p17.favoritos")));
        QVERIFY(prefs.contem(QStringLiteral("diduzivo.p170.favoritos")));
        QVERIFY(prefs.contem(QStringLiteral("diduzivo.p1.favoritos")));
        QCOMPARE(apagarPreferenciasPerfil(prefs, QStringLiteral("__sem_conta__")), 2);
        QVERIFY(prefs.contem(QStringLiteral("diduzivo.perfis")));
    }

    void chavesAntigasRemovidas() {
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        prefs.gravarTexto(QStringLiteral("diduzivo.introPorSerie"), QStringLiteral("{}"));
        prefs.gravarTexto(QStringLiteral("diduzivo.assinaturaAudioPorSerie"), QStringLiteral("{}"));
        prefs.gravarTexto(QStringLiteral("diduzivo.definicoes"), QStringLiteral("{}"));
        // Deletes the two retired keys. "diduzivo.definicoes" is there to show that other keys
        // stay.
        removerChavesAntigas(prefs);
        QCOMPARE(prefs.chaves(), QStringList{QStringLiteral("diduzivo.definicoes")});
    }
};

QTEST_GUILESS_MAIN(TestePerfis)
#include "teste_perfis.moc"
