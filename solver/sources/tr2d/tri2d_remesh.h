// What the plane triangle families (TR2D, TTR2D) give the remeshing of a
// set: its boundary loops, surface and node list, its connectivity table,
// the distortion check that triggers a remeshing and marks its zone, the
// Gauss-point values carried to the new mesh, and the rebuilding of the set
// on the new mesh.
//
// The boundary queries walk side j of an element from vertex j to vertex
// mod(j, 3) + 1 (not the patch numbering of tri2d_db.h); that side lies
// opposite vertex mod(j + 1, 3) + 1, so its outer node is lnods(mod(j + 1,
// 3) + 4).
//
// The transfer vector of one Gauss point (7 slots): 1, 2, 4 the deviatoric
// parts of s11, s22, s33 (Eulerian form: of the metric g1, g2, g4), 3 the
// shear, 5 the mean value, 6 the equivalent stress (Eulerian: g6), 7 one
// more internal variable.
#pragma once

#include <cmath>
#include <vector>

#include "auxil/farray.h"
#include "tr2d/tri2d_db.h"

namespace vosk::tri2d {

// ---- boundary, surface, node list, connectivity ----
// The boundary of the set into the segments of surf_db::surfa (created when
// there is none): with zone, only the elements marked for replacement count
// (a side between a marked and an unmarked element is a boundary side);
// with frees, a segment whose side has no outer node is flagged free. The
// segments reverse their sides (nodes(1) end, nodes(2) start) and follow
// each other by predecessors, one closed loop after the other. With
// need_loops (BOUNDA) a boundary side without predecessor stops the run.
template <class E>
void boundary(const twin& w, const std::vector<E>& elems, bool zone, bool frees, bool need_loops);
// meshmo_db::nodset and numpo: the labels of the vertices of the elements
// (with zone, of the marked ones only), ascending in internal number.
template <class E>
void node_list(const std::vector<E>& elems, int npoin, const ivec& label, bool zone);
// table(3, nelem) = the vertices of the elements (reused when it has these
// extents). With reorder every element is first turned so that its
// shortest side on coord comes first (the lower side on ties); with it turn
// the outer nodes, the element's column of eside, the node rows of cd and,
// for the corner or side criteria crit 1 and 2, its distortion reference.
template <class E>
void connectivity(std::vector<E>& elems, imat& table, bool reorder, const rmat& coord, imat& eside, int crit);

// ---- distortion ----
// Seeding (remsh false, reference coordinates): every element's beta becomes
// its ratio triple and meshmo_db::r_z_actv false. Check (remsh true, current
// coordinates): a ratio at or below RATLIM sets r_z_actv; then every element
// is marked, or with ZONE the elements at or below RATUPP, their side
// neighbours and the elements around every pinch node of that zone. Criterion
// 0 does nothing; any other than 1 to 3 stops the run.
template <class E>
void distortion(const twin& w, std::vector<E>& elems, const imat& eside, const rmat& coora, bool remsh);

// ---- Gauss-point values ----
struct vector_material {
  int mtype = 0, yieldf = 0, rate = 0;
  double g = 0.0, k = 0.0;  // shear and bulk moduli
};
// The material of section position matno.
vector_material material_of(int matno);
// Which of the three forms of the vector a material takes: 0 none (no state
// is carried), 1 the von Mises metric form (stresses, or the metric in the
// Eulerian form; slot 7 g6), 2 stresses with the last internal variable.
int vector_kind(const twin& w, const vector_material& m);
// The yield stress of section matno's von Mises material (the metric form,
// vector kind 1) at the equivalent plastic strain ep (slot 7 of its vector):
// its hardening law or curve. 0 for any other material.
double mises_yield(int matno, double ep);
// The equivalent stress that the transfer vector carries for a deviator d
// (xx, yy, xy, zz): sqrt(1.5 (d1^2 + d2^2 + d4^2) + 2 d3^2).
inline double vector_equivalent(const double* d) {
  return std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 2.0 * d[2] * d[2]);
}
// The first six slots of the transfer vector of the stresses st (xx, yy,
// xy, zz): the deviator, the mean stress, and its equivalent stress.
inline void stress_slots(const double* st, double* v) {
  const double p = (st[0] + st[1] + st[3]) / 3.0;
  v[0] = st[0] - p;
  v[1] = st[1] - p;
  v[2] = st[2];
  v[3] = st[3] - p;
  v[4] = p;
  v[5] = vector_equivalent(v);
}
// The deviator d scaled so that its equivalent stress is eq: smoothing
// averages the deviators and the equivalent stresses apart, and the rebuild
// of a new element keeps the averaged equivalent stress. A zero deviator
// stays zero.
inline void scale_to_equivalent(double* d, double eq) {
  const double b = vector_equivalent(d);
  if (b > 0.0)
    for (int k = 0; k < 4; ++k) d[k] *= eq / b;
}
// v(7) of element e; false (v zero) when the material yields none. With
// six_slots (nodal averaging in the Eulerian form) slot 7 stays 0.
template <class E>
bool transfer_vector(const twin& w, const E& e, const vector_material& m, bool eulrf, bool six_slots, double* v);
// SMOOTH: meshmo_db::strnd(nvar, npoin), nvar 6 in the Eulerian form, else 7,
// the average at each node of the vectors of the elements around it with the
// weights 1 / area1; a node without such an element gets a zero column.
template <class E>
void smooth(const twin& w, int npoin, const std::vector<E>& elems, bool eulrf);
// INTVAR: meshmo_db::sg_old(7, 1, nelem) (allocated anew), column e the
// vector of element e, zero when it yields none.
template <class E>
void gauss_values(const twin& w, const std::vector<E>& elems, bool eulrf);
// The inverse of the consistent mass matrix of a linear triangle of area a
// (minv(3, 3), by columns), in closed form.
void mass_inverse(double a, double* minv);
// The nodal values xn(nvar, 3) of the local projection of the constant v(nvar)
// over a triangle of area a.
void project(double a, const double* v, int nvar, double* xn);

// ---- reallocation ----
// REALLO: the set's elements rebuilt on the new mesh of meshmo_db (l_new,
// ne_new, maxnn, nodlb, sg_new): with ZONE the unmarked elements stay (their
// vertices as labels through oldlb, no outer nodes) and the new ones are
// labelled from the next multiple of 1000 above the largest kept label plus
// 1; otherwise all are replaced and labelled 1, 2, ...
template <class E>
void reallocate(const twin& w, std::vector<E>& elems, int iwrit, bool eulrf);

}  // namespace vosk::tri2d
