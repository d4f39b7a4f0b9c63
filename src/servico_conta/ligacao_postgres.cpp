/*
 * Turns a PostgreSQL connection text into the separate fields of LigacaoPostgres. The prefix picks
 * the path: an address goes through QUrl, anything else through a hand-written reader of key=value
 * pairs. Both hand their settings to atribuir, which fills a named field or appends to the
 * options, so a repeated named setting keeps its last value while repeated options pile up. Bad
 * input throws std::invalid_argument and gives no partial result.
 */
#include "servico_conta/ligacao_postgres.h"

#include <QUrl>
#include <QUrlQuery>

namespace zuna::conta {

namespace {

// A value as libpq would take it back inside a connection setting.
QString entreAspas(const QString &valor) {
    QString escapado = valor;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too. The value it's comes out as 'it\'s'.
    escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escapado + QLatin1Char('\'');
}

void atribuir(LigacaoPostgres &l, const QString &chave, const QString &valor) {
    // Both keys fill the same field, so when both are given the later one wins.
    if (chave == QLatin1String("host") || chave == QLatin1String("hostaddr")) {
        l.anfitriao = valor;
    } else if (chave == QLatin1String("dbname")) {
        l.base = valor;
    } else if (chave == QLatin1String("user")) {
        l.utilizador = valor;
    } else if (chave == QLatin1String("password")) {
        l.senha = valor;
    } else if (chave == QLatin1String("port")) {
        bool ok = false;
        const int porta = valor.toInt(&ok);
        // An empty or non-numeric text fails the conversion; 0 and 65536 fail the range.
        if (!ok || porta <= 0 || porta > 65535) {
            throw std::invalid_argument("porta do PostgreSQL inválida");
        }
        l.porta = porta;
    } else {
        // Qt's driver turns ";" into the separator of its options.
        if (valor.contains(QLatin1Char(';')) || chave.contains(QLatin1Char(';'))) {
            throw std::invalid_argument("opção do PostgreSQL com ';'");
        }
        // sslmode=require is stored as sslmode='require'.
        l.opcoes << chave + QLatin1Char('=') + entreAspas(valor);
    }
}

LigacaoPostgres lerEndereco(const QString &texto) {
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid()) {
        throw std::invalid_argument("endereço do PostgreSQL inválido");
    }
    LigacaoPostgres l;
    l.anfitriao = url.host();
    l.utilizador = url.userName(QUrl::FullyDecoded);
    l.senha = url.password(QUrl::FullyDecoded);
    // QUrl gives -1 for an address without a port, and the field then keeps its own default of -1.
    if (url.port() > 0) {
        l.porta = url.port();
    }
    // The path starts with its slash: "/zuna" gives "zuna", and an empty path gives an empty name.
    l.base = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery consulta(url);
    // Applied after the address parts, so a query item such as host or port overrides what stood
    // before it.
    for (const auto &[chave, valor] : consulta.queryItems(QUrl::FullyDecoded)) {
        atribuir(l, chave, valor);
    }
    return l;
}

} // namespace

LigacaoPostgres lerLigacaoPostgres(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))) {
        return lerEndereco(t);
    }
    LigacaoPostgres l;
    qsizetype i = 0;
    const auto saltarBrancos = [&] {
        while (i < t.size() && t.at(i).isSpace()) {
            ++i;
        }
    };
    while (true) {
        saltarBrancos();
        if (i >= t.size()) {
            break;
        }
        const qsizetype inicio = i;
        // A key ends at "=" or at a blank, so "host = x" reads the same as "host=x".
        while (i < t.size() && t.at(i) != QLatin1Char('=') && !t.at(i).isSpace()) {
            ++i;
        }
        const QString chave = t.mid(inicio, i - inicio);
        saltarBrancos();
        if (chave.isEmpty() || i >= t.size() || t.at(i) != QLatin1Char('=')) {
            throw std::invalid_argument("definição do PostgreSQL sem '=' depois de uma chave");
        }
        ++i;
        // Blanks after "=" are skipped, so an empty value has to be written as ''. In "password=
        // user=zuna" the password becomes "user=zuna".
        saltarBrancos();
        QString valor;
        if (i < t.size() && t.at(i) == QLatin1Char('\'')) {
            ++i;
            bool fechada = false;
            while (i < t.size()) {
                const QChar c = t.at(i++);
                if (c == QLatin1Char('\\') && i < t.size()) {
                    valor += t.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    fechada = true;
                    break;
                } else {
                    valor += c;
                }
            }
            if (!fechada) {
                throw std::invalid_argument("definição do PostgreSQL com aspas por fechar");
            }
        } else {
            // Without quotes the value runs to the next blank; a backslash before a blank keeps
            // that blank in the value.
            while (i < t.size() && !t.at(i).isSpace()) {
                const QChar c = t.at(i++);
                if (c == QLatin1Char('\\') && i < t.size()) {
                    valor += t.at(i++);
                } else {
                    valor += c;
                }
            }
        }
        atribuir(l, chave, valor);
    }
    // An empty text never enters the pair reading and returns the defaults: empty fields, port -1,
    // no options.
    return l;
}

} // namespace zuna::conta
