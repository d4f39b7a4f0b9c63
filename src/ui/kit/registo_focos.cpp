/*
 * Keeps focus nodes keyed by item index and searches them linearly. nos_ holds raw pointers to
 * nodes parented to the registry, so code that deletes a node takes it out of nos_ first. focar
 * may make a node through no(), while the queries look only at nodes already there.
 */
#include "ui/kit/registo_focos.h"

#include <algorithm>

namespace zuna {

RegistoFocos::RegistoFocos(QObject *pai) : QObject(pai) {}

RegistoFocos::RegistoFocos(const QString &prefixo, int contagem, QObject *pai) : QObject(pai), prefixo_(prefixo) {
    definirContagem(contagem);
}

// Runs while nos_ still exists; QObject's own deletion of children would come only after the
// members are gone.
RegistoFocos::~RegistoFocos() { libertar(); }

QString RegistoFocos::rotuloDe(int indice) const { return prefixo_ + QLatin1Char('-') + QString::number(indice); }

void RegistoFocos::definirPrefixo(const QString &prefixo) {
    if (prefixo_ == prefixo) {
        return;
    }
    prefixo_ = prefixo;
    for (auto &[indice, no] : nos_) {
        no->definirRotulo(rotuloDe(indice));
    }
    Q_EMIT prefixoMudou();
}

NoFoco *RegistoFocos::no(int indice) {
    if (NoFoco *existente = noExistente(indice)) {
        return existente;
    }
    auto *novo = new NoFoco(rotuloDe(indice), this);
    // The index is captured by value and stays right because a node keeps its index for life.
    connect(novo, &NoFoco::tocado, this, [this, indice] { Q_EMIT itemTocado(indice); });
    nos_.emplace_back(indice, novo);
    return novo;
}

std::vector<std::pair<int, QQuickItem *>> RegistoFocos::itensPresentes() const {
    std::vector<std::pair<int, QQuickItem *>> presentes;
    for (const auto &[i, no] : nos_) {
        if (no->item()) {
            presentes.emplace_back(i, no->item());
        }
    }
    return presentes;
}

NoFoco *RegistoFocos::noExistente(int indice) const {
    for (const auto &[i, no] : nos_) {
        if (i == indice) {
            return no;
        }
    }
    return nullptr;
}

bool RegistoFocos::definirContagem(int n) {
    n = std::max(0, n);
    bool perdeuFoco = false;
    if (n < contagem_) {
        std::vector<NoFoco *> removidos;
        std::erase_if(nos_, [&](const auto &par) {
            if (par.first >= n) {
                removidos.push_back(par.second);
                return true;
            }
            return false;
        });
        for (NoFoco *no : removidos) {
            // The focus must be read before the delete, as the answer goes with the node.
            perdeuFoco = perdeuFoco || no->temFoco();
            delete no;
        }
    }
    if (contagem_ != n) {
        contagem_ = n;
        Q_EMIT contagemMudou();
    }
    return perdeuFoco;
}

bool RegistoFocos::algumTemFoco() const { return indiceComFoco() >= 0; }

int RegistoFocos::indiceComFoco() const {
    for (const auto &[indice, no] : nos_) {
        if (no->temFoco()) {
            return indice;
        }
    }
    return -1;
}

void RegistoFocos::focar(int indice) {
    // With a count of 0 the clamp below would get an upper bound of −1, under its lower bound,
    // which std::clamp does not allow.
    if (contagem_ == 0) {
        return;
    }
    no(std::clamp(indice, 0, contagem_ - 1))->pedirFoco();
}

void RegistoFocos::libertar() {
    // Emptied before the deletes, so a slot that runs during them finds no dangling pointer.
    auto nos = std::move(nos_);
    nos_.clear();
    for (auto &[indice, no] : nos) {
        delete no;
    }
    if (contagem_ != 0) {
        contagem_ = 0;
        Q_EMIT contagemMudou();
    }
}

} // namespace zuna
