// What the profile picker asks of the account: the device key and id (device
// service), the provider's reseller card (account client), and the presence of
// profiles (cloud sync). The composition root implements it over those
// services; without one the picker skips its account actions, as it does when
// the device cannot be prepared.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class Q_DECL_EXPORT ContaSeletorPerfis : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an interface the composition root implements")
public:
    using QObject::QObject;

    virtual bool temChaveAparelho() const = 0;
    // Obtains the device key; false when that fails.
    virtual QCoro::Task<bool> prepararAparelho() = 0;
    virtual std::optional<QString> idAparelho() const = 0;
    // The provider's reseller card ({nome, logo}) or none; throws on failure.
    virtual QCoro::Task<std::optional<QVariantMap>> obterCartaoFornecedor(QString idAparelho) = 0;
    // Tells the account which profile this device uses (none while choosing).
    virtual void definirPerfilEmUso(const std::optional<QString> &idPerfil) = 0;
    // The ids of the profiles other devices of the account are using now.
    virtual QStringList perfisEmUsoNoutrosAparelhos() const = 0;

Q_SIGNALS:
    // The profiles in use elsewhere changed (a sync pass or presence update).
    void mudou();
};

} // namespace zuna
