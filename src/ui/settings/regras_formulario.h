// The arrow and activation keys of the settings form components (segmented
// choice, focusable grid, button row), as QML asks them: `RegrasFormulario`.
// Each answers with the index to move to, or -1 when the key is not consumed
// and travels on to the page.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuna {

// A segmented choice with the option `selecionado` chosen (-1: none of them).
// Left and Right step and may repeat; the activation keys (not Space) cycle on key-down only.
Q_DECL_EXPORT int teclaControloSegmentado(int tecla, bool repeticao, int selecionado, int contagem);
// A grid of `contagem` cells in `colunas` columns with cell `focada` focused.
Q_DECL_EXPORT int teclaGrelhaFocavel(int tecla, int focada, int colunas, int contagem);
// A row of `contagem` buttons with button `focado` focused; repeats are not consumed.
Q_DECL_EXPORT int teclaLinhaBotoes(int tecla, bool repeticao, int focado, int contagem);

class Q_DECL_EXPORT RegrasFormulario : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit RegrasFormulario(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static int segmentado(int tecla, bool repeticao, int selecionado, int contagem) {
        return teclaControloSegmentado(tecla, repeticao, selecionado, contagem);
    }
    Q_INVOKABLE static int grelha(int tecla, int focada, int colunas, int contagem) {
        return teclaGrelhaFocavel(tecla, focada, colunas, contagem);
    }
    Q_INVOKABLE static int botoes(int tecla, bool repeticao, int focado, int contagem) {
        return teclaLinhaBotoes(tecla, repeticao, focado, contagem);
    }
};

} // namespace zuna
