// Reading an M3U playlist into entries and classifying each one as a live
// channel, a film or a series episode; the stable numeric ids of its streams.
#pragma once

#include "sources/nome_lancamento.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zuna {

struct M3UEntry {
    QString nome;  // display name
    QString url;
    std::optional<QString> tvgId;
    std::optional<QString> tvgName;
    std::optional<QString> tvgLogo;
    std::optional<QString> groupTitle;

    QString paraTexto() const;
    bool operator==(const M3UEntry &) const = default;
};

enum class M3UKind { live, movie, episode };
QString textoM3UKind(M3UKind tipo);

struct ParsedItem {
    M3UEntry entrada;
    M3UKind tipo = M3UKind::live;
    QString titulo;
    std::optional<int> ano;
    std::optional<int> temporada;
    std::optional<int> episodio;
    // An episode's title as its series gathers: lower case, single spaces.
    QString tituloNormal;

    QString paraTexto() const;
};

} // namespace zuna

// Texts and optional texts only: moved in memory as they are.
Q_DECLARE_TYPEINFO(zuna::M3UEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(zuna::ParsedItem, Q_RELOCATABLE_TYPE);

namespace zuna {

class M3UFormatException : public std::runtime_error {
public:
    explicit M3UFormatException(const QString &mensagem);
    QString mensagem() const { return mensagem_; }
    QString paraTexto() const { return QStringLiteral("M3UFormatException: ") + mensagem_; }

private:
    QString mensagem_;
};

struct PlaylistM3u {
    QList<ParsedItem> aoVivo;
    QList<ParsedItem> aPedido; // films and episodes, playlist order
    std::optional<QString> urlGuia;
};

struct TemporadaEpisodio {
    QString titulo;
    int temporada = 0;
    int episodio = 0;
};

// Reads a playlist as its text arrives, in chunks of any size, handing over
// each entry as soon as its address line completes it: neither the text nor
// its lines are ever held whole. Throws M3UFormatException as soon as the first
// non-empty line shows the text is no playlist (or at `concluir` for a text
// without one).
// Equal texts handed out as one shared copy, found by their characters without
// building a text first (a list's few group titles over every entry). Bounded:
// past `limite` distinct texts, new ones are plain copies.
class TextosPartilhadosM3u {
public:
    QString texto(QStringView valor);

private:
    QString procurar(QStringView valor);

    static constexpr std::size_t limite = 65'536;
    // The texts kept, each at the place its hash leads to (null: free).
    std::vector<QString> lugares_;
    std::size_t ocupados_ = 0;
    QString ultimo_;
};

class LeitorPlaylistM3u {
public:
    using Entrega = std::function<void(ParsedItem &&)>;
    // Without `titulosDeFilmes` film items keep an empty title and no year.
    LeitorPlaylistM3u(Entrega entregar, bool titulosDeFilmes = true);

    void alimentar(QStringView pedaco);
    void concluir();

    // For a text read in pieces on several threads, each piece by a reader
    // of its own. The entries' texts, group titles too, view the text fed
    // instead of copying it, so the caller keeps that text until it is done
    // with them (and shares equal group titles itself).
    void textosComoVistas() { vistas_ = true; }
    // Starts a piece that is not the text's first: the header was the first
    // piece's, and no line or entry of an earlier piece carries over (a piece
    // starts at an entry line, which replaces any entry left open).
    void comecarPedacoSeguinte();
    // The header's guide address text, once the first line was read.
    const std::optional<QString> &urlGuia() const { return urlGuia_; }

private:
    void linha(QStringView linha);
    void classificar(M3UEntry &&entrada);
    void juntarAoResto(QStringView parte);
    // The text of `valor` in `buffer`, the buffer's room reused when no one
    // kept the last text made in it: an entry's texts are made for each
    // entry, and a list builder that copies what it keeps hands them back.
    static QString emBuffer(QString &buffer, QStringView valor);
    QString textoDe(QString &buffer, QStringView valor) const;

    Entrega entregar_;
    bool titulosDeFilmes_;
    QString resto_;       // an unfinished line
    bool depoisDeCr_ = false;
    bool cabecalhoLido_ = false;
    bool vistas_ = false;
    std::optional<QString> urlGuia_;
    bool pendente_ = false;
    M3UEntry pendenteEntrada_;
    struct {
        QString nome, url, id, nomeTvg, logo, grupo;
    } buffers_;
    TextosPartilhadosM3u grupos_;
    // Hashed under the process's seed, as QHash does: titles come from
    // outside, and must not be made to collide on purpose.
    struct HashSemeado {
        std::size_t operator()(std::u16string_view v) const {
            return qHash(QStringView(v.data(), qsizetype(v.size())), QHashSeed::globalSeed());
        }
    };
    // Cleaned titles by the raw title, whose key views the kept text.
    struct TituloLimpo {
        QString chave; // the raw title, whose characters the map's key views
        NomeLimpo limpo;
        QString normal;
    };
    std::unordered_map<std::u16string_view, TituloLimpo, HashSemeado> limpos_;
};

PlaylistM3u lerPlaylistM3u(const QString &texto);
// The same; without `titulosDeFilmes` film items keep an empty title and no
// year (the conversion does not carry them into the film records).
PlaylistM3u lerPlaylistM3u(const QString &texto, bool titulosDeFilmes);
bool eConteudoPedido(const std::optional<QString> &grupo, const QString &nome, const QString &url);
std::optional<TemporadaEpisodio> temporadaEpisodio(const QString &nome);
QString chaveStream(const QString &url);
qint64 idDeChave(const QString &chave);
// idDeChave(chaveStream(url)), without building the key for a panel address.
qint64 idDeStream(const QString &url);
qint64 fnv1a52(const QByteArray &dados);
std::optional<QString> extensaoDoLink(const QString &url);

// idDeStream and extensaoDoLink of one address, reading it once.
struct IdEExtensao {
    qint64 id = 0;
    std::optional<QString> extensao;
};
IdEExtensao idEExtensao(const QString &url, TextosPartilhadosM3u &partilhados);

// The same with no text made: the extension in lower case in `extensao`,
// `tamanho` characters (-1 for none). An address read on one thread, its
// extension's shared text kept on another.
struct IdEExtensaoLidos {
    qint64 id = 0;
    qint8 tamanho = -1;
    char16_t extensao[4] = {};
};
IdEExtensaoLidos idEExtensaoLidos(const QString &url);

// The address without a player-header suffix ("…/1.ts|Referer=…"): what the
// server serves, used for keys, extensions and classification.
QString semSufixoCabecalhos(const QString &url);

// One kind's id table: a key keeps the id its hash gives, moving up by one past
// ids already taken by other keys; a key seen before is a duplicate.
class TabelaIds {
public:
    // The id for a new key, or none for a duplicate.
    std::optional<qint64> registar(const QString &chave);

private:
    QHash<qint64, QString> porId_;
};

// The release-name cleaner that titles of films and episodes go through.

} // namespace zuna
