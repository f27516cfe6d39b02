#!/usr/bin/env python3
"""Builds the chart symbol fonts and the symbol sets that ship with Tessaro.

    fontforge -script tools/make_symbol_fonts.py
    /usr/bin/python3 tools/make_symbol_fonts.py      (any python3 with the fontforge module)

Writes resources/fonts/BrenlowArtSymbols200.ttf, resources/fonts/BrenlowArtSymbols200bold.ttf,
resources/fonts/LICENSE-DejaVu.txt and data/Characters/*.chr. The output depends only on
this script and the DejaVu fonts (Debian package fonts-dejavu-core; set DEJAVU_DIR and
DEJAVU_LICENCE to use another copy).

Every symbol sits in a square cell (advance = em), scaled into the same box and centred on
the middle of the line box, so symbols of any origin line up in a chart cell; letters get
their stems evened out after scaling. Glyphs come from DejaVu Sans (DejaVu Sans Bold for the
bold face) or are composed here from a DejaVu character and drawn bars, frames and solid
shapes; composed glyphs live in the Private Use Area from U+E000.

tests/core/SymbolFontTest.cpp checks the result; run it after changing the symbol lists.
"""

import os
import sys
import unicodedata

TIMESTAMP = 1735689600  # fixed font dates keep the output reproducible
os.environ["SOURCE_DATE_EPOCH"] = str(TIMESTAMP)

import fontforge  # noqa: E402
import psMat  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEJAVU_DIR = os.environ.get("DEJAVU_DIR", "/usr/share/fonts/truetype/dejavu")
DEJAVU_LICENCE = os.environ.get("DEJAVU_LICENCE", "/usr/share/doc/fonts-dejavu-core/copyright")
FONT_DIR = os.path.join(ROOT, "resources", "fonts")
SET_DIR = os.path.join(ROOT, "data", "Characters")

FAMILY = "BrenlowArtSymbols200"
VERSION = "1.000"

EM = 2048
ASCENT = 1638
DESCENT = EM - ASCENT
CX = EM / 2                   # centre of every symbol
CY = (ASCENT - DESCENT) / 2   # middle of the line box
BOX = 1800                    # largest extent of a symbol
HALF = BOX / 2

# Per face: stems of the DejaVu source, the stem letters are brought to, and drawn strokes.
FACES = {
    "regular": {"file": "DejaVuSans.ttf", "source_stem": 190, "stem": 215, "inner_stem": 235,
                "cutout_stem": 250, "frame": 140, "bar": 320,
                "shape_embolden": 0},
    "bold": {"file": "DejaVuSans-Bold.ttf", "source_stem": 370, "stem": 410, "inner_stem": 330,
             "cutout_stem": 210, "frame": 190, "bar": 400,
             "shape_embolden": 80},
}

# ---------------------------------------------------------------------------------------
# The symbols, in set order. A one-character string is that DejaVu glyph at its own code
# point; a tuple (kind, character) is a composed glyph.

# The small set: shapes that stay distinct at 8 px, with no two that differ only by a
# stroke, a dot, a mirror or a rotation. The most legible come first.
SMALL = list(
    "■●▲◆★♥□○△◇☆♡"
    "+=#∞"
    "AHKMRSTX"
    "◉▣⊕⊠◐◧◢▬"
    "%&?"
    "ENBCDLUVY"
    "adeghmr"
    "123467"
    "ΩΨΣλπ"
    "ЖЮДЫ"
    "↑↔♪✔♀♂⌂⚑♣"
    "⊟⋈◭⬖▙✱¶£⌘@⚓✂♿⚜♞☁✈☕⚙α"
) + [("disc", "♥"), ("block", "▲")]

# Further DejaVu glyphs for the large set. Letters and digits are read as characters, so
# pairs such as E/F or 6/9 may both appear, and arrows point every way; other shapes come
# in several orientations only when half of the shape changes.
LARGE_GLYPHS = list(
    "FGPQWZ589J"
    "bnfity"
    "ΘΞΦδμσω"
    "ЦШЉЊЂЏѪ"
    "ÆŒæœ"
    "÷€©®ℵ₪◈⊘"
    "▼◀▶⬟◎◍◙◑◒◓◔◕◖◤◥◣◮◨⬒⬓◩◪⬘▤▥▨▰▱▭▮◸◿"
    "▛▜▟"
    "≈∫∠⊛⊜≪≤¬☑"
    "←→↓↕↖↗↘↙⇐⇒⇧⇨⇦⇩⬅⬆⬇➡↺↩⇄"
    "§¤"
    "♠♤♧♫☺♛♟⚂⚃⚖☢☮☎☛⚐⚡♻☀☂"
    "✠✥✿❖❦"
    "♈♉♎♓"
)

CAPITALS = "ABCDEFGHJKLMNPQRSTUVWXYZ"
DIGITS = "123456789"
LOWER = "adefghmnqt"
OTHER = "ΩΨλπαβμσωЖЮДΦΞШЦЫ"
SHAPES = "♥★▲♠♣♪✿⚑✔⌂♀?&"
# A composed glyph's code is its kind's base plus the index of its character here; charts
# keep codes, so characters are only ever appended.
CONTENT = "ABCDEFGHJKLMNPQRSTUVWXYZ123456789adefghmnqtΩΨλπαβμσωЖЮДΦΞШЦЫ♥★▲♠♣♪✿⚑✔⌂♀?&"

# Kind -> first code point in the Private Use Area.
KINDS = {
    "under": 0xE000,    # above a bar
    "over": 0xE080,     # below a bar
    "block": 0xE100,    # cut out of a solid square
    "square": 0xE180,   # inside a square frame
    "disc": 0xE200,     # cut out of a solid circle
}


def composed(kinds, content):
    return [(kind, c) for kind in kinds for c in content]


# Letters stay largest beside a bar and cut out of a square; a circle leaves the least room.
COMPOSED = (composed(("under", "block", "over", "square", "disc"), CAPITALS + DIGITS + SHAPES)
            + composed(("under", "block", "over", "square", "disc"), LOWER)
            + composed(("under", "block", "over", "square"), OTHER))
# Pairs that run together at 12 px inside a frame; one of each is left out.
CROWDED = {("square", "F"), ("square", "f"), ("square", "8")}
COMPOSED = [c for c in COMPOSED if c not in SMALL and c not in CROWDED]

LARGE = SMALL + LARGE_GLYPHS + COMPOSED

# Solid and square-cornered shapes look larger than round or open ones of the same extent.
OPTICAL = {}
for s in "■□◙◧◨◩◪▤▥▨⊟⊠☑⬒⬓":
    OPTICAL[s] = 0.88
for s in "●○◎◍◐◑◒◓◔◕⊕⊘⊛⊜":
    OPTICAL[s] = 0.97

# Drawn here rather than taken from DejaVu, whose inner gap closes at small sizes.
NESTED = "▣◈◉"

# Block elements keep their place in the full block.
BLOCKS = "▙▛▜▟"

SETS = [
    # file name, name, alternative name, symbols, bold
    ("Standard Art Symbole.chr", "Standard Art Symbole", "Art Symbols", LARGE, False),
    ("Standard Art Symbole Bold.chr", "Standard Art Symbole Bold", "Art Symbols Bold", LARGE, True),
    ("Standard Symbole.chr", "Standard Symbole", "Symbols", SMALL, False),
]

# ---------------------------------------------------------------------------------------


def quiet(call, *args):
    """Runs a fontforge call with its warnings on stderr silenced."""
    sys.stderr.flush()
    saved = os.dup(2)
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 2)
    try:
        return call(*args)
    finally:
        os.dup2(saved, 2)
        os.close(null)
        os.close(saved)


def code_of(symbol):
    if isinstance(symbol, tuple):
        kind, content = symbol
        assert len(CONTENT) <= 0x80, "the kinds' code ranges would overlap"
        return KINDS[kind] + CONTENT.index(content)
    return ord(symbol)


def is_letter(ch):
    return unicodedata.category(ch)[0] in "LN"


class Source:
    """One DejaVu face; hands out cleaned copies of its outlines."""

    def __init__(self, face):
        self.face = FACES[face]
        self.font = quiet(fontforge.open, os.path.join(DEJAVU_DIR, self.face["file"]))
        self.scratch = self.font.createChar(-1, "scratch")

    def layer(self, ch):
        glyph = self.font[ord(ch)]
        if glyph.references:
            glyph.unlinkRef()
        self.scratch.foreground = glyph.foreground
        quiet(self.scratch.removeOverlap)
        return self.scratch.foreground

    def letter(self, ch, box, stem):
        """The character fitted into box; a letter's stems are changed to about `stem` units."""
        layer = self.layer(ch)
        scale = fit(layer, *box)
        if not is_letter(ch):
            return layer
        delta = stem - self.face["source_stem"] * scale
        if abs(delta) >= 12:
            layer = self.reweight(layer, delta)
            fit(layer, *box)
        return layer

    def reweight(self, layer, delta):
        """The outline with its strokes made delta units wider (narrower when negative)."""
        self.scratch.foreground = layer
        quiet(self.scratch.changeWeight, delta, "auto", 0, 0, "auto")
        quiet(self.scratch.removeOverlap)
        return self.scratch.foreground


def fit(layer, x0, y0, x1, y1, max_condense=0.85, reference=None):
    """Scales layer uniformly into the box and centres it there; wide shapes may be
    condensed a little instead of shrinking. Returns the vertical scale."""
    bx0, by0, bx1, by1 = reference or layer.boundingBox()
    sx = (x1 - x0) / max(bx1 - bx0, 1)
    sy = (y1 - y0) / max(by1 - by0, 1)
    if sx < sy:
        sy = min(sy, sx / max_condense)
    else:
        sx = sy
    layer.transform(psMat.translate(-(bx0 + bx1) / 2, -(by0 + by1) / 2))
    layer.transform(psMat.scale(sx, sy))
    layer.transform(psMat.translate((x0 + x1) / 2, (y0 + y1) / 2))
    return sy


def centred_box(half_width, half_height):
    return (CX - half_width, CY - half_height, CX + half_width, CY + half_height)


def rect(x0, y0, x1, y1):
    c = fontforge.contour()
    c.moveTo(x0, y0)
    c.lineTo(x0, y1)
    c.lineTo(x1, y1)
    c.lineTo(x1, y0)
    c.closed = True
    return c


def ellipse(cx, cy, r):
    k = 0.5523 * r
    c = fontforge.contour()
    c.moveTo(cx, cy + r)
    c.cubicTo((cx + k, cy + r), (cx + r, cy + k), (cx + r, cy))
    c.cubicTo((cx + r, cy - k), (cx + k, cy - r), (cx, cy - r))
    c.cubicTo((cx - k, cy - r), (cx - r, cy - k), (cx - r, cy))
    c.cubicTo((cx - r, cy + k), (cx - k, cy + r), (cx, cy + r))
    c.closed = True
    return c


def cubic(layer):
    layer.is_quadratic = False
    return layer


def composed_layer(kind, ch, face, sources):
    """Drawn shapes plus a character. Contours only nest (never overlap), so that
    correctDirection() alone decides what is ink and what is a hole."""
    f = FACES[face]
    bold_letters = sources["bold"]
    layer = fontforge.layer()
    side = HALF * 0.95   # squares look larger than circles
    if kind == "square":
        t = f["frame"]
        layer += rect(*centred_box(side, side))
        layer += rect(*centred_box(side - t, side - t))
        room = side - t - 120
        letter = bold_letters.letter(ch, centred_box(room, room), f["inner_stem"])
    elif kind == "block":
        layer += rect(*centred_box(side, side))
        room = side - 170
        letter = bold_letters.letter(ch, centred_box(room, room), f["cutout_stem"])
    elif kind == "disc":
        layer += ellipse(CX, CY, HALF)
        room = HALF - 120
        letter = bold_letters.letter(ch, centred_box(room * 0.62, room * 0.78), f["cutout_stem"])
    elif kind in ("under", "over"):
        b = f["bar"]
        y0, y1 = CY - HALF, CY + HALF
        if kind == "under":
            layer += rect(CX - HALF, y0, CX + HALF, y0 + b)
            box = (CX - HALF, y0 + b + 170, CX + HALF, y1)
        else:
            layer += rect(CX - HALF, y1 - b, CX + HALF, y1)
            box = (CX - HALF, y0, CX + HALF, y1 - b - 170)
        letter = sources[face].letter(ch, box, f["stem"])
    else:
        raise ValueError(kind)
    layer += cubic(letter)
    return layer


def diamond(r):
    c = fontforge.contour()
    c.moveTo(CX, CY + r)
    c.lineTo(CX + r, CY)
    c.lineTo(CX, CY - r)
    c.lineTo(CX - r, CY)
    c.closed = True
    return c


def nested_layer(symbol, face):
    """A shape inside its outline, drawn with a gap that stays open at 10 px."""
    t = FACES[face]["frame"]
    gap = 250
    layer = fontforge.layer()
    if symbol == "▣":
        h = HALF * 0.88
        for r in (h, h - t, h - t - gap):
            layer += rect(*centred_box(r, r))
    elif symbol == "◉":
        h = HALF * 0.97
        for r in (h, h - t, h - t - gap):
            layer += ellipse(CX, CY, r)
    else:
        for r in (HALF, HALF - t * 1.414, HALF - (t + gap) * 1.414):
            layer += diamond(r)
    return layer


def symbol_layer(symbol, face, sources):
    if isinstance(symbol, tuple):
        return composed_layer(symbol[0], symbol[1], face, sources)
    if symbol in NESTED:
        return nested_layer(symbol, face)
    source = sources[face]
    if symbol in BLOCKS:
        layer = source.layer(symbol)
        size = HALF * 0.88
        fit(layer, *centred_box(size, size), reference=source.font[ord("█")].boundingBox())
        return layer
    size = HALF * OPTICAL.get(symbol, 1.0)
    if is_letter(symbol):
        return source.letter(symbol, centred_box(size, size), FACES[face]["stem"])
    box = centred_box(size, size)
    layer = source.layer(symbol)
    fit(layer, *box)
    if face == "bold" and outline_key(layer) == outline_key(fitted(sources["regular"], symbol, box)):
        # DejaVu Sans Bold draws many symbols as the regular face does.
        layer = source.reweight(layer, FACES[face]["shape_embolden"])
        fit(layer, *box)
    return layer


def fitted(source, ch, box):
    layer = source.layer(ch)
    fit(layer, *box)
    return layer


def outline_key(layer):
    return [[(round(p.x), round(p.y), p.on_curve) for p in c] for c in layer]


def build_font(face, sources):
    bold = face == "bold"
    style = "Bold" if bold else "Regular"
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.is_quadratic = True
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.familyname = FAMILY
    font.fontname = FAMILY + ("-Bold" if bold else "")
    font.fullname = FAMILY + (" Bold" if bold else "")
    font.weight = style
    font.version = VERSION
    font.copyright = ("Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a "
                      "trademark of Bitstream, Inc. DejaVu changes are in public domain. "
                      "Renamed derivative of DejaVu Sans; see LICENSE-DejaVu.txt.")
    font.os2_weight = 700 if bold else 400
    font.os2_stylemap = 0x20 if bold else 0x40
    font.macstyle = 1 if bold else 0
    font.os2_fstype = 0
    for name in ("os2_winascent_add", "os2_windescent_add", "os2_typoascent_add", "os2_typodescent_add",
                 "hhea_ascent_add", "hhea_descent_add"):
        setattr(font, name, False)
    font.os2_winascent = ASCENT
    font.os2_windescent = DESCENT
    font.os2_typoascent = ASCENT
    font.os2_typodescent = -DESCENT
    font.os2_typolinegap = 0
    font.hhea_ascent = ASCENT
    font.hhea_descent = -DESCENT
    font.hhea_linegap = 0
    font.os2_use_typo_metrics = True
    lang = "English (US)"
    font.appendSFNTName(lang, "SubFamily", style)
    font.appendSFNTName(lang, "Preferred Family", FAMILY)
    font.appendSFNTName(lang, "Preferred Styles", style)
    font.appendSFNTName(lang, "UniqueID", "%s %s %s" % (FAMILY, style, VERSION))
    font.appendSFNTName(lang, "License", "Bitstream Vera licence, see LICENSE-DejaVu.txt.")

    font.createChar(-1, ".notdef").width = EM
    font.createChar(0x20, "space").width = EM

    # Printable ASCII is always there, so that typed symbols never fall back to another font.
    symbols = [chr(c) for c in range(0x21, 0x7F)]
    for s in LARGE:
        if s not in symbols:
            symbols.append(s)
    for s in symbols:
        code = code_of(s)
        glyph = font.createChar(code, "uni%04X" % code)
        glyph.foreground = symbol_layer(s, face, sources)
        glyph.width = EM
        glyph.correctDirection()
        glyph.round()
    return font


def write_set(file_name, name, alt_name, symbols, bold):
    lines = [name, alt_name, "%s,%s,2" % (FAMILY, "B" if bold else "")]
    for s in symbols:
        code = code_of(s)
        byte = chr(code).encode("cp1252", errors="ignore") if code > 0xFF else b""
        # Characters of the code page's upper range are written as their byte.
        lines.append(str(byte[0] if len(byte) == 1 and 0x80 <= byte[0] <= 0x9F else code))
    with open(os.path.join(SET_DIR, file_name), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def write_licence():
    with open(DEJAVU_LICENCE, encoding="utf-8") as f:
        text = f.read()
    note = ("BrenlowArtSymbols200.ttf and BrenlowArtSymbols200bold.ttf are renamed derivatives of\n"
            "DejaVu Sans and DejaVu Sans Bold (https://dejavu-fonts.github.io/): glyphs were\n"
            "scaled, re-weighted, recentred, combined with drawn frames and bars, and re-encoded\n"
            "by tools/make_symbol_fonts.py. As the licence below requires, the fonts carry names\n"
            "that contain neither \"Bitstream\" nor \"Vera\".\n\n"
            "The DejaVu copyright and licence follow.\n\n")
    with open(os.path.join(FONT_DIR, "LICENSE-DejaVu.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(note + text)


def check_sets():
    for symbols in (SMALL, LARGE):
        codes = [code_of(s) for s in symbols]
        dup = sorted({c for c in codes if codes.count(c) > 1})
        if dup:
            sys.exit("duplicate symbols: " + " ".join(chr(c) for c in dup))
        bad = [c for c in codes if 0x80 <= c <= 0x9F or c > 0xFFFF or c < 0x21]
        if bad:
            sys.exit("unusable codes: %s" % bad)


def main():
    check_sets()
    os.makedirs(FONT_DIR, exist_ok=True)
    os.makedirs(SET_DIR, exist_ok=True)
    sources = {face: Source(face) for face in FACES}
    for face, file_name in (("regular", FAMILY + ".ttf"), ("bold", FAMILY + "bold.ttf")):
        font = build_font(face, sources)
        quiet(font.generate, os.path.join(FONT_DIR, file_name), "", ("opentype", "no-FFTM-table", "omit-instructions"))
        font.close()
    for args in SETS:
        write_set(*args)
    write_licence()
    print("%d symbols in the large set, %d in the small set" % (len(LARGE), len(SMALL)))


if __name__ == "__main__":
    main()
