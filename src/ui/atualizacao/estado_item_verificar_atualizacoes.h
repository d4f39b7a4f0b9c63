// The "check for updates" row of the about page: the installed version and the
// last check, a check on demand, and the update screen when an offer comes back.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT EstadoItemVerificarAtualizacoes : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // The row takes no room without a checker or without a channel.
    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY mudou)
    Q_PROPERTY(QString titulo READ titulo NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
public:
    explicit EstadoItemVerificarAtualizacoes(QObject *parent = nullptr);


    bool visivel() const { return verificador_ && verificador_->comCanal(); }
    bool ocupado() const { return ocupado_; }
    QString titulo() const;
    QString subtitulo() const;

    // The row was first shown: reads the version text.
    Q_INVOKABLE void aoMostrar();
    // The row's action: one check at a time, 8 s; an offer opens the update screen.
    Q_INVOKABLE void verificarAgora();

Q_SIGNALS:
    void mudou();

private:
    // The checker (followed) and the router come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    QCoro::Task<> executarVerificacao();

    QPointer<VerificadorAtualizacoes> verificador_;
    QPointer<Roteador> roteador_;
    QString textoVersao_;
    bool ocupado_ = false;
    bool semAtualizacao_ = false;
};

} // namespace zuna
