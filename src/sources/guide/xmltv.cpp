#include "sources/guide/xmltv.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace zuna {

namespace {

constexpr qint64 msPorDia = 86'400'000;
// A programme element (title, descriptions, credits) is a few kilobytes; one
// that stays open past this is broken, and holding it would hold the document.
constexpr qsizetype tamanhoMaximoElemento = 1 << 20;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
qint64 diasDesdeEpoca(qint64 a, qint64 m, qint64 d) {
    a -= m <= 2 ? 1 : 0;
    const qint64 era = (a >= 0 ? a : a - 399) / 400;
    const qint64 aoe = a - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = aoe * 365 + aoe / 4 - aoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool digito(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int numero(QStringView t, qsizetype de, qsizetype n) {
    int v = 0;
    for (qsizetype i = de; i < de + n; ++i) {
        v = v * 10 + (t[i].unicode() - u'0');
    }
    return v;
}

std::optional<qint64> lerData(QStringView t) {
    // ^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})?\s*([+-]\d{4})?
    qsizetype n = 0;
    while (n < t.size() && n < 14 && digito(t[n])) {
        ++n;
    }
    if (n < 12) {
        return std::nullopt;
    }
    const int ano = numero(t, 0, 4), mes = numero(t, 4, 2), dia = numero(t, 6, 2);
    const int hora = numero(t, 8, 2), minuto = numero(t, 10, 2);
    int segundo = 0;
    qsizetype i = 12;
    if (n >= 14) {
        segundo = numero(t, 12, 2);
        i = 14;
    }
    while (i < t.size() && t[i].isSpace()) {
        ++i;
    }
    qint64 desvioMin = 0;
    if (i + 5 <= t.size() && (t[i] == u'+' || t[i] == u'-') && digito(t[i + 1]) && digito(t[i + 2]) &&
        digito(t[i + 3]) && digito(t[i + 4])) {
        desvioMin = numero(t, i + 1, 2) * 60 + numero(t, i + 3, 2);
        if (t[i] == u'-') {
            desvioMin = -desvioMin;
        }
    }
    // Out-of-range fields carry over as the calendar does (month 13 is January next year).
    qint64 m0 = mes - 1;
    qint64 a = ano + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (a - ano) * 12;
    const qint64 dias = diasDesdeEpoca(a, m0 + 1, 1) + (dia - 1);
    qint64 ms = dias * msPorDia + (qint64(hora) * 3600 + qint64(minuto) * 60 + segundo) * 1000;
    return ms - desvioMin * 60'000;
}

QString decodificarEntidadesCdata(QString t) {
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

QString colapsarEspacos(const QString &t) {
    return t.simplified();
}

bool ehCarXml(uint c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Guides in the wild hold bare ampersands, HTML entities and control bytes,
// each of which stops an XML reader. Such text is made literal: "&nbsp;" stays
// the text "&nbsp;" and a bare "&" stays "&".
QString tornarXmlLegivel(QStringView t) {
    QString s;
    s.reserve(t.size() + 16);
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c == u'&') {
            const qsizetype fim = t.indexOf(u';', i + 1);
            bool valida = false;
            if (fim > i + 1 && fim - i <= 12) {
                const QStringView nome = t.mid(i + 1, fim - i - 1);
                if (nome == u"lt" || nome == u"gt" || nome == u"amp" || nome == u"quot" || nome == u"apos") {
                    valida = true;
                } else if (nome.startsWith(u'#')) {
                    bool ok = false;
                    uint v = 0;
                    if (nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X')) {
                        v = nome.mid(2).toUInt(&ok, 16);
                        ok = ok && nome.size() > 2 && !nome.mid(2).startsWith(u'+');
                    } else {
                        v = nome.mid(1).toUInt(&ok, 10);
                        ok = ok && !nome.mid(1).startsWith(u'+');
                    }
                    valida = ok && ehCarXml(v);
                }
            }
            s += valida ? QStringView(u"&") : QStringView(u"&amp;");
            continue;
        }
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF) {
            s += u' ';
            continue;
        }
        s += c;
    }
    return s;
}

bool iguaisSemCaixa(QStringView a, QLatin1StringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool carPalavra(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Value of the first `nome="…"` in a start tag, as written.
std::optional<QStringView> atributoBruto(QStringView etiqueta, QStringView nomeIgual) {
    const qsizetype p = etiqueta.indexOf(nomeIgual);
    if (p < 0) {
        return std::nullopt;
    }
    const qsizetype de = p + nomeIgual.size();
    const qsizetype fim = etiqueta.indexOf(u'"', de);
    if (fim < 0) {
        return std::nullopt;
    }
    return etiqueta.mid(de, fim - de);
}

} // namespace

std::optional<qint64> lerDataXmltv(const std::optional<QString> &texto) {
    if (!texto) {
        return std::nullopt;
    }
    return lerData(*texto);
}

QString textoXmltv(const std::optional<QString> &bruto) {
    if (!bruto) {
        return QString();
    }
    thread_local const QRegularExpression cdata(QStringLiteral("<!\\[CDATA\\[([\\s\\S]*?)\\]\\]>"));
    thread_local const QRegularExpression etiqueta(QStringLiteral("<[^>]+>"));
    thread_local const QRegularExpression apostrofo(QStringLiteral("&#0?39;|&apos;"));
    QString t = *bruto;
    t.replace(cdata, QStringLiteral("\\1"));
    t.remove(etiqueta);
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(apostrofo, QStringLiteral("'"));
    // Numeric character references are text too (&#233; is "é").
    thread_local const QRegularExpression numerica(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    QString saida;
    qsizetype ultimo = 0;
    auto it = numerica.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        const QStringView corpo = m.capturedView(1);
        bool ok = false;
        const uint v = corpo.startsWith(u'x') ? corpo.mid(1).toUInt(&ok, 16) : corpo.toUInt(&ok, 10);
        saida += QStringView(t).mid(ultimo, m.capturedStart(0) - ultimo);
        if (ok && ehCarXml(v)) {
            saida += QString::fromUcs4(reinterpret_cast<const char32_t *>(&v), 1);
        } else {
            saida += m.capturedView(0);
        }
        ultimo = m.capturedEnd(0);
    }
    saida += QStringView(t).mid(ultimo);
    saida.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return colapsarEspacos(saida);
}

struct LeitorXmltv::Estado {
    qint64 agoraMs;
    qint64 limiteMs;
    int limitePorCanal;
    QString resto;      // text after the last complete programme element
    bool viuProgramas = false;
    QString cauda;      // last characters, for "<programme" split across chunks
    QXmlStreamReader xml;
    MapaGuia mapa;
    QHash<QString, QSet<QPair<qint64, QString>>> vistos;

    void reiniciarXml() {
        xml.clear();
        xml.addData(QStringLiteral("<tv>"));
        xml.readNext(); // StartDocument
        xml.readNext(); // <tv>
    }

    void processarPedaco(QStringView pedaco);
    void processarElemento(QStringView elemento, qsizetype fimEtiqueta);
};

LeitorXmltv::LeitorXmltv(qint64 agoraMs, int horas, int limitePorCanal) : e_(std::make_unique<Estado>()) {
    e_->agoraMs = agoraMs;
    e_->limiteMs = agoraMs + qint64(horas) * 3'600'000;
    e_->limitePorCanal = limitePorCanal;
    e_->reiniciarXml();
}

LeitorXmltv::~LeitorXmltv() = default;

bool LeitorXmltv::temProgramas() const {
    return e_->viuProgramas;
}

void LeitorXmltv::alimentar(QStringView pedaco) {
    if (!e_->viuProgramas) {
        const QString junto = e_->cauda + pedaco.left(16).toString();
        e_->viuProgramas = junto.contains(u"<programme") || pedaco.contains(u"<programme");
        e_->cauda = (e_->cauda + pedaco.right(9).toString()).right(9);
    }
    if (e_->resto.isEmpty()) {
        e_->processarPedaco(pedaco);
    } else {
        e_->resto += pedaco;
        const QString junto = std::move(e_->resto);
        e_->resto.clear();
        e_->processarPedaco(junto);
    }
}

// Finds each `<programme …>…</programme>` (element names in any letter case,
// the first closing tag ends it) and keeps the unfinished tail for later.
void LeitorXmltv::Estado::processarPedaco(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    static constexpr QLatin1StringView abre("<programme");
    static constexpr QLatin1StringView fecha("</programme>");
    while (true) {
        qsizetype inicio = -1;
        qsizetype p = i;
        while (true) {
            p = t.indexOf(u'<', p);
            if (p < 0 || p + abre.size() >= n) {
                break;
            }
            if (iguaisSemCaixa(t.mid(p, abre.size()), abre) && !carPalavra(t[p + abre.size()])) {
                inicio = p;
                break;
            }
            ++p;
        }
        if (inicio < 0) {
            // Keep a possible "<programme" cut at the end of the chunk.
            const qsizetype guardar = std::min<qsizetype>(n - i, abre.size());
            const qsizetype ultimoMenor = t.lastIndexOf(u'<');
            if (ultimoMenor >= i && ultimoMenor >= n - guardar) {
                resto = t.mid(ultimoMenor).toString();
            }
            return;
        }
        const qsizetype fimEtiqueta = t.indexOf(u'>', inicio);
        if (fimEtiqueta > 0 && t[fimEtiqueta - 1] == u'/') {
            i = fimEtiqueta + 1; // an empty programme: nothing to read
            continue;
        }
        qsizetype fim = -1;
        p = inicio + abre.size();
        while (true) {
            p = t.indexOf(u"</", p);
            if (p < 0 || p + fecha.size() > n) {
                break;
            }
            if (iguaisSemCaixa(t.mid(p, fecha.size()), fecha)) {
                fim = p + fecha.size();
                break;
            }
            p += 2;
        }
        if (fim < 0) {
            if (n - inicio > tamanhoMaximoElemento) {
                // Never closed within any sane size: give up on this one.
                i = inicio + 1;
                continue;
            }
            resto = t.mid(inicio).toString();
            return;
        }
        processarElemento(t.mid(inicio, fim - inicio), fimEtiqueta - inicio);
        i = fim;
    }
}

void LeitorXmltv::Estado::processarElemento(QStringView elemento, qsizetype fimEtiqueta) {
    // The window is judged on the raw start tag, before any XML work.
    const QStringView etiqueta = elemento.left(fimEtiqueta + 1);
    const auto inicioTexto = atributoBruto(etiqueta, u"start=\"");
    if (!inicioTexto) {
        return;
    }
    const auto inicio = lerData(*inicioTexto);
    if (!inicio || *inicio > limiteMs) {
        return;
    }
    std::optional<qint64> fim;
    if (const auto fimTexto = atributoBruto(etiqueta, u"stop=\"")) {
        fim = lerData(*fimTexto);
    }
    if (fim && *fim < agoraMs) {
        return;
    }

    // Element names in any letter case: the XML reader gets them in lower case.
    QString xmlElemento = tornarXmlLegivel(elemento);
    xmlElemento.replace(1, 9, QStringLiteral("programme"));
    xmlElemento.replace(xmlElemento.size() - 10, 9, QStringLiteral("programme"));
    xml.addData(xmlElemento);

    QString canal;
    QString titulo;
    bool temTitulo = false;
    bool dentroTitulo = false;
    int profundidade = 0;
    int profundidadeTitulo = 0;
    bool terminou = false;
    while (!terminou) {
        const auto tok = xml.readNext();
        switch (tok) {
        case QXmlStreamReader::StartElement:
            ++profundidade;
            if (profundidade == 1) {
                canal = xml.attributes().value(QLatin1StringView("channel")).toString();
            } else if (!temTitulo && !dentroTitulo && iguaisSemCaixa(xml.name(), QLatin1StringView("title"))) {
                dentroTitulo = true;
                profundidadeTitulo = profundidade;
            }
            break;
        case QXmlStreamReader::Characters:
            if (dentroTitulo) {
                titulo += xml.isCDATA() ? decodificarEntidadesCdata(xml.text().toString()) : xml.text().toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (dentroTitulo && profundidade == profundidadeTitulo) {
                dentroTitulo = false;
                temTitulo = true;
            }
            --profundidade;
            if (profundidade == 0) {
                terminou = true;
            }
            break;
        case QXmlStreamReader::Invalid:
            // A broken programme is dropped; the next one starts on a fresh reader.
            reiniciarXml();
            return;
        default:
            break;
        }
    }

    if (canal.isEmpty()) {
        return;
    }
    titulo = colapsarEspacos(titulo);
    if (titulo.isEmpty()) {
        return;
    }
    auto &vistosCanal = vistos[canal];
    const QPair<qint64, QString> par(*inicio, titulo);
    if (vistosCanal.contains(par)) {
        return;
    }
    vistosCanal.insert(par);
    auto it = mapa.programas.find(canal);
    if (it == mapa.programas.end()) {
        mapa.canais.append(canal);
        it = mapa.programas.insert(canal, {});
    }
    if (it->size() < limitePorCanal) {
        it->append(ProgramaGuia{titulo, *inicio, fim});
    }
}

MapaGuia LeitorXmltv::concluir() {
    MapaGuia mapa = std::move(e_->mapa);
    e_->mapa = MapaGuia();
    for (auto it = mapa.programas.begin(); it != mapa.programas.end(); ++it) {
        std::stable_sort(it->begin(), it->end(),
                         [](const ProgramaGuia &a, const ProgramaGuia &b) { return a.inicioMs < b.inicioMs; });
    }
    return mapa;
}

MapaGuia lerXmltv(const QString &texto, qint64 agoraMs, int horas, int limitePorCanal) {
    LeitorXmltv leitor(agoraMs, horas, limitePorCanal);
    leitor.alimentar(texto);
    return leitor.concluir();
}

} // namespace zuna
