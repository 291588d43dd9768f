// The per-set tasks of SHELT sets that need neither their geometry nor
// their forces: activation of the degrees of freedom with the QUAD
// neighbours, renumbering, lumped masses, contact surface and node set.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mainp/step_setter.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "auxil/loop_threads.h"
#include "auxil/sym_eigen.h"
#include "shelq/shell_section.h"
#include "shelt/ele07_db.h"
#include "solid/nodal_step.h"

namespace vosk::ele07_db {

namespace {

inline double side2(const rmat& x, int a, int b) {
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) s += (x(i, a) - x(i, b)) * (x(i, a) - x(i, b));
  return s;
}

}  // namespace

void acvdf7(imat& ifpre, ele07* heade, int ngaus, int nnode, bool& lside, int nelem) {
  if (nnode == 9 && !lside) {
    // the neighbour across side j shares the mid-side node j+3; its vertex
    // opposite that side is entry j+6, and the same the other way round
    int i = 0;
    for (ele07* e = heade; e && i < nelem - 1; e = e->next.get(), ++i)
      for (int j = 1; j <= 3; ++j) {
        if (e->lnods(j + 6) > 0) continue;
        bool found = false;
        int k = i + 1;
        for (ele07* o = e->next.get(); o && k < nelem && !found; o = o->next.get(), ++k)
          for (int l = 1; l <= 3 && !found; ++l)
            if (o->lnods(l + 3) == e->lnods(j + 3)) {
              e->lnods(j + 6) = o->lnods(l);
              o->lnods(l + 6) = e->lnods(j);
              found = true;
            }
      }
    lside = true;
  }
  int k = 0;
  for (const ele07* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (ngaus > 1) {
      for (int n = 1; n <= 6; ++n) {
        for (int r = 1; r <= 5; ++r) ifpre(r, e->lnods(n)) = 0;
        npo_db::naeul(e->lnods(n)) = true;
      }
    } else {
      // vertices translate, mid-side nodes turn
      for (int n = 1; n <= 3; ++n) {
        for (int r = 1; r <= 3; ++r) ifpre(r, e->lnods(n)) = 0;
        const int m = e->lnods(n + 3);
        ifpre(4, m) = ifpre(5, m) = 0;
        npo_db::naeul(m) = true;
      }
    }
  }
}

namespace {

// The lumped masses of one element: its translational mass mt[n] and
// rotational mass mr[n] at its node entries n = 0 to 5, mu the section's
// density times its thickness t (tc = sqrt(2/3) t). Three-shear-point sets
// put a third of the mass on each vertex and its rotational share on the
// mid-side nodes (which turn only); six-node triangles a third of each of
// their four sub-triangles on its corners, translations and rotations on
// every node.
void masses7(const ele07& e, const rmat& coord, double mu, double t, double tc, int ngaus, double (&mt)[6],
             double (&mr)[6]) {
  double l = std::sqrt(std::max({side2(coord, e.lnods(1), e.lnods(2)), side2(coord, e.lnods(2), e.lnods(3)),
                                 side2(coord, e.lnods(3), e.lnods(1))}));
  if (ngaus != 1) l /= 2.0;
  const double r = tc >= l ? t * t / 12.0 : l * l / 8.0;
  for (int n = 0; n < 6; ++n) mt[n] = mr[n] = 0.0;
  if (ngaus == 1) {
    const double m = e.dvolu.size() >= 1 ? mu * e.dvolu(1) / 3.0 : 0.0;
    for (int n = 0; n < 3; ++n) {
      mt[n] = m;
      mr[n + 3] = m * r;
    }
    return;
  }
  // the four sub-triangles of the node entries, a third of each to its corners
  constexpr int tri[4][3] = {{1, 4, 6}, {2, 5, 4}, {3, 6, 5}, {4, 5, 6}};
  for (const auto& c : tri) {
    const int a = e.lnods(c[0]), b = e.lnods(c[1]), d = e.lnods(c[2]);
    double u[3], v[3];
    for (int i = 1; i <= 3; ++i) {
      u[i - 1] = coord(i, a) - coord(i, b);
      v[i - 1] = coord(i, a) - coord(i, d);
    }
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double q = mu * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / 6.0;
    for (int k : c) mt[k - 1] += q;
  }
  for (int n = 0; n < 6; ++n) mr[n] = mt[n] * r;
}

// The section values of masses7: mu, t and tc of section matno.
void mass_section7(int matno, double& mu, double& t, double& tc) {
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  t = s.rprop.size() >= 1 ? s.rprop(1) : 0.0;
  mu = s.mtbas ? s.mtbas->prope(5) * t : 0.0;
  tc = std::sqrt(2.0 / 3.0) * t;
}


// The linear stiffness of a three-shear-point triangle, A B^T D B: b[r]
// the nine strains of a unit motion of its degree of freedom r (1-9 the
// vertices' translations, 10-15 the mid-side nodes' two rotations), formed
// by the operators of its forces (bmat07, bshe07) at the current vertices
// and nodal systems, and d the section's elastic stiffness (whatever its
// law) of the membrane, bending, the Cartesian shears (the side shears
// through the set's table into the covariant ones, then by the inverse
// Jacobian) and the stabilised sum of the side shears, area the element's.
// Mid-side directors off the element's normal (a curved sheet) couple the
// membrane to the shear and bending, so the nine strains go together. In
// QUAD sets the membrane takes the patch nodes across the sides too (16-24
// their translations).
struct step_operator7 {
  double b[24][9];
  double d[81];
  double area = 0.0;
  int entries = 6;  // node entries: 0-2 the vertices, 3-5 the mid-side nodes, 6-8 (QUAD) the patch nodes
};

enum class step_form7 { none, formed, collapsed };

step_form7 form_step_operator7(const ele07& e, const shell_step_section& s, double stabq, const rmat& coord,
                               const rmat& euler, step_operator7& op) {
  op.area = e.dvolu.size() >= 1 ? e.dvolu(1) : 0.0;
  if (!(op.area > 0.0) || !(s.c > 0.0)) return step_form7::none;
  thread_local intr07_work w;
  xmat x{};
  t3mat t{};
  lb3mat lb{};
  bool mems[3] = {false, false, false};
  const bool quad = e.lnods.size() >= 9 && e.cd.size() >= 24;
  op.entries = quad ? 9 : 6;
  gather07(e, quad, coord, x, mems);
  if (quad)
    for (int k = 0; k < 24; ++k) w.cd.v[k] = e.cd.data()[k];
  double u[3], v[3];
  for (int i = 1; i <= 3; ++i) {
    u[i - 1] = x(i, 2) - x(i, 1);
    v[i - 1] = x(i, 3) - x(i, 1);
  }
  double nrm[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double nn = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
  const double uu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  if (!(nn > 0.0) || !(uu > 0.0)) return step_form7::collapsed;
  // the nodal systems of the mid-side nodes; without them (a set not yet
  // given its rotations) the element's normal and plane
  const bool systems = euler.size(1) >= 9 && euler.size(2) >= int(coord.size(2));
  for (double& c : nrm) c /= nn;
  const double e1[3] = {u[0] / uu, u[1] / uu, u[2] / uu};
  const double e2[3] = {nrm[1] * e1[2] - nrm[2] * e1[1], nrm[2] * e1[0] - nrm[0] * e1[2],
                        nrm[0] * e1[1] - nrm[1] * e1[0]};
  for (int k = 1; k <= 3; ++k) {
    const double* en = systems ? euler.ptr(1, e.lnods(3 + k)) : nullptr;
    for (int i = 1; i <= 3; ++i) {
      lb(i, 1, k) = en ? en[i - 1] : e1[i - 1];
      lb(i, 2, k) = en ? en[2 + i] : e2[i - 1];
      t(i, k) = en ? en[5 + i] : nrm[i - 1];
    }
  }
  for (int n = 1; n <= 3; ++n)
    for (int j = 1; j <= 2; ++j) w.cartd(n, j) = e.cartd(n, j, 1);
  double stran[6], gamma[3];
  stra07(w.cartd, x, t, stran, w.dx, w.dt, gamma, w.tgp, quad, mems, w.tm, w.cd);
  bmat07(w.cartd, lb, w.bb, w.bmem, w.dx, w.dt, quad, mems, w.tm, w.cd);
  bshe07(x, t, lb, w.bs);

  // the plane-stress stiffness per unit thickness
  const double nu = std::min(s.nu, 1.0), c = s.c, h = s.h, kg = s.shear() * h;
  const double dp[3][3] = {{c, c * nu, 0.0}, {c * nu, c, 0.0}, {0.0, 0.0, 0.5 * c * (1.0 - nu)}};
  std::fill(op.d, op.d + 81, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      op.d[9 * i + j] = h * dp[i][j];
      op.d[9 * (i + 3) + j + 3] = h * h * h / 12.0 * dp[i][j];
    }
  op.d[9 * 6 + 6] = op.d[9 * 7 + 7] = kg;
  // the stabilisation of the forces: stabq / 18 times kg (|a|^2 + |b|^2 +
  // a . b) of the inverse Jacobian's columns a, b
  const double ax = e.jacin(1, 1, 1), ay = e.jacin(2, 1, 1), bx = e.jacin(1, 2, 1), by = e.jacin(2, 2, 1);
  op.d[9 * 8 + 8] = stabq / 18.0 * kg * (ax * ax + ay * ay + bx * bx + by * by + ax * bx + ay * by);
  // the Cartesian shears of a unit side shear k
  constexpr double ap1t[3][2] = {{-1.0 / 3.0, -2.0 / 3.0}, {2.0 / 3.0, 1.0 / 3.0}, {-1.0 / 3.0, 1.0 / 3.0}};
  double sc[3][2];
  for (int k = 0; k < 3; ++k) {
    sc[k][0] = ax * ap1t[k][0] + bx * ap1t[k][1];
    sc[k][1] = ay * ap1t[k][0] + by * ap1t[k][1];
  }
  for (int r = 1; r <= 15; ++r) {
    double* b = op.b[r - 1];
    for (int j = 1; j <= 3; ++j) {
      b[j - 1] = r <= 9 ? w.bmem((r - 1) % 3 + 1, (r - 1) / 3 + 1, j) : 0.0;
      b[j + 2] = w.bb(r, j);
    }
    b[6] = b[7] = b[8] = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double gk = w.bs(r, k + 1);
      b[6] += sc[k][0] * gk;
      b[7] += sc[k][1] * gk;
      b[8] += gk;
    }
  }
  for (int r = 16; r <= 24; ++r) {
    double* b = op.b[r - 1];
    const int j = (r - 16) / 3 + 1;  // the patch node across side j
    for (int q = 0; q < 9; ++q) b[q] = 0.0;
    if (quad && mems[j - 1])
      for (int q = 1; q <= 3; ++q) b[q - 1] = w.bmem((r - 16) % 3 + 1, 3 + j, q);
  }
  return step_form7::formed;
}

// The degrees of freedom of node entry n (0-2 the vertices, 3-5 the
// mid-side nodes, 6-8 the patch nodes): from r0 (0-based), count of them;
// the kind of their masses (0 translations, 1 rotations).
inline void entry_dofs7(int n, int& r0, int& count) {
  r0 = n < 3 ? 3 * n : n < 6 ? 9 + 2 * (n - 3) : 15 + 3 * (n - 6);
  count = n >= 3 && n < 6 ? 2 : 3;
}
inline int entry_kind7(int n) { return n >= 3 && n < 6 ? 1 : 0; }

// The demand of node entry n on its node's mass: the diagonal of the
// stiffness at its degrees of freedom, summed.
double step_demand7(const step_operator7& op, int n) {
  int r0 = 0, count = 0;
  entry_dofs7(n, r0, count);
  double s = 0.0;
  for (int r = r0; r < r0 + count; ++r)
    for (int i = 0; i < 9; ++i) {
      double v = 0.0;
      for (int j = 0; j < 9; ++j) v += op.d[9 * i + j] * op.b[r][j];
      s += op.b[r][i] * v;
    }
  return op.area * s;
}

// The largest eigenvalue of the stiffness over the diagonal masses m[n] of
// the node entries (0: the entry takes no part).
double step_eigenvalue7(const step_operator7& op, const double* m) {
  double g[81] = {};
  for (int n = 0; n < op.entries; ++n) {
    if (!(m[n] > 0.0)) continue;
    int r0 = 0, count = 0;
    entry_dofs7(n, r0, count);
    for (int r = r0; r < r0 + count; ++r)
      for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) g[9 * p + q] += op.b[r][p] * op.b[r][q] / m[n];
  }
  return op.area * sym_largest_product_eigenvalue(op.d, g, 9, 1e-7);
}

// The step of a set of one point: 2 / sqrt of the largest eigenvalue of
// the set's stiffness over its lumped masses, bounded from above element
// by element, 2 % below the bound (a step at 2 / omega leaves a mode at
// the bound growing linearly, and a free plate as thick as its cells has
// its element's highest mode). The set's stiffness is the sum of its
// elements' and its masses the sum of their shares of the nodal masses, so
// no mode of the set is above the highest of its elements with their
// shares, whatever the shares as long as they add up to the nodal masses
// (translations and rotations apart). The elements on a node share out its
// mass in proportion to the roots of their demands on it (as BST's do): a
// small or slender element amid large ones, whose gradients meet their
// masses, takes more of the mass of the nodes its highest mode moves. Both
// passes run in blocks on threads: the first puts each element's masses
// and demands in its own slot, added into the nodes afterwards in element
// order; the second takes each block's largest eigenvalue and the first
// element of it, and the largest of the blocks' (the first of equal ones)
// is the same on any thread count.
void codel7_one_point(int nelem, double& deltc, const ele07* heade, const rmat& coord, double stabq) {
  struct demand_slot7 {
    const ele07* e;
    double mass[9], root[9];  // of the node entries (mass scaling in; none of a patch node)
    int entries;
    step_form7 form;
  };
  thread_local std::vector<demand_slot7> slots;
  thread_local nodal_step_shares node_shares;
  if (slots.size() < std::size_t(std::max(nelem, 0))) slots.resize(std::size_t(std::max(nelem, 0)));
  // the calling thread's (a thread_local named in a region is the running thread's own)
  demand_slot7* slot = slots.data();
  nodal_step_shares& shares = node_shares;
  int count = 0;
  for (const ele07* e = heade; e && count < nelem; e = e->next.get()) slot[count++].e = e;
  if (count == 0) return;
  const rmat& initial = npo_db::coord.size(2) == coord.size(2) ? npo_db::coord : coord;
  shares.start(int(coord.size(2)));
  const int nth = loop_threads(count, loop_grains::shelt_step);
  run_working(nth, [&](int tid, int nt) {
    thread_local step_operator7 op;
    shell_step_section sec;
    int osec = -1;
    double mu = 0.0, t = 0.0, tc = 0.0;
    for (int i = int(static_cast<long long>(count) * tid / nt); i < int(static_cast<long long>(count) * (tid + 1) / nt);
         ++i) {
      demand_slot7& sl = slot[i];
      const ele07& e = *sl.e;
      if (e.matno != osec) {
        mass_section7(e.matno, mu, t, tc);
        sec.load(e.matno);
        osec = e.matno;
      }
      sl.form = form_step_operator7(e, sec, stabq, coord, npo_db::euler, op);
      if (sl.form != step_form7::formed) continue;
      double mt[6], mr[6];
      masses7(e, initial, mu, t, tc, 1, mt, mr);
      sl.entries = op.entries;
      for (int n = 0; n < op.entries; ++n) {
        sl.mass[n] = n < 6 ? ctrl_db::mscal * (n < 3 ? mt[n] : mr[n]) : 0.0;
        sl.root[n] = std::sqrt(step_demand7(op, n));
      }
    }
  });
  // a collapsed element sets the step to nothing, the first in the list named
  for (int i = 0; i < count; ++i) {
    const demand_slot7& sl = slot[i];
    if (sl.form == step_form7::collapsed) {
      step_setter::lower(deltc, 0.0, sl.e->numel);
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    const demand_slot7& sl = slot[i];
    if (sl.form != step_form7::formed) continue;
    for (int n = 0; n < sl.entries; ++n) shares.add_weighted(sl.e->lnods(n + 1), entry_kind7(n), sl.mass[n], sl.root[n]);
  }
  const auto largest = largest_in_blocks(count, nth, [&](long long i) {
    const demand_slot7& sl = slot[i];
    if (sl.form != step_form7::formed) return 0.0;
    thread_local step_operator7 op;
    shell_step_section sec;
    sec.load(sl.e->matno);
    form_step_operator7(*sl.e, sec, stabq, coord, npo_db::euler, op);
    double m[9];
    for (int n = 0; n < sl.entries; ++n)
      m[n] = shares.weighted_share(sl.e->lnods(n + 1), entry_kind7(n), sl.mass[n], sl.root[n]);
    return step_eigenvalue7(op, m);
  });
  if (largest.second >= 0)
    step_setter::lower(deltc, 0.98 * 2.0 / std::sqrt(largest.first), slot[largest.second].e->numel);
}

}  // namespace

// The critical step of a six-node triangle is f h / 3, f = sqrt(rho mscal
// / E) (the bar wave) and h the smallest height of the vertex triangle in
// current coordinates: the shortest side with a divisor of 2.5 overshoots
// its stable limit (the vertices carry a twelfth of the mass each); its
// largest eigenvalue of K over the lumped masses gives a stable step of
// 0.34 to 0.42 f h (Poisson's ratio 0 to 0.49, thin to thick, regular to
// needle-shaped), so f h / 3 stays below it at every DTSCAL up to 0.9.
// Each element's step then grows with its shares of its nodes' masses
// (solid/nodal_step.h), the masses of LUMASS on the initial coordinates:
// a small triangle amid large ones, whose nodes carry their masses, is no
// longer held to its own masses (a jittered mesh ran stable to 1.6 to 3
// times the smallest element's step). Sets of three shear points bound
// their elements' stiffness over their shares of the masses
// (codel7_one_point), the QUAD membrane patch included: the plane-stress
// wave across the smallest height, 0.66 f h, held thin elements to two
// thirds of their step, and the thickness against the sides decides
// whether the membrane or the shear and bending set it.
void codel7(int nelem, double& deltc, const ele07* heade, const rmat& coord, int ngaus, double stabq) {
  if (ngaus == 1) {
    codel7_one_point(nelem, deltc, heade, coord, stabq);
    return;
  }
  thread_local nodal_step_shares shares;
  const rmat& initial = npo_db::coord.size(2) == coord.size(2) ? npo_db::coord : coord;
  shares.start(int(coord.size(2)));
  // pass 0 gathers the masses and demands, pass 1 takes each element's step
  for (int pass = 0; pass < 2; ++pass) {
    int osec = -1;
    double f = 0.0, mu = 0.0, t = 0.0, tc = 0.0;
    int k = 0;
    for (const ele07* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      if (e->matno != osec) {
        const mat_dba::mater& m = *mat_dba::psecs(e->matno).p->mtbas;
        f = std::sqrt(m.prope(5) * ctrl_db::mscal / m.prope(1));
        mass_section7(e->matno, mu, t, tc);
        osec = e->matno;
      }
      const int a = e->lnods(1), b = e->lnods(2), c = e->lnods(3);
      double u[3], v[3];
      for (int i = 1; i <= 3; ++i) {
        u[i - 1] = coord(i, b) - coord(i, a);
        v[i - 1] = coord(i, c) - coord(i, a);
      }
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double lmax = std::sqrt(std::max({side2(coord, a, b), side2(coord, b, c), side2(coord, c, a)}));
      const double dt = f * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / lmax / 3.0;
      // an element without a step of its own (collapsed, or not a number) sets it
      if (!(dt > 0.0)) {
        if (pass == 1) step_setter::lower(deltc, dt, e->numel);
        continue;
      }
      double mt[6], mr[6];
      masses7(*e, initial, mu, t, tc, ngaus, mt, mr);
      if (pass == 0) {
        for (int n = 0; n < 6; ++n) {
          shares.add(e->lnods(n + 1), 0, mt[n], dt * dt);
          shares.add(e->lnods(n + 1), 1, mr[n], dt * dt);
        }
        continue;
      }
      // the element's shares over its own masses, of the translations (the
      // rotations where it moves none)
      int nodes[6];
      for (int n = 0; n < 6; ++n) nodes[n] = e->lnods(n + 1);
      const bool moves = std::any_of(mt, mt + 6, [](double m) { return m > 0.0; });
      step_setter::lower(deltc, std::sqrt(shares.grown_step2(nodes, moves ? mt : mr, 6, moves ? 0 : 1, dt * dt)), e->numel);
    }
  }
}

// Every entry that is a node takes the new number of its label; an element
// with a node that has none leaves the set. The QUAD neighbours of the
// kept elements name nodes, so they are translated alike (0 stays 0).
void updlo7(ele07_set& set, const ivec& oldlb) {
  ele07* anter = nullptr;
  ele07* e = set.head.get();
  int kept = 0;
  while (e) {
    bool whole = true;
    for (int n = 1; n <= set.nnode; ++n) {
      if (e->lnods(n) == 0) continue;
      const int m = chnode_quiet(rf_old_label(oldlb, e->lnods(n)));
      if (m == 0 && n <= 6) whole = false;
      e->lnods(n) = m;
    }
    if (!whole) {
      del_ele07e(set.head, set.tail, anter, e);
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }
  set.nelem = kept;
  set.reqel.clear();
}

void lumas7(const ele07* heade, const rmat& coord, rmat& emass, double& sumat, int iwrit, int ngaus) {
  double total = 0.0;
  int osec = -1;
  double mu = 0.0, t = 0.0, tc = 0.0;
  for (const ele07* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      mass_section7(e->matno, mu, t, tc);
      osec = e->matno;
    }
    double mt[6], mr[6];
    masses7(*e, coord, mu, t, tc, ngaus, mt, mr);
    for (int n = 1; n <= 6; ++n) {
      const int p = e->lnods(n);
      for (int i = 1; i <= 3; ++i) emass(i, p) += mt[n - 1];
      emass(4, p) += mr[n - 1];
      emass(5, p) += mr[n - 1];
      total += mt[n - 1];
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for shell element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// One segment a triangle of three-shear-point sets, four a six-node
// triangle (its corner triangles and the middle one); the fourth entry of
// every segment is 0.
void surf07(const ele07* heade, int nelem, int ngaus) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  surf_db::delete_seg(s.head, s.tail);
  constexpr int six[4][3] = {{1, 4, 6}, {4, 2, 5}, {5, 6, 4}, {6, 5, 3}};
  constexpr int one[1][3] = {{1, 2, 3}};
  int k = 0;
  for (const ele07* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    const int nseg = ngaus == 1 ? 1 : 4;
    for (int j = 0; j < nseg; ++j) {
      const int* c = ngaus == 1 ? one[j] : six[j];
      auto seg = surf_db::new_seg();
      for (int i = 1; i <= 3; ++i) seg->nodes(i) = e->lnods(c[i - 1]);
      seg->nodes(4) = 0;
      surf_db::add_seg(std::move(seg), s.head, s.tail);
    }
  }
  s.nelem = ngaus == 1 ? nelem : 4 * nelem;
}

// The labels of the nodes of entries 1 to 6, each once, in ascending
// internal number.
void nods07(int nelem, const ele07* heade, const ivec& label) { rf_vertex_labels(nelem, heade, label, 6); }

}  // namespace vosk::ele07_db
