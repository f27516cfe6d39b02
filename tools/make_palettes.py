#!/usr/bin/env python3
"""Generates the palette files Tessaro ships (data/Palettes/*.ctb) from the
public DMC colour table in tools/colors/dmc-colors.csv.

Run from the repository root:  python3 tools/make_palettes.py
The output is committed; the build never runs this script.
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "data", "Palettes")


def read_dmc():
    with open(os.path.join(HERE, "colors", "dmc-colors.csv"), newline="", encoding="utf-8") as f:
        return [(r["number"], r["name"], int(r["red"]), int(r["green"]), int(r["blue"]))
                for r in csv.DictReader(f)]


def quote(text):
    return '"' + text.replace('"', '""') + '"'


def write_palette(file_name, name, version, colours):
    lines = [";$N" + name, ";$V" + version]
    for symbol, (number, colour_name, r, g, b) in enumerate(colours):
        if colour_name != number:
            lines.append(f"{quote(colour_name)}, {number}, {r}, {g}, {b}, {symbol}")
        else:
            lines.append(f"{number}, {r}, {g}, {b}, {symbol}")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, file_name), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def distance(a, b):
    # The program's own colour distance (blue carries the mean-dependent weight
    # for thread colours, as in its nearest-colour search).
    p1, q1, s1 = a[4], a[3], a[2]
    p2, q2, s2 = b[4], b[3], b[2]
    mean = (p1 + p2) / 2
    return math.sqrt((2 + mean / 256) * (p2 - p1) ** 2 + 4 * (q2 - q1) ** 2
                     + (2 + (255 - mean) / 256) * (s2 - s1) ** 2)


def spread_subset(colours, count):
    """Picks `count` colours that cover the table evenly: start from black and
    white, then repeatedly add the colour farthest from those already picked."""
    picked = [min(colours, key=lambda c: c[2] + c[3] + c[4]),
              max(colours, key=lambda c: c[2] + c[3] + c[4])]
    nearest = [min(distance(c, p) for p in picked) for c in colours]
    while len(picked) < count:
        i = max(range(len(colours)), key=lambda k: nearest[k])
        picked.append(colours[i])
        nearest = [min(nearest[k], distance(colours[k], colours[i])) for k in range(len(colours))]
    order = {c[0]: i for i, c in enumerate(colours)}
    return sorted(picked, key=lambda c: order[c[0]])


def main():
    dmc = read_dmc()
    write_palette("Diamond-Painting EN.ctb", "Diamond-Painting EN", "6.21", dmc)
    write_palette("DMC Mouline.ctb", "DMC Mouliné Stranded Cotton", "6.2", dmc)
    write_palette("Diamond-Painting Starter.ctb", "Diamond-Painting Starter 96", "6.2", spread_subset(dmc, 96))


if __name__ == "__main__":
    main()
