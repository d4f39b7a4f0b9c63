// The platform layer: preference store, data folders, sealing, machine
// identity, arguments and package information.
#include "ambiente_teste.h"
#include "platform/argumentos.h"
#include "platform/armazem_preferencias.h"
#include "platform/atualizador_nativo.h"
#include "platform/identidade_maquina.h"
#include "platform/informacao_pacote.h"
#include "platform/pastas_app.h"
#include "platform/protecao_dados.h"
#include "utilitarios_teste.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>
#include <unistd.h>

using namespace zuna;
using zuna::teste::AmbienteTeste;

namespace {
// Root reads any file whatever its mode; for the length of one call the test
// then takes the identity of an unprivileged owner of the key's folder.
constexpr uid_t utilizadorSemPrivilegios = 65534;

// Changes only the effective user, and only for the object's scope; the destructor goes back even
// when a failed check returns early. For a caller that is not root it does nothing.
class IdentidadeSemPrivilegios {
public:
    IdentidadeSemPrivilegios() : trocada_(geteuid() == 0 && seteuid(utilizadorSemPrivilegios) == 0) {}
    ~IdentidadeSemPrivilegios() {
        if (trocada_) {
            // The real user id was left alone, so a process started by root may take its identity
            // back.
            [[maybe_unused]] const int r = seteuid(0);
        }
    }
    // A copy would have its own destructor and could give root back while the first object is
    // still in scope.
    IdentidadeSemPrivilegios(const IdentidadeSemPrivilegios &) = delete;
    IdentidadeSemPrivilegios &operator=(const IdentidadeSemPrivilegios &) = delete;

private:
    bool trocada_;
};

// Succeeds without doing anything for an ordinary user, who already owns what the test created.
bool entregarAoUtilizadorSemPrivilegios(const QString &caminho) {
    return geteuid() != 0 || chown(QFile::encodeName(caminho).constData(), utilizadorSemPrivilegios,
                                   utilizadorSemPrivilegios) == 0;
}
} // namespace

class TestePlataforma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void armazemGuardaCadaTipoEntreAberturas() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        QSignalSpy mudou(&a, &ArmazemPreferencias::chaveMudou);
        a.gravarTexto(QStringLiteral("t"), QStringLiteral("olá \"mundo\""));
        a.gravarInteiro(QStringLiteral("i"), 9'007'199'254'740'993LL); // beyond a double's exact range
        a.gravarBooleano(QStringLiteral("b"), false);
        // The empty entry in the middle must keep its place, so the list comes back with three
        // items and not two.
        a.gravarListaTextos(QStringLiteral("l"), {QStringLiteral("a"), QString(), QStringLiteral("ç")});
        QCOMPARE(mudou.count(), 4);

        auto reaberto = ambiente.reabrirArmazem();
        QCOMPARE(reaberto->lerTexto(QStringLiteral("t")), QStringLiteral("olá \"mundo\""));
        // 2 to the power 53 is 9'007'199'254'740'992; one more does not fit a double exactly and
        // would come back as that lower number.
        QCOMPARE(reaberto->lerInteiro(QStringLiteral("i")), 9'007'199'254'740'993LL);
        QCOMPARE(reaberto->lerBooleano(QStringLiteral("b")), false);
        QCOMPARE(reaberto->lerListaTextos(QStringLiteral("l")),
                 QStringList({QStringLiteral("a"), QString(), QStringLiteral("ç")}));
        QCOMPARE(reaberto->lerTexto(QStringLiteral("ausente")), std::nullopt);
        QVERIFY(!reaberto->ficheiroCorrompidoGuardado());

        // Naming a key that was never stored is harmless: of the four keys two go, and `i` and `l`
        // remain.
        reaberto->removerVarias({QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("nunca")});
        QCOMPARE(ambiente.reabrirArmazem()->chaves().size(), 2);
        // Only the user may read the file: sealed secrets are kept in it.
        QCOMPARE(QFile::permissions(ambiente.ficheiroPreferencias()) & 0x0077, QFileDevice::Permissions());
    }

    void armazemValorDeOutroTipoEErroDoLeitor() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        a.gravarTexto(QStringLiteral("k"), QStringLiteral("12"));
        a.gravarInteiro(QStringLiteral("n"), 12);
        // A wrong type is an exception, whereas a missing key is `std::nullopt`. The text "12" is
        // not converted, though it looks like a number.
        QVERIFY_THROWS_EXCEPTION(ErroTipoPreferencia, a.lerInteiro(QStringLiteral("k")));
        QVERIFY_THROWS_EXCEPTION(ErroTipoPreferencia, a.lerTexto(QStringLiteral("n")));
        QVERIFY_THROWS_EXCEPTION(ErroTipoPreferencia, a.lerBooleano(QStringLiteral("n")));
        QVERIFY_THROWS_EXCEPTION(ErroTipoPreferencia, a.lerListaTextos(QStringLiteral("k")));
    }

    void armazemFicheiroCorrompidoFicaGuardadoAParte_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::newRow("json truncado") << QByteArray("{\"diduzivo.janela\": \"{\\\"x\\\":1");
        QTest::newRow("não é objeto") << QByteArray("[1,2,3]");
        // The length is given because of the zero byte: without it the array would end after the
        // first two of its ten bytes.
        QTest::newRow("binário") << QByteArray("\xff\xfe\x00garbage", 10);
        // The first key is good on its own, yet it may not be loaded: a file nested too deep is
        // refused as a whole.
        QTest::newRow("aninhado 200 000 níveis")
            << "{\"diduzivo.janela\":\"{}\",\"x\":" + teste::aninhado(200'000) + "}";
    }

    void armazemFicheiroCorrompidoFicaGuardadoAParte() {
        QFETCH(QByteArray, conteudo);
        AmbienteTeste ambiente;
        // `QFile::open` does not create folders. The bad file has to be in place before the store
        // is asked for below.
        QDir().mkpath(QFileInfo(ambiente.ficheiroPreferencias()).absolutePath());
        QFile f(ambiente.ficheiroPreferencias());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();

        auto &a = ambiente.armazem();
        QVERIFY(a.chaves().isEmpty());
        QVERIFY(a.ficheiroCorrompidoGuardado());
        QFile guardado(*a.ficheiroCorrompidoGuardado());
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(guardado.readAll(), conteudo);

        // A store that began with a corrupt file stays usable: what is written now can be read
        // when it is opened again.
        a.gravarTexto(QStringLiteral("novo"), QStringLiteral("v"));
        QCOMPARE(ambiente.reabrirArmazem()->lerTexto(QStringLiteral("novo")), QStringLiteral("v"));
    }

    // `LOCALAPPDATA` wins when it gives a folder, then comes `XDG_DATA_HOME`, then `.local/share`
    // in the home folder; `Zuna` is added at the end of each.
    void pastasSeguemLocalAppDataEXdg() {
        AmbienteTeste ambiente;
        ambiente.definirVariavel("LOCALAPPDATA", "");
        QCOMPARE(pastaDadosLocalAppData(), std::nullopt);
        QCOMPARE(pastaDados(), ambiente.raiz() + QStringLiteral("/dados/Zuna"));
        QCOMPARE(pastaPreferencias(), ambiente.raiz() + QStringLiteral("/config/Zuna"));

        ambiente.definirVariavel("LOCALAPPDATA", "/tmp/local-x");
        QCOMPARE(pastaDadosLocalAppData(), QStringLiteral("/tmp/local-x/Zuna"));
        QCOMPARE(pastaDados(), QStringLiteral("/tmp/local-x/Zuna"));

        ambiente.removerVariavel("LOCALAPPDATA");
        // The XDG rules accept absolute paths only, so a relative one is ignored and the default
        // applies.
        ambiente.definirVariavel("XDG_DATA_HOME", "relativa/nao/conta");
        QCOMPARE(pastaDados(), QDir::homePath() + QStringLiteral("/.local/share/Zuna"));
    }

    void selarEAbrir() {
        AmbienteTeste ambiente;
        const QString chave = ambiente.raiz() + QStringLiteral("/chave.bin");
        ProtecaoDados protecao(chave);
        const QByteArray segredo = "palavra-passe ç 🔑";
        const QByteArray selado = protecao.selar(segredo);
        QVERIFY(ProtecaoDados::pareceSelado(selado));
        QVERIFY(!selado.contains("palavra"));
        QVERIFY(selado != protecao.selar(segredo)); // a fresh nonce every time
        QCOMPARE(protecao.abrir(selado), segredo);
        // In Qt's flags 0x0070 holds the group's bits and 0x0007 everyone else's, so the mask
        // leaves out only the owner's.
        QCOMPARE(QFile::permissions(chave) & 0x0077, QFileDevice::Permissions());

        // Tampered, foreign-key, plain and malformed values never open.
        // Flip one bit of the sealed bytes (a base64 letter may only carry padding bits).
        QByteArray bytes = QByteArray::fromBase64(selado.mid(3));
        // The bytes were decoded after dropping the three letters of `z1:`. One changed bit in the
        // middle must make the whole value fail, not open with altered text.
        bytes[bytes.size() / 2] = static_cast<char>(bytes.at(bytes.size() / 2) ^ 0x01);
        QCOMPARE(protecao.abrir("z1:" + bytes.toBase64()), std::nullopt);
        ProtecaoDados outra(ambiente.raiz() + QStringLiteral("/outra.bin"));
        QCOMPARE(outra.abrir(selado), std::nullopt);
        // Text without the `z1:` prefix is not handed back as if it were already open.
        QCOMPARE(protecao.abrir(segredo), std::nullopt);
        QCOMPARE(protecao.abrir("z1:!!!"), std::nullopt);
        // An empty secret opens to an empty array, which has to stay distinct from the
        // `std::nullopt` of a failure.
        QCOMPARE(protecao.abrir(protecao.selar(QByteArray())), QByteArray());
    }

    // A key file that is there but cannot be read may be the key every stored
    // secret was sealed with: sealing fails and the file stays as it was.
    void chaveIlegivelNuncaESubstituida() {
        AmbienteTeste ambiente;
        const QString pasta = ambiente.raiz() + QStringLiteral("/config");
        const QString chave = pasta + QStringLiteral("/chave.bin");
        // The same object seals before and after the change of permissions. It must go back to the
        // key file, because a key remembered from the first call would let the second succeed.
        ProtecaoDados protecao(chave);
        const QByteArray selado = protecao.selar("segredo");
        QFile ficheiro(chave);
        QVERIFY(ficheiro.open(QIODevice::ReadOnly));
        const QByteArray original = ficheiro.readAll();
        ficheiro.close();

        // The test keeps root's group while it acts as that user, so the group may pass too.
        const auto passagem = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // The other user needs the execute bit on the root folder to reach the key; without it the
        // failure would come from the path and not from the key file.
        QVERIFY(QFile::setPermissions(ambiente.raiz(), passagem));
        // Owning the folder as well lets that user create and rename files in it, so replacing the
        // key is possible and the test can catch it.
        QVERIFY(entregarAoUtilizadorSemPrivilegios(pasta));
        QVERIFY(entregarAoUtilizadorSemPrivilegios(chave));
        // Writable but not readable: nothing stops a careless writer from replacing it.
        QVERIFY(QFile::setPermissions(chave, QFileDevice::WriteOwner));
        QString erro;
        {
            IdentidadeSemPrivilegios identidade;
            try {
                protecao.selar("outro");
            } catch (const std::runtime_error &e) {
                erro = QString::fromUtf8(e.what());
            }
            // Opening reports the unreadable key as `std::nullopt`, while sealing throws, so that
            // no value is written under a different key.
            QCOMPARE(protecao.abrir(selado), std::nullopt);
        }
        // `erro` stays empty if `selar` does not throw, so this one check covers both the failure
        // and a message that names the key's path.
        QVERIFY2(erro.contains(chave), qPrintable(erro));
        QVERIFY(QFile::setPermissions(chave, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(ficheiro.open(QIODevice::ReadOnly));
        QCOMPARE(ficheiro.readAll(), original);
        QCOMPARE(protecao.abrir(selado), QByteArray("segredo"));
        // Hidden names are listed too, so a leftover temporary file beside the key would be found.
        QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chave.bin")});
    }

    void identidadeMaquinaDoFicheiro_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<std::optional<QString>>("esperado");
        // The 32 digits are grouped 8-4-4-4-12; the line end is dropped and the case of the
        // letters is kept.
        QTest::newRow("machine-id") << QByteArray("0123456789abcdef0123456789ABCDEF\n")
                                    << std::optional<QString>(QStringLiteral("01234567-89ab-cdef-0123-456789ABCDEF"));
        QTest::newRow("vazio") << QByteArray("\n") << std::optional<QString>();
        // 300 bytes pass the limit of 256, and the content is refused, not cut to fit.
        QTest::newRow("mais de 256 bytes") << QByteArray(300, 'a') << std::optional<QString>();
    }

    void identidadeMaquinaDoFicheiro() {
        QFETCH(QByteArray, conteudo);
        QFETCH(std::optional<QString>, esperado);
        AmbienteTeste ambiente;
        const QString caminho = ambiente.raiz() + QStringLiteral("/machine-id");
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        QCOMPARE(lerIdentidadeMaquinaBruta(caminho), esperado);
        QCOMPARE(lerIdentidadeMaquinaBruta(ambiente.raiz() + QStringLiteral("/nao-existe")), std::nullopt);
    }

    void argumentosCortadosEDecodificados() {
        const QByteArray longo(40000, 'x');
        // The byte c3 opens a two-byte UTF-8 sequence and 28 cannot continue it. That argument
        // still leaves an entry, so the ones after it keep their positions; only the program name
        // is left out.
        const char *argv[] = {"/usr/bin/corvel", "--zuna-instalado", "olá", "\xc3\x28", longo.constData()};
        const QStringList args = lerArgumentos(5, argv);
        QCOMPARE(args.size(), 4);
        QCOMPARE(args.at(0), QStringLiteral("--zuna-instalado"));
        QCOMPARE(args.at(1), QStringLiteral("olá"));
        QCOMPARE(args.at(2), QString()); // invalid UTF-8 becomes empty
        QCOMPARE(args.at(3).size(), 32767);
        const char *so[] = {"/usr/bin/corvel"};
        QVERIFY(lerArgumentos(1, so).isEmpty());
    }

    void argumentosDeInstalacaoEmQualquerPosicao() {
        // The whole argument has to match, whatever its position: a suffix such as `=1` is enough
        // to miss.
        QVERIFY(AtualizadorNativo::temArgumentoInstalacao({QStringLiteral("x"), QStringLiteral("--zuna-obsoleto")}));
        QVERIFY(AtualizadorNativo::temArgumentoInstalacao({QStringLiteral("--zuna-desinstalar")}));
        QVERIFY(AtualizadorNativo::temArgumentoInstalacao({QStringLiteral("--zuna-atualizado")}));
        QVERIFY(!AtualizadorNativo::temArgumentoInstalacao({QStringLiteral("--zuna-instalado=1")}));
        QVERIFY(!AtualizadorNativo::temArgumentoInstalacao({}));
    }

    void versaoDoProduto() {
        // The text is split at the plus sign; without one the build number is empty.
        const auto info = InformacaoPacote::deVersaoProduto(QStringLiteral("Zuna"), QStringLiteral("Zuna"),
                                                            QStringLiteral("1.5.2+10502"));
        QCOMPARE(info.versao, QStringLiteral("1.5.2"));
        QCOMPARE(info.numeroBuild, QStringLiteral("10502"));
        const auto semBuild =
            InformacaoPacote::deVersaoProduto(QStringLiteral("Zuna"), QStringLiteral("Zuna"), QStringLiteral("2.0"));
        QCOMPARE(semBuild.versao, QStringLiteral("2.0"));
        QCOMPARE(semBuild.numeroBuild, QString());
        // These figures come from the build itself, so the expected text has to change with the
        // product's version.
        const auto build = InformacaoPacote::desteBuild();
        QCOMPARE(build.nomeApp, QStringLiteral("Zuna"));
        QCOMPARE(build.versao + u'+' + build.numeroBuild, QStringLiteral("1.5.2+10502"));
    }
};

QTEST_GUILESS_MAIN(TestePlataforma)
#include "teste_plataforma.moc"
