// The direct channel's update framework end to end: a copy of the runner with
// a program image beside it, a static file host on 127.0.0.1 serving a signed
// manifest and a second image, the updater's whole sequence, and the runner
// started again on the new image. A tampered image, a tampered manifest, an
// image that does not start and a kill at every step of the swap each leave a
// program that starts, on one whole image.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "feed_teste.h"
#include "servidor_teste.h"
#include "platform/assinatura_ed25519.h"
#include "platform/atualizador_nativo.h"
#include "platform/imagem_programa.h"
#include "updates/atualizador.h"
#include "updates/ponte_atualizacao_direta.h"
#include "platform/servicos_nativos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

const QString corvel = QStringLiteral(ZUNA_CAMINHO_CORVEL);
const QString imagemV1 = QStringLiteral(ZUNA_IMAGEM_V1);
const QString imagemV2 = QStringLiteral(ZUNA_IMAGEM_V2);
constexpr auto textoV1 = "1.0.0 (build 100)";
constexpr auto textoV2 = "9.9.9 (build 99999)";

// A copy of the runner with its image in data/, as a user's folder holds them,
// and the record the test images write.
struct Instalacao {
    QTemporaryDir pasta;
    Instalacao(const QString &imagem = imagemV1) {
        QDir().mkpath(pasta.path() + QStringLiteral("/data"));
        QFile::copy(corvel, programa());
        QFile::copy(imagem, this->imagem());
        qputenv("ZUNA_TESTE_REGISTO_IMAGEM", registo().toUtf8());
    }
    QString programa() const { return pasta.path() + QStringLiteral("/corvel"); }
    QString imagem() const { return pasta.path() + QStringLiteral("/data/app.so"); }
    CaminhosImagem caminhos() const { return CaminhosImagem::de(imagem()); }
    QString registo() const { return pasta.path() + QStringLiteral("/registo.txt"); }
    QStringList linhas() const {
        return QString::fromUtf8(ler(registo())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Starts the runner as a user would and waits for it to end.
    int arrancar(const QStringList &argumentos = {}) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa(), argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return p.exitCode();
    }
};

QString descrever(const EventoAtualizacao &e) {
    if (const auto *p = std::get_if<ProgressoTransferencia>(&e)) {
        return QStringLiteral("progresso %1").arg(p->fracao);
    }
    if (std::holds_alternative<InstalacaoEmCurso>(e)) {
        return QStringLiteral("instalar");
    }
    if (const auto *f = std::get_if<FalhaAtualizador>(&e)) {
        return QStringLiteral("falha %1").arg(static_cast<int>(f->motivo));
    }
    return QStringLiteral("outro");
}

bool terminaCom(const QStringList &lista, const QStringList &fim) {
    return lista.size() >= fim.size() && lista.mid(lista.size() - fim.size()) == fim;
}

QString falha(MotivoFalhaInstalacao m) {
    return QStringLiteral("falha %1").arg(static_cast<int>(m));
}

QStringList correr(Atualizador &a, const ManifestoAtualizacao &oferta) {
    QStringList eventos;
    bool fim = false;
    a.iniciar(oferta, [&](const EventoAtualizacao &e) { eventos << descrever(e); }, [&] { fim = true; });
    if (!QTest::qWaitFor([&] { return fim; }, 120000)) {
        eventos << QStringLiteral("(sem fim)");
    }
    return eventos;
}

ManifestoAtualizacao ofertaDe(const Json &m) {
    ManifestoAtualizacao o;
    o.versao = QString::fromStdString(m["versao"].get<std::string>());
    o.build = m["build"].get<int>();
    o.tamanho = m["tamanho"].get<qint64>();
    o.sha256 = QString::fromStdString(m["sha256"].get<std::string>());
    return o;
}

// The options of a program installed in `inst`, fed by `feed`: restarting is
// starting the runner again with the arguments given.
OpcoesPonteDireta opcoes(const Instalacao &inst, const FeedTeste &feed, const QString &pastaDados) {
    OpcoesPonteDireta o;
    o.feed = feed.endereco();
    o.chave = feed.chave.publica();
    o.imagem = inst.imagem();
    o.programa = inst.programa();
    o.pastaTransferencias = pastaDados + QStringLiteral("/atualizacoes");
    o.numeroBuild = QStringLiteral("100");
    o.argumentos = {QStringLiteral("--depois")};
    o.reiniciar = [programa = inst.programa()](const QStringList &argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
    return o;
}

QStringList restosDe(const QString &pasta) {
    return QDir(pasta).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// The child of a kill test: swaps the image and dies, unwarned, at `passo`.
int trocarEMorrer(const QString &origem, const QString &imagem, int passo) {
    trocarImagem(origem, CaminhosImagem::de(imagem), [passo](PassoTroca p) {
        if (static_cast<int>(p) == passo) {
            std::raise(SIGKILL);
        }
    });
    return 0;
}

} // namespace

// The runner's restart service, recording what it was asked.
class ReinicioFalso : public ServicoReinicio {
    Q_OBJECT
public:
    using ServicoReinicio::ServicoReinicio;
    void reiniciarNoFim(const QStringList &argumentos) override { pedidos.append(argumentos); }
    QList<QStringList> pedidos;
};

class TesteAtualizacaoDireta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QVERIFY2(QFileInfo::exists(imagemV1) && QFileInfo::exists(imagemV2), "as imagens de teste não existem");
    }

    // The whole flow: the runner on the first image, the feed's signed
    // manifest naming the second, its download checked, put in place, its
    // first start for the after-update hook, and the runner started again on
    // it with the program's arguments: the version text has changed.
    void atualizaEArrancaNaImagemNova() {
        AmbienteTeste ambiente;
        Instalacao inst;
        QCOMPARE(inst.arrancar(), 0);
        QCOMPARE(inst.linhas(), QStringList{QStringLiteral("%1 arranque ").arg(QLatin1String(textoV1))});

        FeedTeste feed;
        const Json m = feed.publicar(ler(imagemV2));
        auto ponte = std::make_unique<PonteAutoAtualizacaoDireta>(opcoes(inst, feed, ambiente.raiz()));
        QVERIFY2(ponte->disponivel(), qPrintable(ponte->motivoIndisponivel()));
        AtualizadorDireto atualizador(std::move(ponte));
        const QStringList eventos = correr(atualizador, ofertaDe(m));
        QVERIFY2(!eventos.isEmpty() && eventos.first() == QStringLiteral("progresso 0"), qPrintable(eventos.join(u'|')));
        QVERIFY2(terminaCom(eventos, {QStringLiteral("progresso 1"), QStringLiteral("instalar")}),
                 qPrintable(eventos.join(u'|')));
        QVERIFY(eventos.filter(QStringLiteral("falha")).isEmpty());

        const QStringList esperadas{QStringLiteral("%1 arranque ").arg(QLatin1String(textoV1)),
                                    QStringLiteral("%1 gancho --zuna-atualizado").arg(QLatin1String(textoV2)),
                                    QStringLiteral("%1 arranque --depois").arg(QLatin1String(textoV2))};
        QTRY_COMPARE_WITH_TIMEOUT(inst.linhas(), esperadas, 60000);
        QCOMPARE(ler(inst.imagem()), ler(imagemV2));
        QCOMPARE(ler(inst.caminhos().anterior), ler(imagemV1));
        QVERIFY(!QFileInfo::exists(inst.caminhos().nova));
        QCOMPARE(restosDe(ambiente.raiz() + QStringLiteral("/atualizacoes")), QStringList());

        // The same feed again: nothing newer than what now runs.
        OpcoesPonteDireta o = opcoes(inst, feed, ambiente.raiz());
        o.numeroBuild = QStringLiteral("99999");
        AtualizadorDireto outraVez(std::make_unique<PonteAutoAtualizacaoDireta>(o));
        QCOMPARE(correr(outraVez, ofertaDe(m)), QStringList{falha(MotivoFalhaInstalacao::semVersao)});
    }

    // What the release script publishes (its own key made with the openssl
    // tool, the image and the manifest it signs) is what the program installs.
    void publicadoPeloScriptEInstalado() {
        AmbienteTeste ambiente;
        Instalacao inst;
        FeedTeste feed;
        const QString pasta = feed.pasta.path();
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                                   QStringLiteral("ed25519"), QStringLiteral("-out"),
                                                   pasta + QStringLiteral("/chave.pem")});
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"),
                                                   pasta + QStringLiteral("/chave.pem"), QStringLiteral("-pubout"),
                                                   QStringLiteral("-outform"), QStringLiteral("DER")});
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        const QByteArray publica = openssl.readAllStandardOutput().right(tamanhoChaveEd25519);
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(ZUNA_SCRIPT_PUBLICAR),
                     {imagemV2, QStringLiteral("9.9.9"), QStringLiteral("99999"), pasta + QStringLiteral("/chave.pem"),
                      pasta + QStringLiteral("/windows")});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);

        OpcoesPonteDireta o = opcoes(inst, feed, ambiente.raiz());
        o.chave = publica;
        AtualizadorDireto atualizador(std::make_unique<PonteAutoAtualizacaoDireta>(o));
        const QStringList eventos = correr(atualizador, {});
        QVERIFY2(terminaCom(eventos, {QStringLiteral("progresso 1"), QStringLiteral("instalar")}),
                 qPrintable(eventos.join(u'|')));
        QTRY_VERIFY_WITH_TIMEOUT(inst.linhas().contains(QStringLiteral("%1 arranque --depois").arg(QLatin1String(textoV2))),
                                 60000);
        QCOMPARE(ler(inst.imagem()), ler(imagemV2));
    }

    // An image that is not the one the signed manifest describes, or that the
    // offer does not describe: refused, nothing replaced, nothing left behind.
    void imagemAlteradaERecusada_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("um byte mudado") << 0;
        QTest::newRow("um byte a mais") << 1;
        QTest::newRow("cortada") << 2;
        QTest::newRow("outra que a da oferta") << 3;
    }
    void imagemAlteradaERecusada() {
        QFETCH(int, caso);
        AmbienteTeste ambiente;
        Instalacao inst;
        FeedTeste feed;
        const QByteArray verdadeira = ler(imagemV2);
        QByteArray servida = verdadeira;
        switch (caso) {
        case 0: servida[servida.size() / 2] = static_cast<char>(servida[servida.size() / 2] ^ 1); break;
        case 1: servida.append('x'); break;
        case 2: servida.chop(100); break;
        default: break;
        }
        const Json m = feed.publicar(verdadeira, 99999, servida);
        ManifestoAtualizacao oferta = ofertaDe(m);
        if (caso == 3) {
            oferta.sha256 = QString::fromLatin1(QCryptographicHash::hash("outra", QCryptographicHash::Sha256).toHex());
        }
        AtualizadorDireto atualizador(std::make_unique<PonteAutoAtualizacaoDireta>(opcoes(inst, feed, ambiente.raiz())));
        const QStringList eventos = correr(atualizador, oferta);
        QCOMPARE(eventos.last(), falha(MotivoFalhaInstalacao::falhou));
        QVERIFY(!eventos.contains(QStringLiteral("instalar")));
        QCOMPARE(ler(inst.imagem()), ler(imagemV1));
        QVERIFY(!QFileInfo::exists(inst.caminhos().anterior));
        QVERIFY(!QFileInfo::exists(inst.caminhos().nova));
        QCOMPARE(restosDe(ambiente.raiz() + QStringLiteral("/atualizacoes")), QStringList());
        QCOMPARE(feed.pedidosDeImagens(), caso == 3 ? 0 : 1);
        QCOMPARE(inst.arrancar(), 0);
        QCOMPARE(inst.linhas().last(), QStringLiteral("%1 arranque ").arg(QLatin1String(textoV1)));
    }

    // A manifest that the feed's key did not sign as it stands is not followed:
    // not even its image is asked for.
    void manifestoAlteradoERecusado_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("build mudado depois de assinar") << 0;
        QTest::newRow("outra imagem depois de assinar") << 1;
        QTest::newRow("assinado por outra chave") << 2;
        QTest::newRow("assinatura cortada") << 3;
        QTest::newRow("assinatura do texto sem o prefixo") << 4;
        QTest::newRow("imagem de outro sistema, assinada") << 5;
        QTest::newRow("imagem por ftp, assinada") << 6;
        QTest::newRow("documento que não é JSON") << 7;
    }
    void manifestoAlteradoERecusado() {
        QFETCH(int, caso);
        AmbienteTeste ambiente;
        Instalacao inst;
        FeedTeste feed;
        const QByteArray v2 = ler(imagemV2);
        Json m = feed.publicar(v2);
        const QByteArray assinado = QByteArray::fromStdString(m.dump());
        escrever(feed.pasta.path() + QStringLiteral("/windows/mau.so"), QByteArray("nada"));
        switch (caso) {
        case 0: m["build"] = 100000; feed.publicarDocumento(QByteArray::fromStdString(m.dump()), assinado); break;
        case 1:
            m["url"] = "mau.so";
            m["tamanho"] = 4;
            m["sha256"] = QCryptographicHash::hash("nada", QCryptographicHash::Sha256).toHex().toStdString();
            feed.publicarDocumento(QByteArray::fromStdString(m.dump()), assinado);
            break;
        case 2: feed.publicarDocumento(assinado, assinado, ChaveTeste().assinar("zuna-atualizacao\n" + assinado)); break;
        case 3: feed.publicarDocumento(assinado, assinado, feed.chave.assinar("zuna-atualizacao\n" + assinado).left(63)); break;
        case 4: feed.publicarDocumento(assinado, assinado, feed.chave.assinar(assinado)); break;
        case 5:
        case 6: {
            if (caso == 5) {
                m["sistema"] = "windows-x86_64";
            } else {
                m["url"] = "ftp://127.0.0.1/app.so";
            }
            const QByteArray texto = QByteArray::fromStdString(m.dump());
            feed.publicarDocumento(texto, texto);
            break;
        }
        default: escrever(feed.pasta.path() + QStringLiteral("/windows/manifesto.json"), "<html>"); break;
        }
        AtualizadorDireto atualizador(std::make_unique<PonteAutoAtualizacaoDireta>(opcoes(inst, feed, ambiente.raiz())));
        QCOMPARE(correr(atualizador, {}), QStringList{falha(MotivoFalhaInstalacao::falhou)});
        QCOMPARE(feed.pedidosDeImagens(), 0);
        QCOMPARE(ler(inst.imagem()), ler(imagemV1));
        QVERIFY(!QFileInfo::exists(inst.caminhos().anterior));
    }

    // Signed and whole, but not a program image: its first start fails, and the
    // image it was to replace goes back in place.
    void imagemQueNaoArrancaDaLugarAAnterior() {
        AmbienteTeste ambiente;
        Instalacao inst;
        FeedTeste feed;
        const Json m = feed.publicar(QByteArray(300000, 'z'));
        AtualizadorDireto atualizador(std::make_unique<PonteAutoAtualizacaoDireta>(opcoes(inst, feed, ambiente.raiz())));
        const QStringList eventos = correr(atualizador, ofertaDe(m));
        QVERIFY2(terminaCom(eventos, {QStringLiteral("instalar"), falha(MotivoFalhaInstalacao::falhou)}),
                 qPrintable(eventos.join(u'|')));
        QCOMPARE(ler(inst.imagem()), ler(imagemV1));
        QVERIFY(!QFileInfo::exists(inst.caminhos().anterior));
        // Nothing but the old image ever ran; it starts as before.
        QVERIFY(inst.linhas().filter(QLatin1String(textoV2)).isEmpty());
        QCOMPARE(inst.arrancar(), 0);
        QCOMPARE(inst.linhas().last(), QStringLiteral("%1 arranque ").arg(QLatin1String(textoV1)));
    }

    // The runner itself: an image that does not load, with the one it replaced
    // kept beside it, gives way to that one.
    void arranqueComImagemEstragadaVoltaAAnterior() {
        Instalacao inst;
        QVERIFY(QFile::rename(inst.imagem(), inst.caminhos().anterior));
        QVERIFY(escrever(inst.imagem(), QByteArray(5000, 'z')));
        QCOMPARE(inst.arrancar(), 0);
        QCOMPARE(inst.linhas(), QStringList{QStringLiteral("%1 arranque ").arg(QLatin1String(textoV1))});
        QCOMPARE(ler(inst.imagem()), ler(imagemV1));
        // Without one to go back to, a broken image ends the runner with 1.
        QVERIFY(escrever(inst.imagem(), QByteArray(5000, 'z')));
        QCOMPARE(inst.arrancar(), 1);
    }

    // Killed at any step of the swap, the program still starts, on the old
    // image or the new one, whole; a later swap goes through.
    void morteDuranteATrocaDeixaUmaImagemInteira_data() {
        QTest::addColumn<int>("passo");
        QTest::addColumn<bool>("nova");
        QTest::newRow("antes de copiar") << static_cast<int>(PassoTroca::inicio) << false;
        QTest::newRow("a meio da cópia") << static_cast<int>(PassoTroca::copiaParcial) << false;
        QTest::newRow("cópia feita") << static_cast<int>(PassoTroca::copiaFeita) << false;
        QTest::newRow("anterior guardada") << static_cast<int>(PassoTroca::anteriorGuardada) << false;
        QTest::newRow("trocada") << static_cast<int>(PassoTroca::trocada) << true;
    }
    void morteDuranteATrocaDeixaUmaImagemInteira() {
        QFETCH(int, passo);
        QFETCH(bool, nova);
        Instalacao inst;
        // Trailing bytes change nothing for the loader, and make the copy
        // take several writes, so it can be caught half done.
        const QString origem = inst.pasta.path() + QStringLiteral("/nova.so");
        QVERIFY(escrever(origem, ler(imagemV2) + QByteArray(3 << 20, '\0')));
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--trocar-e-morrer"), origem, inst.imagem(), QString::number(passo)});
        QVERIFY(filho.waitForFinished(60000));
        QCOMPARE(filho.exitStatus(), QProcess::CrashExit);

        const QByteArray ficou = ler(inst.imagem());
        QCOMPARE(ficou, nova ? ler(origem) : ler(imagemV1));
        QCOMPARE(inst.arrancar(), 0);
        QCOMPARE(inst.linhas(), QStringList{QStringLiteral("%1 arranque ").arg(QLatin1String(nova ? textoV2 : textoV1))});

        trocarImagem(origem, inst.caminhos());
        QCOMPARE(ler(inst.imagem()), ler(origem));
        QVERIFY(!QFileInfo::exists(inst.caminhos().nova));
        QCOMPARE(ler(inst.caminhos().anterior), ficou);
    }

    // A program that cannot replace its own image says so before anything
    // is asked of the feed: the updater reports it was not installed by the
    // installer.
    void semComoSeAtualizarNaoEstaDisponivel_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("sem feed") << 0;
        QTest::newRow("chave que não tem 32 bytes") << 1;
        QTest::newRow("imagem numa pasta do sistema") << 2;
        QTest::newRow("pasta sem escrita") << 3;
        QTest::newRow("sem quem reinicie") << 4;
        QTest::newRow("sem imagem") << 5;
    }
    void semComoSeAtualizarNaoEstaDisponivel() {
        QFETCH(int, caso);
        AmbienteTeste ambiente;
        Instalacao inst;
        FeedTeste feed;
        feed.publicar(ler(imagemV2));
        OpcoesPonteDireta o = opcoes(inst, feed, ambiente.raiz());
        const QString dataPasta = inst.pasta.path() + QStringLiteral("/data");
        switch (caso) {
        case 0: o.feed.clear(); break;
        case 1: o.chave.chop(1); break;
        case 2: o.imagem = QStringLiteral("/usr/lib/x86_64-linux-gnu/libc.so.6"); break;
        case 3:
            if (::geteuid() == 0) {
                QSKIP("a administrator writes in every folder");
            }
            QFile::setPermissions(dataPasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            break;
        case 4: o.reiniciar = {}; break;
        default: o.imagem = dataPasta + QStringLiteral("/nada.so"); break;
        }
        auto ponte = std::make_unique<PonteAutoAtualizacaoDireta>(o);
        QVERIFY(!ponte->disponivel());
        AtualizadorDireto atualizador(std::move(ponte));
        QCOMPARE(correr(atualizador, {}), QStringList{falha(MotivoFalhaInstalacao::foraDoInstalador)});
        QFile::setPermissions(dataPasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(feed.servidor.pedidos().size(), 0);
        QCOMPARE(ler(inst.imagem()), ler(imagemV1));
    }

    // The running program's own bridge reads the feed start-up handed the
    // framework; a program that is not an image beside a runner (this test)
    // cannot update itself, whatever the feed.
    void ponteDoProgramaLeOFeedDoArranque() {
        AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_ATUALIZACAO_URL", "https://feed.invalid/zuna/");
        QCOMPARE(AtualizadorNativo::feedDaConfiguracao(), QStringLiteral("https://feed.invalid/zuna/windows"));
        AtualizadorNativo::iniciar(AtualizadorNativo::feedDaConfiguracao());
        const OpcoesPonteDireta o = opcoesPonteDoSistema([](const QStringList &) { return true; });
        QCOMPARE(o.feed, QStringLiteral("https://feed.invalid/zuna/windows"));
        QVERIFY(o.imagem.isEmpty());
        PonteAutoAtualizacaoDireta ponte(o);
        QVERIFY(!ponte.disponivel());
        ambiente.definirVariavel("ZUNA_ATUALIZACAO_URL", QByteArray());
        QCOMPARE(AtualizadorNativo::feedDaConfiguracao(), QString());
    }

    // An installed image restarts the program through the runner with the
    // arguments given; without the runner's service (or once it is gone) there
    // is no restart to ask for.
    void reinicioPeloAnfitriao() {
        QVERIFY(!reiniciarPeloAnfitriao(nullptr));
        auto *reinicio = new ReinicioFalso;
        const auto reiniciar = reiniciarPeloAnfitriao(reinicio);
        QVERIFY(reiniciar);
        const QStringList argumentos{QStringLiteral("--perfil"), QStringLiteral("p2")};
        QVERIFY(reiniciar(argumentos));
        QCOMPARE(reinicio->pedidos, QList<QStringList>{argumentos});
        delete reinicio;
        QVERIFY(!reiniciar(argumentos));
    }
};

int main(int argc, char **argv) {
    if (argc == 5 && qstrcmp(argv[1], "--trocar-e-morrer") == 0) {
        return trocarEMorrer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication aplicacao(argc, argv);
    TesteAtualizacaoDireta teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "teste_atualizacao_direta.moc"
