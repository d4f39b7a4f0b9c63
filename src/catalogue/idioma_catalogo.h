// The interface language as the catalogue follows it: the TMDB client of the
// current language, swapped (and the catalogue loaded again) when the user
// picks another, and the program's number and date formats.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zuna {

class ClienteTmdb;
class ControladorCatalogo;
class ControladorIdioma;
class Definicoes;
enum class Idioma;

class IdiomaCatalogo : public QObject {
    Q_OBJECT
public:
    // `aoMudar`: what else follows the language (the update feed's), after the catalogue's tag is set.
    IdiomaCatalogo(ControladorIdioma *idioma, ControladorCatalogo *catalogo, Definicoes *definicoes,
                   std::function<void(Idioma)> aoMudar, QObject *parent = nullptr);

    // Follows the language from now on; the catalogue gets its first client
    // when it has none, so the linking screen's loads take it.
    void iniciar();
    void terminar();

    // The TMDB tag of the current language ("pt-BR"); empty without a language controller.
    QString etiquetaTmdb() const { return etiquetaTmdb_; }

private:
    // Says once why it cannot send requests when TMDB is not configured.
    std::shared_ptr<ClienteTmdb> criarClienteTmdb();
    void aoMudarIdioma();
    QCoro::Task<> mudarIdiomaDoCatalogo(QString etiqueta);

    ControladorIdioma *idioma_;
    ControladorCatalogo *catalogo_;
    Definicoes *definicoes_;
    std::function<void(Idioma)> aoMudar_;
    QString etiquetaTmdb_;
    bool avisouTmdbDesligado_ = false;
};

} // namespace zuna
