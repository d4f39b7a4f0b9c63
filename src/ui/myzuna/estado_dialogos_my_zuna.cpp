/*
 * Drives the two search panels and the list models they fill. Typing goes through definirConsulta,
 * which sets a deadline; when it falls due pesquisar starts a coroutine, and its reply is applied
 * only if the panel is still open and the field still holds that query. Picking a row or
 * dismissing ends a panel: it marks itself closed, cancels its deadlines and emits `concluido`
 * once. The follow panel merges catalogue people with TMDB ones and must register a TMDB person
 * before it can give back a key, while the watch-later panel writes the chosen title to the list
 * itself.
 */
#include "ui/myzuna/estado_dialogos_my_zuna.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/pessoas_tmdb.h"
#include "core/tarefas.h"
#include "metadata/ficha_tmdb.h"
#include "metadata/texto_pesquisa.h"
#include "profiles/lista_espera.h"
#include "ui/myzuna/feed_my_zuna.h"

namespace zuna {

namespace {
// Both panels use this number without clashing, because each has its own agenda.
constexpr int kPrazoPesquisa = 1;
} // namespace

// --- candidates ---------------------------------------------------------------------------------

int ModeloCandidatosSeguir::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(itens_.size());
}

QVariant ModeloCandidatosSeguir::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const CandidatoSeguir &c = itens_.at(indice.row());
    switch (papel) {
    case Chave:
        return c.chave;
    case Nome:
    case Qt::DisplayRole:
        return c.nome;
    case Imagem:
        return c.imagem;
    case Iniciais:
        return iniciaisDoNome(c.nome);
    case DoTmdb:
        return c.tmdbId.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloCandidatosSeguir::roleNames() const {
    return {{Chave, "chave"}, {Nome, "nome"}, {Imagem, "imagem"}, {Iniciais, "iniciais"}, {DoTmdb, "doTmdb"}};
}

void ModeloCandidatosSeguir::definir(QList<CandidatoSeguir> itens) { repor(itens_, std::move(itens)); }

// --- follow panel -------------------------------------------------------------------------------

EstadoDialogoSeguirPessoa::EstadoDialogoSeguirPessoa(ControladorCatalogo *catalogo,
                                                     QList<std::pair<QString, InfoPessoa>> candidatos,
                                                     QSet<QString> seguidas, bool modoRealizador, QObject *pai)
    : QObject(pai), cat_(catalogo), seguidas_(std::move(seguidas)), modoRealizador_(modoRealizador),
      modelo_(new ModeloCandidatosSeguir(this)) {
    // Catalogue candidates carry no TMDB id, which is how ativar later knows they need no
    // registration.
    for (const auto &[chave, info] : candidatos) {
        catalogo_.push_back({chave, info.nome, info.imagem, std::nullopt, std::nullopt});
    }
    reconstruirLista();
}

EstadoDialogoSeguirPessoa::~EstadoDialogoSeguirPessoa() = default;

// Catalogue people come first, filtered by the words typed; an empty query shows them all. TMDB
// rows are not filtered by name again, but people already followed or present in the catalogue are
// left out.
void EstadoDialogoSeguirPessoa::reconstruirLista() {
    QList<CandidatoSeguir> lista;
    const QString aparada = consulta_.trimmed();
    const QStringList palavras = separarPalavras(aparada);
    QSet<QString> chavesCatalogo;
    for (const CandidatoSeguir &c : catalogo_) {
        // Recorded before the name filter, so a catalogue person hidden by the query still keeps
        // their TMDB duplicate out of the list.
        chavesCatalogo.insert(c.chave);
        if (aparada.isEmpty() || contemTodasAsPalavras(normalizarTexto(c.nome), palavras)) {
            lista.push_back(c);
        }
    }
    for (const CandidatoSeguir &c : resultadosTmdb_) {
        if (!seguidas_.contains(c.chave) && !chavesCatalogo.contains(c.chave)) {
            lista.push_back(c);
        }
    }
    modelo_->definir(std::move(lista));
}

QString EstadoDialogoSeguirPessoa::vazio() const {
    // Only an empty field gives the hint here, since the catalogue is filtered from the first
    // letter, before a TMDB search is allowed.
    if (consulta_.trimmed().isEmpty()) {
        return QStringLiteral("pista");
    }
    return aPesquisar_ ? QStringLiteral("aPesquisar") : QStringLiteral("semResultados");
}

void EstadoDialogoSeguirPessoa::definirConsulta(const QString &texto) {
    if (!aberto_) {
        return;
    }
    consulta_ = texto;
    const QString aparada = texto.trimmed();
    if (aparada.size() >= minimoPesquisa) {
        // The query last searched is not scheduled again. After a search for "ana", typing "anab"
        // and going back to "ana" sets no new deadline, and if the one for "anab" falls due,
        // pesquisar drops it because the field has moved on.
        if (aparada != ultimaPesquisada_) {
            agenda_.marcar(kPrazoPesquisa, esperaPesquisaMs, [this, aparada] { pesquisar(aparada); });
        }
    } else {
        // The rows go; the searching flag and the last query searched stay as they
        // are: only an applied reply clears the flag, and the same query is not sent twice.
        agenda_.cancelar(kPrazoPesquisa);
        resultadosTmdb_.clear();
    }
    // The catalogue part follows each keystroke at once; only the TMDB part waits for the
    // deadline.
    reconstruirLista();
    Q_EMIT mudou();
}

void EstadoDialogoSeguirPessoa::pesquisar(const QString &consulta) {
    if (!aberto_ || consulta_.trimmed() != consulta) {
        return;
    }
    ultimaPesquisada_ = consulta;
    aPesquisar_ = true;
    ++pesquisas_;
    Q_EMIT mudou();
    iniciarTarefa(correrPesquisa(this, consulta));
}

// Static, with a guarded pointer and its own copy of the query, because the panel can be destroyed
// while the reply is awaited. Nothing may be read through `eu` after the wait until it has been
// tested.
QCoro::Task<> EstadoDialogoSeguirPessoa::correrPesquisa(QPointer<EstadoDialogoSeguirPessoa> eu, QString consulta) {
    auto pedido = pesquisarPessoasTmdb(eu->cat_, consulta);
    const QList<ResultadoPessoaTmdb> resultados = co_await pedido;
    // A reply for another query than the field's is dropped and changes nothing.
    if (!eu || !eu->aberto_ || eu->consulta_.trimmed() != consulta) {
        co_return;
    }
    QList<CandidatoSeguir> tmdb;
    for (const ResultadoPessoaTmdb &r : resultados) {
        // Only the "Directing" department counts as a director; a person of any other department
        // is offered in the actors' panel.
        const bool realizador = r.departamento == QLatin1String("Directing");
        if (realizador != eu->modoRealizador_) {
            continue;
        }
        tmdb.push_back({chavePessoa(r.nome), r.nome, r.imagem.value_or(QString()), r.id, r.departamento});
    }
    eu->aPesquisar_ = false;
    eu->resultadosTmdb_ = std::move(tmdb);
    eu->reconstruirLista();
    Q_EMIT eu->mudou();
}

void EstadoDialogoSeguirPessoa::ativar(int indice) {
    if (!aberto_ || indice < 0 || indice >= modelo_->contagem()) {
        return;
    }
    // A copy, because the registration outlives this call and the model's rows can be replaced
    // meanwhile by further typing.
    const CandidatoSeguir c = modelo_->itens().at(indice);
    if (!c.tmdbId) {
        terminar(c.chave);
        return;
    }
    // One registration at a time: further TMDB picks are ignored while a key is busy. A catalogue
    // pick still resolves the panel, and the pending registration then finds it closed.
    if (chaveOcupada_) {
        return;
    }
    chaveOcupada_ = c.chave;
    Q_EMIT mudou();
    iniciarTarefa(registar(this, c));
}

QCoro::Task<> EstadoDialogoSeguirPessoa::registar(QPointer<EstadoDialogoSeguirPessoa> eu, CandidatoSeguir c) {
    std::optional<QString> imagem;
    if (!c.imagem.isEmpty()) {
        imagem = c.imagem;
    }
    auto pedido = adicionarPessoaTmdb(eu->cat_, c.departamento.value_or(QString()), imagem, c.nome, *c.tmdbId);
    const std::pair<QString, InfoPessoa> registada = co_await pedido;
    if (eu && eu->aberto_) {
        // The key comes from the registration's answer, not from the row, so the receiver gets the
        // key under which the person was stored.
        eu->terminar(registada.first);
    }
}

void EstadoDialogoSeguirPessoa::fechar() { terminar(QString()); }

void EstadoDialogoSeguirPessoa::terminar(const QString &chave) {
    if (!aberto_) {
        return;
    }
    // Closed before the signal goes out, so a handler that calls fechar again, or a reply that
    // arrives later, does nothing.
    aberto_ = false;
    agenda_.cancelarTodos();
    Q_EMIT concluido(chave);
}

// --- watch-later results ------------------------------------------------------------------------

int ModeloResultadosEspera::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(itens_.size());
}

QVariant ModeloResultadosEspera::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto &[tipo, r] = itens_.at(indice.row());
    switch (papel) {
    case Titulo:
    case Qt::DisplayRole:
        return r.titulo;
    case Poster:
        return enderecoImagemTmdb(r.poster, QStringLiteral("w185")).value_or(QString());
    case Serie:
        return tipo == TmdbKind::tv;
    case Ano:
        // An unknown year reads as 0.
        return r.ano.value_or(0);
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloResultadosEspera::roleNames() const {
    return {{Titulo, "titulo"}, {Poster, "poster"}, {Serie, "serie"}, {Ano, "ano"}};
}

void ModeloResultadosEspera::definir(QList<ResultadoEspera> itens) { repor(itens_, std::move(itens)); }

// --- watch-later panel --------------------------------------------------------------------------

EstadoDialogoListaEspera::EstadoDialogoListaEspera(ControladorCatalogo *catalogo, ListaEspera *lista, QObject *pai)
    : QObject(pai), cat_(catalogo), lista_(lista), modelo_(new ModeloResultadosEspera(this)) {}

EstadoDialogoListaEspera::~EstadoDialogoListaEspera() = default;

QString EstadoDialogoListaEspera::vazio() const {
    if (consulta_.trimmed().size() < minimoPesquisa) {
        return QStringLiteral("pista");
    }
    return aPesquisar_ ? QStringLiteral("aPesquisar") : QStringLiteral("semResultados");
}

void EstadoDialogoListaEspera::definirConsulta(const QString &texto) {
    if (!aberto_) {
        return;
    }
    consulta_ = texto;
    // Each edit drops the pending deadline first, even if the trimmed text is unchanged. Unlike
    // the follow panel there is no memory of the last query, so typing the same text again
    // searches again.
    agenda_.cancelar(kPrazoPesquisa);
    const QString aparada = texto.trimmed();
    if (aparada.size() >= minimoPesquisa) {
        agenda_.marcar(kPrazoPesquisa, esperaPesquisaMs, [this, aparada] { pesquisar(aparada); });
    } else {
        // As in the follow dialog, only an applied reply clears the searching flag.
        modelo_->definir({});
    }
    Q_EMIT mudou();
}

void EstadoDialogoListaEspera::pesquisar(const QString &consulta) {
    if (!aberto_ || consulta_.trimmed() != consulta) {
        return;
    }
    aPesquisar_ = true;
    ++pesquisas_;
    Q_EMIT mudou();
    iniciarTarefa(correrPesquisa(this, consulta));
}

QCoro::Task<> EstadoDialogoListaEspera::correrPesquisa(QPointer<EstadoDialogoListaEspera> eu, QString consulta) {
    auto pedido = pesquisarParaListaEspera(eu->cat_, consulta);
    QList<ResultadoEspera> resultados = co_await pedido;
    // The same test as in the follow panel: for a field that went from "du" to "dune", the reply
    // to "du" is discarded and the searching flag stays up.
    if (!eu || !eu->aberto_ || eu->consulta_.trimmed() != consulta) {
        co_return;
    }
    eu->aPesquisar_ = false;
    eu->modelo_->definir(std::move(resultados));
    Q_EMIT eu->mudou();
}

void EstadoDialogoListaEspera::ativar(int indice) {
    if (!aberto_ || indice < 0 || indice >= modelo_->contagem()) {
        return;
    }
    // These names refer into the model's own list, so they are used up before fechar tells others
    // that the panel is done.
    const auto &[tipo, r] = modelo_->itens().at(indice);
    // The list may have gone while the panel was open; the pick then stores nothing but still
    // closes the panel.
    if (lista_) {
        ItemListaEspera item;
        item.tmdbId = r.id;
        item.tipo = tipo == TmdbKind::tv ? TipoEspera::serie : TipoEspera::filme;
        item.titulo = r.titulo;
        item.ano = r.ano;
        // Stored at w500, a larger size than the w185 the result rows use.
        item.poster = enderecoImagemTmdb(r.poster, QStringLiteral("w500"));
        item.adicionadoEm = agenda_.relogio().agora().toLocalTime();
        lista_->adicionar(item);
    }
    fechar();
}

void EstadoDialogoListaEspera::fechar() {
    if (!aberto_) {
        return;
    }
    aberto_ = false;
    agenda_.cancelarTodos();
    Q_EMIT concluido();
}

} // namespace zuna
