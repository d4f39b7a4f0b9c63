// The native services the runner registers for the program image: in-process
// objects looked up by name. A slot may be empty (registered as null).
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zuna {

namespace nomesServicos {
inline constexpr auto bibliotecasVideo = "video.bibliotecas";
inline constexpr auto saidaVideo = "video.saida";
inline constexpr auto informacaoEcras = "ecras";
inline constexpr auto abrirLigacoes = "ligacoes";
inline constexpr auto volumeSistema = "volume";
inline constexpr auto gestaoJanela = "janela";
inline constexpr auto ecraAcordado = "ecra.acordado";
inline constexpr auto reinicio = "reinicio";
} // namespace nomesServicos

class ServicosNativos {
public:
    void registar(const QString &nome, QObject *servico);
    bool registado(const QString &nome) const { return servicos_.contains(nome); }
    // The service under `nome`, cast to the interface the caller expects; null when
    // the slot is missing, empty, or of another kind (a missing handler is ignored).
    // Runner and program image each carry a copy of these interfaces, so the
    // check goes by class name rather than by meta-object address.
    template<typename T>
    T *procurar(const QString &nome) const {
        QObject *servico = servicos_.value(nome);
        if (!servico || !servico->inherits(T::staticMetaObject.className())) {
            return nullptr;
        }
        return static_cast<T *>(servico);
    }
    QStringList nomes() const { return ordem_; }

private:
    QHash<QString, QObject *> servicos_;
    QStringList ordem_;
};

// One display as the window rules need it.
struct InfoEcra {
    QSize tamanho;
    QPoint posicaoVisivel;
    QSize tamanhoVisivel;
    qreal escala = 1.0;
    friend bool operator==(const InfoEcra &, const InfoEcra &) = default;
};

class ServicoEcras : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<InfoEcra> ecras() const = 0;
    virtual InfoEcra ecraPrincipal() const = 0;
};

class ServicoLigacoes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Hands the link to the browser or the application that owns its scheme.
    virtual bool abrir(const QUrl &ligacao) = 0;
};

class ServicoVolume : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual double volume() const = 0; // 0..1
    virtual void definirVolume(double valor) = 0;
Q_SIGNALS:
    void volumeMudou(double valor);
};

// Keeps the display from blanking or locking while video plays. Where the
// desktop offers no such hold, asking does nothing and never fails.
class ServicoEcraAcordado : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Repeated calls with the same value do nothing.
    virtual void manterAcordado(bool ligado) = 0;
    virtual bool acordado() const = 0;
};

// Starts the program again: once this run's event loop has ended and the
// program image has let go of everything, the runner starts itself anew with
// the arguments given (an update puts a new image in place this way).
class ServicoReinicio : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void reiniciarNoFim(const QStringList &argumentos) = 0;
};

// How the main window can show the media engine's picture. The picture itself
// is drawn by the program image's video surface (a Qt Quick item); the runner
// only says whether the window's scene graph draws with OpenGL, which that
// surface needs. Without it the engine decodes without a picture.
class ServicoSaidaVideo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool openGl() const = 0;
};

// The window manager's operations on the main window (logical pixels).
class ServicoJanela : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QRect limites() const = 0;
    virtual void definirLimites(const QRect &limites) = 0;
    virtual void centrar() = 0;
    virtual void definirTamanhoMinimo(const QSize &tamanho) = 0;
    virtual void definirTitulo(const QString &titulo) = 0;
    virtual void mostrar() = 0;
    virtual void focar() = 0;
    virtual void maximizar() = 0;
    virtual void desmaximizar() = 0;
    virtual void restaurar() = 0;
    virtual void definirEcraInteiro(bool ligado) = 0;
    virtual bool maximizada() const = 0;
    virtual bool minimizada() const = 0;
    virtual bool emEcraInteiro() const = 0;
Q_SIGNALS:
    void maximizou();
    void desmaximizou();
    void moveu();
    void redimensionou();
    void entrouEcraInteiro();
    void saiuEcraInteiro();
};

} // namespace zuna
