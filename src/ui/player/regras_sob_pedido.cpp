/*
 * Works out the on-demand rules: progress and resuming, when a title counts as seen, when to offer
 * a skip or the next episode, and also the player's menus, picture aspects and touch gestures. The
 * functions keep no state; what must be remembered, such as an offer already used, comes in as an
 * argument. The watched checks reach the caller's records through callbacks. Durations are tested
 * before any division, so an unknown length gives none or false.
 */
#include "ui/player/regras_sob_pedido.h"

#include <algorithm>
#include <cmath>

namespace zuna {

namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;
} // namespace

std::optional<double> fracaoReproduzida(Duracao posicao, Duracao duracao) {
    const qint64 d = duration_cast<milliseconds>(duracao).count();
    // The test runs on whole milliseconds, the same value that divides below, so a duration under
    // 1 ms also counts as unknown.
    if (d <= 0) {
        return std::nullopt;
    }
    const qint64 p = duration_cast<milliseconds>(posicao).count();
    // A position before the start or past the end is held to 0 or 1, since engines can report
    // slightly outside the title.
    return std::clamp(static_cast<double>(p) / static_cast<double>(d), 0.0, 1.0);
}

std::optional<Duracao> posicaoRetomar(double fracao, Duracao duracao) {
    // Both limits are exclusive: a title barely begun or nearly over starts afresh. Writing the
    // range as a negated "inside" test also rejects NaN, for which each comparison is false. For a
    // two-hour title, 0.5 resumes at one hour and 0.95 gives none.
    if (duracao.count() <= 0 || !(fracao > 0.02 && fracao < 0.95)) {
        return std::nullopt;
    }
    return Duracao(std::llround(static_cast<double>(duracao.count()) * fracao));
}

bool atingiuVisto(Duracao posicao, Duracao duracao) {
    const qint64 d = duration_cast<milliseconds>(duracao).count();
    if (d <= 0) {
        return false;
    }
    // Unlike fracaoReproduzida, the ratio isn't clamped; a position past the end is simply above
    // the threshold.
    return static_cast<double>(duration_cast<milliseconds>(posicao).count()) / static_cast<double>(d) >= limiarVisto;
}

// Keeps a series from looking finished when just one of its episodes is. At 0.95 or more, with a
// next episode and the series not up to date, the result drops to 0.01, which posicaoRetomar
// treats as nothing to resume.
double fracaoDaSerie(double fracao, bool episodioConhecido, bool temSeguinte, const std::function<bool()> &serieEmDia) {
    if (fracao < 0.95 || !episodioConhecido || !temSeguinte) {
        return fracao;
    }
    // The callback is asked last, after the cheap tests, and an empty one counts as not up to
    // date.
    return serieEmDia && serieEmDia() ? fracao : 0.01;
}

// Up to date means that everything from the first seen episode onwards is seen, so a viewer may
// join late. Of four episodes, seeing 3 and 4 passes, while seeing 2 and 4 fails on 3. The answer
// depends on the seasons and episodes arriving in viewing order.
bool verificarSerieEmDia(const TemporadasSerie &temporadas, const std::function<bool(const QString &)> &visto) {
    QList<Episodio> episodios;
    for (const Temporada &t : temporadas.temporadas) {
        // Season 0 is left out so that its unseen episodes don't hold the series back; it counts
        // just when the other seasons have no episodes.
        if (t.numero != 0) {
            episodios += t.episodios;
        }
    }
    if (episodios.isEmpty()) {
        episodios = temporadas.todosEpisodios();
    }
    const auto primeiro =
        std::find_if(episodios.cbegin(), episodios.cend(), [&](const Episodio &e) { return visto(e.chave); });
    // Nothing seen must be false; all_of over an empty range would answer true.
    if (primeiro == episodios.cend()) {
        return false;
    }
    return std::all_of(primeiro, episodios.cend(), [&](const Episodio &e) { return visto(e.chave); });
}

QString chaveEpisodioFechado(const Episodio &episodio) {
    // The numbers aren't padded: season 1, episode 5 gives "T1E5".
    return QStringLiteral("T%1E%2").arg(episodio.temporada).arg(episodio.numero);
}

bool creditosNaSegundaMetade(Duracao creditos, Duracao duracao) {
    if (duracao.count() <= 0) {
        return false;
    }
    const Duracao metade(std::llround(static_cast<double>(duracao.count()) * 0.5));
    // A marker in the first half, or at or past the end, isn't believed. For a 60-minute title,
    // 30:00 is accepted and 60:00 is not.
    return creditos >= metade && creditos < duracao;
}

bool deveMostrarProximoEpisodio(Duracao duracao, std::optional<Duracao> creditos, Duracao posicao) {
    // At or past the end there is nothing left to offer during, so the answer is false there too.
    if (duracao.count() <= 0 || (duracao - posicao).count() <= 0) {
        return false;
    }
    if (creditos && creditosNaSegundaMetade(*creditos, duracao)) {
        // The card appears at the credits but no later than 20 s before the end. In a 60-minute
        // episode, credits at 59:50 still show it from 59:40.
        return posicao >= std::min(*creditos, duracao - Duracao(seconds(20)));
    }
    // Without a believable marker the last 90 s serve, so a 60-minute episode shows the card from
    // 58:30.
    return duracao - posicao <= Duracao(seconds(90));
}

std::optional<int> episodiosRestantesNaTemporada(const TemporadasSerie &temporadas, const Episodio &episodio) {
    for (const Temporada &t : temporadas.temporadas) {
        if (t.numero != episodio.temporada) {
            continue;
        }
        for (qsizetype i = 0; i < t.episodios.size(); ++i) {
            if (t.episodios[i].numero == episodio.numero) {
                // The count goes by place in the list, not by episode number. With ten episodes,
                // the seventh gives 3 and the sixth gives none; the last gives 0, which is a real
                // answer and differs from none.
                const int restantes = static_cast<int>(t.episodios.size() - i - 1);
                return restantes <= 3 ? std::optional(restantes) : std::nullopt;
            }
        }
        // The search ends with the first season of that number, even if the episode isn't in it.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OfertaSalto> escolherOfertaSalto(bool aTocarOuEmPausa, const std::optional<SegmentoSalto> &intro,
                                               bool introUsada, Duracao posicao,
                                               const std::optional<SegmentoSalto> &resumo, bool resumoUsado) {
    if (!aTocarOuEmPausa) {
        return std::nullopt;
    }
    // The intro is tested first and wins where both segments cover the position. A used intro is
    // passed over, which lets the summary be offered. The offer carries the segment's end as the
    // place to jump to.
    if (!introUsada && intro && intro->ativoEm(posicao)) {
        return OfertaSalto{TipoSalto::intro, Duracao(intro->fim)};
    }
    if (!resumoUsado && resumo && resumo->ativoEm(posicao)) {
        return OfertaSalto{TipoSalto::resumo, Duracao(resumo->fim)};
    }
    return std::nullopt;
}

QString nomeEntradaMenuPlayer(EntradaMenuPlayer entrada) {
    switch (entrada) {
    case EntradaMenuPlayer::alternarPausa: return QStringLiteral("alternarPausa");
    case EntradaMenuPlayer::proximoEpisodio: return QStringLiteral("proximoEpisodio");
    case EntradaMenuPlayer::ecraInteiro: return QStringLiteral("ecraInteiro");
    case EntradaMenuPlayer::recomecar: return QStringLiteral("recomecar");
    case EntradaMenuPlayer::saltarIntro: return QStringLiteral("saltarIntro");
    case EntradaMenuPlayer::episodios: return QStringLiteral("episodios");
    case EntradaMenuPlayer::bloqueioRotacao: return QStringLiteral("bloqueioRotacao");
    case EntradaMenuPlayer::recarregar: return QStringLiteral("recarregar");
    case EntradaMenuPlayer::favorito: return QStringLiteral("favorito");
    case EntradaMenuPlayer::qualidade: return QStringLiteral("qualidade");
    case EntradaMenuPlayer::audioLegendas: return QStringLiteral("audioLegendas");
    case EntradaMenuPlayer::aspeto: return QStringLiteral("aspeto");
    case EntradaMenuPlayer::velocidade: return QStringLiteral("velocidade");
    case EntradaMenuPlayer::fonte: return QStringLiteral("fonte");
    case EntradaMenuPlayer::definicoes: return QStringLiteral("definicoes");
    case EntradaMenuPlayer::informacao: return QStringLiteral("informacao");
    }
    return {};
}

// Every class other than phone and tablet counts as desktop, including one added later.
bool eClasseDesktop(ClasseAparelho classe) {
    return classe != ClasseAparelho::telemovel && classe != ClasseAparelho::tablet;
}

// The order of appending is the order of the list. An entry is left out when it can't apply, so
// callers need not filter the result again.
QList<EntradaMenuPlayer> entradasMenuPlayer(const ContextoMenuPlayer &c) {
    using E = EntradaMenuPlayer;
    const bool sobPedido = c.tipo != TipoReproducao::canal;
    const bool episodio = c.tipo == TipoReproducao::episodio;
    QList<E> r;
    if (sobPedido) {
        if (eClasseDesktop(c.classe)) {
            r << E::alternarPausa;
        }
        if (episodio && c.temEpisodioSeguinte) {
            r << E::proximoEpisodio;
        }
        r << E::ecraInteiro << E::recomecar;
        // The intro entry needs both a known title and a known intro; a film never gets it.
        if (episodio && c.tituloConhecido && c.temIntro) {
            r << E::saltarIntro;
        }
        if (episodio) {
            r << E::episodios;
        }
        if (c.classe == ClasseAparelho::telemovel) {
            r << E::bloqueioRotacao;
        }
    } else {
        r << E::recarregar;
        if (c.canalConhecido) {
            r << E::favorito;
        }
    }
    r << E::qualidade << E::audioLegendas << E::aspeto;
    if (sobPedido) {
        r << E::velocidade;
    }
    // Choosing a source makes sense just for a film with at least two of them.
    if (c.tipo == TipoReproducao::filme && c.numeroFontes > 1) {
        r << E::fonte;
    }
    r << E::definicoes << E::informacao;
    return r;
}

// These are the entries the on-demand branch of entradasMenuPlayer adds before the shared ones, so
// a channel's menu has none at this level. A new entry there needs a decision here as well.
bool eEntradaPrimeiroNivel(EntradaMenuPlayer e) {
    using E = EntradaMenuPlayer;
    return e == E::alternarPausa || e == E::proximoEpisodio || e == E::ecraInteiro || e == E::recomecar ||
           e == E::saltarIntro || e == E::episodios || e == E::bloqueioRotacao;
}

QString nomeOpcaoMenuDefinicoes(OpcaoMenuDefinicoes opcao) {
    switch (opcao) {
    case OpcaoMenuDefinicoes::seek: return QStringLiteral("seek");
    case OpcaoMenuDefinicoes::seekBarra: return QStringLiteral("seekBarra");
    case OpcaoMenuDefinicoes::buffer: return QStringLiteral("buffer");
    case OpcaoMenuDefinicoes::qualidade: return QStringLiteral("qualidade");
    case OpcaoMenuDefinicoes::tamanhoLegenda: return QStringLiteral("tamanhoLegenda");
    case OpcaoMenuDefinicoes::posicaoLegenda: return QStringLiteral("posicaoLegenda");
    case OpcaoMenuDefinicoes::corLegenda: return QStringLiteral("corLegenda");
    case OpcaoMenuDefinicoes::fundoLegenda: return QStringLiteral("fundoLegenda");
    }
    return {};
}

// Seek steps are left out for a channel, and the bar's step is offered on desktop classes alone;
// the rest applies to both kinds.
QList<OpcaoMenuDefinicoes> opcoesMenuDefinicoes(bool sobPedido, bool classeDesktop) {
    using O = OpcaoMenuDefinicoes;
    QList<O> r;
    if (sobPedido) {
        r << O::seek;
        if (classeDesktop) {
            r << O::seekBarra;
        }
    }
    r << O::buffer << O::qualidade << O::tamanhoLegenda << O::posicaoLegenda << O::corLegenda << O::fundoLegenda;
    return r;
}

QList<int> passosSeekOferecidos() {
    return {5, 10, 15, 30, 60};
}
QList<int> passosBarraOferecidos() {
    return {10, 30, 60, 120, 300, 600};
}
QList<double> velocidadesOferecidas() {
    return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}
QList<double> tamanhosLegendaOferecidos() {
    return {0.75, 1.0, 1.25, 1.5};
}
QList<double> posicoesLegendaOferecidas() {
    return {0.0, 0.08, 0.16, 0.25};
}

// The four aspects form a closed ring, so repeated presses return to automatico. A new value must
// be linked in, or the cycle never reaches it.
Aspeto aspetoSeguinte(Aspeto aspeto) {
    switch (aspeto) {
    case Aspeto::automatico: return Aspeto::dezasseisPorNove;
    case Aspeto::dezasseisPorNove: return Aspeto::quatroPorTres;
    case Aspeto::quatroPorTres: return Aspeto::preencher;
    case Aspeto::preencher: return Aspeto::automatico;
    }
    return Aspeto::automatico;
}

AjusteAspeto ajusteDoAspeto(Aspeto aspeto) {
    using M = AjusteAspeto::Modo;
    switch (aspeto) {
    case Aspeto::automatico: return {M::conter, std::nullopt};
    // The ratio is filled in for preencherRazao alone; the other modes carry none.
    case Aspeto::dezasseisPorNove: return {M::preencherRazao, 16.0 / 9.0};
    case Aspeto::quatroPorTres: return {M::preencherRazao, 4.0 / 3.0};
    case Aspeto::preencher: return {M::cobrir, std::nullopt};
    }
    return {};
}

BordaGesto bordaDoToque(double x, double largura) {
    // The left edge is tested first, so it wins if the area is so narrow that the two margins
    // overlap.
    if (x <= margemBordaGesto) {
        return BordaGesto::esquerda;
    }
    if (x >= largura - margemBordaGesto) {
        return BordaGesto::direita;
    }
    return BordaGesto::nenhuma;
}

// Distance or speed is enough, but it must point inwards from the edge where the drag began. From
// the left, 20 at a speed of 700 acts; a drag begun in the middle never does.
bool arrastoHorizontalAge(BordaGesto borda, double soma, double velocidade) {
    switch (borda) {
    case BordaGesto::esquerda: return soma >= 48 || velocidade > 600;
    case BordaGesto::direita: return soma <= -48 || velocidade < -600;
    case BordaGesto::nenhuma: return false;
    }
    return false;
}

int passoArrastoVertical(double soma, double velocidade) {
    // Negative values are upward in Qt's coordinates, so an upward drag steps +1. This test comes
    // first and settles mixed input: a sum of 100 with a speed of −1000 still gives 1.
    if (soma <= -80 || velocidade < -900) {
        return 1;
    }
    if (soma >= 80 || velocidade > 900) {
        return -1;
    }
    return 0;
}

int ladoDuploToque(double x, double largura) {
    // Without a width the thirds collapse to 0, and any positive x would count as the right side.
    if (largura <= 0) {
        return 0;
    }
    // The borders belong to the middle third: at a width of 900, 299 gives −1, 300 and 600 give 0,
    // and 601 gives 1.
    if (x < largura / 3.0) {
        return -1;
    }
    if (x > largura * 2.0 / 3.0) {
        return 1;
    }
    return 0;
}

} // namespace zuna
