// Internal forces of the PRISM sets (task RESVPL), in parallel over the
// elements (loop_grains::prism, the element loop of force_loop18.h): each
// element writes its 18 forces into its own slots, which the nodes gather
// after the loop in element order, so that the residual is the same on any
// number of threads and in every run.
//
// Total Lagrangian on the reference geometry of GAUSSC: at each of the two
// Gauss points the deformation gradient g from the element's local axes to
// the current global axes, the right Cauchy-Green tensor C = g^T g, the
// strain and stress of the section in the local axes, and the forces
// g S cd^T dvol of the second Piola-Kirchhoff stress S (the product B^T S
// of bmat16 without forming B). Material types: 1 elastic-plastic
// (deviatoric stress G times the deviatoric Green or logarithmic strain
// less the plastic strains, the return mapping by the yield code, one
// mean pressure an element: three times the bulk modulus times the
// volume-averaged mean strain), 5 orthotropic elastic on the full strain, 6
// rubber by principal stretches, 7 damage and 92 fibre composite on the
// Green strain; a layered section takes its homogenised matrix on the Green
// strain while it is elastic or its strain measure stays at most MINSTR,
// else integrates its layers (types 5, 7, 92) in their axes.
//
// The section's constants live in a cache of each thread (prism_sec),
// loaded at its first element and whenever the section changes from one
// element to the next; the sections are loaded once before the loop, so
// that a section the family cannot compute stops the run there. A point's
// internal variables are worked on in a copy (the thread's work, sized
// before the loop) and go back to the
// element only when they changed and the evaluation stores them
// (gvar_db::updiv); the element's gausv storage is reserved by prepare16,
// so that its first change only publishes it. Nothing is allocated in the
// loop.
//
// A point turned inside out (det g <= 0), a logarithmic strain of a
// non-positive eigenvalue, a failed return mapping or a failing damage or
// composite law sets ierr and ends the pass: the failed element and those
// after it in loop order add nothing and the caller stops the run. The
// first two write their report to the run log, after the loop and once,
// for the first such element in loop order: the distortion report of the
// kernels, then the element's six nodes (8I5), its six components of C
// (6E12.4) and its node coordinates (3E15.4 a line).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "matdb/bst_cache.h"
#include "matdb/composite.h"
#include "matdb/damage.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"
#include "prism/ele16_db.h"
#include "solag/ele18_kernels.h"
#include "solag/force_loop18.h"
#include "solag/kinematics18.h"

namespace vosk::ele16_db {

namespace {

constexpr int prism_log = 55;

// Slots of the material and section arrays read here.
constexpr int ela_shear = 3, ela_bulk = 4, ela_rubber = 7;
constexpr int pla_deatht = 5, pla_hill = 16;
constexpr int md_yield = 3, md_isohard = 4, md_model = 8, md_matrix = 4, md_fibre = 5;
constexpr int lay_thick = 1, lay_minstr = 4, lay_dmat = 6, lay_plastic = 3;

// The most internal variables of a point of the sections met (prepare16).
int prism_nvar = 1;

// The section may change the internal variables of its points: a type-1
// or type-7 material that is not elastic only, a composite, or a laminate
// with plastic layers.
bool prism_may_change(const mat_dba::section& sec) {
  if (sec.iprop(2) <= 0) return false;
  if (sec.iprop(1) > 0) return sec.iprop(lay_plastic) != 0;
  const mat_dba::mater& m = *sec.mtbas;
  switch (m.mtype) {
    case 1:
    case 7:
      return m.matdef(3) != 1;
    case 92:
      return true;
    default:
      return false;
  }
}

// The nine entries of a material's 3-D matrix that the orthotropic stress
// uses, by meaning: D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323.
void prism_ortho(const mat_dba::mater& m, double* q) {
  using mat_dba::get_c6;
  q[0] = get_c6(m, 1, 1), q[1] = get_c6(m, 1, 2), q[2] = get_c6(m, 1, 3);
  q[3] = get_c6(m, 2, 2), q[4] = get_c6(m, 2, 3), q[5] = get_c6(m, 3, 3);
  q[6] = get_c6(m, 4, 4), q[7] = get_c6(m, 5, 5), q[8] = get_c6(m, 6, 6);
}

void prism_ortho_stress(const double* q, const double* e, double* s) {
  s[0] = q[0] * e[0] + q[1] * e[1] + q[2] * e[2];
  s[1] = q[1] * e[0] + q[3] * e[1] + q[4] * e[2];
  s[2] = q[2] * e[0] + q[4] * e[1] + q[5] * e[2];
  s[3] = q[6] * e[3];
  s[4] = q[7] * e[4];
  s[5] = q[8] * e[5];
}

// The constants of one section.
struct prism_sec {
  int matno = -1;  // position of the section held (-1 none)
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* mat = nullptr;  // the base material (null for a laminate)
  int nlayr = 0, nvar = 0, mtype = 0;
  bool elast = false;  // type 1: yield code 1 (elastic only)
  bool plast = false;  // type 1: the return mapping runs (before DEATHT)
  bool bbar = false;   // type 1: the element mean pressure
  bool yoshid = false;
  double km = 0.0, gm = 0.0;  // three times the bulk modulus, the shear modulus
  double props[7] = {};
  double fr[9] = {};  // the quadratic yield function of the Hill coefficients
  int is = 0, np = 0;
  const rmat* curve = nullptr;
  double eprop[9] = {};          // type 5
  const double* rub = nullptr;   // type 6: prope(7:18)
  int rmodel = 0;
  const mat_dba::mater* matm = nullptr;  // type 92
  const mat_dba::mater* matf = nullptr;
  // laminate
  double thick = 0.0, minstr = 0.0;
  bool lelast = false;         // every layer elastic: the homogenised matrix always
  const double* dm = nullptr;  // the homogenised matrix rprop(6:41) by columns

  void load(int pos, double ttime, bool elastic) {
    *this = prism_sec{};
    matno = pos;
    sec = mat_dba::psecs(pos).p;
    nlayr = sec->iprop(1);
    nvar = sec->iprop(2);
    if (nlayr > 0) {
      thick = sec->rprop(lay_thick);
      minstr = sec->rprop(lay_minstr);
      lelast = sec->iprop(lay_plastic) == 0;
      dm = sec->rprop.data() + (lay_dmat - 1);
      return;
    }
    mat = sec->mtbas;
    mtype = mat->mtype;
    const ivec& md = mat->matdef;
    const rvec& e = mat->prope;
    switch (mtype) {
      case 1: {
        bbar = true;
        km = 3.0 * e(ela_bulk);
        gm = e(ela_shear);
        elast = md(md_yield) == 1;
        if (elast) break;
        // the plastic strains and the equivalent plastic strain of a point
        if (nvar < 7)
          runen3("RESV16: THE SECTION OF A PLASTIC MATERIAL KEEPS " + std::to_string(nvar) +
                 " INTERNAL VARIABLES A POINT, FEWER THAN 7");
        const rvec& p = mat->propp;
        for (int k = 0; k < 7; ++k) props[k] = p(1 + k);
        double h[6];
        for (int k = 0; k < 6; ++k) h[k] = p(pla_hill + k);
        mat_dba::hill_yield_coefficients(h, fr);
        yoshid = md(md_yield) == 8;
        is = md(md_isohard);
        if (is == 5 && mat->chead) {
          curve = &mat->chead->val;
          np = mat->chead->np;
        }
        // plastic until the deactivation time DEATHT
        plast = ttime < p(pla_deatht);
        break;
      }
      case 5:
        prism_ortho(*mat, eprop);
        break;
      case 6:
        rub = e.data() + (ela_rubber - 1);
        rmodel = md(md_model);
        elast = true;
        break;
      case 92:
        matm = mat_dba::pmats(md(md_matrix)).p;
        matf = mat_dba::pmats(md(md_fibre)).p;
        break;
      default:
        break;
    }
    if (elastic) plast = false;
  }
};

// g(3, 3) by columns: g(i, j) = sum of x(i, n) cd(n, j).
void prism_defgrad(const double* x, const double* cd, double* g) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int n = 0; n < 6; ++n) v += x[3 * n + i] * cd[6 * j + n];
      g[3 * j + i] = v;
    }
}

double prism_det(const double* f) {
  return f[0] * (f[4] * f[8] - f[7] * f[5]) - f[3] * (f[1] * f[8] - f[7] * f[2]) + f[6] * (f[1] * f[5] - f[4] * f[2]);
}

// rl(3, 6) += g S cd^T: column n of rl gains (g S) cd(n, :)^T, S the
// symmetric tensor of s (xx, yy, zz, xy, xz, yz).
void prism_force(const double* cd, const double* g, const double* s, double* rl) {
  double p[9];
  for (int i = 0; i < 3; ++i) {
    const double g1 = g[i], g2 = g[3 + i], g3 = g[6 + i];
    p[i] = g1 * s[0] + g2 * s[3] + g3 * s[4];
    p[3 + i] = g1 * s[3] + g2 * s[1] + g3 * s[5];
    p[6 + i] = g1 * s[4] + g2 * s[5] + g3 * s[2];
  }
  for (int n = 0; n < 6; ++n) {
    const double c1 = cd[n], c2 = cd[6 + n], c3 = cd[12 + n];
    double* r = rl + 3 * n;
    r[0] += p[0] * c1 + p[3] * c2 + p[6] * c3;
    r[1] += p[1] * c1 + p[4] * c2 + p[7] * c3;
    r[2] += p[2] * c1 + p[5] * c2 + p[8] * c3;
  }
}

void prism_log_line(const std::string& line) {
  if (fio::write_line(prism_log, line) != 0) runen2("");
}

// The element's part of the report of a distorted point: its nodes, the
// point's C and the node coordinates.
void prism_distorted(const ele16& e, const double* c, const double* x) {
  std::string line;
  for (int n = 1; n <= 6; ++n) line += fmt::I(e.lnods(n), 5);
  prism_log_line(line);
  line.clear();
  for (int k = 0; k < 6; ++k) line += fmt::E(c[k], 12, 4);
  prism_log_line(line);
  for (int n = 0; n < 6; ++n)
    prism_log_line(fmt::E(x[3 * n], 15, 4) + fmt::E(x[3 * n + 1], 15, 4) + fmt::E(x[3 * n + 2], 15, 4));
}

// The element's report lines kept by a thread: those of the first element
// of its block whose point was distorted (its loop position, 0 none).
struct prism_distortion {
  int at = 0;
  const ele16* e = nullptr;
  double c[6] = {}, x[18] = {};
  void keep(int pos, const ele16& el, const double* cc, const double* xx) {
    if (at != 0) return;
    at = pos;
    e = &el;
    std::copy(cc, cc + 6, c);
    std::copy(xx, xx + 18, x);
  }
};

// The logarithmic strain of c into e (full: the normal components half the
// deviatoric value plus the mean), with r, lb and flag; false (the report
// kept in d) when c has a non-positive eigenvalue.
bool prism_log_full(const ele16& e, int pos, const double* c, const double* x, double* ee, double* r, double* lb,
                    int& flag, prism_distortion& d) {
  for (int k = 0; k < 6; ++k) ee[k] = c[k];
  static constexpr double lth[3] = {0.0, 0.0, 0.0};
  int lerr = 0;
  double a = 0.0;
  ele18_db::lgst18(ee, lth, r, lb, "RESVPL", lerr, flag, a);
  if (lerr == 1) {
    d.keep(pos, e, c, x);
    return false;
  }
  for (int k = 0; k < 3; ++k) ee[k] = ee[k] / 2.0 + a;
  return true;
}

// What the first pass keeps of a point.
struct prism_point {
  double g[9];   // deformation gradient
  double c[6];   // right Cauchy-Green tensor
  double st[6];  // stress (type 6: dW/dlb and the pressure in st(1:4))
  double r[9], lb[3];
  int flag = 1;  // 1: st is a second Piola-Kirchhoff stress (or the rubber values)
};

// The laminate stress of point k; false on a failure (ierr set).
bool prism_layers(const prism_sec& s, const ele16& e, int pos, prism_point& pt, const double* x, double* v,
                  double elen, bool small, bool& changed, int& ierr, stress_stop& stop, prism_distortion& d) {
  const double* c = pt.c;
  double ee[6];
  pt.flag = 1;
  const double m = std::abs(c[0] - 1.0) + std::abs(c[1] - 1.0) + std::abs(c[2] - 1.0) + std::abs(c[3]) +
                   std::abs(c[4]) + std::abs(c[5]);
  if (s.lelast || !(s.minstr < m)) {
    ele18_db::green_full18(c, ee);
    for (int i = 0; i < 6; ++i) {
      double t = 0.0;
      for (int j = 0; j < 6; ++j) t += s.dm[i + 6 * j] * ee[j];
      pt.st[i] = t;
    }
    return true;
  }
  if (small) {
    ele18_db::green_full18(c, ee);
  } else if (!prism_log_full(e, pos, c, x, ee, pt.r, pt.lb, pt.flag, d)) {
    ierr = 1;
    return false;
  }
  const mat_dba::section& sec = *s.sec;
  const int n = s.nlayr;
  double* st = pt.st;
  for (int k = 0; k < 6; ++k) st[k] = 0.0;
  for (int l = 1; l <= n; ++l) {
    const double tl = sec.rprop(41 + l);
    const double* rr = sec.rprop.data() + (41 + 3 * n + 5 * (l - 1));  // c^2, s^2, sc, 2sc, c^2 - s^2
    const mat_dba::mater& lm = *mat_dba::pmats(sec.iprop(4 + l)).p;
    double* iv = v + (sec.iprop(4 + n + l) - 1);
    const bool turn = rr[0] < 0.9999999999;
    double el[6] = {ee[0], ee[1], ee[2], ee[3], ee[4], ee[5]};
    if (turn) {
      el[0] = rr[0] * ee[0] + rr[1] * ee[1] + rr[2] * ee[3];
      el[1] = rr[1] * ee[0] + rr[0] * ee[1] - rr[2] * ee[3];
      el[3] = rr[3] * (ee[1] - ee[0]) + rr[4] * ee[3];
    }
    double sl[6] = {};
    bool pflag = false;
    int lerr = 0;
    switch (lm.mtype) {
      case 5: {
        double q[9];
        prism_ortho(lm, q);
        prism_ortho_stress(q, el, sl);
        break;
      }
      case 7:
        stre07_3d(lm, el, sl, iv, elen, lerr, pflag);
        break;
      case 92: {
        double aux = 0.0;
        stre92(el, sl, iv, lm, mat_dba::pmats(lm.matdef(md_matrix)).p, mat_dba::pmats(lm.matdef(md_fibre)).p, lerr,
               elen, aux, pflag, 6, stop, e.numel);
        break;
      }
      default:  // refused by the set input
        break;
    }
    if (lerr == 1) {
      ierr = 1;
      return false;
    }
    if (pflag) {
      changed = true;
      gvar_db::mark_newiv();
    }
    if (turn) {
      const double t1 = rr[0] * sl[0] + rr[1] * sl[1] - rr[3] * sl[3];
      const double t2 = rr[1] * sl[0] + rr[0] * sl[1] + rr[3] * sl[3];
      const double t4 = rr[2] * (sl[0] - sl[1]) + rr[4] * sl[3];
      sl[0] = t1, sl[1] = t2, sl[3] = t4;
    }
    for (int k = 0; k < 6; ++k) st[k] += tl * sl[k] / s.thick;
  }
  return true;
}

}  // namespace

void prepare16(ele16_set& elset) {
  int last = -1, nvar = 0;
  bool change = false;
  for (ele16* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != last) {
      last = e->matno;
      const mat_dba::section& sec = *mat_dba::psecs(last).p;
      change = prism_may_change(sec);
      nvar = sec.iprop(2);
      prism_nvar = std::max(prism_nvar, nvar);
    }
    if (change && nvar > 0 && !e->gausv.allocated() && !e->gausv.reserved()) e->gausv.reserve(nvar, 2);
  }
  elset.prepared = true;
}

void bmat16(const double* cartd, double* bmat, const double* t, int nnode) {
  const double* t1 = t;
  const double* t2 = t + 3;
  const double* t3 = t + 6;
  const std::ptrdiff_t m = 3 * std::ptrdiff_t(nnode);  // stride of a strain component
  for (int n = 0; n < nnode; ++n) {
    const double c1 = cartd[n], c2 = cartd[nnode + n], c3 = cartd[2 * nnode + n];
    double* b = bmat + 3 * n;
    for (int i = 0; i < 3; ++i) {
      b[i] = c1 * t1[i];
      b[m + i] = c2 * t2[i];
      b[2 * m + i] = c3 * t3[i];
      b[3 * m + i] = c2 * t1[i] + c1 * t2[i];
      b[4 * m + i] = c3 * t1[i] + c1 * t3[i];
      b[5 * m + i] = c3 * t2[i] + c2 * t3[i];
    }
  }
}

namespace {

// The work of one thread of the loop, kept for the run.
struct alignas(64) resv16_thread {
  prism_sec sec;
  stress_stop stop;
  rvec varin;  // (nvar, 2) the internal variables of the element in hand
  ele18_db::distortion18_slot distortion;  // the kernels' first distortion report of the thread's block
  prism_distortion lines;        // and the element's lines of it
  double x[18] = {}, rl[18] = {};
  prism_point pt[2];
};

std::vector<std::unique_ptr<resv16_thread>> resv16_pool;

// What the element loop reads of the call.
struct resv16_call {
  const rmat* coora = nullptr;
  double ttime = 0.0;
  bool small = false, elastic = false, updiv = true;
  int npts = 0;
};

// The forces of element e (at loop position w.distortion.at) into w.rl;
// false when it failed (ierr 1).
bool resv16_element(const resv16_call& c, resv16_thread& w, ele16* e, int& ierr) {
  const rmat& coora = *c.coora;
  const double ttime = c.ttime;
  const bool small = c.small, elastic = c.elastic, updiv = c.updiv;
  const int npts = c.npts, pos = w.distortion.at;
  prism_sec& s = w.sec;
  stress_stop& stop = w.stop;
  double* x = w.x;
  double* rl = w.rl;
  prism_point* pt = w.pt;
  {
    if (e->matno != s.matno) s.load(e->matno, ttime, elastic);
    for (int n = 0; n < 6; ++n) {
      const double* c = coora.ptr(1, e->lnods(n + 1));
      x[3 * n] = c[0], x[3 * n + 1] = c[1], x[3 * n + 2] = c[2];
    }
    const int nvar = std::max(s.nvar, 0);
    double* varin = w.varin.data();
    std::fill(varin, varin + 2 * nvar, 0.0);
    if (e->gausv.allocated()) {
      const int rows = std::min(int(e->gausv.size(1)), nvar), cols = std::min(int(e->gausv.size(2)), 2);
      for (int g = 1; g <= cols; ++g)
        for (int k = 1; k <= rows; ++k) varin[(g - 1) * nvar + k - 1] = e->gausv(k, g);
    }
    double press = 0.0;
    bool changed = false;

    // First pass: kinematics and the constitutive update.
    for (int k = 0; k < npts; ++k) {
      prism_point& p = pt[k];
      const double* cd = &e->cartd(1, 1, k + 1);
      prism_defgrad(x, cd, p.g);
      ele18_db::rcg18(p.g, p.c);
      if (!(prism_det(p.g) > 0.0)) {
        // turned inside out: no strain of its own
        double r[9], lb[3];
        int flag = 0;
        ele18_db::eige18(p.c, r, lb, flag);
        ele18_db::distortion_report18(p.c, lb, "RESVPL");
        w.lines.keep(pos, *e, p.c, x);
        ierr = 1;
        return false;
      }
      p.flag = 1;
      const double dvol = e->dvol(k + 1);
      const double elen = std::cbrt(dvol);  // the damage and composite laws' length
      double* v = varin + k * nvar;
      double ee[6];
      int lerr = 0;
      bool pflag = false;
      if (s.nlayr > 0) {
        if (!prism_layers(s, *e, pos, p, x, v, elen, small, changed, ierr, stop, w.lines)) return false;
        continue;
      }
      switch (s.mtype) {
        case 1: {
          double a = 0.0;
          if (small) {
            a = (p.c[0] + p.c[1] + p.c[2] - 3.0) / 6.0;
            for (int i = 0; i < 3; ++i) ee[i] = p.c[i] - 1.0 - 2.0 * a;
            for (int i = 3; i < 6; ++i) ee[i] = p.c[i];
          } else {
            for (int i = 0; i < 6; ++i) ee[i] = p.c[i];
            static constexpr double lth[3] = {0.0, 0.0, 0.0};
            ele18_db::lgst18(ee, lth, p.r, p.lb, "RESVPL", lerr, p.flag, a);
            if (lerr == 1) {
              w.lines.keep(pos, *e, p.c, x);
              ierr = 1;
              return false;
            }
          }
          press += a * dvol;
          if (!s.elast)
            for (int i = 0; i < 6; ++i) ee[i] -= v[i];
          double* t = p.st;
          for (int i = 0; i < 6; ++i) t[i] = s.gm * ee[i];
          if (!s.plast) break;
          double efpst = v[6], dstpl[6] = {};
          bool flow = false;
          if (s.yoshid)
            mat_dba::corr18_yyf(t[0], t[1], t[2], t[3], t[4], t[5], efpst, s.gm, s.props, s.fr, lerr, dstpl, flow,
                                s.is, s.np, s.curve, *s.mat, e->numel);
          else
            mat_dba::corr18(t[0], t[1], t[2], t[3], t[4], t[5], efpst, s.gm, s.props, s.fr, lerr, dstpl, flow, s.is,
                            s.np, s.curve, *s.mat, e->numel);
          if (lerr == 1) {
            ierr = 1;
            return false;
          }
          if (!flow) break;
          gvar_db::mark_newiv();
          if (!updiv) break;
          for (int i = 0; i < 6; ++i) v[i] += dstpl[i];
          v[6] += efpst;
          changed = true;
          break;
        }
        case 5:
          if (small) {
            ele18_db::green_full18(p.c, ee);
          } else if (!prism_log_full(*e, pos, p.c, x, ee, p.r, p.lb, p.flag, w.lines)) {
            ierr = 1;
            return false;
          }
          prism_ortho_stress(s.eprop, ee, p.st);
          break;
        case 6:
          ele18_db::eige18(p.c, p.r, p.lb, p.flag);
          ele18_db::rubber3dn(s.rub, p.lb, s.rmodel, p.st);  // lb: the stretches on return
          break;
        case 7:
          ele18_db::green_full18(p.c, ee);
          stre07_3d(*s.mat, ee, p.st, v, elen, lerr, pflag);
          break;
        case 92: {
          ele18_db::green_full18(p.c, ee);
          double aux = 0.0;
          stre92(ee, p.st, v, *s.mat, s.matm, s.matf, lerr, elen, aux, pflag, 6, stop, e->numel);
          break;
        }
        default:  // refused by the set input
          std::fill(p.st, p.st + 6, 0.0);
          break;
      }
      if (lerr == 1) {
        ierr = 1;
        return false;
      }
      if (pflag) {
        changed = true;
        gvar_db::mark_newiv();
      }
    }

    // The internal variables become the element's.
    if (changed && updiv && nvar > 0) {
      if (!e->gausv.allocated()) {
        if (!e->gausv.reserved()) e->gausv.reserve(nvar, 2);  // not met: prepare16 reserved it
        e->gausv.publish();
      }
      const int rows = std::min(int(e->gausv.size(1)), nvar), cols = std::min(int(e->gausv.size(2)), 2);
      for (int g = 1; g <= cols; ++g)
        for (int k = 1; k <= rows; ++k) e->gausv(k, g) = varin[(g - 1) * nvar + k - 1];
    }

    // One pressure for the element: K times the volume-averaged volumetric
    // strain.
    if (s.bbar && s.nlayr == 0) {
      double vol = 0.0;
      for (int k = 0; k < npts; ++k) vol += e->dvol(k + 1);
      const double pm = s.km * press / vol;
      for (int k = 0; k < npts; ++k)
        for (int i = 0; i < 3; ++i) pt[k].st[i] += pm;
    }

    // Second pass: stored stresses and forces.
    std::fill(rl, rl + 18, 0.0);
    for (int k = 0; k < npts; ++k) {
      prism_point& p = pt[k];
      double sk[6];
      if (s.nlayr == 0 && s.mtype == 6) {
        ele18_db::pk2_rubber18(p.st, p.r, p.lb, sk);
        for (int i = 0; i < 6; ++i) e->stint(i + 1, k + 1) = sk[i];
      } else {
        for (int i = 0; i < 6; ++i) e->stint(i + 1, k + 1) = p.st[i];
        if (p.flag == 0)
          ele18_db::pk2_from_log18(p.st, p.r, p.lb, sk);
        else
          std::copy(p.st, p.st + 6, sk);
      }
      const double dvol = e->dvol(k + 1);
      for (double& c : sk) c *= dvol;
      prism_force(&e->cartd(1, 1, k + 1), p.g, sk, rl);
    }
  }
  return true;
}

}  // namespace

void resv16(ele16_set& elset, const rmat& coora, rmat& resid, int& ierr, double ttime, bool small, int ngaus) {
  ele18_db::force_positions18(elset);
  const int count = int(elset.pelems.size());
  if (count <= 0) return;
  resv16_call c;
  c.coora = &coora;
  c.ttime = ttime;
  c.small = small;
  c.elastic = gvar_db::elastic;
  c.updiv = gvar_db::updiv;
  c.npts = std::min(std::max(ngaus, 0), 2);
  // The sections of the set loaded once before the loop (a section the
  // family cannot compute stops the run here), and the largest count of
  // internal variables for the threads' work.
  int last = -1;
  for (const ele16* e : elset.pelems)
    if (e->matno != last) {
      last = e->matno;
      prism_sec check;
      check.load(last, ttime, c.elastic);
      prism_nvar = std::max(prism_nvar, check.nvar);
    }
  const int nth = loop_threads(count, loop_grains::prism);
  ele18_db::force_pool18(resv16_pool, nth, 2 * prism_nvar);
  for (int t = 0; t < nth; ++t) resv16_pool[std::size_t(t)]->lines.at = 0;
  std::atomic<int> first_failed{ierr == 1 ? 0 : ele18_db::force_loop18_none};
  ele18_db::force_loop18(
      count, nth, resv16_pool, first_failed, elset.slots, resid,
      [&](int ie) -> ele16* { return elset.pelems[std::size_t(ie - 1)]; },
      [&](resv16_thread& w, ele16& e) -> const double* {
        int fail = 0;
        if (resv16_element(c, w, &e, fail)) return w.rl;
        return nullptr;
      },
      6);
  const int fail = first_failed.load();
  if (fail != ele18_db::force_loop18_none) {
    ierr = 1;
    // The element's lines of the first distorted element in loop order,
    // after the kernels' report of it.
    for (int t = 0; t < nth; ++t) {
      const prism_distortion& d = resv16_pool[std::size_t(t)]->lines;
      if (d.at != 0 && d.at == fail) prism_distorted(*d.e, d.c, d.x);
    }
  }
  // Stops of the stress updates met inside the region, the first thread's first.
  for (int t = 0; t < nth; ++t) resv16_pool[std::size_t(t)]->stop.make_pending();
}

}  // namespace vosk::ele16_db
