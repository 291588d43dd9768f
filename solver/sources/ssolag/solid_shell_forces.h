// The internal forces of the eight-node solid-shell sets (SSOLAG, and the
// mechanical part of its thermal twin TSSOLA), in parallel over the elements
// of a set.
//
// The element is evaluated in the total Lagrangian form on its reference
// sampling data (solid_shell_geometry.h): the in-plane metric of each face
// averaged over its four mid-side points with their area weights, the
// transverse shears of assumed natural strains at the same points, one
// thickness vector at the centre whose metric the enhanced parameter alpha
// scales by exp(2 alpha zeta), all interpolated linearly between the two
// faces to ngaus Gauss points through the thickness; the stresses of the
// points (solid_shell_stress.h) reduce to face and thickness resultants that
// the strain-displacement rows of solid_shell_matrices.h turn into nodal
// forces once per element; alpha takes one Newton step on its residual per
// call (the forces use the old alpha); the in-plane and transverse-shear
// hourglass modes of the faces are stabilised by the set's beta.
//
// A set record S holds sname, nelem, ngaus, small, beta, head (the element
// list), tail, pelems (the elements by list position, rebuilt when the list
// changed) and slots (nodal_slots<3>); its elements lnods, matno, numel and
// the reference data dvol, cartd, cdq, nfdas, area, jacin with the state
// alpha, stint and gausv.
#pragma once

#include <algorithm>
#include <cstddef>

#include "matdb/mat_dba.h"
#include "solag/ele18_kernels.h"

namespace vosk::solid_shell {

// Whether an element is turned inside out at a point: the natural base a1,
// a2, g3 of its current position there with (a1 x a2) . g3 not positive,
// the reference being positive (det F not positive). Such a point has no
// strain, with SMALL as without: the distortion report of its metric c
// reaches the run log and ierr becomes 1.
inline bool inside_out(const double* a1, const double* a2, const double* g3, const double* c, int& ierr) {
  const double n12[3] = {a1[1] * a2[2] - a1[2] * a2[1], a1[2] * a2[0] - a1[0] * a2[2], a1[0] * a2[1] - a1[1] * a2[0]};
  if (n12[0] * g3[0] + n12[1] * g3[1] + n12[2] * g3[2] > 0.0) return false;
  double r[9], lb[3];
  int flag = 0;
  ele18_db::eige18(c, r, lb, flag);
  ele18_db::distortion_report18(c, lb, "RESVPL");
  ierr = 1;
  return true;
}

// Before a parallel region over the first count positions: the largest
// count of internal variables of the set's sections (at least 1), and gausv
// storage reserved for the elements whose variables may change, so that
// nothing is allocated in the region.
// Sec::may_change(section) tells whether a section's points may change
// their internal variables.
template <class Sec, class S>
int prepare_variables(S& set, int count) {
  int maxv = 1, last = -1, nvar = 0;
  bool change = false;
  for (int ie = 0; ie < count; ++ie) {
    auto& e = *set.pelems[std::size_t(ie)];
    if (e.matno != last) {
      last = e.matno;
      const mat_dba::section& sec = *mat_dba::psecs(last).p;
      nvar = sec.iprop(2);
      maxv = std::max(maxv, nvar);
      change = Sec::may_change(sec);
    }
    if (change && !e.gausv.allocated() && !e.gausv.reserved()) e.gausv.reserve(nvar, set.ngaus);
  }
  return maxv;
}

// Adds the internal forces of the elements of set at the current
// coordinates npo_db::coora into rows 1 to 3 of npo_db::resid, and updates
// their stresses (stint), enhanced parameters (alpha) and, under
// gvar_db::updiv after a plastic correction, internal variables (gausv).
// ttime is the time of the deactivation of plasticity.
//
// Thread t of T takes the list positions t chunk + 1 to (t + 1) chunk,
// chunk = ceil(nelem / T) (schedule(static, chunk)); each element writes its
// nodal forces into its own slots of the set, which the nodes gather after
// the loop in element order: the residual is the same bits on any number of
// threads. A failure (an inverted point, a failed logarithmic strain or
// return mapping) abandons its element and every later one in loop order,
// the elements before it keep their forces, one distortion report (of the
// first failed element) reaches the run log, and ierr is 1 on return; ierr
// = 1 on entry computes nothing.
template <class S>
void internal_forces(S& set, int& ierr, double ttime);

}  // namespace vosk::solid_shell
