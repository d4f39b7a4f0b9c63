// The player's options menu, rebuilt from the screen's state on every draw,
// and the pickers it opens: speed, the film's source, the live variant, the
// playback and subtitle settings, reload, the aspect and the rotation lock
// (the episodes, audio and favourite pickers are in estado_ecra_player_faixas.cpp).
#include "ui/player/estado_ecra_player.h"

#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/rotulos_tempo.h"
#include "player/controlador_player.h"
#include "player/info_video.h"
#include "ui/kit/modais.h"

#include <cmath>

namespace zuna {

namespace {

using PerfilDef = Definicoes::PerfilBuffer;
using QualidadeDef = Definicoes::QualidadePreferida;
using CorDef = Definicoes::CorLegenda;
using FundoDef = Definicoes::FundoLegenda;

// Rounds instead of truncating, because 1.15 * 100 is slightly under 115 in floating point and
// would otherwise show as 114%.
QString percentagem(double fator) {
    return QString::number(std::lround(fator * 100)) + QLatin1Char('%');
}

// The translated label for the menu. The return after the switch covers a number cast to the enum
// that matches none of its values.
QString rotuloPerfil(const AppLocalizations &m, PerfilDef p) {
    switch (p) {
    case PerfilDef::automatico: return m.automatico();
    case PerfilDef::rapido: return m.arranqueRapido();
    case PerfilDef::estavel: return m.maisEstavel();
    }
    return m.automatico();
}

// The untranslated name handed to the controller, so it must not vary with the language as
// rotuloPerfil() does.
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

// Turns the preference into the number given to definirAlturaMaxima(): 720, 1080, or 0 for
// automatica.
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

QString rotuloPosicao(const AppLocalizations &m, double posicao) {
    // Zero is the normal position; others are shown as a rounded percentage, so 0.1 passes 10 to
    // the text.
    return posicao == 0.0 ? m.normal() : m.subida(std::lround(posicao * 100));
}

// Builds one sheet row. The value is what the sheet returns when the row is chosen, so its type
// must suit the conversion made by the caller. Rows of one section pass the same group text.
OpcaoEscolha opcao(QVariant valor, QString rotulo, QString icone, std::optional<QString> detalhe = std::nullopt,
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

ClasseAparelho EstadoEcraPlayer::classeAparelho() const {
    // A class set on the screen wins over the one detected for the device.
    return classe_.value_or(factosAparelho().classe);
}

// Gathers the facts from which entradasMenuPlayer() decides the entries, keeping that choice apart
// from the labels and actions built below.
ContextoMenuPlayer EstadoEcraPlayer::contextoMenu() const {
    ContextoMenuPlayer c;
    c.tipo = tipo_;
    c.classe = classeAparelho();
    // The type is tested first, so the next episode is looked up only while an episode plays.
    c.temEpisodioSeguinte = tipo_ == TipoReproducao::episodio && episodioSeguinte().has_value();
    c.tituloConhecido = titulo_ != nullptr;
    c.temIntro = sessao_.intro().has_value();
    c.canalConhecido = canal_ != nullptr;
    // An unknown title counts as having no sources.
    c.numeroFontes = titulo_ ? static_cast<int>(titulo_->fontesUrl.size()) : 0;
    return c;
}

QList<EstadoEcraPlayer::EntradaControlo> EstadoEcraPlayer::entradasMenuOpcoes() const {
    const AppLocalizations &m = *textos();
    // Building the menu is const but its actions change the screen, hence the cast. The QPointer
    // turns null when the screen is destroyed, so an action run late does nothing.
    QPointer<EstadoEcraPlayer> eu(const_cast<EstadoEcraPlayer *>(this));
    // Read once for the quality and information rows. Without a controller both use their fallback
    // text.
    const std::optional<InfoVideo> info = controlador_ ? controlador_->info() : std::nullopt;
    QList<EntradaControlo> r;
    // The order of the rows is the order of this list.
    for (EntradaMenuPlayer e : entradasMenuPlayer(contextoMenu())) {
        EntradaControlo c;
        c.primeiroNivel = eEntradaPrimeiroNivel(e);
        switch (e) {
        case EntradaMenuPlayer::alternarPausa: {
            // Only the playing state offers pause; loading, like the other states, offers play.
            const bool aTocar = atual_.estado == EstadoPlayer::aTocar;
            c.rotulo = aTocar ? m.pausa() : m.reproduzirPlayer();
            c.icone = aTocar ? QStringLiteral("pause") : QStringLiteral("play_arrow");
            // Each action captures only eu, never this call's locals, because it runs after the
            // function has returned.
            c.acao = [eu] { if (eu) eu->alternarPausa(); };
            break;
        }
        case EntradaMenuPlayer::proximoEpisodio:
            c.rotulo = m.episodioSeguinte();
            c.icone = QStringLiteral("skip_next");
            c.acao = [eu] { if (eu) eu->tocarProximoEpisodio(); };
            break;
        case EntradaMenuPlayer::ecraInteiro:
            c.rotulo = ecraInteiro() ? m.sairDoEcraInteiro() : m.ecraInteiro();
            c.icone = ecraInteiro() ? QStringLiteral("fullscreen_exit") : QStringLiteral("fullscreen");
            c.acao = [eu] { if (eu) eu->alternarEcraInteiro(); };
            break;
        case EntradaMenuPlayer::recomecar:
            c.rotulo = m.recomecar();
            c.icone = QStringLiteral("replay");
            // A plain callback cannot await, so iniciarTarefa() launches the coroutine. Starting
            // over is a seek to zero.
            c.acao = [eu] { if (eu) iniciarTarefa(eu->irParaPosicao(Duracao(0))); };
            break;
        case EntradaMenuPlayer::saltarIntro:
            c.rotulo = m.saltarIntro();
            c.icone = QStringLiteral("fast_forward");
            c.acao = [eu] { if (eu) iniciarTarefa(eu->sessao_.saltarIntro()); };
            break;
        case EntradaMenuPlayer::episodios:
            c.rotulo = m.episodios();
            c.icone = QStringLiteral("playlist_play");
            c.acao = [eu] { if (eu) iniciarTarefa(eu->escolherEpisodio()); };
            break;
        case EntradaMenuPlayer::bloqueioRotacao:
            c.rotulo = bloqueioRotacao_ ? m.desbloquearRotacao() : m.bloquearRotacao();
            c.icone = QStringLiteral("screen_rotation");
            c.acao = [eu] { if (eu) eu->alternarBloqueioRotacao(); };
            break;
        case EntradaMenuPlayer::recarregar:
            c.rotulo = m.recarregar();
            c.icone = QStringLiteral("refresh");
            c.acao = [eu] { if (eu) iniciarTarefa(eu->recarregarStream()); };
            break;
        case EntradaMenuPlayer::favorito: {
            const bool favorito = canalFavorito();
            c.rotulo = m.favorito();
            c.icone = favorito ? QStringLiteral("star") : QStringLiteral("star_border");
            c.detalhe = favorito ? m.nosFavoritos() : m.adicionarAosFavoritos();
            c.acao = [eu] { if (eu) eu->alternarFavoritoCanal(); };
            break;
        }
        case EntradaMenuPlayer::qualidade: {
            const std::optional<QString> resolucao = info ? info->rotuloResolucao() : std::nullopt;
            c.rotulo = m.qualidade();
            c.icone = QStringLiteral("settings");
            // A known resolution is shown inside the automatic label; otherwise the label stands
            // alone.
            c.detalhe = resolucao ? m.autoValor(*resolucao) : m.automatica();
            c.acao = [eu] { if (eu) iniciarTarefa(eu->escolherQualidadeCanal()); };
            break;
        }
        case EntradaMenuPlayer::audioLegendas:
            c.rotulo = m.audioELegendas();
            c.icone = QStringLiteral("closed_caption");
            // When the current audio track has no label the row says automatic. The lambda
            // supplies a translated name for a track known by its id.
            c.detalhe = rotuloFaixaAudioAtual(controlador_, m.estereo(), [&m](const QString &id) {
                            return m.faixa(id);
                        }).value_or(m.automatico());
            c.acao = [eu] { if (eu) iniciarTarefa(eu->legendas_.abrirMenuAudioLegendas()); };
            break;
        case EntradaMenuPlayer::informacao: {
            const std::optional<QString> codec = info ? info->rotuloCodecVideo() : std::nullopt;
            c.rotulo = m.informacoes();
            c.icone = QStringLiteral("info");
            // A dash stands for a codec that is unknown or has an empty label.
            c.detalhe = codec && !codec->isEmpty() ? *codec : QStringLiteral("—");
            c.acao = [eu] { if (eu) iniciarTarefa(eu->folhas_.mostrarInfoStream()); };
            break;
        }
        case EntradaMenuPlayer::aspeto:
            c.rotulo = m.ecra();
            c.icone = QStringLiteral("aspect_ratio");
            c.detalhe = textoAspeto();
            c.acao = [eu] { if (eu) eu->alternarAspeto(); };
            break;
        case EntradaMenuPlayer::velocidade:
            c.rotulo = m.velocidade();
            c.icone = QStringLiteral("speed");
            c.detalhe = velocidade_ == 1.0 ? m.normal() : InstantaneoQml::textoVelocidade(velocidade_);
            c.acao = [eu] { if (eu) iniciarTarefa(eu->escolherVelocidade()); };
            break;
        case EntradaMenuPlayer::fonte:
            c.rotulo = m.fonteRotulo();
            c.icone = QStringLiteral("dns");
            // Indexes start at 0 but people count from 1, so index 0 is shown as source 1.
            c.detalhe = m.fonte(indiceFonte() + 1);
            c.acao = [eu] { if (eu) iniciarTarefa(eu->escolherFonteTitulo()); };
            break;
        case EntradaMenuPlayer::definicoes:
            c.rotulo = m.definicoesDoPlayer();
            c.icone = QStringLiteral("tune");
            // Shows ten seconds while there are no settings to read.
            c.detalhe = m.saltoS(definicoes_ ? definicoes_->passoSeekSegundos() : 10);
            c.acao = [eu] { if (eu) iniciarTarefa(eu->abrirMenuDefinicoes()); };
            break;
        }
        r.append(std::move(c));
    }
    return r;
}

// Seeks in a film or episode. Live channels and a missing controller are ignored.
QCoro::Task<> EstadoEcraPlayer::irParaPosicao(Duracao posicao) {
    if (eCanal() || !controlador_) {
        co_return;
    }
    // Runs before the seek is awaited, so the subtitles are aligned to the target without waiting
    // for the engine.
    legendas_.ressincronizarLegenda(posicao);
    QPointer<ControladorPlayer> c = controlador_;
    co_await c->procurar(posicao);
}

QCoro::Task<> EstadoEcraPlayer::escolherVelocidade() {
    const AppLocalizations &m = *textos();
    QList<OpcaoEscolha> opcoes;
    for (double v : velocidadesOferecidas()) {
        opcoes << opcao(v, v == 1.0 ? m.normal1x() : InstantaneoQml::textoVelocidade(v), QStringLiteral("speed"));
    }
    QPointer<EstadoEcraPlayer> eu(this);
    OpcoesFolha folha;
    // Marks the current speed in the sheet. It must be a double, like the row values, to be
    // comparable with them.
    folha.selecionado = velocidade_;
    auto pedido = mostrarFolhaOpcoes(opcoes, m.velocidade(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    // The screen can be destroyed or released while the sheet is open. The pointer is tested first
    // because libertado_ cannot be read from a dead object; an empty result means nothing was
    // chosen.
    if (!eu || eu->libertado_ || !escolha) {
        co_return;
    }
    const double v = escolha->toDouble();
    // Stored before the engine is told, so the menu shows the new speed at once and the choice
    // holds even with no controller.
    eu->velocidade_ = v;
    eu->mudar();
    // The subtitle clock goes on from where it is at the new rate, without
    // waiting for the engine's next report.
    if (RelogioLegendas *r = eu->legendas_.relogio(); r->temDocumento()) {
        // Position stays the same; only the playing flag and the rate are reported.
        r->reportar(eu->atual_.estado == EstadoPlayer::aTocar, r->posicao(), v);
    }
    if (eu->ajustes_) {
        eu->ajustes_->definirVelocidade(v);
    }
    if (eu->controlador_) {
        // A local copy keeps the call independent of the screen's own member while the coroutine
        // waits.
        QPointer<ControladorPlayer> c = eu->controlador_;
        co_await c->definirVelocidade(v);
    }
}

QCoro::Task<> EstadoEcraPlayer::escolherFonteTitulo() {
    const AppLocalizations &m = *textos();
    QPointer<EstadoEcraPlayer> eu(this);
    const QStringList fontes = titulo_ ? titulo_->fontesUrl : QStringList();
    // A real choice needs a film with at least two sources. Other cases show a single row, whose
    // result is ignored, so the entry still responds and explains itself.
    if (tipo_ != TipoReproducao::filme || fontes.size() < 2) {
        OpcoesFolha folha;
        folha.subtitulo = m.esteTituloSoTemUmaFonte();
        folha.selecionado = 0;
        auto pedido = mostrarFolhaOpcoes({opcao(0, m.fonteUnica(), QStringLiteral("dns"))}, m.fonteRotulo(), folha);
        co_await pedido;
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    const QStringList rotulos = titulo_->fontesRotulos;
    for (qsizetype i = 0; i < fontes.size(); ++i) {
        // Labels may be fewer than sources, or blank. With three sources and the labels "HD" and
        // "", the rows read "HD", then the numbered names for 2 and 3.
        const QString rotulo = i < rotulos.size() && !rotulos[i].isEmpty() ? rotulos[i] : m.fonte(static_cast<int>(i + 1));
        opcoes << opcao(static_cast<int>(i), rotulo, QStringLiteral("dns"));
    }
    OpcoesFolha folha;
    folha.selecionado = indiceFonte();
    auto pedido = mostrarFolhaOpcoes(opcoes, m.fonteRotulo(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    // Choosing the source already in use ends here, which avoids reopening the stream for nothing.
    // The index is read again after the wait, not remembered from before it.
    if (!eu || eu->libertado_ || !escolha || escolha->toInt() == eu->indiceFonte()) {
        co_return;
    }
    // The new index is set before reopening, so the reopened stream can be taken from the chosen
    // source.
    eu->indiceFonte_ = escolha->toInt();
    eu->mudar();
    // Passes the current position so the film continues from the same place in the other source.
    co_await eu->reabrirStream(false, eu->atual_.posicao);
}

QCoro::Task<> EstadoEcraPlayer::escolherQualidadeCanal() {
    const AppLocalizations &m = *textos();
    QPointer<EstadoEcraPlayer> eu(this);
    // As with sources, fewer than two variants leads to an explanatory sheet with one row and no
    // effect.
    if (!eCanal() || !canal_ || canal_->variantes.size() < 2) {
        OpcoesFolha folha;
        folha.subtitulo = m.aFonteAtualNaoOfereceVariantes();
        folha.selecionado = QStringLiteral("auto");
        auto pedido =
            mostrarFolhaOpcoes({opcao(QStringLiteral("auto"), m.automatica(), QStringLiteral("hd"))}, m.qualidade(), folha);
        co_await pedido;
        co_return;
    }
    QList<OpcaoEscolha> opcoes;
    for (const VarianteCanal &v : canal_->variantes) {
        // The row's value is the variant's address, since labels can repeat: two variants without
        // a quality both read as automatic. The server number, when known, tells them apart.
        opcoes << opcao(v.url, v.qualidade.value_or(m.automatica()), QStringLiteral("hd"),
                        v.servidor ? std::optional(m.servidor(QString::number(*v.servidor))) : std::nullopt);
    }
    // Until a variant is picked, the channel's own address counts as current. The same string
    // marks the selected row and later detects an unchanged choice.
    const QString atual = supervisor_.varianteEscolhida().value_or(canal_->url);
    OpcoesFolha folha;
    folha.subtitulo = canal_->name;
    folha.selecionado = atual;
    auto pedido = mostrarFolhaOpcoes(opcoes, m.qualidade(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    if (!eu || eu->libertado_ || !escolha || escolha->toString() == atual) {
        co_return;
    }
    // A variant chosen by hand: the fallback may try every other one again.
    eu->supervisor_.escolherVariante(escolha->toString());
    eu->mudar();
    // Live playback has no position to carry over, so it starts from zero.
    co_await eu->reabrirStream(false, Duracao(0));
}

QCoro::Task<> EstadoEcraPlayer::recarregarStream() {
    // A channel reopens with the default arguments, while a film or episode passes its position so
    // that reloading does not lose the place.
    if (eCanal()) {
        co_await reabrirStream();
    } else {
        co_await reabrirStream(false, atual_.posicao);
    }
}

void EstadoEcraPlayer::alternarBloqueioRotacao() {
    // Flips the flag that the menu entry reads for its label; mudar() then has the label redrawn.
    bloqueioRotacao_ = !bloqueioRotacao_;
    mudar();
    // This build runs on desktops only: there is no orientation to ask the platform for.
    reiniciarTemporizadorControlos();
}

// Works in two sheets: the first picks a setting, the second its value, which is then stored and,
// where needed, applied to the running player. Leaving either sheet without a choice changes
// nothing.
QCoro::Task<> EstadoEcraPlayer::abrirMenuDefinicoes() {
    if (!definicoes_) {
        co_return;
    }
    const AppLocalizations &m = *textos();
    QPointer<EstadoEcraPlayer> eu(this);
    // Settings are tracked by a QPointer because they could be destroyed during a wait; d is
    // tested again after each sheet before it is used.
    QPointer<Definicoes> d = definicoes_;
    // These two texts are the section headings, and each row below passes one of them as its
    // group.
    const QString reproducao = m.reproducao();
    const QString legendas = m.legendas();
    QList<OpcaoEscolha> menu;
    // The rows depend on whether the content is on demand and on whether the device is a desktop.
    for (OpcaoMenuDefinicoes o : opcoesMenuDefinicoes(!eCanal(), eClasseDesktop(classeAparelho()))) {
        // This name comes back as the chosen value and is compared with the literals further down.
        // A new setting needs a matching branch in both the value sheet and the storing step.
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
            menu << opcao(valor, m.buffer(), QStringLiteral("speed"), rotuloPerfil(m, d->perfilBuffer()), reproducao);
            break;
        case OpcaoMenuDefinicoes::qualidade:
            menu << opcao(valor, m.qualidade(), QStringLiteral("hd"), rotuloQualidade(m, d->qualidadePreferida()),
                          reproducao);
            break;
        case OpcaoMenuDefinicoes::tamanhoLegenda:
            menu << opcao(valor, m.tamanhoDaLegenda(), QStringLiteral("format_size"), percentagem(d->tamanhoLegenda()),
                          legendas);
            break;
        case OpcaoMenuDefinicoes::posicaoLegenda:
            menu << opcao(valor, m.posicaoDaLegenda(), QStringLiteral("vertical_align_bottom"),
                          rotuloPosicao(m, d->posicaoLegenda()), legendas);
            break;
        case OpcaoMenuDefinicoes::corLegenda:
            menu << opcao(valor, m.corDaLegenda(), QStringLiteral("format_color_text"), rotuloCor(m, d->corLegenda()),
                          legendas);
            break;
        case OpcaoMenuDefinicoes::fundoLegenda:
            menu << opcao(valor, m.fundoDaLegenda(), QStringLiteral("subtitles"), rotuloFundo(m, d->fundoLegenda()),
                          legendas);
            break;
        }
    }
    auto pedidoMenu = mostrarFolhaOpcoes(menu, m.definicoesDoPlayer());
    const std::optional<QVariant> escolhido = co_await pedidoMenu;
    // Checks the screen before its released flag, and the settings before the value sheet reads
    // them.
    if (!eu || eu->libertado_ || !escolhido || !d) {
        co_return;
    }
    const QString qual = escolhido->toString();
    QList<OpcaoEscolha> opcoes;
    QString titulo;
    OpcoesFolha folha;
    if (qual == QLatin1String("seek")) {
        titulo = m.passoDoSalto();
        for (int s : passosSeekOferecidos()) {
            opcoes << opcao(s, rotularPassoSegundos(m, s), QStringLiteral("fast_forward"));
        }
        // The row values are ints, and so is the selection, which lets the current step be
        // matched.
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
        // Enums travel through the QVariant as ints and are cast back when the choice is stored.
        opcoes << opcao(static_cast<int>(PerfilDef::automatico), rotuloPerfil(m, PerfilDef::automatico),
                        QStringLiteral("auto_mode"), m.perfilAutomaticoDescricao())
               << opcao(static_cast<int>(PerfilDef::rapido), rotuloPerfil(m, PerfilDef::rapido), QStringLiteral("bolt"),
                        m.perfilRapidoDescricao())
               << opcao(static_cast<int>(PerfilDef::estavel), rotuloPerfil(m, PerfilDef::estavel),
                        QStringLiteral("shield"), m.aguentaRedeIrregularArrancaMais());
        folha.selecionado = static_cast<int>(d->perfilBuffer());
    } else if (qual == QLatin1String("qualidade")) {
        titulo = m.qualidade();
        folha.subtitulo = m.qualidadePreferidaExplicacao();
        for (QualidadeDef q : {QualidadeDef::automatica, QualidadeDef::ate1080, QualidadeDef::ate720}) {
            // Only the 720 limit takes the "sd" icon; the other two share "hd".
            opcoes << opcao(static_cast<int>(q), rotuloQualidade(m, q),
                            q == QualidadeDef::ate720 ? QStringLiteral("sd") : QStringLiteral("hd"));
        }
        folha.selecionado = static_cast<int>(d->qualidadePreferida());
    } else if (qual == QLatin1String("tamanhoLegenda")) {
        titulo = m.tamanhoDaLegenda();
        for (double t : tamanhosLegendaOferecidos()) {
            // Size 1.0 reads as 100% and is also marked as the normal one.
            opcoes << opcao(t, percentagem(t), QStringLiteral("format_size"),
                            t == 1.0 ? std::optional(m.normal()) : std::nullopt);
        }
        folha.selecionado = d->tamanhoLegenda();
    } else if (qual == QLatin1String("posicaoLegenda")) {
        titulo = m.posicaoDaLegenda();
        folha.subtitulo = m.sobeALegendaParaNaoTaparTarjasDe();
        for (double p : posicoesLegendaOferecidas()) {
            // The icon follows the height: 0 is the bottom, values below 0.2 such as 0.1 the
            // centre, and 0.2 or more the top.
            opcoes << opcao(p, rotuloPosicao(m, p),
                            p == 0.0    ? QStringLiteral("vertical_align_bottom")
                            : p < 0.2   ? QStringLiteral("vertical_align_center")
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
        // A name that matches no branch ends here, so an empty second sheet is never opened.
        co_return;
    }
    auto pedido = mostrarFolhaOpcoes(opcoes, titulo, folha);
    const std::optional<QVariant> valor = co_await pedido;
    // The second wait needs the same checks as the first, because the screen or settings may have
    // gone meanwhile.
    if (!eu || eu->libertado_ || !valor || !d) {
        co_return;
    }
    // Copied so the branches below need not go through the screen. It may be null, in which case
    // the setting is still stored.
    QPointer<ControladorPlayer> c = eu->controlador_;
    if (qual == QLatin1String("seek")) {
        d->definirPassoSeek(valor->toInt());
    } else if (qual == QLatin1String("seekBarra")) {
        d->definirPassoBarra(valor->toInt());
    } else if (qual == QLatin1String("buffer")) {
        const auto p = static_cast<PerfilDef>(valor->toInt());
        // Stored before the await, so the preference is kept even if the screen goes away while
        // the engine is applying it.
        d->definirPerfilBuffer(p);
        if (c) {
            // Named first: GCC 12 mishandles temporaries inside a co_await expression.
            const QString nome = nomePerfil(p);
            // Takes the untranslated name; the local string stays alive in the coroutine until the
            // task has finished.
            auto definir = c->definirPerfilBuffer(nome);
            co_await std::move(definir);
        }
    } else if (qual == QLatin1String("qualidade")) {
        const auto q = static_cast<QualidadeDef>(valor->toInt());
        d->definirQualidadePreferida(q);
        if (c) {
            // Converts the preference to a height first: ate1080 sends 1080 and automatica sends
            // 0.
            auto definir = c->definirAlturaMaxima(alturaDe(q));
            co_await std::move(definir);
        }
    } else {
        // The four subtitle settings share this branch because they are followed by the same step.
        // The last else can only be fundoLegenda, as other names have already returned.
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
            // Runs after a change of size, colour or background too, not only of position.
            eu->aplicarPosicaoLegendas(true);
        }
    }
    // The buffer and quality branches may have waited on the engine, so the screen is tested once
    // more before its menu is redrawn.
    if (eu) {
        eu->mudar();
    }
}

} // namespace zuna
