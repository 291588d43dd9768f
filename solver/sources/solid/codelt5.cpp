// Critical time step of a SOLID set (task INCDLT).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "solid/ele05_db.h"
#include "solid/shape_library.h"
#include "solid/wave_bound.h"

namespace vosk::ele05_db {

namespace {

// The twelve edges by local nodes: the two faces, then the four edges
// across (1-5, 2-6, 3-7, 4-8), which selective mass scaling lengthens.
constexpr int codelt5_edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {5, 6}, {6, 7},
                                      {7, 8}, {5, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

}  // namespace

// The modulus of the fastest mode of an element: the larger of the
// dilatational 3 K and the shear 2 G (with E and nu: E / (1 - 2 nu) and
// E / (1 + nu)); the rubber-like pressure K (J^2 - 1) has the tangent bulk
// modulus 2 K, so 6 K there. Both are E at nu = 0, where the step is the
// bar's h / sqrt(E / rho). (A free cube of the eight-point rule with lumped
// masses is stable up to h / sqrt(max(3 K, 2 G) / rho): with E alone the step
// of a steel part, nu = 0.3, would be 1.27 times its limit.)
double step_modulus5(const mat_dba::mater& m) {
  const double e = m.prope(1), nu = m.prope(2);
  if (m.mtype == 12) return std::max(6.0 * m.prope(4), e / (1.0 + nu));
  return e * std::max(1.0 / (1.0 - 2.0 * nu), 1.0 / (1.0 + nu));
}

// The initial tangent of the rubber-like type 12 as Lame constants: its
// shear modulus, half the reader's sum of alpha_i mu_i (the law's Kirchhoff
// deviator sum mu_i (l^alpha_i - mean) is sum alpha_i mu_i times the
// deviatoric strain, 2 G e), with the viscous terms (a relaxation time
// given) VREL times more on top, since they answer a fast mode at once;
// and the bulk modulus 2 K of its pressure K (J^2 - 1), lambda = 2 K - 2
// mu / 3 (none below 0).
namespace {
void rubber_lame5(const mat_dba::mater& m, double& lambda, double& mu) {
  namespace t = slots::t12;
  mu = 0.5 * m.prope(slots::ela::shear);
  if (m.propp.size() >= t::tret && m.propp(t::tret) != 0.0 && m.prope.size() >= t::vrel) mu *= 1.0 + m.prope(t::vrel);
  lambda = std::max(2.0 * m.prope(4) - 2.0 * mu / 3.0, 0.0);
}
}  // namespace

// Element step: sqrt(h^2) f with f = btscal sqrt(rho mscal / M) of the
// element's section (computed again only where the code changes), M the
// modulus above, and h^2 the smallest positive squared edge length or
// height (distance between opposite faces), the largest double when none
// is positive.
// A material of two elastic constants, and the rubber-like type 12 with
// the constants of its initial tangent, takes in place of it the bound of
// the element's highest frequency from its centre gradients
// (solid/wave_bound.h), grown by its distortion and under selective mass
// scaling as the shortest length is: the lengths over the fastest wave
// speed are too careful for a thin element of a nearly incompressible
// material and too bold for a skewed one at nu = 0.
void codelt5(int nelem, double& deltc, const imat& lnods, const ivec& matno, const rmat& coora, double btscal, bool sms,
             double alp, double /*thl*/) {
  int ocode = -1;
  double f = 0.0, lambda = 0.0, mu = 0.0, rho = 0.0;
  bool two = false;
  const double* x = coora.data();
  for (int e = 1; e <= nelem; ++e) {
    const int code = matno(e);
    if (code != ocode) {
      const int pos = code % 1000;
      if (pos < 1 || pos > int(mat_dba::psecs.size()) || !mat_dba::psecs(pos).p || !mat_dba::psecs(pos).p->mtbas)
        runen3("CODELT5: NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(pos));
      const mat_dba::mater& m = *mat_dba::psecs(pos).p->mtbas;
      f = btscal * std::sqrt(m.prope(5) * ctrl_db::mscal / step_modulus5(m));
      two = m.mtype == 12 || m.prope(2) < 0.5;
      if (m.mtype == 12) {
        rubber_lame5(m, lambda, mu);
      } else if (two) {
        wave_bound::lame(m.prope(1), m.prope(2), lambda, mu);
      }
      rho = m.prope(5) * ctrl_db::mscal;
      ocode = code;
    }
    double h2 = std::numeric_limits<double>::max(), h2u = h2;
    for (int k = 0; k < 12; ++k) {
      const double* a = x + std::ptrdiff_t(lnods(codelt5_edges[k][0], e) - 1) * 3;
      const double* b = x + std::ptrdiff_t(lnods(codelt5_edges[k][1], e) - 1) * 3;
      const double d0 = b[0] - a[0], d1 = b[1] - a[1], d2 = b[2] - a[2];
      double l2 = d0 * d0 + d1 * d1 + d2 * d2;
      if (l2 > 0.0 && l2 < h2u) h2u = l2;
      if (sms && k >= 8) l2 = l2 / alp;
      if (l2 > 0.0 && l2 < h2) h2 = l2;
    }
    // The three heights (distances between opposite faces) beside the
    // edges: a skewed element is thinner across than along any edge. The
    // height between bottom and top follows selective mass scaling as the
    // edges across do.
    double elcod[24], hv[3][3], hh2[3];
    for (int a = 0; a < 8; ++a) {
      const double* xa = x + std::ptrdiff_t(lnods(a + 1, e) - 1) * 3;
      for (int i = 0; i < 3; ++i) elcod[3 * a + i] = xa[i];
    }
    hexa_heights(elcod, hv, hh2);
    for (int p = 0; p < 3; ++p) {
      double l2 = hh2[p];
      if (l2 > 0.0 && l2 < h2u) h2u = l2;
      if (sms && p == 0) l2 = l2 / alp;
      if (l2 > 0.0 && l2 < h2) h2 = l2;
    }
    double dt = std::sqrt(h2) * f;
    double s1 = 0.0, g = 0.0, growth = 1.0;
    if (two && wave_bound::hexahedron_sums(elcod, s1, g, growth)) {
      double d2 = wave_bound::isotropic_step2(lambda, mu, rho, 8, s1, g) * wave_bound::multilinear_margin2 / growth;
      if (sms) d2 *= h2 / h2u;
      dt = btscal * std::sqrt(d2);
    }
    if (dt < deltc) deltc = dt;
  }
}

}  // namespace vosk::ele05_db
