/*
 * Asks the service for an update manifest and holds the latest answer in memory. A check needs a
 * channel, a numeric build and a base address before a request leaves; an answer then replaces the
 * manifest and emits mudou, while a failure moves only the time of the attempt. Wall time and the
 * microsecond count are written together: the first is what the property shows, the second decides
 * when another check is due.
 */
#include "updates/verificador_atualizacoes.h"

#include "account/cliente_conta.h"
#include "core/relogio.h"
#include "net/cliente_http_contador.h"
#include "net/conjunto_caracteres.h"
#include "net/json_externo.h"
#include "platform/diagnostico.h"
#include "platform/informacao_pacote.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

// Far above any real manifest; a larger body is not one.
constexpr qint64 limiteCorpoManifesto = 1 << 20;

// Out of the coroutine: GCC 12 mishandles nested temporaries in coroutine bodies.
std::optional<ManifestoAtualizacao> lerResposta(const RespostaHttp &resposta) {
    // Anything thrown while decoding or parsing reaches verificar, which reports an unreadable
    // reply.
    const std::string texto = paraUtf8Estrito(resposta.corpo, conjuntoDoTipoConteudo(resposta.tipoConteudo()));
    const auto valor = lerJsonExterno(texto);
    return lerManifestoAtualizacao(valor);
}

} // namespace

VerificadorAtualizacoes::VerificadorAtualizacoes(OpcoesVerificadorAtualizacoes opcoes, QObject *parent)
    : QObject(parent), canal_(opcoes.canal), numeroBuild_(std::move(opcoes.numeroBuild)),
      relogio_(opcoes.relogio ? opcoes.relogio : &Relogio::sistema()),
      http_(std::make_unique<ClienteHttpContador>(opcoes.gestor)) {
    if (opcoes.baseFuncoes) {
        base_ = *opcoes.baseFuncoes;
    } else {
        // This client exists only to work out the configured base address and is dropped at once.
        OpcoesClienteConta conta;
        conta.gestor = opcoes.gestor;
        base_ = ClienteConta(conta).base();
    }
}

VerificadorAtualizacoes::~VerificadorAtualizacoes() = default;

QString VerificadorAtualizacoes::enderecoPedido() const {
    const QString build = numeroBuild_.value_or(InformacaoPacote::atual().numeroBuild);
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("plataforma"), QStringLiteral("windows"));
    consulta.addQueryItem(QStringLiteral("canal"), canal_ ? nomeCanalDistribuicao(*canal_) : QString());
    consulta.addQueryItem(QStringLiteral("build"), build);
    consulta.addQueryItem(QStringLiteral("idioma"), idioma_);
    return base_ + QStringLiteral("/app-update?") + consulta.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<ManifestoAtualizacao>> VerificadorAtualizacoes::verificar(std::chrono::milliseconds prazo) {
    if (!canal_) {
        co_return std::nullopt;
    }
    QPointer<VerificadorAtualizacoes> vivo(this);
    // Writes to members through this, so after the await it may run only once vivo has been
    // tested. A failure counts as an attempt: verificacaoDevida then stays false for the full
    // interval.
    const auto falhar = [this](const char *razao) {
        ultimaVerificacao_ = relogio_->agora().toLocalTime();
        ultimaVerificacaoMicros_ = relogio_->agoraMicros();
        if (!base_.isEmpty()) {
            qCInfo(zunaDiagnostico, "DiduZivo: verificação de atualizações falhou (%s)", razao);
        }
        return ultimoManifesto_;
    };

    bool numerico = false;
    const QString build = numeroBuild_.value_or(InformacaoPacote::atual().numeroBuild);
    build.toLongLong(&numerico);
    // An empty build or one such as "1.2" fails toLongLong, and no request is sent. When the base
    // is empty as well, that reason wins, but falhar logs nothing for it.
    if (!numerico || base_.isEmpty()) {
        co_return falhar(base_.isEmpty() ? "serviço não configurado" : "número de build ilegível");
    }

    PedidoHttp pedido;
    pedido.url = QUrl(enderecoPedido(), QUrl::StrictMode);
    pedido.prazo = prazo;
    pedido.limiteCorpo = limiteCorpoManifesto;
    pedido.contarAtividade = false;
    RespostaHttp resposta;
    try {
        auto envio = http_->enviar(std::move(pedido));
        resposta = co_await std::move(envio);
    } catch (const FalhaHttp &f) {
        if (!vivo) {
            co_return std::nullopt;
        }
        co_return falhar(f.tipo() == FalhaHttp::Tipo::tempoEsgotado ? "tempo esgotado" : "rede");
    }
    // A reply may arrive after the object is gone; the members written below would no longer
    // exist.
    if (!vivo) {
        co_return std::nullopt;
    }

    // Only a 200 carries an offer; any other status (a 204, a server error)
    // is an answer without one, and clears the offer known before.
    std::optional<ManifestoAtualizacao> manifesto;
    if (resposta.estado == 200) {
        try {
            manifesto = lerResposta(resposta);
        } catch (const std::exception &) {
            co_return falhar("resposta ilegível");
        }
    }
    ultimaVerificacao_ = relogio_->agora().toLocalTime();
    ultimaVerificacaoMicros_ = relogio_->agoraMicros();
    ultimoManifesto_ = std::move(manifesto);
    Q_EMIT mudou();
    // A copy: the task's return moves from an lvalue it is given.
    std::optional<ManifestoAtualizacao> conhecido = ultimoManifesto_;
    co_return conhecido;
}

bool VerificadorAtualizacoes::verificacaoDevida() const {
    if (!canal_) {
        return false;
    }
    if (!ultimaVerificacao_) {
        return true;
    }
    // With a last attempt at 1'000'000, a check is due from 43'201'000'000 on, that value
    // included.
    return relogio_->agoraMicros() - ultimaVerificacaoMicros_ >= intervaloMicros;
}

void VerificadorAtualizacoes::adiar() {
    // Nothing in this class resets the flag, so a later manifest that is not mandatory stays
    // hidden too.
    adiada_ = true;
    Q_EMIT mudou();
}

bool VerificadorAtualizacoes::ofertaAplicavel() const {
    return ultimoManifesto_ && (!adiada_ || ultimoManifesto_->obrigatoria);
}

QString idiomaAtualizacoes(Idioma idioma) {
    return idioma == Idioma::ptBR || idioma == Idioma::ptPT ? QStringLiteral("pt") : QStringLiteral("en");
}

} // namespace zuna
