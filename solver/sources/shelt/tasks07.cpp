// The per-set tasks of SHELT sets that need neither their geometry nor
// their forces: activation of the degrees of freedom with the QUAD
// neighbours, renumbering, lumped masses, contact surface and node set.
#include <algorithm>
#include <cmath>

#include "mainp/step_setter.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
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

}  // namespace

// The critical step of an element is f h / 3 for the six-node triangle
// and 0.66 f h for three-shear-point sets, f = sqrt(rho mscal (1 - nu^2) /
// E) (the plane-stress wave) and h the smallest height of the vertex
// triangle in current coordinates. A free three-shear-point triangle (its
// vertices carrying a third of its mass each) is stable up to 0.77 f h
// (as thick as wide) to 0.97 f h (thin), at every Poisson's ratio, and
// down to about 0.67 f h for a needle-shaped one: 0.66 f h stays below.
// The shortest side with a divisor of 2.5 overshoots the stable limit of
// the six-node triangle (the vertices carry a twelfth of the mass each):
// its largest eigenvalue of K over the lumped masses gives a stable step of
// 0.34 to 0.42 f h with the bar wave (Poisson's ratio 0 to 0.49, thin to
// thick, regular to needle-shaped), so f h / 3 stays below it at every
// DTSCAL up to 0.9. Each element's step then grows with its shares of its
// nodes' masses (solid/nodal_step.h), the masses of LUMASS on the initial
// coordinates: a small triangle amid large ones, whose nodes carry their
// masses, is no longer held to its own masses (a jittered mesh ran stable
// to 1.6 to 3 times the smallest element's step).
void codel7(int nelem, double& deltc, const ele07* heade, const rmat& coord, int ngaus) {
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
        if (ngaus == 1) f *= std::sqrt(std::max(1.0 - m.prope(2) * m.prope(2), 0.0));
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
      const double h = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / lmax;
      const double dt = ngaus == 1 ? 0.66 * f * h : f * h / 3.0;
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
