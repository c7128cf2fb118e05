#!/usr/bin/python3
"""Writes the fold scene: a wavy checkered sheet whose far rows fold behind the near ones,
under a reflective dome, lit by a bulb and a spot; see README.md."""
# Standard library only. The models go beside this script and, for the render tests, into
# tests/data/render as well.

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_DATA = os.path.join(HERE, "..", "..", "tests", "data", "render")
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from make_reference_scene import (LOOP_END, SMOOTH, Model, grid, number,  # noqa: E402
                                  surface)

# Model units to one unit of the scene's description: figures are built at this size, where a
# leaf's sag is no longer hidden by the ray query's fixed near limit.
UNIT = 100.0
SHEET_PATCHES = 10
SHEET_SPACING = 1.0 * UNIT
SHEET_AMPLITUDE = 0.25 * UNIT
DOME_RADIUS = 1.5 * UNIT
DOME_CENTRE = (1.0 * UNIT, 1.0 * UNIT, 0.0)
DOME_MERIDIANS = 8
# Latitudes of the dome's rings, in degrees; the pole closes it.
DOME_RINGS = (0, 30, 60)
CHECKER_SQUARE = 0.5 * UNIT


def sheet_height(x, y):
    return SHEET_AMPLITUDE * math.sin(1.3 * x / UNIT) * math.cos(1.1 * y / UNIT)


def sheet():
    half = SHEET_PATCHES * SHEET_SPACING / 2

    def at(i, j):
        x, y = i * SHEET_SPACING - half, j * SHEET_SPACING - half
        return (x, y, sheet_height(x, y))

    return grid(SHEET_PATCHES, SHEET_PATCHES, at, SMOOTH)


def dome():
    """Open meridians from the rim over the pole to the opposite rim, stacked at the pole and
    crossed by closed rings: three-sided patches round the pole, four-sided ones below."""
    model = Model()
    cx, cy, cz = DOME_CENTRE

    def at(latitude, meridian):
        longitude = 2 * math.pi * meridian / DOME_MERIDIANS
        phi = math.radians(latitude)
        return (cx + DOME_RADIUS * math.cos(phi) * math.cos(longitude),
                cy + DOME_RADIUS * math.cos(phi) * math.sin(longitude),
                cz + DOME_RADIUS * math.sin(phi))

    on_meridian = {}
    pole = None
    for m in range(DOME_MERIDIANS // 2):
        opposite = m + DOME_MERIDIANS // 2
        spline = []
        for latitude in DOME_RINGS:
            on_meridian[(latitude, m)] = model.point(SMOOTH, at(latitude, m))
            spline.append(on_meridian[(latitude, m)])
        pole = model.point(SMOOTH, (cx, cy, cz + DOME_RADIUS)) if pole is None \
            else model.point(SMOOTH, stacked_on=pole)
        spline.append(pole)
        for latitude in reversed(DOME_RINGS):
            on_meridian[(latitude, opposite)] = model.point(SMOOTH, at(latitude, opposite))
            spline.append(on_meridian[(latitude, opposite)])
        model.splines.append(spline)
    for latitude in DOME_RINGS:
        ring = [model.point(SMOOTH, stacked_on=on_meridian[(latitude, m)])
                for m in range(DOME_MERIDIANS)]
        ring[-1]["flags"] |= LOOP_END
        model.splines.append(ring)
    return model


def checker_material():
    """Cells of 20 units from -10 (the checker's defaults): the shortcut scales them."""
    def channel(items):
        lines = ["[MATERIALNODECHANNEL]", "Name=Attribute Channel"]
        for name, value in items:
            lines += ["[CHANNELITEM]", "Name=%s" % name, "[SPLINE]", "CPs=1", "0",
                      "1 %s" % number(value), "[ENDSPLINE]", "[ENDCHANNELITEM]"]
        return lines + ["[ENDMATERIALNODECHANNEL]"]

    def attribute(red, green, blue):
        return (["[ATTRIBUTE]"] + channel((("Diffuse Red", red), ("Diffuse Green", green),
                                          ("Diffuse Blue", blue))) + ["[ENDATTRIBUTE]"])

    lines = (["[MATERIALFILE]", "[CHECKER]"] + attribute(235, 235, 220) +
             attribute(40, 90, 160) + ["[ENDCHECKER]", "[ENDMATERIALFILE]"])
    return "\r\n".join(lines) + "\r\n"


def with_material(text, material):
    """The checker's 20-unit cells become CHECKER_SQUARE; the sheet's heights all lie in one
    cell of the vertical, so only x and y change colour."""
    shortcut = ("[MATERIALSHORTCUT]\r\nName=Shortcut to %s\r\nShortcutTo=%s\r\nScale=%s\r\n"
                "[ENDMATERIALSHORTCUT]\r\n" % (material[:-4], material,
                                                 number(CHECKER_SQUARE / 20)))
    return text.replace("[ENDFIGUREFILE]", shortcut + "[ENDFIGUREFILE]")


def models():
    return [("FoldSheet.mdl", with_material(
                sheet().text(surface((0.8, 0.8, 0.8))), "FoldChecker.mat")),
            ("FoldDome.mdl", dome().text(surface((0.8, 0.8, 0.8), reflectivity=0.7))),
            ("FoldChecker.mat", checker_material())]


def main():
    for folder in (HERE, TEST_DATA):
        for name, text in models():
            with open(os.path.join(folder, name), "w", newline="") as out:
                out.write(text)


if __name__ == "__main__":
    main()
