// The sources page of the settings (section "fontes"): one row per source with
// its kind, state, counts and last refresh, its on/off switch, the page of the
// source behind it, and the action that reads the account's lists again and
// refreshes the catalogue.
#pragma once

#include "ui/settings/estado_pagina_definicoes.h"
#include "sources/conta/repositorio_fontes.h"
#include "ui/settings/modelo_linhas_definicoes.h"

#include <QCoroTask>

namespace zuna {

class RepositorioFontes;

class Q_DECL_EXPORT EstadoEcraFontes : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ligado READ ligado NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    Q_PROPERTY(bool aSincronizar READ aSincronizar NOTIFY mudou)
    Q_PROPERTY(QString rotuloSincronizar READ rotuloSincronizar NOTIFY mudou)
    // Rows {id, nome, resumo, ligada, rota}.
    Q_PROPERTY(zuna::ModeloLinhasDefinicoes *linhas READ linhas CONSTANT)
public:
    explicit EstadoEcraFontes(QObject *parent = nullptr);

    // The source store comes with the record.
    RepositorioFontes *repositorio() const { return repositorio_; }

    bool ligado() const;
    QString subtitulo() const;
    bool aSincronizar() const { return aSincronizar_; }
    QString rotuloSincronizar() const;
    ModeloLinhasDefinicoes *linhas() const { return linhas_; }

    // The switch of a row: on/off by the stored state, not by the switch's value.
    Q_INVOKABLE void alternar(const QString &idFonte);
    // A busy refresh ignores it.
    Q_INVOKABLE void sincronizarListas();
    // The same, awaitable; the result says whether the catalogue came back.
    QCoro::Task<bool> sincronizarAgora();

protected:
    void reconstruir() override;
    void ligarServicos(const ServicosApp &servicos) override;

private:
    static QCoro::Task<bool> sincronizar(QPointer<EstadoEcraFontes> eu);

    QPointer<RepositorioFontes> repositorio_;
    bool aSincronizar_ = false;
    ModeloLinhasDefinicoes *linhas_;
};

} // namespace zuna
