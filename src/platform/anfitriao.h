// What the runner hands the program image: its arguments, the main window, the
// native services and the version block. The image's entry point is the C
// function `zunaEntrada`, looked up by name in the loaded library.
#pragma once

#include "platform/informacao_pacote.h"
#include "platform/servicos_nativos.h"

#include <QStringList>

class QQuickView;

namespace zuna {

struct Anfitriao {
    QStringList argumentos;       // without the program path
    QQuickView *janela = nullptr; // the main window; owned by the runner
    ServicosNativos *servicos = nullptr;
    InformacaoPacote pacote;
};

// Keep running the event loop.
inline constexpr int continuarEmExecucao = -1;

} // namespace zuna

// Returns continuarEmExecucao, or the exit status to leave with at once.
using FuncaoEntradaZuna = int (*)(zuna::Anfitriao *anfitriao);
inline constexpr auto nomeFuncaoEntradaZuna = "zunaEntrada";
// The product version the image was built as ("1.5.2+10502"). An update
// replaces the image and not the runner, so the version block the runner
// hands over is the image's own.
using FuncaoVersaoZuna = const char *(*)();
inline constexpr auto nomeFuncaoVersaoZuna = "zunaVersaoProduto";
