// Links of the scheme `zunavista` ("zunavista://abrir?tipo=titulo&id=…&perfil=…")
// turned into navigation for the right profile. A link waits while the user is
// on an onboarding, update or lock screen or the catalogue still loads, for at
// most 120 s; on the profile picker it chooses the link's profile.
#pragma once

#include "core/relogio.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <optional>

namespace zuna {

class CanalNativo;
class ControladorCatalogo;
class ListaPerfis;
class Roteador;

struct LigacaoProfunda {
    QString tipo; // titulo, episodio or serie
    QString id;   // the title (the series for episodio and serie)
    std::optional<QString> ep;
    QString perfil;
    qint64 recebidaMs = 0;
    bool operator==(const LigacaoProfunda &) const = default;
};

// None unless the text is a complete link of one of the three kinds.
std::optional<LigacaoProfunda> lerLigacaoProfunda(const std::optional<QString> &texto, const Relogio &relogio);

class GestorLigacoesProfundas : public QObject {
    Q_OBJECT
public:
    // Runs an action once `ms` milliseconds have passed.
    using Agendar = std::function<void(int ms, std::function<void()>)>;

    struct Dependencias {
        Roteador *roteador = nullptr;
        ListaPerfis *perfis = nullptr;
        ControladorCatalogo *catalogo = nullptr;
        CanalNativo *canal = nullptr; // diduzivo/deeplink
        const Relogio *relogio = nullptr;
        // The cloud synchronisation's record of the profile in use, when it exists.
        std::function<void(const QString &perfil)> definirPerfilEmUso;
        // The watch-next publisher's removal of a row, when it exists.
        std::function<void(const QString &id)> removerWatchNext;
        Agendar agendar; // defaults to a timer
    };

    static constexpr qint64 validadeMs = 120'000;
    static constexpr int esperaSelecaoPerfilMs = 600;

    explicit GestorLigacoesProfundas(Dependencias dependencias, QObject *parent = nullptr);
    ~GestorLigacoesProfundas() override;

    QCoro::Task<> iniciar();
    void terminar();
    void receber(const std::optional<QString> &texto);
    void processarPendente();
    static QString caminhoDestino(const LigacaoProfunda &ligacao);

    const std::optional<LigacaoProfunda> &pendente() const { return pendente_; }
    bool selecaoEmCurso() const { return selecaoEmCurso_; }

private:
    void selecionarPerfil();
    const Relogio &relogio() const { return d_.relogio ? *d_.relogio : Relogio::sistema(); }

    Dependencias d_;
    std::optional<LigacaoProfunda> pendente_;
    quint64 numeroPendente_ = 0;
    bool selecaoEmCurso_ = false;
    bool iniciado_ = false;
};

} // namespace zuna
