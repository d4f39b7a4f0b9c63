/*
 * Finds the intro, recap and credits times of an episode and remembers the answers. A lookup tries
 * the kept answers, then a request already in flight for the same episode, and only then the
 * client, which reduces status and body to a reply marked definitive or failed. Failures travel as
 * values, not exceptions: a definitive reply is kept even when empty, a failed one is not and so
 * is asked for again. The cache has no lock, so its calls must stay on one thread.
 */
#include "account/segmentos_salto.h"

#include "account/cliente_conta.h"
#include "core/tarefas.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using std::chrono::milliseconds;

// A JSON number as whole milliseconds (rounded); none for anything else or a
// value no episode can have.
std::optional<milliseconds> milissegundos(const nlohmann::json &valor) {
    if (!valor.is_number()) {
        return std::nullopt;
    }
    const double numero = valor.get<double>();
    // Checked before rounding, because llround has no defined result for a value outside its
    // range. The bound also keeps the subtraction of two times far from overflow.
    if (!std::isfinite(numero) || std::fabs(numero) > 1e15) {
        return std::nullopt;
    }
    return milliseconds(std::llround(numero));
}

// Returns a reference into the given object, which must outlive it, or to one static null. Lookups
// can therefore be passed on without testing for a missing key.
const nlohmann::json &campo(const nlohmann::json &objeto, const char *nome) {
    static const nlohmann::json nulo;
    if (!objeto.is_object()) {
        return nulo;
    }
    const auto it = objeto.find(nome);
    return it == objeto.end() ? nulo : *it;
}

} // namespace

std::optional<SegmentoSalto> SegmentoSalto::de(const nlohmann::json &inicio, const nlohmann::json &fim) {
    const auto a = milissegundos(inicio);
    const auto b = milissegundos(fim);
    if (!a || !b) {
        return std::nullopt;
    }
    const milliseconds comprimento = *b - *a;
    // The lower bound also refuses an end before the start, whose length is negative. 10000 to
    // 15000 is kept with a length of 5000; 10000 to 14999 is refused.
    if (comprimento < minimo || comprimento > maximo) {
        return std::nullopt;
    }
    return SegmentoSalto{*a, *b};
}

bool SegmentoSalto::ativoEm(std::chrono::microseconds posicao) const {
    // A segment from 60 s to 90 s is active from 50 s until just before 90 s. One starting at 4 s
    // has a lower bound of -6 s, so it is active from the beginning.
    return posicao >= inicio - antecedencia && posicao < fim;
}

const RespostaSegmentosSalto &RespostaSegmentosSalto::vaziaDefinitiva() {
    static const RespostaSegmentosSalto r{std::nullopt, std::nullopt, std::nullopt, true};
    return r;
}

const RespostaSegmentosSalto &RespostaSegmentosSalto::vaziaFalhada() {
    static const RespostaSegmentosSalto r{std::nullopt, std::nullopt, std::nullopt, false};
    return r;
}

RespostaSegmentosSalto lerRespostaSegmentos(const nlohmann::ordered_json &ordenado) {
    try {
        // The helpers take the unordered JSON type, so the value is converted by writing it out
        // and parsing it again; an exception from either step ends in the failed reply.
        const nlohmann::json valor = nlohmann::json::parse(ordenado.dump());
        if (!valor.is_object()) {
            return RespostaSegmentosSalto::vaziaFalhada();
        }
        RespostaSegmentosSalto r;
        r.definitiva = true;
        // The intro's times sit at the top level of the reply, while the recap and the credits
        // each have an object of their own.
        r.intro = SegmentoSalto::de(campo(valor, "inicio_ms"), campo(valor, "fim_ms"));
        const nlohmann::json &resumo = campo(valor, "resumo");
        if (resumo.is_object()) {
            r.resumo = SegmentoSalto::de(campo(resumo, "inicio_ms"), campo(resumo, "fim_ms"));
        }
        const nlohmann::json &creditos = campo(valor, "creditos");
        if (creditos.is_object()) {
            const auto inicio = milissegundos(campo(creditos, "inicio_ms"));
            // Credits have a start and no end, so the length check does not apply; a start of 0 or
            // less counts as none.
            if (inicio && *inicio > milliseconds(0)) {
                r.inicioCreditos = inicio;
            }
        }
        // An object without one usable time is still an answer: it is definitive, so the cache
        // keeps it and does not ask again.
        return r.vazia() ? RespostaSegmentosSalto::vaziaDefinitiva() : r;
    } catch (const std::exception &) {
        return RespostaSegmentosSalto::vaziaFalhada();
    }
}

ClienteSegmentosSalto::ClienteSegmentosSalto(std::shared_ptr<ClienteConta> conta) : conta_(std::move(conta)) {
}

// The arguments run opposite to the query: episode comes before season, and the id is last. All
// three are int, so the compiler will not notice a swap.
QString ClienteSegmentosSalto::caminho(std::optional<std::chrono::microseconds> duracao, int episodio,
                                       int temporada, int idTmdb) {
    QList<QPair<QString, QString>> pares{
        {QStringLiteral("tmdb_id"), QString::number(idTmdb)},
        {QStringLiteral("season"), QString::number(temporada)},
        {QStringLiteral("episode"), QString::number(episodio)},
    };
    if (duracao && duracao->count() > 0) {
        pares.append({QStringLiteral("duration_ms"),
                      QString::number(std::chrono::duration_cast<milliseconds>(*duracao).count())});
    }
    return ClienteConta::caminhoComConsulta(QStringLiteral("intro-segments"), pares);
}

QCoro::Task<RespostaSegmentosSalto> ClienteSegmentosSalto::pedir(std::optional<std::chrono::microseconds> duracao,
                                                                 int episodio, int temporada, int idTmdb) {
    if (!conta_) {
        co_return RespostaSegmentosSalto::vaziaFalhada();
    }
    // A local owner keeps the account client alive while the request is suspended, even if this
    // object is destroyed; no member is used after the wait.
    std::shared_ptr<ClienteConta> conta = conta_;
    std::pair<int, QByteArray> resposta;
    try {
        // A public function: asked with none of the account client's headers.
        auto envio = conta->obterSemCabecalhos(caminho(duracao, episodio, temporada, idTmdb), prazo);
        resposta = co_await envio;
    } catch (const std::exception &) {
        co_return RespostaSegmentosSalto::vaziaFalhada();
    }
    if (resposta.first == 204) {
        co_return RespostaSegmentosSalto::vaziaDefinitiva();
    }
    if (resposta.first != 200) {
        co_return RespostaSegmentosSalto::vaziaFalhada();
    }
    // A body that is no object (JSON null among them) is no answer of the service.
    const nlohmann::ordered_json valor =
        nlohmann::ordered_json::parse(resposta.second.constBegin(), resposta.second.constEnd(), nullptr, false);
    // Parsing was told not to throw, so a malformed body shows up as a discarded value.
    if (valor.is_discarded()) {
        co_return RespostaSegmentosSalto::vaziaFalhada();
    }
    co_return lerRespostaSegmentos(valor);
}

// Shared by the coroutine making the request and those waiting for it. The reply starts as failed
// and is written before the completion is signalled.
struct CacheSegmentosSalto::EmVoo {
    std::shared_ptr<Conclusao> conclusao = std::make_shared<Conclusao>();
    RespostaSegmentosSalto resposta = RespostaSegmentosSalto::vaziaFalhada();
};

CacheSegmentosSalto::CacheSegmentosSalto(std::unique_ptr<ClienteSegmentosSalto> cliente, QObject *parent)
    : QObject(parent), cliente_(std::move(cliente)) {
}

CacheSegmentosSalto::~CacheSegmentosSalto() = default;

QString CacheSegmentosSalto::chave(int episodio, int temporada, int idTmdb) {
    // The duration is not part of the key, so callers giving different durations for one episode
    // share an answer. chave(3, 1, 500) gives "500|1|3".
    return QStringLiteral("%1|%2|%3").arg(idTmdb).arg(temporada).arg(episodio);
}

void CacheSegmentosSalto::guardar(const QString &chave, const RespostaSegmentosSalto &resposta) {
    // Keeps each key once in the order list. A second copy would make the size count wrong and let
    // the older position evict a fresh answer.
    if (respostas_.contains(chave)) {
        ordem_.removeOne(chave);
    }
    respostas_.insert(chave, resposta);
    ordem_.append(chave);
    while (ordem_.size() > capacidade) {
        respostas_.remove(ordem_.takeFirst());
    }
}

QCoro::Task<RespostaSegmentosSalto> CacheSegmentosSalto::obter(std::optional<std::chrono::microseconds> duracao,
                                                               int episodio, int temporada, int idTmdb) {
    const QString k = chave(episodio, temporada, idTmdb);
    if (const auto it = respostas_.constFind(k); it != respostas_.constEnd()) {
        const RespostaSegmentosSalto resposta = *it;
        ordem_.removeOne(k);
        ordem_.append(k);
        co_return resposta;
    }
    if (const auto it = emVoo_.constFind(k); it != emVoo_.constEnd()) {
        // Copies the pointer, since the hash may change during the wait. Afterwards only this copy
        // is read, so the cache itself may be gone by then.
        const std::shared_ptr<EmVoo> voo = *it;
        auto espera = Conclusao::aguardar(voo->conclusao);
        co_await espera;
        // A copy: every caller waiting on this request reads the same answer.
        co_return RespostaSegmentosSalto(voo->resposta);
    }
    auto voo = std::make_shared<EmVoo>();
    // Registered before the request is awaited, so that a caller arriving during the suspension
    // joins it instead of sending another.
    emVoo_.insert(k, voo);
    // Becomes null if the cache is destroyed during the wait; the members are touched afterwards
    // only behind this check.
    QPointer<CacheSegmentosSalto> eu(this);
    RespostaSegmentosSalto resposta = RespostaSegmentosSalto::vaziaFalhada();
    auto pedido = cliente_->pedir(duracao, episodio, temporada, idTmdb);
    resposta = co_await pedido;
    voo->resposta = resposta;
    if (eu) {
        if (resposta.definitiva) {
            guardar(k, resposta);
        }
        // Removes the entry only if it is still this request's own.
        if (emVoo_.value(k) == voo) {
            emVoo_.remove(k);
        }
    }
    // Stays outside the check on the cache: those waiting must be released even when it is gone,
    // and the reply they read is already in place.
    voo->conclusao->concluir();
    co_return resposta;
}

} // namespace zuna
