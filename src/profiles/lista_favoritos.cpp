/*
 * Toggles, removes and re-keys favourite ids, which live in the inherited `ids_`. User changes are
 * stamped, announced and saved, while a key migration only saves. The same replacement helper
 * serves both the loaded list and the free function, which reads and writes the store directly for
 * a profile that is not in memory.
 */
#include "profiles/lista_favoritos.h"
#include "platform/diagnostico.h"

#include "net/json_armazem.h"
#include "core/chaves_preferencias.h"
#include "platform/armazem_preferencias.h"

namespace zuna {

namespace {
// Replaces, in place, each id the source gives a new key; true when any changed.
bool migrarIdsFavoritos(QStringList &ids, const QString &fonte, const MigradorChave &migrar) {
    bool mudou = false;
    for (auto &id : ids) {
        // An id the source does not know, or maps to itself, does not count as a change, so
        // running the migration again over settled ids causes no write.
        if (auto novo = migrar(id, fonte); novo && *novo != id) {
            id = *novo;
            mudou = true;
        }
    }
    return mudou;
}
} // namespace

ListaFavoritos::ListaFavoritos(ArmazemPreferencias &armazem, const Relogio &relogio, QString nome,
                               std::optional<QString> chaveAntiga, QObject *parent)
    : ArmazemIds(armazem, {std::move(nome), std::move(chaveAntiga), Companheira::lerApenas}, relogio,
                 parent) {}

ListaFavoritos *ListaFavoritos::criarCanais(ArmazemPreferencias &armazem, const Relogio &relogio,
                                            QObject *parent) {
    return new ListaFavoritos(armazem, relogio, nomeCanais, std::nullopt, parent);
}

void ListaFavoritos::alternar(const QString &id) {
    carimbar();
    // `removeOne` both tests and removes: with A, B stored, toggling B leaves A, and toggling it
    // again gives B, A.
    if (!ids_.removeOne(id)) {
        ids_.prepend(id);
    }
    Q_EMIT mudou();
    guardarSemEsperar();
}

void ListaFavoritos::remover(const QString &id) {
    // An id that is not in the list causes no stamp, signal or save.
    if (ids_.removeOne(id)) {
        registarAlteracao();
    }
}

QCoro::Task<bool> ListaFavoritos::migrarChaves(QString fonte, MigradorChave migrar) {
    const bool mudou = migrarIdsFavoritos(ids_, fonte, migrar);
    if (mudou) {
        co_await guardar();
    }
    co_return mudou;
}

void migrarChavesFavoritos(ArmazemPreferencias &armazem, const QString &perfil, const QString &nome,
                           const std::optional<QString> &chaveAntiga, const QString &fonte,
                           const MigradorChave &migrar) {
    try {
        const auto texto = lerPreferenciaDoPerfil(armazem, perfil, nome, chaveAntiga);
        if (!texto) {
            return;
        }
        // Reading and parsing come before the write, so text that cannot be parsed throws while
        // the stored value is still intact.
        auto ids = lerListaTextos(lerJson(*texto));
        if (migrarIdsFavoritos(ids, fonte, migrar)) {
            armazem.gravarTexto(chavePorPerfil(perfil, nome), escreverJson(jsonListaTextos(ids)));
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a migrar os favoritos do perfil %s. Causa: %s",
               qPrintable(perfil), e.what());
    }
}

} // namespace zuna
