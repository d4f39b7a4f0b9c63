/*
 * Turns the text of a link into one pending request and carries it to the router. receber parses
 * and stores it, replacing an earlier one, and processarPendente decides from the location, the
 * profile in use and the catalogue's state whether to open it, drop it or let it wait. A waiting
 * link is tried again when the router or the catalogue signals a change, which iniciar connects
 * and terminar disconnects. On the profile list, selecionarPerfil first chooses the link's profile
 * after a short delay.
 */
#include "ui/navegacao/gestor_ligacoes_profundas.h"

#include "profiles/lista_perfis.h"
#include "catalogue/controlador_catalogo.h"
#include "platform/canais_nativos.h"
#include "platform/diagnostico.h"
#include "ui/navegacao/roteador.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace zuna {

std::optional<LigacaoProfunda> lerLigacaoProfunda(const std::optional<QString> &texto, const Relogio &relogio) {
    if (!texto) {
        return std::nullopt;
    }
    const QUrl url(*texto, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("zunavista"), Qt::CaseInsensitive) != 0 ||
        url.host().compare(QLatin1String("abrir"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const QUrlQuery consulta(url);
    auto valor = [&consulta](const char *chave) -> std::optional<QString> {
        const QString k = QString::fromLatin1(chave);
        if (!consulta.hasQueryItem(k)) {
            return std::nullopt;
        }
        // The values are decoded here, so caminhoDestino has to encode the ids again when it
        // builds a path.
        return consulta.queryItemValue(k, QUrl::FullyDecoded);
    };
    const auto tipo = valor("tipo");
    const auto id = valor("id");
    const auto perfil = valor("perfil");
    const auto ep = valor("ep");
    if (!tipo || !id || !perfil || id->isEmpty()) {
        return std::nullopt;
    }
    if (*tipo != QLatin1String("titulo") && *tipo != QLatin1String("episodio") && *tipo != QLatin1String("serie")) {
        return std::nullopt;
    }
    // Only an episode link needs `ep`; for the other kinds it is carried along but not used in the
    // path.
    if (*tipo == QLatin1String("episodio") && (!ep || ep->isEmpty())) {
        return std::nullopt;
    }
    return LigacaoProfunda{*tipo, *id, ep, *perfil, relogio.agoraMs()};
}

GestorLigacoesProfundas::GestorLigacoesProfundas(Dependencias dependencias, QObject *parent)
    : QObject(parent), d_(std::move(dependencias)) {
    // With `this` as context, the default timer drops its action when the manager is destroyed. A
    // scheduler passed in need not do so, which is why selecionarPerfil also checks a weak
    // pointer.
    if (!d_.agendar) {
        d_.agendar = [this](int ms, std::function<void()> acao) { QTimer::singleShot(ms, this, std::move(acao)); };
    }
}

GestorLigacoesProfundas::~GestorLigacoesProfundas() { terminar(); }

QCoro::Task<> GestorLigacoesProfundas::iniciar() {
    if (iniciado_) {
        co_return;
    }
    // Set before the first suspension, so a second call made while the start-up link is awaited
    // returns at once.
    iniciado_ = true;
    // The manager may be destroyed while the coroutine waits for the host, so the code after
    // co_await goes through this pointer.
    QPointer<GestorLigacoesProfundas> vivo(this);
    if (d_.canal) {
        d_.canal->definirTratador([vivo](QString metodo, QVariant argumento) -> QCoro::Task<QVariant> {
            if (vivo && metodo == QLatin1String("abrir")) {
                vivo->receber(argumento.isNull() ? std::nullopt : std::optional<QString>(argumento.toString()));
            }
            co_return QVariant();
        });
    }
    if (d_.roteador) {
        connect(d_.roteador, &Roteador::localizacaoMudou, this, &GestorLigacoesProfundas::processarPendente);
    }
    if (d_.catalogo) {
        connect(d_.catalogo, &ControladorCatalogo::mudou, this, [this] {
            if (pendente_) {
                processarPendente();
            }
        });
    }
    if (!d_.canal) {
        co_return;
    }
    // Asked last, with the handler and the signals already in place, so a start-up link that
    // cannot be opened yet is retried on the next change.
    try {
        auto pedido = d_.canal->invocar(QStringLiteral("consumirInicial"));
        const QVariant inicial = co_await pedido;
        if (vivo && !inicial.isNull()) {
            vivo->receber(inicial.toString());
        }
    } catch (const FaltaTratadorNativo &) {
        // The host offers no start-up link (always the case here).
    } catch (const FalhaNativa &e) {
        qCInfo(zunaDiagnostico, "WatchNextDeepLink: %s", e.what());
    }
}

void GestorLigacoesProfundas::terminar() {
    if (!iniciado_) {
        return;
    }
    iniciado_ = false;
    if (d_.canal) {
        d_.canal->removerTratador();
    }
    if (d_.roteador) {
        disconnect(d_.roteador, nullptr, this, nullptr);
    }
    if (d_.catalogo) {
        disconnect(d_.catalogo, nullptr, this, nullptr);
    }
}

void GestorLigacoesProfundas::receber(const std::optional<QString> &texto) {
    auto ligacao = lerLigacaoProfunda(texto, relogio());
    if (!ligacao) {
        return;
    }
    pendente_ = std::move(ligacao);
    // Lets a profile selection that is already scheduled notice that its link was replaced.
    ++numeroPendente_;
    processarPendente();
}

QString GestorLigacoesProfundas::caminhoDestino(const LigacaoProfunda &ligacao) {
    const QString id = codificarComponente(ligacao.id);
    if (ligacao.tipo == QLatin1String("titulo")) {
        return QStringLiteral("/player/titulo/") + id;
    }
    if (ligacao.tipo == QLatin1String("episodio")) {
        return QStringLiteral("/player/episodio/") + id + QLatin1Char('/') + codificarComponente(ligacao.ep.value_or(QString()));
    }
    // A series link opens the title's page, whereas the other two kinds go straight to the player.
    return QStringLiteral("/titulo/") + id;
}

void GestorLigacoesProfundas::processarPendente() {
    if (!pendente_ || !d_.roteador) {
        return;
    }
    // Exactly 120 s old is still acted on.
    if (relogio().agoraMs() - pendente_->recebidaMs > validadeMs) {
        pendente_.reset();
        return;
    }
    const QString local = caminhoDe(d_.roteador->localizacao());
    // On these screens the link is kept for a later change of location, but its age keeps
    // counting.
    if (local == QLatin1String("/ligar") || local == QLatin1String("/boas-vindas") ||
        local == QLatin1String("/atualizar") || local == QLatin1String("/bloqueio")) {
        return;
    }
    if (local == QLatin1String("/perfis")) {
        selecionarPerfil();
        return;
    }
    if (local.startsWith(QLatin1String("/perfis/"))) {
        return;
    }
    // A copy, because pendente_ is reset below before the id and the path are used.
    const LigacaoProfunda ligacao = *pendente_;
    const QString atual = d_.perfis ? d_.perfis->perfilAtualId() : QString();
    // Away from the profile list, a link for another profile is dropped; it does not switch the
    // profile in use.
    if (atual.isEmpty() || atual != ligacao.perfil) {
        pendente_.reset();
        return;
    }
    if (!d_.catalogo) {
        return;
    }
    // Held to the profile's age limit: a link names any id, and would otherwise
    // play a title above a kids profile's limit.
    if (d_.catalogo->tituloPermitidoPorId(ligacao.id)) {
        // Cleared before navigating: a change of location calls this method again, and a link
        // still pending would be opened a second time.
        pendente_.reset();
        // The target opens with the home screen below it.
        d_.roteador->ir(QStringLiteral("/home"));
        d_.roteador->empurrar(caminhoDestino(ligacao));
        return;
    }
    // A missing title is final only when the catalogue is connected and neither restoring nor
    // loading. Without all three tests, a link received during start-up would be discarded too
    // early.
    if (d_.catalogo->ligado() && !d_.catalogo->aRestaurar() && !d_.catalogo->aCarregar()) {
        // The finished catalogue does not know the title (or not for this profile).
        pendente_.reset();
        if (d_.removerWatchNext) {
            d_.removerWatchNext(ligacao.id);
        }
        if (!local.startsWith(QLatin1String("/home"))) {
            d_.roteador->ir(QStringLiteral("/home"));
        }
    }
    // Otherwise the catalogue still loads: the next notification tries again.
}

void GestorLigacoesProfundas::selecionarPerfil() {
    // Signals can call this again during the delay; the flag keeps a second selection from being
    // scheduled.
    if (selecaoEmCurso_ || !pendente_) {
        return;
    }
    const QString perfil = pendente_->perfil;
    if (!d_.perfis || !d_.perfis->perfilPorId(perfil)) {
        pendente_.reset();
        return;
    }
    selecaoEmCurso_ = true;
    const quint64 numero = numeroPendente_;
    QPointer<GestorLigacoesProfundas> vivo(this);
    d_.agendar(esperaSelecaoPerfilMs, [vivo, numero, perfil] {
        if (!vivo) {
            return;
        }
        // Cleared before the checks, so that the processarPendente calls below can schedule a new
        // selection.
        vivo->selecaoEmCurso_ = false;
        if (!vivo->pendente_) {
            return;
        }
        if (vivo->numeroPendente_ != numero) {
            // A newer link arrived meanwhile: it gets its own turn.
            vivo->processarPendente();
            return;
        }
        // The location moved off the profile list during the delay, so the link is judged by the
        // new one and no profile is chosen here.
        if (!vivo->d_.roteador || caminhoDe(vivo->d_.roteador->localizacao()) != QLatin1String("/perfis")) {
            vivo->processarPendente();
            return;
        }
        if (vivo->d_.definirPerfilEmUso) {
            vivo->d_.definirPerfilEmUso(perfil);
        }
        // The profile is chosen before going home, because processarPendente drops a link whose
        // profile is not the current one.
        if (vivo->d_.perfis) {
            vivo->d_.perfis->escolher(perfil);
        }
        // Its change of location acts on the link again, now for the chosen profile.
        vivo->d_.roteador->ir(QStringLiteral("/home"));
    });
}

} // namespace zuna
