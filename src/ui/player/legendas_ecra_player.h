// The player screen's subtitles: the audio and subtitles menu, the online
// search and its results sheet, a downloaded subtitle drawn by the screen's
// own overlay (restored from the cache when the title plays again), its
// delay, the tracks remembered per series, and the notices of those flows.
#pragma once

#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/relogio_legendas.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

namespace zuna {

class AgendaPrazos;
class AppLocalizations;
class ControladorPlayer;
class Definicoes;
class LegendasException;
class MemoriaFaixasSerie;
class ServicoLegendas;
struct PedidoLegenda;
struct ResultadoLegenda;

class Q_DECL_EXPORT LegendasEcraPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 avisoLegendaMs = 4000;
    static constexpr qint64 avisoLegendaLongoMs = 8000;
    // Where the online subtitle service comes from (default: the context's).
    using FonteServicoLegendas = std::function<QCoro::Task<ServicoLegendas *>()>;

    // What the subtitles read of the screen; the pointed values are the
    // screen's and outlive the part. Empty functions count as "none".
    struct Contexto {
        const ServicosPlayer *servicos = nullptr;
        // The route's episode id stands in while the episode record is not loaded yet.
        const ReproducaoAtual *reproducao = nullptr;
        const double *velocidade = nullptr;
        // The app's online subtitle service; none offers no online search.
        std::function<ServicoLegendas *()> servicoLegendas;
        // The subtitles' height is applied again (an attached one starts drawing).
        std::function<void()> aplicarPosicao;
    };

    LegendasEcraPlayer(AgendaPrazos &agenda, Contexto contexto, QObject *parent = nullptr);

    void definirServicoLegendas(FonteServicoLegendas fonte) { fonteServicoLegendas_ = std::move(fonte); }
    // The screen was left: the attached subtitle goes and nothing shows any more.
    void libertar();

    RelogioLegendas *relogio() const { return relogio_; }
    // The subtitle notice ("" for none).
    QString textoAviso() const { return textoAviso_.value_or(QString()); }
    static const QList<Duracao> &atrasosLegenda();
    QString textoAtraso(Duracao atraso) const;
    QCoro::Task<> escolherAtrasoLegenda();
    void anexarLegendaExterna(DocumentoLegendas documento, const QString &rotulo);
    void largarLegendaExterna();
    // A notice for 4 s (8 s over two lines), or until replaced when `persistente`.
    void mostrarAvisoLegenda(std::optional<QString> texto, bool persistente = false);
    QString textoErroLegendas(const LegendasException &erro) const;
    void lembrarFaixaSerie(std::optional<QString> id, bool legenda);
    // The engine listed its tracks: once per stream, the series' remembered
    // audio and subtitle (else the profile's default languages) are chosen.
    void aplicarFaixasLembradas();
    // Another stream opens: its tracks get the remembered ones again and, from
    // its start (not a reopen at a position), the online subtitle that was
    // for the stream before goes and the cached one is restored once it plays.
    void aoAbrirStream(bool doInicio);
    // The series' title id while an episode plays.
    std::optional<QString> idSerieAtual() const;
    // The episode's id, the film's title id; none for a channel.
    std::optional<QString> idConteudoAtual() const;
    // A seek: the attached subtitle jumps with it.
    void ressincronizarLegenda(Duracao posicao);
    // Every snapshot: the attached subtitle follows the playback; the first
    // one playing restores the title's online subtitle.
    void aoInstantaneo(const InstantaneoPlayer &instantaneo);
    // The audio and subtitles menu, its online search and results sheet.
    QCoro::Task<> abrirMenuAudioLegendas();
    QCoro::Task<ServicoLegendas *> obterServicoLegendas() const;
    QCoro::Task<> procurarLegendasOnline(ServicoLegendas *servico);
    QCoro::Task<> aplicarLegendaOnline(ServicoLegendas *servico, ResultadoLegenda resultado, bool guardada);
    std::optional<PedidoLegenda> pedidoLegenda() const;
    // The wanted subtitle language: the profile's default, else the interface's.
    QString linguaLegendaPretendida() const;
    bool semLegendaNaLingua() const;
    QCoro::Task<> restaurarLegendaOnline();
    std::optional<QString> detalheResultadoLegenda(const ResultadoLegenda &resultado, bool guardada) const;

Q_SIGNALS:
    void mudou();

private:
    const AppLocalizations *textos() const { return &c_.servicos->textos(); }
    ControladorPlayer *controlador() const;
    Definicoes *definicoes() const;
    MemoriaFaixasSerie *faixasSerie() const;
    bool eCanal() const { return c_.reproducao->tipo == TipoReproducao::canal; }

    AgendaPrazos &agenda_;
    Contexto c_;
    RelogioLegendas *relogio_ = nullptr;
    FonteServicoLegendas fonteServicoLegendas_;
    std::optional<QString> textoAviso_;
    bool libertado_ = false;
    bool faixasAplicadas_ = false;
    bool primeiroATocar_ = false;
    static constexpr int prazoAvisoLegenda = 100;
};

} // namespace zuna
