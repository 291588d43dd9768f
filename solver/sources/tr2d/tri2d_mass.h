// The lumped nodal masses and the critical time step of the plane triangle
// families (TR2D and its thermo-mechanical twin TTR2D).
#pragma once

#include <vector>

#include "auxil/farray.h"
#include "tr2d/tri2d_db.h"

namespace vosk::tri2d {

// The shares of an element's mass m at its vertices: a third each, or in
// axisymmetry (ntype 3) m (2 r_i + r_j + r_k) / (4 (r_1 + r_2 + r_3)) on the
// radii of coord.
template <class E>
inline void vertex_shares(const E& e, double m, int ntype, const rmat& coord, double* share) {
  share[0] = share[1] = share[2] = m / 3.0;
  if (ntype != 3) return;
  double r[3], s = 0.0;
  for (int i = 0; i < 3; ++i) s += r[i] = coord(1, e.lnods[std::size_t(i)]);
  const double c = m / s * 0.25;
  for (int i = 0; i < 3; ++i) share[i] = c * (2.0 * r[i] + r[(i + 1) % 3] + r[(i + 2) % 3]);
}

// LUMASS: every element's mass rho area1 / exp((s11 + s22 + s33) / 3K) (the
// volume ratio of its mean stress) added to sumat and shared out to both
// rows of ymass at its vertices: a third each, or in axisymmetry (ntype 3)
// m (2 r_i + r_j + r_k) / (4 (r_1 + r_2 + r_3)) on the radii of coord. The
// set's mass goes to the run log.
template <class E>
void luma(const std::vector<E>& elems, rmat& ymass, double& sumat, int ntype, const rmat& coord);

// INCDLT: deltc lowered to every element's stable step on the current
// positions coora: a triangle with neighbours bounds the highest frequency
// of its own strain (the mean of the strains of the quadrilaterals it
// makes with them: its six patch derivatives, the hoop weights in
// axisymmetry), each outer node with a third of the element's mass and
// each vertex with its share of its node's mass (the patches that meet at
// a node share out the masses they bring to it in proportion to their
// demands on it); a lone triangle, and one whose neighbour lies turned
// over, its constant gradients and centroid hoop strain with its own mass
// shares. With selective mass scaling (sms) TR2D grows the step as it
// grows its shortest side (side 1, vertices 1-2, divided by alp), TTR2D
// divides it by alp where an altitude lies below thl. TTR2D takes E and nu
// from the material's temperature curves (props(1), props(2)) at the mean
// temperature of the vertices. A step of 0 (a collinear element, nu = 0.5)
// stops the run naming who and the element.
template <class E>
void delt(const twin& w, int nelem, const std::vector<E>& elems, double& deltc, const rmat& coora, bool sms,
          double alp, double thl);

}  // namespace vosk::tri2d
