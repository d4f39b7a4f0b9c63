#include "ui/browse/modelos_home.h"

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
    if (mesmosIds) {
        for (size_t i = 0; i < titulos.size(); ++i) {
            if (titulos[i] != titulos_[i] || motivos[i] != motivos_[i]) {
                titulos_[i] = titulos[i];
                motivos_[i] = motivos[i];
                const QModelIndex x = index(static_cast<int>(i));
                Q_EMIT dataChanged(x, x);
            }
        }
        return;
    }
    const bool contagemMuda = titulos.size() != titulos_.size();
    beginResetModel();
    titulos_ = std::move(titulos);
    motivos_ = std::move(motivos);
    endResetModel();
    if (contagemMuda) {
        Q_EMIT contagemMudou();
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
    QStringList novas;
    for (const LinhaHome &l : linhas) {
        novas << l.seccao;
    }
    if (novas == seccoes()) {
        for (size_t i = 0; i < linhas.size(); ++i) {
            linhas_[i].modelo->definir(linhas[i].titulos);
        }
        return;
    }
    const bool contagemMuda = novas.size() != contagem();
    beginResetModel();
    std::vector<Linha> antigas = std::move(linhas_);
    linhas_.clear();
    for (const LinhaHome &l : linhas) {
        ModeloTitulosLinha *m = nullptr;
        for (Linha &a : antigas) {
            if (a.modelo && a.seccao == l.seccao) {
                m = std::exchange(a.modelo, nullptr);
                break;
            }
        }
        if (!m) {
            m = new ModeloTitulosLinha(this);
        }
        m->definir(l.titulos);
        linhas_.push_back({l.seccao, m});
    }
    endResetModel();
    for (Linha &a : antigas) {
        if (a.modelo) {
            a.modelo->deleteLater();
        }
    }
    if (contagemMuda) {
        Q_EMIT contagemMudou();
    }
}

} // namespace zuna
