// corvel: the Zuna process. It opens the main window "Zuna", registers the
// native services, loads the program image from the `data` folder beside it,
// hands it the command line and runs the event loop.
#include "platform/anfitriao.h"
#include "platform/argumentos.h"
#include "platform/informacao_pacote.h"
#include "runner/aplicacao_corvel.h"
#include "runner/servicos_corvel.h"

#include <QDir>
#include <QLibrary>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

using namespace zuna;

namespace {

QString caminhoImagem() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
}

// The window appears with its first frame drawn: transparent until then.
void mostrarAposPrimeiroFrame(QQuickView &janela) {
    janela.setOpacity(0.0);
    auto *ligacao = new QMetaObject::Connection;
    *ligacao = QObject::connect(&janela, &QQuickWindow::frameSwapped, &janela, [&janela, ligacao] {
        QObject::disconnect(*ligacao);
        delete ligacao;
        janela.setOpacity(1.0);
    }, Qt::QueuedConnection);
    janela.show();
}

} // namespace

int main(int argc, char **argv) {
    const QStringList argumentos = lerArgumentos(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    AplicacaoCorvel aplicacao(argc, argv);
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
    JanelaCorvel gestaoJanela(&janela);
    SaidaVideoCorvel saidaVideo;
    servicos.registar(QLatin1String(nomesServicos::bibliotecasVideo), nullptr);
    servicos.registar(QLatin1String(nomesServicos::saidaVideo), &saidaVideo);
    servicos.registar(QLatin1String(nomesServicos::informacaoEcras), &ecras);
    servicos.registar(QLatin1String(nomesServicos::abrirLigacoes), &ligacoes);
    servicos.registar(QLatin1String(nomesServicos::volumeSistema), &volume);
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
