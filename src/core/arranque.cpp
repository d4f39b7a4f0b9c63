#include "core/arranque.h"

#include "core/aparelho.h"
#include "core/registo_erros.h"
#include "core/tarefas.h"
#include "platform/anfitriao.h"
#include "platform/armazem_preferencias.h"
#include "platform/atualizador_nativo.h"
#include "platform/configuracao.h"
#include "platform/pastas_app.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickView>
#include <sqlite3.h>
#include <stdexcept>

namespace zuna {

namespace {

EstadoArranque &estado() {
    static EstadoArranque e;
    return e;
}

QString &pastaBaseDadosDefinida() {
    static QString pasta;
    return pasta;
}

void mostrarVistaRaiz(Anfitriao &anfitriao) {
    QQuickView *vista = anfitriao.janela;
    if (!vista) {
        return;
    }
    vista->engine()->addImportPath(QStringLiteral("qrc:/"));
    vista->setResizeMode(QQuickView::SizeRootObjectToView);
    vista->setSource(QUrl(QStringLiteral("qrc:/Zuna/Main.qml")));
}

QCoro::Task<> principal(Anfitriao &anfitriao) {
    // 4. Storage.
    co_await prepararArmazenamento();
    // 6. The facts this device gives the account service.
    co_await identificarAparelho();
    const auto &factos = factosAparelho();
    qInfo("DiduZivo: aparelho %s, modelo %s", qPrintable(nomeClasseAparelho(factos.classe)),
          qPrintable(factos.modelo.value_or(QStringLiteral("(sem nome)"))));
    // 15. The root view.
    mostrarVistaRaiz(anfitriao);
}

} // namespace

void verificarMotorSqlite() {
    sqlite3 *bd = nullptr;
    const int estadoAbertura = sqlite3_open(":memory:", &bd);
    sqlite3_close(bd);
    if (estadoAbertura != SQLITE_OK) {
        throw std::runtime_error("SQLite indisponível: " + std::string(sqlite3_errstr(estadoAbertura)));
    }
}

QString pastaBaseDados() {
    const QString &definida = pastaBaseDadosDefinida();
    return definida.isEmpty() ? pastaDados() : definida;
}

void definirPastaBaseDados(const QString &pasta) {
    pastaBaseDadosDefinida() = pasta;
}

QCoro::Task<> prepararArmazenamento() {
    verificarMotorSqlite();
    if (const auto pasta = pastaDadosLocalAppData()) {
        if (!QDir().mkpath(*pasta)) {
            throw std::runtime_error("não foi possível criar a pasta de dados " + pasta->toStdString());
        }
        definirPastaBaseDados(*pasta);
    }
    co_return;
}

const EstadoArranque &estadoArranque() {
    return estado();
}

int entrada(Anfitriao &anfitriao) {
    // 2. The error log, ahead of every other step.
    estado().registo = criarRegistoErros(nomeCanalDistribuicao(canalDistribuicao),
                                         [] { return lerPastaRegistos(); });
    InformacaoPacote::definirAtual(anfitriao.pacote);

    // 3. Installation hooks end the process before anything is created.
    if (canalDistribuicao == CanalDistribuicao::direto) {
        if (AtualizadorNativo::temArgumentoInstalacao(anfitriao.argumentos)) {
            return 0;
        }
        try {
            AtualizadorNativo::iniciar(valorConfiguracao(Configuracao::atualizacaoUrl));
        } catch (...) {
            // The update framework is optional at start-up.
        }
    }

    estado().preferencias =
        new ArmazemPreferencias(pastaPreferencias() + QStringLiteral("/preferencias.json"), anfitriao.janela);
    ArmazemPreferencias::definirGlobal(estado().preferencias);

    iniciarTarefa(principal(anfitriao));
    return continuarEmExecucao;
}

} // namespace zuna
