/*
 * Turns each HTTP request under the functions prefix into a PedidoConta, records it, announces it
 * and then picks the reply. A handler comes first, then a scripted sequence, then the default;
 * responder, responderJson and responderErro all end up as a sequence of one. Setting a handler or
 * a sequence removes the other kind for that function, so the latest script counts. Delays are
 * held apart and added to whichever reply was chosen.
 */
#include "servico_conta_falso.h"

#include "ambiente_teste.h"

#include <QDateTime>

namespace zuna::teste {

namespace {

using Json = nlohmann::ordered_json;

const QString prefixoFuncoes = QStringLiteral("/functions/v1/");

// The method each default function answers to.
QByteArray metodoPredefinido(const QString &funcao) {
    // An unlisted function yields an empty array, which respostaPredefinida reads as unknown; a
    // new default needs an entry here as well as its reply there.
    static const QHash<QString, QByteArray> metodos = {
        {QStringLiteral("device-claim-key"), "POST"},
        {QStringLiteral("device-pair-key"), "POST"},
        {QStringLiteral("account-devices"), "GET"},
        {QStringLiteral("account-xtream-credentials"), "GET"},
        {QStringLiteral("account-xtream-expiry"), "POST"},
        {QStringLiteral("account-provider-leave"), "POST"},
        {QStringLiteral("account-lists"), "PATCH"},
    };
    return metodos.value(funcao);
}

} // namespace

QString PedidoConta::valorConsulta(const QString &chave) const {
    // Percent escapes are decoded but a plus sign stays a plus sign, as QUrlQuery does not treat
    // it as a space.
    return consulta.queryItemValue(chave, QUrl::FullyDecoded);
}

QString PedidoConta::texto(const char *chave) const {
    if (!corpo.is_object()) {
        return {};
    }
    const auto it = corpo.find(chave);
    return it != corpo.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool PedidoConta::tem(const char *chave) const {
    return corpo.is_object() && corpo.contains(chave);
}

QByteArray PedidoConta::cabecalho(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

ServicoContaFalso::ServicoContaFalso(QObject *parent) : QObject(parent) {
    servidor_.definirManipulador([this](const PedidoRecebido &bruto) -> std::optional<RespostaTeste> {
        const QString caminho = bruto.caminho();
        if (!caminho.startsWith(prefixoFuncoes)) {
            // Requests outside the prefix are answered at once and neither recorded nor announced,
            // so pedidos() does not show them.
            return json(Json{{"error", "rota_desconhecida"}}, 404);
        }
        PedidoConta pedido;
        pedido.metodo = bruto.metodo;
        pedido.funcao = caminho.mid(prefixoFuncoes.size());
        pedido.consulta = bruto.consulta();
        pedido.corpoBruto = bruto.corpo;
        pedido.cabecalhos = bruto.cabecalhos;
        if (!bruto.corpo.isEmpty()) {
            // Parsing without exceptions marks bad JSON as discarded; it is turned into null so
            // that texto and tem simply find nothing, while corpoBruto keeps the bytes as they
            // came.
            pedido.corpo = Json::parse(bruto.corpo.toStdString(), nullptr, false);
            if (pedido.corpo.is_discarded()) {
                pedido.corpo = nullptr;
            }
        }
        pedidos_.append(pedido);
        // The request is recorded and announced before the reply is chosen, so a directly
        // connected slot already finds it in pedidos() and can still script the answer to it.
        Q_EMIT pedidoRecebido(pedido);
        RespostaTeste resposta = responderA(pedido);
        resposta.atrasoMs += atrasos_.value(pedido.funcao, 0);
        return resposta;
    });
}

QString ServicoContaFalso::endereco() const {
    return servidor_.base();
}

QString ServicoContaFalso::base() const {
    return endereco() + QStringLiteral("/functions/v1");
}

void ServicoContaFalso::apontar(AmbienteTeste &ambiente) const {
    ambiente.definirVariavel("ZUNA_CONTA_URL", endereco().toUtf8());
    ambiente.definirVariavel("ZUNA_CONTA_CHAVE", QByteArray());
}

RespostaTeste ServicoContaFalso::json(const Json &corpo, int estado) {
    return RespostaTeste::json(QByteArray::fromStdString(corpo.dump()), estado);
}

void ServicoContaFalso::responder(const QString &funcao, const RespostaTeste &resposta) {
    responderSequencia(funcao, {resposta});
}

void ServicoContaFalso::responderSequencia(const QString &funcao, const QList<RespostaTeste> &respostas) {
    manipuladores_.remove(funcao);
    sequencias_.insert(funcao, respostas);
    // Starting the count at zero makes a new sequence begin at its first reply even when an
    // earlier one was partly used.
    usadas_.insert(funcao, 0);
}

void ServicoContaFalso::responderJson(const QString &funcao, const Json &corpo, int estado, int atrasoMs) {
    RespostaTeste r = json(corpo, estado);
    r.atrasoMs = atrasoMs;
    responder(funcao, r);
}

void ServicoContaFalso::responderErro(const QString &funcao, const QString &codigo, int estado,
                                      const Json &extra) {
    Json corpo = Json::object();
    corpo["error"] = codigo.toStdString();
    if (extra.is_object()) {
        // Fields of extra are written last, so an "error" key there replaces codigo.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            corpo[it.key()] = it.value();
        }
    }
    responder(funcao, json(corpo, estado));
}

void ServicoContaFalso::manipular(const QString &funcao, Manipulador manipulador) {
    sequencias_.remove(funcao);
    manipuladores_.insert(funcao, std::move(manipulador));
}

void ServicoContaFalso::atrasar(const QString &funcao, int ms) {
    atrasos_.insert(funcao, ms);
}

void ServicoContaFalso::repor(const QString &funcao) {
    sequencias_.remove(funcao);
    usadas_.remove(funcao);
    manipuladores_.remove(funcao);
    atrasos_.remove(funcao);
}

// The key and code counters are not reset, so values issued afterwards go on from the last number.
void ServicoContaFalso::reporTudo() {
    sequencias_.clear();
    usadas_.clear();
    manipuladores_.clear();
    atrasos_.clear();
}

QList<PedidoConta> ServicoContaFalso::pedidos(const QString &funcao) const {
    if (funcao.isEmpty()) {
        return pedidos_;
    }
    QList<PedidoConta> lista;
    for (const PedidoConta &p : pedidos_) {
        if (p.funcao == funcao) {
            lista.append(p);
        }
    }
    return lista;
}

int ServicoContaFalso::contagem(const QString &funcao) const {
    int n = 0;
    for (const PedidoConta &p : pedidos_) {
        // Unlike in pedidos, an empty name does not mean all here: it matches only requests whose
        // function name is empty.
        n += p.funcao == funcao ? 1 : 0;
    }
    return n;
}

RespostaTeste ServicoContaFalso::responderA(const PedidoConta &pedido) {
    if (const auto m = manipuladores_.constFind(pedido.funcao); m != manipuladores_.constEnd()) {
        return (*m)(pedido);
    }
    // An empty sequence counts as unscripted and falls through to the default.
    if (const auto s = sequencias_.constFind(pedido.funcao); s != sequencias_.constEnd() && !s->isEmpty()) {
        int &n = usadas_[pedido.funcao];
        // With two replies, requests one, two and three take positions 0, 1 and 1, because the
        // index stops at the last.
        const RespostaTeste r = s->at(qMin<qsizetype>(n, s->size() - 1));
        ++n;
        return r;
    }
    return respostaPredefinida(pedido);
}

RespostaTeste ServicoContaFalso::respostaPredefinida(const PedidoConta &pedido) {
    const QByteArray metodo = metodoPredefinido(pedido.funcao);
    if (metodo.isEmpty()) {
        return json(Json{{"error", "funcao_desconhecida"}}, 404);
    }
    if (metodo != pedido.metodo) {
        return json(Json{{"error", "metodo_nao_permitido"}}, 405);
    }
    const QString &f = pedido.funcao;
    if (f == QLatin1String("device-claim-key")) {
        return json(Json{{"device_key", QStringLiteral("chave-%1").arg(++chavesEmitidas_).toStdString()}});
    }
    if (f == QLatin1String("device-pair-key")) {
        qint64 validade = 600;
        // Reading a const object by key needs the key to exist, hence the contains check first. A
        // missing or non-integer value leaves 600; a negative one, say -60, gives a code that
        // expired a minute ago.
        if (pedido.corpo.is_object() && pedido.corpo.contains("validade_segundos") &&
            pedido.corpo["validade_segundos"].is_number_integer()) {
            validade = pedido.corpo["validade_segundos"].get<qint64>();
        }
        // The remainder lies between 0 and 899999, so adding 100000 gives six digits: the first
        // code is 107919 and the second 115838.
        const QString codigo =
            QStringLiteral("%1").arg(100000 + (++codigosEmitidos_ * 7919) % 900000, 6, 10, QLatin1Char('0'));
        const QString expira = QDateTime::currentDateTimeUtc().addSecs(validade).toString(Qt::ISODateWithMs);
        return json(
            Json{{"pair_key", codigo.toStdString()}, {"expires_at", expira.toStdString()}, {"longo", false}});
    }
    if (f == QLatin1String("account-devices")) {
        return json(Json{{"error", "account_not_found"}}, 404);
    }
    if (f == QLatin1String("account-xtream-credentials")) {
        return json(Json{{"listas", Json::array()}});
    }
    return json(Json{{"ok", true}});
}

} // namespace zuna::teste
