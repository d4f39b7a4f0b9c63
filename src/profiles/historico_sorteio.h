// The titles the surprise pick has drawn while the program runs, oldest first;
// never stored, emptied on every profile change.
#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

namespace zuna {

class HistoricoSorteio : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QStringList ids() const { return ids_; }
    std::optional<QString> ultimo() const { return ultimo_; }
    void registar(const QString &id) {
        ids_.append(id);
        ultimo_ = id;
        Q_EMIT mudou();
    }
    bool eUltimo(const QString &id) const { return ultimo_ == id; }
    // Starts a new round of draws; the last draw is still remembered.
    void esvaziar() { ids_.clear(); }
    void limpar() {
        if (ids_.isEmpty() && !ultimo_) {
            return;
        }
        ids_.clear();
        ultimo_.reset();
        Q_EMIT mudou();
    }

Q_SIGNALS:
    void mudou();

private:
    QStringList ids_;
    std::optional<QString> ultimo_;
};

} // namespace zuna
