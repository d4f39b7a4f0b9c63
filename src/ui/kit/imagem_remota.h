// ImagemRemota: the one component every screen shows network pictures with.
// It shows nothing while loading or after a failure (the placeholder behind it
// shows through) and never an error; a failed load is retried after 1 s and
// 3 s, then the picture waits for the connectivity monitor to say the network
// is back. The picture comes from the process cache of network pictures.
#pragma once

#include "ui/kit/imagens_rede.h"

#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

namespace zuna {

class Q_DECL_EXPORT ImagemRemota : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Empty: no picture and no request.
    Q_PROPERTY(QString url READ url WRITE definirUrl NOTIFY urlMudou)
    // How the picture fills its box.
    Q_PROPERTY(Ajuste ajuste READ ajuste WRITE definirAjuste NOTIFY aspetoMudou)
    Q_PROPERTY(int tempoLimite MEMBER tempoLimiteMs_ NOTIFY aspetoMudou)
    // The width the picture is shown at; < 0: not given (the item's own width counts).
    Q_PROPERTY(qreal largura READ largura WRITE definirLargura NOTIFY aspetoMudou)
    // The decode width in physical pixels; < 0: not given.
    Q_PROPERTY(int larguraCache READ larguraCache WRITE definirLarguraCache NOTIFY aspetoMudou)
    // Drawn at this opacity; < 0: fully opaque.
    Q_PROPERTY(qreal opacidade READ opacidade WRITE definirOpacidade NOTIFY aspetoMudou)
    // Drawn blurred with a Gaussian of this standard deviation, in logical
    // pixels of the box; 0: sharp. The blur runs on a worker over a copy of the
    // decoded picture; nothing shows until it is done.
    Q_PROPERTY(qreal desfoque READ desfoque WRITE definirDesfoque NOTIFY aspetoMudou)
    Q_PROPERTY(bool carregada READ carregada NOTIFY estadoMudou)
    Q_PROPERTY(int tentativa READ tentativa NOTIFY estadoMudou)
    Q_PROPERTY(int repeticoes READ repeticoes NOTIFY estadoMudou)
    Q_PROPERTY(bool registada READ registada NOTIFY estadoMudou)

public:
    enum Ajuste { Cobrir, Conter };
    Q_ENUM(Ajuste)

    // Delays of the two retries (1 s and 3 s); tests shorten them.
    struct Atrasos {
        std::chrono::milliseconds primeira{1000};
        std::chrono::milliseconds segunda{3000};
    };
    static void definirAtrasos(Atrasos atrasos);

    explicit ImagemRemota(QQuickItem *pai = nullptr);
    ~ImagemRemota() override;

    QString url() const { return url_; }
    void definirUrl(const QString &url);
    Ajuste ajuste() const { return ajuste_; }
    void definirAjuste(Ajuste ajuste);
    qreal largura() const { return largura_; }
    void definirLargura(qreal largura);
    int larguraCache() const { return larguraCache_; }
    void definirLarguraCache(int largura);
    qreal opacidade() const { return opacidade_; }
    void definirOpacidade(qreal opacidade);
    qreal desfoque() const { return desfoque_; }
    void definirDesfoque(qreal desfoque);
    // The standard deviation, in the decoded picture's pixels, of the blur now shown (0: sharp).
    double sigmaMostrado() const { return sigmaMostrado_; }
    bool carregada() const { return !imagem_.isNull(); }
    int tentativa() const { return tentativa_; }
    int repeticoes() const { return repeticoes_; }
    bool registada() const { return registada_; }
    // The source the item asks for now (none while the address is empty).
    std::optional<ImagemDeRede> fonte() const;

    // The decode width: `larguraCache` when given; else the shown width (the
    // given `largura`, or the width the layout gives when finite and above 0)
    // times the device-pixel ratio held within 1.5..4.0, rounded half away from
    // zero; none without a width (full-size decode).
    static std::optional<int> larguraDescodificacao(std::optional<int> larguraCache, std::optional<double> largura,
                                                    std::optional<double> larguraDisponivel, double razaoPixeis);

Q_SIGNALS:
    void urlMudou();
    void aspetoMudou();
    void estadoMudou();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &nova, const QRectF &antiga) override;
    void itemChange(ItemChange mudanca, const ItemChangeData &dados) override;
    QSGNode *updatePaintNode(QSGNode *antigo, UpdatePaintNodeData *) override;

private:
    void agendarCarga();
    void carregar();
    void aoFalhar();
    void aoVoltarRede();
    void mostrar(const QImage &imagem);
    static QCoro::Task<> executarCarga(QPointer<ImagemRemota> eu, ImagemDeRede fonte, quint64 pedido);
    void desfocar();
    static QCoro::Task<> executarDesfoque(QPointer<ImagemRemota> eu, QImage imagem, double sigma, quint64 pedido);

    QString url_;
    Ajuste ajuste_ = Cobrir;
    int tempoLimiteMs_ = 6000;
    qreal largura_ = -1;
    int larguraCache_ = -1;
    qreal opacidade_ = -1;
    qreal desfoque_ = 0;

    int tentativa_ = 0;
    int repeticoes_ = 0;
    bool registada_ = false;
    QTimer temporizador_;
    bool cargaAgendada_ = false;
    std::optional<ImagemDeRede> pedida_;
    quint64 pedido_ = 0;
    QImage imagem_;
    // With a blur: the decoded picture the blurred one is made from.
    QImage original_;
    double sigmaMostrado_ = 0;
    quint64 pedidoDesfoque_ = 0;
    bool texturaMudou_ = false;
};

} // namespace zuna
