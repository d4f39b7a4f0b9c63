// What every per-profile store shares: keys under "diduzivo.<perfil>.<nome>"
// with an optional update-time companion, an old key the first profile still
// reads, its own write queue, the profile load that a newer load overtakes,
// the queued save and the cloud copy. Each store adds its data and operations.
#pragma once

#include "core/fila_gravacoes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;

class ArmazemPorPerfil : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString perfil READ perfilTexto NOTIFY mudou)

public:
    // What the store does with its update-time companion key.
    enum class Companheira {
        nenhuma,          // no update time (not synchronised)
        lerApenas,        // read when stored; none otherwise
        carimbarSeAusente // read when stored; data without one gets "now", written back at load
    };

    struct Configuracao {
        QString nome;
        std::optional<QString> chaveAntiga;
        Companheira companheira = Companheira::lerApenas;
    };

    ArmazemPorPerfil(ArmazemPreferencias &armazem, Configuracao configuracao, const Relogio &relogio,
                     QObject *parent);

    const Configuracao &configuracao() const { return configuracao_; }
    std::optional<QString> perfil() const { return perfil_; }
    QString perfilTexto() const { return perfil_.value_or(QString()); }
    std::optional<QString> perfilCarregado() const { return perfilCarregado_; }
    // Epoch milliseconds of the last change; none when unknown.
    std::optional<qint64> atualizadoEm() const { return atualizadoEm_; }

    // The data key of the store's profile ("p1" before the first load).
    QString chaveDados() const;
    QString chaveAtualizacao() const;

    // Switches to `perfil`: waits for the queued writes, then reads. A load
    // overtaken by a newer one ends without touching the store.
    QCoro::Task<> carregarPerfil(QString perfil);
    // Queues the write of the data (and the companion); keys and values are
    // taken now, so a save queued before a profile switch writes the old profile.
    QCoro::Task<> guardar();
    // A cloud copy: read in full or ignored; then replaces the data, takes
    // `tempoMs` as the update time, notifies and saves.
    QCoro::Task<> aplicarRemoto(QString texto, qint64 tempoMs);
    // Stamps now, notifies and starts a save.
    void registarAlteracao();

    virtual QString paraJsonTexto() const = 0;

    FilaGravacoes &fila() { return fila_; }

Q_SIGNALS:
    void mudou();

protected:
    // Empties the data (start of every load).
    virtual void esvaziar() = 0;
    // Replaces the data with the value in `texto`, or throws (ErroLeituraValor,
    // ErroTipoPreferencia…) leaving the data as it was.
    virtual void lerDados(const QString &texto) = 0;
    virtual void aposCopiaRemota() {}

    void carimbar();
    void guardarSemEsperar();
    const Relogio &relogio() const { return relogio_; }
    ArmazemPreferencias &armazem() const { return armazem_; }

private:
    ArmazemPreferencias &armazem_;
    Configuracao configuracao_;
    const Relogio &relogio_;
    std::optional<QString> perfil_;
    std::optional<QString> perfilCarregado_;
    std::optional<qint64> atualizadoEm_;
    FilaGravacoes fila_;
};

} // namespace zuna
