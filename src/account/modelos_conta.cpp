/*
 * Builds the pairing, device-list and linking records from the account service's JSON replies.
 * Each reader fills a local value and returns it only after its last read succeeded, so an
 * exception leaves the caller with no half-filled record. Fields the service may omit go through
 * small helpers that turn an absent or null key into an empty optional. Devices have one reader,
 * used for whole lists and for the single device of a linking preview, so one unreadable device
 * fails the whole reply around it.
 */
#include "account/modelos_conta.h"

#include "net/json_catalogo.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna {

namespace {
// A value that may be absent or null; present, it must read with `ler` (else a format error).
template <typename Leitor>
auto seHouver(const nlohmann::ordered_json &j, const char *chave, Leitor ler)
    -> std::optional<decltype(ler(j, chave))> {
    const auto it = j.find(chave);
    // find gives end() on a value that is not an object, so such a value reads as "absent" here;
    // the readers below therefore check the object first.
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    return ler(j, chave);
}

// Every optional text of these records is shown on the devices screen.
std::optional<QString> textoOuNada(const nlohmann::ordered_json &j, const char *chave) {
    return json::cortarParaEcra(seHouver(j, chave, json::lerTexto), json::maximoTextoCurto);
}

std::optional<QDateTime> dataOuNada(const nlohmann::ordered_json &j, const char *chave) {
    return seHouver(j, chave, json::lerData);
}
} // namespace

ChaveEmparelhamento ChaveEmparelhamento::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "chave de emparelhamento");
    ChaveEmparelhamento c;
    // Shown on the pairing screen.
    c.pairKey = json::cortarParaEcra(json::lerTexto(j, "pair_key"), json::maximoTextoCurto);
    c.expiraEm = json::lerData(j, "expires_at");
    c.providerAte = dataOuNada(j, "provider_ate");
    c.longo = json::lerBooleanoOu(j, "longo", false);
    return c;
}

Dispositivo Dispositivo::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "aparelho da conta");
    Dispositivo d;
    // Not put through the screen cut, unlike the texts around it: a shortened identifier would no
    // longer match the device it names.
    d.deviceKey = json::lerTexto(j, "device_key");
    d.nome = textoOuNada(j, "nome");
    d.plataforma = textoOuNada(j, "platform");
    d.vistoEm = dataOuNada(j, "last_seen");
    d.classe = textoOuNada(j, "classe");
    d.modelo = textoOuNada(j, "modelo");
    d.este = json::lerBooleanoOu(j, "este", false);
    return d;
}

DispositivosConta DispositivosConta::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "aparelhos da conta");
    DispositivosConta d;
    d.contaId = textoOuNada(j, "account_id");
    d.plano = json::cortarParaEcra(json::lerTexto(j, "plano"), json::maximoTextoCurto);
    d.limite = json::lerInteiro(j, "device_limit");
    const auto &lista = json::obrigatorio(j, "devices");
    // Iterating a JSON object would visit its values and a lone number or text would count as one
    // element, so the kind is checked before the loop.
    if (!lista.is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("devices: esperava-se uma lista"));
    }
    for (const auto &item : lista) {
        d.dispositivos.push_back(Dispositivo::deJson(item));
    }
    return d;
}

namespace {
// Shared by the removal reply and the confirmed link. The devices keep the reply's order, and an
// empty list is a valid result.
QList<Dispositivo> lerListaDispositivos(const nlohmann::ordered_json &j) {
    const auto &lista = json::obrigatorio(j, "devices");
    if (!lista.is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("devices: esperava-se uma lista"));
    }
    QList<Dispositivo> dispositivos;
    for (const auto &item : lista) {
        dispositivos.push_back(Dispositivo::deJson(item));
    }
    return dispositivos;
}
} // namespace

// The comparison is exact, so "Livre" is unknown. The std::invalid_argument passes through both
// linking readers uncaught, and their callers must expect it besides the format error.
SituacaoLigacao lerSituacaoLigacao(const QString &texto) {
    if (texto == QLatin1String("livre")) {
        return SituacaoLigacao::livre;
    }
    if (texto == QLatin1String("ja_ligado")) {
        return SituacaoLigacao::jaLigado;
    }
    if (texto == QLatin1String("mover_de_conta_vazia")) {
        return SituacaoLigacao::moverDeContaVazia;
    }
    throw std::invalid_argument(QStringLiteral("situação desconhecida: %1").arg(texto).toStdString());
}

PreVisualizacaoLigacao PreVisualizacaoLigacao::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "pré-visualização da ligação");
    PreVisualizacaoLigacao p;
    p.situacao = lerSituacaoLigacao(json::lerTexto(j, "situacao"));
    p.novo = Dispositivo::deJson(json::obrigatorio(j, "novo"));
    (void)json::lerTexto(j, "plano");
    // The plan and the two counts are read only to check the reply's shape: one that lacks them is
    // refused although the record keeps none of them.
    const auto &aparelhos = json::obrigatorio(j, "aparelhos");
    (void)json::objeto(aparelhos, "aparelhos");
    (void)json::lerInteiro(aparelhos, "usados");
    (void)json::lerInteiro(aparelhos, "limite");
    p.reservadoAte = json::lerData(j, "reservado_ate");
    return p;
}

ResultadoLigacao ResultadoLigacao::deJson(const nlohmann::ordered_json &j) {
    json::objeto(j, "resultado da ligação");
    ResultadoLigacao r;
    r.situacao = lerSituacaoLigacao(json::lerTexto(j, "situacao"));
    (void)json::lerTexto(j, "account_id");
    (void)lerListaDispositivos(j);
    return r;
}

QList<Dispositivo> lerDispositivosRestantes(const nlohmann::ordered_json &j) {
    json::objeto(j, "aparelhos restantes");
    return lerListaDispositivos(j);
}

} // namespace zuna
