#!/usr/bin/env python3
"""Writes golden/wave_tables.txt: the wave tables computed straight from their formulas.

Run it from this folder after changing a formula on purpose:  ./make_wave_golden.py
It shares no code with the program: the random numbers and the stored white noise are rebuilt
here from the same seeds by a second implementation of the same 64-bit generator.
"""
import math
import os
import struct

GAMMA = 0x9E3779B97F4A7C15
MASK = (1 << 64) - 1
NOISE_SEED = 0x584E4F495345
# The seed the test gives the shared generator before asking for each random table.
TABLE_SEED = 0x5741564554424C


def scramble(z):
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


class Random:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + GAMMA) & MASK
        return (scramble(self.state) >> 11) * 2.0**-53


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


_noise_random = Random(NOISE_SEED)
W = [single(_noise_random.next() * 2.0 - 1.0) for _ in range(20000)]

PI_S = single(3.1415927)
TWO_PI_S = single(6.2831855)


def frac(x):
    return x - math.trunc(x)


def tan(x):
    return 0.0 if x == 0 else math.sin(x) / math.cos(x)


def cotan(x):
    return 1.0 / math.tan(x)


def wrap(x):
    return x - 1 if x > 1 else x


def tri(x):
    return 2 * x if x < 0.5 else 2 * (1 - x)


def normalize(v):
    peak = max(abs(x) for x in v)
    if peak > 0:
        s = 1.0 / peak
        v[:] = [x * s for x in v]


def smooth(v, passes):
    n = len(v)
    for _ in range(passes):
        for i in range(n - 1):
            a, b = v[i], v[i + 1]
            v[i], v[i + 1] = 0.9 * a + 0.1 * b, 0.1 * a + 0.9 * b
        a, b = v[n - 1], v[0]
        v[n - 1], v[0] = 0.9 * a + 0.1 * b, 0.1 * a + 0.9 * b


def length(index):
    if index in (28, 29, 31, 42, 43, 44):
        return 16000
    if index in (93, 94, 95, 100, 103, 106, 107, 108, 109):
        return 32768
    if index in (96, 97, 98, 99, 101, 102):
        return 49152
    if index == 104 or 110 <= index <= 119:
        return 65536
    if index == 105:
        return 66048
    return 256


# ---- single formulas -------------------------------------------------------------------------

def pieces(c, q, table):
    if table == 10:
        vals = [0.25 * (1 - q), 0.25 * (q + 3), 0.5 * (q + 1), 0.25 * (-q - 1), 0.25 * (q - 3), 0.5 * (q - 1)]
    elif table == 11:
        vals = [0.25 * (1 - q), 0.25 * (q + 3), 0.5 * (q + 1), 0.5 * (-q - 1), 0.25 * (-q - 3), 0.25 * (q - 1)]
    else:
        vals = [0.5 * (1 - q), 1, 0.5 * (q + 1), 0.5 * (-q - 1), -1, 0.5 * (q - 1)]
    for k in range(5):
        if c < k + 1:
            return vals[k]
    return vals[5]


def t13(p):
    h = 8 * p
    if h < 1: return 0.1 * h
    if h < 2: return 0.1 * (2 - h)
    if h < 3: return 0.05 * (h - 2)
    if h < 5: return 0.05 * (4 - h)
    if h < 6: return 0.3 * h
    if h < 7: return 0.1 * (6 - h)
    return 0.1 * (h - 8)


def t14(p):
    h = 8 * p
    if h < 1: return h
    if h < 2: return 2 - h
    if h < 3: return h - 2
    if h < 5: return 4 - h
    if h < 6: return h - 6
    if h < 7: return 6 - h
    return h - 8


def t15(p):
    b = 4 * p
    c = frac(b)
    if c > 0.9: y = math.cos(b)
    elif c > 0.8: y = math.sin(b)
    elif c > 0.7: y = math.cos(b)
    elif c > 0.5: y = math.sin(b)
    elif c > 0.4: y = math.cos(b)
    elif c > 0.3: y = math.sin(b)
    elif c > 0.2: y = tan(b)
    elif c > 0.1: y = math.sin(b)
    else: y = tan(b)
    return 0.25 * y


def t18(b):
    if frac(tan(math.sin(b))) > 0.5:
        return 0.5 * math.sin(0.05488615 * b)
    return 0.5 * math.cos(PI_S * b)


def wide_sine(p):
    return math.sin(TWO_PI_S * p) * 32767 / 16383


def saw_of(i, period):
    return 2 * frac(i / period) - 1


def plain(index, i, n):
    p = i / n
    if index == 0: return 2 * wrap(p + 0.5) - 1
    if index == 1: return 1 - 2 * p if (p < 0.1 or p > 0.9) else math.cos(TWO_PI_S * p)
    if index == 2: return 2 * p if p < 0.5 else 1 - 2 * p
    if index == 3:
        y = wrap(p + 0.25)
        return 3 - 4 * y if y >= 0.5 else 4 * y - 1
    if index == 4: return 2.5 * (abs(wrap(p + 0.75) - 0.5) - 0.25)
    if index == 5: return 1.0 if p < 0.5 else -1.0
    if index in (6, 46): return math.sin(TWO_PI_S * p)
    if index == 7:
        if p < 0.125: return 8 * p
        if p < 0.375: return 1
        if p < 0.625: return 4 - 8 * p
        if p < 0.875: return -1
        return 8 * p - 8
    if index in (8, 9):
        w = 2 * TWO_PI_S if index == 8 else 4 * TWO_PI_S
        return 0.5 * (1 - math.cos(w * p)) if p < 0.5 else 0.5 * (math.cos(w * p) - 1)
    if index in (10, 11, 12):
        c = 6 * (frac(p) if index == 11 else p)
        return pieces(c, math.cos(PI_S * c), index)
    if index == 13: return t13(p)
    if index == 14: return t14(p)
    if index == 15: return t15(p)
    if index == 16: return 1.2 * math.sin(math.exp(1.5 * p) + 0.1)
    if index == 17: return math.sin(PI_S * p) if p <= 0.5 else math.sin(PI_S * p) - math.cos(PI_S * p)
    if index == 18: return t18(4 * p)
    if index == 19: return t18(TWO_PI_S * p)
    if index == 20:
        b = 4 * p; c = frac(b)
        return 0.25 * (math.sin(b) if c > 0.75 else math.cos(b) if c > 0.25 else math.sqrt(b))
    if index == 21: return 0.6 * math.cos(math.exp(TWO_PI_S * p) - 9)
    if index == 22:
        b = 4 * p; c = frac(b)
        return 0.25 * (math.cos(b) if c > 0.75 else math.sqrt(b) if c > 0.25 else tan(b))
    if index == 23: return 0.2 * (math.sqrt(math.exp(4 * p)) - 4)
    if index == 24: return 0.25 * (math.sqrt(PI_S * p) if frac(tan(p)) > 0.5 else tan(PI_S * p))
    if index == 25: return 0.004 * (math.exp(TWO_PI_S * p) - 9)
    if index == 26: return 0.25 * min(max(0.5 * tan(math.exp(p) - 0.26), -2.0), 2.0)
    if index == 27: return 0.6 * cotan(math.exp(p) + 0.26)
    if index in (30, 47): return math.cos(TWO_PI_S * p)
    if index == 32: return 2 * frac(p / (2 * math.pi)) - 1
    if index == 33: return sum(math.cos(TWO_PI_S * j * p) for j in range(1, 21)) * 1638.35 / 16383
    if index == 34: return sum(math.cos(TWO_PI_S * j * p) for j in range(1, 11)) * 3276.7 / 16383
    if index == 35: return wide_sine(p) if i < n // 2 else 0.0
    if index == 36: return wide_sine(p)
    if index == 39:
        s = (wide_sine(p) + 9 * math.sin(2 * TWO_PI_S * p) + 6 * math.sin(TWO_PI_S * 4 * i / (n + 0.01))
             + (1 if i < n // 2 else -1) + (1 if (i // (n // 4)) in (0, 2) else -1)
             + (-2 if (i // (n // 8)) % 2 == 1 else 2)
             + 2 * saw_of(i, n - 0.5) + saw_of(i, n // 2) + 0.75 * saw_of(i, n // 4))
        return 0.1 * s
    if index == 41:
        return 0.333 * (wide_sine(p) + 1.35 * math.sin(2 * TWO_PI_S * p) + 2 * math.sin(TWO_PI_S * 4 * i / (n + 0.01)))
    if index == 45:
        x = 4 * p - 2
        return x * (2 - abs(x))
    if index == 48:
        scale = single(single(57.29578) * single(0.01745329))
        a = math.sin(5 * TWO_PI_S * p) * scale
        c, s = math.cos(a), math.sin(a)
        return 6 * (1 / (c * c + (s + 2) * (s + 2) + 1) + math.cos(s * c) - 1.03)
    raise ValueError(index)


def octave_saws(i, n):
    return 0.235 * ((2 * frac(i / n) - 1) + 1.1 * saw_of(i, n // 2) + 1.2 * saw_of(i, n // 4)
                    + 1.4 * saw_of(i, n // 8))


# ---- shapes ----------------------------------------------------------------------------------

def A(x): return x + 0.07 * math.sin(50 * x)
def B(x): return x + 0.17 * tri(x) * math.sin(50 * x)
def C(x): return x + 0.4 * tri(x) * math.sin(50 * x)
def D(x): return x + 0.2 * tri(x) * (math.sin(30 * x) + 0.35 * math.cos(60 * x))
def E(x): return x + 0.2 * tri(x) * (math.sin(70 * x) + 0.25 * math.cos(50 * x) - tri(x) * math.exp(x * x))
def F(x):
    t = tri(x)
    return x * x * (x + 0.2 * t * (math.sin(40 * x) - 0.25 * math.cos(10 * x) + 0.9 * t * t * math.exp(x)))
def G(x): return 1 - F(1 - x)
def Hk(k):
    def h(x):
        a = 0.955 * x
        return a + 0.06 * math.sin(2 * math.pi * (1 - a)) + k * math.sin(20 * a)
    return h
H1, H2, H3 = Hk(0.102), Hk(0.075), Hk(0.045)
def J(x): return math.sin(math.pi * x / 2)
def K(x): return 0.83 * (x / 4) * math.exp(math.pi * x / 2)
def P3(x): return x * x * x
def P5(x): return x * x * x * x * x
def P6(x): return x * x * x * x * x * x
def Q3(x): return 1 - P3(1 - x)


def two_halves(off, f1, f2):
    def t(x):
        a = 2 * x + off
        if a > 2:
            a -= 2
        return (1 - f2(a - 1) if a >= 1 else f1(a)) * 2 - 1
    return t


def M1(x):
    x = wrap(x + 0.502); return (C(x) + A(x)) - 1
def M2(x):
    x = wrap(x + 0.64); return (A(x) + F(x)) - 1
def M3(x0):
    x = wrap(x0 + 0.6265)
    y = (F(x) + A(x) + D(x) + E(x)) / 4 * 2 - 1
    if 0.2 < x < 0.4:
        m = x - 0.2 if x - 0.2 < 0.1 else 0.2 - (x - 0.2)
        y += 0.5 * m * W[round(x0 * 2056)]
    return y
def M4(x):
    x = wrap(x + 0.803); e = E(x); return e * e * 2 - 1
def M5(x):
    x = wrap(x + 0.785); return F(x) * 2 - 1
def M6(x):
    x = wrap(x + 0.502); return (x * (D(x) + A(x)) / 2 + (1 - x) * (F(x) + B(x)) / 2) * 2 - 1


SHAPED = {
    49: (M1, 8), 50: (M2, 64), 51: (M3, 32), 52: (M4, 4),
    53: (two_halves(0.502, A, H3), 64), 54: (two_halves(0.216, G, G), 8), 55: (two_halves(0.628, E, F), 8),
    56: (two_halves(0.596, H1, H3), 8), 57: (two_halves(0.502, B, D), 8), 58: (two_halves(0.5802, H2, B), 8),
    59: (two_halves(0.335, J, J), 2), 60: (two_halves(0.745, K, K), 2), 61: (two_halves(0.205, Q3, Q3), 128),
    62: (two_halves(0.79305, P3, P3), 256), 63: (two_halves(0.891, P6, P5), 2), 64: (two_halves(0.605, D, D), 32),
    65: (M6, 256), 66: (M5, 512), 67: (M5, 1024), 68: (M6, 128), 69: (M5, 768), 70: (M5, 1700),
    71: (M5, 2048), 72: (M5, 3000),
}


# ---- long tables -----------------------------------------------------------------------------

def stack_phase(a, mod, div):
    return wrap((a % mod) / div + 0.5)


def stack_wave(kind, ph):
    if kind == 'saw': return 2 * ph - 1
    if kind == 'sq': return 1.0 if ph > 0.5 else -1.0
    if kind == 'sin': return math.sin(TWO_PI_S * ph)
    y = wrap(wrap(ph) + 0.25)
    return 3 - 4 * y if y >= 0.5 else 4 * y - 1


EVEN = [(1, 252, 252), (1, 260, 260)]
WIDE = [(0.9, 252, 252), (0.7, 248, 248), (0.9, 260, 260), (0.7, 264, 264)]
ODD = [(0.9, 253, 253), (0.7, 246, 246), (0.9, 260, 260), (0.7, 265, 265)]
STACKS = {
    93: (0, 'saw', None, EVEN),
    94: (6144, 'saw', 'f', [(1, 254, 254), (1, 252, 252), (1, 258, 258), (1, 260, 260)]),
    95: (6144, 'saw', 'f', WIDE),
    96: (9728, 'saw', 'f', ODD),
    97: (1024, 'sin', 512, EVEN),
    98: (2048, 'sin', 512, WIDE),
    99: (2048, 'sin', 512, ODD),
    100: (83645, 'tr', None, EVEN),
    101: (6144, 'tr', 400, WIDE),
    102: (1536, 'tr', 512, ODD),
    103: (1000, 'sq', None, EVEN),
    104: (1024, 'sq', 4, [(0.9, 254, 252), (0.7, 252, 248), (0.9, 258, 260), (0.7, 260, 264)]),
    105: (1536, 'sq', 8, ODD),
}


def fade(kind, i, n):
    if kind is None:
        return 1
    if kind == 'f':
        return (n - i) / 16 if i >= n - 16 else 1
    if i <= kind:
        return i / kind
    if i < n - kind:
        return 1
    return (n - i) / kind


def long_table(index, n):
    if index in STACKS:
        off, kind, fd, voices = STACKS[index]
        v = []
        for i in range(n):
            a = i + off
            s = 0.0
            for w, mod, div in voices:
                s += w * stack_wave(kind, stack_phase(a, mod, div))
            v.append(stack_wave(kind, stack_phase(a, 256, 256)) + s * fade(fd, i, n))
        return v
    if 106 <= index <= 109:
        v = []
        for i in range(n):
            s, w, P = 0.0, 0.9, n
            while P > 64:
                y = frac(i / P)
                if index == 106: t = math.sin(TWO_PI_S * i / P)
                elif index == 107: t = stack_wave('tr', y)
                elif index == 108: t = 1.0 if y > 0.5 else -1.0
                else: t = 2 * y - 1
                s += w * t
                P //= 2
                w = w * w
            v.append(s)
        return v
    return [plain(0 if index <= 117 else 6, i, n) for i in range(n)]


def table(index):
    n = length(index)
    rnd = Random(TABLE_SEED)
    if index == 28:
        v = [2 * rnd.next() - 1 for _ in range(n)]
    elif index == 29:
        v = []
        for _ in range(n):
            s = 0.0
            for _ in range(8):
                s += rnd.next()
            v.append(2 * s / 8 - 1)
    elif index == 31:
        v, x = [], 2 * rnd.next() - 1
        for i in range(n):
            v.append(x)
            if i % 8 == 3:
                x = 2 * rnd.next() - 1
    elif index == 37:
        v = [0.0] * n
        for k in range(n // 2):
            v[k] = math.sin(TWO_PI_S * (2 * k) / n) * 32767
        for l in range(n // 4):
            v[l + n // 4] = v[l]
        v = [x / 16383 for x in v]
    elif index == 38:
        v = [2 * (i / n) - 1 for i in range(n)]
        smooth(v, 32)
    elif index == 40:
        v = [octave_saws(i, n) for i in range(n)]
        smooth(v, 4)
    elif index == 42:
        v = [W[i + 52] for i in range(n)]
    elif index == 43:
        v, s = [], 0.0
        for _ in range(n):
            r1 = rnd.next()
            s += (2 * r1 - 1) * 0.2 * (rnd.next() - 0.5)
            v.append(min(max(math.sin(TWO_PI_S * s), -1.0), 1.0))
    elif index == 44:
        v = []
        for _ in range(n):
            x = rnd.next()
            v.append(x * (2 - abs(x)))
    elif index in SHAPED:
        f, passes = SHAPED[index]
        v = [f(i / n) for i in range(n)]
        smooth(v, passes)
    elif 73 <= index <= 80:
        v = [1.0 if i / n < 0.5 else -1.0 for i in range(n)]
        smooth(v, [16, 32, 64, 64, 128, 256, 512, 1024][index - 73])
    elif 81 <= index <= 84:
        v = [octave_saws(i, n) for i in range(n)]
        smooth(v, [32, 64, 128, 256][index - 81])
    elif 85 <= index <= 92:
        off = [0, 2048, 1024, 512, 4096, 3098, 1600, 5012][index - 85]
        v = [W[i + off] for i in range(n)]
        smooth(v, [2, 6, 12, 32, 64, 128, 256, 512][index - 85])
        if index == 87:
            v = [x * 1.3 for x in v]
    elif index >= 93:
        v = long_table(index, n)
    else:
        v = [plain(index, i, n) for i in range(n)]
    if index not in (0, 1, 87):
        normalize(v)
    return v


def sample_points(n):
    """Every sample of a short table; of a long one 256 spread samples and the last 32."""
    if n <= 256:
        return list(range(n))
    return list(range(0, n, n // 256)) + list(range(n - 32, n))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, 'golden', 'wave_tables.txt')
    with open(out, 'w') as f:
        f.write('# index length, then "position value" lines; written by make_wave_golden.py\n')
        for index in range(120):
            v = table(index)
            points = sample_points(len(v))
            f.write('table %d %d %d\n' % (index, len(v), len(points)))
            for k in points:
                f.write('%d %r\n' % (k, v[k]))


if __name__ == '__main__':
    main()
