// The picker's account over this device's service: the device key and id, and
// preparing them; the provider's reseller card for this device; and, through
// cloud sync, the profile shown here and the profiles in use elsewhere.
#pragma once

#include "ui/perfis/conta_seletor_perfis.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class ServicoAparelho;
class SincronizacaoNuvem;

class Q_DECL_EXPORT ContaSeletorAparelho : public ContaSeletorPerfis {
    Q_OBJECT
    Q_MOC_INCLUDE("account/servico_aparelho.h")
    Q_MOC_INCLUDE("sync/sincronizacao_nuvem.h")
    QML_ELEMENT
    Q_PROPERTY(zuna::ServicoAparelho *aparelho READ aparelhoQml WRITE definirAparelho NOTIFY aparelhoMudou)
    Q_PROPERTY(zuna::SincronizacaoNuvem *sincronizacao READ sincronizacaoQml WRITE definirSincronizacao NOTIFY sincronizacaoMudou)
public:
    explicit ContaSeletorAparelho(QObject *parent = nullptr);

    ServicoAparelho *aparelhoQml() const;
    void definirAparelho(ServicoAparelho *aparelho);
    SincronizacaoNuvem *sincronizacaoQml() const;
    void definirSincronizacao(SincronizacaoNuvem *sincronizacao);

    bool temChaveAparelho() const override;
    QCoro::Task<bool> prepararAparelho() override;
    std::optional<QString> idAparelho() const override;
    QCoro::Task<std::optional<QVariantMap>> obterCartaoFornecedor(QString idAparelho) override;
    void definirPerfilEmUso(const std::optional<QString> &idPerfil) override;
    QStringList perfisEmUsoNoutrosAparelhos() const override;

Q_SIGNALS:
    void aparelhoMudou();
    void sincronizacaoMudou();

private:
    QPointer<ServicoAparelho> aparelho_;
    QPointer<SincronizacaoNuvem> sincronizacao_;
};

} // namespace zuna
