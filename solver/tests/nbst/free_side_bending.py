#!/usr/bin/env python3
"""Bending strain matrix of one NBST element with free sides, worked out
from the side rotations and the free-side conditions, for the checks of
bending_matrix_test.cpp.

The element is the skewed triangle (0, 0), (2, 0.3), (0.6, 1.5) in its local
axes, nu = 0.3 on its free sides. Prints the 54 entries bb(d, n, j),
d fastest, then n, then j, for each case.
"""

x = [(0.0, 0.0), (2.0, 0.3), (0.6, 1.5)]
area2 = (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[2][0] - x[0][0]) * (x[1][1] - x[0][1])
# dN_n/dx1 = -b(n), dN_n/dx2 = a(n)
a = [(x[(n + 2) % 3][0] - x[(n + 1) % 3][0]) / area2 for n in range(3)]
b = [(x[(n + 2) % 3][1] - x[(n + 1) % 3][1]) / area2 for n in range(3)]
ci = [0.3, 0.3, 1.1]
w8 = [1.3, 0.9, 1.7]  # t(i, 8)
t3 = [0.12, -0.21, 0.97]
tn = {1: [0.3, 0.1, 0.95], 2: [-0.2, 0.25, 0.94], 3: [0.05, -0.3, 0.95]}  # t(:, 3 + 2i)


def c(j, i, k):
    return 0.1 * j + 0.2 * i - 0.35 if k == 1 else 0.05 * j - 0.1 * i + 0.17


patch = {1: (4, 3, 2), 2: (5, 1, 3), 3: (6, 2, 1)}  # patch node of adjacent node j across side i


def bending(sides, isf):
    bb = [[[0.0] * 3 for _ in range(6)] for _ in range(3)]  # bb[d][n][j]
    free = []
    for i in (1, 2, 3):
        if sides[i - 1] != 1 and not isf[i - 1]:
            free.append(i)
            continue
        w = w8[i - 1] * ci[i - 1]
        r = [b[i - 1] ** 2 * w, a[i - 1] ** 2 * w, -2 * a[i - 1] * b[i - 1] * w]
        for j in (1, 2, 3):
            for s in range(3):
                for d in range(3):
                    bb[d][j - 1][s] += r[s] * c(j, i, 1) * t3[d]
                    if sides[i - 1] == 1:
                        bb[d][patch[i][j - 1] - 1][s] += r[s] * c(j, i, 2) * tn[i][d]
    normals = []
    for s in free:
        ln = (a[s - 1] ** 2 + b[s - 1] ** 2) ** 0.5
        normals.append((b[s - 1] / ln, -a[s - 1] / ln))
    if len(free) == 1:
        # Free edge: no moment normal to the side, M_nn = D (k_nn + nu k_tt) = 0.
        # The correction removes a pure normal curvature: k' = k - g (w . k)
        # with g = (c2, s2, 2 cs) (k_nn = 1, engineering twist) and w . g = 1.
        nx, ny = normals[0]
        nu = ci[free[0] - 1]
        c2, s2, cs = nx * nx, ny * ny, nx * ny
        g = [c2, s2, 2 * cs]
        wv = [c2 + nu * s2, s2 + nu * c2, (1 - nu) * cs]
        m = [[(1.0 if p == q else 0.0) - g[p] * wv[q] for q in range(3)] for p in range(3)]
    elif len(free) == 2:
        # No moment normal to either free side: k' = s (w . k) / (w . s), s the
        # one curvature state (up to size) with M_nn = 0 on both sides, w the
        # one functional blind to a pure normal curvature of either side.
        def cross(x, y):
            return [x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]]
        rows, gs = [], []
        for (nx, ny), s in zip(normals, free):
            nu = ci[s - 1]
            rows.append([nx * nx + nu * ny * ny, ny * ny + nu * nx * nx, (1 - nu) * nx * ny])
            gs.append([nx * nx, ny * ny, 2 * nx * ny])
        sv, wv = cross(*rows), cross(*gs)
        ws = sum(wv[p] * sv[p] for p in range(3))
        m = [[sv[p] * wv[q] / ws for q in range(3)] for p in range(3)]
    else:
        m = None
    if m:
        for d in range(3):
            for n in range(6):
                k = bb[d][n][:]
                bb[d][n] = [sum(m[p][q] * k[q] for q in range(3)) for p in range(3)]
    return [bb[d][n][j] for j in range(3) for n in range(6) for d in range(3)]


for name, sides, isf in (("one free side (side 2)", (1, 0, 1), (False,) * 3),
                         ("two free sides (1 with code 0, 2 with code 2)", (0, 2, 1), (False,) * 3)):
    print("//", name)
    vals = bending(sides, isf)
    for k in range(0, 54, 3):
        print("    " + ", ".join(repr(v) for v in vals[k:k + 3]) + ",")
