#include "catalogue/armazem_titulos.h"

namespace zuna {

ArmazemTitulos::ArmazemTitulos(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais)
    : titulos_(partilhar(std::move(titulos))), canais_(partilharCanais(std::move(canais))) {
    reindexar();
}

void ArmazemTitulos::instalar(ListaTitulos titulos, ListaCanais canais, const PessoasPorChave &pessoas) {
    titulos_ = titulos ? std::move(titulos) : partilhar({});
    proprios_.reset();
    mudouNoLugar_ = false;
    ++revisao_;
    canais_ = canais ? std::move(canais) : partilharCanais({});
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        pessoas_.insert(it.key(), it.value());
    }
    reindexar();
}

void ArmazemTitulos::instalarProprios(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais,
                                      const PessoasPorChave &pessoas) {
    auto proprios = std::make_shared<std::vector<TituloPtr>>(std::move(titulos));
    instalar(proprios, partilharCanais(std::move(canais)), pessoas);
    proprios_ = std::move(proprios);
}

void ArmazemTitulos::repor(std::vector<TituloPtr> titulos, std::vector<CanalPtr> canais) {
    titulos_ = partilhar(std::move(titulos));
    proprios_.reset();
    canais_ = partilharCanais(std::move(canais));
    pessoas_.clear();
    ++revisao_;
    reindexar();
}

void ArmazemTitulos::definirCanais(std::vector<CanalPtr> canais) { canais_ = partilharCanais(std::move(canais)); }

void ArmazemTitulos::juntarPessoas(const PessoasPorChave &novas) {
    if (novas.isEmpty()) {
        return;
    }
    PessoasPorChave copia = pessoas_;
    for (auto it = novas.cbegin(); it != novas.cend(); ++it) {
        copia.insert(it.key(), it.value());
    }
    pessoas_ = std::move(copia);
}

TituloPtr ArmazemTitulos::titulo(const QString &id) const {
    const auto it = indiceIds_.constFind(id);
    return it == indiceIds_.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

TituloPtr ArmazemTitulos::porTmdbId(qint64 tmdbId) const {
    const auto it = indiceTmdb_.constFind(tmdbId);
    return it == indiceTmdb_.constEnd() ? nullptr : (*titulos_)[static_cast<std::size_t>(*it)];
}

std::vector<TituloPtr> ArmazemTitulos::agrupados() const {
    std::vector<TituloPtr> agrupados;
    for (const qint64 id : ordemDuplicados_) {
        for (const qsizetype p : duplicadosTmdb_.value(id)) {
            agrupados.push_back((*titulos_)[static_cast<std::size_t>(p)]);
        }
    }
    return agrupados;
}

qsizetype ArmazemTitulos::contarAgrupados() const {
    qsizetype agrupados = 0;
    for (const qint64 id : std::as_const(ordemDuplicados_)) {
        agrupados += duplicadosTmdb_.value(id).size();
    }
    return agrupados;
}

std::vector<TituloPtr> &ArmazemTitulos::paraMudar() {
    if (!proprios_ || proprios_.get() != titulos_.get() || emprestados_ == titulos_.get()) {
        proprios_ = std::make_shared<std::vector<TituloPtr>>(*titulos_);
        titulos_ = proprios_;
    }
    // Whoever holds the list object sees the change; the count tells them.
    mudouNoLugar_ = true;
    ++mudancasNoLugar_;
    return *proprios_;
}

bool ArmazemTitulos::substituir(const TituloPtr &novo) {
    const auto it = indiceIds_.constFind(novo->id);
    if (it == indiceIds_.constEnd()) {
        return false;
    }
    const qsizetype posicao = *it;
    const TituloPtr antigo = std::exchange(paraMudar()[static_cast<std::size_t>(posicao)], novo);
    moverIndiceTmdb(posicao, *antigo, *novo);
    return true;
}

bool ArmazemTitulos::substituirNasPosicoes(const QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    if (trocas.isEmpty()) {
        return false;
    }
    std::vector<TituloPtr> &lista = paraMudar();
    for (const auto &[posicao, novo] : trocas) {
        const TituloPtr antigo = std::exchange(lista[static_cast<std::size_t>(posicao)], novo);
        moverIndiceTmdb(posicao, *antigo, *novo);
    }
    return true;
}

void ArmazemTitulos::devolver(const std::vector<TituloPtr> *lista) {
    if (emprestados_ == lista) {
        emprestados_ = nullptr;
    }
}

void ArmazemTitulos::moverIndiceTmdb(qsizetype posicao, const Titulo &antigo, const Titulo &novo) {
    if (antigo.tmdbId == novo.tmdbId) {
        return;
    }
    // The position leaves its old TMDB id...
    if (antigo.tmdbId) {
        const qint64 id = *antigo.tmdbId;
        auto dup = duplicadosTmdb_.find(id);
        if (dup == duplicadosTmdb_.end()) {
            if (indiceTmdb_.value(id, -1) == posicao) {
                indiceTmdb_.remove(id);
            }
        } else {
            dup->removeAll(posicao);
            if (indiceTmdb_.value(id, -1) == posicao && !dup->isEmpty()) {
                indiceTmdb_.insert(id, dup->constLast());
            }
            if (dup->size() < 2) {
                duplicadosTmdb_.erase(dup);
                ordemDuplicados_.removeAll(id);
            }
        }
    }
    // ...and joins its new one.
    if (novo.tmdbId) {
        const qint64 id = *novo.tmdbId;
        const qsizetype outra = indiceTmdb_.value(id, -1);
        if (outra >= 0 && outra != posicao) {
            auto dup = duplicadosTmdb_.find(id);
            if (dup == duplicadosTmdb_.end()) {
                dup = duplicadosTmdb_.insert(id, {outra});
                ordemDuplicados_.push_back(id);
            }
            if (!dup->contains(posicao)) {
                dup->push_back(posicao);
            }
        }
        indiceTmdb_.insert(id, posicao);
    }
}

void ArmazemTitulos::reindexar() {
    indiceIds_.clear();
    indiceIds_.reserve(static_cast<qsizetype>(titulos_->size()));
    for (std::size_t i = 0; i < titulos_->size(); ++i) {
        indiceIds_.insert((*titulos_)[i]->id, static_cast<qsizetype>(i));
    }
    reconstruirIndicesTmdb();
}

void ArmazemTitulos::reconstruirIndicesTmdb() {
    indiceTmdb_.clear();
    duplicadosTmdb_.clear();
    ordemDuplicados_.clear();
    QHash<qint64, qsizetype> primeira;
    for (std::size_t i = 0; i < titulos_->size(); ++i) {
        const Titulo &t = *(*titulos_)[i];
        if (!t.tmdbId) {
            continue;
        }
        const qint64 id = *t.tmdbId;
        const auto p = static_cast<qsizetype>(i);
        indiceTmdb_.insert(id, p);
        auto dup = duplicadosTmdb_.find(id);
        if (dup != duplicadosTmdb_.end()) {
            dup->push_back(p);
        } else if (const auto f = primeira.constFind(id); f != primeira.constEnd()) {
            duplicadosTmdb_.insert(id, {*f, p});
            ordemDuplicados_.push_back(id);
        } else {
            primeira.insert(id, p);
        }
    }
}

} // namespace zuna
