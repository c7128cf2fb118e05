#!/usr/bin/env python3
"""Writes the motion-capture fixtures of this folder and, by its own arithmetic, the keys that
the three-bone arm must get from the samples.

  Arm.mdl          three bones in a chain along +z, Bone1 to Bone3, 10 units each
  ArmPoints.mdl    the same arm with a spline of four points beside it, each moved by a bone
  Arm.ca2          the arm's calibration script (CR LF line ends)
  ArmSamples.txt   the tracker samples of each captured frame
  ArmKeys.txt      the keys the capture must leave in the action: bone, item, frame, value
  Corpus*.ca2      further scripts that seed the calibration-script fuzzer
  ArmReplay*.dat   recorded tracker data files of the arm's samples, as the tracker writes them
  ArmReplays.txt   each recording with its capture rate, the time the replay ends at, the line
                   it reports damaged (0 for none) and the file of the keys it must leave
  ArmReplay*.keys  those keys: bone, item, frame, value
  ArmSensors.keys  the keys the sensor-bone driver leaves from ArmReplay.dat
  ArmStream.dat    what the tracker stand-in sends, one block (one datagram) per frame
  ArmStream.keys   the keys of its second to last frames, numbered 1, 2, ... in the order they
                   come (the network driver keys at the clock's time, and drops the first)
  datagrams/       datagrams as the stand-in makes them from blocks: seeds of the fuzzer

Run it from anywhere: python3 tests/data/capture/make_capture_fixtures.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEGREES_PER_RADIAN = 57.29578

# name, pivot, end, roll handle; each bone the child of the one before.
BONES = [
    ("Bone1", (0, 0, 0), (0, 0, 10), (0, 4, 0)),
    ("Bone2", (0, 0, 10), (0, 0, 20), (0, 4, 10)),
    ("Bone3", (0, 0, 20), (0, 0, 30), (0, 4, 20)),
]

SCRIPT = [
    "// Calibration of the three-bone arm",
    "standardscale 20 Bone1",
    "pivotposition 0-0 Bone1",
    "endposition 0-1 Bone1",
    "quaternion 1-0 n y -90 Bone2",
    "rolldata2 2-0 2-1 30 Bone3",
    "eulerdata 1-1 y n Bone3",
    "translate2 3-0 3-1 Bone3",
    "transmitoffset 3 -5.5",
    "transmitoffset 2 4",
]
CAPTURE_SCALE = 20 / 10


def sample_index(transmitter, sensor):
    return transmitter * 2 + sensor


# --- vectors and 3x4 matrices (rows of four) --------------------------------------------------

def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalized(a):
    n = length(a)
    return scale(a, 1 / n) if n != 0 else a


def identity():
    return [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0]]


def translation(t):
    return [[1, 0, 0, t[0]], [0, 1, 0, t[1]], [0, 0, 1, t[2]]]


def multiply(a, b):
    """a.b with the implicit fourth rows: b applies first."""
    out = []
    for r in a:
        row = [sum(r[k] * b[k][c] for k in range(3)) for c in range(3)]
        row.append(sum(r[k] * b[k][3] for k in range(3)) + r[3])
        out.append(row)
    return out


def transform_point(m, p):
    return tuple(r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3] for r in m)


def rotate_vector(m, v):
    return tuple(r[0] * v[0] + r[1] * v[1] + r[2] * v[2] for r in m)


def axis_rotation(radians, axis):
    c, s = math.cos(radians), math.sin(radians)
    t = 1 - c
    x, y, z = normalized(axis)
    return [[c + t * x * x, t * x * y - s * z, t * x * z + s * y, 0],
            [t * x * y + s * z, c + t * y * y, t * y * z - s * x, 0],
            [t * x * z - s * y, t * y * z + s * x, c + t * z * z, 0]]


def rotation_between(a, b):
    d = dot(a, b)
    lengths = length(a) * length(b)
    if abs(d - lengths) < 0.00001:
        return identity()
    return axis_rotation(math.acos(max(-1, min(1, d / lengths))), cross(a, b))


def rotation_z(radians):
    c, s = math.cos(radians), math.sin(radians)
    return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0]]


def euler_matrix(a, b, c):
    """The transpose of Rx(c) Ry(b) Rz(a), degrees."""
    a, b, c = (x / DEGREES_PER_RADIAN for x in (a, b, c))
    ca, sa, cb, sb, cc, sc = math.cos(a), math.sin(a), math.cos(b), math.sin(b), math.cos(c), math.sin(c)
    return [[ca * cb, ca * sb * sc + sa * cc, sa * sc - ca * sb * cc, 0],
            [-sa * cb, ca * cc - sa * sb * sc, ca * sc + sa * sb * cc, 0],
            [sb, -cb * sc, cb * cc, 0]]


def quaternion_matrix(q0, q1, q2, q3):
    return [[q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2), 0],
            [2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1), 0],
            [2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3, 0]]


def quaternion_about(degrees, axis):
    half = degrees / DEGREES_PER_RADIAN / 2
    x, y, z = normalized(axis)
    return (math.cos(half), x * math.sin(half), y * math.sin(half), z * math.sin(half))


# --- the pose of one bone ---------------------------------------------------------------------

class Pose:
    """A bone's current pose values, as the capture leaves them from frame to frame."""

    def __init__(self, pivot):
        self.pivot = pivot
        self.orient = (0, 0, 1)
        self.roll = 0.0
        self.translate = (0, 0, 0)

    def inverse_channel_matrix(self):
        # The bones lie along +z with their roll handles on +y: the definition's base matrix
        # only moves the pivot to the origin, and the rest placement moves it back.
        rotation = rotation_between((0, 0, 1), self.orient)
        if self.roll != 0:
            rotation = multiply(rotation, rotation_z(self.roll / DEGREES_PER_RADIAN))
        inverse = [[rotation[c][r] for c in range(3)] + [0] for r in range(3)]
        back = rotate_vector(inverse, scale(self.translate, -1))
        for r in range(3):
            inverse[r][3] = back[r]
        return multiply(multiply(translation(self.pivot), inverse), translation(scale(self.pivot, -1)))


def signed_remainder(value, divisor):
    return math.fmod(value, divisor)


# --- one captured frame ----------------------------------------------------------------------

def samples_of_frame(frame):
    """The sample table of a frame: index -> (position, angles, quaternion)."""
    k = frame - 1
    samples = {}
    samples[sample_index(0, 0)] = ((1.0 + k, 2.0, 0.5), (0, 0, 0), (1, 0, 0, 0))
    samples[sample_index(0, 1)] = ((7.0 - k, 3.0 + 2 * k, 18.0), (0, 0, 0), (1, 0, 0, 0))
    samples[sample_index(1, 0)] = ((0, 0, 0), (0, 0, 0), quaternion_about(40 + 10 * k, (0.3, 1, 0.2)))
    samples[sample_index(1, 1)] = ((0, 0, 0), (25 + 10 * k, -30, 60 - 20 * k), (1, 0, 0, 0))
    samples[sample_index(2, 0)] = ((1.0, -2.0, 4.0 + k), (0, 0, 0), (1, 0, 0, 0))
    samples[sample_index(2, 1)] = ((3.0, 5.0 - k, 1.0), (0, 0, 0), (1, 0, 0, 0))
    samples[sample_index(3, 0)] = ((4.0, 6.0 + k, 44.0), (0, 0, 0), (1, 0, 0, 0))
    samples[sample_index(3, 1)] = ((8.0, -2.0, 40.0 - 3 * k), (0, 0, 0), (1, 0, 0, 0))
    return samples


class Arm:
    def __init__(self):
        self.poses = [Pose(pivot) for _, pivot, _, _ in BONES]
        self.keys = {}  # (bone, item) -> {frame: value}

    def key(self, bone, item, frame, value, base=None):
        item_keys = self.keys.setdefault((bone, item), {})
        if base is not None and frame > 1 and not item_keys:
            item_keys[1] = base
        item_keys[frame] = value

    def value_at(self, bone, item, frame):
        """The channel's value at a frame at or past its last key: the last key's value."""
        item_keys = self.keys.get((bone, item))
        if not item_keys:
            return 0.0
        return item_keys[max(f for f in item_keys if f <= frame)] if any(f <= frame for f in item_keys) else 0.0

    def key_direction(self, index, direction, frame):
        name, pivot, end, _ = BONES[index]
        if length(direction) != 0:
            direction = scale(direction, 100 / length(direction))
        self.poses[index].orient = direction
        for item, value, base in zip((6, 7, 8), direction, end):
            self.key(name, item, frame, value, base)

    def key_roll(self, index, parent, previous, reference, axis, offset, frame):
        name, pivot, end, roll_handle = BONES[index]
        pose = self.poses[index]
        pose.roll = 0.0
        w = multiply(pose.inverse_channel_matrix(), parent)
        v = normalized(rotate_vector(w, sub(reference, axis)))
        r = normalized(sub(roll_handle, pivot))
        angle = math.acos(max(-1, min(1, dot(r, v)))) * DEGREES_PER_RADIAN
        if dot(cross(r, v), sub(end, pivot)) < 0:
            angle = -angle
        angle += offset
        previous = signed_remainder(previous, 360)
        angle = signed_remainder(angle, 360)
        d = angle - previous
        if abs(d) > 180:
            if previous < angle:
                previous += 360
            else:
                angle += 360
            d = angle - previous
        pose.roll = previous + d
        self.key(name, 9, frame, previous + d)

    def capture(self, frame, samples_frame=None):
        s = samples_of_frame(samples_frame or frame)
        position = lambda i: scale(s[i][0], 1 / CAPTURE_SCALE)

        # Bone1: the joints, in the identity frame.
        m = identity()
        self.key_direction(0, sub(position(sample_index(0, 1)), position(sample_index(0, 0))), frame)
        m = multiply(self.poses[0].inverse_channel_matrix(), m)

        # Bone2: the axis and roll of a quaternion, roll offset -90.
        q = quaternion_matrix(*s[sample_index(1, 0)][2])
        axis = transform_point(q, (1, 0, 0))
        reference = add(axis, transform_point(q, (0, 0, 1)))
        previous = self.value_at("Bone2", 9, frame)
        self.key_direction(1, rotate_vector(m, axis), frame)
        self.key_roll(1, m, previous, reference, axis, -90, frame)
        m = multiply(self.poses[1].inverse_channel_matrix(), m)

        # Bone3: the script's last lines come first: the angles (flipped) set the axis, then
        # the roll reference is added to it, offset 30; then the translation.
        e = euler_matrix(*s[sample_index(1, 1)][1])
        axis = transform_point(e, (-1, 0, 0))
        axis = (-axis[0], axis[1], axis[2])
        a, b = s[sample_index(2, 0)][0], s[sample_index(2, 1)][0]
        reference = add(axis, sub(b, a))
        previous = self.value_at("Bone3", 9, frame)
        self.key_direction(2, rotate_vector(m, axis), frame)
        self.key_roll(2, m, previous, reference, axis, 30, frame)
        middle = scale(add(s[sample_index(3, 0)][0], s[sample_index(3, 1)][0]), 0.5)
        t = sub(transform_point(m, scale(middle, 1 / CAPTURE_SCALE)), BONES[2][1])
        self.poses[2].translate = t
        for item, value in zip((0, 1, 2), t):
            self.key("Bone3", item, frame, value)


# --- the files --------------------------------------------------------------------------------

# The action file keeps six significant digits: every keyed value stays below 100 in size, so
# that what is read back is within 1e-4 of what was keyed. The rolls' wrapping is tested apart.
def write(name, text, newline="\n"):
    with open(os.path.join(HERE, name), "w", newline=newline) as f:
        f.write(text)


# The points of ArmPoints.mdl, ten units off the bones, by the bone that moves each.
ARM_POINTS = {"Bone1": [(10, 0, 0), (0, 10, 10)], "Bone2": [(-10, 0, 20)], "Bone3": [(0, -10, 30)]}


def write_model(name, points):
    lines = ["[FIGUREFILE]"]
    ids = {}
    if points:
        located = [(bone, where) for bone, _, _, _ in BONES for where in points[bone]]
        lines += ["GreatestCPID=%d" % len(located), "[MESH]", "Version=1", "Splines=1",
                  "CPs=%d" % len(located)]
        for cpid, (bone, where) in enumerate(located, 1):
            ids.setdefault(bone, []).append(cpid)
            lines += ["0 0 %d" % cpid, "%g %g %g" % where, "0", "0"]
        lines += ["[ENDMESH]"]
    for bone, pivot, end, roll in BONES:
        lines += ["[SEGMENT]", "Name=" + bone]
        if bone in ids:
            lines += ["[NONSKINNEDCPS]", "Count=%d" % len(ids[bone])]
            lines += [str(cpid) for cpid in ids[bone]] + ["[ENDNONSKINNEDCPS]"]
        lines += ["Pivot=%g %g %g" % pivot, "End=%g %g %g" % end, "RollHandle=%g %g %g" % roll,
                  "BoneColor=255 255 0 0", "Chained=TRUE"]
    lines += ["[ENDSEGMENT]"] * len(BONES)
    lines += ["[ENDFIGUREFILE]"]
    write(name, "\n".join(lines) + "\n", newline="\r\n")


FRAMES = (1, 2, 3)

# --- recorded data files ----------------------------------------------------------------------

OFFSETS = {2: 4.0, 3: -5.5}
SENSOR_POSITION_SCALE = 8.333333
HEADER_LENGTH = 60
RECORD_LENGTH = 80


def number(v):
    return "%.9g" % v


def record(transmitter, status, sensor, values):
    return "0%d%s%d %s" % (transmitter, status, sensor, " ".join(number(v) for v in values))


def sensor3_position(frame):
    """Sample 1-0's position: the script reads only its quaternion, the sensor bones key it."""
    return (1.5 + frame, -2.25, 3.0)


def recorded_position(transmitter, position):
    # The tracker's Y before the script's transmitter offset is added back.
    return (position[0], position[1] - OFFSETS.get(transmitter, 0.0), position[2])


def frame_blocks(frame, damaged=False):
    """The two blocks of one recorded frame: records of 3, 4, 6 and 7 numbers, statuses "1",
    "*" and a skipped "0"; transmitters 2 and 3 carry offsets."""
    s = samples_of_frame(frame)
    q = s[sample_index(1, 0)][2]
    first = [
        record(0, "1", 0, s[sample_index(0, 0)][0]),
        record(0, "0", 0, (999, 999, 999)),
        record(0, "*", 1, s[sample_index(0, 1)][0]),
        # The quaternion alone on the second frame.
        record(1, "1", 0, q if frame % 3 == 2 else sensor3_position(frame) + q),
        record(1, "*", 1, s[sample_index(1, 1)][0] + s[sample_index(1, 1)][1]),
    ]
    second = [
        record(2, "1", 0, recorded_position(2, s[sample_index(2, 0)][0])),
        record(2, "1", 1, recorded_position(2, s[sample_index(2, 1)][0])),
        record(3, "*", 0, recorded_position(3, s[sample_index(3, 0)][0])),
        record(3, "1", 1, recorded_position(3, s[sample_index(3, 1)][0])),
    ]
    if damaged:
        second[1] = record(2, "1", 1, (1, 2, 3, 4, 5))
    lines = []
    for index, block in enumerate((first, second)):
        lines.append("Block %d Length %d Header %d Record %d" % (
            index + 1, HEADER_LENGTH + RECORD_LENGTH * len(block), HEADER_LENGTH, RECORD_LENGTH))
        lines += block
    return lines


def arm_keys_of(frames):
    arm = Arm()
    for frame in frames:
        arm.capture(frame)
    return arm.keys


def write_keys(name, keys):
    lines = ["# bone item frame value"]
    for (bone, item), item_keys in sorted(keys.items()):
        for frame, value in sorted(item_keys.items()):
            lines.append("%s %d %d %.9g" % (bone, item, frame, value))
    write(name, "\n".join(lines) + "\n")


def sensor_keys(frames):
    """What the sensor-bone driver keys: the position x 8.333333 and the turned X axis of
    every record of 7 numbers whose sensor has a bone (the first block's five records make
    Sensor1 to Sensor5)."""
    keys = {}
    for frame in frames:
        if frame % 3 == 2:
            continue
        q = samples_of_frame(frame)[sample_index(1, 0)][2]
        axis = transform_point(quaternion_matrix(*q), (1, 0, 0))
        bone = "Sensor%d" % (sample_index(1, 0) + 1)
        position = scale(sensor3_position(frame), SENSOR_POSITION_SCALE)
        for item, value in zip((0, 1, 2, 6, 7, 8), position + axis):
            keys.setdefault((bone, item), {})[frame] = value
    return keys


STREAM_FRAMES = 5


def stream_block(frame):
    """All eight samples in one block, as the live tracker sends them (every status is read)."""
    s = samples_of_frame(frame)
    q = s[sample_index(1, 0)][2]
    records = [
        record(0, "1", 0, s[sample_index(0, 0)][0]),
        record(0, "1", 1, s[sample_index(0, 1)][0]),
        record(1, "1", 0, sensor3_position(frame) + q if frame % 2 else q),
        record(1, "1", 1, s[sample_index(1, 1)][0] + s[sample_index(1, 1)][1]),
        record(2, "1", 0, recorded_position(2, s[sample_index(2, 0)][0])),
        record(2, "1", 1, recorded_position(2, s[sample_index(2, 1)][0])),
        record(3, "1", 0, recorded_position(3, s[sample_index(3, 0)][0])),
        record(3, "1", 1, recorded_position(3, s[sample_index(3, 1)][0])),
    ]
    return ["Frame %d Length %d Header %d Record %d" % (
        frame, HEADER_LENGTH + RECORD_LENGTH * len(records), HEADER_LENGTH, RECORD_LENGTH)] + records


def datagram_of_block(lines):
    """What the stand-in sends for a block: record lines padded to one width, the header's
    L the datagram's length, so that (L - H) / R counts the records."""
    width = max(len(line) for line in lines[1:]) + 2
    records = "".join(line.ljust(width - 2) + "\r\n" for line in lines[1:])
    words = lines[0].split()
    length = 0
    # The header's own length depends on the digits of L and H: settle them.
    while True:
        header = "%s %s %s %d %s %d %s %d\r\n" % (words[0], words[1], words[2], length, words[4],
                                                  length - len(records), words[6], width)
        if len(header) + len(records) == length:
            return header + records
        length = len(header) + len(records)


def write_stream():
    blocks = [stream_block(frame) for frame in range(1, STREAM_FRAMES + 1)]
    write("ArmStream.dat", "\n".join(line for block in blocks for line in block) + "\n",
          newline="\r\n")
    arm = Arm()
    for index, frame in enumerate(range(2, STREAM_FRAMES + 1), start=1):
        arm.capture(index, frame)
    write_keys("ArmStream.keys", arm.keys)
    folder = os.path.join(HERE, "datagrams")
    os.makedirs(folder, exist_ok=True)
    for frame in (1, 2):
        with open(os.path.join(folder, "Frame%d.txt" % frame), "w", newline="") as f:
            f.write(datagram_of_block(blocks[frame - 1]))
    with open(os.path.join(folder, "Malformed.txt"), "w", newline="") as f:
        f.write(datagram_of_block(blocks[0][:3] + ["0211 1 2 3 4 5"] + blocks[0][4:]))


def write_replays():
    # name, frames, line end, last line end, rate, damaged frame, frames cut after a line
    replays = [
        ("ArmReplay.dat", (1, 2, 3), "\r\n", True, 30, None, None),
        ("ArmReplayLF.dat", (1, 2, 3), "\n", False, 30, None, None),
        ("ArmReplayRate10.dat", tuple(range(1, 8)), "\r\n", True, 10, None, None),
        ("ArmReplayDamaged.dat", (1, 2, 3), "\r\n", True, 30, 2, None),
        ("ArmReplayCut.dat", (1, 2, 3), "\n", True, 30, None, 3),
    ]
    manifest = ["# recording rate end-time damaged-line keys"]
    for name, frames, newline, last_end, rate, damaged, cut in replays:
        lines = []
        keyed = []
        damaged_line = 0
        step = 30 / rate
        last_shown = -step
        time = 1
        for frame in frames:
            blocks = frame_blocks(frame, damaged == frame)
            if cut == frame:
                # The second block's header and first record, then the file ends.
                lines += blocks[:8]
                damaged_line = len(lines) + 1
                time += 1
                break
            if damaged == frame:
                damaged_line = len(lines) + 9
                lines += blocks
                time += 1
                break
            lines += blocks
            if time - last_shown >= step:
                keyed.append(frame)
                last_shown = time
            time += 1
        else:
            # A final line end leaves the end of the file to a read that finds nothing.
            if last_end:
                time += 1
        text = newline.join(lines) + (newline if last_end else "")
        with open(os.path.join(HERE, name), "w", newline="") as f:
            f.write(text)
        keys_name = name.replace(".dat", ".keys")
        write_keys(keys_name, arm_keys_of(keyed))
        manifest.append("%s %g %d %d %s" % (name, rate, time, damaged_line, keys_name))
    write("ArmReplays.txt", "\n".join(manifest) + "\n")
    write_keys("ArmSensors.keys", sensor_keys((1, 2, 3)))


def main():
    write_model("Arm.mdl", None)
    write_model("ArmPoints.mdl", ARM_POINTS)
    write("Arm.ca2", "\n".join(SCRIPT) + "\n", newline="\r\n")
    arm = Arm()
    sample_lines = ["# frame sample px py pz a1 a2 a3 q0 q1 q2 q3"]
    for frame in FRAMES:
        for index, (p, angles, q) in sorted(samples_of_frame(frame).items()):
            sample_lines.append("%d %d %s" % (frame, index, " ".join(
                "%.9g" % v for v in (*p, *angles, *q))))
        arm.capture(frame)
    write("ArmSamples.txt", "\n".join(sample_lines) + "\n")
    key_lines = ["# bone item frame value"]
    for (bone, item), item_keys in sorted(arm.keys.items()):
        for frame, value in sorted(item_keys.items()):
            key_lines.append("%s %d %d %.9g" % (bone, item, frame, value))
    write("ArmKeys.txt", "\n".join(key_lines) + "\n")
    # Seeds of the fuzzer: every command, a comment, an unknown word, the failures.
    write("CorpusAll.ca2", "\n".join(SCRIPT + [
        "QUATERNION 1-2 n n Bone1",
        "quaternion2 4-0 4-1 y Bone2",
        "endposition2 5-0 5-1 Bone3",
        "pivotposition2 5-0 5-1 Bone3",
        "translate 9-9 Bone2",
        "eulerdata 6-1 n y 12.5 Bone1",
        "// comment",
        ", also a comment",
        "frobnicate 1 2 3",
    ]) + "\n", newline="\r\n")
    write("CorpusScaleBone.ca2", "translate 0-0 Bone1\nscalebone 2 Bone1\n")
    write("CorpusMissingBone.ca2", "translate 0-0 Bone9\n")
    write_replays()
    write_stream()


if __name__ == "__main__":
    main()
