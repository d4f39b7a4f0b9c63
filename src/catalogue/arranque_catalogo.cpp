#include "catalogue/arranque_catalogo.h"

#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/desfecho.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/diagnostico.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "sources/conta/repositorio_fontes.h"
#include "sources/xtream/xtream_exception.h"

#include <QUrl>
#include <cmath>

namespace zuna {

namespace {
bool falhaAposSaidaProcesso = false;

bool credenciaisRecusadas(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const XtreamException &e) {
        return e.credenciaisRecusadas();
    } catch (...) {
        return false;
    }
}

// Whether the catalogue's sources are locked; nothing is locked before a load
// has made the connection state.
bool bloqueado(const ControladorCatalogo *catalogo) {
    const EstadoLigacao *ligacao = catalogo ? catalogo->ligacao() : nullptr;
    return ligacao && ligacao->bloqueado();
}


// A host of the stored sources, to ask whether the network can reach them.
std::optional<QString> hostDasFontes(const QList<Fonte> &fontes) {
    for (const Fonte &f : fontes) {
        const QString host = QUrl(f.m3uUrl.value_or(f.host).trimmed()).host();
        if (!host.isEmpty()) {
            return host;
        }
    }
    return std::nullopt;
}

void marcarFontesAtualizadas(QPointer<Definicoes> definicoes, QPointer<ControladorCatalogo> catalogo,
                             const QStringList &ids, bool atualizar, const QDateTime &agora) {
    if (definicoes) {
        const QMap<QString, QDateTime> ultimas = definicoes->ultimaAtualizacaoPorFonte();
        for (const QString &id : ids) {
            if (atualizar || !ultimas.contains(id)) {
                definicoes->marcarAtualizacaoFonte(id, agora);
            }
        }
    }
    if (catalogo) {
        // The programme guide starts with the sources it now has.
        iniciarTarefa(catalogo->iniciarGuia(definicoes ? definicoes->epgIntervaloHoras() : 24));
    }
}


void avisarFalhaAposSaida(std::exception_ptr falha, const std::function<void()> &voltarALigar) {
    qCInfo(zunaDiagnostico, "DiduZivo: a sincronização falhou depois de sair do ecrã de ligação: %s",
           qPrintable(textoFalha(falha)));
    falhaAposSaidaProcesso = true;
    if (voltarALigar) {
        voltarALigar();
    }
}

// A load this start runs: the metadata client of the interface language,
// which the catalogue keeps (the load refines the catalogue with it).
OpcoesCargaCatalogo opcoesCargaDoArranque(QPointer<ControladorCatalogo> catalogo) {
    OpcoesCargaCatalogo opcoes;
    if (catalogo) {
        opcoes.clienteTmdb = catalogo->clienteTmdb();
    }
    return opcoes;
}

} // namespace

ArranqueCatalogo::ArranqueCatalogo(QObject *parent) : QObject(parent) {
    inicioMs_ = relogio().agoraMs();
    connect(&temporizadorVerificacao_, &QTimer::timeout, this, [this] { iniciarTarefa(verificarListas()); });
}

ArranqueCatalogo::~ArranqueCatalogo() = default;

bool ArranqueCatalogo::falhaAposSaida() {
    return falhaAposSaidaProcesso;
}

void ArranqueCatalogo::reporFalhaAposSaida() {
    falhaAposSaidaProcesso = false;
}

void ArranqueCatalogo::definirDependencias(DependenciasArranqueCatalogo dependencias) {
    d_ = std::move(dependencias);
    if (!d_.armazem) {
        d_.armazem = ArmazemPreferencias::global();
    }
}

void ArranqueCatalogo::definirOpcoes(OpcoesArranqueCatalogo opcoes) {
    o_ = std::move(opcoes);
    clienteConta_.reset();
    inicioMs_ = relogio().agoraMs();
}

const Relogio &ArranqueCatalogo::relogio() const {
    return o_.relogio ? *o_.relogio : Relogio::sistema();
}

std::chrono::milliseconds ArranqueCatalogo::escalar(std::chrono::milliseconds duracao) const {
    return std::chrono::milliseconds(std::max<qint64>(0, std::llround(double(duracao.count()) * o_.escala)));
}

ClienteConta &ArranqueCatalogo::clienteConta() {
    if (!clienteConta_) {
        clienteConta_ = std::make_shared<ClienteConta>(o_.conta);
    }
    return *clienteConta_;
}

void ArranqueCatalogo::arrancar() {
    inicioMs_ = relogio().agoraMs();
    iniciarTarefa(executarArranque(QPointer<ArranqueCatalogo>(this)));
}

void ArranqueCatalogo::iniciarVerificacaoListas() {
    temporizadorVerificacao_.stop();
    temporizadorVerificacao_.start(escalar(o_.verificacaoListas));
}

QCoro::Task<> ArranqueCatalogo::verificarListas() {
    return verificarListasDaConta(QPointer<ArranqueCatalogo>(this));
}

QList<FonteDaConta> ArranqueCatalogo::copiarListasLigadas(const QList<Fonte> &guardadas) {
    QList<FonteDaConta> listas;
    for (const Fonte &f : guardadas) {
        FonteDaConta l;
        l.id = f.id;
        l.nome = f.nome;
        l.servidor = f.host;
        l.utilizador = f.username;
        l.password = f.password;
        l.m3uUrl = f.m3uUrl;
        l.ligada = true;
        l.doProvider = false;
        listas.append(l);
    }
    return listas;
}


QCoro::Task<> ArranqueCatalogo::executarArranque(QPointer<ArranqueCatalogo> eu) {
    QList<Fonte> guardadas;
    if (QPointer<RepositorioFontes> fontes = eu->d_.fontes) {
        auto leitura = fontes->ler();
        guardadas = co_await leitura;
    }
    if (!eu) {
        co_return;
    }
    Q_EMIT eu->listasGuardadasLidas(!guardadas.isEmpty());
    if (!eu) {
        co_return;
    }
    const DependenciasArranqueCatalogo d = eu->d_;
    const OpcoesArranqueCatalogo o = eu->o_;
    if (!guardadas.isEmpty()) {
        auto inicio = carregarCatalogo(eu, copiarListasLigadas(guardadas));
        const bool ok = co_await inicio;
        if (ok) {
            iniciarTarefa(reverListasDaConta(d, o, guardadas));
            co_return;
        }
        if (!eu || bloqueado(d.catalogo)) {
            co_return;
        }
        // Refused credentials will not change by asking again; anything else
        // (no network at launch) is retried on each account-list check.
        if (!eu->ultimaFalhaRecusa_) {
            eu->guardadasPorRetomar_ = guardadas;
        }
    }
    auto leituraConta = obterListasDaConta(eu);
    const std::optional<QList<FonteDaConta>> listas = co_await leituraConta;
    if (!eu) {
        co_return;
    }
    if (!listas || listas->isEmpty()) {
        Q_EMIT eu->semListas();
        co_return;
    }
    if (d.fontes) {
        iniciarTarefa(d.fontes->gravar(converterFontesDaConta(*listas)));
    }
    auto inicio = carregarCatalogo(eu, *listas);
    const bool ok = co_await inicio;
    if (eu && !ok && !bloqueado(d.catalogo)) {
        Q_EMIT eu->semListas();
    }
}

QCoro::Task<std::optional<QList<FonteDaConta>>> ArranqueCatalogo::obterListasDaConta(QPointer<ArranqueCatalogo> eu) {
    std::optional<QList<FonteDaConta>> listas;
    if (!eu || !eu->d_.aparelho) {
        co_return listas;
    }
    // The whole read (preparing the device included) has 6 s; the client
    // outlives the start while a request is on its way.
    eu->clienteConta();
    auto leitura = std::make_shared<std::optional<QList<FonteDaConta>>>();
    auto ler = [](QPointer<ServicoAparelho> aparelho, std::shared_ptr<ClienteConta> cliente,
                  std::shared_ptr<std::optional<QList<FonteDaConta>>> saida) -> QCoro::Task<> {
        auto preparacao = aparelho->preparar();
        co_await preparacao;
        if (!aparelho || !aparelho->idAparelho()) {
            co_return;
        }
        auto pedido = cliente->fontesDaConta(*aparelho->idAparelho());
        *saida = co_await pedido;
    };
    auto tarefa = acompanhar(ler(eu->d_.aparelho, eu->clienteConta_, leitura));
    auto limitada = comLimite(tarefa, eu->escalar(eu->o_.limiteListas), QStringLiteral("listas da conta"));
    try {
        co_await Desfecho::aguardar(limitada);
        listas = *leitura;
    } catch (...) {
        // No device id, the time limit, any failure: no lists, and the check asks again.
    }
    co_return std::as_const(listas);
}


QCoro::Task<> ArranqueCatalogo::verificarListasDaConta(QPointer<ArranqueCatalogo> eu) {
    if (!eu || eu->aVerificarListas_) {
        co_return;
    }
    eu->aVerificarListas_ = true;
    const DependenciasArranqueCatalogo d = eu->d_;
    const OpcoesArranqueCatalogo o = eu->o_;
    auto leitura = obterListasDaConta(eu);
    const std::optional<QList<FonteDaConta>> listas = co_await leitura;
    if (eu && listas && !listas->isEmpty()) {
        // Lists found here start the catalogue; they are not stored on the device.
        eu->temporizadorVerificacao_.stop();
        auto inicio = carregarCatalogo(eu, *listas);
        co_await inicio;
    } else if (eu && eu->guardadasPorRetomar_) {
        // The stored lists failed to start (no network at launch): try them
        // again once their host can be reached, so the device does not wait
        // on the pairing screen for a restart.
        const QList<Fonte> guardadas = *eu->guardadasPorRetomar_;
        bool alcancavel = true;
        if (const std::optional<QString> host = hostDasFontes(guardadas)) {
            if (d.alcancavel) {
                auto sonda = d.alcancavel(*host);
                alcancavel = co_await sonda;
            }
        }
        if (eu && alcancavel) {
            auto inicio = carregarCatalogo(eu, copiarListasLigadas(guardadas));
            const bool ok = co_await inicio;
            if (ok) {
                if (eu) {
                    eu->temporizadorVerificacao_.stop();
                }
                iniciarTarefa(reverListasDaConta(d, o, guardadas));
            } else if (eu && eu->ultimaFalhaRecusa_) {
                eu->guardadasPorRetomar_.reset();
            }
        }
    }
    if (eu) {
        eu->aVerificarListas_ = false;
    }
}


bool ArranqueCatalogo::fonteDeveAtualizar(const Definicoes &definicoes, const QString &id, const QDateTime &agora) {
    if (!definicoes.atualizarFonteAoIniciar(id)) {
        return false;
    }
    qint64 dias = 0;
    switch (definicoes.intervaloDaFonte(id)) {
    case Definicoes::IntervaloAtualizacao::manual: return false;
    case Definicoes::IntervaloAtualizacao::dias1: dias = 1; break;
    case Definicoes::IntervaloAtualizacao::dias3: dias = 3; break;
    case Definicoes::IntervaloAtualizacao::dias7: dias = 7; break;
    case Definicoes::IntervaloAtualizacao::dias14: dias = 14; break;
    }
    const std::optional<QDateTime> ultima = definicoes.ultimaAtualizacaoDaFonte(id);
    if (!ultima) {
        return true;
    }
    return ultima->msecsTo(agora) >= dias * 86'400'000LL;
}


QCoro::Task<bool> ArranqueCatalogo::carregarCatalogo(QPointer<ArranqueCatalogo> eu, QList<FonteDaConta> listas) {
    const DependenciasArranqueCatalogo d = eu->d_;
    const OpcoesArranqueCatalogo o = eu->o_;
    const Relogio &relogio = eu->relogio();
    const qint64 inicio = eu->inicioMs_;
    const auto escalar = [escala = o.escala](std::chrono::milliseconds t) {
        return std::chrono::milliseconds(std::max<qint64>(0, std::llround(double(t.count()) * escala)));
    };

    // 1. The first connection of an account.
    if (d.aparelho && !d.aparelho->temConta() && d.concluirSessao) {
        try {
            auto sessao = d.concluirSessao();
            co_await sessao;
        } catch (...) {
            // The start goes on; the session is settled on a later connection.
            qCInfo(zunaDiagnostico, "DiduZivo: a conta ligada não ficou guardada: %s",
                   qPrintable(textoFalha(std::current_exception())));
        }
        if (!eu) {
            co_return false;
        }
    }
    // 2. and 3. Every list visible or hidden by its switch; the provider's lists known.
    if (d.definicoes) {
        for (const FonteDaConta &l : listas) {
            d.definicoes->definirFonteVisivel(l.id, l.ligada);
        }
    }
    if (d.catalogo && d.aparelho && d.aparelho->idAparelho()) {
        definirListasDoFornecedor(*d.catalogo, *d.aparelho->idAparelho(), listas);
    }
    // 4. The source records, in the lists' order.
    const QList<FonteComCliente> registos = fontesComClientes(converterFontesDaConta(listas), o.clientes);
    QStringList ids;
    for (const FonteComCliente &r : registos) {
        ids.append(r.id);
    }
    // 5. One list: the stored title keys move to that source's form.
    if (listas.size() == 1) {
        const QString fonte = listas.first().id;
        const MigradorChave migrar = &migrarChaveTitulo;
        for (QPointer<ListaFavoritos> lista : {d.favoritos, d.canaisFavoritos}) {
            if (lista) {
                auto migracao = lista->migrarChaves(fonte, migrar);
                co_await migracao;
            }
        }
        if (d.progresso) {
            auto migracao = d.progresso->migrarChaves(fonte, migrar);
            co_await migracao;
        }
        if (d.perfis && d.armazem) {
            const QString atual = d.perfis->perfilAtualId();
            for (const QString &perfil : d.perfis->ids()) {
                if (perfil == atual) {
                    continue;
                }
                migrarChavesFavoritos(*d.armazem, perfil, ListaFavoritos::nomeTitulos,
                                      ListaFavoritos::chaveAntigaTitulos, fonte, migrar);
                migrarChavesFavoritos(*d.armazem, perfil, QStringLiteral("canais_favoritos"), std::nullopt, fonte,
                                      migrar);
                migrarChavesProgresso(*d.armazem, perfil, fonte, migrar);
            }
        }
        if (!eu) {
            co_return false;
        }
    }
    // 7. Due for a refresh when one visible source is.
    const QDateTime agora = relogio.agora();
    bool atualizar = false;
    if (d.definicoes) {
        for (const QString &id : std::as_const(ids)) {
            atualizar = atualizar || (d.definicoes->fonteVisivel(id) && fonteDeveAtualizar(*d.definicoes, id, agora));
        }
    }

    // 8. to 11. The load, raced against the moment something can be shown.
    std::exception_ptr falha;
    try {
        if (!d.catalogo) {
            throw std::logic_error("sem catálogo");
        }
        auto visivel = std::make_shared<Desfecho>();
        // 6. The metadata client of the interface language, which the catalogue keeps.
        OpcoesCargaCatalogo opcoes = opcoesCargaDoArranque(d.catalogo);
        if (!falhaAposSaidaProcesso) {
            opcoes.aoFicarVisivel = [visivel] { visivel->concluir(); };
        }
        auto tarefaCarga = o.carregar ? o.carregar(d.catalogo, registos, d.definicoes, std::move(opcoes))
                                      : zuna::carregarCatalogo(d.catalogo, registos, d.definicoes, std::move(opcoes));
        const std::shared_ptr<Desfecho> carga = acompanhar(std::move(tarefaCarga));
        if (eu) {
            Q_EMIT eu->cargaComecou();
        }
        OpcoesVigia vigia = o.vigia;
        if (!vigia.relogio) {
            vigia.relogio = o.relogio;
        }
        vigia.tique = escalar(vigia.tique);
        const std::shared_ptr<Desfecho> vigiada = vigiarCarregamento(ultimaAtividade, carga, vigia);
        auto corrida = primeiroDe(vigiada, visivel);
        co_await Desfecho::aguardar(corrida);
        if (eu) {
            Q_EMIT eu->cargaParou();
        }
        const bool cargaPrimeiro = vigiada->feito() && (!visivel->feito() || vigiada->ordem() < visivel->ordem());
        if (cargaPrimeiro && vigiada->falha()) {
            std::rethrow_exception(vigiada->falha());
        }
        // 12. The load goes on in the background, for at most 360 s.
        const std::shared_ptr<Desfecho> fundo =
            comLimite(carga, escalar(o.limiteFundo), QStringLiteral("o carregamento em fundo passou do limite"));
        const std::function<void()> voltar = d.voltarALigar;
        if (cargaPrimeiro) {
            // 14. The full load has ended.
            marcarFontesAtualizadas(d.definicoes, d.catalogo, ids, atualizar, relogio.agora());
        } else {
            // 13. Something is on show; with no catalogue of the sources in place
            // yet, wait for the load until 8 s after the start began (the
            // catalogue may have gone meanwhile, when the program is closing).
            const qint64 passados = relogio.agoraMs() - inicio;
            if (passados < o.janelaSaida.count() && d.catalogo && !d.catalogo->ligado()) {
                auto janela = primeiroDe(
                    fundo, aposDuracao(escalar(std::chrono::milliseconds(o.janelaSaida.count() - passados))));
                co_await Desfecho::aguardar(janela);
            }
            // A load that failed while the start still stands is a failed start,
            // not a move to the profile picker with nothing loaded.
            if (eu && fundo->feito() && fundo->falha()) {
                std::rethrow_exception(fundo->falha());
            }
            const QPointer<Definicoes> definicoes = d.definicoes;
            const QPointer<ControladorCatalogo> catalogo = d.catalogo;
            auto aoTerminar = [fundo, definicoes, catalogo, ids, atualizar, voltar, &relogio] {
                if (fundo->falha()) {
                    avisarFalhaAposSaida(fundo->falha(), voltar);
                    return;
                }
                try {
                    marcarFontesAtualizadas(definicoes, catalogo, ids, atualizar, relogio.agora());
                } catch (...) {
                    avisarFalhaAposSaida(std::current_exception(), voltar);
                }
            };
            if (fundo->feito()) {
                aoTerminar();
            } else {
                // Kept by the pending load until it ends (at the latest at the 360 s limit).
                QObject::connect(fundo.get(), &Desfecho::terminou, fundo.get(), aoTerminar,
                                 Qt::SingleShotConnection);
            }
        }
        if (eu && d.mostrarCatalogo) {
            d.mostrarCatalogo();
        }
        co_return true;
    } catch (...) {
        falha = std::current_exception();
    }
    // 15. The failure, as the code view's subtitle.
    if (eu) {
        eu->ultimaFalhaRecusa_ = credenciaisRecusadas(falha);
        Q_EMIT eu->cargaParou();
        if (eu) {
            Q_EMIT eu->falhou(falha);
        }
    }
    co_return false;
}


QCoro::Task<> ArranqueCatalogo::reverListasDaConta(DependenciasArranqueCatalogo d, OpcoesArranqueCatalogo o, QList<Fonte> guardadas) {
    try {
        if (!d.aparelho) {
            co_return;
        }
        auto preparacao = d.aparelho->preparar();
        co_await preparacao;
        if (!d.aparelho || !d.aparelho->idAparelho()) {
            co_return;
        }
        const QString idAparelho = *d.aparelho->idAparelho();
        auto cliente = std::make_shared<ClienteConta>(o.conta);
        auto pedido = cliente->fontesDaConta(idAparelho, std::chrono::milliseconds(std::llround(
                                                                 double(o.limiteListas.count()) * o.escala)));
        const QList<FonteDaConta> listas = co_await pedido;
        if (!d.catalogo) {
            co_return;
        }
        if (listas.isEmpty()) {
            // The catalogue keeps running on the stored lists.
            marcarContaSemListas(*d.catalogo);
            co_return;
        }
        definirListasDoFornecedor(*d.catalogo, idAparelho, listas);
        const QList<Fonte> novas = converterFontesDaConta(listas);
        if (d.fontes) {
            auto gravacao = d.fontes->gravar(novas);
            co_await gravacao;
        }
        if (d.definicoes) {
            for (const FonteDaConta &l : listas) {
                d.definicoes->definirFonteVisivel(l.id, l.ligada);
            }
        }
        if (fontesMudaram(guardadas, novas) && d.catalogo) {
            // Lists added or removed are patched into the catalogue on screen;
            // a list whose server or credentials changed needs a full load.
            const QList<FonteComCliente> registos = fontesComClientes(novas, o.clientes);
            OpcoesCargaCatalogo opcoes = opcoesCargaDoArranque(d.catalogo);
            if (fontesCompativeis(guardadas, novas)) {
                auto decisao = decidirArranque(d.catalogo, registos, d.definicoes, std::move(opcoes));
                co_await decisao;
            } else {
                auto carga = ligarFontes(d.catalogo, registos, d.definicoes, std::move(opcoes));
                co_await carga;
            }
        }
    } catch (...) {
        // Re-reading the account's lists after a start from the stored ones is best effort.
    }
}

} // namespace zuna
