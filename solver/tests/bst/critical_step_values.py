#!/usr/bin/env python3
"""Reference values of the BST critical increment tests (critical_step_test.cpp).

On a flat sheet the in-plane and the out-of-plane motions part, and the
bending frequencies of a thin sheet lie far below the membrane ones, so the
largest eigenvalue of M^-1 K on the critical sub-mesh is that of the
constant-strain membrane triangles of the sub-mesh with the patch-lumped
masses (a vertex 3 A h rho/(9+n), a patch node a third of that). Written
from the formulas only: plain CST matrices, a Jacobi eigenvalue solver.
"""
import math

E, NU, RHO, H = 210000.0, 0.3, 7.85e-9, 0.5
Q11 = E / (1 - NU * NU)
Q = [[Q11, NU * Q11, 0.0], [NU * Q11, Q11, 0.0], [0.0, 0.0, E / (2 * (1 + NU))]]
NEXT = {1: 2, 2: 3, 3: 1}
PREV = {1: 3, 2: 1, 3: 2}


def grid(xs, ys):
    """Nodes of the grid lines xs, ys (row by row from 1), two triangles a cell."""
    nx = len(xs) - 1
    node = lambda i, j: 1 + i + (nx + 1) * j
    coord = {node(i, j): (x, y) for j, y in enumerate(ys) for i, x in enumerate(xs)}
    tris = []
    for j in range(len(ys) - 1):
        for i in range(nx):
            tris.append([node(i, j), node(i + 1, j), node(i + 1, j + 1)])
            tris.append([node(i, j), node(i + 1, j + 1), node(i, j + 1)])
    return coord, tris


def patches(tris):
    """lnods(1:6): vertices, then the patch node across side i (0 when free)."""
    out = []
    for t in tris:
        ln = list(t) + [0, 0, 0]
        for i in (1, 2, 3):
            a, b = t[NEXT[i] - 1], t[PREV[i] - 1]
            for u in tris:
                if u is not t and a in u and b in u:
                    ln[2 + i] = [n for n in u if n not in (a, b)][0]
        out.append(ln)
    return out


def ratings(c, t):
    x1, x2, x3 = (c[n] for n in t)
    s12 = (x2[0] - x1[0], x2[1] - x1[1])
    s23 = (x3[0] - x2[0], x3[1] - x2[1])
    L = math.sqrt(s12[0] ** 2 + s12[1] ** 2)
    cc = (s12[0] * s23[0] + s12[1] * s23[1]) / L
    h = math.sqrt(s23[0] ** 2 + s23[1] ** 2 - cc * cc)
    lh2 = (L * h) ** 2
    W = (L * L + L * cc + cc * cc + h * h) / lh2
    D = math.sqrt(L**4 + h**4 + cc**4 + 2 * L**3 * cc + 2 * L * cc**3 + 3 * L * L * cc * cc
                  + 2 * L * cc * h * h + 2 * cc * cc * h * h + (3 * NU * NU - 1) * L * L * h * h) / lh2
    f1, f2 = E / (RHO * (1 - NU * NU)), E / (RHO * (1 + NU))
    return [f1 * (W - D), f1 * (W + D), f2 * W]


def submesh(c, lnods):
    best, crit = [0.0] * 3, [0] * 3
    for k, ln in enumerate(lnods):
        for j, r in enumerate(ratings(c, ln[:3])):
            if r > best[j]:
                best[j], crit[j] = r, k
    core = []
    for k in crit:
        if k not in core:
            core.append(k)
    hot = {n for k in core for n in lnods[k] if n}
    return core + [k for k, ln in enumerate(lnods) if k not in core and any(n in hot for n in ln if n)]


def jacobi_max(a):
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
                cs = 1 / math.sqrt(t * t + 1)
                sn = t * cs
                for k in range(n):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = cs * akp - sn * akq, sn * akp + cs * akq
                for k in range(n):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = cs * apk - sn * aqk, sn * apk + cs * aqk
    return max(a[i][i] for i in range(n))


def critical_increment(c, tris, mscal=1.0):
    lnods = patches(tris)
    sub = submesh(c, lnods)
    nodes = sorted({n for k in sub for n in lnods[k] if n})
    pos = {n: i for i, n in enumerate(nodes)}
    m = [0.0] * len(nodes)
    K = [[0.0] * (2 * len(nodes)) for _ in range(2 * len(nodes))]
    for k in sub:
        ln = lnods[k]
        (x1, y1), (x2, y2), (x3, y3) = (c[n] for n in ln[:3])
        A = ((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 2
        npatch = sum(1 for n in ln[3:] if n)
        mv = 3 * A * H * RHO * mscal / (9 + npatch)
        for i, n in enumerate(ln):
            if n:
                m[pos[n]] += mv if i < 3 else mv / 3
        b = [y2 - y3, y3 - y1, y1 - y2]
        cc = [x3 - x2, x1 - x3, x2 - x1]
        B = [[0.0] * 6 for _ in range(3)]
        for i in range(3):
            B[0][2 * i] = b[i] / (2 * A)
            B[1][2 * i + 1] = cc[i] / (2 * A)
            B[2][2 * i] = cc[i] / (2 * A)
            B[2][2 * i + 1] = b[i] / (2 * A)
        dof = [2 * pos[n] + d for n in ln[:3] for d in (0, 1)]
        for r in range(6):
            for s in range(6):
                K[dof[r]][dof[s]] += A * H * sum(B[i][r] * Q[i][j] * B[j][s] for i in range(3) for j in range(3))
    n = len(K)
    S = [[K[i][j] / math.sqrt(m[i // 2] * m[j // 2]) for j in range(n)] for i in range(n)]
    lam = jacobi_max(S)
    return 2 / math.sqrt(lam), len(sub), len(nodes)


def whole_mesh_increment(c, tris):
    """2/sqrt(lambda) of the whole sheet: the CST membrane stiffness of every
    triangle assembled with the lumped masses of the run (a third of each
    triangle's mass A h rho on each of its vertices)."""
    nodes = sorted({n for t in tris for n in t})
    pos = {n: i for i, n in enumerate(nodes)}
    m = [0.0] * len(nodes)
    K = [[0.0] * (2 * len(nodes)) for _ in range(2 * len(nodes))]
    for t in tris:
        (x1, y1), (x2, y2), (x3, y3) = (c[n] for n in t)
        A = ((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 2
        for n in t:
            m[pos[n]] += A * H * RHO / 3
        b = [y2 - y3, y3 - y1, y1 - y2]
        cc = [x3 - x2, x1 - x3, x2 - x1]
        B = [[0.0] * 6 for _ in range(3)]
        for i in range(3):
            B[0][2 * i] = b[i] / (2 * A)
            B[1][2 * i + 1] = cc[i] / (2 * A)
            B[2][2 * i] = cc[i] / (2 * A)
            B[2][2 * i + 1] = b[i] / (2 * A)
        dof = [2 * pos[n] + d for n in t for d in (0, 1)]
        for r in range(6):
            for s in range(6):
                K[dof[r]][dof[s]] += A * H * sum(B[i][r] * Q[i][j] * B[j][s] for i in range(3) for j in range(3))
    n = len(K)
    S = [[K[i][j] / math.sqrt(m[i // 2] * m[j // 2]) for j in range(n)] for i in range(n)]
    return 2 / math.sqrt(jacobi_max(S))


def largest_rating(c, tris):
    return max(max(ratings(c, t)) for t in tris)


# The sheets of the fallback test: regular, graded, and one with a sliver
# column of cells 0.05 wide (triangles of aspect 20).
FALLBACK_SHEETS = {
    "regular": ([0.0, 1.0, 2.0, 3.0, 4.0], [0.0, 1.0, 2.0, 3.0]),
    "graded": ([0.0, 1.0, 2.0, 2.75, 3.75, 4.75], [0.0, 1.0, 2.0, 3.0]),
    "sliver": ([0.0, 1.0, 2.0, 2.05, 3.0, 4.0], [0.0, 1.0, 2.0]),
}

if __name__ == "__main__":
    for name, (xs, ys) in FALLBACK_SHEETS.items():
        c, t = grid(xs, ys)
        r = largest_rating(c, t)
        print("%-8s whole-sheet dt = %.10e  fallback 2/sqrt(3 rmax) = %.10e  2/sqrt(rmax) = %.10e"
              % (name, whole_mesh_increment(c, t), 2 / math.sqrt(3 * r), 2 / math.sqrt(r)))

    one = {1: (0.0, 0.0), 2: (2.0, 0.0), 3: (0.5, 1.5)}
    r = critical_increment(one, [[1, 2, 3]])
    print("one element:          dt = %.10e  (elements, nodes) %s" % (r[0], r[1:]))
    c, t = grid([0.0, 1.0, 2.0, 2.75, 3.75, 4.75], [0.0, 1.0, 2.0, 3.0])
    r = critical_increment(c, t)
    print("graded 5x3 grid:      dt = %.10e  (elements, nodes) %s" % (r[0], r[1:]))
    c, t = grid([0.0, 1.0, 2.0, 3.0, 4.0], [0.0, 1.0, 2.0, 3.0])
    r = critical_increment(c, t)
    print("regular 4x3 grid:     dt = %.10e  (elements, nodes) %s" % (r[0], r[1:]))
