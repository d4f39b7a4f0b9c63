// Reading the programmes of an XMLTV guide within a time window: channel id,
// start, stop and title. The document is read as a stream, chunk by chunk, in
// one forward pass; only the retained programmes are kept, never the document.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

struct ProgramaGuia {
    QString titulo;
    qint64 inicioMs = 0;               // UTC, milliseconds since the epoch
    std::optional<qint64> fimMs;       // UTC, or none

    QDateTime inicio() const { return QDateTime::fromMSecsSinceEpoch(inicioMs, Qt::UTC); }
    std::optional<QDateTime> fim() const {
        return fimMs ? std::optional(QDateTime::fromMSecsSinceEpoch(*fimMs, Qt::UTC)) : std::nullopt;
    }
    bool operator==(const ProgramaGuia &) const = default;
};

// Channel id → its programmes sorted by start; channels in the order of their
// first retained programme.
struct MapaGuia {
    QStringList canais;
    QHash<QString, QList<ProgramaGuia>> programas;

    qsizetype tamanho() const { return canais.size(); }
    QList<ProgramaGuia> doCanal(const QString &id) const { return programas.value(id); }
    bool operator==(const MapaGuia &) const = default;
};

// An XMLTV time ("20240301120000 +0100", seconds and offset optional) as
// milliseconds since the epoch, UTC; none when it does not read.
std::optional<qint64> lerDataXmltv(const std::optional<QString> &texto);

// The raw content of a title element as plain text: CDATA opened, tags
// dropped, the XML entities and character references decoded, white space
// collapsed.
QString textoXmltv(const std::optional<QString> &bruto);

// Incremental reader: feed decoded text in chunks of any size, then `concluir`.
// Guides in the wild are rarely well-formed XML (HTML in descriptions, stray
// "<" and "&", tags closed in another letter case), so programmes are found by
// their tags alone, as a forgiving reader would: a programme is read when its
// channel, start and title can be. The result never depends on where the
// chunks fall, and the work is linear in the text.
//
// Programmes outside [now, now + hours], duplicates (same channel, start and
// title), those beyond the per-channel cap and those of channels beyond
// `limiteCanais` are dropped. "Now" may be known
// only once the text has all arrived (a download that lasts): the reader then
// keeps, besides the certain ones, the few programmes whose fate depends on
// when within [agoraMs, agoraMs + folgaMs] now turns out to be, and settles
// them in `concluir`.
class LeitorXmltv {
public:
    // A programme element longer than this is broken: holding it would hold
    // the document. It is skipped and reading resumes inside it.
    static constexpr qsizetype tamanhoMaximoElemento = 1 << 20;
    // The reader calls its check whenever it has worked through at least this
    // many characters since the last call, also inside one element or value.
    static constexpr qsizetype passoVerificacao = 1 << 14;
    // Distinct channels kept: the largest real guides name about 20,000. A
    // guide naming more is broken or hostile (each name costs memory however
    // few programmes it has): programmes of the channels past it are dropped,
    // the guide is finished with the rest, and one line tells the counts.
    static constexpr qsizetype limiteCanais = 100'000;

    LeitorXmltv(qint64 agoraMs, int horas, int limitePorCanal, qint64 folgaMs = 0);
    ~LeitorXmltv();
    LeitorXmltv(const LeitorXmltv &) = delete;
    LeitorXmltv &operator=(const LeitorXmltv &) = delete;

    // A check (a deadline, for one) called while the text is read, so that a
    // long element or value cannot keep the reader past it. It stops the
    // reading by throwing: the exception leaves `alimentar` or `concluir`,
    // and the reader is not used again.
    void definirVerificacao(std::function<void()> verificar);

    void alimentar(QStringView pedaco);
    // The guide with now = `agoraMs`.
    MapaGuia concluir();
    // The guide with now = `agoraFinalMs`, kept within [agoraMs, agoraMs + folgaMs].
    MapaGuia concluir(qint64 agoraFinalMs);
    // Whether the text so far holds "<programme".
    bool temProgramas() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// The whole text at once.
MapaGuia lerXmltv(const QString &texto, qint64 agoraMs, int horas, int limitePorCanal);

} // namespace zuna
