/*
 * Builds the service in order, storage and sealing key before the listening socket, then sends
 * each request by its path to a function or to the portal. Both work through a context made anew
 * for each request from the members held here. An hourly timer removes expired codes and sessions.
 * A step that fails while building throws out of the constructor.
 */
#include "servico_conta/servico_conta.h"

#include "core/relogio.h"
#include "platform/pastas_app.h"
#include "platform/protecao_dados.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/codigos_emparelhamento.h"
#include "servico_conta/ficheiros_servico.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/limitador_tentativas.h"
#include "servico_conta/portal_conta.h"
#include "servico_conta/servidor_http_conta.h"

#include <QDir>
#include <stdexcept>

namespace zuna::conta {

namespace {

const QString prefixoFuncoes = QStringLiteral("/functions/v1/");

// The bound is inclusive: a session that expires at this very millisecond goes too.
constexpr const char *sqlLimparSessoes = "DELETE FROM sessoes WHERE expira_em <= ?";

// In milliseconds: 15 * minuto is 900,000 and 60 * minuto is 3,600,000.
constexpr qint64 minuto = 60'000;

} // namespace

ServicoConta::ServicoConta(OpcoesServicoConta opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)) {
    if (!opcoes_.relogio) {
        opcoes_.relogio = &Relogio::sistema();
    }
    if (!criarPastaPrivada(opcoes_.pastaDados)) {
        throw std::runtime_error(("não foi possível criar a pasta de dados " + opcoes_.pastaDados).toStdString());
    }
    ficheiroChave_ = QDir(opcoes_.pastaDados).filePath(QStringLiteral("chave-selagem.bin"));
    selagem_ = std::make_unique<ProtecaoDados>(ficheiroChave_);
    // The key is made now, not at the first list: a service that cannot keep
    // secrets must not start.
    (void)selagem_->selar(QByteArrayLiteral("verificacao"));
    bd_ = std::make_unique<BaseDadosConta>(OpcoesBaseDados{opcoes_.pastaDados, opcoes_.postgres});
    ficheiros_ = std::make_unique<FicheirosServico>(opcoes_.pastaDados);
    const Relogio &relogio = *opcoes_.relogio;
    tentativasCodigo_ = std::make_unique<LimitadorTentativas>(relogio, 5, 15 * minuto);
    tentativasSenha_ = std::make_unique<LimitadorTentativas>(relogio, 5, 15 * minuto);
    aparelhosNovos_ = std::make_unique<LimitadorTentativas>(relogio, 100, 60 * minuto);

    OpcoesServidorHttp http;
    http.endereco = opcoes_.endereco;
    http.porta = opcoes_.porta;
    http.proxyConfiavel = opcoes_.proxyConfiavel;
    // The server listens from its own constructor, which throws when the address or port cannot be
    // had, so it comes after everything tratar() uses.
    servidor_ = new ServidorHttpConta(http, [this](const PedidoHttpConta &p) { return tratar(p); }, this);

    temporizadorLimpeza_.setInterval(60 * minuto);
    connect(&temporizadorLimpeza_, &QTimer::timeout, this, [this] {
        // An exception must not escape into Qt's event loop. Caught here, a failed cleaning is
        // logged and tried again an hour later.
        try {
            limpar();
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("zuna-conta: limpeza falhou: %1").arg(QString::fromUtf8(e.what()));
        }
    });
    temporizadorLimpeza_.start();
}

ServicoConta::~ServicoConta() = default;

// Asked of the server rather than read from opcoes_: with port 0, only the server knows which port
// the system gave.
QString ServicoConta::endereco() const {
    return servidor_->endereco();
}

quint16 ServicoConta::porta() const {
    return servidor_->porta();
}

ContextoConta ServicoConta::contexto(const QHostAddress &origem) {
    return ContextoConta{*bd_,          *opcoes_.relogio,  *selagem_,  *tentativasCodigo_, *tentativasSenha_,
                         *aparelhosNovos_, *ficheiros_, opcoes_.limites, origem};
}

RespostaHttpConta ServicoConta::tratar(const PedidoHttpConta &pedido) {
    ContextoConta c = contexto(pedido.origem);
    // "/functions/v1/abc" gives the name "abc"; the bare prefix gives an empty name, which is
    // still passed on.
    if (pedido.caminho.startsWith(prefixoFuncoes)) {
        const QString nome = pedido.caminho.mid(prefixoFuncoes.size());
        return chamarFuncao(c, pedido, nome);
    }
    // Must come after the longer prefix, which it also matches. "/functions/v2/abc" ends here,
    // before the portal is asked.
    if (pedido.caminho.startsWith(QLatin1String("/functions/"))) {
        return RespostaHttpConta::json({{"error", "funcao_desconhecida"}}, 404);
    }
    if (caminhoDoPortal(pedido.caminho)) {
        return tratarPortal(c, pedido);
    }
    return RespostaHttpConta::json({{"error", "nao_encontrado"}}, 404);
}

void ServicoConta::limpar() {
    // No client is behind this work; the loopback address only fills the origin a context needs.
    ContextoConta c = contexto(QHostAddress::LocalHost);
    bd_->transacao([&] {
        limparCodigosVencidos(c);
        const qint64 agora = c.agoraMs();
        bd_->instrucao(sqlLimparSessoes).executar({inteiro64(agora)});
    });
}

} // namespace zuna::conta
