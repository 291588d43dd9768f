// The Gauss-point geometry of a QUAD4 set (task GAUSSC), its lumped masses
// (LUMASS) and the activation of its nodes (NEW, NSTRA1, NSTRA2).
#include <string>

#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr int geometry3_run_log = 55;

// A node of negative radius in an axisymmetric model: its element and
// coordinates to the run log, then the stop.
[[noreturn]] void geometry3_negative_radius(int e, const double* elcod) {
  wline(geometry3_run_log, "For axilsymmetric problems all X1 (r) coordinates must be possitive ");
  wline(geometry3_run_log, " ELEMENT " + fmt::I(e, 6));
  for (int n = 0; n < 4; ++n) wline(geometry3_run_log, fmt::E(elcod[2 * n], 15, 6) + fmt::E(elcod[2 * n + 1], 15, 6));
  runen3("GAUSS3: negative coord. r detected");
}

}  // namespace

// Must run before lumas3, which reads the weigp, shape and deriv filled here. With flag false
// these tables are used as an earlier call left them.
void gauss3(int nelem, int ngaus, const imat& lnods, const rmat& coord, double* posgp, double* weigp, rmat& shape,
            rarr3& deriv, bool flag, int ntype, rmat& gausv, int& istop) {
  if (flag) rule3(ngaus, posgp, weigp, shape, deriv);
  const int ngaus2 = ngaus * ngaus;
  double elcod[8], cartd[8];
  for (int e = 1; e <= nelem; ++e) {
    gather3(lnods, coord, e, elcod);
    // Checked before any Jacobian of the element; a radius of exactly 0, a node on the axis, is
    // accepted.
    if (ntype == 3)
      for (int n = 0; n < 4; ++n)
        if (elcod[2 * n] < 0.0) geometry3_negative_radius(e, elcod);
    int g = 0;
    for (int i = 0; i < ngaus; ++i)
      for (int j = 0; j < ngaus; ++j) {
        ++g;
        double det = 0.0;
        // The loop does not test istop, so the caller has to look at it after the call.
        jacob3(cartd, deriv.ptr(1, 1, g), det, elcod, e, 4, istop);
        // Points are stored element by element: with ngaus = 2, point 1 of element 3 is column 2 *
        // 4 + 1 = 9. The area is stored without the thickness.
        if (ntype == 1) gausv(8, (e - 1) * ngaus2 + g) = det * weigp[i] * weigp[j];
      }
  }
}

void lumas3(int /*npoin*/, int /*ndofn*/, int nelem, int ntype, int ngaus, const imat& lnods, const ivec& matno,
            const rmat& coord, rmat& emass, const double* /*posgp*/, const double* weigp, const rmat& shape,
            const rarr3& deriv, int iwrit, double& sumat) {
  int osec = -1;
  double rho = 0.0, thick = 1.0, total = 0.0;
  double elcod[8], cartd[8];
  for (int e = 1; e <= nelem; ++e) {
    // Drops the formulation flag: codes 3 and 1003 both give section 3. An element with code 0
    // adds no mass.
    const int s = matno(e) % 1000;
    if (s == 0) continue;
    if (s != osec) {
      const mat_dba::section& sec = section_at3(s, "LUMAS3");
      rho = sec.mtbas->prope(5);
      thick = sec.rprop.size() >= 1 ? sec.rprop(1) : 1.0;
      osec = s;
    }
    gather3(lnods, coord, e, elcod);
    double vol = 0.0, diag[4] = {0.0, 0.0, 0.0, 0.0};
    int g = 0;
    for (int i = 0; i < ngaus; ++i)
      for (int j = 0; j < ngaus; ++j) {
        ++g;
        double det = 0.0;
        // Starts at 0 for each point, so the stop names the element that failed.
        int failed = 0;
        jacob3(cartd, deriv.ptr(1, 1, g), det, elcod, e, 4, failed);
        if (failed == 1) {
          const stop_element at({}, e);
          runen3("LUMAS3: zero or negative area" + element_here());
        }
        double dv = det * weigp[i] * weigp[j];
        if (ntype == 1) dv *= thick;
        if (ntype == 3) {
          double r = 0.0;
          for (int n = 0; n < 4; ++n) r += shape(n + 1, g) * elcod[2 * n];
          // The volume is that of the full ring, not of one radian.
          dv *= twopi * r;
        }
        vol += dv;
        // Diagonal of the consistent mass matrix, without the density, which cancels in the shares
        // below.
        for (int n = 0; n < 4; ++n) diag[n] += shape(n + 1, g) * shape(n + 1, g) * dv;
      }
    const double mass = rho * vol;
    const double sum = diag[0] + diag[1] + diag[2] + diag[3];
    for (int n = 0; n < 4; ++n) {
      const int node = lnods(n + 1, e);
      // Scaling the diagonal keeps the element's mass: diag 1, 1, 2, 4 with mass 16 gives 2, 2, 4,
      // 8.
      const double share = mass * diag[n] / sum;
      // Added, not assigned, because neighbouring elements share nodes; a second run without
      // clearing emass would count the mass twice.
      emass(1, node) += share;
      emass(2, node) += share;
    }
    total += mass;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "Total Mass for elememt 3:" + fmt::E(total, 15, 7));
  }
  // Accumulates over the sets, while the printed total is this set's own.
  sumat += total;
}

void acvdf3(int nelem, imat& ifpre, const imat& lnods) {
  npo_db::need_two_translations(ifpre, "ACVDF3", "QUAD4");
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 4; ++k) {
      // Used as a subscript, so lnods must already hold internal node numbers, not labels.
      const int n = lnods(k, e);
      ifpre(1, n) = 0;
      ifpre(2, n) = 0;
    }
}

}  // namespace vosk::ele03_db
