/*
 * Connects the QML player screen to the parts that run playback. Property writes are converted and
 * stored in the parts' playback record, and input calls are passed on, mostly after a check for a
 * released screen or a missing channel. Changes return through the parts' signals, relayed by the
 * constructor, and the getters then read the parts again, since playback state is not copied here.
 * Setting the scope hands over services and messages, and may happen before or after the component
 * is complete.
 */
#include "ui/player/estado_ecra_player.h"

#include "core/definicoes.h"
#include "l10n/localizacoes_qml.h"
#include "player/controlador_player.h"
#include "ui/navegacao/escopo_app.h"

namespace zuna {

namespace {
// Invalid, null and empty values all become nullopt, so undefined and "" from QML both clear the
// field.
std::optional<QString> textoOpcional(const QVariant &valor) {
    if (!valor.isValid() || valor.isNull()) {
        return std::nullopt;
    }
    const QString texto = valor.toString();
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}
} // namespace

EstadoEcraPlayer::EstadoEcraPlayer(QObject *parent) : QObject(parent) {
    // Signal-to-signal relays: QML binds to this object's signals and needs no knowledge of the
    // parts.
    connect(&partes_, &PartesEcraPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&partes_, &PartesEcraPlayer::infoMudou, this, &EstadoEcraPlayer::infoMudou);
    connect(&partes_, &PartesEcraPlayer::posicaoLegendasMudou, this, &EstadoEcraPlayer::posicaoLegendasMudou);
    connect(&partes_, &PartesEcraPlayer::focarRepouso, this, &EstadoEcraPlayer::focarRepouso);
    connect(&partes_, &PartesEcraPlayer::restaurarFocoControlos, this, &EstadoEcraPlayer::restaurarFocoControlos);
}

// Releases the parts while both members still exist. QML can call libertar() too, so this may be
// the second call.
EstadoEcraPlayer::~EstadoEcraPlayer() { partes_.libertar(); }

// QML calls this after setting the initial properties, so the parts start with the route's
// arguments in place.
void EstadoEcraPlayer::componentComplete() { partes_.iniciar(); }

// --- the route's arguments ----------------------------------------------------------------------

QString EstadoEcraPlayer::tipoReproducaoNome() const {
    // Drops the 15-character enum prefix, so "TipoReproducao.canal" would read as "canal".
    return textoTipoReproducao(reproducao().tipo).mid(QStringLiteral("TipoReproducao.").size());
}

void EstadoEcraPlayer::definirTipoReproducao(const QString &nome) {
    // An unknown name falls back to canal instead of keeping the previous type.
    const TipoReproducao tipo = tipoReproducaoDeNome(nome).value_or(TipoReproducao::canal);
    if (tipo != reproducao().tipo) {
        partes_.reproducao().tipo = tipo;
        Q_EMIT argumentosMudaram();
    }
}

void EstadoEcraPlayer::definirIdConteudo(const QString &id) {
    if (id != reproducao().idConteudo) {
        partes_.reproducao().idConteudo = id;
        Q_EMIT argumentosMudaram();
    }
}

QVariant EstadoEcraPlayer::indiceFonteQml() const {
    // No index gives an invalid QVariant, which QML sees as undefined rather than as source 0.
    return reproducao().indiceFonte ? QVariant(*reproducao().indiceFonte) : QVariant();
}

void EstadoEcraPlayer::definirIndiceFonte(const QVariant &indice) {
    bool ok = false;
    const int valor = indice.toInt(&ok);
    // Only a value that converts to an integer is kept: "2" gives 2, while "abc" or undefined
    // clears the index. Unlike the type and content id, this signals even when nothing changed.
    partes_.reproducao().indiceFonte =
        indice.isValid() && !indice.isNull() && ok ? std::optional<int>(valor) : std::nullopt;
    Q_EMIT argumentosMudaram();
}

QVariant EstadoEcraPlayer::idEpisodioQml() const {
    return reproducao().idEpisodio ? QVariant(*reproducao().idEpisodio) : QVariant();
}

void EstadoEcraPlayer::definirIdEpisodio(const QVariant &id) {
    partes_.reproducao().idEpisodio = textoOpcional(id);
    Q_EMIT argumentosMudaram();
}

// --- services ------------------------------------------------------------------------------------

void EstadoEcraPlayer::definirEscopo(EscopoApp *escopo) {
    if (escopo == partes_.escopo()) {
        return;
    }
    partes_.definirEscopo(escopo);
    // The texts follow the language: each change hands the parts the new messages.
    mensagens_.seguir(this, escopo ? escopo->servicos().localizacoes : nullptr, [this] {
        partes_.servicos().mensagens = mensagens_.atual();
        Q_EMIT dependenciasMudaram();
        Q_EMIT mudou();
    });
    // Compared before the next line overwrites the old pointer. The result matters when the
    // services turn out unchanged and only the messages need announcing.
    const bool outrasMensagens = partes_.servicos().mensagens != mensagens_.atual();
    partes_.servicos().mensagens = mensagens_.atual();
    Q_EMIT escopoMudou();
    // Taking the services reports what differed. With no difference, the parts are not made to
    // follow the same objects again.
    const ServicosPlayer::Troca troca = partes_.tomarServicos();
    if (!troca.mudou && !troca.metricas && !troca.lidos) {
        if (outrasMensagens) {
            Q_EMIT dependenciasMudaram();
            Q_EMIT mudou();
        }
        return;
    }
    Q_EMIT dependenciasMudaram();
    partes_.seguirServicos(troca);
}

MensagensQml *EstadoEcraPlayer::mensagensQml() const { return partes_.servicos().mensagens; }

// --- the input's -----------------------------------------------------------------------------------

void EstadoEcraPlayer::aoClicarVideo() {
    if (partes_.libertado()) {
        return;
    }
    // At once: a double click is this click and then the full-screen toggle.
    partes_.alternarPausa();
    // Read before the mouse-move call, which can show the controls and so hide the fact that focus
    // must be restored.
    const bool estavamEscondidos = !controlosVisiveis();
    partes_.visibilidade().aoMoverRato();
    if (estavamEscondidos) {
        Q_EMIT restaurarFocoControlos();
    }
}

void EstadoEcraPlayer::aoDuploCliqueVideo() {
    if (!partes_.libertado()) {
        partes_.alternarEcraInteiro();
    }
}

void EstadoEcraPlayer::ativarBotaoLateral(const QString &tipo) {
    // Without a channel no button acts, not even the options one.
    if (!reproducao().canal) {
        return;
    }
    if (tipo == u"canais") {
        partes_.abrirEscolhaCanal();
    } else if (tipo == u"guia") {
        partes_.abrirGuiaCanal();
    } else if (tipo == u"opcoes") {
        partes_.abrirPainelOpcoes();
    } else if (tipo == u"favorito") {
        partes_.favoritos().alternar();
    } else if (tipo == u"subir" || tipo == u"descer") {
        // "subir" moves by +1 and "descer" by -1; an unknown kind matches no branch and is
        // ignored.
        partes_.saltarCanal(tipo == u"subir" ? 1 : -1);
    }
}

// --- what the view reads ---------------------------------------------------------------------------

int EstadoEcraPlayer::passoBarra() const {
    const Definicoes *definicoes = partes_.servicos().definicoes;
    // Thirty seconds serve until settings are available.
    return definicoes ? definicoes->passoBarraSegundos() : 30;
}

bool EstadoEcraPlayer::mostrarSpinner() const {
    // A network warning takes the spinner's place, so the two are not shown together.
    return reproducao().atual.estado == EstadoPlayer::aCarregar && !partes_.supervisor().avisoRede();
}

int EstadoEcraPlayer::avisoRedeQml() const {
    const std::optional<AvisoRede> aviso = partes_.supervisor().avisoRede();
    return aviso ? static_cast<int>(*aviso) : -1;
}

bool EstadoEcraPlayer::mostrarCartaoCanal() const {
    return controlosVisiveis() && !painelOpcoesAberto() && eCanal() && reproducao().canal;
}

bool EstadoEcraPlayer::mostrarBarraLateral() const {
    // The channel must be loaded as well as the type being live, so the bar stays hidden while its
    // channel is unknown.
    return mostraBarraLateral(partes_.classeAparelho(), eCanal() && reproducao().canal != nullptr, controlosVisiveis(),
                              painelOpcoesAberto());
}

QVariantList EstadoEcraPlayer::botoesBarraLateralQml() const {
    // The zuna:: prefix reaches the free function; without it the name would find this method,
    // which takes no argument.
    return reproducao().canal ? zuna::botoesBarraLateralQml(reproducao().canal->inicioPrograma.has_value())
                              : QVariantList();
}

} // namespace zuna
