/*
 * Works out what a title's page shows, as free functions that take their input as parameters and
 * keep no state between calls. A trailer text passes through id extraction and then a pattern
 * check before an address is built from it. The two source pickers share one path: filter out
 * hidden sources, build each option with a tag line read from its label, then sort and head the
 * groups. Actions are listed in two steps, the full list from the state first and the round
 * buttons picked out of that list afterwards.
 */
#include "ui/browse/regras_detalhe.h"

#include <algorithm>

#include "profiles/perfil.h"
#include "catalogue/identificadores.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zuna {

namespace {

// Letters, digits, underscore and hyphen only, anchored at both ends, so a longer text that merely
// contains eleven such characters does not match. The static keeps one compiled pattern for all
// calls.
const QRegularExpression &idOnzeCaracteres() {
    static const QRegularExpression re(QStringLiteral("^[\\w-]{11}$"));
    return re;
}

// What an extracted id may hold before it goes into an address.
const QRegularExpression &idSeguro() {
    static const QRegularExpression re(QStringLiteral("^[\\w-]{1,64}$"));
    return re;
}

} // namespace

// Tries the address forms first and the bare id last. A bare id also parses as a relative URL,
// with a path but no host or query, so "abcdefghijk" falls through the address branch and is
// caught by the pattern at the end. Except for that last form the result is unchecked text, which
// is why enderecoTrailer tests it again.
std::optional<QString> extrairIdTrailer(const QString &trailer) {
    const QString texto = trailer.trimmed();
    if (texto.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(texto, QUrl::TolerantMode);
    if (url.isValid()) {
        const QStringList segmentos = url.path().split(u'/', Qt::SkipEmptyParts);
        if (url.host().contains(QStringLiteral("youtu.be"), Qt::CaseInsensitive)) {
            return segmentos.isEmpty() ? std::nullopt : std::optional(segmentos.first());
        }
        const qsizetype embed = segmentos.indexOf(QStringLiteral("embed"));
        // Once "embed" is found it decides alone: as the last segment it gives none, and a "v"
        // value in the same address is not looked at.
        if (embed >= 0) {
            return embed + 1 < segmentos.size() ? std::optional(segmentos[embed + 1]) : std::nullopt;
        }
        // Decoded fully, so the later pattern check sees the real characters and not their percent
        // escapes.
        const QString v = QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        if (!v.isEmpty()) {
            return v;
        }
    }
    if (idOnzeCaracteres().match(texto).hasMatch()) {
        return texto;
    }
    return std::nullopt;
}

std::optional<QUrl> enderecoTrailer(const QString &trailer) {
    const std::optional<QString> id = extrairIdTrailer(trailer);
    if (!id) {
        // Any other web address opens as it stands. Only a web page: a "file:"
        // address or another program's scheme, coming from a provider's data,
        // would have the desktop open a local file or launch that program.
        const QUrl url(trailer.trimmed(), QUrl::TolerantMode);
        const QString esquema = url.scheme().toLower();
        if (url.isValid() && (esquema == u"http" || esquema == u"https") && !url.host().isEmpty()) {
            return url;
        }
        return std::nullopt;
    }
    // The id may come from any path segment or query value, so its length and characters are
    // checked here. One that fails gives no address at all; there is no fallback to the original
    // text, as there is when no id was found.
    if (!idSeguro().match(*id).hasMatch()) {
        return std::nullopt;
    }
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("v"), *id);
    url.setQuery(q);
    return url;
}

QString rotuloIdade(const QString &cert) {
    const std::optional<int> idade = idadeMinimaDaClassificacao(cert);
    if (!idade) {
        return {};
    }
    return *idade == 0 ? QStringLiteral("Livre") : QStringLiteral("+%1").arg(*idade);
}

QString duracaoEpisodio(const std::optional<std::chrono::minutes> &duracao) {
    if (!duracao) {
        return {};
    }
    // Minutes are kept even at zero once there is an hour: 45 gives "45m", 60 gives "1h 0m", 125
    // gives "2h 5m".
    const auto total = duracao->count();
    const auto h = total / 60;
    const auto m = total % 60;
    return h == 0 ? QStringLiteral("%1m").arg(m) : QStringLiteral("%1h %2m").arg(h).arg(m);
}

bool episodioNovo(const Episodio &e, const QDateTime &agora) {
    if (!e.adicionado || !e.adicionado->isValid()) {
        return false;
    }
    // Integer division drops the part day: 14 days and 23 hours count as 14 and are new, exactly
    // 15 days are not. A date later than `agora` gives a negative or zero count and so is new too.
    return e.adicionado->msecsTo(agora) / 86'400'000 < 15;
}

std::optional<QString> seloNovidadeEpisodio(const Episodio &e, const QDateTime &agora, bool visto) {
    if (visto || !episodioNovo(e, agora)) {
        return std::nullopt;
    }
    return e.numero == 1 ? QStringLiteral("novaTemporada") : QStringLiteral("episodioNovo");
}

QString iniciaisCartaoPessoa(const QString &nome) {
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    const QStringList palavras = nome.trimmed().split(espacos, Qt::SkipEmptyParts);
    if (palavras.isEmpty()) {
        return QStringLiteral("?");
    }
    // The first character, a surrogate pair kept whole.
    auto primeiro = [](const QString &p) {
        // Cutting a pair in half would leave an invalid character on the card.
        return p.size() > 1 && p.at(0).isHighSurrogate() ? p.left(2) : p.left(1);
    };
    QString r = primeiro(palavras.first());
    // Middle words are skipped: "um dois tres" gives "UT", and a single word gives one letter.
    if (palavras.size() > 1) {
        r += primeiro(palavras.last());
    }
    return r.toUpper();
}

QStringList formatarEtiquetasQualidade(const EtiquetasQualidade &e) {
    QStringList r;
    if (e.resolucao) {
        // Only 2160 has a name of its own; any other height is written as a number, 1080 as
        // "1080p".
        r << (*e.resolucao == 2160 ? QStringLiteral("UHD") : QStringLiteral("%1p").arg(*e.resolucao));
    }
    if (e.remux) {
        r << QStringLiteral("REMUX");
    }
    if (e.imax) {
        r << QStringLiteral("IMAX");
    }
    if (e.cam) {
        r << QStringLiteral("CAM");
    }
    if (e.lancamento && !e.lancamento->isEmpty()) {
        r << e.lancamento->toUpper();
    }
    if (e.dublado) {
        r << QStringLiteral("DUAL");
    }
    if (e.legendado) {
        r << QStringLiteral("LEG");
    }
    if (e.nacional) {
        r << QStringLiteral("NAC");
    }
    return r;
}

// Keeps the order of the title's own lists. A key missing from `pessoas` is dropped silently, so
// the result can be shorter than the cast, or empty.
std::vector<EntradaElenco> listaElenco(const Titulo &titulo, const QMap<QString, InfoPessoa> &pessoas) {
    std::vector<EntradaElenco> r;
    const DetalhesTitulo &d = titulo.detalhes();
    for (const QString &chave : d.atores) {
        const auto it = pessoas.constFind(chave);
        if (it != pessoas.cend()) {
            r.push_back({chave, *it});
        }
    }
    for (const QString &chave : d.realizadores) {
        // Someone who both acts and directs appears once, in the actor's place.
        if (d.atores.contains(chave)) {
            continue;
        }
        const auto it = pessoas.constFind(chave);
        if (it != pessoas.cend()) {
            r.push_back({chave, *it});
        }
    }
    return r;
}

// The result is a pair of positions, not keys, so it holds only for the same `temporadas`. No
// seasons and the final fallback both give 0, 0; a caller must check for an empty series itself.
SelecaoTemporada escolherTemporadaInicial(const TemporadasSerie &temporadas, const ProgressoEpisodios &progresso) {
    if (temporadas.vazia()) {
        return {};
    }
    // The episode is found again by its key because the chooser returns a copy without its
    // position. If no season holds that key, the search goes on to the unseen rule below.
    if (const std::optional<Episodio> e = escolherEpisodioAContinuar(progresso, temporadas)) {
        for (qsizetype s = 0; s < temporadas.temporadas.size(); ++s) {
            const QList<Episodio> &eps = temporadas.temporadas[s].episodios;
            for (qsizetype i = 0; i < eps.size(); ++i) {
                if (eps[i].chave == e->chave) {
                    return {static_cast<int>(s), static_cast<int>(i)};
                }
            }
        }
    }
    for (qsizetype s = 0; s < temporadas.temporadas.size(); ++s) {
        for (const Episodio &ep : temporadas.temporadas[s].episodios) {
            // Without a `visto` function every episode counts as unseen, so the first season that
            // has episodes wins. The rail then starts at the season's first episode, not at the
            // unseen one.
            if (!progresso.visto || !progresso.visto(ep.chave)) {
                return {static_cast<int>(s), 0};
            }
        }
    }
    return {};
}

bool emCurso(double fracao) { return fracao > 0.02 && fracao < 0.95; }

std::vector<TipoAcaoDetalhe> acoesDetalhe(const EstadoAcoesDetalhe &e) {
    // These five are present whatever the state; the likes, list and seen flags do not change
    // which actions are listed.
    std::vector<TipoAcaoDetalhe> r{TipoAcaoDetalhe::reproduzir, TipoAcaoDetalhe::lista, TipoAcaoDetalhe::gosto,
                                   TipoAcaoDetalhe::naoGosto, TipoAcaoDetalhe::visto};
    if (e.temTrailer) {
        r.push_back(TipoAcaoDetalhe::trailer);
    }
    // One visible source leaves nothing to choose, so the picker needs at least two.
    if (e.serie && e.fontesSerieVisiveis > 1) {
        r.push_back(TipoAcaoDetalhe::fontes);
    }
    if (e.ultimoSorteado) {
        r.push_back(TipoAcaoDetalhe::sortearOutro);
    }
    return r;
}

// The fixed order here decides both place and membership: an action absent from it, such as
// `reproduzir`, is dropped, and the order of `acoes` does not matter. A new action needs an entry
// here to become a round button.
std::vector<TipoAcaoDetalhe> acoesRedondas(const std::vector<TipoAcaoDetalhe> &acoes) {
    static constexpr TipoAcaoDetalhe ordem[] = {TipoAcaoDetalhe::visto,   TipoAcaoDetalhe::lista,
                                                TipoAcaoDetalhe::gosto,   TipoAcaoDetalhe::naoGosto,
                                                TipoAcaoDetalhe::trailer, TipoAcaoDetalhe::fontes,
                                                TipoAcaoDetalhe::sortearOutro};
    std::vector<TipoAcaoDetalhe> r;
    for (const TipoAcaoDetalhe t : ordem) {
        if (std::find(acoes.cbegin(), acoes.cend(), t) != acoes.cend()) {
            r.push_back(t);
        }
    }
    return r;
}

// Returns positions in the unfiltered list, so they still index the ids and labels beside it: with
// the second of three sources hidden the result is 0, 2.
QList<int> fontesVisiveisDaSerie(const Titulo &titulo, const QSet<QString> &escondidas) {
    QList<int> r;
    for (qsizetype i = 0; i < titulo.seriesFontes().size(); ++i) {
        if (!escondidas.contains(titulo.seriesFontes()[i])) {
            r << static_cast<int>(i);
        }
    }
    return r;
}

namespace {

std::optional<QString> detalheDoRotulo(const QString &rotulo) {
    const QStringList etiquetas = formatarEtiquetasQualidade(lerEtiquetasQualidade(rotulo));
    if (etiquetas.isEmpty()) {
        return std::nullopt;
    }
    return etiquetas.join(QStringLiteral(" · "));
}

// Sorted by origin when grouped, each group opened by its source's name.
void agrupar(std::vector<std::pair<QString, OpcaoFonte>> &opcoes, const QMap<QString, QString> &nomes,
             const QString &textoFontes) {
    QSet<QString> origens;
    for (const auto &[origem, _] : opcoes) {
        origens.insert(origem);
    }
    // With a single origin the options keep their order and get no heading.
    if (origens.size() <= 1) {
        return;
    }
    // Equal origins must be adjacent for the heading step below, and a stable sort keeps each
    // source's own order. Origins b, a, b become a, b, b, with headings on the first and second
    // options.
    std::stable_sort(opcoes.begin(), opcoes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Starts as none and not as an empty string, so the first option opens a group even when its
    // origin is empty.
    std::optional<QString> anterior;
    for (auto &[origem, opcao] : opcoes) {
        if (anterior != origem) {
            const QString nome = nomes.value(origem);
            opcao.grupo = nome.isEmpty() ? textoFontes : nome;
            anterior = origem;
        }
    }
}

} // namespace

std::vector<OpcaoFonte> opcoesFonteTitulo(const Titulo &titulo, const QSet<QString> &escondidas,
                                          const QMap<QString, QString> &nomes,
                                          const std::function<QString(int)> &semRotulo, const QString &textoFontes) {
    const int contagem =
        titulo.fontesUrl.isEmpty() ? titulo.sources : static_cast<int>(titulo.fontesUrl.size());
    // Origins are matched to copies by position. If the two counts differ, nothing is hidden and
    // nothing is grouped, since an origin could belong to another copy.
    const bool origensCertas = contagem == titulo.fontesOrigem.size();
    std::vector<std::pair<QString, OpcaoFonte>> opcoes;
    for (int j = 0; j < contagem; ++j) {
        if (origensCertas && escondidas.contains(titulo.fontesOrigem[j])) {
            continue;
        }
        OpcaoFonte o;
        // The copy's index in the title, taken before filtering and sorting, so the choice still
        // points to the right copy wherever it is drawn.
        o.valor = j;
        if (j < titulo.fontesRotulos.size()) {
            o.rotulo = titulo.fontesRotulos[j];
            o.detalhe = detalheDoRotulo(titulo.fontesRotulos[j]);
        } else {
            // Labels may be fewer than copies; the rest are named by their number counted from 1.
            o.rotulo = semRotulo ? semRotulo(j + 1) : QString::number(j + 1);
        }
        opcoes.push_back({origensCertas ? titulo.fontesOrigem[j] : QString(), std::move(o)});
    }
    if (origensCertas) {
        agrupar(opcoes, nomes, textoFontes);
    }
    std::vector<OpcaoFonte> r;
    for (auto &[_, o] : opcoes) {
        r.push_back(std::move(o));
    }
    return r;
}

std::vector<OpcaoFonte> opcoesFonteSerie(const Titulo &titulo, const QSet<QString> &escondidas,
                                         const QMap<QString, QString> &nomes, const QString &textoFontes) {
    std::vector<std::pair<QString, OpcaoFonte>> opcoes;
    for (const int i : fontesVisiveisDaSerie(titulo, escondidas)) {
        // A source without a matching series id cannot form a key, so it is left out.
        if (i >= titulo.seriesIds().size()) {
            continue;
        }
        OpcaoFonte o;
        o.valor = chaveFonteSerie(titulo.seriesFontes()[i], titulo.seriesIds()[i]);
        const QString rotulo = i < titulo.seriesRotulos().size() ? titulo.seriesRotulos()[i] : QString();
        // The title stands in for an empty label, and the tags are then read from the title.
        o.rotulo = rotulo.isEmpty() ? titulo.title : rotulo;
        o.detalhe = detalheDoRotulo(o.rotulo);
        opcoes.push_back({titulo.seriesFontes()[i], std::move(o)});
    }
    agrupar(opcoes, nomes, textoFontes);
    std::vector<OpcaoFonte> r;
    for (auto &[_, o] : opcoes) {
        r.push_back(std::move(o));
    }
    return r;
}

QString fonteSerieAtual(const Titulo &titulo, const std::optional<QString> &guardada) {
    // The stored key is returned as it stands, without comparing it with the title's sources.
    if (guardada) {
        return *guardada;
    }
    if (titulo.seriesFontes().isEmpty() || titulo.seriesIds().isEmpty()) {
        return {};
    }
    return chaveFonteSerie(titulo.seriesFontes().first(), titulo.seriesIds().first());
}

} // namespace zuna
