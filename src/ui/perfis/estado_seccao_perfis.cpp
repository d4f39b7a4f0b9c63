/*
 * Presents the profile list as settings tiles and turns taps on them into routes. The tiles are
 * computed at each read, so a change in the list, the language or the layout only has to emit
 * mudou for QML to read them again. Resetting takes two steps: reiniciar asks for confirmation and
 * responderConfirmacao acts on the answer, with aConfirmar_ linking the two.
 */
#include "ui/perfis/estado_seccao_perfis.h"

#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_perfis.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/perfis/perfil_qml.h"

#include <QUrl>

namespace zuna {

EstadoSeccaoPerfis::EstadoSeccaoPerfis(QObject *parent) : ModeloComEscopo(parent) {}

void EstadoSeccaoPerfis::tomarServicos(const ServicosApp &s) {
    // The list's own signal is forwarded straight to mudou, but replacing the list object does not
    // fire it, hence the extra emission below.
    const bool outrosPerfis =
        apontarPara(perfis_, s.perfis, this, &ListaPerfis::mudou, &EstadoSeccaoPerfis::mudou);
    apontarPara(roteador_, s.roteador, this);
    Q_EMIT dependenciasMudaram();
    if (outrosPerfis) {
        Q_EMIT mudou();
    }
}

// The tile subtitles, the add tile's name and the switch row's text are localized, so new messages
// make them stale.
void EstadoSeccaoPerfis::aoMudarMensagens() {
    Q_EMIT mudou();
}

void EstadoSeccaoPerfis::definirCompacto(bool valor) {
    trocarEAvisar(this, compacto_, valor, &EstadoSeccaoPerfis::mudou);
}

// Profiles come in the order of perfisOrdenados with the add tile last; ativarCartao relies on
// these positions. Without a list, only the add tile remains.
QVariantList EstadoSeccaoPerfis::cartoes() const {
    const AppLocalizations &m = mensagensDe(mensagens());
    QVariantList r;
    const QString atual = perfis_ ? perfis_->perfilAtualId() : QString();
    if (perfis_) {
        for (const Perfil &p : perfis_->perfisOrdenados()) {
            const bool eAtual = !atual.isEmpty() && p.id == atual;
            // The current profile's tile says so in place of its type.
            r.push_back(QVariantMap{{QStringLiteral("id"), p.id},
                                    {QStringLiteral("nome"), p.nome},
                                    {QStringLiteral("subtitulo"),
                                     eAtual ? m.aVerAgora() : rotuloTipoPerfil(m, p.tipo, p.idadeMax)},
                                    {QStringLiteral("atual"), eAtual},
                                    {QStringLiteral("perfil"), perfilParaMapa(p)},
                                    {QStringLiteral("novo"), false}});
        }
    }
    // A subtitle line that is empty still keeps its height.
    r.push_back(QVariantMap{{QStringLiteral("id"), QString()},
                            {QStringLiteral("nome"), m.novoPerfil()},
                            {QStringLiteral("subtitulo"), QStringLiteral(" ")},
                            {QStringLiteral("atual"), false},
                            {QStringLiteral("perfil"), QVariant()},
                            {QStringLiteral("novo"), true}});
    return r;
}

QString EstadoSeccaoPerfis::detalheTrocar() const {
    const auto atual = perfis_ ? perfis_->perfilAtual() : std::nullopt;
    return atual ? mensagensDe(mensagens()).agoraValor(atual->nome) : QString();
}

// The index is matched against the list as it is now. With 3 profiles, 0 to 2 open the editor, 3
// opens a new profile, and 4 or more does nothing.
void EstadoSeccaoPerfis::ativarCartao(int indice) {
    if (!roteador_ || !perfis_ || indice < 0) {
        return;
    }
    const QList<Perfil> lista = perfis_->perfisOrdenados();
    if (indice < lista.size()) {
        // Percent-encoding keeps the id within one path segment: a slash in it becomes %2F. The
        // encoded bytes are plain ASCII, so fromLatin1 loses nothing.
        roteador_->empurrar(QStringLiteral("/perfis/editar/") + QString::fromLatin1(QUrl::toPercentEncoding(lista[indice].id)));
    } else if (indice == lista.size()) {
        roteador_->empurrar(QStringLiteral("/perfis/novo"));
    }
}

void EstadoSeccaoPerfis::trocarPerfil() {
    if (roteador_) {
        roteador_->ir(QStringLiteral("/perfis"));
    }
}

void EstadoSeccaoPerfis::reiniciar() {
    // A repeated request while an answer is pending is ignored, so a second dialog is not asked
    // for.
    if (aConfirmar_) {
        return;
    }
    const AppLocalizations &m = mensagensDe(mensagens());
    // Set before the task starts, because responderConfirmacao discards an answer that finds the
    // flag unset.
    aConfirmar_ = true;
    iniciarTarefa(confirmarEliminacaoPara(QPointer<EstadoSeccaoPerfis>(this), m.apagarTodosOsPerfis(),
                                       m.ficaSoUmPerfilPrincipalOProgressoE(), m.apagarTodos()));
}

void EstadoSeccaoPerfis::responderConfirmacao(bool confirmado) {
    if (!aConfirmar_) {
        return;
    }
    // Cleared for a refusal too, otherwise reiniciar would stay blocked; a second answer to the
    // same question then has no effect.
    aConfirmar_ = false;
    // The dropped profiles' own data goes with them: the root state follows the list.
    if (confirmado && perfis_) {
        perfis_->reiniciar();
    }
}

} // namespace zuna
