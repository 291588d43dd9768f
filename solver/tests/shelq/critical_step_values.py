#!/usr/bin/env python3
"""Stable limits of single SHELQ elements, for the critical step of codel6.

The element's own limit is 2/sqrt(lambda_max) of M^-1 K for one free flat
element in the X-Y plane with its nodal systems along the global axes,
written from the kinematics alone: bilinear membrane and bending at 2 x 2
Gauss points (bending strains theta2,x, -theta1,y, theta2,y - theta1,x),
the transverse shear assumed from the four side midpoints, gamma_side =
(w_b - w_a)/2 + (x_b - x_a).(dt_a + dt_b)/4 with dt = (theta2, -theta1, 0),
interpolated to the points and turned by the inverse Jacobian; resultant
stiffnesses h C, h^3/12 C and 5/6 G h; masses rho h sum_g N_a dA and the
rotational inertia max(h^2/12, L^2/8) times the mass (L the longest side).
The element bounds every mesh it belongs to (the largest element eigenvalue
bounds the assembled one). A Jacobi solver, no libraries.
"""
import math

E, NU, RHO = 210000.0, 0.3, 7.85e-9
C11 = E / (1 - NU * NU)
G = E / (2 * (1 + NU))
A_GP = 0.577350269189626
GP = [(-A_GP, -A_GP), (-A_GP, A_GP), (A_GP, -A_GP), (A_GP, A_GP)]
NAT = [(-1, -1), (1, -1), (1, 1), (-1, 1)]


def jacobi_max(a):
    n = len(a)
    a = [row[:] for row in a]
    for _ in range(200):
        off = sum(a[i][j] ** 2 for i in range(n) for j in range(n) if i != j)
        if off < 1e-28 * sum(a[i][i] ** 2 for i in range(n)):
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


def add(K, rows, D, w):
    # K += w rows^T D rows
    n = len(rows[0])
    for i in range(n):
        for j in range(n):
            s = 0.0
            for p in range(len(rows)):
                for q in range(len(rows)):
                    s += rows[p][i] * D[p][q] * rows[q][j]
            K[i][j] += w * s


def element(xy, h):
    nd = 20
    K = [[0.0] * nd for _ in range(nd)]
    Cm = [[C11, NU * C11, 0.0], [NU * C11, C11, 0.0], [0.0, 0.0, G]]
    Dm = [[h * c for c in r] for r in Cm]
    Db = [[h ** 3 / 12 * c for c in r] for r in Cm]
    ds = 5.0 / 6.0 * G * h
    # side shear rows: d gamma_side / d dof, sides 1->2, 2->3, 4->3, 1->4
    sides = [(0, 1), (1, 2), (3, 2), (0, 3)]
    srow = []
    for a, b in sides:
        r = [0.0] * nd
        dx, dy = xy[b][0] - xy[a][0], xy[b][1] - xy[a][1]
        r[5 * b + 2] += 0.5
        r[5 * a + 2] -= 0.5
        for n in (a, b):
            # d.(theta2, -theta1, 0)/4
            r[5 * n + 4] += dx / 4
            r[5 * n + 3] -= dy / 4
        srow.append(r)
    mass = [0.0] * 4
    for xi, eta in GP:
        dN = [(xa * (1 + eta * ya) / 4, ya * (1 + xi * xa) / 4) for xa, ya in NAT]
        N = [(1 + xi * xa) * (1 + eta * ya) / 4 for xa, ya in NAT]
        j11 = sum(dN[a][0] * xy[a][0] for a in range(4))
        j12 = sum(dN[a][0] * xy[a][1] for a in range(4))
        j21 = sum(dN[a][1] * xy[a][0] for a in range(4))
        j22 = sum(dN[a][1] * xy[a][1] for a in range(4))
        det = j11 * j22 - j12 * j21
        # inverse: d xi / d x etc.
        i11, i12, i21, i22 = j22 / det, -j12 / det, -j21 / det, j11 / det
        Nx = [i11 * dN[a][0] + i12 * dN[a][1] for a in range(4)]
        Ny = [i21 * dN[a][0] + i22 * dN[a][1] for a in range(4)]
        m = [[0.0] * nd for _ in range(3)]
        b = [[0.0] * nd for _ in range(3)]
        for a in range(4):
            m[0][5 * a] = Nx[a]
            m[1][5 * a + 1] = Ny[a]
            m[2][5 * a] = Ny[a]
            m[2][5 * a + 1] = Nx[a]
            b[0][5 * a + 4] = Nx[a]
            b[1][5 * a + 3] = -Ny[a]
            b[2][5 * a + 4] = Ny[a]
            b[2][5 * a + 3] = -Nx[a]
        add(K, m, Dm, det)
        add(K, b, Db, det)
        gxi = [((1 - eta) * srow[0][k] + (1 + eta) * srow[2][k]) / 2 for k in range(nd)]
        geta = [((1 + xi) * srow[1][k] + (1 - xi) * srow[3][k]) / 2 for k in range(nd)]
        g1 = [i11 * gxi[k] + i12 * geta[k] for k in range(nd)]
        g2 = [i21 * gxi[k] + i22 * geta[k] for k in range(nd)]
        add(K, [g1, g2], [[ds, 0.0], [0.0, ds]], det)
        for a in range(4):
            mass[a] += RHO * h * N[a] * det
    L = max(math.dist(xy[a], xy[(a + 1) % 4]) for a in range(4))
    inertia = h * h / 12 if L / h <= math.sqrt(2.0 / 3.0) else L * L / 8
    M = []
    for a in range(4):
        M += [mass[a]] * 3 + [inertia * mass[a]] * 2
    A = [[K[i][j] / math.sqrt(M[i] * M[j]) for j in range(nd)] for i in range(nd)]
    return 2 / math.sqrt(jacobi_max(A))


def lumped(xy):
    """The lumped masses per rho h: the shape functions over the 2 x 2 points."""
    g = 1 / math.sqrt(3.0)
    mass = [0.0] * 4
    for xi in (-g, g):
        for eta in (-g, g):
            N = [(1 - xi) * (1 - eta) / 4, (1 + xi) * (1 - eta) / 4, (1 + xi) * (1 + eta) / 4, (1 - xi) * (1 + eta) / 4]
            dxi = [-(1 - eta) / 4, (1 - eta) / 4, (1 + eta) / 4, -(1 + eta) / 4]
            deta = [-(1 - xi) / 4, -(1 + xi) / 4, (1 + xi) / 4, (1 - xi) / 4]
            j11 = sum(dxi[a] * xy[a][0] for a in range(4))
            j12 = sum(dxi[a] * xy[a][1] for a in range(4))
            j21 = sum(deta[a] * xy[a][0] for a in range(4))
            j22 = sum(deta[a] * xy[a][1] for a in range(4))
            det = j11 * j22 - j12 * j21
            for a in range(4):
                mass[a] += N[a] * det
    return mass


SHAPES = {
    "square 10": [(0, 0), (10, 0), (10, 10), (0, 10)],
    "rectangle 10 x 2": [(0, 0), (10, 0), (10, 2), (0, 2)],
    "parallelogram 45 deg": [(0, 0), (10, 0), (17.07, 7.07), (7.07, 7.07)],
    "trapezoid": [(0, 0), (10, 0), (7, 5), (3, 5)],
    "kite": [(0, 0), (6, -2), (10, 0), (6, 2)],
    "nearly a triangle": [(0, 0), (10, 0), (5.2, 8), (4.8, 8)],
}

if __name__ == "__main__":
    for name, xy in SHAPES.items():
        for h in (0.1, 0.5, 1.0, 2.0, 5.0, 8.0, 12.0, 20.0, 50.0):
            print(f"{name:22s} h={h:5.1f}  limit {element(xy, h):.9e}")
