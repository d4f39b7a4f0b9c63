// The provider test page's view model: the source to test, the one button
// (test, repeat, cancel or the example), the live progress with its chart, the
// rated result (score, stars, verdict, chart, advice, figures, criteria), and
// the history of the chosen source with a comparison of the user's sources.
// The test belongs to the page: closing the page cancels it.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "nettest/historico_diagnostico.h"
#include "nettest/teste_fornecedor.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class AppLocalizations;
class ControladorCatalogo;
class Definicoes;

// The score's colour: green from 80, amber from 60, red below.
Q_DECL_EXPORT QString corPontuacao(int pontuacao);
// "★" per star, "☆" for the rest of five.
Q_DECL_EXPORT QString textoEstrelas(int estrelas);
Q_DECL_EXPORT QString textoFaseTeste(const AppLocalizations &l, FaseTesteFornecedor fase);
// The localized label of a criterion's key; its own label for an unknown key.
Q_DECL_EXPORT QString rotuloCriterio(const AppLocalizations &l, const CriterioAvaliacao &criterio);

// The source the test runs on: the chosen one when it is a candidate, else the first.
struct Q_DECL_EXPORT FonteEfetiva {
    QString id;
    QString nome;
};
Q_DECL_EXPORT FonteEfetiva fonteEfetiva(const QList<std::pair<QString, QString>> &candidatas,
                                        const std::optional<QString> &escolhida);

// The history sections for the source named `nome`: its last three real tests
// and the newest real test of every source, best first.
struct Q_DECL_EXPORT SeccoesHistorico {
    QList<EntradaDiagnostico> daFonte;
    QList<EntradaDiagnostico> comparacao;
    bool mostrar() const;
};
Q_DECL_EXPORT SeccoesHistorico seccoesHistorico(const HistoricoDiagnostico &historico, const QString &nome);

class Q_DECL_EXPORT EstadoEcraTesteFornecedor : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool ligado READ ligado NOTIFY mudou)
    Q_PROPERTY(bool aCorrer READ aCorrer NOTIFY mudou)
    // The source control: shown with 2 to 4 candidates; [{valor, rotulo}].
    Q_PROPERTY(bool mostrarEscolhaFonte READ mostrarEscolhaFonte NOTIFY mudou)
    Q_PROPERTY(QVariantList opcoesFonte READ opcoesFonte NOTIFY mudou)
    Q_PROPERTY(QString idFonte READ idFonte NOTIFY mudou)
    Q_PROPERTY(QString nomeFonte READ nomeFonte NOTIFY mudou)
    // The button: {rotulo, icone, secundario}.
    Q_PROPERTY(QVariantMap botao READ botao NOTIFY mudou)
    Q_PROPERTY(QString erro READ erro NOTIFY mudou)
    // What the area under the button shows: "progresso", "resultado", "nota" or "".
    Q_PROPERTY(QString vista READ vista NOTIFY mudou)
    Q_PROPERTY(QVariantMap progresso READ progresso NOTIFY mudou)
    Q_PROPERTY(QVariantMap resultado READ resultado NOTIFY mudou)
    Q_PROPERTY(bool simulado READ simulado NOTIFY mudou)
    Q_PROPERTY(QString notaFonte READ notaFonte NOTIFY mudou)
    // {mostrar, mostrarTestes, tituloFonte, testes: [{pontuacao, cor, data}], mostrarComparacao,
    //  comparacao: [{nome, fracao, pontuacao, cor}]}
    Q_PROPERTY(QVariantMap historicoVista READ historicoVista NOTIFY mudou)
public:
    explicit EstadoEcraTesteFornecedor(QObject *parent = nullptr);
    // The page is gone: its running test is cancelled and its outcome dropped.
    ~EstadoEcraTesteFornecedor() override;

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    HistoricoDiagnostico *historico() const;

    bool ligado() const;
    bool aCorrer() const { return token_ != nullptr; }
    bool mostrarEscolhaFonte() const { return mostrarEscolhaFonte_; }
    QVariantList opcoesFonte() const { return opcoesFonte_; }
    QString idFonte() const { return fonte_.id; }
    QString nomeFonte() const { return fonte_.nome; }
    QVariantMap botao() const { return botao_; }
    QString erro() const { return erroTexto_; }
    QString vista() const { return vista_; }
    QVariantMap progresso() const { return progressoVista_; }
    QVariantMap resultado() const { return resultadoVista_; }
    bool simulado() const { return simulado_; }
    QString notaFonte() const { return notaFonte_; }
    QVariantMap historicoVista() const { return historicoVista_; }

    // The test's times and limits (tests shrink them).
    void definirOpcoes(OpcoesTesteFornecedor opcoes) { opcoes_ = opcoes; }
    const std::optional<ResultadoTesteFornecedor> &resultadoAtual() const { return resultado_; }
    const std::shared_ptr<CancelamentoTeste> &token() const { return token_; }

    // The button's action for the current state.
    Q_INVOKABLE void acionar();
    Q_INVOKABLE void escolherFonte(const QString &id);
    // Runs one test on the source; completes when it ends (or stops mattering).
    QCoro::Task<> testarFornecedor(QString idFonte, QString nomeFonte);
    Q_INVOKABLE void iniciarTeste(const QString &idFonte, const QString &nomeFonte);
    Q_INVOKABLE void cancelar();
    Q_INVOKABLE void mostrarExemplo();
    // Asks for confirmation, then empties the history.
    Q_INVOKABLE void limparHistorico();

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // The page reads the catalogue, the settings and the diagnosis history from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    using TextoErro = std::function<QString(const AppLocalizations &)>;
    static QCoro::Task<> correr(QPointer<EstadoEcraTesteFornecedor> eu, QString id, QString nome);
    static QCoro::Task<> confirmarLimpeza(QPointer<EstadoEcraTesteFornecedor> eu);
    QVariantMap vistaResultado(const AppLocalizations &l, const ResultadoTesteFornecedor &r) const;
    QVariantMap vistaProgresso(const AppLocalizations &l, const ProgressoTesteFornecedor &p) const;
    QList<std::pair<QString, QString>> candidatas() const;
    void reconstruir();

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<HistoricoDiagnostico> historico_;
    OpcoesTesteFornecedor opcoes_;

    std::optional<QString> escolhida_;
    std::shared_ptr<CancelamentoTeste> token_;
    std::optional<ProgressoTesteFornecedor> progresso_;
    std::optional<ResultadoTesteFornecedor> resultado_;
    bool simulado_ = false;
    TextoErro erro_;

    FonteEfetiva fonte_;
    bool mostrarEscolhaFonte_ = false;
    QVariantList opcoesFonte_;
    QVariantMap botao_;
    QString erroTexto_;
    QString vista_;
    QVariantMap progressoVista_;
    QVariantMap resultadoVista_;
    QString notaFonte_;
    QVariantMap historicoVista_;
};

} // namespace zuna
