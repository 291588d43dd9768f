#!/usr/bin/env python3
"""Highest frequencies of single SOLAG hexahedra of an elasticity matrix
against the critical-step estimate of delt18 (solid/wave_bound.h).

The element, linearised at rest: the fully integrated trilinear hexahedron
(2 x 2 x 2 points, strains 11, 22, 33, 12, 13, 23 with engineering shears)
with its row-sum lumped masses; its highest eigenvalue of M^-1 K by the
cyclic Jacobi method. The estimate: the centre gradients b_n, G = sum b_n
b_n^T, the 6 x 6 matrix P(G) of the centre strains, omega^2 = 8
lambda_max(D P) / rho times 1 + 1.5 d^2 + 5 d^4 (d^2 the squared distortion of the
element from a parallelepiped), over the margin 0.95 squared. Turning the
material axes is turning the element in fixed axes, so the shapes are
turned at random. Prints the figures of the unit tests and the ratio of
the true stable step to the estimate over parallelepipeds (the shapes of
the stability test: exact, 1 / 0.95) and over random distorted shapes and
orthotropic matrices (never below 1 but for elements near collapse,
whose smallest Jacobian is a tenth of their largest). No libraries.
"""
import math, random, sys
def jacobi_eigs(a):
    n=len(a); a=[r[:] for r in a]
    for sweep in range(100):
        off=sum(a[i][j]**2 for i in range(n) for j in range(n) if i!=j)
        if off<1e-28*sum(a[i][i]**2 for i in range(n)): break
        for p in range(n):
            for q in range(p+1,n):
                if abs(a[p][q])<1e-300: continue
                th=(a[q][q]-a[p][p])/(2*a[p][q])
                t=math.copysign(1.0,th)/(abs(th)+math.sqrt(th*th+1)); c=1/math.sqrt(t*t+1); s=t*c
                for k in range(n):
                    akp,akq=a[k][p],a[k][q]; a[k][p]=c*akp-s*akq; a[k][q]=s*akp+c*akq
                for k in range(n):
                    apk,aqk=a[p][k],a[q][k]; a[p][k]=c*apk-s*aqk; a[q][k]=s*apk+c*aqk
    return sorted(a[i][i] for i in range(n))
NAT=[(-1,-1,-1),(1,-1,-1),(1,1,-1),(-1,1,-1),(-1,-1,1),(1,-1,1),(1,1,1),(-1,1,1)]
def shape(xi,et,ze):
    N=[];dN=[]
    for (a,b,c) in NAT:
        N.append((1+a*xi)*(1+b*et)*(1+c*ze)/8)
        dN.append([a*(1+b*et)*(1+c*ze)/8,b*(1+a*xi)*(1+c*ze)/8,c*(1+a*xi)*(1+b*et)/8])
    return N,dN
def inv3(m):
    a=m; det=(a[0][0]*(a[1][1]*a[2][2]-a[1][2]*a[2][1])-a[0][1]*(a[1][0]*a[2][2]-a[1][2]*a[2][0])+a[0][2]*(a[1][0]*a[2][1]-a[1][1]*a[2][0]))
    c=[[a[1][1]*a[2][2]-a[1][2]*a[2][1],a[0][2]*a[2][1]-a[0][1]*a[2][2],a[0][1]*a[1][2]-a[0][2]*a[1][1]],
       [a[1][2]*a[2][0]-a[1][0]*a[2][2],a[0][0]*a[2][2]-a[0][2]*a[2][0],a[0][2]*a[1][0]-a[0][0]*a[1][2]],
       [a[1][0]*a[2][1]-a[1][1]*a[2][0],a[0][1]*a[2][0]-a[0][0]*a[2][1],a[0][0]*a[1][1]-a[0][1]*a[1][0]]]
    return det,[[c[i][j]/det for j in range(3)] for i in range(3)]
def grads(x,xi,et,ze):
    N,dN=shape(xi,et,ze)
    J=[[sum(x[n][i]*dN[n][j] for n in range(8)) for j in range(3)] for i in range(3)]  # dx_i/dxi_j
    det,Ji=inv3(J)  # Ji[j][i] = dxi_j/dx_i
    b=[[sum(dN[n][j]*Ji[j][i] for j in range(3)) for i in range(3)] for n in range(8)]
    return N,b,det
def Brows(b):
    # 6 x 24, Voigt 11 22 33 12 13 23, engineering shears
    B=[[0.0]*24 for _ in range(6)]
    for n in range(8):
        b1,b2,b3=b[n]; k=3*n
        B[0][k]=b1; B[1][k+1]=b2; B[2][k+2]=b3
        B[3][k]=b2; B[3][k+1]=b1
        B[4][k]=b3; B[4][k+2]=b1
        B[5][k+1]=b3; B[5][k+2]=b2
    return B
G2=1/math.sqrt(3)
def true_omega2(x,D,rho):
    K=[[0.0]*24 for _ in range(24)]; M=[0.0]*8
    for xi in (-G2,G2):
        for et in (-G2,G2):
            for ze in (-G2,G2):
                N,b,det=grads(x,xi,et,ze)
                B=Brows(b)
                DB=[[sum(D[i][k]*B[k][j] for k in range(6)) for j in range(24)] for i in range(6)]
                for i in range(24):
                    for j in range(24):
                        K[i][j]+=det*sum(B[k][i]*DB[k][j] for k in range(6))
                for n in range(8): M[n]+=rho*N[n]*det
    A=[[K[i][j]/math.sqrt(M[i//3]*M[j//3]) for j in range(24)] for i in range(24)]
    return jacobi_eigs(A)[-1]
def chol(D):
    n=6;L=[[0.0]*n for _ in range(n)]
    for i in range(n):
        for j in range(i+1):
            s=D[i][j]-sum(L[i][k]*L[j][k] for k in range(j))
            L[i][j]=math.sqrt(s) if i==j else s/L[j][j]
    return L
def Pmat(G):
    g=G
    return [[g[0][0],0,0,g[0][1],g[0][2],0],
            [0,g[1][1],0,g[0][1],0,g[1][2]],
            [0,0,g[2][2],0,g[0][2],g[1][2]],
            [g[0][1],g[0][1],0,g[0][0]+g[1][1],g[1][2],g[0][2]],
            [g[0][2],0,g[0][2],g[1][2],g[0][0]+g[2][2],g[0][1]],
            [0,g[1][2],g[1][2],g[0][2],g[0][1],g[1][1]+g[2][2]]]
def centreG(x):
    N,b,det=grads(x,0,0,0)
    return [[sum(b[n][i]*b[n][j] for n in range(8)) for j in range(3)] for i in range(3)]
def est_new(x,D,rho):
    G=centreG(x); P=Pmat(G); L=chol(D)
    A=[[sum(L[k][i]*P[k][l]*L[l][j] for k in range(6) for l in range(6)) for j in range(6)] for i in range(6)]
    return 8*jacobi_eigs(A)[-1]/rho
def ortho(E1,E2,E3,n12,n13,n23,G12,G13,G23):
    S=[[0.0]*6 for _ in range(6)]
    S[0][0]=1/E1;S[1][1]=1/E2;S[2][2]=1/E3
    S[0][1]=S[1][0]=-n12/E1;S[0][2]=S[2][0]=-n13/E1;S[1][2]=S[2][1]=-n23/E2
    S[3][3]=1/G12;S[4][4]=1/G13;S[5][5]=1/G23
    # invert 6x6 by gauss
    n=6;A=[S[i][:]+[1.0 if i==j else 0.0 for j in range(n)] for i in range(n)]
    for i in range(n):
        p=max(range(i,n),key=lambda r:abs(A[r][i]));A[i],A[p]=A[p],A[i]
        piv=A[i][i];A[i]=[v/piv for v in A[i]]
        for r in range(n):
            if r!=i:
                f=A[r][i];A[r]=[A[r][k]-f*A[i][k] for k in range(2*n)]
    return [row[n:] for row in A]
def iso(E,nu):
    lam=E*nu/((1+nu)*(1-2*nu));mu=E/(2*(1+nu))
    D=[[0.0]*6 for _ in range(6)]
    for i in range(3):
        for j in range(3): D[i][j]=lam+(2*mu if i==j else 0)
    for i in range(3,6): D[i][i]=mu
    return D
def rot(x,R): return [[sum(R[i][k]*p[k] for k in range(3)) for i in range(3)] for p in x]
def randrot(rng):
    q=[rng.gauss(0,1) for _ in range(4)];n=math.sqrt(sum(v*v for v in q));w,a,b,c=[v/n for v in q]
    return [[1-2*(b*b+c*c),2*(a*b-c*w),2*(a*c+b*w)],[2*(a*b+c*w),1-2*(a*a+c*c),2*(b*c-a*w)],[2*(a*c-b*w),2*(b*c+a*w),1-2*(a*a+b*b)]]
def box(a,b,c,sx=0.0,sy=0.0):
    return [[(p[0]+1)/2*a+sx*(p[2]+1)/2,(p[1]+1)/2*b+sy*(p[2]+1)/2,(p[2]+1)/2*c] for p in NAT]
# the hourglass patterns: the signs of xi eta, xi zeta, eta zeta, xi eta zeta at the corners
HG=[[a*b for (a,b,c) in NAT],[a*c for (a,b,c) in NAT],[b*c for (a,b,c) in NAT],[a*b*c for (a,b,c) in NAT]]
def distortion(x):
    N,dN=shape(0,0,0)
    J=[[sum(x[n][i]*dN[n][j] for n in range(8)) for j in range(3)] for i in range(3)]
    det,Ji=inv3(J)
    s=0.0
    for h in HG:
        v=[sum(h[n]*x[n][i] for n in range(8))/8 for i in range(3)]
        w=[sum(Ji[j][i]*v[i] for i in range(3)) for j in range(3)]
        s+=sum(t*t for t in w)
    return math.sqrt(s)

MARGIN = 0.95


def estimate_step(x, D, rho):
    d = distortion(x)
    return MARGIN * 2.0 / math.sqrt(est_new(x, D, rho) * (1.0 + 1.5 * d * d + 5.0 * d ** 4))


def true_step(x, D, rho):
    return 2.0 / math.sqrt(true_omega2(x, D, rho))


def main():
    # the unit test's distorted cube: corner 7 moved by 0.3 along x, nu 0.3
    x = box(1, 1, 1); x[6][0] += 0.3
    D = iso(1.0, 0.3)
    d = distortion(x)
    print("distorted cube: d^2 %.9f (hand 4 (0.0375/0.5375)^2 = %.9f)" % (d * d, 4 * (0.0375 / 0.5375) ** 2))
    print("  true step %.6f, estimate %.7f, without the growth %.7f" % (
        true_step(x, D, 1.0), estimate_step(x, D, 1.0), MARGIN * 2.0 / math.sqrt(est_new(x, D, 1.0))))
    E, rho = 210000.0, 7.85e-9
    rng = random.Random(20261230)
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1200
    # parallelepipeds: cubes, thin sheets, sheared blocks, boxes; E1 = E2, 10 E2
    lo, hi = 9.0, 0.0
    for nu in (0.0, 0.3, 0.49):
        for c in (1.0, 10.0):
            g = E / (2 * (1 + nu))
            D = ortho(E, E / c, E / c, nu, nu, nu, g, g, g / c)
            for x in (box(1, 1, 1), box(2, 2, 0.1), box(1, 1, 0.05), box(1, 1, 1, 1.0), box(1, 1, 1, 0, 1.0),
                      box(2, 0.5, 1.5), box(1, 1, 0.05, 0.05)):
                xx = rot(x, randrot(rng))
                r = true_step(xx, D, rho) / estimate_step(xx, D, rho)
                lo, hi = min(lo, r), max(hi, r)
    print("parallelepipeds: true step / estimate %.4f to %.4f" % (lo, hi))
    # random distorted shapes and orthotropic matrices, binned by distortion
    bins = {}
    for trial in range(n):
        kind = trial % 6
        if kind == 4: base, j = box(1, 1, 1), 0.45  # up to near collapse
        elif kind == 5: base, j = box(1, 1, 0.2), 0.1
        elif kind == 0: base, j = box(1, 1, 1), 0.3
        elif kind == 1: base, j = box(2, 2, 0.1), 0.03
        elif kind == 2: base, j = box(1, 1, 1, rng.uniform(-1, 1), rng.uniform(-1, 1)), 0.2
        else: base, j = box(rng.uniform(0.2, 2), rng.uniform(0.2, 2), rng.uniform(0.05, 2)), 0.1
        x = [[p[i] + rng.uniform(-j, j) for i in range(3)] for p in base]
        dets = [grads(x, a * G2, b * G2, c * G2)[2] for a in (-1, 1) for b in (-1, 1) for c in (-1, 1)]
        if min(dets) <= 0 or grads(x, 0, 0, 0)[2] <= 0: continue
        x = rot(x, randrot(rng))
        nu = rng.uniform(0, 0.45)
        D = ortho(E, E / rng.uniform(1, 20), E / rng.uniform(1, 20), nu * rng.random(), nu * rng.random(),
                  nu * rng.random(), E / rng.uniform(2, 40), E / rng.uniform(2, 40), E / rng.uniform(2, 40))
        try:
            r = true_step(x, D, rho) / estimate_step(x, D, rho)
        except ValueError:  # a matrix that is not positive definite
            continue
        if r < 1.0:
            print("  below 1: %.4f at distortion %.3f, smallest / largest Jacobian %.3f" % (
                r, distortion(x), min(dets) / max(dets)))
        b = min(int(distortion(x) / 0.1), 9)
        lo, hi, k = bins.get(b, (9.0, 0.0, 0))
        bins[b] = (min(lo, r), max(hi, r), k + 1)
    for b in sorted(bins):
        lo, hi, k = bins[b]
        print("distortion %.1f-%.1f: %4d shapes, true step / estimate %.4f to %.4f" % (b / 10, (b + 1) / 10, k, lo, hi))


if __name__ == "__main__":
    main()
