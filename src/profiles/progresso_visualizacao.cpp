/*
 * Tracks what a profile has watched in one in-memory record, `d_`, which is loaded from and saved
 * as JSON. The marking methods edit the record first, then stamp, signal and save it through
 * `notificarEGuardar`; position updates skip the signal unless asked for it. Queries combine the
 * stored fraction with the seen set, and the seen set takes precedence. `revisao_` moves when the
 * seen set or the ids may have changed, not on position updates. Renaming ids builds a second
 * record and swaps it in.
 */
#include "profiles/progresso_visualizacao.h"
#include "platform/diagnostico.h"

#include "net/json_armazem.h"
#include "core/chaves_preferencias.h"
#include "core/relogio.h"
#include "platform/armazem_preferencias.h"

#include <algorithm>
#include <cmath>

namespace zuna {

namespace {

// Treats a missing key and a null alike. The pointer leads into `objeto`, so it must not outlive
// it.
const Json *campoOpcional(const Json &objeto, const char *chave) {
    auto it = objeto.find(chave);
    return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

const Json &campoObrigatorio(const Json &objeto, const char *chave) {
    const Json *v = campoOpcional(objeto, chave);
    if (!v) {
        throw ErroLeituraValor(std::string("progresso sem ") + chave);
    }
    return *v;
}

// `items()` also walks arrays, with the indexes as keys. Without this check the array [0.5] would
// be read as a title with id "0".
const Json &objeto(const Json &v, const char *chave) {
    if (!v.is_object()) {
        throw ErroLeituraValor(std::string(chave) + " não é um objeto");
    }
    return v;
}

} // namespace

DadosProgresso DadosProgresso::deJson(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_object()) {
        throw ErroLeituraValor("progresso não é um objeto");
    }
    DadosProgresso d;
    for (const auto &[id, valor] : objeto(campoObrigatorio(json, "progresso"), "progresso").items()) {
        if (!valor.is_number()) {
            throw ErroLeituraValor("fração de progresso não é número");
        }
        d.progresso.insert(deUtf8(id), valor.get<double>());
    }
    d.vistos = ConjuntoOrdenado(lerListaTextos(campoObrigatorio(json, "vistos")));
    d.recentes = lerListaTextos(campoObrigatorio(json, "recentes"));
    // From here on the fields are optional: a record without them loads with empty ones, but one
    // that is present with the wrong shape still fails the whole read.
    if (const Json *v = campoOpcional(json, "tocadoEm")) {
        for (const auto &[id, valor] : objeto(*v, "tocadoEm").items()) {
            if (!valor.is_number()) {
                throw ErroLeituraValor("tocadoEm não é número");
            }
            d.tocadoEm.insert(deUtf8(id), inteiroCortado(valor));
        }
    }
    if (const Json *v = campoOpcional(json, "abandonados")) {
        d.abandonados = ConjuntoOrdenado(lerListaTextos(*v));
    }
    if (const Json *v = campoOpcional(json, "fechadas")) {
        for (const auto &[id, valor] : objeto(*v, "fechadas").items()) {
            d.fechadas.insert(deUtf8(id), ConjuntoOrdenado(lerListaTextos(valor)));
        }
    }
    return d;
}

QString DadosProgresso::paraJsonTexto() const {
    Json json = Json::object();
    Json p = Json::object();
    for (auto it = progresso.cbegin(); it != progresso.cend(); ++it) {
        p[utf8(it.key())] = it.value();
    }
    json["progresso"] = std::move(p);
    json["vistos"] = jsonListaTextos(vistos.lista());
    json["recentes"] = jsonListaTextos(recentes);
    Json t = Json::object();
    for (auto it = tocadoEm.cbegin(); it != tocadoEm.cend(); ++it) {
        t[utf8(it.key())] = it.value();
    }
    json["tocadoEm"] = std::move(t);
    json["abandonados"] = jsonListaTextos(abandonados.lista());
    Json f = Json::object();
    for (auto it = fechadas.cbegin(); it != fechadas.cend(); ++it) {
        f[utf8(it.key())] = jsonListaTextos(it.value().lista());
    }
    json["fechadas"] = std::move(f);
    return escreverJson(json);
}

bool DadosProgresso::renomear(const std::function<QString(const QString &)> &mapa) {
    bool mudou = false;
    auto passar = [&](const QString &id) {
        QString novo = mapa(id);
        if (novo != id) {
            mudou = true;
        }
        return novo;
    };
    // The renamed copy is built in full and replaces the record only if some id changed. The maps
    // are walked in ascending key order, so if "a" and "b" both become "c", the value of "b" is
    // the one kept.
    DadosProgresso n;
    for (auto it = progresso.cbegin(); it != progresso.cend(); ++it) {
        n.progresso.insert(passar(it.key()), it.value());
    }
    for (const auto &id : vistos.lista()) {
        n.vistos.inserir(passar(id));
    }
    for (const auto &id : recentes) {
        n.recentes.append(passar(id));
    }
    for (auto it = tocadoEm.cbegin(); it != tocadoEm.cend(); ++it) {
        n.tocadoEm.insert(passar(it.key()), it.value());
    }
    for (const auto &id : abandonados.lista()) {
        n.abandonados.inserir(passar(id));
    }
    for (auto it = fechadas.cbegin(); it != fechadas.cend(); ++it) {
        n.fechadas.insert(passar(it.key()), it.value());
    }
    if (mudou) {
        *this = std::move(n);
    }
    return mudou;
}

ProgressoVisualizacao::ProgressoVisualizacao(ArmazemPreferencias &armazem, const Relogio &relogio,
                                             QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, chaveAntiga, Companheira::lerApenas}, relogio, parent) {
}

EstadoVisto ProgressoVisualizacao::estadoVisto(const QString &id) const {
    // Seen wins over the fraction: a seen title played again up to 0.3 is still `visto`, because
    // `registarPosicao` does not touch the seen set.
    if (foiVisto(id)) {
        return EstadoVisto::visto;
    }
    return fracaoVista(id) > 0 ? EstadoVisto::continuar : EstadoVisto::nenhum;
}

std::optional<qint64> ProgressoVisualizacao::tocadoEm(const QString &id) const {
    auto it = d_.tocadoEm.constFind(id);
    return it == d_.tocadoEm.cend() ? std::nullopt : std::optional(*it);
}

QStringList ProgressoVisualizacao::emCurso() const {
    QStringList lista;
    for (const auto &id : d_.recentes) {
        const double f = fracaoVista(id);
        // Both ends are excluded: 0.94 is listed, 0.95 is not, even if the title was never marked
        // seen. The order is that of `recentes`, last touched first.
        if (!foiVisto(id) && f > 0 && f < limiteTerminado) {
            lista.append(id);
        }
    }
    return lista;
}

QStringList ProgressoVisualizacao::vistosRecentes() const {
    QStringList lista;
    for (const auto &id : d_.recentes) {
        if (foiVisto(id)) {
            lista.append(id);
        }
    }
    return lista;
}

void ProgressoVisualizacao::notificarEGuardar() {
    // Callers must have finished editing `d_` by now, since slots of `mudou` may read it at once.
    carimbar();
    Q_EMIT mudou();
    guardarSemEsperar();
}

void ProgressoVisualizacao::tocar(const QString &id) {
    // Removing before prepending keeps the id in the list once: touching "a" in [b, a] gives [a,
    // b].
    d_.recentes.removeAll(id);
    d_.recentes.prepend(id);
    d_.tocadoEm.insert(id, relogio().agoraMs());
}

void ProgressoVisualizacao::registarPosicao(const QString &id, std::chrono::microseconds duracao,
                                            double fracao) {
    // A title of 119 s leaves no trace at all: no fraction, no place in the recent titles and no
    // save.
    if (duracao < duracaoMinima) {
        return;
    }
    d_.progresso.insert(id, std::clamp(fracao, 0.0, 1.0));
    tocar(id);
    // Stamps and saves without emitting `mudou`, so listeners are not told of the new position;
    // `registarENotificar` adds the signal.
    carimbar();
    guardarSemEsperar();
}

void ProgressoVisualizacao::registarENotificar(const QString &id, std::chrono::microseconds duracao,
                                               double fracao) {
    registarPosicao(id, duracao, fracao);
    Q_EMIT mudou();
}

void ProgressoVisualizacao::marcarAbandonado(const QString &id, std::chrono::microseconds duracao,
                                             double fracao) {
    // `!(fracao > 0)` also turns away NaN, which `fracao <= 0` would let through. With a long
    // enough title, 0.05 counts as a give-up and 0.08 does not.
    if (foiVisto(id) || !(fracao > 0) || fracao >= limiteAbandono || duracao < duracaoMinima) {
        return;
    }
    if (d_.abandonados.inserir(id)) {
        notificarEGuardar();
    }
}

void ProgressoVisualizacao::marcarVisto(const QString &id, bool visto) {
    bool ficouVisto = false;
    if (visto) {
        ficouVisto = d_.vistos.inserir(id);
        d_.progresso.insert(id, 1.0);
    } else {
        d_.vistos.remover(id);
        d_.progresso.remove(id);
        // Otherwise `episodiosFechados` would go on listing the episodes of a series that is no
        // longer seen.
        d_.fechadas.remove(id);
    }
    ++revisao_;
    tocar(id);
    notificarEGuardar();
    // Runs only when the title has just become seen, so marking it again does not remove a
    // favourite added back since. The remover is optional, and calling an empty std::function
    // would throw.
    if (ficouVisto && removerDosFavoritos_) {
        removerDosFavoritos_(id);
    }
}

void ProgressoVisualizacao::marcarEpisodios(const QStringList &ids, bool visto) {
    bool mudou = false;
    for (const auto &id : ids) {
        if (visto) {
            // The insertion must stand before `|| mudou`. The other way round, short-circuiting
            // would skip every id after the first one that changed.
            mudou = d_.vistos.inserir(id) || mudou;
            d_.progresso.insert(id, 1.0);
        } else {
            mudou = d_.vistos.remover(id) || mudou;
            d_.progresso.remove(id);
        }
    }
    if (mudou) {
        // One revision step, signal and save for the whole batch. Unlike `marcarVisto`, this
        // neither moves the ids in the recent titles nor calls the favourites remover.
        ++revisao_;
        notificarEGuardar();
    }
}

void ProgressoVisualizacao::fecharSerie(const QString &serie, const QStringList &episodios) {
    const ConjuntoOrdenado chaves(episodios);
    const bool eraVista = foiVisto(serie);
    // `contains` is needed because `value` returns an empty set for a missing entry: a seen series
    // closed with no episodes would then look already recorded.
    if (eraVista && d_.fechadas.contains(serie) && d_.fechadas.value(serie) == chaves) {
        return;
    }
    d_.fechadas.insert(serie, chaves);
    // A series already seen whose episodes differ only gets its list replaced; the revision and
    // the favourites stay as they are.
    if (!eraVista) {
        d_.vistos.inserir(serie);
        d_.progresso.insert(serie, 1.0);
        ++revisao_;
    }
    notificarEGuardar();
    if (!eraVista && removerDosFavoritos_) {
        removerDosFavoritos_(serie);
    }
}

void ProgressoVisualizacao::reabrir(const QString &id) {
    if (!d_.vistos.remover(id)) {
        return;
    }
    ++revisao_;
    // A token fraction above 0 makes `estadoVisto` answer `continuar` and lets `emCurso` list the
    // title, which `tocar` then puts first.
    d_.progresso.insert(id, 0.01);
    tocar(id);
    notificarEGuardar();
}

void ProgressoVisualizacao::esquecer(const QString &id) {
    // Each removal is its own statement so that all of them run; chained with `||` they would stop
    // at the first that found something.
    const bool emProgresso = d_.progresso.remove(id) > 0;
    const bool emVistos = d_.vistos.remover(id);
    if (emVistos) {
        ++revisao_;
    }
    const bool emRecentes = d_.recentes.removeAll(id) > 0;
    d_.tocadoEm.remove(id);
    d_.fechadas.remove(id);
    if (emProgresso || emVistos || emRecentes) {
        notificarEGuardar();
    }
}

void ProgressoVisualizacao::definirNovos(const QSet<QString> &novos) {
    if (novos == novos_) {
        return;
    }
    // The new-title marks are not part of the stored record, so a change is signalled but not
    // saved.
    novos_ = novos;
    Q_EMIT mudou();
}

QCoro::Task<bool> ProgressoVisualizacao::renomearChaves(std::function<QString(const QString &)> mapa) {
    // With no id changed there is nothing to save, and the revision stays put.
    if (!d_.renomear(mapa)) {
        co_return false;
    }
    ++revisao_;
    co_await guardar();
    co_return true;
}

QCoro::Task<bool> ProgressoVisualizacao::migrarChaves(QString fonte, MigradorChave migrar) {
    // An id for which `migrar` gives nothing keeps its name. The captured references point to this
    // coroutine's own parameters, which live on while it awaits the renaming.
    auto renomear = renomearChaves([&](const QString &id) { return migrar(id, fonte).value_or(id); });
    const bool renomeadas = co_await std::move(renomear);
    co_return renomeadas;
}

QCoro::Task<bool> ProgressoVisualizacao::migrarIds(QHash<QString, QString> mapa) {
    auto renomear = renomearChaves([&](const QString &id) { return mapa.value(id, id); });
    const bool renomeadas = co_await std::move(renomear);
    co_return renomeadas;
}

QString ProgressoVisualizacao::paraJsonTexto() const {
    return d_.paraJsonTexto();
}

void ProgressoVisualizacao::esvaziar() {
    d_ = {};
    novos_.clear();
    // Moves the revision on instead of resetting it, so a reader that compares numbers notices
    // that the data is gone.
    ++revisao_;
}

void ProgressoVisualizacao::lerDados(const QString &texto) {
    // The parse finishes before the assignment, so a throw leaves the current record in place.
    d_ = DadosProgresso::deJson(texto);
}

void migrarChavesProgresso(ArmazemPreferencias &armazem, const QString &perfil, const QString &fonte,
                           const MigradorChave &migrar) {
    try {
        const auto texto = lerPreferenciaDoPerfil(armazem, perfil, ProgressoVisualizacao::nome,
                                                  ProgressoVisualizacao::chaveAntiga);
        if (!texto) {
            return;
        }
        // An unreadable record throws here, before anything is written. The catch below logs it,
        // so the caller gets no sign of the failure.
        auto dados = DadosProgresso::deJson(*texto);
        if (!dados.renomear([&](const QString &id) { return migrar(id, fonte).value_or(id); })) {
            return;
        }
        armazem.gravarTexto(chavePorPerfil(perfil, ProgressoVisualizacao::nome), dados.paraJsonTexto());
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a migrar o progresso do perfil %s. Causa: %s",
               qPrintable(perfil), e.what());
    }
}

} // namespace zuna
