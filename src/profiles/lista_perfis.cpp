/*
 * Manages the profile list, the current choice and the update time in memory, and mirrors them to
 * the preferences store. A change updates memory first, emits `mudou`, then queues a save on
 * `fila_`, so listeners see the new state before it is written. Edits to the list stamp it with
 * the clock, whereas a copy from the account brings its own time. `perfilAtual_` is a separate
 * copy of an entry in `perfis_`, so methods that alter the list must also bring it up to date.
 */
#include "profiles/lista_perfis.h"
#include "platform/diagnostico.h"

#include "core/id_perfil.h"
#include "profiles/modelos_perfil.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"

#include <QPointer>

namespace zuna {

// The default profile is built from the member `nomePredefinido_`, since the parameter has been
// moved from by then. This relies on `nomePredefinido_` being declared before `perfis_`, because
// members are initialised in declaration order.
ListaPerfis::ListaPerfis(ArmazemPreferencias &armazem, QString nomePredefinido, const Relogio &relogio,
                         QObject *parent)
    : QObject(parent), armazem_(armazem), nomePredefinido_(std::move(nomePredefinido)),
      relogio_(relogio), perfis_{Perfil::predefinido(nomePredefinido_)} {
    modelo_ = new ModeloPerfis(this, this);
}

ListaPerfis::ListaPerfis(ArmazemPreferencias &armazem, QString nomePredefinido, QObject *parent)
    : ListaPerfis(armazem, std::move(nomePredefinido), Relogio::sistema(), parent) {
}

std::optional<Perfil> ListaPerfis::perfilPorId(const QString &id) const {
    for (const auto &p : perfis_) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

QStringList ListaPerfis::ids() const {
    QStringList lista;
    for (const auto &p : perfis_) {
        lista.append(p.id);
    }
    return lista;
}

QList<Perfil> lerListaPerfis(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_array()) {
        throw ErroLeituraValor("lista de perfis não é uma lista");
    }
    QList<Perfil> lista;
    for (const auto &item : json) {
        lista.append(Perfil::deJson(item));
    }
    return lista;
}

QCoro::Task<> ListaPerfis::carregar() {
    if (carregado_) {
        co_return;
    }
    // Set before the reads, so a load that throws is not tried again and `carregado` still answers
    // true.
    carregado_ = true;
    try {
        if (const auto texto = armazem_.lerTexto(chavePerfis)) {
            auto lista = lerListaPerfis(*texto);
            // An empty stored list is passed over, which keeps the default profile from the
            // constructor.
            if (!lista.isEmpty()) {
                perfis_ = std::move(lista);
            }
        }
        if (const auto atual = armazem_.lerTexto(chaveAtual)) {
            // Must follow the assignment of `perfis_`, as the id is looked up there; an id with no
            // match leaves no current profile.
            perfilAtual_ = perfilPorId(*atual);
        }
        atualizadoEm_ = armazem_.lerInteiro(chaveAtualizadoEm);
        Q_EMIT mudou();
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a carregar os perfis. Causa: %s", e.what());
    }
}

void ListaPerfis::carimbar() {
    atualizadoEm_ = relogio_.agoraMs();
}

void ListaPerfis::guardarSemEsperar() {
    iniciarTarefa(guardar());
}

// Choosing a profile saves without calling `carimbar`: the update time belongs to the list, not to
// which entry is current.
void ListaPerfis::escolher(const QString &id) {
    auto perfil = perfilPorId(id);
    if (!perfil) {
        return;
    }
    perfilAtual_ = std::move(perfil);
    Q_EMIT mudou();
    guardarSemEsperar();
}

bool ListaPerfis::adicionar(const Perfil &perfil) {
    if (!idPerfilValido(perfil.id)) {
        return false;
    }
    perfis_.append(perfil);
    carimbar();
    Q_EMIT mudou();
    guardarSemEsperar();
    return true;
}

void ListaPerfis::atualizar(const Perfil &perfil) {
    for (auto &p : perfis_) {
        if (p.id == perfil.id) {
            p = perfil;
            // The current profile is a copy, so it would keep the old name and details if only the
            // list entry were replaced.
            if (perfilAtual_ && perfilAtual_->id == perfil.id) {
                perfilAtual_ = perfil;
            }
            carimbar();
            Q_EMIT mudou();
            guardarSemEsperar();
            return;
        }
    }
}

bool ListaPerfis::remover(const QString &id) {
    // The last remaining profile cannot be removed.
    if (perfis_.size() < 2) {
        return false;
    }
    if (perfis_.removeIf([&id](const Perfil &p) { return p.id == id; }) == 0) {
        return false;
    }
    if (perfilAtual_ && perfilAtual_->id == id) {
        perfilAtual_.reset();
    }
    carimbar();
    Q_EMIT mudou();
    guardarSemEsperar();
    Q_EMIT perfilApagado(id);
    return true;
}

// Starts from the clock and counts up past ids in use: at 1000 ms, with p1000 and p1001 taken, the
// result is p1002. Nothing is reserved, so a second call before the profile is added can return
// the same id.
QString ListaPerfis::novoId() const {
    qint64 n = relogio_.agoraMs();
    while (perfilPorId(QStringLiteral("p") + QString::number(n))) {
        ++n;
    }
    return QStringLiteral("p") + QString::number(n);
}

// Unlike `repor`, this counts as a change to the list: it is stamped and saved, and the keys stay
// in the store.
void ListaPerfis::reiniciar() {
    perfis_ = {Perfil::predefinido(nomePredefinido_)};
    perfilAtual_.reset();
    carimbar();
    Q_EMIT mudou();
    guardarSemEsperar();
}

QCoro::Task<> ListaPerfis::repor() {
    perfis_ = {Perfil::predefinido(nomePredefinido_)};
    perfilAtual_.reset();
    atualizadoEm_.reset();
    Q_EMIT mudou();
    // Behind any save still queued, so none of them writes the keys back.
    auto remocao = fila_.enfileirar([this]() -> QCoro::Task<> {
        armazem_.remover(chavePerfis);
        armazem_.remover(chaveAtual);
        armazem_.remover(chaveAtualizadoEm);
        co_return;
    });
    co_await std::move(remocao);
}

QCoro::Task<> ListaPerfis::guardar() {
    // Each write takes the list as it stands when the task runs.
    QPointer<ListaPerfis> guarda(this);
    return fila_.enfileirar([guarda]() -> QCoro::Task<> {
        // The object may be gone by the time the task runs; the QPointer is then null and nothing
        // is written.
        if (!guarda) {
            co_return;
        }
        auto &a = guarda->armazem_;
        a.gravarTexto(chavePerfis, guarda->paraJsonTexto());
        if (guarda->perfilAtual_) {
            a.gravarTexto(chaveAtual, guarda->perfilAtual_->id);
        } else {
            // Without this the earlier choice would stay stored, and the next load would select it
            // again.
            a.remover(chaveAtual);
        }
        if (guarda->atualizadoEm_) {
            a.gravarInteiro(chaveAtualizadoEm, *guarda->atualizadoEm_);
        }
        co_return;
    });
}

QString ListaPerfis::paraJsonTexto() const {
    Json lista = Json::array();
    for (const auto &p : perfis_) {
        lista.push_back(p.paraJson());
    }
    return escreverJson(lista);
}

QCoro::Task<> ListaPerfis::aplicarRemoto(QString texto, qint64 tempoMs) {
    QList<Perfil> lista;
    try {
        // Parsed into a local list, so a throw halfway through leaves `perfis_` as it was.
        lista = lerListaPerfis(texto);
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: cópia remota dos perfis ignorada. Causa: %s", e.what());
        co_return;
    }
    if (lista.isEmpty()) {
        co_return;
    }
    perfis_ = std::move(lista);
    if (perfilAtual_) {
        // Looks the current profile up again in the new list, which picks up its changed details,
        // or leaves no current profile when the copy lacks it.
        perfilAtual_ = perfilPorId(perfilAtual_->id);
    }
    // Takes the time that came with the copy instead of stamping, so applying it does not pass for
    // a newer local edit.
    atualizadoEm_ = tempoMs;
    Q_EMIT mudou();
    co_await guardar();
}

int apagarPreferenciasPerfil(ArmazemPreferencias &armazem, const QString &id) {
    if (!idPerfilValido(id)) {
        qCInfo(zunaDiagnostico, "DiduZivo: id de perfil recusado ao apagar preferências: %s", qPrintable(id));
        return 0;
    }
    // The closing dot keeps similar ids apart: the prefix for p1 is "diduzivo.p1.", which does not
    // match "diduzivo.p12.favoritos".
    const QString prefixo = QStringLiteral("diduzivo.") + id + u'.';
    QStringList remover;
    // Keys are gathered first and removed in one call, so the store is not altered while its keys
    // are being gone through.
    for (const auto &chave : armazem.chaves()) {
        if (chave.startsWith(prefixo)) {
            remover.append(chave);
        }
    }
    armazem.removerVarias(remover);
    return static_cast<int>(remover.size());
}

void removerChavesAntigas(ArmazemPreferencias &armazem) {
    armazem.remover(QStringLiteral("diduzivo.introPorSerie"));
    armazem.remover(QStringLiteral("diduzivo.assinaturaAudioPorSerie"));
}

} // namespace zuna
