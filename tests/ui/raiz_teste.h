// The running program's root state for the screen tests: started over a
// test's stores (bare, on the demo catalogue or on a fake panel), given test
// channels and a film, and opened on a route over the home tab.
#pragma once

#include "ambiente_teste.h"
#include "arranque_teste.h"
#include "app/estado_app_raiz.h"
#include "catalogue/canal.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/titulo.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"

#include <functional>
#include <memory>
#include <vector>

namespace zuna::teste {

// The root state over `arranque`'s stores, started as the running program starts it.
inline EstadoAppRaiz *iniciarRaiz(ArranqueTeste &arranque) {
    auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
    estado->iniciar();
    return estado;
}

// The same as a screen test shows it: the global keys (back, search) going
// through its router.
inline EstadoAppRaiz *iniciarRaizNoEcra(ArranqueTeste &arranque) {
    EstadoAppRaiz *estado = iniciarRaiz(arranque);
    AcoesAtalhos acoes;
    ligarRoteador(acoes, estado->roteador());
    AtalhosTeclado::definirAcoesPredefinidas(acoes);
    return estado;
}

// The same, its catalogue then loaded from the panel at `base` as its only source.
inline EstadoAppRaiz *iniciarRaizComPainel(ArranqueTeste &arranque, const QString &base) {
    EstadoAppRaiz *estado = iniciarRaiz(arranque);
    carregarPainelTeste(estado->catalogo(), arranque.armazem, arranque.e.definicoes, base);
    return estado;
}

// The demo catalogue built, its artwork and media asked of `base` (a loopback
// picture server).
inline void prepararDemo(AmbienteTeste &ambiente, const QString &base) {
    ambiente.definirVariavel("ZUNA_DEMO_IMAGENS_URL", (base + QStringLiteral("/img")).toUtf8());
    ambiente.definirVariavel("ZUNA_DEMO_MEDIA_URL", base.toUtf8());
    construirTitulosDemo(false);
}

// Channels c1…c<n>, named "Canal <i>", in "Informação", each streaming `url`;
// `ajustar` then changes the i-th (from 1) as a test needs.
inline std::vector<CanalPtr> canaisTeste(int n, const QString &url,
                                         const std::function<void(Canal &, int)> &ajustar = {}) {
    std::vector<CanalPtr> canais;
    for (int i = 1; i <= n; ++i) {
        auto c = std::make_shared<Canal>();
        c->id = QStringLiteral("c%1").arg(i);
        c->name = QStringLiteral("Canal %1").arg(i);
        c->cat = QStringLiteral("Informação");
        c->url = url;
        if (ajustar) {
            ajustar(*c, i);
        }
        canais.push_back(c);
    }
    return canais;
}

// The channel `id`, named "Canal <id>", in "Informação", with one variant of
// its own id for each of `urls`; it plays the first.
inline std::shared_ptr<Canal> canalComVariantes(const QString &id, const QStringList &urls) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = QStringLiteral("Canal ") + id;
    c->cat = QStringLiteral("Informação");
    c->url = urls.value(0);
    for (const QString &u : urls) {
        VarianteCanal v;
        v.id = id;
        v.url = u;
        c->variantes.append(v);
    }
    return c;
}

// A film, f1 "A Longa Viagem" unless named otherwise, with `fontes` as its sources.
inline std::shared_ptr<Titulo> filmeTeste(const QStringList &fontes, const QString &id = QStringLiteral("f1"),
                                          const QString &titulo = QStringLiteral("A Longa Viagem")) {
    auto f = std::make_shared<Titulo>();
    f->id = id;
    f->tipo = TipoTitulo::filme;
    f->title = titulo;
    f->fontesUrl = fontes;
    return f;
}
// The same with the one source `url`.
inline std::shared_ptr<Titulo> filmeTeste(const QString &url, const QString &id = QStringLiteral("f1"),
                                          const QString &titulo = QStringLiteral("A Longa Viagem")) {
    return filmeTeste(QStringList{url}, id, titulo);
}

// `rota` pushed over the home tab, as a card or a channel of the home opens it.
inline void abrirSobreInicio(EstadoAppRaiz &raiz, const QString &rota) {
    raiz.roteador()->ir(QStringLiteral("/home"));
    raiz.roteador()->empurrar(rota);
}

} // namespace zuna::teste
