/*
 * Backs two settings pages: one source with its state and refresh, and the visibility of that
 * source's categories. Both read the catalogue and the settings through pointers that may be null,
 * and their getters fall back to empty or generic values. The first page works its texts out on
 * each read; the second keeps lista_ and a row model that reconstruir fills again. Toggles and
 * choices are written to the settings rather than kept here, and slow work runs in coroutines that
 * must expect the page to vanish while they wait.
 */
#include "ui/settings/estado_ecra_fonte.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/rotas.h"

namespace zuna {

namespace {

// Drops the result so that atualizarAgora can start the refresh as a plain task; atualizarFonte
// has already told the user of a failure by then. Taking the task by value keeps it alive in this
// frame while it is awaited.
QCoro::Task<> semResultadoFonte(QCoro::Task<bool> tarefa) { co_await std::move(tarefa); }

} // namespace

// The match is exact and case-sensitive. An unknown name gives nullopt, which lets the callers
// keep the kind they already have.
std::optional<Definicoes::TipoCategoria> tipoCategoriaDeNome(const QString &nome) {
    if (nome == QLatin1String("canal")) {
        return Definicoes::TipoCategoria::canal;
    }
    if (nome == QLatin1String("filme")) {
        return Definicoes::TipoCategoria::filme;
    }
    if (nome == QLatin1String("serie")) {
        return Definicoes::TipoCategoria::serie;
    }
    return std::nullopt;
}

// The inverse of tipoCategoriaDeNome, so both must change together; the result also starts the row
// keys of the category list.
QString nomeTipoCategoria(Definicoes::TipoCategoria tipo) {
    switch (tipo) {
    case Definicoes::TipoCategoria::canal: return QStringLiteral("canal");
    case Definicoes::TipoCategoria::filme: return QStringLiteral("filme");
    case Definicoes::TipoCategoria::serie: break;
    }
    return QStringLiteral("serie");
}

// --- the page of one source ----------------------------------------------------------------

EstadoEcraFonteCategorias::EstadoEcraFonteCategorias(QObject *parent) : EstadoPaginaDefinicoes(parent) {}

void EstadoEcraFonteCategorias::definirIdFonte(const QString &id) {
    if (id != idFonte_) {
        idFonte_ = id;
        reconstruir();
    }
}

// A true result also proves catalogo_ is not null, which the getters below rely on when they
// dereference it straight after this check.
bool EstadoEcraFonteCategorias::existe() const { return catalogo_ && catalogo_->nomesFontes().contem(idFonte_); }

QString EstadoEcraFonteCategorias::titulo() const {
    if (existe()) {
        return catalogo_->nomesFontes().valor(idFonte_);
    }
    return m() ? m()->fonteDeDados() : QString();
}

QString EstadoEcraFonteCategorias::subtitulo() const {
    if (!m() || !existe() || !definicoes_) {
        return {};
    }
    const QString tipo = catalogo_->fonteEhM3u(idFonte_) ? m()->listaM3u() : m()->painelXtream();
    // No stored time means no recorded refresh of this source, which gets its own text instead of
    // an age.
    const std::optional<QDateTime> quando = definicoes_->ultimaAtualizacaoDaFonte(idFonte_);
    const QString atualizacao = quando ? m()->atualizada(descreverHaQuantoTempo(*m(), *quando, agora()))
                                       : m()->aindaNaoAtualizadaNestaApp();
    return m()->primeiroPontoSegundo(tipo, atualizacao);
}

QVariantList EstadoEcraFonteCategorias::valores() const {
    if (!m() || !existe()) {
        return {};
    }
    const ContagemFonte c = contagensPorFonte(*catalogo_).value(idFonte_);
    const auto valor = [](const QString &rotulo, const QString &numero) {
        return QVariantMap{{QStringLiteral("rotulo"), rotulo},
                           {QStringLiteral("valor"), numero},
                           {QStringLiteral("unidade"), QString()}};
    };
    return {valor(m()->filmes(), formatarContagem(*m(), c.filmes)),
            valor(m()->series(), formatarContagem(*m(), c.series)),
            valor(m()->canais(), formatarContagem(*m(), c.canais))};
}

QString EstadoEcraFonteCategorias::notaCarregamento() const {
    // The id only decides whether the note shows; the text itself is built from the whole
    // catalogue.
    if (!m() || !existe() || !catalogo_->fonteACarregar(idFonte_)) {
        return {};
    }
    return descreverCarregamentoFonte(*m(), *catalogo_);
}

bool EstadoEcraFonteCategorias::ligada() const { return definicoes_ && definicoes_->fonteVisivel(idFonte_); }

QString EstadoEcraFonteCategorias::subtituloLigada() const {
    if (!m()) {
        return {};
    }
    if (ligada()) {
        return m()->entraNoCatalogoEESincronizada();
    }
    // With the source off, the text depends on its type; without a catalogue the type is unknown
    // and the text for sources other than M3U is used.
    return catalogo_ && catalogo_->fonteEhM3u(idFonte_) ? m()->ficaForaDoCatalogoEAListaNaoE()
                                                        : m()->ficaForaDoCatalogoENaoEPedidaAo();
}

QString EstadoEcraFonteCategorias::rotuloAtualizar() const {
    if (!m()) {
        return {};
    }
    return aAtualizar_ ? m()->aAtualizar() : m()->atualizarAgora();
}

bool EstadoEcraFonteCategorias::atualizarAoIniciar() const {
    return definicoes_ && definicoes_->atualizarFonteAoIniciar(idFonte_);
}

QString EstadoEcraFonteCategorias::subtituloAoIniciar() const {
    if (!m()) {
        return {};
    }
    return atualizarAoIniciar() ? m()->quandoOIntervaloAbaixoJaPassou() : m()->soComAtualizarAgora();
}

QString EstadoEcraFonteCategorias::rotuloIntervalo() const {
    if (!m() || !definicoes_) {
        return {};
    }
    return rotuloIntervaloAtualizacao(*m(), definicoes_->intervaloDaFonte(idFonte_));
}

QString EstadoEcraFonteCategorias::resumoCategorias() const {
    if (!m() || !definicoes_) {
        return {};
    }
    return descreverCategoriasEscondidas(*m(), *definicoes_, idFonte_);
}

QString EstadoEcraFonteCategorias::rotaCategorias() const {
    return QStringLiteral("/definicoes/fontes/%1/categorias").arg(codificarComponente(idFonte_));
}

void EstadoEcraFonteCategorias::alternarLigada() { iniciarTarefa(alternarFonte(contexto(), idFonte_)); }

void EstadoEcraFonteCategorias::alternarAoIniciar() {
    if (definicoes_) {
        definicoes_->alternarAtualizarAoIniciar(idFonte_);
    }
}

void EstadoEcraFonteCategorias::escolherIntervalo() { iniciarTarefa(escolher()); }

QCoro::Task<> EstadoEcraFonteCategorias::escolher() {
    if (!m() || !definicoes_) {
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    for (const auto &[valor, rotulo] : rotulosIntervaloAtualizacao(*m())) {
        // The interval travels through the sheet as an int inside a QVariant, and is cast back to
        // the enum once chosen; folha.selecionado must use the same form.
        opcoes.append({QVariant::fromValue(int(valor)), rotulo, std::nullopt, QStringLiteral("schedule"), std::nullopt});
    }
    OpcoesFolha folha;
    folha.subtitulo = m()->aoAbrirAAppEstaFonteSoEPedidaDe();
    folha.selecionado = int(definicoes_->intervaloDaFonte(idFonte_));
    // Copied before the wait, because the page may be destroyed or given another source while the
    // sheet is open. After co_await only these locals are used, so the choice goes to the source
    // the sheet was opened for.
    QPointer<Definicoes> definicoes = definicoes_;
    const QString id = idFonte_;
    auto folhaAberta = mostrarFolhaOpcoes(opcoes, m()->intervalo(), folha);
    const std::optional<QVariant> escolha = co_await std::move(folhaAberta);
    // An empty choice leaves the interval as it was.
    if (escolha && definicoes) {
        definicoes->definirIntervaloFonte(id, IntervaloAtualizacao(escolha->toInt()));
    }
}

void EstadoEcraFonteCategorias::atualizarAgora() {
    if (!aAtualizar_) {
        iniciarTarefa(semResultadoFonte(atualizar()));
    }
}

QCoro::Task<bool> EstadoEcraFonteCategorias::atualizar() {
    return atualizarFonte(QPointer<EstadoEcraFonteCategorias>(this));
}

// Works through eu instead of this, so that after the wait it can tell whether the page still
// exists.
QCoro::Task<bool> EstadoEcraFonteCategorias::atualizarFonte(QPointer<EstadoEcraFonteCategorias> eu) {
    if (!eu || eu->aAtualizar_ || !eu->catalogo_) {
        co_return false;
    }
    QPointer<ControladorCatalogo> catalogo = eu->catalogo_;
    QPointer<Definicoes> definicoes = eu->definicoes_;
    const QString id = eu->idFonte_;
    const OpcoesCargaCatalogo opcoes = eu->opcoesCarga_;
    // Set before the wait, so a second call during the refresh returns false at the check above;
    // rotuloAtualizar reads the same flag for its busy text.
    eu->aAtualizar_ = true;
    eu->reconstruir();
    bool ok = false;
    // An exception leaves ok false and so joins the path of a reload that returned false: the flag
    // is cleared and the user is told.
    try {
        auto recarga = recarregarFonte(catalogo, id, definicoes, opcoes);
        ok = co_await std::move(recarga);
    } catch (...) {
        // A refresh that fails is said so; the page must not stay busy.
        reportarErroAssincrono(std::current_exception());
    }
    // The page went away during the reload: the caller still gets the result, but no time is
    // recorded and no message is shown.
    if (!eu) {
        co_return ok;
    }
    eu->aAtualizar_ = false;
    if (ok) {
        if (eu->definicoes_) {
            // Only a success records the time, and under the id taken at the start, since idFonte_
            // may have changed during the wait.
            eu->definicoes_->marcarAtualizacaoFonte(id, eu->agora());
        }
    } else {
        eu->avisar([](const AppLocalizations &m) { return m.naoFoiPossivelAtualizarTenteOutra(); });
    }
    eu->reconstruir();
    co_return ok;
}

// --- category visibility -------------------------------------------------------------------

EstadoEcraVisibilidadeCategorias::EstadoEcraVisibilidadeCategorias(QObject *parent)
    : EstadoPaginaDefinicoes(parent),
      categorias_(new ModeloLinhasDefinicoes({QStringLiteral("chave"), QStringLiteral("nome"), QStringLiteral("visivel")},
                                             QStringLiteral("chave"), this)) {}

void EstadoEcraVisibilidadeCategorias::definirIdFonte(const QString &id) {
    if (id != idFonte_) {
        idFonte_ = id;
        reconstruir();
    }
}

QString EstadoEcraVisibilidadeCategorias::tipoAtual() const { return nomeTipoCategoria(tipo_); }

void EstadoEcraVisibilidadeCategorias::definirTipoCategoria(const QString &tipo) {
    // The route's kind opens the page; from then on the control decides.
    if (tipoDaRota_) {
        return;
    }
    // Set before the name is parsed, so an unknown first name uses up the route's turn too and
    // tipo_ keeps its initial value.
    tipoDaRota_ = true;
    if (const auto t = tipoCategoriaDeNome(tipo)) {
        tipo_ = *t;
        reconstruir();
    }
}

void EstadoEcraVisibilidadeCategorias::escolherTipo(const QString &tipo) {
    // Choosing by hand closes the route's turn as well: after picking "serie", a route value of
    // "filme" arriving late is ignored.
    tipoDaRota_ = true;
    if (const auto t = tipoCategoriaDeNome(tipo); t && *t != tipo_) {
        tipo_ = *t;
        reconstruir();
    }
}

QString EstadoEcraVisibilidadeCategorias::subtitulo() const {
    if (catalogo_ && catalogo_->nomesFontes().contem(idFonte_)) {
        return catalogo_->nomesFontes().valor(idFonte_);
    }
    return m() ? m()->fonteRotulo() : QString();
}

QVariantList EstadoEcraVisibilidadeCategorias::opcoesTipo() const {
    if (!m()) {
        return {};
    }
    // The values are the names tipoCategoriaDeNome accepts, so a picked option can go straight
    // back into escolherTipo.
    const auto opcao = [](const char *valor, const QString &rotulo) {
        return QVariantMap{{QStringLiteral("valor"), QString::fromLatin1(valor)}, {QStringLiteral("rotulo"), rotulo}};
    };
    return {opcao("canal", m()->canais()), opcao("filme", m()->filmes()), opcao("serie", m()->series())};
}

QString EstadoEcraVisibilidadeCategorias::notaVisiveis() const {
    if (!m() || !definicoes_ || lista_.isEmpty()) {
        return {};
    }
    const QSet<QString> escondidas = categoriasEscondidasDaFonte(*definicoes_, tipo_, idFonte_);
    // Counts over lista_ instead of subtracting the size of the hidden set, which may hold names
    // the catalogue no longer lists. With 12 categories, 3 of them hidden, the note gets 9 and 12.
    const qint64 visiveis =
        std::count_if(lista_.cbegin(), lista_.cend(), [&escondidas](const QString &c) { return !escondidas.contains(c); });
    return m()->deVisiveis(visiveis, lista_.size());
}

// lista_ is renewed first because the rows, notaVisiveis and esconderTodas all read it, and mudou
// comes last so that listeners find the list and the model already in step. Without settings the
// model is emptied, though lista_ may still hold names.
void EstadoEcraVisibilidadeCategorias::reconstruir() {
    lista_ = catalogo_ ? categoriasDaFonte(*catalogo_, idFonte_, tipo_) : QStringList();
    QList<QVariantMap> linhas;
    if (definicoes_) {
        const QSet<QString> escondidas = categoriasEscondidasDaFonte(*definicoes_, tipo_, idFonte_);
        // The kind is part of the key, so "filme|Drama" and "serie|Drama" are different rows and a
        // change of kind does not take one for the other.
        const QString prefixo = nomeTipoCategoria(tipo_) + u'|';
        for (const QString &c : std::as_const(lista_)) {
            linhas.append({{QStringLiteral("chave"), prefixo + c},
                           {QStringLiteral("nome"), c},
                           {QStringLiteral("visivel"), !escondidas.contains(c)}});
        }
    }
    categorias_->definir(linhas);
    Q_EMIT mudou();
}

void EstadoEcraVisibilidadeCategorias::mostrarTodas() {
    if (definicoes_) {
        definicoes_->mostrarCategoriasDaFonte(tipo_, idFonte_);
    }
}

void EstadoEcraVisibilidadeCategorias::esconderTodas() {
    if (definicoes_) {
        // Hiding needs the names, so it covers the categories found at the last rebuild, for the
        // current kind only; showing all needs just the kind and the source.
        definicoes_->esconderCategorias(tipo_, idFonte_, lista_);
    }
}

// Expects the bare category name, the row's nome; the row's chave carries the kind as a prefix and
// would not match.
void EstadoEcraVisibilidadeCategorias::alternar(const QString &categoria) {
    if (definicoes_) {
        definicoes_->alternarCategoria(tipo_, idFonte_, categoria);
    }
}

} // namespace zuna
