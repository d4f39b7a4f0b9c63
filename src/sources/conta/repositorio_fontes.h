// The device's own source list, kept under one preference key with every
// password and M3U address sealed; also moves the single-panel keys of older
// installations into it. It holds nothing in memory: every call goes to the
// preference store.
#pragma once

#include "sources/fonte.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

namespace zuna {

class ArmazemPreferencias;
class ProtecaoDados;

namespace chavesFontes {
inline constexpr const char *listas = "diduzivo.xtream.listas";
inline constexpr const char *hostAntigo = "diduzivo.xtream.host";
inline constexpr const char *userAntigo = "diduzivo.xtream.user";
inline constexpr const char *passAntiga = "diduzivo.xtream.pass";
inline constexpr const char *afinarAntigo = "diduzivo.xtream.afinar";
} // namespace chavesFontes

class RepositorioFontes : public QObject {
    Q_OBJECT
public:
    // `protecao` seals and opens the secrets (the process's key when none is given).
    explicit RepositorioFontes(ArmazemPreferencias &armazem, ProtecaoDados *protecao = nullptr,
                               QObject *parent = nullptr);

    // Never fails: an unreadable value gives an empty list. A secret sealed under
    // a key this process does not hold reads as missing (`passwordEmFalta`),
    // never as the sealed text itself.
    QCoro::Task<QList<Fonte>> ler();
    // Replaces the stored list; a store failure passes to the caller. A source
    // flagged `passwordEmFalta` keeps its stored sealed secrets (or stays
    // flagged) until it is written with the newly typed password or address.
    QCoro::Task<> gravar(QList<Fonte> fontes);
    QCoro::Task<> apagar();

    // The synchronous forms the tasks wrap.
    QList<Fonte> lerAgora();
    void gravarAgora(const QList<Fonte> &fontes);

private:
    ArmazemPreferencias &armazem_;
    ProtecaoDados &protecao_;
};

} // namespace zuna
