// Moving between live channels and the grouped picker, without a window: the
// zapping order, the next variant after a failure, the guide's hour texts,
// and the picker's decisions (first group, headings, the number column, the
// panel width, the guide column and its day headings).
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/player/canais_player.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;

namespace {
// The id doubles as the name, so a test that lists ids names its channels fully; the url, the
// variants and the other fields keep their defaults.
CanalPtr canal(const QString &id, const QString &cat) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = id;
    c->cat = cat;
    return c;
}

// Flattens channels to their ids in list order, so that QCOMPARE checks the order itself and
// prints readable lists when it fails.
QStringList ids(const std::vector<CanalPtr> &canais) {
    QStringList r;
    for (const auto &c : canais) {
        r << c->id;
    }
    return r;
}

// The title repeats the value, which lets a test recognise a row by its text: the row titled
// "g250-42" is the one whose value is "g250-42".
ItemFolha item(const QString &valor) {
    ItemFolha i;
    i.valor = valor;
    i.titulo = valor;
    return i;
}

// Builds a group whose entries exist from the start. A heading is written with no values and
// `cabecalho` true, and the groups under it follow it in the list with `subgrupo` true: nothing
// but the order ties a sub-group to its heading.
GrupoFolha grupo(const QString &titulo, QStringList valores, bool cabecalho = false, bool subgrupo = false) {
    GrupoFolha g;
    g.titulo = titulo;
    g.cabecalho = cabecalho;
    g.subgrupo = subgrupo;
    for (const QString &v : valores) {
        g.itens.append(item(v));
    }
    return g;
}

// A group whose `n` entries ("<titulo>-<i>") are made only when it is shown;
// `feitos` counts how many times they were made.
GrupoFolha grupoAdiado(const QString &titulo, int n, std::shared_ptr<int> feitos) {
    GrupoFolha g;
    g.titulo = titulo;
    auto a = std::make_shared<ItensAdiados>();
    // The count is given apart from the entries, so the sheet can size its number column without
    // calling `construir`.
    a->contagem = n;
    // The counter is captured as a shared pointer by value, so the closure stays valid wherever
    // the group is copied, and the test still reads the same number through its own pointer.
    a->construir = [titulo, n, feitos]() {
        ++*feitos;
        QList<ItemFolha> itens;
        for (int i = 0; i < n; ++i) {
            itens.append(item(QStringLiteral("%1-%2").arg(titulo).arg(i)));
        }
        return itens;
    };
    // Tells whether a value belongs to the group without making its entries, which is how the
    // sheet finds its opening group. The dash is part of the prefix on purpose: "g25-" does not
    // match "g250-42", whereas the bare title "g25" would. The number after it must also be below
    // `n`, so "g2-150" is not in a group of 150.
    a->contem = [titulo, n](const QVariant &v) {
        const QString s = v.toString();
        const QString prefixo = titulo + QLatin1Char('-');
        return s.startsWith(prefixo) && s.mid(prefixo.size()).toInt() < n;
    };
    // `itens` stays empty here: the entries come from `adiados` alone.
    g.adiados = std::move(a);
    return g;
}

// Times are stored as milliseconds since the epoch. With no `fim` the end field is left as
// constructed, which stands for a programme whose end is unknown.
ProgramaGuia programa(const QString &titulo, const QDateTime &inicio, std::optional<QDateTime> fim) {
    ProgramaGuia p;
    p.titulo = titulo;
    p.inicioMs = inicio.toMSecsSinceEpoch();
    if (fim) {
        p.fimMs = fim->toMSecsSinceEpoch();
    }
    return p;
}
} // namespace

// Each slot builds its own states from the helpers above and the class has no members, so the
// tests share nothing and can run alone or in any order. A slot ending in `_data` supplies the
// rows for the slot of the same name, which Qt Test then runs once per row.
class TesteCanaisPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The channels get the ids A, B, C... by position, and the expected order groups them by
    // category. Categories come in the order they first appear and channels keep their list order
    // within each: news holds A and C, sport B and E, film D, which gives A, C, B, E, D.
    void ordemDeZapping_data() {
        QTest::addColumn<QStringList>("categorias");
        QTest::addColumn<QStringList>("ordem");
        QTest::newRow("notícias, desporto, notícias, filmes, desporto")
            << QStringList{"news", "sport", "news", "film", "sport"} << QStringList{"A", "C", "B", "E", "D"};
        QTest::newRow("uma categoria") << QStringList{"x", "x", "x"} << QStringList{"A", "B", "C"};
        // The comparison is case-sensitive: "News" (A, C) and "news" (B) are two categories, so C
        // moves ahead of B.
        QTest::newRow("categorias comparadas como texto exato")
            << QStringList{"News", "news", "News"} << QStringList{"A", "C", "B"};
        QTest::newRow("vazia") << QStringList{} << QStringList{};
    }
    void ordemDeZapping() {
        QFETCH(QStringList, categorias);
        QFETCH(QStringList, ordem);
        std::vector<CanalPtr> lista;
        for (int i = 0; i < categorias.size(); ++i) {
            // The letter is derived from the index, so the ids are distinct and show the original
            // position in the reordered list.
            lista.push_back(canal(QString(QChar('A' + i)), categorias[i]));
        }
        QCOMPARE(ids(ordemZapping(lista)), ordem);
    }

    // The choice depends on the list order and on the set of addresses already tried, not on which
    // one failed last.
    void varianteSeguinte() {
        QList<VarianteCanal> v;
        for (const char *u : {"http://a", "http://b", "http://c"}) {
            VarianteCanal x;
            x.url = QString::fromLatin1(u);
            v.append(x);
        }
        QCOMPARE(primeiraVarianteNaoTentada(v, {})->url, QStringLiteral("http://a"));
        QCOMPARE(primeiraVarianteNaoTentada(v, {QStringLiteral("http://a")})->url, QStringLiteral("http://b"));
        // With only the second tried, the answer is the first: the search starts again from the
        // top of the list instead of going on after the failed one.
        QCOMPARE(primeiraVarianteNaoTentada(v, {QStringLiteral("http://b")})->url, QStringLiteral("http://a"));
        // Once all three are tried the result is empty, so a caller must test it before reading
        // `url`.
        QVERIFY(!primeiraVarianteNaoTentada(v, {QStringLiteral("http://a"), QStringLiteral("http://b"),
                                                QStringLiteral("http://c")}));
    }

    void intervaloDeHoras() {
        const QDateTime inicio(QDate(2026, 3, 1), QTime(21, 5));
        const QDateTime fim(QDate(2026, 3, 1), QTime(23, 0));
        // The start decides whether there is a text at all: an end without a start gives an empty
        // string, while a start without an end gives the start alone.
        QCOMPARE(formatarIntervaloHoras(std::nullopt, fim), QString());
        QCOMPARE(formatarIntervaloHoras(inicio, std::nullopt), QStringLiteral("21:05"));
        QCOMPARE(formatarIntervaloHoras(inicio, fim), QStringLiteral("21:05 – 23:00"));
        // Hours and minutes are both padded to two digits: 7 h 9 min reads "07:09".
        QCOMPARE(formatarHoraMinuto(QDateTime(QDate(2026, 3, 1), QTime(7, 9))), QStringLiteral("07:09"));
    }

    void grupoInicialECabecalhoAberto() {
        // The current value sits in the third group: the sheet opens there and
        // the heading above it opens.
        EstadoFolhaAgrupada f({grupo("Recentes", {"r1"}), grupo("Fonte A", {}, true),
                               grupo("Notícias", {"n1", "n2", "n3"}, false, true), grupo("Fonte B", {}, true),
                               grupo("Desporto", {"d1"}, false, true)},
                              QStringLiteral("n2"), QStringLiteral("5 canais"), QStringLiteral("Canais"), {});
        // Group indices count headings as well: Recentes is 0, Fonte A is 1 and Notícias is 2.
        // "n2" is the second entry there, hence item 1.
        QCOMPARE(f.grupoAtual(), 2);
        QCOMPARE(f.itemAtual(), 1);
        QCOMPARE(f.cabecalhoAtual(), QStringLiteral("Notícias"));
        // `expandidos()` holds the indices of the open headings, not of the groups they reveal.
        QCOMPARE(f.expandidos(), QSet<int>{1});
        // Index 4 (Desporto) is missing because its heading, 3, is still closed.
        QCOMPARE(f.gruposVisiveis(), (QList<int>{0, 1, 2, 3}));
        // Activating the open heading closes it: its groups leave the column,
        // the current group stays current.
        f.selecionarGrupo(1);
        QCOMPARE(f.gruposVisiveis(), (QList<int>{0, 1, 3}));
        QCOMPARE(f.grupoAtual(), 2);
        // The current group (2) has no row while its heading is closed, so the row to focus falls
        // back to 0 instead of an index outside the column.
        QCOMPARE(f.linhaGrupoAtual(), 0);
        // Headings open and close independently: opening 3 reveals 4 and leaves 1 closed.
        f.selecionarGrupo(3);
        QCOMPARE(f.gruposVisiveis(), (QList<int>{0, 1, 3, 4}));
        // Another group: it becomes current and the group column closes.
        f.abrirGrupos();
        QVERIFY(f.gruposAbertos());
        // The same call does two things depending on its target: on a heading it toggles it, on an
        // ordinary group it makes it current and closes the group column.
        f.selecionarGrupo(4);
        QCOMPARE(f.grupoAtual(), 4);
        QVERIFY(!f.gruposAbertos());
    }

    void semValorAtualOPrimeiroGrupoQueNaoECabecalho() {
        EstadoFolhaAgrupada f({grupo("Fonte A", {}, true), grupo("Notícias", {"n1"}, false, true)}, {},
                              QStringLiteral("s"), QStringLiteral("t"), {});
        // Group 0 is a heading with no entries of its own, so the sheet skips it and starts on the
        // first row of group 1.
        QCOMPARE(f.grupoAtual(), 1);
        QCOMPARE(f.itemAtual(), 0);
        // "zz" is in no group, and the sheet has only one. The heading shown is then the sheet's
        // own title, not the group's "Única", since there is nothing to tell apart.
        EstadoFolhaAgrupada g({grupo("Única", {"a", "b"})}, QStringLiteral("zz"), QStringLiteral("sub"),
                              QStringLiteral("Título"), {});
        QVERIFY(!g.variosGrupos());
        QCOMPARE(g.cabecalhoAtual(), QStringLiteral("Título"));
        // One group: no columns.
        g.abrirGuia();
        QVERIFY(!g.guiaAberta());
    }

    void listaVaziaMostraSeEAoMudarDeGrupo() {
        // The group current at opening has no entries: nothing to position, so
        // the list counts as ready at once; a group chosen later shows at once too.
        EstadoFolhaAgrupada f({grupo("Favoritos", {}), grupo("Notícias", {"n1"})}, {}, QStringLiteral("s"),
                              QStringLiteral("t"), {});
        QCOMPARE(f.grupoAtual(), 0);
        QVERIFY(f.itensProntos());
        // Lowers the flag by hand. It was already true, so without this step the next check would
        // pass even if choosing a group left it untouched.
        f.definirItensProntos(false);
        f.selecionarGrupo(1);
        QVERIFY(f.itensProntos());
        QCOMPARE(f.itensQml().size(), 1);
    }

    void larguraDaColunaDeNumeros() {
        QList<GrupoFolha> grupos;
        // Seven groups of 150 make 1,050 entries. The column is sized for the total across the
        // groups, four digits, and not for the largest group, which would need three.
        for (int g = 0; g < 7; ++g) {
            GrupoFolha x;
            for (int i = 0; i < 150; ++i) {
                x.itens.append(item(QStringLiteral("%1-%2").arg(g).arg(i)));
            }
            grupos.append(x);
        }
        // The width is digits × 9 + 12, so 48 here. The second argument changes the digit's share
        // to 8, which gives 44.
        QCOMPARE(larguraColunaNumero(grupos, false), 4 * 9 + 12);
        QCOMPARE(larguraColunaNumero(grupos, true), 4 * 8 + 12);
        QCOMPARE(larguraColunaNumero({grupo("g", {"a"})}, false), 9 + 12);
        // Groups left for later count without being made.
        auto feitos = std::make_shared<int>(0);
        QList<GrupoFolha> adiados;
        for (int g = 0; g < 7; ++g) {
            adiados.append(grupoAdiado(QStringLiteral("g%1").arg(g), 150, feitos));
        }
        QCOMPARE(larguraColunaNumero(adiados, false), 4 * 9 + 12);
        EstadoFolhaAgrupada f(adiados, {}, QStringLiteral("s"), QStringLiteral("t"), {});
        QCOMPARE(f.larguraNumeros(true), 4 * 8 + 12);
        // The single making comes from the sheet opening on its first group, not from the two
        // width calculations, which use only the counts.
        QCOMPARE(*feitos, 1);
    }

    void gruposLongosFazemSeQuandoMostrados() {
        // 60,000 entries in 400 groups: the sheet opens on the group holding
        // the current value and makes only that group's entries; another group
        // is made when it is chosen, and only once.
        auto feitos = std::make_shared<int>(0);
        // "Recentes" is an ordinary group placed first, so every later index is one higher than
        // its name: g250 is group 251 and g2 is group 3.
        QList<GrupoFolha> grupos{grupo("Recentes", {"g7-3"})};
        for (int g = 0; g < 400; ++g) {
            grupos.append(grupoAdiado(QStringLiteral("g%1").arg(g), 150, feitos));
        }
        EstadoFolhaAgrupada f(grupos, QStringLiteral("g250-42"), QStringLiteral("s"), QStringLiteral("t"), {});
        // The testers follow the models' signals for the rest of the test and fail it if rows,
        // indices or notifications disagree. They are declared after `f`, so they are destroyed
        // before the models they watch.
        QAbstractItemModelTester itens(f.modeloItens(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester linhas(f.modeloGrupos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.grupoAtual(), 251);
        QCOMPARE(f.itemAtual(), 42);
        QCOMPARE(*feitos, 1);
        QCOMPARE(f.contagemItens(), 150);
        // One entry in "Recentes" plus 400 × 150 gives five digits, a width of 57, still with a
        // single group made.
        QCOMPARE(f.larguraNumeros(false), 5 * 9 + 12); // 60,001 entries
        QVERIFY(!f.comMiniaturas());
        QCOMPARE(f.modeloItens()->rowCount(), 150);
        QCOMPARE(f.modeloItens()->linha(42)[QStringLiteral("titulo")].toString(), QStringLiteral("g250-42"));
        QVERIFY(f.modeloItens()->linha(42)[QStringLiteral("selecionado")].toBool());
        QVERIFY(!f.modeloItens()->linha(41)[QStringLiteral("selecionado")].toBool());
        // There are no headings here, so nothing is hidden: 401 rows, and row number equals group
        // index.
        QCOMPARE(f.contagemGruposVisiveis(), 401);
        QVERIFY(f.modeloGrupos()->linha(251)[QStringLiteral("atual")].toBool());
        // Both models must follow the choice: the item model now lists g2, and the current mark
        // moves from row 251 to row 3 of the group model.
        f.selecionarGrupo(3);
        QCOMPARE(*feitos, 2);
        QCOMPARE(f.cabecalhoAtual(), QStringLiteral("g2"));
        QCOMPARE(f.modeloItens()->linha(0)[QStringLiteral("titulo")].toString(), QStringLiteral("g2-0"));
        QVERIFY(f.modeloGrupos()->linha(3)[QStringLiteral("atual")].toBool());
        QVERIFY(!f.modeloGrupos()->linha(251)[QStringLiteral("atual")].toBool());
        // Goes back to a group already made and then returns. The count stays at 2, so entries are
        // kept after the group stops being shown.
        f.selecionarGrupo(251);
        f.selecionarGrupo(3);
        QCOMPARE(*feitos, 2);
        // The argument is a row of the current group, not a position in the whole sheet: row 5 of
        // g2 gives "g2-5".
        f.escolher(5);
        QCOMPARE(f.resultado(), std::optional<QVariant>(QStringLiteral("g2-5")));
        // A current value in no group: the first group, nothing made beyond it.
        auto outros = std::make_shared<int>(0);
        EstadoFolhaAgrupada g({grupoAdiado(QStringLiteral("a"), 3, outros), grupoAdiado(QStringLiteral("b"), 3, outros)},
                              QStringLiteral("zz"), QStringLiteral("s"), QStringLiteral("t"), {});
        // Both `contem` answers are no, so the sheet falls back to the first group and row;
        // looking for the value must not make either group.
        QCOMPARE(g.grupoAtual(), 0);
        QCOMPARE(g.itemAtual(), 0);
        QCOMPARE(*outros, 1);
    }

    void modeloDaColunaDeGruposMudaSoAsLinhasDoCabecalho() {
        // Opening and closing a heading inserts and removes only its
        // sub-groups' rows (the focus on the heading row stays); choosing a
        // group only changes the rows' current mark.
        EstadoFolhaAgrupada f({grupo("Recentes", {"r1"}), grupo("Fonte A", {}, true),
                               grupo("Notícias", {"n1", "n2"}, false, true), grupo("Desporto", {"d1"}, false, true),
                               grupo("Fonte B", {}, true), grupo("Filmes", {"f1"}, false, true)},
                              QStringLiteral("n2"), QStringLiteral("s"), QStringLiteral("t"), {});
        ModeloGruposFolha *m = f.modeloGrupos();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester itens(f.modeloItens(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A reset would make the view rebuild its rows and lose the focused one, so this count
        // must still be 0 at the end. The spies start after construction and therefore see only
        // what the calls below cause.
        QSignalSpy repostos(m, &QAbstractItemModel::modelReset);
        QSignalSpy removidas(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inseridas(m, &QAbstractItemModel::rowsInserted);
        // Maps each row to the group it stands for. The two numbers part as soon as a heading is
        // closed: with Fonte A closed, row 2 is group 4.
        auto indices = [m] {
            QList<int> r;
            for (const auto &l : m->linhas()) {
                r << l.indice;
            }
            return r;
        };
        QCOMPARE(indices(), (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(m->linha(1)[QStringLiteral("expandido")].toBool());
        QVERIFY(m->linha(2)[QStringLiteral("subgrupo")].toBool());
        f.selecionarGrupo(1);
        QCOMPARE(indices(), (QList<int>{0, 1, 4}));
        QCOMPARE(removidas.count(), 1);
        // `rowsRemoved` carries the parent, the first row and the last row: Notícias and Desporto
        // leave together as rows 2 to 3, in one signal.
        QCOMPARE(removidas[0][1].toInt(), 2);
        QCOMPARE(removidas[0][2].toInt(), 3);
        QVERIFY(!m->linha(1)[QStringLiteral("expandido")].toBool());
        f.selecionarGrupo(4);
        QCOMPARE(indices(), (QList<int>{0, 1, 4, 5}));
        QCOMPARE(inseridas.count(), 1);
        // Fonte B now sits at row 2, so its sub-group Filmes enters just below it, at row 3,
        // although its group index is 5.
        QCOMPARE(inseridas[0][1].toInt(), 3);
        QCOMPARE(f.contagemGruposVisiveis(), 4);
        // Created only now, because opening and closing headings also changes the `expandido` mark
        // and those changes must not be counted.
        QSignalSpy mudados(m, &QAbstractItemModel::dataChanged);
        f.selecionarGrupo(5);
        QVERIFY(m->linha(3)[QStringLiteral("atual")].toBool());
        QCOMPARE(mudados.count(), 1); // the old current group is hidden: only the new one's row
        QCOMPARE(f.itensQml().size(), 1);
        QCOMPARE(repostos.count(), 0);
    }

    void larguraDoPainel() {
        EstadoFolhaAgrupada f({grupo("A", {"a"}), grupo("B", {"b"})}, {}, QStringLiteral("s"), QStringLiteral("t"),
                              {});
        // A plain sheet with no side column is 460 wide.
        QCOMPARE(f.larguraPainel(1920, false), 460.0);
        f.abrirGrupos();
        // With the group column open the list narrows to 340 and the column adds 232 and 14, 586
        // in total.
        QCOMPARE(f.larguraPainel(1920, false), 340.0 + 232 + 14);
        // On a narrow window the panel is held to 92% of the width: 460 out of 500, where the
        // columns would ask for 586.
        QCOMPARE(f.larguraPainel(500, false), 500 * 0.92);
        // Choosing a group closes the group column, so the next width is the guide column's alone:
        // 340 + 250 + 14 = 604.
        f.selecionarGrupo(1);
        f.abrirGuia();
        QCOMPARE(f.larguraPainel(1920, false), 340.0 + 250 + 14);
        GrupoFolha comMiniatura = grupo("T1", {"e1"});
        // One entry with a picture is enough to widen the sheet to 560; the group T2 has none.
        comMiniatura.itens[0].miniatura = QStringLiteral("http://127.0.0.1/e1.jpg");
        EstadoFolhaAgrupada episodios({comMiniatura, grupo("T2", {"e2"})}, {}, QStringLiteral("s"),
                                      QStringLiteral("t"), OpcoesFolhaAgrupada{false, std::nullopt, false, {}});
        QCOMPARE(episodios.larguraPainel(1920, false), 560.0);
        // No guide for episodes: Right does nothing.
        episodios.abrirGuia();
        QVERIFY(!episodios.guiaAberta());
    }

    void guiaFocaOProgramaNoArOuOUltimo() {
        const QDateTime agora(QDate(2026, 3, 1), QTime(22, 30));
        QList<ProgramaGuia> programas = {
            programa("Ontem", agora.addDays(-1), agora.addDays(-1).addSecs(3600)),
            programa("Jornal", agora.addSecs(-1800), agora.addSecs(1800)),
            programa("Filme", agora.addSecs(1800), agora.addSecs(9000)),
        };
        OpcoesFolhaAgrupada o;
        // Captures the list by reference: the test replaces and then empties `programas` further
        // down, and the same sheet sees the change.
        o.guiaDoItem = [&programas](const QVariant &) { return programas; };
        EstadoFolhaAgrupada f({grupo("A", {"a"}), grupo("B", {"b"})}, QStringLiteral("a"), QStringLiteral("s"),
                              QStringLiteral("t"), o);
        // Fixes the sheet's clock at 22:30. Without it the programmes would be compared with the
        // real time and the one on now would change from run to run.
        f.definirAgora([agora] { return agora; });
        f.abrirGuia();
        QVERIFY(f.guiaAberta());
        QVERIFY(!f.focoNoGuia());
        f.abrirGuia(); // the second Right moves onto the programme on now
        QVERIFY(f.focoNoGuia());
        // Jornal runs from 22:00 to 23:00 and so contains 22:30; it is row 1 after yesterday's
        // programme.
        QCOMPARE(f.focarGuia(), 1);
        const QVariantList linhas = f.programasQml();
        QCOMPARE(linhas.size(), 3);
        QVERIFY(!linhas[0].toMap()[QStringLiteral("agora")].toBool());
        QVERIFY(linhas[1].toMap()[QStringLiteral("agora")].toBool());
        // Leaving the guide and closing it are two steps: this one gives up the focus, and
        // `fecharGuia()` then removes the column.
        f.voltarDoGuia();
        QVERIFY(!f.focoNoGuia());
        f.fecharGuia();
        QVERIFY(!f.guiaAberta());
        // Every programme over: the last one.
        programas = {programa("Ontem", agora.addDays(-1), agora.addDays(-1).addSecs(3600)),
                     programa("Antes", agora.addSecs(-7200), agora.addSecs(-60))};
        // `focarGuia()` asks for the programmes afresh each time, so it sees the new list even
        // though the column was closed. Antes ended a minute ago, and the last row is chosen.
        QCOMPARE(f.focarGuia(), 1);
        // None at all: nothing to focus.
        programas.clear();
        QCOMPARE(f.focarGuia(), -1);
    }

    void diasDosCabecalhosDoGuia_data() {
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<qint64>("dias");
        const QDateTime agora(QDate(2026, 3, 1), QTime(23, 50));
        QTest::newRow("hoje") << QDateTime(QDate(2026, 3, 1), QTime(23, 30)) << qint64(0);
        // Days are counted by calendar date, not in blocks of 24 hours: 00:10 is only twenty
        // minutes after 23:50, yet it is day 1.
        QTest::newRow("amanhã, depois da meia-noite") << QDateTime(QDate(2026, 3, 2), QTime(0, 10)) << qint64(1);
        QTest::newRow("daqui a dois dias") << QDateTime(QDate(2026, 3, 3), QTime(6, 0)) << qint64(2);
        // Less than 25 hours back but on the previous date, across the end of a month: -1.
        QTest::newRow("começou ontem") << QDateTime(QDate(2026, 2, 28), QTime(23, 0)) << qint64(-1);
    }
    void diasDosCabecalhosDoGuia() {
        QFETCH(QDateTime, inicio);
        QFETCH(qint64, dias);
        QCOMPARE(diasDesdeHoje(inicio, QDateTime(QDate(2026, 3, 1), QTime(23, 50))), dias);
    }

    void folhaDeEpisodios() {
        // Two seasons as a series gives them; the second episode of season 2 is
        // playing, the first of season 1 was watched, the second half seen.
        auto episodio = [](int t, int n, const QString &sinopse, std::optional<QString> imagem) {
            Episodio e;
            // The key joins series, season and number, as in "s1:2x2". The progress lookups, the
            // current value and the sheet's result all use this form, so they must agree on it
            // exactly.
            e.chave = QStringLiteral("s1:%1x%2").arg(t).arg(n);
            e.temporada = t;
            e.numero = n;
            e.titulo = QStringLiteral("Episódio %1").arg(n);
            e.sinopse = sinopse;
            e.imagem = std::move(imagem);
            return e;
        };
        TemporadasSerie temporadas;
        temporadas.temporadas = {
            Temporada{1, {episodio(1, 1, QStringLiteral("O começo."), QStringLiteral("http://127.0.0.1:9/e1.jpg")),
                          episodio(1, 2, QString(), std::nullopt)}},
            Temporada{2, {episodio(2, 1, QString(), std::nullopt), episodio(2, 2, QString(), std::nullopt)}}};
        ProgressoEpisodios progresso;
        // The fraction and the watched mark are separate answers: 1x1 has both a fraction of 0.5
        // and the mark, 1x2 only a fraction, and season 2 neither.
        progresso.fracao = [](const QString &k) { return k == QStringLiteral("s1:1x1") ? 0.5 : k == QStringLiteral("s1:1x2") ? 0.4 : 0.0; };
        progresso.visto = [](const QString &k) { return k == QStringLiteral("s1:1x1"); };
        // Declared before the sheet because the options are given its address; locals are
        // destroyed in reverse order, so the catalogue outlives the sheet.
        ControladorCatalogo catalogo;
        AcessoPartesCatalogo::afinacao(catalogo).definirPorAfinar({QStringLiteral("s1")});
        // The third argument is the key of the playing episode, which sets `emReproducao` on its
        // row; the last is the series id.
        const QList<GrupoFolha> grupos = gruposEpisodios(temporadas, progresso, QStringLiteral("s1:2x2"), QStringLiteral("s1"));
        QCOMPARE(grupos.size(), 2);
        QCOMPARE(grupos[0].titulo, QStringLiteral("T1"));
        QCOMPARE(grupos[1].titulo, QStringLiteral("T2"));
        EstadoFolhaAgrupada f(grupos, QStringLiteral("s1:2x2"), QStringLiteral("A Série"), QStringLiteral("Episódios"),
                              opcoesEpisodios(QStringLiteral("Temporadas"), &catalogo));
        // Opens on the playing episode's season and row, on the right edge.
        QCOMPARE(f.grupoAtual(), 1);
        QCOMPARE(f.itemAtual(), 1);
        QCOMPARE(f.cabecalhoAtual(), QStringLiteral("T2"));
        QVERIFY(!f.ladoEsquerdo());
        QCOMPARE(f.rotuloGrupos(), QStringLiteral("Temporadas"));
        // The series shown goes ahead in the catalogue's refinement.
        QCOMPARE(catalogo.idsPrioritariosAfinacao(), QStringList{QStringLiteral("s1")});
        // Thumbnail rows make the wide panel; no guide, so Right does nothing.
        QVERIFY(f.comMiniaturas());
        QCOMPARE(f.larguraPainel(1920, false), 560.0);
        QCOMPARE(f.larguraPainel(480, true), 440.0);
        f.abrirGuia();
        QVERIFY(!f.guiaAberta());
        QCOMPARE(f.larguraPainel(1920, false), 560.0);
        // Playing and selected are two marks with two sources: the key given to `gruposEpisodios`
        // and the sheet's current value. They meet on this row because both are "s1:2x2".
        QVariantMap playing = f.itensQml()[1].toMap();
        QCOMPARE(playing[QStringLiteral("numero")].toString(), QStringLiteral("E2"));
        QVERIFY(playing[QStringLiteral("emReproducao")].toBool());
        QVERIFY(playing[QStringLiteral("selecionado")].toBool());
        QVERIFY(playing[QStringLiteral("comMiniatura")].toBool());
        // Season 1 through the group column: the watched mark, the progress, the synopsis.
        f.abrirGrupos();
        QCOMPARE(f.linhaGrupoAtual(), 1);
        // Unlike the plain sheet, which drops from 460 to 340, the thumbnail list keeps its 560
        // and the group column is added to it.
        QCOMPARE(f.larguraPainel(1920, false), 560.0 + 232 + 14);
        f.selecionarGrupo(0);
        QCOMPARE(f.cabecalhoAtual(), QStringLiteral("T1"));
        const QVariantList t1 = f.itensQml();
        QCOMPARE(t1.size(), 2);
        const QVariantMap primeiro = t1[0].toMap();
        QVERIFY(primeiro[QStringLiteral("visto")].toBool());
        QCOMPARE(primeiro[QStringLiteral("progresso")].toDouble(), 0.5);
        // For an item row `agora` is a text, here the synopsis; in the guide's rows the key of the
        // same name is a yes or no for the programme on now.
        QCOMPARE(primeiro[QStringLiteral("agora")].toString(), QStringLiteral("O começo."));
        QCOMPARE(primeiro[QStringLiteral("miniatura")].toString(), QStringLiteral("http://127.0.0.1:9/e1.jpg"));
        QVERIFY(!primeiro[QStringLiteral("emReproducao")].toBool());
        const QVariantMap segundo = t1[1].toMap();
        QVERIFY(!segundo[QStringLiteral("visto")].toBool());
        QCOMPARE(segundo[QStringLiteral("progresso")].toDouble(), 0.4);
        QVERIFY(segundo[QStringLiteral("agora")].toString().isEmpty());
        // Without a picture it is still a thumbnail row (the episode sheet keeps one look).
        QVERIFY(segundo[QStringLiteral("comMiniatura")].toBool());
        // Choosing returns the episode's key.
        QSignalSpy fim(&f, &EstadoFolhaAgrupada::terminou);
        f.escolher(1);
        // One choice emits `terminou` once, and the result can be read as soon as `escolher()`
        // returns.
        QCOMPARE(fim.count(), 1);
        QCOMPARE(f.resultado(), std::optional<QVariant>(QStringLiteral("s1:1x2")));
        // The title page's use: nothing playing, the focused episode current.
        const QList<GrupoFolha> pagina = gruposEpisodios(temporadas, progresso, std::nullopt, QStringLiteral("s1"));
        for (const GrupoFolha &g : pagina) {
            for (const ItemFolha &i : g.itens) {
                QVERIFY(!i.emReproducao);
            }
        }
    }

    void semGruposNaoMostraNada() {
        // No groups: done at once with no value, and nothing asked of the layer.
        int pedidos = 0;
        // `Modais::processo()` is shared by the whole process, so the test listens for requests on
        // it instead of looking at a window.
        auto ligacao = connect(&Modais::processo(), &Modais::pedido, this, [&pedidos] { ++pedidos; });
        auto tarefa = mostrarFolhaAgrupada({}, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("t"));
        // Checked straight after the call, with no event loop run in between: the task must
        // already be finished when it is returned.
        QVERIFY(tarefa.isReady());
        // The lambda holds a reference to the local `pedidos` while its context, `this`, outlives
        // the slot; left connected, a request in a later test would write to a dead variable.
        disconnect(ligacao);
        QCOMPARE(pedidos, 0);
    }

    void cabecalhosDeDiaNaColunaDoGuia() {
        // Started yesterday and still on, then two today, one after midnight,
        // one two days ahead: a heading before the first and at each new date.
        const QDateTime agora(QDate(2026, 3, 1), QTime(0, 30));
        const QList<ProgramaGuia> programas = {
            programa("Noite longa", QDateTime(QDate(2026, 2, 28), QTime(23, 0)), QDateTime(QDate(2026, 3, 1), QTime(1, 0))),
            programa("Madrugada", QDateTime(QDate(2026, 3, 1), QTime(1, 0)), QDateTime(QDate(2026, 3, 1), QTime(6, 0))),
            programa("Manhã", QDateTime(QDate(2026, 3, 1), QTime(6, 0)), QDateTime(QDate(2026, 3, 2), QTime(0, 10))),
            programa("Amanhã cedo", QDateTime(QDate(2026, 3, 2), QTime(0, 10)), QDateTime(QDate(2026, 3, 2), QTime(5, 0))),
            programa("Depois", QDateTime(QDate(2026, 3, 3), QTime(5, 0)), std::nullopt),
        };
        OpcoesFolhaAgrupada o;
        o.guiaDoItem = [&programas](const QVariant &) { return programas; };
        EstadoFolhaAgrupada f({grupo("A", {"a"}), grupo("B", {"b"})}, QStringLiteral("a"), QStringLiteral("s"),
                              QStringLiteral("t"), o);
        // Half past midnight puts the long night programme, 23:00 to 01:00, across the date change
        // and still on.
        f.definirAgora([agora] { return agora; });
        QVERIFY(f.programasQml().isEmpty()); // the column is closed
        f.abrirGuia();
        const QVariantList linhas = f.programasQml();
        QCOMPARE(linhas.size(), 5);
        // A row opens a new day when its start date differs from the row before. The third shares
        // 1 March with the second, so it is the only one without a heading, and its end at 00:10
        // the next day does not count.
        const QList<bool> diaNovo{true, true, false, true, true};
        // Days from 1 March to each start date: 28 February is -1, the two on the day itself 0,
        // then 1 and 2.
        const QList<qint64> dias{-1, 0, 0, 1, 2};
        for (int i = 0; i < linhas.size(); ++i) {
            const QVariantMap l = linhas[i].toMap();
            QCOMPARE(l[QStringLiteral("diaNovo")].toBool(), diaNovo[i]);
            QCOMPARE(l[QStringLiteral("dias")].toLongLong(), dias[i]);
        }
        QVERIFY(linhas[0].toMap()[QStringLiteral("agora")].toBool());
        // The time of day without seconds.
        QVERIFY(!linhas[1].toMap()[QStringLiteral("hora")].toString().contains(QStringLiteral(":00:")));
        // It starts at 01:00, half an hour after the fixed time, so only the row before it is on.
        QVERIFY(!linhas[1].toMap()[QStringLiteral("agora")].toBool());
        // Every programme of the channel still to come or on: the one on now is focused.
        QCOMPARE(f.focarGuia(), 0);
    }

    void escolherEDispensar() {
        EstadoFolhaAgrupada f({grupo("A", {"a", "b"})}, {}, QStringLiteral("s"), QStringLiteral("t"), {});
        f.escolher(1);
        QVERIFY(f.concluido());
        QCOMPARE(f.resultado(), std::optional<QVariant>(QStringLiteral("b")));
        EstadoFolhaAgrupada g({grupo("A", {"a"})}, {}, QStringLiteral("s"), QStringLiteral("t"), {});
        g.dispensar();
        QVERIFY(g.concluido());
        // Choosing and dismissing both finish the sheet; the empty result is what tells them
        // apart, so callers must look at `resultado()` and not at `concluido()` alone.
        QVERIFY(!g.resultado());
    }
};

// Supplies `main()`, which creates the application object and runs the slots. The `.moc` include
// after it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TesteCanaisPlayer)
#include "teste_canais_player.moc"
