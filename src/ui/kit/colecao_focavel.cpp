#include "ui/kit/colecao_focavel.h"

#include "ui/kit/estado_focavel.h"
#include "ui/kit/regras_foco.h"
#include "ui/kit/trocar_valor.h"

#include <QMetaProperty>
#include <algorithm>

namespace zuna {

namespace {
TipoColecao tipoRegras(ColecaoFocavel::Tipo tipo) {
    switch (tipo) {
    case ColecaoFocavel::Lista: return TipoColecao::lista;
    case ColecaoFocavel::Grelha: return TipoColecao::grelha;
    case ColecaoFocavel::Carril: return TipoColecao::carril;
    case ColecaoFocavel::Linha: return TipoColecao::linha;
    }
    return TipoColecao::lista;
}
} // namespace

ColecaoFocavel::ColecaoFocavel(QQuickItem *pai)
    : QQuickItem(pai), registo_(new RegistoFocos(this)), temporizadorDireita_(new QTimer(this)) {
    temporizadorDireita_->setSingleShot(true);
    connect(temporizadorDireita_, &QTimer::timeout, this, [this] {
        // The key-up of Arrow Right stops the timer, so a firing timer means it is still held.
        if (registo_->algumTemFoco()) {
            chamarAcao(aoManterDireita_);
        }
    });
    connect(this, &ColecaoFocavel::vistaMudou, this, &ColecaoFocavel::seguirVista);
    // An item tapped takes the focus with the press: the keys carry on from it,
    // and focus coming back to the collection returns to it.
    connect(registo_, &RegistoFocos::itemTocado, this, [this](int indice) { guardar(indice); });
}

void ColecaoFocavel::componentComplete() {
    QQuickItem::componentComplete();
    pedirPosicaoInicial();
}

void ColecaoFocavel::seguirVista() {
    // A separate model may fill the view after the count is known.
    if (!vista_) {
        return;
    }
    const int sinal = vista_->metaObject()->indexOfSignal("countChanged()");
    const int slot = metaObject()->indexOfSlot("pedirPosicaoInicial()");
    if (sinal >= 0) {
        connect(vista_, vista_->metaObject()->method(sinal), this, metaObject()->method(slot),
                Qt::UniqueConnection);
    }
}

void ColecaoFocavel::pedirPosicaoInicial() {
    // The view announces its count in the middle of taking a new model, and
    // resets its position after that: the rail places itself in the polish
    // phase that comes next, still before the frame is drawn.
    if (tipo_ == Carril && !inicialPosicionado_ && contagem() > 0) {
        polish();
    }
}

void ColecaoFocavel::updatePolish() {
    QQuickItem::updatePolish();
    if (tipo_ != Carril || inicialPosicionado_ || !vista_ || contagem() == 0) {
        return;
    }
    const QVariant itensNaVista = vista_->property("count");
    if (itensNaVista.isValid() && itensNaVista.toInt() == 0) {
        return;
    }
    inicialPosicionado_ = true;
    const int indice = inicial();
    const double largura = property("larguraItem").toDouble();
    if (deslocamentoInicialCarril(indice, largura, property("espaco").toDouble()) > 0) {
        // Equal-width items: the item before the initial one at the beginning
        // is exactly that offset.
        // A scroll still animating towards an item of the old contents must not carry on.
        constexpr int inicioDaVista = 0; // ListView.Beginning
        pararRolagem(vista_);
        QMetaObject::invokeMethod(vista_, "positionViewAtIndex", Q_ARG(int, indice - 1),
                                  Q_ARG(int, inicioDaVista));
    }
}

ColecaoFocavel::~ColecaoFocavel() {
    temporizadorDireita_->stop();
    registo_->libertar();
}

void ColecaoFocavel::definirTipo(Tipo tipo) {
    if (tipo_ == tipo) {
        return;
    }
    tipo_ = tipo;
    if (tipo_ == Carril) {
        registo_->definirPrefixo(QStringLiteral("rail-item"));
    }
    Q_EMIT tipoMudou();
}

void ColecaoFocavel::definirPrefixo(const QString &prefixo) {
    if (tipo_ == Carril) {
        return; // every rail labels its nodes "rail-item"
    }
    registo_->definirPrefixo(prefixo);
    Q_EMIT prefixoMudou();
}

int ColecaoFocavel::inicial() const {
    // Fixed the first time it is needed with items present: a rail whose items
    // arrive later still opens on its initial item.
    if (inicial_) {
        return *inicial_;
    }
    const int valor = std::clamp(indiceInicial_, 0, std::max(contagem() - 1, 0));
    if (contagem() > 0) {
        inicial_ = valor;
    }
    return valor;
}

void ColecaoFocavel::guardar(int indice) {
    trocarEAvisar(this, indiceGuardado_, indice, &ColecaoFocavel::indiceGuardadoMudou);
}

void ColecaoFocavel::definirContagem(int n) {
    n = std::max(0, n);
    if (n == contagem()) {
        return;
    }
    // A view may already have dropped the focused item's delegate, leaving the
    // focus on the view itself: that still counts as focus held here.
    const bool tinhaFoco = registo_->algumTemFoco() || contemFocoAtivo(this);
    const bool perdeuFoco = registo_->definirContagem(n) || (tinhaFoco && !registo_->algumTemFoco());
    Q_EMIT contagemMudou();
    if (n == 0) {
        inicialPosicionado_ = false; // an emptied rail opens afresh when items come back
    }
    pedirPosicaoInicial();
    if (tinhaFoco && perdeuFoco) {
        executarAposFrame(this, [this] {
            if (!itemMostrado(this)) {
                return;
            }
            switch (tipo_) {
            case Lista:
                if (contagem() > 0) {
                    revelarEFocar(std::clamp(indiceGuardado_, 0, contagem() - 1));
                }
                break;
            case Grelha: focarAtual(); break;
            case Carril: focarInicial(); break;
            case Linha: focarAtual(); break;
            }
        });
    }
    if (!tinhaFoco && (tipo_ == Lista || tipo_ == Grelha)) {
        guardar(0);
    }
}

bool ColecaoFocavel::podeFocar() const { return contagem() > 0; }

bool ColecaoFocavel::temFoco() const { return registo_->algumTemFoco(); }

void ColecaoFocavel::focar() {
    if (tipo_ == Carril) {
        focarInicial();
    } else {
        focarAtual();
    }
}

void ColecaoFocavel::focarAtual() {
    if (contagem() == 0) {
        return;
    }
    guardar(std::clamp(indiceGuardado_, 0, contagem() - 1));
    revelarEFocar(indiceGuardado_);
}

void ColecaoFocavel::focarInicial() {
    if (contagem() == 0) {
        return;
    }
    guardar(std::clamp(inicial(), 0, contagem() - 1));
    revelarEFocar(indiceGuardado_);
}

void ColecaoFocavel::irParaIndice(int indice, bool rolar, const QJSValue &aoConcluir) {
    guardar(indice);
    if (contagem() == 0) {
        return;
    }
    const int alvo = std::clamp(indice, 0, contagem() - 1);
    if (rolar) {
        revelarEFocar(alvo);
        chamarAcao(aoConcluir);
        return;
    }
    executarAposFrame(this, [this, alvo, aoConcluir] {
        if (itemMostrado(this) && alvo < contagem()) {
            revelarEFocar(alvo);
            chamarAcao(aoConcluir);
        }
    });
}

void ColecaoFocavel::irParaInicio() {
    if (contagem() == 0) {
        return;
    }
    guardar(0);
    if (!vista_ || !vista_->inherits("QQuickFlickable")) {
        registo_->focar(0);
        return;
    }
    const double x = vista_->property("contentX").toDouble() - vista_->property("originX").toDouble();
    NoFoco *primeiro = registo_->noExistente(0);
    const bool primeiroVisivel = x <= 0 && primeiro && primeiro->item()
                                 && primeiro->item()->mapToItem(vista_, QPointF(0, 0)).x() >= 0
                                 && primeiro->item()->mapToItem(vista_, QPointF(primeiro->item()->width(), 0)).x()
                                        <= vista_->width();
    if (primeiroVisivel) {
        registo_->focar(0);
        return;
    }
    pararRolagem(vista_);
    QMetaObject::invokeMethod(vista_, "positionViewAtBeginning");
    executarAposFrame(this, [this] {
        if (itemMostrado(this)) {
            revelarEFocar(inicial());
        }
    });
}

void ColecaoFocavel::revelarEFocar(int indice) {
    NoFoco *alvo = registo_->no(indice);
    if (!alvo->item() && vista_ && vista_->metaObject()->indexOfMethod("positionViewAtIndex(int,int)") >= 0) {
        // The view builds the item and brings it just on screen, as a focus move would.
        constexpr int conterNaVista = 4; // ListView.Contain
        const int modo = saltarParaPerto(indice).value_or(conterNaVista);
        QMetaObject::invokeMethod(vista_, "positionViewAtIndex", Q_ARG(int, indice), Q_ARG(int, modo));
    }
    registo_->focar(indice);
}

std::optional<int> ColecaoFocavel::saltarParaPerto(int indice) {
    // Rows laid top to bottom only (ListView.Vertical, ListView.TopToBottom).
    const auto valorEnum = [this](const char *propriedade) -> QByteArray {
        const QMetaObject *meta = vista_->metaObject();
        const QMetaProperty p = meta->property(meta->indexOfProperty(propriedade));
        return p.isValid() && p.isEnumType() ? QByteArray(p.enumerator().valueToKey(p.read(vista_).toInt()))
                                             : QByteArray();
    };
    if (!vista_ || !vista_->inherits("QQuickListView") || valorEnum("orientation") != "Vertical" ||
        valorEnum("verticalLayoutDirection") != "TopToBottom") {
        return std::nullopt;
    }
    auto *conteudo = vista_->property("contentItem").value<QQuickItem *>();
    const double altura = vista_->height();
    if (!conteudo || altura <= 0) {
        return std::nullopt;
    }
    // The built rows around which the view stands, in content coordinates.
    int primeiro = -1;
    int ultimo = -1;
    double topo = 0;
    double fundo = 0;
    for (const auto &[i, item] : registo_->itensPresentes()) {
        if (!item->isVisible() || !conteudo->isAncestorOf(item)) {
            continue;
        }
        const QRectF caixa = item->mapRectToItem(conteudo, QRectF(0, 0, item->width(), item->height()));
        if (primeiro < 0 || i < primeiro) {
            primeiro = i;
            topo = caixa.top();
        }
        if (ultimo < 0 || i > ultimo) {
            ultimo = i;
            fundo = caixa.bottom();
        }
    }
    if (primeiro < 0 || (indice >= primeiro && indice <= ultimo)) {
        return std::nullopt;
    }
    const double espaco = vista_->property("spacing").toDouble();
    const double passo = (fundo - topo + espaco) / (ultimo - primeiro + 1);
    if (passo <= 0) {
        return std::nullopt;
    }
    // The item's estimated top; the view stands so that the item is well inside
    // it, half a row from the edge it will end on, whatever the estimate missed.
    constexpr int fim = 2;       // ListView.End
    constexpr int principio = 0; // ListView.Beginning
    if (indice > ultimo) {
        const double alvo = fundo + espaco + (indice - ultimo - 1) * passo;
        vista_->setProperty("contentY", alvo + passo * 1.5 - espaco - altura);
        return fim;
    }
    const double alvo = topo - (primeiro - indice) * passo;
    vista_->setProperty("contentY", alvo - passo / 2);
    return principio;
}

void ColecaoFocavel::moverPara(int indice) {
    guardar(indice);
    revelarEFocar(indice);
}

std::optional<int> ColecaoFocavel::vizinhaNaLinha(int a, bool abaixo) {
    std::vector<std::optional<QRectF>> caixas;
    caixas.reserve(static_cast<size_t>(contagem()));
    for (int i = 0; i < contagem(); ++i) {
        QQuickItem *item = registo_->no(i)->item();
        if (itemDisposto(item)) {
            caixas.emplace_back(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        } else {
            caixas.emplace_back(std::nullopt);
        }
    }
    return linhaVizinha(caixas, a, abaixo);
}

void ColecaoFocavel::keyPressEvent(QKeyEvent *evento) {
    evento->ignore();
    if (evento->isAutoRepeat()) {
        return;
    }
    const int a = registo_->indiceComFoco();
    if (a < 0) {
        return;
    }
    const Seta seta = setaDe(evento->key());
    if (tipo_ == Carril && seta == Seta::direita && aoManterDireita_.isCallable()
        && !temporizadorDireita_->isActive()) {
        temporizadorDireita_->start(duracaoManterDireita_);
    }
    ContextoColecao contexto;
    contexto.tipo = tipoRegras(tipo_);
    contexto.contagem = contagem();
    contexto.colunas = std::max(1, colunas_);
    contexto.temAoEsquerda = aoEsquerda_.isCallable();
    contexto.temAoDireita = aoDireita_.isCallable();
    contexto.temAoSairEsquerda = aoSairEsquerda_.isCallable();
    contexto.quebrarLinhas = quebrarLinhas_;
    const DecisaoTecla decisao = decidirTeclaColecao(contexto, seta, a);
    using Acao = DecisaoTecla::Acao;
    switch (decisao.acao) {
    case Acao::aoEsquerda: chamarAcao(aoEsquerda_); break;
    case Acao::aoDireita: chamarAcao(aoDireita_); break;
    case Acao::aoSairEsquerda: chamarAcao(aoSairEsquerda_); break;
    case Acao::linhaVizinhaAbaixo:
    case Acao::linhaVizinhaAcima: {
        const auto vizinha = vizinhaNaLinha(a, decisao.acao == Acao::linhaVizinhaAbaixo);
        if (!vizinha) {
            return;
        }
        moverPara(*vizinha);
        evento->accept();
        return;
    }
    case Acao::nenhuma: break;
    }
    if (decisao.destino >= 0) {
        moverPara(decisao.destino);
    }
    evento->setAccepted(decisao.tratada);
}

void ColecaoFocavel::keyReleaseEvent(QKeyEvent *evento) {
    evento->ignore();
    if (tipo_ == Carril && evento->key() == Qt::Key_Right && !evento->isAutoRepeat()) {
        temporizadorDireita_->stop();
    }
}

} // namespace zuna
