// gzip inflation with a hard cap on the inflated size: list and guide servers
// are outside input, and a few kilobytes of gzip can expand to gigabytes.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace zuna {

// The gzip stream is damaged or ends early.
class ErroGzip : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The inflated data would exceed the cap.
class ErroGzipLimite : public std::runtime_error {
public:
    explicit ErroGzipLimite(qint64 limite);
    qint64 limite() const { return limite_; }

private:
    qint64 limite_;
};

// At least 3 bytes that begin with the gzip magic 0x1F 0x8B.
bool pareceGzip(const QByteArray &dados);

// Incremental inflater: feed compressed chunks, get inflated bytes back.
// Concatenated gzip members are read one after the other.
class InflacaoGzip {
public:
    explicit InflacaoGzip(qint64 limite);
    ~InflacaoGzip();
    InflacaoGzip(const InflacaoGzip &) = delete;
    InflacaoGzip &operator=(const InflacaoGzip &) = delete;

    // Appends what `dados` inflates to into `saida`. Throws ErroGzip or ErroGzipLimite.
    void alimentar(const char *dados, qsizetype tamanho, QByteArray &saida);
    // Throws ErroGzip when the stream stopped inside a member.
    void concluir() const;
    qint64 produzidos() const { return produzidos_; }

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
    qint64 limite_;
    qint64 produzidos_ = 0;
    bool dentroMembro_ = false;
};

// Inflates a whole gzip body under the cap.
QByteArray inflarGzip(const QByteArray &dados, qint64 limite);

// `dados` fed to `inflacao` `passo` bytes at a time, so what one step inflates
// to stays small; `usar` gets each step's inflated bytes and how many of
// `dados` have been fed so far. ErroGzip and ErroGzipLimite reach the caller.
template <typename F>
void inflarAosPassos(InflacaoGzip &inflacao, const QByteArray &dados, qsizetype passo, F &&usar) {
    QByteArray inflado;
    for (qsizetype de = 0; de < dados.size(); de += passo) {
        const qsizetype n = std::min(passo, dados.size() - de);
        inflado.resize(0);
        inflacao.alimentar(dados.constData() + de, n, inflado);
        usar(inflado, de + n);
    }
}

} // namespace zuna
