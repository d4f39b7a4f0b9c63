/*
 * Keeps the guide window in memory and decides when to download a new one. iniciarGuia fills the
 * window from the cache file and arms a single-shot timer; when it fires, atualizarGuia finds a
 * source with a guide address, has a worker download it, stores the result and arms the timer
 * again. A second, repeating timer hands the stored window to the host with the current time and
 * now and then rebuilds it from the file. After a co_await the object may be gone, so a QPointer
 * is checked before members are touched.
 */
#include "sources/guide/estado_guia.h"

#include "core/armazenamento.h"
#include "core/credenciais.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "sources/guide/cache_guia.h"
#include "net/trabalhador.h"
#include "sources/xtream/xtream_exception.h"

#include <QPointer>

namespace zuna {

using namespace std::chrono_literals;

namespace {

QCoro::Task<> atualizarSemEsperar(QPointer<EstadoGuia> estado) {
    if (estado) {
        co_await estado->atualizarGuia();
    }
}

// The twice-a-day rebuild of the window from the file; last fetch stays.
QCoro::Task<> releituraDaCache(QPointer<EstadoGuia> estado, QString caminho, qint64 agora) {
    // Captures copies only, so the worker never touches the object, which may be destroyed while
    // the file is read.
    auto leitura = [caminho, agora] { return lerCacheGuia(caminho, agora); };
    auto tarefa = emTrabalhador(std::move(leitura));
    const std::optional<GuiaEmCache> cache = co_await std::move(tarefa);
    // With no readable cache the window in use stays as it is.
    if (estado && cache) {
        estado->aplicarGuiaLida(cache->janela);
    }
}

} // namespace

EstadoGuia::EstadoGuia(AnfitriaoGuia &anfitriao, OpcoesEstadoGuia opcoes, QObject *parent)
    : QObject(parent), anfitriao_(anfitriao), opcoes_(std::move(opcoes)) {
    // The download's worker thread reads this clock too, so a clock passed in must outlive a
    // running download, not just this object.
    if (!opcoes_.relogio) {
        opcoes_.relogio = &Relogio::sistema();
    }
    if (!opcoes_.pastaBasesDados) {
        // An empty folder becomes none, which makes caminhoCacheGuia give no path: the guide then
        // works without being read from or written to disk.
        opcoes_.pastaBasesDados = []() -> std::optional<QString> {
            const QString pasta = pastaBaseDados();
            return pasta.isEmpty() ? std::nullopt : std::optional<QString>(pasta);
        };
    }
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &EstadoGuia::tentarAtualizarGuia);
    connect(&tique_, &QTimer::timeout, this, &EstadoGuia::aoTique);
}

EstadoGuia::~EstadoGuia() = default;

qint64 EstadoGuia::agoraMs() const {
    return opcoes_.relogio->agoraMs();
}

QDateTime EstadoGuia::agoraLocal() const {
    return QDateTime::fromMSecsSinceEpoch(agoraMs(), Qt::LocalTime);
}

QString EstadoGuia::mensagemUltimoErro() const {
    if (!ultimoErro_) {
        return QString();
    }
    // Rethrowing is how the stored exception's type is recovered; the specific types come before
    // std::exception so that their own message is used.
    try {
        std::rethrow_exception(ultimoErro_);
    } catch (const EpgException &e) {
        return e.mensagem();
    } catch (const XtreamException &e) {
        return e.mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// Gives the full delay the timer was started with, not the time still left.
std::optional<std::chrono::milliseconds> EstadoGuia::atrasoTemporizador() const {
    if (!temporizador_.isActive()) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(temporizador_.interval());
}

// The first linked source names the file even when a later one supplied the guide, so writing and
// reading agree while that first id stays the same.
std::optional<QString> EstadoGuia::caminhoCacheGuia() const {
    const QStringList fontes = anfitriao_.idsFontesLigadas();
    if (fontes.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QString> pasta = opcoes_.pastaBasesDados();
    if (!pasta) {
        return std::nullopt;
    }
    return caminhoFicheiroGuia(*pasta, fontes.first());
}

QList<ProgramaGuia> EstadoGuia::programasCanal(const std::optional<QString> &epgId) const {
    return programasDoCanal(epgId, janela_);
}

QCoro::Task<> EstadoGuia::iniciarGuia(int horas) {
    intervaloHoras_ = horas;
    if (!anfitriao_.catalogoLigado() || anfitriao_.idsFontesLigadas().isEmpty()) {
        co_return;
    }
    QPointer<EstadoGuia> vivo(this);
    if (!janela_) {
        if (const std::optional<QString> caminho = caminhoCacheGuia()) {
            const qint64 agora = agoraMs();
            auto leitura = [c = *caminho, agora] { return lerCacheGuia(c, agora); };
            auto tarefa = emTrabalhador(std::move(leitura));
            const std::optional<GuiaEmCache> cache = co_await std::move(tarefa);
            if (!vivo) {
                co_return;
            }
            if (cache) {
                // The file's own fetch time is restored so the schedule counts from the real
                // download: with a 12-hour interval and a file 3 hours old, the next download is 9
                // hours away, not immediate.
                ultimaObtencao_ = QDateTime::fromMSecsSinceEpoch(cache->obtidoEmMs, Qt::LocalTime);
                aplicarGuiaLida(cache->janela);
            }
        }
    }
    agendarAtualizacaoGuia(opcoes_.tempos.minimoInicio);
}

// Fetched at 10:00 with a 12-hour interval, at 15:00 the delay is 7 hours. An overdue fetch gives
// a negative delay and no fetch gives 0; both are raised to `minimo`. An interval below 1 leaves
// the timer stopped.
void EstadoGuia::agendarAtualizacaoGuia(std::chrono::milliseconds minimo) {
    temporizador_.stop();
    if (intervaloHoras_ < 1 || !anfitriao_.catalogoLigado()) {
        return;
    }
    qint64 atraso = 0;
    if (ultimaObtencao_) {
        atraso = ultimaObtencao_->toMSecsSinceEpoch() + qint64(intervaloHoras_) * 3'600'000 - agoraMs();
    }
    temporizador_.start(std::chrono::milliseconds(std::max<qint64>(atraso, minimo.count())));
}

void EstadoGuia::tentarAtualizarGuia() {
    if (anfitriao_.catalogoACarregar() || anfitriao_.notificacoesPausadas() || aAtualizar_) {
        // The timer is single-shot, so without starting it again here the postponed refresh would
        // be lost.
        temporizador_.stop();
        temporizador_.start(opcoes_.tempos.adiamento);
        return;
    }
    iniciarTarefa(atualizarSemEsperar(QPointer<EstadoGuia>(this)));
}

QCoro::Task<bool> EstadoGuia::atualizarGuia() {
    QPointer<EstadoGuia> vivo(this);
    std::optional<QUrl> endereco;
    QString fonte;
    if (anfitriao_.catalogoLigado()) {
        const QStringList fontes = anfitriao_.idsFontesLigadas();
        // Sources are asked in order and the first with an address wins; the rest are not asked.
        for (const QString &id : fontes) {
            std::optional<QUrl> url;
            try {
                auto pedido = anfitriao_.urlGuiaDaFonte(id);
                url = co_await std::move(pedido);
            } catch (...) {
                url.reset(); // a source that cannot say counts as having no guide
            }
            if (!vivo) {
                co_return false;
            }
            if (url) {
                endereco = url;
                fonte = id;
                break;
            }
        }
    }
    // No address is a state of its own, not an error: the previous error is cleared and no retry
    // is armed.
    if (!endereco) {
        semGuia_ = true;
        ultimoErro_ = nullptr;
        Q_EMIT mudou();
        co_return false;
    }

    aAtualizar_ = true;
    semGuia_ = false;
    ultimoErro_ = nullptr;
    Q_EMIT mudou();

    std::exception_ptr erro;
    std::optional<ResultadoTarefaGuia> resultado;
    try {
        // Reaches a day past the next refresh, so the file can still fill a 24-hour window just
        // before it: an interval of 12 gives 48 hours, one of 48 gives 72.
        const int horas = std::max(intervaloHoras_ + 24, 48);
        auto tarefa = tarefaGuia(caminhoCacheGuia(), horas, *endereco, opcoes_.limites, opcoes_.relogio);
        resultado = co_await std::move(tarefa);
    } catch (...) {
        erro = std::current_exception();
    }
    if (!vivo) {
        co_return false;
    }
    if (erro) {
        // The address holds the source's credentials: only the source's id is named,
        // and the reason loses any address or secret it quotes.
        qCInfo(zunaDiagnostico, "DiduZivo: falha a descarregar o guia da fonte %s. Causa: %s", qPrintable(fonte),
               qPrintable(limparCredenciais(textoErro(erro), segredosDoEndereco(*endereco))));
        ultimoErro_ = erro;
        // The window and last fetch time are left alone, so the old guide stays in use until the
        // retry.
        if (intervaloHoras_ > 0) {
            temporizador_.stop();
            temporizador_.start(opcoes_.tempos.novaTentativa);
        }
        aAtualizar_ = false;
        Q_EMIT mudou();
        co_return false;
    }
    qint64 programas = 0;
    for (const GuiaCanal &g : std::as_const(resultado->janela)) {
        programas += g.programas.size();
    }
    qCInfo(zunaDiagnostico, "DiduZivo: guia da fonte %s descarregado: %lld canais, %lld programas guardados.",
           qPrintable(fonte), static_cast<long long>(resultado->janela.size()), static_cast<long long>(programas));
    ultimaObtencao_ = QDateTime::fromMSecsSinceEpoch(resultado->obtidoEmMs, Qt::LocalTime);
    aplicarGuiaLida(std::move(resultado->janela));
    agendarAtualizacaoGuia(0ms);
    // Cleared before the last signal: the one aplicarGuia may have sent went out with the flag
    // still set.
    aAtualizar_ = false;
    Q_EMIT mudou();
    co_return true;
}

void EstadoGuia::aplicarGuiaLida(JanelaGuia janela) {
    horaJanela_ = agoraLocal();
    // Counted before the move below empties the parameter.
    contagemCanais_ = static_cast<int>(janela.size());
    aplicarGuia(std::move(janela));
    if (!tique_.isActive()) {
        tique_.start(opcoes_.tempos.tique);
    }
}

void EstadoGuia::aplicarGuia(JanelaGuia janela) {
    janela_ = std::move(janela);
    // While paused the window is only stored, without telling the host or signalling; a later tick
    // delivers it once the pause is over.
    if (anfitriao_.notificacoesPausadas()) {
        guiaPendente_ = true;
        return;
    }
    guiaPendente_ = false;
    anfitriao_.aplicarGuiaAosCanais(*janela_, agoraMs());
    Q_EMIT mudou();
}

void EstadoGuia::limparJanela() {
    janela_.reset();
}

void EstadoGuia::aoTique() {
    if (!janela_) {
        return;
    }
    if (horaJanela_ &&
        agoraMs() - horaJanela_->toMSecsSinceEpoch() > opcoes_.tempos.reconstrucaoJanela.count()) {
        // Stamped before the reading starts, so ticks during it don't start another and a failed
        // one waits a whole period.
        horaJanela_ = agoraLocal();
        if (const std::optional<QString> caminho = caminhoCacheGuia()) {
            iniciarTarefa(releituraDaCache(QPointer<EstadoGuia>(this), *caminho, agoraMs()));
        }
    }
    // Passes a copy, since aplicarGuia assigns its argument back to janela_. Any re-reading just
    // started replaces this window when it ends.
    aplicarGuia(*janela_);
}

} // namespace zuna
