// Initialisation of an RBST set (task GAUSSC) from the initial coordinates:
// the geometry of every element, the side weights, the reference strains,
// the bars' second attachments, weights, lengths and curvatures, and the
// node tables of the NSHEAR option.
//
// The set is initialised element by element: an element is taken when it
// has no geometry yet (area1 = 0: new in this strategy) or when a side that
// was free at its initialisation has a neighbour now (its mid-side data are
// zero); its patch data are then built again from the initial coordinates
// and the angle changes of its sides kept, those of the newly shared sides
// starting at 0. A bar is taken while it has no length. Elements and bars
// initialised before keep their state.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "rbst/patch15.h"

namespace vosk::ele15_db {

namespace {

// Bending stiffnesses (D11, D12, D22, D66) of a section for the side
// weights: SHELL2 from its bending slots, SHELL5 from its bending matrix.
struct g15bend {
  int matno = -1;
  double d11 = 0.0, d12 = 0.0, d22 = 0.0, d66 = 0.0;
  void load(int m) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    const rvec& r = s.rprop;
    if (s.secty == 12) {
      d11 = 12.0 * r(9), d12 = 12.0 * r(10), d22 = 12.0 * r(11), d66 = 12.0 * r(12);
    } else {
      const double t3 = r(1) * r(1) * r(1);
      d11 = t3 * r(15), d12 = t3 * r(16), d22 = t3 * r(19), d66 = t3 * r(23);
    }
  }
};

// The bending stiffness of side k normal to the side over twice the area
// (dn), and the Poisson-type coefficient of a free side (nu).
void g15side(const ele15& e, int k, const g15bend& d, double& dn, double& nu) {
  const double l2 = e.a(k) * e.a(k) + e.b(k) * e.b(k);
  const double cb = e.b(k) * e.b(k) / l2, ca = e.a(k) * e.a(k) / l2;
  const double area2 = 2.0 * e.area1;
  dn = (d.d11 * cb * cb + 2.0 * (2.0 * d.d66 + d.d12) * cb * ca + d.d22 * ca * ca) / area2;
  nu = dn != 0.0 ? ((d.d11 + d.d22) * cb * ca + (cb * cb + ca * ca) * d.d12 - 4.0 * cb * ca * d.d66) / area2 / dn
                 : 0.0;
}

bool g15cd_zero(const ele15& e, int k) {
  for (int d = 1; d <= 2; ++d)
    for (int j = 1; j <= 4; ++j)
      if (e.cd(j, d, k) != 0.0) return false;
  return true;
}

}  // namespace

void gaus15(ele15_set& set, const rmat& coord, const ivec& iffix, int& istop) {
  std::vector<ele15>& el = set.elems;
  const int n = int(el.size());

  // Elements to initialise.
  std::vector<char> todo(std::size_t(n), 0);
  for (int o = 1; o <= n; ++o) {
    const ele15& e = el[std::size_t(o - 1)];
    bool t = e.area1 == 0.0;
    for (int k = 1; k <= 3 && !t; ++k) t = e.lside(k) > 0 && g15cd_zero(e, k);
    todo[std::size_t(o - 1)] = t;
  }

  // 1. A bar on a free side gets a second element: across one of the other
  //    two sides of its element, the neighbour whose adjacent centroid is
  //    nearest to the bar's mid-point, in its first empty slot, with a
  //    negative code.
  for (const auto& bp : set.bars) {
    reinf& bar = *bp;
    if ((bar.lnods(3) == 0) == (bar.lnods(4) == 0)) continue;
    const int code = std::max(bar.lnods(3), bar.lnods(4));
    const int j = code / 10, k = code % 10;
    if (j < 1 || j > n || k < 1 || k > 3) continue;
    const ele15& e = el[std::size_t(j - 1)];
    double mid[3];
    for (int d = 1; d <= 3; ++d) mid[d - 1] = (coord(d, bar.lnods(1)) + coord(d, bar.lnods(2))) / 2.0;
    int best = 0;
    double dmin = 0.0;
    for (int side : {nextn(k), nextn(nextn(k))}) {
      if (e.lside(side) <= 0) continue;
      double dist = 0.0;
      for (int d = 1; d <= 3; ++d) {
        const double g = (coord(d, e.lnods(3 + side)) + coord(d, e.lnods(hh(2, side))) +
                          coord(d, e.lnods(hh(3, side)))) / 3.0;
        dist += (g - mid[d - 1]) * (g - mid[d - 1]);
      }
      if (best == 0 || dist < dmin) best = side, dmin = dist;
    }
    if (best == 0) continue;
    const int r = e.lside(best);
    ele15& nb = el[std::size_t(r - 1)];
    for (int s = 1; s <= 3; ++s) {
      if (nb.si(s)) continue;
      nb.si(s) = &bar;
      (bar.lnods(4) == 0 ? bar.lnods(4) : bar.lnods(3)) = -(10 * r + s);
      break;
    }
  }

  // 2. Geometry, raw side weights and the bars' element weights.
  g15bend bend;
  double x[18], area2[4];
  int sides[3];
  bool is[3];
  for (int o = 1; o <= n; ++o) {
    ele15& e = el[std::size_t(o - 1)];
    if (e.matno != bend.matno) bend.load(e.matno);
    if (todo[std::size_t(o - 1)]) {
      const stop_element at({}, e.numel);
      patch15(e, coord, iffix, x, sides, is);
      area2[1] = area2[2] = area2[3] = 1.0;
      const double angle = (set.angdf + e.angle) * 0.017453292519943295;
      bool joined[3];
      for (int k = 1; k <= 3; ++k) joined[k - 1] = sides[k - 1] == 1 && g15cd_zero(e, k);
      axep15(x, e.a, e.b, e.c, e.cd, area2, sides, angle, e.a0);
      e.area1 = area2[0] / 2.0;
      if (!(e.area1 > 0.0)) {
        fio::screen(" NEGATIVE OR NUL JACOBIAN AT SHELL ELEMENT (15) " + fmt::I(e.numel, 5));
        fio::screen(" JACOBIAN = " + fmt::E(e.area1, 12, 4));
        note_failed_element();
        istop = 1;
        continue;
      }
      for (int k = 1; k <= 3; ++k) {
        double dn, nu;
        g15side(e, k, bend, dn, nu);
        e.ci(k) = sides[k - 1] == 1 ? dn : (is[k - 1] ? 1.0 : nu);
        // A side keeps its angle change unless it has just been joined.
        if (joined[k - 1]) e.gamma(k) = 0.0;
        if (sides[k - 1] != 1) e.mems(k) = false;
      }
    }
    for (int k = 1; k <= 3; ++k) {
      reinf* bar = e.si(k);
      if (!bar || bar->l0 != 0.0) continue;
      // The element's weight on the bar, by the code that names it here;
      // the element of a negative code takes a reduced one.
      const double l = std::sqrt(e.a(k) * e.a(k) + e.b(k) * e.b(k));
      const int own = 10 * o + k;
      if (bar->lnods(3) == own) {
        bar->fc(1) = 1.0 / e.area1;
        bar->dc = fvec<double, 2>{{e.a(k) / l, e.b(k) / l}};
      } else if (bar->lnods(4) == own) {
        bar->fc(2) = 1.0 / e.area1;
        bar->dc = fvec<double, 2>{{e.a(k) / l, e.b(k) / l}};
      } else if (bar->lnods(3) < 0) {
        bar->fc(1) = 1.0 / e.area1 / 1.2;
      } else {
        bar->fc(2) = 1.0 / e.area1 / 1.2;
      }
    }
  }
  if (istop == 1) return;

  // 3. Bar lengths; the weights sum to 1.
  std::vector<char> fresh(set.bars.size(), 0);
  for (std::size_t i = 0; i < set.bars.size(); ++i) {
    reinf& bar = *set.bars[i];
    if (bar.l0 != 0.0) continue;
    fresh[i] = 1;
    double s = 0.0;
    for (int d = 1; d <= 3; ++d) {
      const double v = coord(d, bar.lnods(2)) - coord(d, bar.lnods(1));
      s += v * v;
    }
    bar.l0 = std::sqrt(s);
    const double sum = bar.fc(1) + bar.fc(2);
    if (sum > 0.0)
      for (int ie = 1; ie <= 2; ++ie) bar.fc(ie) /= sum;
  }

  // 4. Side weights as shares of the two elements' stiffnesses (halves when
  //    neither has any), the reference strains, the bars' curvatures.
  g15bend other;
  for (int o = 1; o <= n; ++o) {
    ele15& e = el[std::size_t(o - 1)];
    if (!todo[std::size_t(o - 1)]) continue;
    if (e.matno != bend.matno) bend.load(e.matno);
    patch15(e, coord, iffix, x, sides, is);
    for (int k = 1; k <= 3; ++k) {
      // Each pair once, from its first element in list order.
      const int r = e.lside(k);
      if (r <= 0 || (r < o && todo[std::size_t(r - 1)])) continue;
      ele15& nb = el[std::size_t(r - 1)];
      int kk = 0;
      for (int j = 1; j <= 3; ++j)
        if (nb.lside(j) == o) kk = j;
      if (kk == 0) continue;
      if (nb.matno != other.matno) other.load(nb.matno);
      double dn, dnr, nu;
      g15side(e, k, bend, dn, nu);
      g15side(nb, kk, other, dnr, nu);
      const double w = dn + dnr != 0.0 ? dnr / (dn + dnr) : 0.5;
      e.ci(k) = w;
      nb.ci(kk) = 1.0 - w;
      e.mems(k) = nb.mems(kk) = e.matno == nb.matno;
    }
  }
  for (int o = 1; o <= n; ++o) {
    ele15& e = el[std::size_t(o - 1)];
    if (!todo[std::size_t(o - 1)]) continue;
    const stop_element at({}, e.numel);
    patch15(e, coord, iffix, x, sides, is);
    double t[45], stran[6], lb = 0.0;
    // A new element starts from the initial configuration; one rebuilt for
    // a new neighbour keeps the angle changes it has.
    const bool fresh_element = e.lb == 0.0;
    fvec<double, 3> kept = e.gamma;
    if (fresh_element) e.gamma = fvec<double, 3>{};
    stra15(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.area1, t, lb, x, sides, is, e.mems, true, stran,
           fresh_element ? &e.gamma : &kept);
    if (fresh_element) e.lb = lb;
    for (int i = 1; i <= 6; ++i) e.stra1(i) = stran[i - 1];
  }
  for (int o = 1; o <= n; ++o) {
    const ele15& e = el[std::size_t(o - 1)];
    for (int s = 1; s <= 3; ++s) {
      reinf* bar = e.si(s);
      if (!bar) continue;
      std::size_t i = 0;
      while (i < set.bars.size() && set.bars[i].get() != bar) ++i;
      if (i == set.bars.size() || !fresh[i]) continue;
      const int ie = std::abs(bar->lnods(4)) / 10 == o ? 2 : 1;
      const double k4 = e.stra1(4), k5 = e.stra1(5), k6 = e.stra1(6), d1 = bar->dc(1), d2 = bar->dc(2);
      bar->curv(1, ie) = (d1 * (k4 * d1 + k6 * d2) + d2 * (k6 * d1 + k5 * d2)) / 2.0;
      bar->curv(2, ie) = ((k4 * d1 + k6 * d2) * d2 - d1 * (k6 * d1 + k5 * d2)) / 2.0;
    }
  }
  set.gauss = true;
  set.gready = false;
  set.bend_stale = true;  // new geometry or side weights: the mending is made again
  if (set.shear == -1) set.ninv = ivec();
}

void shtb15(ele15_set& set, int npoin) {
  set.ninv = ivec(std::max(npoin, 1));
  for (const ele15& e : set.elems)
    for (int i = 1; i <= 3; ++i) set.ninv(e.lnods(i)) = 1;
  int count = 0;
  for (int m = 1; m <= npoin; ++m)
    if (set.ninv(m) != 0) set.ninv(m) = ++count;
  set.shears = rmat(2, std::max(count, 1));
  set.factors = rvec(std::max(count, 1));
  for (const ele15& e : set.elems)
    for (int i = 1; i <= 3; ++i) set.factors(set.ninv(e.lnods(i))) += 1.0 / e.area1;
  for (int m = 1; m <= count; ++m) set.factors(m) = 1.0 / set.factors(m);
}

}  // namespace vosk::ele15_db
