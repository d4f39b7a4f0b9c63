// The second-level sheet of phones and tablets (FolhaSecundariaPlayer): the
// grid its cards are laid out in, and its drag-to-close. The panel follows a
// finger downward (never above its place); let go past 80 px, or flung
// downward faster than 700 px/s, it closes the options panel, and otherwise
// it is back in place at once.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// Cards in a line of a grid `largura` wide: (largura + 10) / 130, held between 2 and 5.
Q_DECL_EXPORT int colunasFolhaSecundaria(double largura);
// The width of a card in that grid, 10 apart.
Q_DECL_EXPORT double larguraCartaoNivel2(double largura);

class Q_DECL_EXPORT EstadoFolhaSecundariaPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double deslocamento READ deslocamento NOTIFY deslocamentoMudou)
    Q_PROPERTY(double alturaEcra READ alturaEcra WRITE definirAlturaEcra NOTIFY alturaEcraMudou)
public:
    static constexpr double distanciaFecho = 80;
    static constexpr double velocidadeFecho = 700;
    static constexpr int espaco = 10;

    using QObject::QObject;

    double deslocamento() const { return deslocamento_; }
    double alturaEcra() const { return alturaEcra_; }
    void definirAlturaEcra(double altura);

    Q_INVOKABLE static int colunas(double largura) { return colunasFolhaSecundaria(largura); }
    Q_INVOKABLE static double larguraCartao(double largura) { return larguraCartaoNivel2(largura); }

    // A drag move of `dy` (downward positive).
    Q_INVOKABLE void arrastar(double dy);
    // The drag ended with that vertical velocity (px/s, downward positive):
    // true when it closes (the close signal is sent).
    Q_INVOKABLE bool largar(double velocidade);

Q_SIGNALS:
    void deslocamentoMudou();
    void alturaEcraMudou();
    void fechar();

private:
    void definirDeslocamento(double d);

    double deslocamento_ = 0;
    double alturaEcra_ = 0;
};

} // namespace zuna
