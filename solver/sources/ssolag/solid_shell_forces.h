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

namespace vosk::solid_shell {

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
