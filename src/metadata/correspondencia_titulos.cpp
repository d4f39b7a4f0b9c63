/*
 * Brings a free-form name and a search title to one plain form, scores how closely they agree, and
 * picks the highest-scoring search result. The year acts as a gate: two known years more than one
 * apart rule a result out, while an unknown year only lowers the score. The scoring and the choice
 * share the value 0.3 as a miss, so the two must change together.
 */
#include "metadata/correspondencia_titulos.h"

#include <QRegularExpression>
#include <cstdlib>

namespace zuna {

namespace {

bool anosPerto(int a, int b) {
    return std::abs(a - b) <= 1;
}

} // namespace

std::pair<std::optional<int>, QString> separarAnoDoTitulo(const QString &nome, std::optional<int> ano) {
    static const QRegularExpression etiqueta(QStringLiteral("\\[[^\\]]*\\]"));
    static const QRegularExpression anoFinal(QStringLiteral("\\(([0-9]{4})\\)\\s*$"));
    QString limpo = nome;
    // A blank in place of the tag keeps the words on either side apart. The tags have to go before
    // the year search, since "Nome (1972) [PT-PT]" does not end in its year until then.
    limpo.replace(etiqueta, QStringLiteral(" "));
    limpo = limpo.trimmed();
    std::optional<int> encontrado;
    const QRegularExpressionMatch m = anoFinal.match(limpo);
    if (m.hasMatch()) {
        const int valor = m.captured(1).toInt();
        if (valor >= 1900 && valor <= 2100) {
            limpo.truncate(m.capturedStart(0));
            encontrado = valor;
        }
    }
    limpo = limpo.simplified();
    // A name made only of tags or of a year falls back to the original text, and a year found in
    // it is dropped: "(1972)" keeps its name and the given year.
    if (limpo.isEmpty()) {
        return {ano, nome.trimmed()};
    }
    return {ano ? ano : encontrado, limpo};
}

QString normalizarParaComparar(const QString &texto) {
    // The two strings are paired by position, so a letter added to one needs its plain form at the
    // same index in the other.
    static const QString com = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçñ");
    static const QString sem = QStringLiteral("aaaaaeeeeiiiiooooouuuucn");
    QString s = texto.toLower();
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            continue;
        }
        const qsizetype i = u >= 0xC0 ? com.indexOf(c) : -1;
        c = i >= 0 ? sem.at(i) : QLatin1Char(' ');
    }
    return s.simplified();
}

double pontuarNome(const QString &nomeConsulta, std::optional<int> anoConsulta,
                   const ResultadoPesquisaTmdb &resultado, const std::optional<QString> &nomeCandidato) {
    if (!nomeCandidato || nomeCandidato->isEmpty()) {
        return -1.0;
    }
    const QString q = normalizarParaComparar(nomeConsulta);
    const QString c = normalizarParaComparar(*nomeCandidato);
    const bool anosConhecidos = anoConsulta && resultado.ano;
    // A known year more than one away says it is another work of that name
    // (a remake); the search never scores such results, so they score as a miss.
    if (anosConhecidos && !anosPerto(*anoConsulta, *resultado.ano)) {
        return 0.3;
    }
    if (q == c) {
        return anosConhecidos ? 1.0 : 0.85;
    }
    // Without the empty test a name with nothing left would match, since any string contains the
    // empty one.
    if (q.isEmpty() || c.isEmpty() || (!q.contains(c) && !c.contains(q))) {
        return 0.3;
    }
    return anosConhecidos ? 0.7 : 0.55;
}

std::optional<CandidatoTmdb> escolherMelhorCandidato(const QString &nomeConsulta,
                                                     std::optional<int> anoConsulta,
                                                     const QList<ResultadoPesquisaTmdb> &resultados) {
    std::optional<CandidatoTmdb> melhor;
    for (const ResultadoPesquisaTmdb &r : resultados) {
        if (anoConsulta && r.ano && !anosPerto(*anoConsulta, *r.ano)) {
            continue;
        }
        const double pontuacao = std::max(pontuarNome(nomeConsulta, anoConsulta, r, r.titulo),
                                          pontuarNome(nomeConsulta, anoConsulta, r, r.tituloOriginal));
        if (pontuacao <= 0.3) {
            continue;
        }
        if (!melhor || pontuacao > melhor->pontuacao) {
            melhor = CandidatoTmdb{r, pontuacao};
        }
    }
    return melhor;
}

} // namespace zuna
