"""Stable time step of one free six-node SHELT triangle, worked out
independently of the solver: the linear stiffness of a flat element (plane
stress membrane at the three side midpoints, bending of the rotations,
transverse shear assumed from the eight covariant values at the side tying
points) with the lumped masses of the four sub-triangles, then
dt = 2 / sqrt(largest eigenvalue of M^-1/2 K M^-1/2), printed beside the
estimate f L / 2.5 (f = sqrt(rho / E), L the shortest vertex side).
Plain Python, no outside packages.
"""
import math


def shape7(s, t):
    l = 1 - s - t
    n = [l * (2 * l - 1), s * (2 * s - 1), t * (2 * t - 1), 4 * l * s, 4 * s * t, 4 * l * t]
    ds = [1 - 4 * l, 4 * s - 1, 0, 4 * (l - s), 4 * t, -4 * t]
    dt = [1 - 4 * l, 0, 4 * t - 1, -4 * s, 4 * s, 4 * (l - t)]
    return n, [ds, dt]


def largest_eig(a):
    # power iteration on a symmetric positive semi-definite matrix
    n = len(a)
    v = [1.0 + 0.37 * i - 0.05 * i * i for i in range(n)]
    lam = 0.0
    for _ in range(200000):
        w = [sum(a[i][k] * v[k] for k in range(n)) for i in range(n)]
        nw = math.sqrt(sum(x * x for x in w))
        v = [x / nw for x in w]
        if abs(nw - lam) <= 1e-12 * nw:
            break
        lam = nw
    return nw


def element(xy, t, E, nu, rho):
    G = E / (2 * (1 + nu))
    c = E * t / (1 - nu ** 2)
    Dm = [[c, c * nu, 0], [c * nu, c, 0], [0, 0, c * (1 - nu) / 2]]
    Db = [[x * t * t / 12 for x in r] for r in Dm]
    ks = 5 / 6 * G * t
    nd = 30  # u, v, w, th1, th2 a node; the director turns as (th2, -th1, 0)
    K = [[0.0] * nd for _ in range(nd)]
    a = (1 - 1 / math.sqrt(3)) / 2
    b = (1 + 1 / math.sqrt(3)) / 2
    tying = [(a, 0), (b, 0), (b, a), (a, b), (0, b), (0, a)]
    comps = [[0], [0], [0, 1], [0, 1], [1], [1]]
    bt = []  # covariant shear values: w,l + G_l . dt
    for (s, tt), cs in zip(tying, comps):
        n, d = shape7(s, tt)
        for l in cs:
            gl = [sum(xy[k][i] * d[l][k] for k in range(6)) for i in range(2)]
            r = [0.0] * nd
            for k in range(6):
                r[5 * k + 2] += d[l][k]
                r[5 * k + 3] += -gl[1] * n[k]
                r[5 * k + 4] += gl[0] * n[k]
            bt.append(r)
    c1, c2, c3 = 1.732050808, 1.366025404, 0.366025403
    for (s, tt) in [(0.5, 0), (0.5, 0.5), (0, 0.5)]:
        n, d = shape7(s, tt)
        J = [[sum(xy[k][i] * d[l][k] for k in range(6)) for l in range(2)] for i in range(2)]  # dx_i/dxi_l
        det = J[0][0] * J[1][1] - J[0][1] * J[1][0]
        Ji = [[J[1][1] / det, -J[0][1] / det], [-J[1][0] / det, J[0][0] / det]]  # dxi_l/dx_i as Ji[l][i]
        w = det / 6
        cart = [[sum(d[l][k] * Ji[l][i] for l in range(2)) for i in range(2)] for k in range(6)]
        bm = [[0.0] * nd for _ in range(3)]
        bb = [[0.0] * nd for _ in range(3)]
        for k in range(6):
            nx, ny = cart[k]
            bm[0][5 * k] = nx
            bm[1][5 * k + 1] = ny
            bm[2][5 * k] = ny
            bm[2][5 * k + 1] = nx
            bb[0][5 * k + 4] = nx
            bb[1][5 * k + 3] = -ny
            bb[2][5 * k + 3] = -nx
            bb[2][5 * k + 4] = ny
        A = [[c2 - c1 * s - c2 * tt, c1 * s + c3 * tt - c3, -c3 * tt, c3 * tt, c2 * tt, -c2 * tt, c2 * tt, -c3 * tt],
             [-c3 * s, c2 * s, -c2 * s, c2 * s, c3 * s, -c3 * s, c3 * s + c1 * tt - c3, c2 - c2 * s - c1 * tt]]
        cov = [[sum(A[l][m] * bt[m][j] for m in range(8)) for j in range(nd)] for l in range(2)]
        # Cartesian shear gamma_i = sum_l dxi_l/dx_i gamma_l
        bs = [[sum(Ji[l][i] * cov[l][j] for l in range(2)) for j in range(nd)] for i in range(2)]
        for p in range(nd):
            for q in range(nd):
                e = 0.0
                for i in range(3):
                    for j in range(3):
                        e += bm[i][p] * Dm[i][j] * bm[j][q] + bb[i][p] * Db[i][j] * bb[j][q]
                e += ks * (bs[0][p] * bs[0][q] + bs[1][p] * bs[1][q])
                K[p][q] += w * e
    mu = rho * t
    mn = [0.0] * 6
    for tri in [(0, 3, 5), (1, 4, 3), (2, 5, 4), (3, 4, 5)]:
        p0, p1, p2 = (xy[i] for i in tri)
        area = abs((p0[0] - p1[0]) * (p0[1] - p2[1]) - (p0[1] - p1[1]) * (p0[0] - p2[0])) / 2
        for i in tri:
            mn[i] += mu * area / 3
    sides = [math.dist(xy[i], xy[j]) for i, j in [(0, 1), (1, 2), (2, 0)]]
    L = max(sides) / 2
    r = t * t / 12 if math.sqrt(2 / 3) * t >= L else L * L / 8
    m = []
    for k in range(6):
        m += [mn[k]] * 3 + [mn[k] * r] * 2
    S = [[K[p][q] / math.sqrt(m[p] * m[q]) for q in range(nd)] for p in range(nd)]
    return 2 / math.sqrt(largest_eig(S)), math.sqrt(rho / E) * min(sides) / 2.5


def six(v):
    return v + [((v[i][0] + v[j][0]) / 2, (v[i][1] + v[j][1]) / 2) for i, j in [(0, 1), (1, 2), (2, 0)]]


if __name__ == "__main__":
    E, rho = 210000.0, 7.8e-9
    shapes = {"equilateral": [(0, 0), (1, 0), (0.5, math.sqrt(3) / 2)],
              "right": [(0, 0), (1, 0), (0, 1)],
              "flat 3:1": [(0, 0), (3, 0), (1.2, 1)],
              "obtuse": [(0, 0), (2, 0), (1.6, 0.4)],
              "needle": [(0, 0), (1, 0), (0.5, 0.15)]}
    for nu in (0.0, 0.3):
        for t in (0.01, 0.2, 1.0):
            for name, v in shapes.items():
                crit, est = element(six(v), t, E, nu, rho)
                print(f"nu {nu} t {t:5} {name:12} crit {crit:.4e} est {est:.4e} 0.9*est/crit {0.9 * est / crit:.3f}")
