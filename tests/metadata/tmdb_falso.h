// What the TMDB tests share: the fixture replies (shaped like TMDB v3's
// documented examples) and a client pointed at a loopback fake.
#pragma once

#include "metadata/cliente_tmdb.h"
#include "servidor_teste.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna::teste {

// A made-up key: only its absence from every text matters.
inline const QString kChaveTeste = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
inline const QByteArray kImagensTeste = "https://imagens.teste";

inline QByteArray fixtureTmdb(const QString &nome) {
    QFile f(QStringLiteral(ZUNA_FIXTURES_TMDB "/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("fixture em falta: " + nome.toStdString());
    }
    return f.readAll();
}

inline JsonTmdb jsonFixtureTmdb(const QString &nome) {
    return JsonTmdb::parse(fixtureTmdb(nome).toStdString());
}

inline ConfiguracaoTmdb configuracaoDe(const ServidorTeste &servidor) {
    return {kChaveTeste, servidor.base() + QStringLiteral("/3/")};
}

inline std::shared_ptr<ClienteTmdb> clienteDe(const ServidorTeste &servidor, const QString &idioma,
                                              std::chrono::milliseconds prazo = std::chrono::seconds(12)) {
    OpcoesClienteTmdb opcoes;
    opcoes.configuracao = configuracaoDe(servidor);
    opcoes.prazo = prazo;
    return std::make_shared<ClienteTmdb>(idioma, opcoes);
}

} // namespace zuna::teste
