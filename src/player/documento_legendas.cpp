/*
 * Turns subtitle text into timed cues and answers which cues are on screen at a given moment. The
 * reader finds timing lines, gathers the text lines under each one, and passes them through the
 * time parser and the markup splitter before building the document. The document's constructor
 * sorts the cues and precomputes the active set at each boundary. Lookups after that share one
 * binary search and change nothing. Decoding raw bytes is a separate step that comes before
 * reading.
 */
#include "player/documento_legendas.h"

#include "net/trabalhador.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace zuna {

namespace {

const QRegularExpression &padraoTempos() {
    // Hours are optional, and the fraction may follow a comma or a dot. The pattern isn't anchored
    // at the end, so settings after the second time, as in "00:01.000 --> 00:04.000 line:0", are
    // ignored.
    static const QRegularExpression p(QStringLiteral(
        R"(^\s*((?:\d+:)?\d{1,2}:\d{1,2}[,.]\d{1,3})\s*-->\s*((?:\d+:)?\d{1,2}:\d{1,2}[,.]\d{1,3}))"));
    return p;
}

const QRegularExpression &padraoIndice() {
    static const QRegularExpression p(QStringLiteral(R"(^\s*\d+\s*$)"));
    return p;
}

const QRegularExpression &padraoMarcacao() {
    // Neither form crosses a newline, so an unclosed "<" can't swallow the next line. A brace
    // counts as markup only when a backslash follows it; "{note}" stays as text.
    static const QRegularExpression p(QStringLiteral(R"(<[^>\n]*>|\{\\[^}\n]*\})"));
    return p;
}

bool eLinhaTempos(const QString &linha) {
    return padraoTempos().match(linha).hasMatch();
}

bool eEspaco(QChar c) {
    const char16_t u = c.unicode();
    // U+FEFF is in the set although Qt doesn't class it as a space, so trimmed() would leave it in
    // place.
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

QString semEspacoInicial(const QString &s) {
    qsizetype i = 0;
    while (i < s.size() && eEspaco(s[i])) {
        ++i;
    }
    return s.mid(i);
}

QString semEspacoFinal(const QString &s) {
    qsizetype f = s.size();
    while (f > 0 && eEspaco(s[f - 1])) {
        --f;
    }
    return s.left(f);
}

QString descodificarEntidades(QString t) {
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    t.replace(QLatin1String("&lrm;"), QString());
    t.replace(QLatin1String("&rlm;"), QString());
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand goes last: "&amp;lt;" must end as the literal "&lt;", and decoding it earlier
    // would turn it into "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

// Keeps two rules for the list it builds: no fragment is empty, and neighbours differ in style,
// because text of the same style is joined to the last fragment.
void emitir(QList<TrechoLegenda> &trechos, const QString &texto, bool italico, bool negrito) {
    if (texto.isEmpty()) {
        return;
    }
    if (!trechos.isEmpty() && trechos.last().italico == italico && trechos.last().negrito == negrito) {
        trechos.last().texto += texto;
        return;
    }
    trechos.append(TrechoLegenda{texto, italico, negrito});
}

QString textoDuracao(DuracaoLegenda d) {
    return QString::number(std::chrono::duration<double>(d).count(), 'f', 3) + QLatin1Char('s');
}

} // namespace

QString TrechoLegenda::textoDiagnostico() const {
    return (italico ? QStringLiteral("/") : QString()) + (negrito ? QStringLiteral("*") : QString()) + texto;
}

QString FalaLegenda::texto() const {
    QString t;
    for (const auto &trecho : trechos) {
        t += trecho.texto;
    }
    return t;
}

QString FalaLegenda::textoDiagnostico() const {
    // The multi-argument arg() fills the places in one pass, so a "%1" inside the cue's own text
    // isn't replaced.
    return QStringLiteral("FalaLegenda(%1 → %2: %3)").arg(textoDuracao(inicio), textoDuracao(fim), texto());
}

FormatoLegendaException::FormatoLegendaException()
    : std::runtime_error("legenda sem falas (formato não suportado?)") {}

DocumentoLegendas::DocumentoLegendas(QList<FalaLegenda> falas) {
    // With start strictly before end, a kept cue is active at its own start boundary, and the
    // latest boundary is necessarily an end.
    falas.removeIf([](const FalaLegenda &f) { return f.inicio >= f.fim; });
    // Stable, so cues that start together keep their order from the file.
    std::stable_sort(falas.begin(), falas.end(),
                     [](const FalaLegenda &a, const FalaLegenda &b) { return a.inicio < b.inicio; });
    falas_ = std::move(falas);
    for (const auto &f : std::as_const(falas_)) {
        fronteiras_.append(f.inicio);
        fronteiras_.append(f.fim);
    }
    std::sort(fronteiras_.begin(), fronteiras_.end());
    fronteiras_.erase(std::unique(fronteiras_.begin(), fronteiras_.end()), fronteiras_.end());
    QList<FalaLegenda> ativas;
    qsizetype seguinte = 0;
    segmentos_.reserve(fronteiras_.size());
    // Sweeps the boundaries in order, and segment i holds from boundary i up to the next one. Cues
    // A 1–4 s and B 3–6 s give boundaries 1, 3, 4, 6 and segments {A}, {A, B}, {B}, {}.
    for (const auto b : std::as_const(fronteiras_)) {
        while (seguinte < falas_.size() && falas_[seguinte].inicio <= b) {
            ativas.append(falas_[seguinte++]);
        }
        // The end is exclusive: a cue ending at b is already gone from the segment that starts
        // there.
        ativas.removeIf([b](const FalaLegenda &f) { return f.fim <= b; });
        segmentos_.append(ativas);
    }
}

qsizetype DocumentoLegendas::indiceEm(DuracaoLegenda t) const {
    qsizetype lo = 0;
    qsizetype hi = fronteiras_.size() - 1;
    // On exit lo is the first boundary after t. With boundaries 1, 3, 4, 6 and t = 3, lo ends at 2
    // and the result is 1. With no boundaries the loop never runs and the result is -1.
    while (lo <= hi) {
        const qsizetype meio = (lo + hi) / 2;
        if (t < fronteiras_[meio]) {
            hi = meio - 1;
        } else {
            lo = meio + 1;
        }
    }
    return lo - 1;
}

QList<FalaLegenda> DocumentoLegendas::falasEm(DuracaoLegenda t) const {
    const auto i = indiceEm(t);
    // Before the first boundary there is no segment to index. From the last boundary on, the
    // stored segment is empty.
    return i < 0 ? QList<FalaLegenda>() : segmentos_[i];
}

std::optional<DuracaoLegenda> DocumentoLegendas::proximaFronteira(DuracaoLegenda t) const {
    // Strictly after t: standing on a boundary gives the next one. Before the first, -1 + 1
    // selects index 0.
    const auto i = indiceEm(t) + 1;
    if (i < fronteiras_.size()) {
        return fronteiras_[i];
    }
    return std::nullopt;
}

std::optional<DuracaoLegenda> lerTempoLegenda(const QString &texto) {
    static const QRegularExpression separadores(QStringLiteral("[:,.]"));
    const QStringList pecas = texto.trimmed().split(separadores);
    if (pecas.size() < 3 || pecas.size() > 4) {
        return std::nullopt;
    }
    QString fracao = pecas.last();
    // The fraction is decimal, so it is padded on the right: "5" becomes "500" ms. Digits past the
    // third are cut, not rounded.
    while (fracao.size() < 3) {
        fracao += QLatin1Char('0');
    }
    bool ok = false;
    const qint64 ms = fracao.left(3).toLongLong(&ok);
    if (!ok || ms < 0) {
        return std::nullopt;
    }
    qint64 valores[3] = {0, 0, 0};
    const qsizetype inteiras = pecas.size() - 1;
    for (qsizetype i = 0; i < inteiras; ++i) {
        const auto &p = pecas[i];
        // Checked digit by digit because toLongLong alone would accept a sign or surrounding
        // spaces.
        if (p.isEmpty() || !std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            return std::nullopt;
        }
        // Aligns the pieces to the right, so missing hours stay 0: "02:03.5" has two whole pieces,
        // which land in slots 1 and 2 as minutes and seconds.
        valores[3 - inteiras + i] = p.toLongLong(&ok);
        // Beyond any real film; keeps the sum far from overflowing.
        if (!ok || valores[3 - inteiras + i] > 1'000'000) {
            return std::nullopt;
        }
    }
    using namespace std::chrono;
    return duration_cast<DuracaoLegenda>(hours(valores[0]) + minutes(valores[1]) + seconds(valores[2]) +
                                         milliseconds(ms));
}

// Works in two passes: the first splits the text at markup and gives each piece the style in
// force, the second trims it line by line. Styles carry across newlines until a closing mark.
QList<TrechoLegenda> trechosDeTexto(const QString &texto) {
    QList<TrechoLegenda> brutos;
    bool italico = false;
    bool negrito = false;
    qsizetype pos = 0;
    auto it = padraoMarcacao().globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        // Entities are decoded after the markup has been located, so "&lt;i&gt;" shows as "<i>"
        // and doesn't switch italics on.
        emitir(brutos, descodificarEntidades(texto.mid(pos, m.capturedStart() - pos)), italico, negrito);
        pos = m.capturedEnd();
        QString marca = m.captured().toLower();
        marca.remove(QLatin1Char(' '));
        if (marca == QLatin1String("<i>") || marca.startsWith(QLatin1String("{\\i1"))) {
            italico = true;
        } else if (marca == QLatin1String("</i>") || marca.startsWith(QLatin1String("{\\i0"))) {
            italico = false;
        }
        if (marca == QLatin1String("<b>") || marca.startsWith(QLatin1String("{\\b1"))) {
            negrito = true;
        } else if (marca == QLatin1String("</b>") || marca.startsWith(QLatin1String("{\\b0"))) {
            negrito = false;
        }
    }
    // The text after the last mark, or the whole text when there is none.
    emitir(brutos, descodificarEntidades(texto.mid(pos)), italico, negrito);

    // Cut into lines, trim each line's ends, drop the lines left empty.
    QList<QList<TrechoLegenda>> linhas(1);
    for (const auto &trecho : std::as_const(brutos)) {
        const QStringList partes = trecho.texto.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < partes.size(); ++i) {
            // Each part after the first sits behind a newline, so it opens a new line; a fragment
            // without newlines continues the current one.
            if (i > 0) {
                linhas.append(QList<TrechoLegenda>());
            }
            if (!partes[i].isEmpty()) {
                linhas.last().append(TrechoLegenda{partes[i], trecho.italico, trecho.negrito});
            }
        }
    }
    QList<TrechoLegenda> resultado;
    bool primeira = true;
    for (auto &linha : linhas) {
        // A fragment that is all spaces is removed and trimming goes on into the next, so "<i>
        // </i> text" loses both spaces. Spaces between remaining fragments are kept.
        while (!linha.isEmpty()) {
            linha.first().texto = semEspacoInicial(linha.first().texto);
            if (!linha.first().texto.isEmpty()) {
                break;
            }
            linha.removeFirst();
        }
        while (!linha.isEmpty()) {
            linha.last().texto = semEspacoFinal(linha.last().texto);
            if (!linha.last().texto.isEmpty()) {
                break;
            }
            linha.removeLast();
        }
        if (linha.isEmpty()) {
            continue;
        }
        if (!primeira) {
            // The newline takes the previous fragment's style so that it joins that fragment.
            // last() is valid here because an earlier line has already added text.
            emitir(resultado, QStringLiteral("\n"), resultado.last().italico, resultado.last().negrito);
        }
        primeira = false;
        for (const auto &peca : std::as_const(linha)) {
            emitir(resultado, peca.texto, peca.italico, peca.negrito);
        }
    }
    return resultado;
}

DocumentoLegendas lerDocumentoLegendasAgora(const QString &original) {
    QString texto = original;
    // Pairs go first; replacing lone "\r" before them would turn "\r\n" into two newlines, and the
    // blank line would end the cue.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.startsWith(QChar(0xFEFF))) {
        texto.remove(0, 1);
    }
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    const qsizetype n = linhas.size();
    QList<FalaLegenda> falas;
    qsizetype i = 0;
    while (i < n) {
        const auto tempos = padraoTempos().match(linhas[i]);
        ++i;
        if (!tempos.hasMatch()) {
            continue;
        }
        QStringList recolhidas;
        while (i < n) {
            const QString &linha = linhas[i];
            // A line of digits ends the cue only when a timing line follows it, so a spoken "1984"
            // stays in the text. The line that stops the loop isn't consumed, which lets the outer
            // loop read it as the next timing line.
            if (linha.trimmed().isEmpty() || eLinhaTempos(linha) ||
                (padraoIndice().match(linha).hasMatch() && i + 1 < n && eLinhaTempos(linhas[i + 1]))) {
                break;
            }
            recolhidas.append(linha);
            ++i;
        }
        const auto inicio = lerTempoLegenda(tempos.captured(1));
        const auto fim = lerTempoLegenda(tempos.captured(2));
        if (!inicio || !fim) {
            continue;
        }
        auto trechos = trechosDeTexto(recolhidas.join(QLatin1Char('\n')));
        // A cue with nothing left after markup and blank lines are removed is skipped.
        if (trechos.isEmpty()) {
            continue;
        }
        falas.append({*inicio, *fim, std::move(trechos)});
    }
    if (falas.isEmpty()) {
        throw FormatoLegendaException();
    }
    return DocumentoLegendas(std::move(falas));
}

QCoro::Task<DocumentoLegendas> lerDocumentoLegendas(QString texto) {
    // The lambda owns the text, so the worker doesn't depend on the caller's string staying alive.
    auto leitura = emTrabalhador([texto = std::move(texto)] { return lerDocumentoLegendasAgora(texto); });
    co_return co_await std::move(leitura);
}

QString descodificarLegendaUtf8(const QByteArray &bytes) {
    // A malformed sequence costs its own bytes only (each becomes U+FFFD),
    // never the reading of the rest of the file.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString texto = utf8.decode(bytes);
    // ConvertInitialBom makes the decoder keep a leading mark as U+FEFF, so it has to be taken off
    // here.
    if (texto.startsWith(QChar(0xFEFF))) {
        texto.remove(0, 1);
    }
    return texto;
}

} // namespace zuna
