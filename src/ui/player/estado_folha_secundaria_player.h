// The second-level sheet of phones and tablets (FolhaSecundariaPlayer): the
// grid its cards are laid out in, and its drag-to-close. The panel follows a
// finger downward (never above its place); let go past 80 px, or flung
// downward faster than 700 px/s, it closes the options panel, and otherwise
// it is back in place at once.
#pragma once

#include "ui/kit/estado_fechar_por_arrasto.h"

#include <QtQml/qqmlregistration.h>

namespace zuna {

// Cards in a line of a grid `largura` wide: (largura + 10) / 130, held between 2 and 5.
Q_DECL_EXPORT int colunasFolhaSecundaria(double largura);
// The width of a card in that grid, 10 apart.
Q_DECL_EXPORT double larguraCartaoNivel2(double largura);

class Q_DECL_EXPORT EstadoFolhaSecundariaPlayer : public EstadoFecharPorArrasto {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr double distanciaFecho = 80;
    static constexpr double velocidadeFechoFolha = 700;
    static constexpr int espaco = 10;

    explicit EstadoFolhaSecundariaPlayer(QObject *parent = nullptr);

    Q_INVOKABLE static int colunas(double largura) { return colunasFolhaSecundaria(largura); }
    Q_INVOKABLE static double larguraCartao(double largura) { return larguraCartaoNivel2(largura); }
};

} // namespace zuna
