#!/usr/bin/env python3
"""Reference values of solid_stress_test.cpp and solid_ogden_test.cpp.

Written from the definitions: the von Mises radial return with linear
hardening in its textbook form (multiplier f/(2G + 2H/3)), the plane-stress
return as the root of its consistency condition (bisection), the Ogden
principal stresses and their tensors R diag(tau) R^T, the closed-form
multipliers of the overstress law, and a replay of the plane-stress secant
iteration to count its updates. The short constants 1.224744871 and
0.8164965 of the 2-D routines are part of their definition and used here.
"""
import math

R23 = math.sqrt(2.0 / 3.0)


def mises_return(s, n_shear, e, nu, y0, h, r32=None):
    """Radial return: s the trial deviator (normals then shears), returns
    (stress, plastic strain increment, equivalent stress)."""
    g = e / (2 * (1 + nu))
    norm = math.sqrt(sum(v * v for v in s[: len(s) - n_shear]) + 2 * sum(v * v for v in s[len(s) - n_shear:]))
    if r32 is None:
        f = norm - R23 * y0
        dl = f / (2 * g + 2 * h / 3)
        de = R23 * dl
    else:  # the 2-D form with its short constant
        f = norm - y0 / r32
        c = h / (3 * g) + 1
        dl = f / (2 * g * c)
        de = dl / r32
    t = 1 - 2 * g * dl / norm
    return [t * v for v in s], de, t * norm


def header(t):
    print("\n# " + t)


# ---- type 3 ----
header("3-D example: E 1, nu 0, UNIAX 1, HARDS 0, trial norm 2")
k = 2 / math.sqrt(6)
s = [2 * k, -k, -k, 0, 0, 0]
st, de, nrm = mises_return(s, 3, 1.0, 0.0, 1.0, 0.0)
print("f", 2 - R23, "t", st[0] / s[0], "depstl", de, "sigeq", math.sqrt(1.5) * nrm)

header("3-D linear hardening: E 210000 nu 0.3 Y 250 H 1000, trial (300,-100,-200,80,-40,20)")
s = [300.0, -100.0, -200.0, 80.0, -40.0, 20.0]
st, de, nrm = mises_return(s, 3, 210000.0, 0.3, 250.0, 1000.0)
print("stress", st, "depstl", de, "sigeq", math.sqrt(1.5) * nrm, "preys", 250 + 1000 * de)

header("2-D plane strain linear hardening (corre3 form), trial (300,-100,80,-200)")
s2 = [300.0, -100.0, -200.0, 80.0]  # normals (11, 22, 33), shear 12
st, de, nrm = mises_return(s2, 1, 210000.0, 0.3, 250.0, 1000.0, r32=1.224744871)
print("stress(11,22,33,12)", st, "depstl", de, "sigeq", 1.224744871 * nrm)

header("Submodel 4, 3-D, segment 2 (200 + 500 (e - 0.1)) at epstl 0.25, trial deviator norm 400")
g = 210000.0 / 2.6
k = 400 / math.sqrt(6)
s = [2 * k, -k, -k, 0, 0, 0]
y0 = 200 + 500 * 0.15
st, de, nrm = mises_return(s, 3, 210000.0, 0.3, y0, 500.0)
print("yield0", y0, "stress11", st[0], "epstl", 0.25 + de, "preys", 200 + 500 * (0.25 + de - 0.1))

header("Submodel 3, CONSN 0: linear CONS0 250 + EFREF 1000 e from epstl 0.02, same trials")
s = [300.0, -100.0, -200.0, 80.0, -40.0, 20.0]
st, de, nrm = mises_return(s, 3, 210000.0, 0.3, 250.0 + 1000 * 0.02, 1000.0)
print("3-D stress", st, "epstl", 0.02 + de, "preys", 250 + 1000 * (0.02 + de))
st, de, nrm = mises_return(s2, 1, 210000.0, 0.3, 250.0 + 1000 * 0.02, 1000.0)
print("2-D stress(11,22,33,12)", st, "epstl", 0.02 + de)


# plane stress: trial (s11, s22, s12) of E, nu; linear law from e0
def ps_state(s11, s22, s12, e, nu, lam):
    g = e / (2 * (1 + nu))
    p = 1 + e * lam / (3 * (1 - nu))
    q = 1 + 2 * g * lam
    t11 = (s11 * (1 / p + 1 / q) + s22 * (1 / p - 1 / q)) / 2
    t22 = (s11 * (1 / p - 1 / q) + s22 * (1 / p + 1 / q)) / 2
    t12 = s12 / q
    return t11, t22, t12


def ps_j2(t11, t22, t12):
    return (t11 + t22) ** 2 / 12 + (t11 - t22) ** 2 / 4 + t12 ** 2


def ps_exact(s11, s22, s12, e, nu, y0, h, e0):
    """The plane-stress return as the root of J2(L) = Y(e(L))^2/3 (bisection)."""
    def fl(lam):
        t = ps_state(s11, s22, s12, e, nu, lam)
        ep = e0 + 2 / 3 * lam * math.sqrt(t[0] ** 2 - t[0] * t[1] + t[1] ** 2 + 3 * t[2] ** 2)
        return ps_j2(*t) - (h * ep + y0) ** 2 / 3, t, ep
    lo, hi = 0.0, 1.0 / e
    while fl(hi)[0] > 0:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if fl(mid)[0] > 0:
            lo = mid
        else:
            hi = mid
    return fl(lo)


def ps_secant_updates(s11, s22, s12, e, nu, y0, h, e0):
    """Updates of the secant iteration until its relative change meets 1e-4."""
    def f(lam):
        t = ps_state(s11, s22, s12, e, nu, lam)
        ep = e0 + 2 / 3 * lam * math.sqrt(t[0] ** 2 - t[0] * t[1] + t[1] ** 2 + 3 * t[2] ** 2)
        return ps_j2(*t) - (h * ep + y0) ** 2 / 3
    lp, fp = 0.0, ps_j2(s11, s22, s12) - (h * e0 + y0) ** 2 / 3
    lam = 0.4 * (1 - nu) / e
    n = 0
    while True:
        fc = f(lam)
        ln = lam - (lam - lp) * fc / (fc - fp)
        n += 1
        if abs((lam - ln) / ln) <= 1e-4:
            return n
        lp, fp, lam = lam, fc, ln


header("Plane stress, E 210000 nu 0.3 Y 250 H 1000, trial (400, 100, 50)")
r = ps_exact(400.0, 100.0, 50.0, 210000.0, 0.3, 250.0, 1000.0, 0.0)
print("stress", r[1], "epstl", r[2], "updates", ps_secant_updates(400.0, 100.0, 50.0, 210000.0, 0.3, 250.0, 1000.0, 0.0))
header("Plane stress perfectly plastic at 250, trial (400, 100, 50), e0 0.3")
r = ps_exact(400.0, 100.0, 50.0, 210000.0, 0.3, 250.0, 0.0, 0.3)
print("stress", r[1], "epstl", r[2])

header("Submodel 5: 2-D example (E 1, nu 0, Y 1, H 0, trial norm 2) with the 2-D constants")
k = 2 / math.sqrt(6)
s2 = [2 * k, -k, -k, 0.0]
st, de, nrm = mises_return(s2, 1, 1.0, 0.0, 1.0, 0.0, r32=1.224744871)
print("t", st[0] / s2[0], "depstl", de, "sigeq", 1.224744871 * nrm)
header("Submodel 5 overstress, eta 0.5, dtime 0.1, epstl 0, vefac 0, trial norm 2")
ftrl = 2 - R23
gr = ftrl / (1 + 0.5 * R23 / 0.1)  # RSEXP 1: rate sqrt(2/3) g/dtime
gs = ftrl / (1 + 0.5 * R23)        # HDEXP 1: strain sqrt(2/3) g
for name, gg in (("rate", gr), ("strain", gs)):
    b = 1 - gg / 2
    print(name, "g", gg, "B", b, "epstl", gg / 1.224744871, "sigeq", b * 1.224744871 * 2)

header("visco20: ms 10, m2 2, ap 1, yi 1")
ftrl = 10 - R23
m2a = 2 / 3 + 2
print("gmax", 3 * ftrl / (2 + 6), "eta 1", (ftrl - 1) / m2a, "eta 20", (ftrl - 20) / m2a)
print("m 1, eta 1, dtime 0.5, vefac 0:", ftrl / (m2a + R23 / 0.5))


# ---- type 12 ----
def ogden(l, terms):
    tau = [0.0, 0.0, 0.0]
    for a, mu in terms:
        if a == 0:
            continue
        pw = [x ** a for x in l]
        mean = sum(pw) / 3
        for i in range(3):
            tau[i] += mu * (pw[i] - mean)
    return tau


OG = [(2.0, 1.0), (-2.0, -0.5), (4.0, 0.1)]
header("Ogden 2-D: stretches (1.2, 0.9, 1/1.08), in-plane axes turned by 0.3")
l = [1.2, 0.9, 1 / 1.08]
tau = ogden(l, OG)
c, s = math.cos(0.3), math.sin(0.3)
k1, k2 = 1 / l[0] ** 2, 1 / l[1] ** 2
print("bi", [c * c * k1 + s * s * k2, s * s * k1 + c * c * k2, c * s * (k1 - k2), 1 / l[2] ** 2])
print("tau", tau)
print("stress", [c * c * tau[0] + s * s * tau[1], s * s * tau[0] + c * c * tau[1], c * s * (tau[0] - tau[1]), tau[2]])
header("Ogden 2-D, equal in-plane eigenvalues 0.8, bi33 1/0.64")
print("tau", ogden([0.8 ** -0.5, 0.8 ** -0.5, 0.8], OG))


def rot(a, b, cc):
    ca, sa, cb, sb, cg, sg = math.cos(a), math.sin(a), math.cos(b), math.sin(b), math.cos(cc), math.sin(cc)
    rz = [[ca, -sa, 0], [sa, ca, 0], [0, 0, 1]]
    ry = [[cb, 0, sb], [0, 1, 0], [-sb, 0, cb]]
    rx = [[1, 0, 0], [0, cg, -sg], [0, sg, cg]]
    mm = lambda p, q: [[sum(p[i][k] * q[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mm(mm(rz, ry), rx)


def tensor(rr, d):
    t = [[sum(rr[i][k] * d[k] * rr[j][k] for k in range(3)) for j in range(3)] for i in range(3)]
    return [t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2]]


rr = rot(0.4, -0.7, 1.1)
for name, l in (("distinct", [1.3, 0.9, 1 / 1.17]), ("l2 = l3", [1.25, 1.25 ** -0.5, 1.25 ** -0.5]),
                ("l1 = l2", [1.1, 1.1, 1 / 1.21])):
    header("Ogden 3-D, " + name + " stretches " + str(l) + ", axes rot(0.4, -0.7, 1.1)")
    print("bi", tensor(rr, [1 / x ** 2 for x in l]))
    print("stress", tensor(rr, ogden(l, OG)))

header("visco: vp (4, 1, 0.25), dtime = tret: stretches to their square roots")
lb = [math.sqrt(2), 1.0, math.sqrt(0.5)]
print("vp", [x * x for x in lb], "beta", ogden(lb, OG))

header("Viscous branch: bei diag(1/1.44, 1/0.81, 0, 1/0.64), dtime 0.5, tret 1, factors 0.5 mu")
l = [1.2, 0.9, 0.8]
lr = [x ** (1 / 1.5) for x in l]
je = lr[0] * lr[1] * lr[2]
lbv = [x * je ** (-1 / 3) for x in lr]
print("je", je, "tensdm", ogden(lbv, [(a, 0.5 * m) for a, m in OG]), "bei", [1 / lr[0] ** 2, 1 / lr[1] ** 2, 0.0, 1 / lr[2] ** 2])

header("corr12_pl2 elastic limit: tau (t, 0, 0), yield y with fl(fl(t - fl(R23*y))/y) == 1e-6")
# t - R23*y is exact (Sterbenz), so u runs over multiples of the ulp of R23*y;
# step y until one of them divides by y to the double nearest 1e-6
y = 1.0
while True:
    sy = R23 * y
    u = round(y * 1e-6 / math.ulp(sy)) * math.ulp(sy)
    t = sy + u
    if (t - R23 * y) / y == 1e-6 and math.sqrt(t * t) == t:
        print("t", repr(t), "y", repr(y))
        break
    y = math.nextafter(y, 2.0)

header("Submodel 4 in plane stress: segment 2 at epstl 0.15 (yield 225, slope 500), trial (400, 100, 50)")
r = ps_exact(400.0, 100.0, 50.0, 210000.0, 0.3, 225.0, 500.0, 0.0)
print("stress", r[1], "epstl", 0.15 + r[2], "preys", 225 + 500 * r[2])
