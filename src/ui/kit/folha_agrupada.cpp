/*
 * Runs a sheet of grouped entries from its data to the user's choice. mostrarFolhaAgrupada creates
 * an EstadoFolhaAgrupada, hands it to the modal layer and awaits the answer, which concluir
 * records once. The state holds the groups, the current group and item, and which side column is
 * open; it feeds two list models and tells the view by signals what to show, position or focus. A
 * group may carry deferred entries, built when it becomes current. The episode helpers turn a
 * series' seasons into such groups.
 */
#include "ui/kit/folha_agrupada.h"

#include "catalogue/controlador_catalogo.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "ui/kit/modais.h"
#include "ui/kit/trocar_valor.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {
// The start is included and the end is not: a programme from 20:00 to 21:00 is on at 20:00 and
// over at 21:00, so back-to-back programmes never overlap. One without an end stays on once it has
// begun.
bool noAr(const ProgramaGuia &p, qint64 agoraMs) { return p.inicioMs <= agoraMs && (!p.fimMs || *p.fimMs > agoraMs); }
} // namespace

// Makes one group per season and one item per episode, in the order given: episode 5 of season 2
// becomes the item numbered "E5" in the group "T2". The item's value is the episode key, so that
// key is what the sheet answers with.
QList<GrupoFolha> gruposEpisodios(const TemporadasSerie &temporadas, const ProgressoEpisodios &progresso,
                                  const std::optional<QString> &emReproducao, const QString &idSerie) {
    QList<GrupoFolha> grupos;
    grupos.reserve(temporadas.temporadas.size());
    for (const Temporada &t : temporadas.temporadas) {
        GrupoFolha g;
        g.titulo = QStringLiteral("T") + QString::number(t.numero);
        g.itens.reserve(t.episodios.size());
        for (const Episodio &e : t.episodios) {
            ItemFolha i;
            i.valor = e.chave;
            i.titulo = e.titulo;
            // An empty synopsis leaves `agora` unset rather than set to an empty string.
            if (!e.sinopse.isEmpty()) {
                i.agora = e.sinopse;
            }
            i.numero = QStringLiteral("E") + QString::number(e.numero);
            i.emReproducao = emReproducao && *emReproducao == e.chave;
            // Every row of an episode sheet is a thumbnail row, with a picture or without.
            i.miniatura = e.imagem.value_or(QString());
            // Both callbacks may be unset, and calling an empty std::function throws. Without them
            // an episode counts as unseen with no progress.
            i.progresso = progresso.fracao ? progresso.fracao(e.chave) : 0.0;
            i.visto = progresso.visto && progresso.visto(e.chave);
            // All episodes carry the id of the series, which priorizarTitulosMostrados reduces to
            // a single request.
            i.idTitulo = idSerie;
            g.itens.append(std::move(i));
        }
        grupos.append(std::move(g));
    }
    return grupos;
}

OpcoesFolhaAgrupada opcoesEpisodios(const QString &rotuloTemporadas, ControladorCatalogo *catalogo) {
    OpcoesFolhaAgrupada o;
    o.ladoEsquerdo = false;
    // With the guide off, abrirGuia and premirLongo return without doing anything.
    o.comGuia = false;
    o.rotuloGrupos = rotuloTemporadas;
    o.catalogo = catalogo;
    return o;
}

QCoro::Task<std::optional<QVariant>> mostrarFolhaEpisodios(QList<GrupoFolha> grupos, QVariant inicial,
                                                           QString nomeSerie, const AppLocalizations &textos,
                                                           ControladorCatalogo *catalogo,
                                                           std::optional<ClasseAparelho> classe) {
    // Not a coroutine: the texts are read now, the sheet gets values.
    OpcoesFolhaAgrupada opcoes = opcoesEpisodios(textos.temporadas(), catalogo);
    // An unset class is passed on as it is; the state then takes the class of the device itself.
    opcoes.classe = classe;
    return mostrarFolhaAgrupada(std::move(grupos), std::move(inicial), std::move(nomeSerie), textos.episodios(),
                                std::move(opcoes));
}

bool GrupoFolha::contem(const QVariant &valor) const {
    // Asks the deferred source directly, so searching every group for a value builds no entries.
    // Without a `contem` callback the group counts as not holding the value.
    if (adiados) {
        return adiados->contem && adiados->contem(valor);
    }
    return std::any_of(itens.cbegin(), itens.cend(), [&valor](const ItemFolha &i) { return i.valor == valor; });
}

// For a deferred group each call builds a new list and stores nothing; garantirItens is the one
// that keeps the result.
QList<ItemFolha> GrupoFolha::todosItens() const {
    return adiados && adiados->construir ? adiados->construir() : itens;
}

int larguraColunaNumero(qint64 totalEntradas, bool muitoEstreito) {
    const int digitos = static_cast<int>(QString::number(totalEntradas).size());
    // Room for the digits of the total plus a fixed margin: 110 entries have three digits, giving
    // 3 * 9 + 12 = 39, or 3 * 8 + 12 = 36 when very narrow.
    return digitos * (muitoEstreito ? 8 : 9) + 12;
}

int larguraColunaNumero(const QList<GrupoFolha> &grupos, bool muitoEstreito) {
    // Sums over all groups rather than the current one, so the column keeps its width when the
    // user changes group.
    qint64 total = 0;
    for (const GrupoFolha &g : grupos) {
        total += g.contagem();
    }
    return larguraColunaNumero(total, muitoEstreito);
}

// --- the item list's model ---------------------------------------------------------------------------------

int ModeloItensFolha::rowCount(const QModelIndex &pai) const {
    // A flat list: Qt expects rows under a valid parent to number zero.
    return pai.isValid() ? 0 : static_cast<int>(itens_.size());
}

QVariant ModeloItensFolha::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const ItemFolha &i = itens_[indice.row()];
    switch (papel) {
    case Titulo: return i.titulo;
    case Agora: return i.agora.value_or(QString());
    case ASeguir: return i.aSeguir.value_or(QString());
    case Numero: return i.numero;
    case EmReproducao: return i.emReproducao;
    case Miniatura: return i.miniatura.value_or(QString());
    // Tells an entry without a thumbnail from one whose picture is merely empty, since the
    // Miniatura role gives an empty string for both.
    case ComMiniatura: return i.miniatura.has_value();
    case Progresso: return i.progresso;
    case Visto: return i.visto;
    case Favorito: return i.favorito;
    // The validity test comes first so that, with no current value, an entry whose own value is
    // invalid is not marked as selected.
    case Selecionado: return valorAtual_.isValid() && i.valor == valorAtual_;
    default: return {};
    }
}

QHash<int, QByteArray> ModeloItensFolha::roleNames() const {
    return {{Titulo, "titulo"},       {Agora, "agora"},     {ASeguir, "aSeguir"},
            {Numero, "numero"},       {EmReproducao, "emReproducao"}, {Miniatura, "miniatura"},
            {ComMiniatura, "comMiniatura"}, {Progresso, "progresso"}, {Visto, "visto"},
            {Favorito, "favorito"},   {Selecionado, "selecionado"}};
}

void ModeloItensFolha::definir(QList<ItemFolha> itens, QVariant valorAtual) {
    // The entries of another group have nothing in common with the old ones, so the model is reset
    // as a whole. Both members change inside the reset, because the Selecionado role depends on
    // the two together.
    beginResetModel();
    itens_ = std::move(itens);
    valorAtual_ = std::move(valorAtual);
    endResetModel();
}

QVariantMap ModeloItensFolha::linha(int i) const {
    QVariantMap mapa;
    const QHash<int, QByteArray> nomes = roleNames();
    for (auto it = nomes.cbegin(); it != nomes.cend(); ++it) {
        // A row out of range gives an invalid index, for which data returns an empty value; the
        // map then still has each role name as a key.
        mapa.insert(QString::fromLatin1(it.value()), data(index(i), it.key()));
    }
    return mapa;
}

// --- the group column's model ------------------------------------------------------------------------------

int ModeloGruposFolha::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ModeloGruposFolha::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Linha &l = linhas_[indice.row()];
    switch (papel) {
    case Indice: return l.indice;
    case Titulo: return l.titulo;
    case Atual: return l.atual;
    case Cabecalho: return l.cabecalho;
    case Subgrupo: return l.subgrupo;
    case Expandido: return l.expandido;
    default: return {};
    }
}

QHash<int, QByteArray> ModeloGruposFolha::roleNames() const {
    return {{Indice, "indice"},       {Titulo, "titulo"},     {Atual, "atual"},
            {Cabecalho, "cabecalho"}, {Subgrupo, "subgrupo"}, {Expandido, "expandido"}};
}

void ModeloGruposFolha::atualizar(QList<Linha> novas) {
    // The rows that differ sit between a common start and a common end (a
    // heading's sub-groups): only those are removed and inserted, so the rows
    // around them, and the focus on them, stay.
    const auto mesmoGrupo = [](const Linha &a, const Linha &b) { return a.indice == b.indice; };
    // Rows are matched by group index alone; other differences are left to the last loop. Opening
    // a heading that turns groups 0, 1, 5 into 0, 1, 2, 3, 4, 5 gives a common start of 2 and a
    // common end of 1, so nothing leaves and three rows enter at position 2.
    qsizetype inicio = 0;
    while (inicio < linhas_.size() && inicio < novas.size() && mesmoGrupo(linhas_[inicio], novas[inicio])) {
        ++inicio;
    }
    qsizetype fim = 0;
    // Subtracting `inicio` keeps a row from being counted in both the common start and the common
    // end, which would make the counts below negative.
    while (fim < linhas_.size() - inicio && fim < novas.size() - inicio &&
           mesmoGrupo(linhas_[linhas_.size() - 1 - fim], novas[novas.size() - 1 - fim])) {
        ++fim;
    }
    const qsizetype saem = linhas_.size() - inicio - fim;
    const qsizetype entram = novas.size() - inicio - fim;
    // Rows leave before new ones enter, both at `inicio`, so the positions announced match the
    // list at that moment. Each change must stay between its begin and end call, or attached views
    // lose track of the rows.
    if (saem > 0) {
        beginRemoveRows({}, static_cast<int>(inicio), static_cast<int>(inicio + saem - 1));
        linhas_.remove(inicio, saem);
        endRemoveRows();
    }
    if (entram > 0) {
        beginInsertRows({}, static_cast<int>(inicio), static_cast<int>(inicio + entram - 1));
        for (qsizetype k = 0; k < entram; ++k) {
            linhas_.insert(inicio + k, novas[inicio + k]);
        }
        endInsertRows();
    }
    // What changed in the rows that stayed (the current group, a heading's arrow).
    for (qsizetype r = 0; r < linhas_.size(); ++r) {
        const Linha &a = linhas_[r];
        const Linha &b = novas[r];
        if (a.atual != b.atual || a.expandido != b.expandido || a.titulo != b.titulo ||
            a.cabecalho != b.cabecalho || a.subgrupo != b.subgrupo) {
            linhas_[r] = b;
            Q_EMIT dataChanged(index(static_cast<int>(r)), index(static_cast<int>(r)));
        }
    }
}

QVariantMap ModeloGruposFolha::linha(int i) const {
    QVariantMap mapa;
    const QHash<int, QByteArray> nomes = roleNames();
    for (auto it = nomes.cbegin(); it != nomes.cend(); ++it) {
        mapa.insert(QString::fromLatin1(it.value()), data(index(i), it.key()));
    }
    return mapa;
}

qint64 diasDesdeHoje(const QDateTime &inicio, const QDateTime &agora) {
    // Compares calendar days rather than elapsed time: at 23:30, a programme starting at 00:15 is
    // only 45 minutes away but already counts as 1, tomorrow.
    const QDate dia = inicio.toLocalTime().date();
    const QDate hoje = agora.toLocalTime().date();
    const qint64 ms = QDateTime(dia, QTime(0, 0)).toMSecsSinceEpoch() - QDateTime(hoje, QTime(0, 0)).toMSecsSinceEpoch();
    // Whole days, the remainder dropped (a day with a clock change is still one day).
    return ms / 86'400'000;
}

// Settles the state in a fixed order: the group is chosen, its entries are built, the current item
// is found in them, the heading above is opened, and only then are the models filled.
EstadoFolhaAgrupada::EstadoFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual, QString subtitulo,
                                         QString titulo, OpcoesFolhaAgrupada opcoes, QObject *parent)
    : QObject(parent), grupos_(std::move(grupos)), valorAtual_(std::move(valorAtual)),
      subtitulo_(std::move(subtitulo)), titulo_(std::move(titulo)), opcoes_(std::move(opcoes)),
      modeloItens_(new ModeloItensFolha(this)), modeloGrupos_(new ModeloGruposFolha(this)) {
    // The group that holds the current value, else the first that is not a heading, else 0.
    int inicial = -1;
    // An invalid value means that nothing is selected, so the groups are not searched and the
    // second loop picks one.
    if (valorAtual_.isValid()) {
        for (int g = 0; g < grupos_.size() && inicial < 0; ++g) {
            if (grupos_[g].contem(valorAtual_)) {
                inicial = g;
            }
        }
    }
    for (int g = 0; g < grupos_.size() && inicial < 0; ++g) {
        if (!grupos_[g].cabecalho) {
            inicial = g;
        }
    }
    grupoAtual_ = std::max(0, inicial);
    grupoComFoco_ = 0;
    // Only the groups' counts: entries left for later stay unmade.
    for (const GrupoFolha &g : grupos_) {
        totalEntradas_ += g.contagem();
    }
    // Has to come before the thumbnail test and the search for the current item, which read
    // `itens` directly and would find a deferred group empty.
    garantirItens(grupoAtual_);
    // Entries made later are of the kind of those at hand (the channel
    // picker's have no thumbnails), so the look is decided now.
    for (const GrupoFolha &g : grupos_) {
        comMiniaturas_ = comMiniaturas_ || std::any_of(g.itens.cbegin(), g.itens.cend(),
                                                       [](const ItemFolha &i) { return i.miniatura.has_value(); });
    }
    if (grupoAtual_ < grupos_.size()) {
        const auto &itens = grupos_[grupoAtual_].itens;
        for (int i = 0; i < itens.size(); ++i) {
            if (itens[i].valor == valorAtual_) {
                itemAtual_ = i;
                break;
            }
        }
        // The heading above the current group opens, so the group shows in the group column.
        if (!grupos_[grupoAtual_].cabecalho) {
            for (int g = grupoAtual_ - 1; g >= 0; --g) {
                if (grupos_[g].cabecalho) {
                    expandidos_.insert(g);
                    break;
                }
            }
        }
        // Nothing to position in an empty group: the list shows at once.
        itensProntos_ = itens.isEmpty();
    }
    // Keeps the opening position apart, since definirItemAtual changes itemAtual_ afterwards.
    indiceInicialItem_ = itemAtual_;
    // A class given in the options wins over the one detected for the device.
    const ClasseAparelho classe = opcoes_.classe.value_or(factosAparelho().classe);
    // This flag decides how the columns behave: with touch, the sheet opens onto the group column,
    // choosing a group leaves that column open, and opening the guide closes it.
    toque_ = classe == ClasseAparelho::telemovel || classe == ClasseAparelho::tablet;
    compacto_ = usarLayoutCompacto(classe, std::nullopt);
    // Both models copy what they show, so they are filled only after the entries, the current
    // group and the open headings are known.
    atualizarModeloItens();
    atualizarModeloGrupos();
    priorizarTitulosMostrados();
}

void EstadoFolhaAgrupada::garantirItens(int g) {
    if (g < 0 || g >= grupos_.size() || !grupos_[g].adiados) {
        return;
    }
    GrupoFolha &grupo = grupos_[g];
    // Takes the source out of the group before building, which marks the group as done; the local
    // pointer keeps the builder alive during its own call. A second call for the same group
    // returns early, so entries are built once.
    const std::shared_ptr<const ItensAdiados> adiados = std::move(grupo.adiados);
    grupo.adiados.reset();
    grupo.itens = adiados->construir ? adiados->construir() : QList<ItemFolha>();
}

const QList<ItemFolha> &EstadoFolhaAgrupada::itensAtuais() const {
    // The function returns a reference, so with no groups it needs an empty list that outlives the
    // call.
    static const QList<ItemFolha> nenhum;
    return grupoAtual_ < grupos_.size() ? grupos_[grupoAtual_].itens : nenhum;
}

const ItemFolha *EstadoFolhaAgrupada::itemAtualPtr() const {
    const QList<ItemFolha> &itens = itensAtuais();
    // Null when the group is empty or the index lies outside it, as can happen when the new group
    // is shorter. The pointer refers into the group's list, so it must not be kept once that list
    // changes.
    return itemAtual_ >= 0 && itemAtual_ < itens.size() ? &itens[itemAtual_] : nullptr;
}

void EstadoFolhaAgrupada::atualizarModeloItens() { modeloItens_->definir(itensAtuais(), valorAtual_); }

void EstadoFolhaAgrupada::atualizarModeloGrupos() {
    QList<ModeloGruposFolha::Linha> linhas;
    for (int g : gruposVisiveis()) {
        const GrupoFolha &grupo = grupos_[g];
        // Each row carries its group index, which differs from its row number as soon as a closed
        // heading hides groups above it.
        linhas.append({g, grupo.titulo, g == grupoAtual_, grupo.cabecalho, grupo.subgrupo, expandidos_.contains(g)});
    }
    modeloGrupos_->atualizar(std::move(linhas));
}

void EstadoFolhaAgrupada::priorizarTitulosMostrados() const {
    if (!opcoes_.catalogo) {
        return;
    }
    QSet<QString> pedidos;
    for (const ItemFolha &i : itensAtuais()) {
        // Entries may share a title, so each id is asked for once per call. Only the current group
        // is covered, hence the new call after each change of group.
        if (i.idTitulo && !pedidos.contains(*i.idTitulo)) {
            pedidos.insert(*i.idTitulo);
            opcoes_.catalogo->priorizarAfinacao(*i.idTitulo);
        }
    }
}

QString EstadoFolhaAgrupada::cabecalhoAtual() const {
    // With a single group there is no group column to name, so the sheet's own title stands as the
    // heading.
    if (variosGrupos() && grupoAtual_ < grupos_.size()) {
        return grupos_[grupoAtual_].titulo;
    }
    return titulo_;
}

void EstadoFolhaAgrupada::definirItensProntos(bool v) {
    // The opening step further down stays outside this test. A sheet that opens on an empty group
    // starts out ready, so its first call with true changes nothing here but must still open the
    // group column.
    if (v != itensProntos_) {
        itensProntos_ = v;
        Q_EMIT mudou();
    }
    // The list stands on the entry of the opening: phones and tablets open onto the group column.
    if (v && !aberturaFeita_) {
        // Set before abrirGrupos and never cleared, so a later return to ready does not open the
        // column again.
        aberturaFeita_ = true;
        if (toque_ && variosGrupos()) {
            abrirGrupos();
        }
    }
}

void EstadoFolhaAgrupada::definirGruposProntos(bool v) {
    // abrirGrupos clears this flag whenever it asks for a new position, and focarGuia does the
    // same with guiaPronta_, so each has to be set again after every such request.
    trocarEAvisar(this, gruposProntos_, v, &EstadoFolhaAgrupada::mudou);
}

void EstadoFolhaAgrupada::definirGuiaPronta(bool v) {
    trocarEAvisar(this, guiaPronta_, v, &EstadoFolhaAgrupada::mudou);
}

QList<int> EstadoFolhaAgrupada::gruposVisiveis() const {
    QList<int> visiveis;
    bool houveCabecalho = false;
    bool cabecalhoAberto = false;
    for (int g = 0; g < grupos_.size(); ++g) {
        // A heading always shows, and the groups after it follow its state until the next heading;
        // groups before the first heading always show. With headings at 1 and 4 among groups 0 to
        // 5 and only 4 open, the result is 0, 1, 4, 5.
        if (grupos_[g].cabecalho) {
            visiveis.append(g);
            houveCabecalho = true;
            cabecalhoAberto = expandidos_.contains(g);
        } else if (!houveCabecalho || cabecalhoAberto) {
            visiveis.append(g);
        }
    }
    return visiveis;
}

QVariantList EstadoFolhaAgrupada::gruposVisiveisQml() const {
    QVariantList lista;
    for (int r = 0; r < modeloGrupos_->rowCount(); ++r) {
        lista.append(modeloGrupos_->linha(r));
    }
    return lista;
}

QVariantList EstadoFolhaAgrupada::itensQml() const {
    QVariantList lista;
    for (int r = 0; r < modeloItens_->rowCount(); ++r) {
        lista.append(modeloItens_->linha(r));
    }
    return lista;
}

void EstadoFolhaAgrupada::definirLocalidade(const QString &localidade) {
    trocarEAvisar(this, localidade_, localidade, &EstadoFolhaAgrupada::mudou);
}

QList<ProgramaGuia> EstadoFolhaAgrupada::programasItemAtual() const {
    const ItemFolha *item = itemAtualPtr();
    // No item or no guide callback gives an empty list, which focarGuia takes as nothing to focus.
    if (!item || !opcoes_.guiaDoItem) {
        return {};
    }
    return opcoes_.guiaDoItem(item->valor);
}

QVariantList EstadoFolhaAgrupada::programasQml() const {
    QVariantList lista;
    // While the guide is closed the callback is not asked at all.
    if (!guiaAberta_) {
        return lista;
    }
    const QList<ProgramaGuia> programas = programasItemAtual();
    // The clock is read once for the whole list, so the on-air mark and the day count of different
    // rows cannot disagree.
    const QDateTime agora = this->agora();
    const qint64 agoraMs = agora.toMSecsSinceEpoch();
    // The interface's language, not the system's (Portuguese until the view says).
    const QLocale local(localidade_.isEmpty() ? localizacoesPredefinidas().localeName() : localidade_);
    // The locale's short time of day, without seconds (some locales' short form has them).
    QString formatoHora = local.timeFormat(QLocale::ShortFormat);
    // Removes only the seconds, so "HH:mm:ss" becomes "HH:mm" and an AM/PM mark, if the locale has
    // one, stays.
    formatoHora.remove(QStringLiteral(":ss"));
    for (int i = 0; i < programas.size(); ++i) {
        const ProgramaGuia &p = programas[i];
        const QDateTime inicio = p.inicio().toLocalTime();
        // Each programme is compared with the one before it, in local time: starts at 22:00, 23:30
        // and 00:30 give true, false, true. Starting order is what makes this one heading per day.
        const bool diaNovo = i == 0 || programas[i - 1].inicio().toLocalTime().date() != inicio.date();
        const qint64 dias = diasDesdeHoje(inicio, agora);
        lista.append(QVariantMap{{QStringLiteral("titulo"), p.titulo},
                                 {QStringLiteral("agora"), noAr(p, agoraMs)},
                                 {QStringLiteral("diaNovo"), diaNovo},
                                 // 0 today, 1 tomorrow, else the date itself ("" when no heading).
                                 {QStringLiteral("dias"), dias},
                                 {QStringLiteral("data"), local.toString(inicio.date(), QLocale::ShortFormat)},
                                 {QStringLiteral("hora"), local.toString(inicio.time(), formatoHora)}});
    }
    return lista;
}

QString EstadoFolhaAgrupada::tituloItemAtual() const {
    const ItemFolha *item = itemAtualPtr();
    return item ? item->titulo : QString();
}

QString EstadoFolhaAgrupada::agoraItemAtual() const {
    const ItemFolha *item = itemAtualPtr();
    return item ? item->agora.value_or(QString()) : QString();
}

QString EstadoFolhaAgrupada::aSeguirItemAtual() const {
    const ItemFolha *item = itemAtualPtr();
    return item ? item->aSeguir.value_or(QString()) : QString();
}

double EstadoFolhaAgrupada::larguraPainel(double larguraEcra, bool muitoEstreito) const {
    const bool colunas = variosGrupos();
    const bool grupos = colunas && gruposAbertos_;
    const bool guia = colunas && guiaAberta_;
    // Starts from the width of the list and adds at most one side column with its gap. Without
    // thumbnails and with the groups open, a normal screen gives 340 + 232 + 14 = 586; on a screen
    // 600 wide the cap of 92 % lowers that to 552.
    double largura = comMiniaturas() ? (muitoEstreito ? 440 : 560)
                     : (grupos || guia) ? (muitoEstreito ? 300 : 340)
                                        : (muitoEstreito ? 400 : 460);
    const double espaco = muitoEstreito ? 10 : 14;
    if (grupos) {
        largura += (muitoEstreito ? 172 : 232) + espaco;
    } else if (guia) {
        largura += (muitoEstreito ? 190 : 250) + espaco;
    }
    return std::min(largura, larguraEcra * 0.92);
}

int EstadoFolhaAgrupada::linhaGrupoAtual() const {
    // This is a row among the visible groups, not a group index. A current group hidden under a
    // closed heading gives -1, which becomes the first row.
    const int linha = static_cast<int>(gruposVisiveis().indexOf(grupoAtual_));
    return std::max(0, linha);
}

void EstadoFolhaAgrupada::abrirGrupos() {
    // All flags change before any signal, and `mudou` goes out before `irParaGrupo`, so a view
    // that is asked to position the column already sees it open. The guide closes because the
    // group column takes its place.
    gruposAbertos_ = true;
    guiaAberta_ = false;
    focoNoGuia_ = false;
    grupoComFoco_ = grupoAtual_;
    gruposProntos_ = false;
    Q_EMIT mudou();
    Q_EMIT irParaGrupo(linhaGrupoAtual());
}

void EstadoFolhaAgrupada::selecionarGrupo(int indice) {
    if (indice < 0 || indice >= grupos_.size()) {
        return;
    }
    // Choosing a heading only opens or closes it. The current group and its entries stay, even
    // when closing the heading hides that group from the column.
    if (grupos_[indice].cabecalho) {
        if (expandidos_.contains(indice)) {
            expandidos_.remove(indice);
        } else {
            expandidos_.insert(indice);
        }
        atualizarModeloGrupos();
        Q_EMIT mudou();
        return;
    }
    grupoAtual_ = indice;
    if (!toque_) {
        gruposAbertos_ = false;
    }
    // The item model copies the group's entries on the next line, so deferred ones must exist by
    // then.
    garantirItens(indice);
    atualizarModeloItens();
    atualizarModeloGrupos();
    priorizarTitulosMostrados();
    // The list of the new group shows at once: there may be nothing in it to
    // position, and its first row takes the focus next.
    itensProntos_ = true;
    Q_EMIT mudou();
    Q_EMIT irParaPrimeiroItem();
}

void EstadoFolhaAgrupada::abrirGuia() {
    if (!opcoes_.comGuia || !variosGrupos()) {
        return;
    }
    // A second request while the guide is open moves the focus into it; the first one only shows
    // it and leaves the focus where it was.
    if (guiaAberta_) {
        focarGuia();
        return;
    }
    guiaAberta_ = true;
    // With touch only one side column shows at a time.
    if (toque_) {
        gruposAbertos_ = false;
    }
    Q_EMIT mudou();
}

int EstadoFolhaAgrupada::focarGuia() {
    const QList<ProgramaGuia> programas = programasItemAtual();
    // Returns before any flag changes, so an empty guide never takes the focus.
    if (programas.isEmpty()) {
        return -1;
    }
    const qint64 agoraMs = agora().toMSecsSinceEpoch();
    // Falls back to the last programme when all have ended; otherwise the first one not yet over
    // wins. At 21:10, programmes ending at 20:00, 21:00 and 22:00 give index 2. One without an end
    // counts as not over.
    int alvo = static_cast<int>(programas.size()) - 1;
    for (int i = 0; i < programas.size(); ++i) {
        if (!programas[i].fimMs || *programas[i].fimMs > agoraMs) {
            alvo = i;
            break;
        }
    }
    focoNoGuia_ = true;
    guiaPronta_ = false;
    Q_EMIT mudou();
    Q_EMIT irParaPrograma(alvo);
    return alvo;
}

void EstadoFolhaAgrupada::voltarDoGuia() {
    // Only the focus leaves; the guide itself stays open beside the list.
    focoNoGuia_ = false;
    Q_EMIT mudou();
    Q_EMIT focarItens();
}

void EstadoFolhaAgrupada::fecharGuia() {
    // Cleared before the step for touch devices, because abrirGrupos sends its own signals and the
    // view must not see the guide still open then.
    guiaAberta_ = false;
    focoNoGuia_ = false;
    Q_EMIT mudou();
    // Phones and tablets go back to the group column, positioned on the current group.
    if (toque_ && variosGrupos()) {
        abrirGrupos();
    }
}

void EstadoFolhaAgrupada::alternarGrupos() {
    if (!variosGrupos()) {
        return;
    }
    if (!gruposAbertos_) {
        abrirGrupos();
        return;
    }
    // Closing removes the rows that may hold the focus, so the list is told to take it back.
    gruposAbertos_ = false;
    Q_EMIT mudou();
    Q_EMIT focarItens();
}

void EstadoFolhaAgrupada::alternarGuia() {
    if (!guiaAberta_) {
        abrirGuia();
        return;
    }
    fecharGuia();
    Q_EMIT focarItens();
}

void EstadoFolhaAgrupada::premirLongo(int indice) {
    if (!toque_ || !opcoes_.comGuia) {
        return;
    }
    // The guide shows the programmes of the current item, so the pressed entry has to become
    // current before the guide opens.
    definirItemAtual(indice);
    abrirGuia();
}

QVariantList EstadoFolhaAgrupada::separadores() const {
    QVariantList lista;
    for (int g = 0; g < grupos_.size(); ++g) {
        if (!grupos_[g].cabecalho) {
            // Headings are left out but the original index is kept, so it can be passed to
            // selecionarGrupo unchanged. With a heading at 0, the first tab carries index 1.
            lista.append(QVariantMap{{QStringLiteral("indice"), g},
                                     {QStringLiteral("titulo"), grupos_[g].titulo},
                                     {QStringLiteral("selecionado"), g == grupoAtual_}});
        }
    }
    return lista;
}

void EstadoFolhaAgrupada::definirItemAtual(int indice) {
    trocarEAvisar(this, itemAtual_, indice, &EstadoFolhaAgrupada::mudou);
}

void EstadoFolhaAgrupada::escolher(int indiceItem) {
    const QList<ItemFolha> &itens = itensAtuais();
    // An index outside the list is ignored and the sheet stays open without an answer.
    if (indiceItem >= 0 && indiceItem < itens.size()) {
        concluir(itens[indiceItem].valor);
    }
}

void EstadoFolhaAgrupada::dispensar() { concluir(std::nullopt); }

void EstadoFolhaAgrupada::concluir(std::optional<QVariant> resultado) {
    // The first answer counts: once an entry is chosen, a later dismissal cannot replace it, and
    // the signals go out only once.
    if (concluido_) {
        return;
    }
    // Flag and result are set before the signals, so a listener can read the answer, and one that
    // calls back into this method returns at once.
    concluido_ = true;
    resultado_ = std::move(resultado);
    Q_EMIT respondeu();
    Q_EMIT terminou();
}

QCoro::Task<std::optional<QVariant>> mostrarFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual,
                                                          QString subtitulo, QString titulo,
                                                          OpcoesFolhaAgrupada opcoes) {
    // With no groups nothing is opened. The caller gets the same empty result as for a dismissed
    // sheet and cannot tell the two apart.
    if (grupos.isEmpty()) {
        co_return std::nullopt;
    }
    auto *estado = new EstadoFolhaAgrupada(std::move(grupos), std::move(valorAtual), std::move(subtitulo),
                                           std::move(titulo), std::move(opcoes));
    QPointer<PedidoModal> p = Modais::processo().mostrarFolhaAgrupada(estado);
    auto resposta = aguardarResposta(p);
    // The coroutine is suspended here until the sheet has an answer, while the event loop keeps
    // running.
    const std::optional<QVariant> escolha = co_await resposta;
    co_return escolha;
}

} // namespace zuna
