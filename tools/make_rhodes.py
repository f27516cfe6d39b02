#!/usr/bin/env python3
"""Generates the Rhodes stitch library Tessaro ships (data/Rhodes/rhodes.xml).

Points are on the half-cell lattice; a shape's width/height is its anchor, the
point that lands under the pointer when it is placed (here: the centre).
Run from the repository root:  python3 tools/make_rhodes.py
"""
import os
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Rhodes", "rhodes.xml")


def rhodes(size):
    """Classic Rhodes stitch over a square of `size` half-cells: threads through
    the centre, worked round from the top-left corner."""
    n = size
    stitches = [((x, 0), (n - x, n)) for x in range(n + 1)]
    stitches += [((n, y), (0, n - y)) for y in range(1, n)]
    return stitches


def half_rhodes(size):
    n = size
    return [((x, 0), (n - x, n)) for x in range(n + 1)]


def star(size):
    """Eight-armed star: threads from the outline to the centre."""
    n, c = size, size // 2
    ends = [(0, 0), (c, 0), (n, 0), (n, c), (n, n), (c, n), (0, n), (0, c)]
    return [(e, (c, c)) for e in ends]


def diamond_eyelet(size):
    """Threads from a diamond outline into the centre."""
    n, c = size, size // 2
    outline = []
    for i in range(c + 1):
        outline.append((c + i, i))
    for i in range(1, c + 1):
        outline.append((n - i, c + i))
    for i in range(1, c + 1):
        outline.append((c - i, n - i))
    for i in range(1, c):
        outline.append((i, c - i))
    return [(p, (c, c)) for p in outline]


SHAPES = [
    ("Rhodes 1x1", 2, rhodes(2)),
    ("Rhodes 2x2", 4, rhodes(4)),
    ("Rhodes 3x3", 6, rhodes(6)),
    ("Half Rhodes 2x2", 4, half_rhodes(4)),
    ("Star 2x2", 4, star(4)),
    ("Diamond eyelet 2x2", 4, diamond_eyelet(4)),
]


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<rhodes>"]
    for name, size, stitches in SHAPES:
        anchor = size // 2
        lines.append(f'    <rhode name={quoteattr(name)} width="{anchor}" height="{anchor}" original="True">')
        lines.append("        <stitches>")
        for (fx, fy), (tx, ty) in stitches:
            lines.append(f'            <stitch fromx="{fx}" fromy="{fy}" tox="{tx}" toy="{ty}"/>')
        lines.append("        </stitches>")
        lines.append("    </rhode>")
    lines.append("</rhodes>")
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
