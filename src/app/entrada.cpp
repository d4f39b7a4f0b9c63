// The program image's exported entry points, looked up by the runner, and the
// last step of start-up: the root view.
#include "app/arranque.h"
#include "sync/sincronizacao_nuvem.h"
#include "app/estado_app_raiz.h"
#include "core/fila_gravacoes.h"
#include "core/gestor_janela.h"
#include "core/registo_erros.h"
#include "core/tarefas.h"
#include "l10n/controlador_idioma.h"
#include "net/cliente_http_contador.h"
#include "platform/anfitriao.h"
#include "platform/informacao_pacote.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/imagens_rede.h"
#include "ui/navegacao/atalhos_roteador.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickView>
#include <QtGlobal>

namespace zuna {
namespace {

// How long the exit waits for queued writes before it gives them up.
constexpr int limiteGravacoesSaidaMs = 3000;
// How long the exit waits for the tasks in flight to unwind.
constexpr int limiteTarefasSaidaMs = 2000;

// 15. The root view.
void mostrarVistaRaiz(Anfitriao &anfitriao) {
    const auto &e = estadoArranque();
    QQuickView *vista = anfitriao.janela;
    if (!vista) {
        return;
    }
    auto *estado = new EstadoAppRaiz(e, e.dono);
    estado->iniciar();
    // Minimising the window is what hides the application on a desktop.
    if (SincronizacaoNuvem *sincronizacao = estado->sincronizacao()) {
        sincronizacao->seguirJanela(vista);
    }
    estado->seguirJanela(vista);

    // Global keys: full screen through the window state, back and search through the router.
    AcoesAtalhos acoes;
    auto &janela = GestorJanela::instancia();
    acoes.emEcraInteiro = [&janela] { return janela.ecraInteiro(); };
    acoes.definirEcraInteiro = [&janela](bool ligado) { janela.definirEcraInteiro(ligado); };
    acoes.alternarEcraInteiro = [&janela] { janela.alternarEcraInteiro(); };
    ligarRoteador(acoes, estado->roteador());
    AtalhosTeclado::definirAcoesPredefinidas(acoes);
    // At the end the scene goes first, then every store in reverse order of creation.
    // Writes queued in the last turns reach their stores first, while these
    // still stand; those the stores queue as they go end after them.
    // Before all that, the requests in flight end as aborted and the tasks
    // waiting on them unwind, while what they use still stands.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, vista, [vista, dono = e.dono] {
        encerrarPedidosDaThread();
        concluirTarefasEmCurso(limiteTarefasSaidaMs);
        FilaGravacoes::concluirPendentes(limiteGravacoesSaidaMs);
        vista->setSource(QUrl());
        delete dono;
        FilaGravacoes::concluirPendentes(limiteGravacoesSaidaMs);
    });
    QLocale::setDefault(QLocale(e.idioma->nomeLocaleEfetivo()));
    vista->engine()->addImportPath(QStringLiteral("qrc:/"));
    registarImagensRede(*vista->engine());
    vista->setResizeMode(QQuickView::SizeRootObjectToView);
    vista->setSource(QUrl(QStringLiteral("qrc:/Zuna/Main.qml")));
}

QCoro::Task<> arrancar(Anfitriao *anfitriao) {
    // 8. The cache of network pictures: 32 MiB and 200 pictures for the process.
    CacheImagens::processo().definirLimites(CacheImagens::bytesPredefinidos, CacheImagens::imagensPredefinidas);
    co_await executarArranque(*anfitriao);
    mostrarVistaRaiz(*anfitriao);
}

} // namespace
} // namespace zuna

extern "C" Q_DECL_EXPORT int zunaEntrada(zuna::Anfitriao *anfitriao) {
    if (!anfitriao) {
        return 1;
    }
    const int saida = zuna::prepararEntrada(*anfitriao);
    if (saida != zuna::continuarEmExecucao) {
        return saida;
    }
    zuna::iniciarTarefa(zuna::arrancar(anfitriao));
    return zuna::continuarEmExecucao;
}

// The product version this image was built as: the runner reads it after
// loading the image, since an update replaces the image and not the runner.
extern "C" Q_DECL_EXPORT const char *zunaVersaoProduto() {
    static const QByteArray versao = zuna::InformacaoPacote::versaoProdutoDesteBuild().toUtf8();
    return versao.constData();
}

// The main thread's error listener: the runner reports errors escaping event
// handlers here as (error, stack).
extern "C" Q_DECL_EXPORT void zunaErroPrincipal(const char *erro, const char *stack) {
    zuna::reportarErroPrincipal({QString::fromUtf8(erro), QString::fromUtf8(stack)});
}
