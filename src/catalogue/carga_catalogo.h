// The catalogue load: its build from the sources (connect, gather, group,
// convert) in the phases the screens show, under the controller's generation
// rule, publishing its progress.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

#include "core/tarefas.h"

#include <QCoroTask>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

namespace zuna {

// What the base layer of a catalogue is made of, built from the listings of a
// load's sources.
struct CatalogoBase {
    std::vector<TituloPtr> titulos;
    ListaCanais canais;
    QList<ListagemFontePtr> listagens;
    qsizetype gruposFilmes = 0;
    qsizetype gruposSeries = 0;
};

// Gathers the accepted sources' listings (fresh first, cached through
// `lerGuardada` when given), keeps existing titles on their ids, groups the
// channels and converts the film and series groups into titles (films first).
// Pauses for a turn of the event loop every few milliseconds.
QCoro::Task<CatalogoBase> construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                                                std::function<bool(const QString &)> aceitar,
                                                ClientesPorFonte clientes, std::vector<TituloPtr> titulosAtuais,
                                                LerListagemGuardada lerGuardada = {});

// The phases a load shows.
enum class FaseCarga { aLigar, aCarregarCanais, aCarregarFilmesESeries, aAfinar };
QString nomeFaseCarga(FaseCarga fase);

// What the load reads and writes of the catalogue controller: its generation,
// its flags, its installed catalogue and its connection state. Every write is
// followed by the generation rule: a load that no longer holds the newest
// generation changes nothing.
class AlvoCarga {
public:
    virtual ~AlvoCarga() = default;
    // False once the controller is gone: the load then only ends.
    virtual bool vivo() const = 0;
    virtual quint64 geracao() const = 0;
    // Raises the generation by 1 and returns it; the new load owns the state.
    virtual quint64 novaGeracao() = 0;
    // Completed when the load that stored it ends, however it ends.
    virtual void definirCargaAtual(std::shared_ptr<Conclusao> conclusao) = 0;
    virtual void definirACarregar(bool valor) = 0;
    virtual void definirARestaurar(bool valor) = 0;
    virtual void definirFase(std::optional<FaseCarga> fase) = 0;
    virtual void definirHomeRapidaVisivel(bool visivel) = 0;
    virtual void notificar() = 0;
    virtual std::vector<TituloPtr> titulosAtuais() const = 0;
    virtual void aplicarCatalogo(std::vector<TituloPtr> titulos, ListaCanais canais) = 0;
    virtual void definirFontes(ClientesPorFonte clientes, QHash<QString, QString> nomes, QString chaveConta) = 0;
    virtual void definirListagens(QList<ListagemFontePtr> listagens, QSet<QString> frescas) = 0;
    // The expiry decision's outcome (lock, expired sources, warnings); no notify.
    virtual void aplicarExpiracao(const DecisaoExpiracao &decisao) = 0;
    virtual void definirContaLigada(std::optional<InfoContaPainel> info, QDateTime ligadoEm) = 0;
    virtual ExpiracaoSubscricoes &expiracoes() = 0;
    virtual ListasDoFornecedor *listasDoFornecedor() = 0;
};

struct OpcoesCargaCatalogo {
    // Run once the catalogue can be shown (the base layer is installed).
    std::function<void()> aoFicarVisivel;
    bool ignorarCache = false;
    std::optional<QString> fonteForcada;
    // Whether the settings show a source (none: every source).
    std::function<bool(const QString &)> fonteVisivel;
    OpcoesLigacao ligacao;
    // Reads one source's cached listing for sources that gave no fresh one.
    LerListagemGuardada lerListagemGuardada;
    // The refinement pass, started without waiting once the base layer is in.
    std::function<void(quint64 geracao)> afinar;
    // Writes the account record of the key ("conta_ultima:").
    std::function<void(const QString &chaveConta, const InfoContaPainel &info)> guardarContaUltima;
    // The time source of the expiry decision.
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };
};

// The account key: every given source's id (hidden ones included), sorted, joined by "+".
QString chaveContaDasFontes(const QList<FonteComCliente> &fontes);

// The load from the sources: connect (`aCarregarCanais`), expiry, account
// record, gather and group (`aCarregarFilmesESeries`), install. Fails with the
// no-source-usable `XtreamException` when every source that took part failed.
// A load superseded by a newer one stops at its next check without writing.
QCoro::Task<> executarCargaCatalogo(std::shared_ptr<AlvoCarga> alvo, QList<FonteComCliente> fontes, OpcoesCargaCatalogo opcoes);

} // namespace zuna
