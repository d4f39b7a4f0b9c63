// What a profile has watched: how far into each film, episode and series, the
// titles seen, touched recently, given up early, and the series finished with
// their episodes. Rules: positions count only for titles of 120 s or more; a
// give-up is below 8 %; 95 % counts as finished.
#pragma once

#include "profiles/armazem_por_perfil.h"
#include "profiles/conjunto_ordenado.h"
#include "profiles/lista_favoritos.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <chrono>
#include <functional>

namespace zuna {

enum class EstadoVisto { nenhum, continuar, visto };

// The stored record of one profile's progress.
struct DadosProgresso {
    QMap<QString, double> progresso;
    ConjuntoOrdenado vistos;
    QStringList recentes;
    QMap<QString, qint64> tocadoEm; // epoch milliseconds
    ConjuntoOrdenado abandonados;
    QMap<QString, ConjuntoOrdenado> fechadas;

    // Throws ErroLeituraValor unless `progresso`, `vistos` and `recentes` are
    // there and every field has its shape.
    static DadosProgresso deJson(const QString &texto);
    QString paraJsonTexto() const;
    // Every id through `mapa`; true when any came out different. In the maps
    // the entry met last wins when two ids meet.
    bool renomear(const std::function<QString(const QString &)> &mapa);
};

class ProgressoVisualizacao : public ArmazemPorPerfil {
    Q_OBJECT
    Q_PROPERTY(int revisao READ revisao NOTIFY mudou)

public:
    static inline const QString nome = QStringLiteral("progresso");
    static inline const QString chaveAntiga = QStringLiteral("diduzivo.progresso");
    static constexpr std::chrono::seconds duracaoMinima{120};
    static constexpr double limiteAbandono = 0.08;
    static constexpr double limiteTerminado = 0.95;

    ProgressoVisualizacao(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    // Called with a title id when it becomes seen (the title favourites' remover).
    void definirRemoverDosFavoritos(std::function<void(const QString &)> remover) {
        removerDosFavoritos_ = std::move(remover);
    }

    Q_INVOKABLE double fracaoVista(const QString &id) const { return d_.progresso.value(id, 0.0); }
    Q_INVOKABLE bool foiVisto(const QString &id) const { return d_.vistos.contem(id); }
    EstadoVisto estadoVisto(const QString &id) const;
    std::optional<qint64> tocadoEm(const QString &id) const;
    Q_INVOKABLE bool marcadoNovo(const QString &id) const { return novos_.contains(id); }
    QStringList emCurso() const;
    QStringList vistosRecentes() const;
    bool episodioTerminado(const QString &id) const { return fracaoVista(id) >= limiteTerminado; }
    int revisao() const { return revisao_; }
    QStringList recentes() const { return d_.recentes; }
    QStringList abandonados() const { return d_.abandonados.lista(); }
    QStringList episodiosFechados(const QString &serie) const { return d_.fechadas.value(serie).lista(); }
    // Ids with a last-touched time (the catalogue treats them first).
    QStringList idsTocados() const { return d_.tocadoEm.keys(); }

    void registarPosicao(const QString &id, std::chrono::microseconds duracao, double fracao);
    void registarENotificar(const QString &id, std::chrono::microseconds duracao, double fracao);
    void marcarAbandonado(const QString &id, std::chrono::microseconds duracao, double fracao);
    void marcarVisto(const QString &id, bool visto = true);
    void marcarEpisodios(const QStringList &ids, bool visto);
    void fecharSerie(const QString &serie, const QStringList &episodios);
    void reabrir(const QString &id);
    void esquecer(const QString &id);
    // Moves the id to the front of the recent titles and stamps its touch time;
    // no save or notification of its own.
    void tocar(const QString &id);
    void definirNovos(const QSet<QString> &novos);

    // Passes every id through `mapa`; saves without stamping or notifying.
    QCoro::Task<bool> renomearChaves(std::function<QString(const QString &)> mapa);
    QCoro::Task<bool> migrarChaves(QString fonte, MigradorChave migrar);
    QCoro::Task<bool> migrarIds(QHash<QString, QString> mapa);

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override;
    void lerDados(const QString &texto) override;
    void aposCopiaRemota() override { ++revisao_; }

private:
    void notificarEGuardar();

    DadosProgresso d_;
    QSet<QString> novos_;
    int revisao_ = 0;
    std::function<void(const QString &)> removerDosFavoritos_;
};

// Migrates the stored progress of a profile that is not loaded, straight to
// its own data key (never the old key); every failure leaves it as it was.
void migrarChavesProgresso(ArmazemPreferencias &armazem, const QString &perfil, const QString &fonte,
                           const MigradorChave &migrar);

} // namespace zuna
