#!/usr/bin/env python3
"""Writes the shaded-render fixture into this folder: ShadedPatches.mdl (a curved sheet of
4 x 3 patches with a checker material, a colour decal and a cookie-cut decal), Checker.mat,
and the images Colors.tga (colour decal), Cutout.tga (cookie-cut: opaque disc, clear outside)
and Backdrop.tga (the camera's rotoscope). Standard library only."""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS, ROWS = 5, 4  # points
X0, Y0 = -2.0, -1.5


def height(x, y):
    return -6 + 0.8 * math.cos(x * 0.6) * math.cos(y * 0.8)


def cpid(i, j):
    return 1 + j * COLUMNS + i


def mesh():
    lines = ["[MESH]", "Version=1", f"Splines={ROWS + COLUMNS}"]
    for j in range(ROWS):
        lines.append(f"CPs={COLUMNS}")
        for i in range(COLUMNS):
            x, y = X0 + i, Y0 + j
            lines += [f"1 0 {cpid(i, j)}", f"{x:g} {y:g} {height(x, y):.6g}", "0", "0"]
    next_id = COLUMNS * ROWS + 1
    for i in range(COLUMNS):
        lines.append(f"CPs={ROWS}")
        for j in range(ROWS):
            lines += [f"1 1 {next_id}", f"{cpid(i, j)}", "0", "0"]
            next_id += 1
    lines.append("[ENDMESH]")
    return lines, next_id - 1


def image_point(i, j, box):
    """The unit image coordinates of grid point (i, j) in a decal placed over box (x0, y0, x1,
    y1) in the front view: u to the right, v downwards."""
    x, y = X0 + i, Y0 + j
    x0, y0, x1, y1 = box
    return ((x - x0) / (x1 - x0), (y1 - y) / (y1 - y0))


def entry(keys, corners, box):
    """One DATA entry: the corner keys and the twelve boundary points in loop order (each
    edge's corner, then its points at a third and two thirds), mapped bilinearly."""
    points = [image_point(*c, box) for c in corners]
    loop = []
    for e in range(4):
        a, b = points[e], points[(e + 1) % 4]
        for k in range(3):
            loop.append((a[0] + (b[0] - a[0]) * k / 3, a[1] + (b[1] - a[1]) * k / 3))
    lines = [" ".join(str(k) for k in keys)]
    for line in range(4):
        lines.append(" ".join(f"{u:.6g} {v:.6g} 0" for u, v in loop[3 * line:3 * line + 3]))
    return lines


# The corner keys of each patch in the order patch finding walks them, with each corner's grid
# place: found once by loading the mesh (listed by the test's PatchKeys helper when missing).
PATCH_KEYS = {}


def patch_corners():
    result = []
    for j in range(ROWS - 1):
        for i in range(COLUMNS - 1):
            result.append({cpid(i, j): (i, j), cpid(i + 1, j): (i + 1, j),
                           cpid(i + 1, j + 1): (i + 1, j + 1), cpid(i, j + 1): (i, j + 1)})
    return result


def decal(name, kind, value, box, patches, keys_of):
    lines = ["[DECAL]", f"Name={name}", "Cache=TRUE", f"Type={kind}", f"Value={value:g}",
             "SeeThru=FALSE", "ImageSequence=0 1 1 1 1 0", "Position=0 0 0 0", "[STAMP]",
             "Name=Stamp1", "[DATA]", f"PatchesHit={len(patches)}"]
    for places in patches:
        keys = keys_of(places)
        lines += entry(keys, [places[k] for k in keys], box)
    lines += ["[ENDDATA]", "[ENDSTAMP]", "[ENDDECAL]"]
    return lines


def material_file():
    def attribute(red, green, blue):
        lines = ["[ATTRIBUTE]", "[MATERIALNODECHANNEL]", "Name=Attribute Channel"]
        for name, value in (("Diffuse Red", red), ("Diffuse Green", green),
                            ("Diffuse Blue", blue)):
            lines += ["[CHANNELITEM]", f"Name={name}", "[SPLINE]", "CPs=1", "0", f"1 {value}",
                      "[ENDSPLINE]", "[ENDCHANNELITEM]"]
        return lines + ["[ENDMATERIALNODECHANNEL]", "[ENDATTRIBUTE]"]
    return (["[MATERIALFILE]", "[CHECKER]"] + attribute(235, 235, 220) +
            attribute(40, 90, 160) + ["[ENDCHECKER]", "[ENDMATERIALFILE]"])


def targa(path, width, height, pixel):
    """32-bit uncompressed, top row first; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + body)


def colors(x, y):
    stripes = [(220, 40, 40), (40, 180, 60), (240, 200, 40), (150, 60, 200)]
    r, g, b = stripes[(x // 16) % 4]
    return (r, g, b, 255) if (y // 16) % 2 == 0 else (r // 2, g // 2, b // 2, 255)


def cutout(x, y):
    inside = (x - 31.5) ** 2 + (y - 31.5) ** 2 < 28 ** 2
    return (255, 255, 255, 255) if inside else (0, 0, 0, 0)


def backdrop(x, y):
    return (x * 4 % 256, y * 4 % 256, 128, 255)


def main():
    keys_file = os.path.join(HERE, "shaded_patch_keys.txt")
    mesh_lines, greatest = mesh()
    patches = patch_corners()
    keys = {}
    if os.path.exists(keys_file):
        with open(keys_file) as f:
            for line in f:
                values = [int(v) for v in line.split()]
                if values:
                    keys[frozenset(values)] = values

    def keys_of(places):
        return keys.get(frozenset(places), sorted(places))

    lines = ["[FIGUREFILE]", f"GreatestCPID={greatest}"] + mesh_lines
    lines += ["[MATERIALSHORTCUT]", "Name=Shortcut to Checker", "ShortcutTo=@DIR@/Checker.mat",
              "Scale=0.05", "[ENDMATERIALSHORTCUT]"]
    # The colour decal over the left half, mixed into the checker; the cookie-cut one over the
    # two right columns, cutting away what lies outside its disc and leaving the checker inside.
    lines += decal("@DIR@/Colors.tga", 0, 0.6, (-2, -1.5, 0, 1.5),
                   [p for n, p in enumerate(patches) if n % 4 < 2], keys_of)
    lines += decal("@DIR@/Cutout.tga", 7, 0, (0.5, -1.0, 2.5, 1.0),
                   [p for n, p in enumerate(patches) if n % 4 >= 2], keys_of)
    lines.append("[ENDFIGUREFILE]")
    with open(os.path.join(HERE, "ShadedPatches.mdl"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(HERE, "Checker.mat"), "w") as f:
        f.write("\n".join(material_file()) + "\n")
    targa(os.path.join(HERE, "Colors.tga"), 64, 64, colors)
    targa(os.path.join(HERE, "Cutout.tga"), 64, 64, cutout)
    targa(os.path.join(HERE, "Backdrop.tga"), 64, 48, backdrop)


if __name__ == "__main__":
    sys.exit(main())
