/*
 * Maps a language to the tags and search codes it goes by, and builds and labels the subtitle
 * delays. The functions keep no changing state; the alias table and the delay list are built on
 * first use and then stay fixed. Track matching cuts each track's tag to its primary language
 * before looking it up among the aliases.
 */
#include "ui/player/regras_legendas.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace zuna {

QStringList aliasesLingua(const QString &lingua) {
    static const QHash<QString, QStringList> tabela{
        {QStringLiteral("pt"), {"pt", "por", "pob"}}, {QStringLiteral("en"), {"en", "eng"}},
        {QStringLiteral("es"), {"es", "spa"}},        {QStringLiteral("de"), {"de", "deu", "ger"}},
        {QStringLiteral("it"), {"it", "ita"}},        {QStringLiteral("tr"), {"tr", "tur"}},
        {QStringLiteral("nl"), {"nl", "nld", "dut"}}, {QStringLiteral("pl"), {"pl", "pol"}},
        {QStringLiteral("ru"), {"ru", "rus"}},
    };
    const QString chave = lingua.toLower();
    // A language outside the table gets itself, in lower case, as its one alias: "SV" gives "sv".
    // The key isn't cut at a region, so callers pass a bare code such as "pt".
    return tabela.value(chave, QStringList{chave});
}

namespace {
// A tag's primary language: cut at its first "-" or "_".
QString linguaPrimaria(const QString &tag) {
    QString l = tag.trimmed().toLower();
    const auto corte = l.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return corte < 0 ? l : l.left(corte);
}
} // namespace

std::optional<FaixaMedia> faixaNaLingua(const QList<FaixaMedia> &faixas, const QString &lingua) {
    const QStringList aliases = aliasesLingua(lingua);
    for (const auto &f : faixas) {
        // An untagged track can't match and is passed over, so the result is none rather than a
        // guess.
        if (!f.lingua || f.lingua->isEmpty()) {
            continue;
        }
        if (aliases.contains(linguaPrimaria(*f.lingua))) {
            return f;
        }
    }
    return std::nullopt;
}

QStringList linguasLegendaOnline(const QString &lingua, const std::optional<QString> &regiao) {
    const QString base = linguaPrimaria(lingua);
    const QString r = regiao.value_or(QString()).toLower();
    QStringList linguas;
    if (base == QLatin1String("pt")) {
        linguas = r == QLatin1String("br") ? QStringList{"pt-br", "pt-pt"} : QStringList{"pt-pt", "pt-br"};
    } else {
        linguas = {base};
    }
    // English closes the list as a fallback, and is not added twice when it is the base.
    if (base != QLatin1String("en")) {
        linguas.append(QStringLiteral("en"));
    }
    return linguas;
}

const QList<Duracao> &atrasosLegendaOferecidos() {
    static const QList<Duracao> atrasos = [] {
        QList<Duracao> lista;
        for (int i = -20; i <= 20; ++i) {
            lista.append(std::chrono::milliseconds(i * 500));
        }
        return lista;
    }();
    return atrasos;
}

QString numeroAtraso(Duracao atraso, QChar separador) {
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(atraso).count();
    const double s = static_cast<double>(ms) / 1000.0;
    const bool fracao = ms % 1000 != 0;
    // The sign is dropped here and put back below, so −1500 ms with a comma gives "−1,5" and 2000
    // ms gives "+2".
    QString numero = fracao ? QString::number(std::abs(s), 'f', 1) : QString::number(std::abs(ms / 1000));
    numero.replace(QLatin1Char('.'), separador);
    return (s > 0 ? QStringLiteral("+") : QString(QChar(0x2212))) + numero;
}

} // namespace zuna
