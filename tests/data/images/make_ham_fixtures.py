#!/usr/bin/python3
"""Makes the hold-and-modify IFF ILBM fixtures and their reference pixels.

Run with Debian's /usr/bin/python3 and netpbm installed:
    tests/data/images/make_ham_fixtures.py
Hold-and-modify pictures are not lossless, so each reference X.pam holds what netpbm's ilbmtoppm
reads from X, not the source. netpbm_ham6.ilbm and netpbm_ham8.ilbm come from ppmtoilbm -ham6 and
-ham8; ham6_lines_start_black.ilbm is made here so that lines begin with modify codes over a
palette whose entry 0 is not black.
"""
import os
import struct

from make_fixtures import netpbm_source, run
from make_reader_fixtures import rgb_of, write_reference

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "ilbm")


def gradient_pixels(width, height):
    """Smooth runs that ppmtoilbm turns into modify codes, with a few hard edges."""
    return [[((x * 9 + y * 20) % 256, (x * 3 + 40 * (y // 3)) % 256,
              255 - (x * 7) % 256 if x % 11 else 30) for x in range(width)]
            for y in range(height)]


def chunk(ident, data):
    return ident + struct.pack(">I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def handmade_ham6():
    width, height, planes = 16, 3, 6
    lines = [[0x1F, 0x2F, 0x3F, 0x13, 0x01, 0x25] + [0x30 + x for x in range(10)],
             [0x2A, 0x00, 0x3C, 0x1C, 0x02, 0x21, 0x12] + [0x10 + x for x in range(9)],
             [0x35, 0x24, 0x15] + [0x0F - x for x in range(13)]]
    row_bytes = ((width + 15) & ~15) // 8
    body = b""
    for values in lines:
        for plane in range(planes):
            row = bytearray(row_bytes)
            for x, value in enumerate(values):
                if value >> plane & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
            body += bytes(row)
    header = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 0, 0, 0, 0, 1, 1,
                         width, height)
    colour_map = bytes([0x40, 0x50, 0x60]) + bytes(v for i in range(1, 16)
                                                   for v in (i * 16, 255 - i * 15, i * 7))
    form = (b"ILBM" + chunk(b"BMHD", header) + chunk(b"CAMG", struct.pack(">I", 0x800))
            + chunk(b"CMAP", colour_map) + chunk(b"BODY", body))
    return chunk(b"FORM", form)


def save(name, data):
    path = os.path.join(FOLDER, name)
    with open(path, "wb") as out:
        out.write(data)
    write_reference(path, rgb_of(run(["ilbmtoppm", path], b"")))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    source = netpbm_source(gradient_pixels(37, 9))
    save("netpbm_ham6.ilbm", run(["ppmtoilbm", "-ham6"], source))
    save("netpbm_ham8.ilbm", run(["ppmtoilbm", "-ham8"], source))
    save("ham6_lines_start_black.ilbm", handmade_ham6())


if __name__ == "__main__":
    main()
