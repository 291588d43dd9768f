#!/usr/bin/env python3
"""Highest frequencies of single isotropic hexahedra against the two-
constant critical-step estimate (solid/wave_bound.h) of SOLAG, TSOLAG,
SOLID and SSOLAG.

The element, linearised at rest, with its row-sum lumped masses (the
helpers of orthotropic_step_values.py): fully integrated (2 x 2 x 2
points), and in the mean-pressure form (the deviatoric strains at the
2 x 2 x 2 points, the volume strain the element's mean), which stores
never more. The estimate: omega^2 = 8 (lambda s1 + 2 mu g) / rho from the
centre gradients (s1 = trace G, g its largest eigenvalue), over the
margin 0.95 squared, with or without the distortion growth 1 + 1.5 d^2 +
5 d^4. Prints the figures of the unit tests and the ratio of the true
stable step to the estimate over the stability test's parallelepipeds
(1 / 0.95 and above) and over random distorted shapes, binned by
distortion: without the growth down to 0.51 (near collapse) and 0.72 at
a distortion of 0.6, with it never below 1.05. No libraries.
"""
import math, random, sys
from orthotropic_step_values import (jacobi_eigs, grads, Brows, box, rot, randrot, distortion, centreG, G2, NAT)

MARGIN = 0.95
GAUSS = [(a * G2, b * G2, c * G2) for a in (-1, 1) for b in (-1, 1) for c in (-1, 1)]


def true_omega2(x, lam, mu, rho, mean_pressure):
    K = [[0.0] * 24 for _ in range(24)]
    M = [0.0] * 8
    vol = 0.0
    bv = [0.0] * 24  # integral of the volume strain's row
    for (xi, et, ze) in GAUSS:
        N, b, det = grads(x, xi, et, ze)
        B = Brows(b)
        tr = [B[0][j] + B[1][j] + B[2][j] for j in range(24)]
        if mean_pressure:
            # deviatoric energy 2 mu |dev e|^2 at the point, the volume strain's mean later
            for i in range(24):
                for j in range(24):
                    s = sum(B[k][i] * B[k][j] for k in range(3)) * 2 * mu - 2 * mu / 3 * tr[i] * tr[j]
                    s += sum(B[k][i] * B[k][j] for k in range(3, 6)) * mu
                    K[i][j] += det * s
            for j in range(24): bv[j] += det * tr[j]
            vol += det
        else:
            for i in range(24):
                for j in range(24):
                    s = lam * tr[i] * tr[j] + 2 * mu * sum(B[k][i] * B[k][j] for k in range(3))
                    s += mu * sum(B[k][i] * B[k][j] for k in range(3, 6))
                    K[i][j] += det * s
        for n in range(8): M[n] += rho * N[n] * det
    if mean_pressure:
        kb = lam + 2 * mu / 3
        for i in range(24):
            for j in range(24): K[i][j] += kb * bv[i] * bv[j] / vol
    A = [[K[i][j] / math.sqrt(M[i // 3] * M[j // 3]) for j in range(24)] for i in range(24)]
    return jacobi_eigs(A)[-1]


def lame(e, nu):
    return e * nu / ((1 + nu) * (1 - 2 * nu)), e / (2 * (1 + nu))


def centre_omega2(x, lam, mu, rho):
    G = centreG(x)
    s1 = G[0][0] + G[1][1] + G[2][2]
    g = jacobi_eigs(G)[-1]
    return 8 * (max(lam, 0.0) * s1 + 2 * mu * g) / rho


def growth(x):
    d2 = distortion(x) ** 2
    return 1 + 1.5 * d2 + 5 * d2 * d2


def ratios(x, nu, mean_pressure):
    """true step / estimate without and with the growth"""
    lam, mu = lame(1.0, nu)
    t = 2 / math.sqrt(true_omega2(x, lam, mu, 1.0, mean_pressure))
    e = MARGIN * 2 / math.sqrt(centre_omega2(x, lam, mu, 1.0))
    return t / e, t / (e / math.sqrt(growth(x)))


def jitter(rng, base, j):
    while True:
        x = [[p[i] + rng.uniform(-j, j) for i in range(3)] for p in base]
        dets = [grads(x, *p)[2] for p in GAUSS]
        if min(dets) > 0 and grads(x, 0, 0, 0)[2] > 0: return x, min(dets) / max(dets)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 600
    # the unit tests' shapes (E = 1, rho = 1): the unit cube with its corner
    # 7 moved by 0.3 along x, and the cube tending to a tetrahedron of the
    # stability test (its bottom face narrowed to half its width along y,
    # its top face to a tenth along x)
    corner = box(1, 1, 1); corner[6][0] += 0.3
    wedge = [[0.45 + 0.1 * (p[0] + 1) / 2, (p[1] + 1) / 2, 1.0] if p[2] > 0 else
             [(p[0] + 1) / 2, 0.25 + 0.5 * (p[1] + 1) / 2, 0.0] for p in NAT]
    for name, x in (("corner 7 moved", corner), ("tending to a tetrahedron", wedge)):
        print("%s: distortion^2 %.9f, growth %.9f" % (name, distortion(x) ** 2, growth(x)))
        for nu in (0.0, 0.3, 0.49):
            lam, mu = lame(1.0, nu)
            e = MARGIN * 2 / math.sqrt(centre_omega2(x, lam, mu, 1.0))
            print("  nu %.2f: estimate %.7f (without the growth %.7f); true step %.7f fully integrated, "
                  "%.7f mean pressure" % (nu, e / math.sqrt(growth(x)), e,
                                          2 / math.sqrt(true_omega2(x, lam, mu, 1.0, False)),
                                          2 / math.sqrt(true_omega2(x, lam, mu, 1.0, True))))
    rng = random.Random(20261231)
    for mp in (False, True):
        form = "mean pressure" if mp else "full integration"
        lo, hi = 9.0, 0.0
        for nu in (0.0, 0.3, 0.49):
            for x in (box(1, 1, 1), box(1, 1, 0.05), box(1, 1, 1, 1.0), box(1, 0.2, 1)):
                r = ratios(rot(x, randrot(rng)), nu, mp)[0]
                lo, hi = min(lo, r), max(hi, r)
        print("%s, parallelepipeds: true step / estimate %.4f to %.4f" % (form, lo, hi))
        bins = {}
        worst = (9.0, None)
        for trial in range(n):
            kind = trial % 5
            base, j = [(box(1, 1, 1), 0.3), (box(1, 1, 1), 0.45), (box(2, 2, 0.2), 0.06),
                       (box(1, 1, 1, rng.uniform(-1, 1), rng.uniform(-1, 1)), 0.2),
                       (box(rng.uniform(0.2, 2), rng.uniform(0.2, 2), rng.uniform(0.05, 2)), 0.1)][kind]
            x, jr = jitter(rng, base, j)
            x = rot(x, randrot(rng))
            nu = rng.choice((0.0, 0.3, 0.45, 0.49, rng.uniform(0, 0.499)))
            r0, r1 = ratios(x, nu, mp)
            b = min(int(distortion(x) / 0.1), 9)
            v = bins.get(b, [9.0, 0.0, 9.0, 0.0, 0, 9.0])
            bins[b] = [min(v[0], r0), max(v[1], r0), min(v[2], r1), max(v[3], r1), v[4] + 1, min(v[5], jr)]
            if r1 < worst[0]: worst = (r1, (distortion(x), jr, nu))
        for b in sorted(bins):
            v = bins[b]
            print("  distortion %.1f-%.1f: %4d shapes (smallest / largest Jacobian from %.3f), true step / estimate "
                  "without the growth %.4f to %.4f, with it %.4f to %.4f" % (b / 10, (b + 1) / 10, v[4], v[5], v[0],
                                                                             v[1], v[2], v[3]))
        if worst[1]:
            print("  lowest with the growth %.4f at distortion %.3f, Jacobian ratio %.3f, nu %.3f" % (worst[0], *worst[1]))


if __name__ == "__main__":
    main()
