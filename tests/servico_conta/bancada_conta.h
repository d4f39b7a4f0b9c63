// One account service for one test, in this process, on 127.0.0.1 and a free
// port, with a clock the test moves. With ZUNA_TESTE_POSTGRES set (a libpq
// connection setting, as scripts/com-postgres exports it) it runs on that
// PostgreSQL database, emptied first; else on a SQLite file in a temporary folder.
#pragma once

#include "cliente_http_teste.h"
#include "relogio_teste.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/servico_conta.h"

#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>

namespace zuna::teste {

class BancadaConta {
public:
    using Json = nlohmann::ordered_json;

    explicit BancadaConta(conta::LimitesConta limites = {});
    ~BancadaConta();

    static bool emPostgres();

    conta::ServicoConta &servico() { return *servico_; }
    RelogioTeste &relogio() { return relogio_; }
    QString pasta() const { return pasta_.path(); }
    // "http://127.0.0.1:<port>"
    QString endereco() const;
    QUrl funcao(const QString &nome) const;

    RespostaHttpTeste post(const QString &funcao, const Json &corpo);
    RespostaHttpTeste patch(const QString &funcao, const Json &corpo);
    RespostaHttpTeste get(const QString &funcao, const QList<QPair<QString, QString>> &consulta);

    // --- what the tests build on ----------------------------------------------------
    // The device key claimed for `id`.
    QString reclamar(const QString &id);
    // A pairing code of the device.
    QString codigo(const QString &id, bool telaEntrada = true);
    // A new account with an owner (through the service's own call); its id.
    QString novaConta(const QString &login = QStringLiteral("dono@casa.pt"),
                      const QString &senha = QStringLiteral("uma senha comprida"));
    // The device `id` (claimed first when needed) linked to `conta` by its
    // code, as the portal's link page does.
    void ligar(const QString &id, const QString &conta);
    // The owner adds a list (through the service's own call, as the portal does); its id.
    QString adicionarPainel(const QString &conta, const QString &nome, const QString &servidor,
                            const QString &utilizador, const QString &senha, bool doProvider = false);
    QString adicionarM3u(const QString &conta, const QString &nome, const QString &endereco,
                         const std::optional<QString> &guia = std::nullopt);
    // Runs `f` with a context of the service inside one transaction.
    template <typename F> auto comContexto(F &&f) {
        conta::ContextoConta c = servico_->contexto(QHostAddress::LocalHost);
        return servico_->bd().transacao([&] { return f(c); });
    }

private:
    QTemporaryDir pasta_;
    RelogioTeste relogio_;
    std::unique_ptr<conta::ServicoConta> servico_;
};

} // namespace zuna::teste
