/*
 * Runs an update over one of several distribution channels and tells the caller about it as
 * events. iniciar hands back a subscription at once and starts correr, which waits one turn and
 * then runs the executar of the concrete class. The two sides share the subscription: cancelling
 * it silences the events and makes the emitir callback return false, which the direct channel
 * takes as the order to stop. criarAtualizador chooses the class from the channel, and the link
 * helpers further down build what the store channels open.
 */
#include "updates/atualizador.h"

#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "platform/informacao_pacote.h"
#include "updates/ponte_atualizacao_direta.h"

#include <QDesktopServices>
#include <algorithm>
#include <QUrlQuery>
#include <stdexcept>

namespace zuna {

std::shared_ptr<SubscricaoAtualizacao> Atualizador::iniciar(const ManifestoAtualizacao &manifesto,
                                                            AoEvento aoEvento, std::function<void()> aoFim) {
    auto subscricao = std::make_shared<SubscricaoAtualizacao>();
    iniciarTarefa(correr(manifesto, subscricao, std::move(aoEvento), std::move(aoFim)));
    return subscricao;
}

// The parameters are taken by value because the coroutine outlives the call in iniciar, and a
// reference to the caller's manifest could dangle after the first suspension. The object itself is
// not kept alive here, so it must outlive the run.
QCoro::Task<> Atualizador::correr(ManifestoAtualizacao manifesto, std::shared_ptr<SubscricaoAtualizacao> subscricao,
                                  AoEvento aoEvento, std::function<void()> aoFim) {
    // Events never arrive before the caller holds its subscription.
    co_await proximaVolta();
    // A run cancelled this early ends with no event and no aoFim, but is still marked as finished.
    if (subscricao->cancelada()) {
        subscricao->terminada_ = true;
        co_return;
    }
    // The task is made in its own statement: GCC 12 destroys temporaries of a
    // co_await expression twice.
    std::function<bool(EventoAtualizacao)> emitir = [subscricao, aoEvento](EventoAtualizacao evento) {
        if (subscricao->cancelada()) {
            return false;
        }
        aoEvento(evento);
        // Asked again because aoEvento may itself cancel the subscription.
        return !subscricao->cancelada();
    };
    auto execucao = executar(std::move(manifesto), std::move(emitir));
    co_await std::move(execucao);
    subscricao->terminada_ = true;
    if (aoFim && !subscricao->cancelada()) {
        aoFim();
    }
}

// Checks, downloads and applies in that order. Each failure emits one FalhaAtualizador and ends
// the run; a successful aplicar emits nothing after InstalacaoEmCurso.
QCoro::Task<> AtualizadorDireto::executar(ManifestoAtualizacao manifesto,
                                          std::function<bool(EventoAtualizacao)> emitir) {
    if (!ponte_->disponivel()) {
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::foraDoInstalador, {}});
        co_return;
    }
    bool haVersao = false;
    try {
        auto verificacao = ponte_->verificar();
        haVersao = co_await std::move(verificacao);
    } catch (const PonteAutoAtualizacao::PacoteRecusado &e) {
        // A feed whose manifest does not verify is not followed anywhere.
        qCInfo(zunaDiagnostico, "DiduZivo: atualização recusada (%s)", e.what());
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::falhou, {}});
        co_return;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: atualização sem ligação (%s)", e.what());
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::semLigacao, {}});
        co_return;
    }
    if (!haVersao) {
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::semVersao, {}});
        co_return;
    }
    // The zero progress goes out before any transfer, so a listener that cancels on it prevents
    // the download from starting.
    if (!emitir(ProgressoTransferencia{0.0, {}, {}})) {
        co_return;
    }
    // Goes false when the listener stops and stays false, so later progress calls emit nothing.
    // The lambda holds it by reference, which works because this frame waits for the transfer to
    // end.
    bool seguir = true;
    try {
        std::function<bool(int)> aoProgresso = [&seguir, emitir](int percentagem) {
            // Percentages become a fraction from 0 to 1: 37 gives 0.37, and 120 is clamped to 1.0.
            seguir = seguir && emitir(ProgressoTransferencia{std::clamp(percentagem, 0, 100) / 100.0, {}, {}});
            return seguir;
        };
        auto transferencia = ponte_->transferir(manifesto.tamanho, manifesto.sha256, std::move(aoProgresso));
        co_await std::move(transferencia);
    } catch (const PonteAutoAtualizacao::PacoteRecusado &e) {
        // Installing what the offer does not describe is never an option.
        qCInfo(zunaDiagnostico, "DiduZivo: atualização recusada (%s)", e.what());
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::falhou, {}});
        co_return;
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: transferência da atualização falhou (%s)", e.what());
        // An exception after the listener has stopped is the result of the cancellation and is not
        // reported as a lost connection.
        if (seguir) {
            emitir(FalhaAtualizador{MotivoFalhaInstalacao::semLigacao, {}});
        }
        co_return;
    }
    // The transfer may also return normally after a stop, so seguir is tested here too. This is
    // the last point where cancelling prevents the installation.
    if (!seguir || !emitir(InstalacaoEmCurso{})) {
        co_return;
    }
    try {
        auto aplicacao = ponte_->aplicar();
        co_await std::move(aplicacao);
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: a atualização não se aplicou (%s)", e.what());
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::falhou, {}});
    }
}

AbridorLigacoes abridorDoSistema() {
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QCoro::Task<> AtualizadorLoja::executar(ManifestoAtualizacao, std::function<bool(EventoAtualizacao)> emitir) {
    const auto ligacao = ligacaoLojaMicrosoft(nomeFamilia_ ? nomeFamilia_() : std::nullopt);
    if (!ligacao) {
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::foraDaLoja, {}});
        co_return;
    }
    bool aberta = false;
    try {
        // An empty opener, a false result and an exception all count as not opened.
        aberta = abrir_ && abrir_(*ligacao);
    } catch (...) {
        aberta = false;
    }
    if (aberta) {
        emitir(LojaAberta{LojaApp::microsoft});
    } else {
        emitir(FalhaAtualizador{MotivoFalhaInstalacao::lojaNaoAbriu, {}});
    }
}

QCoro::Task<> AtualizadorAmazon::executar(ManifestoAtualizacao, std::function<bool(EventoAtualizacao)> emitir) {
    // Encoding keeps the id a single query value: "a&b" becomes "a%26b" instead of starting a
    // second parameter.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(idAplicacao_));
    const QUrl ligacoes[] = {QUrl(QStringLiteral("amzn://apps/android?p=") + id),
                             QUrl(QStringLiteral("https://www.amazon.com/gp/mas/dl/android?p=") + id)};
    // The app link is tried first and the web page only if that fails. The failure event is sent
    // once, after both.
    for (const auto &ligacao : ligacoes) {
        bool aberta = false;
        try {
            aberta = abrir_ && abrir_(ligacao);
        } catch (...) {
            aberta = false;
        }
        if (aberta) {
            emitir(LojaAberta{LojaApp::amazon});
            co_return;
        }
    }
    emitir(FalhaAtualizador{MotivoFalhaInstalacao::amazonNaoAbriu, {}});
}

QCoro::Task<> AtualizadorInerte::executar(ManifestoAtualizacao, std::function<bool(EventoAtualizacao)> emitir) {
    emitir(FalhaAtualizador{MotivoFalhaInstalacao::indisponivel, {}});
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

std::unique_ptr<Atualizador> criarAtualizador(std::optional<CanalDistribuicao> canal,
                                              const CriarPonteAutoAtualizacao &ponteDireta) {
    if (!canal) {
        return std::make_unique<AtualizadorInerte>();
    }
    switch (*canal) {
    case CanalDistribuicao::direto:
        return std::make_unique<AtualizadorDireto>(
            ponteDireta ? ponteDireta() : std::make_unique<PonteAutoAtualizacaoDireta>(opcoesPonteDoSistema({})));
    case CanalDistribuicao::loja:
        return std::make_unique<AtualizadorLoja>(lerNomeFamiliaPacote, abridorDoSistema());
    case CanalDistribuicao::amazon:
        return std::make_unique<AtualizadorAmazon>(InformacaoPacote::atual().nomePacote, abridorDoSistema());
    }
    // Reached only by a value outside the listed channels.
    return std::make_unique<AtualizadorInerte>();
}

std::optional<QString> lerNomeFamiliaPacote() {
    // Package identities exist only for programs installed from a store
    // package; this system has none.
    return std::nullopt;
}

std::optional<QUrl> ligacaoLojaMicrosoft(const std::optional<QString> &nomeFamilia) {
    if (!nomeFamilia || nomeFamilia->isEmpty()) {
        return std::nullopt;
    }
    // Spaces are left out of the encoding so that the next step can write them as plus signs. A
    // real plus is already "%2B" by then, so "a b+c" becomes "a+b%2Bc" and the two stay distinct.
    QByteArray valor = QUrl::toPercentEncoding(*nomeFamilia, " ");
    valor.replace(' ', '+');
    return QUrl::fromEncoded("ms-windows-store://pdp/?PFN=" + valor);
}

QString lerTextoVersao() {
    return InformacaoPacote::atual().textoVersao();
}

} // namespace zuna
