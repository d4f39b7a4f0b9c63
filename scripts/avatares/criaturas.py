"""The animals and characters of the avatar set, in the same clay style as the people."""
import math

from desenho import Svg, clarear, escurecer
from pessoas import Geo, PELE, boca, cabeca_caminho, olho, pescoco


def _fundo(s):
    s.circulo(256, 236, 236, s.brilho("#FFFFFF", 0.5))
    s.sombra_suave(256, 500, 190, 40, 0.18, 14)


def _ombros(s, fill, largura=176, altura=390):
    """The rounded shoulders at the bottom of the picture, `largura` either side of the centre."""
    s.caminho("M{l} 540 C{l} {a1} 150 {a0} 256 {a} C362 {a0} {r} {a1} {r} 540 Z".format(
        l=256 - largura, r=256 + largura, a=altura, a0=altura + 2, a1=altura + 40), fill)


def _focinho(s, nariz, linha, largura=12, fundo=16, boca=10):
    """A small nose over a mouth drawn as two curves."""
    s.caminho("M%d 282 Q256 %d %d 282 Q256 %d %d 282 Z" % (256 - largura, 282 - largura // 2, 256 + largura,
                                                          282 + fundo, 256 - largura), s.esfera(nariz, 0.35, 0.2))
    y = 292 + boca
    s.caminho("M256 292 L256 %d M256 %d Q244 %d %d %d M256 %d Q268 %d %d %d" % (
        y, y, y + 14, 232, y + 4, y, y + 14, 280, y + 4), stroke=linha, largura=4)


def _olhos(s, cx, y, dx, grandes=False, modo="abertos"):
    p = {"olhosGrandes": grandes, "olhos": modo, "corOlhos": "escuros"}
    for lado in (-1, 1):
        olho(s, cx + lado * dx, y, p, lado)


def _sorriso(s, x, y, largura=30, fundo=22):
    forma = "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
        x - largura, y - 4, x, y + fundo * 1.7, x + largura, y - 4, x, y + 4, x - largura, y - 4)
    s.caminho(forma, "#5E1620")
    rec = s.recorte("sorriso%d%d" % (largura, fundo), '<path d="%s"/>' % forma)
    s.grupo('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="12" fill="#E05A6C"/>' % (x, y + fundo * 0.95, largura * 0.55),
            'clip-path="%s"' % rec)


def _bochechas(s, cx, y, dx, cor="#FF7A8A", opacidade=0.5):
    for lado in (-1, 1):
        s.elipse(cx + lado * dx, y, 24, 14, s.brilho(cor, opacidade))


def dinossauro():
    s = Svg()
    _fundo(s)
    verde = "#5CC46B"
    s.caminho("M60 540 C60 430 150 390 256 388 C362 390 452 430 452 540 Z", s.esfera(verde, 0.2, 0.3, cy=0.1))
    s.caminho("M190 540 C190 450 220 420 256 420 C292 420 322 450 322 540 Z", s.esfera("#F4E3A1", 0.2, 0.2))
    for i, (x, y, r) in enumerate([(256, 78, 26), (196, 96, 22), (316, 96, 22), (152, 136, 18), (360, 136, 18)]):
        s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x - r, y + r, x, y - r, x + r, y + r),
                  s.esfera("#F2994A", 0.3, 0.2))
    s.elipse(256, 250, 150, 140, s.esfera(verde, 0.28, 0.25))
    s.elipse(256, 318, 110, 70, s.esfera("#8FDB8F", 0.25, 0.15))
    for x, y in ((170, 200), (340, 190), (150, 270)):
        s.circulo(x, y, 9, "#3FA35A", 'opacity="0.6"')
    _olhos(s, 256, 226, 56, grandes=True)
    _bochechas(s, 256, 282, 84)
    for lado in (-1, 1):
        s.elipse(256 + lado * 18, 292, 5, 4, "#2E6B3A")
    _sorriso(s, 256, 322, 52, 26)
    return s.texto()


def raposa():
    s = Svg()
    _fundo(s)
    laranja = "#F07A2A"
    _ombros(s, s.esfera(laranja, 0.2, 0.3, cy=0.1), largura=186)
    s.caminho("M196 540 C196 440 226 420 256 420 C286 420 316 440 316 540 Z", s.esfera("#FFF4E6", 0.2, 0.2))
    for lado in (-1, 1):
        s.caminho("M%.1f 190 L%.1f 50 L%.1f 150 Z" % (256 + lado * 60, 256 + lado * 140, 256 + lado * 160),
                  s.esfera(laranja, 0.25, 0.3))
        s.caminho("M%.1f 170 L%.1f 82 L%.1f 150 Z" % (256 + lado * 90, 256 + lado * 136, 256 + lado * 146),
                  "#3B2A2A")
    s.caminho("M96 230 C96 120 416 120 416 230 C416 300 330 370 256 372 C182 370 96 300 96 230 Z",
              s.esfera(laranja, 0.3, 0.25))
    s.caminho("M110 250 C150 250 200 280 256 360 C312 280 362 250 402 250 C400 310 330 370 256 372 C182 370 112 310 110 250 Z",
              s.esfera("#FFF4E6", 0.2, 0.15))
    _olhos(s, 256, 232, 62)
    s.elipse(256, 300, 20, 14, s.esfera("#2A1C1C", 0.35, 0.2))
    _sorriso(s, 256, 328, 40, 20)
    _bochechas(s, 256, 286, 96)
    return s.texto()


def robo():
    s = Svg()
    _fundo(s)
    metal = "#C9D3E6"
    s.caminho("M80 540 C80 440 150 400 256 398 C362 400 432 440 432 540 Z", s.esfera("#8FA3C7", 0.25, 0.3, cy=0.1))
    s.add('<rect x="206" y="440" width="100" height="46" rx="12" fill="%s"/>' % s.esfera("#5B6B8C", 0.2, 0.2))
    for i, c in enumerate(("#22D3EE", "#FFD23F", "#FF5FA2")):
        s.circulo(228 + i * 28, 463, 8, s.esfera(c, 0.4, 0.2))
    s.add('<rect x="226" y="360" width="60" height="50" fill="%s"/>' % s.vertical("#6B7A99", "#8FA3C7"))
    s.caminho("M256 92 L256 50", stroke="#6B7A99", largura=8)
    s.circulo(256, 44, 16, s.esfera("#FF5C7A", 0.4, 0.2))
    s.add('<rect x="110" y="92" width="292" height="280" rx="80" fill="%s"/>' % s.esfera(metal, 0.3, 0.25))
    for lado in (-1, 1):
        s.add('<rect x="%.1f" y="190" width="36" height="80" rx="16" fill="%s"/>' % (
            256 + lado * 150 - 18, s.esfera("#8FA3C7", 0.3, 0.25)))
    s.add('<rect x="144" y="140" width="224" height="180" rx="56" fill="%s"/>' % s.esfera("#17213A", 0.15, 0.3))
    for lado in (-1, 1):
        s.elipse(256 + lado * 50, 210, 20, 26, s.esfera("#22D3EE", 0.5, 0.15))
        s.elipse(256 + lado * 50 + 6, 200, 6, 8, "#FFFFFF", 'opacity="0.8"')
    s.caminho("M206 262 Q256 306 306 262", stroke="#22D3EE", largura=10)
    s.caminho("M160 160 Q200 146 250 148", stroke="#FFFFFF", largura=8, extra='opacity="0.18"')
    return s.texto()


def dragao():
    s = Svg()
    _fundo(s)
    laranja = "#FF8A3D"
    for lado in (-1, 1):
        s.caminho("M%.1f 420 C%.1f 330 %.1f 300 %.1f 290 C%.1f 340 %.1f 380 %.1f 430 Z" % (
            256 + lado * 120, 256 + lado * 160, 256 + lado * 230, 256 + lado * 236, 256 + lado * 220,
            256 + lado * 210, 256 + lado * 180), s.esfera("#F25F5C", 0.25, 0.3))
    _ombros(s, s.esfera(laranja, 0.2, 0.3, cy=0.1))
    s.caminho("M200 540 C200 450 226 420 256 420 C286 420 312 450 312 540 Z", s.esfera("#FFE0A3", 0.2, 0.2))
    for lado in (-1, 1):
        s.caminho("M%.1f 140 Q%.1f 70 %.1f 60 Q%.1f 100 %.1f 150 Z" % (256 + lado * 70, 256 + lado * 90,
                                                                     256 + lado * 120, 256 + lado * 112,
                                                                     256 + lado * 108), s.esfera("#FFE0A3", 0.3, 0.3))
    s.elipse(256, 240, 148, 136, s.esfera(laranja, 0.3, 0.25))
    s.elipse(256, 314, 92, 62, s.esfera("#FFB070", 0.25, 0.2))
    for lado in (-1, 1):
        s.elipse(256 + lado * 24, 300, 7, 5, "#9C4A1A")
    for i, x in enumerate((226, 256, 286)):
        s.caminho("M%.1f %.1f l14 -22 l14 22 Z" % (x - 14, 112 - (6 if i == 1 else 0)), s.esfera("#F25F5C", 0.3, 0.2))
    _olhos(s, 256, 222, 58, grandes=True)
    _bochechas(s, 256, 272, 92)
    _sorriso(s, 256, 330, 38, 18)
    return s.texto()


def coruja():
    s = Svg()
    _fundo(s)
    castanho = "#9B6B43"
    s.caminho("M90 540 C90 300 160 120 256 120 C352 120 422 300 422 540 Z", s.esfera(castanho, 0.25, 0.3))
    s.caminho("M170 540 C170 400 210 330 256 330 C302 330 342 400 342 540 Z", s.esfera("#E8CFA8", 0.2, 0.2))
    for i in range(4):
        for j in range(3):
            x, y = 220 + j * 36 + (18 if i % 2 else 0) - (18 if j == 2 and i % 2 else 0), 380 + i * 34
            s.caminho("M%.1f %.1f q9 12 18 0" % (x - 9, y), stroke="#B88C5E", largura=4)
    for lado in (-1, 1):
        s.caminho("M%.1f 170 L%.1f 90 L%.1f 150 Z" % (256 + lado * 80, 256 + lado * 128, 256 + lado * 140),
                  s.esfera(castanho, 0.3, 0.3))
        s.circulo(256 + lado * 62, 230, 64, s.esfera("#F6E6CC", 0.2, 0.2))
        s.circulo(256 + lado * 62, 232, 30, s.esfera("#2A1A14", 0.2, 0.3))
        s.circulo(256 + lado * 62 + 10, 222, 9, "#FFFFFF")
        s.add('<circle cx="%.1f" cy="230" r="58" fill="#FFFFFF" fill-opacity="0.12" stroke="#2B2F3A" stroke-width="9"/>'
              % (256 + lado * 62))
    s.caminho("M248 232 Q256 220 264 232", stroke="#2B2F3A", largura=9)
    s.caminho("M236 276 L276 276 L256 316 Z", s.esfera("#F5A623", 0.35, 0.2))
    for lado in (-1, 1):
        s.caminho("M%.1f 340 C%.1f 380 %.1f 450 %.1f 500" % (256 + lado * 150, 256 + lado * 170, 256 + lado * 160,
                                                             256 + lado * 130), stroke=escurecer(castanho, 0.25),
                  largura=10, extra='opacity="0.5"')
    return s.texto()


def pinguim():
    s = Svg()
    _fundo(s)
    s.caminho("M96 540 C96 320 160 110 256 110 C352 110 416 320 416 540 Z", s.esfera("#2D3446", 0.28, 0.3))
    s.caminho("M150 540 C150 380 170 200 256 200 C342 200 362 380 362 540 Z", s.esfera("#F7F8FB", 0.1, 0.15))
    s.caminho("M150 250 C150 170 210 160 256 200 C302 160 362 170 362 250 C362 300 320 330 256 330 "
              "C192 330 150 300 150 250 Z", s.esfera("#F7F8FB", 0.15, 0.15))
    _olhos(s, 256, 236, 46)
    s.caminho("M226 276 Q256 262 286 276 Q256 310 226 276 Z", s.esfera("#F5A623", 0.35, 0.2))
    _bochechas(s, 256, 286, 70)
    s.caminho("M150 350 Q256 400 362 350 L366 392 Q256 442 146 392 Z", s.esfera("#E63946", 0.25, 0.25))
    s.caminho("M300 380 L330 480 L290 486 L276 392 Z", s.esfera("#D62F3D", 0.25, 0.25))
    for k in range(3):
        s.caminho("M%.1f %.1f l30 -2" % (296 + k * 4, 420 + k * 22), stroke="#FFFFFF", largura=5, extra='opacity="0.7"')
    return s.texto()


def coelho():
    s = Svg()
    _fundo(s)
    cinza = "#D8D4E3"
    _ombros(s, s.esfera("#B7B0C9", 0.2, 0.3, cy=0.1))
    s.elipse(256, 240, 140, 132, s.esfera(cinza, 0.3, 0.22))
    for lado in (-1, 1):
        s.caminho("M%.1f 150 C%.1f 120 %.1f 140 %.1f 220 C%.1f 300 %.1f 330 %.1f 330 C%.1f 330 %.1f 250 %.1f 170 Z" % (
            256 + lado * 70, 256 + lado * 150, 256 + lado * 196, 256 + lado * 196, 256 + lado * 196, 256 + lado * 180,
            256 + lado * 168, 256 + lado * 150, 256 + lado * 130, 256 + lado * 100), s.esfera(cinza, 0.25, 0.3))
        s.caminho("M%.1f 190 C%.1f 180 %.1f 230 %.1f 300 C%.1f 250 %.1f 210 %.1f 200 Z" % (
            256 + lado * 130, 256 + lado * 170, 256 + lado * 178, 256 + lado * 168, 256 + lado * 150, 256 + lado * 140,
            256 + lado * 130), s.esfera("#F7B6C8", 0.2, 0.2))
    s.elipse(256, 300, 70, 50, s.esfera("#F4F2F8", 0.2, 0.1))
    _olhos(s, 256, 232, 54)
    _focinho(s, "#FF8FAB", "#6B5B7B", fundo=16, boca=14)
    s.add('<rect x="246" y="306" width="20" height="16" rx="3" fill="#FFFFFF" stroke="#D0CAE0" stroke-width="2"/>')
    _bochechas(s, 256, 286, 86)
    return s.texto()


def gato():
    s = Svg()
    _fundo(s)
    laranja = "#F29B38"
    _ombros(s, s.esfera(laranja, 0.2, 0.3, cy=0.1))
    for lado in (-1, 1):
        s.caminho("M%.1f 160 L%.1f 60 L%.1f 130 Z" % (256 + lado * 60, 256 + lado * 128, 256 + lado * 150),
                  s.esfera(laranja, 0.3, 0.3))
        s.caminho("M%.1f 148 L%.1f 92 L%.1f 134 Z" % (256 + lado * 82, 256 + lado * 124, 256 + lado * 136), "#F7B6C8")
    s.elipse(256, 246, 150, 132, s.esfera(laranja, 0.3, 0.25))
    for i, x in enumerate((226, 256, 286)):
        s.caminho("M%.1f 116 L%.1f %.1f" % (x, x, 160 if i != 1 else 170), stroke="#C9641C", largura=10)
    for lado in (-1, 1):
        for k in range(3):
            s.caminho("M%.1f %.1f q%.1f 6 %.1f 2" % (256 + lado * 150, 210 + k * 30, -lado * 24, -lado * 40),
                      stroke="#C9641C", largura=8)
    s.elipse(256, 304, 76, 52, s.esfera("#FFF1DE", 0.2, 0.1))
    _olhos(s, 256, 234, 58)
    _focinho(s, "#FF8FAB", "#7A3E1A", fundo=14, boca=10)
    for lado in (-1, 1):
        for k in (-1, 1):
            s.caminho("M%.1f %.1f L%.1f %.1f" % (256 + lado * 60, 300 + k * 8, 256 + lado * 130, 292 + k * 20),
                      stroke="#FFFFFF", largura=3, extra='opacity="0.8"')
    _bochechas(s, 256, 286, 92)
    return s.texto()


def leao():
    s = Svg()
    _fundo(s)
    juba = "#D2691E"
    _ombros(s, s.esfera("#E8B04B", 0.2, 0.3, cy=0.1))
    for i in range(16):
        a = math.radians(i * 22.5)
        s.circulo(256 + 150 * math.cos(a), 240 + 146 * math.sin(a), 52, s.esfera(juba if i % 2 else "#E07B2C", 0.25, 0.3))
    s.circulo(256, 240, 160, s.esfera(juba, 0.2, 0.3))
    for lado in (-1, 1):
        s.circulo(256 + lado * 96, 140, 30, s.esfera("#F2C35B", 0.3, 0.3))
        s.circulo(256 + lado * 96, 142, 16, "#E0A23C")
    s.elipse(256, 250, 122, 118, s.esfera("#F4C95D", 0.3, 0.2))
    s.elipse(256, 306, 66, 48, s.esfera("#FFF1D0", 0.2, 0.1))
    _olhos(s, 256, 236, 50)
    _focinho(s, "#7A3E1A", "#7A3E1A", largura=20, fundo=22, boca=14)
    _bochechas(s, 256, 288, 80)
    return s.texto()


def astronauta():
    s = Svg()
    _fundo(s)
    g = Geo(crianca=True)
    pele = PELE["castanha"]
    s.caminho("M70 540 C70 420 150 380 256 378 C362 380 442 420 442 540 Z", s.esfera("#F2F4F8", 0.2, 0.25, cy=0.1))
    s.add('<rect x="196" y="430" width="120" height="60" rx="12" fill="%s"/>' % s.esfera("#C9D0DC", 0.2, 0.2))
    for i, c in enumerate(("#FF5C7A", "#22D3EE", "#FFD23F")):
        s.circulo(222 + i * 34, 460, 9, s.esfera(c, 0.4, 0.2))
    s.circulo(256, 236, 176, s.esfera("#E4E8F0", 0.3, 0.3))
    s.circulo(256, 236, 150, "#1B2440")
    pescoco(s, g, pele)
    s.caminho(cabeca_caminho(g), s.esfera(pele, 0.26, 0.2))
    s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        g.cx - g.rx - 6, g.cy - 10, g.cx - g.rx, g.cy - g.ry - 50, g.cx + g.rx, g.cy - g.ry - 50, g.cx + g.rx + 6,
        g.cy - 10, g.cx + 40, g.cy - 90, g.cx - 40, g.cy - 90, g.cx - g.rx - 6, g.cy - 10), s.esfera("#221C1C", 0.2, 0.3))
    p = {"idade": "crianca", "boca": "largo", "corCabelo": "preto"}
    for lado in (-1, 1):
        s.elipse(g.cx + lado * 62, g.olho_y + 42, 24, 14, s.brilho("#FF7A8A", 0.45))
        olho(s, g.cx + lado * g.olho_dx, g.olho_y, p, lado)
    s.elipse(g.cx, g.nariz_y, 13, 10, s.esfera(escurecer(pele, 0.08), 0.25, 0.25))
    boca(s, g, p, pele)
    # the visor's glass and its reflections over the face
    s.circulo(256, 236, 150, "#BFE9FF", 'opacity="0.16"')
    s.caminho("M150 160 A130 130 0 0 1 250 104", stroke="#FFFFFF", largura=14, extra='opacity="0.55"')
    s.caminho("M140 200 A130 130 0 0 1 150 176", stroke="#FFFFFF", largura=10, extra='opacity="0.45"')
    s.add('<circle cx="256" cy="236" r="162" fill="none" stroke="%s" stroke-width="22"/>' % s.esfera("#C9D0DC", 0.3, 0.3))
    return s.texto()


CRIATURAS = {
    "dinossauro": dinossauro, "raposa": raposa, "robo": robo, "dragao": dragao, "coruja": coruja,
    "pinguim": pinguim, "coelho": coelho, "gato": gato, "leao": leao, "astronauta": astronauta,
}
