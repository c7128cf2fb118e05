#!/usr/bin/env python3
"""Writes the library browser's fixtures into tests/data/app/library, independently of the
program's own writers.

Icon.mdl: examples/Box.mdl with a thumbnail section before its last line: "[ICON]", 32 rows of
32 pixels each written as six lowercase hexadecimal digits (blue, green, red), "[ENDICON]", each
line ended by CR LF. The picture: a black frame two pixels wide (transparent in the library),
inside it blue rising to the right, green rising downwards, red 0x80.
Props.lbr: a library file as a user's library would hold it: the description, then a model in
the library's folder, a material in a sibling folder and an action, CR LF line ends.
Usage: scripts/generate_library_fixtures.py [output folder]
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def icon_rows():
    rows = []
    for y in range(32):
        pixels = []
        for x in range(32):
            if x < 2 or y < 2 or x > 29 or y > 29:
                blue, green, red = 0, 0, 0
            else:
                blue, green, red = x * 8, y * 8, 0x80
            pixels.append("%02x%02x%02x" % (blue, green, red))
        rows.append("".join(pixels))
    return rows


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "tests/data/app/library"
    out.mkdir(parents=True, exist_ok=True)
    box = (ROOT / "examples/Box.mdl").read_bytes()
    end = b"[ENDFIGUREFILE]\r\n"
    assert box.endswith(end)
    icon = b"[ICON]\r\n" + b"".join(row.encode() + b"\r\n" for row in icon_rows()) + b"[ENDICON]\r\n"
    (out / "Icon.mdl").write_bytes(box[: -len(end)] + icon + end)
    (out / "Props.lbr").write_bytes(
        b"Description=Props\r\n"
        b"Object=a.mdl\r\n"
        b"Object=../shared/b.MAT\r\n"
        b"Object=moves/Walk.act\r\n"
    )


if __name__ == "__main__":
    main()
