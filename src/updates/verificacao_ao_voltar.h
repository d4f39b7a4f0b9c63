// The update check on return to the foreground: back from minimised, a check
// that is due runs, and an offer that applies to this build is handed on.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWindow;

namespace zuna {

class VerificadorAtualizacoes;

class VerificacaoAoVoltar : public QObject {
    Q_OBJECT
public:
    // `oferecer`: called once per check that ends with an applicable offer.
    VerificacaoAoVoltar(VerificadorAtualizacoes *verificador, std::function<void()> oferecer,
                        QObject *parent = nullptr);

    void seguirJanela(QWindow *janela);
    // The check itself; does nothing unless one is due.
    QCoro::Task<> verificar();

private:
    QPointer<VerificadorAtualizacoes> verificador_;
    std::function<void()> oferecer_;
    bool emSegundoPlano_ = false;
};

} // namespace zuna
