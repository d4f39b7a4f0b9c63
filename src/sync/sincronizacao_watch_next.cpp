/*
 * Keeps the host platform's list of titles to go on watching in step with what the current profile
 * has in progress. Changes in the profiles, progress, catalogue or settings start one timer, and
 * when it fires a pass works out the wanted rows, compares them with a stored record of the rows
 * already published, and sends the host the difference. Passes do not overlap: one asked for
 * during another is put off until that one ends. The object may be destroyed while the host is
 * answering, so code that touches members after a wait first checks a QPointer to it.
 */
#include "sync/sincronizacao_watch_next.h"

#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/titulo.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/canais_nativos.h"
#include "platform/diagnostico.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {


QVariantMap soId(const QString &id) {
    return {{QStringLiteral("id"), id}};
}

// Stored text under a key; none when absent or of another kind.
std::optional<QString> lerTextoSeguro(const ArmazemPreferencias &armazem, const QString &chave) {
    try {
        return armazem.lerTexto(chave);
    } catch (const ErroTipoPreferencia &) {
        return std::nullopt;
    }
}

// Row id → last-played time when the removal was first seen.
QHash<QString, qint64> lerRemovidos(const std::optional<QString> &texto) {
    QHash<QString, qint64> mapa;
    if (!texto) {
        return mapa;
    }
    try {
        const Json json = lerJson(*texto);
        if (!json.is_object()) {
            return {};
        }
        for (const auto &[id, valor] : json.items()) {
            // One entry that is not a number discards the whole map, so the next pass takes the
            // removals the platform still lists as seen for the first time.
            if (!valor.is_number()) {
                return {};
            }
            mapa.insert(deUtf8(id), inteiroCortado(valor));
        }
    } catch (const ErroLeituraValor &) {
        return {};
    }
    return mapa;
}

QString escreverRemovidos(const QHash<QString, qint64> &mapa) {
    Json o = Json::object();
    QStringList ids = mapa.keys();
    // QHash has no fixed order; sorting the ids makes the order of insertion depend on the ids
    // alone.
    ids.sort();
    for (const QString &id : ids) {
        o[utf8(id)] = mapa.value(id);
    }
    return escreverJson(o);
}

// Elements that are not strings are skipped. No reply, an invalid one and an empty list all give
// an empty set.
QSet<QString> idsDaResposta(const std::optional<QVariant> &resposta) {
    QSet<QString> ids;
    if (!resposta || !resposta->isValid()) {
        return ids;
    }
    const QVariantList lista = resposta->toList();
    for (const QVariant &v : lista) {
        if (v.typeId() == QMetaType::QString) {
            ids.insert(v.toString());
        }
    }
    if (lista.isEmpty() && resposta->typeId() == QMetaType::QStringList) {
        for (const QString &id : resposta->toStringList()) {
            ids.insert(id);
        }
    }
    return ids;
}

// The type is checked first because QVariant::toBool also takes non-zero numbers and most
// non-empty strings as true: a reply of "ok" must not count as a yes.
bool respostaVerdadeira(const std::optional<QVariant> &resposta) {
    return resposta && resposta->typeId() == QMetaType::Bool && resposta->toBool();
}

} // namespace

SincronizacaoWatchNext::SincronizacaoWatchNext(Dependencias dependencias, QObject *parent)
    : QObject(parent), d_(std::move(dependencias)) {
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, [this] { iniciarTarefa(sincronizarAgora()); });
}

SincronizacaoWatchNext::~SincronizacaoWatchNext() {
    // Tasks still waiting for the host are not cancelled here; their QPointer turns null and they
    // return without touching the object.
    terminar();
}

// The store given in the dependencies wins over the global one. With neither it throws:
// sincronizarAgora catches and logs that for a pass, while remover and registarVisualizacao let it
// reach whoever awaits them.
ArmazemPreferencias &SincronizacaoWatchNext::armazem() const {
    ArmazemPreferencias *a = d_.armazem ? d_.armazem : ArmazemPreferencias::global();
    if (!a) {
        throw std::logic_error("sem armazém de preferências");
    }
    return *a;
}

// No channel, no handler on the host and a failed call all come back as none, so callers have a
// single case to check; only the failed call is logged. The arguments are taken by value because
// the coroutine may outlive the caller's own copies.
QCoro::Task<std::optional<QVariant>> SincronizacaoWatchNext::invocar(QString metodo, QVariant argumento) {
    if (!d_.canal) {
        co_return std::nullopt;
    }
    try {
        auto chamada = d_.canal->invocar(metodo, std::move(argumento));
        const QVariant resposta = co_await chamada;
        co_return resposta;
    } catch (const FaltaTratadorNativo &) {
        co_return std::nullopt;
    } catch (const FalhaNativa &e) {
        qCInfo(zunaDiagnostico, "WatchNextSync.%s: %s", qPrintable(metodo), e.what());
        co_return std::nullopt;
    }
}

QCoro::Task<> SincronizacaoWatchNext::iniciar() {
    // Set before the early return: a call made after terminar, while the first question is still
    // unanswered, lets that first call go on to connect when the reply comes.
    emCurso_ = true;
    if (pedidoDisponivel_) {
        co_return;
    }
    // Raised before the wait, so a second call arriving meanwhile neither asks again nor connects
    // the signals twice.
    pedidoDisponivel_ = true;
    QPointer<SincronizacaoWatchNext> vivo(this);
    auto pergunta = invocar(QStringLiteral("disponivel"));
    const std::optional<QVariant> resposta = co_await pergunta;
    if (!vivo) {
        co_return;
    }
    // A missing reply counts as unavailable, and listeners are told of either outcome.
    disponivel_ = respostaVerdadeira(resposta);
    Q_EMIT disponibilidadeMudou();
    // Ended before the host answered: nothing to listen to.
    if (!*disponivel_ || !emCurso_) {
        co_return;
    }
    aOuvir_ = true;
    if (d_.perfis) {
        connect(d_.perfis, &ListaPerfis::mudou, this, &SincronizacaoWatchNext::agendar);
    }
    if (d_.progresso) {
        connect(d_.progresso, &ProgressoVisualizacao::mudou, this, &SincronizacaoWatchNext::agendar);
    }
    if (d_.catalogo) {
        connect(d_.catalogo, &ControladorCatalogo::mudou, this, &SincronizacaoWatchNext::agendar);
    }
    if (d_.definicoes) {
        connect(d_.definicoes, &Definicoes::mudou, this, &SincronizacaoWatchNext::agendar);
    }
    // A first pass without waiting for a change, so rows left from an earlier run are brought up
    // to date.
    agendar();
}

void SincronizacaoWatchNext::terminar() {
    if (aOuvir_) {
        aOuvir_ = false;
        for (QObject *fonte : {static_cast<QObject *>(d_.perfis), static_cast<QObject *>(d_.progresso),
                               static_cast<QObject *>(d_.catalogo), static_cast<QObject *>(d_.definicoes)}) {
            if (fonte) {
                // Drops the connections from this source to this object whatever the signal, so a
                // source connected in iniciar must also be in this list.
                disconnect(fonte, nullptr, this, nullptr);
            }
        }
    }
    // Drops a pass still waiting on the timer; one already running goes on to its end.
    temporizador_.stop();
    emCurso_ = false;
}

bool SincronizacaoWatchNext::podePublicar() const {
    // With no settings object publishing counts as switched on. A false result here makes the next
    // pass clear what was published.
    const bool ligado = !d_.definicoes || d_.definicoes->watchNextAtivo();
    return ligado && !(d_.catalogo && d_.catalogo->acessoRecusado());
}

void SincronizacaoWatchNext::agendar() {
    if (!ativo()) {
        return;
    }
    // Starting a running timer begins the delay again, so a burst of changes ends in one pass,
    // counted from the last of them.
    temporizador_.start(d_.atraso);
}

QCoro::Task<> SincronizacaoWatchNext::sincronizarAgora() {
    if (!ativo()) {
        co_return;
    }
    if (passagemEmCurso_) {
        // A pass waits for the host several times, and two at once would both rewrite the stored
        // record. This is a flag and not a count: five requests during a pass lead to one more, by
        // way of the timer.
        repetir_ = true;
        co_return;
    }
    passagemEmCurso_ = true;
    QPointer<SincronizacaoWatchNext> vivo(this);
    try {
        auto passagem = executarPassagem();
        co_await passagem;
    } catch (const std::exception &e) {
        // Swallowed so that the code below still lowers passagemEmCurso_; if it stayed raised,
        // later calls would only set repetir_ and no pass would run again.
        qCInfo(zunaDiagnostico, "WatchNextSync: %s", e.what());
    }
    if (!vivo) {
        co_return;
    }
    passagemEmCurso_ = false;
    if (repetir_) {
        repetir_ = false;
        agendar();
    }
}

QCoro::Task<> SincronizacaoWatchNext::limpar() {
    if (!ativo()) {
        co_return;
    }
    // Otherwise a pass already waiting on the timer could publish rows right after the clearing.
    temporizador_.stop();
    auto chamada = invocar(QStringLiteral("limpar"));
    co_await chamada;
}

QCoro::Task<> SincronizacaoWatchNext::remover(QString id) {
    if (!ativo()) {
        co_return;
    }
    QPointer<SincronizacaoWatchNext> vivo(this);
    auto chamada = invocar(QStringLiteral("remover"), soId(id));
    co_await chamada;
    if (!vivo) {
        co_return;
    }
    // Read only after the wait, so that what was written to the record meanwhile is kept. The id
    // is dropped whatever the host replied, and a later pass that still wants the row sends it as
    // new.
    auto &a = armazem();
    PublicadosWatchNext publicados = PublicadosWatchNext::deTexto(lerTextoSeguro(a, chavePublicados));
    if (publicados.linhas.remove(id) > 0) {
        a.gravarTexto(chavePublicados, publicados.paraTexto());
    }
}

QCoro::Task<> SincronizacaoWatchNext::registarVisualizacao(QString idTitulo, MetaWatchNext meta) {
    if (!ativo()) {
        co_return;
    }
    const QString perfil =
        d_.progresso && d_.progresso->perfil() ? *d_.progresso->perfil() : QString::fromLatin1(perfilPredefinido);
    const QString chave = chavePorPerfil(perfil, nomeMeta);
    auto &a = armazem();
    MapaMetaWatchNext mapa = lerMapaMetaWatchNext(lerTextoSeguro(a, chave).value_or(QString()));
    juntarMetaWatchNext(mapa, idTitulo, meta);
    // Stored before the pass is scheduled, because the pass reads this map from the preferences.
    // The key carries the profile, so each profile has its own map.
    a.gravarTexto(chave, escreverMapaMetaWatchNext(mapa));
    agendar();
}

std::optional<QString> SincronizacaoWatchNext::perfilDoProgresso() const {
    if (!d_.progresso) {
        return std::nullopt;
    }
    if (!d_.progresso->perfil()) {
        return QString::fromLatin1(perfilPredefinido);
    }
    // The pass compares this with the current profile and stops when they differ, which keeps one
    // profile's rows from being built with another's progress.
    return d_.progresso->perfilCarregado();
}

QCoro::Task<QSet<QString>> SincronizacaoWatchNext::removidosPeloUtilizador() {
    QPointer<SincronizacaoWatchNext> vivo(this);
    auto lista = invocar(QStringLiteral("listarRemovidosPeloUtilizador"));
    const QSet<QString> naPlataforma = idsDaResposta(co_await lista);
    if (!vivo) {
        co_return {};
    }
    auto &a = armazem();
    QHash<QString, qint64> guardados = lerRemovidos(lerTextoSeguro(a, chaveRemovidos));
    // Forgets removals the platform no longer lists, so that if the same id is removed again later
    // it gets a fresh time.
    for (auto it = guardados.begin(); it != guardados.end();) {
        it = naPlataforma.contains(it.key()) ? std::next(it) : guardados.erase(it);
    }
    QSet<QString> resultado;
    for (const QString &id : naPlataforma) {
        // A title with no play time counts as 0, so any later play is newer than its removal.
        const qint64 tocado = d_.progresso ? d_.progresso->tocadoEm(id).value_or(0) : 0;
        if (!guardados.contains(id)) {
            guardados.insert(id, tocado);
        }
        // A removal first seen when the title was last played at 1000 is stored as 1000; 1000 <
        // 1000 is false and the row stays hidden. Once it is played at 1500, 1000 < 1500 holds,
        // the host is told to forget the removal, and the id is left out of the result.
        if (guardados.value(id) < tocado) {
            // Played again since the user removed it: the row may come back.
            auto esquecer = invocar(QStringLiteral("esquecerRemovido"), soId(id));
            co_await esquecer;
            if (!vivo) {
                co_return {};
            }
            guardados.remove(id);
        } else {
            resultado.insert(id);
        }
    }
    a.gravarTexto(chaveRemovidos, escreverRemovidos(guardados));
    co_return resultado;
}

QCoro::Task<> SincronizacaoWatchNext::executarPassagem() {
    QPointer<SincronizacaoWatchNext> vivo(this);
    PublicadosWatchNext publicados = PublicadosWatchNext::deTexto(lerTextoSeguro(armazem(), chavePublicados));

    if (!podePublicar()) {
        // The host is called only when something was published; while publishing stays off,
        // further changes cost no calls.
        if (!publicados.vazio()) {
            auto chamada = invocar(QStringLiteral("limpar"));
            co_await chamada;
            if (!vivo) {
                co_return;
            }
            // With an empty record, the first pass after publishing is allowed again finds no row
            // unchanged and sends them all.
            armazem().gravarTexto(chavePublicados, PublicadosWatchNext{}.paraTexto());
        }
        co_return;
    }

    const auto perfilAtual = d_.perfis ? d_.perfis->perfilAtual() : std::nullopt;
    // Also stops when there is no progress store, since none differs from any id. What is already
    // published stays as it is.
    if (!perfilAtual || perfilDoProgresso() != perfilAtual->id) {
        co_return;
    }
    const QString perfil = perfilAtual->id;
    // montarLinhas leaves out titles the catalogue cannot find, and published rows missing from
    // its result are removed below. Returning here keeps those rows while the catalogue is not in
    // a state to answer.
    if (!d_.catalogo || !d_.catalogo->ligado() || d_.catalogo->aRestaurar() ||
        d_.catalogo->homeRapidaVisivel()) {
        co_return;
    }

    // Rows of another profile are not compared one by one: the host's list is cleared and the
    // record emptied, so every row of this profile is sent.
    if (publicados.perfil != perfil) {
        auto chamada = invocar(QStringLiteral("limpar"));
        co_await chamada;
        if (!vivo) {
            co_return;
        }
        publicados.perfil = perfil;
        publicados.linhas.clear();
    }

    auto leituraRemovidos = removidosPeloUtilizador();
    const QSet<QString> removidos = co_await leituraRemovidos;
    if (!vivo) {
        co_return;
    }
    // Read after the wait for the removals, so it includes what registarVisualizacao stored in the
    // meantime.
    const MapaMetaWatchNext meta =
        lerMapaMetaWatchNext(lerTextoSeguro(armazem(), chavePorPerfil(perfil, nomeMeta)).value_or(QString()));
    const std::vector<ItemWatchNext> linhas = montarLinhas(perfil, removidos, meta);

    QSet<QString> idsNovos;
    for (const auto &l : linhas) {
        idsNovos.insert(l.id);
    }
    // A copy of the keys, because the loop removes from the map it would otherwise be walking.
    const QStringList antigos = publicados.linhas.keys();
    for (const QString &id : antigos) {
        if (idsNovos.contains(id)) {
            continue;
        }
        auto chamada = invocar(QStringLiteral("remover"), soId(id));
        co_await chamada;
        if (!vivo) {
            co_return;
        }
        publicados.linhas.remove(id);
    }
    for (const auto &linha : linhas) {
        const QString assinatura = linha.assinatura();
        const auto publicada = publicados.linhas.constFind(linha.id);
        // Only rows whose signature differs from the published one are sent, so a pass with
        // nothing new makes no publish calls.
        if (publicada != publicados.linhas.cend() && *publicada == assinatura) {
            continue;
        }
        auto chamada = invocar(QStringLiteral("publicar"), linha.paraJson());
        const std::optional<QVariant> resposta = co_await chamada;
        if (!vivo) {
            co_return;
        }
        // A row the host did not confirm is not recorded. Its old signature, if any, stays and
        // still differs, so the next pass tries again.
        if (respostaVerdadeira(resposta)) {
            publicados.linhas.insert(linha.id, assinatura);
        }
    }
    // Written once at the end. If the object is destroyed midway the older record stands, and the
    // next run repeats the calls it does not know were made.
    armazem().gravarTexto(chavePublicados, publicados.paraTexto());
}

std::vector<ItemWatchNext> SincronizacaoWatchNext::montarLinhas(const QString &perfil,
                                                                const QSet<QString> &removidos,
                                                                const MapaMetaWatchNext &meta) const {
    std::vector<ItemWatchNext> linhas;
    if (!d_.progresso || !d_.catalogo) {
        return linhas;
    }
    const ProgressoVisualizacao &progresso = *d_.progresso;
    // The pointers lead into `meta`, which the caller keeps alive and unchanged for the whole
    // call.
    QHash<QString, const MetaWatchNext *> metaPorId;
    for (const auto &[id, m] : meta) {
        metaPorId.insert(id, &m);
    }
    // The play time in the progress store comes before the one kept with the metadata; with
    // neither, 0 places the row last in the sort.
    auto engajamento = [&progresso](const QString &id, const MetaWatchNext *m) -> qint64 {
        if (const auto tocado = progresso.tocadoEm(id)) {
            return *tocado;
        }
        return m ? m->t : 0;
    };
    auto sinopse = [](const Titulo &t) -> std::optional<QString> {
        return t.synopsis.isEmpty() ? std::nullopt : std::optional<QString>(t.synopsis);
    };
    // Ids that already have a row, so a title gets at most one across both loops.
    QSet<QString> usados;

    // Titles in progress.
    for (const QString &id : progresso.emCurso()) {
        if (removidos.contains(id) || usados.contains(id)) {
            continue;
        }
        const TituloPtr titulo = d_.catalogo->tituloPorId(id);
        if (!titulo) {
            continue;
        }
        const MetaWatchNext *m = metaPorId.value(id, nullptr);
        const bool serie = titulo->tipo == TipoTitulo::serie;
        if (serie && m && m->temProximo()) {
            continue; // shown as its next episode below
        }
        // Marked only after the check above: a series passed over for its next episode must stay
        // free for the second loop.
        usados.insert(id);
        // Keeps the position between 0 and the duration.
        const double fracao = std::clamp(progresso.fracaoVista(id), 0.0, 1.0);
        ItemWatchNext linha;
        linha.id = id;
        linha.titulo = titulo->title;
        linha.capa = capaWatchNext(*titulo);
        linha.ultimoEngajamentoMs = engajamento(id, m);
        if (!serie) {
            // The stored duration is used when it is at least 1 ms, otherwise the catalogue's
            // minutes. A 100 minute film with no stored duration, a quarter seen, gives 6000000 ms
            // and position 1500000. With no duration from either, both are 0.
            qint64 duracao = 0;
            if (m && m->d >= 1) {
                duracao = m->d;
            } else if (const auto minutos = titulo->duracaoFilme()) {
                duracao = static_cast<qint64>(minutos->count()) * 60'000;
            }
            linha.tipo = TipoLinhaWatchNext::filme;
            linha.duracaoMs = duracao;
            linha.posicaoMs = std::llround(static_cast<double>(duracao) * fracao);
            linha.descricao = sinopse(*titulo);
            linha.deepLink = ligacaoWatchNext(QStringLiteral("titulo"), id, std::nullopt, perfil);
        } else if (!m || !m->e) {
            // Without a known episode the link opens the series itself, and no duration or
            // position is filled in.
            linha.tipo = TipoLinhaWatchNext::serie;
            linha.descricao = sinopse(*titulo);
            linha.deepLink = ligacaoWatchNext(QStringLiteral("serie"), id, std::nullopt, perfil);
        } else {
            linha.tipo = TipoLinhaWatchNext::episodio;
            linha.duracaoMs = m->d;
            // The fraction is looked up by the series id and applied to the length of the episode
            // in the metadata.
            linha.posicaoMs = std::llround(static_cast<double>(m->d) * fracao);
            linha.episodioTitulo = m->et;
            linha.temporada = m->s;
            linha.episodio = m->n;
            linha.deepLink = ligacaoWatchNext(QStringLiteral("episodio"), id, m->e, perfil);
        }
        linhas.push_back(std::move(linha));
    }

    // Next episodes of series the profile is watching.
    for (const auto &[id, m] : meta) {
        // A next episode is offered only for a series with some progress that is not marked as
        // seen; metadata alone is not enough.
        if (!m.temProximo() || removidos.contains(id) || usados.contains(id) || progresso.foiVisto(id) ||
            progresso.fracaoVista(id) <= 0) {
            continue;
        }
        const TituloPtr titulo = d_.catalogo->tituloPorId(id);
        // The metadata may name a title that has left the catalogue or is not a series there.
        if (!titulo || titulo->tipo != TipoTitulo::serie) {
            continue;
        }
        usados.insert(id);
        ItemWatchNext linha;
        linha.id = id;
        linha.tipo = TipoLinhaWatchNext::episodio;
        // The position is left at its default, since this episode is the one after the episode
        // watched.
        linha.proximo = true;
        linha.titulo = titulo->title;
        linha.capa = capaWatchNext(*titulo);
        linha.duracaoMs = m.p->d;
        linha.episodioTitulo = m.p->et;
        linha.temporada = m.p->s;
        linha.episodio = m.p->n;
        linha.deepLink = ligacaoWatchNext(QStringLiteral("episodio"), id, m.p->e, perfil);
        linha.ultimoEngajamentoMs = engajamento(id, &m);
        linhas.push_back(std::move(linha));
    }

    // Most recent first. The sort is stable, so with equal times titles in progress stay ahead of
    // next episodes.
    std::stable_sort(linhas.begin(), linhas.end(), [](const ItemWatchNext &a, const ItemWatchNext &b) {
        return a.ultimoEngajamentoMs > b.ultimoEngajamentoMs;
    });
    // Cut after sorting, so the least recent rows are the ones lost; any of them already published
    // are then removed by the pass.
    if (linhas.size() > static_cast<std::size_t>(maximoLinhas)) {
        linhas.resize(maximoLinhas);
    }
    return linhas;
}

} // namespace zuna
