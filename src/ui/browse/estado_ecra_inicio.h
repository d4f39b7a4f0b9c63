// The home screen's state: composes the page (the featured titles of the
// carousel and one row per active home section) from the catalogue and the
// current profile's stores, keeps it steady while the catalogue loads or is
// refined, shows the stored layout while only the fast home is in, and stores
// the page's composition (and the fast home) for the next start.
#pragma once

#include "catalogue/seccoes_home.h"
#include "catalogue/vistas_catalogo.h"
#include "ui/browse/escolha_lista_titulos.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class HistoricoSorteio;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class ProgressoVisualizacao;
class Roteador;
class SinaisGosto;
class ArmazemPreferencias;

class Q_DECL_EXPORT EstadoEcraInicio : public ModeloComEscopo, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The Home branch is the active one and its route the current one.
    Q_PROPERTY(bool visivel READ visivel WRITE definirVisivel NOTIFY visivelMudou)
    Q_PROPERTY(zuna::ModeloTitulosLinha *destaques READ destaquesModelo CONSTANT)
    Q_PROPERTY(QAbstractItemModel *linhas READ linhas CONSTANT)
    Q_PROPERTY(bool linhasCalculadas READ linhasCalculadas NOTIFY paginaMudou)
    // No rows yet and none ever computed: the loading view shows.
    Q_PROPERTY(bool mostrarCarregamento READ mostrarCarregamento NOTIFY paginaMudou)
    // Rows computed and none left: the empty message shows.
    Q_PROPERTY(bool mostrarVazio READ mostrarVazio NOTIFY paginaMudou)

public:
    explicit EstadoEcraInicio(QObject *pai = nullptr);

    ~EstadoEcraInicio() override;

    void definirRelogio(const Relogio *relogio);
    // The page's timers (the title-list choice's), measured on its clock.
    AgendaPrazos &agenda() { return escolha_.agenda(); }
    void definirArmazem(ArmazemPreferencias *armazem) { armazem_ = armazem; }
    // The draw of the dice (tests fix it); the system's when none.
    void definirSorteador(SorteadorIndice sorteador) { sorteador_ = std::move(sorteador); }

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    ProgressoVisualizacao *progresso() const;
    ListaFavoritos *favoritos() const;
    SinaisGosto *sinais() const;
    ListaEspera *listaEspera() const;
    HistoricoSorteio *sorteio() const;
    ListaPerfis *perfis() const;
    Roteador *roteador() const;

    bool visivel() const { return visivel_; }
    void definirVisivel(bool visivel);

    ModeloTitulosLinha *destaquesModelo() const { return destaques_; }
    QAbstractItemModel *destaques() const;
    ModeloLinhasHome *linhasModelo() const { return linhas_; }
    QAbstractItemModel *linhas() const;
    bool linhasCalculadas() const { return linhasCalculadas_; }
    bool mostrarCarregamento() const { return linhasMostradas_.empty() && !linhasCalculadas_; }
    bool mostrarVazio() const { return linhasMostradas_.empty() && linhasCalculadas_; }

    const std::vector<Destaque> &destaquesMostrados() const { return destaquesMostrados_; }
    const std::vector<LinhaHome> &linhasMostradas() const { return linhasMostradas_; }
    const ListaTitulos &listaEscolhida() const { return escolha_.atual(); }
    // The title list the computed rows came from; none before the first computation.
    ListaTitulos listaDasLinhas() const { return entradasLinhas_ ? entradasLinhas_->lista : nullptr; }
    const VistasPtr &vistas() const { return vistas_; }
    QSet<QString> seriesComNovidades() const { return seriesComNovidades_; }
    // How many times the rows were computed (tests).
    int calculosLinhas() const { return calculosLinhas_; }
    // How many new-episode checks ended with their result applied (tests).
    int verificacoesNovidades() const { return verificacoesNovidades_; }

    // Runs every step of a recomposition now (the page's stores notified).
    Q_INVOKABLE void recompor();

    // Made by QML: the page composes once every store is bound, not with the
    // first one (rows computed without the profile would stand in for the
    // stored layout).
    void classBegin() override { aConstruir_ = true; }
    void componentComplete() override;

    Q_INVOKABLE void abrirTitulo(const QString &id);
    // A card of a row activated: in "sagas" a title with a collection opens the collection.
    Q_INVOKABLE void abrirDaLinha(const QString &seccao, const QString &id);
    Q_INVOKABLE void verTudo(const QString &seccao, int indice);
    // Forgets the title's progress (and its episodes' for a series).
    Q_INVOKABLE void removerDeContinuar(const QString &id);
    // The dice: draws a title and opens it; false when nothing can be suggested.
    Q_INVOKABLE bool sortearTitulo();

    // The seed of the recommended row, taken when first needed.
    static quint64 sementeProcesso();

Q_SIGNALS:
    void dependenciasMudaram();
    void visivelMudou();
    void paginaMudou();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    struct EntradasLinhas {
        ListaTitulos lista;
        QStringList favoritos;
        QStringList emCurso;
        QStringList vistos;
        QSet<qint64> tendF;
        QSet<qint64> tendS;
        QStringList ativas;
        int revisaoSinais = -1;
        QString hoje;
        bool operator==(const EntradasLinhas &) const = default;
    };
    struct EntradasDestaquesCache {
        ListaTitulos lista;
        QSet<qint64> tendF;
        QSet<qint64> tendS;
        QSet<QString> espera;
        QSet<QString> novidades;
        QString hoje;
        bool operator==(const EntradasDestaquesCache &) const = default;
    };

    QStringList semAliases(const QStringList &ids) const;
    void verificarNovidades(const QStringList &emCurso, const QStringList &vistos);
    static QCoro::Task<> verificarNovosEpisodios(QPointer<EstadoEcraInicio> eu, std::vector<TituloPtr> series,
                                                 int revisao, QStringList ids);
    static QCoro::Task<> calcularLinhas(QPointer<EstadoEcraInicio> eu, ContextoSeccoes contexto, QStringList ativas,
                                        int geracao);
    static QCoro::Task<> aguardarVistas(QPointer<EstadoEcraInicio> eu, VistasPtr vistas);
    static QCoro::Task<> esquecerProgressoTitulo(QPointer<EstadoEcraInicio> eu, TituloPtr titulo);
    void gravarLayoutHome(const std::vector<Destaque> &destaques, const std::vector<LinhaHome> &linhas);
    QDateTime agora() const;

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<SinaisGosto> sinais_;
    QPointer<ListaEspera> listaEspera_;
    QPointer<HistoricoSorteio> sorteio_;
    QPointer<ListaPerfis> perfis_;
    QPointer<Roteador> roteador_;
    ArmazemPreferencias *armazem_ = nullptr;
    const Relogio *relogio_;
    SorteadorIndice sorteador_;
    bool visivel_ = false;
    int revisaoSinais_ = 0;

    EscolhaListaTitulos escolha_;
    ListaTitulos listaVistas_;
    VistasPtr vistas_;
    VistasPtr aguardadas_;

    std::vector<Destaque> destaquesCalc_;
    std::optional<EntradasDestaquesCache> entradasDestaques_;
    std::vector<LinhaHome> linhasCalc_;
    std::optional<EntradasLinhas> entradasLinhas_;
    // The inputs of the computation running on the worker, and its number.
    std::optional<EntradasLinhas> linhasPedidas_;
    int geracaoLinhas_ = 0;
    bool linhasCalculadas_ = false;
    int calculosLinhas_ = 0;

    QSet<QString> seriesComNovidades_;
    QStringList seriesVerificadas_;
    int revisaoVerificada_ = -1;
    int verificacoesNovidades_ = 0;

    // The stored layout resolved against the catalogue's merged list.
    const JsonCatalogo *layoutUsado_ = nullptr;
    ListaTitulos listaLayout_;
    int limiteLayout_ = -1;
    std::optional<LayoutHome> layout_;

    ListaTitulos visiveisMostradas_;
    std::vector<Destaque> destaquesMostrados_;
    std::vector<LinhaHome> linhasMostradas_;
    std::vector<Destaque> destaquesOferecidos_;
    std::vector<LinhaHome> linhasOferecidas_;
    bool oferecidos_ = false;

    ModeloTitulosLinha *destaques_;
    ModeloLinhasHome *linhas_;
    bool aRecompor_ = false;
    bool recomposicaoPendente_ = false;
    bool aConstruir_ = false;
};

} // namespace zuna
