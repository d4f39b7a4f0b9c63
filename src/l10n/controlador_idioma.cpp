/*
 * Holds one optional choice and the system's locale list, and derives the effective language from
 * them on each call. The choice wins whenever it is set; without one the list is resolved. Picker
 * answers pass through aplicarEscolha to definirIdioma, and writes to the store go through gravar.
 * The state in memory leads and the store follows, so a failed write does not undo a language
 * change.
 */
#include "l10n/controlador_idioma.h"
#include "platform/diagnostico.h"

#include "platform/armazem_preferencias.h"

#include <QEvent>

namespace zuna {

ControladorIdioma::ControladorIdioma(ArmazemPreferencias &armazem, QList<LocaleIdioma> locaisSistema,
                                     QObject *parent)
    : QObject(parent), armazem_(armazem), locaisSistema_(std::move(locaisSistema)) {
}

Idioma ControladorIdioma::idiomaEfetivo() const {
    return escolhido_ ? *escolhido_ : resolverIdiomaDoSistema(locaisSistema_);
}

QString ControladorIdioma::codigoEscolhido() const {
    return escolhido_ ? codigoIdioma(*escolhido_) : codigoSistema;
}

QString ControladorIdioma::nomeLocaleEfetivo() const {
    return procurarLocalizacoes(localeEfetivo())->localeName();
}

// Sets the choice without emitting mudou, so anything that reads the language earlier is not told
// of the result.
QCoro::Task<> ControladorIdioma::carregarPreferencia(bool instalacaoExistente) {
    std::optional<QString> guardado;
    try {
        guardado = armazem_.lerTexto(chavePreferenciaIdioma);
    } catch (const ErroTipoPreferencia &) {
        // A value of another kind matches no language: it behaves as "sistema"
        // and stays until the user picks again, like any unknown text.
        escolhido_.reset();
        co_return;
    }
    if (guardado) {
        // "sistema" matches no row of the language table, so it comes back as no choice, which
        // means following the system.
        escolhido_ = procurarIdiomaPorCodigo(*guardado);
        co_return;
    }
    if (instalacaoExistente) {
        // A system list headed by pt-BR pins ptBR; one headed by fr-FR still pins ptPT.
        escolhido_ = resolverIdiomaDoSistema(locaisSistema_) == Idioma::ptBR ? Idioma::ptBR : Idioma::ptPT;
        gravar(codigoIdioma(*escolhido_));
    } else {
        escolhido_.reset();
        gravar(codigoSistema);
    }
    co_return;
}

QCoro::Task<> ControladorIdioma::definirIdioma(std::optional<Idioma> idioma) {
    if (idioma == escolhido_)
        co_return;
    escolhido_ = idioma;
    // Emitted once escolhido_ is set, because listeners read the effective language from inside
    // the signal.
    Q_EMIT mudou();
    gravar(idioma ? codigoIdioma(*idioma) : codigoSistema);
    co_return;
}

QCoro::Task<> ControladorIdioma::aplicarEscolha(std::optional<QString> valor) {
    if (!valor)
        co_return;
    // A dismissed picker has already returned; "sistema" gets here and clears the choice.
    auto definir = definirIdioma(procurarIdiomaPorCodigo(*valor));
    co_await std::move(definir);
}

void ControladorIdioma::definirLocaisDoSistema(QList<LocaleIdioma> locais) {
    // With a choice set, both readings are equal, so the new list is kept silently for later.
    const Idioma antes = idiomaEfetivo();
    locaisSistema_ = std::move(locais);
    if (idiomaEfetivo() != antes)
        Q_EMIT mudou();
}

void ControladorIdioma::observarLocaisDoSistema(QObject *alvo, std::function<QList<LocaleIdioma>()> fonte) {
    // Drops the previous filter first, so one object at most is watched.
    pararDeObservar();
    observado_ = alvo;
    fonteLocais_ = std::move(fonte);
    alvo->installEventFilter(this);
}

void ControladorIdioma::pararDeObservar() {
    if (observado_)
        observado_->removeEventFilter(this);
    observado_ = nullptr;
}

bool ControladorIdioma::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == observado_ && evento->type() == QEvent::LocaleChange && fonteLocais_)
        definirLocaisDoSistema(fonteLocais_());
    return QObject::eventFilter(objeto, evento);
}

void ControladorIdioma::gravar(const QString &codigo) {
    try {
        armazem_.gravarTexto(chavePreferenciaIdioma, codigo);
    } catch (const ErroGravacaoPreferencias &e) {
        // The choice stays in force in memory until the process ends.
        qCInfo(zunaDiagnostico, "DiduZivo: idioma não gravado: %s", e.what());
    }
}

} // namespace zuna
