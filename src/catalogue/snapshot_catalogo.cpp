#include "catalogue/snapshot_catalogo.h"

#include "catalogue/credenciais_por_pasta.h"
#include "catalogue/json_rapido.h"
#include "catalogue/partes_json.h"
#include "core/base_dados.h"
#include "core/partes_paralelas.h"
#include "net/json_externo.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "platform/memoria_processo.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace zuna {

namespace {

const QString tipoCabecalho = QStringLiteral("cabecalho");
const QString tipoCanais = QStringLiteral("canais");
const QString tipoPessoas = QStringLiteral("pessoas");
const QString tipoCatalogo = QStringLiteral("catalogo");

// What the writer puts first; a part that starts so is the header and is read
// at once, before any later part.
constexpr std::string_view inicioCabecalho = R"({"tipo":"cabecalho")";

QString textoSavedAt(const QDateTime &t) {
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

JsonCatalogo objetoDePares(const QList<QPair<QString, QString>> &pares) {
    JsonCatalogo o = JsonCatalogo::object();
    for (const auto &[chave, valor] : pares) {
        o[chave.toStdString()] = json::texto(valor);
    }
    return o;
}

QList<QPair<QString, QString>> paresDeObjeto(const JsonCatalogo &j, const char *chave) {
    QList<QPair<QString, QString>> pares;
    const auto it = j.find(chave);
    if (it == j.end() || it->is_null()) {
        return pares;
    }
    if (!it->is_object()) {
        throw ErroFormatoCatalogo(QStringLiteral("chave '%1': esperado um objeto de textos").arg(QString::fromUtf8(chave)));
    }
    for (auto e = it->begin(); e != it->end(); ++e) {
        if (!e.value().is_string()) {
            throw ErroFormatoCatalogo(
                QStringLiteral("chave '%1': esperado um objeto de textos").arg(QString::fromUtf8(chave)));
        }
        pares.push_back({QString::fromStdString(e.key()), json::paraQString(e.value())});
    }
    return pares;
}

// The keyed digest of every source's credentials, by source id.
QList<QPair<QString, QString>> resumosDasCredenciais(const CredenciaisFontes &credenciais) {
    QList<QPair<QString, QString>> resumos;
    for (const CredenciaisFonte &c : credenciais.lista()) {
        const std::optional<QString> resumo = resumoCredenciais(c);
        if (!resumo) {
            throw std::runtime_error("sem chave para o resumo das credenciais");
        }
        resumos.push_back({c.idFonte, *resumo});
    }
    return resumos;
}

// `partes`: the number of parts of the whole set, header included; written
// once the set is complete, so a reader can tell a set with a part missing.
JsonCatalogo cabecalhoParaJson(const SnapshotCatalogo &s, const QList<QPair<QString, QString>> &credenciais,
                               std::optional<int> partes = std::nullopt) {
    JsonCatalogo j = JsonCatalogo::object();
    j["tipo"] = json::texto(tipoCabecalho);
    j["fingerprint"] = json::texto(s.fingerprint);
    j["fingerprintsPorFonte"] = objetoDePares(s.fingerprintsPorFonte);
    j["savedAt"] = json::texto(textoSavedAt(s.savedAt));
    j["comMatchFiavel"] = s.comMatchFiavel;
    j["semMatch"] = s.semMatch;
    j["completo"] = s.completo;
    j["idioma"] = json::texto(s.idioma);
    j["credenciaisPorFonte"] = objetoDePares(credenciais);
    if (partes) {
        j["partes"] = *partes;
    }
    return j;
}

QByteArray textoCabecalho(const SnapshotCatalogo &s, const QList<QPair<QString, QString>> &credenciais,
                          std::optional<int> partes = std::nullopt) {
    const std::string texto = cabecalhoParaJson(s, credenciais, partes).dump();
    return QByteArray(texto.data(), qsizetype(texto.size()));
}

// The header's values, read into `s` and `partes`.
void lerCabecalho(const JsonCatalogo &j, SnapshotCatalogo &s, qint64 &partes) {
    s.fingerprint = json::lerTexto(j, "fingerprint");
    s.fingerprintsPorFonte = paresDeObjeto(j, "fingerprintsPorFonte");
    s.savedAt = json::lerData(j, "savedAt");
    s.comMatchFiavel = json::lerInteiro(j, "comMatchFiavel");
    s.semMatch = json::lerInteiro(j, "semMatch");
    s.completo = json::lerBooleanoOu(j, "completo", true);
    s.idioma = json::lerTextoOu(j, "idioma", idiomaSnapshotPredefinido());
    s.credenciaisPorFonte = paresDeObjeto(j, "credenciaisPorFonte");
    partes = json::lerInteiro(j, "partes");
}

JsonCatalogo pessoaParaJson(const QString &chave, const InfoPessoa &p) {
    JsonCatalogo j = JsonCatalogo::object();
    j["k"] = json::texto(chave);
    j["v"] = p.paraJson();
    return j;
}

// One stored part, decoded (on a worker thread for everything but the header).
struct ParteLida {
    bool cabecalho = false;
    SnapshotCatalogo valoresCabecalho;
    qint64 partes = 0;
    std::vector<CanalPtr> canais;
    std::vector<std::pair<QString, InfoPessoa>> pessoas;
    std::vector<TituloPtr> titulos;
    std::exception_ptr erro;
};

// The parsers of one start. A worker borrows one for a part and gives it back;
// they all go when the start's last part is read. Kept per thread instead, each
// would hold the room of the largest part it ever read for as long as the pool's
// threads live: tens of MB over the pool, long after the catalogue is shown.
class LeitoresPartes {
public:
    class Emprestimo {
    public:
        Emprestimo(LeitoresPartes &dono, std::unique_ptr<simdjson::dom::parser> leitor)
            : dono_(dono), leitor_(std::move(leitor)) {}
        ~Emprestimo() { dono_.devolver(std::move(leitor_)); }
        Emprestimo(const Emprestimo &) = delete;
        Emprestimo &operator=(const Emprestimo &) = delete;
        simdjson::dom::parser &operator*() const { return *leitor_; }

    private:
        LeitoresPartes &dono_;
        std::unique_ptr<simdjson::dom::parser> leitor_;
    };

    Emprestimo tomar() {
        {
            const std::lock_guard guarda(mutex_);
            if (!livres_.empty()) {
                auto leitor = std::move(livres_.back());
                livres_.pop_back();
                return Emprestimo(*this, std::move(leitor));
            }
        }
        // Nesting is bounded as for any JSON from outside: a stored part can have
        // been changed by anyone who could write the file.
        auto leitor = std::make_unique<simdjson::dom::parser>();
        if (leitor->allocate(simdjson::SIMDJSON_PADDING, std::size_t(profundidadeMaximaJson)) != simdjson::SUCCESS) {
            throw std::bad_alloc();
        }
        return Emprestimo(*this, std::move(leitor));
    }

private:
    void devolver(std::unique_ptr<simdjson::dom::parser> leitor) {
        const std::lock_guard guarda(mutex_);
        livres_.push_back(std::move(leitor));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<simdjson::dom::parser>> livres_;
};

// The titles of a "catalogo" part, read in place: this is most of a snapshot,
// and building a JSON tree of it first would cost several times the read.
void lerTitulosRapido(const QByteArray &texto, const CredenciaisFontes &credenciais, LeitoresPartes &leitores,
                      ParteLida &r) {
    const LeitoresPartes::Emprestimo emprestimo = leitores.tomar();
    simdjson::dom::parser &leitor = *emprestimo;
    simdjson::dom::element documento;
    // Read in place when the bytes came with simdjson's padding after them.
    std::optional<simdjson::padded_string> copia;
    simdjson::padded_string_view vista;
    if (texto.capacity() - texto.size() >= qsizetype(simdjson::SIMDJSON_PADDING)) {
        vista = simdjson::padded_string_view(texto.constData(), std::size_t(texto.size()), std::size_t(texto.capacity()));
    } else {
        copia.emplace(texto.constData(), static_cast<std::size_t>(texto.size()));
        vista = *copia;
    }
    if (const auto erro = leitor.parse(vista).get(documento); erro != simdjson::SUCCESS) {
        throw ErroFormatoCatalogo(QStringLiteral("parte do snapshot não é JSON: %1")
                                      .arg(QString::fromUtf8(simdjson::error_message(erro))));
    }
    const ValorRapido parte(documento);
    json::objeto(parte, "parte do snapshot");
    const auto itens = json::procurarCampo(parte, "itens");
    if (!itens || !itens->is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("chave 'itens': esperada uma lista"));
    }
    r.titulos.reserve(itens->size());
    EnderecosComCredenciais enderecos(credenciais);
    for (const ValorRapido item : *itens) {
        if (!item.is_object()) {
            continue;
        }
        Titulo t = Titulo::deJsonRapido(item);
        enderecos.repor(t);
        r.titulos.push_back(std::make_shared<const Titulo>(std::move(t)));
    }
}

ParteLida descodificarParte(const QByteArray &texto, const CredenciaisFontes &credenciais,
                            const std::shared_ptr<LeitoresPartes> &leitores) {
    ParteLida r;
    try {
        // The kind opens every part the writer makes; the rest are read whole below.
        if (texto.startsWith(R"({"tipo":"catalogo",)")) {
            lerTitulosRapido(texto, credenciais, *leitores, r);
            return r;
        }
        const JsonCatalogo j = lerJsonExterno(std::string_view(texto.constData(), std::size_t(texto.size())));
        json::objeto(j, "parte do snapshot");
        const QString tipo = json::lerTexto(j, "tipo");
        if (tipo == tipoCabecalho) {
            r.cabecalho = true;
            lerCabecalho(j, r.valoresCabecalho, r.partes);
            return r;
        }
        if (tipo != tipoCanais && tipo != tipoPessoas && tipo != tipoCatalogo) {
            return r; // an unknown kind is skipped
        }
        const auto itens = j.find("itens");
        if (itens == j.end() || !itens->is_array()) {
            throw ErroFormatoCatalogo(QStringLiteral("chave 'itens': esperada uma lista"));
        }
        EnderecosComCredenciais enderecos(credenciais);
        for (const JsonCatalogo &item : *itens) {
            if (!item.is_object()) {
                continue;
            }
            if (tipo == tipoCanais) {
                Canal c = Canal::deJson(item);
                enderecos.repor(c);
                r.canais.push_back(std::make_shared<const Canal>(std::move(c)));
            } else if (tipo == tipoPessoas) {
                const QString chave = json::lerTexto(item, "k");
                const auto v = item.find("v");
                const auto pessoa = v == item.end() ? std::nullopt : InfoPessoa::deJson(*v);
                if (!pessoa) {
                    throw ErroFormatoCatalogo(QStringLiteral("pessoa '%1' sem name, role e img").arg(chave));
                }
                r.pessoas.emplace_back(chave, *pessoa);
            } else {
                Titulo t = Titulo::deJson(item);
                enderecos.repor(t);
                r.titulos.push_back(std::make_shared<const Titulo>(std::move(t)));
            }
        }
    } catch (...) {
        r.erro = std::current_exception();
    }
    return r;
}

QCoro::Task<SnapshotPtr> lerSnapshotOuFalhar(QString conta, LeituraSnapshot leitura) {
    auto abertura = abrirBaseDados();
    std::shared_ptr<BaseDados> bd = co_await abertura;
    auto contagem = contarPartesSnapshot(bd, conta);
    const qint64 total = co_await contagem;

    auto resultado = std::make_shared<SnapshotCatalogo>();
    bool temCabecalho = false;
    qint64 partesDoCabecalho = 0;
    qint64 feitas = 0;
    // Marks are put back only for the sources whose credentials the header
    // vouches for (and the caller then checks): a mark of any other source
    // stays, and the snapshot is refused for it. Parts decoded before the
    // header put nothing back.
    CredenciaisFontes credenciais;
    auto juntar = [&](ParteLida &&p) {
        if (p.erro) {
            std::rethrow_exception(p.erro);
        }
        if (p.cabecalho) {
            SnapshotCatalogo &v = p.valoresCabecalho;
            resultado->fingerprint = std::move(v.fingerprint);
            resultado->fingerprintsPorFonte = std::move(v.fingerprintsPorFonte);
            resultado->savedAt = v.savedAt;
            resultado->comMatchFiavel = v.comMatchFiavel;
            resultado->semMatch = v.semMatch;
            resultado->completo = v.completo;
            resultado->idioma = std::move(v.idioma);
            resultado->credenciaisPorFonte = std::move(v.credenciaisPorFonte);
            partesDoCabecalho = p.partes;
            QList<CredenciaisFonte> abonadas;
            for (const auto &par : std::as_const(resultado->credenciaisPorFonte)) {
                if (const CredenciaisFonte *c = leitura.credenciais.daFonte(par.first)) {
                    abonadas.push_back(*c);
                }
            }
            credenciais = CredenciaisFontes(abonadas);
            temCabecalho = true;
            if (leitura.aoLerCabecalho) {
                leitura.aoLerCabecalho();
            }
        }
        std::move(p.canais.begin(), p.canais.end(), std::back_inserter(resultado->canais));
        for (auto &[chave, pessoa] : p.pessoas) {
            resultado->pessoas.insert(chave, pessoa);
        }
        if (!p.titulos.empty() && resultado->titulos.empty() && total > feitas) {
            // The titles' parts come last and hold about as many titles each.
            resultado->indices.reservar(p.titulos.size() * static_cast<std::size_t>(total - feitas));
        }
        std::move(p.titulos.begin(), p.titulos.end(), std::back_inserter(resultado->titulos));
        // Indexed part by part, while the workers decode the next ones: the
        // install then finds the indexes made.
        resultado->indices.juntar(resultado->titulos);
        ++feitas;
        if (total > 0 && leitura.progresso) {
            leitura.progresso(std::clamp(double(feitas) / double(total), 0.0, 1.0));
        }
    };

    // Parts are read in order and decoded on worker threads a few at a time;
    // their results join in part order.
    const std::size_t emVoo = static_cast<std::size_t>(std::max(2, QThread::idealThreadCount()));
    const auto leitores = std::make_shared<LeitoresPartes>();
    std::deque<QFuture<ParteLida>> pendentes;
    // Parts come from the database a batch at a time, the next batch read while
    // this one is decoded.
    constexpr int partesPorLote = 16;
    int proximaParte = 0;
    auto proximoLote = lerPartesSnapshotUtf8(bd, conta, proximaParte, partesPorLote, simdjson::SIMDJSON_PADDING);
    bool fim = false;
    while (!fim) {
        const QList<QByteArray> lote = co_await proximoLote;
        proximaParte += static_cast<int>(lote.size());
        fim = lote.size() < partesPorLote;
        if (!fim) {
            proximoLote = lerPartesSnapshotUtf8(bd, conta, proximaParte, partesPorLote, simdjson::SIMDJSON_PADDING);
        }
        for (const QByteArray &texto : lote) {
            if (pendentes.empty() && texto.startsWith(inicioCabecalho)) {
                juntar(descodificarParte(texto, credenciais, leitores));
            } else {
                pendentes.push_back(QtConcurrent::run(descodificarParte, texto, credenciais, leitores));
            }
            while (pendentes.size() >= emVoo || (!pendentes.empty() && pendentes.front().isFinished())) {
                QFuture<ParteLida> proxima = std::move(pendentes.front());
                pendentes.pop_front();
                auto recebida = resultadoMovido(std::move(proxima));
                ParteLida lida = co_await recebida;
                juntar(std::move(lida));
            }
            const std::chrono::milliseconds pausa = leitura.pausa ? leitura.pausa() : std::chrono::milliseconds(0);
            if (pausa.count() > 0) {
                co_await QCoro::sleepFor(pausa);
            }
        }
    }
    while (!pendentes.empty()) {
        QFuture<ParteLida> proxima = std::move(pendentes.front());
        pendentes.pop_front();
        auto recebida = resultadoMovido(std::move(proxima));
        ParteLida lida = co_await recebida;
        juntar(std::move(lida));
    }
    if (!temCabecalho) {
        co_return SnapshotPtr();
    }
    // A part that went missing would leave a catalogue short of titles for good.
    if (feitas != partesDoCabecalho) {
        throw ErroFormatoCatalogo(QStringLiteral("o snapshot tem %1 das %2 partes que foram gravadas")
                                      .arg(feitas)
                                      .arg(partesDoCabecalho));
    }
    co_return SnapshotPtr(resultado);
}

} // namespace

SnapshotCatalogo SnapshotCatalogo::comoIncompleto() const {
    SnapshotCatalogo copia = *this;
    copia.completo = false;
    return copia;
}

JsonCatalogo SnapshotCatalogo::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    JsonCatalogo catalogo = JsonCatalogo::array();
    for (const TituloPtr &t : titulos) {
        catalogo.push_back(t->paraJson());
    }
    j["catalogo"] = std::move(catalogo);
    JsonCatalogo listaCanais = JsonCatalogo::array();
    for (const CanalPtr &c : canais) {
        listaCanais.push_back(c->paraJson());
    }
    j["canais"] = std::move(listaCanais);
    JsonCatalogo listaPessoas = JsonCatalogo::object();
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        listaPessoas[it.key().toStdString()] = it.value().paraJson();
    }
    j["pessoas"] = std::move(listaPessoas);
    j["fingerprint"] = json::texto(fingerprint);
    j["fingerprintsPorFonte"] = objetoDePares(fingerprintsPorFonte);
    j["savedAt"] = json::texto(textoSavedAt(savedAt));
    j["comMatchFiavel"] = comMatchFiavel;
    j["semMatch"] = semMatch;
    j["completo"] = completo;
    j["idioma"] = json::texto(idioma);
    return j;
}

QCoro::Task<> SnapshotCatalogo::escreverPartes(SaidaPartes &saida, CredenciaisFontes credenciais) const {
    saida.juntar(textoCabecalho(*this, resumosDasCredenciais(credenciais)));
    // The addresses leave without the credentials, worked out once per folder;
    // one writer per list, each used by one worker step at a time.
    const auto &listaCanais = canais;
    EnderecosSemCredenciais enderecosCanais(credenciais);
    auto escritaCanais = zuna::escreverPartes(
        saida,
        [&](EscritorJson &j, qsizetype i) { listaCanais[std::size_t(i)]->escreverJson(j, &enderecosCanais); },
        qsizetype(listaCanais.size()), tipoCanais);
    co_await escritaCanais;
    const QList<QString> chaves = pessoas.keys();
    const PessoasPorChave &mapa = pessoas;
    auto escritaPessoas = zuna::escreverPartes(
        saida,
        [&](EscritorJson &j, qsizetype i) {
            const std::string texto = pessoaParaJson(chaves.at(i), mapa.value(chaves.at(i))).dump();
            j.valorBruto(texto);
        },
        chaves.size(), tipoPessoas);
    co_await escritaPessoas;
    const auto &listaTitulos = titulos;
    EnderecosSemCredenciais enderecosTitulos(credenciais);
    auto escritaTitulos = zuna::escreverPartes(
        saida,
        [&](EscritorJson &j, qsizetype i) { listaTitulos[std::size_t(i)]->escreverJson(j, &enderecosTitulos); },
        qsizetype(listaTitulos.size()), tipoCatalogo);
    co_await escritaTitulos;
}

namespace {

// The header's text without its time of saving: two headers that differ only
// there describe the same stored set.
QByteArrayView semSavedAt(QByteArrayView cabecalho, QByteArrayView &resto) {
    constexpr QByteArrayView chave = R"("savedAt":")";
    const qsizetype inicio = cabecalho.indexOf(chave);
    if (inicio < 0) {
        resto = {};
        return cabecalho;
    }
    const qsizetype valor = inicio + chave.size();
    const qsizetype fim = cabecalho.indexOf('"', valor);
    resto = fim < 0 ? QByteArrayView() : cabecalho.sliced(fim);
    return cabecalho.first(valor);
}

bool cabecalhosEquivalentes(QByteArrayView a, QByteArrayView b) {
    QByteArrayView restoA, restoB;
    const QByteArrayView inicioA = semSavedAt(a, restoA);
    const QByteArrayView inicioB = semSavedAt(b, restoB);
    return inicioA == inicioB && restoA == restoB;
}

} // namespace

QCoro::Task<> guardarSnapshot(QString conta, SnapshotPtr snapshot, CredenciaisFontes credenciais) {
    try {
        auto abertura = abrirBaseDados();
        std::shared_ptr<BaseDados> bd = co_await abertura;
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        const QList<QPair<QString, QString>> resumos = resumosDasCredenciais(credenciais);
        // Only the parts that changed are written; the database thread alone touches the store.
        auto partes =
            std::make_shared<GravacaoPartes>(GravacaoPartes::Tabela::snapshots, conta, snapshot->fingerprint, agora);
        SaidaPartes::Gravar gravar = [bd, partes, snapshot, resumos](QList<QByteArray> lote, int primeira,
                                                                     bool ultimo) {
            // The last batch knows how many parts there are: the header says so
            // from the same transaction that puts the set in place.
            QByteArray cabecalho;
            if (ultimo) {
                cabecalho = textoCabecalho(*snapshot, resumos, primeira + int(lote.size()));
            }
            return bd->transacao([partes, lote, primeira, ultimo, cabecalho](Ligacao &l) {
                partes->lote(l, lote, primeira);
                if (ultimo) {
                    partes->concluir(l, primeira + int(lote.size()), cabecalho, cabecalhosEquivalentes);
                }
            });
        };
        std::function<QCoro::Task<>(SaidaPartes &)> escrita = [snapshot, credenciais](SaidaPartes &saida) {
            return snapshot->escreverPartes(saida, credenciais);
        };
        auto gravacao = escreverEmLotes(QStringLiteral("snapshot\n") + conta, std::move(gravar), std::move(escrita));
        co_await gravacao;
        // The encoding's many small blocks are gone now: their room goes back.
        auto devolucao = QtConcurrent::run(devolverMemoriaLivre);
        co_await devolucao;
    } catch (...) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: falha a GRAVAR a cache do catálogo — a próxima abertura vai reafinar. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
    }
}

QCoro::Task<SnapshotPtr> lerSnapshot(QString conta, LeituraSnapshot leitura) {
    try {
        auto tarefa = lerSnapshotOuFalhar(conta, std::move(leitura));
        SnapshotPtr s = co_await tarefa;
        co_return s;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER a cache do catálogo — a app vai ressincronizar do zero. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
    }
    co_return SnapshotPtr();
}

void enderecosDoSnapshot(const SnapshotCatalogo &snapshot, const std::function<bool(const QString &)> &visitar) {
    for (const CanalPtr &c : snapshot.canais) {
        if (!visitar(c->url)) {
            return;
        }
    }
    for (const TituloPtr &t : snapshot.titulos) {
        for (const QString &url : t->fontesUrl) {
            if (!visitar(url)) {
                return;
            }
        }
    }
}

namespace {

// Whether any address of the snapshot still holds a credential mark. A large
// catalogue has hundreds of thousands, and this is looked at before the stored
// catalogue is shown: the titles are looked at in parts on the worker pool.
bool algumEnderecoMarcado(const SnapshotCatalogo &snapshot) {
    for (const CanalPtr &c : snapshot.canais) {
        if (temMarcaCredenciais(c->url)) {
            return true;
        }
    }
    const std::vector<TituloPtr> &titulos = snapshot.titulos;
    std::atomic<bool> marcado = false;
    emPartes(titulos.size(), partesPara(titulos.size(), 16384), [&](std::size_t, std::size_t i, std::size_t fim) {
        for (; i < fim && !marcado.load(std::memory_order_relaxed); ++i) {
            for (const QString &url : titulos[i]->fontesUrl) {
                if (temMarcaCredenciais(url)) {
                    marcado.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    });
    return marcado.load();
}

} // namespace

bool snapshotTemCredenciaisAlheias(const SnapshotCatalogo &snapshot, const CredenciaisFontes &atuais) {
    // Addresses stored without credentials: the digests say whether each
    // source still has the credentials they were taken from.
    for (const auto &[idFonte, resumo] : snapshot.credenciaisPorFonte) {
        const CredenciaisFonte *c = atuais.daFonte(idFonte);
        if (!c || resumoCredenciais(*c) != resumo) {
            return true;
        }
    }

    // Addresses stored with credentials in them: the pairs must be current ones.
    QSet<QString> pares;
    for (const CredenciaisFonte &c : atuais.lista()) {
        pares.insert(c.utilizador + u'\n' + c.password);
        pares.insert(QString::fromLatin1(QUrl::toPercentEncoding(c.utilizador)) + u'\n' +
                     QString::fromLatin1(QUrl::toPercentEncoding(c.password)));
    }
    // Every address is looked at for a mark left in it; only the first 200
    // that carry a user name and password are compared with the current pairs.
    if (algumEnderecoMarcado(snapshot)) {
        return true;
    }
    if (pares.isEmpty()) {
        return false;
    }
    static const QRegularExpression credenciaisNoCaminho(QStringLiteral("/(?:live|movie|series|timeshift)/([^/]+)/([^/]+)/"));
    bool alheias = false;
    int vistos = 0;
    enderecosDoSnapshot(snapshot, [&](const QString &url) {
        if (vistos >= 200) {
            return false;
        }
        const QRegularExpressionMatch m = credenciaisNoCaminho.match(url);
        if (!m.hasMatch()) {
            return true;
        }
        if (!pares.contains(m.captured(1) + u'\n' + m.captured(2))) {
            alheias = true;
            return false;
        }
        ++vistos;
        return true;
    });
    return alheias;
}

} // namespace zuna
