#!/usr/bin/python3
"""Writes tests/data/materials/noise_reference.txt: Noise3, VectorNoise3 and the checker,
gradient and spherical patterns under turbulence at a few hundred points, computed here from
their formulas in single precision with numpy, independently of the program's code, from the
repository's random table.

Points closer than 1e-3 to a checker face or a ring edge are left out: there the pattern jumps,
and the last bit of a coordinate decides the side. Run with Debian's python3 (python3-numpy).
Usage: scripts/make_noise_reference.py [output path]
"""
import pathlib
import re
import sys

import numpy as np

F = np.float32
ROOT = pathlib.Path(__file__).resolve().parent.parent
MARGIN = 1e-3


def f32(value):
    assert type(value) is np.float32, type(value)
    return value


def random_table():
    text = (ROOT / "src" / "materials" / "RandomTableValues.inc").read_text()
    values = [F(v) for v in re.findall(r"([0-9.e+-]+)f,", text)]
    assert len(values) == 500
    return values


RANDOM = random_table()
NOISE = [f32(RANDOM[(i + 1) % 500] - F(0.5)) for i in range(1000)]
STEP = F(0.62831855)


def smooth(f):
    if f <= F(0.5):
        return f32(F(2) * f * f)
    g = F(1) - f
    return f32(F(1) - F(2) * g * g)


def axis_index(c, multiplier):
    v = f32(c * STEP)
    return int(f32((v - np.floor(v)) * F(multiplier)))


def lerp(a, b, s):
    return f32(a + (b - a) * s)


def noise3(p):
    if not all(np.isfinite(c) for c in p):
        return F(0)
    cells = [f32(np.floor(c)) for c in p]
    s = [smooth(f32(c - cell)) for c, cell in zip(p, cells)]
    hx = [axis_index(cells[0], 199), axis_index(f32(cells[0] + F(1)), 199)]
    hy = [axis_index(cells[1], 249), axis_index(f32(cells[1] + F(1)), 249)]
    hz = [axis_index(cells[2], 332), axis_index(f32(cells[2] + F(1)), 332)]

    def corner(a, b, c):
        return NOISE[(hx[a] + hy[b] + hz[c]) % 1000]

    c00 = lerp(corner(0, 0, 0), corner(1, 0, 0), s[0])
    c10 = lerp(corner(0, 1, 0), corner(1, 1, 0), s[0])
    c01 = lerp(corner(0, 0, 1), corner(1, 0, 1), s[0])
    c11 = lerp(corner(0, 1, 1), corner(1, 1, 1), s[0])
    return lerp(lerp(c00, c10, s[1]), lerp(c01, c11, s[1]), s[2])


def vector_noise3(p):
    up = [f32(c + F(1000)) for c in p]
    down = [f32(c - F(1000)) for c in p]
    return [noise3(p), noise3(up), noise3(down)]


def noise_sum_vector(p, detail):
    detail = detail if detail > F(1) else F(1)
    out = [F(0), F(0), F(0)]
    weight = F(1)
    i = 0
    while i < f32(F(1) / detail):
        v = vector_noise3(p)
        out = [f32(o + n * weight) for o, n in zip(out, v)]
        weight = f32(weight * F(0.5))
        p = [f32(c * F(2)) for c in p]
        i += 1
    return out


# Turbulence: translate, scale, amplitude.
TURBULENCE = ([F(1.5), F(-2), F(0.25)], [F(0.1), F(0.07), F(0.13)], F(10))


def perturb(p, detail):
    translate, scale, amplitude = TURBULENCE
    q = [f32((c + t) * s) for c, t, s in zip(p, translate, scale)]
    v = noise_sum_vector(q, detail)
    return [f32(c + amplitude * n) for c, n in zip(p, v)]


# Checker: translate, scale, blur.
CHECKER = ([F(-10), F(-10), F(-10)], [F(20), F(15), F(25)], F(0.3))


def checker(p, detail):
    translate, scale, blur = CHECKER
    p = perturb(p, detail)
    r = F(1e8)
    odd = False
    nearest = F(1)
    for axis in range(3):
        u = f32((translate[axis] + p[axis] + F(1e-8)) / scale[axis])
        cell = f32(np.floor(u))
        f = f32(u - cell)
        if f > F(0.5):
            f = f32(F(1) - f)
        r = f if axis == 0 else min(r, f)
        odd ^= int(cell) % 2 == 1
        nearest = min(nearest, f)
    w = f32(F(2) * r)
    r = f32((F(1) - w / blur) / F(2)) if w < blur else F(0)
    return (f32(F(1) - r) if odd else r), nearest


# Gradient: start, end, edge.
GRADIENT = ([F(-5), F(20), F(3)], [F(10), F(-20), F(-4)], F(0.25))


def edge_ramp(x, a):
    if a > F(0.5):
        return min(f32((F(1) - x) * F(0.5) / (F(0.5) - (a - F(0.5)))), F(1))
    return f32(F(1) - min(f32(x * F(0.5) / a), F(1)))


def gradient(p, facing, detail):
    start, end, edge = GRADIENT
    p = perturb(p, detail)
    d = [f32(e - s) for s, e in zip(start, end)]
    dot_dd = f32(f32(d[0] * d[0] + d[1] * d[1]) + d[2] * d[2])
    length = f32(np.sqrt(dot_dd))
    rel = [f32(c - s) for c, s in zip(p, start)]
    dot = f32(f32(rel[0] * d[0] + rel[1] * d[1]) + rel[2] * d[2])
    t = f32(dot / length / length)
    t = F(0) if not t >= F(0) else min(t, F(1))
    t = f32(t + edge_ramp(facing, edge))
    return f32(F(1) - t)


# Spherical: centre, scale, blur, ring 1, ring 2.
SPHERICAL = ([F(2), F(-3), F(1)], [F(20), F(30), F(25)], F(0.4), F(1), F(1.5))


def spherical(p, detail):
    centre, scale, blur, ring1, ring2 = SPHERICAL
    period = f32(ring1 + ring2)
    p = perturb(p, detail)
    squares = [f32(f32((c - m) / s) * f32((c - m) / s)) for c, m, s in zip(p, centre, scale)]
    s = f32(f32(squares[0] + squares[1]) + squares[2])
    d = f32(np.fmod(f32(np.sqrt(s) + ring1 / F(2)), period))
    nearest = min(d, abs(f32(d - ring1)), f32(period - d))
    if d < ring1:
        f = f32(d / ring1)
        if f > F(0.5):
            f = f32(F(1) - f)
        return (f32(F(0.5) + f / blur) if f < blur / F(2) else F(1)), nearest
    g = f32((d - ring1) / ring2)
    if g > F(0.5):
        g = f32(F(1) - g)
    return (f32(F(0.5) - g / blur) if g < blur / F(2) else F(0)), nearest


def text(values):
    return " ".join("%.9g" % v for v in values)


def main():
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        ROOT / "tests" / "data" / "materials" / "noise_reference.txt")
    rng = np.random.RandomState(25)

    def points(count, extent):
        return [[F(c) for c in rng.uniform(-extent, extent, 3)] for _ in range(count)]

    lines = ["# Made by scripts/make_noise_reference.py; do not edit.\n"]
    translate, scale, amplitude = TURBULENCE
    lines.append("turbulence %s\n" % text(translate + scale + [amplitude]))
    lines.append("checker-parameters %s\n" % text(CHECKER[0] + CHECKER[1] + [CHECKER[2]]))
    lines.append("gradient-parameters %s\n" % text(GRADIENT[0] + GRADIENT[1] + [GRADIENT[2]]))
    lines.append("spherical-parameters %s\n" % text(SPHERICAL[0] + SPHERICAL[1] +
                                                      list(SPHERICAL[2:])))
    for p in points(150, 40):
        lines.append("noise %s %s\n" % (text(p), text([noise3(p)])))
    for p in points(100, 40):
        lines.append("vector %s %s\n" % (text(p), text(vector_noise3(p))))
    detail = F(1)
    kept = 0
    for p in points(200, 60):
        value, nearest = checker(p, detail)
        if nearest >= MARGIN and kept < 100:
            lines.append("checker %s %s\n" % (text(p), text([value])))
            kept += 1
    for p in points(100, 60):
        facing = F(rng.uniform(0, 1))
        lines.append("gradient %s %s %s\n" % (text(p), text([facing]),
                                              text([gradient(p, facing, detail)])))
    kept = 0
    for p in points(200, 60):
        value, nearest = spherical(p, detail)
        if nearest >= MARGIN and kept < 100:
            lines.append("spherical %s %s\n" % (text(p), text([value])))
            kept += 1
    output.write_text("".join(lines))


if __name__ == "__main__":
    main()
