/*
 * Moves the per-profile stores along when the profile list reports a change. iniciar records the
 * current profile and the known ids, loads the stores and only then connects to the list; from
 * there aoMudarPerfil cleans up after deleted profiles and, on a real switch, starts the loads.
 * Some loads are started and left to run, while carregarPerfilNovo waits for six of them before it
 * emits perfilCarregado. perfilAtual_ and perfisConhecidos_ are the memory against which a change
 * is measured.
 */
#include "profiles/troca_perfil.h"

#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "profiles/historico_canais.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/preferencias_ordem_vod.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"

#include <QPointer>

namespace zuna {

namespace {
void carregar(ArmazemPorPerfil *armazem, const QString &perfil) {
    if (armazem) {
        iniciarTarefa(armazem->carregarPerfil(perfil));
    }
}

// perfil is taken by value because the coroutine may outlive the caller's string. For an absent
// store the task simply ends, so the caller can await it without a check of its own.
QCoro::Task<> carregarAguardado(ArmazemPorPerfil *armazem, QString perfil) {
    if (armazem) {
        co_await armazem->carregarPerfil(std::move(perfil));
    }
}
} // namespace

// sorteio is left out, since it is not loaded per profile; aoMudarPerfil clears it instead.
std::array<ArmazemPorPerfil *, 8> ArmazensPerfil::todos() const {
    return {faixasSerie,     ordemVod, favoritos,   progresso,
            canaisFavoritos, sinais,   listaEspera, historicoCanais};
}

TrocaPerfil::TrocaPerfil(ListaPerfis *perfis, Definicoes *definicoes, ArmazemPreferencias &preferencias,
                         ArmazensPerfil armazens, QObject *parent)
    : QObject(parent), perfis_(perfis), definicoes_(definicoes), preferencias_(preferencias),
      armazens_(armazens) {
}

// A repeated call does nothing until terminar has run, which prevents a second connection to the
// list.
void TrocaPerfil::iniciar() {
    if (ativa_) {
        return;
    }
    ativa_ = true;
    perfilAtual_ = perfis_ && perfis_->perfilAtual() ? perfis_->perfilAtual()->id
                                                     : QString::fromLatin1(perfilPredefinido);
    // These ids are the baseline for removerPerfisApagados: a profile missing from this set could
    // be deleted later without its preferences being erased.
    if (perfis_) {
        const QStringList ids = perfis_->ids();
        perfisConhecidos_ = QSet<QString>(ids.cbegin(), ids.cend());
    }
    // Start-up already loaded the favourites and the progress.
    carregar(armazens_.faixasSerie, perfilAtual_);
    carregar(armazens_.ordemVod, perfilAtual_);
    // After the first loads, which may still read the keys it removes.
    removerChavesAntigas(preferencias_);
    carregar(armazens_.sinais, perfilAtual_);
    carregar(armazens_.listaEspera, perfilAtual_);
    carregar(armazens_.canaisFavoritos, perfilAtual_);
    carregar(armazens_.historicoCanais, perfilAtual_);
    if (perfis_) {
        connect(perfis_, &ListaPerfis::mudou, this, &TrocaPerfil::aoMudarPerfil);
    }
}

void TrocaPerfil::terminar() {
    if (!ativa_) {
        return;
    }
    ativa_ = false;
    if (perfis_) {
        disconnect(perfis_, nullptr, this, nullptr);
    }
}

// With just the default id known, the next list change cannot take the signed-out account's
// profiles for deleted ones and erase their preferences.
void TrocaPerfil::esquecerPerfis(const QString &perfilAtual) {
    perfisConhecidos_ = {QString::fromLatin1(perfilPredefinido)};
    perfilAtual_ = perfilAtual;
}

// Compares the known ids with the present ones: with a, b and c known and a and c present, b's
// preferences are erased. The present set then becomes the baseline, which also takes in new
// profiles. perfis_ needs no check because the caller is connected only when it exists.
void TrocaPerfil::removerPerfisApagados() {
    const QStringList ids = perfis_->ids();
    const QSet<QString> agora(ids.cbegin(), ids.cend());
    for (const QString &id : std::as_const(perfisConhecidos_)) {
        if (!agora.contains(id)) {
            apagarPreferenciasPerfil(preferencias_, id);
        }
    }
    perfisConhecidos_ = agora;
}

void TrocaPerfil::aoMudarPerfil() {
    // Runs before the early return, because a profile can be deleted without the current one
    // changing.
    removerPerfisApagados();
    const auto atual = perfis_->perfilAtual();
    if (!atual || atual->id == perfilAtual_) {
        return;
    }
    perfilAtual_ = atual->id;
    if (definicoes_) {
        // This load and the next two are not awaited, so perfilCarregado says nothing about
        // whether they have finished.
        iniciarTarefa(definicoes_->mudarPerfil(perfilAtual_));
    }
    carregar(armazens_.faixasSerie, perfilAtual_);
    carregar(armazens_.ordemVod, perfilAtual_);
    if (armazens_.sorteio) {
        armazens_.sorteio->limpar();
    }
    iniciarTarefa(carregarPerfilNovo(perfilAtual_));
}

// perfil is a copy because perfilAtual_ may change while the coroutine is suspended. The object
// itself may also be destroyed meanwhile, so after the awaits members are reached only through
// vivo, which turns null in that case.
QCoro::Task<> TrocaPerfil::carregarPerfilNovo(QString perfil) {
    QPointer<TrocaPerfil> vivo(this);
    // All six start before any is awaited: they load side by side.
    auto favoritos = carregarAguardado(armazens_.favoritos, perfil);
    auto progresso = carregarAguardado(armazens_.progresso, perfil);
    auto canais = carregarAguardado(armazens_.canaisFavoritos, perfil);
    auto sinais = carregarAguardado(armazens_.sinais, perfil);
    auto espera = carregarAguardado(armazens_.listaEspera, perfil);
    auto historico = carregarAguardado(armazens_.historicoCanais, perfil);
    co_await favoritos;
    co_await progresso;
    co_await canais;
    co_await sinais;
    co_await espera;
    co_await historico;
    // A switch that completes after the user switched again does nothing more.
    if (vivo && vivo->ativa_ && vivo->perfis_ && vivo->perfis_->perfilAtualId() == perfil) {
        Q_EMIT vivo->perfilCarregado(perfil);
    }
}

} // namespace zuna
