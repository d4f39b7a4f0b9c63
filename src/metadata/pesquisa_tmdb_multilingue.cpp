/*
 * Looks a title up in TMDB one language at a time and stops at the first candidate that scores
 * high enough. The class is a thin front: counters, hit tables and language clients sit in a
 * shared state that each search coroutine holds for itself. Hits recorded by one search change the
 * language order of later searches of the same list. `procurarTituloTmdb` wraps a search with
 * callbacks that feed the run's counters.
 */
#include "metadata/pesquisa_tmdb_multilingue.h"

#include <algorithm>

namespace zuna {

QStringList idiomasAlternativos(const QString &idioma) {
    if (idioma == QLatin1String("pt-PT")) {
        return {QStringLiteral("pt-BR")};
    }
    if (idioma == QLatin1String("pt-BR")) {
        return {QStringLiteral("pt-PT")};
    }
    if (linguaBaseTmdb(idioma) == QLatin1String("en")) {
        return {};
    }
    return {QStringLiteral("en-US")};
}

// Owned jointly by the search object and the coroutines in flight, which write to it after each
// reply.
struct EstadoPesquisaTmdb {
    std::shared_ptr<ClienteTmdb> principal;
    QStringList idiomas;
    QHash<QString, std::shared_ptr<ClienteTmdb>> clientes;
    // Source list, then language, then number of accepted matches.
    QHash<QString, QHash<QString, int>> acertos;
    int pesquisasNoutroIdioma = 0;
    int acertosNoutroIdioma = 0;
};

namespace {

using EstadoPesquisaPtr = std::shared_ptr<EstadoPesquisaTmdb>;

// Works on a copy, so the base order in `idiomas` is never changed.
QStringList ordenarCom(const EstadoPesquisaTmdb &e, const QString &chaveLista) {
    const auto it = e.acertos.constFind(chaveLista);
    if (it == e.acertos.constEnd()) {
        return e.idiomas;
    }
    int total = 0;
    for (const int n : *it) {
        total += n;
    }
    // The total is over all languages of the list: pt-PT 5 and pt-BR 14 make 19 and keep the base
    // order; one more pt-BR hit makes 20 and puts pt-BR first.
    if (total < PesquisaTmdbMultilingue::kAcertosParaOrdenar) {
        return e.idiomas;
    }
    QStringList ordem = e.idiomas;
    const QHash<QString, int> &contagem = *it;
    // The sort must be stable: languages with equal counts, among them those without hits (read as
    // 0), keep the base order.
    std::stable_sort(ordem.begin(), ordem.end(), [&contagem](const QString &a, const QString &b) {
        return contagem.value(a) > contagem.value(b);
    });
    return ordem;
}

std::shared_ptr<ClienteTmdb> clienteCom(EstadoPesquisaTmdb &e, const QString &idioma) {
    if (idioma == e.principal->idioma()) {
        return e.principal;
    }
    // The lookup inserts a null entry for a new language, filled just below, so each language is
    // copied from the main client once.
    auto &cliente = e.clientes[idioma];
    if (!cliente) {
        cliente = e.principal->comIdioma(idioma);
    }
    return cliente;
}

QCoro::Task<std::optional<CandidatoTmdb>> procurarCom(EstadoPesquisaPtr estado, TmdbKind tipo, QString nome,
                                                      std::optional<int> ano, QString chaveLista,
                                                      std::function<void()> aoPesquisarNoutroIdioma,
                                                      std::function<void()> aoAcertarNoutroIdioma) {
    const std::pair<std::optional<int>, QString> limpo = separarAnoDoTitulo(nome, ano);
    // The order is fixed for this search; hits that other searches record while it waits affect
    // later searches only.
    const QStringList idiomas = ordenarCom(*estado, chaveLista);
    for (qsizetype k = 0; k < idiomas.size(); ++k) {
        const QString &idioma = idiomas[k];
        // This counts by position, the hit counter below by language. With en-US ranked before a
        // main pt-PT, an en-US match on the first try raises only the hit counter, and a pt-PT
        // match on the second raises only the search counter.
        if (k > 0) {
            ++estado->pesquisasNoutroIdioma;
            if (aoPesquisarNoutroIdioma) {
                aoPesquisarNoutroIdioma();
            }
        }
        std::shared_ptr<ClienteTmdb> cliente = clienteCom(*estado, idioma);
        auto pesquisa = PesquisaTmdbMultilingue::pesquisarNoIdioma(cliente, tipo, limpo.second, limpo.first);
        // A failed request throws here and ends the whole search: the remaining languages are not
        // tried.
        const std::optional<CandidatoTmdb> candidato = co_await pesquisa;
        // A score equal to the threshold is accepted.
        if (!candidato || candidato->pontuacao < kPontuacaoAceite) {
            continue;
        }
        ++estado->acertos[chaveLista][idioma];
        if (idioma != estado->principal->idioma()) {
            ++estado->acertosNoutroIdioma;
            if (aoAcertarNoutroIdioma) {
                aoAcertarNoutroIdioma();
            }
        }
        co_return candidato;
    }
    co_return std::nullopt;
}

} // namespace

PesquisaTmdbMultilingue::PesquisaTmdbMultilingue(std::shared_ptr<ClienteTmdb> principal)
    : estado_(std::make_shared<EstadoPesquisaTmdb>()) {
    // The language is read before `principal` is moved from on the next line.
    estado_->idiomas = QStringList{principal->idioma()} + idiomasAlternativos(principal->idioma());
    estado_->principal = std::move(principal);
}

const std::shared_ptr<ClienteTmdb> &PesquisaTmdbMultilingue::clientePrincipal() const {
    return estado_->principal;
}

QStringList PesquisaTmdbMultilingue::idiomas() const {
    return estado_->idiomas;
}

QStringList PesquisaTmdbMultilingue::ordenarIdiomas(const QString &chaveLista) const {
    return ordenarCom(*estado_, chaveLista);
}

QCoro::Task<std::optional<CandidatoTmdb>>
PesquisaTmdbMultilingue::procurar(TmdbKind tipo, QString nome, std::optional<int> ano, QString chaveLista,
                                  std::function<void()> aoPesquisarNoutroIdioma,
                                  std::function<void()> aoAcertarNoutroIdioma) {
    // Not a coroutine itself: it hands over a copy of the state pointer, so the running search
    // never touches `this`.
    return procurarCom(estado_, tipo, std::move(nome), ano, std::move(chaveLista),
                       std::move(aoPesquisarNoutroIdioma), std::move(aoAcertarNoutroIdioma));
}

QCoro::Task<std::optional<CandidatoTmdb>>
PesquisaTmdbMultilingue::pesquisarNoIdioma(std::shared_ptr<ClienteTmdb> cliente, TmdbKind tipo, QString nome,
                                           std::optional<int> ano) {
    auto pesquisa = cliente->pesquisarTitulos(tipo, nome, ano);
    QList<ResultadoPesquisaTmdb> resultados = co_await pesquisa;
    // Cuts only longer lists; a shorter one is scored whole.
    if (resultados.size() > kResultadosPontuados) {
        resultados.resize(kResultadosPontuados);
    }
    co_return escolherMelhorCandidato(nome, ano, resultados);
}

QHash<QString, int> PesquisaTmdbMultilingue::acertosDaLista(const QString &chaveLista) const {
    return estado_->acertos.value(chaveLista);
}

// Feeds the ordering only; the counter of hits in another language stays as it is.
void PesquisaTmdbMultilingue::contarAcerto(const QString &chaveLista, const QString &idioma) {
    ++estado_->acertos[chaveLista][idioma];
}

int PesquisaTmdbMultilingue::pesquisasNoutroIdioma() const {
    return estado_->pesquisasNoutroIdioma;
}

int PesquisaTmdbMultilingue::acertosNoutroIdioma() const {
    return estado_->acertosNoutroIdioma;
}

std::shared_ptr<ClienteTmdb> criarClienteNoIdioma(PesquisaTmdbMultilingue &pesquisa, const QString &idioma) {
    // Uses the same client cache as the searches, so both share one client per language.
    return clienteCom(*pesquisa.estado_, idioma);
}

QCoro::Task<std::optional<CandidatoTmdb>>
procurarTituloTmdb(std::shared_ptr<PesquisaTmdbMultilingue> pesquisa, TmdbKind tipo, QString nome,
                   std::optional<int> ano, QString chaveLista,
                   std::shared_ptr<ContadoresIdiomaTmdb> contadores) {
    // Left empty without `contadores`; the search tests each callback before calling it. The
    // lambdas hold the counters' shared pointer, which keeps them alive until the search ends.
    std::function<void()> pesquisou;
    std::function<void()> acertou;
    if (contadores) {
        pesquisou = [contadores] { ++contadores->pesquisasNoutroIdioma; };
        acertou = [contadores] { ++contadores->acertosNoutroIdioma; };
    }
    auto procura = pesquisa->procurar(tipo, std::move(nome), ano, std::move(chaveLista), std::move(pesquisou),
                                      std::move(acertou));
    const std::optional<CandidatoTmdb> candidato = co_await procura;
    co_return candidato;
}

} // namespace zuna
