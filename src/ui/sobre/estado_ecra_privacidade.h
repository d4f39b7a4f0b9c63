// The privacy page's state: the privacy text of the interface's language (its
// language code, so Brazilian Portuguese reads the Portuguese text), each
// section as one block of running text, and the footer.
#pragma once

#include "l10n/localizacoes_qml.h"

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT EstadoEcraPrivacidade : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    // The web site's address that stands in the text ("" when the build names none).
    Q_PROPERTY(QString site READ site WRITE definirSite NOTIFY mudou)
    // The support address that stands in the text ("" when the build names none).
    Q_PROPERTY(QString email READ email WRITE definirEmail NOTIFY mudou)
    Q_PROPERTY(QString codigo READ codigo NOTIFY mudou)
    Q_PROPERTY(QString titulo READ titulo NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    // One styled-text block per section: the heading in bold, two spaces, the paragraphs.
    Q_PROPERTY(QStringList blocos READ blocos NOTIFY mudou)
    Q_PROPERTY(QString rodape READ rodape NOTIFY mudou)
public:
    explicit EstadoEcraPrivacidade(QObject *parent = nullptr);

    const QString &site() const { return site_; }
    void definirSite(const QString &site);
    const QString &email() const { return email_; }
    void definirEmail(const QString &email);

    QString codigo() const;
    QString titulo() const;
    QString subtitulo() const;
    QStringList blocos() const;
    QString rodape() const;

Q_SIGNALS:
    void mudou();

private:
    // Reads nothing but the messages, whose changes it follows.
    void tomarServicos(const ServicosApp &) override { Q_EMIT mudou(); }
    void aoMudarMensagens() override { Q_EMIT mudou(); }
    QString preencher(const QString &texto) const;

    QString site_;
    QString email_;
};

} // namespace zuna
