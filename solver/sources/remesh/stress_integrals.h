// The volume integral of the mean stress of a remeshed set, kept across its
// transfer. For a body in equilibrium without body forces the integral of
// each stress component over the body equals the first moment of its
// boundary tractions (the integral of sigma_yy over a block between platens
// is minus the platen load times the height). A smoothing transfer does not
// keep it: the nodal averages of a field that swings from element to
// element, or its patch fits, sampled at other points, integrate to another
// total (on the coarse triangles of an upset block by 5 to 14 %). After the
// transfer the mean stress of every new point is shifted by one amount so
// that its integral over the new mesh equals the old mesh's; the deviators,
// and with them every point's distance from a pressure-independent yield
// surface, stay as transferred.
//
// The same holds for the loads on the tools, and for the balance of every
// node. The smoothed stresses leave the new mesh's nodes off balance (most
// at a sticking platen edge, where the stress concentrates) and its held
// nodes with other reactions than the old mesh's: in the steps after a
// remesh the nodes would spring and the platen load drop by a fifth or
// more before it climbs back. The new stresses are therefore corrected by
// the least change that balances every node, keeps each held stretch's
// reaction and the mean stress's integral, and leaves no point beyond its
// bound (equilibrate).
#pragma once

#include <array>
#include <vector>

#include "auxil/farray.h"
#include "remesh/remesh_checks.h"

namespace vosk {

// The current volume of each Gauss point of the plane elements (columns of
// lnods, nodes columns of x): ng entries per element, element-major, in the
// point order of the transfers: a triangle (3 nodes) one point at its
// centroid; a quadrilateral (4 nodes) with ng = 1 one point at its centre
// holding the whole area, with ng = 4 the 2 x 2 Gauss points (s outer, t
// inner, at -+1/sqrt 3). In axisymmetry each volume is times the radius x
// of its point (the factor 2 pi left out).
rvec point_volumes(const rmat& x, const imat& lnods, int ne, int ng, bool axisym);

// Where the mean stress lies in the values of a Gauss point.
struct stress_layout {
  // true: the TR2D transfer vector, slot 5 the mean stress (its rebuild
  // forms the elastic strain from it). false: the QUAD4 rows, 1, 2, 4 the
  // normal stresses and 5, 6, 8 the normal terms of the inverse elastic
  // left Cauchy-Green tensor, whose volume part 1 - p / (1.5 K) carries the
  // pressure p to the next update.
  bool vector = true;
  double bulk = 0.0;   // bulk modulus K (QUAD4 rows)
  double shear = 0.0;  // shear modulus G (QUAD4 rows)
  bool mean_pressure = false;  // the element's points take its mean pressure
  double angle = 0.0;          // TR2D: the new elements' material axes, degrees
  // TR2D of a von Mises material: its section, whose hardening gives each
  // point's yield stress from its plastic strain (slot 7); 0 for another
  // material
  int mises_section = 0;
};

// The integral of the mean stress over np points of nvar values each
// (point k at v + (k - 1) nvar) with the volumes vol(k).
double mean_stress_integral(const double* v, int nvar, int np, const rvec& vol, const stress_layout& lay);

// A run of consecutive points of a contour of the old boundary that are all
// held in direction dir (1 x, 2 y; a fixity or a prescribed velocity), or
// (dir 0) that all bear an outside force, a contact or a load: the old
// mesh's nodes on it, the new mesh's nodes on its points and sides, and the
// reaction to keep, the sum of the old nodes' internal forces in dir (none
// for dir 0).
struct held_run {
  int dir = 1;
  std::vector<int> old_nodes;  // columns of the old mesh's node tables
  std::vector<int> new_nodes;  // columns of the new mesh's coordinates
  double reaction = 0.0;
  // (dir 0) the sum of the old nodes' internal forces in x and y: the load
  // the run carries (a tool's press force), kept as a whole where the run
  // gives no node_loads
  double carried[2] = {0.0, 0.0};
  // (dir 0) the load of each new node (x, y; in the order of new_nodes):
  // the old nodes' forces spread as tractions over their halves of the old
  // sides and gathered over each new node's halves of the new ones. The
  // run's total is kept, and so is, point by point, every property of the
  // tractions that a mix of them keeps: on a platen, Coulomb's bound of
  // the shear by the friction coefficient times the pressure, which a
  // sticking edge's smoothed stresses would ask to pass.
  std::vector<std::array<double, 2>> node_loads{};
};

// The runs of the old boundary (points cdbnd(2, j), contours of nlbnd(l)
// points, node lnbnd(j), holds held(j), an outside force where loaded(j) is
// not 0) with the new nodes of coorn(2, numpn) that lie on them (within a
// millionth of the boundary's extent) and their reactions from the old
// internal forces resid(dir, node) (a loaded run: its carried load). A
// contour held all round is one closed run; the loaded runs come first in
// each contour.
std::vector<held_run> held_runs(const rmat& cdbnd, const ivec& nlbnd, const ivec& lnbnd, const holds& held,
                                const std::vector<char>& loaded, const rmat& coorn, int numpn, const rmat& resid);

// Corrects the stresses of the new mesh's points by the least change (the
// volume integral of the squared change of the tensor) under which every
// node's internal forces balance, except in the directions that the runs
// or the new mesh's holds fresh(k) (bits as in holds) hold; the nodes of a
// loaded run with node_loads carry those loads (but for the few nodes of
// the largest one that keep the body from drifting and turning where no
// run holds it), of one without them its load as a whole; each held run's
// reaction over its new nodes equals the run's (in each direction one
// run's reaction follows from the balance); and the
// mean stress integrates to target. The forces are the elements' own:
// QUAD4's points (under the mean dilatation, each element's mean
// pressure), TR2D's triangles strained over their patches with the
// triangles beside them. The change is the strain of a nodal field plus a
// uniform pressure, its system factored once (conjugate gradients where it
// cannot be); where it takes a point beyond its bound (QUAD4: its yield
// stress, row 11; TR2D of a von Mises material: the yield stress of its
// transferred plastic strain, slot 7, on von Mises' measure; another TR2D
// material: its transferred equivalent stress, slot 6) the deviator is
// scaled back and the balance solved again, until the balance holds or,
// with points clipped, gains no more. A TR2D von Mises set still short of
// its balance then takes the last change whole, and each point beyond its
// yield stress the least plastic strain that bears its stress (a law that
// never bears it: the point goes back onto its yield surface). QUAD4's
// inverse elastic left Cauchy-Green rows follow the change; TR2D's
// equivalent stress becomes the new deviator's. A mesh with a point
// of no volume, or a set without the values its balance needs, keeps the
// mean stress's integral only. Returns the largest change of a stress
// component.
double equilibrate(rmat& sg, const rmat& x, const imat& lnods, int ne, bool axisym, double target,
                   const std::vector<held_run>& runs, const holds& fresh, const stress_layout& lay);

// Shifts the mean stress of every column of sg by one amount, so that its
// integral over the points (volumes vol) becomes target; returns the shift
// (0 when the points have no volume).
double keep_mean_stress(rmat& sg, const rvec& vol, double target, const stress_layout& lay);

}  // namespace vosk
