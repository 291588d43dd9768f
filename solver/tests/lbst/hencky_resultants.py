# Expected second Piola-Kirchhoff resultants of the LBST result records for
# a metric with known principal stretches l1, l2 along the angle th: the
# Hencky resultant tensor taken into the principal axes, scaled (the normal
# terms by the squared stretches, the shear term by
# (l1^2 - l2^2) / (2 ln(l1/l2))) and taken back.
import math

l1, l2, th = 1.1, 0.95, math.radians(25.0)
c, s = math.cos(th), math.sin(th)
e1, e2 = (c, s), (-s, c)
C11 = l1**2 * c * c + l2**2 * s * s
C22 = l1**2 * s * s + l2**2 * c * c
C12 = (l1**2 - l2**2) * c * s


def quad(a, t, b):
    return a[0] * (t[0][0] * b[0] + t[0][1] * b[1]) + a[1] * (t[1][0] * b[0] + t[1][1] * b[1])


def pk2(f):
    t = [[f[0], f[2]], [f[2], f[1]]]
    p11 = quad(e1, t, e1) * l1**2
    p22 = quad(e2, t, e2) * l2**2
    p12 = quad(e1, t, e2) * (l1**2 - l2**2) / (2 * math.log(l1 / l2))
    out = [[0.0, 0.0], [0.0, 0.0]]
    for i in range(2):
        for j in range(2):
            out[i][j] = p11 * e1[i] * e1[j] + p22 * e2[i] * e2[j] + p12 * (e1[i] * e2[j] + e2[i] * e1[j])
    return out[0][0], out[1][1], out[0][1]


print("metric %.17g %.17g %.17g" % (C11, C22, C12))
print("forces %.17g %.17g %.17g" % pk2((100.0, 40.0, 30.0)))
print("moments %.17g %.17g %.17g" % pk2((-5.0, 2.0, 1.5)))
