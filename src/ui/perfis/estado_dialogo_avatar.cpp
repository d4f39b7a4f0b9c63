/*
 * Works out the avatar dialog's tabs, cells and focus moves from the profile and the current
 * avatar id. The tabs and the opening tab are computed on first read and kept in mutable members,
 * so the const getters can fill them; the setters only mark them as outdated. Code that uses the
 * current tab's index goes through separadores() first, which settles both. The key methods move
 * no focus themselves: they return a map telling the view whether the key is used up and where
 * focus should go.
 */
#include "ui/perfis/estado_dialogo_avatar.h"

#include "l10n/localizacoes_qml.h"
#include "l10n/app_localizations.h"
#include "ui/kit/trocar_valor.h"
#include "ui/perfis/perfil_qml.h"

#include <algorithm>

namespace zuna {

namespace {
// With the defaults, an empty target and index -1, a handled key is used up without moving focus.
QVariantMap resposta(bool tratada, const QString &alvo = QString(), int indice = -1) {
    return {{QStringLiteral("tratada"), tratada}, {QStringLiteral("alvo"), alvo}, {QStringLiteral("indice"), indice}};
}
} // namespace

EstadoDialogoAvatar::EstadoDialogoAvatar(QObject *parent) : ModeloComEscopo(parent) {}

void EstadoDialogoAvatar::definirPerfil(const QVariantMap &perfil) {
    if (perfil == perfil_) {
        return;
    }
    perfil_ = perfil;
    // The dialog's tabs follow the profile it is given; it is given one per opening.
    separadores_.reset();
    // The opening tab is chosen again on the next read, so the profile and the id can be given in
    // either order, even if something reads the tabs between the two.
    atualEscolhido_ = false;
    Q_EMIT mudou();
}

void EstadoDialogoAvatar::definirIdAtual(const QString &id) {
    if (id == idAtual_) {
        return;
    }
    idAtual_ = id;
    // Only the choice of tab is outdated here; the tabs depend on the profile's type, not on the
    // avatar.
    atualEscolhido_ = false;
    Q_EMIT mudou();
}

void EstadoDialogoAvatar::definirCompacto(bool valor) {
    trocarEAvisar(this, compacto_, valor, &EstadoDialogoAvatar::mudou);
}

void EstadoDialogoAvatar::construirSeparadores() const {
    if (separadores_) {
        return;
    }
    // Made once: a type changed in the editor meanwhile shows the next time the dialog opens.
    const auto p = perfilDeMapa(perfil_);
    // A map that does not give a profile is treated as an adult one.
    separadores_ = separadoresAvatar(p ? p->tipo : TipoPerfil::adulto);
}

const QList<SeparadorAvatar> &EstadoDialogoAvatar::separadores() const {
    construirSeparadores();
    if (!atualEscolhido_) {
        // The dialog opens on the tab that shows the current avatar, else on the first.
        atualEscolhido_ = true;
        const auto it = std::find_if(separadores_->cbegin(), separadores_->cend(),
                                     [this](const SeparadorAvatar &s) { return s.ids.contains(idAtual_); });
        // For example, with the avatar in the third tab the iterator distance is 2; an id found in
        // no tab opens tab 0, which is also the value when there are no tabs.
        atual_ = it == separadores_->cend() ? 0 : static_cast<int>(it - separadores_->cbegin());
    }
    return *separadores_;
}

// The labels are resolved at each read, so a language change shows in tabs that were already
// built.
QVariantList EstadoDialogoAvatar::separadoresQml() const {
    const AppLocalizations &m = mensagensDe(mensagens());
    QVariantList r;
    for (const SeparadorAvatar &s : separadores()) {
        r.push_back(QVariantMap{{QStringLiteral("chave"), s.chave}, {QStringLiteral("rotulo"), s.rotulo(m)}});
    }
    return r;
}

QString EstadoDialogoAvatar::chaveAtual() const {
    const auto &s = separadores();
    return s.isEmpty() ? QString() : s[atual_].chave;
}

QVariantList EstadoDialogoAvatar::celulas() const {
    const auto &s = separadores();
    if (s.isEmpty()) {
        return {};
    }
    const AppLocalizations &m = mensagensDe(mensagens());
    const SeparadorAvatar &sep = s[atual_];
    QVariantList r;
    for (int i = 0; i < sep.ids.size(); ++i) {
        r.push_back(QVariantMap{{QStringLiteral("id"), sep.ids[i]},
                                {QStringLiteral("rotulo"), sep.rotuloCelula(m, i)},
                                {QStringLiteral("atual"), sep.ids[i] == idAtual_}});
    }
    return r;
}

int EstadoDialogoAvatar::indiceInicial() const {
    const auto &s = separadores();
    if (s.isEmpty()) {
        return 0;
    }
    const auto &ids = s[atual_].ids;
    // An avatar outside this tab gives indexOf -1, raised to 0. With 5 cells and the avatar at
    // position 3 the result is 3; in an empty tab the upper bound is held at 0, since clamp needs
    // its bounds in order.
    return std::clamp(static_cast<int>(std::max<qsizetype>(0, ids.indexOf(idAtual_))), 0,
                      std::max(0, static_cast<int>(ids.size()) - 1));
}

void EstadoDialogoAvatar::escolherSeparador(int indice) {
    // Reading the tabs first settles the opening tab; otherwise the next read would settle it then
    // and overwrite the index chosen here.
    const auto &s = separadores();
    if (indice < 0 || indice >= s.size() || indice == atual_) {
        return;
    }
    atual_ = indice;
    Q_EMIT mudou();
}

QVariantMap EstadoDialogoAvatar::teclaSeparadores(int tecla, int indice) const {
    const int n = static_cast<int>(separadores().size());
    if (indice < 0 || indice >= n) {
        return resposta(false);
    }
    // No wrapping: at either end the key is used up where it is.
    if (tecla == Qt::Key_Left) {
        // With three tabs, Left on tab 2 gives 1, and Left on tab 0 gives -1: handled, but with no
        // tab to move to.
        return resposta(true, QStringLiteral("separador"), indice > 0 ? indice - 1 : -1);
    }
    if (tecla == Qt::Key_Right) {
        return resposta(true, QStringLiteral("separador"), indice < n - 1 ? indice + 1 : -1);
    }
    return resposta(false);
}

QVariantMap EstadoDialogoAvatar::teclaDialogo(int tecla, bool focoNumSeparador, bool focoNumaCelula) const {
    if (tecla != Qt::Key_Up && tecla != Qt::Key_Down) {
        return resposta(false);
    }
    // Up leaves the grid for the current tab. The view passes on only keys the cell left unused,
    // so moves between rows do not arrive here.
    if (tecla == Qt::Key_Up && focoNumaCelula) {
        return resposta(true, QStringLiteral("separador"), atual_);
    }
    if (tecla == Qt::Key_Down && focoNumSeparador) {
        const auto &s = separadores();
        if (s.isEmpty() || s[atual_].ids.isEmpty()) {
            // With no cell to go to, the key is used up and focus stays on the tab.
            return resposta(true);
        }
        return resposta(true, QStringLiteral("celula"), indiceInicial());
    }
    // Up from the tabs or Down past the last row: focus stays inside the dialog.
    return resposta(focoNumSeparador || focoNumaCelula);
}

} // namespace zuna
