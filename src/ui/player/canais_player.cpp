/*
 * Groups channels by category for zapping and for the picker, picks the next untried source
 * variant, and formats programme hours. Both groupings use a hash to find a category and a
 * separate list to keep the order of first appearance, which a hash does not preserve. The
 * picker's grouping stores positions in the list rather than channels, and numbers the categories
 * of all sources in one running count so that a channel can be traced back to its category.
 */
#include "ui/player/canais_player.h"

#include "catalogue/identificadores.h"

#include <QHash>

namespace zuna {

std::vector<CanalPtr> ordemZapping(const std::vector<CanalPtr> &canais) {
    QList<QString> categorias;
    QHash<QString, std::vector<CanalPtr>> porCategoria;
    for (const CanalPtr &c : canais) {
        if (!c) {
            continue;
        }
        // Channels a1, b1, a2 in categories A, B, A come out as a1, a2, b1: A was met first, and
        // its later channel joins it.
        auto it = porCategoria.find(c->cat);
        if (it == porCategoria.end()) {
            categorias.append(c->cat);
            it = porCategoria.insert(c->cat, {});
        }
        it->push_back(c);
    }
    std::vector<CanalPtr> ordem;
    ordem.reserve(canais.size());
    for (const QString &cat : categorias) {
        const auto &grupo = porCategoria[cat];
        ordem.insert(ordem.end(), grupo.begin(), grupo.end());
    }
    return ordem;
}

int CategoriasCanais::categoriaDe(const QString &id) const {
    const auto it = posicaoPorId.constFind(id);
    // The result is -1 both for an unknown id and for a channel whose source is not shown.
    return it == posicaoPorId.constEnd() ? -1 : categoriaDaPosicao[static_cast<size_t>(*it)];
}

std::shared_ptr<const CategoriasCanais> categoriasCanais(ListaCanais lista, QList<std::pair<QString, QString>> fontes) {
    auto feitas = std::make_shared<CategoriasCanais>();
    feitas->lista = std::move(lista);
    feitas->fontes = std::move(fontes);
    // A null list gives a result with no groups and no positions, so every id lookup on it answers
    // -1.
    if (!feitas->lista) {
        return feitas;
    }
    const std::vector<CanalPtr> &canais = *feitas->lista;
    const bool porFonte = feitas->porFonteSeparada();
    QHash<QString, qsizetype> indiceFonte;
    for (qsizetype f = 0; porFonte && f < feitas->fontes.size(); ++f) {
        indiceFonte.insert(feitas->fontes[f].first, f);
    }
    struct EmCurso {
        QString titulo;
        std::vector<int> posicoes;
    };
    // With fewer than two sources everything falls into the single group 0, and the source in the
    // id is not looked at.
    QList<QList<EmCurso>> ordem(porFonte ? feitas->fontes.size() : 1);
    QList<QHash<QString, qsizetype>> porTitulo(ordem.size());
    // Each position's category as (source, index in that source) until the sources are laid end to end.
    std::vector<std::pair<qsizetype, qsizetype>> lugar(canais.size(), {-1, -1});
    feitas->posicaoPorId.reserve(static_cast<qsizetype>(canais.size()));
    for (size_t p = 0; p < canais.size(); ++p) {
        const Canal &c = *canais[p];
        // Recorded before the source test, so a channel of a source that is not shown still has a
        // position; a repeated id overwrites the earlier one.
        feitas->posicaoPorId.insert(c.id, static_cast<int>(p));
        qsizetype f = 0;
        if (porFonte) {
            const auto it = indiceFonte.constFind(fonteDoId(c.id));
            if (it == indiceFonte.constEnd()) {
                continue;
            }
            f = *it;
        }
        auto it = porTitulo[f].find(c.cat);
        if (it == porTitulo[f].end()) {
            it = porTitulo[f].insert(c.cat, ordem[f].size());
            ordem[f].append(EmCurso{c.cat, {}});
        }
        // `*it` is an index into `ordem[f]`, not a pointer, so it stays right when appending makes
        // that list move its elements.
        ordem[f][*it].posicoes.push_back(static_cast<int>(p));
        lugar[p] = {f, *it};
    }
    std::vector<int> inicioFonte(static_cast<size_t>(ordem.size()), 0);
    int contadas = 0;
    for (qsizetype f = 0; f < ordem.size(); ++f) {
        // Each source starts where the previous ones ended: with 3 categories in the first and 2
        // in the second, the starts are 0 and 3, and the second category of the second source gets
        // number 4.
        inicioFonte[static_cast<size_t>(f)] = contadas;
        contadas += static_cast<int>(ordem[f].size());
        QList<CategoriasCanais::Categoria> categorias;
        categorias.reserve(ordem[f].size());
        for (EmCurso &e : ordem[f]) {
            // Titles and positions are moved out, so `ordem` must not be read for its contents
            // after this; the last loop needs only `lugar` and `inicioFonte`.
            categorias.append({std::move(e.titulo), std::make_shared<const std::vector<int>>(std::move(e.posicoes))});
        }
        feitas->porFonte.append(std::move(categorias));
    }
    feitas->categoriaDaPosicao.resize(canais.size(), -1);
    for (size_t p = 0; p < canais.size(); ++p) {
        if (lugar[p].first >= 0) {
            feitas->categoriaDaPosicao[p] =
                inicioFonte[static_cast<size_t>(lugar[p].first)] + static_cast<int>(lugar[p].second);
        }
    }
    return feitas;
}

std::optional<VarianteCanal> primeiraVarianteNaoTentada(const QList<VarianteCanal> &variantes,
                                                        const QSet<QString> &tentadas) {
    for (const VarianteCanal &v : variantes) {
        // Tried variants are recognised by address alone, so two variants sharing one address
        // count as tried together.
        if (!tentadas.contains(v.url)) {
            return v;
        }
    }
    return std::nullopt;
}

QString formatarHoraMinuto(const QDateTime &momento) {
    return momento.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString formatarIntervaloHoras(const std::optional<QDateTime> &inicio, const std::optional<QDateTime> &fim) {
    if (!inicio || !inicio->isValid()) {
        return {};
    }
    if (!fim || !fim->isValid()) {
        return formatarHoraMinuto(*inicio);
    }
    return formatarHoraMinuto(*inicio) + QStringLiteral(" – ") + formatarHoraMinuto(*fim);
}

} // namespace zuna
