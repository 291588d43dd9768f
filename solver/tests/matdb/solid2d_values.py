#!/usr/bin/env python3
"""Reference values of solid2d_return_test.cpp and user_hooks_test.cpp.

Written from the definitions: the transported metric as the matrix product
t^T b t, the principal stretches from the eigenvectors of C = A^T A found by
the Jacobi angle (not by the closed form of the routine), the Hencky stress
with a radial return in principal space, the history update G R diag(a) R^T,
and a replay of the non-associated plane-stress iteration of the user hook.
The short constants 0.816496580927726 and 1.224744871 are part of the
definition of the 2-D routines and used here.
"""
import math

SQ23 = 0.816496580927726
GM, KM = 80000.0, 480000.0


def mat(t):  # columns t11, t21, t12, t22 -> rows
    return [[t[0], t[2]], [t[1], t[3]]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(2)) for j in range(2)] for i in range(2)]


def tr(a):
    return [[a[0][0], a[1][0]], [a[0][1], a[1][1]]]


def euler_step(t, lb3, bo, yld, ap, gm=GM, km=KM, ethm=0.0):
    """Transported metric, radial return of the Eulerian mapping."""
    b = [[bo[0], bo[2]], [bo[2], bo[1]]]
    tt = mat(t)
    be2 = mul(mul(tr(tt), b), tt)
    be = [be2[0][0], be2[1][1], be2[0][1], bo[3] * lb3 * lb3]
    m = (be[0] + be[1] + be[3]) / 3
    devs = [-gm * (be[0] - m), -gm * (be[1] - m), -gm * be[2], -gm * (be[3] - m)]
    pres = (1 - m - ethm) * km / 2
    se = math.sqrt(devs[0] ** 2 + devs[1] ** 2 + devs[3] ** 2 + 2 * devs[2] ** 2)
    ftria = se - SQ23 * yld
    de = 1.5 * ftria / (ap + 3 * gm) if ftria / se > 1e-4 else 0.0
    an = [d / se for d in devs]
    if de > 0:
        be = [be[i] + 2 * de * an[i] for i in range(4)]
        devs = [devs[i] - 2 * gm * de * an[i] for i in range(4)]
    stres = [devs[0] + pres, devs[1] + pres, devs[2], devs[3] + pres]
    return be, stres, de, an, pres


def corr19_case(t, lb3, bo, yld, ap, fac, alpha, dther, hf, dg, strpl5):
    be, s, de, an, pres = euler_step(t, lb3, bo, yld, ap, ethm=2 * fac * alpha * dther)
    ethm = pres / (KM / 3)
    out = {"be": be, "stres": s, "de": de, "tcont2": ethm - strpl5, "strpl5": ethm}
    if de > 0:
        sp = [-de * a for a in an]
        sm = (s[0] + s[1] + s[3]) / 3
        d = [s[0] - sm, s[1] - sm, s[2], s[3] - sm]
        out["strpl"] = sp
        out["tcont1"] = hf * SQ23 * de * math.sqrt(d[0] ** 2 + d[1] ** 2 + d[3] ** 2 + 2 * d[2] ** 2)
        a = [x / (2 * GM) for x in d]
        out["tcont3"] = dg * dther * (a[0] * sp[0] + a[1] * sp[1] + 2 * a[2] * sp[2] + a[3] * sp[3])
    return out


def jacobi(c11, c22, c12):
    """Eigenvalues (larger first) and the unit eigenvector of the larger."""
    th = 0.5 * math.atan2(2 * c12, c11 - c22)
    r1, r2 = math.cos(th), math.sin(th)
    l1 = c11 * r1 * r1 + 2 * c12 * r1 * r2 + c22 * r2 * r2
    l2 = c11 * r2 * r2 - 2 * c12 * r1 * r2 + c22 * r1 * r1
    return l1, l2, r1, r2


def total_step(t, lb3, g, yld, ap, gm=GM, km=KM):
    tt = mat(t)
    gg = mat(g[:4])
    a = mul(tt, gg)
    c = mul(tr(a), a)
    l1, l2, r1, r2 = jacobi(c[0][0], c[1][1], c[0][1])
    lam = [math.sqrt(l1), math.sqrt(l2), lb3 * g[4]]
    jc = (lam[0] * lam[1] * lam[2]) ** (1 / 3)
    e = [math.log(x / jc) for x in lam]
    ev = math.log(jc)
    d = [2 * gm * x for x in e]
    se = 1.224744871 * math.sqrt(sum(x * x for x in d))
    p = km * ev
    de, fac = 0.0, 1.0
    if (se - yld) / se > 1e-4:
        de = (se - yld) / (ap + 3 * gm)
        fac = 1 - 3 * gm * de / se
        d = [fac * x for x in d]
        lam = [(x / jc) ** fac * jc for x in lam]
    S = [(p + d[i]) / lam[i] ** 2 for i in range(3)]
    R = [[r1, -r2], [r2, r1]]
    Sm = mul(mul(R, [[S[0], 0], [0, S[1]]]), tr(R))
    g5 = g[4]
    if de > 0:
        aa = [math.exp((fac - 1) * x) for x in e]
        M = mul(mul(R, [[aa[0], 0], [0, aa[1]]]), tr(R))
        gg = mul(gg, M)
        g5 *= aa[2]
    sig = mul(mul(gg, Sm), tr(gg))
    st = mul(mul(tt, sig), tr(tt))
    return {
        "S": S,
        "sigma": [sig[0][0], sig[1][1], sig[0][1], g5 * g5 * S[2]],
        "stres": [st[0][0], st[1][1], st[0][1], g5 * g5 * S[2] * lb3 * lb3],
        "g": [gg[0][0], gg[1][0], gg[0][1], gg[1][1], g5, g[5] + de],
    }


def ud_corr_30(s, ep, c, prop, b, d, law):
    """Replay of the non-associated plane-stress iteration."""
    c0, e0, expn, rfs = prop

    def hard(ep):
        if law == 1:
            return c0, 0.0
        if law == 2:
            return c0 + e0 * ep, e0
        if law == 3:
            return c0 * (ep + e0) ** expn, expn * c0 / (ep + e0) ** (1 - expn)
        x = math.exp(-expn * ep)
        return e0 * ep + c0 + (rfs - c0) * (1 - x), (rfs - c0) * expn * x + e0

    def fval(s):
        u = d[0] * s[0] + d[1] * s[1]
        v = d[1] * s[0] + d[2] * s[1]
        t = d[3] * s[2]
        return math.sqrt(s[0] * u + s[1] * v + s[2] * t), (u, v, t)

    y, h = hard(ep)
    s0 = list(s)
    s = list(s)
    f, (u, v, t) = fval(s)
    if f - y <= 0.0105 * f:
        return None
    ep0 = ep
    for k in range(15):
        p = [b[0] * s[0] + b[1] * s[1], b[1] * s[0] + b[2] * s[1], b[3] * s[2]]
        g = math.sqrt(s[0] * p[0] + s[1] * p[1] + s[2] * p[2])
        n = [x / g for x in p]
        a = [u / f, v / f, t / f]
        dl = (f - y) / (c[0] * n[0] * a[0] + 2 * c[1] * n[0] * a[1] + c[2] * n[1] * a[1] + c[3] * n[2] * a[2]
                        + h * g / f)
        ep += g / f * dl
        s[2] -= c[3] * dl * n[2]
        s[1] -= dl * (c[1] * n[0] + c[2] * n[1])
        s[0] -= dl * (c[0] * n[0] + c[1] * n[1])
        if law == 2:
            y = hard(ep)[0]
        elif law in (3, 4):
            y, h = hard(ep)
        f, (u, v, t) = fval(s)
        if abs((f - y) / y) <= 0.01:
            ds = [s0[i] - s[i] for i in range(3)]
            det = c[0] * c[2] - c[1] ** 2
            dst = [(c[2] * ds[0] - c[1] * ds[1]) / det, (c[0] * ds[1] - c[1] * ds[0]) / det, ds[2] / c[3]]
            return s, ep - ep0, dst, k + 1
    return "fail"


def show(name, v):
    if isinstance(v, (list, tuple)):
        print(name, "{" + ", ".join(repr(x) for x in v) + "}")
    else:
        print(name, repr(v))


if __name__ == "__main__":
    # corr17, Mises with linear hardening and by points beyond the curve
    st = [300.0, -100.0, 80.0, -200.0]
    f = math.sqrt(1.5 * (st[0] ** 2 + st[1] ** 2 + st[3] ** 2) + 3 * st[2] ** 2)
    show("corr17 f", f)
    show("corr17 linear increment", (f - 250) / (3 * GM + 1000))
    show("corr17 points increment", (f - 320) / (3 * GM + 200))

    t_el = [1.01, 0.0, 0.02, 1.0]
    r = corr19_case(t_el, 0.995, [1, 1, 0, 1], 1e6, 0, 1.0, 1e-5, 10.0, 0.9, 2.0, 0.001)
    for k, v in r.items():
        show("corr19 elastic " + k, v)
    r = corr19_case(t_el, 0.995, [1, 1, 0, 1], 210.0, 1000.0, 1.0, 1e-5, 10.0, 0.9, 2.0, 0.001)
    for k, v in r.items():
        show("corr19 plastic " + k, v)

    be, s, de, an, pres = euler_step(t_el, 0.995, [1, 1, 0, 1], 1e6, 0)
    show("corr20_a elastic be", be)
    show("corr20_a elastic stres", s)
    show("corr20_a elastic pstr5", pres / (KM / 3))
    be, s, de, an, pres = euler_step(t_el, 0.995, [1, 1, 0, 1], 210.0, 1000.0)
    show("corr20_a plastic de", de)
    show("corr20_a plastic stres", s)
    show("corr20_a plastic be", be)

    r = total_step([1.1, 0, 0, 1], 1.0, [1, 0, 0, 1, 1, 0], 1e9, 0)
    show("corr20_i stretch stres", r["stres"])
    r = total_step([1.05, 0.03, 0.08, 0.97], 1.0, [1, 0, 0, 1, 1, 0], 1e9, 0)
    show("corr20_i shear S", r["S"])
    r = total_step([1.05, 0.03, 0.08, 0.97], 1.02, [1.01, 0.0, 0.01, 0.99, 1.0, 0.003], 300.0, 1000.0)
    for k, v in r.items():
        show("corr20_i plastic " + k, v)

    # the user shell hook: a non-associated return with linear hardening
    c = [230769.23076923078, 69230.769230769234, 230769.23076923078, 80769.230769230766]
    r = ud_corr_30([400.0, 150.0, 60.0], 0.0, c, [250.0, 1000.0, 0.0, 0.0], [1.0, -0.3, 0.8, 2.6],
                   [1.0, -0.5, 1.0, 3.0], 2)
    show("ud_corr_30 stress", r[0])
    show("ud_corr_30 efpst", r[1])
    show("ud_corr_30 dstpl", r[2])
    show("ud_corr_30 passes", r[3])
