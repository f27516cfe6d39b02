#!/usr/bin/env python3
"""Generates the motifs Tessaro ships in its library (data/Templates/*.tsd).

Every motif is a small chart file in the program's own format (the layout
buildTSD writes), drawn here cell by cell: the capital letters A to Z, a heart
and a border corner. The colours are those of the default palette, so a motif
goes into a new chart without conversion.
Run from the repository root:  python3 tools/make_motifs.py
"""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Templates")

PALETTE = "Diamond-Painting EN v6.21"
SYMBOLS = "Standard Art Symbole"
SYMBOL_FONT = "BrenlowArtSymbols200"
BACKGROUND = (255, 255, 255)

# Threads of the default palette: name, number, red, green, blue.
COLOURS = {
    "k": ("Black", "310", 0, 0, 0),
    "o": ("Dark Garnet", "814", 123, 0, 27),
    "r": ("Bright Red", "666", 227, 29, 66),
    "h": ("Light Salmon", "761", 255, 201, 201),
    "n": ("Navy Blue", "336", 37, 59, 115),
    "g": ("Dark Old Gold", "680", 188, 141, 14),
    "y": ("Light Topaz", "726", 253, 215, 85),
}

# Capital letters, 5 x 7 cells each.
LETTERS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}

HEART = [
    "..ooo.ooo..",
    ".orrrorrro.",
    "orhhrrrrrro",
    "orhrrrrrrro",
    "orrrrrrrrro",
    ".orrrrrrro.",
    "..orrrrro..",
    "...orrro...",
    "....oro....",
    ".....o.....",
]

# The top-left corner of a border: a navy frame with a gold band and a small
# gold diamond in the corner, outlined with navy backstitches.
CORNER = [
    "nnnnnnnnnnnn",
    "nggggggggggg",
    "ngnnnnnnnnnn",
    "ngn.........",
    "ngn.........",
    "ngn...y.....",
    "ngn..yyy....",
    "ngn...y.....",
    "ngn.........",
    "ngn.........",
    "ngn.........",
    "ngn.........",
]
# Backstitches on the half-cell lattice: a diamond around the gold one.
CORNER_BACKSTITCHES = [((13, 8), (18, 13), "n"), ((18, 13), (13, 18), "n"),
                       ((13, 18), (8, 13), "n"), ((8, 13), (13, 8), "n")]
# Quarter stitches rounding the inside of the frame: (quarter x, quarter y, colour).
CORNER_QUARTERS = [(6, 6, "n")]


def i32(v):
    return struct.pack("<i", v)


def u16(v):
    return struct.pack("<H", v)


def f64(v):
    return struct.pack("<d", v)


def text(s):
    b = s.encode("cp1252")
    return i32(len(b)) + b


def block(ident, version, payload):
    return ident + bytes([version, 0, 0, 0]) + i32(16 + len(payload)) * 2 + payload


def key(rgb):
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def motif(rows, title, description, backstitches=(), quarters=()):
    """The bytes of a chart file holding `rows` (one letter a cell: a colour of
    COLOURS, '#' for black, '.' empty)."""
    h, w = len(rows), len(rows[0])
    assert all(len(r) == w for r in rows), title
    letters = []
    for r in rows:
        for c in r.replace("#", "k"):
            if c != "." and c not in letters:
                letters.append(c)
    for _, _, c in list(backstitches) + list(quarters):
        if c not in letters:
            letters.append(c)
    index = {c: i for i, c in enumerate(letters)}

    head = (text(PALETTE) + text(SYMBOLS) + text(SYMBOL_FONT) + u16(1) + u16(0) + i32(len(letters))
            + i32(0) + i32(0) + i32(w) + i32(h) + text("") + text("") + text("Arial") + i32(16) + u16(0)
            + u16(1) + text("Arial") + i32(12) + u16(0) + u16(1) + f64(0.01) + f64(0.0)
            + i32(key(BACKGROUND)) + f64(0.01) + f64(3.0))
    colours = i32(len(letters))
    for c in letters:
        name, number, r, g, b = COLOURS[c]
        colours += text(name) + text(number) + i32(key((r, g, b))) + i32(-1)
    cells = b"".join(i32(index[c] if c != "." else -1) for r in rows for c in r.replace("#", "k"))
    back = i32(len(backstitches))
    for (fx, fy), (tx, ty), c in backstitches:
        _, _, r, g, b = COLOURS[c]
        back += i32(fx) + i32(fy) + i32(tx) + i32(ty) + i32(key((r, g, b)))
    quarter_cells = [-1] * (4 * w * h)
    for qx, qy, c in quarters:
        quarter_cells[qy * 2 * w + qx] = index[c]
    quar = b"".join(i32(v) for v in quarter_cells)
    lines = description.split("\n")
    titl = text(title) + i32(len(lines)) + b"".join(text(line) for line in lines)

    body = (block(b"HEAD", 7, head) + block(b"CHAR", 0, text("")) + block(b"COLO", 1, colours)
            + block(b"PIXD", 0, cells) + block(b"BACK", 0, back) + block(b"QUAR", 0, quar)
            + block(b"TITL", 0, titl) + block(b"FRKN", 0, i32(0)) + block(b"BACK", 0, i32(0)))
    total = 16 + len(body)  # everything after "HDSF"
    return b"HDSF" + b"TSDT" + bytes([0, 0, 0, 0]) + i32(total) * 2 + body


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for letter, rows in LETTERS.items():
        files[f"Letter {letter}.tsd"] = motif(rows, f"Letter {letter}",
                                              f"Capital {letter}, 5 x 7 cells, in black.")
    files["Heart.tsd"] = motif(HEART, "Heart", "A red heart with a dark outline and a highlight, 11 x 10 cells.")
    files["Border corner.tsd"] = motif(
        CORNER, "Border corner",
        "Top-left corner of a navy and gold border, 12 x 12 cells.\n"
        "Mirror or rotate it for the other corners.",
        CORNER_BACKSTITCHES, CORNER_QUARTERS)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print(f"{len(files)} motifs in {OUT}")


if __name__ == "__main__":
    main()
