// Small helpers several tests share: gzip bodies, JSON nested deep, waiting
// on a condition, catching the failure a call must raise, the bytes a folder
// holds.
#pragma once

#include "aguardar.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <stdexcept>
#include <zlib.h>

namespace zuna::teste {

// `dados` deflated in one call: `janela` as zlib's windowBits says (16 +
// MAX_WBITS for a gzip stream, -MAX_WBITS for raw deflate), ended with `fim`.
inline QByteArray deflacionar(const QByteArray &dados, int janela, int fim) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, janela, 8, Z_DEFAULT_STRATEGY);
    QByteArray saida(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(dados.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, fim);
    saida.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return saida;
}

// `dados` compressed as a gzip stream (what a server sends as a .gz body).
inline QByteArray gzip(const QByteArray &dados) {
    return deflacionar(dados, 16 + MAX_WBITS, Z_FINISH);
}

// A gzip stream without end, as a hostile server sends it: `cabecalho` is the
// stream's first bytes, sent once; `bloco` may then be sent again and again,
// each time inflating to `dados` (each one starts afresh, so any number of
// them in a row is a valid stream that never finishes).
struct GzipSemFim {
    QByteArray cabecalho;
    QByteArray bloco;
};
inline GzipSemFim gzipSemFim(const QByteArray &dados) {
    GzipSemFim g;
    // The member's header: magic, deflate, no flags, no time, no extra flags, Unix.
    g.cabecalho = QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // A full flush ends on a byte boundary with no reference to what came before.
    g.bloco = deflacionar(dados, -MAX_WBITS, Z_FULL_FLUSH);
    return g;
}

// The process's resident memory now and at its peak so far, in bytes (Linux;
// 0 when it cannot be read).
inline qint64 valorEstadoProcesso(const char *chave) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &linha : estado.readAll().split('\n')) {
        if (linha.startsWith(chave)) {
            return linha.mid(qsizetype(qstrlen(chave))).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}
inline qint64 memoriaResidente() {
    return valorEstadoProcesso("VmRSS:");
}
inline qint64 picoMemoriaResidente() {
    return valorEstadoProcesso("VmHWM:");
}
// Starts the peak over from what is resident now (Linux 4.0 and later).
inline void reporPicoMemoria() {
    QFile referencias(QStringLiteral("/proc/self/clear_refs"));
    if (referencias.open(QIODevice::WriteOnly)) {
        referencias.write("5");
    }
}

// A JSON value nested `niveis` deep: that many "[" then as many "]", what a
// test puts where a reader must refuse to go past its depth cap.
inline QByteArray aninhado(qsizetype niveis) {
    return QByteArray(niveis, '[') + QByteArray(niveis, ']');
}
inline QString aninhadoTexto(qsizetype niveis) {
    return QString::fromLatin1(aninhado(niveis));
}

// Runs the event loop until `condicao` holds, for at most `limiteMs`.
template<typename F>
bool esperarQue(F condicao, int limiteMs) {
    return QTest::qWaitFor(condicao, limiteMs);
}

// The exception of type E that `f` raises; fails the test's expectation otherwise.
template<typename E, typename F>
E falhaDe(F &&f) {
    try {
        f();
    } catch (const E &e) {
        return e;
    }
    throw std::runtime_error("esperava-se outra falha");
}

// Every file directly in `pasta`, read whole and joined: what a test searches
// for a secret that must never reach the disk.
inline QByteArray conteudoDosFicheiros(const QString &pasta) {
    QByteArray tudo;
    for (const QFileInfo &f : QDir(pasta).entryInfoList(QDir::Files)) {
        QFile ficheiro(f.absoluteFilePath());
        if (ficheiro.open(QIODevice::ReadOnly)) {
            tudo += ficheiro.readAll();
        }
    }
    return tudo;
}

} // namespace zuna::teste
