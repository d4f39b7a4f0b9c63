// Fake IPTV sources on 127.0.0.1 for catalogue tests: a panel answering the
// player API's account and six listing actions, and an M3U list server. Works
// numbered below `comuns` carry the same names in every source, so a catalogue
// merges them.
#pragma once

#include "servidor_teste.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace zuna::teste {

struct ConteudoFalso {
    int canais = 120;
    int filmes = 150;
    int series = 60;
    // Works 0..comuns-1 (films, series and channels) share their names across sources.
    int comuns = 40;
    // Names of the works of this source only carry this tag.
    QString etiqueta;
};

class PainelFalso {
public:
    PainelFalso(QString etiqueta, ConteudoFalso conteudo = {});

    ServidorTeste &servidor() { return *servidor_; }
    QString base() const { return servidor_->base(); }
    const ConteudoFalso &conteudo() const { return conteudo_; }
    // What the panel lists from now on (its tag stays).
    void definirConteudo(ConteudoFalso conteudo) {
        conteudo.etiqueta = conteudo_.etiqueta;
        conteudo_ = std::move(conteudo);
    }

    // `user_info` of the account reply: "Active", "Expired"…; exp_date in seconds (none: absent).
    void definirConta(const QString &estado, std::optional<qint64> expiraEm = std::nullopt, bool auth = true);
    // 401 without a body for the account: the password is refused.
    void recusarCredenciais();
    // Never answers anything.
    void silenciar();
    // Drops every connection without a reply, as an unreachable network does (until false again).
    void definirEmBaixo(bool emBaixo) { emBaixo_ = emBaixo; }
    // Every reply waits this long before it is sent (0: none).
    void atrasar(int ms);
    // The listing actions named here ("get_vod_streams"…) answer with these bodies
    // in place of the generated works.
    void servirListas(QHash<QString, QByteArray> listas) { listas_ = std::move(listas); }
    // Asked for every path that is not the player API (the streams of
    // /live/<user>/<password>/<id>.ts and the like); none: 404.
    void servirStreams(ServidorTeste::Manipulador streams) { streams_ = std::move(streams); }

    // `max_connections` of the account reply ("2" unless set; none: left out).
    void definirMaxLigacoes(std::optional<QByteArray> valor);
    // Film streams at /movie/<user>/<password>/<id>.<ext>: a film given here
    // answers with its reply, any other with 404.
    void servirFilme(qint64 id, const RespostaTeste &resposta) { filmesServidos_.insert(id, resposta); }
    // The body `get_vod_info` answers for a film (others: an empty object).
    void servirInfoFilme(qint64 id, const QByteArray &corpo) { infosFilme_.insert(id, corpo); }
    QString urlFilme(qint64 id, const QString &utilizador = QStringLiteral("u"),
                     const QString &password = QStringLiteral("p")) const;
    // A stream that plays: `bytes` in pieces of `pedaco` every `intervaloMs`.
    static RespostaTeste streamQueToca(qsizetype bytes, qsizetype pedaco = 32 * 1024, int intervaloMs = 10);
    // A stream that answers 200 and then never sends a byte.
    static RespostaTeste streamMudo();

    QByteArray canais() const;
    QByteArray categorias(const char *prefixo) const;
    QByteArray filmes() const;
    QByteArray series() const;

private:
    std::optional<RespostaTeste> responder(const PedidoRecebido &pedido) const;

    std::unique_ptr<ServidorTeste> servidor_;
    ConteudoFalso conteudo_;
    QHash<QString, QByteArray> listas_;
    QHash<qint64, RespostaTeste> filmesServidos_;
    QHash<qint64, QByteArray> infosFilme_;
    std::optional<QByteArray> maxLigacoes_ = QByteArray("\"2\"");
    QString estadoConta_;
    std::optional<qint64> expiraEm_;
    bool auth_ = true;
    ServidorTeste::Manipulador streams_;
    QByteArray conta_;
    int atrasoMs_ = 0;
    bool recusar_ = false;
    bool silencio_ = false;
    bool emBaixo_ = false;
};

class ListaM3uFalsa {
public:
    explicit ListaM3uFalsa(ConteudoFalso conteudo = {});
    ServidorTeste &servidor() { return *servidor_; }
    // The list's address, with the user name and password in its query.
    QString endereco() const;
    QByteArray lista() const;

private:
    std::unique_ptr<ServidorTeste> servidor_;
    ConteudoFalso conteudo_;
};

// A panel's series record (the `get_series_info` body): seasons 1…`temporadas`
// of `episodios` episodes each, episode n of season t with the stream id
// base + 100·t + n. `adicionados`, when given, says when each episode in that
// order (season by season) was added, in seconds since the epoch.
QByteArray fichaSerieFalsa(int temporadas, int episodios, int base, const QList<qint64> &adicionados = {});

// The display names the fakes give their works.
QString nomeFilmeFalso(int i, const QString &etiqueta, int comuns);
QString nomeSerieFalsa(int i, const QString &etiqueta, int comuns);
QString nomeCanalFalso(int i, const QString &etiqueta, int comuns);

} // namespace zuna::teste
