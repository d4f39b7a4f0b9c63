/*
 * Finds and opens subtitles, and keeps the account token and download quota that this needs.
 * daConfiguracao wires the parts: the provider client gets its token through FonteTokenLegendas,
 * and the quota is read from the preferences and written back by a callback. A search asks the
 * providers in turn, while obter tries the cache first and downloads only when that gives no
 * readable document. A download can update the quota, and its text enters the cache only after it
 * has parsed.
 */
#include "player/servico_legendas.h"

#include "core/numero_externo.h"
#include "net/json_externo.h"
#include "platform/armazem_preferencias.h"
#include "platform/configuracao.h"

#include <QCoreApplication>
#include <QPointer>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna {

std::optional<QuotaLegendas> QuotaLegendas::deJson(const QString &texto) {
    // Read back from the preferences, which another program may have altered.
    nlohmann::ordered_json j;
    try {
        j = lerJsonExterno(texto.toStdString());
    } catch (const ErroJsonExterno &) {
        return std::nullopt;
    }
    if (!j.is_object()) {
        return std::nullopt;
    }
    const auto restantes = j.find("restantes");
    const auto renova = j.find("renovaEm");
    // The count must be a JSON integer: 3 passes, while 3.0 and "3" make the whole quota
    // unreadable.
    if (restantes == j.end() || !restantes->is_number_integer() || renova == j.end()) {
        return std::nullopt;
    }
    const auto quantos = inteiroJsonQueCabe<qint64>(*restantes);
    if (!quantos) {
        return std::nullopt;
    }
    // A value that is not a string goes through the same date check as its JSON text, so it is
    // refused there unless it reads as a date.
    const QString textoData = renova->is_string() ? QString::fromStdString(renova->get<std::string>())
                                                  : QString::fromStdString(renova->dump());
    QDateTime d = QDateTime::fromString(textoData, Qt::ISODateWithMs);
    if (!d.isValid()) {
        return std::nullopt;
    }
    return QuotaLegendas{*quantos, d.toUTC()};
}

QString QuotaLegendas::paraJson() const {
    const nlohmann::ordered_json j{{"restantes", restantes},
                                   {"renovaEm", renovaEm.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
    return QString::fromStdString(j.dump());
}

// Gives the held token while it is fresh, else requests a new one for this device. An empty result
// covers a source not yet set up, no device id, the wait after a refusal, and a refusal itself.
QCoro::Task<std::optional<TokenLegendas>> FonteTokenLegendas::obter() {
    const QDateTime agora = relogio_.agora();
    // A token must have more than five minutes left: at 12:00 one expiring at 12:06 is reused, one
    // expiring at 12:04 is replaced.
    if (token_ && token_->expiraEm > agora.addSecs(5 * 60)) {
        // A copy: handed a member, the task's promise would move it out of the cache.
        co_return std::optional<TokenLegendas>(token_);
    }
    if (!token_ && naoAntesDe_ && agora < *naoAntesDe_) {
        co_return std::nullopt;
    }
    // Leaving here sets no wait, so a call made once the request and device id are available goes
    // straight through.
    if (!dispositivo_ || !pedido_) {
        co_return std::nullopt;
    }
    const auto dispositivo = dispositivo_();
    if (!dispositivo) {
        co_return std::nullopt;
    }
    auto pedido = pedido_(*dispositivo);
    std::optional<TokenLegendas> resposta = co_await std::move(pedido);
    // An empty answer also clears the old token. If the request throws instead, neither the token
    // nor the wait changes.
    token_ = resposta;
    if (resposta) {
        naoAntesDe_.reset();
    } else {
        // Counted from the start of the call: after an empty answer to a request begun at 12:00,
        // calls before 12:10 return nothing without asking again.
        naoAntesDe_ = agora.addSecs(10 * 60);
    }
    co_return resposta;
}

// Clears the wait as well as the token, so the next obter may ask at once.
void FonteTokenLegendas::invalidar() {
    token_.reset();
    naoAntesDe_.reset();
}

// The clock is read from opcoes_, already filled because it is declared before cache_; the
// parameter has been moved from by then. Swapping the two members would break this.
ServicoLegendas::ServicoLegendas(Opcoes opcoes) : opcoes_(std::move(opcoes)), cache_(*opcoes_.relogio) {}

bool ServicoLegendas::configurado() {
    // An address or key made only of spaces counts as absent.
    return !valorConfiguracao(Configuracao::legendasUrl).trimmed().isEmpty() &&
           !valorConfiguracao(Configuracao::legendasChave).trimmed().isEmpty();
}

std::unique_ptr<ServicoLegendas> ServicoLegendas::daConfiguracao(ArmazemPreferencias *armazem,
                                                                FonteTokenLegendas &token) {
    QString versao = QCoreApplication::applicationVersion();
    if (versao.isEmpty()) {
        versao = QStringLiteral("1.0");
    }
    std::optional<QuotaLegendas> quota;
    try {
        if (armazem) {
            if (const auto texto = armazem->lerTexto(chaveQuotaLegendas)) {
                quota = QuotaLegendas::deJson(*texto);
            }
        }
    } catch (...) {
        // Failing to read the preferences costs only the remembered quota; the service is still
        // built.
        quota.reset();
    }
    OpcoesOpenSubtitles cliente;
    cliente.urlApi = valorConfiguracao(Configuracao::legendasUrl);
    cliente.urlVip = valorConfiguracao(Configuracao::legendasVipUrl);
    cliente.chave = valorConfiguracao(Configuracao::legendasChave);
    cliente.agente = QStringLiteral("RedaZivuri v") + versao;
    cliente.obterToken = [&token] { return token.obter(); };
    cliente.invalidarToken = [&token] { token.invalidar(); };
    Opcoes opcoes;
    opcoes.fornecedores = {std::make_shared<ClienteOpenSubtitles>(std::move(cliente))};
    opcoes.quota = quota;
    opcoes.ativo = configurado();
    // The guarded pointer lets the service outlive the preferences. A failed write is swallowed,
    // and the quota in memory still holds.
    opcoes.guardarQuota = [armazem = QPointer<ArmazemPreferencias>(armazem)](const QuotaLegendas &q) {
        try {
            if (armazem) {
                armazem->gravarTexto(chaveQuotaLegendas, q.paraJson());
            }
        } catch (...) {
        }
    };
    return std::make_unique<ServicoLegendas>(std::move(opcoes));
}

QCoro::Task<QList<ResultadoLegenda>> ServicoLegendas::procurar(PedidoLegenda pedido) {
    if (!opcoes_.ativo) {
        throw LegendasException(QStringLiteral("serviço de legendas não configurado"), MotivoFalha::outro);
    }
    QList<ResultadoLegenda> todos;
    std::optional<LegendasException> primeiraFalha;
    bool algumRespondeu = false;
    for (const auto &fornecedor : std::as_const(opcoes_.fornecedores)) {
        try {
            auto pesquisa = fornecedor->procurar(pedido);
            todos.append(co_await std::move(pesquisa));
            // An empty list is an answer too: if one provider fails and another finds nothing, the
            // caller gets an empty list, not the failure.
            algumRespondeu = true;
        } catch (const LegendasException &e) {
            if (!primeiraFalha) {
                primeiraFalha = e;
            }
        }
    }
    if (algumRespondeu || !primeiraFalha) {
        co_return todos;
    }
    // Reached only when at least one provider failed and none answered; the first failure stands
    // for them all.
    throw *primeiraFalha;
}

// Returns the keys of the stored results, so callers match them through chaveResultadoLegenda.
// Results sharing a key appear once.
QCoro::Task<QSet<QString>> ServicoLegendas::emCache(QList<ResultadoLegenda> resultados) {
    QSet<QString> chaves;
    for (const auto &r : std::as_const(resultados)) {
        const QString chave = chaveResultadoLegenda(r);
        auto existe = cache_.existe(chave);
        if (co_await std::move(existe)) {
            chaves.insert(chave);
        }
    }
    co_return chaves;
}

QCoro::Task<DocumentoLegendas> ServicoLegendas::obter(ResultadoLegenda resultado) {
    const QString chave = chaveResultadoLegenda(resultado);
    {
        auto leitura = cache_.ler(chave);
        const std::optional<QString> guardado = co_await std::move(leitura);
        if (guardado) {
            try {
                auto documento = lerDocumentoLegendas(*guardado);
                co_return co_await std::move(documento);
            } catch (const FormatoLegendaException &) {
                // A stored text that no longer reads is fetched again.
            }
        }
    }
    // Checked after the cache, so a stored subtitle from another source still opens; only a
    // download needs this source and a provider.
    if (resultado.fonte != QLatin1String("opensubtitles") || opcoes_.fornecedores.isEmpty()) {
        throw std::invalid_argument((QStringLiteral("sem fornecedor para ") + resultado.fonte).toStdString());
    }
    if (!opcoes_.ativo) {
        throw LegendasException(QStringLiteral("serviço de legendas não configurado"), MotivoFalha::outro);
    }
    DescargaLegenda descarga;
    try {
        auto pedido = opcoes_.fornecedores.first()->descarregar(resultado);
        descarga = co_await std::move(pedido);
    } catch (const LegendasException &e) {
        // Reaching the limit is recorded as zero downloads left until the renewal instant, and the
        // failure still goes to the caller.
        if (e.limiteAtingido() && e.renovaEm()) {
            definirQuota({0, *e.renovaEm()});
        }
        throw;
    }
    // Recorded before parsing, so the new count is kept even if the text turns out unreadable.
    if (descarga.restantes && descarga.renovaEm) {
        definirQuota({*descarga.restantes, *descarga.renovaEm});
    }
    // Parsed before it is stored: a text that throws here never reaches the cache.
    auto leitura = lerDocumentoLegendas(descarga.texto);
    DocumentoLegendas documento = co_await std::move(leitura);
    auto gravacao = cache_.guardar(chave, descarga.texto);
    co_await std::move(gravacao);
    co_return documento;
}

// Once the renewal instant arrives the old count no longer applies and nothing is returned, though
// the stored quota stays until definirQuota replaces it.
std::optional<QuotaLegendas> ServicoLegendas::quotaAtual() const {
    if (opcoes_.quota && opcoes_.quota->valida(opcoes_.relogio->agora())) {
        return opcoes_.quota;
    }
    return std::nullopt;
}

void ServicoLegendas::definirQuota(const QuotaLegendas &quota) {
    // Memory is updated first, so the new quota applies whether or not a save callback is set.
    opcoes_.quota = quota;
    if (opcoes_.guardarQuota) {
        opcoes_.guardarQuota(quota);
    }
}

} // namespace zuna
