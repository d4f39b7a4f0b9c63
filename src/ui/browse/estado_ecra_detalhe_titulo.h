// The title page's state: the title looked up by id (or the missing-title
// screen), its facts, cast and related rows, the seasons of a series with the
// season chosen on arrival and the episodes of the selected one, the action
// buttons and what each does (play with the film source picker, the seen
// toggle across every episode, the trailer, the series source, another draw).
#pragma once

#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/pontuacao_recomendacoes.h"
#include "core/definicoes.h"
#include "player/gestor_player.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/navegacao/roteador.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "core/relogio.h"
#include "ui/browse/regras_detalhe.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "l10n/localizacoes_qml.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class GestorPlayer;
class HistoricoSorteio;
class ListaFavoritos;
class MensagensQml;
class ModeloTitulosLinha;
class ProgressoVisualizacao;
class Roteador;
class SinaisGosto;
struct AppLocalizations;

class Q_DECL_EXPORT EstadoEcraDetalheTitulo : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString idTitulo READ idTitulo WRITE definirIdTitulo NOTIFY mudou)
    // The page lays out compactly (phones and tablets): its episodes sheet is then a touch one.
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY compactoMudou)

    Q_PROPERTY(bool existe READ existe NOTIFY mudou)
    Q_PROPERTY(bool serie READ serie NOTIFY mudou)
    Q_PROPERTY(QString nome READ nome NOTIFY mudou)
    Q_PROPERTY(QString logo READ logo NOTIFY mudou)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY mudou)
    Q_PROPERTY(QString sinopse READ sinopse NOTIFY mudou)
    Q_PROPERTY(double classificacao READ classificacao NOTIFY mudou)
    // "★ " and the rating with one decimal in the language's number format, a rating of 0 too.
    Q_PROPERTY(QString textoClassificacao READ textoClassificacao NOTIFY mudou)
    // Year, country, seasons count or running time, episode count: the texts shown.
    Q_PROPERTY(QStringList factos READ factos NOTIFY mudou)
    Q_PROPERTY(QString rotuloIdade READ rotuloIdade NOTIFY mudou)
    Q_PROPERTY(QStringList generos READ generos NOTIFY mudou)
    // At most three: {nome, logo}.
    Q_PROPERTY(QVariantList plataformas READ plataformas NOTIFY mudou)
    Q_PROPERTY(bool detalhesCarregados READ detalhesCarregados NOTIFY mudou)
    // What the title line shows: "logo", "nome" (no logo, details in) or "vazia"
    // (no logo yet, details still on their way: an empty box of the logo's height).
    Q_PROPERTY(QString linhaTitulo READ linhaTitulo NOTIFY mudou)
    // {chave, nome, papel, imagem, iniciais, segue}.
    Q_PROPERTY(QVariantList elenco READ elenco NOTIFY mudou)
    Q_PROPERTY(QString nomeColecao READ nomeColecao NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *colecao READ colecaoModelo CONSTANT)
    Q_PROPERTY(QAbstractItemModel *recomendados READ recomendadosModelo CONSTANT)
    Q_PROPERTY(QAbstractItemModel *semelhantes READ semelhantesModelo CONSTANT)
    // The season numbers; the selected index (-1: no season shown).
    Q_PROPERTY(QVariantList temporadas READ temporadasQml NOTIFY mudou)
    Q_PROPERTY(int temporadaSelecionada READ temporadaSelecionada NOTIFY mudou)
    Q_PROPERTY(int episodioInicial READ episodioInicial NOTIFY mudou)
    Q_PROPERTY(bool variasTemporadas READ variasTemporadas NOTIFY mudou)
    // The selected season's episodes: {chave, numero, titulo, imagem, duracao, novo,
    // chaveNovidade, fracao, visto}.
    Q_PROPERTY(QVariantList episodios READ episodios NOTIFY mudou)
    // {tipo, estilo, icone, ativo, mostrarRotulo, chave (message key), episodio}.
    Q_PROPERTY(QVariantList acoes READ acoes NOTIFY mudou)
    Q_PROPERTY(double fracaoReproduzir READ fracaoReproduzir NOTIFY mudou)
    // The compact layout's actions: the big play button, and the round ones under it in their own order.
    Q_PROPERTY(QVariantMap acaoReproduzir READ acaoReproduzir NOTIFY mudou)
    Q_PROPERTY(QVariantList acoesRedondas READ acoesRedondasQml NOTIFY mudou)
    Q_PROPERTY(bool mostraTodosEpisodios READ mostraTodosEpisodios NOTIFY mudou)

public:
    using Abridor = std::function<bool(const QUrl &)>;

    explicit EstadoEcraDetalheTitulo(QObject *pai = nullptr);

    ~EstadoEcraDetalheTitulo() override;

    QString idTitulo() const { return id_; }
    void definirIdTitulo(const QString &id);
    ControladorCatalogo *catalogo() const { return catalogo_; }
    Definicoes *definicoes() const { return definicoes_; }
    ProgressoVisualizacao *progresso() const { return progresso_; }
    ListaFavoritos *favoritos() const { return favoritos_; }
    SinaisGosto *sinais() const { return sinais_; }
    HistoricoSorteio *sorteio() const { return sorteio_; }
    Roteador *roteador() const { return roteador_; }
    GestorPlayer *gestorPlayer() const { return gestorPlayer_; }
    bool compacto() const { return compacto_; }
    void definirCompacto(bool c);
    // What the episodes sheet is told about the device (compact pages open the touch sheet).
    std::optional<ClasseAparelho> classeFolhaEpisodios() const;
    void definirRelogio(const Relogio *relogio) { relogio_ = relogio ? relogio : &Relogio::sistema(); }
    void definirSorteador(SorteadorIndice s) { sorteador_ = std::move(s); }
    // What opens an outside address (the trailer); tests see what would open.
    static void definirAbridor(Abridor abridor);
    // The film source picker; tests answer it (default: the option sheet).
    using EscolhaFonte = std::function<QCoro::Task<std::optional<QVariant>>(QList<OpcaoEscolha>, QString, QVariant)>;
    void definirEscolhaFonte(EscolhaFonte e) { escolhaFonte_ = std::move(e); }
    // The episodes sheet; tests answer it (default: the grouped sheet).
    using EscolhaEpisodio = std::function<QCoro::Task<std::optional<QVariant>>(QList<GrupoFolha>, QVariant)>;
    void definirEscolhaEpisodio(EscolhaEpisodio e) { escolhaEpisodio_ = std::move(e); }

    TituloPtr titulo() const { return titulo_; }
    bool existe() const { return titulo_ != nullptr; }
    bool serie() const { return titulo_ && titulo_->tipo == TipoTitulo::serie; }
    QString nome() const;
    QString logo() const;
    QString backdrop() const;
    QString sinopse() const;
    double classificacao() const;
    QString textoClassificacao() const;
    QStringList factos() const;
    QString rotuloIdade() const;
    QStringList generos() const;
    QVariantList plataformas() const;
    bool detalhesCarregados() const { return detalhesCarregados_; }
    QString linhaTitulo() const;
    QVariantList elenco() const;
    QString nomeColecao() const;
    QAbstractItemModel *colecaoModelo() const;
    QAbstractItemModel *recomendadosModelo() const;
    QAbstractItemModel *semelhantesModelo() const;
    ModeloTitulosLinha *modeloColecao() const { return colecao_; }
    ModeloTitulosLinha *modeloRecomendados() const { return recomendados_; }
    ModeloTitulosLinha *modeloSemelhantes() const { return semelhantes_; }
    QVariantList temporadasQml() const;
    const std::optional<TemporadasSerie> &temporadasCarregadas() const { return temporadas_; }
    // -1 while no season is shown (none loaded, or a film).
    int temporadaSelecionada() const;
    int episodioInicial() const { return episodioInicial_; }
    bool variasTemporadas() const { return temporadas_ && temporadas_->temporadas.size() > 1; }
    QVariantList episodios() const;
    QVariantList acoes() const;
    std::vector<TipoAcaoDetalhe> tiposAcoes() const;
    QVariantMap acaoReproduzir() const;
    QVariantList acoesRedondasQml() const;
    // The all-episodes link at the end of the season line: compact layouts, a season on show.
    bool mostraTodosEpisodios() const { return compacto_ && temporadaSelecionada() >= 0; }
    double fracaoReproduzir() const;
    // The episode play resumes (none for a film or before the seasons arrive).
    std::optional<Episodio> episodioAReproduzir() const;
    int indiceFonteFilme() const { return indiceFonte_; }
    // How many times the related rows were computed (tests).
    int calculosRelacionados() const { return calculosRelacionados_; }

    // Runs every step of a rebuild (the page's stores notified).
    Q_INVOKABLE void reconstruir();
    // After the first frame: the panel's record, then the full TMDB record.
    Q_INVOKABLE void carregarFicha();
    Q_INVOKABLE void escolherTemporada(int indice);
    // The season menu under the season box; a dismissed menu gives the focus back to the box.
    Q_INVOKABLE void abrirMenuTemporadas(QQuickItem *ancora);
    Q_INVOKABLE void reproduzirEpisodio(const QString &chave);
    // Every episode by season, from the rail's focused card (`indiceFocado`, -1:
    // none); the episode picked plays, its season selected first.
    Q_INVOKABLE void abrirFolhaEpisodios(int indiceFocado);
    // Runs an action by its type name; false when the draw found nothing (a notice says so).
    Q_INVOKABLE bool ativarAcao(const QString &tipo);
    Q_INVOKABLE void reproduzir();
    Q_INVOKABLE void alternarVisto();
    Q_INVOKABLE bool abrirTrailer();
    Q_INVOKABLE bool sortearOutro();
    Q_INVOKABLE void escolherFonteSerie();
    // "See all" of a row: its route with the index of the focused card (0 when none).
    Q_INVOKABLE void abrirVerTudo(const QString &rota, int indice);
    Q_INVOKABLE QString rotaColecao() const;
    Q_INVOKABLE QString rotaRecomendados() const;
    Q_INVOKABLE QString rotaSemelhantes() const;
    Q_INVOKABLE void abrirGenero(const QString &genero);
    Q_INVOKABLE void abrirPessoa(const QString &chave);
    // A card of a related row: that title replaces this page.
    Q_INVOKABLE void abrirRelacionado(const QString &id);
    Q_INVOKABLE void fechar();

Q_SIGNALS:
    void mudou();
    void dependenciasMudaram();
    void compactoMudou();
    void focarCaixaTemporada();
    // A season was chosen: the episodes rail goes back to its first card.
    void temporadaEscolhida();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    void pedirTemporadas();
    void acertarTemporada();
    void calcularRelacionados();
    const AppLocalizations &textos() const;
    QDateTime agora() const;
    static QCoro::Task<> carregarTemporadasDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo, QString chave,
                                              std::optional<QString> fonte);
    static QCoro::Task<> carregarFichaDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo);
    static QCoro::Task<> reproduzirTituloDe(QPointer<EstadoEcraDetalheTitulo> eu);
    static QCoro::Task<> marcarEpisodiosDe(QPointer<EstadoEcraDetalheTitulo> eu, TituloPtr titulo, bool visto);
    static QCoro::Task<> escolherFonteSerieDe(QPointer<EstadoEcraDetalheTitulo> eu);
    static QCoro::Task<> folhaEpisodiosDe(QPointer<EstadoEcraDetalheTitulo> eu, QList<GrupoFolha> grupos,
                                          QVariant inicial);
    static QCoro::Task<> menuTemporadasDe(QPointer<EstadoEcraDetalheTitulo> eu, QPointer<QQuickItem> ancora);

    QString id_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<SinaisGosto> sinais_;
    QPointer<HistoricoSorteio> sorteio_;
    QPointer<Roteador> roteador_;
    QPointer<GestorPlayer> gestorPlayer_;
    const Relogio *relogio_;
    SorteadorIndice sorteador_;
    EscolhaFonte escolhaFonte_;
    EscolhaEpisodio escolhaEpisodio_;

    TituloPtr titulo_;
    QString priorizado_;
    bool detalhesCarregados_ = false;
    std::optional<TemporadasSerie> temporadas_;
    std::optional<QString> chavePedido_;
    std::optional<int> temporadaSelecionada_;
    int episodioInicial_ = 0;
    int indiceFonte_ = 0;
    bool fonteEscolhida_ = false;
    std::vector<EntradaElenco> elenco_;

    struct ChaveRelacionados {
        TituloPtr titulo;
        int revisaoCatalogo = -1;
        int revisaoDefinicoes = -1;
        // The profile's age limit (the catalogue's key of it): the rows hold only titles within it.
        int limiteIdade = -1;
        bool operator==(const ChaveRelacionados &) const = default;
    };
    std::optional<ChaveRelacionados> chaveRelacionados_;
    int calculosRelacionados_ = 0;
    ModeloTitulosLinha *colecao_;
    ModeloTitulosLinha *recomendados_;
    ModeloTitulosLinha *semelhantes_;
    bool aReconstruir_ = false;
    bool compacto_ = false;
};

} // namespace zuna
