#!/usr/bin/env python3
"""Keeps data/Languages/english.lang complete: every text the program passes to
translate() (or a window's tr()) must be a line of it.

New texts are appended at the end, never reordered, because every other language
file is aligned with english.lang line by line; add the translation of each new
line at the same line of every other language file.

Run from the repository root:  python3 tools/update_english_lang.py [--check]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGLISH = os.path.join(ROOT, "data", "Languages", "english.lang")
# A call of translate("...") or tr("..."), possibly with a QStringLiteral inside.
CALL = re.compile(r'\b(?:translate|tr|TR_NOOP)\(\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)"')
ESCAPES = {'"': '"', "\\": "\\", "n": "\n", "t": "\t"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), text)


def texts_in_sources():
    found = []
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for m in CALL.finditer(f.read()):
                    text = unescape(m.group(1))
                    if text not in found:
                        found.append(text)
    return found


def main():
    lines = []
    if os.path.exists(ENGLISH):
        with open(ENGLISH, encoding="cp1252", newline="") as f:
            lines = f.read().splitlines()
    missing = [t for t in texts_in_sources() if t not in lines]
    if "--check" in sys.argv:
        for t in missing:
            print("missing:", t)
        return 1 if missing else 0
    if missing:
        os.makedirs(os.path.dirname(ENGLISH), exist_ok=True)
        with open(ENGLISH, "w", encoding="cp1252", newline="\r\n") as f:
            f.write("\n".join(lines + missing) + "\n")
        for t in missing:
            print("added:", t)
    return 0


if __name__ == "__main__":
    sys.exit(main())
