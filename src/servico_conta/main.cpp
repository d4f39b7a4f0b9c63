// zuna-conta: the account service and its web portal. The first line it prints
// is the address it listens on; SIGTERM and SIGINT end it cleanly (the request
// in hand is answered, the database closed).
#include "servico_conta/opcoes_servico_conta.h"
#include "servico_conta/servico_conta.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int paresSinal[2] = {-1, -1};

void aoSinal(int) {
    const char c = 1;
    // Only a write: what else runs must not run inside a signal handler.
    [[maybe_unused]] const ssize_t n = ::write(paresSinal[0], &c, 1);
}

bool instalarSinais() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, paresSinal) != 0) {
        return false;
    }
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &acao, nullptr) == 0 && ::sigaction(SIGINT, &acao, nullptr) == 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuna-conta"));
    qSetMessagePattern(QStringLiteral("%{message}"));

    const auto lido = zuna::conta::lerLinhaComandos(QCoreApplication::arguments());
    if (const auto *ajuda = std::get_if<zuna::conta::PedidoAjuda>(&lido)) {
        std::fputs(ajuda->texto.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (const auto *erro = std::get_if<QString>(&lido)) {
        std::fprintf(stderr, "zuna-conta: %s\n", erro->toLocal8Bit().constData());
        return 2;
    }
    if (!instalarSinais()) {
        std::fputs("zuna-conta: não foi possível tratar os sinais de fim\n", stderr);
        return 1;
    }
    QSocketNotifier notificador(paresSinal[1], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(paresSinal[1], &c, 1);
        QCoreApplication::quit();
    });

    std::unique_ptr<zuna::conta::ServicoConta> servico;
    try {
        servico = std::make_unique<zuna::conta::ServicoConta>(std::get<zuna::conta::OpcoesServicoConta>(lido));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zuna-conta: %s\n", e.what());
        return 1;
    }
    std::printf("zuna-conta: a escutar em %s\n", servico->endereco().toLocal8Bit().constData());
    std::fflush(stdout);
    const int estado = app.exec();
    servico.reset();
    std::puts("zuna-conta: terminado");
    std::fflush(stdout);
    return estado;
}
