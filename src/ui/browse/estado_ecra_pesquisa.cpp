/*
 * Turns the query and a background-built search index into six result groups, with their headings
 * and messages, for the search screen. Typed text, a changed store, a finished index build and a
 * person answer all lead to reconstruir(), which gets the index from obterIndice(), compares its
 * inputs with the last ones and recalculates only on a difference. Index builds and person
 * look-ups are coroutines that come back to the state through a QPointer and call reconstruir()
 * again when their result is accepted. An older index can keep serving results while its
 * replacement is built, unless the age limit changed.
 */
#include "ui/browse/estado_ecra_pesquisa.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/localizacoes_qml.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/roteador.h"

#include <QMetaMethod>

namespace zuna {

// --- people model ------------------------------------------------------------------------------

int ModeloPessoasPesquisa::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(pessoas_.size());
}

QVariant ModeloPessoasPesquisa::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const PessoaResultado &p = pessoas_.at(indice.row());
    switch (papel) {
    case Qt::DisplayRole:
    case Nome:
        return p.second.nome;
    case Chave:
        return p.first;
    case PapelPessoa:
        return p.second.papel;
    case Imagem:
        return p.second.imagem;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeloPessoasPesquisa::roleNames() const {
    return {{Chave, "chave"}, {Nome, "nome"}, {PapelPessoa, "papel"}, {Imagem, "imagem"}};
}

// Compares the four fields that data() exposes before touching the model. An unchanged list
// returns without a reset, because a reset makes attached views drop their delegates and current
// item, and reconstruir() calls this on each recalculation.
void ModeloPessoasPesquisa::definir(QList<PessoaResultado> pessoas) {
    const auto igual = [](const QList<PessoaResultado> &a, const QList<PessoaResultado> &b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].first != b[i].first || a[i].second.nome != b[i].second.nome ||
                a[i].second.papel != b[i].second.papel || a[i].second.imagem != b[i].second.imagem) {
                return false;
            }
        }
        return true;
    };
    if (igual(pessoas, pessoas_)) {
        return;
    }
    contarDepois([&] {
        beginResetModel();
        pessoas_ = std::move(pessoas);
        endResetModel();
    });
}

// --- state ------------------------------------------------------------------------------------

EstadoEcraPesquisa::EstadoEcraPesquisa(QObject *pai)
    : ModeloComEscopo(pai), filmes_(new ModeloTitulosLinha(this)), series_(new ModeloTitulosLinha(this)),
      destas_(new ModeloTitulosLinha(this)), genero_(new ModeloTitulosLinha(this)),
      atores_(new ModeloPessoasPesquisa(this)), realizadores_(new ModeloPessoasPesquisa(this)) {
    // The lambda reads catalogo_ when it runs, not now: the services arrive later, through
    // tomarServicos().
    procura_ = [this](QString consulta) { return procurarPessoa(catalogo_, std::move(consulta)); };
}

// The typing and look-up deadlines capture a bare this, so none may fire once destruction has
// begun.
EstadoEcraPesquisa::~EstadoEcraPesquisa() { agenda_.cancelarTodos(); }

ControladorCatalogo *EstadoEcraPesquisa::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraPesquisa::definicoes() const { return definicoes_; }
Roteador *EstadoEcraPesquisa::roteador() const { return roteador_; }

void EstadoEcraPesquisa::tomarServicos(const ServicosApp &servicos) {
    seguirLoja(this, catalogo_, servicos.catalogo, &EstadoEcraPesquisa::reconstruir);
    seguirLoja(this, definicoes_, servicos.definicoes, &EstadoEcraPesquisa::reconstruir);
    roteador_ = servicos.roteador;
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

// New messages alter only texts, not results. The signal is sent directly because reconstruir()
// would find the same inputs and return without notifying, leaving headings and subtitle in the
// old language.
void EstadoEcraPesquisa::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    Q_EMIT resultadosMudaram();
}

void EstadoEcraPesquisa::definirVisivel(bool v) {
    if (v != visivel_) {
        visivel_ = v;
        Q_EMIT visivelMudou();
        if (v) {
            // A build or person answer that ended while the screen was hidden was dropped, so the
            // index is checked again on return.
            reconstruir();
        }
    }
}

void EstadoEcraPesquisa::definirConsulta(const QString &consulta) {
    // Cancelled even when the query is unchanged: after Enter or a route change, an older
    // keystroke's deadline must not overwrite the query set here.
    agenda_.cancelar(digitacao);
    if (consulta != consulta_) {
        consulta_ = consulta;
        reconstruir();
    }
}

void EstadoEcraPesquisa::digitar(const QString &texto) {
    digitada_ = texto;
    // Reads digitada_ when the deadline fires, so the latest text is the one reported. If the
    // screen is hidden by then, the query stays as it was.
    agenda_.marcar(digitacao, esperaDigitacaoMs, [this] {
        if (visivel_) {
            definirConsulta(digitada_);
        }
    });
}

void EstadoEcraPesquisa::submeter(const QString &texto) { definirConsulta(texto); }

QString EstadoEcraPesquisa::texto(const QString &chave, const QVariantList &args) const {
    return textoDe(mensagens(), chave, args);
}

// A missing store counts as -1, the same value a default ChaveIndice holds.
EstadoEcraPesquisa::ChaveIndice EstadoEcraPesquisa::chaveAtual() const {
    return {catalogo_ ? catalogo_->revisao() : -1, definicoes_ ? definicoes_->revisao() : -1,
            catalogo_ ? catalogo_->chaveLimiteIdade() : -1};
}

// Returns the index to search now, which may be null or older than the catalogue, and starts a
// build when one is due. The checks go from strictest to loosest: a changed age limit discards the
// index, identical inputs keep it, and changed inputs under an unchanged key keep it until it
// expires.
std::shared_ptr<const IndicePesquisa> EstadoEcraPesquisa::obterIndice() {
    if (!catalogo_ || !definicoes_) {
        return indice_;
    }
    // An index built under another age limit holds titles this profile may not
    // see: it is not shown while the new one is built.
    if (indice_ && chaveIndice_.limiteIdade != catalogo_->chaveLimiteIdade()) {
        indice_.reset();
    }
    const ListaTitulos titulos = catalogo_->titulosVisiveis(*definicoes_);
    // The same list object still counts as new input once titles were replaced in it.
    if (indice_ && indice_->titulos == titulos && indice_->pessoas == catalogo_->pessoasPorChave() &&
        catalogo_->armazem().mudancasNoLugar() == mudancasIndice_) {
        return indice_;
    }
    // Reached only when the list, the people or the in-place count differ. With equal revisions
    // and age limit the index still serves for its 30 s: a list replaced 5 s after the index was
    // taken waits about 25 s more for a rebuild.
    if (indice_ && chaveAtual() == chaveIndice_ && !obsoleto_) {
        return indice_;
    }
    reconstruirIndice();
    return indice_;
}

void EstadoEcraPesquisa::reconstruirIndice() {
    // One build at a time. A change that arrives during a build is not lost: construir() ends in
    // reconstruir(), which compares the new index with the current inputs and can start another
    // build.
    if (aConstruir_ || !catalogo_ || !definicoes_) {
        return;
    }
    aConstruir_ = true;
    ++construcoes_;
    // The key and the change count are taken together with the lists, before the work starts, so
    // the index is later labelled with the state it was built from and not the state at its end.
    iniciarTarefa(construir(this, catalogo_->titulosVisiveis(*definicoes_), catalogo_->pessoasPorChave(),
                            chaveAtual(), catalogo_->armazem().mudancasNoLugar()));
}

QCoro::Task<> EstadoEcraPesquisa::construir(QPointer<EstadoEcraPesquisa> eu, ListaTitulos titulos,
                                            PessoasPorChave pessoas, ChaveIndice chave, int mudancas) {
    std::shared_ptr<const IndicePesquisa> novo;
    try {
        auto construcao = construirIndicePesquisa(std::move(titulos), std::move(pessoas));
        novo = co_await construcao;
    } catch (const std::exception &) {
        // The previous index stays; the next build tries again.
    }
    // The screen may have been destroyed during the wait, so eu is tested before each use that
    // follows a suspension.
    if (!eu) {
        co_return;
    }
    // Cleared before the early return below. Otherwise a failed or unwanted build would block
    // later ones.
    eu->aConstruir_ = false;
    if (!novo || !eu->visivel_) {
        co_return;
    }
    eu->indice_ = std::move(novo);
    eu->chaveIndice_ = chave;
    eu->mudancasIndice_ = mudancas;
    eu->obsoleto_ = false;
    QPointer<EstadoEcraPesquisa> fraco = eu;
    // Expiry does not force a rebuild by itself. If the inputs are still identical, obterIndice()
    // keeps the index, and obsoleto_ stays true so that the next difference starts a build at
    // once.
    eu->agenda_.marcar(validade, validadeIndiceMs, [fraco] {
        if (fraco) {
            fraco->obsoleto_ = true;
            fraco->reconstruir();
        }
    });
    eu->reconstruir();
}

void EstadoEcraPesquisa::agendarProcuraPessoa() {
    const QString aparada = consulta_.trimmed();
    // A pending deadline is left alone here, since its callback checks the query again: after
    // "ana" is cut to "an", the look-up for "ana" finds a different query and sends nothing.
    if (aparada.size() < 3 || aparada == ultimaEnviada_) {
        return;
    }
    agenda_.marcar(procura, esperaProcuraMs, [this, aparada] {
        if (!visivel_ || consulta_.trimmed() != aparada) {
            return;
        }
        // Recorded before the answer arrives, so recalculations during the wait, and the one the
        // answer itself causes, do not send the same query again.
        ultimaEnviada_ = aparada;
        enviadas_ << aparada;
        iniciarTarefa(procurar(this, aparada));
    });
}

QCoro::Task<> EstadoEcraPesquisa::procurar(QPointer<EstadoEcraPesquisa> eu, QString consulta) {
    auto pedido = eu->procura_(consulta);
    const std::optional<PessoaEncontrada> r = co_await pedido;
    // Compares trimmed text, as the request was made from it: adding a space after "ana" still
    // accepts the answer, while "anab" drops it.
    if (!eu || !r || !eu->visivel_ || eu->consulta_.trimmed() != consulta) {
        co_return;
    }
    eu->pessoa_ = std::make_shared<const PessoaProcurada>(PessoaProcurada{r->chave, consulta, r->pessoa, r->titulos});
    eu->reconstruir();
}

void EstadoEcraPesquisa::reconstruir() {
    const std::shared_ptr<const IndicePesquisa> indice = obterIndice();
    const Entrada e{consulta_, indice, pessoa_};
    // The index and the person compare by pointer, so a newly built index or a new answer counts
    // as a change even if its content is equal.
    if (entrada_ && *entrada_ == e) {
        return;
    }
    entrada_ = e;
    if (!indice) {
        resultados_ = ResultadosPesquisa{};
        // Lets mensagemCorpo() tell "still preparing" from "nothing found" while there is no
        // index. A blank query prepares nothing.
        resultados_.aPreparar = !consulta_.trimmed().isEmpty();
    } else {
        ++calculos_;
        std::optional<PessoaProcurada> pessoa;
        if (pessoa_) {
            pessoa = *pessoa_;
        }
        QPointer<ControladorCatalogo> catalogo = catalogo_;
        // Gives the calculation a way to ask the catalogue for its title under the same id, with
        // null when the catalogue is gone.
        resultados_ = calcularResultadosPesquisa(*indice, consulta_, pessoa, [catalogo](const TituloPtr &t) {
            return catalogo ? catalogo->tituloPorId(t->id) : TituloPtr();
        });
        agendarProcuraPessoa();
    }
    filmes_->definir(resultados_.filmes);
    series_->definir(resultados_.series);
    atores_->definir(resultados_.atores);
    realizadores_->definir(resultados_.realizadores);
    destas_->definir(resultados_.destasPessoas);
    genero_->definir(resultados_.genero);
    // The order of these tests is the display order, and each id must match a key in cabecalhos(),
    // which holds headings for empty groups too.
    QStringList grupos;
    if (!resultados_.filmes.empty()) {
        grupos << QStringLiteral("filmes");
    }
    if (!resultados_.series.empty()) {
        grupos << QStringLiteral("series");
    }
    if (!resultados_.atores.isEmpty()) {
        grupos << QStringLiteral("atores");
    }
    if (!resultados_.realizadores.isEmpty()) {
        grupos << QStringLiteral("realizadores");
    }
    if (!resultados_.destasPessoas.empty()) {
        grupos << QStringLiteral("destas-pessoas");
    }
    if (!resultados_.genero.empty()) {
        grupos << QStringLiteral("genero");
    }
    grupos_ = grupos;
    // Sent last, after the models and grupos_ are filled, so that bindings reading them on this
    // signal see one consistent set.
    Q_EMIT resultadosMudaram();
}

QVariantMap EstadoEcraPesquisa::cabecalhos() const {
    // Adds the counts only when the row is cut short: 20 shown of 57 passes the label, 20 and 57
    // to the message, while 12 of 12 gives the plain label.
    const auto contado = [this](const QString &rotulo, qsizetype mostrados, qsizetype total) {
        return mostrados < total ? texto(QStringLiteral("nomeAtualDeTotal"),
                                         {rotulo, static_cast<int>(mostrados), static_cast<int>(total)})
                                 : rotulo;
    };
    const ResultadosPesquisa &r = resultados_;
    QVariantMap m;
    m.insert(QStringLiteral("filmes"),
             contado(texto(QStringLiteral("filmes")), static_cast<qsizetype>(r.filmes.size()), r.totalFilmes));
    m.insert(QStringLiteral("series"),
             contado(texto(QStringLiteral("series")), static_cast<qsizetype>(r.series.size()), r.totalSeries));
    m.insert(QStringLiteral("atores"), texto(QStringLiteral("atoresContagem"), {static_cast<int>(r.atores.size())}));
    m.insert(QStringLiteral("realizadores"),
             texto(QStringLiteral("realizadoresContagem"), {static_cast<int>(r.realizadores.size())}));
    m.insert(QStringLiteral("destas-pessoas"),
             r.nomePessoaUnica && !r.nomePessoaUnica->isEmpty()
                 ? texto(QStringLiteral("dePessoas"), {*r.nomePessoaUnica})
                 : texto(QStringLiteral("destasPessoas")));
    m.insert(QStringLiteral("genero"),
             contado(texto(QStringLiteral("genero"), {r.nomeGenero.value_or(QString())}),
                     static_cast<qsizetype>(r.genero.size()), r.totalGenero));
    return m;
}

// The first matching case wins. A blank query asks for text before groups are considered, and a
// catalogue still on its fast home is reported ahead of an index in preparation.
QString EstadoEcraPesquisa::mensagemCorpo() const {
    if (consulta_.trimmed().isEmpty()) {
        return texto(QStringLiteral("escrevaParaProcurarEmFilmesSeries"));
    }
    if (!grupos_.isEmpty()) {
        return {};
    }
    if (catalogo_ && catalogo_->homeRapidaVisivel()) {
        return texto(QStringLiteral("aCarregarOCatalogo"));
    }
    if (resultados_.aPreparar) {
        return texto(QStringLiteral("aPrepararAPesquisa"));
    }
    return texto(QStringLiteral("nadaEncontradoPara"), {consulta_});
}

void EstadoEcraPesquisa::definirClasseAparelho(const QString &classe) {
    // Uses resultadosMudaram because subtitulo, which is derived from the class, notifies through
    // that signal.
    trocarEAvisar(this, classeAparelho_, classe, &EstadoEcraPesquisa::resultadosMudaram);
}

QString EstadoEcraPesquisa::subtitulo() const {
    if (consulta_.trimmed().isEmpty()) {
        if (classeAparelho_ == u"desktop") {
            return texto(QStringLiteral("escrevaComOTeclado"));
        }
        if (classeAparelho_ == u"telemovel" || classeAparelho_ == u"tablet") {
            return texto(QStringLiteral("escrevaOQueProcura"));
        }
        // Any class other than the three named above gets this hint.
        return texto(QStringLiteral("escrevaComOComando"));
    }
    if (grupos_.isEmpty()) {
        return catalogo_ && catalogo_->homeRapidaVisivel() ? texto(QStringLiteral("aCarregarOCatalogo"))
                                                           : texto(QStringLiteral("nenhumResultado"));
    }
    return texto(QStringLiteral("filmesSeriesPessoasEGenerosA"));
}

void EstadoEcraPesquisa::abrirTitulo(const QString &id) {
    // An empty id would push the bare prefix as a route, so it is ignored, as is a call with no
    // router.
    if (roteador_ && !id.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/titulo/") + id);
    }
}

void EstadoEcraPesquisa::abrirPessoa(const QString &chave) {
    if (roteador_ && !chave.isEmpty()) {
        roteador_->empurrar(QStringLiteral("/pessoa/") + chave);
    }
}

} // namespace zuna
