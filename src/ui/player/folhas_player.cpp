/*
 * Builds and shows the player's sheets: the channel guide, the stream information and the channel
 * picker. The show methods gather plain option data from the playing channel, the catalogue and
 * the services, then await the sheet; the guide and the picker go through comControlosSuspensos,
 * which runs the screen's hooks around them. For the picker a worker first sorts the channel list
 * into categories, the result is kept, gruposCanais turns it into groups, and the choice is handed
 * to tocarCanal. This object can be destroyed during an await, so code that uses members after one
 * checks a QPointer first.
 */
#include "ui/player/folhas_player.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "ui/browse/regras_detalhe.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/regras_legendas.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

namespace zuna {

// The services struct itself must be set, since it is read here without a check; the catalogue and
// the settings in it may be null, and callers test for that.
ControladorCatalogo *FolhasPlayer::catalogo() const { return c_.servicos->catalogo; }
Definicoes *FolhasPlayer::definicoes() const { return c_.servicos->definicoes; }

FolhasPlayer::FolhasPlayer(const AgendaPrazos &agenda, Contexto contexto, QObject *parent)
    : QObject(parent), agenda_(agenda), c_(std::move(contexto)) {}

// Runs a sheet between the two hooks and hands back its result. The closing hook runs whether the
// sheet ends normally or throws, but not once the player part is gone or released.
QCoro::Task<std::optional<QVariant>>
FolhasPlayer::comControlosSuspensos(std::function<QCoro::Task<std::optional<QVariant>>()> folha) {
    QPointer<FolhasPlayer> eu(this);
    if (c_.antesDaFolha) {
        c_.antesDaFolha();
    }
    std::optional<QVariant> resultado;
    // A failure is held here and rethrown at the end, so that the closing hook still gets its turn
    // before the caller sees the exception.
    std::exception_ptr falha;
    try {
        auto tarefa = folha();
        resultado = co_await tarefa;
    } catch (...) {
        falha = std::current_exception();
    }
    // The sheet may have outlived this object, so members are reached through the pointer from
    // here on.
    if (eu && !eu->libertado_ && eu->c_.depoisDaFolha) {
        eu->c_.depoisDaFolha();
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
    co_return resultado;
}


// The guide is keyed by the channel's epgId, not its id, hence the lookup in the catalogue first;
// an unknown id gives an empty list.
QList<ProgramaGuia> FolhasPlayer::programasDoCanal(const QString &id) const {
    if (!catalogo()) {
        return {};
    }
    const CanalPtr c = catalogo()->canalPorId(id);
    return c ? catalogo()->guia().programasCanal(c->epgId) : QList<ProgramaGuia>();
}

// Lists the guide's programmes for the playing channel, or, when the guide has none, falls back on
// the current and next titles the channel itself carries.
QList<OpcaoEscolha> FolhasPlayer::opcoesGuiaCanal(const QDateTime &agora) const {
    QList<OpcaoEscolha> opcoes;
    if (!canal()) {
        return opcoes;
    }
    const QList<ProgramaGuia> programas = programasDoCanal(canal()->id);
    const qint64 agoraMs = agora.toMSecsSinceEpoch();
    for (const ProgramaGuia &p : programas) {
        // The start is inclusive and the end exclusive: at 21:00 a programme from 20:00 to 21:00
        // is over and the one starting then is on air. A programme without an end stays on air
        // once it has begun.
        const bool noAr = p.inicioMs <= agoraMs && (!p.fimMs || agoraMs < *p.fimMs);
        OpcaoEscolha o;
        // The start time is part of the value so that two showings of the same title stay
        // distinct.
        o.valor = p.titulo + QLatin1Char('@') + p.inicio().toString(Qt::ISODate);
        o.rotulo = p.titulo;
        o.detalhe = formatarIntervaloHoras(p.inicio(), p.fim());
        o.icone = noAr ? QStringLiteral("play_circle") : QStringLiteral("schedule");
        opcoes.append(o);
    }
    if (!opcoes.isEmpty()) {
        return opcoes;
    }
    OpcaoEscolha agoraOpcao;
    agoraOpcao.valor = QStringLiteral("agora");
    agoraOpcao.rotulo = canal()->now;
    agoraOpcao.detalhe = formatarIntervaloHoras(canal()->inicioPrograma, canal()->fimPrograma);
    agoraOpcao.icone = QStringLiteral("play_circle");
    agoraOpcao.cabecalhoGrupo = textos()->agora();
    opcoes.append(agoraOpcao);
    // A dash stands for no next programme, so it gets no entry.
    if (canal()->next != QStringLiteral("—")) {
        OpcaoEscolha depois;
        depois.valor = QStringLiteral("depois");
        depois.rotulo = canal()->next;
        depois.icone = QStringLiteral("schedule");
        depois.cabecalhoGrupo = textos()->aSeguir();
        opcoes.append(depois);
    }
    return opcoes;
}

QCoro::Task<> FolhasPlayer::mostrarGuiaCanal() {
    if (!canal() || libertado_) {
        co_return;
    }
    // The time comes from the agenda's clock, the one this part was given, not from the system
    // directly.
    QList<OpcaoEscolha> opcoes = opcoesGuiaCanal(QDateTime::fromMSecsSinceEpoch(agenda_.relogio().agoraMs()));
    OpcoesFolha o;
    o.subtitulo = canal()->name;
    const QString titulo = textos()->guia();
    // The sheet only informs: what was picked in it is dropped.
    auto tarefa = comControlosSuspensos([opcoes, titulo, o]() { return mostrarFolhaOpcoes(opcoes, titulo, o); });
    co_await tarefa;
}

QList<OpcaoEscolha> FolhasPlayer::opcoesInfoStream() const {
    const AppLocalizations &l = *textos();
    const std::optional<InfoVideo> &info = c_.reproducao->atual.info;
    ControladorPlayer *const controlador = c_.servicos->controlador.data();
    const QString separador = separadorDecimal(l.localeName());
    QString resolucao = l.desconhecida();
    // Both dimensions must be known, otherwise the resolution reads as unknown. For 1920 by 1080
    // the text is "1920 × 1080", followed by the resolution label in brackets if there is one.
    if (info && info->largura && info->altura) {
        resolucao = QStringLiteral("%1 × %2").arg(*info->largura).arg(*info->altura);
        if (const auto r = info->rotuloResolucao()) {
            resolucao += QStringLiteral(" (") + *r + QLatin1Char(')');
        }
    }
    const QString nada = l.naoDisponivel();
    const QString video =
        info ? juntarRotulos({info->rotuloCodecVideo(), info->rotuloFps(separador),
                              info->hdr ? std::optional<QString>(QStringLiteral("HDR")) : std::nullopt},
                             nada)
             : nada;
    // The audio track comes from the controller, not from the stream information, yet it is shown
    // only when that information exists.
    const std::optional<QString> faixaAudio =
        rotuloFaixaAudioAtual(controlador, l.estereo(), [&l](const QString &id) { return l.faixa(id); });
    const QString audio = info ? juntarRotulos({info->rotuloCodecAudio(), faixaAudio}, nada) : nada;
    const QString debito = info ? juntarRotulos({info->rotuloDebito(separador)}, nada) : nada;
    const QString motor = controlador ? controlador->nomeMotor() : l.semMotor();
    auto opcao = [](const char *valor, const QString &rotulo, const char *icone, const QString &detalhe) {
        OpcaoEscolha o;
        o.valor = QString::fromLatin1(valor);
        o.rotulo = rotulo;
        o.icone = QString::fromLatin1(icone);
        o.detalhe = detalhe;
        return o;
    };
    return {opcao("resolucao", l.resolucao(), "aspect_ratio", resolucao), opcao("video", l.video(), "movie", video),
            opcao("audio", l.audio(), "equalizer", audio), opcao("debito", l.debito(), "speed", debito),
            opcao("motor", l.motor(), "memory", motor)};
}

QCoro::Task<> FolhasPlayer::mostrarInfoStream() {
    if (libertado_) {
        co_return;
    }
    OpcoesFolha o;
    o.centrado = true;
    o.subtitulo = c_.tituloReproducao ? c_.tituloReproducao() : QString();
    auto tarefa = mostrarFolhaOpcoes(opcoesInfoStream(), textos()->informacoes(), o);
    co_await tarefa;
}

// Turns ids into channels in the order given. Ids the catalogue no longer knows, the playing
// channel and channels of hidden sources are left out, so the result can be shorter than the
// input; without settings no source counts as hidden.
std::vector<CanalPtr> FolhasPlayer::canaisDeIds(const QStringList &ids) const {
    std::vector<CanalPtr> canais;
    if (!catalogo()) {
        return canais;
    }
    for (const QString &id : ids) {
        CanalPtr c = catalogo()->canalPorId(id);
        if (!c || (canal() && c->id == canal()->id)) {
            continue;
        }
        if (definicoes() && !definicoes()->fonteVisivel(fonteDoId(c->id))) {
            continue;
        }
        canais.push_back(std::move(c));
    }
    return canais;
}

QList<std::pair<QString, QString>> FolhasPlayer::fontesDaLista() const {
    return definicoes() && catalogo() ? catalogo()->fontesVisiveis(*definicoes()) : QList<std::pair<QString, QString>>();
}

// Returns the kept categories while they match the current list and sources, and otherwise sorts
// again on the calling thread. Running prepararCategoriasCanais first is what normally spares that
// work here.
std::shared_ptr<const CategoriasCanais> FolhasPlayer::categoriasAtuais() const {
    const ListaCanais lista = canaisDaLista();
    QList<std::pair<QString, QString>> fontes = fontesDaLista();
    if (!categoriasCanais_ || !categoriasCanais_->feitaDe(lista, fontes)) {
        categoriasCanais_ = categoriasCanais(lista, std::move(fontes));
    }
    return categoriasCanais_;
}

QCoro::Task<> FolhasPlayer::prepararCategoriasCanais() {
    QPointer<FolhasPlayer> eu(this);
    ListaCanais lista = canaisDaLista();
    QList<std::pair<QString, QString>> fontes = fontesDaLista();
    // This comparison has to come before the worker starts, because both values are moved into it
    // and are not usable afterwards.
    if (categoriasCanais_ && categoriasCanais_->feitaDe(lista, fontes)) {
        co_return;
    }
    // The list is shared and its channels never change: the worker only reads them.
    QFuture<std::shared_ptr<const CategoriasCanais>> futuro =
        QtConcurrent::run([lista = std::move(lista), fontes = std::move(fontes)]() mutable {
            return categoriasCanais(std::move(lista), std::move(fontes));
        });
    auto resultado = resultadoMovido(std::move(futuro));
    std::shared_ptr<const CategoriasCanais> feitas = co_await std::move(resultado);
    // Kept whatever happened meanwhile: they say what they were made from.
    if (eu) {
        // If the list changed while the worker ran, feitaDe fails on the next use and
        // categoriasAtuais sorts again.
        eu->categoriasCanais_ = std::move(feitas);
    }
}

// Puts the recent channels first, then the favourites, then the categories, with a heading per
// source when sources are kept apart. The playing channel is missing from the first two groups but
// still appears in its category.
QList<GrupoFolha> FolhasPlayer::gruposCanais() const {
    QList<GrupoFolha> grupos;
    const std::shared_ptr<const CategoriasCanais> categorias = categoriasAtuais();
    // Taken from the categories rather than asked for again, because their positions are indexes
    // into this very list.
    const ListaCanais lista = categorias->lista;
    if (!lista) {
        return grupos;
    }
    const QString idAtual = canal() ? canal()->id : QString();
    ListaFavoritos *const canaisFavoritos = c_.favoritos ? c_.favoritos() : nullptr;
    HistoricoCanais *const historico = c_.servicos->historico.data();
    const QStringList idsFavoritos = canaisFavoritos ? canaisFavoritos->ids() : QStringList();
    // Shared, so that the copies of the entry builder kept by the deferred groups do not each copy
    // the set. It is a snapshot: later changes to the favourites do not reach a sheet already
    // built.
    const auto favoritos = std::make_shared<const QSet<QString>>(idsFavoritos.cbegin(), idsFavoritos.cend());
    // An entry; `numero` is the channel's position in the visible list, 0 when it is not there.
    const auto item = [idAtual, favoritos](const Canal &c, int numero) {
        const QString agoraNada = QStringLiteral("—");
        ItemFolha i;
        i.valor = c.id;
        i.titulo = c.name;
        if (!c.now.isEmpty() && c.now != agoraNada) {
            i.agora = c.now;
        }
        if (!c.next.isEmpty() && c.next != agoraNada) {
            i.aSeguir = c.next;
        }
        i.numero = numero > 0 ? QString::number(numero) : QString();
        i.emReproducao = !idAtual.isEmpty() && c.id == idAtual;
        i.favorito = favoritos->contains(c.id);
        return i;
    };

    // The recent and favourite channels are few: made now, numbered by their place in the visible list.
    const auto grupoDe = [&](const QString &titulo, const std::vector<CanalPtr> &canais) {
        GrupoFolha g;
        g.titulo = titulo;
        g.itens.reserve(static_cast<qsizetype>(canais.size()));
        for (const CanalPtr &c : canais) {
            // Positions count from 0 and numbers from 1: position 0 becomes 1, while a channel
            // that is not in the list gives -1 + 1 = 0 and shows no number.
            g.itens.append(item(*c, categorias->posicaoPorId.value(c->id, -1) + 1));
        }
        return g;
    };
    const std::vector<CanalPtr> recentes = historico ? canaisDeIds(historico->ids()) : std::vector<CanalPtr>();
    if (!recentes.empty()) {
        grupos.append(grupoDe(textos()->recentes(), recentes));
    }
    const std::vector<CanalPtr> favoritosCanais =
        canaisFavoritos ? canaisDeIds(idsFavoritos) : std::vector<CanalPtr>();
    if (!favoritosCanais.empty()) {
        grupos.append(grupoDe(textos()->favoritos(), favoritosCanais));
    }
    // A category's entries are made when it is first shown; `k` counts the
    // categories over all sources, as the sorted list does.
    const auto grupoCategoria = [&](const CategoriasCanais::Categoria &cat, int k, bool subgrupo) {
        GrupoFolha g;
        g.titulo = cat.titulo;
        g.subgrupo = subgrupo;
        auto adiados = std::make_shared<ItensAdiados>();
        // The size is known from the positions, so the group can be measured without making its
        // entries.
        adiados->contagem = static_cast<qsizetype>(cat.posicoes->size());
        // This runs later, perhaps after the catalogue has a new list, so it holds its own list
        // and positions and does not touch this object.
        adiados->construir = [lista, posicoes = cat.posicoes, item]() {
            QList<ItemFolha> itens;
            itens.reserve(static_cast<qsizetype>(posicoes->size()));
            for (const int p : *posicoes) {
                itens.append(item(*(*lista)[static_cast<size_t>(p)], p + 1));
            }
            return itens;
        };
        // Finds whether a channel is in this group by comparing category indexes, which needs no
        // entries made.
        adiados->contem = [categorias, k](const QVariant &valor) {
            return categorias->categoriaDe(valor.toString()) == k;
        };
        g.adiados = std::move(adiados);
        return g;
    };
    // The index is not restarted for a new source: if the first has 3 categories, the second's
    // begin at 3. Restarting it would make contem answer for the wrong group.
    int k = 0;
    // With sources not kept apart, the categories are all under entry 0 and need no heading.
    if (!categorias->porFonteSeparada()) {
        for (const CategoriasCanais::Categoria &cat : categorias->porFonte.value(0)) {
            grupos.append(grupoCategoria(cat, k++, false));
        }
        return grupos;
    }
    for (qsizetype f = 0; f < categorias->fontes.size(); ++f) {
        const QList<CategoriasCanais::Categoria> &daFonte = categorias->porFonte[f];
        // A source without visible channels has no heading.
        if (daFonte.isEmpty()) {
            continue;
        }
        GrupoFolha cabecalho;
        cabecalho.titulo = categorias->fontes[f].second;
        cabecalho.cabecalho = true;
        grupos.append(cabecalho);
        for (const CategoriasCanais::Categoria &cat : daFonte) {
            grupos.append(grupoCategoria(cat, k++, true));
        }
    }
    return grupos;
}

QCoro::Task<> FolhasPlayer::escolherCanal() {
    QPointer<FolhasPlayer> eu(this);
    // While the worker is sorting, a second request is ignored, so one wait cannot open two
    // sheets.
    if (libertado_ || !catalogo() || aPrepararEscolha_) {
        co_return;
    }
    // Sorting a long list into categories is work for a worker, done once per
    // list; the sheet opens when it is in (at once when it was kept).
    aPrepararEscolha_ = true;
    {
        // Clears the flag on leaving the block, also when the preparation throws; otherwise the
        // picker could not be opened again. It is cleared before the sheet opens, so it covers the
        // preparation alone.
        const auto fim = qScopeGuard([eu] {
            if (eu) {
                eu->aPrepararEscolha_ = false;
            }
        });
        auto preparar = prepararCategoriasCanais();
        co_await preparar;
    }
    // The screen may have been left during the wait, in which case no sheet should appear.
    if (!eu || eu->libertado_ || !eu->catalogo()) {
        co_return;
    }
    auto mostrar = eu->mostrarEscolhaCanal();
    co_await mostrar;
}

QCoro::Task<> FolhasPlayer::mostrarEscolhaCanal() {
    QPointer<FolhasPlayer> eu(this);
    QList<GrupoFolha> grupos = gruposCanais();
    const ListaCanais lista = canaisDaLista();
    // Counts the channels of the list, not the entries shown, as recents and favourites repeat
    // some of them.
    const int total = lista ? static_cast<int>(lista->size()) : 0;
    OpcoesFolhaAgrupada opcoes;
    opcoes.catalogo = catalogo();
    opcoes.classe = c_.classe ? c_.classe() : ClasseAparelho::desktop;
    // The sheet may ask for a guide after this object is gone; it then gets an empty one.
    opcoes.guiaDoItem = [eu](const QVariant &valor) {
        return eu ? eu->programasDoCanal(valor.toString()) : QList<ProgramaGuia>();
    };
    const QVariant atual = canal() ? QVariant(canal()->id) : QVariant();
    const QString titulo = textos()->canais();
    const QString subtitulo = textos()->numeroCanais(total);
    auto tarefa = comControlosSuspensos([grupos, atual, subtitulo, titulo, opcoes]() {
        return mostrarFolhaAgrupada(grupos, atual, subtitulo, titulo, opcoes);
    });
    const std::optional<QVariant> escolha = co_await tarefa;
    // No choice means the sheet was closed without picking, and playback stays as it is.
    if (!eu || eu->libertado_ || !escolha || !eu->catalogo()) {
        co_return;
    }
    // Looked up again by id, as the catalogue may have changed while the sheet was open; a channel
    // that has since gone is not played.
    CanalPtr c = eu->catalogo()->canalPorId(escolha->toString());
    if (!c) {
        co_return;
    }
    if (eu->c_.tocarCanal) {
        auto tocar = eu->c_.tocarCanal(std::move(c));
        co_await std::move(tocar);
    }
}

} // namespace zuna
