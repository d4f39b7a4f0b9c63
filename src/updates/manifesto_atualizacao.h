// An update offer as the update service describes it, read from its reply with
// the JSON types kept (a build number of 12.0 is not the integer 12).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>

namespace zuna {

// The release notes of one version between the installed and the offered one.
struct NotasVersao {
    QString versao;
    QStringList notas;
    bool operator==(const NotasVersao &) const = default;
};

struct ManifestoAtualizacao {
    QString versao;
    qint64 build = 0;
    bool obrigatoria = false;
    std::optional<QString> url;
    // What the updater hands its bridge, so a downloaded package can be checked.
    std::optional<QString> sha256;
    std::optional<qint64> tamanho;
    QStringList notas;
    QList<NotasVersao> versoes;
    bool operator==(const ManifestoAtualizacao &) const = default;
};

// A reply whose `url`, `sha256` or `tamanho` has another type: the whole check fails.
class ErroManifesto : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The offer in a decoded reply; none when it offers nothing (not an object,
// `atualizar` not true, no string `versao`, no integer `build`). Throws
// ErroManifesto for an optional field of the wrong type.
std::optional<ManifestoAtualizacao> lerManifestoAtualizacao(const nlohmann::ordered_json &valor);

// Each element of `versoes` that is an object with a string `versao` and an
// integer `build`, with its notes; others are skipped.
QList<NotasVersao> lerNotasVersoes(const nlohmann::ordered_json &valor);

} // namespace zuna
