/*
 * Exchanges the account's profiles, hidden categories and the current profile's stores with the
 * account service, and tells it which profile is in use here. Changes in profiles, catalogue or
 * settings, and the application becoming visible, start a pass; it sends the local sections with
 * their times and applies what comes back newer. One pass runs at a time, and triggers arriving
 * meanwhile collapse into one rerun. An epoch number ties each request to the period it began in,
 * so suspender makes replies still out worthless. Signing out calls suspender, then repor, then
 * retomar.
 */
#include "sync/sincronizacao_nuvem.h"

#include "core/primeiro_plano.h"

#include "account/cliente_conta.h"
#include "profiles/historico_canais.h"
#include "core/id_perfil.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"

#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>

namespace zuna {

namespace {
using Json = nlohmann::ordered_json;

// A store's revision, kept in `ultima`: true when it moved since the last look.
bool revisaoNovaSincronizacao(int &ultima, int revisao) {
    if (revisao == ultima) {
        return false;
    }
    ultima = revisao;
    return true;
}

Json listaOrdenada(QStringList textos) {
    // Sorted because the callers' lists may come from hash sets, whose order is arbitrary; equal
    // sets must give equal text for the comparison with what was last sent.
    std::sort(textos.begin(), textos.end());
    Json lista = Json::array();
    for (const QString &t : std::as_const(textos)) {
        lista.push_back(t.toStdString());
    }
    return lista;
}

// The categories one source carries, per kind.
struct CategoriasFonte {
    QSet<QString> canal;
    QSet<QString> filme;
    QSet<QString> serie;
};

const QString &contaTexto() {
    static const QString texto = QString::fromLatin1(perfilConta);
    return texto;
}

// Whether `armazem` holds `perfil`'s data now: loaded for it, or never switched
// and `perfil` is the first profile, whose keys it reads. A store still loading holds none.
bool guardaDadosDe(const ArmazemPorPerfil &armazem, const QString &perfil) {
    if (!armazem.perfil()) {
        return perfil == QLatin1String(perfilPredefinido);
    }
    return armazem.perfilCarregado() == perfil;
}

// Takes both arguments by value, so the coroutine's frame keeps the task and the conclusion alive
// after the caller has gone on.
QCoro::Task<> correrEConcluir(QCoro::Task<> tarefa, std::shared_ptr<Conclusao> conclusao) {
    co_await tarefa;
    conclusao->concluir();
}
} // namespace

// The three keys are written even when empty: with nothing hidden the text is
// {"canal":[],"filme":[],"serie":[]}.
QString categoriasEscolhidasJson(const Definicoes &definicoes) {
    Json o = Json::object();
    o["canal"] = listaOrdenada(definicoes.categoriasEscondidas(Definicoes::TipoCategoria::canal));
    o["filme"] = listaOrdenada(definicoes.categoriasEscondidas(Definicoes::TipoCategoria::filme));
    o["serie"] = listaOrdenada(definicoes.categoriasEscondidas(Definicoes::TipoCategoria::serie));
    return QString::fromStdString(o.dump());
}

// Groups the categories in use by the source named in each id. One channel of source "f1" in
// category "News" gives {"f1":{"canal":["News"],"filme":[],"serie":[]}}. Sources appear in the
// order first met, channels before titles, and with no category found the result is "{}", which
// the pass does not send.
QString categoriasConhecidasJson(const ControladorCatalogo &catalogo) {
    QStringList ordem;
    QHash<QString, CategoriasFonte> porFonte;
    auto fonteDe = [&](const QString &id) -> CategoriasFonte * {
        const QString fonte = fonteDoId(id);
        if (fonte.isEmpty()) {
            return nullptr;
        }
        auto it = porFonte.find(fonte);
        if (it == porFonte.end()) {
            ordem.append(fonte);
            it = porFonte.insert(fonte, {});
        }
        // Points into the hash, so it holds only until the next insertion; each caller uses it at
        // once.
        return &*it;
    };
    if (const auto canais = catalogo.listaCanais()) {
        for (const auto &canal : *canais) {
            if (canal->cat.isEmpty()) {
                continue;
            }
            if (auto *f = fonteDe(canal->id)) {
                f->canal.insert(canal->cat);
            }
        }
    }
    if (const auto titulos = catalogo.titulosCatalogo()) {
        for (const auto &titulo : *titulos) {
            if (!titulo->category || titulo->category->isEmpty()) {
                continue;
            }
            if (auto *f = fonteDe(titulo->id)) {
                (titulo->tipo == TipoTitulo::serie ? f->serie : f->filme).insert(*titulo->category);
            }
        }
    }
    Json o = Json::object();
    for (const QString &fonte : std::as_const(ordem)) {
        const CategoriasFonte &f = porFonte[fonte];
        Json porTipo = Json::object();
        porTipo["canal"] = listaOrdenada(f.canal.values());
        porTipo["filme"] = listaOrdenada(f.filme.values());
        porTipo["serie"] = listaOrdenada(f.serie.values());
        o[fonte.toStdString()] = std::move(porTipo);
    }
    return QString::fromStdString(o.dump());
}

SincronizacaoNuvem::SincronizacaoNuvem(Dependencias d, QObject *parent)
    : QObject(parent), aparelho_(d.aparelho), perfis_(d.perfis), definicoes_(d.definicoes),
      catalogo_(d.catalogo), cliente_(std::move(d.cliente)),
      relogio_(d.relogio ? *d.relogio : Relogio::sistema()) {
    if (!cliente_) {
        cliente_ = std::make_unique<ClienteConta>();
    }
    // The order the sections go out in.
    const std::array<Seccao, 6> seccoes{{
        {"favoritos", d.favoritos},
        {"canais_favoritos", d.canaisFavoritos},
        {"progresso", d.progresso},
        {"sinais", d.sinais},
        {"listaEspera", d.listaEspera},
        {"canais_historico", d.historicoCanais},
    }};
    for (const Seccao &s : seccoes) {
        // Stores not supplied are left out here, which lets the later loops dereference armazem
        // without a check.
        if (s.armazem) {
            seccoes_.push_back(s);
        }
    }
    if (perfis_) {
        connect(perfis_, &ListaPerfis::mudou, this, &SincronizacaoNuvem::aoMudarPerfis);
    }
    if (catalogo_) {
        // The present revision is the starting point, so only a later change starts a pass.
        ultimaRevisaoCatalogo_ = catalogo_->revisao();
        connect(catalogo_, &ControladorCatalogo::mudou, this, &SincronizacaoNuvem::aoMudarCatalogo);
    }
    if (definicoes_) {
        ultimaRevisaoDefinicoes_ = definicoes_->revisao();
        connect(definicoes_, &Definicoes::mudou, this, &SincronizacaoNuvem::aoMudarDefinicoes);
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()); app && d.ouvirAplicacao) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
            // Losing the focus is not being hidden.
            if (estado == Qt::ApplicationActive) {
                aoMudarVisibilidade(true);
            } else if (estado == Qt::ApplicationHidden || estado == Qt::ApplicationSuspended) {
                aoMudarVisibilidade(false);
            }
        });
    }
}

SincronizacaoNuvem::~SincronizacaoNuvem() = default;

std::optional<QString> SincronizacaoNuvem::idAparelho() const {
    return aparelho_ ? aparelho_->idAparelho() : std::nullopt;
}

std::optional<QString> SincronizacaoNuvem::perfilEnviado() const {
    // Hidden, the device reports no profile, yet perfilEmUso_ is kept so that it can be reported
    // again on return.
    return visivel_ ? perfilEmUso_ : std::nullopt;
}

QStringList SincronizacaoNuvem::idsPerfisEmUso() const {
    QStringList ids;
    for (const PerfilEmUso &p : perfisEmUso_) {
        ids.append(p.perfilId);
    }
    return ids;
}

bool SincronizacaoNuvem::emUsoNoutroAparelho(const QString &perfil) const {
    return std::any_of(perfisEmUso_.cbegin(), perfisEmUso_.cend(),
                       [&perfil](const PerfilEmUso &p) { return p.perfilId == perfil; });
}

void SincronizacaoNuvem::aoMudarPerfis() {
    // Started on each signal, with no revision check as for the catalogue and the settings.
    iniciarTarefa(sincronizar());
}

void SincronizacaoNuvem::aoMudarCatalogo() {
    if (!revisaoNovaSincronizacao(ultimaRevisaoCatalogo_, catalogo_->revisao())) {
        return;
    }
    iniciarTarefa(sincronizar());
}

void SincronizacaoNuvem::aoMudarDefinicoes() {
    // The revision is recorded even while account categories are being applied, so a later signal
    // with the same revision does not start a pass either.
    if (!revisaoNovaSincronizacao(ultimaRevisaoDefinicoes_, definicoes_->revisao())) {
        return;
    }
    // Categories that came from the account are not offered straight back.
    if (!aplicandoCategorias_) {
        iniciarTarefa(sincronizar());
    }
}

QCoro::Task<> SincronizacaoNuvem::sincronizar() {
    if (suspensa_) {
        co_return;
    }
    if (ocupada_) {
        // However many calls arrive during a pass, they leave one rerun, which reads the data
        // afresh.
        repetir_ = true;
        co_return;
    }
    if (!idAparelho() || !perfis_) {
        co_return;
    }
    ocupada_ = true;
    QPointer<SincronizacaoNuvem> vivo(this);
    try {
        // The epoch is taken at the start; a suspender during the pass makes it stale.
        auto passagem = executarPassagem(epoca_);
        co_await passagem;
    } catch (...) {
        // Dropped: the next trigger tries again with whatever changed since.
    }
    if (!vivo) {
        co_return;
    }
    // Cleared before the rerun, which would otherwise find a pass running and merely set repetir_
    // again.
    ocupada_ = false;
    if (repetir_) {
        repetir_ = false;
        iniciarTarefa(sincronizar());
    }
    // Sent after a failed pass too, since failures are swallowed above.
    Q_EMIT mudou();
}

QCoro::Task<> SincronizacaoNuvem::executarPassagem(int epoca) {
    QPointer<SincronizacaoNuvem> vivo(this);
    // Needs a device id and perfis_; sincronizar checks both just before awaiting this.
    const QString aparelho = *idAparelho();
    const auto atual = perfis_->perfilAtual();
    // Fixed for the whole pass: replies are matched with the profile that was sent, even if the
    // user switches meanwhile.
    const std::optional<QString> perfil = atual ? std::optional<QString>(atual->id) : std::nullopt;

    QList<ItemSincronizacao> itens;
    // A section with no recorded time goes out as 0, so that it ranks below a dated copy.
    itens.append({contaTexto(), QStringLiteral("perfis"), perfis_->paraJsonTexto(),
                  perfis_->atualizadoEm().value_or(0)});
    if (perfil) {
        for (const Seccao &s : seccoes_) {
            // A store still loading or holding another profile is left out; its contents would
            // otherwise go out under the wrong profile id.
            if (guardaDadosDe(*s.armazem, *perfil)) {
                itens.append({*perfil, QString::fromLatin1(s.sufixo), s.armazem->paraJsonTexto(),
                              s.armazem->atualizadoEm().value_or(0)});
            }
        }
    }
    if (definicoes_) {
        const QDateTime quando = definicoes_->categoriasAtualizadoEm();
        itens.append({contaTexto(), QStringLiteral("categorias"), categoriasEscolhidasJson(*definicoes_),
                      quando.isValid() ? quando.toMSecsSinceEpoch() : 0});
    }
    std::optional<QString> conhecidasEnviadas;
    const int revisaoCatalogo = catalogo_ ? catalogo_->revisao() : 0;
    // The text is rebuilt only when the catalogue moved since the last one confirmed. The same
    // text just records the new revision; "{}" records nothing, so the next pass looks again.
    if (catalogo_ && revisaoConhecidas_ != revisaoCatalogo) {
        const QString conhecidas = categoriasConhecidasJson(*catalogo_);
        if (conhecidas == textoConhecidas_) {
            revisaoConhecidas_ = revisaoCatalogo;
        } else if (conhecidas != QLatin1String("{}")) {
            itens.append({contaTexto(), QStringLiteral("categorias_conhecidas"), conhecidas, relogio_.agoraMs()});
            conhecidasEnviadas = conhecidas;
        }
    }

    auto envio = cliente_->sincronizar(aparelho, itens, perfilEnviado());
    const RespostaSincronizacao resposta = co_await envio;
    // A sign-out began while the pass was out: its reply belongs to the account left.
    if (!vivo || !valida(epoca)) {
        co_return;
    }
    // Recorded only after a reply, so a failed pass offers the categories again. The revision is
    // the one read before sending: if 5 was sent and the catalogue reached 6 meanwhile, 5 is kept
    // and the next pass compares anew.
    if (conhecidasEnviadas) {
        revisaoConhecidas_ = revisaoCatalogo;
        textoConhecidas_ = conhecidasEnviadas;
    }
    ultimaPassagem_ = relogio_.agoraMs();
    perfisEmUso_ = resposta.perfisEmUso;
    // Applied one at a time, with the epoch checked after each wait. An exception from one item
    // ends the pass and leaves the later items unapplied.
    for (const ItemSincronizacao &item : resposta.itens) {
        auto aplicacao = aplicarItem(item, perfil, epoca);
        co_await aplicacao;
        if (!vivo || !valida(epoca)) {
            co_return;
        }
    }
}

// Routes one received item to the profile list, the settings or a store, and drops what fits none.
// Each accepts only a strictly newer copy: with a local time of 1000, a remote 1000 is ignored and
// 1001 is applied. The arguments are copies because the coroutine suspends.
QCoro::Task<> SincronizacaoNuvem::aplicarItem(ItemSincronizacao item, std::optional<QString> perfil,
                                              int epoca) {
    if (!valida(epoca)) {
        co_return;
    }
    QPointer<SincronizacaoNuvem> vivo(this);
    if (item.perfilId == contaTexto() && item.sufixo == QLatin1String("perfis")) {
        if (perfis_ && perfis_->atualizadoEm().value_or(0) < item.atualizadoEmMs) {
            auto aplicacao = perfis_->aplicarRemoto(item.conteudo, item.atualizadoEmMs);
            co_await aplicacao;
        }
        co_return;
    }
    if (item.perfilId == contaTexto() && item.sufixo == QLatin1String("categorias")) {
        if (!definicoes_) {
            co_return;
        }
        const QDateTime local = definicoes_->categoriasAtualizadoEm();
        if ((local.isValid() ? local.toMSecsSinceEpoch() : 0) >= item.atualizadoEmMs) {
            co_return;
        }
        // While set, aoMudarDefinicoes starts no pass for the changes made here.
        aplicandoCategorias_ = true;
        std::exception_ptr falha;
        try {
            auto aplicacao = definicoes_->aplicarCategoriasRemotas(
                item.conteudo, QDateTime::fromMSecsSinceEpoch(item.atualizadoEmMs, Qt::UTC));
            co_await aplicacao;
        } catch (...) {
            // Held so that the flag is cleared first; left set, it would silence later category
            // changes made on this device.
            falha = std::current_exception();
        }
        if (vivo) {
            aplicandoCategorias_ = false;
        }
        if (falha) {
            std::rethrow_exception(falha);
        }
        co_return;
    }
    // Stops items of other profiles, and account items with a suffix not handled above.
    if (!perfil || item.perfilId != *perfil) {
        co_return;
    }
    const auto seccao = std::find_if(seccoes_.cbegin(), seccoes_.cend(),
                                     [&item](const Seccao &s) { return item.sufixo == QLatin1String(s.sufixo); });
    if (seccao == seccoes_.cend()) {
        co_return;
    }
    ArmazemPorPerfil &armazem = *seccao->armazem;
    // Asked again after the reply, because the store may have moved to another profile while the
    // request was out.
    if (guardaDadosDe(armazem, *perfil) && armazem.atualizadoEm().value_or(0) < item.atualizadoEmMs) {
        auto aplicacao = armazem.aplicarRemoto(item.conteudo, item.atualizadoEmMs);
        co_await aplicacao;
    }
}

// Waits for whichever comes first, the pass or the timer. The limit ends only the waiting: the
// pass goes on in the background. If another pass is already running, sincronizar returns at once
// after asking for a rerun, and so does this wait.
QCoro::Task<> SincronizacaoNuvem::sincronizarComLimite(std::chrono::milliseconds limite) {
    auto conclusao = std::make_shared<Conclusao>();
    iniciarTarefa(correrEConcluir(sincronizar(), conclusao));
    // A weak reference, so a pending timer does not keep the conclusion alive once the wait is
    // over.
    std::weak_ptr<Conclusao> fraca = conclusao;
    QTimer::singleShot(limite, conclusao.get(), [fraca] {
        if (auto c = fraca.lock()) {
            c->concluir();
        }
    });
    auto espera = Conclusao::aguardar(conclusao);
    co_await espera;
}

QCoro::Task<> SincronizacaoNuvem::enviarPresenca() {
    const auto aparelho = idAparelho();
    if (suspensa_ || !aparelho) {
        co_return;
    }
    const int epoca = epoca_;
    QPointer<SincronizacaoNuvem> vivo(this);
    try {
        auto envio = cliente_->enviarPresenca(*aparelho, perfilEnviado());
        const QList<PerfilEmUso> emUso = co_await envio;
        // A reply from before a suspension is dropped, or it would refill the list that repor
        // clears.
        if (!vivo || !valida(epoca)) {
            co_return;
        }
        perfisEmUso_ = emUso;
        Q_EMIT mudou();
    } catch (...) {
        // The next presence update or pass says it again.
    }
}

QCoro::Task<> SincronizacaoNuvem::definirPerfilEmUso(std::optional<QString> perfil) {
    // Stored before sending, as the request reads it through perfilEnviado; while hidden, the
    // change is kept but none is reported.
    perfilEmUso_ = std::move(perfil);
    auto envio = enviarPresenca();
    co_await envio;
}

void SincronizacaoNuvem::indicarPerfilEmUso(const QString &perfil) {
    // An empty text means that no profile is in use.
    iniciarTarefa(definirPerfilEmUso(perfil.isEmpty() ? std::nullopt : std::optional<QString>(perfil)));
}

// Overwrites the profile's six sections with empty contents in the shape each store uses. The
// present time makes them newer than data saved earlier, which is what lets them replace it under
// the strictly-newer rule.
QCoro::Task<> SincronizacaoNuvem::limparPerfilRemoto(QString perfil) {
    const auto aparelho = idAparelho();
    // A refused id was never a profile of this device: there is nothing of it to clear.
    if (!aparelho || !idPerfilValido(perfil)) {
        co_return;
    }
    const qint64 agora = relogio_.agoraMs();
    const QList<ItemSincronizacao> itens{
        {perfil, QStringLiteral("favoritos"), QStringLiteral("[]"), agora},
        {perfil, QStringLiteral("canais_favoritos"), QStringLiteral("[]"), agora},
        {perfil, QStringLiteral("progresso"), QStringLiteral(R"({"progresso":{},"vistos":[],"recentes":[]})"),
         agora},
        {perfil, QStringLiteral("sinais"), QStringLiteral("{}"), agora},
        {perfil, QStringLiteral("listaEspera"), QStringLiteral("[]"), agora},
        {perfil, QStringLiteral("canais_historico"), QStringLiteral("[]"), agora},
    };
    try {
        auto envio = cliente_->sincronizar(*aparelho, itens, perfilEnviado());
        co_await envio;
    } catch (...) {
        // The other devices keep the profile's data until another deletion reaches them.
    }
}

void SincronizacaoNuvem::aoMudarVisibilidade(bool visivel) {
    if (visivel == visivel_) {
        return;
    }
    visivel_ = visivel;
    const qint64 idadeMaxima = std::chrono::milliseconds(idadePassagemAoMostrar).count();
    // Back in view with no pass yet, or one at least idadePassagemAoMostrar old, a full pass runs
    // and carries the profile in use itself. Otherwise a presence update is enough, and it is
    // skipped when there is no profile to announce or withdraw.
    if (visivel && (!ultimaPassagem_ || relogio_.agoraMs() - *ultimaPassagem_ >= idadeMaxima)) {
        iniciarTarefa(sincronizar());
        return;
    }
    if (perfilEmUso_) {
        iniciarTarefa(enviarPresenca());
    }
}

void SincronizacaoNuvem::seguirJanela(QWindow *janela) {
    if (!janela) {
        return;
    }
    connect(janela, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibilidade) {
        // Hidden is the window closing: a request now would outlive the process.
        if (const auto primeiroPlano = primeiroPlanoDe(visibilidade)) {
            aoMudarVisibilidade(*primeiroPlano);
        }
    });
}

// Each line stops something different: the new epoch invalidates requests already out, suspensa_
// refuses new ones, and clearing repetir_ cancels a rerun that was waiting for the current pass to
// end.
void SincronizacaoNuvem::suspender() {
    ++epoca_;
    suspensa_ = true;
    repetir_ = false;
}

void SincronizacaoNuvem::retomar() {
    // The epoch is not put back, so a pass begun in epoch 3 stays rejected after suspender has
    // moved it to 4. No pass starts here; the next trigger does that.
    suspensa_ = false;
}

// Forgets what belonged to the account left. Without the known-categories revision and text, the
// next pass offers them again even if the catalogue is unchanged; without a last pass time, the
// next return to view runs a full pass.
void SincronizacaoNuvem::repor() {
    perfisEmUso_.clear();
    perfilEmUso_.reset();
    revisaoConhecidas_.reset();
    textoConhecidas_.reset();
    ultimaPassagem_.reset();
    Q_EMIT mudou();
}

} // namespace zuna
