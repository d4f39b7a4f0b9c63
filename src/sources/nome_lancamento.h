// Release names as panels list them ("Matrix.1999.1080p.WEB-DL") turned into the
// name and year of the work, and the key that gathers one work's copies.
#pragma once

#include <QString>
#include <optional>

namespace zuna {

struct NomeLimpo {
    QString nome;
    std::optional<int> ano;
    bool operator==(const NomeLimpo &) const = default;
};

NomeLimpo limparNomeLancamento(const QString &nome);

// Lower-cased trimmed name, "::", the year or nothing.
QString chaveListagem(const QString &nomeLimpo, std::optional<int> ano);

// The two halves of a dedupe key: the text before the first "::" and the year
// after the last "::" (none when empty or not a number).
QString nomeDaChaveDedupe(const QString &chave);
std::optional<int> anoDaChaveDedupe(const QString &chave);

} // namespace zuna
