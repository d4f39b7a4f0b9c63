// Reading the programmes of an XMLTV guide within a time window: channel id,
// start, stop and title. The document is read as a stream, chunk by chunk;
// only the retained programmes are kept, never the document itself.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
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

// Channel id (as written in the document) → its programmes sorted by start;
// channels in the order of their first retained programme.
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
// Programmes outside [now, now + hours], duplicates (same channel, start and
// title) and those beyond the per-channel cap are dropped while reading. A
// broken programme is skipped and reading resumes at the next one.
class LeitorXmltv {
public:
    LeitorXmltv(qint64 agoraMs, int horas, int limitePorCanal);
    ~LeitorXmltv();
    LeitorXmltv(const LeitorXmltv &) = delete;
    LeitorXmltv &operator=(const LeitorXmltv &) = delete;

    void alimentar(QStringView pedaco);
    MapaGuia concluir();
    // Whether the text so far holds "<programme".
    bool temProgramas() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// The whole text at once.
MapaGuia lerXmltv(const QString &texto, qint64 agoraMs, int horas, int limitePorCanal);

} // namespace zuna
