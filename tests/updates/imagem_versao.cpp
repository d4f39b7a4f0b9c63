// A program image for the update tests, built twice with two versions: it
// writes down which version the runner says it is and whether it was started
// for the after-update hook, then ends, so a test sees which image ran.
#include "platform/anfitriao.h"
#include "platform/informacao_pacote.h"

#include <QFile>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char *zunaVersaoProduto() {
    return ZUNA_VERSAO_TESTE;
}

extern "C" Q_DECL_EXPORT int zunaEntrada(zuna::Anfitriao *anfitriao) {
    if (!anfitriao) {
        return 1;
    }
    const QString registo = qEnvironmentVariable("ZUNA_TESTE_REGISTO_IMAGEM");
    if (!registo.isEmpty()) {
        QFile f(registo);
        if (f.open(QIODevice::Append)) {
            const bool gancho = anfitriao->argumentos.contains(QStringLiteral("--zuna-atualizado"));
            f.write((anfitriao->pacote.textoVersao() + (gancho ? QStringLiteral(" gancho ") : QStringLiteral(" arranque ")) +
                     anfitriao->argumentos.join(QLatin1Char(',')) + QLatin1Char('\n'))
                        .toUtf8());
        }
    }
    return 0;
}
