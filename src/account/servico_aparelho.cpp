#include "account/servico_aparelho.h"

#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"

#include <QUrl>
#include <stdexcept>

namespace zuna {

namespace {
const char *const semPreparacao = "preparar() tem de correr primeiro";

// Runs a background request whose failure changes nothing.
template <typename T> QCoro::Task<> semFalhas(QCoro::Task<T> tarefa) {
    try {
        co_await tarefa;
    } catch (...) {
    }
}

// Thrown to the callers of a preparation whose service went away meanwhile.
std::runtime_error servicoTerminado() {
    return std::runtime_error("o serviço do aparelho terminou");
}
// A request the account client makes as the account's owner: this device's
// key, a fresh pairing key of this device, then what the request is about.
template <class Resposta>
using PedidoComoDono = QCoro::Task<Resposta> (ClienteConta::*)(QString, QString, QString);

template <class Resposta>
QCoro::Task<Resposta> comoDono(ServicoAparelho &servico, PedidoComoDono<Resposta> pedido, QString sobre) {
    const QString dono = servico.chaveAparelho();
    auto emparelhamento = servico.novaChaveEmparelhamento();
    const QString chaveEmparelhamento = co_await std::move(emparelhamento);
    auto resposta = (servico.cliente().*pedido)(dono, chaveEmparelhamento, std::move(sobre));
    co_return co_await std::move(resposta);
}

} // namespace

// One preparation in flight: every caller waits for the same completion.
struct ServicoAparelho::Preparacao {
    std::shared_ptr<Conclusao> conclusao = std::make_shared<Conclusao>();
    std::exception_ptr erro;
};

ServicoAparelho::ServicoAparelho(std::optional<QString> contaSessao, std::unique_ptr<ClienteConta> cliente,
                                 std::unique_ptr<IdentidadeAparelho> identidade, FornecedorFactos factos,
                                 QObject *parent)
    : QObject(parent), contaSessao_(std::move(contaSessao)), identidade_(std::move(identidade)),
      cliente_(std::move(cliente)), factos_(std::move(factos)) {
    if (!cliente_) {
        cliente_ = std::make_unique<ClienteConta>();
    }
    if (!identidade_) {
        identidade_ = std::make_unique<IdentidadeAparelho>();
    }
    if (!factos_) {
        factos_ = [] { return factosAparelho(); };
    }
}

ServicoAparelho::~ServicoAparelho() = default;

QCoro::Task<> ServicoAparelho::preparar() {
    std::shared_ptr<Preparacao> op = preparacao_;
    if (!op) {
        op = std::make_shared<Preparacao>();
        preparacao_ = op;
        // Runs on its own, so a caller that goes away does not end the work the
        // others wait for.
        iniciarTarefa(executarPreparacao(QPointer<ServicoAparelho>(this), op));
    }
    auto espera = Conclusao::aguardar(op->conclusao);
    co_await espera;
    if (op->erro) {
        std::rethrow_exception(op->erro);
    }
}

QCoro::Task<> ServicoAparelho::executarPreparacao(QPointer<ServicoAparelho> servico,
                                                  std::shared_ptr<Preparacao> op) {
    try {
        if (!servico) {
            throw servicoTerminado();
        }
        if (!servico->idAparelho_) {
            servico->idAparelho_ = servico->identidade_->lerIdAparelho();
        }
        bool idNovo = false;
        if (!servico->idAparelho_) {
            // Kept only once stored: a key must never be claimed for an id the
            // file does not hold, or the next start would pair a new id with it.
            const QString novo = gerarIdAparelho(QString::fromLatin1(plataformaAparelho));
            auto gravacao = servico->identidade_->gravarIdAparelho(novo);
            co_await gravacao;
            if (!servico) {
                throw servicoTerminado();
            }
            servico->idAparelho_ = novo;
            idNovo = true;
        }
        // A key stored without its id belongs to another id: a new id claims its own.
        if (!servico->chave_ && !idNovo) {
            servico->chave_ = servico->identidade_->lerChaveAparelho();
        }
        if (!servico->chave_) {
            auto reclamacao = servico->reclamar();
            const QString chave = co_await reclamacao;
            if (!servico) {
                throw servicoTerminado();
            }
            servico->chave_ = chave;
            auto gravacao = servico->identidade_->gravarChaveAparelho(chave);
            co_await gravacao;
            if (!servico) {
                throw servicoTerminado();
            }
            servico->reclamacaoConfirmada_ = true;
        } else if (!servico->reclamacaoConfirmada_) {
            // Once a run, the stored key is announced again for this id; the
            // stored key stays whatever the answer.
            servico->reclamacaoConfirmada_ = true;
            iniciarTarefa(semFalhas(servico->reclamar()));
        }
        if (!servico->dispositivosPedidos_) {
            servico->dispositivosPedidos_ = true;
            // The screens that need the list ask for it again.
            iniciarTarefa(semFalhas(servico->carregarDispositivos()));
        }
        Q_EMIT servico->mudou();
    } catch (...) {
        op->erro = std::current_exception();
    }
    if (servico && servico->preparacao_ == op) {
        servico->preparacao_.reset();
    }
    op->conclusao->concluir();
}

QCoro::Task<QString> ServicoAparelho::reclamar() {
    const FactosAparelho factos = factos_();
    auto pedido = cliente_->reclamarChaveAparelho(nomeClasseAparelho(factos.classe), *idAparelho_,
                                                  factos.identificadorMaquina, factos.modelo,
                                                  QString::fromLatin1(plataformaAparelho));
    return pedido;
}

QString ServicoAparelho::exigirId() const {
    if (!idAparelho_) {
        throw std::logic_error(semPreparacao);
    }
    return *idAparelho_;
}

QCoro::Task<ChaveEmparelhamento>
ServicoAparelho::pedirChaveEmparelhamento(std::optional<int> validadeSegundos, bool telaEntrada) {
    const QString id = exigirId();
    auto pedido = cliente_->pedirChaveEmparelhamento(id, telaEntrada, validadeSegundos);
    const ChaveEmparelhamento chave = co_await pedido;
    co_return chave;
}

QCoro::Task<std::optional<DispositivosConta>> ServicoAparelho::carregarDispositivos() {
    const QString id = exigirId();
    QPointer<ServicoAparelho> vivo(this);
    auto pedido = cliente_->dispositivos(id);
    const std::optional<DispositivosConta> resposta = co_await pedido;
    if (vivo) {
        vivo->dispositivos_ = resposta;
        vivo->dispositivosCarregados_ = true;
        Q_EMIT vivo->mudou();
    }
    co_return resposta;
}

QString ServicoAparelho::chaveAparelho() const {
    if (!chave_) {
        throw std::logic_error(semPreparacao);
    }
    return *chave_;
}

QCoro::Task<QString> ServicoAparelho::novaChaveEmparelhamento() {
    auto pedido = pedirChaveEmparelhamento();
    const ChaveEmparelhamento chave = co_await std::move(pedido);
    co_return chave.pairKey;
}

QCoro::Task<PreVisualizacaoLigacao> ServicoAparelho::previsualizarLigacao(QString codigo) {
    return comoDono(*this, &ClienteConta::previsualizarLigacao, std::move(codigo));
}

QCoro::Task<ResultadoLigacao> ServicoAparelho::confirmarLigacao(QString codigo) {
    return comoDono(*this, &ClienteConta::confirmarLigacao, std::move(codigo));
}

QCoro::Task<QList<Dispositivo>> ServicoAparelho::removerDispositivo(QString chave) {
    return comoDono(*this, &ClienteConta::removerDispositivo, std::move(chave));
}

QCoro::Task<> ServicoAparelho::removerEsteAparelho() {
    (void)chaveAparelho();
    QPointer<ServicoAparelho> vivo(this);
    auto emparelhamento = novaChaveEmparelhamento();
    const QString chaveEmparelhamento = co_await std::move(emparelhamento);
    if (!vivo) {
        co_return;
    }
    // Read again: the key may have gone while the pairing key was asked for.
    const QString chave = chaveAparelho();
    auto pedido = cliente_->removerDispositivo(chave, chaveEmparelhamento, chave);
    co_await std::move(pedido);
}

void ServicoAparelho::esquecerConta() {
    contaSessao_.reset();
    dispositivos_.reset();
    dispositivosCarregados_ = false;
    dispositivosPedidos_ = false;
    Q_EMIT mudou();
}

void ServicoAparelho::definirArmazem(ArmazemPreferencias *armazem) {
    armazem_ = armazem;
}

std::optional<QString> ServicoAparelho::contaReportada() const {
    return dispositivos_ ? dispositivos_->contaId : std::nullopt;
}

QCoro::Task<> ServicoAparelho::definirContaSessao(QString conta) {
    contaSessao_ = conta;
    // Written before anyone hears of it: a listener that names the account in
    // turn must not have its write overtaken by this one.
    std::exception_ptr falha;
    try {
        ArmazemPreferencias *armazem = armazem_ ? armazem_.data() : ArmazemPreferencias::global();
        if (!armazem) {
            throw std::logic_error("sem armazém de preferências");
        }
        armazem->gravarTexto(chaveContaSessao, conta);
    } catch (...) {
        falha = std::current_exception();
    }
    Q_EMIT mudou();
    if (falha) {
        std::rethrow_exception(falha);
    }
    co_return;
}

std::optional<QString> ligacaoLoginConta(const QString &codigo, std::optional<QString> portal) {
    const QString base =
        semBarrasFinais(portal.value_or(valorConfiguracao(Configuracao::portalUrl)).trimmed());
    if (base.isEmpty() || !enderecoServicoValido(base)) {
        return std::nullopt;
    }
    // The code is typed by people and read back from a QR code: whatever it
    // holds must stay one query value.
    return base + QStringLiteral("/account/login?code=") +
           QString::fromLatin1(QUrl::toPercentEncoding(codigo));
}

} // namespace zuna
