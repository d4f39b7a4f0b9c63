/*
 * Checks one Ed25519 signature with OpenSSL in a single call: the sizes are tested first, then the
 * raw key is wrapped, a verify context is set up and the whole message is passed at once. A
 * failure at any step reads as an invalid signature, so the caller cannot tell a bad key from a
 * bad signature.
 */
#include "platform/assinatura_ed25519.h"

#include <memory>
#include <openssl/evp.h>

namespace zuna {

bool assinaturaEd25519Valida(const QByteArray &chave, const QByteArray &mensagem, const QByteArray &assinatura) {
    if (chave.size() != tamanhoChaveEd25519 || assinatura.size() != tamanhoAssinaturaEd25519) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publica(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(chave.constData()),
                                    static_cast<size_t>(chave.size())),
        &EVP_PKEY_free);
    if (!publica) {
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself: no digest is named.
    if (!contexto || EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, publica.get()) != 1) {
        return false;
    }
    // OpenSSL answers 1 for a match, 0 for a mismatch and possibly a negative number for an error,
    // so only 1 may count as true.
    return EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                            static_cast<size_t>(assinatura.size()),
                            reinterpret_cast<const unsigned char *>(mensagem.constData()),
                            static_cast<size_t>(mensagem.size())) == 1;
}

} // namespace zuna
