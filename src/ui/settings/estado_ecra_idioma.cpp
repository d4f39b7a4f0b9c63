/*
 * Builds the language sheet, waits for the pick and passes it to the language controller, and
 * supplies the label of the language in use. escolher() starts the free coroutine
 * escolherIdioma(), which works without the page object. The label is computed when read, and
 * mudou tells bindings to read it again.
 */
#include "ui/settings/estado_ecra_idioma.h"

#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/settings/seccoes_definicoes.h"

namespace zuna {

QList<OpcaoEscolha> opcoesFolhaIdioma(const AppLocalizations &m) {
    QList<OpcaoEscolha> opcoes;
    for (const OpcaoIdioma &o : opcoesIdioma(m)) {
        // The picker names its icons by role; the sheet draws the kit's glyphs.
        const QString icone = o.icone == QLatin1String("telemovel") ? QStringLiteral("phone_android")
                                                                     : QStringLiteral("translate");
        opcoes.append({o.valor, o.rotulo, std::nullopt, icone, std::nullopt});
    }
    return opcoes;
}

QCoro::Task<> escolherIdioma(const AppLocalizations &m, QPointer<ControladorIdioma> controlador) {
    if (!controlador) {
        co_return;
    }
    // Everything the sheet needs is taken now: the messages may be replaced while it is open.
    OpcoesFolha folha;
    folha.selecionado = controlador->codigoEscolhido();
    auto folhaAberta = mostrarFolhaOpcoes(opcoesFolhaIdioma(m), m.idioma(), folha);
    const std::optional<QVariant> valor = co_await std::move(folhaAberta);
    // A dismissed sheet leaves the language as it is. The controller is checked a second time
    // because it may have been destroyed while the sheet was open.
    if (!valor || !controlador) {
        co_return;
    }
    auto aplicar = controlador->aplicarEscolha(valor->toString());
    co_await std::move(aplicar);
}

EstadoEcraIdioma::EstadoEcraIdioma(QObject *parent) : ModeloComEscopo(parent) {}

void EstadoEcraIdioma::tomarServicos(const ServicosApp &s) {
    seguirDependencia(this, idioma_, s.idioma, &ControladorIdioma::mudou);
}

// The label is itself translated, so new messages can change it even if the choice did not.
void EstadoEcraIdioma::aoMudarMensagens() {
    Q_EMIT mudou();
}

QString EstadoEcraIdioma::rotulo() const {
    if (!idioma_ || !mensagens()) {
        return {};
    }
    return rotuloIdiomaAtual(idioma_->idiomaEscolhido(), idioma_->locaisSistema(), mensagens()->localizacoes());
}

void EstadoEcraIdioma::escolher() {
    // Both are needed to open the sheet; without them the call does nothing.
    if (idioma_ && mensagens()) {
        iniciarTarefa(escolherIdioma(mensagens()->localizacoes(), idioma_));
    }
}

} // namespace zuna
