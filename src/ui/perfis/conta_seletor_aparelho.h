// The picker's account over this device's service: the device key and id, and
// preparing them; the provider's reseller card for this device; and, through
// cloud sync, the profile shown here and the profiles in use elsewhere.
#pragma once

#include "ui/navegacao/escopo_app.h"
#include "ui/perfis/conta_seletor_perfis.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class ServicoAparelho;
class SincronizacaoNuvem;

class Q_DECL_EXPORT ContaSeletorAparelho : public ContaSeletorPerfis {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/navegacao/escopo_app.h")
    QML_ELEMENT
    // The device service and the cloud sync (followed for presence) come from here.
    Q_PROPERTY(zuna::EscopoApp *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)
public:
    explicit ContaSeletorAparelho(QObject *parent = nullptr);

    EscopoApp *escopo() const { return escopo_; }
    void definirEscopo(EscopoApp *escopo);

    bool temChaveAparelho() const override;
    QCoro::Task<bool> prepararAparelho() override;
    std::optional<QString> idAparelho() const override;
    QCoro::Task<std::optional<QVariantMap>> obterCartaoFornecedor(QString idAparelho) override;
    void definirPerfilEmUso(const std::optional<QString> &idPerfil) override;
    QStringList perfisEmUsoNoutrosAparelhos() const override;

Q_SIGNALS:
    void escopoMudou();

private:
    QPointer<EscopoApp> escopo_;
    QPointer<ServicoAparelho> aparelho_;
    QPointer<SincronizacaoNuvem> sincronizacao_;
};

} // namespace zuna
