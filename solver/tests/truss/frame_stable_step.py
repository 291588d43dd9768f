"""Stable steps of TRUSS frames with their lumped masses, for the critical-
step tests: K the bars' E A / L n n^T blocks, every node the half masses
rho A L / 2 of its bars, and 2 / sqrt of the largest eigenvalue of M^-1 K by
Jacobi rotations (the SHELQ script's); beside it the bound of the solver's
deltc2, omega^2 <= max over the nodes of 2 lambda_max(sum_bars E A / L n
n^T) / m_node. Over random 2-D and 3-D frames (2 to 7 nodes, any bars
between them, areas and lengths over two decades) the bound over the true
step must never pass 1. E = rho = 1."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shelq"))
from critical_step_values import jacobi_max  # noqa: E402  the largest eigenvalue by Jacobi rotations


def bars_of(x, bars, areas):
    for (a, b), area in zip(bars, areas):
        d = [x[b][i] - x[a][i] for i in range(len(x[0]))]
        L = math.sqrt(sum(c * c for c in d))
        yield a, b, area / L, [c / L for c in d], area * L / 2


def true_step(x, bars, areas):
    nd, n = len(x[0]), len(x)
    K = [[0.0] * (nd * n) for _ in range(nd * n)]
    m = [0.0] * n
    for a, b, k, u, half in bars_of(x, bars, areas):
        m[a] += half
        m[b] += half
        for i in range(nd):
            for j in range(nd):
                v = k * u[i] * u[j]
                K[nd * a + i][nd * a + j] += v
                K[nd * b + i][nd * b + j] += v
                K[nd * a + i][nd * b + j] -= v
                K[nd * b + i][nd * a + j] -= v
    A = [[K[i][j] / math.sqrt(m[i // nd] * m[j // nd]) for j in range(nd * n)] for i in range(nd * n)]
    return 2 / math.sqrt(jacobi_max(A))


def bound_step(x, bars, areas):
    nd, n = len(x[0]), len(x)
    Kn = [[[0.0] * nd for _ in range(nd)] for _ in range(n)]
    m = [0.0] * n
    for a, b, k, u, half in bars_of(x, bars, areas):
        for p in (a, b):
            m[p] += half
            for i in range(nd):
                for j in range(nd):
                    Kn[p][i][j] += k * u[i] * u[j]
    return 2 / math.sqrt(max(2 * jacobi_max(Kn[p]) / m[p] for p in range(n) if m[p] > 0))


TETRAHEDRON = [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)]
SHAPES = [
    ("equilateral triangle of side 2", [(0, 0, 0), (2, 0, 0), (1, math.sqrt(3), 0)], [(0, 1), (1, 2), (2, 0)]),
    ("tetrahedron, a = h = 1", [(0, 0, 0), (1, 0, 0), (0.5, 0.8, 0), (0.4, 0.3, 1)], TETRAHEDRON),
    ("tetrahedron, a = 1, h = 0.1", [(0, 0, 0), (1, 0, 0), (0.5, 0.8, 0), (0.4, 0.3, 0.1)], TETRAHEDRON),
]

if __name__ == "__main__":
    for name, x, bars in SHAPES:
        areas = [1.0] * len(bars)
        print("%s: true %.9f, bound %.9f" % (name, true_step(x, bars, areas), bound_step(x, bars, areas)))
    random.seed(20261230)
    for nd in (2, 3):
        lo, hi = 9.0, 0.0
        for _ in range(int(sys.argv[1]) if len(sys.argv) > 1 else 1000):
            n = random.randint(2, 7)
            x = [tuple(random.uniform(0, 1) * (10 ** random.uniform(-1, 1) if i == 0 else 1) for i in range(nd))
                 for _ in range(n)]
            pairs = [(a, b) for a in range(n) for b in range(a + 1, n)]
            random.shuffle(pairs)
            bars = pairs[: random.randint(1, len(pairs))]
            used = sorted({p for ab in bars for p in ab})
            at = {p: i for i, p in enumerate(used)}
            x = [x[p] for p in used]
            bars = [(at[a], at[b]) for a, b in bars]
            if any(math.dist(x[a], x[b]) < 1e-3 for a, b in bars):
                continue
            areas = [10 ** random.uniform(-1, 1) for _ in bars]
            r = bound_step(x, bars, areas) / true_step(x, bars, areas)
            lo, hi = min(lo, r), max(hi, r)
        print("%d-D frames: bound / true step %.4f to 1 %+.1e" % (nd, lo, hi - 1))
