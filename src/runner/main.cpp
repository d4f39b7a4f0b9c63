// corvel: the Zuna process. It opens the main window "Zuna", registers the
// native services, loads the program image from the `data` folder beside it,
// hands it the command line and runs the event loop.
#include "platform/anfitriao.h"
#include "platform/argumentos.h"
#include "platform/informacao_pacote.h"
#include "runner/aplicacao_corvel.h"
#include "runner/ecra_acordado_corvel.h"
#include "runner/servicos_corvel.h"

#include <QDir>
#include <QLibrary>
#include <QSocketNotifier>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace zuna;

namespace {

QString caminhoImagem() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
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
    const QStringList argumentos = lerArgumentos(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    AplicacaoCorvel aplicacao(argc, argv);
    sairComSinais();
    const InformacaoPacote pacote = InformacaoPacote::desteBuild();
    QCoreApplication::setApplicationName(pacote.nomeApp);
    QCoreApplication::setApplicationVersion(pacote.versao);

    QLibrary imagem(caminhoImagem());
    if (!imagem.load()) {
        std::fprintf(stderr, "corvel: não foi possível carregar a imagem do programa %s: %s\n",
                     qPrintable(caminhoImagem()), qPrintable(imagem.errorString()));
        return 1;
    }
    auto entrada = reinterpret_cast<FuncaoEntradaZuna>(imagem.resolve(nomeFuncaoEntradaZuna));
    if (!entrada) {
        std::fprintf(stderr, "corvel: a imagem do programa %s não tem o ponto de entrada %s\n",
                     qPrintable(caminhoImagem()), nomeFuncaoEntradaZuna);
        return 1;
    }
    aplicacao.definirOuvinte(reinterpret_cast<OuvinteErroPrincipal>(imagem.resolve("zunaErroPrincipal")));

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
    servicos.registar(QLatin1String(nomesServicos::bibliotecasVideo), nullptr);
    servicos.registar(QLatin1String(nomesServicos::saidaVideo), &saidaVideo);
    servicos.registar(QLatin1String(nomesServicos::informacaoEcras), &ecras);
    servicos.registar(QLatin1String(nomesServicos::abrirLigacoes), &ligacoes);
    servicos.registar(QLatin1String(nomesServicos::volumeSistema), &volume);
    servicos.registar(QLatin1String(nomesServicos::ecraAcordado), &ecraAcordado);
    servicos.registar(QLatin1String(nomesServicos::gestaoJanela), &gestaoJanela);

    auto *tema = new TemaBarraTitulo(&janela);
    tema->aplicar();

    Anfitriao anfitriao{argumentos, &janela, &servicos, pacote};
    const int saida = entrada(&anfitriao);
    if (saida != continuarEmExecucao) {
        return saida;
    }
    mostrarAposPrimeiroFrame(janela);
    aplicacao.exec();
    return 0;
}
