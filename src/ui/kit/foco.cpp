/*
 * Serves QML focus requests without keeping state of its own. The list operations turn QML items
 * into plain records of presence, focus and focusability, let a rule function choose an index, and
 * focus the item at that index of the original list. The remaining calls forward to free functions
 * or climb the parents of an item to find who should respond.
 */
#include "ui/kit/foco.h"

#include "core/aparelho.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/estado_contentor_pagina.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/focavel_pagina.h"
#include "ui/kit/ouvinte_rolagem.h"
#include "ui/kit/regras_foco.h"

namespace zuna {

namespace {
// A null entry or an object that is not a QQuickItem gives nullptr, which paragens records as an
// absent stop.
QQuickItem *itemDe(const QVariant &valor) { return qobject_cast<QQuickItem *>(valor.value<QObject *>()); }

std::vector<ParagemSimples> paragens(const QVariantList &lista) {
    std::vector<ParagemSimples> resultado;
    resultado.reserve(static_cast<size_t>(lista.size()));
    for (const QVariant &v : lista) {
        QQuickItem *item = itemDe(v);
        // Adds a record even for an absent stop, so an index into the result is also an index into
        // `lista`.
        resultado.push_back({item != nullptr, temFocoItem(item), podeFocarItem(item)});
    }
    return resultado;
}
} // namespace

Foco::Foco(QObject *pai) : QObject(pai) {}

bool Foco::moverFocoVertical(int tecla, bool repeticao, const QVariantList &lista) const {
    // Auto-repeat is refused, so holding an arrow key moves by one stop only.
    if (repeticao || (tecla != Qt::Key_Down && tecla != Qt::Key_Up)) {
        return false;
    }
    const auto alvo = proximaParagem(paragens(lista), tecla == Qt::Key_Down);
    if (!alvo) {
        return false;
    }
    focarItem(itemDe(lista.at(*alvo)));
    return true;
}

bool Foco::moverFocoVerticalOuSair(int tecla, bool repeticao, const QVariantList &lista,
                                   const QJSValue &aoSairTopo) const {
    if (moverFocoVertical(tecla, repeticao, lista)) {
        return true;
    }
    // Reached only when no stop took the focus. The 0 is a position in `lista`, where absent stops
    // count too.
    if (!repeticao && tecla == Qt::Key_Up && zuna::paragemComFoco(paragens(lista)) == 0) {
        chamarAcao(aoSairTopo);
        return true;
    }
    return false;
}

int Foco::paragemComFoco(const QVariantList &lista) const { return zuna::paragemComFoco(paragens(lista)); }

bool Foco::resgatarFoco(const QVariantList &lista, int indice) const {
    const std::vector<ParagemSimples> p = paragens(lista);
    // Focus that already rests on a stop is left there, so calling this when nothing was lost does
    // no harm.
    if (zuna::paragemComFoco(p) >= 0) {
        return false;
    }
    const auto alvo = paragemDeResgate(p, indice);
    if (!alvo) {
        return false;
    }
    focarItem(itemDe(lista.at(*alvo)));
    return true;
}

void Foco::registarVoltar(QQuickItem *pagina, const QJSValue &acao) const {
    QPointer<QQuickItem> guarda(pagina);
    AtalhosTeclado::registarVoltar(pagina, [guarda, acao]() mutable {
        // Answering false leaves the request untaken when the page is destroyed or hidden, or when
        // `acao` is not a function. The QPointer is needed because the handler does not keep the
        // page alive.
        if (!guarda || !itemMostrado(guarda) || !acao.isCallable()) {
            return false;
        }
        // A script that returns nothing gives undefined, which converts to false, so it must
        // return true explicitly to take the request.
        return acao.call().toBool();
    });
}

bool Foco::moverAPartirDe(QQuickItem *item, bool abaixo) const {
    EntradaPagina *entrada = entradaAcima(item);
    if (!entrada || !entrada->registadoEm()) {
        return false;
    }
    return entrada->registadoEm()->moverFocoVertical(abaixo, entrada);
}

void Foco::executarAposFrame(QQuickItem *contexto, const QJSValue &acao) const {
    zuna::executarAposFrame(contexto, [acao] { chamarAcao(acao); });
}

void Foco::rolarParaVista(QQuickItem *item) const { zuna::rolarParaVista(item); }

void Foco::pararRolagem(QQuickItem *rolavel) const { zuna::pararRolagem(rolavel); }

void Foco::avisarRolagem(QQuickItem *origem, bool vertical, double deslocamento) const {
    // Starts at the parent, so `origem` never hears its own scroll, and ends at the first
    // listener, so outer ones are not told.
    for (QQuickItem *i = origem ? origem->parentItem() : nullptr; i; i = i->parentItem()) {
        if (auto *ouvinte = qobject_cast<OuvinteRolagem *>(i)) {
            ouvinte->aoRolar(vertical, deslocamento);
            return;
        }
    }
}

double Foco::escalaTv(const QString &classe, double altura) const {
    return zuna::escalaTv(classeAparelhoDeNome(classe), altura);
}

QString Foco::classeAparelho() const { return nomeClasseAparelho(factosAparelho().classe); }

} // namespace zuna
