/*
 * Keeps the expiry state of a catalogue's sources and checks their accounts again without
 * reloading the catalogue. One path reads the accepted sources' accounts together, turns the
 * answers and refusals into an expiry decision, and updates the load state from it. The other
 * tries candidate sources one at a time and lifts the block at the first that answers. Both are
 * coroutines that hold the controller through a QPointer, because it may be destroyed during any
 * await. The state object is created on first use and belongs to the controller.
 */
#include "catalogue/estado_ligacao.h"

#include "platform/diagnostico.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/relogio.h"
#include "platform/armazem_preferencias.h"

#include "sources/xtream/xtream_exception.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <vector>

#include <stdexcept>

namespace zuna {

// The store matters only in the call that creates the state; later calls return the existing
// object and ignore `armazem`. Without a given or a global store the first call throws.
EstadoLigacao &EstadoLigacao::de(ControladorCatalogo &catalogo, ArmazemPreferencias *armazem) {
    if (catalogo.ligacao_) {
        return *catalogo.ligacao_;
    }
    ArmazemPreferencias *a = armazem ? armazem : ArmazemPreferencias::global();
    if (!a) {
        throw std::logic_error("EstadoLigacao sem armazém de preferências");
    }
    catalogo.ligacao_ = new EstadoLigacao(catalogo, *a);
    return *catalogo.ligacao_;
}

EstadoLigacao::EstadoLigacao(ControladorCatalogo &catalogo, ArmazemPreferencias &armazem)
    : QObject(&catalogo), catalogo_(&catalogo), expiracoes_(armazem),
      listasDoFornecedor_(
          [this](QString id, std::optional<QDateTime> expiraEm, QString estado) -> QCoro::Task<> {
              // The reports go out only once this device has an id with the account service.
              if (!catalogo_ || !catalogo_->carga().idAparelho) {
                  throw std::logic_error("sem device_id");
              }
              if (!reportar_) {
                  throw std::logic_error("serviço de conta indisponível");
              }
              auto envio = reportar_(std::move(id), std::move(expiraEm), std::move(estado));
              co_await envio;
          },
          Relogio::sistema()) {
}

// The three parts are replaced before the signal, so a listener never sees the block of one
// decision with the sources of another.
void EstadoLigacao::aplicar(const DecisaoExpiracao &decisao) {
    bloqueio_ = decisao.bloqueio;
    fontesExpiradas_ = decisao.fontesExpiradas;
    avisosExpiracao_ = decisao.avisosExpiracao;
    Q_EMIT mudou();
}

// The expiry notices stay as they are; only the block and the expired sources go.
void EstadoLigacao::levantarBloqueio() {
    bloqueio_.reset();
    fontesExpiradas_.clear();
    Q_EMIT mudou();
}

namespace {

QCoro::Task<> descartarContagem(QCoro::Task<int> tarefa) {
    co_await tarefa;
}

ArmazemPreferencias *armazemDe(ArmazemPreferencias *dado) {
    return dado ? dado : ArmazemPreferencias::global();
}

// One source's result in three forms: `info` set means it answered, `recusada` means its
// credentials were refused, and neither means another failure, such as a network error.
struct ContaLida {
    QString id;
    std::optional<InfoContaPainel> info;
    bool recusada = false;
    std::optional<InfoContaPainel> infoRecusa;
};

// Exceptions from the read end here as a result, so one failing source cannot stop the reading of
// the others. The parameters are taken by value because the coroutine outlives the caller's loop
// variable.
QCoro::Task<ContaLida> lerConta(FonteComCliente fonte, EsperaAssincrona esperar) {
    ContaLida r;
    r.id = fonte.id;
    // A source without its password counts as refused, and its panel is not asked.
    if (fonte.passwordEmFalta) {
        r.recusada = true;
        co_return r;
    }
    try {
        auto leitura = lerContaComRepeticao(fonte.cliente, esperar);
        r.info = co_await leitura;
    } catch (const XtreamException &e) {
        r.recusada = e.credenciaisRecusadas();
        r.infoRecusa = e.infoConta();
    } catch (...) {
    }
    co_return r;
}

} // namespace

void marcarContaSemListas(ControladorCatalogo &catalogo) {
    AcessoPartesCatalogo::carga(catalogo).marcarSemListas();
    catalogo.notificar();
}

void definirListasDoFornecedor(ControladorCatalogo &catalogo, const QString &idAparelho,
                               const QList<FonteDaConta> &listas) {
    QStringList ids;
    for (const FonteDaConta &l : listas) {
        if (l.doProvider) {
            ids.push_back(l.id);
        }
    }
    // The ids must be stored before the synchronisation starts, since that task reads them back
    // from the load state.
    AcessoPartesCatalogo::carga(catalogo).definirListasDaConta(idAparelho, ids);
    ListasDoFornecedor &fornecedor = EstadoLigacao::de(catalogo).listasDoFornecedor();
    fornecedor.definirIds(ids);
    if (fornecedor.temListas()) {
        iniciarTarefa(sincronizarIndiceDoFornecedor(&catalogo));
    }
}

// The index is held by a shared pointer and the ids are copied, so after the first check the loop
// no longer needs the controller. A list that fails to load ends the loop, and the final
// synchronisation is then skipped.
QCoro::Task<> sincronizarIndiceDoFornecedor(QPointer<ControladorCatalogo> catalogo) {
    try {
        if (!catalogo) {
            co_return;
        }
        const std::shared_ptr<IndiceTmdbPartilhado> indice = catalogo->indiceTmdbPartilhado();
        if (!indice) {
            co_return;
        }
        const QStringList listas = catalogo->carga().listasDoFornecedor;
        for (const QString &lista : listas) {
            auto leitura = indice->carregarPendentes(lista);
            co_await leitura;
        }
        indice->sincronizar(true);
    } catch (const std::exception &) {
        // The next list re-check or refinement end synchronises again.
    }
}

QCoro::Task<> reautenticarEmFundo(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                                  FiltroFontes filtro, int geracao, OpcoesReautenticacao opcoes) {
    QList<FonteComCliente> aceites;
    for (const FonteComCliente &f : std::as_const(fontes)) {
        // An empty filter accepts all the sources.
        if (!filtro || filtro(f.id)) {
            aceites.push_back(f);
        }
    }
    if (aceites.isEmpty() || !catalogo) {
        co_return;
    }
    QElapsedTimer relogio;
    relogio.start();
    try {
        std::vector<QCoro::Task<ContaLida>> leituras;
        for (const FonteComCliente &f : std::as_const(aceites)) {
            // A QCoro task starts running when it is called, so all the reads are under way before
            // the first is awaited, and the total wait is about that of the slowest.
            leituras.push_back(lerConta(f, opcoes.esperar));
        }
        InfosPorFonte infos;
        RecusasPorFonte recusas;
        int outrasFalhas = 0;
        for (auto &leitura : leituras) {
            const ContaLida r = co_await leitura;
            if (r.info) {
                infos.push_back({r.id, *r.info});
            } else if (r.recusada) {
                recusas.push_back({r.id, r.infoRecusa});
            } else {
                ++outrasFalhas;
            }
        }
        // The generation is checked after the awaits, so that results of an outdated check do not
        // change the state of a newer load.
        if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
            co_return;
        }
        // One failure of another kind is enough to make this false: with two refusals and one
        // timeout, the account is not treated as refused.
        const bool todasRecusaram = infos.isEmpty() && outrasFalhas == 0 && !recusas.isEmpty();
        EstadoLigacao &estado = EstadoLigacao::de(*catalogo, opcoes.armazem);
        QPointer<EstadoLigacao> estadoVivo(&estado);
        auto passo = decidirExpiracao(infos, aceites, recusas, todasRecusaram, estado.expiracoes(),
                                      &estado.listasDoFornecedor(),
                                      opcoes.agora ? opcoes.agora() : QDateTime::currentDateTime());
        const DecisaoExpiracao decisao = co_await passo;
        if (!ControladorCatalogo::segueGeracao(catalogo, geracao) || !estadoVivo) {
            co_return;
        }
        // A decision that was not evaluated leaves the earlier block and notices in place.
        if (decisao.avaliada) {
            estadoVivo->aplicar(decisao);
        }
        // The first source in list order that answered gives the account info: if A refuses while
        // B and C answer, B's is used. It is saved only when there is both an account key and a
        // store.
        for (const FonteComCliente &f : std::as_const(aceites)) {
            const auto com =
                std::find_if(infos.cbegin(), infos.cend(), [&f](const auto &i) { return i.first == f.id; });
            if (com != infos.cend()) {
                AcessoPartesCatalogo::carga(*catalogo).definirInfoConta(com->second);
                const auto &chave = catalogo->carga().chaveConta;
                if (chave && armazemDe(opcoes.armazem)) {
                    guardarContaUltima(*armazemDe(opcoes.armazem), *chave, com->second);
                }
                break;
            }
        }
        if (todasRecusaram && !decisao.bloqueio) {
            AcessoPartesCatalogo::carga(*catalogo).marcarSemListas();
        }
        if (todasRecusaram) {
            // With no answer and at least one other kind of failure, neither branch runs and the
            // flag keeps its earlier value.
            AcessoPartesCatalogo::carga(*catalogo).definirAcessoRecusado(true);
        } else if (!infos.isEmpty()) {
            AcessoPartesCatalogo::carga(*catalogo).definirAcessoRecusado(false);
        }
        catalogo->notificar();
        qCInfo(zunaDiagnostico,
               "DiduZivo: reautenticação das fontes em fundo: %lld de %lld fontes responderam, %lld recusaram, "
               "em %lld ms.",
               static_cast<long long>(infos.size()), static_cast<long long>(aceites.size()),
               static_cast<long long>(recusas.size()), static_cast<long long>(relogio.elapsed()));
    } catch (...) {
        // The catalogue on screen stays as it is.
        qCInfo(zunaDiagnostico, "DiduZivo: reautenticação das fontes em fundo falhou, em %lld ms.",
               static_cast<long long>(relogio.elapsed()));
    }
}

// Returns true once a candidate has answered and the block is lifted, and false when none does or
// the controller goes away.
QCoro::Task<bool> reverificarExpiradas(QPointer<ControladorCatalogo> catalogo,
                                       std::function<QCoro::Task<>(QList<FonteDaConta>)> aoLerListas,
                                       std::optional<QString> idAparelho, OpcoesReverificacao opcoes) {
    if (!catalogo) {
        co_return false;
    }
    // Empty means the account's lists were not read or the read failed; an empty list means the
    // account has none. Either way the known expired sources are still tried.
    std::optional<QList<FonteDaConta>> listas;
    if (idAparelho && opcoes.obterFontesDaConta) {
        try {
            auto leitura = opcoes.obterFontesDaConta(*idAparelho);
            listas = co_await leitura;
        } catch (...) {
            listas.reset();
        }
        if (!catalogo) {
            co_return false;
        }
    }
    QList<FonteComCliente> candidatas;
    QSet<QString> identidades;
    if (listas) {
        for (const FonteDaConta &l : std::as_const(*listas)) {
            if (!l.ligada) {
                continue;
            }
            const Fonte f{l.id, l.nome, l.servidor, l.utilizador, l.password, l.m3uUrl, false};
            FonteComCliente c{criarClienteFonte(f, opcoes.clientes), l.id, l.nome};
            // The identities keep an expired source that is also among the account's lists from
            // being asked twice.
            identidades.insert(c.cliente->identidade());
            candidatas.push_back(std::move(c));
        }
    }
    // Looked up once: it is the controller's child, so it lives while `catalogo` does.
    const QPointer<EstadoLigacao> estado(&EstadoLigacao::de(*catalogo, opcoes.armazem));
    for (const FonteComCliente &f : estado->fontesExpiradas()) {
        if (f.cliente && !identidades.contains(f.cliente->identidade())) {
            candidatas.push_back(f);
        }
    }
    for (const FonteComCliente &candidata : std::as_const(candidatas)) {
        if (candidata.passwordEmFalta || !candidata.cliente) {
            continue;
        }
        try {
            // The candidates are asked in turn, because a single answer is enough.
            auto leitura = candidata.cliente->obterConta();
            const InfoContaPainel info = co_await leitura;
            // Both pointers are tested again after each await, before anything is reached through
            // them.
            if (!catalogo || !estado) {
                co_return false;
            }
            const InfosPorFonte uma{{candidata.id, info}};
            // The new validity is stored before the block is lifted. The `try` also covers this
            // write and the callback below, so if either throws, the block stays and the next
            // candidate is tried.
            auto gravacao = estado->expiracoes().atualizar(uma);
            co_await gravacao;
            if (!catalogo || !estado) {
                co_return false;
            }
            // The report is started and not awaited, so a slow account service does not delay the
            // lifting of the block.
            iniciarTarefa(descartarContagem(estado->listasDoFornecedor().reportarValidades(uma)));
            // The callback gets the account's lists only when they were read in this run, and it
            // finishes before the block is lifted.
            if (listas && aoLerListas) {
                auto chamada = aoLerListas(*listas);
                co_await chamada;
            }
            if (!catalogo || !estado) {
                co_return false;
            }
            estado->levantarBloqueio();
            catalogo->notificar();
            co_return true;
        } catch (...) {
            // This candidate is skipped; the next one is tried.
        }
    }
    co_return false;
}

} // namespace zuna
