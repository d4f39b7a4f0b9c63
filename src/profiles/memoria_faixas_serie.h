// The player's memory of track choices per title: audio, subtitle, subtitle
// delay and the online subtitle chosen. Per profile, not synchronised.
#pragma once

#include "profiles/armazem_por_perfil.h"

#include <QMap>
#include <chrono>

namespace zuna {

struct LegendaOnlineEscolhida {
    QString fonte;
    QString id;
    QString lingua;
    QString release;
    bool operator==(const LegendaOnlineEscolhida &) const = default;
};

class MemoriaFaixasSerie : public ArmazemPorPerfil {
    Q_OBJECT

public:
    static inline const QString nome = QStringLiteral("faixasPorSerie");
    static inline const QString chaveAntiga = QStringLiteral("diduzivo.faixasPorSerie");

    MemoriaFaixasSerie(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    std::optional<QString> audioDe(const QString &id) const;
    std::optional<QString> legendaDe(const QString &id) const;
    std::chrono::milliseconds atrasoLegenda(const QString &id) const;
    // None without an entry or when it lacks `fonte` or `id`.
    std::optional<LegendaOnlineEscolhida> legendaOnlineDe(const QString &id) const;

    void definirAudio(const QString &id, const QString &faixa);
    void definirLegenda(const QString &id, const QString &faixa);
    // Whole milliseconds, cut toward zero; 0 removes the entry.
    void definirAtrasoLegenda(const QString &id, std::chrono::microseconds atraso);
    // The same `fonte` and `id` again changes nothing, even with another language.
    void definirLegendaOnline(const QString &id, const LegendaOnlineEscolhida &legenda);
    void esquecerLegendaOnline(const QString &id);

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override;
    void lerDados(const QString &texto) override;

private:
    void notificarEGuardar();

    QMap<QString, QString> audio_;
    QMap<QString, QString> legenda_;
    QMap<QString, qint64> atraso_;
    QMap<QString, QMap<QString, QString>> legendaOnline_;
};

} // namespace zuna
