/*
 * Replaces the program's image in three steps: `verificar` accepts a signed manifest, `transferir`
 * downloads the image it names, and `aplicar` swaps that image in, tries it and asks for a
 * restart. The steps share `manifesto_` and `transferida_`, and each refuses to run without what
 * the one before it left. PacoteRecusado marks content that does not match what was signed or
 * offered, and plain runtime errors mark network, disk and start-up failures. Hashing and swapping
 * the image run on a worker, and the waits for network and new process are awaited.
 */
#include "updates/ponte_atualizacao_direta.h"

#include "net/cliente_http_contador.h"
#include "net/json_externo.h"
#include "net/trabalhador.h"
#include "platform/assinatura_ed25519.h"
#include "platform/atualizador_nativo.h"
#include "platform/configuracao.h"
#include "platform/diagnostico.h"
#include "platform/imagem_programa.h"
#include "platform/informacao_pacote.h"
#include "platform/pastas_app.h"
#include "platform/servicos_nativos.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroProcess>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <dlfcn.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace zuna {

namespace {

using Recusado = PonteAutoAtualizacao::PacoteRecusado;

// Part of the signed bytes, so a signature the same key made over the bare manifest text does not
// verify here. Whoever signs must use exactly these bytes, the newline included.
constexpr auto prefixoAssinado = "zuna-atualizacao\n";
// Far above any manifest; a larger document is not one.
constexpr qint64 limiteDocumento = 64 * 1024;

QString texto(const nlohmann::ordered_json &objeto, const char *chave) {
    const auto p = objeto.find(chave);
    if (p == objeto.end() || !p->is_string()) {
        throw Recusado(std::string("manifesto sem ") + chave);
    }
    return QString::fromStdString(p->get<std::string>());
}

qint64 inteiro(const nlohmann::ordered_json &objeto, const char *chave) {
    const auto p = objeto.find(chave);
    if (p == objeto.end() || !(p->is_number_integer() || p->is_number_unsigned())) {
        throw Recusado(std::string("manifesto sem ") + chave + " inteiro");
    }
    // Checked before the signed read below: 9223372036854775808 is one past the largest qint64 and
    // would come out negative.
    if (p->is_number_unsigned() && p->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        throw Recusado(std::string(chave) + " fora do alcance");
    }
    return p->get<qint64>();
}

// `documento` as a JSON object, or refused as not one ("`oQue` não é JSON").
nlohmann::ordered_json objetoDe(const QByteArray &documento, const char *oQue) {
    // Declared outside the `try` so it outlives it. The parser's own exception is replaced by a
    // refusal, so callers see one type for every malformed document.
    nlohmann::ordered_json j;
    try {
        j = lerJsonExterno(documento.toStdString());
    } catch (const std::exception &) {
        throw Recusado(std::string(oQue) + " não é JSON");
    }
    if (!j.is_object()) {
        throw Recusado(std::string(oQue) + " não é um objeto");
    }
    return j;
}

// The SHA-256 of a file, read whole; empty when it cannot be read.
QByteArray resumoDoFicheiro(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Reads from the open file to its end. The empty result of a failure cannot pass for a digest,
    // which has 32 bytes, so comparing it with an expected one fails.
    if (!h.addData(&f)) {
        return {};
    }
    return h.result();
}

// Which file a name holds (device and inode); none when there is none.
std::optional<std::pair<quint64, quint64>> identidadeDoFicheiro(const QString &caminho) {
    // The name alone cannot tell whether a file was replaced. Another file renamed over it has a
    // different inode, and that is the change `aplicar` looks for.
    struct stat s {};
    if (::stat(QFile::encodeName(caminho).constData(), &s) != 0) {
        return std::nullopt;
    }
    return std::pair<quint64, quint64>(s.st_dev, s.st_ino);
}

// Downloads of earlier runs (whole or cut) never pile up in the data folder.
void limparTransferencias(const QString &pasta) {
    QDir d(pasta);
    // A pattern must match the whole name, so `app-*.so` does not cover `app-10600.so.parte` and
    // the cut downloads need their own.
    const QStringList restos = d.entryList({QStringLiteral("app-*.so"), QStringLiteral("app-*.so.parte")}, QDir::Files);
    for (const QString &f : restos) {
        d.remove(f);
    }
}

// The image this code was loaded from, when it sits as data/app.so beside
// the running program; empty otherwise (a test program, an odd layout).
QString imagemCarregada(const QString &programa) {
    Dl_info info{};
    // Looks up the shared object that holds this very function, so the answer is the file really
    // loaded and not one guessed from the program's folder.
    if (::dladdr(reinterpret_cast<void *>(&imagemCarregada), &info) == 0 || !info.dli_fname) {
        return {};
    }
    const QFileInfo imagem(QFile::decodeName(info.dli_fname));
    const QString canonica = imagem.canonicalFilePath();
    if (canonica.isEmpty() || QFileInfo(canonica).fileName() != QLatin1String("app.so")) {
        return {};
    }
    const QDir data = QFileInfo(canonica).dir();
    if (data.dirName() != QLatin1String("data")) {
        return {};
    }
    const QString pastaPrograma = QFileInfo(QFileInfo(programa).canonicalFilePath()).absolutePath();
    // Both sides have their symbolic links resolved before they are compared. With the image at
    // /opt/x/data/app.so the left side is /opt/x, so the program must lie directly in /opt/x.
    if (QDir::cleanPath(data.absoluteFilePath(QStringLiteral(".."))) != pastaPrograma) {
        return {};
    }
    return canonica;
}

} // namespace

QString sistemaDaImagem() {
    // The architecture is the one Qt was built for, not the machine's: a 32-bit build on a 64-bit
    // system still asks for 32-bit images.
    return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::buildCpuArchitecture();
}

ManifestoImagem lerManifestoImagem(const QByteArray &documento, const QUrl &endereco, const QByteArray &chave,
                                   qint64 limiteTamanho) {
    const nlohmann::ordered_json envelope = objetoDe(documento, "o documento do feed");
    if (inteiro(envelope, "formato") != 1) {
        throw Recusado("formato de manifesto desconhecido");
    }
    // The manifest travels as a string inside the envelope, so its text comes out exactly as it
    // was signed. Parsing it and writing it again before the check could change spacing or key
    // order and break the signature.
    const QByteArray manifesto = texto(envelope, "manifesto").toUtf8();
    // Strict decoding: one stray character in the base64 leaves no signature at all, and the test
    // below refuses it.
    const auto assinatura =
        QByteArray::fromBase64Encoding(texto(envelope, "assinatura").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!assinatura || !assinaturaEd25519Valida(chave, QByteArray(prefixoAssinado) + manifesto, *assinatura)) {
        throw Recusado("a assinatura do manifesto não confere");
    }
    // Signed by the feed's key: from here on only its sense is checked.
    const nlohmann::ordered_json m = objetoDe(manifesto, "o manifesto");
    ManifestoImagem r;
    r.versao = texto(m, "versao");
    r.build = inteiro(m, "build");
    if (texto(m, "sistema") != sistemaDaImagem()) {
        throw Recusado("imagem de outro sistema");
    }
    r.url = endereco.resolved(QUrl(texto(m, "url"), QUrl::StrictMode));
    const QString esquema = r.url.scheme().toLower();
    if (!r.url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        throw Recusado("endereço da imagem que não é http nem https");
    }
    r.tamanho = inteiro(m, "tamanho");
    // `transferir` relies on this range: it divides by the size to get a percentage, and uses the
    // size as the ceiling for what it writes to disk.
    if (r.tamanho <= 0 || r.tamanho > limiteTamanho) {
        throw Recusado("tamanho da imagem fora do limite");
    }
    const QString resumo = texto(m, "sha256");
    // The shape is tested first because fromHex skips characters that are not hex digits, and
    // would turn a damaged digest into a shorter one without complaint.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex.match(resumo).hasMatch()) {
        throw Recusado("sha256 que não é um resumo");
    }
    r.sha256 = QByteArray::fromHex(resumo.toLatin1());
    return r;
}

OpcoesPonteDireta opcoesPonteDoSistema(std::function<bool(const QStringList &)> reiniciar, QStringList argumentos) {
    OpcoesPonteDireta o;
    // The feed start-up handed the framework.
    o.feed = AtualizadorNativo::feed();
    // Decoding here reports no error; a key that comes out with the wrong length is caught by the
    // size test in the bridge's constructor.
    o.chave = QByteArray::fromBase64(valorConfiguracao(Configuracao::atualizacaoChave).trimmed().toLatin1());
    o.programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    o.imagem = imagemCarregada(o.programa);
    o.pastaTransferencias = pastaDados() + QStringLiteral("/atualizacoes");
    o.reiniciar = std::move(reiniciar);
    o.argumentos = std::move(argumentos);
    return o;
}

// `o_` is declared before `http_` and so initialised first, which is why `http_` reads the manager
// from `o_` and not from the moved `opcoes`. The first condition that fails gives the reason, and
// when all pass `motivoImagemFixa` decides: an empty text from it means the bridge is available.
PonteAutoAtualizacaoDireta::PonteAutoAtualizacaoDireta(OpcoesPonteDireta opcoes)
    : o_(std::move(opcoes)), http_(std::make_unique<ClienteHttpContador>(o_.gestor)) {
    if (o_.feed.isEmpty()) {
        motivoIndisponivel_ = QStringLiteral("sem feed de atualizações configurado");
    } else if (o_.chave.size() != tamanhoChaveEd25519) {
        motivoIndisponivel_ = QStringLiteral("sem chave do feed de atualizações");
    } else if (!o_.reiniciar) {
        motivoIndisponivel_ = QStringLiteral("sem quem reinicie o programa");
    } else if (o_.programa.isEmpty() || !QFileInfo(o_.programa).isExecutable()) {
        motivoIndisponivel_ = QStringLiteral("sem o programa que arranca a imagem");
    } else {
        motivoIndisponivel_ = motivoImagemFixa(o_.imagem);
    }
    if (!motivoIndisponivel_.isEmpty()) {
        qCInfo(zunaDiagnostico, "DiduZivo: atualização automática indisponível (%s)",
               qPrintable(motivoIndisponivel_));
    }
}

PonteAutoAtualizacaoDireta::~PonteAutoAtualizacaoDireta() = default;

QCoro::Task<bool> PonteAutoAtualizacaoDireta::verificar() {
    if (!disponivel()) {
        throw std::runtime_error(motivoIndisponivel_.toStdString());
    }
    // Dropped before anything can fail and set again only after every check, so a failed check, a
    // 404 or an older build leaves nothing for `transferir` to use.
    manifesto_.reset();
    PedidoHttp pedido;
    pedido.url = QUrl(o_.feed + QStringLiteral("/manifesto.json"), QUrl::StrictMode);
    pedido.prazo = o_.prazoManifesto;
    pedido.limiteCorpo = limiteDocumento;
    pedido.contarAtividade = false;
    // Nothing but the address travels, and the signature vouches for the rest.
    pedido.redirecoes = Redirecoes::qualquerServidor;
    // Copied because the request is moved away on the next line. It is the base for a relative
    // image address when the reply carries no valid address.
    const QUrl endereco = pedido.url;
    auto envio = http_->enviar(std::move(pedido));
    const RespostaHttp resposta = co_await std::move(envio);
    if (resposta.estado == 404) {
        // A feed without a manifest holds no version.
        co_return false;
    }
    if (resposta.estado != 200) {
        throw std::runtime_error("o feed de atualizações respondeu " + std::to_string(resposta.estado));
    }
    const ManifestoImagem m = lerManifestoImagem(resposta.corpo, resposta.url.isValid() ? resposta.url : endereco,
                                                 o_.chave, o_.limiteTamanho);
    bool numerico = false;
    // An unreadable number converts to 0, and nearly any manifest would then look newer; the flag
    // tells that case from a real 0.
    const qint64 atual = o_.numeroBuild.value_or(InformacaoPacote::atual().numeroBuild).toLongLong(&numerico);
    if (!numerico) {
        throw std::runtime_error("número de build ilegível");
    }
    // Never back to an older build: an old signed manifest served again is no update.
    if (m.build <= atual) {
        co_return false;
    }
    manifesto_ = m;
    co_return true;
}

QCoro::Task<> PonteAutoAtualizacaoDireta::transferir(std::optional<qint64> tamanho, std::optional<QString> sha256,
                                                     std::function<bool(int)> progresso) {
    if (!manifesto_) {
        throw std::runtime_error("sem manifesto verificado");
    }
    // A copy, because this coroutine suspends during the download and a new `verificar` could
    // reset the member meanwhile.
    const ManifestoImagem m = *manifesto_;
    // The offer and the feed describe one image, or nothing is installed.
    if ((tamanho && *tamanho != m.tamanho) ||
        (sha256 && QByteArray::fromHex(sha256->trimmed().toLatin1()) != m.sha256)) {
        throw Recusado("a imagem do feed não é a da oferta");
    }
    // Forgotten before the old files are deleted, so the path does not outlive its file. If this
    // download fails or is stopped, `aplicar` finds it empty and refuses.
    transferida_.clear();
    if (!criarPastaPrivada(o_.pastaTransferencias)) {
        throw std::runtime_error("sem pasta para a transferência");
    }
    limparTransferencias(o_.pastaTransferencias);
    const QString destino = o_.pastaTransferencias + QStringLiteral("/app-%1.so").arg(m.build);
    const QString parte = destino + QStringLiteral(".parte");
    QFile ficheiro(parte);
    if (!ficheiro.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("não foi possível escrever a transferência");
    }
    // Removes the partial file on every way out, whether an exception or a stop by the follower,
    // until `ficar` is set. Declared after `ficheiro`, it is destroyed first, while the file
    // object still exists.
    struct Apagar {
        QFile &f;
        bool ficar = false;
        ~Apagar() {
            if (!ficar) {
                f.remove();
            }
        }
    } apagar{ficheiro};

    PedidoHttp pedido;
    pedido.url = m.url;
    pedido.prazoAbrir = o_.prazoManifesto;
    pedido.prazoResposta = o_.prazoManifesto;
    pedido.contarAtividade = false;
    pedido.redirecoes = Redirecoes::qualquerServidor;
    auto abertura = http_->abrir(std::move(pedido));
    std::unique_ptr<FluxoHttp> fluxo = co_await std::move(abertura);
    if (fluxo->estado() != 200) {
        throw std::runtime_error("a imagem respondeu " + std::to_string(fluxo->estado()));
    }
    QNetworkReply *r = fluxo->resposta();
    QCryptographicHash resumo(QCryptographicHash::Sha256);
    qint64 recebidos = 0;
    // Starts at -1 so that 0 % is reported too. Later blocks report only when the whole number
    // changes: for 81234567 bytes, a first block of 1048576 gives 1, and a small one after it that
    // still gives 1 stays quiet.
    int ultima = -1;
    for (;;) {
        const QByteArray bloco = r->read(1 << 20);
        if (!bloco.isEmpty()) {
            recebidos += bloco.size();
            // Tested before the write, so the file on disk does not grow past the signed size
            // however much the server sends.
            if (recebidos > m.tamanho) {
                throw Recusado("a imagem é maior do que o manifesto diz");
            }
            if (ficheiro.write(bloco) != bloco.size()) {
                throw std::runtime_error("não foi possível escrever a transferência");
            }
            resumo.addData(bloco);
            const int percentagem = static_cast<int>(recebidos * 100 / m.tamanho);
            if (percentagem != ultima) {
                ultima = percentagem;
                if (progresso && !progresso(percentagem)) {
                    co_return; // stopped by whoever follows it
                }
            }
            continue;
        }
        // Reached only when the read gave nothing, so data still buffered in a finished reply is
        // taken before the loop ends.
        if (r->isFinished()) {
            break;
        }
        const bool chegou = co_await qCoro(r).waitForReadyRead(o_.prazoSilencio);
        // The wait can end without a signal although the reply has just finished or has bytes
        // waiting; only real silence counts as a stall, and otherwise the loop reads again.
        if (!chegou && !r->isFinished() && r->bytesAvailable() == 0) {
            throw std::runtime_error("a transferência parou");
        }
    }
    // Asked before the size and digest, so a broken connection is reported as a network failure
    // and not as a refused image.
    if (const auto falha = fluxo->falha()) {
        throw std::runtime_error(falha->texto().toStdString());
    }
    if (recebidos != m.tamanho || resumo.result() != m.sha256) {
        throw Recusado("a imagem transferida não é a do manifesto");
    }
    // flush hands Qt's buffer to the system and fsync asks the system to put it on disk; both come
    // before the rename, so the final name is given only to a fully written file.
    if (!ficheiro.flush() || ::fsync(ficheiro.handle()) != 0) {
        throw std::runtime_error("não foi possível gravar a transferência");
    }
    ficheiro.close();
    // QFile::rename does not overwrite, so a file already under the final name must go first.
    QFile::remove(destino);
    if (!QFile::rename(parte, destino)) {
        throw std::runtime_error("não foi possível guardar a transferência");
    }
    apagar.ficar = true;
    transferida_ = destino;
}

QCoro::Task<bool> PonteAutoAtualizacaoDireta::confirmarNovaImagem() {
    // The new image's first start: the runner loads it, and the image ends at
    // once with 0 on the after-update hook. A runner that cannot load it ends
    // with another status.
    QProcess processo;
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.setProgram(o_.programa);
    processo.setArguments({QStringLiteral("--zuna-atualizado")});
    processo.start();
    auto inicio = qCoro(processo).waitForStarted(o_.prazoGancho);
    if (!co_await std::move(inicio)) {
        co_return false;
    }
    auto fim = qCoro(processo).waitForFinished(o_.prazoGancho);
    // A start that outlasts `prazoGancho` is killed, then waited for up to a second so the process
    // is gone before its QProcess is destroyed. This last wait blocks the thread.
    if (!co_await std::move(fim)) {
        processo.kill();
        processo.waitForFinished(1000);
        co_return false;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        qCInfo(zunaDiagnostico, "DiduZivo: o primeiro arranque da imagem nova acabou mal (%s, %d)",
               processo.exitStatus() == QProcess::NormalExit ? "estado" : "rebentou", processo.exitCode());
        co_return false;
    }
    co_return true;
}

QCoro::Task<> PonteAutoAtualizacaoDireta::aplicar() {
    if (!manifesto_ || transferida_.isEmpty()) {
        throw std::runtime_error("sem transferência para aplicar");
    }
    // The worker gets copies and does not touch the bridge's members from its own thread.
    const QString origem = transferida_;
    const QByteArray esperado = manifesto_->sha256;
    const CaminhosImagem caminhos = CaminhosImagem::de(o_.imagem);
    // Checked again as it goes in: the data folder is not the feed's.
    auto troca = emTrabalhador([origem, esperado, caminhos] {
        if (resumoDoFicheiro(origem) != esperado) {
            throw Recusado("a transferência mudou depois de verificada");
        }
        trocarImagem(origem, caminhos);
        // Taken straight after the swap and before the new image is first started, so it
        // identifies the file put there and not one the runner may have restored since.
        return identidadeDoFicheiro(caminhos.imagem);
    });
    const auto posta = co_await std::move(troca);

    auto confirmacao = confirmarNovaImagem();
    const bool terminouBem = co_await std::move(confirmacao);
    // A runner that could not load the new image went back to the previous
    // one by itself: the image in place must still be the one put there.
    // (Apart from the await: GCC 12 drops the right side of a `&&` that
    // follows a co_await.)
    const bool mesmaImagem = identidadeDoFicheiro(caminhos.imagem) == posta;
    if (terminouBem && !mesmaImagem) {
        qCInfo(zunaDiagnostico, "DiduZivo: o programa voltou sozinho à imagem anterior");
    }
    // A clean exit is not enough: if the runner put the old image back and that one exited with 0,
    // only the changed identity shows it. Either way the download is discarded, and another try
    // needs a new `transferir`.
    if (!terminouBem || !mesmaImagem) {
        reporImagemAnterior(caminhos);
        QFile::remove(origem);
        transferida_.clear();
        throw std::runtime_error("a imagem nova não arrancou; voltou a anterior");
    }
    // Cleared before the restart is asked for, so when that fails and this throws, a second
    // `aplicar` does not swap the same image again.
    QFile::remove(origem);
    transferida_.clear();
    qCInfo(zunaDiagnostico, "DiduZivo: imagem %s posta no lugar; a reiniciar", qPrintable(manifesto_->versao));
    if (!o_.reiniciar(o_.argumentos)) {
        // In place all the same: the next start runs it.
        throw std::runtime_error("não foi possível reiniciar o programa");
    }
}

std::function<bool(const QStringList &)> reiniciarPeloAnfitriao(ServicoReinicio *reinicio) {
    if (!reinicio) {
        // The bridge's constructor takes an empty function as nobody to restart the program, and
        // reports itself unavailable.
        return {};
    }
    // QPointer turns null when the service is destroyed, which may happen between making this
    // function and calling it; the call then answers false and `aplicar` throws.
    return [servico = QPointer<ServicoReinicio>(reinicio)](const QStringList &argumentos) {
        if (!servico) {
            return false;
        }
        servico->reiniciarNoFim(argumentos);
        // Only asks the event loop to end, so the function still returns true to `aplicar`. The
        // restart is registered first, since it takes effect when this run ends.
        QCoreApplication::quit();
        return true;
    };
}

} // namespace zuna
