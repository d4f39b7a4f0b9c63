// Follows the current profile: when the user switches, every per-profile store
// moves to the new profile, the preferences of deleted profiles go, and once
// the stores the account sync reads have loaded, the switch is announced.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>

namespace zuna {

class ArmazemPorPerfil;
class ArmazemPreferencias;
class Definicoes;
class HistoricoCanais;
class HistoricoSorteio;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class MemoriaFaixasSerie;
class PreferenciasOrdemVod;
class ProgressoVisualizacao;
class SinaisGosto;

// The per-profile stores of the process; any may be absent.
struct ArmazensPerfil {
    MemoriaFaixasSerie *faixasSerie = nullptr;
    PreferenciasOrdemVod *ordemVod = nullptr;
    ListaFavoritos *favoritos = nullptr;
    ProgressoVisualizacao *progresso = nullptr;
    ListaFavoritos *canaisFavoritos = nullptr;
    SinaisGosto *sinais = nullptr;
    ListaEspera *listaEspera = nullptr;
    HistoricoCanais *historicoCanais = nullptr;
    // Not per profile on disk, but a switch starts it afresh.
    HistoricoSorteio *sorteio = nullptr;

    std::array<ArmazemPorPerfil *, 8> todos() const;
};

class TrocaPerfil : public QObject {
    Q_OBJECT
public:
    TrocaPerfil(ListaPerfis *perfis, Definicoes *definicoes, ArmazemPreferencias &preferencias,
                ArmazensPerfil armazens, QObject *parent = nullptr);

    // Loads the current profile into the stores start-up did not load, and
    // follows the profile list from then on.
    void iniciar();
    // Stops following: a switch still loading announces nothing.
    void terminar();

    QString perfilAtual() const { return perfilAtual_; }
    const ArmazensPerfil &armazens() const { return armazens_; }
    // Sign-out moves every store to the placeholder profile: the list's reset
    // then finds no deleted profile, and the next profile chosen is a switch.
    void esquecerPerfis(const QString &perfilAtual);

Q_SIGNALS:
    // The six loads of a switch have ended for `perfil` (still current).
    void perfilCarregado(const QString &perfil);

private:
    void aoMudarPerfil();
    void removerPerfisApagados();
    QCoro::Task<> carregarPerfilNovo(QString perfil);

    ListaPerfis *perfis_;
    Definicoes *definicoes_;
    ArmazemPreferencias &preferencias_;
    ArmazensPerfil armazens_;
    QString perfilAtual_;
    QSet<QString> perfisConhecidos_;
    bool ativa_ = false;
};

} // namespace zuna
