/*
 * Builds the personal tab: a feed of title rows plus sub-tabs for seen titles, people, genres,
 * likes and the watch-later list. A change in any followed store leads to reconstruir, which
 * recomputes the feed only if its inputs differ from the last snapshot, then refills the open
 * sub-tab. User actions mostly write to a store and let its notification bring the rows up to
 * date. Unfollowing is delayed by a section that keeps pending removals, and the two side panels
 * report back through their `concluido` signals. The people and watch-later lists start with an
 * "add" row, so row numbers there are one ahead of the data.
 */
#include "ui/myzuna/estado_ecra_my_zuna.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/seccoes_home.h"
#include "core/definicoes.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/browse/estado_ecra_inicio.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/linha_a_linha.h"
#include "ui/kit/textos_modelo.h"
#include "ui/myzuna/estado_dialogos_my_zuna.h"
#include "ui/navegacao/roteador.h"

#include <algorithm>

namespace zuna {

// --- genre rows ---------------------------------------------------------------------------------

int ModeloLinhasGenero::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloLinhasGenero::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Linha &l = linhas_[static_cast<size_t>(indice.row())];
    switch (papel) {
    case Genero:
        return l.genero;
    case IdSeccao:
        return idSeccaoGenero(l.genero);
    case Titulos:
        // Handed over as a QObject pointer so that QML can use the row's model directly.
        return QVariant::fromValue(static_cast<QObject *>(l.modelo));
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloLinhasGenero::roleNames() const {
    return {{Genero, "genero"}, {IdSeccao, "idSeccao"}, {Titulos, "titulos"}};
}

QStringList ModeloLinhasGenero::generos() const {
    QStringList r;
    for (const Linha &l : linhas_) {
        r << l.genero;
    }
    return r;
}

// Rows are matched by genre. A genre not yet shown gets an empty model of its own, which is then
// filled with its titles, and a genre that stays has its existing model refilled.
void ModeloLinhasGenero::definir(const std::vector<LinhaGenero> &linhas) {
    // Row by row, never a reset: the row of a genre that stays keeps its model
    // and its place on screen, with its scroll and the card that holds the focus.
    contarDepois([&] {
        const std::vector<Linha> saidas = LinhaALinha::aplicar(
            *this, linhas_, linhas, [](const auto &l) -> const QString & { return l.genero; },
            [this](const LinhaGenero &l) { return Linha{l.genero, new ModeloTitulosLinha(this)}; },
            [](Linha &l, const LinhaGenero &nova, int) { l.modelo->definir(nova.titulos); });
        for (const Linha &l : saidas) {
            // Deleted later, not at once, because delegates on screen may still be bound to the
            // model of a row that has just left.
            l.modelo->deleteLater();
        }
    });
}

// --- plain records ------------------------------------------------------------------------------

ModeloRegistos::ModeloRegistos(QList<QByteArray> papeis, QObject *pai)
    : ModeloContado(pai), papeis_(std::move(papeis)) {}

int ModeloRegistos::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloRegistos::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Role numbers start at Qt::UserRole + 1, so Qt::UserRole + 3 gives index 2, the third name
    // passed to the constructor. roleNames uses the same offset, and the two must stay in step.
    const int i = papel - Qt::UserRole - 1;
    if (i < 0 || i >= papeis_.size()) {
        return {};
    }
    // A key missing from the row's map yields an invalid QVariant.
    return linhas_.at(indice.row()).value(QString::fromLatin1(papeis_.at(i)));
}

QHash<int, QByteArray> ModeloRegistos::roleNames() const {
    QHash<int, QByteArray> r;
    for (int i = 0; i < papeis_.size(); ++i) {
        r.insert(Qt::UserRole + 1 + i, papeis_.at(i));
    }
    return r;
}

void ModeloRegistos::definir(QList<QVariantMap> linhas) {
    // An identical list stops here, so the frequent rebuilds of the tab do not disturb the view.
    if (linhas == linhas_) {
        return;
    }
    const QString chave = QStringLiteral("chave");
    // Rows count as the same when their "chave" matches, even if other fields differ. Each row
    // therefore needs a distinct key; the "add" rows use the empty one.
    trocarLinhas(linhas_, std::move(linhas),
                 [&](const QVariantMap &a, const QVariantMap &b) { return a.value(chave) == b.value(chave); });
}

// --- pending removals ---------------------------------------------------------------------------

EstadoSeccaoPessoasSeguidas::EstadoSeccaoPessoasSeguidas(const Relogio *relogio, Segue segue, Desseguir desseguir,
                                                         QObject *pai)
    : QObject(pai), segue_(std::move(segue)), desseguir_(std::move(desseguir)) {
    agenda_.definirRelogio(relogio);
}

// Dropping the deadlines means that people still pending at this point are not unfollowed.
EstadoSeccaoPessoasSeguidas::~EstadoSeccaoPessoasSeguidas() { agenda_.cancelarTodos(); }

// The first call for a person starts the wait before the unfollow; a second call during that wait
// takes it back. The person stays followed in the store until the deadline falls due.
void EstadoSeccaoPessoasSeguidas::alternarRemocao(const QString &chave) {
    const auto it = temporizadores_.constFind(chave);
    if (it != temporizadores_.cend()) {
        agenda_.cancelar(*it);
        temporizadores_.erase(it);
        pendentes_.remove(chave);
    } else {
        // Each removal gets its own deadline number, so taking one back leaves the others running.
        const int nome = proximo_++;
        temporizadores_.insert(chave, nome);
        pendentes_.insert(chave);
        agenda_.marcar(nome, esperaRemocaoMs, [this, chave] { concluirRemocao(chave); });
    }
    Q_EMIT mudou();
}

void EstadoSeccaoPessoasSeguidas::concluirRemocao(const QString &chave) {
    // The pending marks go first, because the unfollow below can rebuild the tab at once, and that
    // rebuild must not still see this person as pending.
    temporizadores_.remove(chave);
    pendentes_.remove(chave);
    // The unfollow passed in is a toggle. If the person was already unfollowed elsewhere during
    // the wait, running it would follow them again.
    if (segue_(chave)) {
        // The unfollow notifies and the tab rebuilds without the chip.
        desseguir_(chave);
    }
    // Needed when the unfollow was skipped, as no store then notifies.
    Q_EMIT mudou();
}

// --- the screen ---------------------------------------------------------------------------------

EstadoEcraMyZuna::EstadoEcraMyZuna(QObject *pai)
    : ModeloComEscopo(pai), relogio_(&Relogio::sistema()), continuar_(new ModeloTitulosLinha(this)),
      favoritosTitulos_(new ModeloTitulosLinha(this)), recomendados_(new ModeloTitulosLinha(this)),
      descoberta_(new ModeloTitulosLinha(this)), linhasGenero_(new ModeloLinhasGenero(this)),
      novidades_(new ModeloRegistos({"chave", "idTitulo", "nome", "linha"}, this)),
      vistos_(new ModeloTitulosLinha(this)), gostos_(new ModeloTitulosLinha(this)),
      generos_(new ModeloRegistos({"chave", "nome", "preferencia"}, this)),
      pessoas_(new ModeloRegistos({"chave", "adicionar", "nome", "imagem", "iniciais", "pendente"}, this)),
      espera_(new ModeloRegistos({"chave", "adicionar", "nome", "poster", "noCatalogo", "idTitulo"}, this)) {}

EstadoEcraMyZuna::~EstadoEcraMyZuna() = default;

// Null selects the system clock, so `relogio_` can be used without a check. A section or panel
// that already exists keeps the clock it was given.
void EstadoEcraMyZuna::definirRelogio(const Relogio *relogio) { relogio_ = relogio ? relogio : &Relogio::sistema(); }

ControladorCatalogo *EstadoEcraMyZuna::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraMyZuna::definicoes() const { return definicoes_; }
ListaFavoritos *EstadoEcraMyZuna::favoritos() const { return favoritos_; }
ProgressoVisualizacao *EstadoEcraMyZuna::progresso() const { return progresso_; }
SinaisGosto *EstadoEcraMyZuna::sinais() const { return sinais_; }
ListaEspera *EstadoEcraMyZuna::listaEspera() const { return listaEspera_; }
ListaPerfis *EstadoEcraMyZuna::perfis() const { return perfis_; }
Roteador *EstadoEcraMyZuna::roteador() const { return roteador_; }
EstadoDialogoSeguirPessoa *EstadoEcraMyZuna::dialogoSeguir() const { return dialogoSeguir_; }
EstadoDialogoListaEspera *EstadoEcraMyZuna::dialogoEspera() const { return dialogoEspera_; }

// May run again with other services. The router is stored without being followed, since no list is
// computed from it.
void EstadoEcraMyZuna::tomarServicos(const ServicosApp &servicos) {
    // Every store and controller the feed reads rebuilds the tab when it notifies.
    const auto aoMudar = &EstadoEcraMyZuna::reconstruir;
    seguirLoja(this, catalogo_, servicos.catalogo, aoMudar);
    seguirLoja(this, definicoes_, servicos.definicoes, aoMudar);
    seguirLoja(this, favoritos_, servicos.favoritos, aoMudar);
    seguirLoja(this, progresso_, servicos.progresso, aoMudar);
    seguirLoja(this, sinais_, servicos.sinais, aoMudar);
    seguirLoja(this, listaEspera_, servicos.listaEspera, aoMudar);
    seguirLoja(this, perfis_, servicos.perfis, aoMudar);
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

// With the snapshot kept, calcularListas would find equal inputs and return early, leaving the
// news rows with lines in the former language.
void EstadoEcraMyZuna::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    // The feed's texts were read from the messages held before: read again,
    // with the same lists.
    entradas_.reset();
    reconstruir();
}

QString EstadoEcraMyZuna::texto(const QString &chave, const QVariantList &args) const {
    return textoDe(mensagens(), chave, args);
}

QStringList EstadoEcraMyZuna::rotulosAbas() const {
    return {texto(QStringLiteral("feed")),    texto(QStringLiteral("vistos")),
            texto(QStringLiteral("atores")),  texto(QStringLiteral("realizadores")),
            texto(QStringLiteral("generos")), texto(QStringLiteral("gostos")),
            texto(QStringLiteral("listaDeEspera"))};
}

// Null means that the catalogue or the settings are not there yet, which differs from a catalogue
// with no visible titles.
ListaTitulos EstadoEcraMyZuna::visiveis() const {
    if (!catalogo_ || !definicoes_) {
        return nullptr;
    }
    return catalogo_->titulosVisiveis(*definicoes_);
}

// Keeps the lookup views until another list object arrives. The comparison is by pointer and not
// by content, so it costs nothing on each rebuild. A null list gets views over an empty one, so
// callers never have to test the result.
VistasPtr EstadoEcraMyZuna::vistasDe(const ListaTitulos &lista) {
    // The first test matters when the very first list is null: it would equal the initial
    // `listaVistas_`, and no views would ever be made.
    if (!vistas_ || lista != listaVistas_) {
        listaVistas_ = lista;
        vistas_ = std::make_shared<VistasCatalogo>(lista ? lista : std::make_shared<const std::vector<TituloPtr>>());
    }
    return vistas_;
}

// Prefers the list of the last feed computation, so that the feed and the sub-tabs look titles up
// in the same catalogue.
VistasPtr EstadoEcraMyZuna::vistasAtuais() { return vistasDe(entradas_ ? entradas_->lista : visiveis()); }

std::optional<Perfil> EstadoEcraMyZuna::perfilAtual() const {
    return perfis_ ? perfis_->perfilAtual() : std::nullopt;
}

// Takes the snapshot that decides whether the feed is computed again. If calcularListas comes to
// depend on something new, it has to be added here as well, or a change to it alone will not
// refresh the feed. A store that is absent leaves its fields empty.
EstadoEcraMyZuna::Entradas EstadoEcraMyZuna::lerEntradas() const {
    Entradas e;
    e.lista = visiveis();
    if (favoritos_) {
        e.favoritos = favoritos_->ids();
    }
    if (progresso_) {
        e.emCurso = progresso_->emCurso();
        e.vistosRecentes = progresso_->vistosRecentes();
        for (const QString &id : progresso_->idsTocados()) {
            e.tocadoEm.insert(id, progresso_->tocadoEm(id).value_or(0));
        }
        // Held in a variable because both iterators must come from the same list.
        const QStringList ab = progresso_->abandonados();
        e.abandonados = QSet<QString>(ab.cbegin(), ab.cend());
    }
    if (sinais_) {
        const QStringList p = sinais_->pessoas();
        e.pessoas = QSet<QString>(p.cbegin(), p.cend());
        e.generos = sinais_->generos();
        e.gosto = sinais_->titulosGosto();
        e.naoGosto = sinais_->titulosNaoGosto();
    }
    e.perfil = perfilAtual();
    return e;
}

// The flag stops a notification raised during a rebuild from starting another inside it; such a
// nested call is dropped, not queued.
void EstadoEcraMyZuna::reconstruir() {
    if (aReconstruir_) {
        return;
    }
    aReconstruir_ = true;
    calcularListas();
    // Runs even when the feed was left alone, because the sub-tabs show things outside the
    // snapshot, such as the watch-later list and the pending removals.
    atualizarSeparador();
    aReconstruir_ = false;
}

// Computes every feed section from one snapshot, then fills the models. The order matters: genre
// rows are sampled before the recommendations, which must not repeat their titles, and the models
// are touched only once all the lists are ready.
void EstadoEcraMyZuna::calcularListas() {
    Entradas e = lerEntradas();
    if (entradas_ && *entradas_ == e) {
        return;
    }
    ++calculos_;
    const VistasPtr vistas = vistasDe(e.lista);
    const std::vector<TituloPtr> &titulos = vistas->titulos();
    // Keeps the order of the ids and skips those whose title is not in the visible list, so a
    // favourite that is hidden leaves no gap.
    const auto porIds = [&](const QStringList &ids) {
        std::vector<TituloPtr> r;
        for (const QString &id : ids) {
            if (TituloPtr t = vistas->porId(id)) {
                r.push_back(std::move(t));
            }
        }
        return r;
    };
    continuarCalc_ = porIds(e.emCurso);
    favoritosCalc_ = porIds(e.favoritos);

    // What the user already knows: favourites, titles in progress, recently seen, liked or
    // abandoned. The news, genre, recommendation and discovery rows all leave these out.
    QSet<QString> excluidos(e.favoritos.cbegin(), e.favoritos.cend());
    for (const QString &id : e.emCurso) {
        excluidos.insert(id);
    }
    for (const QString &id : e.vistosRecentes) {
        excluidos.insert(id);
    }
    excluidos.unite(e.gosto);
    excluidos.unite(e.abandonados);

    esteMes_ = resumoEsteMes(titulos, e.tocadoEm, QDateTime::fromMSecsSinceEpoch(relogio_->agoraMs()));
    const InfoPessoasPorChave pessoas = catalogo_ ? catalogo_->pessoasPorChave() : InfoPessoasPorChave{};
    novidadesCalc_ = novidadesPessoasSeguidas(titulos, excluidos, e.perfil, pessoas,
                                              sinais_ ? sinais_->pessoas() : QStringList{}, relogio_->agoraMicros());

    const quint64 semente = EstadoEcraInicio::sementeProcesso();
    linhasGeneroCalc_ = linhasGenerosGostados(titulos, excluidos, e.perfil, e.generos, e.naoGosto);
    // Starts as a copy, so that the titles added for the genre rows narrow only the
    // recommendations. The discovery row uses the plain set and can share titles with both.
    QSet<QString> excluidosRecom = excluidos;
    for (LinhaGenero &l : linhasGeneroCalc_) {
        // Sampled before its titles are excluded, so a title that the sample leaves out can still
        // be recommended.
        l.titulos = amostrarDeterministico(semente, kAmostra, l.titulos);
        for (const TituloPtr &t : l.titulos) {
            excluidosRecom.insert(t->id);
        }
    }

    const RetratoGosto gosto = sinais_ ? RetratoGosto::de(*sinais_) : RetratoGosto{};
    // Given to the recommender on its own, apart from the exclusions: only titles in progress or
    // recently seen, without favourites or likes.
    QSet<QString> vistos(e.emCurso.cbegin(), e.emCurso.cend());
    for (const QString &id : e.vistosRecentes) {
        vistos.insert(id);
    }
    OpcoesRecomendacao opcoes;
    opcoes.perfil = e.perfil;
    std::vector<TituloPtr> recom;
    for (const Recomendacao &r : recomendarTitulos(titulos, excluidosRecom, pessoas, gosto, vistos, opcoes)) {
        recom.push_back(r.titulo);
    }
    recomendadosCalc_ = amostrarDeterministico(semente, kAmostra, recom);
    descobertaCalc_ = amostrarDeterministico(semente, kAmostra, descobrirTitulos(titulos, excluidos, e.perfil, gosto));

    // `e` is moved from here, so nothing below may read it; the lists computed above are used
    // instead.
    entradas_ = std::move(e);

    continuar_->definir(continuarCalc_);
    favoritosTitulos_->definir(favoritosCalc_);
    linhasGenero_->definir(linhasGeneroCalc_);
    recomendados_->definir(recomendadosCalc_);
    descoberta_->definir(descobertaCalc_);
    QList<QVariantMap> novidades;
    for (const NovidadePessoa &n : novidadesCalc_) {
        novidades.push_back({{QStringLiteral("chave"), n.titulo->id},
                             {QStringLiteral("idTitulo"), n.titulo->id},
                             {QStringLiteral("nome"), n.titulo->title},
                             {QStringLiteral("linha"), texto(QStringLiteral("novoDe"), {n.nomePessoa})}});
    }
    novidades_->definir(std::move(novidades));
    Q_EMIT feedMudou();
}

// Gives the month's total, with its genres when there are some, or an empty text when there is no
// summary.
QString EstadoEcraMyZuna::textoEsteMes() const {
    if (!esteMes_) {
        return {};
    }
    if (esteMes_->generos.isEmpty()) {
        return texto(QStringLiteral("titulosEsteMes"), {esteMes_->total});
    }
    const QStringList &g = esteMes_->generos;
    // Joins the genres as a spoken list: A, B and C become "A, B", then the conjunction, then "C".
    // No space is added around the conjunction, so its message has to bring its own. A single
    // genre is used as it is.
    QString juntos = g.last();
    if (g.size() > 1) {
        juntos = QStringList(g.mid(0, g.size() - 1)).join(QStringLiteral(", ")) + texto(QStringLiteral("conjuncaoE")) +
                 g.last();
    }
    return texto(QStringLiteral("titulosEsteMesSobretudo"), {esteMes_->total, juntos});
}

// Looks at the computed lists of the feed only; a sub-tab with content does not count.
bool EstadoEcraMyZuna::feedVazio() const {
    return continuarCalc_.empty() && favoritosCalc_.empty() && !esteMes_ && novidadesCalc_.empty() &&
           linhasGeneroCalc_.empty() && recomendadosCalc_.empty() && descobertaCalc_.empty();
}

void EstadoEcraMyZuna::escolherAba(int aba) {
    // Ignores numbers outside the sub-tabs and the one already open. The upper bound relies on
    // `espera` being the last value of the enumeration.
    if (aba < 0 || aba > static_cast<int>(Aba::espera) || static_cast<Aba>(aba) == aba_) {
        return;
    }
    aba_ = static_cast<Aba>(aba);
    // The actors and directors sub-tabs share the pending removals; any other
    // sub-tab takes them down, and the people still pending stay followed.
    if (aba_ != Aba::atores && aba_ != Aba::realizadores) {
        seccaoPessoas_.reset();
    }
    Q_EMIT abaMudou();
    // The new sub-tab has to be filled now, since only the open one is kept up to date.
    reconstruir();
}

// Refills only the open sub-tab; the others keep their former rows until they are opened, when
// escolherAba calls for a rebuild. The feed needs nothing here because calcularListas has already
// filled it.
void EstadoEcraMyZuna::atualizarSeparador() {
    const VistasPtr vistas = vistasAtuais();
    switch (aba_) {
    case Aba::feed:
        return;
    case Aba::vistos: {
        std::vector<TituloPtr> r;
        for (const QString &id : progresso_ ? progresso_->vistosRecentes() : QStringList{}) {
            if (TituloPtr t = vistas->porId(id)) {
                r.push_back(std::move(t));
            }
        }
        vistos_->definir(std::move(r));
        return;
    }
    case Aba::gostos: {
        std::vector<TituloPtr> r;
        // Runs parallel to `r`: a mark is added only when its title was found, so position n in
        // both lists is the same title. Liked titles come before disliked ones.
        std::vector<QString> marcas;
        if (sinais_) {
            for (const QString &id : sinais_->titulosGostoOrdenados()) {
                if (TituloPtr t = vistas->porId(id)) {
                    r.push_back(std::move(t));
                    marcas.push_back(QStringLiteral("gosto"));
                }
            }
            for (const QString &id : sinais_->titulosNaoGostoOrdenados()) {
                if (TituloPtr t = vistas->porId(id)) {
                    r.push_back(std::move(t));
                    marcas.push_back(QStringLiteral("naoGosto"));
                }
            }
        }
        gostos_->definir(std::move(r), std::move(marcas));
        return;
    }
    case Aba::generos: {
        QSet<QString> vistosG;
        for (const TituloPtr &t : vistas->titulos()) {
            for (const QString &g : t->genres) {
                vistosG.insert(g);
            }
        }
        // The set removes duplicates but has no useful order, so the names are sorted to keep rows
        // in place between rebuilds.
        QStringList nomes(vistosG.cbegin(), vistosG.cend());
        std::sort(nomes.begin(), nomes.end());
        QList<QVariantMap> linhas;
        for (const QString &g : nomes) {
            // Without the taste store the genres are still listed, all as neutral.
            const PreferenciaGenero p = sinais_ ? sinais_->preferenciaDe(g) : PreferenciaGenero::neutro;
            linhas.push_back({{QStringLiteral("chave"), g},
                              {QStringLiteral("nome"), g},
                              {QStringLiteral("preferencia"), nomePreferenciaGenero(p)}});
        }
        generos_->definir(std::move(linhas));
        return;
    }
    case Aba::atores:
    case Aba::realizadores:
        atualizarPessoas();
        return;
    case Aba::espera:
        atualizarEspera();
        return;
    }
}

// Lists the followed people who belong to the open sub-tab, actors or directors, sorted by name
// after the "add" row. It also creates the section that holds the pending removals, the first time
// either sub-tab is filled.
void EstadoEcraMyZuna::atualizarPessoas() {
    if (!seccaoPessoas_) {
        // The callbacks look the store up when they run instead of capturing it, so they go on
        // working after tomarServicos changes it and do nothing if it is gone.
        QPointer<EstadoEcraMyZuna> eu(this);
        seccaoPessoas_ = std::make_unique<EstadoSeccaoPessoasSeguidas>(
            relogio_, [eu](const QString &k) { return eu && eu->sinais_ && eu->sinais_->seguePessoa(k); },
            [eu](const QString &k) {
                if (eu && eu->sinais_) {
                    eu->sinais_->alternarSeguir(k);
                }
            });
        // A removal started or taken back changes no store, so this connection is what refreshes
        // the pending mark on the row.
        connect(seccaoPessoas_.get(), &EstadoSeccaoPessoasSeguidas::mudou, this, &EstadoEcraMyZuna::reconstruir);
    }
    const bool realizador = aba_ == Aba::realizadores;
    const VistasPtr vistas = vistasAtuais();
    const QSet<QString> &atores = vistas->chavesAtores();
    const QSet<QString> &realizadores = vistas->chavesRealizadores();
    const PessoasPorChave pessoas = catalogo_ ? catalogo_->pessoasPorChave() : PessoasPorChave{};
    struct Pessoa {
        QString chave, nome, imagem;
    };
    std::vector<Pessoa> lista;
    for (const QString &k : sinais_ ? sinais_->pessoas() : QStringList{}) {
        // Reading `sinais_` here needs no test: without it the loop has no keys to go through.
        if (!pessoaDoSeparador(k, realizador, atores, realizadores, sinais_->segueComoRealizador(k))) {
            continue;
        }
        // The key stands in as the name until something better is found: first the catalogue's
        // information, then what the taste store holds for that person.
        Pessoa p{k, k, {}};
        if (const auto it = pessoas.constFind(k); it != pessoas.cend()) {
            p.nome = it->nome;
            p.imagem = it->imagem;
        } else if (const auto info = sinais_->infoDe(k)) {
            p.nome = info->nome;
            p.imagem = info->imagem;
        }
        lista.push_back(std::move(p));
    }
    // Stable, so people with equal names keep the store's order.
    std::stable_sort(lista.begin(), lista.end(), [](const Pessoa &a, const Pessoa &b) { return a.nome < b.nome; });
    QList<QVariantMap> linhas;
    // The "add" row comes first and has an empty key; ativarPessoa recognises it by its
    // "adicionar" field.
    linhas.push_back({{QStringLiteral("chave"), QString()},
                      {QStringLiteral("adicionar"), true},
                      {QStringLiteral("nome"), QString()},
                      {QStringLiteral("imagem"), QString()},
                      {QStringLiteral("iniciais"), QString()},
                      {QStringLiteral("pendente"), false}});
    for (const Pessoa &p : lista) {
        linhas.push_back({{QStringLiteral("chave"), p.chave},
                          {QStringLiteral("adicionar"), false},
                          {QStringLiteral("nome"), p.nome},
                          {QStringLiteral("imagem"), p.imagem},
                          {QStringLiteral("iniciais"), iniciaisDoNome(p.nome)},
                          {QStringLiteral("pendente"), seccaoPessoas_->pendentes().contains(p.chave)}});
    }
    pessoas_->definir(std::move(linhas));
}

// Lists the watch-later items after an "add" row, using the catalogue's title and poster where the
// item is available there and the saved ones where it is not.
void EstadoEcraMyZuna::atualizarEspera() {
    const VistasPtr vistas = vistasAtuais();
    struct Par {
        ItemListaEspera item;
        TituloPtr titulo;
    };
    std::vector<Par> pares;
    for (const ItemListaEspera &i : listaEspera_ ? listaEspera_->itensOrdenados() : QList<ItemListaEspera>{}) {
        // Looked up by id and kind together, because on TMDB a film and a series can have the same
        // number.
        pares.push_back(
            {i, vistas->tituloPorTmdb(i.tmdbId, i.tipo == TipoEspera::serie ? TipoTitulo::serie : TipoTitulo::filme)});
    }
    // Items found in the catalogue go first, and within each group the latest added leads. With A
    // (in the catalogue, added first), B (not in it, added second) and C (in it, added third), the
    // order is C, A, B.
    std::stable_sort(pares.begin(), pares.end(), [](const Par &a, const Par &b) {
        if ((a.titulo != nullptr) != (b.titulo != nullptr)) {
            return a.titulo != nullptr;
        }
        return a.item.adicionadoEm > b.item.adicionadoEm;
    });
    QList<QVariantMap> linhas;
    // Refilled in step with the rows but without the "add" row, so entry 0 belongs to row 1;
    // removerEspera depends on this.
    entradasEspera_.clear();
    linhas.push_back({{QStringLiteral("chave"), QString()},
                      {QStringLiteral("adicionar"), true},
                      {QStringLiteral("nome"), QString()},
                      {QStringLiteral("poster"), QString()},
                      {QStringLiteral("noCatalogo"), false},
                      {QStringLiteral("idTitulo"), QString()}});
    for (const Par &p : pares) {
        QString poster = p.titulo ? p.titulo->poster : QString();
        // A catalogue title without a poster also falls back to the saved one.
        if (poster.isEmpty()) {
            poster = p.item.poster.value_or(QString());
        }
        linhas.push_back({{QStringLiteral("chave"), p.item.chave()},
                          {QStringLiteral("adicionar"), false},
                          {QStringLiteral("nome"), p.titulo ? p.titulo->title : p.item.titulo},
                          {QStringLiteral("poster"), poster},
                          {QStringLiteral("noCatalogo"), p.titulo != nullptr},
                          {QStringLiteral("idTitulo"), p.titulo ? p.titulo->id : QString()}});
        entradasEspera_.push_back({p.item.tmdbId, static_cast<int>(p.item.tipo)});
    }
    espera_->definir(std::move(linhas));
}

void EstadoEcraMyZuna::abrirTitulo(const QString &id) {
    // The id is empty for a watch-later item that is not in the catalogue, so activating such a
    // row opens nothing.
    if (roteador_ && !id.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/titulo/") + id);
    }
}

void EstadoEcraMyZuna::verTudo(const QString &idSeccao, int indice) {
    if (roteador_) {
        roteador_->empurrar(QStringLiteral("/seccao/") + idSeccao + QStringLiteral("?indice=") +
                            QString::number(std::max(0, indice)));
    }
}

void EstadoEcraMyZuna::alternarGenero(const QString &genero) {
    if (sinais_) {
        sinais_->alternarGenero(genero);
    }
}

void EstadoEcraMyZuna::ativarPessoa(int linha) {
    const QVariantMap r = pessoas_->em(linha);
    // Each row built by atualizarPessoas has fields, so an empty map means there is no row to act
    // on.
    if (r.isEmpty()) {
        return;
    }
    if (r.value(QStringLiteral("adicionar")).toBool()) {
        // The open sub-tab decides the role in which the new person is followed.
        adicionarPessoa(aba_ == Aba::realizadores);
        return;
    }
    // Does not unfollow at once: it starts the delayed removal, or takes back one that is waiting.
    if (seccaoPessoas_) {
        seccaoPessoas_->alternarRemocao(r.value(QStringLiteral("chave")).toString());
    }
}

// Opens the follow panel with the catalogue's people of the role who are not followed yet. Only
// one such panel can be open, and without the taste store there would be nowhere to record the
// choice.
void EstadoEcraMyZuna::adicionarPessoa(bool realizador) {
    if (!sinais_ || dialogoSeguir_) {
        return;
    }
    const VistasPtr vistas = vistasAtuais();
    const QSet<QString> &atores = vistas->chavesAtores();
    const QSet<QString> &realizadores = vistas->chavesRealizadores();
    const PessoasPorChave pessoas = catalogo_ ? catalogo_->pessoasPorChave() : PessoasPorChave{};
    QList<std::pair<QString, InfoPessoa>> candidatos;
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        if (!sinais_->seguePessoa(it.key()) &&
            pessoaDoSeparador(it.key(), realizador, atores, realizadores, it->papel == QLatin1String("Realizador"))) {
            candidatos.push_back({it.key(), it.value()});
        }
    }
    std::stable_sort(candidatos.begin(), candidatos.end(),
                     [](const auto &a, const auto &b) { return a.second.nome < b.second.nome; });
    // With nobody left to suggest, a notice takes the place of the panel.
    if (candidatos.isEmpty()) {
        Q_EMIT aviso(texto(realizador ? QStringLiteral("naoHaMaisRealizadoresNoCatalogo")
                                      : QStringLiteral("naoHaMaisAtoresNoCatalogoPara")));
        return;
    }
    const QStringList seguidas = sinais_->pessoas();
    auto *d = new EstadoDialogoSeguirPessoa(catalogo_, std::move(candidatos),
                                            QSet<QString>(seguidas.cbegin(), seguidas.cend()), realizador, this);
    d->definirRelogio(relogio_);
    connect(d, &EstadoDialogoSeguirPessoa::concluido, this, [this, d, realizador](const QString &chave) {
        if (dialogoSeguir_ == d) {
            // Cleared before the follow below, whose notification can rebuild the tab; by then the
            // panel no longer counts as open.
            dialogoSeguir_ = nullptr;
            Q_EMIT dialogosMudaram();
        }
        // This runs inside a signal sent by the panel itself, so deleting it directly would
        // destroy the sender in the middle of its own call.
        d->deleteLater();
        if (!chave.isEmpty()) {
            concluirSeguir(chave, realizador);
        }
    });
    dialogoSeguir_ = d;
    Q_EMIT dialogosMudaram();
}

void EstadoEcraMyZuna::concluirSeguir(const QString &chave, bool realizador) {
    if (!sinais_) {
        return;
    }
    // The people information as it is now: a TMDB person was just added to it.
    std::optional<InfoPessoa> info;
    if (catalogo_) {
        const PessoasPorChave &pessoas = catalogo_->pessoasPorChave();
        if (const auto it = pessoas.constFind(chave); it != pessoas.cend()) {
            info = *it;
        }
    }
    // alternarSeguir is a toggle, so without this test choosing a person who is already followed
    // would unfollow them.
    if (!sinais_->seguePessoa(chave)) {
        sinais_->alternarSeguir(chave, info, realizador);
    }
}

// Opens the watch-later panel unless one is open. The panel adds the chosen title to the list
// itself, so the handler only lets go of it, and the list's notification brings in the new row.
void EstadoEcraMyZuna::abrirDialogoListaEspera() {
    if (dialogoEspera_) {
        return;
    }
    auto *d = new EstadoDialogoListaEspera(catalogo_, listaEspera_, this);
    d->definirRelogio(relogio_);
    connect(d, &EstadoDialogoListaEspera::concluido, this, [this, d] {
        if (dialogoEspera_ == d) {
            dialogoEspera_ = nullptr;
            Q_EMIT dialogosMudaram();
        }
        // Deferred for the same reason as in the follow panel: the panel is still emitting.
        d->deleteLater();
    });
    dialogoEspera_ = d;
    Q_EMIT dialogosMudaram();
}

void EstadoEcraMyZuna::ativarEspera(int linha) {
    const QVariantMap r = espera_->em(linha);
    if (r.isEmpty()) {
        return;
    }
    if (r.value(QStringLiteral("adicionar")).toBool()) {
        abrirDialogoListaEspera();
        return;
    }
    // Opens the catalogue title; items outside the catalogue have an empty id, which abrirTitulo
    // ignores.
    abrirTitulo(r.value(QStringLiteral("idTitulo")).toString());
}

void EstadoEcraMyZuna::removerEspera(int linha) {
    // Row numbers include the "add" row: row 3 is entry 2, and row 0 gives -1, which is refused
    // below.
    const int i = linha - 1;
    if (!listaEspera_ || i < 0 || i >= entradasEspera_.size()) {
        return;
    }
    // A copy and not a reference: the removal makes the list notify, and the rebuild that follows
    // clears `entradasEspera_` while the call may still be running.
    const auto [tmdbId, tipo] = entradasEspera_.at(i);
    listaEspera_->remover(tmdbId, static_cast<TipoEspera>(tipo));
}

} // namespace zuna
