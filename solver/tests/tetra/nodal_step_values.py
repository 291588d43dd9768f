#!/usr/bin/env python3
"""Highest frequencies of small meshes of nodal-averaged TETRA elements
against the bounds of the critical step (delt04 and patch_step2_04).

The nodal form, linearised at rest: node i integrates V_i (a quarter of
its elements' volume) with the strain of its averaged gradients bbar_ia
(the volume-weighted mean of its elements' gradients), the pressure whole
and the deviator by 1 - stab; each element adds stab V_e B_e^T D_dev times
the mean of its four nodes' strains. Lumped masses rho V_e / 4 at each
vertex. The true highest eigenvalue of M^-1 K comes from power iteration
on the assembled system; the meshes are cubes of six tetrahedra about
their diagonal 1-7 (the decomposition of the unit tests), a lone
tetrahedron, a thin sheet, a sheared and a jittered block. No libraries.
"""
import math, random, sys
E, RHO, STAB = 210000.0, 7.85e-9, 0.25

def sub(a, b): return [a[i] - b[i] for i in range(3)]
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
def dot(a, b): return sum(a[i]*b[i] for i in range(3))

def grads(x):
    # volume and gradients of the 4 volume coordinates
    a, b, c = sub(x[1], x[0]), sub(x[2], x[0]), sub(x[3], x[0])
    det = dot(a, cross(b, c))
    g1, g2, g3 = [v / det for v in cross(b, c)], [v / det for v in cross(c, a)], [v / det for v in cross(a, b)]
    g0 = [-(g1[i] + g2[i] + g3[i]) for i in range(3)]
    return det / 6.0, [g0, g1, g2, g3]

def Bmat(b, ndof, nodes):
    # 6 x ndof strain rows (xx, yy, zz, 2xy, 2yz, 2zx)
    B = [dict() for _ in range(6)]
    for n, g in zip(nodes, b):
        for r, c, v in ((0, 0, g[0]), (1, 1, g[1]), (2, 2, g[2]), (3, 0, g[1]), (3, 1, g[0]), (4, 1, g[2]), (4, 2, g[1]), (5, 0, g[2]), (5, 2, g[0])):
            B[r][3*n+c] = B[r].get(3*n+c, 0.0) + v
    return B

def apply(B, u): return [sum(v * u[k] for k, v in row.items()) for row in B]
def applyT(B, s, out, w):
    for r, row in enumerate(B):
        for k, v in row.items(): out[k] += w * v * s[r]

def Dmul(eps, lam, mu):
    tr = eps[0] + eps[1] + eps[2]
    return [lam*tr + 2*mu*eps[0], lam*tr + 2*mu*eps[1], lam*tr + 2*mu*eps[2], mu*eps[3], mu*eps[4], mu*eps[5]]

def split(eps, K, mu, fdev):
    tr = eps[0] + eps[1] + eps[2]
    m = tr / 3
    dev = [eps[0]-m, eps[1]-m, eps[2]-m, eps[3], eps[4], eps[5]]
    return [K*tr + fdev*2*mu*dev[0], K*tr + fdev*2*mu*dev[1], K*tr + fdev*2*mu*dev[2], fdev*mu*dev[3], fdev*mu*dev[4], fdev*mu*dev[5]]

class Model:
    def __init__(self, X, T, nu):
        self.X, self.T = X, T
        self.lam = E*nu/((1+nu)*(1-2*nu)); self.mu = E/(2*(1+nu)); self.K = self.lam + 2*self.mu/3
        n = len(X); self.n = n
        self.m = [0.0]*n
        self.el = []
        for t in T:
            V, b = grads([X[i] for i in t])
            assert V > 0
            self.el.append((V, b, t))
            for i in t: self.m[i] += RHO*V/4
        # nodal patches: V_i and averaged gradients bbar[i][a]
        self.Vn = [0.0]*n
        self.bbar = [dict() for _ in range(n)]
        for V, b, t in self.el:
            for i in t: self.Vn[i] += V/4
        for V, b, t in self.el:
            for i in t:
                w = V/4/self.Vn[i]
                for a, g in zip(t, b):
                    d = self.bbar[i].setdefault(a, [0.0, 0.0, 0.0])
                    for k in range(3): d[k] += w*g[k]
        self.Bn = [Bmat(list(self.bbar[i].values()), 3*n, list(self.bbar[i].keys())) for i in range(n)]
        self.Be = [Bmat(b, 3*n, t) for V, b, t in self.el]

    def Ku(self, u, stab=STAB):
        f = [0.0]*(3*self.n)
        epsn = []
        for i in range(self.n):
            e = apply(self.Bn[i], u); epsn.append(e)
            applyT(self.Bn[i], split(e, self.K, self.mu, 1-stab), f, self.Vn[i])
        if stab:
            for (V, b, t), B in zip(self.el, self.Be):
                em = [sum(epsn[a][r] for a in t)/4 for r in range(6)]
                applyT(B, split(em, 0.0, self.mu, 1.0), f, stab*V)
        return f

    def Ku_std(self, u):
        f = [0.0]*(3*self.n)
        for (V, b, t), B in zip(self.el, self.Be):
            applyT(B, Dmul(apply(B, u), self.lam, self.mu), f, V)
        return f

    def wmax(self, op, it=3000):
        random.seed(1)
        u = [random.uniform(-1, 1) for _ in range(3*self.n)]
        lam = 0.0
        for k in range(it):
            f = op(u)
            v = [f[j]/self.m[j//3] for j in range(3*self.n)]
            nv = math.sqrt(sum(x*x for x in v))
            # Rayleigh-like estimate (the dominant eigenvalue's size)
            lam_new = nv / math.sqrt(sum(x*x for x in u))
            u = [x/nv for x in v]
            if k > 50 and abs(lam_new - lam) < 1e-10*lam_new: lam = lam_new; break
            lam = lam_new
        return lam

    def std_bound(self):
        w = 0.0
        for V, b, t in self.el:
            G = [[sum(g[i]*g[j] for g in b) for j in range(3)] for i in range(3)]
            s1 = G[0][0]+G[1][1]+G[2][2]
            w = max(w, V*(self.lam*s1 + 2*self.mu*eig3max(G))/(RHO*V/4))
        return w

    def std_dev(self):
        w = 0.0
        for V, b, t in self.el:
            G = [[sum(g[i]*g[j] for g in b) for j in range(3)] for i in range(3)]
            w = max(w, V*2*self.mu*eig3max(G)/(RHO*V/4))
        return w

    def patch_part(self, lam_mu=None):
        # per patch i: V_i (lam' tr Gt + 2 mu' max eig Gt), Gt = sum_a bbar bbar^T / m_ia,
        # m_ia = m_a c_ia / sum_j c_ja, c_ia = sqrt(V_i) |bbar_ia|
        n = self.n
        c = [dict() for _ in range(n)]
        S = [0.0]*n
        for i in range(n):
            for a, g in self.bbar[i].items():
                nrm = math.sqrt(dot(g, g))
                v = math.sqrt(self.Vn[i])*nrm
                c[i][a] = v; S[a] += v
        w = 0.0
        K, mu = self.K, self.mu
        for i in range(n):
            G = [[0.0]*3 for _ in range(3)]
            for a, g in self.bbar[i].items():
                if c[i][a] <= 0: continue
                mia = self.m[a]*c[i][a]/S[a]
                for p in range(3):
                    for q in range(3): G[p][q] += g[p]*g[q]/mia
            s1 = G[0][0]+G[1][1]+G[2][2]
            # the nodal part: K m m^T + (1 - stab) 2 mu dev; bounded with lam' = K - 2 mu'/3, mu' = (1-stab) mu
            mup = (1-STAB)*mu; lamp = K - 2*mup/3
            if lam_mu: lamp, mup = lam_mu
            w = max(w, self.Vn[i]*(lamp*s1 + 2*mup*eig3max(G)))
        return w

def patch_bound(m):
    """omega^2 of the patches' bound: the nodal part, and the elements' part
    stab sqrt(w_e w_p) from the elements' and the patches' deviatoric bounds."""
    return m.patch_part() + STAB*math.sqrt(m.std_dev()*m.patch_part((0.0, m.mu)))


def eig3max(G):
    # power iteration on a 3x3 PSD matrix
    v = [1.0, 0.7, 0.3]
    lam = 0
    for _ in range(200):
        w = [sum(G[i][j]*v[j] for j in range(3)) for i in range(3)]
        nv = math.sqrt(dot(w, w))
        if nv == 0: return 0.0
        v = [x/nv for x in w]; lam = nv
    return lam

KUHN = [(0,1,3,7),(0,1,5,7),(0,2,3,7),(0,2,6,7),(0,4,5,7),(0,4,6,7)]
def cubes(nx, ny, nz, dx=1.0, dy=1.0, dz=1.0, shear=0.0, jig=0.0):
    X = []
    idx = {}
    random.seed(7)
    for k in range(nz+1):
        for j in range(ny+1):
            for i in range(nx+1):
                idx[i, j, k] = len(X)
                inner = 0 < i < nx and 0 < j < ny and 0 < k < nz
                d = [random.uniform(-jig, jig) for _ in range(3)] if jig else [0, 0, 0]
                X.append([i*dx + shear*k*dz + d[0], j*dy + d[1], k*dz + d[2]])
    T = []
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                c = [idx[i+(q&1), j+((q>>1)&1), k+((q>>2)&1)] for q in range(8)]
                for t in KUHN:
                    tt = [c[q] for q in t]
                    V, _ = grads([X[p] for p in tt])
                    if V < 0: tt[0], tt[1] = tt[1], tt[0]
                    T.append(tuple(tt))
    return X, T

if __name__ == "__main__":
    # the unit test's cases: rho 7.8e-9, nu 0.3, unit cubes
    RHO = 7.8e-9
    for name, (X, T) in {"one tetrahedron of the unit cube": ([[0, 0, 0], [1, 0, 0], [1, 1, 0], [1, 1, 1]], [(0, 1, 2, 3)]),
                         "2 x 2 x 2 cubes": cubes(2, 2, 2)}.items():
        m = Model(X, T, 0.3)
        print(f"{name}: stable limit {2 / math.sqrt(m.wmax(m.Ku)):.9e}")
    RHO = 7.85e-9
    shapes = {"one tet": ([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], [(0, 1, 2, 3)]),
              "cube 6 tets": cubes(1, 1, 1), "2x2x2 cubes": cubes(2, 2, 2), "3x3x1 thin": cubes(3, 3, 1, 1, 1, 0.05),
              "2x2x2 sheared": cubes(2, 2, 2, shear=1.0), "3x3x3 jiggled": cubes(3, 3, 3, jig=0.15)}
    for name, (X, T) in shapes.items():
        for nu in (0.0, 0.3, 0.49):
            m = Model(X, T, nu)
            w = m.wmax(m.Ku)
            wb, pb = m.std_bound(), patch_bound(m)
            print(f"{name:14s} nu {nu:4.2f}  limit / step: elements' bound {math.sqrt(wb / w):.3f}, "
                  f"patches' bound {math.sqrt(pb / w):.3f}, the longer {math.sqrt(min(wb, pb) / w):.3f}")
