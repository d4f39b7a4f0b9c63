/*
 * Runs the service as a child process and learns its address from its output. The constructor
 * returns only once the address line has been read, so endereco, base, apontar and portal can be
 * used straight away. Output gathers in saida_, filled by the constructor, saida and terminar, and
 * the destructor ends the process before the temporary folder is removed.
 */
#include "servico_conta_real.h"

#include "ambiente_teste.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

namespace zuna::teste {

QString ServicoContaReal::programa() {
    return QStringLiteral(ZUNA_CAMINHO_ZUNA_CONTA);
}

ServicoContaReal::ServicoContaReal(const QStringList &argumentos) : processo_(std::make_unique<QProcess>()) {
    if (!pasta_.isValid()) {
        throw std::runtime_error("zuna-conta: sem pasta temporária");
    }
    // Merging the channels puts error output in saida_ too, so the exception below can show why a
    // start failed.
    processo_->setProcessChannelMode(QProcess::MergedChannels);
    processo_->start(programa(), QStringList{QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--dados"),
                                             pasta_.path() + QStringLiteral("/conta")} +
                                     argumentos);
    if (!processo_->waitForStarted(10000)) {
        throw std::runtime_error(("zuna-conta não arrancou: " + processo_->errorString()).toStdString());
    }
    static const QRegularExpression linha(QStringLiteral("^zuna-conta: a escutar em (\\S+)"),
                                          QRegularExpression::MultilineOption);
    // qWaitFor keeps the event loop running while output is polled; an early exit of the process
    // ends the wait at once, not after the full 20 seconds.
    const bool pronto = QTest::qWaitFor(
        [&] {
            saida_ += processo_->readAll();
            const auto m = linha.match(QString::fromUtf8(saida_));
            if (m.hasMatch()) {
                endereco_ = m.captured(1);
            }
            return !endereco_.isEmpty() || processo_->state() == QProcess::NotRunning;
        },
        20000);
    if (!pronto || endereco_.isEmpty()) {
        throw std::runtime_error(("zuna-conta não ficou à escuta: " + saida_).toStdString());
    }
}

ServicoContaReal::~ServicoContaReal() {
    terminar();
}

QString ServicoContaReal::base() const {
    return endereco_ + QStringLiteral("/functions/v1");
}

void ServicoContaReal::apontar(AmbienteTeste &ambiente) const {
    ambiente.definirVariavel("ZUNA_CONTA_URL", endereco_.toUtf8());
    ambiente.definirVariavel("ZUNA_PORTAL_URL", endereco_.toUtf8());
    ambiente.removerVariavel("ZUNA_CONTA_CHAVE");
}

QByteArray ServicoContaReal::saida() {
    if (processo_) {
        saida_ += processo_->readAll();
    }
    return saida_;
}

int ServicoContaReal::terminar() {
    // A second call, such as the destructor's after a test already ended the service, returns the
    // stored exit code and signals nothing.
    if (!processo_ || processo_->state() == QProcess::NotRunning) {
        return processo_ ? processo_->exitCode() : -1;
    }
    processo_->terminate();
    if (!processo_->waitForFinished(15000)) {
        processo_->kill();
        processo_->waitForFinished(5000);
        return -1;
    }
    saida_ += processo_->readAll();
    return processo_->exitStatus() == QProcess::NormalExit ? processo_->exitCode() : -1;
}

} // namespace zuna::teste
