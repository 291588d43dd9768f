"""Stable steps of single QUADL elements with their lumped masses, for the
critical-step tests: K of the 2 x 2 points at the nodes' positions (the
linearised element: 2 G dev e at each point and K (sum dvol tr e)^2 / V
under the mean dilatation of the elastic-plastic law in plane strain and
axisymmetry, lambda (tr e)^2 + 2 mu |e|^2 at each point otherwise; the
hoop strain N_a u_r / r of each point in axisymmetry, dvol = det J 2 pi r),
the masses sum rho dvol N_a, and 2 / sqrt of the largest eigenvalue of M^-1
K by Jacobi rotations (the SHELQ script's). Beside it the element's bound
of the step (the solver's delt17 without its margin 0.95), over random
shapes on the axis, near it and far from it, plane stress, plane strain and
axisymmetric, nu 0 to 0.499: the bound over the true step must never pass 1.
E = rho = 1."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shelq"))
from critical_step_values import jacobi_max  # noqa: E402  the largest eigenvalue by Jacobi rotations

P = 1 / math.sqrt(3)
POINTS = [(-P, -P), (-P, P), (P, -P), (P, P)]
CORNERS = [(-1, -1), (1, -1), (1, 1), (-1, 1)]


def lame(nu, plane_stress):
    lam, mu = nu / ((1 + nu) * (1 - 2 * nu)), 1 / (2 * (1 + nu))
    return (2 * lam * mu / (lam + 2 * mu) if plane_stress else lam), mu


def point(x, s, t):
    n = [0.25 * (1 + a * s) * (1 + b * t) for a, b in CORNERS]
    ds = [0.25 * a * (1 + b * t) for a, b in CORNERS]
    dt = [0.25 * b * (1 + a * s) for a, b in CORNERS]
    j11 = sum(x[a][0] * ds[a] for a in range(4))
    j12 = sum(x[a][0] * dt[a] for a in range(4))
    j21 = sum(x[a][1] * ds[a] for a in range(4))
    j22 = sum(x[a][1] * dt[a] for a in range(4))
    det = j11 * j22 - j12 * j21
    b = [((j22 * ds[a] - j21 * dt[a]) / det, (-j12 * ds[a] + j11 * dt[a]) / det) for a in range(4)]
    return n, b, det, sum(n[a] * x[a][0] for a in range(4))


def true_step(x, nu, mode, mean):
    """mode 'ps', 'pe' or 'ax'; mean: one pressure for the element."""
    lam, mu = lame(nu, mode == "ps")
    K = [[0.0] * 8 for _ in range(8)]
    m, g, V = [0.0] * 4, [0.0] * 8, 0.0
    for s, t in POINTS:
        n, b, det, r = point(x, s, t)
        dv = det * (2 * math.pi * r if mode == "ax" else 1.0)
        V += dv
        rows = [[0.0] * 8 for _ in range(4)]  # e_rr, e_zz, e_tt, gamma_rz
        for a in range(4):
            m[a] += dv * n[a]
            rows[0][2 * a] = b[a][0]
            rows[1][2 * a + 1] = b[a][1]
            if mode == "ax":
                rows[2][2 * a] = n[a] / r
            rows[3][2 * a], rows[3][2 * a + 1] = b[a][1], b[a][0]
        if mean:
            D = [[2 * mu * (i == j) - 2 * mu / 3 for j in range(3)] + [0] for i in range(3)] + [[0, 0, 0, mu]]
        else:
            D = [[lam + 2 * mu * (i == j) for j in range(3)] + [0] for i in range(3)] + [[0, 0, 0, mu]]
        for i in range(8):
            for j in range(8):
                K[i][j] += dv * sum(rows[p][i] * D[p][q] * rows[q][j] for p in range(4) for q in range(4))
        for i in range(8):
            g[i] += dv * (rows[0][i] + rows[1][i] + rows[2][i])
    if mean:
        for i in range(8):
            for j in range(8):
                K[i][j] += (lam + 2 * mu / 3) * g[i] * g[j] / V
    A = [[K[i][j] / math.sqrt(m[i // 2] * m[j // 2]) for j in range(8)] for i in range(8)]
    return 2 / math.sqrt(jacobi_max(A))


def lmax3(a):
    return jacobi_max([row[:] for row in a])


def along(A, t):
    # the bound of the largest eigenvalue of A (4 x 4) along the unit t
    s = 1.0 if t[0] >= 0 else -1.0
    v = [t[i] + (s if i == 0 else 0.0) for i in range(4)]
    vv = sum(c * c for c in v)
    P_ = [[(i == j) - 2 * v[i] * v[j] / vv for j in range(4)] for i in range(4)]
    B = [[sum(P_[i][k] * A[k][l] * P_[l][j] for k in range(4) for l in range(4)) for j in range(4)] for i in range(4)]
    p, q2 = B[0][0], sum(B[0][j] ** 2 for j in (1, 2, 3))
    c = lmax3([[B[i][j] for j in (1, 2, 3)] for i in (1, 2, 3)])
    return 0.5 * (p + c) + math.sqrt(0.25 * (p - c) ** 2 + q2)


def bound_step(x, nu, mode, mean):
    lam, mu = lame(nu, mode == "ps")
    lam = max(lam, 0.0)
    L = [[0.0] * 4 for _ in range(4)]
    H = [[0.0] * 4 for _ in range(4)]
    m, V, T = [0.0] * 4, 0.0, []
    for s, t in POINTS:
        n, b, det, r = point(x, s, t)
        dv = det * (2 * math.pi * r if mode == "ax" else 1.0)
        V += dv
        h = [n[a] / r if mode == "ax" else 0.0 for a in range(4)]
        tr = [0.0] * 8
        for a in range(4):
            m[a] += dv * n[a]
            tr[2 * a], tr[2 * a + 1] = b[a][0] + h[a], b[a][1]
            for c in range(4):
                L[a][c] += dv * (b[a][0] * b[c][0] + b[a][1] * b[c][1])
                H[a][c] += dv * h[a] * h[c]
        T.append((dv, tr))
    sq = [math.sqrt(c) for c in m]
    ar = [[(L[a][c] + H[a][c]) / (sq[a] * sq[c]) for c in range(4)] for a in range(4)]
    az = [[L[a][c] / (sq[a] * sq[c]) for c in range(4)] for a in range(4)]
    p1 = along(ar, [c / math.sqrt(sum(m)) for c in sq])
    T = [(dv, [tr[i] / sq[i // 2] for i in range(8)]) for dv, tr in T]
    gm = [sum(dv * tr[i] for dv, tr in T) for i in range(8)]
    g2 = sum(c * c for c in gm)
    g = [c / math.sqrt(g2) for c in gm]
    sg = [0.0] * 8
    for a in range(4):
        sg[2 * a] = 2 * mu * sum(ar[a][c] * g[2 * c] for c in range(4))
        sg[2 * a + 1] = 2 * mu * sum(az[a][c] * g[2 * c + 1] for c in range(4))
    top = 2 * mu * p1
    if not mean:
        fsum = 0.0
        for dv, tr in T:
            f = [tr[i] - gm[i] / V for i in range(8)]
            fg = sum(f[i] * g[i] for i in range(8))
            fsum += dv * sum(c * c for c in f)
            for i in range(8):
                sg[i] += lam * dv * f[i] * fg
        top += lam * fsum
    al = sum(sg[i] * g[i] for i in range(8))
    be2 = max(sum(c * c for c in sg) - al * al, 0.0)
    a = al + lam * g2 / V
    w2 = min(0.5 * (a + top) + math.sqrt(0.25 * (a - top) ** 2 + be2), top + lam * g2 / V)
    return 2 / math.sqrt(w2)


def random_shape(axisymmetric):
    while True:
        w, sh = 10 ** random.uniform(-1.3, 1.3), random.uniform(-1.5, 1.5)
        j = 0.25 * min(w, 1.0)
        x = [(px + random.uniform(-j, j), py + random.uniform(-j, j)) for px, py in [(0, 0), (w, 0), (w + sh, 1), (sh, 1)]]
        if all(point(x, s, t)[2] > 0 for s, t in POINTS + CORNERS):
            break
    if axisymmetric:
        r0 = random.choice([0.0, 0.0, random.uniform(0, 2), random.uniform(0, 100)]) * max(w, 1.0)
        lo = min(p[0] for p in x)
        x = [(p[0] - lo + r0, p[1]) for p in x]
    return x


# the shapes of the unit test (E = rho = 1, axisymmetric, one pressure)
TABLE = [
    ("square on the axis", [(0, 0), (1, 0), (1, 1), (0, 1)]),
    ("narrow on the axis", [(0, 0), (0.05, 0), (0.05, 1), (0, 1)]),
    ("slanted on the axis", [(0, 0), (0.25, 0), (1, 1), (0.9, 1)]),
    ("square near the axis", [(0.2, 0), (1.2, 0), (1.2, 1), (0.2, 1)]),
]

if __name__ == "__main__":
    for name, x in TABLE:
        print(name, " ".join("nu %g: %.6f (bound %.6f)" % (nu, true_step(x, nu, "ax", True), bound_step(x, nu, "ax", True))
                             for nu in (0.0, 0.3, 0.49)))
    random.seed(20261230)
    for mode in ("ax", "pe", "ps"):
        for mean in (True, False):
            lo, hi = 9.0, 0.0
            for _ in range(int(sys.argv[1]) if len(sys.argv) > 1 else 300):
                x = random_shape(mode == "ax")
                nu = random.choice([0.0, 0.3, 0.35, 0.45, 0.49, 0.499, random.uniform(0, 0.499)])
                r = bound_step(x, nu, mode, mean) / true_step(x, nu, mode, mean)
                lo, hi = min(lo, r), max(hi, r)
            print(mode, "one pressure" if mean else "pressure at the points", "bound / true step %.4f to 1 %+.1e" % (lo, hi - 1))
