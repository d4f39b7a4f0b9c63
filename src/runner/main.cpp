// corvel: the Zuna process. It opens the main window "Zuna", registers the
// native services, loads the program image from the `data` folder beside it,
// hands it the command line and runs the event loop.
#include "platform/anfitriao.h"
#include "platform/argumentos.h"
#include "platform/imagem_programa.h"
#include "platform/informacao_pacote.h"
#include "platform/memoria_processo.h"
#include "runner/aplicacao_corvel.h"
#include "runner/ecra_acordado_corvel.h"
#include "runner/servicos_corvel.h"

#include <QDir>
#include <QLibrary>
#include <QProcess>
#include <QSocketNotifier>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace zuna;

namespace {

QString caminhoImagem() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
}

// Loads the image and finds its entry point; on failure says why in `erro`.
FuncaoEntradaZuna carregarImagem(QLibrary &imagem, QString &erro) {
    if (!imagem.load()) {
        erro = QStringLiteral("não foi possível carregar a imagem do programa %1: %2")
                   .arg(caminhoImagem(), imagem.errorString());
        return nullptr;
    }
    auto entrada = reinterpret_cast<FuncaoEntradaZuna>(imagem.resolve(nomeFuncaoEntradaZuna));
    if (!entrada) {
        erro = QStringLiteral("a imagem do programa %1 não tem o ponto de entrada %2")
                   .arg(caminhoImagem(), QLatin1String(nomeFuncaoEntradaZuna));
        imagem.unload();
    }
    return entrada;
}

// The window appears with its first frame drawn: transparent until then.
void mostrarAposPrimeiroFrame(QQuickView &janela) {
    janela.setOpacity(0.0);
    QObject::connect(
        &janela, &QQuickWindow::frameSwapped, &janela, [&janela] { janela.setOpacity(1.0); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    janela.show();
}

// A session ending (SIGTERM, SIGINT) closes the program as closing its window
// would: the loop ends and the program image's objects go down in order.
int tuboSinais[2] = {-1, -1};

void aoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tuboSinais[1], &c, 1);
}

void sairComSinais() {
    if (::pipe(tuboSinais) != 0) {
        return;
    }
    auto *notificador = new QSocketNotifier(tuboSinais[0], QSocketNotifier::Read, qApp);
    QObject::connect(notificador, &QSocketNotifier::activated, qApp, [] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(tuboSinais[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction accao = {};
    accao.sa_handler = aoSinal;
    sigemptyset(&accao.sa_mask);
    accao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &accao, nullptr);
    sigaction(SIGINT, &accao, nullptr);
}

} // namespace

int main(int argc, char **argv) {
    // A program restarted after an update keeps the output its predecessor was
    // given; once whoever read that has gone, a diagnostic line must fail
    // quietly, not end the program (the toolkit writes some as it starts).
    struct sigaction ignorar = {};
    ignorar.sa_handler = SIG_IGN;
    sigemptyset(&ignorar.sa_mask);
    sigaction(SIGPIPE, &ignorar, nullptr);
    fixarLimiteBlocosGrandes();
    prepararHeapsDosFios();
    const QStringList argumentos = lerArgumentos(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    AplicacaoCorvel aplicacao(argc, argv);
    sairComSinais();
    auto imagem = std::make_unique<QLibrary>(caminhoImagem());
    QString erro;
    FuncaoEntradaZuna entrada = carregarImagem(*imagem, erro);
    // A new image that does not load gives way to the one it replaced.
    if (!entrada && reporImagemAnterior(CaminhosImagem::de(caminhoImagem()))) {
        std::fprintf(stderr, "corvel: %s; de volta à imagem anterior\n", qPrintable(erro));
        imagem = std::make_unique<QLibrary>(caminhoImagem());
        entrada = carregarImagem(*imagem, erro);
    }
    if (!entrada) {
        std::fprintf(stderr, "corvel: %s\n", qPrintable(erro));
        return 1;
    }
    aplicacao.definirOuvinte(reinterpret_cast<OuvinteErroPrincipal>(imagem->resolve("zunaErroPrincipal")));

    // The version block is the image's: updates replace the image, not the runner.
    InformacaoPacote pacote = InformacaoPacote::desteBuild();
    if (auto versao = reinterpret_cast<FuncaoVersaoZuna>(imagem->resolve(nomeFuncaoVersaoZuna))) {
        pacote = InformacaoPacote::deVersaoProduto(pacote.nomeApp, pacote.nomePacote, QString::fromUtf8(versao()));
    }
    QCoreApplication::setApplicationName(pacote.nomeApp);
    QCoreApplication::setApplicationVersion(pacote.versao);

    QQuickView janela;
    janela.setTitle(QStringLiteral("Zuna"));
    janela.setColor(QColor(0x0b, 0x0b, 0x0f));
    janela.setGeometry(10, 10, 1280, 720);
    janela.create();
    if (!janela.handle()) {
        std::fprintf(stderr, "corvel: não foi possível criar a janela principal\n");
        return 1;
    }

    ServicosNativos servicos;
    EcrasCorvel ecras;
    LigacoesCorvel ligacoes;
    VolumeCorvel volume;
    EcraAcordadoCorvel ecraAcordado;
    JanelaCorvel gestaoJanela(&janela);
    SaidaVideoCorvel saidaVideo;
    ReinicioCorvel reinicio;
    servicos.registar(QLatin1String(nomesServicos::bibliotecasVideo), nullptr);
    servicos.registar(QLatin1String(nomesServicos::saidaVideo), &saidaVideo);
    servicos.registar(QLatin1String(nomesServicos::informacaoEcras), &ecras);
    servicos.registar(QLatin1String(nomesServicos::abrirLigacoes), &ligacoes);
    servicos.registar(QLatin1String(nomesServicos::volumeSistema), &volume);
    servicos.registar(QLatin1String(nomesServicos::ecraAcordado), &ecraAcordado);
    servicos.registar(QLatin1String(nomesServicos::gestaoJanela), &gestaoJanela);
    servicos.registar(QLatin1String(nomesServicos::reinicio), &reinicio);

    auto *tema = new TemaBarraTitulo(&janela);
    tema->aplicar();

    Anfitriao anfitriao{argumentos, &janela, &servicos, pacote};
    const int saida = entrada(&anfitriao);
    if (saida != continuarEmExecucao) {
        return saida;
    }
    mostrarAposPrimeiroFrame(janela);
    aplicacao.exec();
    // The program image has let go of everything by now (it does so as the loop ends).
    if (reinicio.argumentos() &&
        !QProcess::startDetached(QCoreApplication::applicationFilePath(), *reinicio.argumentos())) {
        std::fprintf(stderr, "corvel: não foi possível reiniciar\n");
    }
    return 0;
}
