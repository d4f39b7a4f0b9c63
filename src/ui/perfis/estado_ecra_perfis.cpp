/*
 * Turns the profile list, the account and the compact flag into the picker's tiles and grid
 * measures, and runs the account work of an opening picker. A change in one of those inputs leads
 * to reconstruir, which computes tiles and grid afresh and emits conteudoMudou; the reseller card
 * arrives apart from that, through mostrarFornecedor. The account work runs in coroutines that may
 * outlast this object, so they hold guarded pointers and test them after each wait.
 */
#include "ui/perfis/estado_ecra_perfis.h"

#include "catalogue/controlador_catalogo.h"
#include "core/tarefas.h"
#include "profiles/lista_perfis.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/navegacao/roteador.h"
#include "ui/perfis/conta_seletor_perfis.h"
#include "ui/perfis/perfil_qml.h"

#include <algorithm>

namespace zuna {

MedidasSeletorPerfis medidasSeletorPerfis(bool compacto) {
    if (compacto) {
        return {100, 114, 20, 84, 3, 24, 32, 10, 14};
    }
    return {168, 190, 56, 140, 4, 40, 68, 18, 19};
}

// Rows are the cell count divided by the columns, rounded up, and gaps are counted only between
// tiles. Four compact profiles make 5 cells: 3 columns, (5 + 2) / 3 = 2 rows, width 3 * 100 + 2 *
// 20 = 340 and height 2 * 114 + 20 = 248.
GrelhaSeletorPerfis grelhaSeletorPerfis(int numeroPerfis, bool compacto) {
    const MedidasSeletorPerfis m = medidasSeletorPerfis(compacto);
    // A negative count is treated as zero, so there is at least one cell and the division by the
    // columns below cannot be by zero.
    const int celulas = std::max(0, numeroPerfis) + 1; // the add tile is always there
    GrelhaSeletorPerfis g;
    g.colunas = std::min(celulas, m.maxColunas);
    g.linhas = (celulas + g.colunas - 1) / g.colunas;
    g.largura = g.colunas * m.larguraMosaico + (g.colunas - 1) * m.espaco;
    g.altura = g.linhas * m.alturaMosaico + (g.linhas - 1) * m.espaco;
    g.proporcao = m.larguraMosaico / m.alturaMosaico;
    return g;
}

// Building once here gives the properties a valid grid, holding just the add tile, before services
// or an account arrive.
EstadoEcraPerfis::EstadoEcraPerfis(QObject *parent) : ModeloComEscopo(parent) { reconstruir(); }

EstadoEcraPerfis::~EstadoEcraPerfis() = default;

// Defined here because converting the QPointer needs the complete class, which the header only
// forward-declares.
ContaSeletorPerfis *EstadoEcraPerfis::contaQml() const { return conta_; }

void EstadoEcraPerfis::tomarServicos(const ServicosApp &s) {
    if (apontarPara(perfis_, s.perfis, this, &ListaPerfis::mudou, &EstadoEcraPerfis::reconstruir)) {
        reconstruir();
    }
    apontarPara(catalogo_, s.catalogo, this);
    apontarPara(roteador_, s.roteador, this);
    Q_EMIT dependenciasMudaram();
}

void EstadoEcraPerfis::definirConta(ContaSeletorPerfis *conta) {
    if (apontarPara(conta_, conta, this, &ContaSeletorPerfis::mudou, &EstadoEcraPerfis::reconstruir)) {
        reconstruir();
        Q_EMIT dependenciasMudaram();
    }
}

void EstadoEcraPerfis::definirCompacto(bool valor) {
    if (valor == compacto_) {
        return;
    }
    compacto_ = valor;
    reconstruir();
}

// Works with the profiles or the account missing: the list is then empty, or no tile is marked as
// in use elsewhere.
void EstadoEcraPerfis::reconstruir() {
    medidas_ = medidasSeletorPerfis(compacto_);
    mosaicos_.clear();
    const QStringList emUso = conta_ ? conta_->perfisEmUsoNoutrosAparelhos() : QStringList();
    const QString atual = perfis_ ? perfis_->perfilAtualId() : QString();
    const QList<Perfil> lista = perfis_ ? perfis_->perfisOrdenados() : QList<Perfil>();
    for (const Perfil &p : lista) {
        // The test for an empty current id keeps a profile from counting as current when none is
        // selected.
        mosaicos_.push_back(QVariantMap{{QStringLiteral("id"), p.id},
                                        {QStringLiteral("nome"), p.nome},
                                        {QStringLiteral("perfil"), perfilParaMapa(p)},
                                        {QStringLiteral("atual"), !atual.isEmpty() && p.id == atual},
                                        {QStringLiteral("emUso"), emUso.contains(p.id)}});
    }
    // Takes the number of profiles without the add tile, which grelhaSeletorPerfis adds itself;
    // contagem adds the same one.
    grelha_ = grelhaSeletorPerfis(static_cast<int>(lista.size()), compacto_);
    Q_EMIT conteudoMudou();
}

void EstadoEcraPerfis::abrir() { iniciarTarefa(refrescarContaNoSeletorPerfis()); }

QCoro::Task<> EstadoEcraPerfis::refrescarContaNoSeletorPerfis() {
    // Both pointers are taken before the first wait. The local conta keeps the steps on the
    // account they began with, even if conta_ is replaced meanwhile.
    QPointer<EstadoEcraPerfis> vivo(this);
    QPointer<ContaSeletorPerfis> conta = conta_;
    if (!conta) {
        co_return;
    }
    if (!conta->temChaveAparelho()) {
        bool preparado = false;
        try {
            auto preparar = conta->prepararAparelho();
            preparado = co_await preparar;
        } catch (...) {
            // A failed preparation is handled like a refused one, so no exception leaves the
            // coroutine from here.
            preparado = false;
        }
        // Without a device key nothing of the account can be asked: the picker stays as it is.
        if (!preparado || !vivo || !conta) {
            co_return;
        }
    }
    const std::optional<QString> idAparelho = conta->idAparelho();
    if (idAparelho) {
        // Started without waiting, so a slow card request does not hold back clearing the profile
        // in use or scheduling the list review.
        iniciarTarefa(pedirCartaoFornecedor(*idAparelho));
    }
    // While the picker shows, this device watches as nobody.
    conta->definirPerfilEmUso(std::nullopt);
    if (idAparelho && catalogo_) {
        catalogo_->agendarRevisaoListas(*idAparelho);
    }
}

// The id is taken by value: the coroutine's frame then owns its copy, while a reference could
// dangle once the caller has finished.
QCoro::Task<> EstadoEcraPerfis::pedirCartaoFornecedor(QString idAparelho) {
    QPointer<EstadoEcraPerfis> vivo(this);
    QPointer<ContaSeletorPerfis> conta = conta_;
    if (!conta) {
        co_return;
    }
    std::optional<QVariantMap> cartao;
    try {
        auto pedido = conta->obterCartaoFornecedor(idAparelho);
        cartao = co_await pedido;
    } catch (...) {
        // The card is an extra: the status card shows without it.
        co_return;
    }
    if (vivo) {
        vivo->mostrarFornecedor(cartao);
    }
}

// An empty answer leaves an earlier card in place instead of clearing it. The tiles do not depend
// on the card, so a notification is enough, without a rebuild.
void EstadoEcraPerfis::mostrarFornecedor(const std::optional<QVariantMap> &cartao) {
    if (!cartao) {
        return;
    }
    cartaoFornecedor_ = *cartao;
    Q_EMIT conteudoMudou();
}

void EstadoEcraPerfis::escolherPerfil(const QString &id) {
    // An id the list no longer knows is dropped here, before the account is told or the route
    // changes.
    if (!perfis_ || !perfis_->perfilPorId(id)) {
        return;
    }
    // The account hears who watches before the stores switch to that profile.
    if (conta_) {
        conta_->definirPerfilEmUso(id);
    }
    perfis_->escolher(id);
    if (roteador_) {
        roteador_->ir(QStringLiteral("/home"));
    }
}

void EstadoEcraPerfis::adicionarPerfil() {
    if (roteador_) {
        roteador_->empurrar(QStringLiteral("/perfis/novo"));
    }
}

void EstadoEcraPerfis::voltar() {
    if (roteador_ && roteador_->podeRetirar()) {
        roteador_->retirar();
    }
}

} // namespace zuna
