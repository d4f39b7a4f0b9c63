/*
 * Paces panel-record requests, decides from samples when such records are worth asking for, and
 * reads ids and plots out of them to build new titles. The limiter runs an operation once a slot
 * is free and no pause holds; it does not judge the outcome itself, so callers must report success
 * or failure for its limit to move. The sampler counts how many records carried an id and turns
 * the share into an order of asking. The title operations leave their input untouched and return
 * either the same title or a new one.
 */
#include "catalogue/fichas_painel.h"

#include "metadata/ficha_tmdb.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroTimer>
#include <algorithm>

namespace zuna {

namespace {

constexpr qint64 trintaDiasMs = 2'592'000'000;
constexpr qint64 pedidasPorAmostra = 25;
constexpr int sucessosParaCrescer = 50;
constexpr qint64 intervaloMinimoRecuoMs = 2000;
constexpr std::chrono::milliseconds recuoMaximo{8000};

// Null becomes empty text, and a value that is not a string becomes its JSON text, so the number
// 12 gives "12".
QString textoDoValor(const JsonPainel &v) {
    if (v.is_string()) {
        return QString::fromStdString(v.get<std::string>());
    }
    if (v.is_null()) {
        return QString();
    }
    return QString::fromStdString(v.dump());
}

// The pointers lead into `ficha`, which must outlive the list. A record that is not an object
// gives an empty list, and a nested entry of another kind, such as an array under "info", is
// skipped.
std::vector<const JsonPainel *> mapasDaFicha(const JsonPainel &ficha) {
    std::vector<const JsonPainel *> mapas;
    if (!ficha.is_object()) {
        return mapas;
    }
    mapas.push_back(&ficha);
    for (const char *chave : {"info", "movie_data", "movie_properties"}) {
        const auto it = ficha.find(chave);
        if (it != ficha.end() && it->is_object()) {
            mapas.push_back(&*it);
        }
    }
    return mapas;
}

} // namespace

// Suspends the calling coroutine on a timer without blocking the thread, so the event loop must be
// running.
QCoro::Task<> esperarFichasTempoReal(std::chrono::milliseconds duracao) { co_await QCoro::sleepFor(duracao); }

// ---- limiter -----------------------------------------------------------------------

LimitadorAdaptativo::LimitadorAdaptativo(std::optional<int> maxConexoesPainel, const Relogio *relogio,
                                         EsperaFichas esperar)
    : relogio_(relogio ? relogio : &Relogio::sistema()),
      esperar_(esperar ? std::move(esperar) : EsperaFichas(esperarFichasTempoReal)),
      maximo_(!maxConexoesPainel || *maxConexoesPainel < 1 ? 10 : std::clamp(*maxConexoesPainel - 1, 1, 10)),
      atual_(std::min(maximo_, 4)) {}

// Waits for a slot, runs the operation and passes on its result or its exception. A woken waiter
// starts the loop again, because a pause may have begun or the slot may have been taken before it
// resumed.
QCoro::Task<JsonPainel> LimitadorAdaptativo::executar(std::function<QCoro::Task<JsonPainel>()> operacao) {
    while (true) {
        const qint64 agora = relogio_->agoraMs();
        if (pausaAteMs_ > agora) {
            auto pausa = esperar_(std::chrono::milliseconds(pausaAteMs_ - agora));
            co_await pausa;
        }
        // Nothing suspends between this test and the increment below, so on one thread two callers
        // cannot take the same slot.
        if (emVoo_ < atual_) {
            break;
        }
        // A caller queues only while at least one request is in flight, and that request's end
        // wakes the front of the queue.
        auto sinal = std::make_shared<Conclusao>();
        espera_.push_back(sinal);
        auto vez = Conclusao::aguardar(sinal);
        co_await vez;
    }
    ++emVoo_;
    std::exception_ptr falha;
    JsonPainel resultado;
    try {
        auto pedido = operacao();
        resultado = co_await pedido;
    } catch (...) {
        // The failure is held back so that the slot is released and the next waiter woken before
        // it is rethrown.
        falha = std::current_exception();
    }
    --emVoo_;
    acordarPrimeiro();
    if (falha) {
        std::rethrow_exception(falha);
    }
    co_return resultado;
}

void LimitadorAdaptativo::acordarPrimeiro() {
    if (!espera_.empty()) {
        auto sinal = espera_.front();
        // Removed before it is signalled, so that a waiter resuming at once and queueing again
        // finds the queue consistent; the local copy keeps the signal alive.
        espera_.pop_front();
        sinal->concluir();
    }
}

// Each run of 50 successes also returns the pause to 1 s, even at the maximum. Growing from 4 to
// 10 takes 300 successes with no failure reported between them.
void LimitadorAdaptativo::registarSucesso() {
    if (++sucessos_ < sucessosParaCrescer) {
        return;
    }
    sucessos_ = 0;
    recuo_ = std::chrono::milliseconds(1000);
    if (atual_ < maximo_) {
        ++atual_;
        acordarPrimeiro();
    }
}

void LimitadorAdaptativo::registarFalha() {
    sucessos_ = 0;
    const qint64 agora = relogio_->agoraMs();
    // Requests that were running together tend to fail together; within 2 s they count as one
    // back-off, though the success streak has already been reset.
    if (agora - ultimoRecuoMs_ < intervaloMinimoRecuoMs) {
        return;
    }
    ultimoRecuoMs_ = agora;
    atual_ = std::max(1, atual_ / 2);
    // The pause uses the current length before it is doubled: 1, 2, 4, then 8 s for further
    // failures. The limit meanwhile goes 10, 5, 2, 1. Requests already in flight are not affected.
    pausaAteMs_ = agora + recuo_.count();
    recuo_ = std::min(recuo_ * 2, recuoMaximo);
}

void LimitadorAdaptativo::registarFalha(const std::exception &erro) {
    const auto *x = dynamic_cast<const XtreamException *>(&erro);
    // Leaves the success streak as it is: a refused record neither adds to it nor breaks it.
    if (x != nullptr && x->motivo() == MotivoFalha::fichaRecusada) {
        return;
    }
    registarFalha();
}

// ---- reasons -----------------------------------------------------------------------

QString nomeMotivoFicha(MotivoFichaAdiada motivo) {
    // These names are stored in the deferred entries and read back by `motivoFichaDeNome`, so both
    // functions must keep the same spelling.
    return motivo == MotivoFichaAdiada::confirmar ? QStringLiteral("confirmar") : QStringLiteral("sinopse");
}

std::optional<MotivoFichaAdiada> motivoFichaDeNome(const QString &nome) {
    if (nome == QLatin1String("confirmar")) {
        return MotivoFichaAdiada::confirmar;
    }
    if (nome == QLatin1String("sinopse")) {
        return MotivoFichaAdiada::sinopse;
    }
    return std::nullopt;
}

QString textoMotivoFicha(MotivoFichaAdiada motivo) {
    return QStringLiteral("MotivoFichaAdiada.") + nomeMotivoFicha(motivo);
}

// ---- sampler -----------------------------------------------------------------------

AmostragemFichas::AmostragemFichas(const QList<LinhaAmostraFichas> &guardadas, const Relogio *relogio)
    : relogio_(relogio ? relogio : &Relogio::sistema()) {
    // Stored rows are not marked as changed, so `linhas` returns just the samples that `registar`
    // has touched since.
    for (const LinhaAmostraFichas &l : guardadas) {
        amostras_.insert(l.fonte + QLatin1Char('#') + l.tipo, Amostra{l.comId, l.desde, l.pedidas});
    }
}

void AmostragemFichas::registar(const QString &fonte, const QString &tipo, bool comId) {
    const QString chave = fonte + QLatin1Char('#') + tipo;
    const qint64 agora = relogio_->agoraMs();
    auto it = amostras_.find(chave);
    // The age test comes before the full-sample test; otherwise a full sample would never be
    // replaced after its 30 days.
    if (it == amostras_.end() || agora - it->desde > trintaDiasMs) {
        it = amostras_.insert(chave, Amostra{0, agora, 0});
    }
    if (it->pedidas >= pedidasPorAmostra) {
        return;
    }
    it->comId += comId ? 1 : 0;
    it->pedidas += 1;
    alteradas_.insert(chave);
}

// Until a sample is full and still fresh the answer is `antes`, which lets sampling go on. With 25
// records the threshold is 2.5, so 3 with an id are enough and 2 give `nunca`.
OrdemFicha AmostragemFichas::ordemFicha(const QString &fonte, const QString &tipo, bool limitado) const {
    const auto it = amostras_.constFind(fonte + QLatin1Char('#') + tipo);
    if (it == amostras_.cend() || it->pedidas < pedidasPorAmostra ||
        relogio_->agoraMs() - it->desde > trintaDiasMs) {
        return OrdemFicha::antes;
    }
    if (static_cast<double>(it->comId) >= 0.1 * static_cast<double>(it->pedidas)) {
        return limitado ? OrdemFicha::depois : OrdemFicha::antes;
    }
    return OrdemFicha::nunca;
}

QList<LinhaAmostraFichas> AmostragemFichas::linhas() {
    QList<LinhaAmostraFichas> r;
    for (const QString &chave : std::as_const(alteradas_)) {
        const Amostra a = amostras_.value(chave);
        // Splits at the first '#', so a source id must not contain one. The row takes `pedidas`
        // before `comId`, unlike `Amostra`.
        const qsizetype cardinal = chave.indexOf(QLatin1Char('#'));
        r.push_back({chave.left(cardinal), chave.mid(cardinal + 1), a.pedidas, a.comId, a.desde});
    }
    // The caller must store the returned rows: they are not given again unless the sample changes.
    alteradas_.clear();
    return r;
}

// ---- reading records ---------------------------------------------------------------

std::optional<qint64> lerTmdbIdDaFicha(const JsonPainel &ficha) {
    const auto mapas = mapasDaFicha(ficha);
    // Two separate passes, so that an id field in a nested map wins over an address in the record
    // itself.
    for (const JsonPainel *m : mapas) {
        if (auto id = lerTmdbIdDeCampos(*m)) {
            return id;
        }
    }
    for (const JsonPainel *m : mapas) {
        if (auto id = lerTmdbIdDeUrl(*m)) {
            return id;
        }
    }
    return std::nullopt;
}

QString sinopseDaFicha(const JsonPainel &ficha) {
    if (!ficha.is_object()) {
        return QString();
    }
    const auto info = ficha.find("info");
    // Once "info" is an object it alone is read: if it has no "plot" the result is empty, even
    // when the record has one.
    const JsonPainel &origem = (info != ficha.end() && info->is_object()) ? *info : ficha;
    const auto plot = origem.find("plot");
    return plot == origem.end() ? QString() : textoDoValor(*plot).trimmed();
}

// ---- title operations --------------------------------------------------------------

TituloPtr Titulo::comSinopseDaFicha(const TituloPtr &titulo, const std::optional<JsonPainel> &ficha) {
    if (!ficha) {
        return titulo;
    }
    const QString plot = sinopseDaFicha(*ficha);
    // An empty plot returns the same title, so a synopsis it already has is not wiped.
    if (plot.isEmpty()) {
        return titulo;
    }
    AlteracaoTitulo a;
    a.synopsis = plot;
    return titulo->copiarCom(a);
}

// Title and year fall back to those of `titulo` when the base lacks them or holds another JSON
// type; a year written as text counts as missing. The other fields read from the base become empty
// or 0 instead.
TituloPtr Titulo::daBaseCompacta(const Titulo &titulo, const JsonPainel &base) {
    auto texto = [&base](const char *chave) {
        const auto it = base.find(chave);
        return it != base.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    auto t = std::make_shared<Titulo>();
    t->id = titulo.id;
    t->tipo = titulo.tipo;
    const auto nome = base.find("t");
    t->title = nome != base.end() && nome->is_string() ? QString::fromStdString(nome->get<std::string>())
                                                       : titulo.title;
    const auto ano = base.find("y");
    t->year = ano != base.end() && ano->is_number_integer() ? ano->get<int>() : titulo.year;
    const auto generos = base.find("g");
    if (generos != base.end() && generos->is_array()) {
        for (const auto &g : *generos) {
            if (g.is_string()) {
                t->genres.push_back(QString::fromStdString(g.get<std::string>()));
            }
        }
    }
    const auto nota = base.find("r");
    t->rating = nota != base.end() && nota->is_number() ? nota->get<double>() : 0;
    t->synopsis = texto("s");
    t->poster = texto("p");
    t->backdrop = texto("b");
    return t->comFontesDe(titulo);
}

TituloPtr Titulo::comFichaTmdb(const Titulo &titulo, const FichaTmdb &ficha) {
    auto t = std::make_shared<Titulo>();
    t->id = titulo.id;
    t->tipo = titulo.tipo;
    t->title = ficha.titulo;
    t->genres = ficha.generos;
    t->rating = ficha.avaliacao;
    t->popularity = ficha.popularidade;
    t->backdrop = ficha.backdrop;
    t->tmdbId = ficha.id;
    t->definirDetalhes(detalhesDaFicha(ficha));
    // Year, synopsis and poster fall back to the title's own when the record has none; the fields
    // above are taken from the record even when empty.
    t->year = ficha.ano.value_or(titulo.year);
    t->synopsis = ficha.sinopse.isEmpty() ? titulo.synopsis : ficha.sinopse;
    t->poster = ficha.poster.isEmpty() ? titulo.poster : ficha.poster;
    return t->comFontesDe(titulo);
}

EntradaFichaAdiada registarFichaAdiada(const Titulo &titulo, MotivoFichaAdiada motivo,
                                       QHash<QString, EntradaFichaAdiada> &entradas) {
    EntradaFichaAdiada e;
    e.id = titulo.id;
    e.motivo = nomeMotivoFicha(motivo);
    e.base = QString::fromStdString(baseCompactaTitulo(titulo).dump());
    entradas.insert(titulo.id, e);
    return e;
}

} // namespace zuna
