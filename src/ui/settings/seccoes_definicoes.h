// Which page each settings section key shows (`SeccoesDefinicoes.endereco` in
// QML), for the route /definicoes/<key>. Sections join as their pages are built.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// The QML address of a section's page; "" for a key no built section has.
Q_DECL_EXPORT QString enderecoSeccaoDefinicoes(const QString &chave);

class Q_DECL_EXPORT SeccoesDefinicoes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit SeccoesDefinicoes(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString endereco(const QString &chave) { return enderecoSeccaoDefinicoes(chave); }
};

} // namespace zuna
