"""The 16 flat illustrations ("p01" to "p16"). They are drawn at run time by Qt's
SVG renderer over the profile type's gradient, so they use only what it draws:
paths, circles, rectangles, flat colours and linear gradients; no filters, masks,
clip paths or patterns. The background stays transparent."""

CLARO = "#F7F9FC"
SOMBRA = "#0B1230"
AMARELO = "#FFD23F"
ROSA = "#FF5FA2"
CIANO = "#22D3EE"
VERMELHO = "#FF4D5E"
VERDE = "#5BD98A"
ESCURO = "#1B2340"


def _svg(corpo):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
            '<defs><linearGradient id="luz" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.35"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient></defs>'
            '<ellipse cx="256" cy="430" rx="150" ry="22" fill="%s" fill-opacity="0.18"/>%s</svg>\n') % (SOMBRA, corpo)


def pipocas():
    bolas = "".join('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, c) for x, y, r, c in [
        (190, 190, 44, CLARO), (250, 160, 50, CLARO), (314, 186, 46, CLARO), (216, 222, 40, "#FFF3C4"),
        (290, 224, 40, "#FFF3C4"), (250, 206, 36, CLARO)])
    balde = ('<path d="M150 230 L362 230 L330 420 L182 420 Z" fill="%s"/>' % CLARO +
             "".join('<path d="M%d 230 L%d 230 L%d 420 L%d 420 Z" fill="%s"/>' % (a, a + 30, b + 18, b, VERMELHO)
                     for a, b in [(165, 189), (226, 238), (287, 287)]) +
             '<rect x="140" y="222" width="232" height="26" rx="13" fill="%s"/>' % CLARO)
    return _svg(bolas + balde + '<path d="M150 230 L362 230 L352 290 L160 290 Z" fill="url(#luz)"/>')


def claquete():
    riscas = "".join('<path d="M%d 150 L%d 150 L%d 196 L%d 196 Z" fill="%s"/>' % (x, x + 34, x + 14, x - 20, ESCURO)
                     for x in (150, 218, 286, 354))
    return _svg('<rect x="120" y="200" width="272" height="210" rx="22" fill="%s"/>' % ESCURO +
                '<rect x="120" y="200" width="272" height="44" rx="10" fill="%s"/>' % CLARO +
                '<g transform="rotate(-14 128 196)"><rect x="124" y="150" width="270" height="46" rx="10" fill="%s"/>%s</g>'
                % (CLARO, riscas) +
                '<circle cx="128" cy="198" r="10" fill="%s"/>' % AMARELO +
                '<rect x="160" y="286" width="190" height="14" rx="7" fill="%s" fill-opacity="0.45"/>' % CLARO +
                '<rect x="160" y="320" width="130" height="14" rx="7" fill="%s" fill-opacity="0.3"/>' % CLARO)


def foguetao():
    return _svg('<path d="M256 86 C320 130 340 220 320 330 L192 330 C172 220 192 130 256 86 Z" fill="%s"/>' % CLARO +
                '<path d="M256 86 C290 110 308 140 316 170 L196 170 C204 140 222 110 256 86 Z" fill="%s"/>' % VERMELHO +
                '<circle cx="256" cy="236" r="34" fill="%s"/><circle cx="256" cy="236" r="22" fill="%s"/>' % (ESCURO, CIANO) +
                '<circle cx="248" cy="228" r="7" fill="%s"/>' % CLARO +
                '<path d="M192 270 L146 340 L196 330 Z" fill="%s"/><path d="M320 270 L366 340 L316 330 Z" fill="%s"/>'
                % (VERMELHO, VERMELHO) +
                '<path d="M214 330 L298 330 L284 360 L228 360 Z" fill="%s"/>' % ESCURO +
                '<path d="M230 362 Q256 450 282 362 Z" fill="%s"/><path d="M242 362 Q256 414 270 362 Z" fill="%s"/>'
                % (AMARELO, "#FFF3C4"))


def planeta():
    return _svg('<circle cx="256" cy="250" r="112" fill="%s"/>' % "#FFB547" +
                '<path d="M160 210 Q256 240 352 206 L358 232 Q256 270 152 236 Z" fill="%s" fill-opacity="0.6"/>' % "#FF7A59" +
                '<path d="M150 280 Q256 306 362 276 L356 300 Q256 330 158 304 Z" fill="%s" fill-opacity="0.5"/>' % "#FF7A59" +
                '<circle cx="256" cy="250" r="112" fill="url(#luz)"/>' +
                '<ellipse cx="256" cy="262" rx="196" ry="46" fill="none" stroke="%s" stroke-width="16" '
                'transform="rotate(-16 256 262)"/>' % CLARO +
                '<path d="M150 230 A112 112 0 0 1 362 230" fill="none" stroke="#FFB547" stroke-width="0"/>' +
                '<circle cx="120" cy="130" r="8" fill="%s"/><circle cx="400" cy="120" r="6" fill="%s"/>'
                '<circle cx="400" cy="390" r="7" fill="%s"/>' % (CLARO, AMARELO, CLARO))


def fantasma():
    return _svg('<path d="M150 420 L150 230 C150 150 200 110 256 110 C312 110 362 150 362 230 L362 420 '
                'L326 390 L292 420 L256 390 L220 420 L186 390 Z" fill="%s"/>' % CLARO +
                '<ellipse cx="214" cy="230" rx="18" ry="26" fill="%s"/><ellipse cx="298" cy="230" rx="18" ry="26" fill="%s"/>'
                % (ESCURO, ESCURO) +
                '<circle cx="220" cy="220" r="6" fill="%s"/><circle cx="304" cy="220" r="6" fill="%s"/>' % (CLARO, CLARO) +
                '<ellipse cx="256" cy="292" rx="20" ry="24" fill="%s"/>' % ESCURO +
                '<ellipse cx="190" cy="276" rx="18" ry="10" fill="%s" fill-opacity="0.5"/>' % ROSA +
                '<ellipse cx="322" cy="276" rx="18" ry="10" fill="%s" fill-opacity="0.5"/>' % ROSA)


def cacto():
    return _svg('<rect x="220" y="130" width="72" height="240" rx="36" fill="%s"/>' % VERDE +
                '<path d="M220 270 L180 270 Q160 270 160 250 L160 200 Q160 184 176 184 Q192 184 192 200 L192 238 L220 238 Z"'
                ' fill="%s"/>' % VERDE +
                '<path d="M292 230 L330 230 Q350 230 350 210 L350 170 Q350 154 334 154 Q318 154 318 170 L318 198 L292 198 Z"'
                ' fill="%s"/>' % VERDE +
                '<path d="M244 150 L244 350 M268 150 L268 350" stroke="#3FB873" stroke-width="6" stroke-linecap="round"/>' +
                '<circle cx="256" cy="126" r="16" fill="%s"/><circle cx="256" cy="126" r="7" fill="%s"/>' % (ROSA, AMARELO) +
                '<path d="M176 350 L336 350 L316 430 L196 430 Z" fill="%s"/>' % "#FF8A5B" +
                '<rect x="166" y="340" width="180" height="28" rx="10" fill="%s"/>' % "#FFA779")


def gato():
    return _svg('<path d="M150 200 L164 100 L230 160 L282 160 L348 100 L362 200 Q380 380 256 400 Q132 380 150 200 Z"'
                ' fill="%s"/>' % CLARO +
                '<path d="M170 170 L178 126 L212 158 Z M342 170 L334 126 L300 158 Z" fill="%s"/>' % ROSA +
                '<ellipse cx="210" cy="264" rx="16" ry="22" fill="%s"/><ellipse cx="302" cy="264" rx="16" ry="22" fill="%s"/>'
                % (ESCURO, ESCURO) +
                '<path d="M244 304 L268 304 L256 318 Z" fill="%s"/>' % ROSA +
                '<path d="M256 318 Q244 336 230 328 M256 318 Q268 336 282 328" fill="none" stroke="%s" stroke-width="5" '
                'stroke-linecap="round"/>' % ESCURO +
                '<path d="M120 300 L196 306 M124 330 L196 320 M392 300 L316 306 M388 330 L316 320" stroke="%s" '
                'stroke-width="4" stroke-linecap="round"/>' % "#9AA3B5")


def urso():
    return _svg('<circle cx="166" cy="160" r="46" fill="%s"/><circle cx="346" cy="160" r="46" fill="%s"/>'
                % ("#C98A5B", "#C98A5B") +
                '<circle cx="166" cy="160" r="22" fill="%s"/><circle cx="346" cy="160" r="22" fill="%s"/>'
                % ("#F2C9A5", "#F2C9A5") +
                '<circle cx="256" cy="260" r="140" fill="%s"/>' % "#C98A5B" +
                '<circle cx="256" cy="260" r="140" fill="url(#luz)"/>' +
                '<ellipse cx="256" cy="312" rx="62" ry="48" fill="%s"/>' % "#F2C9A5" +
                '<ellipse cx="256" cy="292" rx="22" ry="15" fill="%s"/>' % ESCURO +
                '<circle cx="206" cy="240" r="14" fill="%s"/><circle cx="306" cy="240" r="14" fill="%s"/>' % (ESCURO, ESCURO) +
                '<path d="M256 306 L256 326 Q240 342 226 332 M256 326 Q272 342 286 332" fill="none" stroke="%s" '
                'stroke-width="5" stroke-linecap="round"/>' % ESCURO)


def montanhas():
    return _svg('<circle cx="330" cy="170" r="52" fill="%s"/>' % AMARELO +
                '<path d="M100 400 L210 210 L320 400 Z" fill="%s"/>' % CLARO +
                '<path d="M210 210 L244 268 L226 260 L210 280 L194 260 L176 268 Z" fill="%s"/>' % CIANO +
                '<path d="M220 400 L320 250 L420 400 Z" fill="%s" fill-opacity="0.85"/>' % "#DDE6F5" +
                '<path d="M320 250 L350 296 L334 290 L320 306 L306 290 L290 296 Z" fill="%s"/>' % CLARO +
                '<rect x="96" y="398" width="328" height="14" rx="7" fill="%s"/>' % CLARO)


def auscultadores():
    return _svg('<path d="M140 300 L140 250 A116 116 0 0 1 372 250 L372 300" fill="none" stroke="%s" stroke-width="28" '
                'stroke-linecap="round"/>' % CLARO +
                '<rect x="110" y="268" width="78" height="130" rx="32" fill="%s"/>' % ROSA +
                '<rect x="324" y="268" width="78" height="130" rx="32" fill="%s"/>' % ROSA +
                '<rect x="132" y="290" width="38" height="86" rx="18" fill="%s"/>' % CLARO +
                '<rect x="342" y="290" width="38" height="86" rx="18" fill="%s"/>' % CLARO +
                '<path d="M226 300 L226 340 M256 280 L256 360 M286 300 L286 340" stroke="%s" stroke-width="12" '
                'stroke-linecap="round"/>' % AMARELO)


def comando():
    return _svg('<path d="M150 210 L362 210 Q420 210 430 290 L440 350 Q446 400 404 404 Q376 406 356 366 L336 330 '
                'L176 330 L156 366 Q136 406 108 404 Q66 400 72 350 L82 290 Q92 210 150 210 Z" fill="%s"/>' % CLARO +
                '<path d="M150 256 L150 316 M120 286 L180 286" stroke="%s" stroke-width="18" stroke-linecap="round"/>'
                % ESCURO +
                '<circle cx="350" cy="262" r="14" fill="%s"/><circle cx="380" cy="292" r="14" fill="%s"/>'
                '<circle cx="320" cy="292" r="14" fill="%s"/><circle cx="350" cy="322" r="14" fill="%s"/>'
                % (AMARELO, ROSA, CIANO, VERDE) +
                '<rect x="226" y="262" width="26" height="12" rx="6" fill="%s"/><rect x="262" y="262" width="26" height="12" '
                'rx="6" fill="%s"/>' % ("#9AA3B5", "#9AA3B5"))


def pizza():
    return _svg('<path d="M256 420 L120 150 Q256 90 392 150 Z" fill="%s"/>' % "#FFD27A" +
                '<path d="M120 150 Q256 90 392 150 L380 176 Q256 120 132 176 Z" fill="%s"/>' % "#E8A84A" +
                "".join('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, c) for x, y, r, c in [
                    (210, 200, 22, VERMELHO), (296, 206, 20, VERMELHO), (256, 280, 22, VERMELHO), (250, 360, 14, VERMELHO),
                    (232, 240, 7, VERDE), (300, 260, 7, VERDE), (274, 330, 7, VERDE)]) +
                '<path d="M200 300 Q196 330 206 340" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
                % "#FFD27A")


def lua():
    return _svg('<path d="M300 110 A150 150 0 1 0 400 320 A120 120 0 1 1 300 110 Z" fill="%s"/>' % AMARELO +
                '<circle cx="216" cy="300" r="16" fill="%s" fill-opacity="0.45"/>' % "#E8B22F" +
                '<circle cx="190" cy="230" r="10" fill="%s" fill-opacity="0.45"/>' % "#E8B22F" +
                "".join('<path d="M%d %d l8 20 l20 8 l-20 8 l-8 20 l-8 -20 l-20 -8 l20 -8 Z" fill="%s"/>' % (x, y - 28, CLARO)
                        for x, y in [(356, 150), (390, 236), (320, 214)]))


def raio():
    return _svg('<path d="M288 80 L150 290 L244 290 L218 432 L362 206 L266 206 Z" fill="%s"/>' % AMARELO +
                '<path d="M288 80 L240 200 L266 206 Z" fill="#FFFFFF" fill-opacity="0.45"/>' +
                '<circle cx="150" cy="170" r="10" fill="%s"/><circle cx="380" cy="330" r="12" fill="%s"/>' % (CLARO, CLARO))


def nota():
    return _svg('<path d="M214 130 L370 100 L370 318" fill="none" stroke="%s" stroke-width="26" stroke-linejoin="round"/>'
                % CLARO +
                '<path d="M214 130 L214 350" stroke="%s" stroke-width="26"/>' % CLARO +
                '<path d="M214 130 L370 100 L370 150 L214 180 Z" fill="%s"/>' % CLARO +
                '<ellipse cx="176" cy="352" rx="50" ry="40" fill="%s" transform="rotate(-18 176 352)"/>' % ROSA +
                '<ellipse cx="332" cy="320" rx="50" ry="40" fill="%s" transform="rotate(-18 332 320)"/>' % CIANO)


def coroa():
    return _svg('<path d="M126 370 L110 170 L196 250 L256 130 L316 250 L402 170 L386 370 Z" fill="%s"/>' % AMARELO +
                '<rect x="120" y="360" width="272" height="44" rx="14" fill="%s"/>' % "#FFB547" +
                '<circle cx="110" cy="166" r="18" fill="%s"/><circle cx="256" cy="126" r="20" fill="%s"/>'
                '<circle cx="402" cy="166" r="18" fill="%s"/>' % (CLARO, CLARO, CLARO) +
                '<circle cx="186" cy="320" r="16" fill="%s"/><circle cx="256" cy="310" r="20" fill="%s"/>'
                '<circle cx="326" cy="320" r="16" fill="%s"/>' % (CIANO, ROSA, CIANO) +
                '<path d="M126 370 L110 170 L196 250 L256 130 L260 140 L200 262 L118 196 L132 370 Z" fill="#FFFFFF" '
                'fill-opacity="0.3"/>')


ILUSTRACOES = [pipocas, claquete, foguetao, planeta, fantasma, cacto, gato, urso, montanhas, auscultadores, comando,
               pizza, lua, raio, nota, coroa]
