// The process's one playback controller: turns the engine's reports into the
// player state machine, publishes every change as an immutable snapshot, and
// opens streams (HLS master fetch, variant choice by the quality cap, external
// audio renditions), tracks, subtitle style and buffer profiles. It decides;
// the engine behind `MotorPlayer` only executes.
#pragma once

#include "player/enderecos_player.h"
#include "player/leitor_hls_master.h"
#include "player/motor_player.h"
#include "player/tipos_player.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QThread;

namespace zuna {

class Conclusao;

inline constexpr auto agenteUtilizadorPlayer = "DiduZivo/1.0 (Windows)";
inline constexpr auto opcoesReligar =
    "reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=5";
inline constexpr qint64 tamanhoMaximoMestra = 2 * 1024 * 1024;
// Redirects the master playlist fetch follows, as web clients do by default.
inline constexpr int limiteRedirecionamentosMestra = 5;

// The path (without query), lower-cased, ends with ".m3u8" or ".m3u".
bool eEnderecoHls(const QUrl &endereco);
// Lowest variant when none fits the cap; otherwise the highest allowed (ties by bandwidth).
VarianteHls escolherVariante(const QList<VarianteHls> &variantes, int alturaMaxima);

// The three cache property values of a buffer profile, as written.
struct ValoresBuffer {
    QString cacheSegundos;
    QString esperaPausa;
    QString demuxerMaxBytes;
};
ValoresBuffer valoresBuffer(const QString &perfil, bool aoVivo);

// The renditions of `mestra` in `variante`'s audio group, in playlist order.
QList<FaixaAlternativaHls> audiosDoGrupo(const ListaMestraHls &mestra, const VarianteHls &variante);
// The audio rendition a variant opens with: `escolhido` when it is one of
// `audios`, else the playlist's default, else the first; none without any.
std::optional<int> indiceAudioInicial(const QList<FaixaAlternativaHls> &audios, std::optional<int> escolhido);

// "#AARRGGBB" in upper case.
QString textoCorArgb(quint32 argb);

class ControladorPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *saidaVideo READ saidaVideo CONSTANT)

public:
    // `rede` is the HTTP client for the master playlist fetch, used on its own
    // thread (when null, one of its own on a thread of its own). Takes the engine.
    explicit ControladorPlayer(std::unique_ptr<MotorPlayer> motor, QNetworkAccessManager *rede = nullptr,
                               QObject *parent = nullptr);
    ~ControladorPlayer() override;

    // `endereco` as the list gave it: a "|Referer=…|User-Agent=…" after it
    // becomes the headers of this load's requests.
    QCoro::Task<> abrir(QUrl endereco, bool aoVivo, qint64 momentoCliqueMicros = 0,
                        std::optional<Duracao> inicio = std::nullopt);
    QCoro::Task<> reproduzir();
    QCoro::Task<> pausar();
    QCoro::Task<> parar();
    QCoro::Task<> procurar(Duracao posicao);
    QCoro::Task<> definirVolume(double nivel);
    QCoro::Task<> definirVelocidade(double taxa);
    // How the picture fits the view: contained at the stream's ratio, a forced
    // 16:9 or 4:3 box filled by the picture, or cropped to cover the view.
    QCoro::Task<> definirAspeto(Aspeto aspeto);
    QCoro::Task<> definirAlturaMaxima(int linhas);
    QCoro::Task<> definirPerfilBuffer(QString perfil);
    QCoro::Task<> aplicarEstiloLegendas(CorLegenda cor, FundoLegenda fundo, double posicao, double tamanho);
    QCoro::Task<> escolherAudio(std::optional<QString> id);
    QCoro::Task<> escolherLegenda(std::optional<QString> id);

    // One engine property as a string; failures are swallowed / read as none.
    QCoro::Task<> definirPropriedade(QString nome, QString valor);
    QCoro::Task<std::optional<QString>> lerPropriedade(QString nome);

    QList<FaixaMedia> faixasAudio() const { return faixasAudio_; }
    QList<FaixaMedia> faixasLegenda() const { return faixasLegenda_; }
    QList<FaixaVideo> faixasVideo() const { return faixasVideo_; }
    void aoMudarFaixas(std::function<void()> callback) { aoMudarFaixas_ = std::move(callback); }
    QString nomeMotor() const { return QStringLiteral("libmpv"); }

    EstadoPlayer estado() const { return estado_; }
    InstantaneoPlayer ultimoInstantaneo() const { return ultimo_; }
    std::optional<InfoVideo> info() const { return info_; }
    int alturaMaxima() const { return alturaMaxima_; }
    QString perfilBuffer() const { return perfilBuffer_; }
    bool aoVivo() const { return aoVivo_; }
    std::optional<ListaMestraHls> mestraHls() const { return mestraHls_; }
    std::optional<VarianteHls> varianteAtual() const { return varianteAtual_; }
    std::optional<int> indiceAudioHls() const { return indiceAudioHls_; }
    std::optional<int> indiceLegendaHls() const { return indiceLegendaHls_; }
    bool eNaoMestra(const QUrl &endereco) const { return naoMestras_.contains(endereco.toString()); }

    // The master variant the engine is decoding, told by the picture size it
    // reports (the engine knows no per-variant bit rate); none when no master
    // plays or no variant has that height.
    QCoro::Task<std::optional<VarianteHls>> varianteDescodificada();

    // The engine's video output, drawn by the video surface; null without one.
    QObject *saidaVideo() const;
    MotorPlayer *motor() const { return motor_.get(); }

Q_SIGNALS:
    // The snapshot stream: one emission per publication.
    void estados(const zuna::InstantaneoPlayer &instantaneo);
    // A playback begins (the user's click at `momentoCliqueMicros`, 0 when
    // unknown), its load goes to the engine, or playback stops.
    void aberturaIniciada(qint64 momentoCliqueMicros, bool aoVivo);
    void carregamentoPedido();
    void paragem();

private:
    void publicar();
    void publicarErro(TipoErroReproducao tipo, const QString &mensagem);
    void aoPosicao(double s);
    void aoDuracao(double s);
    void aoBuffer(double s);
    void aoReproduzir(bool aTocar);
    void aoConcluido(bool concluido);
    void aoCarregar(bool aCarregar);
    void aoReceberFaixas(const QList<FaixaMotor> &faixas);
    void aoErro(const QString &mensagem);

    QCoro::Task<> configurarMotor();
    QCoro::Task<> aplicarPerfilBuffer();
    QCoro::Task<> confirmarFim();
    QCoro::Task<> verificarDuracao();
    // The master playlist as read, and the load already sent for it, if any.
    struct MestraLida {
        std::optional<ListaMestraHls> mestra;
        std::optional<CargaDireta> enviada;
    };
    using DecisaoCarga = std::function<std::optional<CargaDireta>(const std::optional<ListaMestraHls> &)>;
    // What the open at `endereco` loads once its master playlist is read (its
    // chosen variant, or the address itself when it is no master), sent from
    // the reading's thread; none when the engine cannot take a load that way.
    DecisaoCarga decisaoCarga(const QUrl &endereco, std::optional<double> inicio);
    // `decidir` runs where the playlist is read, as soon as it is.
    QCoro::Task<MestraLida> obterMestraHls(QUrl endereco, DecisaoCarga decidir);
    // `enviada`: the load already sent, skipped when it is this variant's.
    QCoro::Task<> abrirVariante(VarianteHls variante, std::optional<double> inicio,
                                std::optional<CargaDireta> enviada = std::nullopt);
    QCoro::Task<> definirAudioExterno(std::optional<QUrl> uri);
    // An engine command whose refusal is skipped.
    QCoro::Task<> comandoIgnorandoRecusa(QStringList argumentos);
    QCoro::Task<> anexarFaixaExterna(QString tipo, FaixaAlternativaHls faixa);
    QCoro::Task<> reavaliarQualidade();
    QCoro::Task<> lerInfoVideo();
    QCoro::Task<> carregarNoMotor(QUrl endereco, std::optional<double> inicio);
    QList<FaixaAlternativaHls> audiosDaVariante() const;
    QList<FaixaAlternativaHls> legendasDaVariante() const;

    std::unique_ptr<MotorPlayer> motor_;
    std::unique_ptr<QThread> fioRede_;
    QNetworkAccessManager *rede_;
    std::shared_ptr<Conclusao> configurado_;

    EstadoPlayer estado_ = EstadoPlayer::parado;
    Duracao posicao_{0};
    Duracao duracao_{0};
    // A length is an estimate until the engine's stream says otherwise.
    bool duracaoEstimada_ = true;
    quint64 geracaoDuracao_ = 0;
    Duracao buffer_{0};
    bool aoVivo_ = false;
    std::optional<InfoVideo> info_;
    InstantaneoPlayer ultimo_;
    QList<FaixaMedia> faixasAudio_;
    QList<FaixaMedia> faixasLegenda_;
    QList<FaixaVideo> faixasVideo_;
    int alturaMaxima_ = 0;
    QString perfilBuffer_ = QStringLiteral("automatico");
    std::function<void()> aoMudarFaixas_;

    std::optional<QUrl> pedidoAtual_;
    CabecalhosPedido cabecalhos_;
    QStringList segredos_;
    quint64 geracaoPedido_ = 0;
    std::optional<ListaMestraHls> mestraHls_;
    std::optional<VarianteHls> varianteAtual_;
    std::optional<int> indiceAudioHls_;
    std::optional<int> indiceLegendaHls_;
    QSet<QString> naoMestras_;
    quint64 geracaoFim_ = 0;
    // Stopped by the user: the stopped file's last reports (its first frame,
    // its flags, its end or failure) change nothing until the next open.
    bool paragemPedida_ = false;
};

// The playback settings as plain values, read from the settings record by
// whoever applies them (the player screen at its start and after a reopen).
struct DefinicoesReproducao {
    PerfilBuffer perfilBuffer = PerfilBuffer::automatico;
    QualidadePreferida qualidade = QualidadePreferida::automatica;
    CorLegenda corLegenda = CorLegenda::branca;
    FundoLegenda fundoLegenda = FundoLegenda::nenhum;
    double posicaoLegenda = 0.0; // above the bottom, fraction of the view
    double tamanhoLegenda = 1.0;
};

// Subtitle style (the position raised by `alturaControlos`, a fraction of the
// view), then the quality cap, then the buffer profile.
QCoro::Task<> aplicarDefinicoesReproducao(ControladorPlayer *player, DefinicoesReproducao definicoes,
                                          double alturaControlos = 0.0);

// The label of the audio track playing on `player`: its default track, else
// its first; none without a player or without audio tracks.
std::optional<QString> rotuloFaixaAudioAtual(const ControladorPlayer *player, const QString &textoEstereo,
                                             const std::function<QString(const QString &)> &textoFaixa);

} // namespace zuna
