// The picker's account over this device's service: the device key and id, and
// preparing them. The provider's reseller card and the presence of profiles
// come with the account services that provide them; until then the picker asks
// for no card and reports no presence.
#pragma once

#include "ui/perfis/conta_seletor_perfis.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class ServicoAparelho;

class Q_DECL_EXPORT ContaSeletorAparelho : public ContaSeletorPerfis {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *aparelho READ aparelhoQml WRITE definirAparelho NOTIFY aparelhoMudou)
public:
    explicit ContaSeletorAparelho(QObject *parent = nullptr);

    QObject *aparelhoQml() const;
    void definirAparelho(QObject *aparelho);

    bool temChaveAparelho() const override;
    QCoro::Task<bool> prepararAparelho() override;
    std::optional<QString> idAparelho() const override;
    QCoro::Task<std::optional<QVariantMap>> obterCartaoFornecedor(QString idAparelho) override;
    void definirPerfilEmUso(const std::optional<QString> &idPerfil) override;
    QStringList perfisEmUsoNoutrosAparelhos() const override;

Q_SIGNALS:
    void aparelhoMudou();

private:
    QPointer<ServicoAparelho> aparelho_;
};

} // namespace zuna
