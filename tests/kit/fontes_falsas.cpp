/*
 * Serves invented IPTV catalogues over loopback HTTP, as hand-built JSON for the panel and as
 * plain text for the M3U list. The panel's handler drops a request, or has responder() choose the
 * reply and then adds the delay. The account reply is kept as text and rebuilt when the account or
 * its connection limit is set, while generated listings are made at request time, so new content
 * shows in the next reply. The M3U text is rendered once, at construction. Both sources number and
 * name their works alike, which lets a catalogue match them.
 */
#include "fontes_falsas.h"

#include <QUrlQuery>

namespace zuna::teste {

namespace {

// Backslashes are doubled before quotes are escaped: in the other order, the backslash put before
// a quote would be doubled too and the quote would end the string early.
QByteArray aspas(const QString &s) {
    QByteArray r = s.toUtf8();
    r.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + r + '"';
}

// The space belongs to the tag, so an empty tag gives "Filme 50" with a single space, and the tag
// "A" gives "Filme A 50".
QString proprio(const QString &etiqueta) {
    return etiqueta.isEmpty() ? QString() : QStringLiteral(" ") + etiqueta;
}

} // namespace

// With `comuns` at 40, work 39 is "Obra Comum 39" whatever the tag, and work 40 with the tag "A"
// is "Filme A 40".
QString nomeFilmeFalso(int i, const QString &etiqueta, int comuns) {
    return i < comuns ? QStringLiteral("Obra Comum %1").arg(i)
                      : QStringLiteral("Filme%1 %2").arg(proprio(etiqueta)).arg(i);
}

QString nomeSerieFalsa(int i, const QString &etiqueta, int comuns) {
    return i < comuns ? QStringLiteral("Serie Comum %1").arg(i)
                      : QStringLiteral("Serie%1 %2").arg(proprio(etiqueta)).arg(i);
}

QString nomeCanalFalso(int i, const QString &etiqueta, int comuns) {
    return i < comuns ? QStringLiteral("Canal Comum %1").arg(i)
                      : QStringLiteral("Canal%1 %2").arg(proprio(etiqueta)).arg(i);
}

// With base 7000, episode 3 of season 2 gets the id 7203. Seasons must stay under 101 episodes for
// ids to be unique: episode 101 of season 1 would share base + 201 with episode 1 of season 2.
QByteArray fichaSerieFalsa(int temporadas, int episodios, int base, const QList<qint64> &adicionados) {
    QByteArray r = R"({"info":{},"episodes":{)";
    qsizetype k = 0;
    for (int t = 1; t <= temporadas; ++t) {
        r += (t > 1 ? ",\"" : "\"") + QByteArray::number(t) + "\":[";
        for (int n = 1; n <= episodios; ++n, ++k) {
            r += (n > 1 ? "," : "") + QByteArray(R"({"id":")") + QByteArray::number(base + t * 100 + n) +
                 R"(","episode_num":)" + QByteArray::number(n) + R"(,"title":"E","container_extension":"mkv")";
            // `k` runs on across seasons, so `adicionados` is one flat list. When it is shorter
            // than the series, the later episodes have no "added" key at all.
            if (k < adicionados.size()) {
                r += R"(,"added":")" + QByteArray::number(adicionados[k]) + '"';
            }
            r += '}';
        }
        r += ']';
    }
    return r + "}}";
}

PainelFalso::PainelFalso(QString etiqueta, ConteudoFalso conteudo)
    : servidor_(std::make_unique<ServidorTeste>()), conteudo_(conteudo) {
    // The tag argument replaces whatever tag came inside `conteudo`.
    conteudo_.etiqueta = std::move(etiqueta);
    definirConta(QStringLiteral("Active"), 1'900'000'000);
    // The handler holds `this`, so the panel must stay at the same address for as long as its
    // server may call it.
    servidor_->definirManipulador([this](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
        // Tested before responder(), so being down wins over silence and scripted replies, and the
        // delay is skipped.
        if (emBaixo_) {
            RespostaTeste r;
            r.fecharSemResposta = true;
            return r;
        }
        std::optional<RespostaTeste> r = responder(p);
        // A panel delay replaces the one a scripted reply carries; at 0 the reply keeps its own.
        // Without a reply there is nothing to delay.
        if (r && atrasoMs_ > 0) {
            r->atrasoMs = atrasoMs_;
        }
        return r;
    });
}

std::optional<RespostaTeste> PainelFalso::responder(const PedidoRecebido &p) const {
    if (silencio_) {
        RespostaTeste r;
        r.nuncaResponder = true;
        return r;
    }
    if (p.caminho().startsWith(QLatin1String("/movie/"))) {
        bool ok = false;
        // The id is the last path segment up to its first dot: /movie/u/p/5003.mkv gives 5003.
        // `ok` keeps a name that is not a number, converted to 0, from matching a film served
        // under id 0.
        const qint64 id = p.caminho().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
        const auto filme = filmesServidos_.constFind(id);
        if (ok && filme != filmesServidos_.cend()) {
            return *filme;
        }
        // A film that was not registered still goes to the stream handler when there is one; the
        // 404 applies only without it.
        return streams_ ? streams_(p) : RespostaTeste::estadoVazio(404);
    }
    if (p.caminho() != QLatin1String("/player_api.php")) {
        return streams_ ? streams_(p) : std::nullopt;
    }
    const QString acao = p.consulta().queryItemValue(QStringLiteral("action"));
    // Answered ahead of `listas_`, so a body given for this action through servirListas() is not
    // used; servirInfoFilme() is the way to set it.
    if (acao == QLatin1String("get_vod_info")) {
        const qint64 id = p.consulta().queryItemValue(QStringLiteral("vod_id")).toLongLong();
        return RespostaTeste::json(infosFilme_.value(id, "{}"));
    }
    // A request without an action is the account check. Only this reply changes when credentials
    // are refused: the listings go on answering.
    if (acao.isEmpty()) {
        return recusar_ ? RespostaTeste::estadoVazio(401) : RespostaTeste::json(conta_);
    }
    // Must come before the generated listings for a test's body to replace them. It also serves
    // actions not handled below, such as get_series_info, which would otherwise get an empty
    // array.
    if (const auto lista = listas_.constFind(acao); lista != listas_.cend()) {
        return RespostaTeste::json(*lista);
    }
    if (acao == QLatin1String("get_live_streams"))
        return RespostaTeste::json(canais());
    if (acao == QLatin1String("get_live_categories"))
        return RespostaTeste::json(categorias("ao vivo"));
    if (acao == QLatin1String("get_vod_streams"))
        return RespostaTeste::json(filmes());
    if (acao == QLatin1String("get_vod_categories"))
        return RespostaTeste::json(categorias("filmes"));
    if (acao == QLatin1String("get_series"))
        return RespostaTeste::json(series());
    if (acao == QLatin1String("get_series_categories"))
        return RespostaTeste::json(categorias("séries"));
    return RespostaTeste::json("[]");
}

void PainelFalso::atrasar(int ms) {
    atrasoMs_ = ms;
}

QString PainelFalso::urlFilme(qint64 id, const QString &utilizador, const QString &password) const {
    return base() + QStringLiteral("/movie/%1/%2/%3.mkv").arg(utilizador, password).arg(id);
}

// The body is one repeated letter, not real Matroska, so it suits tests that follow the bytes
// rather than decode them. With the default pieces, 320 KiB goes out in 10 of them.
RespostaTeste PainelFalso::streamQueToca(qsizetype bytes, qsizetype pedaco, int intervaloMs) {
    RespostaTeste r;
    r.corpo = QByteArray(bytes, 'v');
    r.cabecalhos = {{"Content-Type", "video/x-matroska"}};
    r.tamanhoPedaco = pedaco;
    r.intervaloPedacosMs = intervaloMs;
    return r;
}

RespostaTeste PainelFalso::streamMudo() {
    RespostaTeste r;
    r.cabecalhos = {{"Content-Type", "video/x-matroska"}};
    r.silencioAposCabecalhos = true;
    return r;
}

// The account text is already built, so it is made again with the remembered status, expiry and
// auth. The value goes in as raw JSON: with its own quotes it is a string, without them a number.
// This also lifts a refusal, as definirConta() does.
void PainelFalso::definirMaxLigacoes(std::optional<QByteArray> valor) {
    maxLigacoes_ = std::move(valor);
    definirConta(estadoConta_, expiraEm_, auth_);
}

void PainelFalso::definirConta(const QString &estado, std::optional<qint64> expiraEm, bool auth) {
    estadoConta_ = estado;
    expiraEm_ = expiraEm;
    auth_ = auth;
    QByteArray u = "{\"user_info\":{\"username\":\"u\",\"auth\":" + QByteArray(auth ? "1" : "0") +
                   ",\"status\":" + aspas(estado);
    if (expiraEm) {
        u += ",\"exp_date\":\"" + QByteArray::number(*expiraEm) + '"';
    }
    if (maxLigacoes_) {
        u += ",\"max_connections\":" + *maxLigacoes_;
    }
    u += ",\"active_cons\":\"0\",\"is_trial\":\"0\"}}";
    conta_ = u;
    // Setting the account cancels an earlier refusal, so recusarCredenciais() has to be called
    // after this method and after definirMaxLigacoes().
    recusar_ = false;
}

void PainelFalso::recusarCredenciais() {
    recusar_ = true;
}

// The panel has no call that undoes this; for an outage that ends, use definirEmBaixo().
void PainelFalso::silenciar() {
    silencio_ = true;
}

// The ids 1 to 3 are the ones that 1 + i % 3 gives the works, so each generated work falls in a
// listed category.
QByteArray PainelFalso::categorias(const char *prefixo) const {
    QByteArray r = "[";
    for (int c = 1; c <= 3; ++c) {
        if (c > 1)
            r += ',';
        r += "{\"category_id\":\"" + QByteArray::number(c) +
             "\",\"category_name\":" + aspas(QStringLiteral("%1 %2").arg(QString::fromUtf8(prefixo)).arg(c)) +
             '}';
    }
    return r + ']';
}

QByteArray PainelFalso::canais() const {
    QByteArray r = "[";
    for (int i = 0; i < conteudo_.canais; ++i) {
        if (i > 0)
            r += ',';
        // Channel 4, for example, has the stream id 1004 and, as 4 % 3 is 1, category 2.
        r += "{\"stream_id\":" + QByteArray::number(1000 + i) +
             ",\"name\":" + aspas(nomeCanalFalso(i, conteudo_.etiqueta, conteudo_.comuns)) +
             ",\"category_id\":\"" + QByteArray::number(1 + i % 3) +
             "\",\"stream_icon\":\"\",\"epg_channel_id\":null}";
    }
    return r + ']';
}

QByteArray PainelFalso::filmes() const {
    QByteArray r = "[";
    for (int i = 0; i < conteudo_.filmes; ++i) {
        if (i > 0)
            r += ',';
        // Years run from 1990 to 2019 and then repeat: film 31 is from 1991.
        r += "{\"stream_id\":" + QByteArray::number(5000 + i) +
             ",\"name\":" + aspas(nomeFilmeFalso(i, conteudo_.etiqueta, conteudo_.comuns)) +
             ",\"category_id\":\"" + QByteArray::number(1 + i % 3) +
             "\",\"container_extension\":\"mkv\",\"year\":\"" + QByteArray::number(1990 + i % 30) +
             "\",\"added\":\"1700000000\"}";
    }
    return r + ']';
}

QByteArray PainelFalso::series() const {
    QByteArray r = "[";
    for (int i = 0; i < conteudo_.series; ++i) {
        if (i > 0)
            r += ',';
        r += "{\"series_id\":" + QByteArray::number(9000 + i) +
             ",\"name\":" + aspas(nomeSerieFalsa(i, conteudo_.etiqueta, conteudo_.comuns)) +
             ",\"category_id\":\"" + QByteArray::number(1 + i % 3) + "\",\"genre\":\"Drama\"}";
    }
    return r + ']';
}

ListaM3uFalsa::ListaM3uFalsa(ConteudoFalso conteudo)
    : servidor_(std::make_unique<ServidorTeste>()), conteudo_(conteudo) {
    // The list is rendered here and the server keeps that text; `conteudo_` is already set by the
    // initialiser list.
    servidor_->responder(QStringLiteral("/get.php"),
                         RespostaTeste::texto(lista(), "audio/x-mpegurl; charset=utf-8"));
}

QString ListaM3uFalsa::endereco() const {
    return servidor_->base() + QStringLiteral("/get.php?username=m3u&password=segredo&type=m3u_plus");
}

QByteArray ListaM3uFalsa::lista() const {
    // Stream addresses point at port 1 and not at this server, so opening one does not reach the
    // fake.
    const QByteArray h = "http://127.0.0.1:1";
    QByteArray r = "#EXTM3U\n";
    const QString &e = conteudo_.etiqueta;
    for (int i = 0; i < conteudo_.canais; ++i) {
        r += "#EXTINF:-1 group-title=\"Canais\"," + nomeCanalFalso(i, e, conteudo_.comuns).toUtf8() + '\n' +
             h + "/live/m3u/segredo/" + QByteArray::number(1000 + i) + ".ts\n";
    }
    for (int i = 0; i < conteudo_.filmes; ++i) {
        // The year goes in the title and follows the panel's rule: film 3 is "Obra Comum 3 (1993)"
        // here, and 1993 in the panel too.
        r += "#EXTINF:-1 group-title=\"Filmes\"," + nomeFilmeFalso(i, e, conteudo_.comuns).toUtf8() + " (" +
             QByteArray::number(1990 + i % 30) + ")\n" + h + "/movie/m3u/segredo/" +
             QByteArray::number(5000 + i) + ".mp4\n";
    }
    for (int i = 0; i < conteudo_.series; ++i) {
        // Each series appears as a single episode, with the S01E01 mark after its name.
        r += "#EXTINF:-1 group-title=\"Séries\"," + nomeSerieFalsa(i, e, conteudo_.comuns).toUtf8() +
             " S01E01\n" + h + "/series/m3u/segredo/" + QByteArray::number(9000 + i) + ".mp4\n";
    }
    return r;
}

} // namespace zuna::teste
