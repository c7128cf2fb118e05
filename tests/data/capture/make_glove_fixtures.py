#!/usr/bin/env python3
"""Writes the data glove's fixtures under glove/ and, by its own arithmetic, the joint table that
the hand calibration must give and the keys that records must leave.

  glove/Hand.mdl          the right hand: HandR with five fingers of three bones each
  glove/HandNoTip.mdl     the same without the middle finger's tip bone "TipR3"
  glove/default.vhc       the hand calibration beside them (comments anywhere, CR LF line ends)
  glove/GloveJoints.txt   the joint table the calibration gives: per joint its points, rest
                          direction and rotations (axis, sensor, zero offset, scale)
  glove/GloveRecords.txt  records as the glove sends them: the first with every sensor at its
                          zero offset, then records of set values
  glove/GloveKeys.txt     the keys each record leaves: record line, bone, item, value
  glove/<Case>/default.vhc  calibrations that differ from default.vhc in one place each
  glove/seeds/*.seed      seeds of the glove's fuzzer: each calibration, a zero byte, the records

Run it from anywhere: python3 tests/data/capture/make_glove_fixtures.py
"""

import math
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "glove")
DEGREES_PER_RADIAN = 57.29578

FINGER_WORDS = ["THUMB", "INDEX", "MIDDLE", "RING", "PINKY"]
BONE_NAMES = [["BaseR%d" % (r + 1), "MiddleR%d" % (r + 1), "TipR%d" % (r + 1)] for r in range(5)]

# The four points of each finger as the file writes them (the thumb's first z is negated on
# reading).
FINGER_POINTS = [
    [(-3, 1, 2), (-4.5, 3, 1.5), (-5.5, 5, 1), (-6, 6.5, 0.8)],
    [(-2, 7, 0), (-2.2, 10, 0.2), (-2.3, 12, 0.3), (-2.4, 13.5, 0.3)],
    [(0, 7.5, 0), (0, 11, 0.1), (0.1, 13.2, 0.2), (0.1, 14.8, 0.2)],
    [(2, 7, 0), (2.2, 10.2, 0), (2.4, 12.2, 0.1), (2.5, 13.6, 0.1)],
    [(3.8, 6.2, 0), (4.2, 8.8, 0), (4.5, 10.3, 0), (4.7, 11.4, 0)],
]


def cell(n, k):
    """Zero offset and scale of calibration cell [n][k]."""
    return 100 + 10 * n + 3 * k, round(0.25 + 0.05 * n + 0.01 * k, 2)


# --- vectors ----------------------------------------------------------------------------------

def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(sum(x * x for x in a))


def normalized(a):
    n = length(a)
    return scale(a, 1 / n) if n != 0 else a


def half_turn_axis(d):
    u = normalized((d[1], -d[0], 0))
    return scale((u[0], u[1], u[2] - 1), 0.5)


def rotate(degrees, axis, v):
    c, s = math.cos(degrees / DEGREES_PER_RADIAN), math.sin(degrees / DEGREES_PER_RADIAN)
    t = 1 - c
    x, y, z = normalized(axis)
    m = [[c + t * x * x, t * x * y - s * z, t * x * z + s * y],
         [t * x * y + s * z, c + t * y * y, t * y * z - s * x],
         [t * x * z - s * y, t * y * z + s * x, c + t * z * z]]
    return tuple(sum(m[r][k] * v[k] for k in range(3)) for r in range(3))


# --- the joint table --------------------------------------------------------------------------

class Rotation:
    def __init__(self, axis, sensor=0, n=0, k=0, constant=False):
        self.axis = axis
        self.constant = constant
        self.sensor = sensor if not constant else 0
        self.offset, self.scale = cell(n, k) if not constant else (0, 0.0)


class Joint:
    def __init__(self, start, end):
        self.start, self.end = start, end
        self.rest = sub(end, start)
        self.rotations = []


def joint_table(points):
    """Rows 0-4 of three joints from the file's points, row 5 the hand."""
    rows = []
    for r, (start, base_end, middle_end, tip_end) in enumerate(points):
        if r == 0:
            start = (start[0], start[1], -start[2])
        rows.append([Joint(start, base_end), Joint(base_end, middle_end),
                     Joint(middle_end, tip_end)])
    start = [row[0].start for row in rows]
    thumb, index, middle, ring, pinky = rows
    thumb[0].rotations = [Rotation(cross(thumb[0].rest, sub(start[1], start[0])), 3, 0, 3),
                          Rotation(sub(start[0], start[1]), 0, 0, 0)]
    thumb[1].rotations = [Rotation(half_turn_axis(thumb[1].rest), 1, 0, 1)]
    thumb[2].rotations = [Rotation(half_turn_axis(thumb[2].rest), 2, 0, 2)]
    finger_axes = [sub(start[1], start[2]), sub(start[1], start[3]), sub(start[2], start[4]),
                   sub(start[3], start[4])]
    spread_axes = [(0, 0, -1), (0, 0, 1), (0, 0, 1), (0, 0, 1)]
    base_sensors = [4, 6, 9, 12]
    bend_sensors = [5, 7, 10, 13]
    for f, row in enumerate([index, middle, ring, pinky]):
        n = f + 1
        axis = finger_axes[f]
        row[0].rotations = [Rotation(spread_axes[f], constant=True),
                            Rotation(axis, base_sensors[f], n, 0)]
        row[1].rotations = [Rotation(axis, bend_sensors[f], n, 1)]
        row[2].rotations = [Rotation(axis, bend_sensors[f], n, 1)]
    hand = Joint((0, 0, 0), start[2])
    hand.rotations = [Rotation((0, 0, -1), 17, 5, 2), Rotation((0, 1, 0), 16, 5, 1)]
    rows.append([hand, Joint((0, 0, 0), (0, 0, 0)), Joint((0, 0, 0), (0, 0, 0))])
    rows[5][1].rest = rows[5][2].rest = (0, 0, 0)
    return rows


# --- a record's keys --------------------------------------------------------------------------

def record_keys(rows, sample):
    a = (sample[8] - cell(2, 3)[0]) * cell(1, 3)[1]
    b = (sample[11] - cell(3, 3)[0]) * cell(3, 3)[1]
    c = (sample[14] - cell(4, 3)[0]) * cell(4, 3)[1]
    t = (a - b) * cell(2, 3)[1]
    spreads = [a - t, t, t + b, t + b + c]
    keys = []
    for r, row in enumerate(rows):
        for j, joint in enumerate(row):
            if not joint.rotations:
                continue
            v = joint.rest
            for rotation in joint.rotations:
                if rotation.constant:
                    angle = spreads[r - 1]
                else:
                    angle = (sample[rotation.sensor] - rotation.offset) * rotation.scale
                v = rotate(angle, rotation.axis, v)
            if length(v) != 0:
                v = scale(v, 100 / length(v))
            bone = "HandR" if r == 5 else BONE_NAMES[r][j]
            keys += [(bone, item, value) for item, value in zip((6, 7, 8), v)]
    angle = (sample[0] - cell(0, 0)[0]) * cell(0, 0)[1]
    keys.append(("BaseR1", 9, 60 - 0.5 * angle))
    return keys


# The cell each sensor's angle is read with; the spread sensors 8, 11 and 14 by their offsets.
SENSOR_CELLS = {0: (0, 0), 1: (0, 1), 2: (0, 2), 3: (0, 3), 4: (1, 0), 5: (1, 1), 6: (2, 0),
                7: (2, 1), 8: (2, 3), 9: (3, 0), 10: (3, 1), 11: (3, 3), 12: (4, 0), 13: (4, 1),
                14: (4, 3), 16: (5, 1), 17: (5, 2)}


def zero_record():
    return [cell(*SENSOR_CELLS[s])[0] if s in SENSOR_CELLS else 0 for s in range(18)]


def set_record(k):
    """Bends of some ten to forty degrees that differ from record to record."""
    values = zero_record()
    for s in range(18):
        if s in SENSOR_CELLS:
            values[s] += ((s * 7 + k * 11) % 23 + 8) * (-1 if (s + k) % 3 == 0 else 1) * 3
    return values


def record_line(number, values):
    return "r%05d" % number + "".join(" %5d" % v for v in values)


# --- the files --------------------------------------------------------------------------------

def write(path, text, newline="\n"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline=newline) as f:
        f.write(text)


def model_lines(skip=()):
    """HandR along +y with the fingers below it, each finger a chain of three bones."""
    lines = ["[FIGUREFILE]", "[SEGMENT]", "Name=HandR", "Pivot=0 0 0", "End=0 6 0",
             "RollHandle=0 0 4", "BoneColor=255 255 0 0", "Chained=FALSE"]
    for f, names in enumerate(BONE_NAMES):
        x = 2.0 * f - 4
        y = 6.0
        depth = 0
        for name, size in zip(names, (3, 2, 1.5)):
            if name in skip:
                break
            lines += ["[SEGMENT]", "Name=" + name, "Pivot=%g %g 0" % (x, y),
                      "End=%g %g 0" % (x, y + size), "RollHandle=%g %g 4" % (x, y),
                      "BoneColor=255 255 0 0", "Chained=TRUE"]
            y += size
            depth += 1
        lines += ["[ENDSEGMENT]"] * depth
    lines += ["[ENDSEGMENT]", "[ENDFIGUREFILE]"]
    return lines


def point_text(p):
    return " ".join("%g" % v for v in p)


def calibration_line(n, k):
    offset, s = cell(n, k)
    return "%d %d %g" % (n * 5 + k, offset, s)


def calibration_lines(points=FINGER_POINTS):
    """default.vhc as a list of lines, comments ("!") standing in several places."""
    lines = ["Right hand, glove 7", "HAND CALIBRATION follows:", "sensor zero scale",
             "! zero offsets and degrees per unit"]
    for n in range(6):
        lines.append("FINGER %d:" % n)
        for k in range(5):
            lines.append(calibration_line(n, k))
            if n == 2 and k == 1:
                lines.append("! a comment inside a block")
    lines += ["3D HAND GEOMETRY description:", "points in centimetres", "",
              "base start, base end, middle end, tip end"]
    for f, word in enumerate(FINGER_WORDS):
        lines.append(word)
        for i, p in enumerate(points[f]):
            lines.append(point_text(p))
            if f == 1 and i == 1:
                lines.append("!between two points")
    lines.append("! the end")
    return lines


def replaced(lines, old, new):
    out = list(lines)
    out[out.index(old)] = new
    return out


def cases():
    base = calibration_lines()
    ok = {
        "LowerFinger": replaced(base, "FINGER 0:", "finger 0:"),
        "MixedFinger": replaced(base, "FINGER 0:", "Finger 0:"),
        "ThumbJoints": replaced(base, "THUMB", "THUMB joints"),
        "RingFinger": replaced(base, "RING", "ringfinger"),
        "FourNumbers": replaced(base, calibration_line(0, 3), "3 120 0.5 9"),
        # The thumb's first point and the index's, and a point of four numbers.
        "StartPoints": replaced(replaced(base, point_text(FINGER_POINTS[0][0]), "1 2 3"),
                                point_text(FINGER_POINTS[1][0]), "1 2 3 4"),
    }
    # Finite numbers whose differences and lengths overflow a float.
    ok["HugeCoordinates"] = replaced(base, point_text(FINGER_POINTS[1][1]), "3e38 3e38 0")
    pinky = [list(p) for p in FINGER_POINTS]
    pinky[4][3] = pinky[4][2]
    ok["ZeroTip"] = calibration_lines(pinky)
    bad = {
        "TrailingBlank": replaced(base, "FINGER 0:", "FINGER 0: "),
        "FirstBlockOne": replaced(base, "FINGER 0:", "FINGER 1:"),
        "ShortThumb": replaced(base, "THUMB", "THU"),
        "TwoNumbers": replaced(base, calibration_line(0, 3), "3 120"),
        "TwoCoordinates": replaced(base, point_text(FINGER_POINTS[3][2]), "1.5 2"),
        "EndsAfterCalibration": base[:base.index("3D HAND GEOMETRY description:")],
        "NanScale": replaced(base, calibration_line(1, 3), "8 119 nan"),
        "InfiniteCoordinate": replaced(base, point_text(FINGER_POINTS[2][1]), "0 inf 0.1"),
        "HugeOffset": replaced(base, calibration_line(1, 3), "8 4294967415 0.33"),
        "BadHeader": replaced(base, "HAND CALIBRATION follows:", "HAND CALIBRATION follows"),
    }
    return ok, bad


def main():
    write(os.path.join(HERE, "Hand.mdl"), "\n".join(model_lines()) + "\n", newline="\r\n")
    write(os.path.join(HERE, "HandNoTip.mdl"), "\n".join(model_lines(skip=("TipR3",))) + "\n",
          newline="\r\n")
    write(os.path.join(HERE, "default.vhc"), "\n".join(calibration_lines()) + "\n",
          newline="\r\n")
    ok, bad = cases()
    for name, lines in list(ok.items()) + list(bad.items()):
        write(os.path.join(HERE, name, "default.vhc"), "\n".join(lines) + "\n", newline="\r\n")

    rows = joint_table(FINGER_POINTS)
    table = ["# row joint start(3) end(3) rest(3) count then per rotation: constant axis(3) "
             "sensor offset scale"]
    for r, row in enumerate(rows):
        for j, joint in enumerate(row):
            fields = [r, j, *joint.start, *joint.end, *joint.rest, len(joint.rotations)]
            for rotation in joint.rotations:
                fields += [int(rotation.constant), *rotation.axis, rotation.sensor,
                           rotation.offset, rotation.scale]
            table.append(" ".join("%.9g" % v for v in fields))
    write(os.path.join(HERE, "GloveJoints.txt"), "\n".join(table) + "\n")

    records = [zero_record()] + [set_record(k) for k in range(1, 8)]
    write(os.path.join(HERE, "GloveRecords.txt"),
          "\n".join(record_line(i + 1, values) for i, values in enumerate(records)) + "\n")
    keys = ["# record bone item value"]
    for i, values in enumerate(records[:2]):
        keys += ["%d %s %d %.9g" % (i + 1, bone, item, value)
                 for bone, item, value in record_keys(rows, values)]
    write(os.path.join(HERE, "GloveKeys.txt"), "\n".join(keys) + "\n")
    answers = "".join(record_line(i + 1, values) + "\r\n" for i, values in enumerate(records))
    os.makedirs(os.path.join(HERE, "seeds"), exist_ok=True)
    for name, lines in [("Hand", calibration_lines())] + list(ok.items()) + list(bad.items()):
        with open(os.path.join(HERE, "seeds", name + ".seed"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n\0" + answers).encode())


if __name__ == "__main__":
    main()
