// The accounts: each has an owner who signs in to the portal with an e-mail
// address or a user name and a password, a device limit, and the settings the
// owner keeps in the portal.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QString>
#include <optional>

namespace zuna::conta {

struct ContaRegisto {
    QString id;
    std::optional<QString> login;
    QString plano;
    int limiteAparelhos = 0;
    // The subtitle key, sealed; and the download host that goes with it.
    std::optional<QString> legendasSelado;
    std::optional<QString> legendasBase;
};

inline const QString planoCasa = QStringLiteral("casa");

bool haContas(ContextoConta &c);
std::optional<ContaRegisto> procurarConta(ContextoConta &c, const QString &id);
ContaRegisto exigirRegistoConta(ContextoConta &c, const QString &id);

// A new account for an owner: 400 `login_invalido` or `senha_curta`, 409
// `login_em_uso`.
ContaRegisto criarConta(ContextoConta &c, const QString &login, const QString &senha);

// The owner's account when the password fits. Wrong passwords count against
// the address and the login; 429 `rate_limited` once either has used its allowance.
std::optional<ContaRegisto> entrarComSenha(ContextoConta &c, const QString &login, const QString &senha);

void definirLimiteAparelhos(ContextoConta &c, const QString &id, int limite);
// A key of none removes it.
void definirChaveLegendas(ContextoConta &c, const QString &id, const std::optional<QString> &chave,
                          const std::optional<QString> &base);

// The shapes the portal takes.
bool loginValido(const QString &login);
inline constexpr qsizetype senhaMinima = 8;
inline constexpr qsizetype senhaMaxima = 256;

} // namespace zuna::conta
