/*
 * Computes the titles, heading and start index of three poster-grid pages: collection, person and
 * section. A new services record or a changed service, page id or index leads to the page's own
 * reconstruir(), which reads the catalogue and personal data afresh and hands the result to
 * mostrar(). That one function fills the shared row model and announces the page. Services are
 * held as QPointer and tested before use, so a page can exist before its services arrive. Slow
 * work, such as a filmography look-up or loading a series' episodes, runs in coroutines that check
 * their pointers again after waiting.
 */
#include "ui/browse/estado_paginas_titulos.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/pessoas_tmdb.h"
#include "catalogue/seccoes_home.h"
#include "catalogue/temporadas.h"
#include "catalogue/vistas_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/browse/modelos_home.h"
#include "ui/browse/seccoes_pessoais.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/roteador.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace zuna {

// Splitting on runs of white space makes extra blanks harmless: "ana  maria silva" gives "AS",
// "Ana" gives "A", and a blank name gives an empty string.
QString iniciaisPessoa(const QString &nome) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    const QStringList palavras = nome.trimmed().split(brancos, Qt::SkipEmptyParts);
    if (palavras.isEmpty()) {
        return {};
    }
    QString r = palavras.first().left(1);
    if (palavras.size() >= 2) {
        r += palavras.last().left(1);
    }
    return r.toUpper();
}

std::vector<TituloPtr> titulosDaColecao(const std::vector<TituloPtr> &titulos, qint64 idColecao) {
    std::vector<TituloPtr> r;
    for (const TituloPtr &t : titulos) {
        if (const auto &c = t->detalhes().collection; c && c->id == idColecao) {
            r.push_back(t);
        }
    }
    // The stable sort keeps titles of the same year in the order the input list had them.
    std::stable_sort(r.begin(), r.end(), [](const TituloPtr &a, const TituloPtr &b) { return a->year < b->year; });
    return r;
}

namespace {
// Puts the highest rating first; the order among equal ratings is unspecified, since std::sort is
// not stable.
void ordenarPorClassificacao(std::vector<TituloPtr> &v) {
    std::sort(v.begin(), v.end(), [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
}
} // namespace

// --- shared -----------------------------------------------------------------------------------

EstadoPaginaTitulos::EstadoPaginaTitulos(QObject *pai)
    : ModeloComEscopo(pai), titulos_(new ModeloTitulosLinha(this)) {}

EstadoPaginaTitulos::~EstadoPaginaTitulos() = default;

ControladorCatalogo *EstadoPaginaTitulos::catalogo() const { return catalogo_; }
ListaPerfis *EstadoPaginaTitulos::perfis() const { return perfis_; }
Roteador *EstadoPaginaTitulos::roteador() const { return roteador_; }

// T needs a mudou signal to connect to. The template body lives in this source file, so the calls
// that instantiate it have to be here too.
template <typename T>
void EstadoPaginaTitulos::seguir(QPointer<T> &membro, T *valor) {
    // reconstruir() is virtual: each page rebuilds its own way.
    trocarDependencia(this, membro, valor, &T::mudou, &EstadoPaginaTitulos::reconstruir);
}

void EstadoPaginaTitulos::tomarServicos(const ServicosApp &servicos) {
    seguir(catalogo_, servicos.catalogo);
    seguir(perfis_, servicos.perfis);
    // The router is only stored, not followed: it serves navigation and has no influence on which
    // titles are listed.
    roteador_ = servicos.roteador;
    // The page's own services are taken before the rebuild below, which would otherwise still read
    // the previous ones.
    seguirServicos(servicos);
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

// Headings are stored as finished text, so a change of messages needs a rebuild to produce them
// again.
void EstadoPaginaTitulos::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

QString EstadoPaginaTitulos::texto(const QString &chave, const QVariantList &args) const {
    return textoDe(mensagens(), chave, args);
}

std::optional<Perfil> EstadoPaginaTitulos::perfilAtual() const {
    return perfis_ ? perfis_->perfilAtual() : std::nullopt;
}

QStringList EstadoPaginaTitulos::idsMostrados() const {
    QStringList r;
    for (const TituloPtr &t : titulos_->titulos()) {
        r << t->id;
    }
    return r;
}

// The rows are replaced before the signal, so whoever reacts to paginaMudou finds the new list
// already in place.
void EstadoPaginaTitulos::mostrar(std::vector<TituloPtr> titulos, QString titulo, int indice, bool comRemover) {
    titulos_->definir(std::move(titulos));
    if (titulo != titulo_ || indice != indiceInicial_ || comRemover != comRemover_) {
        titulo_ = std::move(titulo);
        indiceInicial_ = indice;
        comRemover_ = comRemover;
    }
    // Emitted even when heading, index and remove flag are unchanged, because the derived pages
    // use the same signal for their own properties, such as encontrada, seguida or idColecao.
    Q_EMIT paginaMudou();
}

void EstadoPaginaTitulos::abrirTitulo(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/titulo/") + id);
    }
}

// --- collection --------------------------------------------------------------------------------

void EstadoEcraColecao::definirIdColecao(int id) {
    if (id != id_) {
        id_ = id;
        reconstruir();
    }
}

void EstadoEcraColecao::definirIndice(int i) {
    if (i != indice_) {
        indice_ = i;
        reconstruir();
    }
}

// Works in two steps: the collection's titles are cached, then the age limit is applied on every
// rebuild. A change of profile therefore alters what is shown without filtering the whole merged
// list again.
void EstadoEcraColecao::reconstruir() {
    if (!catalogo_) {
        return;
    }
    const ListaTitulos fundidos = catalogo_->titulosFundidos();
    // The cache is valid for one pair of list and id. chaveId_ starts at -2 and id_ at -1, so the
    // two differ on the first pass and the filter runs even for the default id.
    if (fundidos != chaveLista_ || id_ != chaveId_) {
        ++filtragens_;
        chaveLista_ = fundidos;
        chaveId_ = id_;
        cache_ = fundidos ? titulosDaColecao(*fundidos, id_) : std::vector<TituloPtr>{};
    }
    // The merged list is not held to the profile's age limit: the catalogue's one rule is.
    std::vector<TituloPtr> mostrados;
    for (const TituloPtr &t : cache_) {
        if (catalogo_->permitidoAoPerfil(*t)) {
            mostrados.push_back(t);
        }
    }
    // titulosDaColecao admits only titles that have a collection, so the first one can be
    // dereferenced for the name. The heading has to be read before mostrados is moved from below.
    QString titulo = mostrados.empty() ? texto(QStringLiteral("colecao"))
                                       : mostrados.front()->detalhes().collection->name;
    mostrar(std::move(mostrados), std::move(titulo), indice_, false);
}

void EstadoEcraColecao::abrirTitulo(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->substituir(QStringLiteral("/titulo/") + id);
    }
}

// --- person -------------------------------------------------------------------------------------

SinaisGosto *EstadoEcraPessoa::sinais() const { return sinais_; }

void EstadoEcraPessoa::seguirServicos(const ServicosApp &servicos) { seguir(sinais_, servicos.sinais); }

void EstadoEcraPessoa::definirChavePessoa(const QString &chave) {
    if (chave != chave_) {
        chave_ = chave;
        reconstruir();
    }
}

// Asked of the signals service each time rather than stored, so it follows that service's current
// state; without the service the answer is false.
bool EstadoEcraPessoa::seguida() const { return sinais_ && sinais_->seguePessoa(chave_); }

QString EstadoEcraPessoa::mensagemNaoEncontrada() const {
    const bool carregou = catalogo_ && catalogo_->ligado();
    return texto(carregou ? QStringLiteral("pessoaNaoEncontrada") : QStringLiteral("pessoaNaoEncontradaAinda"));
}

namespace {
// The catalogue's one look-up of a person's filmography: the key stays in the
// catalogue's set while it runs and after it found that person, so it is asked
// once; a look-up that found nobody (or someone else) lets a later page retry.
QCoro::Task<> procurarFilmografia(QPointer<ControladorCatalogo> catalogo, QString chave, QString nome) {
    auto procura = procurarPessoa(catalogo, nome);
    const std::optional<PessoaEncontrada> r = co_await procura;
    // The catalogue may have been destroyed during the wait, hence the new test of the pointer.
    // Forgetting the key is what allows another look-up for this person.
    if (catalogo && (!r || r->chave != chave)) {
        catalogo->esquecerFilmografia(chave);
    }
}
} // namespace

// Finds the person first, then starts a filmography look-up if one is due, and lists the titles
// known right now without waiting for it.
void EstadoEcraPessoa::reconstruir() {
    if (!catalogo_) {
        return;
    }
    // Cleared first so that a key that matches nobody does not keep showing the previous person.
    pessoa_.reset();
    const PessoasPorChave &pessoas = catalogo_->pessoasPorChave();
    // The catalogue's record has priority; the one kept by the taste signals is the fallback for a
    // person the catalogue does not hold. An empty key matches neither.
    if (const auto it = pessoas.constFind(chave_); !chave_.isEmpty() && it != pessoas.cend()) {
        pessoa_ = *it;
    } else if (sinais_ && !chave_.isEmpty()) {
        pessoa_ = sinais_->infoDe(chave_);
    }
    // An unknown person still goes through mostrar(), which empties the grid and lets the page
    // read encontrada as false.
    if (!pessoa_) {
        mostrar({}, {}, 0, false);
        return;
    }
    if (catalogo_->pedirFilmografia(chave_)) {
        ++procuras_;
        const auto conhecida = catalogo_->pessoas().constFind(chave_);
        // The name used for the search comes from pessoas() when the key is there, and otherwise
        // from the record being shown.
        const QString nome = conhecida != catalogo_->pessoas().cend() ? conhecida->nome : pessoa_->nome;
        iniciarTarefa(procurarFilmografia(catalogo_, chave_, nome));
    }
    // A person's titles come from the whole catalogue: held to the profile's age limit here.
    std::vector<TituloPtr> mostrados;
    for (const TituloPtr &t : titulosDaPessoa(*catalogo_, chave_)) {
        if (catalogo_->permitidoAoPerfil(*t)) {
            mostrados.push_back(t);
        }
    }
    mostrar(std::move(mostrados), {}, 0, false);
}

void EstadoEcraPessoa::abrirTitulo(const QString &id) {
    if (roteador_ && !id.isEmpty()) {
        roteador_->substituir(QStringLiteral("/titulo/") + id);
    }
}

// Does nothing until the person has been found, since the record itself is passed along with the
// key. The last argument is true only when the role is exactly "Realizador".
void EstadoEcraPessoa::alternarSeguir() {
    if (sinais_ && pessoa_) {
        sinais_->alternarSeguir(chave_, pessoa_, pessoa_->papel == QLatin1String("Realizador"));
    }
}

// --- section -------------------------------------------------------------------------------------

Definicoes *EstadoEcraSeccao::definicoes() const { return definicoes_; }
ListaFavoritos *EstadoEcraSeccao::favoritos() const { return favoritos_; }
ProgressoVisualizacao *EstadoEcraSeccao::progresso() const { return progresso_; }
SinaisGosto *EstadoEcraSeccao::sinais() const { return sinais_; }

void EstadoEcraSeccao::seguirServicos(const ServicosApp &servicos) {
    seguir(definicoes_, servicos.definicoes);
    seguir(favoritos_, servicos.favoritos);
    seguir(progresso_, servicos.progresso);
    seguir(sinais_, servicos.sinais);
}

void EstadoEcraSeccao::definirIdSeccao(const QString &id) {
    if (id != id_) {
        id_ = id;
        reconstruir();
    }
}

void EstadoEcraSeccao::definirIndice(int i) {
    if (i != indice_) {
        indice_ = i;
        reconstruir();
    }
}

// Gathers the ids the user already has a relation with: favourites, titles in progress, recently
// watched or abandoned, and liked ones. A service that is absent adds nothing, and the set absorbs
// ids found in several sources.
QSet<QString> EstadoEcraSeccao::exclusoesPessoais() const {
    QSet<QString> r;
    const auto juntar = [&r](const QStringList &ids) {
        for (const QString &id : ids) {
            r.insert(id);
        }
    };
    if (favoritos_) {
        juntar(favoritos_->ids());
    }
    if (progresso_) {
        juntar(progresso_->emCurso());
        juntar(progresso_->vistosRecentes());
        juntar(progresso_->abandonados());
    }
    if (sinais_) {
        r.unite(sinais_->titulosGosto());
    }
    return r;
}

// Reads catalogo_ without testing it, so callers must have done so, as resolverSeccao does.
// Disliked titles are dropped here as well, in addition to the personal exclusions.
std::vector<TituloPtr> EstadoEcraSeccao::titulosDoGenero(const ListaTitulos &visiveis, const QString &genero) const {
    std::vector<TituloPtr> r;
    if (!visiveis) {
        return r;
    }
    const QSet<QString> excluidos = exclusoesPessoais();
    for (const TituloPtr &t : *visiveis) {
        if (t->genres.contains(genero) && !excluidos.contains(t->id) && !(sinais_ && sinais_->naoGosta(t->id)) &&
            catalogo_->permitidoAoPerfil(*t)) {
            r.push_back(t);
        }
    }
    ordenarPorClassificacao(r);
    return r;
}

// Tries the fixed personal ids first, then the prefixed ones, and finally treats the id as a home
// section. Without catalogue or settings it returns a default record with no titles and no heading
// key. It leaves the page's members alone; reconstruir() applies the result.
SeccaoResolvida EstadoEcraSeccao::resolverSeccao(const QString &id) {
    SeccaoResolvida r;
    if (!catalogo_ || !definicoes_) {
        return r;
    }
    const ListaTitulos visiveis = catalogo_->titulosVisiveis(*definicoes_);
    const std::vector<TituloPtr> vazia;
    const std::vector<TituloPtr> &lista = visiveis ? *visiveis : vazia;

    if (id == u"myzuna-recom") {
        // Holds titles in progress and recently watched, but not abandoned ones; those reach the
        // recommender only through the exclusions.
        QSet<QString> vistos;
        if (progresso_) {
            for (const QString &v : progresso_->emCurso()) {
                vistos.insert(v);
            }
            for (const QString &v : progresso_->vistosRecentes()) {
                vistos.insert(v);
            }
        }
        r.titulos = titulosRecomendadosParaSi(lista, exclusoesPessoais(), catalogo_->pessoasPorChave(), sinais_,
                                              vistos, perfilAtual());
        r.chaveTitulo = QStringLiteral("recomendadoParaSi");
        return r;
    }
    if (id == u"myzuna-descoberta") {
        r.titulos = titulosDescoberta(lista, exclusoesPessoais(), sinais_, perfilAtual());
        r.chaveTitulo = QStringLiteral("descubraAlgoDiferente");
        return r;
    }
    static const QString prefixoGeneroPessoal = QStringLiteral("myzuna-genero:");
    if (id.startsWith(prefixoGeneroPessoal)) {
        // The route decoded the id once; a genre holding "%41" is that text.
        const QString genero = id.mid(prefixoGeneroPessoal.size());
        r.titulos = titulosDoGenero(visiveis, genero);
        r.chaveTitulo = QStringLiteral("genero");
        r.argumento = genero;
        return r;
    }
    // Takes the title id from what follows the prefix: "recom:abc" looks up "abc". If the
    // catalogue has no such title the list stays empty, but the caller still sets the heading.
    const auto relacionados = [&](const QString &prefixo, bool recomendados) {
        const TituloPtr t = catalogo_->tituloPorId(id.mid(prefixo.size()));
        if (t) {
            const TitulosRelacionados rel = catalogo_->recomendadosESemelhantes(t, *definicoes_);
            const QList<TituloPtr> &l = recomendados ? rel.recomendados : rel.semelhantes;
            r.titulos.assign(l.begin(), l.end());
        }
    };
    if (id.startsWith(u"recom:")) {
        relacionados(QStringLiteral("recom:"), true);
        r.chaveTitulo = QStringLiteral("recomendacoes");
        return r;
    }
    if (id.startsWith(u"similar:")) {
        relacionados(QStringLiteral("similar:"), false);
        r.chaveTitulo = QStringLiteral("semelhantes");
        return r;
    }
    static const QString prefixoGenero = QStringLiteral("genero:");
    if (id.startsWith(prefixoGenero)) {
        const QString genero = id.mid(prefixoGenero.size());
        // Unlike the personal genre row above, this lists every visible title of the genre,
        // including favourites and watched ones.
        for (const TituloPtr &t : lista) {
            if (t->genres.contains(genero)) {
                r.titulos.push_back(t);
            }
        }
        ordenarPorClassificacao(r.titulos);
        // The genre name is itself the heading, so no message key is set. With usaIndice false,
        // the page opens at the first title whatever indice_ holds.
        r.tituloLiteral = genero;
        r.usaIndice = false;
        return r;
    }
    const SeccaoHome *seccao = seccaoHomePorId(id);
    // An id that matches nothing gives an empty page under a generic heading.
    if (!seccao) {
        r.chaveTitulo = QStringLiteral("seccao");
        return r;
    }
    // The home section's own selector picks the titles from this snapshot. Services that are
    // absent are represented by empty values, so the selector needs no knowledge of them.
    ContextoSeccoes ctx;
    ctx.titulos = visiveis;
    ctx.emCurso = progresso_ ? progresso_->emCurso() : QStringList();
    ctx.vistas = std::make_shared<VistasCatalogo>(visiveis);
    ctx.favoritos = favoritos_ ? favoritos_->ids() : QStringList();
    ctx.pessoas = catalogo_->pessoasPorChave();
    ctx.sinais = sinais_ ? RetratoGosto::de(*sinais_) : RetratoGosto{};
    ctx.tendenciasFilmes = catalogo_->afinacao().tendenciasFilmes();
    ctx.tendenciasSeries = catalogo_->afinacao().tendenciasSeries();
    ctx.vistosRecentes = progresso_ ? progresso_->vistosRecentes() : QStringList();
    r.titulos = seccao->seletor(ctx);
    r.chaveTitulo = seccao->chaveTitulo;
    if (id == u"sagas") {
        r.abrir = SeccaoResolvida::Abrir::sagaOuTitulo;
    } else if (id == u"continuar") {
        r.comRemover = true;
    }
    return r;
}

void EstadoEcraSeccao::reconstruir() {
    if (!catalogo_ || !definicoes_) {
        return;
    }
    SeccaoResolvida r = resolverSeccao(id_);
    // Kept for abrirTitulo(), which runs later and needs to know how this section opens its cards.
    abrir_ = r.abrir;
    // The heading is the literal text, a message with its argument, or a plain message, in that
    // order. "genero:Drama" shows "Drama" itself, while "myzuna-genero:Drama" passes "Drama" to
    // the message "genero".
    QString titulo = !r.tituloLiteral.isEmpty() ? r.tituloLiteral
                     : r.argumento            ? texto(r.chaveTitulo, {*r.argumento})
                                              : texto(r.chaveTitulo);
    mostrar(std::move(r.titulos), std::move(titulo), r.usaIndice ? indice_ : 0, r.comRemover);
}

// In the sagas section a card stands for its collection and opens that page; a title without a
// collection, or one the catalogue cannot find, falls through to its own page.
void EstadoEcraSeccao::abrirTitulo(const QString &id) {
    if (!roteador_ || id.isEmpty()) {
        return;
    }
    if (abrir_ == SeccaoResolvida::Abrir::sagaOuTitulo && catalogo_) {
        if (const TituloPtr t = catalogo_->tituloPorId(id); t && t->detalhes().collection) {
            roteador_->empurrar(QStringLiteral("/colecao/") + QString::number(t->detalhes().collection->id));
            return;
        }
    }
    roteador_->empurrar(QStringLiteral("/titulo/") + id);
}

namespace {
// Progress is also kept under episode keys, so the seasons must be loaded to learn which keys to
// forget. The caller must pass a live catalogue, as it is dereferenced before the first wait.
QCoro::Task<> esquecerSerie(QPointer<ControladorCatalogo> catalogo, QPointer<ProgressoVisualizacao> progresso,
                            TituloPtr titulo, std::optional<QString> fonte) {
    auto carga = catalogo->carregarTemporadas(titulo, progresso, fonte);
    const TemporadasSerie temporadas = co_await carga;
    // The progress service may have gone while the seasons were loading.
    if (!progresso) {
        co_return;
    }
    for (const Episodio &e : temporadas.todosEpisodios()) {
        progresso->esquecer(e.chave);
    }
}
} // namespace

// Forgets the title's own entry at once. A series then has its episodes forgotten in a background
// task, using the source the settings hold for it, if any; a film needs nothing more.
void EstadoEcraSeccao::removerTitulo(const QString &id) {
    if (!progresso_) {
        return;
    }
    progresso_->esquecer(id);
    const TituloPtr t = catalogo_ ? catalogo_->tituloPorId(id) : nullptr;
    if (t && t->tipo == TipoTitulo::serie) {
        iniciarTarefa(esquecerSerie(catalogo_, progresso_, t,
                                    definicoes_ ? definicoes_->fonteDaSerie(id) : std::nullopt));
    }
}

} // namespace zuna
