// The personal tab's state: the sub-tab on show, the feed's lists (computed
// again only when something they read changed), the contents of the six
// management sub-tabs, the pending removals of followed people with their
// 4-second undo, and the follow and watch-later panels it opens.
#pragma once

#include "catalogue/vistas_catalogo.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/modelo_contado.h"
#include "ui/myzuna/feed_my_zuna.h"
#include "ui/kit/agenda_prazos.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class EstadoDialogoListaEspera;
class EstadoDialogoSeguirPessoa;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class MensagensQml;
class ModeloTitulosLinha;
class ProgressoVisualizacao;
class Roteador;
class SinaisGosto;

// The liked-genre rows: genre, see-all section id, titles.
class Q_DECL_EXPORT ModeloLinhasGenero : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the personal tab")
public:
    enum Papel { Genero = Qt::UserRole + 1, IdSeccao, Titulos };
    using ModeloContado::ModeloContado;
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A genre that stays keeps its row model, so its cards are not made again.
    void definir(const std::vector<LinhaGenero> &linhas);
    QStringList generos() const;

private:
    friend struct LinhaALinha;
    struct Linha {
        QString genero;
        ModeloTitulosLinha *modelo = nullptr;
    };
    std::vector<Linha> linhas_;
};

// A small list model of plain records (one map per row, the keys its roles).
class Q_DECL_EXPORT ModeloRegistos : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the personal tab")
public:
    ModeloRegistos(QList<QByteArray> papeis, QObject *pai = nullptr);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<QVariantMap> &linhas() const { return linhas_; }
    Q_INVOKABLE QVariantMap em(int linha) const { return linhas_.value(linha); }
    // Rows with the same identity (`chave`) in the same order are updated in place.
    void definir(QList<QVariantMap> linhas);

private:
    QList<QByteArray> papeis_;
    QList<QVariantMap> linhas_;
};

// The actors and directors sub-tabs' pending removals: a chip activated once
// starts a 4-second timer after which the person is unfollowed; activated
// again before, it is undone. Taking the state down cancels every timer.
class Q_DECL_EXPORT EstadoSeccaoPessoasSeguidas : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 esperaRemocaoMs = 4000;
    using Desseguir = std::function<void(const QString &chave)>;
    using Segue = std::function<bool(const QString &chave)>;

    EstadoSeccaoPessoasSeguidas(const Relogio *relogio, Segue segue, Desseguir desseguir, QObject *pai = nullptr);
    ~EstadoSeccaoPessoasSeguidas() override;

    AgendaPrazos &agenda() { return agenda_; }
    const QSet<QString> &pendentes() const { return pendentes_; }
    void alternarRemocao(const QString &chave);

Q_SIGNALS:
    void mudou();

private:
    void concluirRemocao(const QString &chave);

    AgendaPrazos agenda_;
    Segue segue_;
    Desseguir desseguir_;
    QSet<QString> pendentes_;
    QHash<QString, int> temporizadores_;
    int proximo_ = 1;
};

class Q_DECL_EXPORT EstadoEcraMyZuna : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("ui/browse/modelos_home.h")
    Q_MOC_INCLUDE("ui/myzuna/estado_dialogos_my_zuna.h")
    // The sub-tab on show, by its place in the chip row (0 the feed).
    Q_PROPERTY(int aba READ abaIndice NOTIFY abaMudou)
    Q_PROPERTY(QStringList rotulosAbas READ rotulosAbas NOTIFY dependenciasMudaram)

    Q_PROPERTY(zuna::ModeloTitulosLinha *continuar READ continuar CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *favoritosTitulos READ favoritosTitulos CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *recomendados READ recomendados CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *descoberta READ descoberta CONSTANT)
    Q_PROPERTY(zuna::ModeloLinhasGenero *linhasGenero READ linhasGenero CONSTANT)
    // People news: idTitulo, nome (the title's), linha (the localised line with the person).
    Q_PROPERTY(zuna::ModeloRegistos *novidades READ novidades CONSTANT)
    // This month's card: empty when none shows.
    Q_PROPERTY(QString textoEsteMes READ textoEsteMes NOTIFY feedMudou)
    Q_PROPERTY(bool feedVazio READ feedVazio NOTIFY feedMudou)

    // Sub-tab contents.
    Q_PROPERTY(zuna::ModeloTitulosLinha *vistos READ vistos CONSTANT)
    // Liked then disliked titles; the row's `motivo` is "gosto" or "naoGosto".
    Q_PROPERTY(zuna::ModeloTitulosLinha *gostos READ gostos CONSTANT)
    // chave (the genre), nome, preferencia ("gosto", "neutro", "naoTenhoInteresse").
    Q_PROPERTY(zuna::ModeloRegistos *generos READ generos CONSTANT)
    // Row 0 the add chip (adicionar true); then chave, nome, imagem, iniciais, pendente.
    Q_PROPERTY(zuna::ModeloRegistos *pessoas READ pessoas CONSTANT)
    // Row 0 the add card; then chave, nome, poster, noCatalogo, idTitulo.
    Q_PROPERTY(zuna::ModeloRegistos *espera READ espera CONSTANT)

    Q_PROPERTY(zuna::EstadoDialogoSeguirPessoa *dialogoSeguir READ dialogoSeguir NOTIFY dialogosMudaram)
    Q_PROPERTY(zuna::EstadoDialogoListaEspera *dialogoEspera READ dialogoEspera NOTIFY dialogosMudaram)

public:
    enum class Aba { feed, vistos, atores, realizadores, generos, gostos, espera };
    static constexpr qsizetype kAmostra = 20;

    explicit EstadoEcraMyZuna(QObject *pai = nullptr);

    ~EstadoEcraMyZuna() override;

    void definirRelogio(const Relogio *relogio);

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    ListaFavoritos *favoritos() const;
    ProgressoVisualizacao *progresso() const;
    SinaisGosto *sinais() const;
    ListaEspera *listaEspera() const;
    ListaPerfis *perfis() const;
    Roteador *roteador() const;

    Aba aba() const { return aba_; }
    int abaIndice() const { return static_cast<int>(aba_); }
    QStringList rotulosAbas() const;
    ModeloTitulosLinha *continuar() const { return continuar_; }
    ModeloTitulosLinha *favoritosTitulos() const { return favoritosTitulos_; }
    ModeloTitulosLinha *recomendados() const { return recomendados_; }
    ModeloTitulosLinha *descoberta() const { return descoberta_; }
    ModeloLinhasGenero *linhasGenero() const { return linhasGenero_; }
    ModeloRegistos *novidades() const { return novidades_; }
    QString textoEsteMes() const;
    bool feedVazio() const;
    ModeloTitulosLinha *vistos() const { return vistos_; }
    ModeloTitulosLinha *gostos() const { return gostos_; }
    ModeloRegistos *generos() const { return generos_; }
    ModeloRegistos *pessoas() const { return pessoas_; }
    ModeloRegistos *espera() const { return espera_; }
    EstadoDialogoSeguirPessoa *dialogoSeguir() const;
    EstadoDialogoListaEspera *dialogoEspera() const;

    // The computed lists (tests).
    const std::optional<ResumoEsteMes> &esteMes() const { return esteMes_; }
    const std::vector<NovidadePessoa> &novidadesCalculadas() const { return novidadesCalc_; }
    const std::vector<LinhaGenero> &linhasGeneroCalculadas() const { return linhasGeneroCalc_; }
    const std::vector<TituloPtr> &recomendadosCalculados() const { return recomendadosCalc_; }
    const std::vector<TituloPtr> &descobertaCalculada() const { return descobertaCalc_; }
    int calculos() const { return calculos_; }
    EstadoSeccaoPessoasSeguidas *seccaoPessoas() const { return seccaoPessoas_.get(); }

    // Rebuilds: computes the feed when an input changed, refreshes the current sub-tab.
    Q_INVOKABLE void reconstruir();
    Q_INVOKABLE void escolherAba(int aba);
    Q_INVOKABLE void abrirTitulo(const QString &id);
    // The see-all action of a feed row: the section page at the focused card.
    Q_INVOKABLE void verTudo(const QString &idSeccao, int indice);
    Q_INVOKABLE void alternarGenero(const QString &genero);
    // A person chip of the actors or directors sub-tab (row 0 is the add chip).
    Q_INVOKABLE void ativarPessoa(int linha);
    Q_INVOKABLE void adicionarPessoa(bool realizador);
    Q_INVOKABLE void ativarEspera(int linha);
    Q_INVOKABLE void removerEspera(int linha);
    Q_INVOKABLE void abrirDialogoListaEspera();

Q_SIGNALS:
    void dependenciasMudaram();
    void abaMudou();
    void feedMudou();
    void dialogosMudaram();
    // A transient notice (4 s).
    void aviso(const QString &texto);

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    struct Entradas {
        ListaTitulos lista;
        QStringList favoritos;
        QStringList emCurso;
        QStringList vistosRecentes;
        QMap<QString, qint64> tocadoEm;
        QSet<QString> pessoas;
        PreferenciasGeneros generos;
        QSet<QString> gosto;
        QSet<QString> naoGosto;
        QSet<QString> abandonados;
        std::optional<Perfil> perfil;
        bool operator==(const Entradas &) const = default;
    };

    QString texto(const QString &chave, const QVariantList &args = {}) const;
    ListaTitulos visiveis() const;
    VistasPtr vistasDe(const ListaTitulos &lista);
    // The view of the list the feed was last computed from.
    VistasPtr vistasAtuais();
    std::optional<Perfil> perfilAtual() const;
    Entradas lerEntradas() const;
    void calcularListas();
    void atualizarSeparador();
    void atualizarPessoas();
    void atualizarEspera();
    void concluirSeguir(const QString &chave, bool realizador);

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<SinaisGosto> sinais_;
    QPointer<ListaEspera> listaEspera_;
    QPointer<ListaPerfis> perfis_;
    QPointer<Roteador> roteador_;
    const Relogio *relogio_;

    Aba aba_ = Aba::feed;
    std::optional<Entradas> entradas_;
    int calculos_ = 0;
    ListaTitulos listaVistas_;
    VistasPtr vistas_;

    std::vector<TituloPtr> continuarCalc_;
    std::vector<TituloPtr> favoritosCalc_;
    std::optional<ResumoEsteMes> esteMes_;
    std::vector<NovidadePessoa> novidadesCalc_;
    std::vector<LinhaGenero> linhasGeneroCalc_;
    std::vector<TituloPtr> recomendadosCalc_;
    std::vector<TituloPtr> descobertaCalc_;

    ModeloTitulosLinha *continuar_;
    ModeloTitulosLinha *favoritosTitulos_;
    ModeloTitulosLinha *recomendados_;
    ModeloTitulosLinha *descoberta_;
    ModeloLinhasGenero *linhasGenero_;
    ModeloRegistos *novidades_;
    ModeloTitulosLinha *vistos_;
    ModeloTitulosLinha *gostos_;
    ModeloRegistos *generos_;
    ModeloRegistos *pessoas_;
    ModeloRegistos *espera_;
    std::unique_ptr<EstadoSeccaoPessoasSeguidas> seccaoPessoas_;
    // The watch-later pairs behind the rows of `espera_` (after the add card).
    QList<QPair<qint64, int>> entradasEspera_;
    QPointer<EstadoDialogoSeguirPessoa> dialogoSeguir_;
    QPointer<EstadoDialogoListaEspera> dialogoEspera_;
    bool aReconstruir_ = false;
};

} // namespace zuna
