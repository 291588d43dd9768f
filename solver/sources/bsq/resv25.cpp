// Internal forces of a BSQ set (task RESVPL). The loop is serial, in list
// order: the transverse shear estimate of an element reads the current
// moments of the neighbours before it and the last step's of those after
// it, and each element adds its forces straight into the nodal array.
//
// Per element: the patch (the own nodes, the neighbours' far nodes, the
// solid face of a shell-solid side, and for an element with a branching
// side the nodes of every other element of that side), the strains
// (stra25), the thickness-ratio limits, the stress step of the section
// (resv_sec), the shear estimate, the membrane and bending operators, the
// nodal forces, the membrane and bending stabilisation, the moments that a
// shell-solid side hands to the solid's face and the assembly.
//
// The thickness-ratio question is never asked (the program runs in batch):
// its two lines go to the screen and the run log once per call, for the
// first element in list order whose ratio leaves the section's limits, and
// the answer is no: ierr = 1, the element is completed and the caller ends
// the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/kinc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"

namespace vosk::ele25_db {

namespace {

inline double r25dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void r25cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double r25unit(double* v) {
  const double l = std::sqrt(r25dot(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

inline int r25code(const ivec& iffix, int n) { return n >= 1 && n <= iffix.size() ? iffix(n) : 0; }

// The four solid nodes of a side whose end nodes a, b (codes ca, cb < 0) are
// joined to a solid: nndpd(2, a), nndpd(3, a), nndpd(3, b), nndpd(2, b) of
// their dependent-node entries; false when an entry is not in the table.
bool r25face(int ca, int cb, int* face) {
  const imat& t = kinc_db::nndpd;
  const int ra = -ca, rb = -cb;
  if (t.size(1) < 3 || ra < 1 || rb < 1 || ra > t.size(2) || rb > t.size(2)) return false;
  face[0] = t(2, ra);
  face[1] = t(3, ra);
  face[2] = t(3, rb);
  face[3] = t(2, rb);
  return face[0] >= 1 && face[1] >= 1 && face[2] >= 1 && face[3] >= 1;
}

// The work of the call, kept for the run (one loop at a time): the stress
// step and the arrays of the branching patches, sized for the set's largest
// patch, so that nothing is allocated in the element loop.
struct resv25_work {
  resv_sec sec;
  std::vector<int> lnb;
  std::vector<double> bbr, bbrk, rb, pb, pg, slots;

  void size(int nbn, int maxnn) {
    const std::size_t n = std::size_t(std::max(nbn, 12));
    if (lnb.size() < n) {
      lnb.resize(n);
      bbr.resize(18 * n);
      bbrk.resize(12 * n);
      rb.resize(3 * n);
      pb.resize(9 * n);
      pg.resize(12 * n);
    }
    if (slots.size() < std::size_t(6 * maxnn)) slots.resize(std::size_t(6 * maxnn));
  }
};

resv25_work& resv25_scratch() {
  static thread_local resv25_work w;
  return w;
}

// The section values the element loop reads beside the stress step.
struct r25sec {
  int secty = 0;
  double thick = 0.0;
  double min_tr = 0.0, max_tr = 1000.0;  // thickness-ratio limits
  double sm_ord = 0.0, sm_br = 0.0;      // membrane stabilisation stiffness, ordinary and branching patches
  double stbf = 0.0;                     // bending stabilisation stiffness times STABB
  bool bending = false;

  // A SHELL2 section (type 12) keeps its limits in rprop(2:3) and its
  // stiffness in dm = rprop(5:12) = t (D11, D12, D22, D33), t^3/12 (...);
  // a SHELL3 one has the fixed limits 0 and 1000 and dm = (A11, A12, A13,
  // A22, A23, A33, D11, ...): its stabilisation takes its own A33, A11 and
  // D11 where a SHELL2 section takes t D33, t D11 and t^3/12 D11.
  void load(const resv_sec& sec, double stb) {
    const mat_dba::section& s = *mat_dba::psecs(sec.isec).p;
    secty = s.secty;
    thick = sec.thick;
    bending = sec.shell;
    if (secty == 12) {
      min_tr = sec_util::slot(s.rprop, 2);
      max_tr = sec_util::slot(s.rprop, 3);
      sm_ord = sec.dm[3];
      sm_br = sec.dm[0];
      stbf = stb * sec.dm[4];
    } else {
      min_tr = 0.0;
      max_tr = 1000.0;
      sm_ord = sec.dm[5];
      sm_br = sec.dm[0];
      stbf = stb * sec.dm[6];
    }
  }
};

// The patch of element e at the current positions: coordinates, side kinds,
// restrained and shell-solid flags; the side rotations of branching sides
// from their records; with branching, the node list lnb(1..nbn). A
// shell-solid side keeps the unit normal of its solid face at the ghost
// position x(:, fn(j)) and its negation as the restraint direction.
void r25patch(ele25& e, const rmat& coora, const ivec& iffix, bool branching, patch25& x, fvec<int, 4>& sides,
              fvec<bool, 4>& is, fvec<bool, 4>& solsi, int* lnb, int& nbn) {
  for (int k = 1; k <= 4; ++k)
    for (int d = 1; d <= 3; ++d) x(d, k) = coora(d, e.lnods(k));
  nbn = 0;
  if (branching)
    for (int k = 1; k <= 4; ++k) lnb[nbn++] = e.lnods(k);
  for (int j = 1; j <= 4; ++j) {
    const int p = fn(j), v = e.lnods(p);
    is(j) = solsi(j) = false;
    for (int d = 1; d <= 3; ++d) x(d, p) = x(d, p + 1) = 0.0;
    if (v > 0) {
      sides(j) = 1;
      for (int d = 1; d <= 3; ++d) {
        x(d, p) = coora(d, v);
        x(d, p + 1) = coora(d, e.lnods(p + 1));
      }
      if (branching) {
        lnb[nbn++] = v;
        lnb[nbn++] = e.lnods(p + 1);
      }
      continue;
    }
    if (v < 0) {
      sides(j) = -1;
      const sideb& s = *e.si(j).p;
      const int k = -v;
      e.gamma(j) = s.lnods(2 * k - 1) < 1 ? -s.gamma(k) : s.gamma(k);
      if (branching)
        for (int i = 1; i <= s.nn; ++i) {
          if (i == k) continue;
          lnb[nbn++] = std::abs(s.lnods(2 * i - 1));
          lnb[nbn++] = std::abs(s.lnods(2 * i));
        }
      continue;
    }
    sides(j) = 0;
    const int na = e.lnods(j), nb = e.lnods(nextn(j));
    const int ca = r25code(iffix, na), cb = r25code(iffix, nb);
    is(j) = ca != 0 && cb != 0;
    int face[4];
    if (ca < 0 && cb < 0 && r25face(ca, cb, face)) {
      double dv[3], sv[3], nrm[3];
      for (int d = 1; d <= 3; ++d) {
        dv[d - 1] = coora(d, face[1]) - coora(d, face[0]) + coora(d, face[2]) - coora(d, face[3]);
        sv[d - 1] = x(d, nextn(j)) - x(d, j);
      }
      r25cross(dv, sv, nrm);
      r25unit(nrm);
      for (int d = 1; d <= 3; ++d) {
        x(d, p) = nrm[d - 1];
        e.normd(d, 2, 4 + j) = -nrm[d - 1];
      }
      solsi(j) = true;
    }
  }
  if (!branching) nbn = 12;
}

// The moments of the shell-solid sides (visited 4, 3, 2, 1) handed to the
// solid's face: the twisting part as a couple of the side's two nodes in
// rl, the normal part with the twisting part's in-plane share as four
// point forces of zero sum on the face nodes, half a thickness off the
// side's ends. m = stine(4:6), already times the area.
void r25solid(const ele25& e, const patch25& x, const fvec<bool, 4>& solsi, const ivec& iffix, const rmat& coora,
              const double* m, const double* t3, double thnew, double* rl, rmat& resid) {
  static constexpr double fac[4] = {-1.0, 1.0, 1.0, -1.0};
  static constexpr double start[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
  const double A = e.area(0);
  for (int j = 4; j >= 1; --j) {
    if (!solsi(j)) continue;
    const int a = j, b = nextn(j), p = fn(j);
    const double sx = e.ns(1, j), sy = e.ns(2, j);
    const double w = e.cartd(4, 2, 4 + j);  // the side's initial length
    double s[3], n[3];
    for (int d = 1; d <= 3; ++d) {
      s[d - 1] = x(d, b) - x(d, a);
      n[d - 1] = x(d, p);
    }
    r25unit(s);
    const double mn = -0.5 * (sx * sx * m[0] + sy * sy * m[1] - 2.0 * sx * sy * m[2]) / (w * A * thnew);
    const double mt = ((sx * sx - sy * sy) * m[2] + (m[0] - m[1]) * sx * sy) / A;
    for (int d = 0; d < 3; ++d) {
      rl[3 * (a - 1) + d] -= mt * t3[d];
      rl[3 * (b - 1) + d] += mt * t3[d];
    }
    double f[3], dd[3];
    for (int d = 0; d < 3; ++d) f[d] = mn * n[d] + (0.5 * mt * w / thnew) * s[d];
    r25cross(s, n, dd);
    for (double& v : dd) v *= 0.5 * thnew;
    int face[4];
    if (!r25face(r25code(iffix, e.lnods(a)), r25code(iffix, e.lnods(b)), face)) continue;
    double y[12];
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 3; ++d) y[3 * k + d] = coora(d + 1, face[k]);
    for (int q = 0; q < 4; ++q) {
      const int node = q < 2 ? a : b;
      const double sg = (q == 0 || q == 3) ? -1.0 : 1.0;
      double pt[3], sh[4];
      for (int d = 0; d < 3; ++d) pt[d] = x(d + 1, node) + sg * dd[d];
      double xi = start[q][0], eta = start[q][1];
      projq4_solve(pt, y, xi, eta, sh);
      for (int i = 0; i < 4; ++i)
        for (int d = 1; d <= 3; ++d) resid(d, face[i]) += sh[i] * fac[q] * f[d - 1];
    }
  }
}

}  // namespace

void resv25(ele25_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, int nbs, sideb* bhead, double stm,
            double stb) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;
  resv25_work& wk = resv25_scratch();

  // The branching sides at the current positions, and the largest
  // branching patch they give an element.
  int maxnn = 2, k = 0;
  for (const sideb* s = bhead; s && k < nbs; s = s->next.get(), ++k) maxnn = std::max(maxnn, s->nn);
  wk.size(4 + 8 * (maxnn - 1), maxnn);
  if (nbs >= 1) bran25(nbs, bhead, coora, wk.slots.data());

  int maxl = 1, maxv = 0;
  resv_largest_section(maxl, maxv);
  resv_sec& sec = wk.sec;
  sec.reserve(maxl, maxv);
  r25sec ss;
  int osec = -1;
  const bool surfaces = bottom || top;
  bool over = false;  // a thickness ratio left its limits
  double over_lb = 0.0;

  patch25 x{};
  fvec<int, 4> sides{};
  fvec<bool, 4> is{}, solsi{};
  strain25 w;
  double bmat[3 * 12 * 7];
  fmat4<double, 3, 4, 3, 4> bbm{};
  bending25 bo;
  double rl[36];

  for (ele25* ep = elset.head.get(); ep; ep = ep->next.get()) {
    ele25& e = *ep;
    if (e.matno != osec) {
      sec.setup(e.matno, logst, false, ttime, nullptr);
      ss.load(sec, stb);
      osec = e.matno;
    }
    bool branching = false;
    for (int j = 5; j <= 12; ++j) branching = branching || e.lnods(j) < 0;
    int nbn = 0;
    r25patch(e, coora, iffix, branching, x, sides, is, solsi, wk.lnb.data(), nbn);

    // Strains, thickness ratio, curvatures measured from the reference.
    stra25(e, x, sides, is, e.gamma, w, true);
    e.lb = w.lb;
    if ((e.lb < ss.min_tr || e.lb > ss.max_tr) && !over) {
      over = true;
      over_lb = e.lb;
    }
    double stran[6];
    for (int i = 1; i <= 6; ++i) stran[i - 1] = w.stran(i);
    if (ss.bending)
      for (int i = 1; i <= 3; ++i) stran[2 + i] = w.stran(3 + i) - e.stra0(i) + w.stran(6 + i);
    for (int i = 1; i <= 6; ++i) e.stra1(i) = stran[i - 1];
    const double thnew = ss.thick * e.lb;

    if (surfaces) {
      bool clamped[4];
      double phin[12] = {};
      for (int j = 1; j <= 4; ++j) {
        clamped[j - 1] = is(j);
        if (is(j))
          for (int d = 1; d <= 3; ++d) phin[3 * (j - 1) + d - 1] = e.normd(d, 2, 4 + j);
      }
      gentbs(clamped, e.lnods.data(), bottom, top, coorb, coort, ifact, w.t0, thnew, phin, 4);
    }

    // Resultants through the thickness. The stress step takes the element
    // length as sqrt(2 area1), the area of a quadrilateral halved is given.
    resv_elem view;
    view.numel = e.numel;
    view.lnods = e.lnods.data();
    view.nlog = 12;
    view.area1 = 0.5 * e.area(0);
    view.lb = e.lb;
    view.q1 = e.stint(7);
    view.q2 = e.stint(8);
    view.gausv = &e.gausv;
    view.x = x.data();
    view.npatch = 12;
    double stine[10] = {};
    int lerr = 0;
    sec.step(stran, thnew, 1.0, 0.0, view, ttime, stine, lerr);
    if (lerr != 0) ierr = 1;

    // Transverse shear estimate from the moments now in the records.
    const double A = e.area(0);
    double q1 = 0.0, q2 = 0.0;
    for (int j = 1; j <= 4; ++j) {
      const int nbp = e.lside(j);
      const ele25& o = nbp >= 1 && nbp <= elset.pelems.size() ? *elset.pelems(nbp).p : e;
      const double sx = e.ns(1, j), sy = e.ns(2, j);
      q1 += o.stint(4) * sx + o.stint(6) * sy;
      q2 += o.stint(6) * sx + o.stint(5) * sy;
    }
    for (int i = 1; i <= 6; ++i) e.stint(i) = stine[i - 1];
    e.stint(7) = 0.5 * q1 / A;
    e.stint(8) = 0.5 * q2 / A;
    e.stint(9) = stine[8];
    e.stint(10) = stine[9];
    for (int i = 0; i < 6; ++i) stine[i] *= A;

    // Operators.
    bmem25(e.cartd, bmat, bbm, w.t, e.area, 12);
    if (ss.bending) {
      bfle25(e, sides, is, w, bmat, bo);
    } else {
      std::fill(bmat + 108, bmat + 252, 0.0);
      bo = {};
    }

    // Nodal forces: f = Bm^T N + Bb^T M over the patch, plus stabilisation.
    double* force = nullptr;
    double* bbr = wk.bbr.data();
    double* bbrk = wk.bbrk.data();
    if (!branching) {
      for (int a = 1; a <= 12; ++a)
        for (int d = 1; d <= 3; ++d) {
          const int m = (d - 1) + 3 * (a - 1);
          double f = 0.0;
          if (a <= 4) f = bmat[m] * stine[0] + bmat[36 + m] * stine[1] + bmat[72 + m] * stine[2];
          if (ss.bending) f += bmat[108 + m] * stine[3] + bmat[144 + m] * stine[4] + bmat[180 + m] * stine[5];
          rl[m] = f;
        }
      force = rl;
    } else {
      bbra25(bmat, bo, e.lb, sides, nbn, e.si, e.lnods, w.dt, e.ns, bbr, bbrk, wk.pb.data(), wk.pg.data());
      const int nr = 3 * nbn;
      for (int m = 0; m < nr; ++m) {
        double f = 0.0;
        for (int c = 0; c < 6; ++c) f += bbr[nr * c + m] * stine[c];
        wk.rb[std::size_t(m)] = f;
      }
      force = wk.rb.data();
    }

    // Membrane stabilisation of the side points' shear against the mean.
    if (stm > 0.0) {
      double st2[3] = {stran[0], stran[1], stran[2]}, r1 = 1.0, r2 = 0.0, lam[2] = {1.0, 1.0};
      int err = 0;
      lgst14(st2, r1, r2, lam, "RESVPL", err);  // a failure here changes nothing
      double f = 1.0;
      const rmat& g = e.gausv;
      if (ss.secty == 12 && g.allocated() && g.size(1) >= 3 && e.stra1(3) != 0.0) {
        const int nl = sec.nlayr;
        const double p = nl % 2 == 1 ? g(3, (nl + 1) / 2) : 0.5 * (g(3, nl / 2) + g(3, nl / 2 + 1));
        f = std::max(std::min(1.0, (st2[2] - p) / e.stra1(3)), 0.01);
      }
      const double s = branching ? ss.sm_br : ss.sm_ord;
      for (int m = 1; m <= 4; ++m) {
        const double gm = (w.fff(3, m) - e.stra1(3)) * f * (e.area(m) * A * stm * s);
        for (int a = 1; a <= 4; ++a)
          for (int d = 1; d <= 3; ++d) force[3 * (a - 1) + d - 1] += bbm(d, a, 3, m) * gm;
      }
    }

    // Bending stabilisation of the side curvatures.
    if (ss.bending && ss.stbf > 0.0) {
      const double kk = ss.stbf * A;
      for (int m = 1; m <= 4; ++m) {
        const double gm = w.strag(m) * kk;
        if (!branching) {
          for (int a = 1; a <= 12; ++a)
            for (int d = 1; d <= 3; ++d) rl[3 * (a - 1) + d - 1] += bo.bbk(d, a, m) * gm;
        } else {
          const int nr = 3 * nbn;
          for (int i = 0; i < nr; ++i) wk.rb[std::size_t(i)] += bbrk[nr * (m - 1) + i] * gm;
        }
      }
    }

    if (!branching) {
      if (solsi(1) || solsi(2) || solsi(3) || solsi(4))
        r25solid(e, x, solsi, iffix, coora, stine + 3, w.t0, thnew, rl, resid);
      for (int a = 1; a <= 12; ++a) {
        const int n = e.lnods(a);
        if (n < 1) continue;
        for (int d = 1; d <= 3; ++d) resid(d, n) += rl[3 * (a - 1) + d - 1];
      }
    } else {
      for (int i = 1; i <= nbn; ++i) {
        const int n = wk.lnb[std::size_t(i - 1)];
        for (int d = 1; d <= 3; ++d) resid(d, n) += wk.rb[std::size_t(3 * (i - 1) + d - 1)];
      }
    }
  }

  sec.stop.make_pending();
  lgst14_pending_stop();
  if (over) {
    const std::string l1 = " thickness ratio limit exceeded, TH_RATIO: " + fmt::F(over_lb, 8, 3);
    const std::string l2 = " Do you want to continue [Y/N]";
    fio::screen(l1);
    fio::screen(l2);
    wline(55, l1);
    wline(55, l2);
    ierr = 1;
  }
}

}  // namespace vosk::ele25_db
