// The internal forces of the SPRISM sets (task RESVPL), in parallel over
// the elements of a set (see resv26 in ele26_db.h).
//
// Nothing is allocated in the element loop: the threads' work (kept for the
// run) is sized before the region for the largest count of internal
// variables of the set's sections, every element whose internal variables
// may change gets its gausv storage reserved before the region, and its
// first commit only publishes that storage.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/fmat.h"
#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_kernels.h"
#include "solag/force_loop18.h"
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_forces.h"

namespace vosk::ele26_db {

namespace {

// The thickness rule of a call: the Gauss-Legendre abscissae z and weights
// w (halved, the area of the natural triangle), the quadratic weights rl of
// dvol at zeta = -1, 0, +1 and the linear weights of the two faces.
struct spf_rule {
  int ngaus = 0;
  double z[maxgp] = {}, w[maxgp] = {};
  double rl[maxgp][3] = {}, shape[maxgp][2] = {};

  explicit spf_rule(int n) : ngaus(n) {
    gaussq(n, z, w);
    for (int g = 0; g < n; ++g) {
      const double t = z[g];
      w[g] /= 2.0;
      rl[g][0] = t * (t - 1.0) / 2.0;
      rl[g][1] = 1.0 - t * t;
      rl[g][2] = t * (t + 1.0) / 2.0;
      shape[g][0] = (1.0 - t) / 2.0;
      shape[g][1] = (1.0 + t) / 2.0;
    }
  }
};

struct spf_call {
  const spf_rule* rule = nullptr;
  bool small = false, updiv = true, quad = false;
  double ttime = 0.0;
  const std::atomic<int>* first_failed = nullptr;
};

// The work of one thread, kept for the run.
struct alignas(64) spf_thread {
  consts26 sec;
  rvec varin;                          // (nvar, ngaus) internal variables of the element
  coords26 x, rl;                      // current coordinates, nodal forces
  fmat4<double, 3, 2, 3, 2> tq;        // tangent vectors (component, axis, point, face)
  fmat4<double, 3, 6, 3, 2> bq;        // in-plane rows (component, patch node, metric, face)
  fmat3<double, 3, 6, 2> bs[2];        // shear rows of each face (component, node, shear)
  double sig[maxgp][6] = {};           // the stresses of the points, stored once the element succeeded
  ele18_db::distortion18_slot distortion;
};

std::vector<std::unique_ptr<spf_thread>> spf_pool;

double spf_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Side j of a face runs from node side_from to side_to (face 1; + 3 on face
// 2): side 1 from 2 to 3, side 2 from 3 to 1, side 3 from 1 to 2.
constexpr int side_from[3] = {2, 3, 1}, side_to[3] = {3, 1, 2};

// The nodal forces of one element into w.rl; false when a point failed.
bool spf_element(const spf_call& c, ele26& e, spf_thread& w, int& ierr) {
  if (e.matno != w.sec.matno) stress_constants26(w.sec, e.matno, c.ttime);
  const consts26& s = w.sec;
  const spf_rule& rule = *c.rule;
  const int ngaus = rule.ngaus, nvar = s.nvar;
  const bool quad = c.quad;
  coords26& x = w.x;
  x = {};
  for (int n = 1; n <= 6; ++n) {
    const double* p = npo_db::coora.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = p[i - 1];
  }
  if (quad)
    for (int j = 1; j <= 3; ++j) {
      if (e.lnods(6 + j) == 0) continue;
      const double* b = npo_db::coora.ptr(1, e.lnods(6 + j));
      const double* t = npo_db::coora.ptr(1, e.lnods(9 + j));
      for (int i = 1; i <= 3; ++i) {
        x(i, 6 + j) = b[i - 1];
        x(i, 9 + j) = t[i - 1];
      }
    }
  w.rl = {};

  // The faces: tangent vectors and in-plane metric, assumed shears.
  const int npts = quad ? 3 : 1;
  double cm[2][3], csh[2][2];
  for (int f = 1; f <= 2; ++f) {
    const int off = 3 * (f - 1), extra = f == 1 ? 6 : 9;
    double c11 = 0.0, c22 = 0.0, c12 = 0.0;
    for (int p = 1; p <= npts; ++p) {
      double q[2][3];
      for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 3; ++i) {
          double v = 0.0;
          for (int k = 1; k <= 3; ++k) v += x(i, off + k) * e.cdq(k, a, p, f);
          if (quad) v += x(i, extra + p) * e.cdq(4, a, p, f);
          w.tq(i, a, p, f) = v;
          q[a - 1][i - 1] = v;
        }
      c11 += spf_dot(q[0], q[0]);
      c22 += spf_dot(q[1], q[1]);
      c12 += spf_dot(q[0], q[1]);
    }
    cm[f - 1][0] = c11 / npts, cm[f - 1][1] = c22 / npts, cm[f - 1][2] = c12 / npts;

    fmat<double, 3, 3> gas, tas;
    double gamma[3];
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i) {
        double t = 0.0;
        for (int n = 1; n <= 6; ++n) t += x(i, n) * e.nfdas(n, j, f);
        tas(i, j) = t;
        gas(i, j) = x(i, off + side_to[j - 1]) - x(i, off + side_from[j - 1]);
      }
      gamma[j - 1] = gas(1, j) * tas(1, j) + gas(2, j) * tas(2, j) + gas(3, j) * tas(3, j);
    }
    bsma26(gas, tas, &e.nfdas(1, 1, f), w.bs[f - 1], &e.jacin(1, 1, f), f);
    const double m = (gamma[0] + gamma[1] + gamma[2]) / 3.0;
    const double n1 = gamma[2] - m, n2 = m - gamma[1];
    csh[f - 1][0] = e.jacin(1, 1, f) * n1 + e.jacin(2, 1, f) * n2;
    csh[f - 1][1] = e.jacin(1, 2, f) * n1 + e.jacin(2, 2, f) * n2;
  }
  bmat26q(e.cdq, w.bq, w.tq, quad);

  // The thickness vector at the centre; the natural base on the element
  // axis (g1, g2 of the centroid linear in zeta, g3 constant) for the
  // orientation of each point.
  double f3[3], g1[2][3], g2[2][3], g3[3];
  for (int i = 1; i <= 3; ++i) {
    double l = 0.0;
    for (int n = 1; n <= 6; ++n) l += x(i, n) * e.cartd(n);
    f3[i - 1] = l;
    for (int f = 0; f < 2; ++f) {
      g1[f][i - 1] = x(i, 3 * f + 2) - x(i, 3 * f + 1);
      g2[f][i - 1] = x(i, 3 * f + 3) - x(i, 3 * f + 1);
    }
    g3[i - 1] = (x(i, 4) + x(i, 5) + x(i, 6) - x(i, 1) - x(i, 2) - x(i, 3)) / 6.0;
  }
  const double c33 = spf_dot(f3, f3);

  // The thickness points.
  double* varin = w.varin.data();
  if (nvar > 0) ele18_db::load_gausv18(e.gausv, varin, nvar, ngaus);
  double rn[2][3] = {}, rq[2][2] = {};  // face resultants N and Q
  double t33 = 0.0, ra = 0.0, ka = 0.0;
  bool plastic = false;
  point26 p;
  for (int g = 0; g < ngaus; ++g) {
    const double z = rule.z[g], eg = std::exp(2.0 * e.alpha * z);
    const double dv = (rule.rl[g][0] * e.dvol(1) + rule.rl[g][1] * e.dvol(2) + rule.rl[g][2] * e.dvol(3)) * rule.w[g];
    const double s1 = rule.shape[g][0], s2 = rule.shape[g][1];
    p.c[0] = s1 * cm[0][0] + s2 * cm[1][0];
    p.c[1] = s1 * cm[0][1] + s2 * cm[1][1];
    p.c[2] = c33 * eg;
    p.c[3] = s1 * cm[0][2] + s2 * cm[1][2];
    p.c[4] = s1 * csh[0][0] + s2 * csh[1][0];
    p.c[5] = s1 * csh[0][1] + s2 * csh[1][1];
    // An element turned inside out at the point has no strain.
    double a1[3], a2[3];
    for (int i = 0; i < 3; ++i) {
      a1[i] = s1 * g1[0][i] + s2 * g1[1][i];
      a2[i] = s1 * g2[0][i] + s2 * g2[1][i];
    }
    if (solid_shell::inside_out(a1, a2, g3, p.c, ierr)) return false;
    if (!stress_point26(s, c.small, varin + g * nvar, p, ierr)) return false;
    if (w.distortion.at > c.first_failed->load(std::memory_order_relaxed)) return false;
    plastic = plastic || p.plastic;
    for (int k = 0; k < 6; ++k) w.sig[g][k] = p.sig[k];
    const double* S = p.s;
    const double sv[5] = {S[0] * dv, S[1] * dv, S[3] * dv, S[4] * dv, S[5] * dv};
    for (int k = 0; k < 3; ++k) {
      rn[0][k] += s1 * sv[k];
      rn[1][k] += s2 * sv[k];
    }
    for (int k = 0; k < 2; ++k) {
      rq[0][k] += s1 * sv[3 + k];
      rq[1][k] += s2 * sv[3 + k];
    }
    const double s33 = S[2] * dv;
    t33 += eg * s33;
    ra += z * s33 * p.c[2];
    ka += z * z * p.c[2] * dv * (p.d33 * p.c[2] + 2.0 * S[2]);
  }

  // The element succeeded: its stresses, and its internal variables after a
  // plastic correction.
  for (int g = 0; g < ngaus; ++g)
    for (int k = 0; k < 6; ++k) e.stint(k + 1, g + 1) = w.sig[g][k];
  if (c.updiv && plastic && nvar > 0) ele18_db::commit_gausv18(e.gausv, varin, nvar, ngaus);

  // The nodal forces: the in-plane rows of each face (its vertices, with
  // QUAD its extra nodes), the shear rows of both faces, the thickness
  // rows f3 cartd(n).
  coords26& rl = w.rl;
  for (int f = 1; f <= 2; ++f) {
    const double* r = rn[f - 1];
    const int off = 3 * (f - 1), extra = f == 1 ? 6 : 9;
    for (int k = 1; k <= (quad ? 6 : 3); ++k) {
      const int node = k <= 3 ? off + k : extra + k - 3;
      for (int i = 1; i <= 3; ++i)
        rl(i, node) += w.bq(i, k, 1, f) * r[0] + w.bq(i, k, 2, f) * r[1] + w.bq(i, k, 3, f) * r[2];
    }
    const fmat3<double, 3, 6, 2>& bs = w.bs[f - 1];
    const double* q = rq[f - 1];
    for (int n = 1; n <= 6; ++n)
      for (int i = 1; i <= 3; ++i) rl(i, n) += bs(i, n, 1) * q[0] + bs(i, n, 2) * q[1];
  }
  for (int n = 1; n <= 6; ++n) {
    const double t = e.cartd(n) * t33;
    for (int i = 1; i <= 3; ++i) rl(i, n) += f3[i - 1] * t;
  }

  // One Newton step of the enhanced parameter.
  if (ka > 0.0) e.alpha -= ra / ka;
  return true;
}

}  // namespace

void bsma26(const fmat<double, 3, 3>& gas, const fmat<double, 3, 3>& tas, const double* nfdas,
            fmat3<double, 3, 6, 2>& bs, const double* ji, int ii) {
  // bm(:, n, j): the variation of the tangential shear of side j with the
  // displacement of node n, gas_j . d tas_j + tas_j . d gas_j.
  double bm[6][3][3];  // [n][j][i]
  for (int n = 0; n < 6; ++n)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) bm[n][j][i] = gas(i + 1, j + 1) * nfdas[n + 6 * j];
  const int off = 3 * (ii - 1);
  for (int j = 0; j < 3; ++j) {
    const int a = off + side_from[j] - 1, b = off + side_to[j] - 1;
    for (int i = 0; i < 3; ++i) {
      bm[a][j][i] -= tas(i + 1, j + 1);
      bm[b][j][i] += tas(i + 1, j + 1);
    }
  }
  // ji(i, a) = ji[i - 1 + 2 (a - 1)].
  for (int n = 0; n < 6; ++n)
    for (int i = 0; i < 3; ++i) {
      const double c1 = (2.0 * bm[n][2][i] - bm[n][0][i] - bm[n][1][i]) / 3.0;
      const double c2 = (bm[n][0][i] + bm[n][2][i] - 2.0 * bm[n][1][i]) / 3.0;
      bs(i + 1, n + 1, 1) = ji[0] * c1 + ji[1] * c2;
      bs(i + 1, n + 1, 2) = ji[2] * c1 + ji[3] * c2;
    }
}

void bmat26q(const farray<double, 4>& cd, fmat4<double, 3, 6, 3, 2>& bb, const fmat4<double, 3, 2, 3, 2>& t,
             bool quad) {
  if (!quad) {
    for (int f = 1; f <= 2; ++f)
      for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
          const double a = cd(k, 1, 1, f), b = cd(k, 2, 1, f);
          bb(i, k, 1, f) = a * t(i, 1, 1, f);
          bb(i, k, 2, f) = b * t(i, 2, 1, f);
          bb(i, k, 3, f) = a * t(i, 2, 1, f) + b * t(i, 1, 1, f);
        }
    return;
  }
  bb = {};
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 4; ++k) {
        const int row = k <= 3 ? k : 3 + j;
        const double a = cd(k, 1, j, f), b = cd(k, 2, j, f);
        for (int i = 1; i <= 3; ++i) {
          bb(i, row, 1, f) += a * t(i, 1, j, f);
          bb(i, row, 2, f) += b * t(i, 2, j, f);
          bb(i, row, 3, f) += a * t(i, 2, j, f) + b * t(i, 1, j, f);
        }
      }
  for (double& v : bb.v) v /= 3.0;
}

void resv26(ele26_set& elset, int& ierr, double ttime) {
  ele18_db::force_positions18(elset);
  const int count = std::min(elset.nelem, int(elset.pelems.size()));
  if (count <= 0) return;

  const spf_rule rule(elset.ngaus);
  const int maxv = solid_shell::prepare_variables<solid_shell::ss_section>(elset, count);
  spf_call c;
  c.rule = &rule;
  c.small = elset.small;
  c.updiv = gvar_db::updiv;
  c.quad = elset.quad && elset.nnode == 12;
  c.ttime = ttime;

  const int nth = loop_threads(count, loop_grains::sprism);
  ele18_db::force_pool18(spf_pool, nth, maxv * maxgp);

  std::atomic<int> first_failed{ierr == 1 ? 0 : ele18_db::force_loop18_none};
  c.first_failed = &first_failed;
  ele18_db::force_loop18(
      count, nth, spf_pool, first_failed, elset.slots, npo_db::resid,
      [&](int ie) { return elset.pelems[std::size_t(ie - 1)]; },
      [&](spf_thread& w, ele26& e) -> const double* {
        int lerr = 0;
        return spf_element(c, e, w, lerr) ? w.rl.data() : nullptr;
      },
      c.quad ? 12 : 6);
  if (first_failed.load() != ele18_db::force_loop18_none) ierr = 1;
  ele18_db::pending_stop18();
}

}  // namespace vosk::ele26_db
