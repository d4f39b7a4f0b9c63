#!/usr/bin/env python3
"""Draws the avatar set and writes it where the program reads it:

  assets/avatares_3d/<categoria>/<id>.webp   88 clay-style portraits, 512 x 512
  assets/avatares/pNN.svg                     16 flat illustrations
  src/account/rotulos_avatares.inc            id -> the message that describes it

Every picture is drawn here, from the records in retratos.py; nothing is copied.
Needs `rsvg-convert` (librsvg2-bin) and `cwebp` (webp), both Debian packages that
scripts/instalar-dependencias installs. Run from anywhere:

  python3 scripts/avatares/gerar.py            # writes the files
  python3 scripts/avatares/gerar.py --folha F  # also a contact sheet F.png to look at
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

AQUI = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(AQUI))

from criaturas import CRIATURAS as DESENHOS_CRIATURAS  # noqa: E402
from ilustracoes import ILUSTRACOES  # noqa: E402
from pessoas import pessoa  # noqa: E402
from retratos import CRIANCAS, CRIATURAS, PESSOAS  # noqa: E402

RAIZ = AQUI.parent.parent


def catalogo():
    """(id, categoria, message key, svg text) for the 88 portraits, in category order."""
    itens = []
    for i, (chave, p) in enumerate(PESSOAS, 1):
        itens.append(("pessoa_%02d" % i, "pessoas", chave, pessoa(p)))
    for i, (chave, p) in enumerate(CRIANCAS, 1):
        itens.append(("crianca_%02d" % i, "criancas", chave, pessoa(p)))
    for i, (chave, nome) in enumerate(CRIATURAS, 1):
        itens.append(("criatura_%02d" % i, "criaturas", chave, DESENHOS_CRIATURAS[nome]()))
    return itens


def executar(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def escrever_rotulos(itens):
    linhas = ["// Written by scripts/avatares/gerar.py: each 3D avatar and the message that",
              "// describes what its picture shows. Change the script, not this file."]
    for ident, _, chave, _ in itens:
        linhas.append('{QStringLiteral("%s"), &AppLocalizations::%s},' % (ident, chave))
    (RAIZ / "src/account/rotulos_avatares.inc").write_text("\n".join(linhas) + "\n")


def folha(pngs, destino, pasta):
    """librsvg reads pictures only beside or below the sheet, so the sheet is drawn in their folder."""
    lado, col = 128, 11
    partes = []
    for i, png in enumerate(pngs):
        x, y = (i % col) * (lado + 8) + 4, (i // col) * (lado + 8) + 4
        partes.append('<clipPath id="c%d"><circle cx="%d" cy="%d" r="%d"/></clipPath>'
                      '<circle cx="%d" cy="%d" r="%d" fill="#DCCFF6"/>'
                      '<image href="%s" x="%d" y="%d" width="%d" height="%d" clip-path="url(#c%d)"/>' % (
                          i, x + lado // 2, y + lado // 2, lado // 2, x + lado // 2, y + lado // 2, lado // 2, png, x, y,
                          lado, lado, i))
    linhas = (len(pngs) + col - 1) // col
    svg = pathlib.Path(pasta) / "folha.svg"
    svg.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" '
                   'fill="#080B14"/>%s</svg>' % (col * (lado + 8) + 8, linhas * (lado + 8) + 8, "".join(partes)))
    executar("rsvg-convert", str(svg), "-o", str(destino.with_suffix(".png")))
    svg.unlink()


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argumentos.add_argument("--folha", help="also write a contact sheet (PNG) at this path")
    a = argumentos.parse_args()
    for ferramenta in ("rsvg-convert", "cwebp"):
        if not shutil.which(ferramenta):
            sys.exit("falta %s: corra scripts/instalar-dependencias" % ferramenta)

    itens = catalogo()
    pngs = []
    with tempfile.TemporaryDirectory() as tmp:
        for ident, categoria, _, svg in itens:
            pasta = RAIZ / "assets/avatares_3d" / categoria
            pasta.mkdir(parents=True, exist_ok=True)
            fonte, png = os.path.join(tmp, ident + ".svg"), os.path.join(tmp, ident + ".png")
            pathlib.Path(fonte).write_text(svg)
            executar("rsvg-convert", "-w", "512", "-h", "512", fonte, "-o", png)
            executar("cwebp", "-quiet", "-q", "86", "-m", "6", "-alpha_q", "90", png, "-o", str(pasta / (ident + ".webp")))
            pngs.append(png)
        pasta = RAIZ / "assets/avatares"
        pasta.mkdir(parents=True, exist_ok=True)
        for i, desenhar in enumerate(ILUSTRACOES, 1):
            (pasta / ("p%02d.svg" % i)).write_text(desenhar())
        if a.folha:
            folha(pngs, pathlib.Path(a.folha).resolve(), tmp)
    escrever_rotulos(itens)
    print("%d retratos e %d ilustrações escritos" % (len(itens), len(ILUSTRACOES)))


if __name__ == "__main__":
    main()
