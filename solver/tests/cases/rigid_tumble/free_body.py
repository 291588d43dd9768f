#!/usr/bin/env python3
"""The free motion of the six unit particles of tumble.dat, integrated
independently of the solver: the angular momentum about the centre is
constant in space, L = I w0 with the initial spin w0 = (1, 2, 0.5) in the
global axes and I the particles' inertia about their centre; the body's
rotation R follows R' = [w] R with w = R I^-1 R^T L (fourth-order
Runge-Kutta, 20000 steps over 2 s). Prints L and the displacements of the
particles at t = 2 (the centre moving at (0.3, -0.2, 0.1)). Plain Python."""
import sys

x0 = [[0.0, 0.0, 0.0], [3.0, 0.2, 0.1], [0.5, 1.5, -0.3], [1.2, 0.4, 0.9], [2.1, 1.1, 0.6], [-0.4, 0.7, 0.2]]
v = [0.3, -0.2, 0.1]
w0 = [1.0, 2.0, 0.5]
if len(sys.argv) == 4:  # another initial spin
    w0 = [float(a) for a in sys.argv[1:]]


def mm(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mv(a, x):
    return [sum(a[i][k] * x[k] for k in range(3)) for i in range(3)]


def tr(a):
    return [[a[j][i] for j in range(3)] for i in range(3)]


def add(a, b, s):
    return [[a[i][j] + s * b[i][j] for j in range(3)] for i in range(3)]


def inv3(a):
    (p, q, r), (s, t, u), (x, y, z) = a
    det = p * (t * z - u * y) - q * (s * z - u * x) + r * (s * y - t * x)
    adj = [[t * z - u * y, r * y - q * z, q * u - r * t],
           [u * x - s * z, p * z - r * x, r * s - p * u],
           [s * y - t * x, q * x - p * y, p * t - q * s]]
    return [[adj[i][j] / det for j in range(3)] for i in range(3)]


c = [sum(p[k] for p in x0) / 6.0 for k in range(3)]
r0 = [[p[k] - c[k] for k in range(3)] for p in x0]
inertia = [[sum((sum(x * x for x in r) if i == j else 0.0) - r[i] * r[j] for r in r0) for j in range(3)] for i in range(3)]
L = mv(inertia, w0)
inv = inv3(inertia)


def skew(a):
    return [[0.0, -a[2], a[1]], [a[2], 0.0, -a[0]], [-a[1], a[0], 0.0]]


def rate(R):
    return mm(skew(mv(mm(mm(R, inv), tr(R)), L)), R)


def orthonormal(R):
    # Gram-Schmidt on the columns
    cols = [[R[i][j] for i in range(3)] for j in range(3)]
    out = []
    for col in cols:
        for o in out:
            d = sum(a * b for a, b in zip(col, o))
            col = [a - d * b for a, b in zip(col, o)]
        n = sum(a * a for a in col) ** 0.5
        out.append([a / n for a in col])
    return [[out[j][i] for j in range(3)] for i in range(3)]


R, T, n = [[1.0 if i == j else 0.0 for j in range(3)] for i in range(3)], 2.0, 20000
h = T / n
for _ in range(n):
    k1 = rate(R)
    k2 = rate(add(R, k1, 0.5 * h))
    k3 = rate(add(R, k2, 0.5 * h))
    k4 = rate(add(R, k3, h))
    R = orthonormal([[R[i][j] + h / 6.0 * (k1[i][j] + 2 * k2[i][j] + 2 * k3[i][j] + k4[i][j]) for j in range(3)]
                     for i in range(3)])
print("L =", " ".join("%.7f" % x for x in L))
for i, r in enumerate(r0):
    Rr = mv(R, r)
    print("particle %d: {%.6f, %.6f, %.6f}" % (i + 1, *[c[k] + v[k] * T + Rr[k] - x0[i][k] for k in range(3)]))
