#!/usr/bin/env python3
"""Writes golden/shapers.txt: every deterministic shaper type at a table of inputs, from the
curves' formulas (with the mended forms of types 18 to 21, 30, 31 and 34).

Run it from this folder after changing a curve on purpose:  ./make_shaper_golden.py
The inputs run in the order written, through one fresh shaper per type and shape, so the
shapers with state (3, 4 and 16) see the same sequence in the test. Blocks are 44 samples.
"""
import math
import os
import struct

SHAPES = [0.15, 0.5, 0.8]
INPUTS = [k / 16 for k in range(-32, 33)] + [1e-6, -1e-6, 0.003, -0.003, 0.0, 1e-300]
SAMPLES_PER_MS = 44
RANDOM_TYPES = (11, 12)


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def sign(x):
    return 1.0 if x > 0 else -1.0


def round_even(x):
    return float(round(x))


class Shaper:
    def __init__(self, type_, s):
        self.t = type_
        self.S = min(max(s, 0.001), 0.999)
        a = 2 * (self.S - 0.5) if self.S >= 0.5 else 1 - 2 * self.S
        self.A = min(max(a, 0.001), 0.999)
        self.hundred = 100 / self.A
        self.phi = 0.0
        self.n = 0
        self.high = False
        self.started = False
        self.prev = 0.0

    def q(self, m):
        return single(m * self.hundred)

    def run(self, x):
        t = self.t
        if x == 0 and t not in (3, 4, 11, 17):
            return 0.0
        return self.curve(x)

    def curve(self, x):
        t, S, A = self.t, self.S, self.A
        m, g = abs(x), sign(x)
        if t == 1:
            c = 0.75 * A
            if m >= A: return x
            return g * (m * math.sqrt(self.q(m)) * 0.01) if S >= 0.5 else g * (self.q(m) * A * 0.0025 + c)
        if t == 2:
            c = 0.75 * A
            if m >= A: return x
            return g * (m * 2 * self.q(m) * 0.01) if S >= 0.5 else g * (2 * self.q(m) * A * 0.0025 + c)
        if t == 3:
            self.phi += 0.01 * self.n
            high = m >= S
            if high != self.high:
                self.high = high
                self.n = 0
            self.n += 1
            d = abs(0.3 * math.sin(self.phi))
            return 1 - d if high else d - 1
        if t == 4:
            self.phi += 0.03 if self.started else 0.0
            self.started = True
            d = abs(0.3 * math.sin(self.phi))
            return 1 - d if m > S else d - 1
        if t == 5: return g * 0.75 * S if m > S else x
        if t == 6: return g * 0.75 * S if m < S else x
        if t == 7: return round_even(x / S) * S
        if t == 8: return g * S if m > S else x
        if t == 9: return g * S if m < S else x
        if t == 10:
            c, e1, e2, e3 = 0.75 * A, 0.4 * A, 0.6 * A / 76, 0.75 * A / 100
            if m >= A: return x
            return g * (self.q(m) * e3 + c) if S >= 0.5 else g * (4.3 * self.q(m) * e2 + e1) * 0.2
        if t == 14:
            c0, c1, c2 = -0.2 * A, 0.4 * A, 0.004 * A
            if S >= 0.5 and m < A: return g * (c0 - 30 * self.q(m) * c2) * 0.1
            if S < 0.5 and m > A: return g * (c0 - 30 * self.q(m) * c1) * 0.001
            return x
        if t == 15: return 0.5 * x + g * math.sqrt(S) if m > S else x
        if t == 16:
            w = math.pi / SAMPLES_PER_MS + 0.01
            v = 2 * math.log2(SAMPLES_PER_MS * S)
            a, b, d = 0.25 * w, 0.1 * v, (1 / v if v != 0 else 0)
            self.prev = 0.5 * (self.prev + x * (a * d) - g * b)
            return self.prev
        if t == 17: return S * math.exp(x) + 0.4 * x
        if 18 <= t <= 21:
            linear, weight, echo = {18: (0, 1, 0), 19: (1, 0.3, 0), 20: (1, -0.5, 0),
                                    21: (1, 0.5, single(1 / 44))}[t]
            floor = math.exp(-1 / (abs(weight) * S))
            return linear * x + weight * g * S * math.log(max(m, floor)) + g * x * echo
        if t == 22: return x - S * math.tan(x)
        if t == 23: return min(max(x - 0.1 * S * (1 / math.tan(x)), -3.0), 3.0)
        if t == 24: return ((S ** x) - 1.05) * 3 * S
        if t == 25: return (x - S * math.sin(x)) * (S + 1)
        if t == 26: return x * (1 - 2 * S) if m >= S else x * (1 + 2 * S)
        if t == 27:
            h = 1.0 if -x > 0 else -1.0
            return h * (1 - math.exp(h * (0.2 + S) * x))
        if t == 28: return g * math.sqrt(m) * S
        if t == 30: return g * (2 * m - m * m) * S + x * (1 - S)
        if t == 31:
            b0 = 0.064 - 0.125 * S
            k = 2 * b0 / (1 - b0)
            mm = min(m, -0.5 / k) if k < 0 else m
            return (k + 1) * g * mm / (mm * k + 1) * 32 * S + x * (1 - S)
        if t == 32:
            a = 100 * S
            k = 2 * a / (100 - a)
            return (1 + k) * x / (m * k + 1)
        if t == 33:
            w = math.pi * S
            return 1.0 if x > 1 / S else math.sin(x * w) * (1 / math.sin(w))
        if t == 34:
            k = 10 * S
            return x * (m + k) / (m * m + (k - 1) * m + 1)
        if t == 50: return 0.0
        return x


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'golden', 'shapers.txt'), 'w') as f:
        f.write('# type shape, then "input output" lines; written by make_shaper_golden.py\n')
        for t in range(51):
            if t in RANDOM_TYPES:
                continue
            for s in SHAPES:
                sh = Shaper(t, s)
                f.write('shaper %d %r %d\n' % (t, s, len(INPUTS)))
                for x in INPUTS:
                    f.write('%r %r\n' % (x, sh.run(x)))


if __name__ == '__main__':
    main()
