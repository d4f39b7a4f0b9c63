/*
 * Turns an optional reseller card into the map QML reads and opens outside addresses. Both open
 * methods test the address first, then hand it to one opener function shared by the whole process.
 * That opener can be swapped at run time, which changes both paths at once.
 */
#include "ui/fornecedor/vista_fornecedor.h"

#include "l10n/app_localizations.h"
#include "l10n/catalogo_mensagens.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/imagens_rede.h"

#include <QDesktopServices>
#include <QVariantList>
#include <QtMath>
#include <algorithm>

namespace zuna {

namespace {
// Built on first use and returned by reference, so assigning to the result replaces the opener for
// later calls.
VistaFornecedor::Abridor &abridor() {
    static VistaFornecedor::Abridor a = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return a;
}

// A contact without a valid link keeps its row, with "" as its url.
QVariantMap contacto(const char *icone, const char *rotulo, const QString &valor, const std::optional<QUrl> &url) {
    return {{QStringLiteral("icone"), QString::fromLatin1(icone)},
            {QStringLiteral("rotulo"), QString::fromLatin1(rotulo)},
            {QStringLiteral("valor"), valor},
            {QStringLiteral("url"), url ? url->toString(QUrl::FullyEncoded) : QString()}};
}
} // namespace

QVariantMap mapaCartaoFornecedor(const std::optional<CartaoFornecedor> &cartao) {
    if (!cartao) {
        return {};
    }
    QVariantList contactos;
    if (cartao->whatsapp) {
        contactos << contacto("chat", "WhatsApp", *cartao->whatsapp, cartao->ligacaoWhatsapp());
    }
    if (cartao->telegram) {
        contactos << contacto("send", "Telegram", *cartao->telegram, cartao->ligacaoTelegram());
    }
    // The email is a plain string, so blank text is what counts as absent; "  " adds no row.
    if (!cartao->email.trimmed().isEmpty()) {
        contactos << contacto("mail", "Email", cartao->email.trimmed(), cartao->ligacaoEmail());
    }
    const auto logo = cartao->enderecoLogo();
    const auto capa = cartao->enderecoCapa();
    return {{QStringLiteral("nome"), cartao->nome},
            {QStringLiteral("iniciais"), iniciaisFornecedor(cartao->nome)},
            {QStringLiteral("mensagem"), cartao->mensagem.value_or(QString())},
            // Through the program's picture loader, which decodes only the formats screens use.
            {QStringLiteral("logo"), logo ? enderecoImagemRedeQml(logo->toString(QUrl::FullyEncoded)) : QString()},
            {QStringLiteral("capa"), capa ? enderecoImagemRedeQml(capa->toString(QUrl::FullyEncoded)) : QString()},
            {QStringLiteral("contactos"), contactos}};
}

// For example, ratio 1.5 and size 40 give 60, ratio 1 and size 20 are raised to 32, and ratio 3
// and size 100 are cut to 256.
int VistaFornecedor::larguraDescodificacao(double razaoPixeis, double tamanho) {
    return std::clamp(qRound(razaoPixeis * tamanho), 32, 256);
}

// The opener runs only when the address passes the check; false means refused or not opened.
bool VistaFornecedor::abrirContacto(const QUrl &url) {
    return ligacaoContactoPermitida(url) && abridor()(url);
}

bool VistaFornecedor::abrirPortal(const QUrl &url) {
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("https") || esquema == QLatin1String("http")) &&
           abridor()(url);
}

void VistaFornecedor::definirAbridor(Abridor a) {
    // An empty function restores the desktop handler, so the stored opener can be called without a
    // test for emptiness.
    abridor() = a ? std::move(a) : Abridor([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace zuna
