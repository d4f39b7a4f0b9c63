#include "sources/m3u/lista_m3u.h"

#include "sources/gzip_limitado.h"
#include "sources/m3u/erros_lista_m3u.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace zuna {

namespace {

class RegistoCategorias {
public:
    QString categoria(const std::optional<QString> &grupo) {
        QString nome = grupo ? grupo->trimmed() : QString();
        if (nome.isEmpty()) {
            nome = QStringLiteral("Sem categoria");
        }
        if (!vistas_.contains(nome)) {
            vistas_.insert(nome);
            lista.append(CategoriaListagem{nome, nome});
        }
        return nome;
    }
    QList<CategoriaListagem> lista;

private:
    QSet<QString> vistas_;
};

std::optional<QString> aparadoOuNada(const std::optional<QString> &v) {
    if (!v) {
        return std::nullopt;
    }
    QString t = v->trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

QString chaveGrupoEpisodio(const ParsedItem &item) {
    thread_local const QRegularExpression espacos(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    QString titulo = item.titulo.toLower().trimmed();
    titulo.replace(espacos, QStringLiteral(" "));
    QString chave = item.entrada.groupTitle.value_or(QString()) + u'\n' + titulo;
    // Two series may share a name but not a year ("Doctor Who (1963)" and
    // "Doctor Who (2005)"): the year keeps them apart.
    if (item.ano) {
        chave += u'\n' + QString::number(*item.ano);
    }
    return chave;
}

} // namespace

QString descodificarTextoLista(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        const bool temUtf8Valido = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) {
            return c.unicode() >= 0x80 && c.unicode() != 0xFFFD && c.unicode() != 0xFEFF;
        });
        if (!temUtf8Valido) {
            texto = QString::fromLatin1(bytes);
        }
    }
    if (texto.startsWith(QChar(0xFEFF))) {
        texto.remove(0, 1);
    }
    return texto;
}

ListaM3u converterListaM3u(const QByteArray &bytes, qint64 limite) {
    PlaylistM3u playlist;
    {
        QString texto;
        if (pareceGzip(bytes)) {
            QByteArray inflado;
            try {
                inflado = inflarGzip(bytes, limite);
            } catch (const ErroGzipLimite &) {
                lancarListaGrandeDemais(limite);
            }
            texto = descodificarTextoLista(inflado);
        } else {
            texto = descodificarTextoLista(bytes);
        }
        try {
            playlist = lerPlaylistM3u(texto, false);
        } catch (const M3UFormatException &) {
            lancarNaoEhM3u();
        }
    }

    ListaM3u lista;
    lista.urlGuia = playlist.urlGuia;
    RegistoCategorias catCanais, catFilmes, catSeries;
    TabelaIds idsCanais, idsFilmes, idsSeries, idsEpisodios;

    lista.canais.reserve(playlist.aoVivo.size());
    for (const ParsedItem &item : std::as_const(playlist.aoVivo)) {
        const auto id = idsCanais.registar(chaveStream(item.entrada.url));
        if (!id) {
            continue;
        }
        lista.urlPorCanal.insert(*id, item.entrada.url);
        CanalListagem c;
        c.streamId = *id;
        c.nome = item.entrada.nome;
        c.idCategoria = catCanais.categoria(item.entrada.groupTitle);
        c.icone = aparadoOuNada(item.entrada.tvgLogo);
        c.epgId = aparadoOuNada(item.entrada.tvgId);
        lista.canais.append(std::move(c));
    }

    // Episodes gather by group title and normalised title, in order of first appearance.
    QHash<QString, qsizetype> indiceGrupo;
    QList<QList<const ParsedItem *>> grupos;
    QList<QString> chavesGrupos;
    for (const ParsedItem &item : std::as_const(playlist.aPedido)) {
        if (item.tipo == M3UKind::episode) {
            const QString chave = chaveGrupoEpisodio(item);
            auto it = indiceGrupo.constFind(chave);
            if (it == indiceGrupo.constEnd()) {
                it = indiceGrupo.insert(chave, grupos.size());
                grupos.append(QList<const ParsedItem *>());
                chavesGrupos.append(chave);
            }
            grupos[*it].append(&item);
            continue;
        }
        const auto id = idsFilmes.registar(chaveStream(item.entrada.url));
        if (!id) {
            continue;
        }
        lista.entradasFilmes.insert(*id, item.entrada);
        lista.urlPorFilme.insert(*id, item.entrada.url);
        FilmeListagem f;
        f.streamId = *id;
        f.nome = item.entrada.nome;
        f.idCategoria = catFilmes.categoria(item.entrada.groupTitle);
        f.extensao = extensaoDoLink(item.entrada.url).value_or(QStringLiteral("mp4"));
        f.icone = aparadoOuNada(item.entrada.tvgLogo);
        lista.filmes.append(std::move(f));
    }

    for (qsizetype g = 0; g < grupos.size(); ++g) {
        QList<const ParsedItem *> itens = grupos[g];
        std::stable_sort(itens.begin(), itens.end(), [](const ParsedItem *a, const ParsedItem *b) {
            const int ta = a->temporada.value_or(0), tb = b->temporada.value_or(0);
            if (ta != tb) {
                return ta < tb;
            }
            return a->episodio.value_or(0) < b->episodio.value_or(0);
        });
        const auto idSerie = idsSeries.registar(QStringLiteral("serie:") + chavesGrupos[g]);
        if (!idSerie) {
            continue;
        }
        SerieM3u serie;
        QSet<QString> tomados;
        for (const ParsedItem *item : std::as_const(itens)) {
            const QString se = QString::number(item->temporada.value_or(0)) + u'x' +
                               QString::number(item->episodio.value_or(0));
            if (tomados.contains(se)) {
                continue;
            }
            tomados.insert(se);
            const auto idEp = idsEpisodios.registar(chaveStream(item->entrada.url));
            if (!idEp) {
                continue;
            }
            lista.urlPorEpisodio.insert(*idEp, item->entrada.url);
            serie.episodios.append(EpisodioM3u{*idEp, *item});
        }
        if (serie.episodios.isEmpty()) {
            continue;
        }
        std::optional<int> ano;
        for (const ParsedItem *item : std::as_const(itens)) {
            if (item->ano) {
                ano = item->ano;
                break;
            }
        }
        serie.nome = itens.first()->titulo;
        if (ano) {
            serie.nome += QStringLiteral(" (") + QString::number(*ano) + u')';
        }
        for (const ParsedItem *item : std::as_const(itens)) {
            if (auto capa = aparadoOuNada(item->entrada.tvgLogo)) {
                serie.capa = capa;
                break;
            }
        }
        SerieListagem s;
        s.seriesId = *idSerie;
        s.nome = serie.nome;
        s.idCategoria = catSeries.categoria(itens.first()->entrada.groupTitle);
        s.capa = serie.capa;
        s.ano = ano;
        lista.gruposSeries.insert(*idSerie, std::move(serie));
        lista.series.append(std::move(s));
    }

    lista.categoriasCanais = std::move(catCanais.lista);
    lista.categoriasFilmes = std::move(catFilmes.lista);
    lista.categoriasSeries = std::move(catSeries.lista);
    return lista;
}

} // namespace zuna
