// Keeps the profiles, the current profile's stores and the category choices the
// same on every device of the account through the account service's `cloud-sync`:
// a pass sends each section with the time of its last local change, and a copy
// from the account replaces the local one only when it is strictly later.
// Between passes it tells the service which profile is shown here, and learns
// which ones the other devices show. One per process, created by the root state.
#pragma once

#include "account/modelos_sincronizacao.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace zuna {

class ArmazemPorPerfil;
class ClienteConta;
class ControladorCatalogo;
class Definicoes;
class HistoricoCanais;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class ProgressoVisualizacao;
class Relogio;
class ServicoAparelho;
class SinaisGosto;

// {"canal": [...], "filme": [...], "serie": [...]}: the hidden categories, each list sorted.
QString categoriasEscolhidasJson(const Definicoes &definicoes);
// Per source id, in the order the sources are first met (channels, then titles),
// the category texts its channels, films and series carry, sorted and without
// repeats; "{}" when there are none.
QString categoriasConhecidasJson(const ControladorCatalogo &catalogo);

class SincronizacaoNuvem : public QObject {
    Q_OBJECT
    // The profile ids the account's other devices show.
    Q_PROPERTY(QStringList perfisEmUso READ idsPerfisEmUso NOTIFY mudou)
    Q_PROPERTY(bool ocupada READ ocupada NOTIFY mudou)

public:
    struct Dependencias {
        ServicoAparelho *aparelho = nullptr;
        ListaPerfis *perfis = nullptr;
        Definicoes *definicoes = nullptr;
        ControladorCatalogo *catalogo = nullptr;
        // The current profile's synchronised stores.
        ListaFavoritos *favoritos = nullptr;
        ListaFavoritos *canaisFavoritos = nullptr;
        ProgressoVisualizacao *progresso = nullptr;
        SinaisGosto *sinais = nullptr;
        ListaEspera *listaEspera = nullptr;
        HistoricoCanais *historicoCanais = nullptr;
        // None: a client of its own, from the configuration.
        std::unique_ptr<ClienteConta> cliente;
        // None: the wall clock.
        const Relogio *relogio = nullptr;
        // Follow the application being shown and hidden.
        bool ouvirAplicacao = true;
    };

    // Showing the application again runs a pass when the last one is this old.
    static constexpr std::chrono::seconds idadePassagemAoMostrar{120};
    // How long the first connection of an account waits for its pass.
    static constexpr std::chrono::milliseconds limitePrimeiraPassagem{8000};

    explicit SincronizacaoNuvem(Dependencias dependencias, QObject *parent = nullptr);
    ~SincronizacaoNuvem() override;

    // One pass; during a pass only asks for one more after it. Never raises.
    QCoro::Task<> sincronizar();
    // One pass, waited for at most `limite`. Never raises.
    QCoro::Task<> sincronizarComLimite(std::chrono::milliseconds limite = limitePrimeiraPassagem);
    // Tells the service which profile is shown here. Never raises.
    QCoro::Task<> enviarPresenca();
    // The profile shown here (none: the picker is open), then a presence update.
    QCoro::Task<> definirPerfilEmUso(std::optional<QString> perfil);
    // For QML: an empty id means none.
    Q_INVOKABLE void indicarPerfilEmUso(const QString &perfil);
    // Empty sections for a profile the user deleted, so the other devices drop
    // its data too. Never raises.
    QCoro::Task<> limparPerfilRemoto(QString perfil);
    // The application was shown (true) or hidden (false).
    void aoMudarVisibilidade(bool visivel);
    // Follows the main window: minimised is hidden, brought back is shown. On a
    // desktop the application's own state only tells of focus, never of being
    // hidden. A window hidden for good (closing) changes nothing.
    void seguirJanela(QWindow *janela);

    // Sign-out, first step: no new pass or presence update starts, and the
    // replies of those already sent are dropped, so nothing of the account left
    // is written back.
    void suspender();
    // Sign-out, last step: triggers start passes again.
    void retomar();
    // Sign-out: forgets the profiles in use, the profile shown here, the
    // categories last offered and the last pass, and notifies.
    void repor();

    QList<PerfilEmUso> perfisEmUso() const { return perfisEmUso_; }
    QStringList idsPerfisEmUso() const;
    Q_INVOKABLE bool emUsoNoutroAparelho(const QString &perfil) const;
    std::optional<QString> perfilEmUso() const { return perfilEmUso_; }
    bool visivel() const { return visivel_; }
    bool ocupada() const { return ocupada_; }
    bool suspensa() const { return suspensa_; }
    // Epoch milliseconds when the last pass's reply arrived.
    std::optional<qint64> ultimaPassagem() const { return ultimaPassagem_; }

Q_SIGNALS:
    void mudou();

private:
    struct Seccao {
        const char *sufixo;
        ArmazemPorPerfil *armazem;
    };

    void aoMudarPerfis();
    void aoMudarCatalogo();
    void aoMudarDefinicoes();
    QCoro::Task<> executarPassagem(int epoca);
    QCoro::Task<> aplicarItem(ItemSincronizacao item, std::optional<QString> perfil, int epoca);
    std::optional<QString> perfilEnviado() const;
    std::optional<QString> idAparelho() const;
    bool valida(int epoca) const { return epoca == epoca_; }

    QPointer<ServicoAparelho> aparelho_;
    QPointer<ListaPerfis> perfis_;
    QPointer<Definicoes> definicoes_;
    QPointer<ControladorCatalogo> catalogo_;
    std::vector<Seccao> seccoes_;
    std::unique_ptr<ClienteConta> cliente_;
    const Relogio &relogio_;

    int ultimaRevisaoDefinicoes_ = 0;
    int ultimaRevisaoCatalogo_ = 0;
    std::optional<int> revisaoConhecidas_;
    std::optional<QString> textoConhecidas_;
    std::optional<qint64> ultimaPassagem_;
    std::optional<QString> perfilEmUso_;
    bool visivel_ = true;
    QList<PerfilEmUso> perfisEmUso_;
    bool aplicandoCategorias_ = false;
    bool ocupada_ = false;
    bool repetir_ = false;
    bool suspensa_ = false;
    // Raised by every sign-out: work begun under an older value is dropped.
    int epoca_ = 0;
};

} // namespace zuna
