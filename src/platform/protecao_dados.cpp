/*
 * Seals small secrets with AES-256-GCM into prefixed base64 text, opens them again, and makes
 * keyed digests of them. The key file is the only shared state: each operation reads it anew, and
 * sealing or digesting makes it when it is missing, while opening never does. Sealing reports
 * failure by throwing; opening and digesting return none. The order nonce, ciphertext, tag is the
 * stored format, so both directions must keep to it.
 */
#include "platform/protecao_dados.h"

#include "platform/pastas_app.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QTemporaryFile>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace zuna {

namespace {

constexpr int tamanhoChave = 32;
constexpr int tamanhoNonce = 12;
constexpr int tamanhoEtiqueta = 16;
const QByteArray prefixo = QByteArrayLiteral("z1:");

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The pointer frees the context on every way out. It may be null, so callers test it before the
// first cipher call.
Contexto novoContexto() {
    return {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
}

const unsigned char *u(const QByteArray &b) {
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// The non-const data() detaches the array first, so bytes written through this pointer never reach
// another copy sharing the same storage.
unsigned char *u(QByteArray &b) {
    return reinterpret_cast<unsigned char *>(b.data());
}

} // namespace

ProtecaoDados::ProtecaoDados(QString ficheiroChave) : ficheiroChave_(std::move(ficheiroChave)) {}

// Built on the first call, which also settles the key's path: a later change to the environment
// does not move it.
ProtecaoDados &ProtecaoDados::global() {
    static ProtecaoDados instancia(pastaPreferencias() + QStringLiteral("/chave-selagem.bin"));
    return instancia;
}

bool ProtecaoDados::pareceSelado(const QByteArray &valor) {
    return valor.startsWith(prefixo);
}

QByteArray ProtecaoDados::seloPerdido() {
    return prefixo; // no nonce and no tag: too short to open
}

ProtecaoDados::LeituraChave ProtecaoDados::lerChave() const {
    QFile f(ficheiroChave_);
    if (!f.open(QIODevice::ReadOnly)) {
        // Only a missing file means there is no key yet. One that is there but
        // cannot be opened (its permissions, a folder in its place) may hold the
        // key every stored secret was sealed with, so it is never replaced.
        const QFileInfo info(ficheiroChave_);
        // exists() follows links, so a link whose target is gone looks missing. The second test
        // makes that case an error instead of a reason to create a key.
        if (!info.exists() && !info.isSymLink()) {
            return {};
        }
        return {std::nullopt, QStringLiteral("a chave de selagem %1 existe mas não pode ser lida: %2")
                                  .arg(ficheiroChave_, f.errorString())};
    }
    // Asks for one byte more than a key so that a file too long shows itself: 40 bytes on disk
    // read as 33 and are refused, where reading just 32 would pass.
    QByteArray chave = f.read(tamanhoChave + 1);
    if (chave.size() != tamanhoChave) {
        // A damaged key opens nothing and is never replaced silently either.
        return {
            std::nullopt,
            QStringLiteral("a chave de selagem %1 não tem %2 bytes").arg(ficheiroChave_).arg(tamanhoChave)};
    }
    return {std::move(chave), {}};
}

QByteArray ProtecaoDados::criarChave() const {
    QByteArray chave(tamanhoChave, '\0');
    if (RAND_bytes(u(chave), tamanhoChave) != 1) {
        throw std::runtime_error("sem aleatoriedade para criar a chave de selagem");
    }
    const QString pasta = QFileInfo(ficheiroChave_).absolutePath();
    criarPastaPrivada(pasta);
    // The temporary file lies in the key's own folder because a hard link cannot cross file
    // systems. Its name is removed when the object goes; the link made below keeps the contents.
    QTemporaryFile temporario(pasta + QStringLiteral("/.chave-selagem-XXXXXX"));
    // The contents must be on disk and the mode set before the link gives them the final name, or
    // a crash could leave a partial key under it.
    if (!temporario.open() || temporario.write(chave) != tamanhoChave || !temporario.flush() ||
        ::fsync(temporario.handle()) != 0 ||
        !temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw std::runtime_error(
            QStringLiteral("não foi possível criar a chave de selagem em %1").arg(pasta).toStdString());
    }
    // A link appears whole and never replaces a file of that name: when another
    // process made its key first, that key is the one to use.
    const QByteArray origem = QFile::encodeName(temporario.fileName());
    const QByteArray destino = QFile::encodeName(ficheiroChave_);
    if (::link(origem.constData(), destino.constData()) != 0) {
        const int erro = errno;
        if (erro == EEXIST) {
            auto existente = lerChave();
            if (existente.chave) {
                return *existente.chave;
            }
            throw std::runtime_error(existente.erro.toStdString());
        }
        throw std::runtime_error(QStringLiteral("não foi possível criar a chave de selagem %1: %2")
                                     .arg(ficheiroChave_, QString::fromLocal8Bit(std::strerror(erro)))
                                     .toStdString());
    }
    return chave;
}

// Only an absent key file leads to a new key; a read error throws, as a fresh key would not open
// what the old one sealed.
QByteArray ProtecaoDados::selar(const QByteArray &claro) const {
    auto leitura = lerChave();
    if (!leitura.chave && !leitura.erro.isEmpty()) {
        throw std::runtime_error(leitura.erro.toStdString());
    }
    const QByteArray chave = leitura.chave ? *leitura.chave : criarChave();
    // GCM must not meet the same nonce twice under one key, so each sealing draws a new one. The
    // same text sealed twice therefore gives different values; compare secrets through resumir
    // instead.
    QByteArray nonce(tamanhoNonce, '\0');
    if (RAND_bytes(u(nonce), tamanhoNonce) != 1) {
        throw std::runtime_error("sem aleatoriedade para selar");
    }
    QByteArray cifrado(claro.size(), '\0');
    QByteArray etiqueta(tamanhoEtiqueta, '\0');
    auto ctx = novoContexto();
    int n = 0;
    int total = 0;
    // The steps depend on their order: cipher, nonce length, then key and nonce, then data, and
    // the tag only after the final call. total keeps the first count because that final call
    // overwrites n.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, tamanhoNonce, nullptr) == 1
                    && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(chave), u(nonce)) == 1
                    && EVP_EncryptUpdate(ctx.get(), u(cifrado), &n, u(claro), static_cast<int>(claro.size())) == 1
                    && ((total = n), EVP_EncryptFinal_ex(ctx.get(), u(cifrado) + total, &n) == 1)
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tamanhoEtiqueta, u(etiqueta)) == 1;
    if (!ok) {
        throw std::runtime_error("falha a selar");
    }
    // Five bytes of plain text become 12 + 5 + 16 = 33, then 44 characters of base64, 47 with the
    // prefix.
    return prefixo + (nonce + cifrado + etiqueta).toBase64();
}

std::optional<QByteArray> ProtecaoDados::resumir(const QByteArray &dados) const {
    std::optional<QByteArray> chave;
    try {
        auto leitura = lerChave();
        if (!leitura.chave && !leitura.erro.isEmpty()) {
            return std::nullopt;
        }
        chave = leitura.chave ? *leitura.chave : criarChave();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // A key of its own for digests: the sealing key itself never keys another primitive.
    const QByteArray chaveResumos = QMessageAuthenticationCode::hash(QByteArrayLiteral("zuna:resumos:v1"), *chave,
                                                                     QCryptographicHash::Sha256);
    return QMessageAuthenticationCode::hash(dados, chaveResumos, QCryptographicHash::Sha256);
}

std::optional<QByteArray> ProtecaoDados::abrir(const QByteArray &selado) const {
    if (!pareceSelado(selado)) {
        return std::nullopt;
    }
    const auto descodificado = QByteArray::fromBase64Encoding(selado.mid(prefixo.size()),
                                                              QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray *bytes = &descodificado.decoded;
    // A sealed empty text still decodes to 28 bytes, nonce and tag, so anything shorter is
    // refused. This also keeps the length of the middle part from going negative.
    if (!descodificado || bytes->size() < tamanhoNonce + tamanhoEtiqueta) {
        return std::nullopt;
    }
    const auto chave = lerChave().chave;
    if (!chave) {
        return std::nullopt;
    }
    const QByteArray nonce = bytes->left(tamanhoNonce);
    QByteArray etiqueta = bytes->right(tamanhoEtiqueta);
    const QByteArray cifrado = bytes->mid(tamanhoNonce, bytes->size() - tamanhoNonce - tamanhoEtiqueta);
    QByteArray claro(cifrado.size(), '\0');
    auto ctx = novoContexto();
    int n = 0;
    // The tag must be set before the final call, which is the one that checks it. The decrypted
    // bytes are unverified until then, so they are returned only when the whole chain succeeds.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, tamanhoNonce, nullptr) == 1
                    && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(*chave), u(nonce)) == 1
                    && EVP_DecryptUpdate(ctx.get(), u(claro), &n, u(cifrado), static_cast<int>(cifrado.size())) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tamanhoEtiqueta, u(etiqueta)) == 1
                    && EVP_DecryptFinal_ex(ctx.get(), u(claro) + n, &n) == 1;
    if (!ok) {
        return std::nullopt;
    }
    return claro;
}

} // namespace zuna
