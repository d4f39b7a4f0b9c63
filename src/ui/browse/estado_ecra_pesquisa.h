// The search screen's state: the query as typed (reported 150 ms after the last
// keystroke), the search index it builds in the background and keeps until the
// catalogue or the visibility settings change, the results of the query, and
// the TMDB person look-up (450 ms after the last change, three or more
// characters, each query sent once, stale answers dropped).
#pragma once

#include "catalogue/pessoas_tmdb.h"
#include "catalogue/resultados_pesquisa.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/modelo_contado.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class MensagensQml;
class ModeloTitulosLinha;
class Roteador;

// People shown in a search row: key, name, role, picture.
class Q_DECL_EXPORT ModeloPessoasPesquisa : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search screen")
public:
    enum Papel { Chave = Qt::UserRole + 1, Nome, PapelPessoa, Imagem };
    using ModeloContado::ModeloContado;
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<PessoaResultado> &pessoas() const { return pessoas_; }
    void definir(QList<PessoaResultado> pessoas);

private:
    QList<PessoaResultado> pessoas_;
};

class Q_DECL_EXPORT EstadoEcraPesquisa : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("ui/browse/modelos_home.h")
    // The screen is on screen: timers' results are applied only then.
    Q_PROPERTY(bool visivel READ visivel WRITE definirVisivel NOTIFY visivelMudou)
    // The query as typed; set at once (the route) or through digitar().
    Q_PROPERTY(QString consulta READ consulta WRITE definirConsulta NOTIFY resultadosMudaram)
    Q_PROPERTY(zuna::ModeloTitulosLinha *filmes READ filmes CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *series READ series CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *destasPessoas READ destasPessoas CONSTANT)
    Q_PROPERTY(zuna::ModeloTitulosLinha *genero READ genero CONSTANT)
    Q_PROPERTY(zuna::ModeloPessoasPesquisa *atores READ atores CONSTANT)
    Q_PROPERTY(zuna::ModeloPessoasPesquisa *realizadores READ realizadores CONSTANT)
    // The ids of the groups with entries, in display order.
    Q_PROPERTY(QStringList grupos READ grupos NOTIFY resultadosMudaram)
    Q_PROPERTY(QVariantMap cabecalhos READ cabecalhos NOTIFY resultadosMudaram)
    // The body's message when no group has entries (empty when some has).
    Q_PROPERTY(QString mensagemCorpo READ mensagemCorpo NOTIFY resultadosMudaram)
    // The device class whose hint the subtitle gives for an empty query ("desktop", "telemovel", …).
    Q_PROPERTY(QString classeAparelho READ classeAparelho WRITE definirClasseAparelho NOTIFY resultadosMudaram)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY resultadosMudaram)

public:
    using Procura = std::function<QCoro::Task<std::optional<PessoaEncontrada>>(QString)>;
    static constexpr qint64 esperaDigitacaoMs = 150;
    static constexpr qint64 esperaProcuraMs = 450;
    static constexpr qint64 validadeIndiceMs = 30'000;

    explicit EstadoEcraPesquisa(QObject *pai = nullptr);

    ~EstadoEcraPesquisa() override;

    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    AgendaPrazos &agenda() { return agenda_; }
    // The TMDB person look-up (by default the catalogue's).
    void definirProcura(Procura procura) { procura_ = std::move(procura); }

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    Roteador *roteador() const;
    bool visivel() const { return visivel_; }
    void definirVisivel(bool v);
    QString consulta() const { return consulta_; }
    void definirConsulta(const QString &consulta);

    ModeloTitulosLinha *filmes() const { return filmes_; }
    ModeloTitulosLinha *series() const { return series_; }
    ModeloTitulosLinha *destasPessoas() const { return destas_; }
    ModeloTitulosLinha *genero() const { return genero_; }
    ModeloPessoasPesquisa *atores() const { return atores_; }
    ModeloPessoasPesquisa *realizadores() const { return realizadores_; }
    QStringList grupos() const { return grupos_; }
    QVariantMap cabecalhos() const;
    QString mensagemCorpo() const;
    QString classeAparelho() const { return classeAparelho_; }
    void definirClasseAparelho(const QString &classe);
    QString subtitulo() const;

    const ResultadosPesquisa &resultados() const { return resultados_; }
    std::shared_ptr<const IndicePesquisa> indice() const { return indice_; }
    bool aConstruir() const { return aConstruir_; }
    int construcoes() const { return construcoes_; }
    int calculos() const { return calculos_; }
    const QStringList &consultasEnviadas() const { return enviadas_; }

    // A keystroke: the query is reported 150 ms after the last one.
    Q_INVOKABLE void digitar(const QString &texto);
    // Enter in the field: the pending report goes at once.
    Q_INVOKABLE void submeter(const QString &texto);
    Q_INVOKABLE void reconstruir();
    Q_INVOKABLE void abrirTitulo(const QString &id);
    Q_INVOKABLE void abrirPessoa(const QString &chave);

Q_SIGNALS:
    void dependenciasMudaram();
    void visivelMudou();
    void resultadosMudaram();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    enum Prazo { digitacao, procura, validade };
    // What an index was built under: the catalogue's revision, the settings'
    // revision and the profile's age limit (the catalogue's key of it).
    struct ChaveIndice {
        int catalogo = -1;
        int definicoes = -1;
        int limiteIdade = -1;
        bool operator==(const ChaveIndice &) const = default;
    };
    // Held, not only pointed at: a new index or answer made where a freed one
    // stood must not pass for it.
    struct Entrada {
        QString consulta;
        std::shared_ptr<const IndicePesquisa> indice;
        std::shared_ptr<const PessoaProcurada> pessoa;
        bool operator==(const Entrada &) const = default;
    };

    std::shared_ptr<const IndicePesquisa> obterIndice();
    void reconstruirIndice();
    static QCoro::Task<> construir(QPointer<EstadoEcraPesquisa> eu, ListaTitulos titulos,
                                   PessoasPorChave pessoas, ChaveIndice chave, int mudancas);
    void agendarProcuraPessoa();
    static QCoro::Task<> procurar(QPointer<EstadoEcraPesquisa> eu, QString consulta);
    ChaveIndice chaveAtual() const;
    QString texto(const QString &chave, const QVariantList &args = {}) const;

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<Roteador> roteador_;
    bool visivel_ = true;
    QString consulta_;
    QString digitada_;
    QString classeAparelho_ = QStringLiteral("desktop");

    AgendaPrazos agenda_;
    Procura procura_;

    std::shared_ptr<const IndicePesquisa> indice_;
    ChaveIndice chaveIndice_;
    // The catalogue's count of in-place title changes when the index was taken.
    int mudancasIndice_ = -1;
    bool obsoleto_ = true;
    bool aConstruir_ = false;
    int construcoes_ = 0;

    std::optional<Entrada> entrada_;
    ResultadosPesquisa resultados_;
    int calculos_ = 0;

    QString ultimaEnviada_;
    QStringList enviadas_;
    std::shared_ptr<const PessoaProcurada> pessoa_;

    QStringList grupos_;
    ModeloTitulosLinha *filmes_;
    ModeloTitulosLinha *series_;
    ModeloTitulosLinha *destas_;
    ModeloTitulosLinha *genero_;
    ModeloPessoasPesquisa *atores_;
    ModeloPessoasPesquisa *realizadores_;
};

} // namespace zuna
