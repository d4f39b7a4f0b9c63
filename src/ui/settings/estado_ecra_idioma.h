// The language page's view model and the language picker: an options sheet
// with "follow the system" first, then the twelve languages by their own
// names; the pick goes to the language controller, which stores it and tells
// the whole interface to speak the new language.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "ui/kit/modais.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class AppLocalizations;
class ControladorIdioma;

// The picker's options as the options sheet takes them.
Q_DECL_EXPORT QList<OpcaoEscolha> opcoesFolhaIdioma(const AppLocalizations &m);

// Opens the picker with the current choice marked; a dismissed sheet changes nothing.
Q_DECL_EXPORT QCoro::Task<> escolherIdioma(const AppLocalizations &m, QPointer<ControladorIdioma> controlador);

class Q_DECL_EXPORT EstadoEcraIdioma : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // The language in use, as the row and the settings menu show it.
    Q_PROPERTY(QString rotulo READ rotulo NOTIFY mudou)
public:
    explicit EstadoEcraIdioma(QObject *parent = nullptr);

    QString rotulo() const;

    Q_INVOKABLE void escolher();

Q_SIGNALS:
    void mudou();

private:
    // The language controller (followed) comes from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    QPointer<ControladorIdioma> idioma_;
};

} // namespace zuna
