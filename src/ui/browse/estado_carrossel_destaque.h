// The hero carousel's state: which featured title shows, the automatic change
// every 7 seconds (only to a title whose backdrop and logo are already in the
// picture cache, so it never fades to an empty backdrop), the preloads, the
// play button's label and what pressing it plays.
#pragma once

#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace zuna {

class Conclusao;
class ControladorCatalogo;
class Definicoes;
class GestorPlayer;
class ModeloTitulosLinha;
class ProgressoVisualizacao;
class Roteador;

// "T1 E3".
Q_DECL_EXPORT QString rotularEpisodio(const Episodio &e);

class Q_DECL_EXPORT EstadoCarrosselDestaque : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/browse/modelos_home.h")
    Q_PROPERTY(zuna::ModeloTitulosLinha *destaques READ destaques WRITE definirDestaques NOTIFY destaquesMudaram)
    // Animations on for the carousel and its route the current one.
    Q_PROPERTY(bool visivel MEMBER visivel_ NOTIFY dependenciasMudaram)
    // The application's life-cycle state (Qt::ApplicationState; QML: Qt.application.state).
    Q_PROPERTY(int estadoAplicacao READ estadoAplicacao WRITE definirEstadoAplicacao NOTIFY dependenciasMudaram)
    // An item of the action row holds the focus: no automatic change.
    Q_PROPERTY(bool acoesComFoco MEMBER acoesComFoco_ NOTIFY dependenciasMudaram)
    Q_PROPERTY(int larguraFisica MEMBER larguraFisica_ NOTIFY dependenciasMudaram)
    Q_PROPERTY(int larguraLogo MEMBER larguraLogo_ NOTIFY dependenciasMudaram)
    Q_PROPERTY(int indice READ indice NOTIFY mudou)
    Q_PROPERTY(int contagem READ contagem NOTIFY mudou)
    Q_PROPERTY(QString idAtual READ idAtual NOTIFY mudou)
    Q_PROPERTY(QString logoAtual READ logoAtual NOTIFY mudou)
    // The play button: label key ("reproduzir", "reproduzirRotulo", "continuar",
    // "continuarRotulo"), its episode label and the fraction (< 0: none shown).
    Q_PROPERTY(QString chaveReproduzir READ chaveReproduzir NOTIFY mudou)
    Q_PROPERTY(QString rotuloEpisodio READ rotuloEpisodio NOTIFY mudou)
    Q_PROPERTY(double fracaoReproduzir READ fracaoReproduzir NOTIFY mudou)

public:
    explicit EstadoCarrosselDestaque(QObject *pai = nullptr);
    ~EstadoCarrosselDestaque() override;

    ModeloTitulosLinha *destaques() const;
    void definirDestaques(ModeloTitulosLinha *modelo);
    void definirVisivel(bool v) { visivel_ = v; }
    int estadoAplicacao() const { return estadoAplicacao_ ? int(*estadoAplicacao_) : -1; }
    void definirEstadoAplicacao(int estado);
    // Whether the automatic change may run: shown, and the application in front
    // and active (resumed) or its state not known yet. A window hidden,
    // minimised or behind another one does not rotate.
    bool estaVisivel() const;
    void definirAcoesComFoco(bool f) { acoesComFoco_ = f; }

    static constexpr qint64 avancoMs = 7'000;
    static constexpr qint64 limitePreCargaMs = 10'000;
    // The automatic change and the preloads' time limit are measured on this clock.
    void definirRelogio(const Relogio *relogio);
    AgendaPrazos &agenda() { return agenda_; }

    int indice() const { return indice_; }
    int contagem() const;
    QString idAtual() const;
    QString logoAtual() const;
    QString chaveReproduzir() const;
    QString rotuloEpisodio() const;
    double fracaoReproduzir() const;
    bool carregado(const QString &id) const { return carregados_.contains(id); }

    Q_INVOKABLE void anterior();
    Q_INVOKABLE void seguinte();
    // The 7-second tick.
    Q_INVOKABLE void avancarAutomaticamente();
    Q_INVOKABLE void preCarregarAtualESeguinte();
    // Plays the title shown: its episode to continue, or its first source.
    Q_INVOKABLE void reproduzir();
    bool estaPronto(const TituloPtr &titulo);
    // The preload of one title (started once per title).
    std::shared_ptr<Conclusao> preCarregar(const TituloPtr &titulo);
    TemporadasSerie temporadasDe(const TituloPtr &titulo);

Q_SIGNALS:
    void destaquesMudaram();
    void dependenciasMudaram();
    void mudou();

private:
    // Takes the catalogue, progress, settings, player manager and router.
    void tomarServicos(const ServicosApp &servicos) override;
    TituloPtr tituloEm(int i) const;
    TituloPtr atual() const;
    std::optional<Episodio> episodioAtual(const TituloPtr &t);
    static QCoro::Task<> executarPreCarga(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo,
                                          std::shared_ptr<Conclusao> fim);
    static QCoro::Task<> carregarTemporadas(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo);
    static QCoro::Task<> executarReproducao(QPointer<EstadoCarrosselDestaque> eu, TituloPtr titulo);
    void aoMudaremDestaques();

    QPointer<ModeloTitulosLinha> destaques_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<Definicoes> definicoes_;
    QPointer<GestorPlayer> gestorPlayer_;
    QPointer<Roteador> roteador_;
    bool visivel_ = true;
    std::optional<Qt::ApplicationState> estadoAplicacao_;
    bool acoesComFoco_ = false;
    int larguraFisica_ = 1920;
    int larguraLogo_ = 560;
    int indice_ = 0;
    AgendaPrazos agenda_;
    // The names of the preloads' deadlines (the automatic change is 0).
    int ultimoPrazo_ = 0;
    QHash<QString, TemporadasSerie> temporadas_;
    QSet<QString> pedidasTemporadas_;
    QSet<QString> carregados_;
    QHash<QString, std::shared_ptr<Conclusao>> preCargas_;
    QSet<QString> urlsCarregados_;
    QStringList idsAnteriores_;
};

} // namespace zuna
