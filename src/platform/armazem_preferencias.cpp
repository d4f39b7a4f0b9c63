/*
 * Keeps all preferences in one JSON object in memory and mirrors it to disk. Reads are answered
 * from memory alone, after a check of the value's kind; the file is read once, at construction.
 * Each write changes memory, rewrites the whole file and then emits `chaveMudou`, in that order,
 * so a listener finds the new value both in the store and on disk.
 */
#include "platform/armazem_preferencias.h"
#include "platform/diagnostico.h"
#include "platform/pastas_app.h"
#include "platform/profundidade_json.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zuna {

namespace {

// Not owned: `definirGlobal` only records the pointer, and `global` returns null until it has been
// called.
ArmazemPreferencias *armazemGlobal = nullptr;

std::string utf8(const QString &texto) {
    return texto.toStdString();
}

[[noreturn]] void tipoErrado(const QString &chave, const char *esperado) {
    throw ErroTipoPreferencia("preferência " + utf8(chave) + " não é " + esperado);
}

// The stored value when it is of the kind asked for, null when there is none:
// a value of another kind is a failure, never read as absent.
const nlohmann::json *preferenciaDoTipo(const nlohmann::json *v, const QString &chave,
                                        bool (nlohmann::json::*eDoTipo)() const noexcept, const char *esperado) {
    if (v && !(v->*eDoTipo)()) {
        tipoErrado(chave, esperado);
    }
    return v;
}

} // namespace

ArmazemPreferencias::ArmazemPreferencias(QString ficheiro, QObject *parent)
    : QObject(parent), ficheiro_(std::move(ficheiro)) {
    carregar();
}

ArmazemPreferencias *ArmazemPreferencias::global() {
    return armazemGlobal;
}

void ArmazemPreferencias::definirGlobal(ArmazemPreferencias *armazem) {
    armazemGlobal = armazem;
}

void ArmazemPreferencias::carregar() {
    QFile ficheiro(ficheiro_);
    // A first start has no file: the store stays an empty object and nothing is set aside.
    if (!ficheiro.exists()) {
        return;
    }
    bool valido = false;
    if (ficheiro.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = ficheiro.readAll();
        ficheiro.close();
        // A file nested past the cap is set aside like one that is not JSON:
        // writing it back would recurse once per level.
        auto lido = lerJsonGuardado(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        // Valid JSON with another root, such as a list, is refused too, since the store needs an
        // object to look keys up in.
        if (!lido.is_discarded() && lido.is_object()) {
            dados_ = std::move(lido);
            valido = true;
        }
    }
    if (!valido) {
        // Never write over what could not be read: keep it beside the new store.
        const QString destino =
            ficheiro_ + QStringLiteral(".corrompido-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (QFile::rename(ficheiro_, destino)) {
            corrompido_ = destino;
        }
        qCInfo(zunaDiagnostico, "DiduZivo: ficheiro de preferências ilegível, guardado à parte: %s",
               qPrintable(corrompido_.value_or(ficheiro_)));
        dados_ = nlohmann::json::object();
    }
}

// The pointer leads into `dados_`, so use it before the key is next written or removed. A stored
// JSON null counts as present, so `contem` is true for it and the typed readers throw.
const nlohmann::json *ArmazemPreferencias::valor(const QString &chave) const {
    auto it = dados_.find(utf8(chave));
    return it == dados_.end() ? nullptr : &*it;
}

std::optional<QString> ArmazemPreferencias::lerTexto(const QString &chave) const {
    const auto *v = preferenciaDoTipo(valor(chave), chave, &nlohmann::json::is_string, "texto");
    if (!v) {
        return std::nullopt;
    }
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> ArmazemPreferencias::lerInteiro(const QString &chave) const {
    const auto *v = preferenciaDoTipo(valor(chave), chave, &nlohmann::json::is_number_integer, "inteiro");
    if (!v) {
        return std::nullopt;
    }
    return v->get<qint64>();
}

std::optional<bool> ArmazemPreferencias::lerBooleano(const QString &chave) const {
    const auto *v = preferenciaDoTipo(valor(chave), chave, &nlohmann::json::is_boolean, "booleano");
    if (!v) {
        return std::nullopt;
    }
    return v->get<bool>();
}

// One item that is not a text fails the whole list; no shortened list is returned.
std::optional<QStringList> ArmazemPreferencias::lerListaTextos(const QString &chave) const {
    const auto *v = preferenciaDoTipo(valor(chave), chave, &nlohmann::json::is_array, "lista de textos");
    if (!v) {
        return std::nullopt;
    }
    QStringList lista;
    lista.reserve(static_cast<qsizetype>(v->size()));
    for (const auto &item : *v) {
        if (!item.is_string()) {
            tipoErrado(chave, "lista de textos");
        }
        lista.append(QString::fromStdString(item.get_ref<const std::string &>()));
    }
    return lista;
}

bool ArmazemPreferencias::contem(const QString &chave) const {
    return valor(chave) != nullptr;
}

// The keys come out sorted, not in the order written, because `nlohmann::json` keeps its objects
// in a sorted map.
QStringList ArmazemPreferencias::chaves() const {
    QStringList lista;
    lista.reserve(static_cast<qsizetype>(dados_.size()));
    for (auto it = dados_.begin(); it != dados_.end(); ++it) {
        lista.append(QString::fromStdString(it.key()));
    }
    return lista;
}

// If the write throws, the value stays in memory but `chaveMudou` is not emitted; the next
// successful write of any key takes it to disk as well. An unchanged value is still written and
// announced.
void ArmazemPreferencias::definir(const QString &chave, nlohmann::json novo) {
    dados_[utf8(chave)] = std::move(novo);
    gravarFicheiro();
    Q_EMIT chaveMudou(chave);
}

void ArmazemPreferencias::gravarTexto(const QString &chave, const QString &valor) {
    definir(chave, utf8(valor));
}

void ArmazemPreferencias::gravarInteiro(const QString &chave, qint64 valor) {
    definir(chave, static_cast<std::int64_t>(valor));
}

void ArmazemPreferencias::gravarBooleano(const QString &chave, bool valor) {
    definir(chave, valor);
}

void ArmazemPreferencias::gravarListaTextos(const QString &chave, const QStringList &valor) {
    auto lista = nlohmann::json::array();
    for (const auto &item : valor) {
        lista.push_back(utf8(item));
    }
    definir(chave, std::move(lista));
}

void ArmazemPreferencias::remover(const QString &chave) {
    removerVarias({chave});
}

// Only keys that were present count. Removing "a", "a" and "b" from a store without "b" rewrites
// the file once and announces "a" once; if none was present, nothing is written or emitted.
void ArmazemPreferencias::removerVarias(const QStringList &chaves) {
    QStringList removidas;
    for (const auto &chave : chaves) {
        if (dados_.erase(utf8(chave)) > 0) {
            removidas.append(chave);
        }
    }
    if (removidas.isEmpty()) {
        return;
    }
    gravarFicheiro();
    // Announced only after all the keys are gone and the file is written, so no listener sees a
    // half-finished removal.
    for (const auto &chave : removidas) {
        Q_EMIT chaveMudou(chave);
    }
}

// `QSaveFile` writes to a temporary file that replaces the old one at `commit`, so a failure
// before then leaves the previous file whole.
void ArmazemPreferencias::gravarFicheiro() {
    const QFileInfo info(ficheiro_);
    // The folder holds the sealing key beside the store: the user's alone.
    if (!criarPastaPrivada(info.absolutePath())) {
        throw ErroGravacaoPreferencias("não foi possível criar a pasta " + utf8(info.absolutePath()));
    }
    QSaveFile saida(ficheiro_);
    // Sealed secrets live here too: only the user may read the file, from its first byte.
    if (!abrirPrivado(saida)) {
        throw ErroGravacaoPreferencias("não foi possível abrir " + utf8(ficheiro_));
    }
    const std::string texto = dados_.dump();
    saida.write(texto.data(), static_cast<qint64>(texto.size()));
    // `commit` also returns false when an earlier write failed, so this one check covers the
    // `write` above.
    if (!saida.commit()) {
        throw ErroGravacaoPreferencias("não foi possível gravar " + utf8(ficheiro_));
    }
}

} // namespace zuna
