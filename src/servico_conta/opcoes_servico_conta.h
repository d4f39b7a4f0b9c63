// The command line of `zuna-conta`:
//   zuna-conta [--endereco ADDR] [--porta N] [--dados DIR] [--postgres CONNINFO] [--proxy ADDR]
#pragma once

#include "servico_conta/servico_conta.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace zuna::conta {

struct PedidoAjuda {
    QString texto;
};

// The options, the help text (for --help), or an error text. The defaults are
// 127.0.0.1, port 8787 and the folder `conta` in the data folder.
std::variant<OpcoesServicoConta, PedidoAjuda, QString> lerLinhaComandos(const QStringList &argumentos);

} // namespace zuna::conta
