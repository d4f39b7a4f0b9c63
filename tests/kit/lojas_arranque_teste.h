// The stores and the device a catalogue start works with, over a test's own
// preference store, with the fake account service on 127.0.0.1.
#pragma once

#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/arranque_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "platform/protecao_dados.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sources/conta/repositorio_fontes.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

namespace zuna::teste {

struct LojasArranque {
    AmbienteTeste ambiente;
    ServicoContaFalso conta;
    RelogioTeste relogio{QDateTime::currentMSecsSinceEpoch() * 1000};
    QTemporaryDir pasta;
    ProtecaoDados protecao{pasta.path() + QStringLiteral("/chave-selagem.bin")};
    ArmazemPreferencias &armazem = ambiente.armazem();
    Definicoes definicoes{&armazem};
    ListaFavoritos favoritos{armazem, Relogio::sistema()};
    ProgressoVisualizacao progresso{armazem, Relogio::sistema()};
    ListaPerfis perfis{armazem, QStringLiteral("Perfil")};
    ControladorCatalogo catalogo;
    RepositorioFontes fontes{armazem, &protecao};
    std::unique_ptr<ServicoAparelho> aparelho;

    // `enderecoConta`: the account service the device talks to (none: the fake's).
    explicit LojasArranque(std::optional<QString> enderecoConta = std::nullopt) {
        conta.apontar(ambiente);
        aguardar(definicoes.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        aparelho = std::make_unique<ServicoAparelho>(
            std::nullopt, std::make_unique<ClienteConta>(opcoesConta(enderecoConta)),
            std::make_unique<IdentidadeAparelho>(pasta.path() + QStringLiteral("/identidade.bin"), protecao),
            [] {
                FactosAparelho f;
                f.classe = ClasseAparelho::desktop;
                return f;
            });
        aparelho->definirArmazem(&armazem);
    }

    // The start's times shrunk a hundredfold, on this fixture's clock and account service.
    template <typename Opcoes> Opcoes opcoesCurtas() const {
        Opcoes o;
        o.relogio = &relogio;
        o.escala = 0.01;
        o.conta.endereco = conta.endereco();
        o.conta.chavePublica = QString();
        // Lists are read within 6 s of real time, a slow machine included.
        o.limiteListas = std::chrono::milliseconds(600'000);
        return o;
    }

    // The stores the start works with, into a start's or a screen's dependencies.
    void darLojas(ServicosArranqueCatalogo &d) {
        d.catalogo = &catalogo;
        d.aparelho = aparelho.get();
        d.definicoes = &definicoes;
        d.fontes = &fontes;
        d.favoritos = &favoritos;
        d.progresso = &progresso;
        d.perfis = &perfis;
        d.armazem = &armazem;
    }

    OpcoesClienteConta opcoesConta(const std::optional<QString> &endereco = std::nullopt) const {
        OpcoesClienteConta oc;
        oc.endereco = endereco.value_or(conta.endereco());
        oc.chavePublica = QString();
        return oc;
    }
};

} // namespace zuna::teste
