/*
 * Turns the account service's reseller reply into a card, builds contact links and picture
 * addresses from its texts, and remembers the last answer for the process. A lookup first tries
 * the single cache entry, which must match account and device and be young enough; otherwise it
 * sends the request, and a card or a "no reseller" reply replaces the entry. The clock behind the
 * cache's age can be swapped and is looked up at each use. Link builders return nothing rather
 * than a doubtful address, and a separate check tests a finished link by its scheme, host and
 * path.
 */
#include "account/cartao_fornecedor.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "net/json_catalogo.h"
#include "core/relogio.h"

#include <QRegularExpression>

namespace zuna {

namespace {

// In microseconds: 1,800 seconds times 1,000,000, which is 30 minutes.
constexpr qint64 validadeCacheMicros = 1'800'000'000;
constexpr qsizetype maximoEnderecoImagem = 2048;

// An empty `cartao` inside an entry is a remembered answer (the account has no reseller) and
// differs from having no entry at all.
struct EntradaCache {
    QString conta;
    QString idAparelho;
    std::optional<CartaoFornecedor> cartao;
    qint64 quandoMicros = 0;
};

std::optional<EntradaCache> &cache() {
    static std::optional<EntradaCache> entrada;
    return entrada;
}

// Holds a borrowed pointer: whoever sets a clock keeps it alive until it is replaced or set back
// to null.
const Relogio *&relogioCache() {
    static const Relogio *relogio = nullptr;
    return relogio;
}

qint64 agoraMicros() {
    const Relogio *r = relogioCache();
    return (r ? *r : Relogio::sistema()).agoraMicros();
}

// Strict parsing refuses malformed text instead of repairing it, and the host test drops forms
// such as "https:/logo.png", which have a scheme but name no server.
std::optional<QUrl> enderecoImagem(const std::optional<QString> &texto) {
    if (!texto) {
        return std::nullopt;
    }
    const QUrl url(texto->trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("https") && esquema != QLatin1String("http"))) {
        return std::nullopt;
    }
    return url;
}

// Addresses are not cut (a cut address names another picture): one too long is dropped.
std::optional<QString> enderecoCurto(std::optional<QString> texto) {
    // Counted in UTF-16 units: 2048 still passes, 2049 becomes no address.
    if (texto && texto->size() > maximoEnderecoImagem) {
        return std::nullopt;
    }
    return texto;
}

} // namespace

CartaoFornecedor CartaoFornecedor::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "cartão do revendedor");
    CartaoFornecedor c;
    // Every text here reaches a screen.
    c.nome = json::cortarParaEcra(json::lerTexto(j, "nome"), json::maximoTextoCurto);
    c.email = json::cortarParaEcra(json::lerTextoOu(j, "email", QString()), json::maximoTextoCurto);
    c.whatsapp = json::cortarParaEcra(json::lerTextoOpcional(j, "whatsapp"), json::maximoTextoCurto);
    c.telegram = json::cortarParaEcra(json::lerTextoOpcional(j, "telegram"), json::maximoTextoCurto);
    c.mensagem = json::cortarParaEcra(json::lerTextoOpcional(j, "mensagem"), json::maximoTextoLongo);
    // A picture address that long is no address the screens would load.
    c.logoUrl = enderecoCurto(json::lerTextoOpcional(j, "logo_url"));
    c.capaUrl = enderecoCurto(json::lerTextoOpcional(j, "capa_url"));
    return c;
}

// Spaces, signs and brackets fall away: "+00 (11) 22-33" gives the path "00112233". The range test
// accepts ASCII digits only, so digits of other scripts are dropped too.
std::optional<QUrl> CartaoFornecedor::ligacaoWhatsapp() const {
    if (!whatsapp) {
        return std::nullopt;
    }
    QString digitos;
    for (const QChar c : *whatsapp) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digitos += c;
        }
    }
    if (digitos.isEmpty()) {
        return std::nullopt;
    }
    return QUrl(QStringLiteral("https://wa.me/") + digitos);
}

std::optional<QUrl> CartaoFornecedor::ligacaoTelegram() const {
    if (!telegram) {
        return std::nullopt;
    }
    // Each "@" goes before the trim, so "@ nova_tv" also ends as "nova_tv".
    const QString nomeUtilizador = QString(*telegram).remove(QLatin1Char('@')).trimmed();
    // Only a real user name (letters, digits and "_", 5 to 32 of them) makes a
    // link: anything else from the reseller's text could point elsewhere.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_]{5,32}$"));
    if (!valido.match(nomeUtilizador).hasMatch()) {
        return std::nullopt;
    }
    return QUrl(QStringLiteral("https://t.me/") + nomeUtilizador, QUrl::StrictMode);
}

// The pattern admits a single "@" and refuses "%", so text that is already encoded gives no link;
// letters outside ASCII pass and are percent-encoded.
std::optional<QUrl> CartaoFornecedor::ligacaoEmail() const {
    const QString endereco = email.trimmed();
    // One address, nothing a mail program would read as headers or more recipients.
    static const QRegularExpression simples(QStringLiteral(R"(^[^\s@?&,;:<>"'()\[\]\\/%]+@[^\s@?&,;:<>"'()\[\]\\/%]+$)"));
    if (endereco.isEmpty() || !simples.match(endereco).hasMatch()) {
        return std::nullopt;
    }
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(endereco, "@.+-_~!$*="), QUrl::StrictMode);
}

std::optional<QUrl> CartaoFornecedor::enderecoLogo() const {
    return enderecoImagem(logoUrl);
}

std::optional<QUrl> CartaoFornecedor::enderecoCapa() const {
    return enderecoImagem(capaUrl);
}

QString iniciaisFornecedor(const QString &nome) {
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    const QStringList partes = nome.trimmed().split(espacos, Qt::SkipEmptyParts);
    QString iniciais;
    for (qsizetype i = 0; i < partes.size() && i < 2; ++i) {
        // Skipping empty parts is what makes `at(0)` valid. A character outside the basic plane
        // takes two UTF-16 units, and keeping one would leave half a character.
        iniciais += partes[i].left(partes[i].at(0).isHighSurrogate() ? 2 : 1).toUpper();
    }
    return iniciais;
}

bool ligacaoContactoPermitida(const QUrl &url) {
    // The links built above carry none of these parts; a port of -1 means that none was written.
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1) {
        return false;
    }
    const QString esquema = url.scheme();
    if (esquema == QLatin1String("mailto")) {
        return url.host().isEmpty() && url.path().count(QLatin1Char('@')) == 1;
    }
    if (esquema != QLatin1String("https")) {
        return false;
    }
    const QString anfitriao = url.host();
    const QString caminho = url.path(QUrl::FullyEncoded);
    // Exactly one path segment: "/nova_tv" passes, "/" and "/a/b" do not.
    return (anfitriao == QLatin1String("wa.me") || anfitriao == QLatin1String("t.me")) && caminho.size() > 1 &&
           caminho.indexOf(QLatin1Char('/'), 1) < 0;
}

// The parameters are copies held by the coroutine while it waits, so the entry is filed under the
// account and device asked for, even if another account has signed in by the time the reply comes.
QCoro::Task<std::optional<CartaoFornecedor>> pedirCartaoFornecedor(ClienteConta &cliente, QString idAparelho,
                                                                   QString conta) {
    std::optional<CartaoFornecedor> cartao;
    try {
        auto pedido = cliente.obter(ClienteConta::caminhoComConsulta(QStringLiteral("account-reseller-card"),
                                                                     {{QStringLiteral("device_id"), idAparelho}}));
        const nlohmann::ordered_json resposta = co_await pedido;
        cartao = CartaoFornecedor::deJson(resposta);
    } catch (const AccountApiException &e) {
        // Having no reseller counts as an answer: `cartao` stays empty and goes on to the cache.
        // The rethrow leaves before the cache line, and so does a format error from `deJson`.
        if (!e.eCodigo("sem_revendedor")) {
            throw;
        }
    }
    cache() = EntradaCache{conta, idAparelho, cartao, agoraMicros()};
    co_return std::as_const(cartao);
}

QCoro::Task<std::optional<CartaoFornecedor>> obterCartaoFornecedor(ClienteConta &cliente, QString idAparelho,
                                                                   QString conta) {
    const auto &entrada = cache();
    // The age must be below the limit: at 29 minutes the entry serves, at exactly 30 a new request
    // goes out. A remembered "no reseller" is a hit as well.
    if (entrada && entrada->idAparelho == idAparelho && entrada->conta == conta &&
        agoraMicros() - entrada->quandoMicros < validadeCacheMicros) {
        const std::optional<CartaoFornecedor> guardado = entrada->cartao;
        co_return guardado;
    }
    auto pedido = pedirCartaoFornecedor(cliente, std::move(idAparelho), std::move(conta));
    const std::optional<CartaoFornecedor> cartao = co_await pedido;
    co_return cartao;
}

void esquecerCartaoFornecedor() {
    cache().reset();
}

void definirRelogioCartaoFornecedor(const Relogio *relogio) {
    relogioCache() = relogio;
}

} // namespace zuna
