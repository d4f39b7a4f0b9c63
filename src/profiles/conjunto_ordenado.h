// A set of texts that remembers insertion order (stored sets are written as
// lists in that order) with constant-time membership.
#pragma once

#include <QSet>
#include <QStringList>

namespace zuna {

class ConjuntoOrdenado {
public:
    ConjuntoOrdenado() = default;
    explicit ConjuntoOrdenado(const QStringList &lista) {
        for (const auto &t : lista) {
            inserir(t);
        }
    }
    // True when it was not there.
    bool inserir(const QString &t) {
        if (membros_.contains(t)) {
            return false;
        }
        membros_.insert(t);
        ordem_.append(t);
        return true;
    }
    bool remover(const QString &t) {
        if (!membros_.remove(t)) {
            return false;
        }
        ordem_.removeOne(t);
        return true;
    }
    bool contem(const QString &t) const { return membros_.contains(t); }
    qsizetype tamanho() const { return ordem_.size(); }
    bool vazio() const { return ordem_.isEmpty(); }
    const QStringList &lista() const { return ordem_; }
    QSet<QString> conjunto() const { return membros_; }
    void limpar() {
        ordem_.clear();
        membros_.clear();
    }
    bool operator==(const ConjuntoOrdenado &outro) const { return membros_ == outro.membros_; }

private:
    QStringList ordem_;
    QSet<QString> membros_;
};

} // namespace zuna
