// A subtitle provider on 127.0.0.1 shaped like the OpenSubtitles REST API v1:
// `GET /api/v1/subtitles` answers the results a test set per language,
// `POST /api/v1/download` answers what the test scripted (by default a link to
// the file the test serves), and any path can serve a subtitle file.
#pragma once

#include "servidor_teste.h"

#include <QHash>
#include <QObject>
#include <nlohmann/json.hpp>

namespace zuna::teste {

struct EntradaLegendaFalsa {
    qint64 idFicheiro = 0;
    QString lingua;
    QString release;
    qint64 descargas = 0;
    bool deficienciaAuditiva = false;
    bool traducaoAutomatica = false;
    bool confiavel = false;
    QString nomeFicheiro = QStringLiteral("legenda.srt");
};

class OpenSubtitlesFalso : public QObject {
    Q_OBJECT
public:
    explicit OpenSubtitlesFalso(QObject *parent = nullptr);

    // "http://127.0.0.1:<port>", as ZUNA_LEGENDAS_URL holds it.
    QString endereco() const;
    ServidorTeste &servidor() { return servidor_; }

    // One search entry as the API lists it.
    static nlohmann::ordered_json entrada(const EntradaLegendaFalsa &e);
    // The search for `lingua` answers these entries (any other language: none).
    void definirResultados(const QString &lingua, const QList<nlohmann::ordered_json> &entradas);
    // Serves `corpo` at `caminho`; its address.
    QString servirFicheiro(const QString &caminho, const QByteArray &corpo);
    // The download answers a link, the remaining count and the reset time.
    static RespostaTeste respostaDescarga(const QString &link, std::optional<int> restantes = 99,
                                          std::optional<QString> renovaEm = std::nullopt, int estado = 200);
    void responderDescarga(const QList<RespostaTeste> &respostas);

    QList<PedidoRecebido> pesquisas() const { return servidor_.pedidosPara(QStringLiteral("/api/v1/subtitles")); }
    QList<PedidoRecebido> descargas() const { return servidor_.pedidosPara(QStringLiteral("/api/v1/download")); }

private:
    ServidorTeste servidor_;
    QHash<QString, QList<nlohmann::ordered_json>> resultados_;
};

} // namespace zuna::teste
