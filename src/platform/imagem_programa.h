// The program image on disk: `data/app.so` beside the runner, the image it
// replaced (kept to go back to), and the swap between them. Both the runner
// (going back when a new image does not load) and the updater (putting a new
// one in place) work on these files, and every step leaves one whole image
// under the image's name, whenever the process is killed.
#pragma once

#include <QString>
#include <functional>

namespace zuna {

struct CaminhosImagem {
    QString imagem;   // data/app.so
    QString anterior; // the image it replaced: data/app.so.anterior
    QString nova;     // a copy on its way in: data/app.so.nova

    static CaminhosImagem de(const QString &imagem);
};

// Why a program image cannot be replaced by the program itself; empty when it can.
// A folder of the system (/usr, where packages install) or one this user cannot
// write belongs to whoever installed it.
QString motivoImagemFixa(const QString &imagem);

// The steps of `trocarImagem`, in order; `aoPasso` hears each as it begins
// (tests stop the process there). `copiaParcial` is heard once the copy has
// written its first part, before it is whole.
enum class PassoTroca { inicio, copiaParcial, copiaFeita, anteriorGuardada, trocada };

// Puts the file `origem` in place of the image: a copy beside it written whole
// and flushed, the current image kept as the previous one (a second name, so
// the image's name never goes missing), then one rename over the image. A
// failure before the rename leaves the image as it was. Throws std::runtime_error.
void trocarImagem(const QString &origem, const CaminhosImagem &caminhos,
                  const std::function<void(PassoTroca)> &aoPasso = {});

// Goes back to the previous image (one rename); false when there is none.
bool reporImagemAnterior(const CaminhosImagem &caminhos);

} // namespace zuna
