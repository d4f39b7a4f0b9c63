// The states of the three full pages that list titles in one poster grid: a
// collection (saga) in year order, a person's titles under their header with
// the follow toggle, and all the titles of a section (a home row, a genre, the
// recommended or similar titles of a title, the personal rows).
#pragma once

#include "catalogue/titulo.h"
#include "net/info_pessoa.h"
#include "profiles/perfil.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QSet>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class ListaFavoritos;
class ListaPerfis;
class MensagensQml;
class ModeloTitulosLinha;
class ProgressoVisualizacao;
class Roteador;
class SinaisGosto;
struct ServicosApp;

// The initials of a person's name: the first letter of a single word, else of
// the first and the last word; upper-cased.
Q_DECL_EXPORT QString iniciaisPessoa(const QString &nome);
// The titles of the collection, oldest first.
Q_DECL_EXPORT std::vector<TituloPtr> titulosDaColecao(const std::vector<TituloPtr> &titulos, qint64 idColecao);

// What a section id resolves to.
struct SeccaoResolvida {
    enum class Abrir { titulo, sagaOuTitulo };
    std::vector<TituloPtr> titulos;
    // A message key (with `argumento` as its one parameter when set), or the heading itself.
    QString chaveTitulo;
    std::optional<QString> argumento;
    QString tituloLiteral;
    bool usaIndice = true;
    Abrir abrir = Abrir::titulo;
    bool comRemover = false;
};

// The shared part: the page's titles and its heading.
class Q_DECL_EXPORT EstadoPaginaTitulos : public ModeloComEscopo {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("ui/browse/modelos_home.h")
    Q_PROPERTY(zuna::ModeloTitulosLinha *titulos READ titulos CONSTANT)
    Q_PROPERTY(QString titulo READ titulo NOTIFY paginaMudou)
    Q_PROPERTY(int indiceInicial READ indiceInicial NOTIFY paginaMudou)
    Q_PROPERTY(bool comRemover READ comRemover NOTIFY paginaMudou)

public:
    explicit EstadoPaginaTitulos(QObject *pai = nullptr);
    ~EstadoPaginaTitulos() override;

    ControladorCatalogo *catalogo() const;
    ListaPerfis *perfis() const;
    Roteador *roteador() const;

    ModeloTitulosLinha *titulos() const { return titulos_; }
    QString titulo() const { return titulo_; }
    int indiceInicial() const { return indiceInicial_; }
    bool comRemover() const { return comRemover_; }
    QStringList idsMostrados() const;

    Q_INVOKABLE virtual void reconstruir() {}
    Q_INVOKABLE virtual void abrirTitulo(const QString &id);
    Q_INVOKABLE virtual void removerTitulo(const QString &id) { Q_UNUSED(id) }

Q_SIGNALS:
    void dependenciasMudaram();
    void paginaMudou();

protected:
    QString texto(const QString &chave, const QVariantList &args = {}) const;
    std::optional<Perfil> perfilAtual() const;
    void mostrar(std::vector<TituloPtr> titulos, QString titulo, int indice, bool comRemover);
    // Holds `valor` in `membro`, rebuilding whenever it notifies.
    template <typename T> void seguir(QPointer<T> &membro, T *valor);
    // The services of a new record that only this kind of page follows.
    virtual void seguirServicos(const ServicosApp &servicos) { Q_UNUSED(servicos) }

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ListaPerfis> perfis_;
    QPointer<Roteador> roteador_;

private:
    // Takes the catalogue, the profiles and the router, and what the page
    // itself follows (`seguirServicos`).
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    ModeloTitulosLinha *titulos_;
    QString titulo_;
    int indiceInicial_ = 0;
    bool comRemover_ = false;
};

class Q_DECL_EXPORT EstadoEcraColecao : public EstadoPaginaTitulos {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int idColecao READ idColecao WRITE definirIdColecao NOTIFY paginaMudou)
    Q_PROPERTY(int indice READ indice WRITE definirIndice NOTIFY paginaMudou)
public:
    using EstadoPaginaTitulos::EstadoPaginaTitulos;
    int idColecao() const { return static_cast<int>(id_); }
    void definirIdColecao(int id);
    int indice() const { return indice_; }
    void definirIndice(int i);
    int filtragens() const { return filtragens_; }

    void reconstruir() override;
    // Replaces the collection page: Back from the title skips it.
    void abrirTitulo(const QString &id) override;

private:
    qint64 id_ = -1;
    int indice_ = 0;
    ListaTitulos chaveLista_;
    qint64 chaveId_ = -2;
    std::vector<TituloPtr> cache_;
    int filtragens_ = 0;
};

class Q_DECL_EXPORT EstadoEcraPessoa : public EstadoPaginaTitulos {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chavePessoa READ chavePessoa WRITE definirChavePessoa NOTIFY paginaMudou)
    Q_PROPERTY(bool encontrada READ encontrada NOTIFY paginaMudou)
    Q_PROPERTY(QString nome READ nome NOTIFY paginaMudou)
    Q_PROPERTY(QString iniciais READ iniciais NOTIFY paginaMudou)
    Q_PROPERTY(QString imagem READ imagem NOTIFY paginaMudou)
    Q_PROPERTY(bool seguida READ seguida NOTIFY paginaMudou)
    Q_PROPERTY(QString mensagemNaoEncontrada READ mensagemNaoEncontrada NOTIFY paginaMudou)
public:
    using EstadoPaginaTitulos::EstadoPaginaTitulos;
    SinaisGosto *sinais() const;
    QString chavePessoa() const { return chave_; }
    void definirChavePessoa(const QString &chave);
    bool encontrada() const { return pessoa_.has_value(); }
    QString nome() const { return pessoa_ ? pessoa_->nome : QString(); }
    QString iniciais() const { return iniciaisPessoa(nome()); }
    QString imagem() const { return pessoa_ ? pessoa_->imagem : QString(); }
    bool seguida() const;
    QString mensagemNaoEncontrada() const;
    // How many filmography look-ups this page started (tests).
    int procurasIniciadas() const { return procuras_; }

    void reconstruir() override;
    void abrirTitulo(const QString &id) override;
    Q_INVOKABLE void alternarSeguir();

protected:
    void seguirServicos(const ServicosApp &servicos) override;

private:
    QPointer<SinaisGosto> sinais_;
    QString chave_;
    std::optional<InfoPessoa> pessoa_;
    int procuras_ = 0;
};

class Q_DECL_EXPORT EstadoEcraSeccao : public EstadoPaginaTitulos {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString idSeccao READ idSeccao WRITE definirIdSeccao NOTIFY paginaMudou)
    Q_PROPERTY(int indice READ indice WRITE definirIndice NOTIFY paginaMudou)
public:
    using EstadoPaginaTitulos::EstadoPaginaTitulos;
    Definicoes *definicoes() const;
    ListaFavoritos *favoritos() const;
    ProgressoVisualizacao *progresso() const;
    SinaisGosto *sinais() const;
    QString idSeccao() const { return id_; }
    void definirIdSeccao(const QString &id);
    int indice() const { return indice_; }
    void definirIndice(int i);

    SeccaoResolvida resolverSeccao(const QString &id);
    void reconstruir() override;
    void abrirTitulo(const QString &id) override;
    void removerTitulo(const QString &id) override;

protected:
    void seguirServicos(const ServicosApp &servicos) override;

private:
    QSet<QString> exclusoesPessoais() const;
    std::vector<TituloPtr> titulosDoGenero(const ListaTitulos &visiveis, const QString &genero) const;

    QPointer<Definicoes> definicoes_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<SinaisGosto> sinais_;
    QString id_;
    int indice_ = 0;
    SeccaoResolvida::Abrir abrir_ = SeccaoResolvida::Abrir::titulo;
};

} // namespace zuna
