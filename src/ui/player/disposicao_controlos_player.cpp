/*
 * Derives what the controls show from the screen state each time a property is read, and turns the
 * view's input into calls on that state's parts. Any change of the state is passed on as this
 * object's own `mudou`, which makes QML read the properties again. Only two values of its own are
 * kept: the narrow flag set by the view and the last panel share reported, against which new
 * measurements are compared.
 */
#include "ui/player/disposicao_controlos_player.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/player/estado_ecra_player.h"
#include "ui/player/regras_sob_pedido.h"

#include <cmath>

namespace zuna {

DisposicaoControlosPlayer::DisposicaoControlosPlayer(QObject *parent) : QObject(parent) {}

void DisposicaoControlosPlayer::definirEstado(EstadoEcraPlayer *estado) {
    if (estado == estado_) {
        return;
    }
    QObject::disconnect(ligacao_);
    estado_ = estado;
    if (estado_) {
        ligacao_ = connect(estado_, &EstadoEcraPlayer::mudou, this, &DisposicaoControlosPlayer::mudou);
    }
    Q_EMIT mudou();
}

// Without a state this is false, so the layout falls back to the desktop branch, with buttons of
// 42, or 36 when narrow.
bool DisposicaoControlosPlayer::toque() const { return estado_ && !eClasseDesktop(estado_->partes().classeAparelho()); }
bool DisposicaoControlosPlayer::aPedido() const { return estado_ && !estado_->eCanal(); }
bool DisposicaoControlosPlayer::painelAberto() const { return estado_ && estado_->painelOpcoesAberto(); }

bool DisposicaoControlosPlayer::mostrarFolha() const { return toque() && painelAberto(); }

bool DisposicaoControlosPlayer::mostrarTransporteCentral() const { return toque() && aPedido() && !painelAberto(); }

bool DisposicaoControlosPlayer::mostrarPilulaMais() const {
    // The pill appears only if there is a second level to open, so it never leads to an empty
    // panel.
    return !toque() && !painelAberto() && !segundoNivel().isEmpty();
}

bool DisposicaoControlosPlayer::mostrarPilulaMenos() const { return !toque() && painelAberto(); }

QVariantList DisposicaoControlosPlayer::entradas(bool primeiro) const {
    QVariantList lista;
    if (!estado_) {
        return lista;
    }
    const QVariantList todas = estado_->entradasQml();
    for (int i = 0; i < todas.size(); ++i) {
        QVariantMap e = todas[i].toMap();
        if (e.value(QStringLiteral("primeiroNivel")).toBool() == primeiro) {
            // The index is the position in the full list, taken before filtering, because `ativar`
            // hands it on unchanged. If entries 0 and 2 are first level and 1 is second, the first
            // level carries 0 and 2.
            e.insert(QStringLiteral("indice"), i);
            lista.append(e);
        }
    }
    return lista;
}

QVariantList DisposicaoControlosPlayer::primeiroNivel() const {
    QVariantList lista = entradas(true);
    // Phones and tablets reach the second level from the row itself (desktop
    // and TV have the down pill).
    if (toque() && aPedido() && !entradas(false).isEmpty()) {
        // The label falls back to the default language texts while the state has no messages
        // object.
        const MensagensQml *m = estado_->mensagensQml();
        const AppLocalizations &textos = m ? m->localizacoes() : localizacoesPredefinidas();
        // This pill is not among the state's entries, so it carries the reserved index -1, which
        // `ativar` tests before treating an index as an entry.
        lista.append(QVariantMap{{QStringLiteral("indice"), indicePilulaOpcoes},
                                 {QStringLiteral("rotulo"), textos.maisOpcoes()},
                                 {QStringLiteral("icone"), QStringLiteral("tune")},
                                 {QStringLiteral("primeiroNivel"), true},
                                 {QStringLiteral("detalhe"), QString()},
                                 {QStringLiteral("pilula"), true}});
    }
    return lista;
}

QVariantList DisposicaoControlosPlayer::segundoNivel() const { return entradas(false); }

void DisposicaoControlosPlayer::definirEstreito(bool estreito) {
    if (estreito != estreito_) {
        estreito_ = estreito;
        Q_EMIT mudou();
    }
}

int DisposicaoControlosPlayer::tamanhoBotao() const {
    if (toque()) {
        return 48;
    }
    return estreito_ ? 36 : 42;
}

void DisposicaoControlosPlayer::ativar(int indice) {
    if (!estado_) {
        return;
    }
    if (indice == indicePilulaOpcoes) {
        estado_->abrirPainelOpcoes();
    } else {
        estado_->partes().menus().ativarEntrada(indice);
    }
}

void DisposicaoControlosPlayer::medirPainel(double painel, double altura) {
    if (!estado_) {
        return;
    }
    // Stays empty when the controls have no height yet; nothing is then reported and the last
    // share stands.
    std::optional<double> fracao;
    if (mostrarFolha()) {
        fracao = 0.0;
    } else if (altura > 0) {
        fracao = painel / altura;
    }
    // 0.005 counts as a move: the margin keeps the rounding of the sums out of it.
    if (!fracao || (fracaoReportada_ && std::abs(*fracao - *fracaoReportada_) < limiarFracao - 1e-9)) {
        return;
    }
    // Comparison is with the last share told, not the last one measured, so small steps add up:
    // after 0.300, a measurement of 0.303 is dropped but 0.306 is told.
    fracaoReportada_ = fracao;
    estado_->partes().visibilidade().definirDeslocamento(*fracao);
}

} // namespace zuna
