/*
 * Starts a real account service inside the test process and gives tests two ways into it. Requests
 * go over HTTP to the service's function addresses, as a device would send them, while accounts,
 * links and lists are made by calling the service's own functions inside a database transaction.
 * The constructor chooses the database from the environment and empties a PostgreSQL one before
 * the service starts. Helpers that prepare state throw when a step is refused, so a test stops at
 * its setup; the plain request methods return whatever response came.
 */
#include "bancada_conta.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/contas_conta.h"
#include "servico_conta/ligacao_aparelhos.h"
#include "servico_conta/ligacao_postgres.h"
#include "servico_conta/listas_conta.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <stdexcept>

namespace zuna::teste {

namespace {

std::optional<QString> ligacaoPostgres() {
    const QByteArray valor = qgetenv("ZUNA_TESTE_POSTGRES");
    // A variable that is unset, empty or only spaces counts as absent, which leaves the service on
    // its file in the temporary folder.
    if (valor.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return QString::fromUtf8(valor);
}

// Each test starts from an empty database, as a SQLite test does from a new file.
void esvaziarPostgres(const QString &texto) {
    const conta::LigacaoPostgres l = conta::lerLigacaoPostgres(texto);
    const QString nome = QStringLiteral("esvaziar");
    {
        // The inner block destroys the query and the database handle before removeDatabase()
        // below; Qt requires that no copy of a connection is in use when its name is removed.
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        bd.setHostName(l.anfitriao);
        bd.setDatabaseName(l.base);
        bd.setUserName(l.utilizador);
        bd.setPassword(l.senha);
        bd.setPort(l.porta);
        bd.setConnectOptions(l.opcoes.join(QLatin1Char(';')));
        if (!bd.open()) {
            throw std::runtime_error(("PostgreSQL de teste: " + bd.lastError().text()).toStdString());
        }
        QSqlQuery q(bd);
        // The order matters: notices are quietened first, because a cascading drop reports what it
        // takes along. Dropping public removes every table in it, and it must be created again or
        // unqualified table names would have no schema to go to.
        for (const char *sql : {"SET client_min_messages TO WARNING", "DROP SCHEMA IF EXISTS public CASCADE",
                                "CREATE SCHEMA public"}) {
            if (!q.exec(QString::fromLatin1(sql))) {
                throw std::runtime_error(("PostgreSQL de teste: " + q.lastError().text()).toStdString());
            }
        }
        bd.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace

bool BancadaConta::emPostgres() {
    return ligacaoPostgres().has_value();
}

BancadaConta::BancadaConta(conta::LimitesConta limites) {
    if (!pasta_.isValid()) {
        throw std::runtime_error("sem pasta temporária");
    }
    conta::OpcoesServicoConta o;
    // Port 0 lets the system pick a free one, so benches can run side by side; endereco() asks the
    // running service for its address.
    o.porta = 0;
    o.pastaDados = pasta_.path() + QStringLiteral("/conta");
    // The service gets a pointer to this bench's clock, so moving relogio() moves the service's
    // time too.
    o.relogio = &relogio_;
    o.limites = limites;
    if (const auto pg = ligacaoPostgres()) {
        // Must come before the service is constructed, or the drop would hit a database already in
        // use.
        esvaziarPostgres(*pg);
        o.postgres = *pg;
    }
    servico_ = std::make_unique<conta::ServicoConta>(o);
}

// Members go in reverse order of declaration: the service first, while the clock it points to and
// the folder with its data still exist.
BancadaConta::~BancadaConta() = default;

QString BancadaConta::endereco() const {
    return servico_->endereco();
}

QUrl BancadaConta::funcao(const QString &nome) const {
    return QUrl(endereco() + QStringLiteral("/functions/v1/") + nome);
}

RespostaHttpTeste BancadaConta::post(const QString &nome, const Json &corpo) {
    return pedirJson("POST", funcao(nome), corpo);
}

RespostaHttpTeste BancadaConta::patch(const QString &nome, const Json &corpo) {
    return pedirJson("PATCH", funcao(nome), corpo);
}

RespostaHttpTeste BancadaConta::get(const QString &nome, const QList<QPair<QString, QString>> &consulta) {
    QUrl url = funcao(nome);
    QUrlQuery q;
    for (const auto &[chave, valor] : consulta) {
        // Encoded beforehand because QUrlQuery leaves a plus sign as it is, and a server may read
        // that as a space: "a+b" is sent as "a%2Bb". The key is not encoded, so it has to be plain
        // text.
        q.addQueryItem(chave, QString::fromLatin1(QUrl::toPercentEncoding(valor)));
    }
    url.setQuery(q);
    return pedirHttp("GET", url);
}

QString BancadaConta::reclamar(const QString &id) {
    const auto r = post(QStringLiteral("device-claim-key"),
                        {{"device_id", id.toStdString()}, {"platform", "windows"}, {"classe", "desktop"}});
    if (r.estado != 200) {
        throw std::runtime_error("device-claim-key falhou: " + r.corpo.toStdString());
    }
    return QString::fromStdString(r.json()["device_key"].get<std::string>());
}

QString BancadaConta::codigo(const QString &id, bool telaEntrada) {
    Json corpo = {{"device_id", id.toStdString()}};
    // When false the field is left out of the body, not sent as false.
    if (telaEntrada) {
        corpo["tela_entrada"] = true;
    }
    const auto r = post(QStringLiteral("device-pair-key"), corpo);
    if (r.estado != 200) {
        throw std::runtime_error("device-pair-key falhou: " + r.corpo.toStdString());
    }
    return QString::fromStdString(r.json()["pair_key"].get<std::string>());
}

// Skips HTTP and creates the account directly; the id passes out through the transaction's return
// value.
QString BancadaConta::novaConta(const QString &login, const QString &senha) {
    conta::ContextoConta c = servico_->contexto(QHostAddress::LocalHost);
    return servico_->bd().transacao([&] { return conta::criarConta(c, login, senha).id; });
}

// The claim comes before the code is requested, and the claimed key is dropped. Both are HTTP
// requests that throw on anything but 200; only the final link is a direct call in its own
// transaction.
void BancadaConta::ligar(const QString &id, const QString &idConta) {
    reclamar(id);
    const QString codigoNovo = codigo(id);
    conta::ContextoConta c = servico_->contexto(QHostAddress::LocalHost);
    servico_->bd().transacao([&] { conta::ligarPeloPortal(c, idConta, codigoNovo); });
}

QString BancadaConta::adicionarPainel(const QString &idConta, const QString &nome, const QString &servidor,
                                     const QString &utilizador, const QString &senha, bool doProvider) {
    conta::DadosLista d;
    d.nome = nome;
    d.tipo = conta::tipoXtream;
    d.servidor = servidor;
    d.utilizador = utilizador;
    d.senha = senha;
    d.doProvider = doProvider;
    // comContexto supplies both the context and the transaction, so the list is added as one unit
    // and its id is returned.
    return comContexto([&](conta::ContextoConta &c) { return conta::adicionarLista(c, idConta, d).id; });
}

QString BancadaConta::adicionarM3u(const QString &idConta, const QString &nome, const QString &endereco,
                                  const std::optional<QString> &guia) {
    conta::DadosLista d;
    d.nome = nome;
    d.tipo = conta::tipoM3u;
    d.m3u = endereco;
    // Without a guide address this stays nullopt, which is distinct from an empty string.
    d.guia = guia;
    return comContexto([&](conta::ContextoConta &c) { return conta::adicionarLista(c, idConta, d).id; });
}

} // namespace zuna::teste
