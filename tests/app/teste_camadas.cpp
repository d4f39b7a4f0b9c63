// The folders under src/ are layers: a folder includes only folders below it, or
// the ones before it in its own layer's order, and its libraries link only those
// folders' libraries. Every `#include "<folder>/…"` of the tree and every
// zuna_modulo's links are read and checked against the order written here, once.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QDir>
#include <QTest>
#include <tuple>

namespace {

// Lowest layer first. Folders of one layer stand beside each other and include
// none of the others, except along a chain written with "<" (a chain's folder
// includes the ones before it). A folder missing here fails the test too.
const QList<QStringList> &ordemCamadas() {
    static const QList<QStringList> ordem = {
        {QStringLiteral("platform")},
        {QStringLiteral("core"), QStringLiteral("l10n")},
        {QStringLiteral("net")},
        {QStringLiteral("sources<account<metadata"), QStringLiteral("player"), QStringLiteral("profiles")},
        {QStringLiteral("catalogue")},
        {QStringLiteral("sync"), QStringLiteral("nettest"), QStringLiteral("updates")},
        {QStringLiteral("ui")},
        {QStringLiteral("app"), QStringLiteral("runner"), QStringLiteral("servico_conta")},
    };
    return ordem;
}

// Folders of the top layer that stand on fewer layers than their place gives
// them: a second program that shares only the ground with the player.
const QHash<QString, QSet<QString>> &chaosProprios() {
    static const QHash<QString, QSet<QString>> chaos = {
        {QStringLiteral("servico_conta"),
         {QStringLiteral("platform"), QStringLiteral("core"), QStringLiteral("l10n"), QStringLiteral("net")}},
    };
    return chaos;
}

// For each folder, the folders it may include (itself among them).
QHash<QString, QSet<QString>> inclusoesPermitidas() {
    QHash<QString, QSet<QString>> permitidas;
    QSet<QString> abaixo;
    for (const auto &camada : ordemCamadas()) {
        QSet<QString> destaCamada;
        for (const auto &cadeia : camada) {
            QSet<QString> antes;
            for (const auto &pasta : cadeia.split(QLatin1Char('<'))) {
                permitidas[pasta] = abaixo + antes + QSet<QString>{pasta};
                antes.insert(pasta);
                destaCamada.insert(pasta);
            }
        }
        abaixo += destaCamada;
    }
    for (auto it = chaosProprios().cbegin(); it != chaosProprios().cend(); ++it) {
        permitidas[it.key()] = *it + QSet<QString>{it.key()};
    }
    return permitidas;
}

struct Violacao {
    QString ficheiro;
    int linha = 0;
    QString inclusao;
};

// Every include of a folder of src/ that the order does not allow; a file in a
// folder the order does not place reports its first include of a src/ folder.
QList<Violacao> violacoes(const QString &raiz) {
    const auto permitidas = inclusoesPermitidas();
    QSet<QString> pastasSrc;
    for (const auto &info : QDir(raiz).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        pastasSrc.insert(info.fileName());
    }
    static const QRegularExpression inclusao(QStringLiteral(R"re(^\s*#\s*include\s*"([A-Za-z0-9_]+)/([^"]*)")re"));
    QList<Violacao> achadas;
    QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.inc"),
                           QStringLiteral("*.in")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(raiz).relativeFilePath(caminho);
        const QString pasta = relativo.section(QLatin1Char('/'), 0, 0);
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            achadas.append({relativo, 0, QStringLiteral("(não se lê)")});
            continue;
        }
        int numero = 0;
        while (!f.atEnd()) {
            ++numero;
            const QString linha = QString::fromUtf8(f.readLine());
            const auto m = inclusao.match(linha);
            if (!m.hasMatch() || !pastasSrc.contains(m.captured(1))) {
                continue;
            }
            const auto p = permitidas.constFind(pasta);
            if (p == permitidas.cend() || !p->contains(m.captured(1))) {
                achadas.append({relativo, numero, m.captured(1) + QLatin1Char('/') + m.captured(2)});
            }
        }
    }
    return achadas;
}

// Every library a folder's CMakeLists makes with zuna_modulo, and what it links
// of the project's own: a library may link only libraries of its folder or of the
// folders its folder may include.
QList<Violacao> ligacoesProibidas(const QString &raiz) {
    const auto permitidas = inclusoesPermitidas();
    static const QRegularExpression modulo(QStringLiteral(R"re(zuna_modulo\(\s*(\w+)([^)]*)\))re"));
    static const QRegularExpression biblioteca(QStringLiteral(R"re(\bzuna_\w+)re"));
    QHash<QString, QString> pastaDaBiblioteca;
    QList<std::tuple<QString, QString, QStringList>> modulos; // file, library, links
    QDirIterator it(raiz, {QStringLiteral("CMakeLists.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(raiz).relativeFilePath(caminho);
        if (!relativo.contains(QLatin1Char('/'))) {
            continue; // src/CMakeLists.txt puts the program image together from every folder
        }
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = modulo.globalMatch(texto); m.hasNext();) {
            const auto r = m.next();
            pastaDaBiblioteca.insert(r.captured(1), relativo.section(QLatin1Char('/'), 0, 0));
            const auto depende = r.captured(2).section(QStringLiteral("DEPENDS"), 1);
            QStringList ligadas;
            for (auto b = biblioteca.globalMatch(depende); b.hasNext();) {
                ligadas << b.next().captured(0);
            }
            modulos.append({relativo, r.captured(1), ligadas});
        }
    }
    QList<Violacao> achadas;
    for (const auto &[ficheiro, nome, ligadas] : modulos) {
        const QString pasta = pastaDaBiblioteca.value(nome);
        for (const auto &ligada : ligadas) {
            const auto outra = pastaDaBiblioteca.constFind(ligada);
            if (outra == pastaDaBiblioteca.cend()) {
                continue; // a library of the tests or of the build, not a folder's
            }
            if (!permitidas.value(pasta).contains(*outra)) {
                achadas.append({ficheiro, 0, nome + QStringLiteral(" liga ") + ligada});
            }
        }
    }
    return achadas;
}

QString descrever(const QList<Violacao> &lista) {
    QStringList linhas;
    for (const auto &v : lista) {
        linhas << (v.linha > 0 ? QStringLiteral("src/%1:%2 inclui \"%3\"").arg(v.ficheiro).arg(v.linha).arg(v.inclusao)
                               : QStringLiteral("src/%1: %2").arg(v.ficheiro, v.inclusao));
    }
    return linhas.join(QLatin1Char('\n'));
}

} // namespace

class TesteCamadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every folder of src/ has its place in the order.
    void todasAsPastasTemLugar() {
        const auto permitidas = inclusoesPermitidas();
        for (const auto &info : QDir(QStringLiteral(ZUNA_PASTA_SRC)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QVERIFY2(permitidas.contains(info.fileName()),
                     qPrintable(QStringLiteral("src/%1 não tem lugar na ordem das camadas").arg(info.fileName())));
        }
    }

    void nenhumaInclusaoSobeOuVaiAoLado() {
        const auto lista = violacoes(QStringLiteral(ZUNA_PASTA_SRC));
        QVERIFY2(lista.isEmpty(), qPrintable(QLatin1Char('\n') + descrever(lista)));
    }

    void nenhumaBibliotecaLigaPorCima() {
        const auto lista = ligacoesProibidas(QStringLiteral(ZUNA_PASTA_SRC));
        QVERIFY2(lista.isEmpty(), qPrintable(QLatin1Char('\n') + descrever(lista)));
    }

    // The check itself: a tree with an upward and a sideways include, and the
    // includes the order allows.
    void arvoreDeExemplo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto escrever = [&](const QString &caminho, const QByteArray &texto) {
            QDir(dir.path()).mkpath(QFileInfo(dir.path() + QLatin1Char('/') + caminho).path());
            QFile f(dir.path() + QLatin1Char('/') + caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        escrever(QStringLiteral("core/a.h"), "#include \"platform/x.h\"\n#include \"core/b.h\"\n");
        escrever(QStringLiteral("catalogue/c.cpp"), "#include <QString>\n#include \"profiles/p.h\"\n"
                                                    "#include \"sources/s.h\"\n#include \"ui/tela.h\"\n");
        escrever(QStringLiteral("account/d.cpp"), "#include \"sources/s.h\"\n#include \"metadata/m.h\"\n"
                                                  "  #  include \"profiles/p.h\"\n#include \"gerado.moc\"\n");
        // The account service stands on the ground only, though its place is at the top.
        escrever(QStringLiteral("servico_conta/s.cpp"), "#include \"net/n.h\"\n#include \"catalogue/c.h\"\n"
                                                         "#include \"l10n/l.h\"\n#include \"ui/tela.h\"\n");
        for (const char *p : {"platform", "sources", "metadata", "profiles", "ui", "net", "l10n"}) {
            QDir(dir.path()).mkpath(QString::fromLatin1(p));
        }
        const auto lista = violacoes(dir.path());
        QStringList achadas;
        for (const auto &v : lista) {
            achadas << QStringLiteral("%1:%2:%3").arg(v.ficheiro).arg(v.linha).arg(v.inclusao);
        }
        achadas.sort();
        QCOMPARE(achadas, (QStringList{QStringLiteral("account/d.cpp:2:metadata/m.h"),
                                       QStringLiteral("account/d.cpp:3:profiles/p.h"),
                                       QStringLiteral("catalogue/c.cpp:4:ui/tela.h"),
                                       QStringLiteral("servico_conta/s.cpp:2:catalogue/c.h"),
                                       QStringLiteral("servico_conta/s.cpp:4:ui/tela.h")}));
    }
};

QTEST_GUILESS_MAIN(TesteCamadas)
#include "teste_camadas.moc"
