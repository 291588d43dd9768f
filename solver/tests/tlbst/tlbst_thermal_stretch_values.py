#!/usr/bin/env python3
"""Reference values of thermal_modes_test.cpp (the plate held flat under a
temperature gradient, elastic and yielding).

Each layer of the flat plate held at its reference metric wants the stretch
exp(alpha T(z)) in every direction, T(z) interpolated through the nodal
values (two: linear between the faces; three: the parabola through
mid-surface, bottom and top), so its metric is I / f, f = exp(2 alpha T(z)).
Hencky strain -alpha T(z) (or Green (1/f - 1)/2), equibiaxial plane stress
E/(1 - nu) times it, second Piola-Kirchhoff S = sigma f (Hencky) or sigma
(Green). Layers at the three Gauss points z = thf thick lb, lb the thermal
stretch theta = 1 + alpha T(0), cubed with logarithmic strains; resultants
thick times the Gauss sums of S and S z. The yielding plate: Mises
equibiaxial flow from the virgin state with the hardening slope of the step
start. Written from these definitions; the printed values are used in the
test.
"""
import math
E, NU, T = 210000.0, 0.3, 0.1
g = math.sqrt(3.0/5.0)
thf = [-g/2, 0.0, g/2]; wei = [5/18, 8/18, 5/18]
def row(temps, logst, alpha):
    a = alpha  # linear coefficient; code: a3 = alpha/3 times sums of 3 nodes = alpha * T
    nd = len(temps)
    if nd == 2:
        theta = 1 + a*(temps[0]+temps[1])/2; tau1 = a*(temps[1]-temps[0]); tau2 = 0.0
    else:
        theta = 1 + a*temps[0]; tau1 = a*(temps[2]-temps[1]); tau2 = 2*a*(temps[1]+temps[2]-2*temps[0])
    lb = theta**3 if logst else theta
    thnew = T*lb
    tau1 /= thnew; tau2 /= thnew**2
    N = M = 0.0; seqs = []
    for z0, w in zip(thf, wei):
        z = z0*thnew
        eth = theta - 1 + z*tau1 + z*z*tau2
        f = math.exp(eth)**2.0
        C = 1.0/f
        if logst:
            eps = 0.5*math.log(C)
            sig = E/(1-NU)*eps
            S = sig/C
        else:
            eps = (C-1)/2
            sig = E/(1-NU)*eps
            S = sig
        seqs.append(abs(sig))
        N += w*S; M += w*S*z
    return lb, N*T, M*T, seqs[0], seqs[-1]
rows = [([20.0,180.0],True),([100.0,40.0,220.0],True),([100.0,40.0,220.0],False)]
for t, l in rows:
    print(["%.17g" % v for v in row(t, l, 3.6e-5)])

# The yielding plate.
K, EPS0, NN = 500.0, 0.004, 0.2
s0 = K*EPS0**NN; H0 = NN*K*EPS0**(NN-1)
g = math.sqrt(3.0/5.0)
thf = [-g/2, 0.0, g/2]; wei = [5/18, 8/18, 5/18]
def run(alpha=3.0e-5, temps=(100.0, 300.0)):
    a = alpha
    theta = 1 + a*(temps[0]+temps[1])/2; tau1 = a*(temps[1]-temps[0])
    lb = theta**3  # logarithmic strains
    thnew = T*lb; tau1 /= thnew
    pw = [0, 0, 0]; N = M = 0.0; eps_p = []
    for z0, w in zip(thf, wei):
        z = z0*thnew
        eth = theta - 1 + z*tau1
        f = math.exp(eth)**2.0
        eps = abs(0.5*math.log(1.0/f))
        ep = (E/(1-NU)*eps - s0)/(E/(2*(1-NU)) + H0)
        sig = s0 + H0*ep
        eps_p.append(ep)
        pw[0] += w*ep*sig; pw[1] += w*ep*sig*z; pw[2] += w*ep*sig*z*z
        S = -sig*f
        N += w*S; M += w*S*z
    return pw, N*T, M*T, eps_p[0], eps_p[-1], lb
print(["%.17g" % v if not isinstance(v, list) else ["%.17g" % x for x in v] for v in run()])
