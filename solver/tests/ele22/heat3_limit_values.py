#!/usr/bin/env python3
"""Reference values of heat3_test.cpp (CriticalStepIsTheLimitOfTheLumpedSystem).

The stable limit of an explicit heat step on one element is 2 / lambda_max
of C^-1 K, here per unit rho c / k: K the conduction matrix integrated with
the 2 x 2 x 2 Gauss rule (one point for a tetrahedron), C the capacities
lumped by the cube of the trilinear shape functions and scaled to the
volume (a quarter of the volume each for a tetrahedron); nodes a hexahedron
names twice are one node. Written from these definitions, with a plain
Jacobi eigenvalue iteration.
"""
import itertools
import math

NAT = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1), (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]


def eigenvalues(a):
    n = len(a)
    a = [row[:] for row in a]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(n) for j in range(n) if i != j)
        if off < 1e-30 * sum(a[i][i] ** 2 for i in range(n)):
            break
        for p in range(n):
            for q in range(p + 1, n):
                if abs(a[p][q]) < 1e-300:
                    continue
                th = (a[q][q] - a[p][p]) / (2 * a[p][q])
                t = (1 if th >= 0 else -1) / (abs(th) + math.sqrt(th * th + 1))
                c = 1 / math.sqrt(t * t + 1)
                s = t * c
                for k in range(n):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
                for k in range(n):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
    return sorted(a[i][i] for i in range(n))


def limit(K, C):
    n = len(C)
    A = [[K[i][j] / math.sqrt(C[i] * C[j]) for j in range(n)] for i in range(n)]
    return 2.0 / max(eigenvalues(A))


def inv3(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return det, [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
                 [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
                 [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def hexahedron(x, lnods=None):
    """x: node points by number; lnods: the eight numbers (1..8 by default)."""
    lnods = lnods or list(range(1, 9))
    ids = sorted(set(lnods))
    pos = {n: ids.index(n) for n in ids}
    m = len(ids)
    X = [x[n] for n in lnods]
    g = 1 / math.sqrt(3)
    K = [[0.0] * m for _ in range(m)]
    d = [0.0] * 8
    vol = 0.0
    for xi, et, ze in itertools.product((-g, g), repeat=3):
        N = [(1 + a * xi) * (1 + b * et) * (1 + c * ze) / 8 for a, b, c in NAT]
        dN = [[a * (1 + b * et) * (1 + c * ze) / 8, b * (1 + a * xi) * (1 + c * ze) / 8,
               c * (1 + a * xi) * (1 + b * et) / 8] for a, b, c in NAT]
        J = [[sum(X[q][i] * dN[q][j] for q in range(8)) for j in range(3)] for i in range(3)]
        det, Ji = inv3(J)
        B = [[sum(dN[q][j] * Ji[j][i] for j in range(3)) for i in range(3)] for q in range(8)]
        vol += det
        for a in range(8):
            d[a] += N[a] ** 3 * det
            for b in range(8):
                K[pos[lnods[a]]][pos[lnods[b]]] += det * sum(B[a][i] * B[b][i] for i in range(3))
    C = [0.0] * m
    for a in range(8):
        C[pos[lnods[a]]] += d[a] * vol / sum(d)
    return limit(K, C)


def tetrahedron(x):
    J = [[x[j + 1][i] - x[0][i] for j in range(3)] for i in range(3)]
    det, Ji = inv3(J)
    dN = [[-1, -1, -1], [1, 0, 0], [0, 1, 0], [0, 0, 1]]
    B = [[sum(dN[m][j] * Ji[j][i] for j in range(3)) for i in range(3)] for m in range(4)]
    V = det / 6
    K = [[V * sum(B[m][i] * B[n][i] for i in range(3)) for n in range(4)] for m in range(4)]
    return limit(K, [V / 4] * 4)


def cube_nodes(f):
    return {n + 1: f(*[(p + 1) / 2 for p in NAT[n]]) for n in range(8)}


if __name__ == "__main__":
    print("box 0.3 0.7 1.1: %.17g" % hexahedron(cube_nodes(lambda a, b, c: (0.3 * a, 0.7 * b, 1.1 * c))))
    for deg, side, depth in ((60, 0.5, 0.7), (45, 1.0, 1.0), (30, 0.5, 0.7)):
        cs, sn = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        x = cube_nodes(lambda p, q, z: (side * (p + q * cs), side * q * sn, depth * z))
        print("rhombi of %d degrees: %.17g (a^2 (1 - cos) / 2 = %.17g)" % (deg, hexahedron(x), side * side * (1 - cs) / 2))
    print("wedge: %.17g" % hexahedron(cube_nodes(lambda p, q, z: (p, q, z * (1 + p)))))
    prism = {1: (0, 0, 0), 2: (1, 0, 0), 3: (0, 1, 0), 4: (0, 0, 1), 5: (1, 0, 1), 6: (0, 1, 1)}
    print("prism with nodes named twice: %.17g" % hexahedron(prism, [1, 2, 3, 3, 4, 5, 6, 6]))
    a = 0.8
    reg = [(0, 0, 0), (a, 0, 0), (a / 2, a * math.sqrt(3) / 2, 0), (a / 2, a * math.sqrt(3) / 6, a * math.sqrt(2 / 3))]
    print("regular tetrahedron of edge 0.8: %.17g (a^2 / 4 = %.17g)" % (tetrahedron(reg), a * a / 4))
    print("irregular tetrahedron: %.17g" % tetrahedron([(0, 0, 0), (1, 0, 0), (0.2, 0.9, 0), (0.3, 0.1, 0.5)]))
