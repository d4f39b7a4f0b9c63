/*
 * Turns a source's listing into tagged JSON parts and back, and keeps those parts in the local
 * database. Saving goes from the listing through escreverPartesListagem, which emits the parts, to
 * batched transactions; loading collects the raw items of the parts by kind and then rebuilds the
 * typed records and groups from them. The compact writers and readers are pairs sharing the same
 * short keys, so a key or kind changed on one side has to change on the other. The compact readers
 * throw on malformed data, and the functions that load and save a stored listing catch that, log
 * it and answer null, none or false.
 */
#include "catalogue/cache_listagens.h"

#include "catalogue/executar_em_fatias.h"
#include "catalogue/impressao_catalogo.h"
#include "catalogue/partes_json.h"
#include "core/base_dados.h"
#include "net/json_externo.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"

#include <QDateTime>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace zuna {

namespace {

// These names are stored in each part's "tipo" and matched again on reading. Renaming one makes
// parts already in the database count as an unknown kind, which lerListagem skips without an
// error, so those channels or groups would silently be missing.
const QString tipoCanaisListagem = QStringLiteral("live");
const QString tipoCategorias = QStringLiteral("liveCats");
const QString tipoFilmes = QStringLiteral("vod");
const QString tipoSeries = QStringLiteral("series");
const QString tipoVazia = QStringLiteral("vazia");
const QString tipoSomas = QStringLiteral("somas");

// Only an absent value drops the key; a text that is present but empty is still written.
void porTextoSeHouver(EscritorJson &j, std::string_view chave, const std::optional<QString> &valor) {
    if (valor) {
        j.campo(chave, *valor);
    }
}

// Milliseconds rounded down, and whether the time was given in UTC.
void porTempo(EscritorJson &j, const std::optional<QDateTime> &tempo) {
    if (!tempo) {
        return;
    }
    // Films (date added) and series (last change) share the keys "ad" and "au", so lerTempo serves
    // both. 1500 ms after the epoch in UTC is stored as "ad" 1500 and "au" 1.
    j.campo("ad", tempo->toMSecsSinceEpoch());
    if (tempo->timeSpec() == Qt::UTC) {
        j.campo("au", 1);
    }
}

// Without "ad" there is no time at all. A missing "au" compares unequal to 1 and gives local time,
// so a time written with some other zone or offset keeps its instant but comes back expressed as
// local time.
std::optional<QDateTime> lerTempo(const JsonCatalogo &j) {
    const std::optional<qint64> ms = json::lerInteiroOpcional(j, "ad");
    if (!ms) {
        return std::nullopt;
    }
    const std::optional<qint64> utc = json::lerInteiroOpcional(j, "au");
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(*ms, utc == 1 ? Qt::UTC : Qt::LocalTime);
    // Qt answers an out-of-range count with an invalid time instead of an error, so it is turned
    // into a format error here before it can enter a record.
    if (!t.isValid()) {
        throw ErroFormatoCatalogo(QStringLiteral("chave 'ad': tempo fora do intervalo representável"));
    }
    return t;
}

std::optional<int> lerAno(const JsonCatalogo &j, const char *chave) {
    const auto v = json::lerInteiroOpcional(j, chave);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

// Absent and null both mean no rating; a value of another kind goes on to lerReal and is not taken
// as absent.
std::optional<double> lerNota(const JsonCatalogo &j) {
    const auto it = j.find("r");
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    return json::lerReal(j, "r");
}

// Templated on constness: grupoDoCompacto reads through a const reference, while lerListagem needs
// a mutable list to move the items out of. An empty list is accepted; a missing key or another
// type throws.
template <typename J> J &listaObrigatoria(J &j, const char *chave) {
    const auto it = j.find(chave);
    if (it == j.end() || !it->is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("chave '%1': esperada uma lista").arg(QString::fromUtf8(chave)));
    }
    return *it;
}

// Pairs with filmeDoCompacto. The first four keys are written unconditionally because the reader
// requires them. Film 7 named A in category 3, extension mkv, year 1999, with nothing else known,
// becomes {"i":7,"n":"A","c":"3","x":"mkv","y":1999}.
void filmeParaCompacto(EscritorJson &j, const FilmeListagem &f) {
    j.abrirObjeto();
    j.campo("i", f.streamId);
    j.campo("n", f.nome);
    j.campo("c", f.idCategoria);
    j.campo("x", f.extensao);
    porTextoSeHouver(j, "ic", f.icone);
    if (f.rating) {
        j.campoReal("r", *f.rating);
    }
    if (f.tmdbId) {
        j.campo("tm", *f.tmdbId);
    }
    porTextoSeHouver(j, "tt", f.titulo);
    if (f.ano) {
        j.campo("y", *f.ano);
    }
    porTempo(j, f.adicionado);
    j.fecharObjeto();
}

FilmeListagem filmeDoCompacto(const JsonCatalogo &j, const QString &idFonte) {
    json::objeto(j, "filme da listagem");
    FilmeListagem f;
    f.streamId = json::lerInteiro(j, "i");
    f.nome = json::lerTexto(j, "n");
    f.idCategoria = json::lerTexto(j, "c");
    f.extensao = json::lerTexto(j, "x");
    f.icone = json::lerTextoOpcional(j, "ic");
    f.rating = lerNota(j);
    f.tmdbId = json::lerInteiroOpcional(j, "tm");
    f.titulo = json::lerTextoOpcional(j, "tt");
    f.ano = lerAno(j, "y");
    f.adicionado = lerTempo(j);
    // The source id is not in the stored record, so it is put back from the id the listing was
    // looked up by.
    f.idFonte = idFonte;
    return f;
}

// Pairs with serieDoCompacto; id, name and category are required there, the other keys may be
// missing.
void serieParaCompacto(EscritorJson &j, const SerieListagem &s) {
    j.abrirObjeto();
    j.campo("i", s.seriesId);
    j.campo("n", s.nome);
    j.campo("c", s.idCategoria);
    porTextoSeHouver(j, "cv", s.capa);
    porTextoSeHouver(j, "p", s.sinopse);
    if (s.ano) {
        j.campo("y", *s.ano);
    }
    if (s.rating) {
        j.campoReal("r", *s.rating);
    }
    if (s.tmdbId) {
        j.campo("tm", *s.tmdbId);
    }
    porTextoSeHouver(j, "tt", s.titulo);
    porTempo(j, s.ultimaModificacao);
    // An empty genre list is left out like an absent value, so a record without "gn" stands for a
    // series with no genres.
    if (!s.generos.isEmpty()) {
        j.campoTextos("gn", s.generos);
    }
    porTextoSeHouver(j, "bd", s.backdrop);
    j.fecharObjeto();
}

SerieListagem serieDoCompacto(const JsonCatalogo &j, const QString &idFonte) {
    json::objeto(j, "série da listagem");
    SerieListagem s;
    s.seriesId = json::lerInteiro(j, "i");
    s.nome = json::lerTexto(j, "n");
    s.idCategoria = json::lerTexto(j, "c");
    s.capa = json::lerTextoOpcional(j, "cv");
    s.sinopse = json::lerTextoOpcional(j, "p");
    s.ano = lerAno(j, "y");
    s.rating = lerNota(j);
    s.tmdbId = json::lerInteiroOpcional(j, "tm");
    s.titulo = json::lerTextoOpcional(j, "tt");
    s.ultimaModificacao = lerTempo(j);
    s.generos = json::lerListaTextosOu(j, "gn");
    s.backdrop = json::lerTextoOpcional(j, "bd");
    s.idFonte = idFonte;
    return s;
}

// Shared by film and series groups: the function passed in writes one entry, and the group's own
// keys are the same for both. "k" is also what GruposGuardados reads to spot duplicates before the
// group is rebuilt.
template <typename Grupo, typename Entrada>
void grupoParaCompacto(EscritorJson &j, const Grupo &g, void (*entrada)(EscritorJson &, const Entrada &)) {
    j.abrirObjeto();
    j.campo("k", g.chave);
    j.campo("t", g.titulo);
    if (g.ano) {
        j.campo("a", *g.ano);
    }
    j.campo("g", g.categoria);
    // The list is written even when the group has no entries, because the reader refuses a group
    // without "s".
    j.chave("s");
    j.abrirLista();
    for (const Entrada &e : g.entradas) {
        entrada(j, e);
    }
    j.fecharLista();
    j.fecharObjeto();
}

// The inverse of grupoParaCompacto; entries keep their stored order. One bad entry throws out of
// the whole group, and from there out of the whole listing being read.
template <typename Grupo, typename Entrada>
Grupo grupoDoCompacto(const JsonCatalogo &j, const QString &idFonte,
                      Entrada (*entrada)(const JsonCatalogo &, const QString &)) {
    json::objeto(j, "grupo da listagem");
    Grupo g;
    g.chave = json::lerTexto(j, "k");
    g.titulo = json::lerTexto(j, "t");
    g.ano = lerAno(j, "a");
    g.categoria = json::lerTexto(j, "g");
    const JsonCatalogo &s = listaObrigatoria(j, "s");
    g.entradas.reserve(static_cast<qsizetype>(s.size()));
    for (const JsonCatalogo &e : s) {
        g.entradas.push_back(entrada(e, idFonte));
    }
    return g;
}

} // namespace

void paraCompacto(EscritorJson &j, const CanalListagem &c) {
    j.abrirObjeto();
    j.campo("i", c.streamId);
    j.campo("n", c.nome);
    j.campo("c", c.idCategoria);
    porTextoSeHouver(j, "ic", c.icone);
    porTextoSeHouver(j, "e", c.epgId);
    j.fecharObjeto();
}

void paraCompacto(EscritorJson &j, const CategoriaListagem &c) {
    j.abrirObjeto();
    j.campo("i", c.id);
    j.campo("n", c.nome);
    j.fecharObjeto();
}

void paraCompacto(EscritorJson &j, const GrupoFilmes &g) {
    grupoParaCompacto<GrupoFilmes, FilmeListagem>(j, g, filmeParaCompacto);
}

void paraCompacto(EscritorJson &j, const GrupoSeries &g) {
    grupoParaCompacto<GrupoSeries, SerieListagem>(j, g, serieParaCompacto);
}

template <> CanalListagem doCompacto<CanalListagem>(const JsonCatalogo &j, const QString &idFonte) {
    json::objeto(j, "canal da listagem");
    CanalListagem c;
    c.streamId = json::lerInteiro(j, "i");
    c.nome = json::lerTexto(j, "n");
    c.idCategoria = json::lerTexto(j, "c");
    c.icone = json::lerTextoOpcional(j, "ic");
    c.epgId = json::lerTextoOpcional(j, "e");
    c.idFonte = idFonte;
    return c;
}

// The source id is accepted just to fit the common template; a category is rebuilt from its id and
// name alone.
template <> CategoriaListagem doCompacto<CategoriaListagem>(const JsonCatalogo &j, const QString &) {
    json::objeto(j, "categoria da listagem");
    return CategoriaListagem{json::lerTexto(j, "i"), json::lerTexto(j, "n")};
}

template <> GrupoFilmes doCompacto<GrupoFilmes>(const JsonCatalogo &j, const QString &idFonte) {
    return grupoDoCompacto<GrupoFilmes, FilmeListagem>(j, idFonte, filmeDoCompacto);
}

template <> GrupoSeries doCompacto<GrupoSeries>(const JsonCatalogo &j, const QString &idFonte) {
    return grupoDoCompacto<GrupoSeries, SerieListagem>(j, idFonte, serieDoCompacto);
}

// The listing is taken by value so that the coroutine holds it across its suspensions: l, filmes,
// series and the lambdas below all refer into it. saida is a plain reference, so the caller must
// keep it alive until this task completes.
QCoro::Task<> escreverPartesListagem(ListagemFontePtr listagem, SaidaPartes &saida) {
    const ListagemFonte &l = *listagem;
    // This part has to go out before the others, since lerSomasListagem looks at part 0 alone. A
    // listing without reply sums gets no such part, and its sums then read back as none.
    if (!l.somaRespostas().isEmpty()) {
        ImpressaoPorPartes impressao;
        impressao.juntar(l);
        std::string texto;
        EscritorJson j(texto);
        j.abrirObjeto();
        j.campo("tipo", tipoSomas);
        // The empty list is needed: lerListagem demands "itens" in each part it reads, before it
        // looks at the kind.
        j.chave("itens");
        j.abrirLista();
        j.fecharLista();
        j.campo("r", l.somaRespostas());
        j.campo("e", impressao.somasDaFonte(l.idFonte()));
        j.campo("n", static_cast<std::int64_t>(l.entradasIgnoradas()));
        j.fecharObjeto();
        saida.juntar(QByteArray::fromStdString(texto));
    }
    // Counted after the sums part, so that part does not pass for content: an empty listing with
    // sums is stored as a "somas" part followed by a "vazia" part.
    const int antes = saida.contadas();
    auto canais = escreverPartes(
        saida, [&l](EscritorJson &j, qsizetype i) { paraCompacto(j, l.canais().at(i)); }, l.canais().size(),
        tipoCanaisListagem);
    co_await canais;
    auto categorias = escreverPartes(
        saida, [&l](EscritorJson &j, qsizetype i) { paraCompacto(j, l.categoriasCanais().at(i)); },
        l.categoriasCanais().size(), tipoCategorias);
    co_await categorias;
    const auto &filmes = l.gruposFilmes().grupos();
    auto vod = escreverPartes(
        saida, [&filmes](EscritorJson &j, qsizetype i) { paraCompacto(j, filmes[static_cast<std::size_t>(i)]); },
        static_cast<qsizetype>(filmes.size()), tipoFilmes);
    co_await vod;
    const auto &series = l.gruposSeries().grupos();
    auto tv = escreverPartes(
        saida, [&series](EscritorJson &j, qsizetype i) { paraCompacto(j, series[static_cast<std::size_t>(i)]); },
        static_cast<qsizetype>(series.size()), tipoSeries);
    co_await tv;
    // With no sums and no content there would be no part at all, and lerListagem would report no
    // stored listing instead of an empty one.
    if (saida.contadas() == antes) {
        saida.juntar(parteVazia(tipoVazia).toUtf8());
    }
}

// A null listing answers false without opening the database. The source id is copied out before
// the try block so that the failure line can name it.
QCoro::Task<bool> gravarListagemFonte(ListagemFontePtr listagem) {
    if (!listagem) {
        co_return false;
    }
    const QString idFonte = listagem->idFonte();
    try {
        auto abertura = abrirBaseDados();
        std::shared_ptr<BaseDados> bd = co_await abertura;
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        // Only the parts that changed are written; the database thread alone touches the store.
        auto partes = std::make_shared<GravacaoPartes>(GravacaoPartes::Tabela::listagens, idFonte, QString(), agora);
        // Each batch runs in its own transaction, and all of them share one GravacaoPartes, kept
        // alive by the shared pointer, so what earlier batches recorded is there when the last one
        // concludes.
        SaidaPartes::Gravar gravar = [bd, partes](QList<QByteArray> lote, int primeira, bool ultimo) {
            return bd->transacao([partes, lote, primeira, ultimo](Ligacao &l) {
                partes->lote(l, lote, primeira);
                if (ultimo) {
                    // The total number of parts, known only with the last batch: if that batch
                    // starts at part 8 and holds 3 parts, the total is 11.
                    partes->concluir(l, primeira + int(lote.size()));
                }
            });
        };
        std::function<QCoro::Task<>(SaidaPartes &)> escrita = [listagem](SaidaPartes &saida) {
            return escreverPartesListagem(listagem, saida);
        };
        auto gravacao = escreverEmLotes(QStringLiteral("listagem\n") + idFonte, std::move(gravar), std::move(escrita));
        co_await gravacao;
        co_return true;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a GRAVAR a listagem da fonte %s. Causa: %s", qPrintable(idFonte),
               qPrintable(textoErro(std::current_exception())));
    }
    co_return false;
}

namespace {

// Film or series groups as stored, by listing key in order of first
// appearance; a later item with the same key replaces the earlier one.
struct GruposGuardados {
    // porChave maps a key to its position in itens, so positions must not shift: items are
    // appended or replaced in place, not removed. Keys A, B, A leave two items, the second A at
    // position 0 and B at position 1.
    std::vector<JsonCatalogo> itens;
    QHash<QString, std::size_t> porChave;

    void juntar(JsonCatalogo &&item) {
        json::objeto(item, "grupo da listagem");
        // The key is copied out before the item is moved from.
        const QString chave = json::lerTexto(item, "k");
        const auto it = porChave.constFind(chave);
        if (it != porChave.constEnd()) {
            itens[*it] = std::move(item);
            return;
        }
        porChave.insert(chave, itens.size());
        itens.push_back(std::move(item));
    }
};

// Throws on any malformed part and leaves the catching to lerListagemFonte. Raw items are gathered
// first and converted afterwards, because duplicate groups can be settled by key alone, without
// building the ones that get replaced.
QCoro::Task<ListagemFontePtr> lerListagem(QString idFonte) {
    auto abertura = abrirBaseDados();
    std::shared_ptr<BaseDados> bd = co_await abertura;
    std::vector<JsonCatalogo> canais;
    std::vector<JsonCatalogo> categorias;
    GruposGuardados filmes;
    GruposGuardados series;
    int lidas = 0;
    for (int parte = 0;; ++parte) {
        auto leitura = lerParteListagem(bd, idFonte, parte);
        const std::optional<QString> texto = co_await leitura;
        if (!texto) {
            break;
        }
        // Counts parts of any kind, so a stored but empty listing is told apart from a source with
        // nothing stored.
        ++lidas;
        // A stored part is read as outside JSON: its nesting is bounded.
        JsonCatalogo j = lerJsonExterno(texto->toStdString());
        json::objeto(j, "parte da listagem");
        const QString tipo = json::lerTexto(j, "tipo");
        JsonCatalogo &itens = listaObrigatoria(j, "itens");
        // Checked for unknown kinds too, and before anything is moved out of the part.
        for (JsonCatalogo &item : itens) {
            json::objeto(item, "item da listagem");
        }
        if (tipo == tipoCanaisListagem || tipo == tipoCategorias) {
            auto &destino = tipo == tipoCanaisListagem ? canais : categorias;
            for (JsonCatalogo &item : itens) {
                destino.push_back(std::move(item));
            }
        } else if (tipo == tipoFilmes || tipo == tipoSeries) {
            auto &destino = tipo == tipoFilmes ? filmes : series;
            for (JsonCatalogo &item : itens) {
                destino.juntar(std::move(item));
            }
        }
        // Any other kind ("vazia" among them) adds nothing.
        co_await proximaVolta();
    }
    if (lidas == 0) {
        co_return ListagemFontePtr();
    }

    // Groups rebuilt in slices: 256 groups per step, films then series.
    MapaGrupos<GrupoFilmes> gruposFilmes;
    MapaGrupos<GrupoSeries> gruposSeries;
    gruposFilmes.reservar(static_cast<qsizetype>(filmes.itens.size()));
    gruposSeries.reservar(static_cast<qsizetype>(series.itens.size()));
    // One index runs over both lists. With 300 films and 100 series, the first step takes 0 to
    // 255; the second takes films 256 to 299 and then series 0 to 99, as 300 is subtracted from
    // the index.
    std::size_t proximo = 0;
    const std::size_t total = filmes.itens.size() + series.itens.size();
    // Returns whether groups remain, which asks for another step. It captures this coroutine's
    // locals by reference, so it must be finished, as the await below ensures, before the maps are
    // moved into the listing.
    auto passo = [&]() {
        for (int n = 0; n < 256 && proximo < total; ++n, ++proximo) {
            if (proximo < filmes.itens.size()) {
                gruposFilmes.inserir(doCompacto<GrupoFilmes>(filmes.itens[proximo], idFonte));
            } else {
                gruposSeries.inserir(doCompacto<GrupoSeries>(series.itens[proximo - filmes.itens.size()], idFonte));
            }
        }
        return proximo < total;
    };
    auto fatias = executarEmFatias(passo);
    co_await fatias;

    QList<CanalListagem> listaCanais;
    listaCanais.reserve(static_cast<qsizetype>(canais.size()));
    for (const JsonCatalogo &c : canais) {
        listaCanais.push_back(doCompacto<CanalListagem>(c, idFonte));
    }
    QList<CategoriaListagem> listaCategorias;
    listaCategorias.reserve(static_cast<qsizetype>(categorias.size()));
    for (const JsonCatalogo &c : categorias) {
        listaCategorias.push_back(doCompacto<CategoriaListagem>(c, idFonte));
    }
    co_return std::make_shared<const ListagemFonte>(ListagemFonte::dosGrupos(
        idFonte, std::move(listaCanais), std::move(listaCategorias), std::move(gruposFilmes),
        std::move(gruposSeries)));
}

} // namespace

// Reads part 0 alone, so stored sums can be compared without loading the listing. If that part is
// of another kind, the listing was stored without sums and the answer is none.
QCoro::Task<std::optional<SomasListagem>> lerSomasListagem(QString idFonte) {
    try {
        auto abertura = abrirBaseDados();
        std::shared_ptr<BaseDados> bd = co_await abertura;
        auto leitura = lerParteListagem(bd, idFonte, 0);
        const std::optional<QString> texto = co_await leitura;
        if (!texto) {
            co_return std::nullopt;
        }
        const JsonCatalogo j = lerJsonExterno(texto->toStdString());
        json::objeto(j, "parte da listagem");
        if (json::lerTexto(j, "tipo") != tipoSomas) {
            co_return std::nullopt;
        }
        SomasListagem s;
        s.respostas = json::lerTexto(j, "r");
        s.entradas = json::lerTexto(j, "e");
        // A negative stored count is raised to 0, so -1 reads as 0.
        s.entradasIgnoradas = std::max<qint64>(json::lerInteiro(j, "n"), 0);
        co_return s;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER as somas da listagem da fonte %s. Causa: %s",
               qPrintable(idFonte), qPrintable(textoErro(std::current_exception())));
    }
    co_return std::nullopt;
}

// The boundary where a read error becomes null: callers cannot tell an unreadable listing from an
// absent one except by the log line.
QCoro::Task<ListagemFontePtr> lerListagemFonte(QString idFonte) {
    try {
        auto leitura = lerListagem(idFonte);
        ListagemFontePtr l = co_await leitura;
        co_return l;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER a listagem da fonte %s. Causa: %s", qPrintable(idFonte),
               qPrintable(textoErro(std::current_exception())));
    }
    co_return ListagemFontePtr();
}

} // namespace zuna
