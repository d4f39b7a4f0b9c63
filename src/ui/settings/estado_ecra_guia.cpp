/*
 * Turns the catalogue's guide state and the stored interval into the texts and values of the page,
 * and carries out its two actions. escolherIntervalo() runs escolher(), whose pick goes through
 * aplicarIntervalo() to the settings and the catalogue. atualizarAgora() runs atualizar(), which
 * hands a guarded pointer to the static descarregar(). The page keeps no guide data or busy flag
 * of its own: both are read from catalogo_->guia() when asked for.
 */
#include "ui/settings/estado_ecra_guia.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/kit/modais.h"

namespace zuna {

namespace {

QCoro::Task<> semResultadoGuia(QCoro::Task<bool> tarefa) { co_await std::move(tarefa); }

} // namespace

const QList<int> &intervalosGuiaHoras() {
    static const QList<int> horas = {6, 12, 24, 48, 72, 96, 120, 144, 168, 0};
    return horas;
}

QString rotularIntervaloGuia(const AppLocalizations &m, int horas) {
    if (horas == 0) {
        return m.nunca();
    }
    if (horas < 24) {
        return m.aCadaH(horas);
    }
    if (horas == 24) {
        return m.umaVezPorDia();
    }
    if (horas == 168) {
        return m.umaVezPorSemana();
    }
    // 72 gives 3 days. The division drops any remainder, so 36 would be labelled as 1 day; values
    // added to intervalosGuiaHoras() above 24 must be whole days.
    return m.aCadaDiasPlural(horas / 24);
}

QString rotularDataGuia(const AppLocalizations &m, const QDateTime &instante, const QDateTime &agora) {
    // Both instants are compared as local dates. In a zone one hour ahead of UTC, 23:30 UTC
    // already belongs to the next local day, and comparing UTC dates would choose the wrong text.
    const QDateTime local = instante.toLocalTime();
    if (local.date() == agora.toLocalTime().date()) {
        return m.hojeAs(local);
    }
    return m.dataHoraCompleta(local, local);
}

std::optional<QString> descreverErroGuia(const AppLocalizations &m, ControladorCatalogo &catalogo) {
    const EstadoGuia &guia = catalogo.guia();
    // Tested first, so the no-guide text wins over a download error that is also recorded.
    if (guia.semGuia()) {
        return m.oGuiaVemDaListaDoProvedorPrecisaDe();
    }
    if (guia.ultimoErro()) {
        return mensagemErro(m, guia.ultimoErro());
    }
    return std::nullopt;
}

EstadoEcraDefinicoesGuia::EstadoEcraDefinicoesGuia(QObject *parent) : EstadoPaginaDefinicoes(parent) {}

bool EstadoEcraDefinicoesGuia::ligado() const { return catalogo_ && catalogo_->ligado(); }

QVariantList EstadoEcraDefinicoesGuia::valores() const {
    if (!m() || !catalogo_) {
        return {};
    }
    const EstadoGuia &guia = catalogo_->guia();
    // Until a guide has been obtained both values show a dash; a 0 therefore means a guide that
    // was downloaded but covers no channels.
    const std::optional<QDateTime> obtido = guia.ultimaObtencao();
    const QString traco = QStringLiteral("—");
    const auto valor = [](const QString &rotulo, const QString &texto) {
        return QVariantMap{{QStringLiteral("rotulo"), rotulo},
                           {QStringLiteral("valor"), texto},
                           {QStringLiteral("unidade"), QString()}};
    };
    return {valor(m()->canaisComGuia(), obtido ? QString::number(guia.contagemCanais()) : traco),
            valor(m()->ultimaDescarga(), obtido ? rotularDataGuia(*m(), *obtido, agora()) : traco)};
}

QString EstadoEcraDefinicoesGuia::notaErro() const {
    // While a download runs the error of the previous attempt is hidden, since it may be about to
    // be replaced.
    if (!m() || !catalogo_ || catalogo_->guia().aAtualizar()) {
        return {};
    }
    return descreverErroGuia(*m(), *catalogo_).value_or(QString());
}

QString EstadoEcraDefinicoesGuia::rotuloIntervalo() const {
    return m() && definicoes_ ? rotularIntervaloGuia(*m(), definicoes_->epgIntervaloHoras()) : QString();
}

bool EstadoEcraDefinicoesGuia::aAtualizar() const { return catalogo_ && catalogo_->guia().aAtualizar(); }

QString EstadoEcraDefinicoesGuia::rotuloAtualizar() const {
    if (!m()) {
        return {};
    }
    return aAtualizar() ? m()->aTransferir() : m()->descarregarAgora();
}

QString EstadoEcraDefinicoesGuia::detalheAtualizar() const {
    if (!m() || !definicoes_) {
        return {};
    }
    // With interval 0 there is no automatic download, so the text presents this button as the only
    // way to update.
    return definicoes_->epgIntervaloHoras() != 0 ? m()->descarregaJaSemEsperarPelo() : m()->oGuiaSoSeAtualizaPorAqui();
}

void EstadoEcraDefinicoesGuia::escolherIntervalo() { iniciarTarefa(escolher()); }

QCoro::Task<> EstadoEcraDefinicoesGuia::escolher() {
    if (!m() || !definicoes_) {
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    for (const int h : intervalosGuiaHoras()) {
        // The hours themselves are the option's value, so the pick comes back as the number to
        // store.
        opcoes.append({h, rotularIntervaloGuia(*m(), h), std::nullopt, QStringLiteral("schedule"), std::nullopt});
    }
    OpcoesFolha folha;
    folha.subtitulo = m()->oGuiaFicaGuardadoNoAparelhoNaoE();
    folha.selecionado = definicoes_->epgIntervaloHoras();
    // The page may be closed while the sheet is open, so it is checked again after the wait. A
    // dismissed sheet gives no value and changes nothing.
    QPointer<EstadoEcraDefinicoesGuia> eu(this);
    auto aberta = mostrarFolhaOpcoes(opcoes, m()->atualizarAutomaticamente(), folha);
    const std::optional<QVariant> escolha = co_await std::move(aberta);
    if (escolha && eu) {
        eu->aplicarIntervalo(escolha->toInt());
    }
}

// The settings keep the choice and the catalogue is told about it separately. Each is checked on
// its own, so a missing one does not keep the other from being updated.
void EstadoEcraDefinicoesGuia::aplicarIntervalo(int horas) {
    if (definicoes_) {
        definicoes_->definirIntervaloGuia(horas);
    }
    if (catalogo_) {
        catalogo_->mudarIntervaloGuia(horas);
    }
}

void EstadoEcraDefinicoesGuia::atualizarAgora() { iniciarTarefa(semResultadoGuia(atualizar())); }

QCoro::Task<bool> EstadoEcraDefinicoesGuia::atualizar() {
    return descarregar(QPointer<EstadoEcraDefinicoesGuia>(this));
}

QCoro::Task<bool> EstadoEcraDefinicoesGuia::descarregar(QPointer<EstadoEcraDefinicoesGuia> eu) {
    // A download already under way is not started twice; the refused call returns false without a
    // notice.
    if (!eu || !eu->catalogo_ || eu->catalogo_->guia().aAtualizar()) {
        co_return false;
    }
    QPointer<ControladorCatalogo> catalogo = eu->catalogo_;
    auto descarga = catalogo->atualizarGuia();
    const bool ok = co_await std::move(descarga);
    // Page and catalogue are both checked again after the wait: one shows the notice, the other
    // supplies its cause.
    if (!ok && eu && catalogo) {
        eu->avisar([&catalogo](const AppLocalizations &m) {
            // The general text is used when the guide state records no cause for the failure.
            return descreverErroGuia(m, *catalogo).value_or(m.falhaAoCarregarAGrelha());
        });
    }
    co_return ok;
}

} // namespace zuna
