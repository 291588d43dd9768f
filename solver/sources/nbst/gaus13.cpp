// Initial geometry of an NBST set (task GAUSSC): axes, shape derivatives
// and side coefficients of every triangle and its patch (axep13), the
// bending weights of the sides, the branching sides' data, the initial
// strain measures (stra13) and the nodal arrays of the NSHEAR option.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "auxil/vector_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_initial_values.h"
#include "lbst/rf_mending.h"
#include "lbst/rf_patch_geometry.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "nbst/geometry13.h"

namespace vosk::ele13_db {

namespace {

double g13dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The bending stiffness of a section for the side weights: SHELL2 (type
// 12) D11, D12, D22, D66 in d(1..4); other types D11, D12, D16, D22, D26,
// D66 in d(1..6).
struct g13sec {
  int secty = 0;
  double thick = 0.0;
  double d[7] = {};  // d[1..6]

  void load(int matno) {
    const mat_dba::section& s = *mat_dba::psecs(matno).p;
    secty = s.secty;
    thick = s.rprop(1);
    if (secty == 12)
      for (int i = 1; i <= 4; ++i) d[i] = s.rprop(8 + i);
    else
      for (int i = 1; i <= 6; ++i) d[i] = s.rprop(11 + i);
  }

  // The bending stiffness normal to a side with coefficients (ak, bk), and
  // the coupling stiffness that the normal moment of a free side sees; both
  // still to be divided by twice the area.
  void side(double ak, double bk, double& g, double& q) const {
    const double l2 = ak * ak + bk * bk;
    const double cc = bk * bk / l2, ss = ak * ak / l2, cs = -ak * bk / l2;
    if (secty == 12) {
      g = d[1] * cc * cc + 2.0 * (d[2] + 2.0 * d[4]) * cc * ss + d[3] * ss * ss;
      q = (d[1] + d[3]) * cc * ss + d[2] * (cc * cc + ss * ss) - 4.0 * cc * ss * d[4];
    } else {
      g = d[1] * cc * cc + 2.0 * (d[2] + 2.0 * d[6]) * cc * ss + d[4] * ss * ss - 4.0 * (d[3] * cc + d[5] * ss) * cs;
      q = (d[1] + d[4]) * cc * ss + d[2] * (cc * cc + ss * ss) - 4.0 * cc * ss * d[6] +
          4.0 * (d[3] - d[5]) * cs * (cc - ss);
    }
  }
};

std::string g13xyz(const double* v) { return fmt::E(v[0], 15, 5) + fmt::E(v[1], 15, 5) + fmt::E(v[2], 15, 5); }

// Twice the area of the element (k = 0) or of the neighbour across side k
// is 0: the corners to the run log, then the stop.
void g13degenerate(int k, const double* p, const double* u, const double* q) {
  wline(55, k == 0 ? fmt::ld("ERROR: AREA2 == 0 ") : fmt::ld("ERROR: AREA2 == 0, side element: ", k + 1));
  for (const double* v : {p, u, q}) wline(55, g13xyz(v));
  runen3("AXEP13: WRONG ELEMENT DEFINITION" + element_here());
}

// The two masters of hanging node n, from its row of the dependent-node table.
void g13masters(const ivec& iffix, int n, int& m2, int& m3) {
  const int r = -iffix(n);
  m2 = kinc_db::nndpd(2, r);
  m3 = kinc_db::nndpd(3, r);
}

// A hanging side k in the initial geometry: the four points half a thickness
// off the side's ends along the masters' direction, projected onto the
// masters' face (corners: masters 2 and 3 of q, masters 3 and 2 of p), give
// their natural coordinates in cd(:, 1, k) and cd(:, 2, k); a direction
// against the element's normal n is reported.
void g13hanging(ele13& e, int k, const rmat& coor, const ivec& iffix, double thick, const double* n) {
  static constexpr double start[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
  const int p = e.lnods(hh(2, k)), q = e.lnods(hh(3, k));
  int p2, p3, q2, q3;
  g13masters(iffix, p, p2, p3);
  g13masters(iffix, q, q2, q3);
  double s[3], dm[3];
  for (int d = 1; d <= 3; ++d) {
    s[d - 1] = coor(d, p) - coor(d, q);
    dm[d - 1] = (coor(d, q3) - coor(d, q2)) + (coor(d, p3) - coor(d, p2));
  }
  double ds[3], u[3], len = 0.0;
  vecpro(dm, s, ds);
  vecpro(s, ds, u);
  vecuni(3, u, len);
  for (double& v : u) v *= thick / 2.0;
  const int corner[4] = {q2, q3, p3, p2};
  double y[12];
  for (int m = 0; m < 4; ++m)
    for (int d = 0; d < 3; ++d) y[3 * m + d] = coor(d + 1, corner[m]);
  for (int m = 0; m < 4; ++m) {
    const int vert = m < 2 ? q : p;
    const double sg = (m == 0 || m == 3) ? -1.0 : 1.0;
    double pt[3];
    for (int d = 0; d < 3; ++d) pt[d] = coor(d + 1, vert) + sg * u[d];
    double xi = start[m][0], eta = start[m][1], shape[4];
    projq4_solve(pt, y, xi, eta, shape);
    e.cd(m + 1, 1, k) = xi;
    e.cd(m + 1, 2, k) = eta;
  }
  if (g13dot(u, n) < 0.0) {
    const ivec& lab = npo_db::label;
    const std::string l1 = " There is an error in the definition of NARIS nodes";
    const std::string l2 = " Check element = " + fmt::I(e.numel, 8) + fmt::X(5) + fmt::I(lab(e.lnods(1)), 7) +
                           fmt::I(lab(e.lnods(2)), 7) + fmt::I(lab(e.lnods(3)), 7);
    const std::string l3 = " nodes :" + fmt::I(lab(p), 8) + fmt::X(5) + fmt::I(lab(p2), 7) + fmt::I(lab(p3), 7);
    const std::string l4 = " nodes :" + fmt::I(lab(q), 8) + fmt::X(5) + fmt::I(lab(q2), 7) + fmt::I(lab(q3), 7);
    for (const std::string* l : {&l1, &l2, &l3, &l4}) {
      wline(55, *l);
      fio::screen(*l);
      wline(lispa0::lures, *l);
    }
  }
}

// A branching side: rotation derivatives of its elements, their normalised
// stiffness weights (column nn of fc, holding the raw stiffnesses on entry),
// the distribution matrix and the initial angles between successive elements.
void g13branch(sideb& sb, const rmat& coor) {
  const int nn = sb.nn;
  const int pa = sb.lnods(-1), pb = sb.lnods(0);
  double t[3], l = 0.0;
  for (int d = 1; d <= 3; ++d) t[d - 1] = coor(d, pb) - coor(d, pa);
  vecuni(3, t, l);
  sb.alph0(nn) = 1.0 / l;
  rmat nm(3, nn), wm(3, nn);  // per element the plane's normal and t x normal
  double sum = 0.0;
  for (int m = 1; m <= nn; ++m) {
    const int v = std::abs(sb.lnods(m));
    double r[3], h = 0.0;
    for (int d = 1; d <= 3; ++d) r[d - 1] = coor(d, v) - coor(d, pa);
    const double dm = g13dot(r, t);
    vecpro(t, r, nm.ptr(1, m));
    vecuni(3, nm.ptr(1, m), h);
    vecpro(t, nm.ptr(1, m), wm.ptr(1, m));
    sb.c(3, m) = -1.0 / h;
    sb.c(2, m) = dm / (h * l);
    sb.c(1, m) = -sb.c(2, m) - sb.c(3, m);
    sum += sb.fc(m, nn);
  }
  for (int m = 1; m <= nn; ++m) sb.fc(m, nn) /= sum;
  double sm = 0.0;
  for (int m = 1; m <= nn - 1; ++m) {
    sm += sb.fc(m, nn);
    for (int i = 1; i <= nn; ++i) sb.fc(i, m) = i <= m ? 1.0 - sm : -sm;
    sb.alph0(m) = std::atan2(g13dot(wm.ptr(1, m), nm.ptr(1, m + 1)), g13dot(nm.ptr(1, m), nm.ptr(1, m + 1)));
  }
  sb.gamma = 0.0;
  sb.bb = 0.0;
}

// NSHEAR: the compact numbers of the set's nodes, the nodal moments and the
// reciprocal of each node's sum of reciprocal element areas (0 at the nodes
// of branching sides).
void g13shear(ele13_set& set) {
  const int npoin = ctrl_db::npoin;
  set.ninv = ivec(std::max(npoin, 1));
  set.ninv = 0;
  for (const ele13* e = set.head.get(); e; e = e->next.get())
    for (int i = 1; i <= 3; ++i) set.ninv(e->lnods(i)) = 1;
  int n = 0;
  for (int m = 1; m <= npoin; ++m)
    if (set.ninv(m) != 0) set.ninv(m) = ++n;
  set.moments = rmat(3, std::max(n, 1));
  set.moments = 0.0;
  set.factors = rvec(std::max(n, 1));
  set.factors = 0.0;
  for (const ele13* e = set.head.get(); e; e = e->next.get())
    for (int i = 1; i <= 3; ++i) set.factors(set.ninv(e->lnods(i))) += 1.0 / e->area1;
  for (int m = 1; m <= n; ++m) set.factors(m) = 1.0 / set.factors(m);
  for (const sideb* s = set.bhead.get(); s; s = s->next.get())
    for (int j = -1; j <= 0; ++j) set.factors(set.ninv(s->lnods(j))) = 0.0;
}

// The sides of gather13's element that are not all inner: per side the
// node across or the kind of side without neighbour (x holds the vertices).
[[gnu::noinline]] void g13sides(const int* ln, const rmat& coor, const ivec& iffix, patch13& x, fvec<int, 3>& sides,
                                fvec<bool, 3>& is) {
  for (int k = 1; k <= 3; ++k) {
    const int n = ln[2 + k];
    is(k) = false;
    if (n > 0) {
      sides(k) = 1;
      std::memcpy(&x(1, 3 + k), &coor(1, n), 3 * sizeof(double));
      continue;
    }
    for (int d = 1; d <= 3; ++d) x(d, 3 + k) = 0.0;
    if (n < 0) {
      sides(k) = -1;
    } else {
      const int p = ln[hh(2, k) - 1], q = ln[hh(3, k) - 1];
      is(k) = iffix(p) != 0 && iffix(q) != 0;
      sides(k) = 0;
      if (iffix(p) < 0 && iffix(q) < 0) {
        sides(k) = 2;
        int p2, p3, q2, q3;
        g13masters(iffix, p, p2, p3);
        g13masters(iffix, q, q2, q3);
        double s[3], dm[3], len = 0.0;
        for (int d = 1; d <= 3; ++d) {
          s[d - 1] = x(d, hh(2, k)) - x(d, hh(3, k));
          dm[d - 1] = (coor(d, q3) - coor(d, q2)) + (coor(d, p3) - coor(d, p2));
        }
        vecpro(dm, s, &x(1, 3 + k));
        vecuni(3, &x(1, 3 + k), len);
      }
    }
  }
}

}  // namespace

// On a hanging side column 3+k is the unit normal of the masters' face
// (d x s), on a boundary or branching side 0. A node's three coordinates are
// contiguous in coor and copied as one block; the nodes' places in coor are
// all found before the first copy (which may write over anything, as far as
// the compiler knows).
void gather13(const ele13& e, const rmat& coor, const ivec& iffix, patch13& x, fvec<int, 3>& sides,
              fvec<bool, 3>& is) {
  const fvec<int, 6>& ln = e.lnods;
  double* xc = x.data();
  const double* from[6];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) from[i] = &coor(1, ln(i + 1));
  if (ln(4) > 0 && ln(5) > 0 && ln(6) > 0) {
    // An element with three neighbours, as nearly all are.
#pragma GCC unroll 3
    for (int k = 3; k < 6; ++k) from[k] = &coor(1, ln(k + 1));
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) std::memcpy(xc + 3 * i, from[i], 3 * sizeof(double));
    sides = fvec<int, 3>{{1, 1, 1}};
    is = fvec<bool, 3>{};
    return;
  }
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) std::memcpy(xc + 3 * i, from[i], 3 * sizeof(double));
  g13sides(ln.data(), coor, iffix, x, sides, is);
}

void nega13(int numel, double area1, int& istop) {
  fio::screen(" NEGATIVE OR NUL JACOBIAN AT SHELL ELEMENT (13) " + fmt::I(numel, 5));
  fio::screen(" JACOBIAN = " + fmt::E(area1, 12, 4));
  note_failed_element();
  istop = 1;
}

void axep13(const patch13& x, fvec<double, 3>& a, fvec<double, 3>& b, coefc13& c, coefcd13& cd,
            fvec<double, 4>& area2, const fvec<int, 3>& sides, double angle, fvec<double, 3>& a0, int locax) {
  rf_patch::axep(x.data(), a, b, c, cd, area2.data(), sides.data(), angle, a0, locax, g13degenerate);
}

void gaus13(ele13_set& elset, const rmat& coord, const rmat& coora, const ivec& iffix, int& istop) {
  if (elset.gauss) {
    if (elset.plstr == 1) stst13(elset, coora, iffix);
    elset.plstr = 0;
    return;
  }
  constexpr double deg = 3.141592653589793 / 180.0;

  // Pass 1: geometry of every element, raw side stiffnesses and weights.
  g13sec sec;
  int osec = -1;
  bool bad = false;
  for (ele13* e = elset.head.get(); e; e = e->next.get()) {
    const stop_element at({}, e->numel);
    if (e->matno != osec) {
      sec.load(e->matno);
      osec = e->matno;
    }
    patch13 x{};
    fvec<int, 3> sides{};
    fvec<bool, 3> is{};
    gather13(*e, coord, iffix, x, sides, is);
    fvec<double, 4> area2{};
    axep13(x, e->a, e->b, e->c, e->cd, area2, sides, (e->angle + elset.angdf) * deg, e->a0, elset.locax);
    e->area1 = area2(1) / 2.0;
    if (!(e->area1 > 0.0)) {
      nega13(e->numel, e->area1, istop);
      bad = true;
      continue;
    }
    double n[3], len = 0.0;
    {
      double s1[3], s2[3];
      for (int d = 1; d <= 3; ++d) {
        s1[d - 1] = x(d, 3) - x(d, 2);
        s2[d - 1] = x(d, 1) - x(d, 3);
      }
      vecpro(s1, s2, n);
      vecuni(3, n, len);
    }
    for (int k = 1; k <= 3; ++k) {
      double g = 0.0, q = 0.0;
      sec.side(e->a(k), e->b(k), g, q);
      g /= area2(1);
      switch (sides(k)) {
        case 1:
          e->ci(k) = g;
          break;
        case 2:
          g13hanging(*e, k, coord, iffix, sec.thick, n);
          e->ci(k) = 1.0;
          break;
        case -1:
          e->si(k).p->fc(-e->lnods(3 + k), e->si(k).p->nn) = g;
          e->ci(k) = 1.0;
          break;
        default:
          // A free side without bending stiffness has no coupling either.
          e->ci(k) = is(k) ? 1.0 : (g != 0.0 ? q / area2(1) / g : 0.0);
      }
    }
  }
  // A set with a degenerate element keeps no half-made geometry.
  if (bad) return;

  // Pass 2: the branching sides.
  int ns = 0;
  for (sideb* s = elset.bhead.get(); s && ns < elset.nbs; s = s->next.get(), ++ns) g13branch(*s, coord);

  // Pass 3: the weights of each inner side as shares of its two elements'
  // stiffnesses (each pair once, from the element first in list order),
  // then the initial strains.
  int pos = 0;
  for (ele13* e = elset.head.get(); e; e = e->next.get()) {
    ++pos;
    patch13 x{};
    fvec<int, 3> sides{};
    fvec<bool, 3> is{};
    gather13(*e, coord, iffix, x, sides, is);
    for (int k = 1; k <= 3; ++k) {
      // A side without a four-node patch (boundary, hanging, branching)
      // takes its membrane strain from the element alone, whatever the
      // record held before (a new record holds true).
      if (sides(k) != 1) e->mems(k) = false;
      const int j = e->lside(k);
      if (sides(k) != 1 || j < pos || j > int(elset.pelems.size())) continue;
      ele13& nb = *elset.pelems(j).p;
      for (int i = 1; i <= 3; ++i) {
        if (nb.lside(i) != pos) continue;
        const double r = nb.ci(i);
        e->ci(k) = e->ci(k) + r != 0.0 ? r / (e->ci(k) + r) : 0.5;
        nb.ci(i) = 1.0 - e->ci(k);
        e->mems(k) = nb.mems(i) = e->matno == nb.matno;
        break;
      }
    }
    e->gamma = fvec<double, 3>{};
    tvec13 t{};
    fvec<double, 6> stran{};
    double lb = 0.0;
    stra13(e->a, e->b, e->c, e->cd, e->ci, e->a0, e->area1, t, lb, x, sides, is, e->mems, true, &stran, e->gamma);
    if (!elset.gpcut) e->lb = lb;
    e->stra1 = stran;
  }

  mend13(elset, coord, iffix);

  elset.gauss = true;
  elset.gpcut = false;
  if (elset.plstr == 1) stst13(elset, coora, iffix);
  elset.plstr = 0;
  if (elset.shear == -1) g13shear(elset);
}

namespace {

// The element across side j of e (its list position; 0 or less for none).
int m13across(const ele13& e, int j) { return e.lside(j); }

// The mending hc(3, 3) of the curvature of element ie at the positions
// coor, its patch x there.
void m13mending(const ele13_set& elset, int ie, const patch13& x, const rmat& coor, double* hc) {
  if (elset.mended[std::size_t(ie - 1)])
    rf_mending::stencil_mending(elset.stencil[std::size_t(ie - 1)], x, coor, elset.stencil_c0.data(), hc);
  else
    std::fill(hc, hc + 9, 0.0);
}

}  // namespace

void mend_rows13(ele13_set& elset) {
  if (!elset.mend_stale && int(elset.stencil.size()) == elset.nelem) return;
  rf_mending::mend_stencils(elset, m13across);
  // A row of zeros (every side's two triangles a parallelogram, where the
  // rotations alone are exact) is left out of the force loop.
  for (std::size_t ie = 0; ie < elset.stencil.size(); ++ie)
    if (!elset.mended[ie]) elset.stencil[ie] = ele14_db::stencil14_row{};
  elset.slots.layout = 0;  // the force loop lays its slots out again
  elset.mend_stale = false;
}

void mend13(ele13_set& elset, const rmat& coord, const ivec& iffix) {
  // A side without neighbour is clamped when both its vertices are held (a
  // hanging side too); a branching side keeps its own rotation.
  const auto clamped = [&iffix](const ele13& e, int j) {
    return e.lnods(3 + j) < 0 || (iffix(e.lnods(hh(2, j))) != 0 && iffix(e.lnods(hh(3, j))) != 0);
  };
  // The gradient of an inner side: the element's own by the share 1 - ci
  // that its rotation measure takes of the side's angle. A free side takes
  // no normal moment, k_nn + ci k_tt = 0 (free13), in the patch quadratic
  // of its element too.
  rf_mending::mend_maps(
      elset, coord, m13across, clamped, [](const ele13& e, int j) { return 1.0 - e.ci(j); },
      [](const ele13& e, int j, double* d) {
        rf_mending::plate_of_ratio(e.ci(j), d);
        return true;
      });
  for (ele13* e = elset.head.get(); e; e = e->next.get()) {
    if (e->lnods(4) < 0 || e->lnods(5) < 0 || e->lnods(6) < 0) e->bend = ele14_db::bend14{};
  }
  elset.mend_stale = true;
  mend_rows13(elset);
  // The mending's share of the reference curvatures, along the reference
  // normal.
  int ie = 0;
  for (ele13* e = elset.head.get(); e; e = e->next.get()) {
    ++ie;
    patch13 x{};
    fvec<int, 3> sides{};
    fvec<bool, 3> is{};
    gather13(*e, coord, iffix, x, sides, is);
    double hc[9], t1[3] = {}, t2[3] = {}, n[3], len = 0.0;
    m13mending(elset, ie, x, coord, hc);
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) {
        t1[d - 1] -= e->b(i) * x(d, i);
        t2[d - 1] += e->a(i) * x(d, i);
      }
    vecpro(t1, t2, n);
    vecuni(3, n, len);
    for (int c = 1; c <= 3; ++c) e->k0(c) = g13dot(hc + 3 * (c - 1), n);
  }
}

void stst13(ele13_set& elset, const rmat& coora, const ivec& iffix) {
  mend_rows13(elset);
  int ie = 0;
  for (ele13* e = elset.head.get(); e; e = e->next.get()) {
    ++ie;
    if (!e->gausv.allocated()) continue;
    patch13 x{};
    fvec<int, 3> sides{};
    fvec<bool, 3> is{};
    gather13(*e, coora, iffix, x, sides, is);
    coefc13 c = e->c;
    fvec<double, 3> gamma = e->gamma;
    tvec13 t{};
    fvec<double, 6> stran{};
    double lb = 0.0;
    double hc[9];
    m13mending(elset, ie, x, coora, hc);
    stra13(e->a, e->b, c, e->cd, e->ci, e->a0, e->area1, t, lb, x, sides, is, e->mems, false, &stran, gamma, hc,
           &e->k0);
    rf_stresses_to_strains(e->gausv, *mat_dba::psecs(e->matno).p, stran.data(), stran.data() + 3, lb, elset.sname,
                           "STST13");
  }
}

}  // namespace vosk::ele13_db
