/*
 * Replaces the program's image on disk so that its name always leads to a whole file.
 * `trocarImagem` copies the new image to a side name, keeps the current one under the previous
 * name, and renames the copy over the image. `reporImagemAnterior` undoes that with one rename.
 * The order matters: data is flushed before the rename that exposes it, and the folder is flushed
 * after.
 */
#include "platform/imagem_programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef ZUNA_IMAGEM_DO_SISTEMA
#define ZUNA_IMAGEM_DO_SISTEMA 0
#endif

namespace zuna {

namespace {

// Reads `errno` for its text, so callers that clean up first must save it and put it back.
[[noreturn]] void falhar(const char *o_que, const QString &caminho) {
    throw std::runtime_error(std::string(o_que) + " " + caminho.toStdString() + ": " + std::strerror(errno));
}

// The rename or link that just happened survives a power cut only once the
// folder's entry is on disk.
void gravarPasta(const QString &ficheiro) {
    const QByteArray pasta = QFile::encodeName(QFileInfo(ficheiro).absolutePath());
    const int fd = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over: the rename has already happened, and only its
    // durability is at stake.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `origem` to `destino` whole and flushed, with the mode of `modelo`
// (when it exists) or 0755.
void copiarInteiro(const QString &origem, const QString &destino, const QString &modelo,
                   const std::function<void()> &aoPrimeiraParte) {
    const QByteArray de = QFile::encodeName(origem);
    const QByteArray para = QFile::encodeName(destino);
    const int entrada = ::open(de.constData(), O_RDONLY | O_CLOEXEC);
    if (entrada < 0) {
        falhar("não abriu", origem);
    }
    struct stat m {};
    // The mask keeps the permission and special bits and drops the file type: a regular file's
    // 0100644 becomes 0644.
    const mode_t modo = ::stat(QFile::encodeName(modelo).constData(), &m) == 0 ? (m.st_mode & 07777) : 0755;
    ::unlink(para.constData());
    // With the old name unlinked and O_EXCL set, the copy is always a new file, so it never writes
    // into a file that another name still shares.
    const int saida = ::open(para.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (saida < 0) {
        const int e = errno;
        ::close(entrada);
        errno = e;
        falhar("não criou", destino);
    }
    const auto fechar = [&] {
        ::close(entrada);
        ::close(saida);
    };
    std::vector<char> bloco(1 << 20);
    bool primeira = true;
    for (;;) {
        const ssize_t n = ::read(entrada, bloco.data(), bloco.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int e = errno;
            fechar();
            errno = e;
            falhar("não leu", origem);
        }
        if (n == 0) {
            break;
        }
        // A write may take less than asked: if 4096 of 1048576 bytes go out, the next one starts
        // at offset 4096 with the rest.
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(saida, bloco.data() + feito, static_cast<size_t>(n - feito));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0) {
                const int e = errno;
                fechar();
                errno = e;
                falhar("não escreveu", destino);
            }
            feito += w;
        }
        // Heard once, after the first block of up to 1 MiB; an empty source never triggers it.
        if (primeira) {
            primeira = false;
            if (aoPrimeiraParte) {
                aoPrimeiraParte();
            }
        }
    }
    ::fchmod(saida, modo);
    // The contents must be on disk before the caller renames the file, or a power cut could leave
    // the image's name on incomplete data.
    if (::fsync(saida) != 0) {
        const int e = errno;
        fechar();
        errno = e;
        falhar("não gravou", destino);
    }
    fechar();
}

// A second name for the image that stays whole, whatever happens to the first.
void guardarAnterior(const CaminhosImagem &c) {
    const QByteArray imagem = QFile::encodeName(c.imagem);
    const QString temporario = c.anterior + QStringLiteral(".tmp");
    const QByteArray tmp = QFile::encodeName(temporario);
    ::unlink(tmp.constData());
    // A link cannot replace an existing name, hence the temporary one. The rename then swaps it
    // in, so the older previous image remains until that moment.
    if (::link(imagem.constData(), tmp.constData()) != 0) {
        // Folders without hard links get a copy.
        copiarInteiro(c.imagem, temporario, c.imagem, {});
    }
    if (::rename(tmp.constData(), QFile::encodeName(c.anterior).constData()) != 0) {
        falhar("não guardou", c.anterior);
    }
}

} // namespace

// All three names share a folder, which the swap relies on: a rename works only within one
// filesystem.
CaminhosImagem CaminhosImagem::de(const QString &imagem) {
    return {imagem, imagem + QStringLiteral(".anterior"), imagem + QStringLiteral(".nova")};
}

QString motivoImagemFixa(const QString &imagem) {
    if (ZUNA_IMAGEM_DO_SISTEMA) {
        return QStringLiteral("instalada pelo sistema");
    }
    const QFileInfo info(imagem);
    if (imagem.isEmpty() || !info.isFile()) {
        return QStringLiteral("sem imagem do programa");
    }
    // Links are resolved first, so a link in the user's home that leads into /usr counts as a
    // system folder.
    const QString pasta = QFileInfo(info.canonicalFilePath()).absolutePath();
    // The slash in the prefix keeps a folder such as "/usrlocal" from matching.
    if (pasta == QLatin1String("/usr") || pasta.startsWith(QLatin1String("/usr/"))) {
        return QStringLiteral("numa pasta do sistema");
    }
    const QByteArray p = QFile::encodeName(pasta);
    // A rename changes the folder's entries, so write permission on the folder is what counts, not
    // on the image file.
    if (::access(p.constData(), W_OK) != 0) {
        return QStringLiteral("numa pasta sem escrita");
    }
    // In a folder with the sticky bit only the owner may rename the image.
    struct stat s {};
    struct stat f {};
    if (::stat(p.constData(), &s) == 0 && (s.st_mode & S_ISVTX) != 0 &&
        ::stat(QFile::encodeName(info.canonicalFilePath()).constData(), &f) == 0 && f.st_uid != ::geteuid()) {
        return QStringLiteral("de outro utilizador");
    }
    return {};
}

void trocarImagem(const QString &origem, const CaminhosImagem &caminhos,
                  const std::function<void(PassoTroca)> &aoPasso) {
    const auto passo = [&aoPasso](PassoTroca p) {
        if (aoPasso) {
            aoPasso(p);
        }
    };
    passo(PassoTroca::inicio);
    copiarInteiro(origem, caminhos.nova, caminhos.imagem, [&] { passo(PassoTroca::copiaParcial); });
    passo(PassoTroca::copiaFeita);
    try {
        // On a first installation there is no image to keep, yet the `anteriorGuardada` step is
        // still announced.
        if (QFileInfo::exists(caminhos.imagem)) {
            guardarAnterior(caminhos);
        }
        passo(PassoTroca::anteriorGuardada);
        if (::rename(QFile::encodeName(caminhos.nova).constData(), QFile::encodeName(caminhos.imagem).constData()) !=
            0) {
            falhar("não trocou", caminhos.imagem);
        }
    } catch (...) {
        // Also reached when `aoPasso` throws at `anteriorGuardada`; the image's name has not been
        // touched yet, so only the copy has to go.
        QFile::remove(caminhos.nova);
        throw;
    }
    gravarPasta(caminhos.imagem);
    passo(PassoTroca::trocada);
}

bool reporImagemAnterior(const CaminhosImagem &caminhos) {
    const QByteArray anterior = QFile::encodeName(caminhos.anterior);
    if (::access(anterior.constData(), F_OK) != 0) {
        return false;
    }
    // The rename uses up the previous name, so going back works once until another swap stores a
    // new previous image.
    if (::rename(anterior.constData(), QFile::encodeName(caminhos.imagem).constData()) != 0) {
        return false;
    }
    gravarPasta(caminhos.imagem);
    return true;
}

} // namespace zuna
