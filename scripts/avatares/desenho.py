"""Drawing primitives of the avatar set: colours, shaded fills and the SVG document.

The 3D look comes from radial gradients (a light from the top left, a darker rim)
and soft shadows; every shape is plain SVG so the files can be read and changed.
"""
import math


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in rgb)


def misturar(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def clarear(c, t):
    return misturar(c, "#FFFFFF", t)


def escurecer(c, t):
    return misturar(c, "#000000", t)


class Svg:
    """One drawing: gradient and pattern definitions are shared by key."""

    def __init__(self, tamanho=512):
        self.tamanho = tamanho
        self.defs = {}
        self.corpo = []

    # --- definitions -------------------------------------------------------------
    def _def(self, chave, texto):
        if chave not in self.defs:
            self.defs[chave] = texto
        return "url(#%s)" % chave

    def esfera(self, cor, luz=0.3, sombra=0.25, cx=0.38, cy=0.3, r=0.78):
        """A clay fill: light at the top left, the base colour, a darker rim."""
        chave = "e%s_%d_%d_%d_%d_%d" % (cor.lstrip("#"), luz * 100, sombra * 100, cx * 100, cy * 100, r * 100)
        return self._def(chave, (
            '<radialGradient id="%s" cx="%.2f" cy="%.2f" r="%.2f">'
            '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>'
        ) % (chave, cx, cy, r, clarear(cor, luz), cor, escurecer(cor, sombra)))

    def vertical(self, cima, baixo, chave=None):
        chave = chave or "v%s%s" % (cima.lstrip("#"), baixo.lstrip("#"))
        return self._def(chave, (
            '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
        ) % (chave, cima, baixo))

    def brilho(self, cor="#FFFFFF", opacidade=0.55):
        chave = "b%s%d" % (cor.lstrip("#"), opacidade * 100)
        return self._def(chave, (
            '<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="%.2f"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
        ) % (chave, cor, opacidade, cor))

    def desfocar(self, desvio):
        chave = "d%d" % round(desvio * 10)
        self._def(chave, (
            '<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%.1f"/></filter>'
        ) % (chave, desvio))
        return "url(#%s)" % chave

    def padrao(self, chave, largura, altura, conteudo, fundo=None):
        fundo_txt = '<rect width="%d" height="%d" fill="%s"/>' % (largura, altura, fundo) if fundo else ""
        return self._def(chave, (
            '<pattern id="%s" width="%d" height="%d" patternUnits="userSpaceOnUse">%s%s</pattern>'
        ) % (chave, largura, altura, fundo_txt, conteudo))

    def recorte(self, chave, forma):
        self._def(chave, '<clipPath id="%s">%s</clipPath>' % (chave, forma))
        return "url(#%s)" % chave

    # --- shapes -------------------------------------------------------------------
    def add(self, texto):
        self.corpo.append(texto)

    def caminho(self, d, fill="none", stroke=None, largura=0, extra=""):
        s = ' stroke="%s" stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"' % (
            stroke, largura) if stroke else ""
        self.add('<path d="%s" fill="%s"%s %s/>' % (d, fill, s, extra))

    def elipse(self, cx, cy, rx, ry, fill, extra=""):
        self.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" %s/>' % (cx, cy, rx, ry, fill, extra))

    def circulo(self, cx, cy, r, fill, extra=""):
        self.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" %s/>' % (cx, cy, r, fill, extra))

    def sombra_suave(self, cx, cy, rx, ry, opacidade=0.25, desvio=10, cor="#2A1850"):
        self.elipse(cx, cy, rx, ry, cor, 'opacity="%.2f" filter="%s"' % (opacidade, self.desfocar(desvio)))

    def grupo(self, conteudo, extra=""):
        self.add("<g %s>%s</g>" % (extra, conteudo))

    def texto(self):
        t = self.tamanho
        return (
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            "<defs>%s</defs>%s</svg>\n"
        ) % (t, t, t, t, "".join(self.defs.values()), "".join(self.corpo))


def arco(cx, cy, r, a0, a1):
    """A point list on a circle, angles in degrees (0 = right, 90 = down)."""
    return [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]


def poligono_suave(pontos):
    """A closed path through the points, each corner rounded by a quadratic curve."""
    n = len(pontos)
    meios = [((pontos[i][0] + pontos[(i + 1) % n][0]) / 2, (pontos[i][1] + pontos[(i + 1) % n][1]) / 2)
             for i in range(n)]
    d = "M%.1f %.1f" % meios[-1]
    for i in range(n):
        d += " Q%.1f %.1f %.1f %.1f" % (pontos[i][0], pontos[i][1], meios[i][0], meios[i][1])
    return d + " Z"
