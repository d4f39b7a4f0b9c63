#include "catalogue/partes_json.h"

#include "core/tarefas.h"
#include "net/trabalhador.h"

#include <QHash>
#include <QThreadPool>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace zuna {

qsizetype comprimentoUtf16(std::string_view utf8) {
    // Without branches, so the loop runs many bytes at a time.
    qsizetype n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte of a four-byte sequence stands for a surrogate pair.
        n += qsizetype((b & 0xC0) != 0x80) + qsizetype(b >= 0xF0);
    }
    return n;
}

EscritorPartes::EscritorPartes(DestinoPartes destino, const QString &tipo, qsizetype limite)
    : destino_(std::move(destino)), limite_(limite) {
    prefixo_ = "{\"tipo\":" + json::texto(tipo).dump() + ",\"itens\":[";
    comprimentoPrefixo_ = comprimentoUtf16(prefixo_);
}

EscritorPartes::EscritorPartes(QStringList &partes, const QString &tipo, qsizetype limite)
    : EscritorPartes([&partes](QByteArray parte) { partes.append(QString::fromUtf8(parte)); }, tipo, limite) {}

void EscritorPartes::adicionar(std::string_view item) {
    const qsizetype comprimento = comprimentoUtf16(item);
    if (itens_ > 0 && ocupado_ + (comprimento + 1) + comprimentoPrefixo_ + 2 > limite_) {
        fechar();
    }
    if (itens_ > 0) {
        pendente_.push_back(',');
    }
    pendente_.append(item);
    ++itens_;
    ocupado_ += comprimento + 1;
}

void EscritorPartes::fechar() {
    if (itens_ == 0) {
        return;
    }
    QByteArray texto;
    texto.reserve(qsizetype(prefixo_.size() + pendente_.size() + 2));
    texto.append(prefixo_.data(), qsizetype(prefixo_.size()))
        .append(pendente_.data(), qsizetype(pendente_.size()))
        .append("]}");
    pendente_.clear();
    itens_ = 0;
    ocupado_ = 0;
    destino_(std::move(texto));
}

SaidaPartes::SaidaPartes(Gravar gravar, qsizetype bytesPorLote)
    : gravar_(std::move(gravar)), bytesPorLote_(bytesPorLote) {}

void SaidaPartes::juntar(QByteArray parte) {
    bytes_ += parte.size();
    lote_.append(std::move(parte));
}

DestinoPartes SaidaPartes::destino() {
    return [this](QByteArray parte) { juntar(std::move(parte)); };
}

QCoro::Task<> SaidaPartes::despejar() {
    if (lote_.isEmpty()) {
        co_return;
    }
    const QList<QByteArray> lote = std::exchange(lote_, {});
    const int primeira = std::exchange(enviadas_, enviadas_ + int(lote.size()));
    bytes_ = 0;
    auto gravacao = gravar_(lote, primeira, false);
    co_await gravacao;
}

QCoro::Task<> SaidaPartes::concluir() {
    const QList<QByteArray> lote = std::exchange(lote_, {});
    const int primeira = std::exchange(enviadas_, enviadas_ + int(lote.size()));
    bytes_ = 0;
    auto gravacao = gravar_(lote, primeira, true);
    co_await gravacao;
}

namespace {

// The one thread every save's parts are made on. A save makes its parts a
// batch at a time, and on the global pool each batch went to whichever thread
// was free: every one of those threads' heaps kept room for a batch's parts,
// which the next batch, on another thread, did not reuse.
QThreadPool &fioDasPartes() {
    static QThreadPool *const fio = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *fio;
}

} // namespace

QCoro::Task<> escreverPartes(SaidaPartes &saida, ConversaoItem conversao, qsizetype n, QString tipo) {
    // The items are encoded on a worker, a batch's worth at a time: encoding a
    // whole catalogue is long work that would otherwise hold the interface
    // thread (and everything waiting on it) for many turns. The items are
    // read-only there, and one worker step runs at a time, so the writer and
    // the parts it closed are only ever touched by one thread at once.
    QList<QByteArray> fechadas;
    qsizetype bytesFechadas = 0;
    EscritorPartes escritor(
        [&fechadas, &bytesFechadas](QByteArray parte) {
            bytesFechadas += parte.size();
            fechadas.append(std::move(parte));
        },
        tipo);
    if (n == 0) {
        co_return;
    }
    qsizetype i = 0;
    bool fechado = false;
    while (!fechado) {
        // Stops where the batch fills up, exactly as if the parts were handed
        // on one by one, so the batches are cut at the same places.
        const qsizetype falta = saida.bytesAteCheia();
        auto passo = emTrabalhador(
            [&escritor, &conversao, &i, &fechado, &bytesFechadas, n, falta] {
                // One item's text at a time, in a buffer that keeps its room.
                std::string item;
                while (i < n) {
                    item.clear();
                    EscritorJson json(item);
                    conversao(json, i);
                    escritor.adicionar(item);
                    ++i;
                    if (bytesFechadas >= falta) {
                        return true;
                    }
                }
                escritor.fechar();
                fechado = true;
                return false;
            },
            &fioDasPartes());
        const bool cheia = co_await passo;
        for (QByteArray &parte : fechadas) {
            saida.juntar(std::move(parte));
        }
        fechadas.clear();
        bytesFechadas = 0;
        if (cheia) {
            auto gravacao = saida.despejar();
            co_await gravacao;
        }
    }
}

namespace {

// Ends a turn in the queue of a key: wakes the next store of the key and
// forgets the queue once it is empty.
struct FimDaVez {
    QHash<QString, std::shared_ptr<Conclusao>> &emCurso;
    QString chave;
    std::shared_ptr<Conclusao> esta;
    ~FimDaVez() {
        if (emCurso.value(chave) == esta) {
            emCurso.remove(chave);
        }
        esta->concluir();
    }
};

} // namespace

QCoro::Task<> escreverEmLotes(QString chave, SaidaPartes::Gravar gravar,
                              std::function<QCoro::Task<>(SaidaPartes &)> escrita) {
    // Stores still running, by key: the last one of each key.
    static QHash<QString, std::shared_ptr<Conclusao>> emCurso;
    const std::shared_ptr<Conclusao> anterior = emCurso.value(chave);
    const FimDaVez vez{emCurso, chave, std::make_shared<Conclusao>()};
    emCurso.insert(chave, vez.esta);
    if (anterior) {
        auto espera = Conclusao::aguardar(anterior);
        co_await espera;
    }
    SaidaPartes saida(std::move(gravar));
    auto tarefa = escrita(saida);
    co_await tarefa;
    auto fim = saida.concluir();
    co_await fim;
}

QString parteVazia(const QString &tipo) {
    return QString::fromStdString("{\"tipo\":" + json::texto(tipo).dump() + ",\"itens\":[]}");
}

} // namespace zuna
