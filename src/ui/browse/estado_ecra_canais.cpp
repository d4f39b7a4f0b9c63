/*
 * Builds the channel screen's two lists, the groups and the channels of the selected group, from
 * the catalogue, settings, favourites and history. Changes meet in reconstruir, which compares a
 * key for each list with the previous one and redoes only what differs. The group pass has to come
 * first: it refreshes the channel numbers and may reset the selection, and the channel pass uses
 * both. User actions change the selection, the expanded sources or the favourites store rather
 * than the rows themselves. With two or more visible sources, the categories are nested under
 * expandable source rows.
 */
#include "ui/browse/estado_ecra_canais.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "l10n/localizacoes_qml.h"
#include "player/gestor_player.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "sources/guide/estado_guia.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/preabrir_stream.h"
#include "ui/navegacao/roteador.h"

#include <QMetaMethod>
#include <algorithm>

namespace zuna {

namespace {
const QString kPrefixoCatFonte = QStringLiteral("catfonte:");
}

// Splits at the first colon after the prefix, so a category may contain colons itself:
// "catfonte:f1:News:UK" gives source "f1" and category "News:UK". An id without the prefix or
// without that colon gives no value, which callers use to tell these rows from the others.
std::optional<GrupoCatFonte> lerGrupoCatFonte(const QString &id) {
    if (!id.startsWith(kPrefixoCatFonte)) {
        return std::nullopt;
    }
    const QString resto = id.mid(kPrefixoCatFonte.size());
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos < 0) {
        return std::nullopt;
    }
    return GrupoCatFonte{resto.left(doisPontos), resto.mid(doisPontos + 1)};
}

// The inverse of lerGrupoCatFonte. The pair survives the round trip only if fonte has no colon,
// because the reader cuts at the first one.
QString idGrupoCatFonte(const QString &fonte, const QString &categoria) {
    return kPrefixoCatFonte + fonte + QLatin1Char(':') + categoria;
}

// Width for the digits of the largest number in a list of contagem channels. For 250 the loop sees
// 250 and 25, giving 3 digits and 9 * 3 + 12 = 39. Counts from 0 to 9 give one digit and 21.
int larguraColunaNumero(qsizetype contagem) {
    int digitos = 1;
    for (qsizetype n = contagem; n >= 10; n /= 10) {
        ++digitos;
    }
    return 9 * digitos + 12;
}

// --- models ----------------------------------------------------------------------------------

// The two lists of the screen are rebuilt whole on every change (see
// ModeloContado::trocarLinhas).

QVariant ModeloGruposCanais::data(const QModelIndex &indice, int papel) const {
    const Item *i = itemEm(indice);
    if (!i) {
        return {};
    }
    switch (papel) {
    case Qt::DisplayRole:
    case Rotulo:
        return i->rotulo;
    case Identificador:
        return i->id;
    case Selecionado:
        return i->selecionado;
    case Indentado:
        return i->indentado;
    case Icone:
        return i->icone;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloGruposCanais::roleNames() const {
    return {{Identificador, "identificador"},
            {Rotulo, "rotulo"},
            {Selecionado, "selecionado"},
            {Indentado, "indentado"},
            {Icone, "icone"}};
}

// The channel pointer is dereferenced without a test, so rows must be built with a non-null canal.
QVariant ModeloCanaisGrupo::data(const QModelIndex &indice, int papel) const {
    const Item *i = itemEm(indice);
    if (!i) {
        return {};
    }
    switch (papel) {
    case Qt::DisplayRole:
    case Nome:
        return i->canal->name;
    case IdCanal:
        return i->canal->id;
    case Numero:
        return i->numero;
    case Programa:
        return i->canal->now;
    case Favorito:
        return i->favorito;
    case Logo:
        // The logo is optional; a channel without one reports an empty string, so the delegate
        // gets the same type for every row.
        return i->canal->logo.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloCanaisGrupo::roleNames() const {
    return {{IdCanal, "idCanal"}, {Nome, "nome"},         {Numero, "numero"},
            {Programa, "programa"}, {Favorito, "favorito"}, {Logo, "logo"}};
}

// --- state ------------------------------------------------------------------------------------

EstadoEcraCanais::EstadoEcraCanais(QObject *pai)
    : ModeloComEscopo(pai), expandidas_(std::make_shared<const QSet<QString>>()),
      grupos_(new ModeloGruposCanais(this)),
      canais_(new ModeloCanaisGrupo(this)) {}

EstadoEcraCanais::~EstadoEcraCanais() = default;

ControladorCatalogo *EstadoEcraCanais::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraCanais::definicoes() const { return definicoes_; }
ListaFavoritos *EstadoEcraCanais::favoritos() const { return favoritos_; }
HistoricoCanais *EstadoEcraCanais::historico() const { return historico_; }
GestorPlayer *EstadoEcraCanais::gestorPlayer() const { return gestorPlayer_; }
Roteador *EstadoEcraCanais::roteador() const { return roteador_; }
QAbstractItemModel *EstadoEcraCanais::grupos() const { return grupos_; }
QAbstractItemModel *EstadoEcraCanais::canais() const { return canais_; }

// The four stores that feed the lists are followed with reconstruir as their slot. The player and
// router are merely kept, as only tocarCanal needs them to open a channel.
void EstadoEcraCanais::tomarServicos(const ServicosApp &servicos) {
    seguirLoja(this, catalogo_, servicos.catalogo, &EstadoEcraCanais::reconstruir);
    seguirLoja(this, definicoes_, servicos.definicoes, &EstadoEcraCanais::reconstruir);
    seguirLoja(this, favoritos_, servicos.canaisFavoritos, &EstadoEcraCanais::reconstruir);
    seguirLoja(this, historico_, servicos.historicoCanais, &EstadoEcraCanais::reconstruir);
    gestorPlayer_ = servicos.gestorPlayer;
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    // The new stores may already hold data and send no change of their own, so the lists are built
    // once here.
    reconstruir();
}

void EstadoEcraCanais::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    // Labels only: force the group rows to be labelled again.
    chaveGrupos_.reset();
    reconstruir();
}

QString EstadoEcraCanais::texto(const QString &chave, const QVariantList &args) const {
    return textoDe(mensagens(), chave, args);
}

bool EstadoEcraCanais::temGuia() const {
    return catalogo_ && catalogo_->guia().ultimaObtencao().has_value();
}

// Counts the whole visible list, not the selected group. A null list counts as 0.
int EstadoEcraCanais::totalCanais() const { return visiveis_ ? static_cast<int>(visiveis_->size()) : 0; }

QStringList EstadoEcraCanais::rotulosGrupos() const {
    QStringList r;
    r.reserve(idsGrupos_.size());
    for (const QString &id : idsGrupos_) {
        r.push_back(rotuloDoGrupo(id));
    }
    return r;
}

// Reads fontesVisiveis_ and expandidas_, so both must be up to date before any row is labelled.
// The reserved groups are tested first, then the meaning of the id depends on how many sources are
// visible.
QString EstadoEcraCanais::rotuloDoGrupo(const QString &id) const {
    if (id == grupoHistorico) {
        return texto(QStringLiteral("historico"));
    }
    if (id == grupoFavoritos) {
        return texto(QStringLiteral("favoritos"));
    }
    const bool variasFontes = fontesVisiveis_.size() >= 2;
    if (id == grupoTodos) {
        return texto(variasFontes ? QStringLiteral("todosCanaisTodasAsFontes") : QStringLiteral("todosCanais"));
    }
    // With fewer than two sources the remaining ids are plain category names, so the id is its own
    // label.
    if (!variasFontes) {
        return id;
    }
    // Only the category is shown, because the row sits below the one of its source.
    if (const auto cf = lerGrupoCatFonte(id)) {
        return cf->categoria;
    }
    for (const auto &[fonte, nome] : fontesVisiveis_) {
        if (fonte == id) {
            // The arrow shows whether the source is expanded, and a source without a name falls
            // back to its id. An expanded source named "Home" reads "▾ Home".
            const QString seta = expandidas_->contains(id) ? QStringLiteral("▾") : QStringLiteral("▸");
            return seta + QLatin1Char(' ') + (nome.isEmpty() ? id : nome);
        }
    }
    return id;
}

// Fills idsGrupos_ in display order, and numeros_ and totalCategorias_ along the way. The ids
// alone are produced here; reconstruir turns them into labelled rows.
void EstadoEcraCanais::construirGrupos(const ListaCanais &visiveis,
                                       const QList<std::pair<QString, QString>> &fontes) {
    ++calculosGrupos_;
    QStringList ids;
    // History and favourites get a row only while they hold something. The row for all channels is
    // added unconditionally, which lets reconstruir fall back to it.
    if (historico_ && !historico_->ids().isEmpty()) {
        ids.push_back(grupoHistorico);
    }
    if (favoritos_ && !favoritos_->ids().isEmpty()) {
        ids.push_back(grupoFavoritos);
    }
    ids.push_back(grupoTodos);

    numeros_.clear();
    QSet<QString> categorias;
    QStringList porOrdem;
    if (visiveis) {
        numeros_.reserve(static_cast<qsizetype>(visiveis->size()));
        int n = 0;
        for (const CanalPtr &c : *visiveis) {
            // A channel's number is its 1-based place in the whole visible list, so it stays the
            // same in whichever group it is shown. If an id occurs twice, the later place wins.
            numeros_.insert(c->id, ++n);
            if (!categorias.contains(c->cat)) {
                categorias.insert(c->cat);
                porOrdem.push_back(c->cat);
            }
        }
    }
    // Distinct names across all sources: the same category in two sources counts once.
    totalCategorias_ = static_cast<int>(categorias.size());

    if (fontes.size() < 2) {
        // With one source or none, categories keep the order in which the channels first mention
        // them, unlike the sorted ones below.
        ids.append(porOrdem);
    } else {
        for (const auto &fonte : fontes) {
            ids.push_back(fonte.first);
            // A collapsed source contributes only its own row, so its channels need not be
            // scanned.
            if (!expandidas_->contains(fonte.first) || !visiveis) {
                continue;
            }
            QSet<QString> daFonte;
            for (const CanalPtr &c : *visiveis) {
                if (fonteDoId(c->id) == fonte.first) {
                    daFonte.insert(c->cat);
                }
            }
            // A QSet has no stable order, so the names are sorted before they become rows.
            QStringList ordenadas(daFonte.begin(), daFonte.end());
            // Plain character codes: every upper-case letter before any lower-case one.
            std::sort(ordenadas.begin(), ordenadas.end(),
                      [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
            for (const QString &cat : ordenadas) {
                ids.push_back(idGrupoCatFonte(fonte.first, cat));
            }
        }
    }
    idsGrupos_ = ids;
}

std::vector<CanalPtr> EstadoEcraCanais::canaisDoGrupo(const ListaCanais &visiveis) {
    ++calculosCanais_;
    std::vector<CanalPtr> r;
    // Keeps the order of the stored ids and drops those the catalogue cannot resolve. The channels
    // found are not checked against visiveis, so they may have no entry in numeros_.
    const auto porIds = [&](const QStringList &lista) {
        for (const QString &id : lista) {
            if (CanalPtr c = catalogo_ ? catalogo_->canalPorId(id) : nullptr) {
                r.push_back(std::move(c));
            }
        }
    };
    if (selecionado_ == grupoHistorico) {
        if (historico_) {
            porIds(historico_->ids());
        }
        return r;
    }
    if (selecionado_ == grupoFavoritos) {
        if (favoritos_) {
            porIds(favoritos_->ids());
        }
        return r;
    }
    if (!visiveis) {
        return r;
    }
    if (selecionado_ == grupoTodos) {
        return *visiveis;
    }
    // Ids are tried from the most specific form to the least: a category within a source, then a
    // source, then a bare category. A category named exactly like a source id would therefore be
    // read as the source.
    if (const auto cf = lerGrupoCatFonte(selecionado_)) {
        for (const CanalPtr &c : *visiveis) {
            if (c->cat == cf->categoria && fonteDoId(c->id) == cf->fonte) {
                r.push_back(c);
            }
        }
        return r;
    }
    if (catalogo_ && catalogo_->nomesFontes().contem(selecionado_)) {
        for (const CanalPtr &c : *visiveis) {
            if (fonteDoId(c->id) == selecionado_) {
                r.push_back(c);
            }
        }
        return r;
    }
    for (const CanalPtr &c : *visiveis) {
        if (c->cat == selecionado_) {
            r.push_back(c);
        }
    }
    return r;
}

int EstadoEcraCanais::numeroDoCanal(const QString &id, int posicaoNoGrupo) const {
    // A channel outside the visible list has no number, so its place in the group is used:
    // position 4, counted from 0, shows as 5.
    return numeros_.value(id, posicaoNoGrupo + 1);
}

// Can be called as often as wanted, since unchanged keys lead to no model update. Without a
// catalogue or settings it returns early and leaves the present rows alone.
void EstadoEcraCanais::reconstruir() {
    if (!catalogo_ || !definicoes_) {
        return;
    }
    const ListaCanais visiveis = catalogo_->canaisVisiveis(*definicoes_);
    const auto fontes = catalogo_->fontesVisiveis(*definicoes_);
    // For favourites and history the key notes only whether they are empty, as that alone decides
    // their rows. The expanded set is represented by its address, which is why escolherGrupo
    // replaces the set instead of editing it.
    const ChaveGrupos chaveG{visiveis, favoritos_ && !favoritos_->ids().isEmpty(),
                             historico_ && !historico_->ids().isEmpty(), fontes.size() >= 2, expandidas_.get()};
    bool gruposNovos = false;
    // The sources are compared separately because the key only records whether there are at least
    // two; a renamed source would otherwise keep its old label.
    if (!chaveGrupos_ || !(*chaveGrupos_ == chaveG) || fontes != fontesVisiveis_) {
        visiveis_ = visiveis;
        fontesVisiveis_ = fontes;
        construirGrupos(visiveis, fontes);
        chaveGrupos_ = chaveG;
        gruposNovos = true;
        // The selected group can vanish. Removing the last favourite while favourites are selected
        // drops that row, and the selection moves to all channels.
        if (!idsGrupos_.contains(selecionado_)) {
            selecionado_ = grupoTodos;
        }
    }
    // Compared after the fallback above, so a selection that was reset counts as a change just
    // like one the user made.
    const bool outroGrupo = selecionadoMostrado_ != selecionado_;
    // A new selection only needs the rows redrawn with another mark; idsGrupos_ is reused without
    // calling construirGrupos.
    if (gruposNovos || outroGrupo) {
        selecionadoMostrado_ = selecionado_;
        std::vector<ModeloGruposCanais::Item> itens;
        itens.reserve(static_cast<size_t>(idsGrupos_.size()));
        for (const QString &id : idsGrupos_) {
            ModeloGruposCanais::Item i;
            i.id = id;
            i.rotulo = rotuloDoGrupo(id);
            i.selecionado = id == selecionado_;
            i.indentado = lerGrupoCatFonte(id).has_value();
            i.icone = id == grupoHistorico   ? QStringLiteral("historico")
                      : id == grupoFavoritos ? QStringLiteral("estrela")
                                             : QString();
            itens.push_back(std::move(i));
        }
        grupos_->definir(std::move(itens));
        Q_EMIT gruposMudaram();
    }

    // The revisions catch changes that leave the group rows alone, such as a second favourite
    // added. A missing store is recorded as -1.
    const ChaveCanais chaveC{visiveis, selecionado_, favoritos_ ? favoritos_->revisao() : -1,
                             historico_ ? historico_->revisao() : -1};
    if (!chaveCanais_ || !(*chaveCanais_ == chaveC)) {
        chaveCanais_ = chaveC;
        const std::vector<CanalPtr> lista = canaisDoGrupo(visiveis);
        std::vector<ModeloCanaisGrupo::Item> itens;
        itens.reserve(lista.size());
        int posicao = 0;
        for (const CanalPtr &c : lista) {
            itens.push_back({c, numeroDoCanal(c->id, posicao++), favoritos_ && favoritos_->contem(c->id)});
        }
        canais_->definir(std::move(itens));
    }
    // Sent last, so that listeners find both models already showing the new group.
    if (outroGrupo) {
        Q_EMIT grupoMudou();
    }
}

// Choosing a source selects it and also toggles its categories, and returns false; any other group
// returns true. The source test requires two visible sources, because with fewer there are no
// source rows.
bool EstadoEcraCanais::escolherGrupo(const QString &id) {
    const bool eFonte = fontesVisiveis_.size() >= 2 &&
                        std::any_of(fontesVisiveis_.begin(), fontesVisiveis_.end(),
                                    [&](const auto &f) { return f.first == id; });
    selecionado_ = id;
    if (eFonte) {
        // The copy gets a new address while the old set is still alive, so the group key is
        // certain to differ. remove returns false when the id was not in the set, and then it is
        // inserted, which makes the toggle.
        auto novas = std::make_shared<QSet<QString>>(*expandidas_);
        if (!novas->remove(id)) {
            novas->insert(id);
        }
        expandidas_ = std::move(novas);
    }
    reconstruir();
    return !eFonte;
}

bool EstadoEcraCanais::escolherGrupoEm(int indice) {
    // The index is a position in idsGrupos_, which has the same order as the rows of grupos_.
    if (indice < 0 || indice >= idsGrupos_.size()) {
        return false;
    }
    return escolherGrupo(idsGrupos_.at(indice));
}

void EstadoEcraCanais::tocarCanal(int indice) {
    const auto &itens = canais_->itens();
    if (indice < 0 || static_cast<size_t>(indice) >= itens.size()) {
        return;
    }
    // Holds its own reference to the channel, so it stays valid even if the rows are replaced
    // during the call.
    const CanalPtr canal = itens[static_cast<size_t>(indice)].canal;
    QPointer<Roteador> roteador = roteador_;
    const QString id = canal->id;
    preabrirStreamENavegar(
        gestorPlayer_,
        [roteador, id] {
            if (roteador) {
                roteador->empurrar(QStringLiteral("/player/canal/") + id);
            }
        },
        canal->url, true);
}

void EstadoEcraCanais::alternarFavorito(int indice) {
    const auto &itens = canais_->itens();
    if (!favoritos_ || indice < 0 || static_cast<size_t>(indice) >= itens.size()) {
        return;
    }
    // Changes only the store. The star in the row is updated when reconstruir next builds the
    // channel rows.
    favoritos_->alternar(itens[static_cast<size_t>(indice)].canal->id);
}

} // namespace zuna
