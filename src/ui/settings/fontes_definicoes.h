// What the sources page and the page of one source share: the counts and
// status lines of a source, the "how long ago" text, the categories a source
// lists and hides, and the on/off flow that asks the account first and only
// then changes the device.
#pragma once

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace zuna {

class AppLocalizations;
class ClienteConta;
class MensagensQml;
class Relogio;
class ServicoAparelho;

// What an action of a sources page works with. Everything may go away while it
// runs: each step checks what it needs.
struct Q_DECL_EXPORT ContextoFontes {
    QPointer<ControladorCatalogo> catalogo;
    QPointer<Definicoes> definicoes;
    QPointer<ServicoAparelho> aparelho;
    QPointer<MensagensQml> mensagens;
    // The page's transient notice; it does nothing once the page is gone.
    std::function<void(const QString &)> avisar;
    // None: the system clock.
    const Relogio *relogio = nullptr;
    // The account client of one switch (none: one from the configuration).
    std::function<std::unique_ptr<ClienteConta>()> criarClienteConta;
    OpcoesCargaCatalogo opcoesCarga;

    QDateTime agora() const;
    void aviso(const std::function<QString(const AppLocalizations &)> &texto) const;
};

// Every source of the name map with its channels, films and series; a title
// grouped from several sources counts for the source of its id.
Q_DECL_EXPORT QHash<QString, ContagemFonte> contagensPorFonte(ControladorCatalogo &catalogo);
// A count with the locale's digit grouping.
Q_DECL_EXPORT QString formatarContagem(const AppLocalizations &m, qint64 n);
// "just now", "12 min ago", "5 h ago", "3 d ago".
Q_DECL_EXPORT QString descreverHaQuantoTempo(const AppLocalizations &m, const QDateTime &instante,
                                             const QDateTime &agora);
// Kind · state (switched off, or the counts) · refreshed how long ago.
Q_DECL_EXPORT QString descreverEstadoFonte(const AppLocalizations &m, const Definicoes &definicoes,
                                           const QString &idFonte, const ContagemFonte &contagem, bool m3u,
                                           const QDateTime &agora);
// The line of a source being refreshed: the phase of the catalogue's load.
Q_DECL_EXPORT QString descreverCarregamentoFonte(const AppLocalizations &m, const ControladorCatalogo &catalogo);

// Switches a source on or off for the account, then for this device. The last
// source that is on is never switched off, also when several switch-offs are
// asked for at once (those under way count as done).
Q_DECL_EXPORT QCoro::Task<> alternarFonte(ContextoFontes contexto, QString idFonte);
// Brings a source that was just switched on into the catalogue and says how it went.
Q_DECL_EXPORT QCoro::Task<> ativarFonteComAviso(ContextoFontes contexto, QString idFonte);

// Labels of the per-source refresh intervals, in declaration order.
Q_DECL_EXPORT QList<std::pair<IntervaloAtualizacao, QString>> rotulosIntervaloAtualizacao(const AppLocalizations &m);
Q_DECL_EXPORT QString rotuloIntervaloAtualizacao(const AppLocalizations &m, IntervaloAtualizacao intervalo);
// The category names of one kind hidden for the source.
Q_DECL_EXPORT QSet<QString> categoriasEscondidasDaFonte(const Definicoes &definicoes, Definicoes::TipoCategoria tipo,
                                                       const QString &idFonte);
// "4 hidden", or "All visible".
Q_DECL_EXPORT QString descreverCategoriasEscondidas(const AppLocalizations &m, const Definicoes &definicoes,
                                                   const QString &idFonte);
// The source's categories of one kind, each once, in plain text order.
Q_DECL_EXPORT QStringList categoriasDaFonte(ControladorCatalogo &catalogo, const QString &idFonte,
                                            Definicoes::TipoCategoria tipo);

} // namespace zuna
