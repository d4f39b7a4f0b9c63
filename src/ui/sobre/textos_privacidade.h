// The privacy text the about pages show, one per language, kept in the program
// (not in the message catalogue, not fetched). "{site}" and "{email}" in the
// texts stand for the product's web site and its support address.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zuna {

struct SeccaoPrivacidade {
    QString titulo;
    QStringList paragrafos;
};

struct TextoPrivacidade {
    QString codigo;
    QString titulo;
    QString subtitulo;
    QList<SeccaoPrivacidade> seccoes;
    QString rodape;
    // The same sentences for a build that names no web site ({site}) or no
    // support address ({email}): they point to the product's site by name,
    // so the eight sections and the footer stay whole.
    QString dadosSemSite;
    QString contactoSemEmail;
    QString rodapeSemSite;
};

// The text of a language code ("pt", "es"…); English when there is none.
Q_DECL_EXPORT const TextoPrivacidade &textoPrivacidade(const QString &codigo);
// The language codes that have a text of their own.
Q_DECL_EXPORT QStringList codigosTextoPrivacidade();
// The language code of a locale name ("pt_BR" → "pt"), a deprecated code
// replaced by its current one ("iw" → "he", "in" → "id", "mo" → "ro").
Q_DECL_EXPORT QString codigoIdiomaPrivacidade(const QString &nomeLocale);

} // namespace zuna
