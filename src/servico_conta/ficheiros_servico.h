// JSON files the administrator puts in the service's data folder: the update
// manifest (`atualizacao.json`) and the known skip segments (`segmentos.json`).
// Each is read again when it changes; a file that is missing or does not read
// counts as absent (a broken one is reported once on the log).
#pragma once

#include "servico_conta/http_conta.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna::conta {

class FicheirosServico {
public:
    explicit FicheirosServico(QString pasta) : pasta_(std::move(pasta)) {}

    std::optional<Json> ler(const QString &nome) const;

    inline static const QString manifesto = QStringLiteral("atualizacao.json");
    inline static const QString segmentos = QStringLiteral("segmentos.json");

private:
    struct Lido {
        QDateTime alterado;
        qint64 tamanho = -1;
        std::optional<Json> valor;
    };
    QString pasta_;
    mutable QHash<QString, Lido> lidos_;
};

} // namespace zuna::conta
