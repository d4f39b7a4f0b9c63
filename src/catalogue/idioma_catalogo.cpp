/*
 * Keeps the catalogue's TMDB client in step with the interface language. iniciar connects to the
 * language controller and gives the catalogue a first client if it has none; a later change resets
 * the tag and the default locale and starts a reload as a separate task. Both controllers may be
 * null at iniciar, and the steps that need the missing one are skipped.
 */
#include "catalogue/idioma_catalogo.h"

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "metadata/cliente_tmdb.h"
#include "platform/diagnostico.h"
#include "sources/xtream/xtream_exception.h"

#include <QLocale>
#include <QPointer>

namespace zuna {

IdiomaCatalogo::IdiomaCatalogo(ControladorIdioma *idioma, ControladorCatalogo *catalogo,
                               Definicoes *definicoes, std::function<void(Idioma)> aoMudar, QObject *parent)
    : QObject(parent), idioma_(idioma), catalogo_(catalogo), definicoes_(definicoes),
      aoMudar_(std::move(aoMudar)) {
}

void IdiomaCatalogo::iniciar() {
    if (idioma_) {
        // UniqueConnection keeps a second iniciar from making each change run twice.
        connect(idioma_, &ControladorIdioma::mudou, this, &IdiomaCatalogo::aoMudarIdioma,
                Qt::UniqueConnection);
        // Set before the client is made, because criarClienteTmdb builds it from this tag.
        etiquetaTmdb_ = zuna::etiquetaTmdb(idioma_->idiomaEfetivo());
    }
    if (catalogo_ && !catalogo_->clienteTmdb()) {
        catalogo_->definirClienteTmdb(criarClienteTmdb());
    }
}

void IdiomaCatalogo::terminar() {
    if (idioma_) {
        // A language change already running as a task is not stopped by this.
        disconnect(idioma_, nullptr, this, nullptr);
    }
}

std::shared_ptr<ClienteTmdb> IdiomaCatalogo::criarClienteTmdb() {
    auto cliente =
        std::make_shared<ClienteTmdb>(etiquetaTmdb_.isEmpty() ? QStringLiteral("en-US") : etiquetaTmdb_);
    if (!cliente->configurado() && !avisouTmdbDesligado_) {
        avisouTmdbDesligado_ = true;
        qCInfo(zunaDiagnostico,
               "DiduZivo: TMDB desligado, os títulos ficam com os dados dos painéis. Causa: %s",
               qPrintable(cliente->problemaConfiguracao()));
    }
    return cliente;
}

void IdiomaCatalogo::aoMudarIdioma() {
    const Idioma idioma = idioma_->idiomaEfetivo();
    if (aoMudar_) {
        aoMudar_(idioma);
    }
    etiquetaTmdb_ = zuna::etiquetaTmdb(idioma);
    // Only QLocale objects default-constructed after this take the new formats.
    QLocale::setDefault(QLocale(idioma_->nomeLocaleEfetivo()));
    if (catalogo_) {
        iniciarTarefa(mudarIdiomaDoCatalogo(etiquetaTmdb_));
    }
}

QCoro::Task<> IdiomaCatalogo::mudarIdiomaDoCatalogo(QString etiqueta) {
    // The controller can be destroyed while the change is suspended; a QPointer then turns null
    // instead of dangling.
    QPointer<ControladorCatalogo> catalogo(catalogo_);
    try {
        auto mudanca = mudarIdiomaTmdb(catalogo, etiqueta, definicoes_);
        co_await mudanca;
    } catch (const XtreamException &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: catálogo não recarregado no novo idioma. Causa: %s",
               qPrintable(e.texto()));
    }
}

} // namespace zuna
