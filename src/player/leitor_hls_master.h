// Reads the text of an HLS master playlist into its variant streams and its
// alternative audio and subtitle renditions, every address made absolute.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace zuna {

struct VarianteHls {
    QUrl endereco;
    qint64 debito = 0; // BANDWIDTH in bits per second; 0 when absent or not a number
    std::optional<int> altura;
    std::optional<QString> grupoAudio;
    std::optional<QString> grupoLegendas;
    friend bool operator==(const VarianteHls &, const VarianteHls &) = default;
};

struct FaixaAlternativaHls {
    QString grupo; // empty when GROUP-ID is absent
    QUrl endereco;
    std::optional<QString> nome;
    std::optional<QString> lingua;
    std::optional<int> canais;
    bool predefinida = false;
    friend bool operator==(const FaixaAlternativaHls &, const FaixaAlternativaHls &) = default;
};

struct ListaMestraHls {
    QList<VarianteHls> variantes; // never empty
    QList<FaixaAlternativaHls> audios;
    QList<FaixaAlternativaHls> legendas;
};

// None when the text is not a master playlist or names no usable variant.
// Never throws, whatever the text.
std::optional<ListaMestraHls> lerListaMestraHls(const QString &texto, const QUrl &base);

// The NAME=value attributes of one tag line, quotes removed; a repeated name
// keeps its last value.
QHash<QString, QString> lerAtributosHls(const QString &linha);

} // namespace zuna
