// What the catalogue asked TMDB for outside the refinement, so each thing is
// asked once while its answer stands: titles' full records, their logos (with
// the fetches in flight, which a later asker waits on instead of asking again)
// and people's filmographies.
#pragma once

#include "core/tarefas.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class PedidosTmdb {
public:
    // `logosMudaram` tells the screens that show logos (not the catalogue's
    // listeners) that one more is in its title.
    explicit PedidosTmdb(std::function<void()> logosMudaram = {}) : logosMudaram_(std::move(logosMudaram)) {}

    // Titles whose full record was asked for or applied.
    const QSet<QString> &fichasPedidas() const { return fichasPedidas_; }
    // False when the title's record was asked for already.
    bool pedirFicha(const QString &idTitulo);
    // A failed fetch: the record may be asked for again.
    void esquecerFicha(const QString &idTitulo) { fichasPedidas_.remove(idTitulo); }
    // A stored record was applied: no fetch is needed.
    void marcarFicha(const QString &idTitulo) { fichasPedidas_.insert(idTitulo); }

    std::optional<QString> logo(const QString &idTitulo) const;
    void guardarLogo(const QString &idTitulo, const QString &logo) { logos_.insert(idTitulo, logo); }
    // Titles whose logo fetch was started and did not fail.
    const QSet<QString> &logosPedidos() const { return logosPedidos_; }
    std::shared_ptr<Conclusao> logoEmCurso(const QString &idTitulo) const { return logosEmCurso_.value(idTitulo); }
    // The fetch starts: asked for, and in flight until `terminarLogo`.
    void iniciarLogo(const QString &idTitulo, std::shared_ptr<Conclusao> fim);
    void terminarLogo(const QString &idTitulo) { logosEmCurso_.remove(idTitulo); }
    // A failed fetch: the logo may be asked for again.
    void esquecerLogo(const QString &idTitulo) { logosPedidos_.remove(idTitulo); }
    // Raised by every logo found, once it is in its title.
    int revisaoLogos() const { return revisaoLogos_; }
    void subirRevisaoLogos();

    // Person key → the catalogue title ids of the person's filmography.
    QStringList filmografia(const QString &chave) const { return filmografias_.value(chave); }
    // Asked for or loaded.
    bool filmografiaPedida(const QString &chave) const { return filmografiasPedidas_.contains(chave); }
    // False when the person's filmography was asked for already.
    bool pedirFilmografia(const QString &chave);
    void definirFilmografia(const QString &chave, QStringList idsTitulos);
    // A look-up that failed or found someone else: a later page may ask again.
    void esquecerFilmografia(const QString &chave) { filmografiasPedidas_.remove(chave); }

    // The catalogue these answers were for is gone (the account signed out):
    // everything is asked again, and a fetch still in flight keeps its answer
    // to itself (`epoca` tells it that it started before).
    void esquecerTudo();
    int epoca() const { return epoca_; }

private:
    QSet<QString> fichasPedidas_;
    QSet<QString> logosPedidos_;
    QHash<QString, QString> logos_;
    QHash<QString, std::shared_ptr<Conclusao>> logosEmCurso_;
    int revisaoLogos_ = 0;
    int epoca_ = 0;
    std::function<void()> logosMudaram_;
    QHash<QString, QStringList> filmografias_;
    QSet<QString> filmografiasPedidas_;
};

} // namespace zuna
