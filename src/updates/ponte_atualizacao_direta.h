// The update framework of the direct channel: a feed on a static file host
// holds a signed manifest naming the newest program image (version, build,
// address, size, SHA-256); the bridge checks it against the running build,
// downloads the image into the data folder, and puts it in place of
// `data/app.so` beside the runner, keeping the image it replaced.
//
// The feed's document, `<feed>/manifesto.json`:
//   {"formato": 1, "manifesto": "<the manifest's JSON text>", "assinatura": "<base64>"}
// where the signature is Ed25519, by the feed's key, over "zuna-atualizacao\n"
// followed by the manifest's text exactly as it stands; the manifest:
//   {"versao": "1.6.0", "build": 10600, "sistema": "linux-x86_64",
//    "url": "app-10600.so", "tamanho": 81234567, "sha256": "<64 hex digits>"}
// `url` is read against the document's own address; http and https only.
#pragma once

#include "updates/atualizador.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zuna {

class ClienteHttpContador;

// What the feed's signed manifest says.
struct ManifestoImagem {
    QString versao;
    qint64 build = 0;
    QUrl url;
    qint64 tamanho = 0;
    QByteArray sha256; // 32 bytes
};

// The system this build's images run on, as manifests name it ("linux-x86_64").
QString sistemaDaImagem();

// Reads the feed's document fetched from `endereco`. Throws
// PonteAutoAtualizacao::PacoteRecusado when the signature does not verify
// with `chave`, or the signed manifest is not one this build can install
// (another system, no address, a size of 0 or above `limiteTamanho`, a
// SHA-256 that is not 64 hex digits).
ManifestoImagem lerManifestoImagem(const QByteArray &documento, const QUrl &endereco, const QByteArray &chave,
                                   qint64 limiteTamanho);

struct OpcoesPonteDireta {
    // The feed folder ("https://host/windows"); empty: no feed.
    QString feed;
    // The feed's Ed25519 public key, the raw 32 bytes.
    QByteArray chave;
    // The program image to replace, and the runner beside its `data` folder.
    QString imagem;
    QString programa;
    // Where downloads wait until they are applied (in the data folder).
    QString pastaTransferencias;
    // The running build; none: the package information's.
    std::optional<QString> numeroBuild;
    // Starts the program again with these arguments once this run ends; false
    // when it cannot. The runner does it for the running program.
    std::function<bool(const QStringList &)> reiniciar;
    // The arguments the program is started again with.
    QStringList argumentos;
    QNetworkAccessManager *gestor = nullptr;
    qint64 limiteTamanho = qint64(1) << 30;
    std::chrono::milliseconds prazoManifesto{15000};
    // No byte of the image for this long ends its download.
    std::chrono::milliseconds prazoSilencio{30000};
    // The new image's first start, with the after-update hook, must end by then.
    std::chrono::milliseconds prazoGancho{60000};
};

// The options of the running program: the feed start-up handed the framework
// ("/windows" under the configured host), the configured key, the image this code was loaded from
// when it sits as `data/app.so` beside the running program, the data folder.
OpcoesPonteDireta opcoesPonteDoSistema(std::function<bool(const QStringList &)> reiniciar,
                                       QStringList argumentos = {});

class ServicoReinicio;

// The restart an installed image asks for: the runner starts the program again
// once this run has ended, so the new image is the one it loads, and this run
// quits. None without the runner's service.
std::function<bool(const QStringList &)> reiniciarPeloAnfitriao(ServicoReinicio *reinicio);

class PonteAutoAtualizacaoDireta final : public PonteAutoAtualizacao {
public:
    explicit PonteAutoAtualizacaoDireta(OpcoesPonteDireta opcoes);
    ~PonteAutoAtualizacaoDireta() override;

    // Whether this program can update itself; set once, when the bridge is made.
    bool disponivel() const override { return motivoIndisponivel_.isEmpty(); }
    const QString &motivoIndisponivel() const { return motivoIndisponivel_; }

    QCoro::Task<bool> verificar() override;
    QCoro::Task<> transferir(std::optional<qint64> tamanho, std::optional<QString> sha256,
                             std::function<bool(int)> progresso) override;
    QCoro::Task<> aplicar() override;

    // The manifest the last `verificar` accepted; the image `transferir` left.
    const std::optional<ManifestoImagem> &manifesto() const { return manifesto_; }
    const QString &transferida() const { return transferida_; }

private:
    QCoro::Task<bool> confirmarNovaImagem();

    OpcoesPonteDireta o_;
    QString motivoIndisponivel_;
    std::unique_ptr<ClienteHttpContador> http_;
    std::optional<ManifestoImagem> manifesto_;
    QString transferida_;
};

} // namespace zuna
