"""Stable time step of a free constant-strain triangle in plane stress with
a third of its mass on each vertex, worked out independently of the
solver: dt = 2 / sqrt(largest eigenvalue of M^-1 K) of the right triangle
with legs 2 (E 200000, nu 0.3, rho 8e-9, thickness 0.01), the membrane of
a thin three-shear-point SHELT triangle. Plain Python, no outside packages.
"""
import math
def largest_eig(a):
    n=len(a); v=[1.0+0.37*i-0.05*i*i for i in range(n)]; lam=0
    for _ in range(100000):
        w=[sum(a[i][k]*v[k] for k in range(n)) for i in range(n)]
        nw=math.sqrt(sum(x*x for x in w)); v=[x/nw for x in w]
        if abs(nw-lam)<=1e-14*nw: break
        lam=nw
    return nw
def cst(xy,E,nu,rho,t):
    (x1,y1),(x2,y2),(x3,y3)=xy
    A=0.5*((x2-x1)*(y3-y1)-(x3-x1)*(y2-y1))
    b=[y2-y3,y3-y1,y1-y2]; c=[x3-x2,x1-x3,x2-x1]
    B=[[0]*6 for _ in range(3)]
    for i in range(3):
        B[0][2*i]=b[i]/(2*A); B[1][2*i+1]=c[i]/(2*A); B[2][2*i]=c[i]/(2*A); B[2][2*i+1]=b[i]/(2*A)
    k=E*t/(1-nu*nu); D=[[k,k*nu,0],[k*nu,k,0],[0,0,k*(1-nu)/2]]
    K=[[A*sum(B[p][i]*D[p][q]*B[q][j] for p in range(3) for q in range(3)) for j in range(6)] for i in range(6)]
    m=rho*t*A/3
    return largest_eig([[K[i][j]/m for j in range(6)] for i in range(6)])
lam=cst([(0,0),(2,0),(0,2)],200000,0.3,8e-9,0.01)
print("lambda",lam,"dt 2/omega",2/math.sqrt(lam),"0.98x",0.98*2/math.sqrt(lam))
