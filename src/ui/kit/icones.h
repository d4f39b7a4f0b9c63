// The interface's icons: glyphs of the Material Icons font, named as Material
// names them ("play_arrow", "search", "schedule"). Components draw them with
// Icone (QML), which asks `Icones.glifo(nome)` for the character.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT Icones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString familia READ familia CONSTANT)
public:
    explicit Icones(QObject *pai = nullptr) : QObject(pai) {}

    // The font family Debian's package installs.
    static QString familia() { return QStringLiteral("Material Icons"); }
    // The character of icon `nome`; "" for a name the table does not know.
    Q_INVOKABLE static QString glifo(const QString &nome);
    static QStringList nomes();
};

} // namespace zuna
