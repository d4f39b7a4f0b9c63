// What the walks through every screen read of the window: every object of
// the item tree, the title ids its list models hold, the texts its items
// draw, the section pages to visit, and a wait for a page to settle.
#pragma once

#include "catalogue/seccoes_home.h"
#include "catalogue/titulo.h"
#include "palco_qml.h"
#include "ui/navegacao/rotas.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QMetaProperty>
#include <QSet>
#include <QTest>
#include <utility>

namespace zuna::teste {

// Every item of the window's visual tree (pages left below included), and
// every object they hold: view models and the list models they feed.
inline QList<QObject *> objetosDaJanela(PalcoQml &palco) {
    QList<QObject *> r;
    QList<QQuickItem *> itens{palco.janela().contentItem()};
    QSet<QObject *> vistos;
    while (!itens.isEmpty()) {
        QQuickItem *i = itens.takeLast();
        if (vistos.contains(i)) {
            continue;
        }
        vistos.insert(i);
        r << i;
        for (QObject *o : i->findChildren<QObject *>()) {
            if (!vistos.contains(o) && !qobject_cast<QQuickItem *>(o)) {
                vistos.insert(o);
                r << o;
            }
        }
        itens << i->childItems();
    }
    return r;
}

// The title ids every list model in the window holds, each with where it was
// found (the model and the objects above it).
inline QHash<QString, QString> idsNosModelos(PalcoQml &palco) {
    QHash<QString, QString> r;
    for (QObject *o : objetosDaJanela(palco)) {
        auto *m = qobject_cast<QAbstractItemModel *>(o);
        if (!m) {
            continue;
        }
        const QHash<int, QByteArray> papeis = m->roleNames();
        for (auto it = papeis.cbegin(); it != papeis.cend(); ++it) {
            if (it.value() != "idTitulo") {
                continue;
            }
            QString origem;
            for (QObject *x = m; x; x = x->parent()) {
                origem += QString::fromLatin1(x->metaObject()->className()) +
                          (x->objectName().isEmpty() ? QString() : u'#' + x->objectName()) + u' ';
            }
            for (int linha = 0; linha < m->rowCount(); ++linha) {
                r.insert(m->data(m->index(linha, 0), it.key()).toString(), origem);
            }
        }
    }
    return r;
}

// Every text the window's items draw or offer (`text`, `placeholderText`),
// each with where it stands (the item and the items above it, named ones only).
inline QList<std::pair<QString, QString>> textosDaJanela(PalcoQml &palco) {
    QList<std::pair<QString, QString>> r;
    for (QObject *o : objetosDaJanela(palco)) {
        auto *item = qobject_cast<QQuickItem *>(o);
        if (!item) {
            continue;
        }
        for (const char *nome : {"text", "placeholderText"}) {
            const int i = o->metaObject()->indexOfProperty(nome);
            if (i < 0 || o->metaObject()->property(i).metaType().id() != QMetaType::QString) {
                continue;
            }
            const QString t = o->metaObject()->property(i).read(o).toString();
            if (t.isEmpty()) {
                continue;
            }
            QString onde;
            for (QQuickItem *x = item; x; x = x->parentItem()) {
                if (!x->objectName().isEmpty()) {
                    onde += x->objectName() + u' ';
                }
            }
            r.push_back({t, onde.trimmed()});
        }
    }
    return r;
}

// The section pages: every home section, the genre pages of `genero` and the
// personal tab's own, and the related rows of each title of `titulos`.
inline QStringList paginasDeSeccoes(const QString &genero, const QList<TituloPtr> &titulos) {
    QStringList r;
    for (const SeccaoHome &s : registoSeccoesHome()) {
        r << QStringLiteral("/seccao/") + s.id;
    }
    r << QStringLiteral("/seccao/genero:") + codificarComponente(genero)
      << QStringLiteral("/seccao/myzuna-genero:") + codificarComponente(genero)
      << QStringLiteral("/seccao/myzuna-recom") << QStringLiteral("/seccao/myzuna-descoberta");
    for (const TituloPtr &t : titulos) {
        r << QStringLiteral("/seccao/recom:") + t->id << QStringLiteral("/seccao/similar:") + t->id;
    }
    return r;
}

// Lets a page settle: the route's screen built, its texts and lists in. The
// walks then check that some text or title does not show anywhere, and a
// page gives no one sign that all of it is in (one may hold a looping
// animation, so the window need never stop drawing): a pause is the only bound.
inline void assentar(PalcoQml &palco, int esperaMs = 400) {
    for (int i = 0; i < 3; ++i) {
        palco.esperarFrame();
    }
    QTest::qWait(esperaMs);
    palco.esperarFrame();
}


} // namespace zuna::teste
