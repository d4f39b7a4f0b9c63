/*
 * Builds the player's options menu and runs the choices that need a sheet: speed, film source,
 * channel quality and the player settings. Rows come from a context describing what is playing; a
 * row either hands its entry to acoes_ or starts one of the coroutines here. Each coroutine shows
 * a sheet, waits for the answer, checks that the object and the screen are still there, and only
 * then applies the choice. State shared with the screen is read through situacao_ and changed
 * through acoes_, and mudou tells the views to read the menus again.
 */
#include "ui/player/menus_player.h"

#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/rotulos_tempo.h"
#include "player/controlador_player.h"
#include "player/info_video.h"
#include "player/relogio_legendas.h"
#include "ui/player/regras_player.h"

#include <QPointer>
#include <cmath>

namespace zuna {

namespace {

using PerfilDef = Definicoes::PerfilBuffer;
using QualidadeDef = Definicoes::QualidadePreferida;
using CorDef = Definicoes::CorLegenda;
using FundoDef = Definicoes::FundoLegenda;

// Rounds instead of truncating, because a factor such as 1.15 times 100 comes out just under 115
// in binary floating point and would otherwise read 114%.
QString percentagem(double fator) {
    return QString::number(std::lround(fator * 100)) + QLatin1Char('%');
}

QString rotuloPerfil(const AppLocalizations &m, PerfilDef p) {
    switch (p) {
    case PerfilDef::automatico: return m.automatico();
    case PerfilDef::rapido: return m.arranqueRapido();
    case PerfilDef::estavel: return m.maisEstavel();
    }
    return m.automatico();
}

// The fixed name handed to the engine by abrirMenuDefinicoes. It must stay untranslated, unlike
// rotuloPerfil, whose text is for the sheet and changes with the language.
QString nomePerfil(PerfilDef p) {
    switch (p) {
    case PerfilDef::automatico: return QStringLiteral("automatico");
    case PerfilDef::rapido: return QStringLiteral("rapido");
    case PerfilDef::estavel: return QStringLiteral("estavel");
    }
    return QStringLiteral("automatico");
}

QString rotuloQualidade(const AppLocalizations &m, QualidadeDef q) {
    switch (q) {
    case QualidadeDef::automatica: return m.automatica();
    case QualidadeDef::ate1080: return m.ate1080p();
    case QualidadeDef::ate720: return m.ate720p();
    }
    return m.automatica();
}

// The height passed to the engine's definirAlturaMaxima: ate720 gives 720, ate1080 gives 1080, and
// automatica falls through to 0.
int alturaDe(QualidadeDef q) {
    return q == QualidadeDef::ate720 ? 720 : q == QualidadeDef::ate1080 ? 1080 : 0;
}

QString rotuloCor(const AppLocalizations &m, CorDef c) {
    return c == CorDef::amarela ? m.amarela() : m.branca();
}

QString rotuloFundo(const AppLocalizations &m, FundoDef f) {
    switch (f) {
    case FundoDef::nenhum: return m.nenhum();
    case FundoDef::semitransparente: return m.semitransparente();
    case FundoDef::preto: return m.preto();
    }
    return m.nenhum();
}

// The exact comparison works for the unraised position stored as 0.0; other values are shown as a
// rounded percentage, so 0.15 becomes subida(15).
QString rotuloPosicao(const AppLocalizations &m, double posicao) {
    return posicao == 0.0 ? m.normal() : m.subida(std::lround(posicao * 100));
}

// The value is what the sheet gives back when the row is picked, so whoever reads the answer must
// convert it to the same type that was put in here: double, int or string.
OpcaoEscolha opcao(QVariant valor, QString rotulo, QString icone,
                   std::optional<QString> detalhe = std::nullopt,
                   std::optional<QString> grupo = std::nullopt) {
    OpcaoEscolha o;
    o.valor = std::move(valor);
    o.rotulo = std::move(rotulo);
    o.icone = std::move(icone);
    o.detalhe = std::move(detalhe);
    o.cabecalhoGrupo = std::move(grupo);
    return o;
}

} // namespace

MenusPlayer::MenusPlayer(const SituacaoPlayer &situacao, AcoesPlayer &acoes, QObject *parent)
    : QObject(parent), situacao_(situacao), acoes_(acoes) {
}

// Gives an empty record when none was linked, so callers can read its fields without testing a
// pointer. It is static because a reference is returned and must outlive the call.
const ReproducaoAtual &MenusPlayer::reproducao() const {
    static const ReproducaoAtual nenhuma;
    return l_.reproducao ? *l_.reproducao : nenhuma;
}

const ServicosPlayer &MenusPlayer::servicos() const {
    static const ServicosPlayer nenhuns;
    return l_.servicos ? *l_.servicos : nenhuns;
}

Definicoes *MenusPlayer::definicoes() const { return servicos().definicoes; }
ControladorPlayer *MenusPlayer::controlador() const { return servicos().controlador; }

// A linked mostrarFolha takes precedence over the application's own sheet. The callers read an
// empty answer as "nothing chosen" and leave everything as it was.
QCoro::Task<std::optional<QVariant>> MenusPlayer::mostrarFolha(QList<OpcaoEscolha> opcoes, QString titulo,
                                                               OpcoesFolha folha) const {
    if (l_.mostrarFolha) {
        return l_.mostrarFolha(std::move(opcoes), std::move(titulo), std::move(folha));
    }
    return zuna::mostrarFolhaOpcoes(std::move(opcoes), std::move(titulo), std::move(folha));
}

QCoro::Task<> MenusPlayer::reabrir(bool manterReligacao, std::optional<Duracao> inicio) const {
    // Named first: GCC 12 mishandles temporaries inside a co_await expression.
    auto tarefa = acoes_.reabrirStream(manterReligacao, inicio);
    co_await std::move(tarefa);
}

// Replaces the whole list and signals at once, so a view that listens to mudou reads the new rows
// and not a mixture.
void MenusPlayer::definirEntradas(QList<Entrada> entradas) {
    entradas_ = std::move(entradas);
    Q_EMIT mudou();
}

// Flattens the rows into maps for QML. A missing detail becomes an empty string there, so QML
// cannot tell the two apart. The action stays behind and is reached by index through
// ativarEntrada.
QVariantList MenusPlayer::entradasQml() const {
    QVariantList lista;
    for (const Entrada &e : entradas()) {
        lista.append(QVariantMap{{QStringLiteral("rotulo"), e.rotulo},
                                 {QStringLiteral("icone"), e.icone},
                                 {QStringLiteral("primeiroNivel"), e.primeiroNivel},
                                 {QStringLiteral("detalhe"), e.detalhe.value_or(QString())},
                                 {QStringLiteral("pilula"), e.pilula}});
    }
    return lista;
}

// The index refers to the list QML last read, which may have changed since, so an index out of
// range or a row without an action does nothing. List and action are copied first, because running
// the action may replace the entries through definirEntradas.
void MenusPlayer::ativarEntrada(int indice) {
    const QList<Entrada> lista = entradas();
    if (indice >= 0 && indice < lista.size() && lista[indice].acao) {
        const auto acao = lista[indice].acao;
        acao();
    }
}

// Gathers the facts that decide which rows entradasMenuPlayer offers. The next episode is only
// asked for while an episode plays, and an unknown title counts as having 0 sources.
ContextoMenuPlayer MenusPlayer::contextoMenu() const {
    ContextoMenuPlayer c;
    const TituloPtr t = titulo();
    c.tipo = tipo();
    c.classe = classe();
    c.temEpisodioSeguinte = c.tipo == TipoReproducao::episodio && situacao_.temEpisodioSeguinte();
    c.tituloConhecido = t != nullptr;
    c.temIntro = situacao_.temIntro();
    c.canalConhecido = canal() != nullptr;
    c.numeroFontes = t ? static_cast<int>(t->fontesUrl.size()) : 0;
    return c;
}

// Fills in the text, icon and action of each row; which rows exist, and in what order, is decided
// by entradasMenuPlayer. Labels are a picture of the moment of the call, so the list has to be
// built again after a change, which is what mudou is for.
QList<MenusPlayer::Entrada> MenusPlayer::entradasMenuOpcoes() const {
    const AppLocalizations &m = textos();
    // The method is const but the row actions change the menus, hence the cast. The rows may be
    // kept longer than this object, so each action holds a QPointer and does nothing once it is
    // gone.
    QPointer<MenusPlayer> eu(const_cast<MenusPlayer *>(this));
    // Wraps an entry that the screen itself carries out. The entry is captured by value because
    // the loop variable is gone by the time the row is activated.
    const auto daTela = [eu](EntradaMenuPlayer e) {
        return [eu, e] {
            if (eu) {
                eu->acoes_.executarEntrada(e);
            }
        };
    };
    // Read once before the loop, so the quality and information rows describe the same video. It
    // is empty while nothing is known about the video.
    const std::optional<InfoVideo> info = situacao_.info();
    QList<Entrada> r;
    for (EntradaMenuPlayer e : entradasMenuPlayer(contextoMenu())) {
        Entrada c;
        c.primeiroNivel = eEntradaPrimeiroNivel(e);
        switch (e) {
        case EntradaMenuPlayer::alternarPausa: {
            const bool aTocar = atual().estado == EstadoPlayer::aTocar;
            c.rotulo = aTocar ? m.pausa() : m.reproduzirPlayer();
            c.icone = aTocar ? QStringLiteral("pause") : QStringLiteral("play_arrow");
            c.acao = daTela(e);
            break;
        }
        case EntradaMenuPlayer::proximoEpisodio:
            c.rotulo = m.episodioSeguinte();
            c.icone = QStringLiteral("skip_next");
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::ecraInteiro:
            c.rotulo = situacao_.ecraInteiro() ? m.sairDoEcraInteiro() : m.ecraInteiro();
            c.icone = situacao_.ecraInteiro() ? QStringLiteral("fullscreen_exit") : QStringLiteral("fullscreen");
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::recomecar:
            c.rotulo = m.recomecar();
            c.icone = QStringLiteral("replay");
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::saltarIntro:
            c.rotulo = m.saltarIntro();
            c.icone = QStringLiteral("fast_forward");
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::episodios:
            c.rotulo = m.episodios();
            c.icone = QStringLiteral("playlist_play");
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::bloqueioRotacao:
            c.rotulo = bloqueioRotacao_ ? m.desbloquearRotacao() : m.bloquearRotacao();
            c.icone = QStringLiteral("screen_rotation");
            // Handled here instead of through executarEntrada, because the flag that words this
            // row belongs to this class.
            c.acao = [eu] {
                if (eu)
                    eu->alternarBloqueioRotacao();
            };
            break;
        case EntradaMenuPlayer::recarregar:
            c.rotulo = m.recarregar();
            c.icone = QStringLiteral("refresh");
            c.acao = [eu] {
                // The action is a plain function and cannot await, so the coroutine is handed to
                // iniciarTarefa. The same holds for the other rows that open a sheet.
                if (eu)
                    iniciarTarefa(eu->recarregarStream());
            };
            break;
        case EntradaMenuPlayer::favorito: {
            const bool favorito = situacao_.canalFavorito();
            c.rotulo = m.favorito();
            c.icone = favorito ? QStringLiteral("star") : QStringLiteral("star_border");
            c.detalhe = favorito ? m.nosFavoritos() : m.adicionarAosFavoritos();
            c.acao = daTela(e);
            break;
        }
        case EntradaMenuPlayer::qualidade: {
            // The detail gives the resolution of the video being played, not the variant that was
            // picked; without one it just says automatic.
            const std::optional<QString> resolucao = info ? info->rotuloResolucao() : std::nullopt;
            c.rotulo = m.qualidade();
            c.icone = QStringLiteral("settings");
            c.detalhe = resolucao ? m.autoValor(*resolucao) : m.automatica();
            c.acao = [eu] {
                if (eu)
                    iniciarTarefa(eu->escolherQualidadeCanal());
            };
            break;
        }
        case EntradaMenuPlayer::audioLegendas:
            c.rotulo = m.audioELegendas();
            c.icone = QStringLiteral("closed_caption");
            // With no current audio track to name, the row says automatic. The lambda supplies the
            // wording for a track known only by its id.
            c.detalhe = rotuloFaixaAudioAtual(controlador(), m.estereo(), [&m](const QString &id) {
                            return m.faixa(id);
                        }).value_or(m.automatico());
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::informacao: {
            const std::optional<QString> codec = info ? info->rotuloCodecVideo() : std::nullopt;
            c.rotulo = m.informacoes();
            c.icone = QStringLiteral("info");
            // A codec that is missing and one that is empty both show a dash, so the row keeps its
            // second line.
            c.detalhe = codec && !codec->isEmpty() ? *codec : QStringLiteral("—");
            c.acao = daTela(e);
            break;
        }
        case EntradaMenuPlayer::aspeto:
            c.rotulo = m.ecra();
            c.icone = QStringLiteral("aspect_ratio");
            c.detalhe = situacao_.textoAspeto();
            c.acao = daTela(e);
            break;
        case EntradaMenuPlayer::velocidade:
            c.rotulo = m.velocidade();
            c.icone = QStringLiteral("speed");
            // Rate 1.0 is stored exactly, so the direct comparison picks the word for normal
            // speed; other rates show their number.
            c.detalhe = velocidade_ == 1.0 ? m.normal() : rotuloVelocidade(velocidade_);
            c.acao = [eu] {
                if (eu)
                    iniciarTarefa(eu->escolherVelocidade());
            };
            break;
        case EntradaMenuPlayer::fonte:
            c.rotulo = m.fonteRotulo();
            c.icone = QStringLiteral("dns");
            // Sources are counted from zero in the code and from one on screen: index 0 reads as
            // source 1.
            c.detalhe = m.fonte(indiceFonte() + 1);
            c.acao = [eu] {
                if (eu)
                    iniciarTarefa(eu->escolherFonteTitulo());
            };
            break;
        case EntradaMenuPlayer::definicoes:
            c.rotulo = m.definicoesDoPlayer();
            c.icone = QStringLiteral("tune");
            // Without settings the row falls back to showing a 10 second step.
            c.detalhe = m.saltoS(definicoes() ? definicoes()->passoSeekSegundos() : 10);
            c.acao = [eu] {
                if (eu)
                    iniciarTarefa(eu->abrirMenuDefinicoes());
            };
            break;
        }
        r.append(std::move(c));
    }
    return r;
}

// Applies the chosen rate in four places: the menu's own value, the subtitle clock, the session's
// adjustments and the engine. Picking the current rate again is not filtered out and simply sets
// it once more.
QCoro::Task<> MenusPlayer::escolherVelocidade() {
    const AppLocalizations &m = textos();
    QList<OpcaoEscolha> opcoes;
    for (double v : velocidadesOferecidas()) {
        opcoes << opcao(v, v == 1.0 ? m.normal1x() : rotuloVelocidade(v), QStringLiteral("speed"));
    }
    // The sheet can stay open while the screen is closed, so after the wait the members are
    // reached through this pointer and not through this.
    QPointer<MenusPlayer> eu(this);
    OpcoesFolha folha;
    folha.selecionado = velocidade_;
    auto pedido = mostrarFolha(opcoes, m.velocidade(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    // The order matters: eu is tested first because libertado is read through it. An empty answer
    // means the sheet was closed without a choice.
    if (!eu || eu->libertado() || !escolha) {
        co_return;
    }
    const double v = escolha->toDouble();
    eu->velocidade_ = v;
    Q_EMIT eu->mudou();
    // The subtitle clock goes on from where it is at the new rate, without
    // waiting for the engine's next report.
    if (RelogioLegendas *r = eu->situacao_.relogioLegendas();
        r && r->temDocumento()) {
        // The clock is given back its own position, so only the rate changes and the text on
        // screen does not jump.
        r->reportar(eu->atual().estado == EstadoPlayer::aTocar, r->posicao(), v);
    }
    if (AjustesSessaoPlayer *ajustes = eu->servicos().ajustes) {
        ajustes->definirVelocidade(v);
    }
    // The engine comes last because this wait may outlive the object; nothing after it touches eu.
    if (QPointer<ControladorPlayer> c = eu->controlador()) {
        co_await c->definirVelocidade(v);
    }
}

// Lets the viewer change the source of a film. Anything else, or a film with fewer than two
// sources, gets a one-row sheet that only informs, and its answer is ignored.
QCoro::Task<> MenusPlayer::escolherFonteTitulo() {
    const AppLocalizations &m = textos();
    QPointer<MenusPlayer> eu(this);
    const TituloPtr t = titulo();
    const QStringList fontes = t ? t->fontesUrl.textos() : QStringList();
    if (tipo() != TipoReproducao::filme || fontes.size() < 2) {
        OpcoesFolha folha;
        folha.subtitulo = m.esteTituloSoTemUmaFonte();
        folha.selecionado = 0;
        auto pedido = mostrarFolha({opcao(0, m.fonteUnica(), QStringLiteral("dns"))}, m.fonteRotulo(), folha);
        co_await pedido;
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    const QStringList rotulos = t->fontesRotulos;
    for (qsizetype i = 0; i < fontes.size(); ++i) {
        // The labels may be fewer than the sources, or blank. With three sources and the labels
        // "A" and "", the rows read "A", source 2 and source 3.
        const QString rotulo =
            i < rotulos.size() && !rotulos[i].isEmpty() ? rotulos[i] : m.fonte(static_cast<int>(i + 1));
        opcoes << opcao(static_cast<int>(i), rotulo, QStringLiteral("dns"));
    }
    OpcoesFolha folha;
    folha.selecionado = indiceFonte();
    auto pedido = mostrarFolha(opcoes, m.fonteRotulo(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    // Choosing the source already in use stops here, so playback is not interrupted by a needless
    // reopening.
    if (!eu || eu->libertado() || !escolha || escolha->toInt() == eu->indiceFonte()) {
        co_return;
    }
    // The index has to change before the stream is reopened, so that the reopening finds the new
    // source. The current position is passed along so the film goes on from the same place.
    eu->acoes_.escolherIndiceFonte(escolha->toInt());
    Q_EMIT eu->mudou();
    co_await eu->reabrir(false, eu->atual().posicao);
}

// Offers the variants of the channel being played. Without a channel, or with fewer than two
// variants, it shows a single "auto" row that only informs.
QCoro::Task<> MenusPlayer::escolherQualidadeCanal() {
    const AppLocalizations &m = textos();
    QPointer<MenusPlayer> eu(this);
    const CanalPtr canal = this->canal();
    if (!eCanal() || !canal || canal->variantes.size() < 2) {
        OpcoesFolha folha;
        folha.subtitulo = m.aFonteAtualNaoOfereceVariantes();
        folha.selecionado = QStringLiteral("auto");
        auto pedido = mostrarFolha({opcao(QStringLiteral("auto"), m.automatica(), QStringLiteral("hd"))},
                                   m.qualidade(), folha);
        co_await pedido;
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    for (const VarianteCanal &v : canal->variantes) {
        // The variant's address is the row's value, so the answer can be compared with the current
        // address and passed straight to escolherVariante. The server, when known, is the second
        // line.
        opcoes << opcao(v.url.texto(), v.qualidade.value_or(m.automatica()), QStringLiteral("hd"),
                        v.servidor ? std::optional(m.servidor(QString::number(*v.servidor))) : std::nullopt);
    }
    // Until a variant has been chosen, the channel's own address counts as current, and the row
    // carrying that address is the one marked.
    const QString atual =
        situacao_.varianteEscolhida().value_or(canal->url);
    OpcoesFolha folha;
    folha.subtitulo = canal->name;
    folha.selecionado = atual;
    auto pedido = mostrarFolha(opcoes, m.qualidade(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    if (!eu || eu->libertado() || !escolha || escolha->toString() == atual) {
        co_return;
    }
    // A variant chosen by hand: the fallback may try every other one again.
    eu->acoes_.escolherVariante(escolha->toString());
    Q_EMIT eu->mudou();
    co_await eu->reabrir(false, Duracao(0));
}

// A channel is live and is reopened with no start position; a film or an episode goes on from
// where it was.
QCoro::Task<> MenusPlayer::recarregarStream() {
    if (eCanal()) {
        co_await reabrir(false, std::nullopt);
    } else {
        co_await reabrir(false, atual().posicao);
    }
}

// The flag changes the wording of the rotation row the next time entradasMenuOpcoes runs, which is
// why mudou is emitted.
void MenusPlayer::alternarBloqueioRotacao() {
    bloqueioRotacao_ = !bloqueioRotacao_;
    Q_EMIT mudou();
    // This build runs on desktops only: there is no orientation to ask the platform for.
    acoes_.reiniciarTemporizadorControlos();
}

// Works in two steps: the first sheet lists the settings with their current values and answers
// with a setting's name; the second offers the values of that setting. The name then decides how
// the second answer is converted, stored and passed on.
QCoro::Task<> MenusPlayer::abrirMenuDefinicoes() {
    if (!definicoes()) {
        co_return;
    }
    const AppLocalizations &m = textos();
    QPointer<MenusPlayer> eu(this);
    // The settings are held weakly because two sheets are awaited, and d is tested again after
    // each of them.
    QPointer<Definicoes> d = definicoes();
    const QString reproducao = m.reproducao();
    const QString legendas = m.legendas();
    QList<OpcaoEscolha> menu;
    // Which settings are listed depends on whether a channel is playing and on whether the device
    // class is a desktop one.
    for (OpcaoMenuDefinicoes o : opcoesMenuDefinicoes(!eCanal(), eClasseDesktop(classe()))) {
        // This name is compared with the literals further down, so a setting whose name matches
        // none of them would be listed but end without a second sheet.
        const QString valor = nomeOpcaoMenuDefinicoes(o);
        switch (o) {
        case OpcaoMenuDefinicoes::seek:
            menu << opcao(valor, m.passoDoSalto(), QStringLiteral("fast_forward"),
                          rotularPassoSegundos(m, d->passoSeekSegundos()), reproducao);
            break;
        case OpcaoMenuDefinicoes::seekBarra:
            menu << opcao(valor, m.passoDaBarra(), QStringLiteral("linear_scale"),
                          rotularPassoSegundos(m, d->passoBarraSegundos()), reproducao);
            break;
        case OpcaoMenuDefinicoes::buffer:
            menu << opcao(valor, m.buffer(), QStringLiteral("speed"), rotuloPerfil(m, d->perfilBuffer()),
                          reproducao);
            break;
        case OpcaoMenuDefinicoes::qualidade:
            menu << opcao(valor, m.qualidade(), QStringLiteral("hd"),
                          rotuloQualidade(m, d->qualidadePreferida()), reproducao);
            break;
        case OpcaoMenuDefinicoes::tamanhoLegenda:
            menu << opcao(valor, m.tamanhoDaLegenda(), QStringLiteral("format_size"),
                          percentagem(d->tamanhoLegenda()), legendas);
            break;
        case OpcaoMenuDefinicoes::posicaoLegenda:
            menu << opcao(valor, m.posicaoDaLegenda(), QStringLiteral("vertical_align_bottom"),
                          rotuloPosicao(m, d->posicaoLegenda()), legendas);
            break;
        case OpcaoMenuDefinicoes::corLegenda:
            menu << opcao(valor, m.corDaLegenda(), QStringLiteral("format_color_text"),
                          rotuloCor(m, d->corLegenda()), legendas);
            break;
        case OpcaoMenuDefinicoes::fundoLegenda:
            menu << opcao(valor, m.fundoDaLegenda(), QStringLiteral("subtitles"),
                          rotuloFundo(m, d->fundoLegenda()), legendas);
            break;
        }
    }
    auto pedidoMenu = mostrarFolha(menu, m.definicoesDoPlayer());
    const std::optional<QVariant> escolhido = co_await pedidoMenu;
    // Closing the first sheet ends the whole flow before the second one is built.
    if (!eu || eu->libertado() || !escolhido || !d) {
        co_return;
    }
    const QString qual = escolhido->toString();
    QList<OpcaoEscolha> opcoes;
    QString titulo;
    OpcoesFolha folha;
    if (qual == QLatin1String("seek")) {
        titulo = m.passoDoSalto();
        // The step goes in as an int and is read back with toInt; the step now in use is marked
        // through folha.selecionado.
        for (int s : passosSeekOferecidos()) {
            opcoes << opcao(s, rotularPassoSegundos(m, s), QStringLiteral("fast_forward"));
        }
        folha.selecionado = d->passoSeekSegundos();
    } else if (qual == QLatin1String("seekBarra")) {
        titulo = m.passoDaBarra();
        for (int s : passosBarraOferecidos()) {
            opcoes << opcao(s, rotularPassoSegundos(m, s), QStringLiteral("linear_scale"));
        }
        folha.selecionado = d->passoBarraSegundos();
    } else if (qual == QLatin1String("buffer")) {
        titulo = m.buffer();
        folha.subtitulo = m.arranqueRapidoTrocaDeCanalMais();
        // Enumerations travel through the sheet as ints and are cast back when applied. Only real
        // enumerators are offered, so the cast cannot give a value the switches above do not know.
        opcoes << opcao(static_cast<int>(PerfilDef::automatico), rotuloPerfil(m, PerfilDef::automatico),
                        QStringLiteral("auto_mode"), m.perfilAutomaticoDescricao())
               << opcao(static_cast<int>(PerfilDef::rapido), rotuloPerfil(m, PerfilDef::rapido),
                        QStringLiteral("bolt"), m.perfilRapidoDescricao())
               << opcao(static_cast<int>(PerfilDef::estavel), rotuloPerfil(m, PerfilDef::estavel),
                        QStringLiteral("shield"), m.aguentaRedeIrregularArrancaMais());
        folha.selecionado = static_cast<int>(d->perfilBuffer());
    } else if (qual == QLatin1String("qualidade")) {
        titulo = m.qualidade();
        folha.subtitulo = m.qualidadePreferidaExplicacao();
        for (QualidadeDef q : {QualidadeDef::automatica, QualidadeDef::ate1080, QualidadeDef::ate720}) {
            opcoes << opcao(static_cast<int>(q), rotuloQualidade(m, q),
                            q == QualidadeDef::ate720 ? QStringLiteral("sd") : QStringLiteral("hd"));
        }
        folha.selecionado = static_cast<int>(d->qualidadePreferida());
    } else if (qual == QLatin1String("tamanhoLegenda")) {
        titulo = m.tamanhoDaLegenda();
        for (double t : tamanhosLegendaOferecidos()) {
            // Only the size 1.0 carries a second line, naming it as the normal one.
            opcoes << opcao(t, percentagem(t), QStringLiteral("format_size"),
                            t == 1.0 ? std::optional(m.normal()) : std::nullopt);
        }
        folha.selecionado = d->tamanhoLegenda();
    } else if (qual == QLatin1String("posicaoLegenda")) {
        titulo = m.posicaoDaLegenda();
        folha.subtitulo = m.sobeALegendaParaNaoTaparTarjasDe();
        for (double p : posicoesLegendaOferecidas()) {
            // The icon follows the height: 0.0 shows the bottom one, anything under 0.2 the centre
            // one, and 0.2 or more the top one. A position of 0.1 therefore gets the centre icon.
            opcoes << opcao(p, rotuloPosicao(m, p),
                            p == 0.0  ? QStringLiteral("vertical_align_bottom")
                            : p < 0.2 ? QStringLiteral("vertical_align_center")
                                      : QStringLiteral("vertical_align_top"));
        }
        folha.selecionado = d->posicaoLegenda();
    } else if (qual == QLatin1String("corLegenda")) {
        titulo = m.corDaLegenda();
        for (CorDef c : {CorDef::branca, CorDef::amarela}) {
            opcoes << opcao(static_cast<int>(c), rotuloCor(m, c), QStringLiteral("format_color_text"));
        }
        folha.selecionado = static_cast<int>(d->corLegenda());
    } else if (qual == QLatin1String("fundoLegenda")) {
        titulo = m.fundoDaLegenda();
        for (FundoDef f : {FundoDef::nenhum, FundoDef::semitransparente, FundoDef::preto}) {
            opcoes << opcao(static_cast<int>(f), rotuloFundo(m, f), QStringLiteral("subtitles"));
        }
        folha.selecionado = static_cast<int>(d->fundoLegenda());
    } else {
        // A name with no branch ends here, and the last else of the storing code below relies on
        // that.
        co_return;
    }
    auto pedido = mostrarFolha(opcoes, titulo, folha);
    const std::optional<QVariant> valor = co_await pedido;
    if (!eu || eu->libertado() || !valor || !d) {
        co_return;
    }
    // Asked for only now, since the engine may have changed while the sheets were open. When there
    // is none, the choice is still stored and only the call to the engine is skipped.
    QPointer<ControladorPlayer> c = eu->controlador();
    if (qual == QLatin1String("seek")) {
        // The two step settings are only stored; nothing is sent to the engine for them.
        d->definirPassoSeek(valor->toInt());
    } else if (qual == QLatin1String("seekBarra")) {
        d->definirPassoBarra(valor->toInt());
    } else if (qual == QLatin1String("buffer")) {
        const auto p = static_cast<PerfilDef>(valor->toInt());
        // Stored before the engine is told, so the setting is already in place whatever happens
        // during the wait.
        d->definirPerfilBuffer(p);
        if (c) {
            // Named first: GCC 12 mishandles temporaries inside a co_await expression.
            const QString nome = nomePerfil(p);
            auto definir = c->definirPerfilBuffer(nome);
            co_await std::move(definir);
        }
    } else if (qual == QLatin1String("qualidade")) {
        const auto q = static_cast<QualidadeDef>(valor->toInt());
        d->definirQualidadePreferida(q);
        if (c) {
            // The enumeration is turned into a height for the engine: ate1080 sends 1080 and
            // automatica sends 0.
            auto definir = c->definirAlturaMaxima(alturaDe(q));
            co_await std::move(definir);
        }
    } else {
        // What is left here is one of the four subtitle settings, and the final else takes
        // fundoLegenda for granted. A new setting needs its own branch in both chains, or its
        // value would be stored as a background.
        if (qual == QLatin1String("tamanhoLegenda")) {
            d->definirTamanhoLegenda(valor->toDouble());
        } else if (qual == QLatin1String("posicaoLegenda")) {
            d->definirPosicaoLegenda(valor->toDouble());
        } else if (qual == QLatin1String("corLegenda")) {
            d->definirCorLegenda(static_cast<CorDef>(valor->toInt()));
        } else {
            d->definirFundoLegenda(static_cast<FundoDef>(valor->toInt()));
        }
        if (eu) {
            // Called after any of the four subtitle settings, not just the position, so the change
            // is applied to the subtitles without reopening the stream.
            eu->acoes_.aplicarPosicaoLegendas(true);
        }
    }
    // Tested again because the waits on the engine above may have outlived this object. The signal
    // makes the rows show the new values.
    if (eu) {
        Q_EMIT eu->mudou();
    }
}

} // namespace zuna
