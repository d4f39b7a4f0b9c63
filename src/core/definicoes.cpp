/*
 * Keeps the application's settings in memory and mirrors them in the preferences store as two
 * kinds of JSON record: one for the device, and one per profile with its languages and home
 * sections. Loading reads the device record first, then creates the profile records if that was
 * not done yet and applies the current one. A setter changes its field, emits `mudou` and queues a
 * save. Reads await the same queue, `fila_`, that saves go through. Since the object or the
 * profile may change during such a wait, the coroutines check both again before touching any
 * field.
 */
#include "core/definicoes.h"
#include "platform/diagnostico.h"

#include "core/chaves_preferencias.h"
#include "core/numero_externo.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/profundidade_json.h"

#include <QMetaEnum>
#include <array>
#include <cmath>
#include <stdexcept>

namespace zuna {

using Json = nlohmann::json;
using JsonOrdenado = nlohmann::ordered_json;

namespace {

// The value must already be known to be a string: `get` throws for any other kind, so callers test
// `is_string` first.
QString texto(const Json &valor) {
    return QString::fromStdString(valor.get<std::string>());
}

std::string utf8(const QString &s) {
    return s.toStdString();
}

// A settings record as kept in the preferences or received from the cloud.
Json lerRegisto(const QString &guardado) {
    return lerJsonGuardado<Json>(utf8(guardado));
}

// The key's value; none when it is absent or null (both mean "not stored").
const Json *campo(const Json &objeto, const char *chave) {
    // The pointer returned points into `objeto`, so it is good only while the parsed record is
    // alive and unchanged.
    const auto it = objeto.find(chave);
    if (it == objeto.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// A list's text entries; none when the value is not a list.
std::optional<QStringList> listaTextos(const Json *valor) {
    if (!valor || !valor->is_array()) {
        return std::nullopt;
    }
    QStringList lista;
    // Entries of other kinds are skipped, so ["a", 1] gives one text. A list without any text
    // gives an empty list, which is not the same as none: callers then replace their field instead
    // of keeping it.
    for (const auto &item : *valor) {
        if (item.is_string()) {
            lista.append(texto(item));
        }
    }
    return lista;
}

// A number truncated towards zero, when it fits an int.
std::optional<int> inteiroTruncado(const Json *valor) {
    if (!valor) {
        return std::nullopt;
    }
    return inteiroJsonQueCabe<int>(*valor);
}

// Looks the stored name up in Qt's meta-object data, so E must be registered with Q_ENUM. Case
// counts, and an unknown name gives none; `ok` tells that apart from a real enumerator whose value
// is -1.
template <typename E> std::optional<E> enumPorNome(const Json *valor) {
    if (!valor || !valor->is_string()) {
        return std::nullopt;
    }
    bool ok = false;
    const int v = QMetaEnum::fromType<E>().keyToValue(valor->get<std::string>().c_str(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return static_cast<E>(v);
}

// The enumerator's name is the stored form, so renaming one makes values already saved unreadable
// to enumPorNome. `valor` has to be a declared enumerator, because `valueToKey` returns null for
// anything else.
template <typename E> std::string nomeEnum(E valor) {
    return QMetaEnum::fromType<E>().valueToKey(static_cast<int>(valor));
}

std::optional<QDateTime> tempoIso(const Json *valor) {
    if (!valor || !valor->is_string()) {
        return std::nullopt;
    }
    const QDateTime t = QDateTime::fromString(texto(*valor), Qt::ISODateWithMs);
    if (!t.isValid()) {
        return std::nullopt;
    }
    return t;
}

// A local time is written without an offset and a UTC time with "Z", so tempoIso reads each back
// as the same kind of time, milliseconds included.
std::string textoTempo(const QDateTime &t) {
    return utf8(t.toString(Qt::ISODateWithMs));
}

// The stamp of hidden categories nobody has changed yet: it lies before any stamp
// marcarCategoriasAlteradas takes from the current clock.
QDateTime epocaLocal() {
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
}

JsonOrdenado lista(const QStringList &l) {
    JsonOrdenado a = JsonOrdenado::array();
    for (const auto &s : l) {
        a.push_back(utf8(s));
    }
    return a;
}

// An unset text is written as null, which `campo` reads as absent, so the value comes back unset.
JsonOrdenado textoOuNulo(const std::optional<QString> &s) {
    return s ? JsonOrdenado(utf8(*s)) : JsonOrdenado(nullptr);
}

bool adicionarUnico(QStringList &l, const QString &s) {
    if (l.contains(s)) {
        return false;
    }
    l.append(s);
    return true;
}

} // namespace

// ---- Home sections ----

const QStringList &seccoesHomeRegisto() {
    // The order matters: it is the default order of the home, and integrarSeccoesHomeNovas uses
    // each default's predecessor to place a new section. The ids are stored in the preferences, so
    // changing one orphans the saved choices.
    static const QStringList registo{
        QStringLiteral("continuar"),     QStringLiteral("favoritos"),  QStringLiteral("recomendado"),
        QStringLiteral("em-alta"),       QStringLiteral("recentes"),   QStringLiteral("lancamentos"),
        QStringLiteral("sagas"),         QStringLiteral("pop-filmes"), QStringLiteral("pop-series"),
        QStringLiteral("ver-outra-vez"), QStringLiteral("classicos"),  QStringLiteral("filmes"),
        QStringLiteral("series"),
    };
    return registo;
}

const QStringList &seccoesHomePredefinidas() {
    // Derived from the registry, so a section added there becomes a default as well unless it is
    // removed here. Today that gives 11 of the 13.
    static const QStringList predefinidas = [] {
        QStringList l = seccoesHomeRegisto();
        l.removeAll(QStringLiteral("filmes"));
        l.removeAll(QStringLiteral("series"));
        return l;
    }();
    return predefinidas;
}

// Adds to a saved home the defaults that did not exist when it was saved. A default found in
// `conhecidas` but not in `guardadas` was turned off by the user and stays off; without
// `conhecidas`, each default not in the list is added. Example: with favoritos, continuar saved
// and all but recomendado known, recomendado goes in after favoritos, giving favoritos,
// recomendado, continuar.
QStringList integrarSeccoesHomeNovas(const QStringList &guardadas,
                                     const std::optional<QStringList> &conhecidas) {
    QStringList resultado = guardadas;
    // The defaults only: "filmes" and "series" stay off until the user turns them on.
    const QStringList &predefinidas = seccoesHomePredefinidas();
    for (qsizetype i = 0; i < predefinidas.size(); ++i) {
        const QString &id = predefinidas.at(i);
        if (resultado.contains(id) || (conhecidas && conhecidas->contains(id))) {
            continue;
        }
        // The search is in `resultado`, not in `guardadas`, so two new neighbours follow each
        // other: the second finds the first already inserted. The first default has no
        // predecessor, and a predecessor that is turned off gives -1; both cases append at the
        // end.
        const qsizetype posAnterior = i > 0 ? resultado.indexOf(predefinidas.at(i - 1)) : -1;
        if (posAnterior >= 0) {
            resultado.insert(posAnterior + 1, id);
        } else {
            resultado.append(id);
        }
    }
    return resultado;
}

QString chaveCategoriaFonte(const QString &fonte, const QString &categoria) {
    return fonte + u'|' + categoria;
}

// The bar is part of the prefix, so source "a" matches "a|5" but not "ab|5". The returned function
// holds its own copy of the prefix and may outlive `fonte`.
std::function<bool(const QString &)> pertenceAFonte(const QString &fonte) {
    const QString prefixo = fonte + u'|';
    return [prefixo](const QString &chave) { return chave.startsWith(prefixo); };
}

// ---- Definicoes ----

Definicoes::Definicoes(ArmazemPreferencias *armazem, QObject *parent)
    : QObject(parent), armazem_(armazem), categoriasAtualizadoEm_(epocaLocal()),
      seccoesHomeAtivas_(seccoesHomePredefinidas()), perfilAtual_(QString::fromLatin1(perfilPredefinido)) {
}

QString Definicoes::chavePreferencias(const QString &perfil) {
    return chavePorPerfil(perfil, QStringLiteral("preferencias"));
}

// The store given at construction wins over the global one, which is looked up again on each call.
// With neither it throws: the loading methods catch that and log it, while `guardar` lets it reach
// its caller.
ArmazemPreferencias &Definicoes::armazem() const {
    ArmazemPreferencias *a = armazem_ ? armazem_ : ArmazemPreferencias::global();
    if (!a) {
        throw std::logic_error("não há armazém de preferências");
    }
    return *a;
}

QString Definicoes::nomeIntervalo(IntervaloAtualizacao intervalo) {
    return QString::fromStdString(nomeEnum(intervalo));
}

QCoro::Task<> Definicoes::carregar(QString perfilAtual, QStringList todosPerfis) {
    if (carregada_) {
        co_return;
    }
    // Set before the first wait, so a second call made while the first is still reading does not
    // load again. That second call returns at once, without waiting for the values.
    carregada_ = true;
    // Must come before the migration: the device record may still hold languages and home
    // sections, and migrarParaPerfis copies whatever is in memory into the profiles.
    co_await lerGlobal();
    auto migracao = migrarParaPerfis(perfilAtual, todosPerfis);
    co_await migracao;
}

QCoro::Task<> Definicoes::lerGlobal() {
    // The object may be destroyed while this coroutine waits. The QPointer then turns null, and
    // the check after the wait ends the work before any member is touched.
    QPointer<Definicoes> eu(this);
    co_await fila_.aguardar();
    if (!eu) {
        co_return;
    }
    try {
        const auto guardado = armazem().lerTexto(QLatin1String(chaveGlobal));
        // With nothing stored, or a record that is not an object, the fields keep their starting
        // values and `mudou` is not emitted.
        if (!guardado) {
            co_return;
        }
        const Json objeto = lerRegisto(*guardado);
        if (!objeto.is_object()) {
            co_return;
        }
        lerCampos(objeto);
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER as definições. Causa: %s", e.what());
        co_return;
    }
    Q_EMIT mudou();
}

// Each key is read on its own: a value of the wrong kind leaves that field as it
// was and never stops the keys after it, so the next save writes back every value
// that could be read.
void Definicoes::lerCampos(const Json &o) {
    // Three cases run through this method: an absent key, a value of the right kind, and a value
    // of the wrong kind, which is ignored. What absence means differs by field; for the languages
    // it clears the choice.
    for (auto [chave, destino] : {std::pair{"idiomaLegendaPredefinido", &idiomaLegenda_},
                                  std::pair{"idiomaAudioPredefinido", &idiomaAudio_}}) {
        const Json *v = campo(o, chave);
        if (!v) {
            destino->reset();
        } else if (v->is_string()) {
            *destino = texto(*v);
        }
    }
    // An absent key and an unknown name both give the internal player. The other enums below keep
    // their current value in those cases.
    if (const Json *v = campo(o, "modoPlayer"); !v || v->is_string()) {
        modoPlayer_ = enumPorNome<ModoPlayer>(v).value_or(ModoPlayer::interno);
    }
    if (const Json *v = campo(o, "appExterno"); !v || v->is_string()) {
        const QString app = v ? texto(*v) : QString();
        // Only an identifier with a dot in it is accepted; any other text counts as no external
        // app, and the block below then drops the name too.
        appExterno_ = app.contains(u'.') ? app : QString();
    }
    if (appExterno_.isEmpty()) {
        appExternoNome_.clear();
    } else if (const Json *v = campo(o, "appExternoNome"); !v || v->is_string()) {
        appExternoNome_ = v ? texto(*v) : QString();
    }
    for (auto [chave, destino] :
         {std::pair{"dadosDemo", &dadosDemo_}, std::pair{"boasVindasVistas", &boasVindasVistas_}}) {
        if (const Json *v = campo(o, chave); v && v->is_boolean()) {
            *destino = v->get<bool>();
        }
    }
    // Absent means on for these two, while the two flags above keep their current value when
    // absent.
    for (auto [chave, destino] : {std::pair{"watchNextAtivo", &watchNextAtivo_},
                                  std::pair{"ecraInteiroAoReproduzir", &ecraInteiroAoReproduzir_}}) {
        const Json *v = campo(o, chave);
        if (!v) {
            *destino = true;
        } else if (v->is_boolean()) {
            *destino = v->get<bool>();
        }
    }
    if (const auto n = inteiroTruncado(campo(o, "passoSeekSegundos"))) {
        passoSeekSegundos_ = *n;
    }
    // Values outside the list are ignored rather than rounded: a stored 45 leaves the current step
    // in place. The guide interval below works the same way, with 0 among its accepted values.
    if (const auto n = inteiroTruncado(campo(o, "passoBarraSegundos"));
        n && QList<int>{10, 30, 60, 120, 300, 600}.contains(*n)) {
        passoBarraSegundos_ = *n;
    }
    if (const auto n = inteiroTruncado(campo(o, "epgIntervaloHoras"));
        n && QList<int>{6, 12, 24, 48, 72, 96, 120, 144, 168, 0}.contains(*n)) {
        epgIntervaloHoras_ = *n;
    }
    if (const auto e = enumPorNome<PerfilBuffer>(campo(o, "perfilBuffer"))) {
        perfilBuffer_ = *e;
    }
    if (const auto e = enumPorNome<QualidadePreferida>(campo(o, "qualidadePreferida"))) {
        qualidadePreferida_ = *e;
    }
    for (auto [chave, destino] :
         {std::pair{"tamanhoLegenda", &tamanhoLegenda_}, std::pair{"posicaoLegenda", &posicaoLegenda_}}) {
        if (const Json *v = campo(o, chave); v && v->is_number()) {
            *destino = v->get<double>();
        }
    }
    if (const auto e = enumPorNome<CorLegenda>(campo(o, "corLegenda"))) {
        corLegenda_ = *e;
    }
    if (const auto e = enumPorNome<FundoLegenda>(campo(o, "fundoLegenda"))) {
        fundoLegenda_ = *e;
    }
    // An absent list keeps the current sections. A stored one passes through
    // integrarSeccoesHomeNovas, so sections introduced since the save appear without undoing what
    // the user turned off.
    if (const auto ativas = listaTextos(campo(o, "seccoesHomeAtivas"))) {
        seccoesHomeAtivas_ =
            integrarSeccoesHomeNovas(*ativas, listaTextos(campo(o, "seccoesHomeConhecidas")));
    }
    for (auto [chave, destino] : {std::pair{"categoriasCanalEscondidas", &categoriasCanal_},
                                  std::pair{"categoriasFilmeEscondidas", &categoriasFilme_},
                                  std::pair{"categoriasSerieEscondidas", &categoriasSerie_},
                                  std::pair{"fontesEscondidas", &fontesEscondidas_}}) {
        const Json *v = campo(o, chave);
        // Absent means nothing is hidden, so the list is emptied. A value that is not a list
        // leaves it alone, and repeated entries are kept once, because the toggles remove a single
        // occurrence.
        if (!v) {
            destino->clear();
        } else if (const auto l = listaTextos(v)) {
            destino->clear();
            for (const auto &s : *l) {
                adicionarUnico(*destino, s);
            }
        }
    }
    if (const auto t = tempoIso(campo(o, "categoriasAtualizadoEm"))) {
        categoriasAtualizadoEm_ = *t;
    }
    // Per-source maps: when present they are refilled with every valid entry.
    if (const Json *v = campo(o, "intervaloPorFonte"); v && v->is_object()) {
        intervaloPorFonte_.clear();
        // An entry with an unknown name is dropped, and that source then falls back to the default
        // of intervaloDaFonte.
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (const auto e = enumPorNome<IntervaloAtualizacao>(&it.value())) {
                intervaloPorFonte_.insert(QString::fromStdString(it.key()), *e);
            }
        }
    }
    if (const Json *v = campo(o, "atualizarAoIniciarPorFonte"); v && v->is_object()) {
        atualizarAoIniciarPorFonte_.clear();
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (it.value().is_boolean()) {
                atualizarAoIniciarPorFonte_.insert(QString::fromStdString(it.key()), it.value().get<bool>());
            }
        }
    }
    if (const Json *v = campo(o, "ultimaAtualizacaoPorFonte"); v && v->is_object()) {
        ultimaAtualizacaoPorFonte_.clear();
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (const auto t = tempoIso(&it.value())) {
                ultimaAtualizacaoPorFonte_.insert(QString::fromStdString(it.key()), *t);
            }
        }
    }
    if (const Json *v = campo(o, "fontePorSerie"); v && v->is_object()) {
        fontePorSerie_.clear();
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (it.value().is_string()) {
                fontePorSerie_.insert(QString::fromStdString(it.key()), texto(it.value()));
            }
        }
    }
}

// Gives each profile its own record once, starting from the values now in memory, then applies the
// current profile's record. On later starts the flag skips the copying and only the second part
// runs.
QCoro::Task<> Definicoes::migrarParaPerfis(QString perfilAtual, QStringList todosPerfis) {
    QPointer<Definicoes> eu(this);
    perfilAtual_ = perfilAtual;
    try {
        co_await fila_.aguardar();
        if (!eu) {
            co_return;
        }
        ArmazemPreferencias &a = armazem();
        if (!preferenciasPorPerfilFeitas(a).value_or(false)) {
            const QString textoPerfil = jsonPerfil();
            QStringList ids{perfilAtual};
            for (const auto &id : todosPerfis) {
                adicionarUnico(ids, id);
            }
            for (const auto &id : ids) {
                // A profile that already has a record keeps it, so running the loop again after an
                // interruption overwrites nothing.
                if (!a.contem(chavePreferencias(id))) {
                    a.gravarTexto(chavePreferencias(id), textoPerfil);
                }
            }
            // Written last: if a write above throws, the flag stays unset and the next start tries
            // again.
            marcarPreferenciasPorPerfil(a);
        }
        // mudarPerfil may have run during the wait. The record of the profile asked for here must
        // not then replace the values of the newer one, and the signal below is held back for the
        // same reason.
        if (perfilAtual_ == perfilAtual) {
            aplicarPreferenciasPerfil(a.lerTexto(chavePreferencias(perfilAtual)));
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a passar as preferências para os perfis. Causa: %s",
               e.what());
    }
    if (eu && perfilAtual_ == perfilAtual) {
        Q_EMIT mudou();
    }
}

void Definicoes::aplicarPreferenciasPerfil(const std::optional<QString> &textoPerfil) {
    // Everything a profile owns goes back to its default first, so nothing of the previous profile
    // remains when the new record is absent, is not an object or lacks a key.
    idiomaLegenda_.reset();
    idiomaAudio_.reset();
    seccoesHomeAtivas_ = seccoesHomePredefinidas();
    if (!textoPerfil) {
        return;
    }
    const Json o = lerRegisto(*textoPerfil);
    if (!o.is_object()) {
        return;
    }
    for (auto [chave, destino] : {std::pair{"idiomaLegendaPredefinido", &idiomaLegenda_},
                                  std::pair{"idiomaAudioPredefinido", &idiomaAudio_}}) {
        if (const Json *v = campo(o, chave); v && v->is_string()) {
            *destino = texto(*v);
        }
    }
    if (const auto ativas = listaTextos(campo(o, "seccoesHomeAtivas"))) {
        seccoesHomeAtivas_ =
            integrarSeccoesHomeNovas(*ativas, listaTextos(campo(o, "seccoesHomeConhecidas")));
    }
}

// Switches in two steps: the defaults are shown at once, so the old profile's choices leave the
// screen, and the stored record replaces them after the wait. Asking for the current profile does
// nothing.
QCoro::Task<> Definicoes::mudarPerfil(QString perfil) {
    if (perfil == perfilAtual_) {
        co_return;
    }
    QPointer<Definicoes> eu(this);
    perfilAtual_ = perfil;
    aplicarPreferenciasPerfil(std::nullopt);
    Q_EMIT mudou();
    try {
        co_await fila_.aguardar();
        // If another switch happened during the wait, that call does its own reading; going on
        // here would put this profile's values under the other one's name.
        if (!eu || perfilAtual_ != perfil) {
            co_return;
        }
        aplicarPreferenciasPerfil(armazem().lerTexto(chavePreferencias(perfil)));
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER as preferências do perfil. Causa: %s", e.what());
    }
    // Also reached after a failed read, so listeners refresh with whatever values are in place.
    if (eu) {
        Q_EMIT mudou();
    }
}

nlohmann::ordered_json Definicoes::mapaPerfil() const {
    JsonOrdenado o = JsonOrdenado::object();
    o["idiomaLegendaPredefinido"] = textoOuNulo(idiomaLegenda_);
    o["idiomaAudioPredefinido"] = textoOuNulo(idiomaAudio_);
    o["seccoesHomeAtivas"] = lista(seccoesHomeAtivas_);
    // The whole registry is stored, not just the active sections. The next load can then tell a
    // section the user turned off from one that did not exist yet.
    o["seccoesHomeConhecidas"] = lista(seccoesHomeRegisto());
    return o;
}

QString Definicoes::jsonPerfil() const {
    return QString::fromStdString(mapaPerfil().dump());
}

// Languages and home sections are left out because mapaPerfil carries them. The key names and enum
// texts have to match what lerCampos reads, or the setting is lost at the next start.
QString Definicoes::jsonGlobal() const {
    JsonOrdenado o = JsonOrdenado::object();
    o["modoPlayer"] = nomeEnum(modoPlayer_);
    o["appExterno"] = utf8(appExterno_);
    o["appExternoNome"] = utf8(appExternoNome_);
    o["dadosDemo"] = dadosDemo_;
    o["boasVindasVistas"] = boasVindasVistas_;
    o["watchNextAtivo"] = watchNextAtivo_;
    o["ecraInteiroAoReproduzir"] = ecraInteiroAoReproduzir_;
    o["passoSeekSegundos"] = passoSeekSegundos_;
    o["passoBarraSegundos"] = passoBarraSegundos_;
    o["epgIntervaloHoras"] = epgIntervaloHoras_;
    o["perfilBuffer"] = nomeEnum(perfilBuffer_);
    o["qualidadePreferida"] = nomeEnum(qualidadePreferida_);
    o["tamanhoLegenda"] = tamanhoLegenda_;
    o["posicaoLegenda"] = posicaoLegenda_;
    o["corLegenda"] = nomeEnum(corLegenda_);
    o["fundoLegenda"] = nomeEnum(fundoLegenda_);
    o["categoriasCanalEscondidas"] = lista(categoriasCanal_);
    o["categoriasFilmeEscondidas"] = lista(categoriasFilme_);
    o["categoriasSerieEscondidas"] = lista(categoriasSerie_);
    o["categoriasAtualizadoEm"] = textoTempo(categoriasAtualizadoEm_);
    o["fontesEscondidas"] = lista(fontesEscondidas_);
    // Per-source maps become objects keyed by source. Sources without an entry are not written, so
    // they go on following the defaults of the query methods.
    JsonOrdenado intervalos = JsonOrdenado::object();
    for (auto it = intervaloPorFonte_.cbegin(); it != intervaloPorFonte_.cend(); ++it) {
        intervalos[utf8(it.key())] = nomeEnum(it.value());
    }
    o["intervaloPorFonte"] = intervalos;
    JsonOrdenado aoIniciar = JsonOrdenado::object();
    for (auto it = atualizarAoIniciarPorFonte_.cbegin(); it != atualizarAoIniciarPorFonte_.cend(); ++it) {
        aoIniciar[utf8(it.key())] = it.value();
    }
    o["atualizarAoIniciarPorFonte"] = aoIniciar;
    JsonOrdenado ultimas = JsonOrdenado::object();
    for (auto it = ultimaAtualizacaoPorFonte_.cbegin(); it != ultimaAtualizacaoPorFonte_.cend(); ++it) {
        ultimas[utf8(it.key())] = textoTempo(it.value());
    }
    o["ultimaAtualizacaoPorFonte"] = ultimas;
    JsonOrdenado porSerie = JsonOrdenado::object();
    for (auto it = fontePorSerie_.cbegin(); it != fontePorSerie_.cend(); ++it) {
        porSerie[utf8(it.key())] = utf8(it.value());
    }
    o["fontePorSerie"] = porSerie;
    return QString::fromStdString(o.dump());
}

QCoro::Task<> Definicoes::escreverTudo(QPointer<Definicoes> eu, QPointer<ArmazemPreferencias> armazem,
                                       QString chavePerfil, QString textoPerfil) {
    // A save still queued when the store has gone (end of the process) writes nothing.
    if (!armazem) {
        co_return;
    }
    ArmazemPreferencias &a = *armazem;
    // This text was fixed when the save was requested, so it belongs to `chavePerfil` even if the
    // profile has changed since. If the settings object has gone, this is the only part written.
    a.gravarTexto(chavePerfil, textoPerfil);
    // The device part carries the values current when the save runs.
    if (eu) {
        a.gravarTexto(QLatin1String(chaveGlobal), eu->jsonGlobal());
    }
    co_return;
}

QCoro::Task<> Definicoes::guardar() {
    QPointer<Definicoes> eu(this);
    QPointer<ArmazemPreferencias> a(&armazem());
    // Key and text are taken now, not when the queue gets to them. Otherwise a save asked for
    // under p1 and run after a switch to p2 would store p2's values.
    const QString chave = chavePreferencias(perfilAtual_);
    const QString textoPerfil = jsonPerfil();
    // The lambda passes its captures by value to escreverTudo, whose coroutine keeps its own
    // copies, so the write does not depend on the lambda still existing.
    return fila_.enfileirar(
        [eu, a, chave, textoPerfil]() { return escreverTudo(eu, a, chave, textoPerfil); });
}

void Definicoes::notificarEGuardar() {
    // Listeners run before the save is queued: they see the new value in memory while the store
    // still has the old one.
    Q_EMIT mudou();
    // Setters do not wait for the save; a failure reaches the error log.
    iniciarTarefa(guardar());
}

// ---- Setters ----

void Definicoes::definirPosicaoLegenda(double valor) {
    // Values outside the range are pulled to its nearest end: 0.7 is kept as 0.4 and -1 as 0.
    posicaoLegenda_ = std::clamp(valor, 0.0, 0.4);
    notificarEGuardar();
}

void Definicoes::definirTamanhoLegenda(double valor) {
    tamanhoLegenda_ = valor;
    notificarEGuardar();
}

void Definicoes::definirFundoLegenda(FundoLegenda valor) {
    fundoLegenda_ = valor;
    notificarEGuardar();
}

void Definicoes::definirCorLegenda(CorLegenda valor) {
    corLegenda_ = valor;
    notificarEGuardar();
}

void Definicoes::definirQualidadePreferida(QualidadePreferida valor) {
    qualidadePreferida_ = valor;
    notificarEGuardar();
}

void Definicoes::definirPerfilBuffer(PerfilBuffer valor) {
    perfilBuffer_ = valor;
    notificarEGuardar();
}

void Definicoes::definirPassoBarra(int segundos) {
    // Not checked here, but lerCampos accepts only 10, 30, 60, 120, 300 or 600 on loading. Callers
    // should pass one of these for the choice to outlast a restart.
    passoBarraSegundos_ = segundos;
    notificarEGuardar();
}

void Definicoes::definirPassoSeek(int segundos) {
    passoSeekSegundos_ = segundos;
    notificarEGuardar();
}

void Definicoes::definirWatchNextAtivo(bool valor) {
    // Setting the value it already has emits nothing and saves nothing, unlike most setters here.
    if (valor == watchNextAtivo_) {
        return;
    }
    watchNextAtivo_ = valor;
    notificarEGuardar();
}

void Definicoes::definirEcraInteiroAoReproduzir(bool valor) {
    if (valor == ecraInteiroAoReproduzir_) {
        return;
    }
    ecraInteiroAoReproduzir_ = valor;
    notificarEGuardar();
}

void Definicoes::ativarDadosDemo() {
    dadosDemo_ = true;
    notificarEGuardar();
}

void Definicoes::definirBoasVindasVistas(bool valor) {
    boasVindasVistas_ = valor;
    notificarEGuardar();
}

void Definicoes::definirIntervaloGuia(int horas) {
    // As with the bar step, the value must be in the list lerCampos accepts, or the next load
    // ignores it.
    epgIntervaloHoras_ = horas;
    notificarEGuardar();
}

void Definicoes::definirFontePorSerie(const QString &serie, const QString &fonte) {
    fontePorSerie_.insert(serie, fonte);
    notificarEGuardar();
}

void Definicoes::definirFonteVisivel(const QString &fonte, bool visivel) {
    // `append` below does not look for duplicates, so this check is what stands between a repeated
    // call and a second entry.
    if (visivel == fonteVisivel(fonte)) {
        return;
    }
    if (visivel) {
        fontesEscondidas_.removeAll(fonte);
    } else {
        fontesEscondidas_.append(fonte);
    }
    // Raised before `mudou`, so a listener comparing revisions already sees the new number.
    // Changes to hidden categories raise it too.
    ++revisao_;
    notificarEGuardar();
}

void Definicoes::marcarAtualizacaoFonte(const QString &fonte, const QDateTime &quando) {
    ultimaAtualizacaoPorFonte_.insert(fonte, quando);
    // Saved without emitting `mudou`: recording an update time does not make listeners refresh.
    iniciarTarefa(guardar());
}

void Definicoes::definirIdiomaAudio(const std::optional<QString> &idioma) {
    idiomaAudio_ = idioma;
    notificarEGuardar();
}

void Definicoes::definirIdiomaLegenda(const std::optional<QString> &idioma) {
    idiomaLegenda_ = idioma;
    notificarEGuardar();
}

void Definicoes::definirIntervaloFonte(const QString &fonte, IntervaloAtualizacao intervalo) {
    intervaloPorFonte_.insert(fonte, intervalo);
    notificarEGuardar();
}

void Definicoes::alternarAtualizarAoIniciar(const QString &fonte) {
    // A source without an entry counts as on, so its first toggle stores false.
    atualizarAoIniciarPorFonte_.insert(fonte, !atualizarFonteAoIniciar(fonte));
    notificarEGuardar();
}

void Definicoes::ativarSeccaoHome(const QString &seccao) {
    adicionarUnico(seccoesHomeAtivas_, seccao);
    notificarEGuardar();
}

void Definicoes::moverSeccaoHome(const QString &seccao, int deslocamento) {
    const qsizetype de = seccoesHomeAtivas_.indexOf(seccao);
    if (de < 0) {
        return;
    }
    // The target is held inside the list: with five sections, moving index 3 by 4 gives 7, which
    // becomes 4. The section was found above, so the list is not empty and the upper bound is at
    // least 0.
    const qsizetype para = std::clamp<qsizetype>(de + deslocamento, 0, seccoesHomeAtivas_.size() - 1);
    if (para == de) {
        return;
    }
    seccoesHomeAtivas_.move(de, para);
    notificarEGuardar();
}

void Definicoes::alternarSeccaoHome(const QString &seccao) {
    // The removal doubles as the test for being active. A section turned on again goes to the end,
    // not back to its former place.
    if (!seccoesHomeAtivas_.removeOne(seccao)) {
        seccoesHomeAtivas_.append(seccao);
    }
    notificarEGuardar();
}

void Definicoes::reporSeccoesHome() {
    // Drops the user's order as well, and turns off "filmes" and "series", which are not defaults.
    seccoesHomeAtivas_ = seccoesHomePredefinidas();
    notificarEGuardar();
}

// Returns the member itself, so changes made through the reference are changes to the settings;
// callers follow them with the stamp, the revision and the save.
QStringList &Definicoes::conjuntoCategorias(TipoCategoria tipo) {
    switch (tipo) {
    case TipoCategoria::canal: return categoriasCanal_;
    case TipoCategoria::filme: return categoriasFilme_;
    case TipoCategoria::serie: break;
    }
    return categoriasSerie_;
}

QStringList Definicoes::categoriasEscondidas(TipoCategoria tipo) const {
    // The cast only lets the const query share the switch above. The result is returned by value,
    // so the caller cannot alter the member.
    return const_cast<Definicoes *>(this)->conjuntoCategorias(tipo);
}

// The common end of each local category change. The stamp is set before saving because jsonGlobal
// writes it with the lists; changes from the cloud bring their own time instead.
void Definicoes::marcarCategoriasAlteradas() {
    categoriasAtualizadoEm_ = QDateTime::currentDateTime();
    ++revisao_;
    notificarEGuardar();
}

void Definicoes::alternarCategoria(TipoCategoria tipo, const QString &fonte, const QString &categoria) {
    QStringList &conjunto = conjuntoCategorias(tipo);
    const QString chave = chaveCategoriaFonte(fonte, categoria);
    // The lists hold what is hidden, so removing a key shows the category and adding it hides the
    // category.
    if (!conjunto.removeOne(chave)) {
        conjunto.append(chave);
    }
    marcarCategoriasAlteradas();
}

void Definicoes::esconderCategorias(TipoCategoria tipo, const QString &fonte, const QStringList &categorias) {
    QStringList &conjunto = conjuntoCategorias(tipo);
    for (const auto &c : categorias) {
        adicionarUnico(conjunto, chaveCategoriaFonte(fonte, c));
    }
    marcarCategoriasAlteradas();
}

void Definicoes::mostrarCategoriasDaFonte(TipoCategoria tipo, const QString &fonte) {
    conjuntoCategorias(tipo).removeIf(pertenceAFonte(fonte));
    marcarCategoriasAlteradas();
}

// ---- Queries ----

bool Definicoes::temCategoriasEscondidas(TipoCategoria tipo) const {
    return !categoriasEscondidas(tipo).isEmpty();
}

bool Definicoes::categoriaVisivel(TipoCategoria tipo, const QString &fonte, const QString &categoria) const {
    // Only listed keys are hidden, so a category that first appears in a later update of the
    // source is visible.
    return !categoriasEscondidas(tipo).contains(chaveCategoriaFonte(fonte, categoria));
}

std::optional<QString> Definicoes::fonteDaSerie(const QString &serie) const {
    const auto it = fontePorSerie_.constFind(serie);
    if (it == fontePorSerie_.cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QDateTime> Definicoes::ultimaAtualizacaoDaFonte(const QString &fonte) const {
    const auto it = ultimaAtualizacaoPorFonte_.constFind(fonte);
    if (it == ultimaAtualizacaoPorFonte_.cend()) {
        return std::nullopt;
    }
    return *it;
}

Definicoes::IntervaloAtualizacao Definicoes::intervaloDaFonte(const QString &fonte) const {
    // Covers sources never configured as well as those whose stored interval could not be read.
    return intervaloPorFonte_.value(fonte, IntervaloAtualizacao::dias3);
}

bool Definicoes::atualizarFonteAoIniciar(const QString &fonte) const {
    return atualizarAoIniciarPorFonte_.value(fonte, true);
}

// ---- Other operations ----

QCoro::Task<> Definicoes::aplicarCategoriasRemotas(QString json, QDateTime quando) {
    const Json o = lerRegisto(json);
    if (!o.is_object()) {
        co_return;
    }
    // Read whole before anything changes: a copy refused halfway must not leave
    // one kind replaced and the next one emptied.
    std::array<QStringList, 3> lidas;
    const std::array<std::pair<const char *, TipoCategoria>, 3> tipos{
        {{"canal", TipoCategoria::canal}, {"filme", TipoCategoria::filme}, {"serie", TipoCategoria::serie}}};
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        const char *chave = tipos[i].first;
        const Json *v = campo(o, chave);
        // A kind that is absent or null stays empty in `lidas` and so clears the local list:
        // {"canal":["a|1"]} hides one channel category and shows all films and series.
        if (!v) {
            continue;
        }
        if (!v->is_array()) {
            throw std::invalid_argument(std::string("categorias remotas: '") + chave + "' não é uma lista");
        }
        for (const auto &item : *v) {
            // Stricter than listaTextos, which skips such entries: here one bad value refuses the
            // whole copy, and the exception reaches whoever awaits the task.
            if (!item.is_string()) {
                throw std::invalid_argument(std::string("categorias remotas: '") + chave +
                                            "' tem um valor que não é texto");
            }
            adicionarUnico(lidas[i], texto(item));
        }
    }
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        conjuntoCategorias(tipos[i].second) = std::move(lidas[i]);
    }
    // The copy's own time is kept, not the current one, so applying it does not look like a newer
    // local change.
    categoriasAtualizadoEm_ = quando;
    ++revisao_;
    Q_EMIT mudou();
    auto gravacao = guardar();
    // Unlike the setters, this waits for the save before the task ends.
    co_await gravacao;
}

// Clears everything keyed by source and puts the category stamp back to its starting value.
// Player, subtitle, language and home choices do not depend on a source and stay.
void Definicoes::esquecerFontes() {
    categoriasCanal_.clear();
    categoriasFilme_.clear();
    categoriasSerie_.clear();
    fontesEscondidas_.clear();
    categoriasAtualizadoEm_ = epocaLocal();
    fontePorSerie_.clear();
    intervaloPorFonte_.clear();
    atualizarAoIniciarPorFonte_.clear();
    ultimaAtualizacaoPorFonte_.clear();
    notificarEGuardar();
}

} // namespace zuna
