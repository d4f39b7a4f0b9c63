/*
 * Turns the raw argument vector into Qt texts, decoding each entry by itself so that one bad
 * argument does not affect the others.
 */
#include "platform/argumentos.h"

#include <QStringDecoder>
#include <cstring>

namespace zuna {

QString argumentoParaTexto(const char *bruto) {
    if (!bruto) {
        return {};
    }
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = decodificador.decode(QByteArrayView(bruto, static_cast<qsizetype>(std::strlen(bruto))));
    if (decodificador.hasError()) {
        return {};
    }
    if (texto.size() > maxCaracteresArgumento) {
        texto.truncate(maxCaracteresArgumento);
    }
    return texto;
}

QStringList lerArgumentos(int argc, const char *const *argv) {
    QStringList argumentos;
    // Starts at 1 to skip the program path; an undecodable argument stays as an empty text,
    // keeping the later positions.
    for (int i = 1; i < argc; ++i) {
        argumentos.append(argumentoParaTexto(argv[i]));
    }
    return argumentos;
}

} // namespace zuna
