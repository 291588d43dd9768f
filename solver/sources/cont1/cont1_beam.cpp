// The initial laying of a beam (a slave line) onto its skin (the master
// line of its pair): the new positions become initial displacements and
// the beam nodes' systems follow the new beam direction, as an
// initial-condition input would give them.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/rotation_helpers.h"
#include "auxil/vector_helpers.h"
#include "cont1/cont1_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"

namespace vosk::cont1_db {

namespace {

// Chain ends closer than this coincide.
constexpr double c1b_tolerance = 1.0e-8;
constexpr double c1b_degrees = 57.29577951308232;

// Reverses the chain lc of n segments in place: the segments' order and
// each segment's direction.
void c1b_reverse(imat& lc, int n) {
  for (int k = 1; k <= n / 2; ++k) {
    std::swap(lc(1, k), lc(2, n + 1 - k));
    std::swap(lc(2, k), lc(1, n + 1 - k));
  }
  if (n % 2 == 1) std::swap(lc(1, (n + 1) / 2), lc(2, (n + 1) / 2));
}

bool c1b_meet(int a, int b) { return dist(&npo_db::coora(1, a), &npo_db::coora(1, b)) < c1b_tolerance; }

// Unit direction t and length of skin segment m.
double c1b_direction(const imat& lc, int m, double* t) {
  const double* x1 = &npo_db::coora(1, lc(1, m));
  const double* x2 = &npo_db::coora(1, lc(2, m));
  double l = 0.0;
  for (int i = 0; i < 3; ++i) {
    t[i] = x2[i] - x1[i];
    l += t[i] * t[i];
  }
  l = std::sqrt(l);
  if (!(l > 0.0)) runend("BEAM_INI: SKIN SEGMENT OF ZERO LENGTH");
  for (int i = 0; i < 3; ++i) t[i] /= l;
  return l;
}

// Node q takes p's system turned about the rotation that carries p's first
// axis onto the unit beam direction t (the full angle, from its sine and
// cosine; none when the axis already lies along t).
void c1b_turn(int p, int q, const double* t) {
  double* ep = &npo_db::euler(1, p);
  double* eq = &npo_db::euler(1, q);
  double v[3];
  vecpro(ep, t, v);
  const double sinv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  std::copy(ep, ep + 9, eq);
  if (!(sinv > 0.0)) return;
  const double angle = std::atan2(sinv, ep[0] * t[0] + ep[1] * t[1] + ep[2] * t[2]);
  for (double& c : v) c *= angle / sinv;
  // The rotation in q's own axes (actrot turns a system by a vector given
  // in it).
  double theta[3];
  for (int k = 0; k < 3; ++k) theta[k] = eq[3 * k] * v[0] + eq[3 * k + 1] * v[1] + eq[3 * k + 2] * v[2];
  actrot(eq, theta);
}

std::string c1b_values(int label, const double* v, double scale) {
  std::string line = fmt::I(label, 7);
  // + 0.0 lists a negative zero as 0.
  for (int i = 0; i < 3; ++i) line += fmt::E(v[i] * scale + 0.0, 15, 6);
  return line;
}

}  // namespace

void beam_ini(int nev, int nec, imat& lv, imat& lc, int iwrit) {
  using npo_db::coora;
  using npo_db::coorc;
  using npo_db::euler;
  if (ctrl_db::ndime != 3) runend("CSINPT:INITIA=1 requires a three-dimensional model");
  if (nev < 1 || nec < 1) runend("BEAM_INI: BEAM AND SKIN NEED SEGMENTS");
  const int npoin = ctrl_db::npoin;

  // 1. The chains meet at the beam's first and the skin's first node.
  if (c1b_meet(lv(1, 1), lc(1, 1))) {
  } else if (c1b_meet(lv(1, 1), lc(2, nec))) {
    c1b_reverse(lc, nec);
  } else if (c1b_meet(lv(2, nev), lc(1, 1))) {
    c1b_reverse(lv, nev);
  } else if (c1b_meet(lv(2, nev), lc(2, nec))) {
    c1b_reverse(lv, nev);
    c1b_reverse(lc, nec);
  }

  // 2. The store of initial displacements; an existing one keeps the
  // entries of every other node.
  const bool shaped = coorc.size(1) == 3 && coorc.size(2) == npoin;
  if (!ctrl_db::initial_displacements || !shaped) {
    if (!shaped) coorc.allocate(3, npoin);
    ctrl_db::initial_displacements = true;
    coorc.fill(0.0);
  }
  // Beam nodes without systems (a wire of trusses) get displacements only.
  const bool systems = ctrl_db::neulr == 9 && euler.size(1) == 9 && euler.size(2) == npoin;

  // 3. The first node's system as a matrix. Systems given as angles (the
  // input of a first strategy) go back to angles at the end; systems that
  // are matrices already (a later strategy, a moved mesh) stay matrices.
  const int q0 = lv(1, 1);
  const bool angles_in = systems && !euler_holds_matrix(&euler(1, q0));
  if (angles_in) {
    const double angles[3] = {euler(1, q0), euler(2, q0), euler(3, q0)};
    inrotm(angles, &euler(1, q0));
  }

  // 4-5. The march along the skin; the new positions are held in coorc.
  int m = 1;
  double tj[3];
  double a = c1b_direction(lc, m, tj);
  for (int i = 1; i <= 3; ++i) coorc(i, q0) = coora(i, q0);
  for (int k = 1; k <= nev; ++k) {
    const int p = k == 1 ? q0 : lv(2, k - 1);
    const int q = lv(2, k);
    const double li = dist(&coora(1, q), &coora(1, p));
    if (li <= a) {
      for (int i = 1; i <= 3; ++i) coorc(i, q) = coorc(i, p) + li * tj[i - 1];
      a -= li;
    } else {
      // The node passes the kink K at the end of segment m and lies on the
      // next segment, at the chord li from the previous node: with X(p) =
      // K - a tj and X(q) = K + s ti, |a tj + s ti| = li. After a skin
      // finer than the beam a is negative (X(p) lies beyond K) and the same
      // rule goes on.
      double k_point[3];
      for (int i = 0; i < 3; ++i) k_point[i] = coorc(i + 1, p) + a * tj[i];
      if (++m > nec) runend("BEAM_INI: BEAM LONGER THAN SKIN");
      double ti[3];
      const double lj = c1b_direction(lc, m, ti);
      const double c = ti[0] * tj[0] + ti[1] * tj[1] + ti[2] * tj[2];
      const double root = li * li - a * a + a * a * c * c;
      const double s = std::max(0.0, -a * c + std::sqrt(std::max(0.0, root)));
      if (s > lj) fio::screen(" error SKIN discretization is finer than BEAM discretization");
      for (int i = 0; i < 3; ++i) {
        coorc(i + 1, q) = k_point[i] + s * ti[i];
        tj[i] = ti[i];
      }
      a = lj - s;
    }
    if (systems) {
      double t[3];
      double lt = 0.0;
      for (int i = 0; i < 3; ++i) {
        t[i] = coorc(i + 1, q) - coorc(i + 1, p);
        lt += t[i] * t[i];
      }
      lt = std::sqrt(lt);
      if (lt > 0.0) {
        for (double& c : t) c /= lt;
        c1b_turn(p, q, t);
      } else {
        std::copy(&euler(1, p), &euler(1, p) + 9, &euler(1, q));
      }
    }
  }

  // 6-8. Displacements, systems as angles in radians, and the listing.
  const bool list = iwrit == 1;
  const auto out = [&](const std::string& line) {
    if (list) wline(lispa0::lures, line);
  };
  out("INITIAL_CONDITIONS");
  out("DISPLACEMENT");
  for (int i = 1; i <= 3; ++i) coorc(i, q0) = 0.0;
  for (int k = 1; k <= nev; ++k) {
    const int q = lv(2, k);
    for (int i = 1; i <= 3; ++i) coorc(i, q) -= coora(i, q);
    out(c1b_values(npo_db::label(q), &coorc(1, q), 1.0));
  }
  out("END_DISPLACEMENT");
  if (systems) {
    out("LOCAL_SYSTEMS");
    for (int k = 0; k <= nev; ++k) {
      const int q = k == 0 ? q0 : lv(2, k);
      double angles[3];
      angeul(&euler(1, q), angles, true);
      if (angles_in) {
        for (int i = 1; i <= 3; ++i) euler(i, q) = angles[i - 1];
        for (int i = 4; i <= 9; ++i) euler(i, q) = 0.0;
      }
      if (k > 0) out(c1b_values(npo_db::label(q), angles, c1b_degrees));
    }
    out("END_LOCAL_SYSTEMS");
  }
  out("END_INITIAL_CONDITIONS");
}

}  // namespace vosk::cont1_db
