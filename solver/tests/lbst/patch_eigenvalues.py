"""The stiffest modes of LBST patches, for the critical increment of the
LBST and TLBST sets (rf_time_step::patch_bound), worked out apart from the
solver on flat sheets in the x-y plane, linearised:

  membrane: the constant-strain triangle on (u, v), its masses a third of
    rho t A at each vertex;
  bending:  the curvature of an element from the gradients of w in the
    triangles across its sides (the element's own on a free side),
      k = (sum_j dNj/dx gx_j, sum_j dNj/dy gy_j, sum_j dNj/dy gx_j + dNj/dx gy_j),
    moments (t^3/12) Q k, the masses at the vertices.

It prints
  1. the largest eigenvalue of one triangle (random shapes and Poisson
     ratios) over the closed form (r + s) c of the step estimate: 3;
  2. the largest bending eigenvalue of regular meshes (right, stretched,
     skewed and equilateral triangles) in their plane-wave modes, over
     c t^2 / h^4 (h the smallest height of the triangles): 4/3, up to 1.69
     for equilateral triangles with nu = 0;
  3. with "mesh", the largest eigenvalues of finite 8 x 8 sheets with free
     edges (power iteration; slow), which stay below those bounds.
Pure Python (python3 patch_eigenvalues.py [mesh])."""
import cmath
import math
import random
import sys

E, RHO = 210000.0, 7.85e-9


def qmat(nu):
    f = E / (1 - nu * nu)
    return [[f, f * nu, 0], [f * nu, f, 0], [0, 0, E / (2 * (1 + nu))]]


def grads(p):
    (x1, y1), (x2, y2), (x3, y3) = p
    a2 = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)
    return [(y2 - y3) / a2, (y3 - y1) / a2, (y1 - y2) / a2], [(x3 - x2) / a2, (x1 - x3) / a2, (x2 - x1) / a2], a2 / 2


def closed_form(p, nu):
    (x1, y1), (x2, y2), (x3, y3) = p
    u, v = (x2 - x1, y2 - y1), (x3 - x2, y3 - y2)
    a = math.hypot(*u)
    b = (u[0] * v[0] + u[1] * v[1]) / a
    h = math.sqrt(v[0] ** 2 + v[1] ** 2 - b * b)
    ah2 = (a * h) ** 2
    r = (h * h + b * b + a * b + a * a) / ah2
    s = math.sqrt(max(0.0, 2 * a ** 3 * b - a * a * h * h + a ** 4 + h ** 4 + b ** 4 + 3 * nu * nu * a * a * h * h
                      + 2 * a * b * h * h + 3 * a * a * b * b + 2 * a * b ** 3 + 2 * b * b * h * h)) / ah2
    return (r + s) * E / RHO / (1 - nu * nu)


def smallest_height(p):
    dx, dy, _ = grads(p)
    return min(1 / math.hypot(dx[i], dy[i]) for i in range(3))


def lmax(k, m, iters=20000):
    n = len(k)
    s = [1 / math.sqrt(x) for x in m]
    rnd = random.Random(3)
    v = [rnd.uniform(-1, 1) for _ in range(n)]
    lam = 0.0
    for it in range(iters):
        w = [s[i] * sum(k[i][j] * s[j] * v[j] for j in range(n)) for i in range(n)]
        new = sum(v[i] * w[i] for i in range(n)) / sum(x * x for x in v)
        nw = math.sqrt(sum(x * x for x in w))
        v = [x / nw for x in w]
        if it > 50 and abs(new - lam) < 1e-11 * abs(new):
            break
        lam = new
    return new


def membrane(p, q, t=1.0):
    dx, dy, area = grads(p)
    b = [[0.0] * 6 for _ in range(3)]
    for i in range(3):
        b[0][2 * i], b[1][2 * i + 1], b[2][2 * i], b[2][2 * i + 1] = dx[i], dy[i], dy[i], dx[i]
    return [[sum(b[a][i] * q[a][c] * b[c][j] for a in range(3) for c in range(3)) * area * t for j in range(6)]
            for i in range(6)], area


def single_triangles():
    rnd = random.Random(1)
    lo, hi = 1e9, 0.0
    for _ in range(40):
        p = [(0.0, 0.0), (1.0, 0.0), (rnd.uniform(-1, 2), rnd.uniform(0.2, 2))]
        nu = rnd.uniform(0, 0.49)
        k, area = membrane(p, qmat(nu))
        ratio = lmax(k, [RHO * area / 3] * 6) / closed_form(p, nu)
        lo, hi = min(lo, ratio), max(hi, ratio)
    print('1. one triangle: largest eigenvalue / closed form in [%.12f, %.12f]' % (lo, hi))


def grid(nx, ny, length, aspect=1.0, skew=0.0, pattern='right'):
    lab = lambda i, j: j * (nx + 1) + i
    nodes = {}
    for j in range(ny + 1):
        for i in range(nx + 1):
            shift = 0.5 * length * j if pattern == 'equi' else skew * length * j
            height = math.sqrt(3) / 2 if pattern == 'equi' else aspect
            nodes[lab(i, j)] = (length * i + shift, length * height * j)
    els = []
    for j in range(ny):
        for i in range(nx):
            a, b, c, d = lab(i, j), lab(i + 1, j), lab(i + 1, j + 1), lab(i, j + 1)
            els += [(a, b, d), (b, c, d)] if pattern == 'equi' else [(a, b, c), (a, c, d)]
    return nodes, els


def bending_columns(nodes, els, e):
    """Node -> the three curvature coefficients of element e (no free-edge
    projection: interior elements)."""
    sides = {}
    for f, el in enumerate(els):
        for j in range(3):
            sides.setdefault(frozenset((el[(j + 1) % 3], el[(j + 2) % 3])), []).append(f)
    el = els[e]
    dx, dy, area = grads([nodes[n] for n in el])
    cols = {}
    for j in range(3):
        other = [f for f in sides[frozenset((el[(j + 1) % 3], el[(j + 2) % 3]))] if f != e]
        f = other[0] if other else e
        gx, gy, _ = grads([nodes[n] for n in els[f]])
        for m in range(3):
            c = cols.setdefault(els[f][m], [0.0, 0.0, 0.0])
            c[0] += dx[j] * gx[m]
            c[1] += dy[j] * gy[m]
            c[2] += dy[j] * gx[m] + dx[j] * gy[m]
    return cols, area


def plane_waves(aspect, skew, pattern, nu, n=32):
    length, t = 2.5, 1.0
    nodes, els = grid(6, 6, length, aspect, skew, pattern)
    q = qmat(nu)
    cell = [2 * (3 * 6 + 3), 2 * (3 * 6 + 3) + 1]  # the two triangles of an inner cell
    parts = []
    for e in cell:
        cols, area = bending_columns(nodes, els, e)
        parts.append((area, {nodes[k]: v for k, v in cols.items()}))
    mass = sum(a for a, _ in parts) * RHO * t  # one node a cell
    h = min(smallest_height([nodes[k] for k in els[e]]) for e in cell)
    a1 = (length, 0.0)
    a2 = nodes[els[cell[1]][2]][0] - nodes[els[cell[0]][0]][0], nodes[els[cell[1]][2]][1] - nodes[els[cell[0]][0]][1]
    det = a1[0] * a2[1] - a1[1] * a2[0]
    b1 = (2 * math.pi * a2[1] / det, -2 * math.pi * a2[0] / det)
    b2 = (-2 * math.pi * a1[1] / det, 2 * math.pi * a1[0] / det)
    def quotient(u, v):
        kx, ky = u * b1[0] + v * b2[0], u * b1[1] + v * b2[1]
        energy = 0.0
        for area, cols in parts:
            kap = [sum(w[c] * cmath.exp(1j * (kx * x + ky * y)) for (x, y), w in cols.items()) for c in range(3)]
            energy += area * t ** 3 / 12 * sum((kap[a].conjugate() * q[a][c] * kap[c]).real
                                               for a in range(3) for c in range(3))
        return energy / mass
    # a grid over the zone, then a local search from its best point
    best, u, v = max((quotient(i / n - 0.5, j / n - 0.5), i / n - 0.5, j / n - 0.5) for i in range(n) for j in range(n))
    step = 0.5 / n
    while step > 1e-6:
        moves = [(quotient(u + du, v + dv), u + du, v + dv) for du, dv in ((step, 0), (-step, 0), (0, step), (0, -step))]
        top = max(moves)
        if top[0] > best:
            best, u, v = top
        else:
            step /= 2
    return best / (E / RHO / (1 - nu * nu) * t * t / h ** 4)


def regular_meshes():
    print('2. regular meshes, plane waves: largest bending eigenvalue / (c t^2 / h^4)')
    for aspect, skew, pattern in [(1, 0, 'right'), (0.5, 0, 'right'), (0.25, 0, 'right'), (1, 0.3, 'right'),
                                  (1, -0.3, 'right'), (1, 0.5, 'right'), (0.7, 0.4, 'right'), (1, 1.0, 'right'),
                                  (1, -0.5, 'right'), (2, -0.5, 'right'), (1, 0, 'equi')]:
        print('   %-5s aspect %.2f skew %+.1f: nu 0 %.4f, nu 0.3 %.4f' % (
            pattern, aspect, skew, plane_waves(aspect, skew, pattern, 0.0), plane_waves(aspect, skew, pattern, 0.3)),
            flush=True)


def finite_sheets():
    print('3. 8 x 8 sheets of legs 2.5, free edges, one corner held')
    for pattern in ('right', 'equi'):
        for nu in (0.0, 0.3):
            nodes, els = grid(8, 8, 2.5, pattern=pattern)
            q = qmat(nu)
            idx = {n: k for k, n in enumerate(sorted(n for n in nodes if n != 0))}
            nw = len(idx)
            km = [[0.0] * (2 * nw) for _ in range(2 * nw)]
            mass = [0.0] * nw
            for el in els:
                k, area = membrane([nodes[n] for n in el], q)
                for a in range(6):
                    for b in range(6):
                        na, nb = el[a // 2], el[b // 2]
                        if na in idx and nb in idx:
                            km[2 * idx[na] + a % 2][2 * idx[nb] + b % 2] += k[a][b]
                for n in el:
                    if n in idx:
                        mass[idx[n]] += RHO * area / 3
            est = max(closed_form([nodes[n] for n in el], nu) for el in els)
            lam = lmax(km, [m for m in mass for _ in (0, 1)], 3000)
            print('   %-5s nu %.1f: membrane eigenvalue / largest closed form %.3f' % (pattern, nu, lam / est),
                  flush=True)


if __name__ == '__main__':
    single_triangles()
    regular_meshes()
    if 'mesh' in sys.argv[1:]:
        finite_sheets()
