#include "sources/m3u/playlist_m3u.h"

#include <QRegularExpression>
#include <QUrl>

namespace zuna {

namespace {

constexpr qint64 mascara52 = (qint64(1) << 52) - 1;

// Word boundaries and white space follow Unicode so that names in Cyrillic,
// Greek or Arabic get the same treatment as Latin ones; digits stay ASCII.
QRegularExpression padrao(const QString &p, bool semCaixa = false) {
    QRegularExpression::PatternOptions opcoes = QRegularExpression::UseUnicodePropertiesOption;
    if (semCaixa) {
        opcoes |= QRegularExpression::CaseInsensitiveOption;
    }
    QRegularExpression r(p, opcoes);
    r.optimize();
    return r;
}

const QRegularExpression &reGrupoPedido() {
    thread_local const QRegularExpression r =
        padrao(QStringLiteral("(filme|filmes|movie|movies|s[ée]rie|series|vod)"), true);
    return r;
}
const QRegularExpression &reM3u8() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("\\.m3u8?(\\?.*)?$"), true);
    return r;
}
const QRegularExpression &reExtensaoFilme() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("\\.(mp4|mkv|avi|mov|m4v)(\\?.*)?$"), true);
    return r;
}
const QRegularExpression &reAoVivo() {
    thread_local const QRegularExpression r =
        padrao(QStringLiteral("\\b(ao vivo|live|24h|hd\\b|fhd\\b|sd\\b)\\b"), true);
    return r;
}
const QRegularExpression &reAno() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("(19|20)[0-9]{2}"));
    return r;
}
const QRegularExpression &reSxxExx() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("[sS]([0-9]{1,2})[eE]([0-9]{1,3})"));
    return r;
}
const QRegularExpression &reNxNN() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("\\b(?!24x7\\b)([0-9]{1,2})x([0-9]{1,3})\\b"));
    return r;
}
const QRegularExpression &reFimTitulo() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("[\\s._-]+$"));
    return r;
}
const QRegularExpression &reGuiaCabecalho() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("(?:x-tvg-url|url-tvg)=\"([^\"]*)\""), true);
    return r;
}
const QRegularExpression &reCaminhoPainel() {
    thread_local const QRegularExpression r =
        padrao(QStringLiteral("^/(?:(live|movie|series)/)?[^/]+/[^/]+/([0-9]+)(?:\\.[A-Za-z0-9]+)?$"));
    return r;
}
const QRegularExpression &reExtensao() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("\\.([A-Za-z0-9]{2,4})$"));
    return r;
}

std::optional<QString> atributo(const QHash<QString, QString> &mapa, const QString &chave) {
    auto it = mapa.constFind(chave);
    if (it == mapa.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

bool charChave(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

// Every key="value" pair of the attribute text, keys lower-cased, a later
// repeat replacing an earlier one.
QHash<QString, QString> lerAtributos(QStringView texto) {
    QHash<QString, QString> mapa;
    qsizetype de = 0;
    while (true) {
        const qsizetype igual = texto.indexOf(u"=\"", de);
        if (igual < 0) {
            break;
        }
        qsizetype inicio = igual;
        while (inicio > de && charChave(texto[inicio - 1])) {
            --inicio;
        }
        const qsizetype abre = igual + 2;
        const qsizetype fecha = texto.indexOf(u'"', abre);
        if (fecha < 0) {
            break;
        }
        if (inicio == igual) {
            // No key before '=': the regex would try again from the next position.
            de = igual + 1;
            continue;
        }
        mapa.insert(texto.mid(inicio, igual - inicio).toString().toLower(), texto.mid(abre, fecha - abre).toString());
        de = fecha + 1;
    }
    return mapa;
}

} // namespace

QString M3UEntry::paraTexto() const {
    return QStringLiteral("M3UEntry(name: ") + nome + QStringLiteral(", group: ") +
           groupTitle.value_or(QStringLiteral("null")) + QStringLiteral(")");
}

QString textoM3UKind(M3UKind tipo) {
    switch (tipo) {
    case M3UKind::live:
        return QStringLiteral("M3UKind.live");
    case M3UKind::movie:
        return QStringLiteral("M3UKind.movie");
    case M3UKind::episode:
        return QStringLiteral("M3UKind.episode");
    }
    return {};
}

QString ParsedItem::paraTexto() const {
    QString t = QStringLiteral("ParsedItem(kind: ") + textoM3UKind(tipo) + QStringLiteral(", title: \"") + titulo +
                QStringLiteral("\"");
    if (ano) {
        t += QStringLiteral(", year: ") + QString::number(*ano);
    }
    if (temporada) {
        t += QStringLiteral(", S") + QString::number(*temporada) + QStringLiteral("E") +
             QString::number(episodio.value_or(0));
    }
    return t + QStringLiteral(")");
}

M3UFormatException::M3UFormatException(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

QString semSufixoCabecalhos(const QString &url) {
    const qsizetype barra = url.indexOf(u'|');
    if (barra < 0) {
        return url;
    }
    // Only a suffix of header assignments (Referer=…, User-Agent=…) is cut.
    const QStringView resto = QStringView(url).mid(barra + 1);
    const qsizetype igual = resto.indexOf(u'=');
    if (igual <= 0) {
        return url;
    }
    for (QChar c : resto.left(igual)) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_')) {
            return url;
        }
    }
    return url.left(barra).trimmed();
}

std::optional<TemporadaEpisodio> temporadaEpisodio(const QString &nome) {
    for (const QRegularExpression *re : {&reSxxExx(), &reNxNN()}) {
        const auto m = re->match(nome);
        if (!m.hasMatch()) {
            continue;
        }
        QString titulo = nome.left(m.capturedStart(0)).trimmed();
        titulo.remove(reFimTitulo());
        if (titulo.isEmpty()) {
            continue;
        }
        return TemporadaEpisodio{titulo, m.capturedView(1).toInt(), m.capturedView(2).toInt()};
    }
    return std::nullopt;
}

bool eConteudoPedido(const std::optional<QString> &grupo, const QString &nome, const QString &url) {
    const QString endereco = semSufixoCabecalhos(url);
    if (grupo && grupo->contains(reGrupoPedido())) {
        if (!endereco.contains(reM3u8())) {
            return true;
        }
        if (temporadaEpisodio(nome)) {
            return true;
        }
        if (nome.contains(reAno())) {
            return true;
        }
    }
    if (endereco.contains(reExtensaoFilme())) {
        return true;
    }
    if (nome.contains(reAoVivo())) {
        return false;
    }
    return temporadaEpisodio(nome).has_value() || nome.contains(reAno());
}

QString chaveStream(const QString &url) {
    const QString aparado = url.trimmed();
    const QUrl uri(semSufixoCabecalhos(aparado));
    if (uri.isValid() && uri.query().isEmpty()) {
        const auto m = reCaminhoPainel().match(uri.path());
        if (m.hasMatch()) {
            const QString tipo = m.hasCaptured(1) ? m.captured(1) : QStringLiteral("live");
            return tipo + u':' + m.captured(2);
        }
    }
    return aparado;
}

qint64 fnv1a52(const QByteArray &dados) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (char c : dados) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return static_cast<qint64>(h & static_cast<quint64>(mascara52));
}

qint64 idDeChave(const QString &chave) {
    const qint64 id = fnv1a52(chave.toUtf8());
    return id == 0 ? 1 : id;
}

std::optional<QString> extensaoDoLink(const QString &url) {
    const QString endereco = semSufixoCabecalhos(url);
    const QUrl uri(endereco);
    const QString caminho = uri.isValid() ? uri.path() : endereco;
    const auto m = reExtensao().match(caminho);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return m.captured(1).toLower();
}

std::optional<qint64> TabelaIds::registar(const QString &chave) {
    qint64 id = idDeChave(chave);
    while (true) {
        auto it = porId_.constFind(id);
        if (it == porId_.constEnd()) {
            porId_.insert(id, chave);
            return id;
        }
        if (*it == chave) {
            return std::nullopt;
        }
        id = (id + 1) & mascara52;
    }
}

NomeLimpo limparNomeLancamentoM3u(const QString &nome) {
    thread_local const QList<QRegularExpression> etiquetas = {
        padrao(QStringLiteral("\\b(2160p|1080p|720p|480p|4k|uhd|fhd|hd|sd|hq)\\b"), true),
        padrao(QStringLiteral("\\b(x264|x265|h264|h265|hevc|avc)\\b"), true),
        padrao(QStringLiteral("\\b(web-?dl|webrip|bluray|brrip|bdrip|hdrip|dvdrip|hdtv|camrip|hdcam)\\b"), true),
        padrao(QStringLiteral("\\b(aac|ac3|dts|5\\.1|7\\.1)\\b"), true),
        padrao(QStringLiteral("\\b(dual|dublado|legendado|nacional|pt-br|pt_br|ptbr)\\b"), true),
        padrao(QStringLiteral("\\b(cam|ts|tc|hdts|hdtc|r5|scr|screener|telesync|telecine|cine)\\b"), true),
        padrao(QStringLiteral("\\b(leg|legenda|legendas|dub|dublagem|nac)\\b"), true),
        padrao(QStringLiteral("\\b(3d|imax|extended|remux|remaster|remastered|open ?matte)\\b"), true),
    };
    thread_local const QRegularExpression espacos = padrao(QStringLiteral("\\s+"));
    thread_local const QRegularExpression anoEntreParenteses = padrao(QStringLiteral("[(\\[]((?:19|20)[0-9]{2})[)\\]]"));
    thread_local const QRegularExpression parenteses = padrao(QStringLiteral("[()\\[\\]]"));
    thread_local const QRegularExpression pontas = padrao(QStringLiteral("^[-\\x{2013}\\x{2014}\\s]+|[-\\x{2013}\\x{2014}\\s]+$"));

    QString base = nome;
    base.replace(u'.', u' ').replace(u'_', u' ');
    base.replace(espacos, QStringLiteral(" "));
    base = base.trimmed();

    QString t = base;
    for (const auto &re : etiquetas) {
        t.replace(re, QStringLiteral(" "));
    }
    std::optional<int> ano;
    auto m = anoEntreParenteses.match(t);
    if (m.hasMatch()) {
        ano = m.capturedView(1).toInt();
        t.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral(" "));
    } else {
        m = reAno().match(t);
        if (m.hasMatch()) {
            ano = m.capturedView(0).toInt();
            t.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral(" "));
        }
    }
    t.replace(parenteses, QStringLiteral(" "));
    t.replace(espacos, QStringLiteral(" "));
    t = t.trimmed();
    t.remove(pontas);
    return NomeLimpo{t.isEmpty() ? base : t, ano};
}

PlaylistM3u lerPlaylistM3u(const QString &texto) {
    // Lines end in LF, CRLF or a lone CR (old Mac files).
    QList<QStringView> linhas;
    {
        const QStringView v(texto);
        qsizetype inicio = 0;
        const qsizetype n = v.size();
        for (qsizetype i = 0; i <= n; ++i) {
            if (i == n || v[i] == u'\n' || v[i] == u'\r') {
                const QStringView linha = v.mid(inicio, i - inicio).trimmed();
                if (!linha.isEmpty()) {
                    linhas.append(linha);
                }
                if (i < n && v[i] == u'\r' && i + 1 < n && v[i + 1] == u'\n') {
                    ++i;
                }
                inicio = i + 1;
            }
        }
    }
    if (linhas.isEmpty() || !linhas.first().startsWith(u"#EXTM3U")) {
        throw M3UFormatException(
            QStringLiteral("Ficheiro não começa com #EXTM3U — não parece ser uma playlist M3U válida."));
    }

    PlaylistM3u resultado;
    {
        const auto m = reGuiaCabecalho().match(linhas.first());
        if (m.hasMatch()) {
            resultado.urlGuia = m.captured(1);
        }
    }

    QList<M3UEntry> entradas;
    bool pendente = false;
    QString nomePendente;
    QHash<QString, QString> atributosPendentes;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringView linha = linhas[i];
        if (linha.startsWith(u"#EXTINF")) {
            const qsizetype doisPontos = linha.indexOf(u':');
            const qsizetype virgula = linha.lastIndexOf(u',');
            if (doisPontos >= 0 && virgula >= 0 && virgula > doisPontos) {
                atributosPendentes = lerAtributos(linha.mid(doisPontos + 1, virgula - doisPontos - 1));
                nomePendente = linha.mid(virgula + 1).trimmed().toString();
                pendente = true;
            }
            continue;
        }
        if (linha.startsWith(u'#')) {
            continue;
        }
        if (pendente) {
            M3UEntry e;
            e.nome = nomePendente;
            e.url = linha.toString();
            e.tvgId = atributo(atributosPendentes, QStringLiteral("tvg-id"));
            e.tvgName = atributo(atributosPendentes, QStringLiteral("tvg-name"));
            e.tvgLogo = atributo(atributosPendentes, QStringLiteral("tvg-logo"));
            e.groupTitle = atributo(atributosPendentes, QStringLiteral("group-title"));
            entradas.append(std::move(e));
        }
        pendente = false;
        atributosPendentes.clear();
        nomePendente.clear();
    }

    for (M3UEntry &e : entradas) {
        ParsedItem item;
        if (!eConteudoPedido(e.groupTitle, e.nome, e.url)) {
            item.tipo = M3UKind::live;
            item.titulo = (e.tvgName && !e.tvgName->isEmpty()) ? *e.tvgName : e.nome;
            item.entrada = std::move(e);
            resultado.aoVivo.append(std::move(item));
            continue;
        }
        const auto te = temporadaEpisodio(e.nome);
        if (!te) {
            const NomeLimpo limpo = limparNomeLancamentoM3u(e.nome);
            item.tipo = M3UKind::movie;
            item.titulo = limpo.titulo;
            item.ano = limpo.ano;
        } else {
            const NomeLimpo limpo = limparNomeLancamentoM3u(te->titulo);
            item.tipo = M3UKind::episode;
            item.titulo = limpo.titulo;
            item.ano = limpo.ano;
            item.temporada = te->temporada;
            item.episodio = te->episodio;
        }
        item.entrada = std::move(e);
        resultado.aPedido.append(std::move(item));
    }
    return resultado;
}

} // namespace zuna
