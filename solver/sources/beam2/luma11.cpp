// Lumped masses (task LUMASS) and critical time step (task INCDLT) of a
// BEAM2 set.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "beam2/ele11_db.h"
#include "mainp/step_setter.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/nodal_step.h"

namespace vosk::ele11_db {

// Mass per length: rho A in plane stress (the section's area), rho t per
// unit width or circumference otherwise. Each node gets half the element's
// mass, in axisymmetry the element's length times 2 pi times the mean of
// its two initial radii.
void luma11(int nelem, rmat& ymass, double& sumat, const std::unique_ptr<ele11>& heade, int ntype,
            const rmat& coord) {
  double total = 0.0;
  int matno = -1;
  double factor = 0.0;
  int k = 0;
  for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      factor = s.mtbas->prope(5) * (ntype == 1 ? s.rprop(4) : s.rprop(1));
    }
    const int a = e->lnods[1], b = e->lnods[2];
    const double share = ntype == 3 ? e->l0[1] * 2.0 * std::numbers::pi * 0.25 * (coord(1, a) + coord(1, b))
                                    : e->l0[1] / 2.0;
    const double m = factor * share;
    for (int n : {a, b})
      for (int i = 1; i <= 2; ++i) ymass(i, n) += m;
    total += 2.0 * m;
  }
  sumat += total;
}

// The membrane bound of the element's highest frequency. Its strains are
// the stretch along it, (u_b - u_a) . t / L, and in axisymmetry the hoop
// strain (u_ra + u_rb) / (2 r), r the radius of its middle, taken through
// the plane matrix Q of its law (11 along the element, 22 the hoop): E in
// plane stress, E / (1 - nu^2) (1, nu; nu, 1) of the isotropic law or the
// direction-dependent law's own matrix in plane strain and axisymmetry.
// With both nodes of the same mass, V / M = 2 / rho, and |e_s|^2 <= (2 /
// L^2) |u|^2, |e_h|^2 <= |u|^2 / (2 r^2):
// omega^2 <= (2 / rho) (Q11 2 / L^2 + Q22 / (2 r^2) + 2 |Q12| / (L r)),
// exact for the stretch of a plane element, and the step 2 / omega. rho is
// enlarged by the mass-scaling factor. The bending of the element's
// neighbours is softer than its stretch for every section a beam has.
// Each element's step then grows with its shares of its nodes' masses (the
// masses of LUMASS on the set-up geometry, solid/nodal_step.h): a short
// element amid long ones, whose nodes carry their masses, is no longer
// held to its own (a short element between long ones ten times its
// length ran stable to more than 3 times its step).
void delt11(int nelem, double& deltc, const std::unique_ptr<ele11>& heade, const rmat& coord) {
  const int ntype = ctrl_db::ntype;
  const rmat& initial = npo_db::coord.size(2) == coord.size(2) ? npo_db::coord : coord;
  thread_local nodal_step_shares shares;
  shares.start(int(coord.size(2)));
  // pass 0 gathers the nodes' masses and demands, pass 1 takes each
  // element's step grown by its shares of them
  for (int pass = 0; pass < 2; ++pass) {
    int matno = -1;
    double q11 = 0.0, q12 = 0.0, q22 = 0.0, rho = 0.0, factor = 0.0;
    int k = 0;
    for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
      if (e->matno != matno) {
        matno = e->matno;
        const mat_dba::section& sec = *mat_dba::psecs(matno).p;
        const mat_dba::mater& m = *sec.mtbas;
        rho = m.prope(5) * ctrl_db::mscal;
        factor = m.prope(5) * (ntype == 1 ? sec.rprop(4) : sec.rprop(1));
        q11 = m.prope(1);
        q12 = q22 = 0.0;
        // the plane matrix (prope 7 to 9 of the isotropic law, 16 to 18 of the
        // direction-dependent one) in plane strain and axisymmetry
        const int c = m.mtype == 1 ? 7 : m.mtype == 5 ? 16 : 0;
        if (ntype != 1 && c > 0) {
          q11 = m.prope(c);
          q12 = m.prope(c + 1);
          q22 = m.prope(c + 2);
        }
      }
      const int a = e->lnods[1], b = e->lnods[2];
      const double dx = coord(1, b) - coord(1, a), dy = coord(2, b) - coord(2, a);
      const double l = std::sqrt(dx * dx + dy * dy);
      if (!(l > 0.0)) continue;
      double w2 = q11 * 2.0 / (l * l);
      const double r = 0.5 * (coord(1, a) + coord(1, b));
      if (ntype == 3 && r > 0.0) w2 += q22 / (2.0 * r * r) + 2.0 * std::abs(q12) / (l * r);
      w2 *= 2.0 / rho;
      const double dt2 = 4.0 / w2;
      // the element's nodal masses as LUMASS gives them (both the same)
      const double mn = factor * (ntype == 3 ? e->l0[1] * 2.0 * std::numbers::pi * 0.25 *
                                                   (initial(1, a) + initial(1, b))
                                             : e->l0[1] / 2.0);
      const int nodes[2] = {a, b};
      const double ms[2] = {mn, mn};
      if (pass == 0) {
        for (int n : nodes) shares.add(n, 0, mn, dt2);
        continue;
      }
      step_setter::lower(deltc, std::sqrt(shares.grown_step2(nodes, ms, 2, 0, dt2)), e->numel);
    }
  }
}

}  // namespace vosk::ele11_db
