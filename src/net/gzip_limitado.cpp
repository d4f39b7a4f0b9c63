/*
 * Inflates gzip data chunk by chunk with zlib, counting the output against a cap. One z_stream and
 * the dentroMembro_ flag live across calls to alimentar, so a member may be split between chunks
 * at any byte. Only concluir, called after the last chunk, can tell a finished stream from one cut
 * short; inflarGzip runs the whole sequence for a body held in memory.
 */
#include "net/gzip_limitado.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace zuna {

ErroGzipLimite::ErroGzipLimite(qint64 limite)
    : std::runtime_error("dados descomprimidos acima de " + std::to_string(limite) + " bytes"), limite_(limite) {}

bool pareceGzip(const QByteArray &dados) {
    // The casts matter: 0x8B in a signed char is negative and would never compare equal.
    return dados.size() >= 3 && static_cast<unsigned char>(dados[0]) == 0x1F &&
           static_cast<unsigned char>(dados[1]) == 0x8B;
}

struct InflacaoGzip::Estado {
    z_stream z;
    bool iniciado = false;
};

InflacaoGzip::InflacaoGzip(qint64 limite) : e_(std::make_unique<Estado>()), limite_(limite) {
    // Zeroed allocator fields make zlib use its own default allocation.
    std::memset(&e_->z, 0, sizeof(e_->z));
    // 16 + MAX_WBITS: gzip wrapper only.
    if (inflateInit2(&e_->z, 16 + MAX_WBITS) != Z_OK) {
        throw ErroGzip("não foi possível iniciar a descompressão gzip");
    }
    e_->iniciado = true;
}

InflacaoGzip::~InflacaoGzip() {
    if (e_->iniciado) {
        inflateEnd(&e_->z);
    }
}

void InflacaoGzip::alimentar(const char *dados, qsizetype tamanho, QByteArray &saida) {
    z_stream &z = e_->z;
    const char *p = dados;
    qsizetype resta = tamanho;
    constexpr qsizetype bloco = 256 * 1024;
    while (resta > 0) {
        // Zero bytes are skipped only between members; inside one they are compressed data, even
        // at the start of a new chunk.
        if (!dentroMembro_) {
            // Padding after the last member is tolerated; anything else starts a new member.
            if (*p == '\0') {
                ++p;
                --resta;
                continue;
            }
            dentroMembro_ = true;
        }
        // avail_in is narrower than qsizetype, so a very large chunk goes in by rounds of at most
        // 1 GiB.
        const uInt entrada = static_cast<uInt>(std::min<qsizetype>(resta, 1 << 30));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p));
        z.avail_in = entrada;
        int rc = Z_OK;
        while (z.avail_in > 0 && rc != Z_STREAM_END) {
            const qsizetype antes = saida.size();
            // Grown geometrically: one exact reallocation per block would copy
            // what was inflated so far again and again.
            if (saida.capacity() < antes + bloco) {
                saida.reserve(std::max(2 * saida.capacity(), antes + bloco));
            }
            saida.resize(antes + bloco);
            z.next_out = reinterpret_cast<Bytef *>(saida.data() + antes);
            z.avail_out = static_cast<uInt>(bloco);
            rc = inflate(&z, Z_NO_FLUSH);
            const qsizetype feitos = bloco - static_cast<qsizetype>(z.avail_out);
            saida.resize(antes + feitos);
            produzidos_ += feitos;
            // Checked after each block, so output passes the cap by at most 256 KiB before the
            // throw. The count spans all members and calls, so many small members cannot add up
            // past it.
            if (produzidos_ > limite_) {
                throw ErroGzipLimite(limite_);
            }
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
                throw ErroGzip(std::string("gzip danificado: ") + (z.msg ? z.msg : "dados inválidos"));
            }
            if (rc == Z_BUF_ERROR && feitos == 0 && z.avail_out > 0) {
                break; // needs more input
            }
        }
        const qsizetype consumidos = static_cast<qsizetype>(entrada - z.avail_in);
        p += consumidos;
        resta -= consumidos;
        if (rc == Z_STREAM_END) {
            dentroMembro_ = false;
            // Readies the same stream for another member, which may begin in the bytes still left
            // in this chunk.
            inflateReset(&z);
        }
    }
}

void InflacaoGzip::concluir() const {
    // The flag falls only at a member's end, so empty input passes too.
    if (dentroMembro_) {
        throw ErroGzip("gzip danificado: o fluxo termina a meio");
    }
}

QByteArray inflarGzip(const QByteArray &dados, qint64 limite) {
    InflacaoGzip inflacao(limite);
    QByteArray saida;
    // Guesses a fourfold expansion but never reserves beyond the cap: 1 MB of input under a 3 MB
    // cap reserves 3 MB.
    saida.reserve(static_cast<qsizetype>(std::min<qint64>(limite, qint64(dados.size()) * 4)));
    inflacao.alimentar(dados.constData(), dados.size(), saida);
    inflacao.concluir();
    return saida;
}

} // namespace zuna
