/*
 * Keeps a settings page in step with the app-wide services it reads. A new service record is
 * compared with the held pointers; each service that differs is stored, has its signals connected
 * in place of the old one's, and triggers a rebuild. The messages arrive by a path of their own,
 * so a rebuild must cope with any of these still being null.
 */
#include "ui/settings/estado_pagina_definicoes.h"

#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"

namespace zuna {

EstadoPaginaDefinicoes::EstadoPaginaDefinicoes(QObject *parent) : ModeloComEscopo(parent) {}

void EstadoPaginaDefinicoes::ligar(QObject *antigo, QObject *novo) {
    if (antigo) {
        disconnect(antigo, nullptr, this, nullptr);
        if (auto *c = qobject_cast<ControladorCatalogo *>(antigo)) {
            // The guide is a sender of its own, so disconnecting the catalogue does not cover it.
            disconnect(&c->guia(), nullptr, this, nullptr);
        }
    }
    if (auto *c = qobject_cast<ControladorCatalogo *>(novo)) {
        connect(c, &ControladorCatalogo::mudou, this, &EstadoPaginaDefinicoes::reconstruir);
        connect(&c->guia(), &EstadoGuia::mudou, this, &EstadoPaginaDefinicoes::reconstruir);
    } else if (auto *d = qobject_cast<Definicoes *>(novo)) {
        connect(d, &Definicoes::mudou, this, &EstadoPaginaDefinicoes::reconstruir);
    } else if (auto *a = qobject_cast<ServicoAparelho *>(novo)) {
        connect(a, &ServicoAparelho::mudou, this, &EstadoPaginaDefinicoes::reconstruir);
    }
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

template <typename T> void EstadoPaginaDefinicoes::trocarServico(QPointer<T> &membro, T *novo) {
    if (novo != membro) {
        QObject *antigo = membro;
        // Stored before `ligar`, which rebuilds the page and must find the new pointer. With three
        // new services the page rebuilds three times, the first time with only the catalogue
        // replaced.
        membro = novo;
        ligar(antigo, novo);
    }
}

void EstadoPaginaDefinicoes::tomarServicos(const ServicosApp &s) {
    trocarServico(catalogo_, s.catalogo);
    trocarServico(definicoes_, s.definicoes);
    trocarServico(aparelho_, s.aparelho);
    ligarServicos(s);
}

void EstadoPaginaDefinicoes::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

void EstadoPaginaDefinicoes::definirRelogio(const Relogio *relogio) {
    // The clock is not owned and must outlive its use here; null brings back the system clock.
    relogio_ = relogio;
    reconstruir();
}

QDateTime EstadoPaginaDefinicoes::agora() const { return (relogio_ ? *relogio_ : Relogio::sistema()).agora(); }

const AppLocalizations *EstadoPaginaDefinicoes::m() const {
    return mensagens() ? &mensagens()->localizacoes() : nullptr;
}

void EstadoPaginaDefinicoes::avisar(const std::function<QString(const AppLocalizations &)> &texto) {
    if (mensagens()) {
        Q_EMIT aviso(texto(mensagens()->localizacoes()));
    }
}

ContextoFontes EstadoPaginaDefinicoes::contexto() {
    ContextoFontes c;
    c.catalogo = catalogo_;
    c.definicoes = definicoes_;
    c.aparelho = aparelho_;
    c.mensagens = mensagens();
    c.relogio = relogio_;
    c.criarClienteConta = criarClienteConta_;
    c.opcoesCarga = opcoesCarga_;
    // The context is copied into coroutines that can outlive the page; a notice that comes later
    // is dropped.
    QPointer<EstadoPaginaDefinicoes> eu(this);
    c.avisar = [eu](const QString &texto) {
        if (eu) {
            Q_EMIT eu->aviso(texto);
        }
    };
    return c;
}

} // namespace zuna
