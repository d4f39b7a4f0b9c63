// The connect step of a catalogue load: every source's account and lists at
// once, summarised across sources; then the decision whether the user's IPTV
// subscriptions have expired (the lock) or only some lists (warnings).
#pragma once

#include "catalogue/controlador_catalogo.h"
#include "sources/fonte.h"
#include "catalogue/listagem_fonte.h"
#include "sources/conta/estado_conta_painel.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/carga_fonte.h"
#include "sources/xtream/cliente_xtream.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

struct OpcoesClientesFonte {
    OpcoesClienteXtream xtream;
    OpcoesClienteM3u m3u;
};

// An M3U client when the source has an M3U address, else a panel client.
std::shared_ptr<ClienteFonte> criarClienteFonte(const Fonte &fonte, const OpcoesClientesFonte &opcoes = {});
QList<FonteComCliente> fontesComClientes(const QList<Fonte> &fontes, const OpcoesClientesFonte &opcoes = {});

// Refusal infos by source id (the info a refusal carried, when it carried one).
using RecusasPorFonte = QList<QPair<QString, std::optional<InfoContaPainel>>>;

struct ResumoLigacao {
    std::optional<InfoContaPainel> primeiraInfo;
    InfosPorFonte infos;
    QStringList idsCarregados;
    QHash<QString, ListagemFontePtr> listagensFrescas;
    RecusasPorFonte recusas;
    // Entries the fresh listings left out because they could not be read
    // (also of listings `OpcoesLigacao::aoListar` let go).
    qsizetype entradasIgnoradas = 0;
    bool todasFalharam = false;
    bool todasRecusaram = false;
};

struct OpcoesLigacao {
    FiltroFontes filtro;
    // The pause before a refused account is asked once more (8 s for real).
    EsperaAssincrona esperar = esperarTempoReal;
    // Each source is asked once the one before it is done, so only one
    // source's reply and lists are in memory at a time.
    bool umaFonteDeCadaVez = false;
    // Given each fresh listing as it is built; what it gives back is what the
    // summary keeps (none: the listing goes at once).
    std::function<QCoro::Task<ListagemFontePtr>(ListagemFontePtr)> aoListar;
    // Given each fresh source's live lists as soon as they are read, before
    // its listing is built: a listing of those alone, with no films or series.
    std::function<void(const ListagemFontePtr &)> aoLerCanais;
    // The sums of the replies a source's stored listing was read from (empty:
    // none). A panel that gives the same replies is not read: `aoIgual` is
    // told instead of `aoListar`, and gives the entries that listing left out.
    std::function<QCoro::Task<QString>(QString idFonte)> somasGuardadas;
    std::function<qsizetype(const QString &idFonte)> aoIgual;
};

// Starts every source's job at once (or one after another) and waits for all;
// failures come back as results, so this never fails.
QCoro::Task<ResumoLigacao> ligarFontesEListar(QList<FonteComCliente> fontes, OpcoesLigacao opcoes = {});

enum class MotivoBloqueio { subscricaoExpirada };

struct EstadoBloqueio {
    MotivoBloqueio motivo = MotivoBloqueio::subscricaoExpirada;
    std::optional<QDateTime> expiraEm;
    QStringList listas;
    bool operator==(const EstadoBloqueio &) const = default;
};

// List name to expiry (none when unknown), in the order the lists were met.
using AvisosExpiracao = QList<QPair<QString, std::optional<QDateTime>>>;

struct DecisaoExpiracao {
    // False: nothing answered, nothing to decide; the caller changes nothing.
    bool avaliada = false;
    std::optional<EstadoBloqueio> bloqueio;
    QList<FonteComCliente> fontesExpiradas;
    AvisosExpiracao avisosExpiracao;
};

// Loads the stored expiry dates, decides which refused lists have expired,
// stores the dates of the lists that answered and hands them to the provider
// report (not awaited). The lock is set only when every source was refused and
// every refusal is an expired list.
QCoro::Task<DecisaoExpiracao> decidirExpiracao(InfosPorFonte infos, QList<FonteComCliente> fontes,
                                               RecusasPorFonte recusas, bool todasRecusaram,
                                               ExpiracaoSubscricoes &expiracoes,
                                               ListasDoFornecedor *fornecedor, QDateTime agora);

} // namespace zuna
