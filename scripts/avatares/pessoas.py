"""A person's bust in the clay style: head, face, hair, clothes and accessories,
each chosen by name in a small record (see retratos.py)."""
import math

from desenho import Svg, clarear, escurecer, misturar, poligono_suave

PELE = {
    "muitoClara": "#F7DCCB",
    "clara": "#F2C7A5",
    "media": "#E0A77E",
    "morena": "#C88A5E",
    "tisnada": "#A86B43",
    "castanha": "#8A5434",
    "escura": "#66391F",
}

CABELO = {
    "preto": "#221C1C",
    "castanhoEscuro": "#3E2817",
    "castanho": "#6B4428",
    "ruivoCastanho": "#8C3A1C",
    "ruivo": "#C45A1F",
    "loiro": "#E2B659",
    "platinado": "#EFE8DA",
    "grisalho": "#B7B2AA",
    "branco": "#EEEDEA",
    "turquesa": "#27C3BE",
    "azulVerde": "#2A9FA3",
}


class Geo:
    """Where the head and shoulders sit: adults and children differ."""

    def __init__(self, crianca=False):
        self.cx = 256
        if crianca:
            self.cy, self.rx, self.ry = 236, 114, 118
            self.ombro, self.meia = 384, 150
        else:
            self.cy, self.rx, self.ry = 222, 104, 122
            self.ombro, self.meia = 390, 196
        self.topo = self.cy - self.ry
        self.queixo = self.cy + self.ry
        self.olho_y = self.cy + 14
        self.olho_dx = 40 if not crianca else 44
        self.boca_y = self.cy + 74 if not crianca else self.cy + 70
        self.nariz_y = self.cy + 44 if not crianca else self.cy + 40
        self.pescoco = 42 if not crianca else 36


def cabeca_caminho(g):
    """The head outline: an egg, a little narrower at the chin."""
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    return ("M{l} {cy} C{l} {t1} {cl} {t} {cx} {t} C{cr} {t} {r} {t1} {r} {cy} "
            "C{r} {b1} {br} {b} {cx} {b} C{bl} {b} {l} {b1} {l} {cy} Z").format(
        l=cx - rx, r=cx + rx, cx=cx, cy=cy, t=cy - ry, t1=cy - ry * 0.56, b=cy + ry, b1=cy + ry * 0.62,
        cl=cx - rx * 0.56, cr=cx + rx * 0.56, bl=cx - rx * 0.5, br=cx + rx * 0.5)


# --- hair --------------------------------------------------------------------------

def _calota(g, folga=14, baixa=6, linha="reta", lado=1):
    """The hair that covers the top of the head, down to the temples, with a hairline."""
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    l, r = cx - rx - folga * 0.6, cx + rx + folga * 0.6
    y0 = cy + baixa
    topo = cy - ry - folga
    d = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f " % (l, y0, l - 2, topo - ry * 0.42, r + 2, topo - ry * 0.42, r, y0)
    fronte = cy - ry * 0.42
    if linha == "reta":  # a fringe
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (r - 6, cy - 30, r - 14, fronte + 4, cx + rx * 0.55, fronte + 6)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (cx + 20, fronte + 14, cx - 20, fronte + 14, cx - rx * 0.55, fronte + 6)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (l + 14, fronte + 4, l + 6, cy - 30, l, y0)
    elif linha == "meio":  # parted in the middle
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (r - 10, cy - 50, cx + rx * 0.4, fronte - 6, cx, fronte - 24)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (cx - rx * 0.4, fronte - 6, l + 10, cy - 50, l, y0)
    elif linha == "lado":  # swept to one side
        s = lado
        a, b = (r, l) if s > 0 else (l, r)
        d = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f " % (l, y0, l - 2, topo - ry * 0.42, r + 2, topo - ry * 0.42, r, y0)
        if s > 0:
            d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (r - 8, cy - 40, cx + rx * 0.5, fronte - 10, cx + rx * 0.25, fronte - 18)
            d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (cx - 10, fronte + 4, cx - rx * 0.55, fronte + 30, l + 12, cy - 16)
            d += "L%.1f %.1f Z" % (l, y0)
        else:
            d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (r - 12, cy - 16, cx + rx * 0.55, fronte + 30, cx + 10, fronte + 4)
            d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (cx - rx * 0.25, fronte - 18, cx - rx * 0.5, fronte - 10, l + 8, cy - 40)
            d += "L%.1f %.1f Z" % (l, y0)
    elif linha == "alta":  # receding, for short men's cuts
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (r - 4, cy - 44, r - 20, fronte - 12, cx + rx * 0.45, fronte - 14)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (cx + 16, fronte - 4, cx - 16, fronte - 4, cx - rx * 0.45, fronte - 14)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (l + 20, fronte - 12, l + 4, cy - 44, l, y0)
    return d


def _cachos(s, pontos, raio, cor, variar=0.18):
    for i, (x, y) in enumerate(pontos):
        r = raio * (1 + variar * math.sin(i * 2.3))
        s.circulo(x, y, r, s.esfera(cor, 0.22, 0.3))


def _anel_cachos(g, raio_anel_x, raio_anel_y, a0, a1, n, r, dy=0):
    pts = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / max(1, n - 1))
        pts.append((g.cx + raio_anel_x * math.cos(a), g.cy + dy + raio_anel_y * math.sin(a)))
    return pts


def cabelo_atras(s, g, p):
    est, cor = p.get("cabelo", "curto"), CABELO.get(p.get("corCabelo", "castanho"), p.get("corCabelo"))
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    fill = s.esfera(cor, 0.2, 0.3, cx=0.4, cy=0.25)
    if est in ("lisoComprido", "onduladoComprido", "pretoComprido"):
        fundo = g.ombro + 70
        if est == "onduladoComprido":
            d = ("M{l} {cy} C{l} {t} {r} {t} {r} {cy} C{r2} {y1} {r3} {y2} {r2} {y3} "
                 "Q{r4} {y4} {r5} {f} L{l5} {f} Q{l4} {y4} {l2} {y3} C{l3} {y2} {l2} {y1} {l} {cy} Z").format(
                l=cx - rx - 16, r=cx + rx + 16, cy=cy - 10, t=cy - ry * 1.6, r2=cx + rx + 28, r3=cx + rx + 4,
                r4=cx + rx + 40, r5=cx + rx + 20, l2=cx - rx - 28, l3=cx - rx - 4, l4=cx - rx - 40,
                l5=cx - rx - 20, y1=cy + 60, y2=cy + 120, y3=cy + 170, y4=cy + 210, f=fundo)
        else:
            d = ("M{l} {cy} C{l} {t} {r} {t} {r} {cy} L{r2} {f} L{l2} {f} Z").format(
                l=cx - rx - 14, r=cx + rx + 14, cy=cy - 10, t=cy - ry * 1.6, r2=cx + rx + 22, l2=cx - rx - 22,
                f=fundo)
        s.caminho(d, fill)
    elif est == "bob":
        d = ("M{l} {cy} C{l} {t} {r} {t} {r} {cy} C{r2} {y1} {r2} {y2} {r3} {y3} L{l3} {y3} C{l2} {y2} {l2} {y1} {l} {cy} Z"
             ).format(l=cx - rx - 14, r=cx + rx + 14, cy=cy - 10, t=cy - ry * 1.6, r2=cx + rx + 22,
                      l2=cx - rx - 22, r3=cx + rx + 8, l3=cx - rx - 8, y1=cy + 40, y2=cy + 80, y3=cy + 96)
        s.caminho(d, fill)
    elif est in ("afro", "afroVolumoso"):
        k = 1.0 if est == "afro" else 1.22
        ax, ay = (rx + 44) * k, (ry + 30) * k
        s.elipse(cx, cy - 26 * k, ax, ay * 0.92, fill)
        pts = _anel_cachos(g, ax - 6, ay * 0.9 - 6, 140, 400, 22, 0)
        _cachos(s, [(x, y - 26 * k) for x, y in pts], 26 * k, cor, 0.25)
    elif est == "caracoisCompridos":
        pts = _anel_cachos(g, rx + 30, ry + 20, 120, 420, 20, 0, dy=-10)
        pts += [(cx - rx - 26, cy + 70), (cx + rx + 26, cy + 70), (cx - rx - 30, cy + 120),
                (cx + rx + 30, cy + 120), (cx - rx - 14, cy + 160), (cx + rx + 14, cy + 160)]
        s.elipse(cx, cy + 10, rx + 28, ry + 30, fill)
        _cachos(s, pts, 30, cor)
    elif est == "locs":
        n = 11
        for i in range(n):
            x = cx - rx - 14 + (2 * rx + 28) * i / (n - 1)
            comp = cy + 150 + 20 * math.sin(i * 1.7)
            s.caminho("M%.1f %.1f L%.1f %.1f" % (x, cy - 40, x + 4 * math.sin(i), comp), stroke=escurecer(cor, 0.1),
                      largura=20)
            s.caminho("M%.1f %.1f L%.1f %.1f" % (x - 3, cy - 30, x - 3 + 4 * math.sin(i), comp - 10),
                      stroke=clarear(cor, 0.18), largura=5, extra='opacity="0.6"')
    elif est == "trancasCompridas":
        s.elipse(cx, cy - 6, rx + 14, ry + 10, fill)
    elif est == "caracoisCastanhos":
        s.elipse(cx, cy + 10, rx + 26, ry + 18, fill)
        _cachos(s, _anel_cachos(g, rx + 24, ry + 14, 150, 390, 16, 0, dy=4), 26, cor)
    elif est == "rabo":
        # the ponytail swings out behind the head on the viewer's right
        s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            cx + rx - 20, cy - ry + 20, cx + rx + 80, cy - ry + 10, cx + rx + 70, cy + 80, cx + rx + 30, cy + 150,
            cx + rx + 30, cy + 80, cx + rx + 10, cy - 20, cx + rx - 20, cy - ry + 40), fill)


def cabelo_frente(s, g, p):
    est, cor = p.get("cabelo", "curto"), CABELO.get(p.get("corCabelo", "castanho"), p.get("corCabelo"))
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    fill = s.esfera(cor, 0.25, 0.3, cx=0.4, cy=0.2)
    brilho = clarear(cor, 0.35)

    def calota(**kw):
        s.caminho(_calota(g, **kw), fill)

    def reflexo(dy=0, largura=0.5):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - rx * largura, cy - ry * 0.78 + dy, cx, cy - ry - 10 + dy,
                                                      cx + rx * largura * 0.6, cy - ry * 0.86 + dy),
                  stroke=brilho, largura=7, extra='opacity="0.45"')

    if est == "careca":
        s.elipse(cx - rx * 0.3, cy - ry * 0.7, 34, 18, "#FFFFFF", 'opacity="0.22"')
        if p.get("lados"):
            for lado in (-1, 1):
                s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
                    cx + lado * (rx - 2), cy - 40, cx + lado * (rx + 16), cy - 30, cx + lado * (rx + 16), cy + 6,
                    cx + lado * (rx + 4), cy + 14, cx + lado * (rx - 6), cy - 6, cx + lado * (rx - 8), cy - 24,
                    cx + lado * (rx - 2), cy - 40), fill)
        return
    if est == "rapado":
        s.caminho(_calota(g, folga=2, baixa=-8, linha="alta"), cor, extra='opacity="0.78"')
        return
    if est in ("curto", "grisalhoCurto"):
        calota(folga=12, linha="alta")
        reflexo()
    elif est == "penteado":
        calota(folga=14, linha="lado", lado=1)
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx + rx * 0.3, cy - ry - 8, cx + rx * 0.25, cy - ry * 0.7,
                                                      cx + rx * 0.35, cy - ry * 0.5), stroke=escurecer(cor, 0.3),
                  largura=3)
        reflexo()
    elif est == "franja":
        calota(folga=16, linha="reta", baixa=14)
        reflexo()
    elif est in ("desalinhado", "espetado"):
        calota(folga=10, linha="alta")
        n = 7
        pontas = []
        for i in range(n + 1):
            a = math.radians(200 + 140 * i / n)
            ext = 34 if est == "espetado" else 22 + 10 * math.sin(i * 2.1)
            pontas.append((cx + (rx + 4) * math.cos(a), cy - 10 + (ry + 6) * math.sin(a)))
            if i < n:
                am = math.radians(200 + 140 * (i + 0.5) / n)
                pontas.append((cx + (rx + 4 + ext) * math.cos(am), cy - 10 + (ry + 6 + ext) * math.sin(am)))
        pontas.append((cx, cy - ry * 0.45))
        s.caminho(poligono_suave(pontas) if est == "desalinhado" else
                  "M" + " L".join("%.1f %.1f" % q for q in pontas) + " Z", fill)
        reflexo(dy=-4)
    elif est in ("encaracoladoCurto", "caracoisCastanhos", "caracoisCompridos", "afro", "afroVolumoso"):
        calota(folga=8, linha="alta")
        k = 1.0 if est not in ("afro", "afroVolumoso") else 1.15
        _cachos(s, _anel_cachos(g, rx * 0.9, ry * 0.55, 195, 345, 9, 0, dy=-ry * 0.46), 24 * k, cor)
        _cachos(s, _anel_cachos(g, rx * 0.55, ry * 0.4, 215, 325, 5, 0, dy=-ry * 0.62), 22 * k, cor)
    elif est == "twists":
        calota(folga=6, linha="alta")
        for i in range(13):
            a = math.radians(195 + 150 * i / 12)
            x, y = cx + (rx - 4) * math.cos(a), cy - 24 + (ry - 6) * math.sin(a)
            s.elipse(x, y - 10, 11, 22, s.esfera(cor, 0.3, 0.25), 'transform="rotate(%.0f %.1f %.1f)"' % (
                math.degrees(a) + 90, x, y - 10))
    elif est in ("lisoComprido", "pretoComprido", "bob"):
        calota(folga=14, linha="meio" if est != "bob" else "reta", baixa=26)
        reflexo()
    elif est == "onduladoComprido":
        calota(folga=16, linha="lado", lado=-1, baixa=24)
        reflexo()
    elif est in ("rabo", "coque", "doisCoques", "marias", "trancasCompridas", "trancaUma", "puffs"):
        calota(folga=8, linha="meio" if est in ("doisCoques", "marias", "trancasCompridas", "puffs") else "lado",
               lado=1, baixa=10)
        if est == "coque":
            s.circulo(cx, cy - ry - 26, 40, fill)
        if est == "doisCoques":
            for lado in (-1, 1):
                s.circulo(cx + lado * (rx * 0.72), cy - ry * 0.82, 36, fill)
        if est == "puffs":
            for lado, laco in ((-1, "#FF5FA2"), (1, "#FFC93C")):
                x = cx + lado * (rx + 8)
                s.circulo(x, cy - ry * 0.72, 50, s.esfera(cor, 0.2, 0.3))
                _cachos(s, [(x + 40 * math.cos(math.radians(a)), cy - ry * 0.72 + 40 * math.sin(math.radians(a)))
                            for a in range(0, 360, 45)], 16, cor)
                s.elipse(x - lado * 36, cy - ry * 0.58, 12, 9, s.esfera(laco, 0.3, 0.2))
        if est == "marias":
            for lado in (-1, 1):
                x = cx + lado * (rx + 30)
                s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
                    cx + lado * (rx - 6), cy - 30, x + lado * 40, cy - 60, x + lado * 44, cy + 40, x + lado * 10,
                    cy + 50, x - lado * 4, cy + 20, x - lado * 6, cy - 10, cx + lado * (rx - 6), cy - 30), fill)
                s.circulo(cx + lado * (rx + 4), cy - 24, 10, s.esfera("#FF6B9A", 0.3, 0.2))
        if est in ("trancasCompridas", "trancaUma"):
            lados = (-1, 1) if est == "trancasCompridas" else (1,)
            for lado in lados:
                x0 = cx + lado * (rx - 4)
                for i in range(6):
                    y = cy + 30 + i * 34
                    xx = x0 + lado * (10 + 4 * (i % 2))
                    s.elipse(xx, y, 22 - i * 1.2, 22, s.esfera(cor, 0.25, 0.35))
                s.circulo(x0 + lado * 12, cy + 30 + 6 * 34 - 8, 9, "#E8C35A" if est == "trancasCompridas" else "#22D3EE")
        reflexo()
    elif est == "coqueHomem":
        calota(folga=8, linha="alta")
        s.circulo(cx + 6, cy - ry - 24, 30, fill)
        s.elipse(cx + 6, cy - ry - 2, 22, 7, escurecer(cor, 0.3))
        reflexo()
    elif est == "lateralRapada":
        s.caminho(_calota(g, folga=2, baixa=-8, linha="alta"), cor, extra='opacity="0.55"')
        s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            cx - rx * 0.6, cy - ry * 0.55, cx - rx * 0.7, cy - ry - 40, cx + rx * 0.7, cy - ry - 50,
            cx + rx * 0.85, cy - ry * 0.55, cx + rx * 0.5, cy - ry * 0.72, cx, cy - ry * 0.66,
            cx - rx * 0.6, cy - ry * 0.55), fill)
        reflexo(dy=-10, largura=0.4)
    elif est == "pixie":
        calota(folga=12, linha="lado", lado=1, baixa=8)
        reflexo()
    elif est == "repicado":
        calota(folga=14, linha="lado", lado=-1, baixa=30)
        for lado in (-1, 1):
            for i in range(3):
                y = cy + 10 + i * 18
                s.caminho("M%.1f %.1f l%.1f %.1f l%.1f %.1f Z" % (cx + lado * (rx + 2), y, lado * 14, 18, -lado * 18, 4),
                          fill)
        reflexo()
    elif est == "onduladoCurto":
        calota(folga=14, linha="lado", lado=1, baixa=20)
        for i in range(5):
            a = math.radians(200 + i * 35)
            s.circulo(cx + (rx + 4) * math.cos(a), cy - 4 + (ry + 4) * math.sin(a), 20, fill)
        reflexo()
    elif est in ("grisalhoOndulado",):
        calota(folga=16, linha="lado", lado=1, baixa=24)
        reflexo()
    elif est == "rabo":
        pass


# --- headwear that replaces the hair ---------------------------------------------------

def veu_atras(s, g, p):
    cor = p["cor"]
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    if p["tipo"] == "hijab":
        d = ("M{a} {b} C{a} {t} {c} {t} {c} {b} C{c2} {y1} {c3} {y2} {c4} {o} L{a4} {o} C{a3} {y2} {a2} {y1} {a} {b} Z"
             ).format(a=cx - rx - 26, c=cx + rx + 26, t=cy - ry * 1.7, b=cy - 10, c2=cx + rx + 40, c3=cx + rx + 70,
                      c4=cx + 200, a2=cx - rx - 40, a3=cx - rx - 70, a4=cx - 200, y1=cy + 90, y2=cy + 150, o=512)
        s.caminho(d, s.esfera(cor, 0.2, 0.3, cy=0.2))


def veu_frente(s, g, p):
    cor = p["cor"]
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    tipo = p["tipo"]
    if tipo == "hijab":
        # the cloth framing the face: an outer shape with the face cut out
        fora = ("M{a} {y} C{a} {t} {c} {t} {c} {y} C{c} {q} {cx2} {qq} {cx} {qq} C{cx3} {qq} {a} {q} {a} {y} Z"
                ).format(a=cx - rx - 18, c=cx + rx + 18, t=cy - ry * 1.62, y=cy, q=cy + ry * 1.05,
                         qq=cy + ry + 40, cx=cx, cx2=cx + rx * 0.6, cx3=cx - rx * 0.6)
        rosto = ("M{cx} {t} C{r} {t} {r2} {cy} {r3} {b1} C{r4} {b} {l4} {b} {l3} {b1} C{l2} {cy} {l} {t} {cx} {t} Z"
                 ).format(cx=cx, t=cy - ry * 0.8, r=cx + rx * 0.85, r2=cx + rx * 0.98, cy=cy - 10,
                          r3=cx + rx * 0.8, b1=cy + ry * 0.72, r4=cx + rx * 0.4, b=cy + ry * 1.02, l4=cx - rx * 0.4,
                          l3=cx - rx * 0.8, l2=cx - rx * 0.98, l=cx - rx * 0.85)
        s.add('<path d="%s %s" fill="%s" fill-rule="evenodd"/>' % (fora, rosto, s.esfera(cor, 0.25, 0.25, cy=0.2)))
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - rx * 0.7, cy - ry * 1.0, cx, cy - ry * 1.2, cx + rx * 0.7,
                                                      cy - ry * 1.0), stroke=clarear(cor, 0.35), largura=6,
                  extra='opacity="0.5"')
    elif tipo in ("lenco", "lencoEntrancado", "turbante", "lencoAvo"):
        topo = cy - ry - (44 if tipo == "turbante" else 30)
        base = cy - ry * (0.38 if tipo != "lencoAvo" else 0.2)
        d = ("M{l} {b} C{l2} {t1} {l3} {t} {cx} {t} C{r3} {t} {r2} {t1} {r} {b} C{r4} {b2} {l4} {b2} {l} {b} Z").format(
            l=cx - rx - 14, r=cx + rx + 14, l2=cx - rx - 26, r2=cx + rx + 26, l3=cx - rx * 0.7, r3=cx + rx * 0.7,
            t1=cy - ry * 1.05, t=topo, cx=cx, b=base + 10, b2=base - 26, l4=cx - rx * 0.4, r4=cx + rx * 0.4)
        if tipo == "lenco":
            padrao = s.padrao("lencoPadrao", 56, 56,
                              '<circle cx="14" cy="14" r="9" fill="#FFC93C"/><circle cx="42" cy="42" r="9" fill="#22D3EE"/>'
                              '<path d="M42 8 l6 10 h-12 Z" fill="#7CE08A"/><path d="M8 40 h12 v12 h-12 Z" fill="#FF5FA2"/>',
                              fundo=cor)
            s.caminho(d, padrao)
            s.caminho(d, s.esfera("#000000", 0, 0, cx=0.35, cy=0.2), extra='opacity="0.0"')
        else:
            s.caminho(d, s.esfera(cor, 0.25, 0.3, cy=0.2))
        if tipo == "turbante":
            for i in range(3):
                y = topo + 26 + i * 24
                s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - rx * 0.85, y + 22, cx, y - 18 + i * 4, cx + rx * 0.85,
                                                              y + 22), stroke=escurecer(cor, 0.25), largura=4)
            s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - 40, base - 10, cx, topo + 30, cx + 36, base - 14),
                      stroke=escurecer(cor, 0.3), largura=4)
        elif tipo == "lencoEntrancado":
            for i in range(7):
                x = cx - rx * 0.8 + i * rx * 0.27
                s.elipse(x, base - 6 - 8 * math.sin(i / 6 * math.pi), 18, 12, s.esfera(clarear(cor, 0.1), 0.3, 0.3))
            s.circulo(cx + rx * 0.55, topo + 22, 30, s.esfera(cor, 0.25, 0.3))
        elif tipo == "lencoAvo":
            s.caminho("M%.1f %.1f l-26 50 l30 -10 Z" % (cx - rx - 8, base + 6), s.esfera(cor, 0.2, 0.3))


# --- face ----------------------------------------------------------------------------

def olho(s, x, y, p, lado):
    modo = p.get("olhos", "abertos")
    if modo == "fechados" or (modo == "piscar" and lado > 0):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 15, y + 2, x, y - 12, x + 15, y + 2), stroke="#2A1A14",
                  largura=6)
        return
    cor_iris = {"castanhos": "#4A2A18", "azuis": "#2E6FB5", "verdes": "#3E7F4A", "escuros": "#22140E"}[
        p.get("corOlhos", "castanhos")]
    ry = 17 if p.get("olhosGrandes") else 15
    if modo == "surpresa":
        ry += 3
    s.elipse(x, y, 15, ry, "#FFFFFF")
    s.elipse(x + 1, y + 2, 11, ry - 3, s.esfera(cor_iris, 0.2, 0.4, cx=0.5, cy=0.35))
    s.elipse(x + 1, y + 3, 6, 7, "#120A06")
    s.circulo(x + 5, y - 3, 4, "#FFFFFF")
    s.circulo(x - 3, y + 7, 2, "#FFFFFF", 'opacity="0.8"')
    s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 16, y - 3, x, y - ry - 6, x + 16, y - 3), stroke="#2A1A14",
              largura=3.5)


def sobrancelha(s, g, p, lado, cor):
    x = g.cx + lado * g.olho_dx
    y = g.olho_y - 34 - (8 if p.get("olhos") == "surpresa" else 0)
    grossa = 9 if p.get("sobrancelhasGrossas") else 6.5
    s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - lado * 18, y + 6, x, y - 6, x + lado * 18, y + 3),
              stroke=cor, largura=grossa)


def boca(s, g, p, pele):
    x, y = g.cx, g.boca_y
    modo = p.get("boca", "sorriso")
    labio = "#A8323E" if p.get("batom") else "#8E2F36"
    interior = "#5E1620"
    if modo == "suave":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 22, y - 2, x, y + 12, x + 22, y - 2), stroke=labio,
                  largura=6)
        return
    if modo == "surpresa":
        s.elipse(x, y + 4, 14, 17, interior)
        s.elipse(x, y + 13, 8, 6, "#D9606E")
        return
    largura = {"sorriso": 28, "largo": 38, "riso": 36, "dente": 32, "aparelho": 34}.get(modo, 28)
    fundo = {"sorriso": 20, "largo": 30, "riso": 40, "dente": 26, "aparelho": 28}.get(modo, 20)
    forma = "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
        x - largura, y - 4, x, y + fundo * 1.7, x + largura, y - 4, x, y + 4, x - largura, y - 4)
    s.caminho(forma, interior)
    chave = "boca%d%d" % (largura, fundo)
    rec = s.recorte(chave, '<path d="%s"/>' % forma)
    dentes = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="#FFFFFF"/>' % (
        x - largura, y - 6, 2 * largura, 14 if modo != "riso" else 12))
    if modo == "dente":
        dentes += '<rect x="%.1f" y="%.1f" width="11" height="16" fill="%s"/>' % (x + 4, y - 6, interior)
    if modo == "aparelho":
        dentes += '<rect x="%.1f" y="%.1f" width="%.1f" height="3" fill="#9AA3B5"/>' % (x - largura, y + 2, 2 * largura)
        for i in range(-3, 4):
            dentes += '<rect x="%.1f" y="%.1f" width="6" height="6" rx="1" fill="#C9D0DC"/>' % (x + i * 9 - 3, y)
    if modo in ("riso", "largo"):
        dentes += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="12" fill="#E05A6C"/>' % (x, y + fundo * 0.85, largura * 0.5)
    s.grupo(dentes, 'clip-path="%s"' % rec)
    s.caminho(forma, "none", stroke=escurecer(pele, 0.35), largura=2.5, extra='opacity="0.5"')


def rosto(s, g, p, pele):
    cx = g.cx
    idade = p.get("idade", "adulto")
    # cheeks
    for lado in (-1, 1):
        s.elipse(cx + lado * 62, g.olho_y + 42, 24, 14, s.brilho("#FF7A8A", 0.45 if idade == "crianca" else 0.3))
    if p.get("sardas"):
        for i, (dx, dy) in enumerate([(-58, 38), (-44, 46), (-66, 50), (-50, 32), (58, 38), (44, 46), (66, 50), (50, 32),
                                      (-12, 30), (12, 30)]):
            s.circulo(cx + dx, g.olho_y + dy, 2.6, escurecer(pele, 0.3), 'opacity="0.75"')
    for lado in (-1, 1):
        olho(s, cx + lado * g.olho_dx, g.olho_y, p, lado)
    cor_sob = CABELO.get(p.get("corSobrancelha") or p.get("corCabelo", "castanho"), "#3E2817")
    if p.get("cabelo") in ("careca",) and not p.get("corSobrancelha"):
        cor_sob = escurecer(pele, 0.45)
    if cor_sob in (CABELO["platinado"], CABELO["turquesa"], CABELO["azulVerde"]):
        cor_sob = escurecer(pele, 0.4)
    for lado in (-1, 1):
        sobrancelha(s, g, p, lado, cor_sob)
    # nose
    s.elipse(cx, g.nariz_y, 13, 10, s.esfera(escurecer(pele, 0.08), 0.25, 0.25))
    s.elipse(cx - 4, g.nariz_y - 4, 5, 3, "#FFFFFF", 'opacity="0.35"')
    if p.get("piercingNariz"):
        s.circulo(cx + 10, g.nariz_y + 3, 3.5, "#E7C25B")
    if idade == "idoso":
        for lado in (-1, 1):
            x = cx + lado * (g.olho_dx + 26)
            for k in (-6, 4):
                s.caminho("M%.1f %.1f l%.1f %.1f" % (x, g.olho_y + k, lado * 9, k * 0.6), stroke=escurecer(pele, 0.22),
                          largura=2.5)
            s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx + lado * 24, g.nariz_y + 14, cx + lado * 34,
                                                          g.nariz_y + 30, cx + lado * 36, g.nariz_y + 44),
                      stroke=escurecer(pele, 0.18), largura=2.5)
    barba(s, g, p, pele)
    boca(s, g, p, pele)
    bigode(s, g, p)
    if p.get("pinta"):
        s.circulo(cx + 52, g.boca_y - 14, 4, escurecer(pele, 0.45))


def barba(s, g, p, pele):
    tipo = p.get("barba")
    if not tipo:
        return
    cor = CABELO.get(p.get("corBarba") or p.get("corCabelo", "castanho"))
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    if tipo == "porFazer":
        d = ("M{l} {y} C{l} {b1} {bl} {b} {cx} {b} C{br} {b} {r} {b1} {r} {y} C{r2} {m} {l2} {m} {l} {y} Z").format(
            l=cx - rx + 4, r=cx + rx - 4, y=cy + 20, b1=cy + ry * 0.7, bl=cx - rx * 0.5, br=cx + rx * 0.5,
            b=cy + ry + 2, cx=cx, m=g.boca_y - 30, l2=cx - 30, r2=cx + 30)
        s.caminho(d, cor, extra='opacity="0.28"')
        return
    if tipo == "cavanhaque":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
            cx - 26, g.boca_y + 18, cx, g.boca_y + 74, cx + 26, g.boca_y + 18, cx, g.boca_y + 30, cx - 26, g.boca_y + 18),
            s.esfera(cor, 0.25, 0.25))
        return
    alto = g.cy + (10 if tipo == "cheia" else 34)
    queixo = cy + ry + (34 if tipo == "cheia" else 14)
    d = ("M{l} {a} C{l} {b1} {bl} {q} {cx} {q} C{br} {q} {r} {b1} {r} {a} L{r1} {a} C{r1} {m} {r2} {mb} {cx} {mb} "
         "C{l2} {mb} {l1} {m} {l1} {a} Z").format(
        l=cx - rx - 4, r=cx + rx + 4, a=alto, b1=cy + ry * 0.9, bl=cx - rx * 0.6, br=cx + rx * 0.6, q=queixo, cx=cx,
        r1=cx + rx - 14, l1=cx - rx + 14, m=g.boca_y - 10, mb=g.boca_y + 34, r2=cx + 44, l2=cx - 44)
    s.caminho(d, s.esfera(cor, 0.22, 0.3, cy=0.6))


def bigode(s, g, p):
    tipo = p.get("bigode") or ("normal" if p.get("barba") in ("cheia", "curta") else None)
    if not tipo:
        return
    cor = CABELO.get(p.get("corBarba") or p.get("corCabelo", "castanho"))
    x, y = g.cx, g.boca_y - 14
    if tipo == "fino":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 28, y + 8, x - 14, y - 4, x, y + 2, x + 14,
                                                                          y - 4, x + 28, y + 8), stroke=cor, largura=5)
        return
    s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        x, y - 4, x - 20, y - 14, x - 42, y - 4, x - 40, y + 14, x - 26, y + 8, x - 12, y + 8, x, y + 6,
        x + 12, y + 8, x + 26, y + 8, x + 40, y + 14) + "", s.esfera(cor, 0.2, 0.3))
    s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f Z" % (
        x, y - 4, x + 20, y - 14, x + 42, y - 4, x + 40, y + 14, x, y + 6), s.esfera(cor, 0.2, 0.3))


# --- ears, neck, clothes ---------------------------------------------------------------

def orelhas(s, g, p, pele):
    for lado in (-1, 1):
        x = g.cx + lado * (g.rx - 2)
        s.elipse(x, g.cy + 18, 20, 28, s.esfera(pele, 0.2, 0.2))
        s.elipse(x + lado * 3, g.cy + 20, 9, 15, escurecer(pele, 0.12))
        brinco = p.get("brincos")
        if brinco == "argolas" or brinco == "argolasDouradas":
            s.add('<circle cx="%.1f" cy="%.1f" r="16" fill="none" stroke="%s" stroke-width="5"/>' % (
                x + lado * 2, g.cy + 58, "#E6BE4F"))
        elif brinco == "grandes":
            s.elipse(x + lado * 2, g.cy + 66, 12, 20, s.esfera("#FF6B3D", 0.3, 0.25))
        elif brinco == "pequenos":
            s.circulo(x + lado * 2, g.cy + 44, 5, s.esfera("#DDE3EE", 0.4, 0.2))
        if p.get("piercings") and lado > 0:
            for k in range(3):
                s.circulo(x + lado * 14, g.cy + 4 + k * 12, 3.5, "#D9DEE8")
        if p.get("aparelhoAuditivo") and lado < 0:
            s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (x - 2, g.cy - 8, x - 26, g.cy - 4, x - 28, g.cy + 30,
                                                                      x - 10, g.cy + 40), stroke="#F4A340", largura=10)


def pescoco(s, g, pele):
    cx, w = g.cx, g.pescoco
    d = "M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Z" % (
        cx - w, g.cy + 70, cx - w, g.ombro + 6, cx, g.ombro + 34, cx + w, g.ombro + 6, cx + w, g.cy + 70)
    s.caminho(d, s.vertical(escurecer(pele, 0.28), escurecer(pele, 0.05)))


def tronco_caminho(g):
    cx, o, m = g.cx, g.ombro, g.meia
    return "M%.1f 540 C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f 540 Z" % (
        cx - m - 30, cx - m - 30, o + 40, cx - m + 30, o - 4, cx, o - 6, cx + m - 30, o - 4, cx + m + 30, o + 40,
        cx + m + 30)


def roupa(s, g, p, pele):
    r = p.get("roupa", {"tipo": "tshirt", "cor": "#3B82F6"})
    tipo, cor = r["tipo"], r["cor"]
    cx, o, w = g.cx, g.ombro, g.pescoco
    tronco = tronco_caminho(g)
    fill = s.esfera(cor, 0.22, 0.3, cx=0.5, cy=0.1, r=0.9)
    padrao = r.get("padrao")
    if padrao:
        fill = padrao_roupa(s, padrao, cor, r.get("cor2", "#FFFFFF"))
    if tipo == "capuz":
        s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            cx - w - 50, o + 20, cx - w - 60, o - 60, cx + w + 60, o - 60, cx + w + 50, o + 20,
            cx + w, o + 40, cx - w, o + 40, cx - w - 50, o + 20), s.esfera(escurecer(cor, 0.1), 0.2, 0.3))
    s.caminho(tronco, fill)
    if padrao:
        s.caminho(tronco, s.esfera("#000000", 0, 0), extra='opacity="0"')
        s.caminho(tronco, s.vertical("#FFFFFF", "#000000", "luzTronco"), extra='opacity="0.12"')
    return tipo, cor


def padrao_roupa(s, nome, cor, cor2):
    if nome == "riscas":
        return s.padrao("riscas%s%s" % (cor[1:], cor2[1:]), 40, 40,
                        '<rect y="20" width="40" height="20" fill="%s"/>' % cor2, fundo=cor)
    if nome == "xadrez":
        return s.padrao("xadrez%s%s" % (cor[1:], cor2[1:]), 44, 44,
                        '<rect width="22" height="44" fill="%s" opacity="0.45"/>'
                        '<rect width="44" height="22" fill="%s" opacity="0.45"/>' % (cor2, cor2), fundo=cor)
    if nome == "estampada":
        return s.padrao("estampa%s%s" % (cor[1:], cor2[1:]), 52, 52,
                        '<path d="M13 6 q7 7 0 14 q-7 -7 0 -14 Z" fill="%s"/><circle cx="39" cy="39" r="6" fill="%s"/>'
                        % (cor2, cor2), fundo=cor)
    if nome == "flores":
        return s.padrao("flores%s%s" % (cor[1:], cor2[1:]), 60, 60,
                        "".join('<circle cx="%.1f" cy="%.1f" r="6" fill="%s"/>' % (
                            18 + 9 * math.cos(a * math.pi / 2.5), 18 + 9 * math.sin(a * math.pi / 2.5), cor2)
                                for a in range(5)) + '<circle cx="18" cy="18" r="5" fill="#FFD34D"/>'
                        + '<circle cx="46" cy="46" r="5" fill="%s"/>' % cor2, fundo=cor)
    if nome == "colorida":
        return s.padrao("colorida%s" % cor[1:], 60, 60,
                        '<path d="M0 30 L15 15 L30 30 L45 15 L60 30 V45 H0 Z" fill="#FFC93C"/>'
                        '<path d="M0 45 L15 30 L30 45 L45 30 L60 45 V60 H0 Z" fill="#22D3EE"/>'
                        '<circle cx="15" cy="8" r="5" fill="#FF5FA2"/>', fundo=cor)
    if nome == "bordada":
        return s.padrao("bordada%s" % cor[1:], 48, 48,
                        '<path d="M24 10 l5 9 l-5 9 l-5 -9 Z" fill="%s"/><circle cx="6" cy="40" r="3" fill="%s"/>'
                        '<circle cx="42" cy="40" r="3" fill="#FF7A59"/>' % (cor2, cor2), fundo=cor)
    if nome == "dinossauros":
        return s.padrao("dinos%s" % cor[1:], 70, 70,
                        '<path d="M12 50 q4 -20 22 -20 q10 0 12 -10 q8 2 6 10 q-2 14 -16 20 l2 8 h-6 l-2 -6 h-8 l-2 6 h-6 Z"'
                        ' fill="%s"/>' % cor2, fundo=cor)
    raise ValueError(nome)


def decote(s, g, p, pele, tipo, cor):
    """What the clothes show at the neck: collars, ribbing, lapels, necklaces."""
    r = p.get("roupa", {})
    cx, o, w = g.cx, g.ombro, g.pescoco
    escuro = escurecer(cor, 0.25)
    if tipo in ("tshirt", "vestido", "peitilho"):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - w - 4, o + 2, cx, o + 44, cx + w + 4, o + 2),
                  stroke=escuro, largura=8)
    if tipo == "peitilho":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
            cx - 56, o + 14, cx, o + 130, cx + 56, o + 14, cx, o + 40, cx - 56, o + 14), s.esfera("#FFD23F", 0.3, 0.2))
    if tipo in ("camisola", "capuz", "polo_gola"):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - w - 6, o - 2, cx, o + 46, cx + w + 6, o - 2),
                  stroke=escuro, largura=14)
    if tipo == "capuz":
        for lado in (-1, 1):
            s.caminho("M%.1f %.1f l%.1f 70" % (cx + lado * 20, o + 26, lado * 4), stroke=clarear(cor, 0.6), largura=5)
            s.circulo(cx + lado * 24, o + 98, 5, clarear(cor, 0.6))
    if tipo in ("camisa", "polo", "colete", "couro", "casaco", "ganga"):
        interior = r.get("interior")
        if tipo in ("casaco", "ganga", "couro", "colete"):
            cor_int = interior or "#F2F2F2"
            fill_int = padrao_roupa(s, r["padraoInterior"], cor_int, r.get("cor2", "#FFFFFF")) if r.get(
                "padraoInterior") else s.esfera(cor_int, 0.2, 0.2)
            s.caminho("M%.1f %.1f L%.1f 512 L%.1f 512 L%.1f %.1f Z" % (cx - w - 8, o - 2, cx - 40, cx + 40, cx + w + 8,
                                                                      o - 2), fill_int)
            if r.get("golaInterior"):
                for lado in (-1, 1):
                    s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (cx + lado * (w + 6), o - 4, cx + lado * 4, o + 40,
                                                                      cx + lado * (w - 14), o + 44),
                              s.esfera(clarear(cor_int, 0.1), 0.2, 0.2))
            for lado in (-1, 1):
                s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (
                    cx + lado * (w + 8), o - 6, cx + lado * 30, o + 130, cx + lado * 50, o + 150, cx + lado * (w + 40),
                    o + 6), s.esfera(escurecer(cor, 0.08), 0.2, 0.3))
            if tipo == "ganga":
                for lado in (-1, 1):
                    s.caminho("M%.1f %.1f L%.1f %.1f" % (cx + lado * (w + 14), o + 6, cx + lado * 40, o + 136),
                              stroke="#E9C46A", largura=2.5, extra='stroke-dasharray="6 6"')
                if r.get("autocolantes"):
                    s.circulo(cx - 110, o + 80, 15, s.esfera("#FF5FA2", 0.3, 0.2))
                    s.caminho(poligono_suave([(cx + 100, o + 60), (cx + 118, o + 92), (cx + 82, o + 92)]),
                              s.esfera("#FFD23F", 0.3, 0.2))
                    s.circulo(cx - 80, o + 110, 10, s.esfera("#7CE08A", 0.3, 0.2))
            if tipo == "couro":
                s.caminho("M%.1f %.1f L%.1f 512" % (cx + 46, o + 150, cx + 52), stroke="#C9CED8", largura=4)
                s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - 150, o + 70, cx - 120, o + 40, cx - 80, o + 36),
                          stroke="#FFFFFF", largura=6, extra='opacity="0.25"')
        else:
            for lado in (-1, 1):
                s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (cx + lado * (w + 8), o - 8, cx + lado * 2, o + 36,
                                                                  cx + lado * (w + 22), o + 46),
                          s.esfera(clarear(cor, 0.12), 0.2, 0.3) if not r.get("padrao") else
                          padrao_roupa(s, r["padrao"], cor, r.get("cor2", "#FFFFFF")))
                s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f" % (cx + lado * (w + 8), o - 8, cx + lado * 2, o + 36,
                                                               cx + lado * (w + 22), o + 46), stroke=escuro, largura=2.5)
            for k in range(3 if tipo == "camisa" else 2):
                s.circulo(cx, o + 56 + k * 34, 4.5, clarear(cor, 0.5))
    if tipo == "blusa":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - w - 10, o, cx, o + 70, cx + w + 10, o), "none",
                  stroke=escuro, largura=6)
    if r.get("colar"):
        cores = ["#FF5FA2", "#FFC93C", "#22D3EE", "#7CE08A", "#FF7A59"]
        for i in range(9):
            a = math.radians(200 - i * 27.5 + 90)
            x, y = cx + 54 * math.cos(a), o + 4 + 36 * math.sin(a)
            s.circulo(x, y, 8, s.esfera(cores[i % len(cores)], 0.35, 0.2))
    if r.get("auscultadores"):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - 70, o + 10, cx, o + 70, cx + 70, o + 10), stroke="#2B2F3A",
                  largura=12)
        for lado in (-1, 1):
            s.elipse(cx + lado * 72, o + 6, 24, 28, s.esfera("#33D17A", 0.3, 0.3))
    if r.get("cachecol"):
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - w - 20, o - 4, cx, o + 50, cx + w + 20, o - 4), "none",
                  stroke=r["cachecol"], largura=30)


def acessorios_cabeca(s, g, p):
    cx, cy, rx, ry = g.cx, g.cy, g.rx, g.ry
    oc = p.get("oculos")
    if oc:
        forma, cor = oc.get("forma", "redondos"), oc.get("cor", "#2B2F3A")
        esp = oc.get("espessura", 5)
        y = g.olho_y + 2
        dx = g.olho_dx
        for lado in (-1, 1):
            x = cx + lado * dx
            if forma == "redondos":
                s.add('<circle cx="%.1f" cy="%.1f" r="27" fill="#FFFFFF" fill-opacity="0.16" stroke="%s" stroke-width="%.1f"/>'
                      % (x, y, cor, esp))
            else:
                w, h = (62, 50) if forma == "grandes" else (60, 42)
                s.add('<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="%d" fill="#FFFFFF" fill-opacity="0.16" '
                      'stroke="%s" stroke-width="%.1f"/>' % (x - w / 2, y - h / 2, w, h, 16 if forma == "grandes" else 10,
                                                            cor, esp))
            s.caminho("M%.1f %.1f L%.1f %.1f" % (x + lado * 28, y - 4, cx + lado * (rx - 2), y - 10), stroke=cor,
                      largura=esp * 0.8)
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - dx + 26, y - 4, cx, y - 14, cx + dx - 26, y - 4), stroke=cor,
                  largura=esp * 0.9)
        s.caminho("M%.1f %.1f l12 -10" % (cx - dx - 12, y - 8), stroke="#FFFFFF", largura=4, extra='opacity="0.6"')
    chapeu = p.get("chapeu")
    if chapeu == "gorro":
        cor = p.get("corChapeu", "#EDE3CF")
        d = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (cx - rx - 10, cy - 30, cx - rx - 10, cy - ry - 90,
                                                            cx + rx + 10, cy - ry - 90, cx + rx + 10, cy - 30)
        s.caminho(d, s.esfera(cor, 0.25, 0.25, cy=0.2))
        for i in range(9):
            x = cx - rx + 4 + i * (2 * rx - 8) / 8
            s.caminho("M%.1f %.1f L%.1f %.1f" % (x, cy - ry - 30 + abs(i - 4) * 6, x, cy - 44), stroke=escurecer(cor, 0.1),
                      largura=3)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="34" rx="17" fill="%s"/>' % (
            cx - rx - 14, cy - 60, 2 * rx + 28, s.esfera(escurecer(cor, 0.05), 0.2, 0.2)))
    elif chapeu == "bone":
        cor = p.get("corChapeu", "#E63946")
        s.caminho("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (cx - rx - 6, cy - 40, cx - rx, cy - ry - 60,
                                                                  cx + rx, cy - ry - 60, cx + rx + 6, cy - 40),
                  s.esfera(cor, 0.25, 0.3, cy=0.2))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="14" rx="7" fill="%s"/>' % (cx - 30, cy - 52, 60,
                                                                                      escurecer(cor, 0.25)))
        s.elipse(cx, cy - ry - 34, 10, 6, escurecer(cor, 0.2))
    elif chapeu == "bandana":
        cor = p.get("corChapeu", "#E63946")
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
            cx - rx - 8, cy - 56, cx, cy - ry - 6, cx + rx + 8, cy - 56, cx + rx + 6, cy - 30, cx, cy - ry + 24,
            cx - rx - 6, cy - 30), s.esfera(cor, 0.25, 0.3))
        for k in range(5):
            s.circulo(cx - 60 + k * 30, cy - 56 - 10 * math.sin(k / 4 * math.pi), 4, "#FFFFFF", 'opacity="0.8"')
    elif chapeu == "laco":
        cor = p.get("corChapeu", "#8B5CF6")
        x, y = cx + rx * 0.55, cy - ry * 0.82
        s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x, y, x - 44, y - 28, x - 40, y + 26), s.esfera(cor, 0.3, 0.3))
        s.caminho("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x, y, x + 44, y - 28, x + 40, y + 26), s.esfera(cor, 0.3, 0.3))
        s.circulo(x, y, 12, s.esfera(escurecer(cor, 0.1), 0.3, 0.2))


def pessoa(p):
    s = Svg()
    crianca = p.get("idade") in ("crianca", "bebe")
    g = Geo(crianca)
    pele = PELE[p.get("pele", "clara")]
    s.circulo(256, 236, 236, s.brilho("#FFFFFF", 0.5))
    s.sombra_suave(256, 500, 200, 40, 0.18, 14)
    # the bust fills the round frame: a little larger than drawn, anchored low
    s.add('<g transform="translate(256 300) scale(1.14) translate(-256 -300)">')
    if p.get("veu"):
        veu_atras(s, g, p["veu"])
    cabelo_atras(s, g, p)
    tipo, cor = roupa(s, g, p, pele)
    pescoco(s, g, pele)
    if tipo == "blusa" or tipo == "vestido":
        s.caminho("M%.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (g.cx - g.pescoco - 10, g.ombro, g.cx, g.ombro + 70,
                                                        g.cx + g.pescoco + 10, g.ombro), s.esfera(pele, 0.1, 0.15))
    decote(s, g, p, pele, tipo, cor)
    orelhas(s, g, p, pele)
    s.caminho(cabeca_caminho(g), s.esfera(pele, 0.26, 0.2, cx=0.38, cy=0.3, r=0.8))
    s.elipse(g.cx - 40, g.cy - 60, 46, 28, s.brilho("#FFFFFF", 0.35))
    rosto(s, g, p, pele)
    if p.get("veu"):
        veu_frente(s, g, p["veu"])
    else:
        cabelo_frente(s, g, p)
    if p.get("madeixas"):
        cor_m = p["madeixas"]
        for k, (dx, dy) in enumerate([(-60, -40), (30, -80), (70, -20)]):
            s.caminho("M%.1f %.1f q20 -30 40 -10" % (g.cx + dx, g.cy + dy), stroke=cor_m, largura=9)
    acessorios_cabeca(s, g, p)
    s.add("</g>")
    return s.texto()
