// A profile's sort order of the film list and of the series list. Not
// synchronised, no update time. Kinds are named as the catalogue names them
// ("filme", "serie").
#pragma once

#include "profiles/armazem_por_perfil.h"

#include <QMap>

namespace zuna {

enum class OrdemVod { recentes, classificacao, popularidade, lancamento, titulo };

QString nomeOrdemVod(OrdemVod ordem);
std::optional<OrdemVod> ordemVodDeNome(const QString &nome);

class PreferenciasOrdemVod : public ArmazemPorPerfil {
    Q_OBJECT

public:
    static inline const QString nome = QStringLiteral("ordemVod");

    PreferenciasOrdemVod(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    // `tipo` is "filme" or "serie"; `recentes` when nothing is stored.
    OrdemVod ordemDe(const QString &tipo) const;
    // Stores the order when it differs from the stored one (none stored counts
    // as different, even for `recentes`), notifies and saves.
    void definirOrdem(const QString &tipo, OrdemVod ordem);
    Q_INVOKABLE QString nomeOrdemDe(const QString &tipo) const { return nomeOrdemVod(ordemDe(tipo)); }

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override { ordens_.clear(); }
    void lerDados(const QString &texto) override;

private:
    QMap<QString, OrdemVod> ordens_;
};

} // namespace zuna
