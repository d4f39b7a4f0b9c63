/*
 * Holds the fields of the profile editor while they are edited, and writes them to the profile
 * list only when guardar() accepts them. The id decides the mode: without one the screen creates a
 * profile, with one it edits or deletes that profile. iniciarCampos() fills the fields once, so
 * the id and the services must be in place before it is called. Each edit emits camposMudaram, on
 * which the preview, the labels and the error text are read again. Saving, cancelling and a
 * completed deletion all leave through fechar().
 */
#include "ui/perfis/estado_ecra_editar_perfil.h"

#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/avatares.h"
#include "profiles/lista_perfis.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/perfis/perfil_qml.h"

namespace zuna {

EstadoEcraEditarPerfil::EstadoEcraEditarPerfil(QObject *parent) : ModeloComEscopo(parent) {}

EstadoEcraEditarPerfil::~EstadoEcraEditarPerfil() = default;

QList<int> EstadoEcraEditarPerfil::idadesKids() { return {6, 12, 14, 16}; }

void EstadoEcraEditarPerfil::tomarServicos(const ServicosApp &s) {
    apontarPara(perfis_, s.perfis, this);
    apontarPara(roteador_, s.roteador, this);
    Q_EMIT dependenciasMudaram();
}

void EstadoEcraEditarPerfil::aoMudarMensagens() {
    Q_EMIT camposMudaram();
}

void EstadoEcraEditarPerfil::definirIdPerfil(const QVariant &id) {
    // A null and an empty id both mean a new profile, so that idPerfil_ never holds an empty
    // string.
    const QString texto = id.isNull() ? QString() : id.toString();
    std::optional<QString> novoId = texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
    if (novoId == idPerfil_) {
        return;
    }
    idPerfil_ = std::move(novoId);
    Q_EMIT dependenciasMudaram();
    Q_EMIT camposMudaram();
}

const AppLocalizations &EstadoEcraEditarPerfil::m() const { return mensagensDe(mensagens()); }

QString EstadoEcraEditarPerfil::titulo() const { return novo() ? m().novoPerfil() : m().editarPerfil(); }

QString EstadoEcraEditarPerfil::rotuloGuardar() const { return novo() ? m().criarPerfil() : m().guardar(); }

void EstadoEcraEditarPerfil::iniciarCampos() {
    // A second call would replace what the user has typed with the stored values.
    if (iniciado_) {
        return;
    }
    iniciado_ = true;
    const std::optional<Perfil> editado = idPerfil_ && perfis_ ? perfis_->perfilPorId(*idPerfil_) : std::nullopt;
    if (editado) {
        textoNome_ = editado->nome;
        idAvatar_ = editado->avatar;
        tipo_ = editado->tipo;
        // A stored profile without an age limit gets the default one, so the kids options have a
        // value ready if that type is chosen.
        idadeKids_ = editado->idadeMax.value_or(idadePredefinida);
        permitirSemClassificacao_ = editado->permitirSemClassificacao;
    } else {
        // A new profile (or an id no longer in the list) proposes the next people avatar.
        idAvatar_ = avatarProposto(perfis_ ? perfis_->contagem() : 0);
    }
    Q_EMIT camposMudaram();
}

void EstadoEcraEditarPerfil::mudarNome(const QString &texto) {
    // The same text still goes through while an error is shown, so that the error is cleared.
    if (texto == textoNome_ && erroNome_.isEmpty()) {
        return;
    }
    textoNome_ = texto;
    erroNome_.clear();
    Q_EMIT camposMudaram();
}

void EstadoEcraEditarPerfil::mudarTipo(const QString &tipo) {
    // A type name that is not recognised changes nothing.
    const auto t = tipoPerfilDeNome(tipo);
    if (!t || *t == tipo_) {
        return;
    }
    // The age and the unrated switch stay as typed: choosing kids again brings them back.
    tipo_ = *t;
    Q_EMIT camposMudaram();
}

void EstadoEcraEditarPerfil::mudarIdade(int idade) {
    // Only the ages offered by idadesKids() are taken: 12 is accepted, 13 is ignored.
    if (!idadesKids().contains(idade) || idade == idadeKids_) {
        return;
    }
    idadeKids_ = idade;
    Q_EMIT camposMudaram();
}

void EstadoEcraEditarPerfil::mudarPermitirSemClassificacao(bool valor) {
    trocarEAvisar(this, permitirSemClassificacao_, valor, &EstadoEcraEditarPerfil::camposMudaram);
}

Perfil EstadoEcraEditarPerfil::perfilPrevisto() const {
    Perfil p;
    // A new profile has an empty id in the preview; guardar() gives it a real one.
    p.id = idPerfil_.value_or(QString());
    const QString aparado = textoNome_.trimmed();
    // "  Sala " is shown as "Sala". A blank name shows the new-profile text for a new profile, and
    // stays as typed for an existing one, since guardar() refuses it anyway.
    p.nome = !aparado.isEmpty() ? aparado : (novo() ? m().novoPerfil() : textoNome_);
    p.tipo = tipo_;
    p.avatar = idAvatar_;
    // The kids limits are copied only for a kids profile. The fields keep them for a change back
    // within this screen, but saving as another type stores the profile without them.
    if (tipo_ == TipoPerfil::kids) {
        p.idadeMax = idadeKids_;
        p.permitirSemClassificacao = permitirSemClassificacao_;
    }
    return p;
}

QVariantMap EstadoEcraEditarPerfil::perfilPrevistoQml() const { return perfilParaMapa(perfilPrevisto()); }

QString EstadoEcraEditarPerfil::linhaTipo() const {
    // The age is passed only for kids; the other types are labelled without one.
    return rotuloTipoPerfil(m(), tipo_, tipo_ == TipoPerfil::kids ? std::optional<int>(idadeKids_) : std::nullopt);
}

QString EstadoEcraEditarPerfil::descricaoTipo() const {
    switch (tipo_) {
    case TipoPerfil::adulto: return m().veTudo();
    case TipoPerfil::kids: return m().soTitulosComClassificacaoParaA();
    case TipoPerfil::convidado: return m().veTudoSemGuardarProgressoNemGostos();
    }
    return QString();
}

QString EstadoEcraEditarPerfil::textoInterruptor() const {
    return permitirSemClassificacao_ ? m().aparecemMuitosPaineisNaoIndicamA() : m().escondidosSoApareceOQueTem();
}

QVariantList EstadoEcraEditarPerfil::opcoesTipo() const {
    QVariantList r;
    for (const auto t : {TipoPerfil::adulto, TipoPerfil::kids, TipoPerfil::convidado}) {
        r.push_back(QVariantMap{{QStringLiteral("valor"), nomeTipoPerfil(t)},
                                {QStringLiteral("rotulo"), rotuloTipoPerfil(m(), t, std::nullopt)}});
    }
    return r;
}

QVariantList EstadoEcraEditarPerfil::opcoesIdade() const {
    QVariantList r;
    for (int idade : idadesKids()) {
        r.push_back(QVariantMap{{QStringLiteral("valor"), idade}, {QStringLiteral("rotulo"), QString::number(idade)}});
    }
    return r;
}

// The dialog is given the profile as previewed, not as stored, so a type chosen here but not yet
// saved goes with it.
void EstadoEcraEditarPerfil::mudarAvatar() { Q_EMIT abrirDialogoAvatar(idAvatar_, perfilPrevistoQml()); }

void EstadoEcraEditarPerfil::avatarEscolhido(const QVariant &id) {
    const QString texto = id.isNull() ? QString() : id.toString();
    // An empty answer keeps the avatar there was.
    if (texto.isEmpty() || texto == idAvatar_) {
        return;
    }
    idAvatar_ = texto;
    Q_EMIT camposMudaram();
}

// Returns true once the profile has been handed to the list and the screen asked to close. On a
// refused name it sets the error, leaves the screen open and returns false; without a profile list
// it returns false with no error text.
bool EstadoEcraEditarPerfil::guardar() {
    if (!perfis_) {
        return false;
    }
    const QString nome = textoNome_.trimmed();
    if (nome.isEmpty()) {
        erroNome_ = m().escrevaUmNomeParaOPerfil();
        Q_EMIT camposMudaram();
        return false;
    }
    // Names are compared without regard to case: with "Sala" in the list, " SALA " is trimmed and
    // lowered to "sala" and refused.
    const QString minusculas = nome.toLower();
    for (const Perfil &outro : perfis_->perfisOrdenados()) {
        // The edited profile is left out of the comparison, so it can keep its name or change only
        // its case. novo() is tested first because a new profile has no id to read.
        if ((novo() || outro.id != *idPerfil_) && outro.nome.toLower() == minusculas) {
            erroNome_ = m().jaExisteUmPerfilComEsteNome();
            Q_EMIT camposMudaram();
            return false;
        }
    }
    Perfil p = perfilPrevisto();
    p.nome = nome;
    if (novo()) {
        // The id is asked for only after the name checks, so a refused attempt uses none.
        p.id = perfis_->novoId();
        perfis_->adicionar(p);
    } else {
        // An id that has left the list meanwhile changes nothing.
        perfis_->atualizar(p);
    }
    fechar();
    return true;
}

void EstadoEcraEditarPerfil::cancelar() { fechar(); }

void EstadoEcraEditarPerfil::eliminar() {
    // A new profile has nothing to delete, and while a question is open a second press must not
    // open another. The flag stays set until responderConfirmacao() clears it.
    if (novo() || aConfirmar_) {
        return;
    }
    aConfirmar_ = true;
    // The title names the action; the message asks about the name as it is
    // typed now, and says what goes with the profile.
    iniciarTarefa(confirmarEliminacaoPara(QPointer<EstadoEcraEditarPerfil>(this), m().eliminarPerfil(),
                                       m().eliminar(textoNome_) + QLatin1Char('\n') +
                                           m().oProgressoOsFavoritosEOsGostos(),
                                       m().apagar()));
}

void EstadoEcraEditarPerfil::responderConfirmacao(bool confirmado) {
    // An answer counts only while a question is open, so a repeated one cannot delete anything.
    if (!aConfirmar_) {
        return;
    }
    aConfirmar_ = false;
    // The id and the list are checked again because they may have changed while the question was
    // open.
    if (!confirmado || novo() || !perfis_) {
        return;
    }
    // The root state removes the profile's own preference keys once it has left the list.
    if (perfis_->remover(*idPerfil_)) {
        fechar();
    } else {
        // When the list refuses the removal the screen stays open, and the user is told that at
        // least one profile must exist.
        Q_EMIT mostrarAviso(m().temDeExistirPeloMenosUmPerfil());
    }
}

void EstadoEcraEditarPerfil::fechar() {
    // Without a router the screen cannot leave, but what guardar() or the deletion did to the list
    // stands.
    if (!roteador_) {
        return;
    }
    // Opened with nothing below it (a link, a restored location): the picker is the screen it belongs to.
    if (roteador_->podeRetirar()) {
        roteador_->retirar();
    } else {
        roteador_->ir(QStringLiteral("/perfis"));
    }
}

} // namespace zuna
