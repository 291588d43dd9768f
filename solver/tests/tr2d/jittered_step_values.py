#!/usr/bin/env python3
"""Highest frequencies of small TR2D meshes against the critical step of
tri2d::delt, plane strain and axisymmetric.

The element, linearised at rest: each triangle's strain is the mean of the
strains of the quadrilaterals it makes with its neighbours (the patch
derivatives of cdac, written out again here from their definition: the
side mid-point gradients of each quadrilateral, a mirror node on a free
side, the radius-weighted mean and the hoop weights in axisymmetry); its
energy V e^T D e, V the area (times 2 pi r in axisymmetry). Lumped masses:
a third of rho V at each vertex, in axisymmetry (2 r_i + r_j + r_k) / (4
(r_1 + r_2 + r_3)). The set's corner-diagonal swap is applied as the set
input does. The true highest eigenvalue of the assembled system by the
cyclic Jacobi method; the estimate: per element the bound (lambda s1 + 2 mu
g) / rho of the patch strain with each outer node at a third of the
element's mass and each vertex at its share of its node's mass (the
patches meeting at a node share the masses they bring in proportion to
their demands, share times squared gradient and hoop weight). Prints the
figure of the unit test and the ratio of the true stable step to the
estimate: for the regular meshes of the stability test, for its jittered
mesh and for random jittered meshes (never below 1). No libraries.
"""
import math, os, random, sys

# the cyclic Jacobi eigen-solver of the hexahedra's script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "solag"))
from orthotropic_step_values import jacobi_eigs  # noqa: E402

# d/dxi, d/deta of the six patch nodes' functions on the quadrilateral of
# side k at the side's mid-point; the end vertices of side k
ND = [[[-0.5, 0.5, -0.5, 0.5, 0, 0], [-0.5, -0.5, 0.5, 0.5, 0, 0]],
      [[-0.5, 0.5, 0.5, 0, -0.5, 0], [-1, 0, 1, 0, 0, 0]],
      [[-1, 1, 0, 0, 0, 0], [-0.5, 0.5, 0.5, 0, 0, -0.5]]]
END1, END2 = [2, 0, 1], [1, 2, 0]


def jacobi_top(a):
    return jacobi_eigs(a)[-1]


def mt19937(seed):
    # std::mt19937(seed) of the C++ tests
    mt = [0] * 624; mt[0] = seed
    for i in range(1, 624): mt[i] = (1812433253 * (mt[i - 1] ^ (mt[i - 1] >> 30)) + i) & 0xffffffff
    r = random.Random(); r.setstate((3, tuple(mt) + (624,), None)); return r


def grid(n, dy=1.0, shear=0.0):
    x = [[i * 1.0 + shear * j * dy, j * dy] for j in range(n + 1) for i in range(n + 1)]
    tris = []
    for j in range(n):
        for i in range(n):
            c = [j * (n + 1) + i, j * (n + 1) + i + 1, (j + 1) * (n + 1) + i + 1, (j + 1) * (n + 1) + i]
            tris += [[c[0], c[1], c[2]], [c[0], c[2], c[3]]]
    return x, tris


def test_jittered():
    # the stability test's mesh: 4 x 4 unit squares, each node moved by up
    # to 0.3 along each axis (the left side's along it alone)
    x, tris = grid(4); gen = mt19937(7)
    for p in x:
        for i in range(0 if p[0] > 0 else 1, 2): p[i] += (gen.getrandbits(32) / 4294967295.0 * 2 - 1) * 0.3
    return x, tris


def random_jittered(rng):
    n = rng.choice([2, 3, 4]); jit = rng.choice([0.1, 0.2, 0.3, 0.35]); dy = rng.choice([1.0, 1.0, 0.3])
    x, _ = grid(n, dy, rng.choice([0.0, 0.0, 0.5]))
    for p in x:
        p[0] += rng.uniform(-jit, jit); p[1] += rng.uniform(-jit, jit) * dy
    tris = []
    for j in range(n):
        for i in range(n):
            c = [j * (n + 1) + i, j * (n + 1) + i + 1, (j + 1) * (n + 1) + i + 1, (j + 1) * (n + 1) + i]
            tris += [[c[0], c[1], c[2]], [c[0], c[2], c[3]]] if rng.random() < 0.5 else \
                    [[c[0], c[1], c[3]], [c[1], c[2], c[3]]]
    return x, tris


def graded(widths, heights):
    # columns of the given widths and rows of the given heights: small cells
    # beside large ones
    xs = [0.0]
    for w in widths: xs.append(xs[-1] + w)
    ys = [0.0]
    for h in heights: ys.append(ys[-1] + h)
    n = len(xs)
    x = [[xv, yv] for yv in ys for xv in xs]
    tris = []
    for j in range(len(heights)):
        for i in range(len(widths)):
            c = [j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i]
            tris += [[c[0], c[1], c[2]], [c[0], c[2], c[3]]]
    return x, tris


def neighbours(tris):
    out = []
    for t in tris:
        o = [None] * 3
        for k in range(3):
            a, b = t[END1[k]], t[END2[k]]
            for u in tris:
                if u is not t and a in u and b in u: o[k] = [v for v in u if v != a and v != b][0]
        out.append(o)
    return out


def swap_corners(tris):
    # an element of one neighbour whose neighbour has three takes the other
    # diagonal of their quadrilateral
    tris = [t[:] for t in tris]
    for ie in range(len(tris)):
        nb = neighbours(tris); o = nb[ie]
        if sum(v is not None for v in o) != 1: continue
        k = [i for i in range(3) if o[i] is not None][0]
        e = tris[ie]; p, a, b = e[k], e[(k + 1) % 3], e[(k + 2) % 3]
        jf = [g for g in range(len(tris)) if g != ie and a in tris[g] and b in tris[g]][0]
        if sum(v is not None for v in nb[jf]) != 3: continue
        tris[ie] = [p, a, o[k]]; tris[jf] = [b, p, o[k]]
    return tris


def patch(x, t, o, axi):
    # cd[0][n], cd[1][n]: the patch gradients of the six nodes; cd[2][n]
    # their hoop weights; v the element's volume
    X = [x[v][:] for v in t] + [None] * 3
    for k in range(3):
        X[3 + k] = x[o[k]][:] if o[k] is not None else [X[END1[k]][i] + X[END2[k]][i] - X[k][i] for i in range(2)]
    area = ((X[2][0] - X[1][0]) * (X[0][1] - X[2][1]) - (X[2][1] - X[1][1]) * (X[0][0] - X[2][0])) / 2
    rs = X[0][0] + X[1][0] + X[2][0]
    cd = [[0.0] * 6 for _ in range(3)]
    nsd = sum(v is not None for v in o)
    if axi:
        for n in range(3): cd[2][n] = 0.5 / rs
    wsum = 0.0
    for k in range(3):
        rr = [sum(ND[k][0][n] * X[n][i] for n in range(6)) for i in range(2)]
        ee = [sum(ND[k][1][n] * X[n][i] for n in range(6)) for i in range(2)]
        a, b, c, d = rr[0], rr[1], ee[0], ee[1]; det = a * d - c * b
        node = [0, 1, 2, 3 + k]
        cl = [[(d * ND[k][0][node[m]] - b * ND[k][1][node[m]]) / det,
               (-c * ND[k][0][node[m]] + a * ND[k][1][node[m]]) / det] for m in range(4)]
        if o[k] is None:
            for j in range(2):
                cl[k][j] -= cl[3][j]; cl[END1[k]][j] += cl[3][j]; cl[END2[k]][j] += cl[3][j]; cl[3][j] = 0.0
        rk = (X[END1[k]][0] + X[END2[k]][0]) / 2
        wk = rk if axi else 1.0
        for j in range(2):
            for m in range(3): cd[j][m] += wk * cl[m][j]
            cd[j][3 + k] += wk * cl[3][j]
        wsum += wk
        if axi and o[k] is not None:
            h = 3.0 / nsd / 6.0 / (2 * rk + X[3 + k][0])
            cd[2][END1[k]] += h; cd[2][END2[k]] += h; cd[2][3 + k] = h
    for j in range(2):
        for m in range(6): cd[j][m] /= wsum
    return cd, area * (rs / 3 * 2 * math.pi if axi else 1.0)


def fractions(x, t, axi):
    rs = sum(x[v][0] for v in t)
    return [(2 * x[t[i]][0] + x[t[(i + 1) % 3]][0] + x[t[(i + 2) % 3]][0]) / (4 * rs) if axi else 1 / 3
            for i in range(3)]


def lame(e, nu): return e * nu / ((1 + nu) * (1 - 2 * nu)), e / (2 * (1 + nu))


def true_step(x, tris, nbr, e, nu, rho, axi):
    nn = len(x); K = [[0.0] * (2 * nn) for _ in range(2 * nn)]; M = [0.0] * nn
    l, m = lame(e, nu)
    D = [[l + 2 * m, l, 0, l], [l, l + 2 * m, 0, l], [0, 0, m, 0], [l, l, 0, l + 2 * m]]
    for t, o in zip(tris, nbr):
        cd, v = patch(x, t, o, axi); nodes = t + o
        B = [[0.0] * 12 for _ in range(4)]
        for q in range(6):
            if nodes[q] is None: continue
            B[0][2 * q] = cd[0][q]; B[1][2 * q + 1] = cd[1][q]; B[2][2 * q] = cd[1][q]; B[2][2 * q + 1] = cd[0][q]
            B[3][2 * q] = cd[2][q]
        for a in range(12):
            if nodes[a // 2] is None: continue
            for b in range(12):
                if nodes[b // 2] is None: continue
                K[2 * nodes[a // 2] + a % 2][2 * nodes[b // 2] + b % 2] += v * sum(
                    B[i][a] * D[i][j] * B[j][b] for i in range(4) for j in range(4))
        for i, f in enumerate(fractions(x, t, axi)): M[t[i]] += rho * v * f
    S = [[K[i][j] / math.sqrt(M[i // 2] * M[j // 2]) for j in range(2 * nn)] for i in range(2 * nn)]
    return 2 / math.sqrt(jacobi_top(S))


def bound2(cd, o, f, l, m, rho):
    s1 = g00 = g01 = g11 = hoop = 0.0
    for n in range(6):
        if n >= 3 and o[n - 3] is None: continue
        b0, b1, h, w = cd[0][n], cd[1][n], cd[2][n], 1 / f[n]
        s1 += ((b0 + h) ** 2 + b1 * b1) * w; g00 += b0 * b0 * w; g01 += b0 * b1 * w; g11 += b1 * b1 * w; hoop += h * h * w
    g = 0.5 * (g00 + g11) + math.sqrt(0.25 * (g00 - g11) ** 2 + g01 ** 2) + hoop
    return 4 * rho / (max(l, 0) * s1 + 2 * m * g)


def estimate(x, tris, nbr, e, nu, rho, axi, shared=True):
    l, m = lame(e, nu)
    brought, demand, data = {}, {}, []
    for t, o in zip(tris, nbr):
        cd, v = patch(x, t, o, axi); f0 = fractions(x, t, axi)
        g = [f0[i] * (cd[0][i] ** 2 + cd[1][i] ** 2 + cd[2][i] ** 2) for i in range(3)]
        for i in range(3):
            brought[t[i]] = brought.get(t[i], 0.0) + v * f0[i]; demand[t[i]] = demand.get(t[i], 0.0) + v * g[i]
        data.append((t, o, cd, f0, g))
    best = 1e300
    for t, o, cd, f0, g in data:
        f = [brought[t[i]] * g[i] / demand[t[i]] if shared else f0[i] for i in range(3)] + [1 / 3] * 3
        best = min(best, bound2(cd, o, f, l, m, rho))
    return math.sqrt(best)


def main():
    e, rho = 210000.0, 7.85e-9
    # the unit test: 2 x 2 unit squares, the middle node at (1.3, 0.8), no swap
    x, tris = grid(2); x[4] = [1.3, 0.8]; nbr = neighbours(tris)
    print("unit test mesh: own shares %.15g, node shares %.15g, true %.15g" % (
        estimate(x, tris, nbr, 1.0, 0.3, 1.0, False, False), estimate(x, tris, nbr, 1.0, 0.3, 1.0, False),
        true_step(x, tris, nbr, 1.0, 0.3, 1.0, False)))
    meshes = [("squares", grid(2)), ("thin strip", grid(2, 0.05)), ("sheared strip", grid(2, 1.0, 1.0)),
              ("short side", grid(2, 0.2)), ("4 x 4 squares", grid(4)), ("jittered (the test's)", test_jittered())]
    rng = random.Random(20261230)
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 16
    meshes += [("graded columns", graded([1, 0.1, 1], [1, 1])), ("graded rows", graded([1, 1, 1], [1, 0.2, 1])),
               ("one small cell", graded([1, 0.2, 1], [1, 0.2, 1]))]
    meshes += [("random %d" % k, random_jittered(rng)) for k in range(n)]
    worst = 9.0
    for name, (x0, tris0) in meshes:
        tris = swap_corners(tris0); nbr = neighbours(tris)
        for axi in (False, True):
            # axisymmetric meshes a fifth of a cell off the axis, random ones also 2.2 off it
            r0 = (0.2 + (rng.choice([0.0, 2.0]) if name.startswith("random") else 0.0)) if axi else 0.0
            x = [[p[0] + r0, p[1]] for p in x0]
            if any(patch(x, t, [None] * 3, False)[1] <= 0 for t in tris): continue
            line = []
            for nu in (0.0, 0.3, 0.49, 0.499):
                tdt = true_step(x, tris, nbr, e, nu, rho, axi)
                r0 = tdt / estimate(x, tris, nbr, e, nu, rho, axi, False); r = tdt / estimate(x, tris, nbr, e, nu, rho, axi)
                worst = min(worst, r)
                line.append("%.3f -> %.3f" % (r0, r))
            print("%-22s %-12s true step / estimate (nu 0, 0.3, 0.49, 0.499; own shares -> node shares): %s" % (
                name, "axisymmetric" if axi else "plane strain", ", ".join(line)))
    print("smallest true step / estimate:", "%.4f" % worst)


if __name__ == "__main__":
    main()
