// The owner's password, kept only as an Argon2id hash (libsodium's string form,
// which carries its own salt and costs).
#pragma once

#include <QString>

namespace zuna::conta {

// Throws std::runtime_error when libsodium cannot start or runs out of memory.
QString resumirSenha(const QString &senha);
bool senhaConfere(const QString &senha, const QString &resumoGuardado);
// Spends the time of one check against a hash nobody's password gives, so an
// unknown login answers as slowly as a known one.
void gastarVerificacao(const QString &senha);

} // namespace zuna::conta
