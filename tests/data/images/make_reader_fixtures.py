#!/usr/bin/python3
"""Makes the PCX, PICT and IFF ILBM fixtures of the image tests, their reference pixels, and the
set of cut and corrupted files that every reader must refuse cleanly.

Run with Debian's /usr/bin/python3, netpbm and ImageMagick installed:
    tests/data/images/make_reader_fixtures.py
Source images are drawn here. PCX files come from netpbm's ppmtopcx and ImageMagick (24-bit),
ILBM files from netpbm's ppmtoilbm, PICT files from netpbm's ppmtopict (indexed) and ImageMagick
(direct colour). Every reference X.pam holds the pixels of the source image, written only after
the independent decoder (pcxtoppm, ilbmtoppm, ImageMagick for PICT) read X back to exactly those
pixels; ImageMagick reads PICT without its alpha plane, so alpha is checked against the source.
The damaged files go to damaged/ with cases.txt: file name, expected result code, what is wrong.
"""
import os
import struct
import subprocess
import sys

from make_fixtures import netpbm_source, parse_netpbm, run

HERE = os.path.dirname(os.path.abspath(__file__))
DAMAGED = os.path.join(HERE, "damaged")

# Sixteen clearly different colours; sources with n colours use the first n.
PALETTE16 = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
             (0, 255, 255), (255, 0, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0),
             (0, 128, 128), (128, 0, 128), (192, 192, 192), (64, 64, 64)]


def indexed_pixels(width, height, colours):
    """Rows that use every one of `colours` colours, with runs and without."""
    palette = PALETTE16 if colours <= 16 else [
        ((i * 37) % 256, (i * 91) % 256, (i * 53 + 7) % 256) for i in range(colours)]
    return [[palette[(x // 3 + y) % colours] if y % 2 == 0 else palette[(x * 5 + y * 3) % colours]
             for x in range(width)] for y in range(height)]


def true_colour_pixels(width, height):
    return [[((x * 29 + y * 3) % 256, (y * 40 + x) % 256, (x * y * 7 + 11) % 256)
             for x in range(width)] for y in range(height)]


def alpha_pixels(width, height):
    alpha = [0, 255, 128, 64, 200, 1]
    return [[p + (alpha[(x + y) % 6],) for x, p in enumerate(row)]
            for y, row in enumerate(true_colour_pixels(width, height))]


def unrepeating_indices(width, height):
    """256 colours placed so that no two neighbours are equal: packed rows do not shrink."""
    palette = [((i * 37) % 256, (i * 91) % 256, (i * 53 + 7) % 256) for i in range(256)]
    return [[palette[(x * 7 + y * 13) % 256] for x in range(width)] for y in range(height)]


def rgb_of(data):
    """Pixels of a PPM (P6) or PAM as RGB tuples, row by row."""
    if data.startswith(b"P7"):
        header, raster = data.split(b"ENDHDR\n", 1)
        fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
        width, height, depth = (int(fields[k]) for k in (b"WIDTH", b"HEIGHT", b"DEPTH"))
    else:
        width, height, _, depth, raster = parse_netpbm(data)
    samples = [tuple(raster[i:i + depth][:3]) for i in range(0, width * height * depth, depth)]
    return [samples[y * width:(y + 1) * width] for y in range(height)]


def write_reference(path, rows):
    height, width = len(rows), len(rows[0])
    depth = len(rows[0][0])
    header = (b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n"
              % (width, height, depth, b"RGB_ALPHA" if depth == 4 else b"RGB"))
    with open(os.path.splitext(path)[0] + ".pam", "wb") as out:
        out.write(header + bytes(v for row in rows for p in row for v in p))


def make(folder, name, data, rows, decoder):
    """Saves a fixture after the independent decoder (a program that writes a PPM of the file
    named last, or "magick") has read it back to the source rows."""
    path = os.path.join(HERE, folder, name)
    with open(path, "wb") as out:
        out.write(data)
    arguments = ["convert", "-quiet", path, "ppm:-"] if decoder == "magick" else [decoder, path]
    decoded = rgb_of(run(arguments, b""))
    if decoded != [[p[:3] for p in row] for row in rows]:
        sys.exit("%s: the decoder does not read the source pixels back" % name)
    write_reference(path, rows)
    return data


MAGICK = ["convert", "-quiet"]


def make_pcx():
    os.makedirs(os.path.join(HERE, "pcx"), exist_ok=True)
    fixtures = {}
    cases = [  # name, rows, ppmtopcx options
        ("netpbm_24bit_odd_width.pcx", true_colour_pixels(9, 6), ["-24bit"]),
        ("netpbm_256_colours.pcx", indexed_pixels(9, 6, 40), []),
        ("netpbm_256_colours_wide_runs.pcx", indexed_pixels(300, 3, 40), []),
        ("netpbm_16_colours_4_planes.pcx", indexed_pixels(13, 5, 16), ["-planes", "4"]),
        ("netpbm_8_colours_3_planes.pcx", indexed_pixels(13, 5, 8), ["-planes", "3"]),
        ("netpbm_4_colours_2_planes.pcx", indexed_pixels(13, 5, 4), ["-planes", "2"]),
        ("netpbm_2_colours_1_plane.pcx", indexed_pixels(21, 5, 2), ["-planes", "1"]),
    ]
    for name, rows, options in cases:
        data = run(["ppmtopcx"] + options, netpbm_source(rows))
        fixtures[name] = make("pcx", name, data, rows, "pcxtoppm")
    for name, rows in [("magick_24bit.pcx", true_colour_pixels(9, 6)),
                       ("magick_24bit_wide_runs.pcx", [[(7, 8, 9)] * 200 + row for row in
                                                       true_colour_pixels(100, 3)])]:
        data = run(MAGICK + ["ppm:-", "-type", "TrueColor", "pcx:-"], netpbm_source(rows))
        fixtures[name] = make("pcx", name, data, rows, "pcxtoppm")
    return fixtures


def make_pict():
    os.makedirs(os.path.join(HERE, "pict"), exist_ok=True)
    fixtures = {}
    for name, rows in [("netpbm_indexed.pict", indexed_pixels(9, 6, 40)),
                       ("netpbm_indexed_wide.pict", indexed_pixels(300, 3, 40))]:
        data = run(["ppmtopict"], netpbm_source(rows))
        fixtures[name] = make("pict", name, data, rows, "magick")
    for name, rows, density in [("magick_direct.pict", true_colour_pixels(9, 6), "72"),
                                ("magick_direct_wide.pict", true_colour_pixels(70, 3), "72"),
                                ("magick_direct_alpha.pict", alpha_pixels(9, 6), "72")]:
        data = run(MAGICK + ["-density", density, "pam:-" if len(rows[0][0]) == 4 else "ppm:-",
                             "pict:-"], netpbm_source(rows))
        fixtures[name] = make("pict", name, data, rows, "magick")
    # The frame of 9 x 6 at 144 dots per inch: the reader makes it 18 x 12.
    rows = true_colour_pixels(9, 6)
    data = run(MAGICK + ["-density", "144", "ppm:-", "pict:-"], netpbm_source(rows))
    fixtures["magick_direct_144dpi.pict"] = make("pict", "magick_direct_144dpi.pict", data, rows,
                                                 "magick")
    return fixtures


def make_ilbm():
    os.makedirs(os.path.join(HERE, "ilbm"), exist_ok=True)
    fixtures = {}
    cases = [  # name, rows, ppmtoilbm options
        ("netpbm_1_plane.ilbm", indexed_pixels(21, 5, 2), []),
        ("netpbm_3_planes.ilbm", indexed_pixels(13, 5, 8), []),
        ("netpbm_3_planes_raw.ilbm", indexed_pixels(13, 5, 8), ["-cmethod", "none"]),
        ("netpbm_5_planes.ilbm", indexed_pixels(17, 6, 32), []),
        ("netpbm_8_planes.ilbm", indexed_pixels(9, 6, 40), ["-fixplanes", "8"]),
        ("netpbm_8_planes_raw.ilbm", indexed_pixels(9, 6, 40), ["-fixplanes", "8", "-cmethod",
                                                                "none"]),
        ("netpbm_24_planes.ilbm", true_colour_pixels(9, 6), ["-24force"]),
        ("netpbm_24_planes_raw.ilbm", true_colour_pixels(9, 6), ["-24force", "-cmethod", "none"]),
        # Packed plane rows longer than 512 bytes.
        ("netpbm_8_planes_4200_wide.ilbm", unrepeating_indices(4200, 2), ["-fixplanes", "8"]),
    ]
    for name, rows, options in cases:
        data = run(["ppmtoilbm"] + options, netpbm_source(rows))
        fixtures[name] = make("ilbm", name, data, rows, "ilbmtoppm")
    return fixtures


def patched(data, offset, packed):
    return data[:offset] + packed + data[offset + len(packed):]


def ilbm_chunks(data):
    """(identifier, offset of the size field, size) of the chunks inside the top FORM."""
    chunks, at = [], 12
    while at + 8 <= len(data):
        ident, size = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        chunks.append((ident, at + 4, size))
        at += 8 + size + (size & 1)
    return chunks


def ilbm_chunk(data, ident):
    return next((offset, size) for name, offset, size in ilbm_chunks(data) if name == ident)


def pict_pixmap_offset(data, opcode):
    """Offset of the first byte after the opcode of the first pixmap (0x98 or 0x9A)."""
    at = data.index(struct.pack(">H", opcode), 522)
    assert at % 2 == 0
    return at + 2


def make_damaged(pcx, pict, ilbm):
    os.makedirs(DAMAGED, exist_ok=True)
    for name in os.listdir(DAMAGED):
        if name.startswith(("cut_", "bad_")):
            os.remove(os.path.join(DAMAGED, name))
    cases = []

    def add(name, data, code, what):
        with open(os.path.join(DAMAGED, name), "wb") as out:
            out.write(data)
        cases.append((name, code, what))

    with open(os.path.join(HERE, "targa", "netpbm_rgb_raw.tga"), "rb") as source:
        tga = source.read()
    add("cut_tga_in_header.tga", tga[:10], 1, "shorter than the footer")
    add("cut_tga_in_pixels.tga", tga[:len(tga) // 2], 3, "raw pixels cut short")

    add("cut_pcx_in_header.pcx", pcx["netpbm_24bit_odd_width.pcx"][:60], 3, "header cut short")
    add("cut_pcx_in_pixels.pcx", pcx["magick_24bit.pcx"][:160], 1, "pixel data cut short")
    planar = pcx["netpbm_16_colours_4_planes.pcx"]
    add("bad_pcx_bytes_per_line_below_width.pcx", patched(planar, 66, struct.pack("<H", 1)), 3,
        "one byte per plane line for 13 pixels")
    true_colour = pcx["netpbm_24bit_odd_width.pcx"]
    add("bad_pcx_24bit_bytes_per_line_below_width.pcx",
        patched(true_colour, 66, struct.pack("<H", 4)), 3, "4 bytes per line for 9 pixels")
    add("bad_pcx_5_planes.pcx", patched(planar, 65, b"\x05"), 3, "five bit planes")
    add("bad_pcx_window_inverted.pcx",
        patched(patched(planar, 4, struct.pack("<H", 20)), 8, struct.pack("<H", 3)), 3,
        "xmax below xmin")

    indexed = pict["netpbm_indexed.pict"]
    direct = pict["magick_direct.pict"]
    add("cut_pict_in_frame.pict", indexed[:530], 1, "ends inside the header")
    add("cut_pict_in_pixels.pict", direct[:len(direct) - 40], 1, "pixel data cut short")
    add("bad_pict_no_end_opcode.pict", direct[:-2], 1, "no end opcode")
    pixmap = pict_pixmap_offset(indexed, 0x98)
    add("bad_pict_indexed_4_bits.pict", patched(indexed, pixmap + 28, struct.pack(">H", 4)), 1,
        "indexed pixels of 4 bits")
    add("bad_pict_row_bytes_beyond_data.pict",
        patched(indexed, pixmap, struct.pack(">H", 0x8000 | 8000)), 1,
        "rows of 8000 bytes the packed lines do not fill")
    add("bad_pict_colour_table_beyond_file.pict",
        patched(indexed, pixmap + 46 + 6, struct.pack(">H", 0x7FFF)), 1,
        "32768 colour-table entries in a short file")
    add("bad_pict_lines_beyond_file.pict", patched(indexed, pixmap + 6, struct.pack(">H", 30000)),
        1, "30000 lines of pixels in a short file")
    pixmap = pict_pixmap_offset(direct, 0x9A) + 4
    add("bad_pict_direct_pack_type_1.pict", patched(direct, pixmap + 12, struct.pack(">H", 1)), 1,
        "32-bit pixels one after another")
    add("bad_pict_direct_8_bits.pict", patched(direct, pixmap + 28, struct.pack(">H", 8)), 1,
        "direct pixels of 8 bits")

    three = ilbm["netpbm_3_planes.ilbm"]
    bmhd, _ = ilbm_chunk(three, b"BMHD")
    add("cut_ilbm_in_header.ilbm", three[:30], 3, "the FORM reaches past the file")
    add("cut_ilbm_in_body.ilbm", three[:len(three) - 20], 3, "the FORM reaches past the file")
    add("bad_ilbm_40_planes.ilbm", patched(three, bmhd + 4 + 8, b"\x28"), 3, "40 bit planes")
    add("bad_ilbm_12_planes.ilbm", patched(three, bmhd + 4 + 8, b"\x0c"), 3, "12 bit planes")
    add("bad_ilbm_0_planes.ilbm", patched(three, bmhd + 4 + 8, b"\x00"), 3, "no bit planes")
    add("bad_ilbm_compression_2.ilbm", patched(three, bmhd + 4 + 10, b"\x02"), 3,
        "compression 2")
    add("bad_ilbm_body_before_header.ilbm", patched(three, bmhd - 4, b"XXXX"), 3,
        "a BODY without a BMHD")
    add("bad_ilbm_body_short_for_size.ilbm", patched(three, bmhd + 4, struct.pack(">H", 30000)),
        3, "30000 pixels wide with a body of 5 lines of 13")
    body, size = ilbm_chunk(three, b"BODY")
    add("bad_ilbm_chunk_beyond_form.ilbm", patched(three, body, struct.pack(">I", size + 1000)), 3,
        "BODY larger than its FORM")

    fuzz_cases = []
    cases_path = os.path.join(DAMAGED, "cases.txt")
    if os.path.exists(cases_path):
        fuzz_cases = [line for line in open(cases_path).read().splitlines()
                      if line.startswith("fuzz_")]
    with open(cases_path, "w") as out:
        out.write("# file, expected result code, what is wrong; fuzz_* lines are kept when this\n"
                  "# list is made again (tests/data/images/make_reader_fixtures.py)\n")
        for name, code, what in cases:
            out.write("%s %d %s\n" % (name, code, what))
        for line in fuzz_cases:
            out.write(line + "\n")


if __name__ == "__main__":
    make_damaged(make_pcx(), make_pict(), make_ilbm())
