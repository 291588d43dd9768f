#!/usr/bin/env python3
"""Reference values of prism_mass_step_test.cpp: the stable limit of one PRISM element.

The limit of the explicit central-difference step on one element is
2 / sqrt(lambda_max) of M^-1 K: K the small-strain stiffness of the six-node
prism integrated with its two Gauss points (at the centroid of the triangle,
zeta = -+1/sqrt(3), weight 0.5 det J each), M the lumped masses (the row sums
of the two-point consistent mass). With selective mass scaling of a lateral
edge i, i+3 the pair's inverse mass is alp diag(1/m_i, 1/m_j) +
(1 - alp) / (m_i + m_j) (a one-element fibre: the explicit update scales the
relative accelerations of a fibre's nodes by alp and keeps their mean).
Materials: isotropic (Young's modulus 1, density 1, Poisson's ratio nu),
full or with the element mean pressure of type 1 (mean dilatation), or an
orthotropic matrix. Written from these definitions, with a plain Jacobi
eigenvalue iteration; python3 prism_limit_values.py prints the figures.
"""
import math

G = 1 / math.sqrt(3)


def eigenvalues(a):
    n = len(a)
    a = [row[:] for row in a]
    for _ in range(200):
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


def inv3(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return det, [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
                 [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
                 [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def isotropic(nu, e=1.0):
    lam = e * nu / ((1 + nu) * (1 - 2 * nu))
    mu = e / (2 * (1 + nu))
    d = [[0.0] * 6 for _ in range(6)]
    for i in range(3):
        for j in range(3):
            d[i][j] = lam + (2 * mu if i == j else 0.0)
        d[3 + i][3 + i] = mu
    return d, lam, mu


def orthotropic(e1, e2, e3, n12, n13, n23, g12, g13, g23):
    """The stiffness of the engineering constants (xx, yy, zz, xy, xz, yz)."""
    s = [[0.0] * 6 for _ in range(6)]
    s[0][0], s[1][1], s[2][2] = 1 / e1, 1 / e2, 1 / e3
    s[0][1] = s[1][0] = -n12 / e1
    s[0][2] = s[2][0] = -n13 / e1
    s[1][2] = s[2][1] = -n23 / e2
    s[3][3], s[4][4], s[5][5] = 1 / g12, 1 / g13, 1 / g23
    m = [s[i][:] + [1.0 if i == j else 0.0 for j in range(6)] for i in range(6)]
    for c in range(6):
        p = max(range(c, 6), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        pv = m[c][c]
        m[c] = [v / pv for v in m[c]]
        for r in range(6):
            if r != c:
                f = m[r][c]
                m[r] = [a - f * b for a, b in zip(m[r], m[c])]
    return [row[6:] for row in m]


def points():
    out = []
    for z in (-G, G):
        xi = et = 1.0 / 3.0
        el = 1 - xi - et
        a, b = (1 - z) / 2, (1 + z) / 2
        n = [a * el, a * xi, a * et, b * el, b * xi, b * et]
        dn = [[-a, -a, -el / 2], [a, 0, -xi / 2], [0, a, -et / 2], [-b, -b, el / 2], [b, 0, xi / 2],
              [0, b, et / 2]]
        out.append((n, dn))
    return out


def limit(x, d, rho=1.0, meandil=None, sms=None):
    """x: the six nodes; d: the 6 x 6 matrix; meandil: (lam, mu) for the
    type-1 form (deviatoric points, one pressure); sms: (alp, [pairs 0..2])."""
    k = [[0.0] * 18 for _ in range(18)]
    mass = [0.0] * 6
    vol = 0.0
    bv = [0.0] * 18
    for n, dn in points():
        jac = [[sum(x[q][i] * dn[q][j] for q in range(6)) for j in range(3)] for i in range(3)]
        det, ji = inv3(jac)
        w = det * 0.5
        vol += w
        b = [[sum(dn[q][j] * ji[j][i] for j in range(3)) for i in range(3)] for q in range(6)]
        bm = [[0.0] * 18 for _ in range(6)]
        for q in range(6):
            bx, by, bz = b[q]
            bm[0][3 * q], bm[1][3 * q + 1], bm[2][3 * q + 2] = bx, by, bz
            bm[3][3 * q], bm[3][3 * q + 1] = by, bx
            bm[4][3 * q], bm[4][3 * q + 2] = bz, bx
            bm[5][3 * q + 1], bm[5][3 * q + 2] = bz, by
        dd = d
        if meandil:
            lam, mu = meandil
            dd = [[0.0] * 6 for _ in range(6)]
            for i in range(3):
                for j in range(3):
                    dd[i][j] = 2 * mu * ((1 if i == j else 0) - 1 / 3)
                dd[3 + i][3 + i] = mu
            for c in range(18):
                bv[c] += w * (bm[0][c] + bm[1][c] + bm[2][c])
        db = [[sum(dd[i][m] * bm[m][c] for m in range(6)) for c in range(18)] for i in range(6)]
        for r in range(18):
            for c in range(18):
                k[r][c] += w * sum(bm[m][r] * db[m][c] for m in range(6))
        for a in range(6):
            mass[a] += rho * n[a] * w
    if meandil:
        lam, mu = meandil
        kb = lam + 2 * mu / 3
        for r in range(18):
            for c in range(18):
                k[r][c] += kb * bv[r] * bv[c] / vol
    # R with R R^T the inverse mass, by nodes (the same for the three directions)
    r6 = [[0.0] * 6 for _ in range(6)]
    for a in range(6):
        r6[a][a] = 1 / math.sqrt(mass[a])
    if sms:
        alp, pairs = sms
        for p in pairs:
            i, j = p, p + 3
            c = (1 - alp) / (mass[i] + mass[j])
            p11, p12, p22 = alp / mass[i] + c, c, alp / mass[j] + c
            r6[i][i] = math.sqrt(p11)
            r6[j][i] = p12 / r6[i][i]
            r6[j][j] = math.sqrt(p22 - r6[j][i] ** 2)
            r6[i][j] = 0.0
    r = [[r6[a // 3][b // 3] if a % 3 == b % 3 else 0.0 for b in range(18)] for a in range(18)]
    kr = [[sum(k[i][m] * r[m][j] for m in range(18)) for j in range(18)] for i in range(18)]
    a = [[sum(r[m][i] * kr[m][j] for m in range(18)) for j in range(18)] for i in range(18)]
    return 2 / math.sqrt(eigenvalues(a)[-1])


def prism(tri, h, shift=(0.0, 0.0), top_scale=1.0):
    cx = sum(p[0] for p in tri) / 3
    cy = sum(p[1] for p in tri) / 3
    bottom = [(p[0], p[1], 0.0) for p in tri]
    top = [(cx + top_scale * (p[0] - cx) + shift[0], cy + top_scale * (p[1] - cy) + shift[1], h) for p in tri]
    return bottom + top


S3 = math.sqrt(3)
ELEMENTS = {
    # equilateral triangle of side 1, height 1
    "regular": prism([(0, 0), (1, 0), (0.5, S3 / 2)], 1.0),
    # a flat triangle (altitude 0.2, shortest edge 0.539), height 1
    "flat": prism([(0, 0), (1, 0), (0.5, 0.2)], 1.0),
    # the regular triangle, height 0.5, the top shifted by 0.6 along x
    "sheared": prism([(0, 0), (1, 0), (0.5, S3 / 2)], 0.5, shift=(0.6, 0.0)),
    # a general shape
    "skewed": [(0, 0, 0), (1.1, 0.1, 0.05), (0.3, 0.8, -0.1), (0.1, 0.05, 0.7), (0.9, 0.2, 0.9),
               (0.35, 0.9, 0.6)],
    # the regular triangle, height 0.1 (for selective mass scaling)
    "thin": prism([(0, 0), (1, 0), (0.5, S3 / 2)], 0.1),
}

FIBRE_X = orthotropic(20, 1, 1, 0.3, 0.3, 0.4, 0.5, 0.5, 0.35)


if __name__ == "__main__":
    for name in ("regular", "flat", "sheared", "skewed"):
        x = ELEMENTS[name]
        for nu in (0.0, 0.3, 0.49):
            d, lam, mu = isotropic(nu)
            print("%-8s nu %.2f: full %.12f  mean dilatation %.12f" % (name, nu, limit(x, d),
                                                                     limit(x, d, meandil=(lam, mu))))
        print("%-8s fibre along x: %.12f" % (name, limit(x, FIBRE_X)))
    d, lam, mu = isotropic(0.3)
    x = ELEMENTS["thin"]
    print("thin nu 0.30: plain %.12f, lateral edges scaled by alp 0.25: %.12f" %
          (limit(x, d), limit(x, d, sms=(0.25, [0, 1, 2]))))
