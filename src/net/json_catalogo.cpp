#include "net/json_catalogo.h"

#include "net/json_catalogo_modelos.h"

namespace zuna {

ErroFormatoCatalogo::ErroFormatoCatalogo(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()) {
}

namespace json {

namespace detalhe {
void falhar(const char *chave, const char *esperado) {
    throw ErroFormatoCatalogo(
        QStringLiteral("chave '%1': esperado %2").arg(QString::fromUtf8(chave), QString::fromUtf8(esperado)));
}
} // namespace detalhe

const JsonCatalogo *procurarCampo(const JsonCatalogo &objeto, const char *chave) {
    const auto it = objeto.find(chave);
    return it == objeto.end() ? nullptr : &*it;
}

QString paraQString(const JsonCatalogo &valorTexto) {
    return QString::fromStdString(valorTexto.get_ref<const std::string &>());
}

JsonCatalogo textoOuNulo(const std::optional<QString> &s) {
    return s ? texto(*s) : JsonCatalogo(nullptr);
}

JsonCatalogo listaTextos(const QStringList &l) {
    JsonCatalogo a = JsonCatalogo::array();
    for (const QString &s : l) {
        a.push_back(s.toStdString());
    }
    return a;
}

JsonCatalogo listaInteiros(const QList<qint64> &l) {
    JsonCatalogo a = JsonCatalogo::array();
    for (qint64 n : l) {
        a.push_back(n);
    }
    return a;
}

QString dataIso(const QDateTime &t) {
    return t.toString(Qt::ISODateWithMs);
}

const JsonCatalogo &objeto(const JsonCatalogo &valor, const char *oQue) {
    if (!valor.is_object()) {
        throw ErroFormatoCatalogo(QStringLiteral("%1: esperado um objeto JSON").arg(QString::fromUtf8(oQue)));
    }
    return valor;
}

const JsonCatalogo &obrigatorio(const JsonCatalogo &objeto, const char *chave) {
    return *detalhe::exigir(objeto, chave);
}

ZUNA_DEFINIR_LEITORES_JSON(JsonCatalogo)

} // namespace json
} // namespace zuna
