// The home sections editor of the settings (section "seccoes-home"): which
// rows the current profile's home shows and in what order. A shown section is
// moved with the remote by selecting it and pressing Up and Down; any section
// is hidden or shown with its switch; the default can be restored.
#pragma once

#include "ui/settings/estado_pagina_definicoes.h"
#include "ui/settings/modelo_linhas_definicoes.h"

#include <QCoroTask>

namespace zuna {

// The title of a registered home section; empty for an id the registry does not know.
Q_DECL_EXPORT QString tituloSeccaoHome(const AppLocalizations &m, const QString &id);

class Q_DECL_EXPORT EstadoEcraSeccoesHome : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    // Headings and rows in page order: {chave, tipo ("cabecalho" or "seccao"),
    // titulo, ativa}; a section row's key is its id, so it keeps its delegate when it moves.
    Q_PROPERTY(zuna::ModeloLinhasDefinicoes *linhas READ linhas CONSTANT)
    // The section in moving mode; empty when none.
    Q_PROPERTY(QString seccaoAMover READ seccaoAMover NOTIFY mudou)
public:
    // What the row must do after a key (the rest is done here).
    enum AcaoTecla { Passar, Consumida, FocarInterruptor, FocarCorpo, RolarParaVista };
    Q_ENUM(AcaoTecla)

    explicit EstadoEcraSeccoesHome(QObject *parent = nullptr);

    ModeloLinhasDefinicoes *linhas() const { return linhas_; }
    QString seccaoAMover() const { return aMover_; }

    // A key on the row of `id`, on its body or on its switch cell.
    Q_INVOKABLE int tecla(const QString &id, int tecla, bool noCorpo, bool repeticao);
    // The body lost the focus: its moving mode ends.
    Q_INVOKABLE void focoSaiu(const QString &id);
    // The switch, and a pointer tap on the body.
    Q_INVOKABLE void alternar(const QString &id);
    // A request to leave the page: true when it only ended the moving mode.
    Q_INVOKABLE bool reterSaida();
    Q_INVOKABLE void confirmarReposicao();
    // The same, awaitable.
    QCoro::Task<> repor();

protected:
    void reconstruir() override;

private:
    void definirAMover(const QString &id);

    QString aMover_;
    ModeloLinhasDefinicoes *linhas_;
};

} // namespace zuna
