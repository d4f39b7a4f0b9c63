/*
 * Draws a picture from the network in a Qt Quick item, decoded near the size it is shown at,
 * blurred on request and asked for again after failures. Changes of address, width or window go
 * through agendarCarga to one queued carregar; executarCarga then awaits the picture and ends in
 * mostrar or aoFalhar. imagem_ is what gets drawn, while original_ holds the sharp picture only as
 * long as a blur is wanted, for desfocar to work from. The counters pedido_ and pedidoDesfoque_
 * number the fetches and the blurs, so that a late answer is recognised and dropped.
 */
#include "ui/kit/imagem_remota.h"

#include "core/tarefas.h"
#include "ui/kit/desfoque.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace zuna {

namespace {
ImagemRemota::Atrasos &atrasos() {
    static ImagemRemota::Atrasos a;
    return a;
}
} // namespace

void ImagemRemota::definirAtrasos(Atrasos novos) {
    atrasos() = novos;
}

ImagemRemota::ImagemRemota(QQuickItem *pai) : QQuickItem(pai) {
    setFlag(ItemHasContents, true);
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &ImagemRemota::carregar);
}

// aoFalhar hands the monitor this raw pointer, so it is withdrawn here. Fetches and blurs still
// running need no stopping: they hold a QPointer and check it when they resume.
ImagemRemota::~ImagemRemota() {
    temporizador_.stop();
    MonitorLigacaoImagens::processo().libertar(this);
}

// An explicit cache width wins and is not scaled; otherwise the set width, then a finite positive
// available width, is multiplied by the pixel ratio held within 1.5 to 4. A width of 200 gives 300
// at ratio 1 and 600 at ratio 3. With no width at all there is no decode width.
std::optional<int> ImagemRemota::larguraDescodificacao(std::optional<int> larguraCache, std::optional<double> largura,
                                                       std::optional<double> larguraDisponivel, double razaoPixeis) {
    if (larguraCache) {
        return larguraCache;
    }
    std::optional<double> w = largura;
    if (!w && larguraDisponivel && std::isfinite(*larguraDisponivel) && *larguraDisponivel > 0) {
        w = larguraDisponivel;
    }
    if (!w) {
        return std::nullopt;
    }
    const double d = std::clamp(razaoPixeis, 1.5, 4.0);
    return static_cast<int>(std::round(*w * d));
}

std::optional<ImagemDeRede> ImagemRemota::fonte() const {
    if (url_.isEmpty()) {
        return std::nullopt;
    }
    const double razao = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Negative larguraCache_ and largura_ mean not set, and an item without a width yet offers
    // none.
    const std::optional<int> decodificacao = larguraDescodificacao(
        larguraCache_ >= 0 ? std::optional<int>(larguraCache_) : std::nullopt,
        largura_ >= 0 ? std::optional<double>(largura_) : std::nullopt,
        width() > 0 ? std::optional<double>(width()) : std::nullopt, razao);
    return ImagemDeRede{url_, std::chrono::milliseconds(tempoLimiteMs_), decodificacao, tentativa_};
}

void ImagemRemota::definirUrl(const QString &url) {
    if (url == url_) {
        return;
    }
    url_ = url;
    // A new address starts afresh: no retry pending, none used.
    temporizador_.stop();
    repeticoes_ = 0;
    // Leaves the waiting list, or the network's return would retry on behalf of the previous
    // address. The previous picture stays on show until the queued load replaces or clears it.
    if (registada_) {
        registada_ = false;
        MonitorLigacaoImagens::processo().libertar(this);
    }
    Q_EMIT urlMudou();
    Q_EMIT estadoMudou();
    agendarCarga();
}

void ImagemRemota::definirAjuste(Ajuste ajuste) {
    if (ajuste != ajuste_) {
        ajuste_ = ajuste;
        Q_EMIT aspetoMudou();
        // The fit decides the scale that sigma is computed from, so a blurred picture may need
        // another blur; a sharp one only needs redrawing.
        desfocar();
        update();
    }
}

void ImagemRemota::definirLargura(qreal largura) {
    if (!qFuzzyCompare(largura, largura_)) {
        largura_ = largura;
        Q_EMIT aspetoMudou();
        agendarCarga();
    }
}

void ImagemRemota::definirLarguraCache(int largura) {
    if (largura != larguraCache_) {
        larguraCache_ = largura;
        Q_EMIT aspetoMudou();
        agendarCarga();
    }
}

void ImagemRemota::definirOpacidade(qreal opacidade) {
    if (!qFuzzyCompare(opacidade, opacidade_)) {
        opacidade_ = opacidade;
        Q_EMIT aspetoMudou();
        update();
    }
}

void ImagemRemota::definirDesfoque(qreal desfoque) {
    // qFuzzyCompare is relative, so against 0, the value for no blur, it would match only 0
    // itself; adding 1 to both sides gives it a usable tolerance.
    if (qFuzzyCompare(desfoque + 1, desfoque_ + 1)) {
        return;
    }
    const bool antes = desfoque_ > 0;
    desfoque_ = desfoque;
    Q_EMIT aspetoMudou();
    if (antes != (desfoque_ > 0)) {
        // From sharp to blurred or back: the decoded picture is shown again the other way.
        const QImage decodificada = antes ? original_ : imagem_;
        if (!decodificada.isNull()) {
            mostrar(decodificada);
        }
    } else {
        desfocar();
    }
}

void ImagemRemota::componentComplete() {
    QQuickItem::componentComplete();
    // Every shown picture listens from its first showing until it is removed.
    connect(&MonitorLigacaoImagens::processo(), &MonitorLigacaoImagens::redeVoltou, this,
            &ImagemRemota::aoVoltarRede);
    agendarCarga();
}

void ImagemRemota::geometryChange(const QRectF &nova, const QRectF &antiga) {
    QQuickItem::geometryChange(nova, antiga);
    // The item's own width counts only when neither width was set explicitly.
    if (nova.width() != antiga.width() && larguraCache_ < 0 && largura_ < 0) {
        agendarCarga();
    }
    // The blur is measured in the box's pixels: another box may want another one.
    desfocar();
    update();
}

void ImagemRemota::itemChange(ItemChange mudanca, const ItemChangeData &dados) {
    QQuickItem::itemChange(mudanca, dados);
    if (mudanca == ItemDevicePixelRatioHasChanged || mudanca == ItemSceneChange) {
        agendarCarga();
    }
}

void ImagemRemota::agendarCarga() {
    // Properties set during creation ask for nothing; componentComplete makes the first request
    // once they are all in place.
    if (!isComponentComplete() || cargaAgendada_) {
        return;
    }
    // Several changes in one turn (address, width, window) make one request.
    cargaAgendada_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            cargaAgendada_ = false;
            carregar();
        },
        Qt::QueuedConnection);
}

void ImagemRemota::carregar() {
    const std::optional<ImagemDeRede> f = fonte();
    if (!f) {
        pedida_.reset();
        // Raising the number makes a fetch still under way stale, so it cannot bring a picture
        // back after the address was emptied.
        ++pedido_;
        mostrar(QImage());
        return;
    }
    if (pedida_ && *pedida_ == *f) {
        return;
    }
    pedida_ = f;
    iniciarTarefa(executarCarga(QPointer<ImagemRemota>(this), *f, ++pedido_));
}

QCoro::Task<> ImagemRemota::executarCarga(QPointer<ImagemRemota> eu, ImagemDeRede fonte, quint64 pedido) {
    QImage imagem;
    bool falhou = false;
    try {
        auto tarefa = obterImagemDeRede(std::move(fonte));
        imagem = co_await tarefa;
    } catch (...) {
        falhou = true;
    }
    // A newer request, or the item's removal, makes this answer moot.
    if (!eu || eu->pedido_ != pedido) {
        co_return;
    }
    if (falhou) {
        eu->aoFalhar();
    } else {
        eu->mostrar(imagem);
    }
}

// The first failure waits `primeira`, the second `segunda`, and the third registers with the
// monitor until the network returns. In test mode the item just stays blank.
void ImagemRemota::aoFalhar() {
    mostrar(QImage());
    if (emModoTeste()) {
        return;
    }
    iniciarTarefa(MonitorLigacaoImagens::processo().verificar());
    if (repeticoes_ < 2) {
        const std::chrono::milliseconds atraso = repeticoes_ == 0 ? atrasos().primeira : atrasos().segunda;
        ++repeticoes_;
        // The attempt number is part of the request fonte builds, and carregar skips a request
        // equal to the last one.
        ++tentativa_;
        temporizador_.stop();
        temporizador_.start(atraso);
        Q_EMIT estadoMudou();
        return;
    }
    if (!registada_) {
        registada_ = true;
        MonitorLigacaoImagens::processo().aguardar(this);
        Q_EMIT estadoMudou();
    }
}

void ImagemRemota::aoVoltarRede() {
    // Every completed item hears this signal, but only those that used up their retries act on it;
    // they get two new ones.
    if (!registada_) {
        return;
    }
    registada_ = false;
    repeticoes_ = 0;
    ++tentativa_;
    MonitorLigacaoImagens::processo().libertar(this);
    Q_EMIT estadoMudou();
    carregar();
}

void ImagemRemota::mostrar(const QImage &imagem) {
    const bool mudou = !(imagem.isNull() && imagem_.isNull());
    // A blurred picture shows nothing until its blur is done: never the sharp one.
    const bool desfocada = desfoque_ > 0 && !imagem.isNull();
    original_ = desfocada ? imagem : QImage();
    imagem_ = desfocada ? QImage() : imagem;
    // A sigma of 0 marks that no blur is shown, so desfocar below cannot keep an old one, and the
    // raised number discards a blur of the previous picture.
    sigmaMostrado_ = 0;
    ++pedidoDesfoque_;
    texturaMudou_ = true;
    // A failed or empty picture is a box of zero size.
    setImplicitSize(imagem.isNull() ? 0 : imagem.width(), imagem.isNull() ? 0 : imagem.height());
    update();
    if (mudou) {
        Q_EMIT estadoMudou();
    }
    desfocar();
}

void ImagemRemota::desfocar() {
    if (original_.isNull() || desfoque_ <= 0 || width() <= 0 || height() <= 0) {
        return;
    }
    // Logical pixels of the box per pixel of the picture, as the picture is fitted.
    const double escalaX = width() / original_.width();
    const double escalaY = height() / original_.height();
    // A 600 by 300 picture in a 300 by 200 box has scales 0.5 and 0.667. Cobrir takes 0.667, so a
    // blur of 15 becomes sigma 22.5; the other fit takes 0.5 and gives 30.
    const double escala = ajuste_ == Cobrir ? std::max(escalaX, escalaY) : std::min(escalaX, escalaY);
    const double sigma = desfoque_ / escala;
    // Made for a box close to this one: kept.
    if (!imagem_.isNull() && sigmaMostrado_ > 0 && std::abs(sigma - sigmaMostrado_) <= 0.2 * sigmaMostrado_) {
        return;
    }
    iniciarTarefa(executarDesfoque(QPointer<ImagemRemota>(this), original_, sigma, ++pedidoDesfoque_));
}

QCoro::Task<> ImagemRemota::executarDesfoque(QPointer<ImagemRemota> eu, QImage imagem, double sigma,
                                             quint64 pedido) {
    // The worker reads its own copy of the picture (a QImage is shared until
    // written, and nothing writes this one) and hands back a new one.
    QFuture<QImage> futuro = QtConcurrent::run([imagem = std::move(imagem), sigma] {
        return desfocarGaussiano(imagem, sigma);
    });
    auto tarefa = resultadoMovido(std::move(futuro));
    QImage desfocada = co_await std::move(tarefa);
    if (!eu || eu->pedidoDesfoque_ != pedido) {
        co_return;
    }
    // Only the first blur turns an empty item into a shown one; later ones replace a picture
    // already on show, so the state does not change.
    const bool primeira = eu->imagem_.isNull();
    eu->imagem_ = std::move(desfocada);
    eu->sigmaMostrado_ = sigma;
    eu->texturaMudou_ = true;
    eu->update();
    if (primeira) {
        Q_EMIT eu->estadoMudou();
    }
}

QSGNode *ImagemRemota::updatePaintNode(QSGNode *antigo, UpdatePaintNodeData *) {
    if (imagem_.isNull() || width() <= 0 || height() <= 0) {
        delete antigo;
        return nullptr;
    }
    auto *opacidade = static_cast<QSGOpacityNode *>(antigo);
    QSGImageNode *no = nullptr;
    if (!opacidade) {
        opacidade = new QSGOpacityNode;
        no = window()->createImageNode();
        no->setOwnsTexture(true);
        opacidade->appendChildNode(no);
        // A new node has no texture, so one is made even if the picture is the same, as when the
        // box was empty for a while.
        texturaMudou_ = true;
    } else {
        no = static_cast<QSGImageNode *>(opacidade->firstChild());
    }
    if (texturaMudou_) {
        no->setTexture(window()->createTextureFromImage(imagem_));
        texturaMudou_ = false;
    }
    // A negative opacity means not set and draws fully opaque.
    opacidade->setOpacity(opacidade_ >= 0 ? std::clamp(opacidade_, 0.0, 1.0) : 1.0);
    no->setFiltering(QSGTexture::Linear);
    const QSizeF caixa = size();
    const QSizeF natural = imagem_.size();
    if (ajuste_ == Cobrir) {
        // Centred, the part of the picture that covers the box.
        const double escala = std::max(caixa.width() / natural.width(), caixa.height() / natural.height());
        const QSizeF visivel(caixa.width() / escala, caixa.height() / escala);
        no->setSourceRect(QRectF(QPointF((natural.width() - visivel.width()) / 2,
                                         (natural.height() - visivel.height()) / 2),
                                 visivel));
        no->setRect(QRectF(QPointF(0, 0), caixa));
    } else {
        // The same picture fitted whole has scale 0.5 and is drawn 300 by 150, 25 below the top of
        // the box.
        const double escala = std::min(caixa.width() / natural.width(), caixa.height() / natural.height());
        const QSizeF desenho(natural.width() * escala, natural.height() * escala);
        no->setSourceRect(QRectF(QPointF(0, 0), natural));
        no->setRect(QRectF(QPointF((caixa.width() - desenho.width()) / 2, (caixa.height() - desenho.height()) / 2),
                           desenho));
    }
    return opacidade;
}

} // namespace zuna
