#include "ui/player/canais_player.h"

#include <QHash>

namespace zuna {

std::vector<CanalPtr> ordemZapping(const std::vector<CanalPtr> &canais) {
    QList<QString> categorias;
    QHash<QString, std::vector<CanalPtr>> porCategoria;
    for (const CanalPtr &c : canais) {
        if (!c) {
            continue;
        }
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

std::optional<VarianteCanal> primeiraVarianteNaoTentada(const QList<VarianteCanal> &variantes,
                                                        const QSet<QString> &tentadas) {
    for (const VarianteCanal &v : variantes) {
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
