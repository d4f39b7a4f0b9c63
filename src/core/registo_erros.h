// The error log: records failures that would otherwise go unnoticed (Qt's
// warnings and criticals, failures escaping unawaited tasks, errors escaping the
// main thread's event handlers) as JSON lines, newest 500 kept in memory and, where
// a log folder is named, in "erros.jsonl" there.
#pragma once

#include "core/fila_gravacoes.h"
#include "core/relogio.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuna {

class RegistoErros : public QObject {
    Q_OBJECT
public:
    using FornecedorPasta = std::function<QCoro::Task<std::optional<QString>>()>;

    // `tipo` words of the three error sources.
    static constexpr auto tipoMotor = "motor";
    static constexpr auto tipoAssincrono = "assincrono";
    static constexpr auto tipoPrincipal = "principal";

    static constexpr int maxLinhas = 500;
    static constexpr int maxMensagem = 1000;
    static constexpr int maxStack = 4000;
    static constexpr qint64 janelaRepeticaoMicros = 5'000'000;
    static constexpr int anexosAntesDeReescrever = 50;

    RegistoErros(QString contexto, FornecedorPasta fornecedorPasta, const Relogio &relogio = Relogio::sistema());
    ~RegistoErros() override;

    // Adds one record or counts a repeat; never fails.
    void registar(const QString &tipo, const QString &erro, const std::optional<QString> &stack = std::nullopt);
    // The main thread's listener: a list of at least (error, stack); anything else is ignored.
    void receberDoPrincipal(const QStringList &mensagem);

    QCoro::Task<std::optional<QString>> abrirFicheiro();
    // Completes once every file write queued so far has ended.
    QCoro::Task<> aguardarEscritas() const { return escritas_.aguardar(); }

    QStringList linhas() const { return linhas_; }
    QString contexto() const { return contexto_; }

    // Installs the three hooks: Qt's message handler, the asynchronous-error hook
    // and the main-thread listener (plus std::terminate). Uninstalled by the destructor.
    void instalarGanchos();

private:
    QCoro::Task<> anexar(QString linha);
    void reescrever(const QString &caminho);

    QString contexto_;
    FornecedorPasta fornecedorPasta_;
    const Relogio &relogio_;
    QStringList linhas_;
    FilaGravacoes escritas_;
    std::optional<QString> ficheiro_;
    bool primeiraAberturaFeita_ = false;
    QString ultimaChave_;
    std::optional<qint64> ultimoMicros_;
    int repeticoes_ = 0;
    int anexosDesdeReescrita_ = 0;
    bool ganchosInstalados_ = false;
};

// Creates the process's logger and installs its hooks at once.
RegistoErros *criarRegistoErros(const QString &contexto, RegistoErros::FornecedorPasta fornecedorPasta);

// The log folder of this build: none, so the log lives in memory only.
QCoro::Task<std::optional<QString>> lerPastaRegistos();

// The main thread's error listener, for the runner's event dispatch: hands
// (error, stack) to the installed logger, if any.
void reportarErroPrincipal(const QStringList &mensagem);

} // namespace zuna
