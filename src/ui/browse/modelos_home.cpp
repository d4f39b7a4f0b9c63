#include "ui/browse/modelos_home.h"

#include <QHash>
#include <algorithm>

namespace zuna {

int ModeloTitulosLinha::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloTitulosLinha::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto i = static_cast<size_t>(indice.row());
    const Titulo &t = *titulos_[i];
    switch (papel) {
    case IdTitulo:
        return t.id;
    case Qt::DisplayRole:
    case Nome:
        return t.title;
    case Poster:
        return t.poster;
    case Backdrop:
        return t.backdrop;
    case Ano:
        return t.year;
    case Tipo:
        return t.tipo == TipoTitulo::serie ? QStringLiteral("serie") : QStringLiteral("filme");
    case Classificacao:
        return t.rating;
    case Sinopse:
        return t.synopsis;
    case Registo:
        return QVariant::fromValue(titulos_[i]);
    case IdColecao:
        return t.detalhes().collection ? QVariant(t.detalhes().collection->id) : QVariant();
    case Motivo:
        return i < motivos_.size() ? motivos_[i] : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloTitulosLinha::roleNames() const {
    return {{IdTitulo, "idTitulo"}, {Nome, "nome"},       {Poster, "poster"},   {Backdrop, "backdrop"},
            {Ano, "ano"},           {Tipo, "tipo"},       {Classificacao, "classificacao"},
            {Sinopse, "sinopse"},   {Registo, "registo"}, {IdColecao, "idColecao"}, {Motivo, "motivo"}};
}

QString ModeloTitulosLinha::idEm(int linha) const {
    return linha >= 0 && linha < contagem() ? titulos_[static_cast<size_t>(linha)]->id : QString();
}

void ModeloTitulosLinha::definir(std::vector<TituloPtr> titulos, std::vector<QString> motivos) {
    motivos.resize(titulos.size());
    const bool mesmosIds = titulos.size() == titulos_.size() &&
                           std::equal(titulos.begin(), titulos.end(), titulos_.begin(),
                                      [](const TituloPtr &a, const TituloPtr &b) { return a->id == b->id; });
    const int antes = contagem();
    bool mudou = false;
    if (!mesmosIds && !linhaALinha_) {
        beginResetModel();
        titulos_ = std::move(titulos);
        motivos_ = std::move(motivos);
        endResetModel();
        mudou = true;
    } else {
        if (!mesmosIds) {
            aplicarIds(titulos, motivos);
            mudou = true;
        }
        // The same ids in the same order now: the rows whose title object or
        // reason changed are told, the others are left alone.
        for (size_t i = 0; i < titulos.size(); ++i) {
            if (titulos[i] != titulos_[i] || motivos[i] != motivos_[i]) {
                titulos_[i] = std::move(titulos[i]);
                motivos_[i] = std::move(motivos[i]);
                const QModelIndex x = index(static_cast<int>(i));
                Q_EMIT dataChanged(x, x);
                mudou = true;
            }
        }
    }
    if (antes != contagem()) {
        Q_EMIT contagemMudou();
    }
    if (mudou) {
        Q_EMIT listaMudou();
    }
}

void ModeloTitulosLinha::aplicarIds(const std::vector<TituloPtr> &titulos, const std::vector<QString> &motivos) {
    // Row by row (removed, moved, inserted), never a reset: the card of a title
    // that stays keeps its delegate, wherever it moves.
    QHash<QString, int> naNova;
    for (const TituloPtr &t : titulos) {
        ++naNova[t->id];
    }
    // 1. The titles the new list no longer holds (as many of each id as it
    //    holds stay, the first ones), removed in runs from the end.
    std::vector<bool> fica(titulos_.size());
    {
        QHash<QString, int> contados;
        for (size_t i = 0; i < titulos_.size(); ++i) {
            const QString &id = titulos_[i]->id;
            fica[i] = ++contados[id] <= naNova.value(id);
        }
    }
    for (int i = contagem() - 1; i >= 0;) {
        if (fica[static_cast<size_t>(i)]) {
            --i;
            continue;
        }
        int primeiro = i;
        while (primeiro > 0 && !fica[static_cast<size_t>(primeiro - 1)]) {
            --primeiro;
        }
        beginRemoveRows({}, primeiro, i);
        titulos_.erase(titulos_.begin() + primeiro, titulos_.begin() + i + 1);
        motivos_.erase(motivos_.begin() + primeiro, motivos_.begin() + i + 1);
        endRemoveRows();
        i = primeiro - 1;
    }
    // 2. Position by position in the new order: the title already there stays,
    //    one further on moves up, a run of titles the row lacks goes in at once.
    QHash<QString, int> porColocar;
    for (const TituloPtr &t : titulos_) {
        ++porColocar[t->id];
    }
    for (size_t j = 0; j < titulos.size(); ++j) {
        const QString &id = titulos[j]->id;
        const int destino = static_cast<int>(j);
        if (porColocar.value(id) > 0) {
            --porColocar[id];
            if (titulos_[j]->id == id) {
                continue;
            }
            const auto it = std::find_if(titulos_.begin() + destino + 1, titulos_.end(),
                                         [&id](const TituloPtr &t) { return t->id == id; });
            const int origem = static_cast<int>(it - titulos_.begin());
            beginMoveRows({}, origem, origem, {}, destino);
            std::rotate(titulos_.begin() + destino, titulos_.begin() + origem, titulos_.begin() + origem + 1);
            std::rotate(motivos_.begin() + destino, motivos_.begin() + origem, motivos_.begin() + origem + 1);
            endMoveRows();
            continue;
        }
        size_t fim = j + 1;
        while (fim < titulos.size() && porColocar.value(titulos[fim]->id) == 0) {
            ++fim;
        }
        beginInsertRows({}, destino, static_cast<int>(fim) - 1);
        titulos_.insert(titulos_.begin() + destino, titulos.begin() + destino,
                        titulos.begin() + static_cast<std::ptrdiff_t>(fim));
        motivos_.insert(motivos_.begin() + destino, motivos.begin() + destino,
                        motivos.begin() + static_cast<std::ptrdiff_t>(fim));
        endInsertRows();
        j = fim - 1;
    }
}

int ModeloLinhasHome::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloLinhasHome::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Linha &l = linhas_[static_cast<size_t>(indice.row())];
    switch (papel) {
    case Seccao:
        return l.seccao;
    case Qt::DisplayRole:
    case ChaveTitulo: {
        const SeccaoHome *s = seccaoHomePorId(l.seccao);
        return s ? s->chaveTitulo : QString();
    }
    case Titulos:
        return QVariant::fromValue<QObject *>(l.modelo);
    case ComRemover:
        return l.seccao == u"continuar";
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloLinhasHome::roleNames() const {
    return {{Seccao, "seccao"}, {ChaveTitulo, "chaveTitulo"}, {Titulos, "titulos"}, {ComRemover, "comRemover"}};
}

QStringList ModeloLinhasHome::seccoes() const {
    QStringList r;
    for (const Linha &l : linhas_) {
        r << l.seccao;
    }
    return r;
}

ModeloTitulosLinha *ModeloLinhasHome::modeloDe(const QString &seccao) const {
    for (const Linha &l : linhas_) {
        if (l.seccao == seccao) {
            return l.modelo;
        }
    }
    return nullptr;
}

void ModeloLinhasHome::definir(const std::vector<LinhaHome> &linhas) {
    // Row by row (removed, moved, inserted), never a reset: the row of a
    // section that stays keeps its model object, and so its delegate and its
    // cards, wherever it moves.
    const int antes = contagem();
    const auto naNova = [&](const QString &s) {
        return std::any_of(linhas.cbegin(), linhas.cend(), [&](const LinhaHome &l) { return l.seccao == s; });
    };
    for (int i = contagem() - 1; i >= 0; --i) {
        if (!naNova(linhas_[static_cast<size_t>(i)].seccao)) {
            beginRemoveRows({}, i, i);
            ModeloTitulosLinha *velho = linhas_[static_cast<size_t>(i)].modelo;
            linhas_.erase(linhas_.begin() + i);
            endRemoveRows();
            velho->deleteLater();
        }
    }
    for (size_t j = 0; j < linhas.size(); ++j) {
        const QString &s = linhas[j].seccao;
        const int destino = static_cast<int>(j);
        if (j < linhas_.size() && linhas_[j].seccao == s) {
            continue;
        }
        const auto it = std::find_if(linhas_.begin() + destino, linhas_.end(),
                                     [&s](const Linha &l) { return l.seccao == s; });
        if (it != linhas_.end()) {
            const int origem = static_cast<int>(it - linhas_.begin());
            beginMoveRows({}, origem, origem, {}, destino);
            std::rotate(linhas_.begin() + destino, it, it + 1);
            endMoveRows();
        } else {
            // Filled before it goes in: the new row is drawn with its cards.
            auto *m = new ModeloTitulosLinha(this);
            m->definirLinhaALinha(true);
            m->definir(linhas[j].titulos);
            beginInsertRows({}, destino, destino);
            linhas_.insert(linhas_.begin() + destino, Linha{s, m});
            endInsertRows();
        }
    }
    for (size_t i = 0; i < linhas.size(); ++i) {
        linhas_[i].modelo->definir(linhas[i].titulos);
    }
    if (antes != contagem()) {
        Q_EMIT contagemMudou();
    }
}

} // namespace zuna
