/*
 * Hashes a password with libsodium and checks one against a stored hash, starting the library on
 * first use. Failing to hash throws, while a stored value that cannot be a hash simply does not
 * match.
 */
#include "servico_conta/senha_dono.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace zuna::conta {

namespace {

// The static runs sodium_init once, even with several threads calling. It returns 1 when the
// library was already started, so only a negative result is a failure, and that result is kept:
// later calls throw too.
void iniciarSodium() {
    static const bool pronto = sodium_init() >= 0;
    if (!pronto) {
        throw std::runtime_error("libsodium não arrancou");
    }
}

} // namespace

QString resumirSenha(const QString &senha) {
    iniciarSodium();
    const QByteArray claro = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    // The interactive costs (64 MiB, a few passes) keep a sign-in under a
    // second on a household machine while making guesses from a stolen
    // database expensive.
    if (crypto_pwhash_str_alg(saida, claro.constData(), static_cast<unsigned long long>(claro.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("sem memória para o Argon2id");
    }
    return QString::fromLatin1(saida);
}

bool senhaConfere(const QString &senha, const QString &resumoGuardado) {
    iniciarSodium();
    const QByteArray claro = senha.toUtf8();
    const QByteArray guardado = resumoGuardado.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a text that long or longer cannot be
    // a hash.
    if (guardado.isEmpty() || guardado.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    return crypto_pwhash_str_verify(guardado.constData(), claro.constData(),
                                    static_cast<unsigned long long>(claro.size())) == 0;
}

void gastarVerificacao(const QString &senha) {
    // Hashed once and kept, because hashing on each call would add its own cost to the check being
    // imitated.
    static const QString ninguem = resumirSenha(QStringLiteral("zuna-conta: nenhuma conta tem esta senha"));
    (void)senhaConfere(senha, ninguem);
}

} // namespace zuna::conta
