// The device's viewer profiles, the current profile and the list's update time,
// kept under the device-level keys `diduzivo.perfis`, `diduzivo.perfil.atual`
// and `diduzivo.perfis.atualizado_em`. The current profile decides whose data
// the per-profile stores hold.
#pragma once

#include "profiles/perfil.h"
#include "core/fila_gravacoes.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;

class ListaPerfis : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString perfilAtualId READ perfilAtualId NOTIFY mudou)
    Q_PROPERTY(int contagem READ contagem NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *modelo READ modelo CONSTANT)

public:
    // `nomePredefinido`: the localised name of the default profile, read once
    // in the language settled at start-up.
    ListaPerfis(ArmazemPreferencias &armazem, QString nomePredefinido, const Relogio &relogio,
                QObject *parent = nullptr);
    ListaPerfis(ArmazemPreferencias &armazem, QString nomePredefinido, QObject *parent = nullptr);

    static inline const QString chavePerfis = QStringLiteral("diduzivo.perfis");
    static inline const QString chaveAtual = QStringLiteral("diduzivo.perfil.atual");
    static inline const QString chaveAtualizadoEm = QStringLiteral("diduzivo.perfis.atualizado_em");

    QString nomePredefinido() const { return nomePredefinido_; }
    QList<Perfil> perfisOrdenados() const { return perfis_; }
    std::optional<Perfil> perfilPorId(const QString &id) const;
    std::optional<Perfil> perfilAtual() const { return perfilAtual_; }
    QString perfilAtualId() const { return perfilAtual_ ? perfilAtual_->id : QString(); }
    // Epoch milliseconds of the last change, none when unknown.
    std::optional<qint64> atualizadoEm() const { return atualizadoEm_; }
    bool carregado() const { return carregado_; }
    int contagem() const { return static_cast<int>(perfis_.size()); }
    QStringList ids() const;
    // The profiles as a list model for the screens.
    QAbstractItemModel *modelo() const { return modelo_; }

    // Reads the three keys, once per process.
    QCoro::Task<> carregar();

    Q_INVOKABLE void escolher(const QString &id);
    // False, with nothing changed, for a profile whose id is refused (idPerfilValido).
    bool adicionar(const Perfil &perfil);
    void atualizar(const Perfil &perfil);
    Q_INVOKABLE bool remover(const QString &id);
    Q_INVOKABLE QString novoId() const;
    void reiniciar();
    // Back to the single default profile, the three keys removed (sign-out).
    QCoro::Task<> repor();
    QCoro::Task<> guardar();
    QString paraJsonTexto() const;
    // Takes a later cloud copy; an unreadable or empty copy changes nothing.
    QCoro::Task<> aplicarRemoto(QString texto, qint64 tempoMs);

Q_SIGNALS:
    void mudou();
    // The user deleted this profile (after `mudou`). A profile that only
    // disappears with a copy from the account, or with a reset, is not reported.
    void perfilApagado(const QString &id);

private:
    void carimbar();
    void guardarSemEsperar();

    ArmazemPreferencias &armazem_;
    QString nomePredefinido_;
    const Relogio &relogio_;
    QList<Perfil> perfis_;
    std::optional<Perfil> perfilAtual_;
    std::optional<qint64> atualizadoEm_;
    bool carregado_ = false;
    FilaGravacoes fila_;
    QAbstractItemModel *modelo_ = nullptr;
};

// The profile list in a JSON text; throws ErroLeituraValor when any record is unreadable.
QList<Perfil> lerListaPerfis(const QString &texto);

// Removes every key under "diduzivo.<id>." and returns how many went. An id
// refused by idPerfilValido removes nothing: it could name device-level keys.
int apagarPreferenciasPerfil(ArmazemPreferencias &armazem, const QString &id);

// Removes the two keys older versions kept per series.
void removerChavesAntigas(ArmazemPreferencias &armazem);

} // namespace zuna
