/*
 * Exposes the current message object to QML and swaps it when the language changes. The
 * controller's mudou runs recarregar, which loads the messages for the effective locale and passes
 * them to substituir; that installs a new wrapper and signals the bindings. QML engines get the
 * registered instance through create.
 */
#include "l10n/localizacoes_qml.h"

#include "l10n/controlador_idioma.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace zuna {

namespace {
// A guarded pointer that does not own: it turns null when the instance is destroyed, and create
// then takes the fallback path.
QPointer<Localizacoes> g_instancia;
}

MensagensQml::MensagensQml(std::unique_ptr<AppLocalizations> localizacoes, QObject *parent)
    : QObject(parent), localizacoes_(std::move(localizacoes)) {
}

QString MensagensQml::texto(const QString &chave, const QVariantList &args) const {
    return localizacoes_->texto(chave, args);
}

QString MensagensQml::formatarNumero(double valor, int casas) const {
    return localizacoes_->formatarNumero(valor, casas);
}

QString MensagensQml::emMaiusculas(const QString &texto) const {
    return AppLocalizations::emMaiusculas(texto);
}

Localizacoes::Localizacoes(ControladorIdioma *controlador, QObject *parent)
    : QObject(parent), controlador_(controlador) {
    if (controlador)
        connect(controlador, &ControladorIdioma::mudou, this, &Localizacoes::recarregar);
    // Must run in the constructor, since localeName dereferences mensagens_ without a check.
    recarregar();
}

void Localizacoes::recarregar() {
    substituir(controlador_ ? carregarLocalizacoes(controlador_->localeEfetivo())
                            : carregarLocalizacoes({QStringLiteral("pt"), {}}));
}

void Localizacoes::substituir(std::unique_ptr<AppLocalizations> localizacoes) {
    if (!localizacoes) {
        return;
    }
    // Set before the signal, because bindings that re-evaluate may call emMaiusculas at once, and
    // before the move below empties the pointer.
    marcarMaiusculasTurcas(localizacoes->localeName());
    auto *anterior = mensagens_;
    mensagens_ = new MensagensQml(std::move(localizacoes), this);
    Q_EMIT mensagensMudaram();
    // Bindings may still hold the old object until they re-evaluate.
    if (anterior)
        anterior->deleteLater();
}

void Localizacoes::definirInstancia(Localizacoes *instancia) {
    g_instancia = instancia;
}

Localizacoes *Localizacoes::create(QQmlEngine *motor, QJSEngine *) {
    if (g_instancia) {
        // Without this the engine would treat the singleton as its own and delete it on shutdown.
        QJSEngine::setObjectOwnership(g_instancia, QJSEngine::CppOwnership);
        return g_instancia;
    }
    // No root state (a screen previewed alone): the engine owns a fallback.
    return new Localizacoes(nullptr, motor);
}

} // namespace zuna
