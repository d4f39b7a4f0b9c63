// One focus node per item index of a list, grid, rail or row, labelled with
// the prefix, "-" and the index ("rail-item-3"). Nodes are made on first request
// and disposed when the item count shrinks below them or the registry is freed.
#pragma once

#include "ui/kit/no_foco.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace zuna {

class Q_DECL_EXPORT RegistoFocos : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString prefixo READ prefixo WRITE definirPrefixo NOTIFY prefixoMudou)
    Q_PROPERTY(int contagem READ contagem NOTIFY contagemMudou)
public:
    explicit RegistoFocos(QObject *pai = nullptr);
    RegistoFocos(const QString &prefixo, int contagem, QObject *pai = nullptr);
    ~RegistoFocos() override;

    QString prefixo() const { return prefixo_; }
    void definirPrefixo(const QString &prefixo);
    int contagem() const { return contagem_; }

    // The node of `indice`, made when absent (indices beyond the count too:
    // callers clamp first).
    Q_INVOKABLE zuna::NoFoco *no(int indice);
    // The node if it was made already.
    NoFoco *noExistente(int indice) const;
    // Disposes the nodes at or past `n` when the count shrinks; true when one
    // of them held the focus.
    Q_INVOKABLE bool definirContagem(int n);
    Q_INVOKABLE bool algumTemFoco() const;
    // The first node (in creation order) holding the focus; −1 for none.
    Q_INVOKABLE int indiceComFoco() const;
    // Focus on clamp(indice, 0, contagem − 1); nothing while empty.
    Q_INVOKABLE void focar(int indice);
    Q_INVOKABLE void libertar();
    int quantosNos() const { return static_cast<int>(nos_.size()); }
    // The index and item of every node whose item is built, in creation order.
    std::vector<std::pair<int, QQuickItem *>> itensPresentes() const;

Q_SIGNALS:
    void prefixoMudou();
    void contagemMudou();
    // The item of `indice` was pressed by a pointer.
    void itemTocado(int indice);

private:
    QString rotuloDe(int indice) const;

    QString prefixo_;
    int contagem_ = 0;
    std::vector<std::pair<int, NoFoco *>> nos_; // creation order
};

} // namespace zuna
