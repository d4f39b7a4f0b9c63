#include "sync/saida_conta.h"

#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "core/base_dados.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_perfis.h"
#include "profiles/troca_perfil.h"
#include "sources/conta/repositorio_fontes.h"
#include "sync/sincronizacao_nuvem.h"

#include <QPointer>
#include <vector>

namespace zuna {

SaidaConta::SaidaConta(Dependencias dependencias, QObject *parent)
    : QObject(parent), d_(std::move(dependencias)) {
}

QCoro::Task<> SaidaConta::terminarSessao() {
    return executar(false);
}

QCoro::Task<> SaidaConta::largarConta() {
    return executar(true);
}

QCoro::Task<> SaidaConta::executar(bool largarFontes) {
    // Suspended before anything notifies: a pass started by the profile list's
    // reset, or one whose reply is still out, would write the account's
    // profiles back after their keys were removed.
    QPointer<SincronizacaoNuvem> sincronizacao(d_.sincronizacao);
    if (sincronizacao) {
        sincronizacao->suspender();
    }
    std::exception_ptr falha;
    try {
        auto etapas = passos(largarFontes);
        co_await etapas;
    } catch (...) {
        falha = std::current_exception();
    }
    if (sincronizacao) {
        sincronizacao->retomar();
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
}

QCoro::Task<> SaidaConta::passos(bool largarFontes) {
    QPointer<SaidaConta> vivo(this);
    const QString semConta = QString::fromLatin1(perfilSemConta);
    if (largarFontes) {
        if (d_.fontes) {
            auto apagar = d_.fontes->apagar();
            co_await apagar;
        }
        if (!vivo) {
            co_return;
        }
        if (d_.catalogo) {
            // A fresh installation shows the demo catalogue.
            d_.catalogo->desligar(true);
        }
    }
    if (d_.troca) {
        d_.troca->esquecerPerfis(semConta);
    }
    auto reposicao = d_.perfis->repor();
    co_await reposicao;
    if (!vivo) {
        co_return;
    }

    Definicoes *definicoes = d_.definicoes;
    std::vector<QCoro::Task<>> cargas;
    if (definicoes) {
        cargas.push_back(definicoes->mudarPerfil(semConta));
        definicoes->esquecerFontes();
    }
    const ArmazensPerfil armazens = d_.troca ? d_.troca->armazens() : ArmazensPerfil{};
    for (ArmazemPorPerfil *armazem : armazens.todos()) {
        if (armazem) {
            cargas.push_back(armazem->carregarPerfil(semConta));
        }
    }
    for (auto &carga : cargas) {
        co_await carga;
    }
    if (!vivo) {
        co_return;
    }
    if (armazens.sorteio) {
        armazens.sorteio->limpar();
    }
    if (d_.sincronizacao) {
        d_.sincronizacao->repor();
    }
    if (d_.aparelho) {
        d_.aparelho->esquecerConta();
    }
    // The shelf's rows and the catalogue tables go together.
    auto prateleira = d_.limparWatchNext ? d_.limparWatchNext() : proximaVolta();
    auto catalogoGuardado = apagarCatalogoGuardado();
    co_await prateleira;
    co_await catalogoGuardado;
    if (!vivo) {
        co_return;
    }
    // Behind the settings' own saves, so none of them writes a removed key back.
    if (definicoes) {
        auto gravacoes = definicoes->aguardarGravacoes();
        co_await gravacoes;
    }
    if (!vivo) {
        co_return;
    }
    removerChavesNaSaida(*d_.preferencias);
}

} // namespace zuna
