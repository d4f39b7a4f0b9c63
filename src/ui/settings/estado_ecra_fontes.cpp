/*
 * Turns the catalogue's sources and the stored settings into the page's rows, and refreshes the
 * catalogue from the account's source list. reconstruir() writes the rows and then raises mudou,
 * so bindings that react to the signal find the new rows in place. sincronizarListas() and
 * sincronizarAgora() both lead to the static coroutine sincronizar(), which reaches the page
 * through a QPointer because the page may be destroyed during a wait. While aSincronizar_ is set,
 * further requests are turned away and the button shows its busy label.
 */
#include "ui/settings/estado_ecra_fontes.h"

#include "account/cliente_conta.h"
#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "sources/conta/repositorio_fontes.h"
#include "ui/navegacao/rotas.h"

namespace zuna {

namespace {

// Adapts a task with a result to one without, for iniciarTarefa(). The task is taken by value, so
// this coroutine's frame owns it until it finishes.
QCoro::Task<> semResultado(QCoro::Task<bool> tarefa) { co_await std::move(tarefa); }

} // namespace

EstadoEcraFontes::EstadoEcraFontes(QObject *parent)
    : EstadoPaginaDefinicoes(parent),
      linhas_(new ModeloLinhasDefinicoes({QStringLiteral("id"), QStringLiteral("nome"), QStringLiteral("resumo"),
                                          QStringLiteral("ligada"), QStringLiteral("rota")},
                                         QStringLiteral("id"), this)) {}

// The signal goes out only when the store really differs, so being handed the same services again
// causes no notification.
void EstadoEcraFontes::ligarServicos(const ServicosApp &servicos) {
    if (servicos.fontes != repositorio_) {
        repositorio_ = servicos.fontes;
        Q_EMIT dependenciasMudaram();
    }
}

bool EstadoEcraFontes::ligado() const { return catalogo_ && catalogo_->ligado(); }

QString EstadoEcraFontes::subtitulo() const {
    if (!mensagens()) {
        return {};
    }
    const AppLocalizations &m = mensagens()->localizacoes();
    if (!ligado() || !definicoes_) {
        return m.semLista();
    }
    const QStringList &ids = catalogo_->nomesFontes().ids();
    // Counts the sources switched on: three sources with one off give a total of 3 and 2 switched
    // on.
    const qint64 ligadas = std::count_if(ids.cbegin(), ids.cend(),
                                         [this](const QString &id) { return definicoes_->fonteVisivel(id); });
    return m.fontesAtivasCatalogo(ids.size(), ligadas);
}

QString EstadoEcraFontes::rotuloSincronizar() const {
    if (!mensagens()) {
        return {};
    }
    return aSincronizar_ ? mensagens()->localizacoes().aAtualizar() : mensagens()->localizacoes().atualizarTodasAgora();
}

void EstadoEcraFontes::reconstruir() {
    QList<QVariantMap> linhas;
    // When the catalogue, the settings or the messages are missing the list stays empty, and
    // definir() below then clears old rows instead of leaving them on screen.
    if (ligado() && definicoes_ && mensagens()) {
        const AppLocalizations &m = mensagens()->localizacoes();
        const QHash<QString, ContagemFonte> contagens = contagensPorFonte(*catalogo_);
        // One instant serves the whole pass, so all rows are described against the same time.
        const QDateTime agora = this->agora();
        for (const QString &id : catalogo_->nomesFontes().ids()) {
            // A source that is loading shows the progress of the load in place of its stored state
            // and counts.
            const QString resumo =
                catalogo_->fonteACarregar(id)
                    ? descreverCarregamentoFonte(m, *catalogo_)
                    : descreverEstadoFonte(m, *definicoes_, id, contagens.value(id), catalogo_->fonteEhM3u(id), agora);
            linhas.append({{QStringLiteral("id"), id},
                           {QStringLiteral("nome"), catalogo_->nomesFontes().valor(id)},
                           {QStringLiteral("resumo"), resumo},
                           {QStringLiteral("ligada"), definicoes_->fonteVisivel(id)},
                           {QStringLiteral("rota"), QStringLiteral("/definicoes/fontes/") + codificarComponente(id)}});
        }
    }
    linhas_->definir(linhas);
    Q_EMIT mudou();
}

void EstadoEcraFontes::alternar(const QString &idFonte) { iniciarTarefa(alternarFonte(contexto(), idFonte)); }

void EstadoEcraFontes::sincronizarListas() {
    if (!aSincronizar_) {
        iniciarTarefa(semResultado(sincronizarAgora()));
    }
}

QCoro::Task<bool> EstadoEcraFontes::sincronizarAgora() { return sincronizar(QPointer<EstadoEcraFontes>(this)); }

QCoro::Task<bool> EstadoEcraFontes::sincronizar(QPointer<EstadoEcraFontes> eu) {
    // A refused call returns false just like a failed one, but shows no notice and leaves the flag
    // of a running refresh alone.
    if (!eu || eu->aSincronizar_ || !eu->catalogo_ || !eu->definicoes_) {
        co_return false;
    }
    // The services are held by their own guarded pointers, so the work after a wait does not have
    // to go through the page.
    QPointer<ControladorCatalogo> catalogo = eu->catalogo_;
    QPointer<Definicoes> definicoes = eu->definicoes_;
    QPointer<RepositorioFontes> repositorio = eu->repositorio_;
    const Relogio &relogio = eu->relogio_ ? *eu->relogio_ : Relogio::sistema();
    QStringList ligadas;
    // Taken before the first wait: these are the sources that get a new refresh time at the end,
    // whatever the account's answer changes meanwhile.
    for (const QString &id : catalogo->nomesFontes().ids()) {
        if (definicoes->fonteVisivel(id)) {
            ligadas.append(id);
        }
    }
    eu->aSincronizar_ = true;
    Q_EMIT eu->mudou();

    std::optional<QList<FonteDaConta>> resposta;
    if (eu->aparelho_ && eu->aparelho_->idAparelho()) {
        QPointer<ServicoAparelho> aparelho = eu->aparelho_;
        auto leitura = obterFontesDaConta(aparelho->cliente(), *aparelho->idAparelho());
        resposta = co_await std::move(leitura);
    }
    bool ok = false;
    if (catalogo && definicoes) {
        // No answer and an answer without usable sources both give an empty list. In that case
        // mudaram stays false and the present sources are reloaded, so an empty answer does not
        // wipe the catalogue.
        const QList<Fonte> novas = resposta ? converterFontesDaConta(*resposta) : QList<Fonte>();
        bool mudaram = false;
        if (!novas.isEmpty()) {
            try {
                mudaram = fontesMudaram(catalogo->fontes().comoFontes(), novas);
            } catch (...) {
                mudaram = true; // a client the records cannot describe: take the account's
            }
        }
        // A load that fails counts as a refresh that failed: the page must not stay busy.
        try {
        if (mudaram) {
            if (repositorio) {
                auto gravacao = repositorio->gravar(novas);
                co_await std::move(gravacao);
            }
            if (definicoes) {
                // The answer can be dereferenced here: mudaram is true only if novas has entries,
                // and those come from the answer. The switches are stored before ligarFontes()
                // receives the settings.
                for (const FonteDaConta &f : *resposta) {
                    definicoes->definirFonteVisivel(f.id, f.ligada);
                }
            }
            auto carga = ligarFontes(catalogo, fontesComClientes(novas), definicoes);
            ok = co_await std::move(carga);
        } else {
            auto recarga = recarregarTudo(catalogo, definicoes);
            ok = co_await std::move(recarga);
        }
        } catch (...) {
            reportarErroAssincrono(std::current_exception());
            ok = false;
        }
    }
    // The page closed during the load: the caller still gets the result, but no member is touched
    // and no notice is shown.
    if (!eu) {
        co_return ok;
    }
    eu->aSincronizar_ = false;
    Q_EMIT eu->mudou();
    if (ok) {
        if (definicoes) {
            const QDateTime agora = relogio.agora();
            for (const QString &id : std::as_const(ligadas)) {
                definicoes->marcarAtualizacaoFonte(id, agora);
            }
        }
        // The rows are built after the new times are stored, so their summaries can include them.
        eu->reconstruir();
    } else {
        eu->contexto().aviso([](const AppLocalizations &m) { return m.naoFoiPossivelAtualizarTenteOutra(); });
    }
    co_return ok;
}

} // namespace zuna
