// The remeshing services of the plane triangle families (tri2d_remesh.h).
#include "tr2d/tri2d_remesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "auxil/surf03.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"

namespace vosk::tri2d {

namespace {

std::string who(const char* routine, const twin& w) { return routine + std::to_string(w.type); }

// The rotation of one element by r places: new entry k is old entry k + r
// (cyclic) of each group of three.
template <class T, std::size_t N>
void turn3(std::array<T, N>& a, std::size_t first, int r) {
  const T t0 = a[first], t1 = a[first + 1], t2 = a[first + 2];
  const T old[3] = {t0, t1, t2};
  for (int k = 0; k < 3; ++k) a[first + std::size_t(k)] = old[(k + r) % 3];
}

}  // namespace

// ---- boundary, surface, node list, connectivity ----

template <class E>
void boundary(const twin& w, const std::vector<E>& elems, bool zone, bool frees, bool need_loops) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& srf = *surf_db::surfa;
  surf_db::delete_seg(srf.head, srf.tail);
  srf.nelem = 0;
  // The elements that count, in list order: a side of an unmarked element is
  // never a boundary side and never closes a marked element's side.
  std::vector<int> pos;
  pos.reserve(elems.size());
  for (std::size_t i = 0; i < elems.size(); ++i)
    if (!zone || elems[i].repla) pos.push_back(int(i));
  const int n = int(pos.size());
  imat table(3, std::max(n, 1));
  for (int c = 0; c < n; ++c)
    for (int k = 0; k < 3; ++k) table(k + 1, c + 1) = elems[std::size_t(pos[std::size_t(c)])].lnods[std::size_t(k)];
  bool broken = false;
  const std::vector<int> chain = boundary_chain(table, 3, n, broken);
  if (broken && need_loops)
    runen3(who("BOUN", w) + ": A BOUNDARY SIDE HAS NO PRECEDING SIDE (THE MESH DOES NOT CLOSE INTO LOOPS)");
  for (int side : chain) {
    const E& e = elems[std::size_t(pos[std::size_t(side / 3)])];
    const int j = side % 3 + 1;
    auto seg = surf_db::new_seg();
    seg->nodes(1) = e.lnods[std::size_t(j % 3)];
    seg->nodes(2) = e.lnods[std::size_t(j - 1)];
    if (frees) seg->frees = e.lnods[std::size_t((j + 1) % 3 + 3)] == 0;
    surf_db::add_seg(std::move(seg), srf.head, srf.tail);
  }
  srf.nelem = int(chain.size());
}

template <class E>
void node_list(const std::vector<E>& elems, int npoin, const ivec& label, bool zone) {
  std::vector<char> used(std::size_t(std::max(npoin, 0)) + 1, 0);
  for (const E& e : elems) {
    if (zone && !e.repla) continue;
    for (int k = 0; k < 3; ++k) used[std::size_t(e.lnods[std::size_t(k)])] = 1;
  }
  meshmo_db::set_nodset(used, label);
}

template <class E>
void connectivity(std::vector<E>& elems, imat& table, bool reorder, const rmat& coord, imat& eside, int crit) {
  const int nelem = int(elems.size());
  if (!table.allocated() || table.size(1) != 3 || table.size(2) != nelem) table = imat(3, nelem);
  const bool have_eside = eside.allocated() && eside.size(1) == 3 && eside.size(2) >= nelem;
  for (int ie = 1; ie <= nelem; ++ie) {
    E& e = elems[std::size_t(ie - 1)];
    if (reorder) {
      auto len2 = [&](int a, int b) {
        const int p = e.lnods[std::size_t(a)], q = e.lnods[std::size_t(b)];
        const double dx = coord(1, q) - coord(1, p), dy = coord(2, q) - coord(2, p);
        return dx * dx + dy * dy;
      };
      // side 1: vertices 1-2, side 2: 2-3, side 3: 3-1
      int r = 0;
      double best = len2(0, 1);
      if (const double l = len2(1, 2); l < best) {
        best = l;
        r = 1;
      }
      if (len2(2, 0) < best) r = 2;
      if (r > 0) {
        turn3(e.lnods, 0, r);
        turn3(e.lnods, 3, r);  // the outer node across the side opposite each vertex
        if (have_eside) {
          const int old[3] = {eside(1, ie), eside(2, ie), eside(3, ie)};
          for (int k = 0; k < 3; ++k) eside(k + 1, ie) = old[(k + r) % 3];
        }
        for (int col = 0; col < 3; ++col) {  // cd(6, 3): rows follow the patch nodes
          double old[6];
          for (int n = 0; n < 6; ++n) old[n] = e.cd[std::size_t(6 * col + n)];
          for (int k = 0; k < 3; ++k) {
            e.cd[std::size_t(6 * col + k)] = old[(k + r) % 3];
            e.cd[std::size_t(6 * col + 3 + k)] = old[3 + (k + r) % 3];
          }
        }
        // the angle references (slot s at vertex mod(s, 3) + 1) and the side
        // references (slot i opposite vertex i) turn with their vertices
        if (crit == 1 || crit == 2) turn3(e.beta, 0, r);
      }
    }
    for (int k = 0; k < 3; ++k) table(k + 1, ie) = e.lnods[std::size_t(k)];
  }
}

// ---- distortion ----

namespace {

// The ratio triple of an element on x; how many slots the criterion forms.
template <class E>
int ratios(const E& e, const rmat& x, int crit, double* bet) {
  double px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    const int n = e.lnods[std::size_t(k)];
    px[k] = x(1, n);
    py[k] = x(2, n);
  }
  // side i opposite vertex i, from kk(1, i) to kk(2, i)
  double tx[3], ty[3], len[3];
  for (int i = 0; i < 3; ++i) {
    const int a = kk[0][i] - 1, b = kk[1][i] - 1;
    tx[i] = px[b] - px[a];
    ty[i] = py[b] - py[a];
    len[i] = std::sqrt(tx[i] * tx[i] + ty[i] * ty[i]);
  }
  switch (crit) {
    case 1: {
      auto angle = [&](int i, int j) {  // acos(-t_i . t_j) of the unit vectors
        const double d = len[i] * len[j];
        const double c = d > 0.0 ? -(tx[i] * tx[j] + ty[i] * ty[j]) / d : 1.0;
        return std::acos(std::clamp(c, -1.0, 1.0));
      };
      const double ang[3] = {angle(0, 2), angle(0, 1), angle(1, 2)};  // at vertices 2, 3, 1
      for (int k = 0; k < 3; ++k) bet[k] = ang[k] / e.beta[std::size_t(k)];
      return 3;
    }
    case 2:
      for (int k = 0; k < 3; ++k) bet[k] = len[k] / e.beta[std::size_t(k)];
      return 3;
    default: {
      // the area of the measured triangle (signed: an inverted one has q < 0),
      // so that q is the quality of the current shape, 1 when equilateral
      const double area = 0.5 * (tx[1] * ty[2] - ty[1] * tx[2]);
      const double s = len[0] * len[0] + len[1] * len[1] + len[2] * len[2];
      const double q = s > 0.0 ? 6.92820323027551 * area / s : 0.0;
      bet[0] = q / e.beta[0];
      bet[1] = bet[2] = 1.0;  // not formed: they never decide the zone test
      return 1;
    }
  }
}

// The list position of the element across side `side` (1-3) of element m
// (1-based), 0 when none.
inline int across(const imat& eside, int m, int side) { return eside(side, m); }

// The local vertex (1-3) of node nd in element e, 0 when absent.
template <class E>
int vertex_of(const E& e, int nd) {
  for (int k = 0; k < 3; ++k)
    if (e.lnods[std::size_t(k)] == nd) return k + 1;
  return 0;
}

// Around node nd, the side of element cur (other than the one shared with
// prev) through which a walk leaves; 0 when cur does not hold the node.
template <class E>
int leave_side(const std::vector<E>& elems, const imat& eside, int cur, int prev, int nd) {
  const int g = vertex_of(elems[std::size_t(cur - 1)], nd);
  if (g == 0) return 0;
  const int sa = kk[0][g - 1], sb = kk[1][g - 1];
  return across(eside, cur, sa) == prev ? sb : sa;
}

// Whether the marked elements around vertex g of the marked element m fall
// into more than one fan.
template <class E>
bool pinch(const std::vector<E>& elems, const imat& eside, const std::vector<char>& marked, int m, int g) {
  const int nd = elems[std::size_t(m - 1)].lnods[std::size_t(g - 1)];
  const int cap = int(elems.size()) + 2;
  // First walk: through marked elements, leaving m across side kk(1, g).
  int p = m, exit = kk[0][g - 1];
  for (int step = 0; step < cap; ++step) {
    const int nb = across(eside, p, exit);
    if (nb == 0 || !marked[std::size_t(nb - 1)]) break;
    if (nb == m) return false;  // the marked elements close around the node
    const int out = leave_side(elems, eside, nb, p, nd);
    if (out == 0) return false;
    p = nb;
    exit = out;
  }
  // Second walk: from p the other way round, across its other side at the node.
  const int gp = vertex_of(elems[std::size_t(p - 1)], nd);
  int cur = p, out = kk[0][gp - 1] == exit ? kk[1][gp - 1] : kk[0][gp - 1];
  bool passed_unmarked = false;
  for (int step = 0; step < cap; ++step) {
    const int nb = across(eside, cur, out);
    if (nb == 0 || nb == p) return false;
    if (marked[std::size_t(nb - 1)]) {
      if (passed_unmarked) return true;
    } else {
      passed_unmarked = true;
    }
    const int next = leave_side(elems, eside, nb, cur, nd);
    if (next == 0) return false;
    cur = nb;
    out = next;
  }
  return false;
}

// ZONE: the elements to replace, grown from the distorted ones until no
// node of the zone is a pinch.
template <class E>
void mark_zone(std::vector<E>& elems, const imat& eside, const std::vector<double>& bet) {
  const int nelem = int(elems.size());
  std::vector<char> marked(std::size_t(nelem), 0);
  const double upp = meshmo_db::r_b_dist;
  for (int ie = 1; ie <= nelem; ++ie) {
    E& e = elems[std::size_t(ie - 1)];
    const double* b = &bet[std::size_t(3 * (ie - 1))];
    for (int k = 0; k < 3; ++k) e.beta[std::size_t(k)] = b[k];
    if (std::min({b[0], b[1], b[2]}) > upp) continue;
    marked[std::size_t(ie - 1)] = 1;
    for (int s = 1; s <= 3; ++s)
      if (const int nb = across(eside, ie, s); nb > 0) marked[std::size_t(nb - 1)] = 1;
  }
  int npoin = 0;
  for (const E& e : elems)
    for (int k = 0; k < 3; ++k) npoin = std::max(npoin, e.lnods[std::size_t(k)]);
  std::vector<char> flag(std::size_t(npoin) + 1, 0);
  for (;;) {
    std::fill(flag.begin(), flag.end(), 0);
    bool any = false;
    for (int m = 1; m <= nelem; ++m) {
      if (!marked[std::size_t(m - 1)]) continue;
      bool closed[3];
      int count = 0;
      for (int s = 1; s <= 3; ++s) {
        const int nb = across(eside, m, s);
        closed[s - 1] = nb == 0 || marked[std::size_t(nb - 1)];
        count += closed[s - 1];
      }
      if (count == 0 || count == 3) continue;
      for (int g = 1; g <= 3; ++g) {
        // one closed side: its opposite vertex; two: the ends of the open side
        if (!closed[g - 1]) continue;
        const int nd = elems[std::size_t(m - 1)].lnods[std::size_t(g - 1)];
        if (flag[std::size_t(nd)]) continue;
        if (pinch(elems, eside, marked, m, g)) {
          flag[std::size_t(nd)] = 1;
          any = true;
        }
      }
    }
    if (!any) break;
    for (int ie = 1; ie <= nelem; ++ie) {
      if (marked[std::size_t(ie - 1)]) continue;
      const E& e = elems[std::size_t(ie - 1)];
      for (int k = 0; k < 3; ++k)
        if (flag[std::size_t(e.lnods[std::size_t(k)])]) marked[std::size_t(ie - 1)] = 1;
    }
  }
  for (int ie = 0; ie < nelem; ++ie)
    if (marked[std::size_t(ie)]) elems[std::size_t(ie)].repla = true;
}

}  // namespace

template <class E>
void distortion(const twin& w, std::vector<E>& elems, const imat& eside, const rmat& coora, bool remsh) {
  const int crit = meshmo_db::r_crit;
  if (crit == 0) return;
  if (crit < 1 || crit > 3) runen3(who("DIST", w) + ": wrong distortion remeshing criteria");
  const int nelem = int(elems.size());
  const double lim = meshmo_db::r_l_dist;
  // One pass: the trigger, and when seeding the new references (an element's
  // ratio needs only its own reference). A check allocates nothing unless it
  // triggers in zone mode.
  for (E& e : elems) {
    double b[3];
    const int formed = ratios(e, coora, crit, b);
    for (int k = 0; k < formed; ++k)
      if (b[k] <= lim) meshmo_db::r_z_actv = true;
    if (!remsh)
      for (int k = 0; k < 3; ++k) e.beta[std::size_t(k)] = b[k];
  }
  if (!remsh) {
    meshmo_db::r_z_actv = false;
    return;
  }
  if (!meshmo_db::r_z_actv) return;
  if (!meshmo_db::r_elm_zone) {
    for (E& e : elems) e.repla = true;
    return;
  }
  if (!eside.allocated() || eside.size(1) != 3 || eside.size(2) < nelem)
    runen3(who("DIST", w) + ": THE NEIGHBOURS OF THE SET ARE NOT BUILT");
  std::vector<double> bet(std::size_t(3 * nelem));
  for (int ie = 0; ie < nelem; ++ie) ratios(elems[std::size_t(ie)], coora, crit, &bet[std::size_t(3 * ie)]);
  mark_zone(elems, eside, bet);
}

// ---- Gauss-point values ----

vector_material material_of(int matno) {
  vector_material m;
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  const mat_dba::mater& mt = *sec.mtbas;
  m.mtype = mt.mtype;
  m.yieldf = mt.matdef(3);
  m.rate = mt.matdef(6);
  m.g = mt.prope.size(1) >= 3 ? mt.prope(3) : 0.0;
  m.k = mt.prope.size(1) >= 4 ? mt.prope(4) : 0.0;
  return m;
}

double mises_yield(int matno, double ep) {
  const mat_dba::mater& mt = *mat_dba::psecs(matno).p->mtbas;
  if (mt.mtype != 1 || mt.matdef(3) != 2) return 0.0;
  const rvec& pp = mt.propp;
  const auto at = [&](int k) { return pp.allocated() && k <= pp.size() ? pp(k) : 0.0; };
  const int is = mt.matdef(4);
  double yield = 0.0, aprim = 0.0;
  if (is == 5) {
    if (!mt.chead) return 0.0;
    int k = 1;
    yield = mat_dba::inte_cr(mt.chead->val, mt.chead->np, ep, k);
  } else {
    isoha14(is, yield, aprim, ep, at(1), at(2), at(3), at(4));
  }
  return yield;
}

namespace {

// gausv(k) of e, 0 beyond its internal variables.
template <class E>
double gv(const E& e, int k) {
  return e.gausv.allocated() && k >= 1 && k <= e.gausv.size(1) ? e.gausv(k) : 0.0;
}

}  // namespace

int vector_kind(const twin& w, const vector_material& m) {
  if (w.type == 20) {
    if (m.mtype == 1 && m.yieldf == 2) return 1;
    return m.yieldf >= 2 ? 2 : 0;
  }
  return m.mtype == 4 && m.yieldf == 2 ? 1 : 0;
}

// The volume of element e now over its volume in the reference
// configuration (npo_db::coora over npo_db::coord; the radius at the
// centroid joins the area in axisymmetry); 1 where either is not positive
// or the nodes are not in the tables.
template <class E>
double volume_ratio(const E& e) {
  const rmat &x0 = npo_db::coord, &x1 = npo_db::coora;
  double a0 = 0.0, a1 = 0.0, r0 = 0.0, r1 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int n = e.lnods[std::size_t(k)], m = e.lnods[std::size_t((k + 1) % 3)];
    if (n < 1 || m < 1 || n > x0.size(2) || m > x0.size(2) || n > x1.size(2) || m > x1.size(2)) return 1.0;
    a0 += x0(1, n) * x0(2, m) - x0(1, m) * x0(2, n);
    a1 += x1(1, n) * x1(2, m) - x1(1, m) * x1(2, n);
    r0 += x0(1, n) / 3.0;
    r1 += x1(1, n) / 3.0;
  }
  if (!(a0 > 0.0) || !(a1 > 0.0)) return 1.0;
  double j = a1 / a0;
  if (ctrl_db::ntype == 3) {
    if (!(r0 > 0.0) || !(r1 > 0.0)) return 1.0;
    j *= r1 / r0;
  }
  return j;
}

template <class E>
bool transfer_vector(const twin& w, const E& e, const vector_material& m, bool eulrf, bool six_slots, double* v) {
  for (int k = 0; k < 7; ++k) v[k] = 0.0;
  const int kind = vector_kind(w, m);
  if (kind == 0) return false;
  if (kind == 1 && eulrf) {
    const double mean = (gv(e, 1) + gv(e, 2) + gv(e, 4)) / 3.0;
    v[0] = gv(e, 1) - mean;
    v[1] = gv(e, 2) - mean;
    v[2] = gv(e, 3);
    v[3] = gv(e, 4) - mean;
    v[4] = mean;
    v[5] = gv(e, 6);
    if (!six_slots && w.type == 20 && m.rate == 3) v[6] = gv(e, 5);
    return true;
  }
  // The von Mises metric form holds the Kirchhoff stress, per volume of the
  // element's reference configuration; the new mesh takes the current
  // configuration as its reference, so it is handed the stress per current
  // volume, the Cauchy stress tau / J (J the volume ratio of the element
  // from its reference to now).
  const double jinv = kind == 1 ? 1.0 / volume_ratio(e) : 1.0;
  const double st[4] = {e.stint[0] * jinv, e.stint[1] * jinv, e.stint[2] * jinv, e.stint[3] * jinv};
  stress_slots(st, v);
  if (!six_slots) v[6] = kind == 1 ? gv(e, 6) : (e.gausv.allocated() ? gv(e, int(e.gausv.size(1))) : 0.0);
  return true;
}

void mass_inverse(double a, double* minv) {
  // M = a [[1/6, 1/12, 1/12], ...]: cofactors over the determinant
  const double d = a / 6.0, o = a / 12.0;
  const double det = d * (d * d - o * o) - o * (o * d - o * o) + o * (o * o - d * o);
  const double diag = (d * d - o * o) / det, off = (o * o - o * d) / det;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) minv[3 * j + i] = i == j ? diag : off;
}

void project(double a, const double* v, int nvar, double* xn) {
  double minv[9];
  mass_inverse(a, minv);
  const double load = a / 3.0;
  for (int c = 0; c < 3; ++c) {
    const double wsum = (minv[c] + minv[3 + c] + minv[6 + c]) * load;  // row c of minv times the equal loads
    for (int r = 0; r < nvar; ++r) xn[nvar * c + r] = wsum * v[r];
  }
}

template <class E>
void smooth(const twin& w, int npoin, const std::vector<E>& elems, bool eulrf) {
  const int nvar = eulrf ? 6 : 7;
  rmat& strnd = meshmo_db::strnd;
  strnd = rmat(nvar, std::max(npoin, 0));
  strnd.fill(0.0);
  std::vector<double> wsum(std::size_t(std::max(npoin, 0)) + 1, 0.0);
  double v[7], xn[21];
  int last = -1;
  vector_material m;
  for (const E& e : elems) {
    if (e.matno != last) {
      m = material_of(e.matno);
      last = e.matno;
    }
    if (!transfer_vector(w, e, m, eulrf, nvar == 6, v) || e.area1 == 0.0) continue;
    project(e.area1, v, nvar, xn);
    const double inv = 1.0 / e.area1;
    for (int c = 0; c < 3; ++c) {
      const int n = e.lnods[std::size_t(c)];
      wsum[std::size_t(n)] += inv;
      for (int r = 0; r < nvar; ++r) strnd(r + 1, n) += xn[nvar * c + r] * inv;
    }
  }
  for (int n = 1; n <= npoin; ++n)
    if (wsum[std::size_t(n)] != 0.0)
      for (int r = 1; r <= nvar; ++r) strnd(r, n) /= wsum[std::size_t(n)];
}

template <class E>
void gauss_values(const twin& w, const std::vector<E>& elems, bool eulrf) {
  rarr3& old = meshmo_db::sg_old;
  old = rarr3(7, 1, int(elems.size()));
  int last = -1, e = 0;
  vector_material m;
  for (const E& el : elems) {
    ++e;
    if (el.matno != last) {
      m = material_of(el.matno);
      last = el.matno;
    }
    double v[7];
    transfer_vector(w, el, m, eulrf, false, v);
    for (int k = 0; k < 7; ++k) old(k + 1, 1, e) = v[k];
  }
}

// ---- reallocation ----

namespace {

// The internal variables of a new element: the count the force loop reads
// for the material (as the set input gives it), at least the slots the
// rebuild writes.
int new_nvare(const twin& w, const mat_dba::mater& mt) {
  const int yieldf = mt.matdef(3);
  if (w.type == 19) return mt.mtype == 4 && yieldf == 2 ? 6 : 0;
  if (yieldf <= 1) return 0;
  int input = mt.matdef(5) <= 1 ? 5 : 9;
  if (mt.mtype == 1 && yieldf == 2) ++input;
  if (mt.mtype == 30) input += mt.matdef(7);
  int rebuild = 5;
  if (mt.mtype == 1 && yieldf == 2) rebuild = mt.matdef(6) == 3 ? 7 : 6;
  return std::max(input, rebuild);
}

// The stresses and internal variables of a new element from its transferred
// vector y(7).
template <class E>
void rebuild_state(const twin& w, E& e, const vector_material& m, bool eulrf, double* y) {
  const double g2 = 2.0 * m.g, kb = m.k;
  const int kind = vector_kind(w, m);
  if (kind == 0) return;
  auto rescale = [&] { scale_to_equivalent(y, y[5]); };
  auto set_stint = [&] {
    e.stint = {y[0] + y[4], y[1] + y[4], y[2], y[3] + y[4]};
  };
  rvec& g = e.gausv;
  if (kind == 1) {
    if (eulrf) {
      g(1) = y[0] + y[4];
      g(2) = y[1] + y[4];
      g(3) = y[2];
      g(4) = y[3] + y[4];
      g(6) = y[5];
      if (w.type == 20 && m.rate == 3) g(5) = y[6];
      const double i = 0.5 * kb * (3.0 - (g(1) + g(2) + g(4)));
      e.stint = {m.g * y[0] + i, m.g * y[1] + i, m.g * y[2], m.g * y[3] + i};
    } else {
      rescale();
      set_stint();
      const double f = 0.5 * (y[0] + y[1]), h = 0.5 * (y[0] - y[1]);
      const double r = std::sqrt(h * h + y[2] * y[2]);
      const double l1 = f + r, l2 = f - r;
      // the direction of l1, free of the division by y1 - l1 when y3 = 0
      double a = 1.0, b = 0.0;
      if (r > 1e-15) {
        const double th = 0.5 * std::atan2(2.0 * y[2], y[0] - y[1]);
        a = std::cos(th);
        b = std::sin(th);
      }
      const double j = std::cbrt(std::exp(y[4] / kb));
      const double s1 = std::exp(l1 / g2) * j, s2 = std::exp(l2 / g2) * j, s3 = std::exp(y[3] / g2) * j;
      g(1) = a * a * s1 + b * b * s2;
      g(2) = g(3) = a * b * (s1 - s2);
      g(4) = b * b * s1 + a * a * s2;
      g(5) = s3;
      g(6) = y[6];
    }
    if (g(6) < 0.0) g(6) = 0.0;
    return;
  }
  rescale();
  set_stint();
  const double c = y[4] / (3.0 * kb);
  g(1) = -y[0] / g2 - c;
  g(2) = -y[1] / g2 - c;
  g(3) = -2.0 * y[2] / g2;
  g(4) = -y[3] / g2 - c;
  g(5) = std::max(0.0, y[6]);
}

}  // namespace

template <class E>
void reallocate(const twin& w, std::vector<E>& elems, int iwrit, bool eulrf) {
  const int ne_new = meshmo_db::ne_new;
  if (elems.empty()) {
    if (ne_new > 0) runen3(who("REAL", w) + ": THE SET HAS NO ELEMENT TO TAKE ITS MATERIAL FROM");
    return;
  }
  const int matno = elems.front().matno;
  const double angle = elems.front().angle;
  const mat_dba::mater& mt = *mat_dba::psecs(matno).p->mtbas;
  const vector_material m = material_of(matno);
  const int nvare = new_nvare(w, mt);

  const bool zone = meshmo_db::r_elm_zone;
  int base = 0;
  if (zone) {
    int largest = 0;
    std::erase_if(elems, [](const E& e) { return e.repla; });
    for (E& e : elems) {
      for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = npo_db::oldlb(e.lnods[std::size_t(k)]);
      for (int k = 3; k < 6; ++k) e.lnods[std::size_t(k)] = 0;
      largest = std::max(largest, e.numel);
    }
    base = largest / 1000 * 1000 + 1000;
  } else {
    elems.clear();
  }
  if (iwrit == 1) wline(lispa0::lures, "      Element   Property      Node Numbers");

  const imat& lnew = meshmo_db::l_new;
  const imat& nodlb = meshmo_db::nodlb;
  const rmat& sg = meshmo_db::sg_new;
  const bool state = vector_kind(w, m) != 0;
  const int nvar = sg.allocated() ? int(sg.size(1)) : 0;
  if (state && ne_new > 0 && (nvar < 6 || sg.size(2) < ne_new))
    runen3(who("REAL", w) + ": THE TRANSFERRED VALUES DO NOT COVER THE NEW ELEMENTS");
  if (ne_new > 0 && (!lnew.allocated() || lnew.size(1) < 3 || lnew.size(2) < ne_new))
    runen3(who("REAL", w) + ": THE NEW MESH HAS FEWER ELEMENTS THAN ITS COUNT");
  elems.reserve(elems.size() + std::size_t(std::max(ne_new, 0)));
  for (int l = 1; l <= ne_new; ++l) {
    E e;
    e.numel = base + l;
    e.matno = matno;
    e.angle = angle;
    for (int k = 1; k <= 3; ++k) {
      const int label = lnew(k, l) + meshmo_db::maxnn;
      int node = label;
      if (zone && nodlb.allocated()) {
        int best = 0;
        bool hit = false;
        for (int j = 1; j <= nodlb.size(2); ++j)
          if (nodlb(1, j) == label && (!hit || nodlb(2, j) > best)) {
            best = nodlb(2, j);
            hit = true;
          }
        if (hit && best > 0) node = best;
      }
      e.lnods[std::size_t(k - 1)] = node;
    }
    if (nvare > 0) {
      e.gausv = rvec(nvare);
      e.gausv.fill(0.0);
    }
    if constexpr (std::is_same_v<E, ttri_elem>) {
      e.strpl = rvec(5);
      e.strpl.fill(0.0);
    }
    if (state) {
      double y[7] = {};
      for (int k = 1; k <= std::min(nvar, 7); ++k) y[k - 1] = sg(k, l);
      rebuild_state(w, e, m, eulrf, y);
    }
    elems.push_back(std::move(e));
  }
}

// ---- the two families ----
#define VOSK_TRI2D_REMESH(E)                                                                                    \
  template void boundary<E>(const twin&, const std::vector<E>&, bool, bool, bool);                             \
  template void node_list<E>(const std::vector<E>&, int, const ivec&, bool);                                   \
  template void connectivity<E>(std::vector<E>&, imat&, bool, const rmat&, imat&, int);                        \
  template void distortion<E>(const twin&, std::vector<E>&, const imat&, const rmat&, bool);                   \
  template bool transfer_vector<E>(const twin&, const E&, const vector_material&, bool, bool, double*);        \
  template void smooth<E>(const twin&, int, const std::vector<E>&, bool);                                      \
  template void gauss_values<E>(const twin&, const std::vector<E>&, bool);                                     \
  template void reallocate<E>(const twin&, std::vector<E>&, int, bool);
VOSK_TRI2D_REMESH(tri_elem)
VOSK_TRI2D_REMESH(ttri_elem)
#undef VOSK_TRI2D_REMESH

}  // namespace vosk::tri2d
