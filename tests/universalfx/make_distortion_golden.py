#!/usr/bin/env python3
"""Writes golden/distortion_curves.txt: every curve of the distortion section's waveshaper (types
1 to 16 and the sigmoid that every other type number gives, written as 17) at drives 0, 0.5 and
1 for inputs from -2 to 2, from the curves' formulas.

Run it from this folder after changing a curve on purpose:  ./make_distortion_golden.py
Each line: type, drive, input, output (the output with 17 significant digits).
"""
import math
import os

DRIVES = [0.0, 0.5, 1.0]
INPUTS = [k / 8 for k in range(-16, 17)] + [0.3, -0.3, 1.3, -1.3]


def int_power(base, exponent):
    """Repeated squaring, in the order the program's IntPower multiplies."""
    y, b, e = 1.0, base, abs(exponent)
    while e:
        if e & 1:
            y *= b
        e >>= 1
        b *= b
    return 1.0 / y if exponent < 0 else y


def power(base, exponent):
    """The program's Power: whole exponents by squaring, others through exp2 and log2."""
    if exponent == 0:
        return 1.0
    if base == 0 and exponent > 0:
        return 0.0
    if abs(exponent) <= 2147483647.0 and exponent == int(exponent):
        return int_power(base, int(exponent))
    return math.exp2(exponent * math.log2(base))


def shape(t, w, v):
    w2 = w * w
    w3 = w * w * w
    if t == 1:
        a = power(2.0, -8 * w2)
        return (1.0 if v >= 0 else -1.0) if abs(v) > a else v / a
    if t == 2:
        a = 32 * w3 + 0.0001
        b = math.sin(a) if a < 1.57 else 1.0
        return math.sin(a * v) / b
    if t == 3:
        a = 32 * w2 + 0.0001
        b = 1.1 if a >= 1 else math.sin(a) + 0.1
        return math.sin(v * (a + 0.1 - a * v)) / b
    if t == 4:
        a = w2 + 0.000001
        return a * math.floor(v / a + 0.5)
    if t == 5:
        u = power(10.0, 3 * w2) - 1 + 0.001
        a = math.atan(u)
        return 0.0 if a == 0 else math.atan(u * v) / a
    if t == 6:
        a = 32 * w3 + 0.0001
        b = math.sin(a) if a < 1 else 1.0
        return math.asin(math.sin(a * v)) / b
    if t == 7:
        a = power(5.0, w2) - 0.5
        x = a * v * 0.9999
        return (x - math.floor(x + 0.5)) * 1.6
    if t == 8:
        a = -power(2.0, -8 * w2)
        return a if v < a else 2 * v
    if t == 9:
        a = power(2.0, -8 * w2)
        return a if v > a else 2 * v
    if t == 10:
        a = 30 * w3 + 0.001
        c = a if a < 0.3 else 1.0
        d = a * v
        return 0.0 if d <= -2 or d >= 1 else d * (1 - d) * (d + 2) / c
    if t == 11:
        a = 32 * w3 + 0.0001
        c = 1.0 if a >= 1 else a * (a + 1) / 2
        d = a * v
        if -1 < d < 1.618034:
            return d * (1 - d) / c
        return -1.0 if d > 0 else -2.0
    if t == 12:
        c = (power(2.0, 6 * w) - 1) / 64
        return v - c if v > c else (v + c if v < -c else 0.0)
    if t == 13:
        return w2 * v if abs(v) <= 1 - w else 4 * w * v * v
    if t == 14:
        c = 1.2 * v
        d = 2 * w * c if w <= c else -w * c
        return -2.0 if d < -1.5 else d
    if t == 15:
        d = v * v * v if abs(v) <= 1 - w else w * v * abs(v)
        return d * 0.1 if abs(d) > 3 * w else d
    if t == 16:
        a = 20 * w3 + 0.0001
        c = a * v
        if abs(c) >= 1:
            return 0.0
        e = 3 * (c - c * c * c)
        if a < 1:
            e /= a
        return min(e, 10.0)
    a = 80 * (w2 * w2 * w) + 0.0001
    h = 0.5 if a > 10 else 0.5 - 1 / (math.exp(a) + 1)
    f = min(max(a * v, -10.0), 10.0)
    return 0.0 if h == 0 else (0.5 - 1 / (math.exp(f) + 1)) / h


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'golden', 'distortion_curves.txt'), 'w') as out:
        for t in range(1, 18):
            for w in DRIVES:
                for v in INPUTS:
                    out.write('%d %r %r %.17g\n' % (t, w, v, shape(t, w, v)))


if __name__ == '__main__':
    main()
