// Sources for the catalogue tests: fake panels as stored sources, and source
// clients with no waits between attempts and short deadlines.
#pragma once

#include "sources/fonte.h"
#include "catalogue/ligacao_fontes.h"
#include "fontes_falsas.h"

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

// A fake panel as the stored source `id` ("Painel <id>", user "u", password "p").
inline Fonte fontePainel(const QString &id, PainelFalso &painel) {
    Fonte f;
    f.id = id;
    f.nome = QStringLiteral("Painel ") + id;
    f.host = painel.base();
    f.username = QStringLiteral("u");
    f.password = QStringLiteral("p");
    return f;
}

} // namespace zuna::teste
