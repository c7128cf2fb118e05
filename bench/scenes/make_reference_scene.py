#!/usr/bin/python3
"""Writes the tessellation benchmark's reference scene as model files beside this script."""
# Every model is written at its place in the scene (z up, units as in the README), so the
# scene driver adds them without moving them. Standard library only.

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

FLOOR_SQUARES = 12
FLOOR_SQUARE = 2.0
BALL_RADIUS = 1.5
BALL_MERIDIANS = 8
BALL_RINGS = 5
SHEET_PATCHES = 100
SHEET_SPACING = 0.1
SHEET_ORIGIN = (-5.0, 1.0, 0.6)
SHEET_AMPLITUDE = 0.2

SMOOTH = 1
LOOP_END = 4


class Model:
    """Splines of points, each point either placed or stacked on an earlier one."""

    def __init__(self):
        self.splines = []
        self.greatest = 0

    def point(self, flags, position=None, stacked_on=None):
        self.greatest += 1
        return {"id": self.greatest, "flags": flags, "at": position, "on": stacked_on}

    def text(self, surface):
        lines = ["[FIGUREFILE]"]
        lines += ["%s=%s" % item for item in surface]
        lines += ["GreatestCPID=%d" % self.greatest, "[MESH]", "Version=1",
                  "Splines=%d" % len(self.splines)]
        for spline in self.splines:
            lines.append("CPs=%d" % len(spline))
            for p in spline:
                if p["on"] is None:
                    lines.append("%d 0 %d" % (p["flags"], p["id"]))
                    lines.append(" ".join(number(v) for v in p["at"]))
                else:
                    lines.append("%d 1 %d" % (p["flags"], p["id"]))
                    lines.append("%d" % p["on"]["id"])
                lines += ["0", "0"]
        lines += ["[ENDMESH]", "[ENDFIGUREFILE]"]
        return "\r\n".join(lines) + "\r\n"


def number(value):
    text = "%.6f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def grid(count_x, count_y, at, flags):
    """Row splines along x with column splines along y stacked on their points."""
    model = Model()
    rows = []
    for y in range(count_y + 1):
        row = [model.point(flags, at(x, y)) for x in range(count_x + 1)]
        rows.append(row)
        model.splines.append(row)
    for x in range(count_x + 1):
        model.splines.append([model.point(flags, stacked_on=rows[y][x])
                              for y in range(count_y + 1)])
    return model


def floor():
    half = FLOOR_SQUARES * FLOOR_SQUARE / 2
    return grid(FLOOR_SQUARES, FLOOR_SQUARES,
                lambda x, y: (x * FLOOR_SQUARE - half, y * FLOOR_SQUARE - half, 0.0), 0)


def ball(centre):
    """Closed meridian splines, each through both poles, stacked at the poles and crossed by
    closed latitude rings: three-sided patches round each pole, four-sided between the rings."""
    model = Model()
    cx, cy, cz = centre

    def at(ring, meridian):
        longitude = 2 * math.pi * meridian / BALL_MERIDIANS
        latitude = math.pi * ring / (BALL_RINGS + 1) - math.pi / 2
        return (cx + BALL_RADIUS * math.cos(latitude) * math.cos(longitude),
                cy + BALL_RADIUS * math.cos(latitude) * math.sin(longitude),
                cz + BALL_RADIUS * math.sin(latitude))

    on_meridian = {}
    south = north = None
    for m in range(BALL_MERIDIANS // 2):
        opposite = m + BALL_MERIDIANS // 2
        south = model.point(SMOOTH, (cx, cy, cz - BALL_RADIUS)) if south is None \
            else model.point(SMOOTH, stacked_on=south)
        loop = [south]
        for r in range(1, BALL_RINGS + 1):
            on_meridian[(r, m)] = model.point(SMOOTH, at(r, m))
            loop.append(on_meridian[(r, m)])
        north = model.point(SMOOTH, (cx, cy, cz + BALL_RADIUS)) if north is None \
            else model.point(SMOOTH, stacked_on=north)
        loop.append(north)
        for r in range(BALL_RINGS, 0, -1):
            on_meridian[(r, opposite)] = model.point(SMOOTH, at(r, opposite))
            loop.append(on_meridian[(r, opposite)])
        loop[-1]["flags"] |= LOOP_END
        model.splines.append(loop)
    for r in range(1, BALL_RINGS + 1):
        ring = [model.point(SMOOTH, stacked_on=on_meridian[(r, m)])
                for m in range(BALL_MERIDIANS)]
        ring[-1]["flags"] |= LOOP_END
        model.splines.append(ring)
    return model


def sheet():
    ox, oy, oz = SHEET_ORIGIN

    def at(x, y):
        return (ox + x * SHEET_SPACING, oy + y * SHEET_SPACING,
                oz + SHEET_AMPLITUDE * math.sin(1.3 * x) * math.cos(0.9 * y))

    return grid(SHEET_PATCHES, SHEET_PATCHES, at, SMOOTH)


def surface(colour, reflectivity=0.0, transparency=0.0, refraction=1.0):
    """The attribute lines of a red, green, blue colour; model files store colours blue first."""
    return [("DiffuseColor", "%s %s %s" % tuple(number(c) for c in reversed(colour))),
            ("Ambiance", "0.2"), ("Roughness", "0"),
            ("Reflectivity", number(reflectivity)),
            ("Transparency", " ".join([number(transparency)] * 3)),
            ("Refraction", number(refraction)), ("SpecularColor", "1 1 1"),
            ("SpecularSize", "0.2"), ("SpecularIntensity", "1")]


SCENE = [
    ("Floor.mdl", floor, surface((1, 1, 1))),
    ("MirrorBall.mdl", lambda: ball((-5.0, -5.0, BALL_RADIUS)),
     surface((0.8, 0.8, 0.8), reflectivity=1.0)),
    ("GlassBall.mdl", lambda: ball((0.0, -5.0, BALL_RADIUS)),
     surface((0.9, 0.95, 1.0), transparency=1.0, refraction=1.5)),
    ("DecalBall.mdl", lambda: ball((5.0, -5.0, BALL_RADIUS)), surface((1, 0.85, 0.2))),
    ("RippledSheet.mdl", sheet, surface((0.2, 0.5, 0.9))),
]


CAMERA_AIM = (0.0, 0.0, 1.0)
# A perspective camera leaves out what is nearer than 0.6 times its focal length (38.6 units
# here), so the file's camera stands back on the line from its aim through (0, -24, 10), 55
# units from the aim.
CAMERA_AT = tuple(a + 55 * c / math.sqrt(24 * 24 + 9 * 9)
                  for a, c in zip(CAMERA_AIM, (0.0, -24.0, 9.0)))
# The camera's frame is 320 units either side of its axis at 12 units per millimetre of focal
# length: 45 degrees across.
CAMERA_FOCAL_LENGTH = 320 / 12 / math.tan(math.radians(45 / 2))
SPOT_AT = (8.0, -12.0, 14.0)
SPOT_AIM = (0.0, -2.0, 0.0)
# A spot light lights nothing beyond its fall-off distance: 2000 units reach the whole scene.
SPOT_FALL_OFF = 2000.0
SUN_DIRECTION = (0.4, 0.3, -0.866)


def direction(start, end):
    """The orientation items of a placed camera or light: where it looks, 100 units long."""
    d = [e - s for s, e in zip(start, end)]
    length = math.sqrt(sum(c * c for c in d))
    return [100 * c / length for c in d]


def definition(kind, name, settings, end):
    return (["[%s]" % kind, "Name=%s" % name] + settings +
            ["Pivot=0 0 0", "End=%s" % end, "RollHandle=0 40 0", "BoneColor=0 0 0 0",
             "DrawMode=Curved", "Wireframe=TRUE", "Shaded=FALSE", "Chained=FALSE",
             "Hidden=FALSE", "Bounds=" + "0 " * 24, "[END%s]" % kind])


def project():
    lines = ["[PROJECT]", "[MATERIALS]", "[ENDMATERIALS]", "[OBJECTS]"]
    lines += definition("CAMERA", "Camera", [
        "Type=PERSPECTIVE", "BackgroundColor=26 51 89 0",
        "FocalLength=%s" % number(CAMERA_FOCAL_LENGTH), "FocalDistance=600", "Aperture=0",
        "FogDistance=0", "GlobalAmbiance=0"], "0 0 100")
    lines += definition("LIGHT", "Spot", [
        "Type=KLIEG", "CastShadows=TRUE", "Color=255 255 255 0", "Intensity=100", "Width=5",
        "FallOff=%s" % number(SPOT_FALL_OFF), "ConeAngle=40", "Softness=10"], "0 0 100")
    lines += definition("LIGHT", "Sun", [
        "Type=SUN", "CastShadows=FALSE", "Color=255 242 217 0", "Intensity=60", "Width=5",
        "FallOff=0", "ConeAngle=40", "Softness=10"], "0 0 100")
    lines += ["[ENDOBJECTS]", "[ACTIONS]", "[ENDACTIONS]", "[CHOR]", "Name=Reference.cho",
              "[ENDCHOR]", "[ENDPROJECT]"]
    return "\r\n".join(lines) + "\r\n"


def placement(kind, name, at, looks):
    items = list(zip(("X-Translate", "Y-Translate", "Z-Translate"), at))
    items += list(zip(("X-Orient", "Y-Orient", "Z-Orient"), looks))
    lines = ["[CHORACTION]", "[%sCHORCHANNEL]" % kind, "BoneDirection=0 0 1",
             "RollDirection=0 1 0", "ParentBoneDir=0 0 0", "ParentRollDir=0 0 0",
             "StopChain=FALSE", "Range=1 1", "Name=Shortcut to %s" % name]
    for item, value in items:
        lines += ["[CHANNELITEM]", "Name=%s" % item, "[SPLINE]", "CPs=1", "16777216",
                  "1 %s" % number(value), "[ENDSPLINE]", "[ENDCHANNELITEM]"]
    return lines + ["[END%sCHORCHANNEL]" % kind, "[ENDCHORACTION]"]


def choreography():
    lines = ["[CHORFILE]", "Frames=1"]
    for name, _, _ in SCENE:
        lines += ["[FIGURESHORTCUT]", "Name=Shortcut to %s" % name[:-4], "ShortcutTo=%s" % name,
                  "CastReflections=TRUE", "CastShadows=TRUE", "ReceiveShadows=TRUE",
                  "[ENDFIGURESHORTCUT]"]
    lines += ["[CAMERASHORTCUT]", "Name=Shortcut to Camera", "ShortcutTo=Camera"]
    lines += placement("CAMERA", "Camera", CAMERA_AT, direction(CAMERA_AT, CAMERA_AIM))
    lines += ["[ENDCAMERASHORTCUT]"]
    for name, at, looks in (("Spot", SPOT_AT, direction(SPOT_AT, SPOT_AIM)),
                            ("Sun", (0.0, 0.0, 20.0), [100 * c for c in SUN_DIRECTION])):
        lines += ["[LIGHTSHORTCUT]", "Name=Shortcut to %s" % name, "ShortcutTo=%s" % name]
        lines += placement("LIGHT", name, at, looks)
        lines += ["[ENDLIGHTSHORTCUT]"]
    lines += ["[ENDCHORFILE]"]
    return "\r\n".join(lines) + "\r\n"


def main():
    for name, build, attributes in SCENE:
        with open(os.path.join(HERE, name), "w", newline="") as out:
            out.write(build().text(attributes))
    for name, text in (("Reference.prj", project()), ("Reference.cho", choreography())):
        with open(os.path.join(HERE, name), "w", newline="") as out:
            out.write(text)


if __name__ == "__main__":
    main()
