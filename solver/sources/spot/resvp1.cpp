// Internal forces of the SPOT sets (task RESVPL): the spring-dampers of the
// two-node spots and the elastic links of the six-node welds, added into the
// nodal internal forces; each element keeps its forces in gausv for output.
#include <algorithm>
#include <cmath>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "auxil/vector_helpers.h"
#include "beame/cuate8.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "spot/ele01_db.h"
#include "spot/weld_geometry.h"

namespace vosk::ele01_db {

namespace {

namespace s = slots::spot;

// Lengths and velocities at most this are zero.
constexpr double spot_tiny = 1.0e-12;

// The axes a direction code keeps (XYZ, X, Y, Z, XY, XZ, YZ); a code out of
// range keeps all three.
struct spot_mask {
  bool keep[3] = {true, true, true};
  int first = 0;  // the first kept axis: the default direction of an undefined axis

  explicit spot_mask(int code) {
    static constexpr bool table[7][3] = {{true, true, true},  {true, false, false}, {false, true, false},
                                         {false, false, true}, {true, true, false},  {true, false, true},
                                         {false, true, true}};
    if (code >= 0 && code <= 6)
      for (int i = 0; i < 3; ++i) keep[i] = table[code][i];
    while (!keep[first]) ++first;
  }
  void apply(double* v, int n) const {
    for (int i = 0; i < n; ++i)
      if (!keep[i]) v[i] = 0.0;
  }
  // The unit vector of v(0 .. n-1) into e; when v has no length, the first
  // kept axis. Returns the length (0 in the second case).
  double unit(const double* v, int n, double* e) const {
    double l2 = 0.0;
    for (int i = 0; i < n; ++i) l2 += v[i] * v[i];
    const double l = std::sqrt(l2);
    if (l > spot_tiny) {
      for (int i = 0; i < n; ++i) e[i] = v[i] / l;
      return l;
    }
    for (int i = 0; i < 3; ++i) e[i] = i == first ? 1.0 : 0.0;
    return 0.0;
  }
};

// A curve of the section's material that replaces one of its constants: the
// curve, its point count and the segment where its last value was found.
struct spot_curve {
  const mat_dba::curve* c = nullptr;
  int np = 0;
  int seg = 1;
  double at(double t, double constant) {
    return c ? mat_dba::inte_cr(c->val, np, t, seg) : constant;
  }
};

// What the forces need of the section of the elements that follow.
struct spot_section {
  mat_dba::secspot sp;
  double kr = 0.0, cr = 0.0;  // rotational stiffness and damping
  spot_mask mask{0};
  spot_curve ck, ckr, cc, ccr;  // curves of ASTIFF, RSTIFF, ADAMPI, RDAMPI
  double ea = 0.0, ga = 0.0, penal = 0.0;

  void load(const mat_dba::section& sec, int nnode, double dtime) {
    sp.getprops(sec);
    if (nnode == 2) {
      kr = sec.rprop(s::r_rstiff);
      cr = sec.rprop(s::r_rdampi);
      mask = spot_mask(sec.secdef(slots::secdef::code));
      const mat_dba::curve* head = sec.mtbas ? sec.mtbas->chead.get() : nullptr;
      spot_curve* cv[4] = {&ck, &ckr, &cc, &ccr};
      const int slot[4] = {s::i_astiff, s::i_rstiff, s::i_adampi, s::i_rdampi};
      for (int i = 0; i < 4; ++i) {
        *cv[i] = spot_curve{};
        int npos = sec.iprop(slot[i]);
        if (npos <= 0) continue;
        const mat_dba::curve* c = nullptr;
        mat_dba::cur_point(npos, head, c);
        if (c) *cv[i] = spot_curve{c, npos, 1};
      }
    } else {
      const double a = sec.rprop(s::r_area);
      const mat_dba::mater& m = *sec.mtbas;
      ea = a * m.prope(1);
      ga = a * m.prope(3);
      penal = dtime > 0.0 ? a / (dtime * dtime) : a * ea / 3.0;
    }
  }
};

// The velocities of the first n degrees of freedom of node p (0 for those
// without an equation).
void spot_velocities(int p, int n, const imat& ifpre, const rvec& veloc, double* v) {
  for (int i = 0; i < n; ++i) {
    const int q = ifpre(i + 1, p);
    v[i] = q > 0 ? veloc(q) : 0.0;
  }
}

// One two-node spot: node A = lnods(1) and node B = lnods(2), or, grounded
// (B = 0), the point and nodal system that A had at set-up.
// Its forces into out(NC, 2), A's then B's, and their nodes into at(2)
// (none for B when grounded).
template <int NC>
void spot_pair(ele01& e, spot_section& sc, int ndime, int ndofn, const imat& ifpre, const rmat& coora,
               const rmat& euler, const rvec& veloc, double* out, int* at) {
  const int na = e.lnods(1), nb = e.lnods(2);
  const bool grounded = nb == 0;
  rvec& g = e.gausv;
  const int nrot = e.rot ? (ndime == 2 ? 1 : 3) : 0;
  const int nv = ndime + nrot;  // the degrees of freedom the spot acts on

  double va[6] = {}, vb[6] = {}, dv[6] = {}, d[3] = {}, ax[3] = {};
  spot_velocities(na, nv, ifpre, veloc, va);
  if (!grounded) spot_velocities(nb, nv, ifpre, veloc, vb);
  for (int i = 0; i < nv; ++i) dv[i] = vb[i] - va[i];
  for (int i = 1; i <= ndime; ++i) d[i - 1] = (grounded ? g(1 + i) : coora(i, nb)) - coora(i, na);
  sc.mask.apply(d, ndime);

  // The axis: along the nodes, else along their relative velocity.
  double l = sc.mask.unit(d, ndime, ax);
  if (l == 0.0) {
    double w[3] = {};
    for (int i = 0; i < ndime; ++i) w[i] = dv[i];
    sc.mask.apply(w, ndime);
    sc.mask.unit(w, ndime, ax);
  }
  double vx = 0.0;
  for (int i = 0; i < ndime; ++i) vx += dv[i] * ax[i];

  const double k = sc.ck.at(l, sc.sp.astiff);
  const double c = sc.cc.at(vx, sc.sp.adampi);
  double n = k * l + c * vx;
  // The working stroke: a force bounded by the stroke's line up to the
  // stop, then the spring again from the force at the stroke's end.
  if (sc.sp.stroke > spot_tiny) {
    if (sc.sp.stopst > l)
      n = std::min(n, sc.sp.afini + (sc.sp.afend - sc.sp.afini) * l / sc.sp.stroke);
    else
      n = n - k * sc.sp.stroke + sc.sp.afend;
  }
  g(1) = n;

  double f[6] = {};
  for (int i = 0; i < ndime; ++i) f[i] = n * ax[i];

  if (nrot == 3) {
    // The relative rotation of B's system seen from A's, as a rotation
    // vector; the moment lies along its axis, so that it has the same
    // components in both nodal systems.
    const double* qa = euler.ptr(1, na);
    const double* qb = grounded ? g.ptr(ndime + 3) : euler.ptr(1, nb);
    double t[9], th[3], a[3];
    proma4(t, qa, qb, 3, 3, 3);
    cuate8(t, th);
    sc.mask.apply(th, 3);
    sc.mask.unit(th, 3, a);
    const double om = dv[3] * a[0] + dv[4] * a[1] + dv[5] * a[2];
    double m2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      f[3 + i] = sc.kr * th[i] + sc.cr * om * a[i];
      m2 += f[3 + i] * f[3 + i];
    }
    g(grounded ? ndime + 2 : 2) = std::sqrt(m2);
  } else if (nrot == 1) {
    const double th = (grounded ? g(ndime + 3) : euler(1, nb)) - euler(1, na);
    const double om = dv[2];
    const double m = sc.ckr.at(th, sc.kr) * th + sc.ccr.at(om, sc.cr) * om;
    f[2] = m;
    g(grounded ? ndime + 2 : 2) = m;
  }

  // The spot pulls A towards B and B towards A; the ground takes nothing.
  // A node takes NC = ndofn values, those beyond the spot's degrees of
  // freedom 0.
  const int nf = ndofn < nv ? ndofn : nv;
  at[0] = na;
  at[1] = nb;
  for (int i = 0; i < NC; ++i) out[i] = i < nf ? -f[i] : 0.0;
  if (grounded) return;
  for (int i = 0; i < NC; ++i) out[NC + i] = i < nf ? f[i] : 0.0;
}

// One six-node weld between the lower triangle of nodes 1 to 3 and the upper
// one of nodes 4 to 6 (reference geometry in gausv 1 to 16); the forces
// on the six nodes into out(3, 6), the nodes into at(6).
void spot_weld_forces(ele01& e, const spot_section& sc, const rmat& coora, const rmat& emass, double* out,
                      int* at) {
  rvec& g = e.gausv;
  double x[6][3];
  for (int j = 0; j < 6; ++j) {
    const double* p = coora.ptr(1, e.lnods(j + 1));
    x[j][0] = p[0];
    x[j][1] = p[1];
    x[j][2] = p[2];
  }
  const double lam[3] = {g(1), g(2), 1.0 - g(1) - g(2)};
  const double mu[3] = {g(3), g(4), 1.0 - g(3) - g(4)};
  double pl[3], d[3];
  spot_weld_points(x, g, pl, d);

  // The current lower frame, as at set-up.
  double l1[3], l2[3], t1[3], t2[3], t3[3];
  for (int i = 0; i < 3; ++i) {
    l1[i] = x[0][i] - x[2][i];
    l2[i] = x[1][i] - x[2][i];
  }
  vecpro(l1, l2, t3);
  const double a3 = std::sqrt(spot_dot(t3, t3)), a1 = std::sqrt(spot_dot(l1, l1));
  for (int i = 0; i < 3; ++i) {
    t3[i] /= a3;
    t1[i] = l1[i] / a1;
  }
  vecpro(t3, t1, t2);

  const double g11 = g(11);
  const double nn = sc.ea * (std::sqrt(spot_dot(d, d)) - g11) / g11;
  const double s1 = sc.ga * (spot_dot(d, t1) - g(12)) / g11;
  const double s2 = sc.ga * (spot_dot(d, t2) - g(13)) / g11;
  double fw[3], sh[3];
  for (int i = 0; i < 3; ++i) {
    sh[i] = s1 * t1[i] + s2 * t2[i];
    fw[i] = nn * t3[i] + sh[i];
  }
  g(17) = nn;
  g(18) = s1;
  g(19) = s2;

  double f[6][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      f[k][i] = -lam[k] * fw[i];
      f[k + 3][i] = mu[k] * fw[i];
    }

  // Upper nodes closing in on the lower sheet are pushed back by a penalty
  // on their mass, the reaction shared by the lower nodes as the node's
  // projection on them.
  for (int j = 0; j < 3; ++j) {
    const double k1 = g(5 + 2 * j), k2 = g(6 + 2 * j);
    const double kap[3] = {k1, k2, 1.0 - k1 - k2};
    double h = 0.0;
    for (int i = 0; i < 3; ++i) h += (x[3 + j][i] - (kap[0] * x[0][i] + kap[1] * x[1][i] + kap[2] * x[2][i])) * t3[i];
    const double delta = h - g(14 + j);
    double p = 0.0;
    if (delta < 0.0) {
      p = sc.penal * delta * emass(1, e.lnods(4 + j));
      for (int i = 0; i < 3; ++i) {
        f[3 + j][i] += p * t3[i];
        for (int k = 0; k < 3; ++k) f[k][i] -= p * t3[i] * kap[k];
      }
    }
    g(20 + j) = p;
  }

  // The moment of the shear force, acting at the height g11 of the upper
  // sheet, balanced by a couple of normal forces on the lower nodes (no
  // resultant). A lower triangle collapsed across the shear direction
  // (delta 0) carries no couple.
  const double tt = std::sqrt(s1 * s1 + s2 * s2);
  if (tt > 0.0) {
    double u[3], w[3], a[3], b[3];
    for (int i = 0; i < 3; ++i) u[i] = sh[i] / tt;
    vecpro(t3, u, w);
    for (int k = 0; k < 3; ++k) {
      const double r[3] = {x[k][0] - pl[0], x[k][1] - pl[1], x[k][2] - pl[2]};
      a[k] = spot_dot(r, u);
      b[k] = spot_dot(r, w);
    }
    const double del = a[0] * (b[2] - b[1]) + a[1] * (b[0] - b[2]) + a[2] * (b[1] - b[0]);
    if (del != 0.0) {
      const double c = g11 * tt / del;
      const double cw[3] = {b[2] - b[1], b[0] - b[2], b[1] - b[0]};
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) f[k][i] += cw[k] * c * t3[i];
    }
  }

  for (int j = 0; j < 6; ++j) {
    at[j] = e.lnods(j + 1);
    for (int i = 0; i < 3; ++i) out[3 * j + i] = f[j][i];
  }
}

// The section in hand of one thread of the force loop.
struct alignas(64) resvp1_thread {
  spot_section sc;
  int osec = -1;
};

std::vector<resvp1_thread> resvp1_pool;

}  // namespace

// The section is loaded again only where an element's matno differs from
// the element before it on the thread; its curves are searched from their
// first segment at every element, so that a value does not depend on the
// elements a thread ran before.
void resvp1(int ndime, int ndofn, ele01_set& set, const imat& ifpre, const rmat& coora, const rmat& euler,
            const rvec& veloc, rmat& resid, const rmat& emass, double /*ttime*/, double dtime) {
  list_positions(set);
  const int count = int(set.pelems.size()), nnode = set.nnode;
  const int nth = loop_threads(count, nnode == 2 ? loop_grains::spot_two_node : loop_grains::spot);
  if (int(resvp1_pool.size()) < nth) resvp1_pool.resize(std::size_t(nth));
  for (resvp1_thread& w : resvp1_pool) w.osec = -1;
  const auto element = [&](int tid, int ie) -> resvp1_thread& {
    resvp1_thread& w = resvp1_pool[std::size_t(tid)];
    const ele01& e = *set.pelems[std::size_t(ie - 1)];
    if (e.matno != w.osec) {
      w.sc.load(*mat_dba::psecs(e.matno).p, nnode, dtime);
      w.osec = e.matno;
    }
    for (spot_curve* c : {&w.sc.ck, &w.sc.ckr, &w.sc.cc, &w.sc.ccr}) c->seg = 1;
    return w;
  };
  // A weld's or spot's slots are its nodes (a grounded spot's second
  // none); computed again, an element gives the same forces and outputs.
  const int per = nnode != 2 ? 6 : 2;
  if (nnode != 2) {
    block_sum_loop(count, per, nth, set.slots.s3, resid, true, [&](int tid, int ie, double* out, int* at) {
      spot_weld_forces(*set.pelems[std::size_t(ie - 1)], element(tid, ie).sc, coora, emass, out, at);
      return true;
    });
    return;
  }
  set.slots.with(ndofn, [&]<int NC>(nodal_slots<NC>& slots) {
    block_sum_loop(count, per, nth, slots, resid, true, [&](int tid, int ie, double* out, int* at) {
      spot_pair<NC>(*set.pelems[std::size_t(ie - 1)], element(tid, ie).sc, ndime, ndofn, ifpre, coora, euler, veloc,
                    out, at);
      return true;
    });
  });
}

}  // namespace vosk::ele01_db
