// The application's global keys and the back operation: F11 and Alt+Enter
// toggle full screen, Ctrl+F opens the search, Escape and Backspace go back
// (Escape first leaves full screen), the mouse's back button goes back from
// anywhere, and Ctrl+arrows scroll one line. Placed once around the whole interface. It knows neither the router
// nor the window: the root state hands it `AcoesAtalhos`.
#pragma once

#include "core/relogio.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace zuna {

class ServicoJanela;

// What the shortcuts act on; any member may be missing and is then skipped.
struct AcoesAtalhos {
    std::function<QString()> localizacao;           // the router's current location
    std::function<bool()> podeRetirar;              // the router can pop
    std::function<void()> retirarSePermitido;       // the root navigator pops its top page if that page allows it
    std::function<void(const QString &)> empurrar;  // push a location
    std::function<bool()> emEcraInteiro;
    std::function<void(bool)> definirEcraInteiro;
    std::function<void()> alternarEcraInteiro;      // when absent: the two above
};

// Fills the full-screen members from the window service.
Q_DECL_EXPORT void ligarEcraInteiro(AcoesAtalhos &acoes, ServicoJanela *janela);

// One step back (shared by the keys and the mouse's back button): a page that
// takes back requests itself (see AtalhosTeclado::registarVoltar) is asked
// first; otherwise the root navigator pops its top page.
Q_DECL_EXPORT void navegarParaTras(const AcoesAtalhos &acoes);

class Q_DECL_EXPORT AtalhosTeclado : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AtalhosTeclado(QQuickItem *pai = nullptr);
    ~AtalhosTeclado() override;

    void definirAcoes(AcoesAtalhos acoes) { acoes_ = std::move(acoes); }
    const AcoesAtalhos &acoes() const;
    // What an instance uses until it is given its own (set by the root state before the interface loads).
    static void definirAcoesPredefinidas(AcoesAtalhos acoes);
    void definirRelogio(const Relogio *relogio) { relogio_ = relogio; }

    // The process-wide handler: sees every key press before any focused item.
    bool aoTeclar(QKeyEvent *evento);

    // A screen's own key handler, asked before the global keys while it is
    // registered (the last registered first); true stops the key there. It
    // goes with `remover` or when `dono` is destroyed.
    using Manipulador = std::function<bool(QKeyEvent *)>;
    static void registarManipulador(QObject *dono, Manipulador manipulador);
    static void removerManipulador(QObject *dono);
    static int numeroManipuladores();

    // A page that refuses to be closed by a back request in some of its
    // states (a step of its own to return from): asked before the root
    // navigator pops, the last registered first; true when it took the
    // request. It goes with `removerVoltar` or when `dono` is destroyed.
    using PedidoVoltar = std::function<bool()>;
    static void registarVoltar(QObject *dono, PedidoVoltar pedido);
    static void removerVoltar(QObject *dono);
    // Asks the registered pages; true when one took the request.
    static bool pedirVoltarAPaginas();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void componentComplete() override;
    void itemChange(ItemChange mudanca, const ItemChangeData &dados) override;
    // The back keys that no focused item handled.
    void keyPressEvent(QKeyEvent *evento) override;

private:
    static constexpr double linhaRolagem = 50;
    bool rolarUmaLinha(int tecla);
    void alternarEcraInteiro();
    bool emCampoTexto() const;

    std::optional<AcoesAtalhos> acoes_;
    const Relogio *relogio_ = &Relogio::sistema();
    std::optional<qint64> ultimoAltMs_;
    bool focoPedido_ = false;
};

} // namespace zuna
