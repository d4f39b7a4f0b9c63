/*
 * Feeds the speed test page from a test object that it observes but does not own. Services arrive
 * through tomarServicos, which hands the test to seguirTesteRede; from then on each `mudou` of the
 * test runs reconstruir. That method is the one place where the error, tiles, notes and button
 * label are derived, and it needs the localised messages first, so a change of messages runs it
 * again. The free functions above it turn phases, grades, alerts and dates into sentences and keep
 * no state.
 */
#include "ui/nettest/estado_ecra_teste_rede.h"

#include "l10n/app_localizations.h"
#include "l10n/nucleo_localizacoes.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/mensagem_erro.h"

namespace zuna {

namespace {

QVariantMap nota(const QString &texto, const QString &tipo, bool simples, const QString &prefixo = {}) {
    return {{QStringLiteral("texto"), texto},
            {QStringLiteral("tipo"), tipo},
            {QStringLiteral("simples"), simples},
            {QStringLiteral("prefixo"), prefixo}};
}

QVariantMap valor(const QString &rotulo, const QString &texto, const QString &unidade) {
    return {{QStringLiteral("rotulo"), rotulo}, {QStringLiteral("valor"), texto}, {QStringLiteral("unidade"), unidade}};
}

} // namespace

QString textoProgressoRede(const AppLocalizations &l, std::optional<FaseTesteRede> fase, int passo, int total) {
    if (!fase) {
        return l.aMedir();
    }
    switch (*fase) {
    case FaseTesteRede::latencia: return l.aMedirALatencia();
    case FaseTesteRede::debito: return l.aMedirODebito(passo, total);
    }
    return l.aMedir();
}

// The lowest grade leaves the switch and shares the final return, so a value outside the enum also
// gets the most cautious sentence.
QString textoNotaRede(const AppLocalizations &l, NotaRede nota) {
    switch (nota) {
    case NotaRede::chega4k: return l.chegaPara4k();
    case NotaRede::chega1080Folga: return l.chegaPara1080pComFolga();
    case NotaRede::da1080Justo: return l.da1080pJustoEmHorasDePonta();
    case NotaRede::da720: return l.da720p1080pVaiEngasgar();
    case NotaRede::soSd: break;
    }
    return l.soSdAbaixoDistoODirectoParte();
}

QString textoAlertaLigacao(const AppLocalizations &l, AlertaLigacao alerta) {
    return alerta == AlertaLigacao::latenciaAlta ? l.latenciaAltaOsCanaisDemoramAAbrir()
                                                 : l.ligacaoInstavelEOQueCausa();
}

// Compares calendar days, not elapsed time: a test from 23:50 read at 00:10 is shown with its date
// although only 20 minutes have passed.
QString textoDataMedicao(const AppLocalizations &l, const QDateTime &quando, const QDateTime &agora) {
    if (quando.date() == agora.date()) {
        return l.medidoHojeAs(quando);
    }
    return l.medidoEmAs(quando, quando);
}

EstadoEcraTesteRede::EstadoEcraTesteRede(QObject *parent) : ModeloComEscopo(parent) {
}

void EstadoEcraTesteRede::tomarServicos(const ServicosApp &s) {
    seguirTesteRede(s.testeRede);
}

void EstadoEcraTesteRede::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

// Drops the connections to the previous test before following the new one, so a replaced test can
// no longer trigger rebuilds. A null test is accepted and leaves the page with dashes and no
// running state.
void EstadoEcraTesteRede::seguirTesteRede(TesteRede *teste) {
    if (teste == teste_) {
        return;
    }
    if (teste_) {
        disconnect(teste_, nullptr, this, nullptr);
    }
    teste_ = teste;
    if (teste_) {
        connect(teste_, &TesteRede::mudou, this, &EstadoEcraTesteRede::reconstruir);
        // The stored result is asked for once, when the page first has its test.
        if (!carregamentoPedido_) {
            carregamentoPedido_ = true;
            teste_->carregar();
        }
    }
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

void EstadoEcraTesteRede::definirAgora(std::optional<QDateTime> agora) {
    agora_ = std::move(agora);
    reconstruir();
}

// Does nothing without a test or while one is running, so repeated presses cannot start a second
// run.
void EstadoEcraTesteRede::acionar() {
    if (teste_ && !teste_->aCorrer()) {
        teste_->iniciar();
    }
}

// Recomputes every displayed field from the test's current state instead of patching it, so the
// order in which test, messages and date arrive does not matter. Without messages it returns
// early, leaving the old values and emitting nothing.
void EstadoEcraTesteRede::reconstruir() {
    if (!mensagens()) {
        return;
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    const std::optional<ResultadoTesteRede> resultado =
        teste_ ? teste_->resultado() : std::optional<ResultadoTesteRede>();
    const bool correr = teste_ && teste_->aCorrer();
    const QString traco = QStringLiteral("—");

    erro_ = teste_ && teste_->erro() ? mensagemErro(l, teste_->erro()) : QString();

    // The dash stands in for each figure separately: a result without a ping or jitter still shows
    // its speed.
    valores_ = {
        valor(l.velocidade(), resultado ? l.formatarNumero(resultado->mbps, 1) : traco, QStringLiteral("Mbps")),
        valor(l.latencia(), resultado && resultado->pingMs ? QString::number(*resultado->pingMs) : traco,
              QStringLiteral("ms")),
        valor(l.variacao(), resultado && resultado->jitterMs ? QString::number(*resultado->jitterMs) : traco,
              QStringLiteral("ms")),
    };

    notas_.clear();
    configurado_ = TesteRede::configurado();
    if (!configurado_ && !correr) {
        // A state of the build, not a failure: said in the user's language.
        notas_.append(nota(l.oTesteDeVelocidadeNaoEstaConfigurado(), QStringLiteral("info"), false));
    }
    // Progress hides the previous result's notes while a test runs. With no result, the invitation
    // to measure appears only in a configured build, since the note above already explains the
    // other case.
    if (correr) {
        notas_.append(nota(textoProgressoRede(l, teste_->fase(), teste_->passo(), teste_->total()),
                           QStringLiteral("info"), false));
    } else if (!resultado) {
        if (configurado_) {
            notas_.append(nota(l.aindaNaoMediuOTesteDemoraUns(), QStringLiteral("info"), true));
        }
    } else {
        // A single alert is enough to turn the grade's note from "ok" into "aviso"; the alerts
        // themselves follow as separate notes.
        notas_.append(nota(textoNotaRede(l, resultado->nota),
                           resultado->alertas.isEmpty() ? QStringLiteral("ok") : QStringLiteral("aviso"), false,
                           resultado->qualidade));
        for (const AlertaLigacao a : resultado->alertas) {
            notas_.append(nota(textoAlertaLigacao(l, a), QStringLiteral("aviso"), false));
        }
        notas_.append(nota(textoDataMedicao(l, resultado->quando, agora_.value_or(QDateTime::currentDateTime())),
                           QStringLiteral("info"), true));
    }

    rotuloBotao_ = correr ? l.aMedir() : resultado ? l.medirOutraVez() : l.medirAgora();
    // Emitted once, after all fields are set, so bindings never read a half-updated mix. It also
    // announces aCorrer, which is read live from the test.
    Q_EMIT mudou();
}

} // namespace zuna
