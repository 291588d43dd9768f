#!/usr/bin/env python3
"""Reference values of orthotropic_tensor_test.cpp.

The three-dimensional stiffness of engineering orthotropic constants is the
inverse of their compliance (11, 22, 33 normal block; the shear moduli on
the diagonal of the shear block), with nu_ij/E_i = nu_ji/E_j. Written from
the definitions only, with a plain Gauss-Jordan inversion. The tensor form
D1111 ... D2323 of the same material is the stiffness itself, so the
printed entries serve as the tensor card and as the expected matrix.
"""
E1, E2, E3 = 200000.0, 100000.0, 50000.0
NU12, NU13, NU23 = 0.3, 0.2, 0.25
G12, G13, G23 = 40000.0, 30000.0, 20000.0


def invert(a):
    n = len(a)
    m = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(a)]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(m[i][k]))
        m[k], m[p] = m[p], m[k]
        piv = m[k][k]
        m[k] = [v / piv for v in m[k]]
        for i in range(n):
            if i != k:
                f = m[i][k]
                m[i] = [vi - f * vk for vi, vk in zip(m[i], m[k])]
    return [row[n:] for row in m]


# strain_i = sum_j S_ij sigma_j; S_12 = -nu12/E1 = -nu21/E2 and so on
S = [[1 / E1, -NU12 / E1, -NU13 / E1],
     [-NU12 / E1, 1 / E2, -NU23 / E2],
     [-NU13 / E1, -NU23 / E2, 1 / E3]]
C = invert(S)

if __name__ == "__main__":
    names = {"D1111": C[0][0], "D1122": C[0][1], "D2222": C[1][1], "D1212": G12, "D3333": C[2][2],
             "D1133": C[0][2], "D2233": C[1][2], "D1313": G13, "D2323": G23}
    print(" ".join("%s %.17g" % kv for kv in names.items()))
    print("E1 from the stiffness: %.17g" % (1 / invert(C)[0][0]))
