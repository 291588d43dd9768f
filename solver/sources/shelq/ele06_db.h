// The SHELQ element family (element type 6): a four-node quadrilateral shell
// whose nodes carry three translations and two rotations (about the node's
// first and second axes; none about the director), with bilinear position
// and director, 2 x 2 Gauss points for membrane and bending and a
// transverse-shear field assumed from the four side midpoints. The
// formulation is total Lagrangian: every strain is measured against the
// initial configuration of the element.
//
// The module owns every SHELQ set (ele06_set, in the order read) and,
// through them, the element records (ele06) by value in list order, and
// the two quadrature tables shared by all sets.
//
// Local numbering: nodes 1 to 4 at (xi, eta) = (-1, -1), (1, -1), (1, 1),
// (-1, 1); Gauss points 1 to 4 at (a, a), (a, b), (b, a), (b, b) with
// a = -b = -0.577350269189626. The side shear strains are stored in the
// order 1 -> 2, 2 -> 3, 4 -> 3, 1 -> 4 (gamma, gamm0); the side forces and
// the side shear matrix in the order 1 -> 4, 1 -> 2, 2 -> 3, 4 -> 3.
// Resultants of a point: N11, N22, N12, M11, M22, M12, Q1, Q2 in the local
// Cartesian axes of the point (shelq/shell_kernels.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "shelq/shell_force_loop.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::ele06_db {

// One SHELQ element.
struct ele06 {
  int numel = 0;                 // label
  int matno = 0;                 // position of the section in mat_dba::psecs
  fvec<int, 4> lnods{};          // internal node numbers, card order
  double angle = 0.0;            // the element's own material-axis angle (degrees)
  fvec<double, 4> dvolu{};       // area weight of each Gauss point; all 0: no geometry yet
  fmat3<double, 4, 2, 4> cartd{};  // dN_a / dX_i at point g: cartd(a, i, g)
  fmat3<double, 2, 2, 4> jacin{};  // d xi_k / dX_i of the initial geometry: jacin(i, k, g)
  fmat<double, 6, 4> stra0{};    // initial metric and curvature quantities
  fvec<double, 4> gamm0{};       // initial side shear strains
  fmat<double, 8, 4> strsg{};    // resultants of each point
  fmat<double, 2, 4> ambda{};    // (1, g) cosine normal/director, (2, g) thickness ratio
  rmat ehist;                    // (5, 4) point history; plastic elements only
  rmat strap;                    // (8, 4) or (6 nlayr, 4) plastic strains; plastic elements only
  rvec stres;                    // (5, nlayr, 4) layer stresses; plastic layered elements only
};

using ele06_list = std::vector<ele06>;

// One SHELQ set.
struct ele06_set {
  std::string sname;     // set name (significant characters, at most 30)
  int nelem = 0;         // elements in the list
  int nreqs = 0;         // requested Gauss points for history output
  int narch = 0;         // history unit, 0 until the post-processing files assign one
  bool gauss = false;    // the initial geometry of every element has been computed
  int plstr = 0;         // kept through the restart only
  int locax = 3;         // global axis that orients the local systems
  double angdf = 0.0;    // default material-axis angle (degrees), added to each element's
  ele06_list elems;      // the element list
  ivec ngrqs;            // (nreqs) requested points as 4 (label - 1) + point
  std::vector<int> reqpos;  // list position of each request's element, found at WRTPOS
  shell_force_slots forces;  // the force loop's slots (rebuilt by the loop; not dumped)

  ele06& elem(int k) { return elems[std::size_t(k - 1)]; }
  const ele06& elem(int k) const { return elems[std::size_t(k - 1)]; }
};

using ele06_sets = std::vector<std::unique_ptr<ele06_set>>;

// ---- module state ----
inline ele06_sets sets;            // the SHELQ sets, head first
inline fmat<double, 2, 4> posgp{};  // (xi, eta) of the four Gauss points
inline fmat<double, 4, 4> shape{};  // shape(n, g)

void reset();  // no sets (tests)

// The two quadrature tables (filled at every set input).
void fill_tables();

// Whether the elements of a section carry plastic arrays: a base material
// whose yield code is above 1 and a section kind below 3. nlayr is the
// section's layer count.
bool plastic_section(const mat_dba::section& sec);
int section_layers(const mat_dba::section& sec);
// The plastic arrays of an element of that section, zero-filled (none for
// an elastic section).
void make_plastic_arrays(ele06& e, const mat_dba::section& sec);

// ---- lists ----
void add_ele06(std::unique_ptr<ele06_set> set);  // appended at the tail
// The set whose name equals name (trailing blanks ignored), null if none;
// anter is the set before it (null for the first).
ele06_set* srch_ele06(std::string_view name, ele06_set** anter = nullptr);
void del_ele06(ele06_set* set);  // the set and its elements released

// ---- input and the small set tasks ----
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmda6(int& nelem, ele06_list& heade, int iwrit);
// NEW, NSTRA1, NSTRA2: the five degrees of freedom of every node of the set
// whose first code is 1 become free (0), and every node of the set carries
// a nodal system.
void acvdf6(imat& ifpre, ele06_list& heade);
// SURFAC: the set's quadrilaterals as the segments of surf_db::surfa.
void surf06(const ele06_list& heade, int nelem);
// UPDLON: the nodes translated through the old labels; an element with a
// node that no longer exists leaves the set.
void updlo6(ele06_set& elset, const ivec& oldlb);

// ---- geometry and strain operators ----
// GAUSSC: the initial geometry of every element without one (all dvolu 0)
// when the set's gauss is false; gauss then true. A Gauss point whose area
// weight is not positive is reported on the listing and sets istop = 1.
void gauss6(const rmat& coord, const rmat& eule0, int& istop, ele06_set& elset);
// The geometry of one element: x(3, 4) its initial coordinates, t(3, 4) its
// initial directors, angle its material-axis angle (radians).
void setga6(const double* x, const double* t, ele06& e, double angle, int locax);
// Tangents dx(3, 2, 4), director derivatives dt(3, 2, 4) and the six
// metric and curvature quantities stran(6, 4) at the four points.
void stran6(const double* cartd, const double* x, const double* t, double* stran, double* dx, double* dt);
// The four side shear strains gamma(4) in the order 1->2, 2->3, 4->3, 1->4.
void asstr6(const double* x, const double* t, double* gamma);
// Membrane and bending strain-displacement matrix bmatx(5, 4, 6) of one
// point: cartd(4, 2) its derivatives, lb(3, 2, 4) the nodes' first and
// second axes, dx(3, 2), dt(3, 2) its tangents and director derivatives.
void bmatx6(const double* cartd, const double* lb, double* bmatx, const double* dx, const double* dt);
// Side shear strain-displacement matrix bs(5, 4, 4) in the order 1->4,
// 1->2, 2->3, 4->3.
void bshem6(const double* x, const double* t, const double* lb, double* bs);

// ---- internal forces ----
// RESVPL: the internal forces of the set's elements into resid (five rows
// a node) and, with top or bottom, their share of the surface positions;
// in parallel over the elements, the same bits on any thread count.
void resvp6(ele06_set& elset, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom,
            bool top, rmat& coorb, rmat& coort, ivec& ifact);

// ---- mass, time step, results, restart ----
// LUMASS: the masses and rotational inertias of the set into emass and the
// set's mass into sumat.
void lumas6(const ele06_list& heade, rmat& emass, const rmat& coord, double& sumat, int iwrit);
// INCDLT: deltc lowered to the set's critical step at the current coordinates.
void codel6(const ele06_list& heade, double& deltc, const rmat& coora);
// WRTPOS: the mesh records on unit 17 and, with requests, the history file
// and its two header records (narch assigned).
void masel6(ele06_set& elset);
// OUTDYN: b1 the history records, b2 the result records and the listing.
void outdy6(bool b1, bool b2, ele06_set& elset, int iwrit, double ttime);
// DUMPIN: the set on unit 50.
void dump06(const ele06_set& elset);
// RESTAR: the set from unit 51 (the driver has read its first three records).
void rest06_set(std::string_view elsnam);

}  // namespace vosk::ele06_db

namespace vosk {

// Set input of the SHELQ type: "INPUT" or "RESTAR".
void inpda6(std::string_view task, int& nelem, rmat& eule0, rmat& euler, const rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

}  // namespace vosk
