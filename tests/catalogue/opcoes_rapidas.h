// Source clients for tests: no waits between attempts, short deadlines.
#pragma once

#include "catalogue/ligacao_fontes.h"

#include <QCoroTask>
#include <chrono>

namespace zuna::teste {

// Tests never wait the 8 s before a refused account is asked again.
inline QCoro::Task<> semEspera(std::chrono::milliseconds) {
    co_return;
}

inline OpcoesClientesFonte opcoesRapidas() {
    OpcoesClientesFonte o;
    o.xtream.esperar = semEspera;
    o.xtream.prazoConta = std::chrono::milliseconds(1500);
    o.xtream.prazoListagens = std::chrono::milliseconds(1500);
    o.m3u.esperar = semEspera;
    o.m3u.prazo = std::chrono::milliseconds(1500);
    return o;
}

} // namespace zuna::teste
