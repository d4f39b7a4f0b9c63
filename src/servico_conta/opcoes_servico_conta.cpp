/*
 * Turns the command line into one of three outcomes: a filled set of options, a request for the
 * help text, or an error message ready to show. Parsing starts from the defaults and returns at
 * the first help flag or bad value, so a half-read set of options never gets out. An option given
 * twice keeps its last value.
 */
#include "servico_conta/opcoes_servico_conta.h"

#include "platform/pastas_app.h"

#include <QDir>

namespace zuna::conta {

namespace {

const QString ajuda = QStringLiteral(
    "Uso: zuna-conta [--endereco ENDERECO] [--porta N] [--dados PASTA] [--postgres LIGACAO] [--proxy ENDERECO]\n"
    "\n"
    "O serviço de contas do Zuna e o seu portal web.\n"
    "\n"
    "  --endereco ENDERECO  endereço onde escuta (predefinido 127.0.0.1; 0.0.0.0 para toda a rede)\n"
    "  --porta N            porta (predefinida 8787; 0 escolhe uma livre)\n"
    "  --dados PASTA        pasta da base SQLite, da chave de selagem e dos ficheiros do administrador\n"
    "                       (predefinida: conta na pasta de dados do Zuna)\n"
    "  --postgres LIGACAO   usa o PostgreSQL em vez do SQLite (\"host=... dbname=... user=...\"\n"
    "                       ou postgresql://...)\n"
    "  --proxy ENDERECO     o proxy inverso (TLS) em quem se confia para X-Forwarded-For e\n"
    "                       X-Forwarded-Proto\n");

} // namespace

std::variant<OpcoesServicoConta, PedidoAjuda, QString> lerLinhaComandos(const QStringList &argumentos) {
    OpcoesServicoConta o;
    o.pastaDados = QDir(pastaDados()).filePath(QStringLiteral("conta"));
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return PedidoAjuda{ajuda};
        }
        QString nome = a;
        QString valor;
        const qsizetype igual = a.indexOf(QLatin1Char('='));
        // Only the first '=' splits, so --postgres=host=a gives the name --postgres and the value
        // host=a.
        if (a.startsWith(QLatin1String("--")) && igual > 0) {
            nome = a.left(igual);
            valor = a.mid(igual + 1);
        } else {
            if (i + 1 >= argumentos.size()) {
                return QStringLiteral("%1 precisa de um valor").arg(a);
            }
            // The next argument is taken whatever it looks like: --porta --help reports an invalid
            // port, not the help.
            valor = argumentos.at(++i);
        }
        if (nome == QLatin1String("--endereco")) {
            // QHostAddress takes literal IP addresses only; a host name is not looked up and ends
            // in the error below.
            o.endereco = QHostAddress(valor);
            if (o.endereco.isNull()) {
                return QStringLiteral("endereço inválido: %1").arg(valor);
            }
        } else if (nome == QLatin1String("--porta")) {
            bool ok = false;
            const uint porta = valor.toUInt(&ok);
            // Checked before the cast to quint16, which would turn 70000 into 4464. 0 passes.
            if (!ok || porta > 65535) {
                return QStringLiteral("porta inválida: %1").arg(valor);
            }
            o.porta = static_cast<quint16>(porta);
        } else if (nome == QLatin1String("--dados")) {
            if (valor.isEmpty()) {
                return QStringLiteral("--dados precisa de uma pasta");
            }
            // Made absolute against the current folder at this point. QDir reads an empty path as
            // that folder, hence the check above.
            o.pastaDados = QDir(valor).absolutePath();
        } else if (nome == QLatin1String("--postgres")) {
            if (valor.trimmed().isEmpty()) {
                return QStringLiteral("--postgres precisa de uma ligação");
            }
            o.postgres = valor;
        } else if (nome == QLatin1String("--proxy")) {
            const QHostAddress proxy(valor);
            if (proxy.isNull()) {
                return QStringLiteral("endereço de proxy inválido: %1").arg(valor);
            }
            o.proxyConfiavel = proxy;
        } else {
            return QStringLiteral("opção desconhecida: %1\n\n%2").arg(nome, ajuda);
        }
    }
    return o;
}

} // namespace zuna::conta
