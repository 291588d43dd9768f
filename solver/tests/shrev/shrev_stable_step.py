"""Stable steps of single SHREV elements of plane strain (ntype 2) with
their lumped masses, for the critical-step test: the strain measures of
each point differentiated numerically (x'.x' / 2, -phi' t.x', n.x' with t =
(cos phi, sin phi), n = (-sin phi, cos phi)), K = sum_p w_p B^T D B, and
the largest eigenvalue of M^-1 K by Jacobi rotations (the SHELQ script's);
beside it the element bound of the estimate, the largest absolute row sum
of the points' matrix G M^-1 G^T (G = sqrt(w D) B). Section: E 1000, nu 0, rho 2, t 0.1,
LARGE (no stretch divisors)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shelq"))
from critical_step_values import jacobi_max  # noqa: E402  the largest eigenvalue by Jacobi rotations

E, NU, RHO, T = 1000.0, 0.0, 2.0, 0.1
DM, DB, DS = T * E / (1 - NU * NU), T ** 3 * E / (12 * (1 - NU * NU)), 5 * T * E / (12 * (1 + NU))


def rule(nnode, ngaus):
    if ngaus == 1:
        pts = [(0.0, 2.0)]
    else:
        g = 1 / math.sqrt(3.0)
        pts = [(-g, 1.0), (g, 1.0)]
    out = []
    for xi, w in pts:
        if nnode == 2:
            N, dN = [(1 - xi) / 2, (1 + xi) / 2], [-0.5, 0.5]
        else:
            N, dN = [xi * (xi - 1) / 2, 1 - xi * xi, xi * (xi + 1) / 2], [xi - 0.5, -2 * xi, xi + 0.5]
        out.append((N, dN, w))
    return out


def strains(x, phi, N, dN, jac):
    cd = [d / jac for d in dN]
    d1 = sum(c * p[0] for c, p in zip(cd, x))
    d2 = sum(c * p[1] for c, p in zip(cd, x))
    ph = sum(n * f for n, f in zip(N, phi))
    dph = sum(c * f for c, f in zip(cd, phi))
    t1, t2 = math.cos(ph), math.sin(ph)
    return [(d1 * d1 + d2 * d2) / 2, -dph * (t1 * d1 + t2 * d2), -t2 * d1 + t1 * d2]


def element(x, ngaus):
    nn = len(x)
    chord = math.atan2(x[-1][1] - x[0][1], x[-1][0] - x[0][0])
    phi = [chord] * nn
    L = math.dist(x[0], x[-1])
    pts = rule(nn, ngaus)
    jac = L / 2
    mass = [0.0] * nn
    for N, dN, w in pts:
        for n in range(nn):
            mass[n] += N[n] * w * jac
    inertia = T * T / 12 if jac / T < math.sqrt(1 / 6) else jac * jac / 2
    M = []
    for n in range(nn):
        M += [RHO * T * mass[n]] * 2 + [inertia * RHO * T * mass[n]]
    nd = 3 * nn
    K = [[0.0] * nd for _ in range(nd)]
    G = []
    h = 1e-7
    for N, dN, w in pts:
        B = [[0.0] * nd for _ in range(3)]
        for k in range(nd):
            n, c = divmod(k, 3)
            xp = [list(p) for p in x]
            xm = [list(p) for p in x]
            pp, pm = phi[:], phi[:]
            if c < 2:
                xp[n][c] += h
                xm[n][c] -= h
            else:
                pp[n] += h
                pm[n] -= h
            sp, sm = strains(xp, pp, N, dN, jac), strains(xm, pm, N, dN, jac)
            for i in range(3):
                B[i][k] = (sp[i] - sm[i]) / (2 * h)
        D = [DM, DB, DS]
        wj = w * jac
        for i in range(3):
            for a in range(nd):
                for b in range(nd):
                    K[a][b] += wj * D[i] * B[i][a] * B[i][b]
            G.append([math.sqrt(wj * D[i]) * v for v in B[i]])
    A = [[K[i][j] / math.sqrt(M[i] * M[j]) for j in range(nd)] for i in range(nd)]
    lam = jacobi_max(A)
    C = [[sum(gi[k] * gj[k] / M[k] for k in range(nd)) for gj in G] for gi in G]
    gersh = max(sum(abs(v) for v in row) for row in C)
    return 2 / math.sqrt(lam), 2 / math.sqrt(gersh)


if __name__ == "__main__":
    for name, x, ng in (("two nodes", [(0, 0), (6, 8)], 1), ("three nodes", [(0, 0), (3, 4), (6, 8)], 2)):
        lim, bound = element(x, ng)
        print(f"{name}: stable step {lim:.9f}, bound {bound:.9f}, 0.98 bound {0.98 * bound:.9f}")
