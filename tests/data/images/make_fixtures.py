#!/usr/bin/python3
"""Makes the Targa fixtures of the image tests and their reference pixels.

Run with Debian's /usr/bin/python3 (it sees python3-pil) and netpbm installed:
    tests/data/images/make_fixtures.py
The reader fixtures and their references go to targa/, the writer's golden file here.
Source images are drawn here; the Targa files come from netpbm's pamtotga, from PIL, or (for
the kinds neither tool writes: 16-bit pixels and colour maps, a colour map that starts at 16 or
holds more than 256 entries, the TGA 2.0 extension area) from the small writer below. Every
reference X.pam is tgatoppm's decoding of X.tga (with its alpha from --alphaout for 32-bit
files), checked against PIL's decoding before it is written.
"""
import io
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
READER_FIXTURES = os.path.join(HERE, "targa")
WIDTH, HEIGHT = 9, 6
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0),
           (10, 20, 30), (200, 100, 50), (64, 128, 192)]


def colour_pixels():
    rows = []
    for y in range(HEIGHT):
        if y % 2 == 0:
            rows.append([COLOURS[(x // 3 + y) % 8] for x in range(WIDTH)])
        else:
            rows.append([COLOURS[(x * 3 + y) % 8] for x in range(WIDTH)])
    return rows


def grey_pixels():
    return [[(x // 2) * 30 + y * 5 if y % 2 == 0 else (x * 29 + y * 7) % 256
             for x in range(WIDTH)] for y in range(HEIGHT)]


def alpha_pixels():
    alpha = [0, 255, 128, 64, 200, 1]
    return [[c + (alpha[(x + y) % 6],) for x, c in enumerate(row)]
            for y, row in enumerate(colour_pixels())]


def wide_pixels():
    # Runs longer than one packet, stretches without repeats longer than one packet, and pairs.
    width = 300
    rows = [[(40, 80, 120)] * width,
            [(x % 256, x // 256 * 50, 7) for x in range(width)],
            [(x % 256, 1, 2) if x < 140 else (9, 9, 9) for x in range(width)],
            [((x // 2) % 256, 3, 4) for x in range(width)]]
    return rows


def premultiplied_pixels():
    return [[tuple(c * a // 255 for c in rgb) + (a,) for *rgb, a in row]
            for row in alpha_pixels()]


def netpbm_source(rows):
    """PPM, PGM or PAM bytes of rows of RGB tuples, RGBA tuples or grey levels."""
    height, width = len(rows), len(rows[0])
    first = rows[0][0]
    if isinstance(first, int):
        body = bytes(v for row in rows for v in row)
        return b"P5\n%d %d\n255\n" % (width, height) + body
    body = bytes(v for row in rows for p in row for v in p)
    if len(first) == 3:
        return b"P6\n%d %d\n255\n" % (width, height) + body
    return (b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
            % (width, height) + body)


def pil_image(rows, mode):
    height, width = len(rows), len(rows[0])
    if mode == "L":
        image = Image.new("L", (width, height))
        image.putdata([v for row in rows for v in row])
    elif mode == "P":
        image = Image.new("RGB", (width, height))
        image.putdata([p for row in rows for p in row])
        image = image.quantize(colors=len(COLOURS), dither=Image.Dither.NONE)
    else:
        image = Image.new(mode, (width, height))
        image.putdata([p for row in rows for p in row])
    return image


def le16(value):
    return struct.pack("<H", value)


def hand_targa(image_type, depth, rows, top_down, colour_map=None, map_first=0, map_bits=0,
               extension=None):
    """A Targa file of pixel values given in file order per pixel (bytes), raw or run-length."""
    height, width = len(rows), len(rows[0])
    header = bytes([0, 1 if colour_map else 0, image_type]) + le16(map_first)
    header += le16(len(colour_map) if colour_map else 0) + bytes([map_bits])
    header += le16(0) + le16(0) + le16(width) + le16(height) + bytes([depth])
    header += bytes([(0x20 if top_down else 0) | (8 if depth == 32 else 0)])
    body = b"".join(colour_map or [])
    lines = rows if top_down else rows[::-1]
    for line in lines:
        if image_type >= 9:
            body += run_length_line(line)
        else:
            body += b"".join(line)
    data = header + body
    if extension is not None:
        offset = len(data)
        data += extension + struct.pack("<II", offset, 0) + b"TRUEVISION-XFILE.\0"
    return data


def run_length_line(line):
    out = b""
    x = 0
    while x < len(line):
        run = 1
        while x + run < len(line) and run < 128 and line[x + run] == line[x]:
            run += 1
        if run > 1:
            out += bytes([0x80 | (run - 1)]) + line[x]
            x += run
        else:
            out += bytes([0]) + line[x]
            x += 1
    return out


def extension_area(key_bgr, gamma_numerator, gamma_denominator, attributes):
    area = bytearray(495)
    area[0:2] = le16(495)
    area[426:432] = b"Ostrel"
    area[470:474] = bytes([0]) + bytes(key_bgr)
    area[474:478] = le16(100) + le16(100)
    area[478:482] = le16(gamma_numerator) + le16(gamma_denominator)
    area[494] = attributes
    return bytes(area)


def pixel16(rgb5):
    r, g, b = rgb5
    return le16(r << 10 | g << 5 | b)


def run(arguments, data):
    return subprocess.run(arguments, input=data, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=True).stdout


def parse_netpbm(data):
    """(width, height, maxval, channels, samples) of a binary PPM or PGM."""
    stream = io.BytesIO(data)
    magic = stream.readline().strip()
    fields = []
    while len(fields) < 3:
        line = stream.readline()
        if not line.startswith(b"#"):
            fields += line.split()
    width, height, maxval = map(int, fields)
    channels = 3 if magic == b"P6" else 1
    return width, height, maxval, channels, stream.read()


def decode_with_tgatoppm(path, with_alpha):
    width, height, maxval, _, rgb = parse_netpbm(run(["tgatoppm", path], b""))
    alpha = None
    if with_alpha:
        with tempfile.NamedTemporaryFile(suffix=".pgm") as handle:
            run(["tgatoppm", "--alphaout=" + handle.name, path], b"")
            alpha = parse_netpbm(open(handle.name, "rb").read())[4]
    pixels = []
    for i in range(width * height):
        pixel = tuple(rgb[3 * i:3 * i + 3])
        pixels.append(pixel + ((alpha[i],) if alpha else ()))
    return width, height, maxval, pixels


def decode_with_pil(path, maxval):
    image = Image.open(path)
    image = image.convert("RGBA" if image.mode in ("RGBA", "LA") else "RGB")
    pixels = list(image.getdata())
    if maxval == 31:
        # PIL widens five bits to eight by its own rule; compare the five bits.
        pixels = [tuple(v >> 3 for v in p[:3]) + p[3:] for p in pixels]
    return image.size, pixels


def write_reference(name, with_alpha, check_with_pil=True):
    path = os.path.join(READER_FIXTURES, name + ".tga")
    width, height, maxval, pixels = decode_with_tgatoppm(path, with_alpha)
    if check_with_pil:
        size, pil_pixels = decode_with_pil(path, maxval)
        if size != (width, height) or pil_pixels != pixels:
            sys.exit("%s: tgatoppm and PIL disagree" % name)
    depth = 4 if with_alpha else 3
    header = (b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
              % (width, height, depth, maxval, b"RGB_ALPHA" if with_alpha else b"RGB"))
    with open(os.path.join(READER_FIXTURES, name + ".pam"), "wb") as out:
        out.write(header + bytes(v for p in pixels for v in p))


def save(name, data):
    with open(os.path.join(READER_FIXTURES, name + ".tga"), "wb") as out:
        out.write(data)


def make_netpbm_fixtures():
    sources = {"colour": netpbm_source(colour_pixels()), "grey": netpbm_source(grey_pixels()),
               "alpha": netpbm_source(alpha_pixels()), "wide": netpbm_source(wide_pixels())}
    # PIL skips no colour-map entries of 15 bits (what -cmap16 writes), so that file is
    # checked with tgatoppm alone; hand_cmap16 covers PIL on 16-bit entries.
    fixtures = [  # name, source, pamtotga options, has alpha
        ("netpbm_cmap_raw", "colour", ["-cmap", "-norle"], False),
        ("netpbm_cmap_rle", "colour", ["-cmap"], False),
        ("netpbm_cmap15_rle", "colour", ["-cmap16"], False),
        ("netpbm_rgb_raw", "colour", ["-rgb", "-norle"], False),
        ("netpbm_rgb_rle", "colour", ["-rgb"], False),
        ("netpbm_wide_rle", "wide", ["-rgb"], False),
        ("netpbm_grey_raw", "grey", ["-mono", "-norle"], False),
        ("netpbm_grey_rle", "grey", ["-mono"], False),
        ("netpbm_rgba_raw", "alpha", ["-norle"], True),
        ("netpbm_rgba_rle", "alpha", [], True),
    ]
    for name, source, options, alpha in fixtures:
        save(name, run(["pamtotga", "-name=" + name] + options, sources[source]))
        write_reference(name, alpha, check_with_pil=name != "netpbm_cmap15_rle")


def make_pil_fixtures():
    fixtures = [  # name, rows, mode, run-length, top-down
        ("pil_rgb_raw_topdown", colour_pixels(), "RGB", False, True),
        ("pil_rgb_rle_topdown", colour_pixels(), "RGB", True, True),
        ("pil_rgb_rle_bottomup", colour_pixels(), "RGB", True, False),
        ("pil_rgba_raw_bottomup", alpha_pixels(), "RGBA", False, False),
        ("pil_rgba_rle_topdown", alpha_pixels(), "RGBA", True, True),
        ("pil_palette_rle_topdown", colour_pixels(), "P", True, True),
        ("pil_palette_raw_bottomup", colour_pixels(), "P", False, False),
        ("pil_grey_rle_topdown", grey_pixels(), "L", True, True),
        ("pil_grey_raw_bottomup", grey_pixels(), "L", False, False),
    ]
    for name, rows, mode, rle, top_down in fixtures:
        out = io.BytesIO()
        pil_image(rows, mode).save(out, format="TGA", rle=rle, orientation=1 if top_down else -1,
                                   id_section=b"made by PIL")
        save(name, out.getvalue())
        write_reference(name, mode == "RGBA")


def make_hand_fixtures():
    fives = [[((x * 7 + y) % 32, (x * 3 + 2 * y) % 32, (31 - x) % 32) for x in range(WIDTH)]
             for y in range(HEIGHT)]
    fives[0] = [(31, 0, 0)] * 5 + [(0, 31, 31)] * 4
    rows16 = [[pixel16(p) for p in row] for row in fives]
    save("hand_rgb16_raw_topdown", hand_targa(2, 16, rows16, True))
    save("hand_rgb16_rle_bottomup", hand_targa(10, 16, rows16, False))

    palette16 = [pixel16(((i * 5) % 32, (i * 11) % 32, (i * 17) % 32)) for i in range(8)]
    index_rows = [[bytes([(x + y) % 8]) for x in range(WIDTH)] for y in range(HEIGHT)]
    save("hand_cmap16_raw_bottomup", hand_targa(1, 8, index_rows, False, palette16, 0, 16))

    # A colour map that starts at index 16, and one of 300 entries of which only 256 count.
    palette24 = [bytes([b, g, r]) for r, g, b in COLOURS]
    first16_rows = [[bytes([16 + (x * y) % 8]) for x in range(WIDTH)] for y in range(HEIGHT)]
    save("hand_cmap_first16_rle_topdown",
         hand_targa(9, 8, first16_rows, True, palette24, 16, 24))
    long_map = [bytes([i % 256, (3 * i) % 256, 255 - i % 256]) for i in range(300)]
    wide_index_rows = [[bytes([(x * 31 + y * 50) % 256]) for x in range(WIDTH)]
                       for y in range(HEIGHT)]
    save("hand_cmap_300_entries_raw_topdown",
         hand_targa(1, 8, wide_index_rows, True, long_map, 0, 24))

    for name in ("hand_rgb16_raw_topdown", "hand_rgb16_rle_bottomup", "hand_cmap16_raw_bottomup",
                 "hand_cmap_first16_rle_topdown"):
        write_reference(name, False)
    # PIL refuses colour maps of more than 256 entries.
    write_reference("hand_cmap_300_entries_raw_topdown", False, check_with_pil=False)

    # TGA 2.0 extension areas: a key colour with gamma 2.0, and colours stored premultiplied.
    bgr = [[bytes([b, g, r]) for r, g, b in row] for row in colour_pixels()]
    save("hand_extension_gamma_rle_topdown",
         hand_targa(10, 24, bgr, True, extension=extension_area((30, 20, 10), 20, 10, 0)))
    write_reference("hand_extension_gamma_rle_topdown", False)
    bgra = [[bytes([b, g, r, a]) for r, g, b, a in row] for row in premultiplied_pixels()]
    save("hand_extension_premultiplied_raw_bottomup",
         hand_targa(2, 32, bgra, False, extension=extension_area((0, 0, 0), 10, 10, 4)))
    write_reference("hand_extension_premultiplied_raw_bottomup", True)


def make_writer_golden():
    """The file our writer must make of a 4 x 2 image with alpha, written out byte by byte.

    Pixels (red, green, blue, alpha): row 0 is A A A B with A = (10, 20, 30, 255) and
    B = (40, 50, 60, 128); row 1 is (1, 2, 3, 4) (5, 6, 7, 8) (9, 10, 11, 12) (13, 14, 15, 16).
    Background colour red 0x11, green 0x22, blue 0x33; gamma 2.2; marked premultiplied;
    reference values 0.5, -1, 2; one region "eye" with the value 7 and the words 1 to 10.
    """
    golden = "".join([
        # header: no ID, no map, type 10, map fields, origin 0 0, 4 x 2, 32 bits, top-left + alpha
        "00 00 0a 00 00 00 00 00 00 00 00 00 04 00 02 00 20 28",
        # row 0: a run of 3 A, a raw packet of B (pixels blue, green, red, alpha)
        "82 1e 14 0a ff  00 3c 32 28 80",
        # row 1: no two equal neighbours: a raw packet of 3, the last pixel a packet of its own
        "02 03 02 01 04 07 06 05 08 0b 0a 09 0c  00 0f 0e 0d 10",
        # developer block (offset 46): tag, version 3, reference values 0.5 -1 2, one region
        "4b 53 45 56 03 00 00 00 00 00 00 3f 00 00 80 bf 00 00 00 40 01 00 00 00",
        # the region: name length 3, "eye", value 7, words 1 2 3 4 5 6 9 8 7 10
        "03 00 00 00 65 79 65 07 00 00 00",
        "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00",
        "09 00 00 00 08 00 00 00 07 00 00 00 0a 00 00 00",
        # extension area (offset 121): size 495, author, comments, date, job, job time
        "ef 01" + " 00" * (41 + 324 + 12 + 41 + 6),
        # software ID "Ostrel" and 35 zeros, version 500, letter " "
        "4f 73 74 72 65 6c" + " 00" * 35 + " f4 01 20",
        # key colour 0, blue, green, red; aspect 100/100; gamma 22/10; three offsets 0
        "00 33 22 11 64 00 64 00 16 00 0a 00" + " 00" * 12,
        # attributes type 4: premultiplied alpha
        "04",
        # footer: extension offset 121, developer offset 46, signature, ".", 0
        "79 00 00 00 2e 00 00 00 " + " ".join("%02x" % ord(c) for c in "TRUEVISION-XFILE")
        + " 2e 00",
    ])
    with open(os.path.join(HERE, "writer_golden.tga"), "wb") as out:
        out.write(bytes.fromhex(golden))


if __name__ == "__main__":
    make_netpbm_fixtures()
    make_pil_fixtures()
    make_hand_fixtures()
    make_writer_golden()
