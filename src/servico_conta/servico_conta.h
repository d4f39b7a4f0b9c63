// The account service put together: its database, the sealing key beside it,
// the attempt limits, the functions and the portal, behind one HTTP server.
#pragma once

#include "servico_conta/contexto_conta.h"
#include "servico_conta/http_conta.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace zuna::conta {

class ServidorHttpConta;

struct OpcoesServicoConta {
    QHostAddress endereco = QHostAddress::LocalHost;
    // 0: a free port.
    quint16 porta = 8787;
    // The SQLite file, the sealing key and the administrator's files.
    QString pastaDados;
    std::optional<QString> postgres;
    std::optional<QHostAddress> proxyConfiavel;
    // None: the wall clock.
    const Relogio *relogio = nullptr;
    LimitesConta limites;
};

class ServicoConta : public QObject {
    Q_OBJECT
public:
    // Opens the database and listens; throws (ErroBaseDados, std::runtime_error)
    // when either cannot be done.
    explicit ServicoConta(OpcoesServicoConta opcoes, QObject *parent = nullptr);
    ~ServicoConta() override;

    // "http://127.0.0.1:8787"
    QString endereco() const;
    quint16 porta() const;
    BaseDadosConta &bd() { return *bd_; }
    const QString &ficheiroChave() const { return ficheiroChave_; }

    // What a function or page of a request from `origem` works with.
    ContextoConta contexto(const QHostAddress &origem);
    RespostaHttpConta tratar(const PedidoHttpConta &pedido);
    // Drops expired codes and sessions. Devices stay: a device keeps its key
    // for good, and one known again by its id must find that key here.
    void limpar();

private:
    OpcoesServicoConta opcoes_;
    QString ficheiroChave_;
    std::unique_ptr<BaseDadosConta> bd_;
    std::unique_ptr<ProtecaoDados> selagem_;
    std::unique_ptr<FicheirosServico> ficheiros_;
    std::unique_ptr<LimitadorTentativas> tentativasCodigo_;
    std::unique_ptr<LimitadorTentativas> tentativasSenha_;
    std::unique_ptr<LimitadorTentativas> aparelhosNovos_;
    ServidorHttpConta *servidor_ = nullptr;
    QTimer temporizadorLimpeza_;
};

} // namespace zuna::conta
