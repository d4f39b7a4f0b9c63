// Ed25519 signatures, as the update feed signs its manifests: the public key is
// the raw 32 bytes, a signature the raw 64.
#pragma once

#include <QByteArray>

namespace zuna {

inline constexpr qsizetype tamanhoChaveEd25519 = 32;
inline constexpr qsizetype tamanhoAssinaturaEd25519 = 64;

// True only when `assinatura` is `chave`'s signature of `mensagem`; a key or a
// signature of the wrong size is no signature.
bool assinaturaEd25519Valida(const QByteArray &chave, const QByteArray &mensagem, const QByteArray &assinatura);

} // namespace zuna
