/*
 * Fetches the provider's messages for this device, remembers which ones the user closed and offers
 * the rest to the views. `iniciar` and `parar` count the users and own the periodic timer; each
 * tick goes through `atualizar` to `executarBusca`, which stores the result and emits `mudou`.
 * Closed ids are written to the preferences and read back at every fetch. `esquecer` raises
 * `geracao_`, so a fetch still under way drops its result. The free functions at the end connect
 * all this to the device service and clear it when the account changes.
 */
#include "account/mensagens_fornecedor.h"

#include "account/cliente_conta.h"
#include "account/servico_aparelho.h"
#include "net/json_catalogo.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"

namespace zuna {

namespace {
// A start this soon after a successful fetch does not fetch again.
constexpr qint64 buscaRecenteMicros = 60'000'000;

MensagemFornecedor lerMensagem(const nlohmann::ordered_json &j) {
    json::objeto(j, "mensagem do fornecedor");
    MensagemFornecedor m;
    m.id = json::lerTexto(j, "id");
    m.texto = json::lerTexto(j, "texto");
    // Checked, then dropped: the device filters nothing by date.
    json::lerData(j, "criada_em");
    json::lerData(j, "ate");
    return m;
}
} // namespace

QCoro::Task<QList<MensagemFornecedor>> pedirMensagensFornecedor(ClienteConta &cliente, QString idAparelho) {
    auto pedido = cliente.obter(ClienteConta::caminhoComConsulta(QStringLiteral("account-messages"),
                                                                 {{QStringLiteral("device_id"), idAparelho}}));
    const nlohmann::ordered_json resposta = co_await pedido;
    json::objeto(resposta, "mensagens do fornecedor");
    QList<MensagemFornecedor> mensagens;
    const auto it = resposta.find("mensagens");
    // A missing or null list counts as no messages and so empties what is shown, while a wrong
    // type throws and leaves the shown messages alone.
    if (it == resposta.end() || it->is_null()) {
        co_return mensagens;
    }
    if (!it->is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("mensagens: esperava-se uma lista"));
    }
    // An exception from one entry abandons the whole list; the caller never gets part of it.
    for (const auto &entrada : *it) {
        mensagens.push_back(lerMensagem(entrada));
    }
    co_return mensagens;
}

std::optional<QStringList> lerMensagensFechadas(ArmazemPreferencias &armazem) {
    return armazem.lerListaTextos(QString::fromLatin1(chaveMensagensFechadas));
}

MensagensFornecedor::MensagensFornecedor(OpcoesMensagensFornecedor opcoes, QObject *parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      cliente_(opcoes_.cliente ? std::move(opcoes_.cliente) : std::make_unique<ClienteConta>()) {}

MensagensFornecedor::~MensagensFornecedor() = default;

namespace {
// Returns a reference to the pointer so that `obter` can fill it, while `seExistir` can look
// without creating anything.
MensagensFornecedor *&unico() {
    static MensagensFornecedor *controlador = nullptr;
    return controlador;
}
} // namespace

MensagensFornecedor *MensagensFornecedor::obter() {
    // Never destroyed: views of any screen may still hold it while the process ends.
    if (!unico()) {
        unico() = new MensagensFornecedor();
    }
    return unico();
}

MensagensFornecedor *MensagensFornecedor::seExistir() {
    return unico();
}

ArmazemPreferencias *MensagensFornecedor::armazem() const {
    return opcoes_.armazem ? opcoes_.armazem : ArmazemPreferencias::global();
}

qint64 MensagensFornecedor::agoraMicros() const {
    return (opcoes_.relogio ? *opcoes_.relogio : Relogio::sistema()).agoraMicros();
}

// Only the call that finds no timer sets the two sources; later users just raise the count and
// their arguments are ignored. Each call needs its own `parar`.
void MensagensFornecedor::iniciar(FonteIdAparelho idAparelho, FonteConta conta) {
    ++utilizadores_;
    if (periodico_) {
        return;
    }
    fonteId_ = std::move(idAparelho);
    fonteConta_ = std::move(conta);
    periodico_ = new QTimer(this);
    periodico_->setInterval(opcoes_.periodo);
    connect(periodico_, &QTimer::timeout, this, [this] { iniciarTarefa(atualizar()); });
    periodico_->start();
    // A fetch that succeeded 40 s ago is not repeated, but one from 61 s ago is. The timer is
    // already running either way, so only the immediate fetch is skipped.
    if (ultimaBuscaMicros_ && agoraMicros() - *ultimaBuscaMicros_ <= buscaRecenteMicros) {
        return;
    }
    iniciarTarefa(atualizar());
}

// A surplus call is ignored, so the count stays at zero. The last user's call ends the ticks but
// neither stops a fetch under way nor clears the messages.
void MensagensFornecedor::parar() {
    if (utilizadores_ == 0) {
        return;
    }
    if (--utilizadores_ > 0) {
        return;
    }
    delete periodico_;
    periodico_ = nullptr;
}

QCoro::Task<> MensagensFornecedor::atualizar() {
    // Asked on each pass, so an id that becomes known later is picked up by the next tick.
    const std::optional<QString> id = fonteId_ ? fonteId_() : std::nullopt;
    // A call made during a fetch returns at once; it is neither queued nor made to wait for that
    // fetch.
    if (!id || ocupado_) {
        co_return;
    }
    const QString conta = fonteConta_ ? fonteConta_() : QString();
    auto busca = executarBusca(QPointer<MensagensFornecedor>(this), *id, conta);
    co_await busca;
}

// Works through a `QPointer` because the controller may be destroyed while a request is awaited;
// `eu` is therefore tested again after each wait.
QCoro::Task<> MensagensFornecedor::executarBusca(QPointer<MensagensFornecedor> eu, QString idAparelho,
                                                 QString conta) {
    eu->ocupado_ = true;
    eu->fechadasDuranteBusca_.clear();
    // If this is 3 and `esquecer` makes it 4 during the request, the comparisons below fail and
    // the reply for the forgotten account is dropped.
    const int geracao = eu->geracao_;
    try {
        ArmazemPreferencias *armazem = eu->armazem();
        // Read before the request, so it lacks what the user closes meanwhile;
        // `fechadasDuranteBusca_` collects those ids for the merge below.
        const std::optional<QStringList> lidas = armazem ? lerMensagensFechadas(*armazem) : std::nullopt;
        auto pedido = pedirMensagensFornecedor(*eu->cliente_, idAparelho);
        const QList<MensagemFornecedor> mensagens = co_await pedido;
        std::optional<CartaoFornecedor> cartao;
        // The card is requested only when there are messages to head and none is kept yet.
        if (eu && eu->geracao_ == geracao && !mensagens.isEmpty() && !eu->cartao_) {
            try {
                auto pedidoCartao = obterCartaoFornecedor(*eu->cliente_, idAparelho, conta);
                cartao = co_await pedidoCartao;
            } catch (...) {
                // Shown with the generic title; the next fetch with messages asks again.
            }
        }
        // Tested a second time because the card request is another wait.
        if (eu && eu->geracao_ == geracao) {
            // With "a" stored and "b" closed during the fetch, the result is "a", "b"; without the
            // merge "b" would reappear.
            QStringList fechadas = lidas.value_or(QStringList());
            for (const QString &id : std::as_const(eu->fechadasDuranteBusca_)) {
                if (!fechadas.contains(id)) {
                    fechadas.push_back(id);
                }
            }
            eu->mensagens_ = mensagens;
            eu->fechadas_ = fechadas;
            if (cartao) {
                eu->cartao_ = cartao;
            }
            // Set only on success, so a failed fetch does not hold back the next `iniciar`.
            eu->ultimaBuscaMicros_ = eu->agoraMicros();
            Q_EMIT eu->mudou();
        }
    } catch (...) {
        // Nothing visible changes; the next tick or start tries again.
    }
    // Runs after success, failure and a dropped result alike; if `ocupado_` stayed set,
    // `atualizar` would refuse every later fetch.
    if (eu) {
        eu->ocupado_ = false;
        eu->fechadasDuranteBusca_.clear();
    }
}

QList<MensagemFornecedor> MensagensFornecedor::visiveis() const {
    QList<MensagemFornecedor> lista;
    for (const MensagemFornecedor &m : mensagens_) {
        if (!fechadas_.contains(m.id)) {
            lista.push_back(m);
        }
    }
    return lista;
}

// Adds the id at the end, so the list runs from the oldest closing to the newest, then drops ids
// that match no current message. That keeps the stored list from growing with messages the service
// no longer sends.
void MensagensFornecedor::fecharMensagem(const QString &id) {
    QStringList ordem = fechadas_;
    if (!ordem.contains(id)) {
        ordem.push_back(id);
    }
    QSet<QString> conhecidas;
    for (const MensagemFornecedor &m : std::as_const(mensagens_)) {
        conhecidas.insert(m.id);
    }
    QStringList fechadas;
    for (const QString &f : std::as_const(ordem)) {
        if (conhecidas.contains(f)) {
            fechadas.push_back(f);
        }
    }
    if (fechadas.size() > maximoMensagensFechadas) {
        // Cuts from the front: with two ids too many, the two closed longest ago go.
        fechadas = fechadas.mid(fechadas.size() - maximoMensagensFechadas);
    }
    fechadas_ = fechadas;
    if (ocupado_) {
        // The running fetch will replace `fechadas_` with the list it read earlier, so the id must
        // be noted apart.
        fechadasDuranteBusca_.insert(id);
    }
    Q_EMIT mudou();
    try {
        if (ArmazemPreferencias *a = armazem()) {
            a->gravarListaTextos(QString::fromLatin1(chaveMensagensFechadas), fechadas_);
        }
    } catch (...) {
        // The message comes back at the next fetch, which reloads the stored list.
    }
}

// Leaves the stored preferences alone and does not touch `ocupado_`, so a running fetch still has
// to end before another can begin. With the fetch time cleared, the next first `iniciar` fetches
// at once.
void MensagensFornecedor::esquecer() {
    ++geracao_;
    const bool tinha = !mensagens_.isEmpty() || !fechadas_.isEmpty() || cartao_.has_value();
    mensagens_.clear();
    fechadas_.clear();
    fechadasDuranteBusca_.clear();
    cartao_.reset();
    ultimaBuscaMicros_.reset();
    if (tinha) {
        Q_EMIT mudou();
    }
}

// Once the service is destroyed the function gives no id, and `atualizar` then does nothing.
MensagensFornecedor::FonteIdAparelho fonteIdDoAparelho(ServicoAparelho *aparelho) {
    QPointer<ServicoAparelho> servico(aparelho);
    return [servico]() -> std::optional<QString> {
        return servico ? servico->idAparelho() : std::nullopt;
    };
}

MensagensFornecedor::FonteConta fonteContaDoAparelho(ServicoAparelho *aparelho) {
    QPointer<ServicoAparelho> servico(aparelho);
    return [servico]() { return servico ? servico->contaSessao().value_or(QString()) : QString(); };
}

void esquecerFornecedorAoMudarConta(ServicoAparelho *aparelho, MensagensFornecedor *mensagens) {
    if (!aparelho) {
        return;
    }
    // Shared state, because the slot must update the last account seen from one signal to the
    // next.
    auto conta = std::make_shared<std::optional<QString>>(aparelho->contaSessao());
    QPointer<MensagensFornecedor> dado(mensagens);
    // Noted now, because `dado` is also null once a given controller has been destroyed, and that
    // case must not fall through to the process's controller.
    const bool doProcesso = mensagens == nullptr;
    QObject::connect(aparelho, &ServicoAparelho::mudou, aparelho, [aparelho, conta, dado, doProcesso] {
        if (aparelho->contaSessao() == *conta) {
            return;
        }
        // "?" is the same account whose id is not known yet, not another account.
        const bool soIdentificada = conta->has_value() && **conta == QLatin1String("?") && aparelho->temConta();
        *conta = aparelho->contaSessao();
        // From "?" to "abc" only the new value is recorded; from "abc" to "xyz" everything below
        // is forgotten.
        if (soIdentificada) {
            return;
        }
        esquecerCartaoFornecedor();
        // The process's controller is forgotten only when a view has made it.
        MensagensFornecedor *alvo = doProcesso ? MensagensFornecedor::seExistir() : dado.data();
        if (alvo) {
            alvo->esquecer();
        }
    });
}

} // namespace zuna
