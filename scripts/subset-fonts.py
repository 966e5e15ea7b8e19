#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters it can draw, for the browser build.

    subset-fonts.py SOURCE_DIR OUT_DIR FONT...

The characters: printable ASCII (numbers, names, anything a level file may say in English) and
every other character found in a string literal of src/ or a string of data/. Each FONT is written
to OUT_DIR under its own name by fonttools' subsetter."""
import json
import pathlib
import re
import subprocess
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters(source: pathlib.Path) -> set:
    found = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((source / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
            found.update(literal)
            for short, long in ESCAPE.findall(literal):
                found.add(chr(int(short or long, 16)))

    def strings(value):
        if isinstance(value, str):
            found.update(value)
        elif isinstance(value, dict):
            for key, item in value.items():
                strings(key)
                strings(item)
        elif isinstance(value, list):
            for item in value:
                strings(item)

    for path in sorted((source / "data").rglob("*.json")):
        strings(json.loads(path.read_text(encoding="utf-8")))
    return {c for c in found if c.isprintable()}


def main() -> int:
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    unicodes = ",".join(f"U+{ord(c):04X}" for c in sorted(characters(source)))
    for font in sys.argv[3:]:
        target = out / pathlib.Path(font).name
        subprocess.run([sys.executable, "-m", "fontTools.subset", font, f"--unicodes={unicodes}", f"--output-file={target}",
                        "--layout-features=*", "--no-hinting", "--desubroutinize"], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
