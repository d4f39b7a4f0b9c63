// The records of the watch-next shelf: one row to publish with its signature
// and deep link, what the player recorded about a title, and what this device
// believes the platform's shelf holds.
#pragma once

#include "net/json_armazem.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

struct Titulo;

enum class TipoLinhaWatchNext { filme, serie, episodio };

QString nomeTipoLinhaWatchNext(TipoLinhaWatchNext tipo);

// One row for the platform's shelf; for an episode row the id is the series'.
struct ItemWatchNext {
    QString id;
    TipoLinhaWatchNext tipo = TipoLinhaWatchNext::filme;
    QString titulo;
    std::optional<QString> capa;
    std::optional<QString> descricao;
    qint64 duracaoMs = 0;
    qint64 posicaoMs = 0;
    qint64 ultimoEngajamentoMs = 0;
    bool proximo = false;
    std::optional<QString> episodioTitulo;
    std::optional<int> temporada;
    std::optional<int> episodio;
    QString deepLink;

    // All thirteen keys, a null value where one is missing.
    QVariantMap paraJson() const;
    // What decides whether the row must be sent again: not the id nor the
    // description, and the position and engagement only to the whole minute.
    QString assinatura() const;

    bool operator==(const ItemWatchNext &) const = default;
};

// The row's picture: the backdrop when it is a web address, else the poster
// when it is, else none.
std::optional<QString> capaWatchNext(const Titulo &titulo);

// "zunavista://abrir?tipo=…&id=…[&ep=…]&perfil=…", each value percent-encoded.
QString ligacaoWatchNext(const QString &tipo, const QString &id, const std::optional<QString> &ep,
                         const QString &perfil);

// What the player recorded about a title: the length of what was watched, when,
// the episode watched and the episode after it. Stored per profile, by title id.
struct MetaWatchNext {
    qint64 d = 0;
    qint64 t = 0;
    std::optional<QString> e;
    std::optional<int> s;
    std::optional<int> n;
    std::optional<QString> et;
    std::shared_ptr<const MetaWatchNext> p;

    // Missing or mistyped fields read as absent ("d" and "t" as 0); throws
    // ErroLeituraValor when the value is not an object.
    static MetaWatchNext deJson(const Json &json);
    Json paraJson() const;
    // A next episode that names its episode.
    bool temProximo() const { return p && p->e; }

    bool operator==(const MetaWatchNext &outro) const;
};

// A profile's metadata in the stored order.
using MapaMetaWatchNext = std::vector<std::pair<QString, MetaWatchNext>>;

// Entries that are not objects are skipped; a text that is not a JSON object reads as empty.
MapaMetaWatchNext lerMapaMetaWatchNext(const QString &texto);
QString escreverMapaMetaWatchNext(const MapaMetaWatchNext &mapa);
// Puts `meta` under `id` (in place of an older record); past `maximo` entries
// keeps the `mantidas` latest by "t", newest first.
void juntarMetaWatchNext(MapaMetaWatchNext &mapa, const QString &id, const MetaWatchNext &meta,
                         qsizetype maximo = 40, qsizetype mantidas = 30);

// The rows this device published: whose they are, and each row's signature.
struct PublicadosWatchNext {
    std::optional<QString> perfil;
    QHash<QString, QString> linhas;

    // Empty (no profile, no rows) when unreadable.
    static PublicadosWatchNext deTexto(const std::optional<QString> &texto);
    QString paraTexto() const;
    bool vazio() const { return !perfil && linhas.isEmpty(); }
};

} // namespace zuna
