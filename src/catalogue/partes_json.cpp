#include "catalogue/partes_json.h"

#include "core/tarefas.h"

#include <QElapsedTimer>

namespace zuna {

qsizetype comprimentoUtf16(std::string_view utf8) {
    qsizetype n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) {
            // A lead byte of a four-byte sequence stands for a surrogate pair.
            n += b >= 0xF0 ? 2 : 1;
        }
    }
    return n;
}

EscritorPartes::EscritorPartes(QStringList &partes, const QString &tipo, qsizetype limite)
    : partes_(partes), limite_(limite) {
    prefixo_ = "{\"tipo\":" + json::texto(tipo).dump() + ",\"itens\":[";
    comprimentoPrefixo_ = comprimentoUtf16(prefixo_);
}

void EscritorPartes::adicionar(std::string_view item) {
    const qsizetype comprimento = comprimentoUtf16(item);
    if (itens_ > 0 && ocupado_ + (comprimento + 1) + comprimentoPrefixo_ + 2 > limite_) {
        fechar();
    }
    if (itens_ > 0) {
        pendente_.push_back(',');
    }
    pendente_.append(item);
    ++itens_;
    ocupado_ += comprimento + 1;
}

void EscritorPartes::fechar() {
    if (itens_ == 0) {
        return;
    }
    std::string texto;
    texto.reserve(prefixo_.size() + pendente_.size() + 2);
    texto.append(prefixo_).append(pendente_).append("]}");
    partes_.append(QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())));
    pendente_.clear();
    itens_ = 0;
    ocupado_ = 0;
}

QCoro::Task<> escreverPartes(QStringList &partes, std::function<JsonCatalogo(qsizetype)> conversao, qsizetype n,
                             QString tipo) {
    EscritorPartes escritor(partes, tipo);
    QElapsedTimer desdePausa;
    desdePausa.start();
    for (qsizetype i = 0; i < n; ++i) {
        escritor.adicionar(conversao(i).dump());
        if (desdePausa.elapsed() >= 8) {
            co_await proximaVolta();
            desdePausa.restart();
        }
    }
    escritor.fechar();
}

QString parteVazia(const QString &tipo) {
    return QString::fromStdString("{\"tipo\":" + json::texto(tipo).dump() + ",\"itens\":[]}");
}

} // namespace zuna
