/*
 * Reads JSON files from one folder and remembers each result by name, together with the file's
 * size and modification time. While both stay the same, the remembered value is returned without
 * opening the file.
 */
#include "servico_conta/ficheiros_servico.h"

#include "net/json_externo.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace zuna::conta {

namespace {
// Far above a manifest or a season's segments; a larger file is not one of them.
constexpr qint64 tamanhoMaximo = 8 * 1024 * 1024;
} // namespace

std::optional<Json> FicheirosServico::ler(const QString &nome) const {
    const QString caminho = QDir(pasta_).filePath(nome);
    const QFileInfo info(caminho);
    if (!info.exists()) {
        lidos_.remove(nome);
        return std::nullopt;
    }
    Lido &lido = lidos_[nome];
    if (lido.tamanho == info.size() && lido.alterado == info.lastModified()) {
        return lido.valor;
    }
    // The new stamp is stored and the old value dropped before reading. A file that fails is thus
    // remembered as absent and logged once, until its size or time changes. A fresh entry has size
    // -1, which no real file matches.
    lido.tamanho = info.size();
    lido.alterado = info.lastModified();
    lido.valor.reset();
    QFile f(caminho);
    if (info.size() > tamanhoMaximo || !f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("zuna-conta: %1 não se lê (grande demais ou sem acesso)").arg(nome);
        return std::nullopt;
    }
    const QByteArray texto = f.readAll();
    try {
        lido.valor = lerJsonExterno(std::string_view(texto.constData(), static_cast<std::size_t>(texto.size())));
    } catch (const ErroJsonExterno &e) {
        qWarning().noquote() << QStringLiteral("zuna-conta: %1 não é JSON válido (%2)").arg(nome, QString::fromUtf8(e.what()));
    }
    return lido.valor;
}

} // namespace zuna::conta
