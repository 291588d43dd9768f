# Reference eigenvalues and logarithmic strains of the principal-value kernel
# tests, by the cyclic Jacobi method (an iteration, independent of the
# closed-form solution under test). Tensors are (11, 22, 33, 12, 13, 23).
import math


def jacobi(s):
    a = [[s[0], s[3], s[4]], [s[3], s[1], s[5]], [s[4], s[5], s[2]]]
    v = [[1.0 if i == j else 0.0 for j in range(3)] for i in range(3)]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(3) for j in range(3) if i != j)
        if off < 1e-40:
            break
        for p in range(3):
            for q in range(p + 1, 3):
                if a[p][q] == 0.0:
                    continue
                th = (a[q][q] - a[p][p]) / (2 * a[p][q])
                t = math.copysign(1.0, th) / (abs(th) + math.sqrt(th * th + 1))
                c = 1 / math.sqrt(t * t + 1)
                sn = t * c
                for k in range(3):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = c * akp - sn * akq, sn * akp + c * akq
                for k in range(3):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = c * apk - sn * aqk, sn * apk + c * aqk
                for k in range(3):
                    vkp, vkq = v[k][p], v[k][q]
                    v[k][p], v[k][q] = c * vkp - sn * vkq, sn * vkp + c * vkq
    lam = [a[i][i] for i in range(3)]
    order = sorted(range(3), key=lambda i: -lam[i])
    return [lam[i] for i in order], [[v[k][i] for k in range(3)] for i in order]


def log_strain(s):
    # ln U = sum 1/2 ln(mu_k) v_k v_k^T with mu_k the eigenvalues of U^2
    lam, vec = jacobi(s)
    m = [[sum(0.5 * math.log(lam[k]) * vec[k][i] * vec[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return m[0][0], m[1][1], m[2][2], m[0][1], m[0][2], m[1][2]


symmetric = [
    (3.0, -1.0, 2.0, 0.5, -0.7, 1.2),
    (0.2, 0.1, -0.4, 1.5, 0.3, -0.8),
    (10.0, 9.5, 9.0, 0.01, -0.02, 0.03),
]
for s in symmetric:
    lam, _ = jacobi(s)
    print("eig", s, ["%.17g" % x for x in lam])

stretch = [
    (1.21, 0.95, 1.04, 0.08, -0.05, 0.11),
    (0.64, 1.44, 0.81, -0.2, 0.1, 0.05),
]
for s in stretch:
    print("log", s, ["%.17g" % x for x in log_strain(s)])
