// Every user choice of the application: player, playback and subtitle
// preferences, guide refresh, hidden sources and categories, per-source refresh
// rules (device-wide, under "diduzivo.definicoes"), and the per-profile languages
// and home sections (under "diduzivo.<perfil>.preferencias").
#pragma once

#include "core/fila_gravacoes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

class ArmazemPreferencias;

// The home-section registry in its order, and the sections active by default
// (all but `filmes` and `series`).
const QStringList &seccoesHomeRegisto();
const QStringList &seccoesHomePredefinidas();
// A saved active list plus every registry section that is neither in it nor in
// the list known when it was saved, each placed right after its registry
// predecessor when that one is active, else at the end.
QStringList integrarSeccoesHomeNovas(const QStringList &guardadas,
                                     const std::optional<QStringList> &conhecidas);

// "<fonte>|<categoria>": one hidden category.
QString chaveCategoriaFonte(const QString &fonte, const QString &categoria);
// True for hidden-category keys of that source.
std::function<bool(const QString &)> pertenceAFonte(const QString &fonte);

class Definicoes : public QObject {
    Q_OBJECT
public:
    enum class ModoPlayer { interno, externo };
    Q_ENUM(ModoPlayer)
    enum class PerfilBuffer { automatico, rapido, estavel };
    Q_ENUM(PerfilBuffer)
    enum class QualidadePreferida { automatica, ate1080, ate720 };
    Q_ENUM(QualidadePreferida)
    enum class CorLegenda { branca, amarela };
    Q_ENUM(CorLegenda)
    enum class FundoLegenda { nenhum, semitransparente, preto };
    Q_ENUM(FundoLegenda)
    enum class IntervaloAtualizacao { manual, dias1, dias3, dias7, dias14 };
    Q_ENUM(IntervaloAtualizacao)
    enum class TipoCategoria { canal, filme, serie };
    Q_ENUM(TipoCategoria)

    Q_PROPERTY(ModoPlayer modoPlayer READ modoPlayer NOTIFY mudou)
    Q_PROPERTY(QString appExterno READ appExterno NOTIFY mudou)
    Q_PROPERTY(QString appExternoNome READ appExternoNome NOTIFY mudou)
    Q_PROPERTY(bool dadosDemo READ dadosDemo NOTIFY mudou)
    Q_PROPERTY(bool boasVindasVistas READ boasVindasVistas WRITE definirBoasVindasVistas NOTIFY mudou)
    Q_PROPERTY(bool watchNextAtivo READ watchNextAtivo WRITE definirWatchNextAtivo NOTIFY mudou)
    Q_PROPERTY(bool ecraInteiroAoReproduzir READ ecraInteiroAoReproduzir WRITE definirEcraInteiroAoReproduzir
                   NOTIFY mudou)
    Q_PROPERTY(int passoSeekSegundos READ passoSeekSegundos WRITE definirPassoSeek NOTIFY mudou)
    Q_PROPERTY(int passoBarraSegundos READ passoBarraSegundos WRITE definirPassoBarra NOTIFY mudou)
    Q_PROPERTY(int epgIntervaloHoras READ epgIntervaloHoras WRITE definirIntervaloGuia NOTIFY mudou)
    Q_PROPERTY(PerfilBuffer perfilBuffer READ perfilBuffer WRITE definirPerfilBuffer NOTIFY mudou)
    Q_PROPERTY(QualidadePreferida qualidadePreferida READ qualidadePreferida WRITE definirQualidadePreferida
                   NOTIFY mudou)
    Q_PROPERTY(double tamanhoLegenda READ tamanhoLegenda WRITE definirTamanhoLegenda NOTIFY mudou)
    Q_PROPERTY(double posicaoLegenda READ posicaoLegenda WRITE definirPosicaoLegenda NOTIFY mudou)
    Q_PROPERTY(CorLegenda corLegenda READ corLegenda WRITE definirCorLegenda NOTIFY mudou)
    Q_PROPERTY(FundoLegenda fundoLegenda READ fundoLegenda WRITE definirFundoLegenda NOTIFY mudou)
    Q_PROPERTY(QStringList seccoesHomeAtivas READ seccoesHomeAtivas NOTIFY mudou)
    // Empty when unset.
    Q_PROPERTY(QString idiomaLegendaPredefinido READ idiomaLegendaQml NOTIFY mudou)
    Q_PROPERTY(QString idiomaAudioPredefinido READ idiomaAudioQml NOTIFY mudou)
    Q_PROPERTY(int revisao READ revisao NOTIFY mudou)
    Q_PROPERTY(QString perfilAtual READ perfilAtual NOTIFY mudou)

    // `armazem` null: the process's store (ArmazemPreferencias::global()) at each use.
    explicit Definicoes(ArmazemPreferencias *armazem = nullptr, QObject *parent = nullptr);

    static constexpr auto chaveGlobal = "diduzivo.definicoes";
    static QString chavePreferencias(const QString &perfil);

    // Loading: once per object (a second call does nothing).
    QCoro::Task<> carregar(QString perfilAtual, QStringList todosPerfis);
    QCoro::Task<> lerGlobal();
    QCoro::Task<> migrarParaPerfis(QString perfilAtual, QStringList todosPerfis);
    void aplicarPreferenciasPerfil(const std::optional<QString> &texto);
    QCoro::Task<> mudarPerfil(QString perfil);

    // Queues one save; the per-profile part is captured now, the device part when it runs.
    QCoro::Task<> guardar();
    // Completes once every save queued so far has ended.
    QCoro::Task<> aguardarGravacoes() const { return fila_.aguardar(); }

    // Values.
    ModoPlayer modoPlayer() const { return modoPlayer_; }
    QString appExterno() const { return appExterno_; }
    QString appExternoNome() const { return appExternoNome_; }
    bool dadosDemo() const { return dadosDemo_; }
    bool boasVindasVistas() const { return boasVindasVistas_; }
    bool watchNextAtivo() const { return watchNextAtivo_; }
    bool ecraInteiroAoReproduzir() const { return ecraInteiroAoReproduzir_; }
    int passoSeekSegundos() const { return passoSeekSegundos_; }
    int passoBarraSegundos() const { return passoBarraSegundos_; }
    int epgIntervaloHoras() const { return epgIntervaloHoras_; }
    PerfilBuffer perfilBuffer() const { return perfilBuffer_; }
    QualidadePreferida qualidadePreferida() const { return qualidadePreferida_; }
    double tamanhoLegenda() const { return tamanhoLegenda_; }
    double posicaoLegenda() const { return posicaoLegenda_; }
    CorLegenda corLegenda() const { return corLegenda_; }
    FundoLegenda fundoLegenda() const { return fundoLegenda_; }
    QStringList categoriasEscondidas(TipoCategoria tipo) const;
    QDateTime categoriasAtualizadoEm() const { return categoriasAtualizadoEm_; }
    QStringList fontesEscondidas() const { return fontesEscondidas_; }
    QMap<QString, IntervaloAtualizacao> intervaloPorFonte() const { return intervaloPorFonte_; }
    QMap<QString, bool> atualizarAoIniciarPorFonte() const { return atualizarAoIniciarPorFonte_; }
    QMap<QString, QDateTime> ultimaAtualizacaoPorFonte() const { return ultimaAtualizacaoPorFonte_; }
    QMap<QString, QString> fontePorSerie() const { return fontePorSerie_; }
    std::optional<QString> idiomaLegendaPredefinido() const { return idiomaLegenda_; }
    std::optional<QString> idiomaAudioPredefinido() const { return idiomaAudio_; }
    QStringList seccoesHomeAtivas() const { return seccoesHomeAtivas_; }
    int revisao() const { return revisao_; }
    bool carregada() const { return carregada_; }
    QString perfilAtual() const { return perfilAtual_; }

    // Setters: change, notify, save.
    Q_INVOKABLE void definirPosicaoLegenda(double valor);
    Q_INVOKABLE void definirTamanhoLegenda(double valor);
    Q_INVOKABLE void definirFundoLegenda(FundoLegenda valor);
    Q_INVOKABLE void definirCorLegenda(CorLegenda valor);
    Q_INVOKABLE void definirQualidadePreferida(QualidadePreferida valor);
    Q_INVOKABLE void definirPerfilBuffer(PerfilBuffer valor);
    Q_INVOKABLE void definirPassoBarra(int segundos);
    Q_INVOKABLE void definirPassoSeek(int segundos);
    Q_INVOKABLE void definirWatchNextAtivo(bool valor);
    Q_INVOKABLE void definirEcraInteiroAoReproduzir(bool valor);
    Q_INVOKABLE void ativarDadosDemo();
    Q_INVOKABLE void definirBoasVindasVistas(bool valor);
    Q_INVOKABLE void definirIntervaloGuia(int horas);
    Q_INVOKABLE void definirFontePorSerie(const QString &serie, const QString &fonte);
    Q_INVOKABLE void definirFonteVisivel(const QString &fonte, bool visivel);
    // Saves without notifying.
    void marcarAtualizacaoFonte(const QString &fonte, const QDateTime &quando);
    void definirIdiomaAudio(const std::optional<QString> &idioma);
    void definirIdiomaLegenda(const std::optional<QString> &idioma);
    Q_INVOKABLE void definirIntervaloFonte(const QString &fonte, IntervaloAtualizacao intervalo);
    Q_INVOKABLE void alternarAtualizarAoIniciar(const QString &fonte);
    Q_INVOKABLE void ativarSeccaoHome(const QString &seccao);
    Q_INVOKABLE void moverSeccaoHome(const QString &seccao, int deslocamento);
    Q_INVOKABLE void reporSeccoesHome();
    // Hides a shown section, or shows a hidden one as the last shown.
    Q_INVOKABLE void alternarSeccaoHome(const QString &seccao);
    Q_INVOKABLE void alternarCategoria(TipoCategoria tipo, const QString &fonte, const QString &categoria);
    Q_INVOKABLE void esconderCategorias(TipoCategoria tipo, const QString &fonte,
                                        const QStringList &categorias);
    Q_INVOKABLE void mostrarCategoriasDaFonte(TipoCategoria tipo, const QString &fonte);

    // Queries.
    Q_INVOKABLE bool fonteVisivel(const QString &fonte) const { return !fontesEscondidas_.contains(fonte); }
    Q_INVOKABLE bool temFontesEscondidas() const { return !fontesEscondidas_.isEmpty(); }
    Q_INVOKABLE bool temCategoriasEscondidas(TipoCategoria tipo) const;
    Q_INVOKABLE bool categoriaVisivel(TipoCategoria tipo, const QString &fonte,
                                      const QString &categoria) const;
    std::optional<QString> fonteDaSerie(const QString &serie) const;
    std::optional<QDateTime> ultimaAtualizacaoDaFonte(const QString &fonte) const;
    Q_INVOKABLE IntervaloAtualizacao intervaloDaFonte(const QString &fonte) const;
    Q_INVOKABLE bool atualizarFonteAoIniciar(const QString &fonte) const;

    // Hidden categories received by cloud sync. Raises when a kind is not a list of
    // texts (nothing saved or notified then); text that is not a JSON object changes nothing.
    QCoro::Task<> aplicarCategoriasRemotas(QString json, QDateTime quando);
    // Sign-out: every per-source choice goes.
    void esquecerFontes();

    // The per-profile values (languages, sections, known sections) as stored.
    nlohmann::ordered_json mapaPerfil() const;
    // The stored JSON of each part, as a save would write it now.
    QString jsonGlobal() const;
    QString jsonPerfil() const;

    static QString nomeIntervalo(IntervaloAtualizacao intervalo);

Q_SIGNALS:
    void mudou();

private:
    ArmazemPreferencias &armazem() const;
    void notificarEGuardar();
    void marcarCategoriasAlteradas();
    QStringList &conjuntoCategorias(TipoCategoria tipo);
    void lerCampos(const nlohmann::json &objeto);
    static QCoro::Task<> escreverTudo(QPointer<Definicoes> eu, QPointer<ArmazemPreferencias> armazem,
                                      QString chavePerfil, QString textoPerfil);

    ArmazemPreferencias *armazem_;
    FilaGravacoes fila_;

    ModoPlayer modoPlayer_ = ModoPlayer::interno;
    QString appExterno_;
    QString appExternoNome_;
    bool dadosDemo_ = true;
    bool boasVindasVistas_ = false;
    bool watchNextAtivo_ = true;
    bool ecraInteiroAoReproduzir_ = true;
    int passoSeekSegundos_ = 10;
    int passoBarraSegundos_ = 30;
    int epgIntervaloHoras_ = 24;
    PerfilBuffer perfilBuffer_ = PerfilBuffer::automatico;
    QualidadePreferida qualidadePreferida_ = QualidadePreferida::automatica;
    double tamanhoLegenda_ = 1.0;
    double posicaoLegenda_ = 0.0;
    CorLegenda corLegenda_ = CorLegenda::branca;
    FundoLegenda fundoLegenda_ = FundoLegenda::nenhum;
    QStringList categoriasCanal_;
    QStringList categoriasFilme_;
    QStringList categoriasSerie_;
    QDateTime categoriasAtualizadoEm_;
    QStringList fontesEscondidas_;
    QMap<QString, IntervaloAtualizacao> intervaloPorFonte_;
    QMap<QString, bool> atualizarAoIniciarPorFonte_;
    QMap<QString, QDateTime> ultimaAtualizacaoPorFonte_;
    QMap<QString, QString> fontePorSerie_;

    std::optional<QString> idiomaLegenda_;
    std::optional<QString> idiomaAudio_;
    QStringList seccoesHomeAtivas_;

    int revisao_ = 0;
    bool carregada_ = false;
    QString perfilAtual_;

    QString idiomaLegendaQml() const { return idiomaLegenda_.value_or(QString()); }
    QString idiomaAudioQml() const { return idiomaAudio_.value_or(QString()); }
};

using ModoPlayer = Definicoes::ModoPlayer;
using PerfilBuffer = Definicoes::PerfilBuffer;
using QualidadePreferida = Definicoes::QualidadePreferida;
using CorLegenda = Definicoes::CorLegenda;
using FundoLegenda = Definicoes::FundoLegenda;
using IntervaloAtualizacao = Definicoes::IntervaloAtualizacao;

} // namespace zuna
