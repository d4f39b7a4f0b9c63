/*
 * Turns failures into JSON lines, kept in memory and appended to a file when a folder is given. Qt
 * messages, escaped task errors, reported main-thread errors and std::terminate lead to registar,
 * which folds quick repeats together, stores the line and queues its write. The queued task runs
 * anexar, which gets the path from abrirFicheiro; the first opening also merges what an earlier
 * run left in the file. Plain-function handlers find the logger through one process-wide pointer,
 * and the handlers they displaced are kept beside it, to be called afterwards and put back on
 * destruction.
 */
#include "core/registo_erros.h"
#include "platform/diagnostico.h"
#include "platform/pastas_app.h"

#include "core/tarefas.h"
#include "platform/profundidade_json.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <exception>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

RegistoErros *registoInstalado = nullptr;
QtMessageHandler manipuladorAnterior = nullptr;
GanchoErroAssincrono ganchoAnterior;
std::terminate_handler terminarAnterior = nullptr;

// The limit counts UTF-16 units and the ellipsis comes on top, so 1200 units cut at 1000 give
// 1001.
QString cortar(const QString &texto, int limite) {
    if (texto.size() <= limite) {
        return texto;
    }
    return texto.left(limite) + QStringLiteral("…");
}

void manipularMensagem(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensagem) {
    const bool diagnostico = contexto.category && qstrcmp(contexto.category, categoriaDiagnostico) == 0;
    if (registoInstalado && !diagnostico &&
        (tipo == QtWarningMsg || tipo == QtCriticalMsg || tipo == QtFatalMsg)) {
        std::optional<QString> stack;
        // Qt leaves the file null in builds without message context; the record then has no stack.
        if (contexto.file) {
            stack = QStringLiteral("%1:%2").arg(QString::fromUtf8(contexto.file)).arg(contexto.line);
        }
        registoInstalado->registar(QLatin1String(RegistoErros::tipoMotor), mensagem, stack);
    }
    // Reached whether or not the message was recorded. A fatal one has to be recorded before this,
    // because Qt aborts once the handler returns.
    if (manipuladorAnterior) {
        manipuladorAnterior(tipo, contexto, mensagem);
    } else {
        // Qt's own presentation: the message on standard error.
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contexto, mensagem)));
    }
}

void aoTerminar() {
    if (registoInstalado) {
        registoInstalado->registar(QLatin1String(RegistoErros::tipoPrincipal),
                                   QStringLiteral("terminado: ") + textoErro(std::current_exception()));
        // The write queued by registar may not run before the process dies, so the newest line
        // also goes to standard error.
        fprintf(stderr, "DiduZivo: %s\n",
                qPrintable(registoInstalado->linhas().value(registoInstalado->linhas().size() - 1)));
    }
    if (terminarAnterior) {
        terminarAnterior();
    }
    // A terminate handler must not return, so this ends the process if the previous one did.
    std::abort();
}

QString lerLinhaUtf8(const QByteArray &bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace

RegistoErros::RegistoErros(QString contexto, FornecedorPasta fornecedorPasta, const Relogio &relogio)
    : contexto_(std::move(contexto)), fornecedorPasta_(std::move(fornecedorPasta)), relogio_(relogio) {
}

RegistoErros::~RegistoErros() {
    // Only the logger that is still installed puts the earlier handlers back; another one would
    // tear out hooks that are not its own.
    if (ganchosInstalados_ && registoInstalado == this) {
        qInstallMessageHandler(manipuladorAnterior);
        definirGanchoAssincrono(std::move(ganchoAnterior));
        std::set_terminate(terminarAnterior);
        registoInstalado = nullptr;
    }
}

void RegistoErros::instalarGanchos() {
    registoInstalado = this;
    ganchosInstalados_ = true;
    // (1) Qt's messages: QML and scene-graph errors arrive here.
    manipuladorAnterior = qInstallMessageHandler(manipularMensagem);
    // (2) Failures escaping tasks nobody awaits; the previous hook still hears them.
    ganchoAnterior = definirGanchoAssincrono([this](const QString &erro, const QString &stack) {
        registar(QLatin1String(tipoAssincrono), erro, stack.isEmpty() ? std::nullopt : std::optional(stack));
        if (ganchoAnterior) {
            ganchoAnterior(erro, stack);
        }
    });
    // (3) The main thread's listener is reportarErroPrincipal; a terminate is its last word.
    terminarAnterior = std::set_terminate(aoTerminar);
}

void RegistoErros::receberDoPrincipal(const QStringList &mensagem) {
    if (mensagem.size() < 2) {
        return;
    }
    registar(QLatin1String(tipoPrincipal), mensagem.at(0), mensagem.at(1));
}

// A repeat has the same type and text within five seconds of the last stored record; it is
// counted, not stored, and the time is not renewed. With the same error at 0, 2, 4 and 6 s, those
// at 2 and 4 are counted and the one at 6 is stored with repetidoAntes 2. The count goes on the
// next stored record, whatever its text.
void RegistoErros::registar(const QString &tipo, const QString &erro, const std::optional<QString> &stack) {
    try {
        const qint64 agora = relogio_.agoraMicros();
        const QString chave = tipo + u'|' + erro;
        if (ultimoMicros_ && chave == ultimaChave_ && agora - *ultimoMicros_ < janelaRepeticaoMicros) {
            ++repeticoes_;
            return;
        }
        const int repetidoAntes = repeticoes_;
        ultimaChave_ = chave;
        ultimoMicros_ = agora;
        repeticoes_ = 0;

        nlohmann::ordered_json registo;
        registo["t"] = isoUtcMicros(agora).toStdString();
        registo["tipo"] = tipo.toStdString();
        registo["msg"] = cortar(erro, maxMensagem).toStdString();
        if (stack) {
            registo["stack"] = cortar(*stack, maxStack).toStdString();
        }
        if (repetidoAntes > 0) {
            registo["repetidoAntes"] = repetidoAntes;
        }
        if (!contexto_.isEmpty()) {
            registo["ctx"] = contexto_.toStdString();
        }
        // No indentation keeps the record on one line, and invalid UTF-8 is replaced where dump
        // would otherwise throw.
        const QString linha =
            QString::fromStdString(registo.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        linhas_.append(linha);
        while (linhas_.size() > maxLinhas) {
            linhas_.removeFirst();
        }
        // The chain swallows each append's failure so later appends still run.
        // Writes still queued when a logger goes away find it gone and stop.
        QPointer<RegistoErros> vivo(this);
        iniciarTarefa(escritas_.enfileirar([vivo, linha]() -> QCoro::Task<> {
            try {
                if (vivo) {
                    auto escrita = vivo->anexar(linha);
                    co_await std::move(escrita);
                }
            } catch (...) {
            }
        }));
    } catch (...) {
        // The logger never fails its caller.
    }
}

QCoro::Task<> RegistoErros::anexar(QString linha) {
    QPointer<RegistoErros> vivo(this);
    const auto caminho = co_await abrirFicheiro();
    // The logger can be destroyed during the wait, so vivo is tested before a member is used.
    // Without a path the line stays in memory only.
    if (!caminho || !vivo) {
        co_return;
    }
    QFile ficheiro(*caminho);
    if (!abrirPrivado(ficheiro, QIODevice::WriteOnly | QIODevice::Append)) {
        co_return;
    }
    ficheiro.write((linha + u'\n').toUtf8());
    ficheiro.flush();
    ficheiro.close();
    // Appending removes no old lines, so after 50 appends the file is rewritten from the list in
    // memory, which holds at most 500.
    if (++anexosDesdeReescrita_ >= anexosAntesDeReescrever) {
        anexosDesdeReescrita_ = 0;
        reescrever(*caminho);
    }
}

void RegistoErros::reescrever(const QString &caminho) {
    QSaveFile saida(caminho);
    if (!abrirPrivado(saida)) {
        return;
    }
    for (const auto &linha : std::as_const(linhas_)) {
        saida.write((linha + u'\n').toUtf8());
    }
    // QSaveFile replaces the old file only here; stopping earlier leaves the old one as it was.
    saida.commit();
}

QCoro::Task<std::optional<QString>> RegistoErros::abrirFicheiro() {
    try {
        if (ficheiro_) {
            co_return std::as_const(ficheiro_);
        }
        QPointer<RegistoErros> vivo(this);
        const auto pasta = co_await fornecedorPasta_();
        if (!vivo || !pasta) {
            co_return std::nullopt;
        }
        if (!criarPastaPrivada(*pasta)) {
            co_return std::nullopt;
        }
        const QString caminho = *pasta + QStringLiteral("/erros.jsonl");
        if (!primeiraAberturaFeita_) {
            primeiraAberturaFeita_ = true;
            QFile existente(caminho);
            if (existente.exists() && existente.open(QIODevice::ReadOnly)) {
                QStringList validas;
                int total = 0;
                while (!existente.atEnd()) {
                    QByteArray bruta = existente.readLine();
                    if (bruta.endsWith('\n')) {
                        bruta.chop(1);
                    }
                    // Blank and broken lines count too, so comparing the total with the kept lines
                    // shows whether the file needs rewriting.
                    ++total;
                    const QString linha = lerLinhaUtf8(bruta);
                    if (linha.trimmed().isEmpty()) {
                        continue;
                    }
                    // A line nested past the cap is dropped like a broken one.
                    const auto json =
                        lerJsonGuardado(std::string_view(bruta.constData(), static_cast<size_t>(bruta.size())));
                    if (!json.is_discarded() && json.is_object()) {
                        validas.append(linha);
                    }
                }
                existente.close();
                const QStringList ultimas = validas.mid(qMax<qsizetype>(0, validas.size() - maxLinhas));
                // Lines recorded before the file was opened are newer than the stored ones, so
                // they go last.
                linhas_ = ultimas + linhas_;
                while (linhas_.size() > maxLinhas) {
                    linhas_.removeFirst();
                }
                // Only the old lines are written back: those of this run are still queued and
                // their own appends will add them. With 503 lines, one of them blank, 500 are kept
                // and the file is rewritten.
                if (ultimas.size() != total) {
                    QSaveFile saida(caminho);
                    if (abrirPrivado(saida)) {
                        for (const auto &linha : ultimas) {
                            saida.write((linha + u'\n').toUtf8());
                        }
                        saida.commit();
                    }
                }
            }
        }
        ficheiro_ = caminho;
        co_return std::as_const(ficheiro_);
    } catch (...) {
        co_return std::nullopt;
    }
}

RegistoErros *criarRegistoErros(const QString &contexto, RegistoErros::FornecedorPasta fornecedorPasta) {
    // The logger has no parent, so it lives until the caller deletes it.
    auto *registo = new RegistoErros(contexto, std::move(fornecedorPasta));
    registo->instalarGanchos();
    return registo;
}

QCoro::Task<std::optional<QString>> lerPastaRegistos() {
    co_return std::nullopt;
}

void reportarErroPrincipal(const QStringList &mensagem) {
    if (registoInstalado) {
        registoInstalado->receberDoPrincipal(mensagem);
    }
}

} // namespace zuna
