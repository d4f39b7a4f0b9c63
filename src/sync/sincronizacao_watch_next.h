// Keeps a platform's watch-next shelf filled with the current profile's
// continue-watching and next-episode rows, over the native channel
// `diduzivo/watchnext`. It sends only rows whose content changed, removes the
// rows that no longer apply, respects rows the user removed on the platform,
// and clears the shelf when publishing is switched off. A host that answers
// "disponivel" with anything but true (or serves no handler, as this build's)
// leaves it inactive for the whole process: no timer, no listener, no write.
#pragma once

#include "sync/modelos_watch_next.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <chrono>
#include <optional>
#include <vector>

namespace zuna {

class ArmazemPreferencias;
class CanalNativo;
class ControladorCatalogo;
class Definicoes;
class ListaPerfis;
class ProgressoVisualizacao;
class Relogio;

class SincronizacaoWatchNext : public QObject {
    Q_OBJECT
    // True once the host said it has a shelf; the playback settings show the switch only then.
    Q_PROPERTY(bool disponivel READ disponivelAgora NOTIFY disponibilidadeMudou)

public:
    static inline const QString chavePublicados = QStringLiteral("diduzivo.watchnext.publicados");
    static inline const QString chaveRemovidos = QStringLiteral("diduzivo.watchnext.removidos");
    // The per-profile store name under "diduzivo.<perfil>.".
    static inline const QString nomeMeta = QStringLiteral("watchnext.meta");
    static constexpr int maximoLinhas = 10;
    static constexpr std::chrono::milliseconds atrasoPredefinido{3000};

    struct Dependencias {
        ListaPerfis *perfis = nullptr;
        ProgressoVisualizacao *progresso = nullptr;
        ControladorCatalogo *catalogo = nullptr;
        Definicoes *definicoes = nullptr;
        CanalNativo *canal = nullptr;          // diduzivo/watchnext
        ArmazemPreferencias *armazem = nullptr; // the process's store when null
        std::chrono::milliseconds atraso = atrasoPredefinido;
    };

    explicit SincronizacaoWatchNext(Dependencias dependencias, QObject *parent = nullptr);
    ~SincronizacaoWatchNext() override;

    // Started and not yet ended: only then does it take records.
    bool emCurso() const { return emCurso_; }

    // Asks the host once whether it has a shelf; only then it listens to the
    // four stores and schedules a first pass.
    QCoro::Task<> iniciar();
    // Stops listening and cancels the pending pass.
    void terminar();

    std::optional<bool> disponivel() const { return disponivel_; }
    bool disponivelAgora() const { return disponivel_.value_or(false); }
    // Publishing is switched on and the panels did not refuse the account.
    bool podePublicar() const;
    bool passagemEmCurso() const { return passagemEmCurso_; }
    bool passagemAgendada() const { return temporizador_.isActive(); }

    // A pass some time after the last change (a burst of changes gives one).
    void agendar();
    // One pass now; a pass asked for while one runs comes one delay after it.
    QCoro::Task<> sincronizarAgora();
    // Empties the shelf (sign-out). The saved published state stays as it was.
    QCoro::Task<> limpar();
    // Takes one row off the shelf (a deep link to a title that is gone).
    QCoro::Task<> remover(QString id);
    // What the player learnt about a title, kept for the rows of the profile it plays for.
    QCoro::Task<> registarVisualizacao(QString idTitulo, MetaWatchNext meta);

    // The rows of a profile from the progress store, the catalogue and the
    // metadata, newest engagement first, at most ten.
    std::vector<ItemWatchNext> montarLinhas(const QString &perfil, const QSet<QString> &removidos,
                                            const MapaMetaWatchNext &meta) const;

Q_SIGNALS:
    void disponibilidadeMudou();

private:
    // The host's answer; none when it has no handler or reports a failure.
    QCoro::Task<std::optional<QVariant>> invocar(QString metodo, QVariant argumento = {});
    QCoro::Task<> executarPassagem();
    QCoro::Task<QSet<QString>> removidosPeloUtilizador();
    // The profile whose progress the store holds: "p1" before any load, none while one runs.
    std::optional<QString> perfilDoProgresso() const;
    ArmazemPreferencias &armazem() const;
    bool ativo() const { return disponivel_ == true; }

    Dependencias d_;
    std::optional<bool> disponivel_;
    bool pedidoDisponivel_ = false;
    bool aOuvir_ = false;
    bool emCurso_ = false;
    bool passagemEmCurso_ = false;
    bool repetir_ = false;
    QTimer temporizador_;
};

} // namespace zuna
