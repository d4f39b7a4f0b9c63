// What the benchmarks of the program's screens share: a large generated
// channel list, and the main of a benchmark that draws windows.
#pragma once

#include "catalogue/canal.h"

#include <QString>
#include <vector>

namespace zuna::bench {

// `total` channels spread over `categorias` categories in turn ("Categoria 000",
// "Categoria 001", ...), each with a programme on now; ids are `prefixoId`
// followed by the channel's number.
std::vector<CanalPtr> gerarCanais(int total, int categorias, const QString &prefixoId);

// Runs the benchmarks named on the command line in a GUI application, with the
// diagnostic log's info lines kept out of the output.
int correrComEcra(int argc, char **argv);

} // namespace zuna::bench
