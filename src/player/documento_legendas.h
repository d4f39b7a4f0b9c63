// A subtitle text (SRT or WebVTT, read by the same rules) parsed into timed
// cues, with every moment's active cues precomputed so that a lookup is one
// binary search. Also the decoding of a subtitle file's bytes, which in the
// wild come in UTF-8, UTF-16 or Windows-1252, with or without a BOM.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace zuna {

using DuracaoLegenda = std::chrono::microseconds;

struct TrechoLegenda {
    QString texto;
    bool italico = false;
    bool negrito = false;
    bool operator==(const TrechoLegenda &) const = default;
    // "/" when italic, "*" when bold, then the text.
    QString textoDiagnostico() const;
};

struct FalaLegenda {
    DuracaoLegenda inicio{0};
    DuracaoLegenda fim{0};
    QList<TrechoLegenda> trechos;
    bool operator==(const FalaLegenda &) const = default;
    QString texto() const;
    QString textoDiagnostico() const;
};

// The reader found no usable cue.
class FormatoLegendaException : public std::runtime_error {
public:
    FormatoLegendaException();
};

class DocumentoLegendas {
public:
    DocumentoLegendas() = default;
    // Keeps the cues whose start is before their end.
    explicit DocumentoLegendas(QList<FalaLegenda> falas);

    const QList<DuracaoLegenda> &fronteiras() const { return fronteiras_; }
    const QList<QList<FalaLegenda>> &segmentos() const { return segmentos_; }
    // The last boundary at or before t, or -1.
    qsizetype indiceEm(DuracaoLegenda t) const;
    QList<FalaLegenda> falasEm(DuracaoLegenda t) const;
    std::optional<DuracaoLegenda> proximaFronteira(DuracaoLegenda t) const;
    // Every kept cue in start order (for diagnostics and tests).
    const QList<FalaLegenda> &falas() const { return falas_; }

private:
    QList<FalaLegenda> falas_;
    QList<DuracaoLegenda> fronteiras_;
    QList<QList<FalaLegenda>> segmentos_;
};

// Reads on the calling thread. Throws FormatoLegendaException.
DocumentoLegendas lerDocumentoLegendasAgora(const QString &texto);
// Reads on a short-lived worker thread.
QCoro::Task<DocumentoLegendas> lerDocumentoLegendas(QString texto);

// A time of a timing line ("01:02:03,004", "02:03.5"); none when invalid.
std::optional<DuracaoLegenda> lerTempoLegenda(const QString &texto);
// The fragments of one cue's text (tags, override blocks and entities).
QList<TrechoLegenda> trechosDeTexto(const QString &texto);

// A downloaded subtitle file's bytes as text: UTF-8, malformed sequences
// replaced by U+FFFD, one leading byte-order mark dropped.
QString descodificarLegendaUtf8(const QByteArray &bytes);

} // namespace zuna
