#!/usr/bin/env python3
"""Reference values of heat_residual_test.cpp (TheThermalIncrementIsTheStabilityLimitOfTheElement).

The stable thermal increment of one TLBST triangle is 2 / lambda_max of its
lumped heat system C^-1 K, with 1, 2 or 3 temperature values a node. K is
the conduction part of the heat residual written out value by value (each
column the residual of a unit value): the mean, linear and quadratic modes
through the thickness, in-plane conduction over the current area and
thickness, through-thickness conduction (d_i + sum d) / (3 h^2) and
4 (c_i + sum c) / (9 h^2); C the capacities h0 A1 rho c tmscal / 3 a vertex
(reference area and section thickness), split 1/2, 1/2 or 2/3, 1/6, 1/6
among the values. Written from these definitions, with a plain Jacobi
eigenvalue iteration; the printed values are used in the test.
"""
import math

L, T, RHO, CAP, K, TMSCAL = 0.5, 0.1, 7.8e-9, 4.6e8, 50.0, 2.0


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


def conduction(x, h, k, ndoft, values):
    """The conduction residual of the vertex values values[i][j]."""
    s = [x[2][i] - x[1][i] for i in range(3)]
    u = [x[0][i] - x[2][i] for i in range(3)]
    l = math.sqrt(sum(v * v for v in s))
    p = sum(s[i] * u[i] for i in range(3)) / l
    eta = math.sqrt(sum(v * v for v in u) - p * p)
    a2 = l * eta
    g = [l / a2, p / a2, (-l - p) / a2]
    q = [0, eta / a2, -eta / a2]
    kk = [[g[i] * g[j] + q[i] * q[j] for j in range(3)] for i in range(3)]
    m, d, c = [0.0] * 3, [0.0] * 3, [0.0] * 3
    for i, t in enumerate(values):
        if ndoft == 1:
            m[i] = t[0]
        elif ndoft == 2:
            m[i], d[i] = (t[0] + t[1]) / 2, (t[1] - t[0]) / 2
        else:
            m[i], d[i], c[i] = t[0], (t[2] - t[1]) / 2, (t[1] + t[2]) / 2 - t[0]
    vol = 0.5 * a2 * k * h
    out = []
    for i in range(3):
        km = sum(kk[i][j] * m[j] for j in range(3))
        kd = sum(kk[i][j] * d[j] for j in range(3))
        kc = sum(kk[i][j] * c[j] for j in range(3))
        rm, rd, rc = km, 0.0, 0.0
        if ndoft >= 2:
            rd = kd / 3 + (d[i] + sum(d)) / (3 * h * h)
        if ndoft == 3:
            rm += kc / 3
            rc = km / 3 + kc / 5 + 4 * (c[i] + sum(c)) / (9 * h * h)
        rm, rd, rc = rm * vol, rd * vol, rc * vol
        out.append([rm] if ndoft == 1 else [(rm - rd) / 2, (rm + rd) / 2] if ndoft == 2
                   else [rm - rc, (rc - rd) / 2, (rd + rc) / 2])
    return out


def increment(x, area1, lb, ndoft):
    h, n = T * lb, 3 * ndoft
    Km = [[0.0] * n for _ in range(n)]
    for col in range(n):
        values = [[0.0] * ndoft for _ in range(3)]
        values[col // ndoft][col % ndoft] = 1.0
        r = conduction(x, h, K, ndoft, values)
        for i in range(3):
            for j in range(ndoft):
                Km[i * ndoft + j][col] = r[i][j]
    ce = T * area1 * RHO * CAP * TMSCAL / 3
    share = {1: [ce], 2: [ce / 2, ce / 2], 3: [2 * ce / 3, ce / 6, ce / 6]}[ndoft]
    C = [share[j] for i in range(3) for j in range(ndoft)]
    A = [[Km[i][j] / math.sqrt(C[i] * C[j]) for j in range(n)] for i in range(n)]
    return 2.0 / max(eigenvalues(A))


if __name__ == "__main__":
    f = RHO * TMSCAL * CAP / K
    flat = [(0, 0, 0), (L, 0, 0), (0, L, 0)]
    for nd, closed in ((1, 2 * f * L * L / 9), (2, f * T * T / 2), (3, f * T * T / 12)):
        print("%d values: %.17g (closed form %.17g)" % (nd, increment(flat, L * L / 2, 1.0, nd), closed))
    stretched = [(0, 0, 0), (L, 0, 0), (0, 0.6, 0)]
    for nd in (1, 2, 3):
        print("%d values, stretched: %.17g" % (nd, increment(stretched, L * L / 2, 0.9, nd)))
