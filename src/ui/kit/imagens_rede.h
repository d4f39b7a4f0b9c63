// Network pictures: the picture source `ImagemDeRede` and its process-wide
// cache of decoded pictures (capped in bytes and in count, which Qt's own
// cache cannot be), the download behind it, and the process-wide monitor that
// tells waiting pictures when the network is back.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QQmlEngine;
class QTimer;

namespace zuna {

// The longest a picture download may take to reach its server.
inline constexpr std::chrono::milliseconds limiteLigacaoImagem{5000};

// One picture source, and the cache key: equal when the address, the decode
// width and the attempt are equal (the time limit takes no part).
struct Q_DECL_EXPORT ImagemDeRede {
    QString url;
    std::chrono::milliseconds tempoLimite{6000};
    std::optional<int> larguraCache;
    int tentativa = 0;

    bool operator==(const ImagemDeRede &o) const {
        return url == o.url && larguraCache == o.larguraCache && tentativa == o.tentativa;
    }
    // `ImagemDeRede("<url>", larguraCache: <width or null>, tentativa: <n>)`.
    QString texto() const;
};
Q_DECL_EXPORT size_t qHash(const ImagemDeRede &fonte, size_t semente = 0);

// The failure of a reply that is not a picture (a status other than 200, or an empty body).
class Q_DECL_EXPORT ImagemIndisponivel : public std::exception {
public:
    ImagemIndisponivel(int estado, const QString &url);
    const QString &mensagem() const { return mensagem_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// Decoded pictures, least recently used first out, within both limits.
class Q_DECL_EXPORT CacheImagens {
public:
    static constexpr qint64 bytesPredefinidos = 32 * 1024 * 1024;
    static constexpr int imagensPredefinidas = 200;

    // The process's cache (start-up sets its limits).
    static CacheImagens &processo();

    void definirLimites(qint64 maximoBytes, int maximoImagens);
    qint64 maximoBytes() const { return maximoBytes_; }
    int maximoImagens() const { return maximoImagens_; }
    // A hit becomes the most recently used picture.
    std::optional<QImage> obter(const ImagemDeRede &fonte);
    bool contem(const ImagemDeRede &fonte) const { return entradas_.contains(fonte); }
    // A picture larger than the byte limit on its own is not kept.
    void guardar(const ImagemDeRede &fonte, const QImage &imagem);
    void remover(const ImagemDeRede &fonte);
    void limpar();
    qint64 bytes() const { return bytes_; }
    int contagem() const { return static_cast<int>(entradas_.size()); }

private:
    void aparar();

    struct Entrada {
        QImage imagem;
        std::list<ImagemDeRede>::iterator posicao;
    };
    qint64 maximoBytes_ = bytesPredefinidos;
    int maximoImagens_ = imagensPredefinidas;
    qint64 bytes_ = 0;
    std::list<ImagemDeRede> ordem_; // most recent at the back
    QHash<ImagemDeRede, Entrada> entradas_;
};

// The one HTTP client of every picture download.
Q_DECL_EXPORT QNetworkAccessManager &clienteHttpImagens();

// GET through `clienteHttpImagens` within `tempoLimite`: a 200 reply with a body
// is decoded (at `larguraCache` wide, height in proportion, when set); any
// other status or an empty body fails with `ImagemIndisponivel` and drops the
// source's cache entry on a later turn; a time-out or network failure fails
// with that failure. The download must reach its server within
// `limiteLigacaoImagem` and end within `tempoLimite` from the start, however it
// trickles (TempoEsgotado). Reads no cache.
Q_DECL_EXPORT QCoro::Task<QImage> carregarImagemDeRede(ImagemDeRede fonte);

// The picture from the process cache, else loaded and kept there; requests for
// an equal source already on their way share that download.
Q_DECL_EXPORT QCoro::Task<QImage> obterImagemDeRede(ImagemDeRede fonte);
// How many `obterImagemDeRede` calls have not ended yet (shared waits included).
// Each ends within its source's time limit.
Q_DECL_EXPORT int imagensEmCarga();

// The largest picture a network source may be, told by its header before it
// is decoded: a few megabytes of PNG can claim a 60000×60000 picture, which
// takes seconds of work and gigabytes to decode. Posters and backdrops are far
// below either bound (a 4K backdrop is 8.3 megapixels).
inline constexpr qint64 maximoPixeisImagemRede = 40'000'000;
inline constexpr int maximoLadoImagemRede = 16384;
Q_DECL_EXPORT bool tamanhoImagemRedeAceite(const QSize &tamanho);

// A picture whose header claims more than the bounds above.
class Q_DECL_EXPORT ImagemGrandeDemais : public std::runtime_error {
public:
    explicit ImagemGrandeDemais(QSize tamanho);
    QSize tamanho() const { return tamanho_; }

private:
    QSize tamanho_;
};

// The formats a network picture may be in: JPEG, PNG and WebP. Any other
// body (SVG above all, which can draw local files it names) is refused
// before it is decoded; vector pictures come only from the program's own resources.
Q_DECL_EXPORT bool formatoImagemRedePermitido(const QByteArray &formato);

// The address a QML `Image` shows the network picture `url` through: it goes
// through the download, the format check and the cache above, never through
// the engine's own loader (which decodes any format, SVG included).
Q_DECL_EXPORT QString enderecoImagemRedeQml(const QString &url);
// Installs the picture provider `enderecoImagemRedeQml` addresses name; once per engine.
Q_DECL_EXPORT void registarImagensRede(QQmlEngine &motor);

// Fills the cache ahead of time (attempt 0), so the first showing finds it.
Q_DECL_EXPORT void preCarregarImagem(const QString &url, std::optional<int> larguraCache = std::nullopt);

// Whether the account service's host resolves (any address family) within
// `limite`: true when an address came back; false on a lookup failure or the
// time-out. With no host (the service not configured) it cannot tell, and says true.
Q_DECL_EXPORT QCoro::Task<bool> verificarAlcanceServidor(std::optional<QString> host = std::nullopt,
                                                         std::chrono::milliseconds limite = std::chrono::seconds(3));

// True when the process runs the interface's tests that want no picture retries
// (the environment defines ZUNA_TESTE_INTERFACE).
Q_DECL_EXPORT bool emModoTeste();

// Waits with the pictures that used up their retries, probes every 5 s whether
// the network is back and tells every shown picture when it is.
class Q_DECL_EXPORT MonitorLigacaoImagens : public QObject {
    Q_OBJECT
public:
    using Sonda = std::function<QCoro::Task<bool>()>;
    struct Tempos {
        std::chrono::milliseconds intervalo{5000};
        std::chrono::milliseconds espacamentoMinimo{2000};
    };

    static MonitorLigacaoImagens &processo();

    // Tests put their own probe and times here; none: `verificarAlcanceServidor`.
    void definirSonda(Sonda sonda) { sonda_ = std::move(sonda); }
    void definirTempos(Tempos tempos) { tempos_ = tempos; }
    // Back to the first state (tests).
    void repor();

    void aguardar(const QObject *imagem);
    void libertar(const QObject *imagem);
    void pararSeVazio();
    // One probe, unless one runs or the last began less than the minimum spacing ago.
    QCoro::Task<> verificar();

    int aguardam() const { return static_cast<int>(aguardam_.size()); }
    std::optional<bool> ultimoResultado() const { return ultimoResultado_; }
    bool aVerificar() const { return aVerificar_; }
    bool temporizadorAtivo() const;
    int sondagens() const { return sondagens_; }

Q_SIGNALS:
    // A probe succeeded after one that failed.
    void redeVoltou();

private:
    MonitorLigacaoImagens();

    QSet<const QObject *> aguardam_;
    std::optional<bool> ultimoResultado_;
    bool aVerificar_ = false;
    std::optional<std::chrono::steady_clock::time_point> ultimaVerificacao_;
    QTimer *temporizador_ = nullptr;
    Sonda sonda_;
    Tempos tempos_;
    int sondagens_ = 0;
};

} // namespace zuna
