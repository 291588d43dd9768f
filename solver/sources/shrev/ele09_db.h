// The SHREV element family (element type 9): a two- or three-node element
// drawn in the x-y plane whose nodes carry two translations and one
// rotation (counter-clockwise positive). The problem type makes it a plane
// beam (ntype 1: resultants N, M, Q), a strip of a plane-strain shell
// (ntype 2) or a shell of revolution about the y axis (ntype 3: N1, N2,
// M1, M2, Q; index 1 along the line, 2 out of the plane or along the hoop).
//
// The kinematics are total Lagrangian: the strain measures of a point are
// formed from the current positions and director angles and measured
// against those of the initial configuration (stra0); every derivative is
// taken along the initial arc length s0.
//
// Director angle: each node carries one angle phi (radians, from the x axis
// counter-clockwise; npo_db::eule0 initial, npo_db::euler current), to which
// an element adds its offsets phil (one for the element or one a node, per
// the set's axesc; with axesc 0 the one offset, which the set-up makes the
// chord angle for an element whose nodes carry no angle and whose line runs
// off the x axis). The director is t = (cos phi, sin phi), the thickness
// direction n = (-sin phi, cos phi).
//
// Local numbering: node 1 at xi = -1, the last node at +1, node 2 of a
// three-node element the middle node. The module owns every SHREV set (in
// the order read) and, through them, the elements in list order.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele09_db {

// One SHREV element; the arrays are sized at input (nnode, ngaus, nstre of
// its set).
struct ele09 {
  int numel = 0;  // label
  int matno = 0;  // position of the section in mat_dba::psecs
  ivec lnods;     // (nnode) internal node numbers, card order
  rvec phil;      // (max(1, axesc)) angle offsets in radians
  rvec jac;       // (ngaus) ds0/dxi; 0 until the initial geometry is computed
  rvec r0;        // (ngaus) initial x coordinate (radius) of the point
  rmat stra0;     // (nstre, ngaus) strain measures of the initial configuration
  rmat stres;     // (nstre, ngaus) resultants
  rvec sede0;     // (ngaus) initial area measure
  rvec sedef;     // (ngaus) thickness ratio, current over initial
  rmat ehist;     // (5, ngaus) point history; plastic elements only
  rmat strap;     // (nstre, ngaus) plastic generalized strains; plastic elements only
};

using ele09_list = std::vector<ele09>;

// One SHREV set.
struct ele09_set {
  std::string sname;  // set name (significant characters, at most 30)
  int nnode = 0;      // 2 or 3
  int ngaus = 0;      // points an element, 1..3
  int nstre = 0;      // 3 (ntype 1) or 5
  int nelem = 0;      // elements in the list
  int axesc = 0;      // offsets an element: 0, 1 or nnode
  int nreqs = 0;      // requested points for history output
  int narch = 0;      // history unit, 0 until the post-processing files assign one
  rvec posgp, weigh;  // (ngaus) quadrature rule on -1..1
  rmat shape, deriv;  // (nnode, ngaus) shape functions and dN/dxi
  bool gauss = false;  // the initial geometry of every element has been computed
  int plstr = 0;       // kept through the restart only
  double angdf = 0.0;  // kept in the record only
  ele09_list elems;    // the element list
  ivec ngrqs;          // (nreqs) requested points as ngaus (label - 1) + point
  nodal_slots<3> slots;        // the force loop's nodal forces and moments (not dumped)
  nodal_slots<2> sslots;       // and its surface shares
  std::vector<double> energy;  // (nstre, nelem) the energy measures of the elements of the last force loop

  ele09& elem(int k) { return elems[std::size_t(k - 1)]; }
  const ele09& elem(int k) const { return elems[std::size_t(k - 1)]; }
};

using ele09_sets = std::vector<std::unique_ptr<ele09_set>>;

// Set on the threads of the force loop: a failed resultant return writes
// no report (the loop makes it after the region, once).
inline thread_local bool j2sst9_quiet = false;

// ---- module state ----
inline ele09_sets sets;  // the SHREV sets, head first

void reset();  // no sets (tests)

// Whether the elements of a section carry plastic arrays: a base material
// whose yield code is above 1.
bool plastic_section(int matno);
// An element of the set with its arrays sized and zero (the plastic ones
// only for plastic), section position matno.
ele09 new_ele09e(const ele09_set& set, int matno, bool plastic);
// The quadrature tables of the set sized (values from shape9 at GAUSSC).
void size_tables(ele09_set& set);

// ---- lists ----
void add_ele09(std::unique_ptr<ele09_set> set);  // appended at the tail
// The set whose name equals name (trailing blanks ignored), null if none;
// anter is the set before it (null for the first).
ele09_set* srch_ele09(std::string_view name, ele09_set** anter = nullptr);
void del_ele09(ele09_set* set);  // the set and its elements released

// ---- input and the small set tasks ----
// Element cards up to ENDELE appended to the set's list; nelem counts them.
void elmda9(int& nelem, ele09_set& set, int iwrit);
// The local angle offsets of the set's elements: an SHRLOC block when
// axesc > 0, the chord angles when axesc < 0 (axesc then positive).
void locla9(ele09_set& set, int iwrit, const rmat& eule0, const rmat& coord);
// The angle in [0, 2 pi) of the chord from node a to node b (0 for a chord
// without length).
double chord_angle9(const rmat& coord, int a, int b);
// The offset that element e adds to the angle of its node n (1-based): its
// one offset, or that of the node, per the set's axesc; with axesc 0 the
// one offset phil(1), which is 0 unless the set-up took the chord angle
// (gauss9).
inline double offset9(const ele09& e, int axesc, int n) { return e.phil(std::min(n, std::max(1, axesc))); }
// NEW, NSTRA1, NSTRA2: x, y and the rotation of every node of the set
// become active (0), and every such node carries a nodal angle.
void acvdf9(imat& ifpre, const ele09_list& heade, lvec& naeul);
// SURFAC: a segment from lnods(1) to lnods(2) of every element.
void surf09(const ele09_list& heade, int nelem);
// UPDLON: the nodes translated through the old labels; an element with a
// node that no longer exists leaves the set.
void updlo9(ele09_set& set, const ivec& oldlb);

// ---- geometry and strain operators ----
// Middle nodes of a three-node set: placed at the chord's middle when given
// at the origin, and given the mean of the end angles when they have none.
void nodxy9(const ele09_list& heade, rmat& coord, rmat& eule0, rmat& euler);
// GAUSSC: the quadrature tables and the initial geometry of every element
// still without one (jac(1) = 0). A point with jac <= 0 (or, in axisymmetry,
// a radius <= 0) is reported on the listing and sets istop = 1.
void gauss9(int ntype, ele09_set& set, const rmat& coord, const rmat& eule0, int& istop);
// The initial geometry of one element: x(2, nnode) its initial coordinates,
// phin(nnode) its initial nodal angles (the offsets are added here).
void setga9(int nstre, int ntype, int nnode, int ngaus, int axesc, const double* shape, const double* deriv,
            const double* x, double* phin, const double* phil, double* jac, double* r0, double* stra0,
            double* sede0, int ielem);
// Strain measures stran(nstre, ng) and x' dx(2, ng) of the ng points of an
// element of nn nodes: x(2, nn) coordinates, phin(nn) director angles,
// shape and deriv (nn, ng), jac and r0 (ng).
void stran9(int nn, int ng, int nstre, int ntype, const double* x, double* dx, const double* phin, double* stran,
            const double* shape, const double* deriv, const double* jac, const double* r0);
// Adds to bts(3, nn) the nodal forces and moments of one point: the
// transpose of the linearised strain measures times s(nstre) (the
// resultants times the integration factor); deriv, shape (nn) the point's
// columns, dx(2) its x'.
void btstr9(int nn, int ntype, const double* deriv, const double* shape, const double* phin, const double* x,
            double r0, double* bts, const double* dx, double jac, const double* s);

// ---- internal forces ----
// RESVPL: the internal forces of the set's elements added to resid (x, y,
// moment a node) and, with top or bottom, their share of the surfaces.
// energ(nstre) receives the elastic energy measure of the points.
// In parallel over the elements through the set's slots (the same bits on
// any thread count); energ may be null.
void resvp9(int ntype, ele09_set& set, const rmat& coora, const rmat& euler, rmat& resid, double* energ,
            int& istop, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact);
// The resultants of the ng points of one element from the current strain
// measures stran(nstre, ng) (component 5 scaled by the thickness ratio for
// nstre 5). cmat the elastic stiffnesses, props (C0, C1, n, C3, Hk), prop1
// the yield-function constants of the section; ehist and strap null for an
// elastic element.
void istgp9(int matty, int ng, int nstre, bool plast, double* stres, const double* stra0, const double* sede0,
            double* sedef, double* ehist, double* strap, const double* cmat, const double* props,
            const double* prop1, double* stran, double* energ, const double* jac, const double* weigh, int& istop);

// ---- mass, time step, results, restart ----
// LUMASS: masses and rotational inertias into emass(1..3, .), the set's mass
// into sumat.
void lumas9(int iwrit, int ntype, const ele09_set& set, rmat& emass, double& sumat);
// INCDLT: deltc lowered to the set's critical step at the current
// coordinates and nodal angles.
void deltc9(int ntype, const ele09_set& set, double& deltc, const rmat& coora, const rmat& euler);
// WRTPOS: the mesh records on unit 17 and, with requests, the history file
// and its two header records (narch assigned).
void masel9(int ntype, ele09_set& set);
// OUTDYN: b1 the history records, b2 the result records and the listing.
void outdy9(bool b1, bool b2, const ele09_set& set, int iwrit, int ntype, double ttime);
// DUMPIN: the set on unit 50.
void dump09(const ele09_set& set);
// RESTAR: the set from unit 51 (the driver has read its first three records).
void rest09_set(std::string_view elsnam, int nelem);

}  // namespace vosk::ele09_db

namespace vosk {

// Set input of the SHREV type: "INPUT" or "RESTAR".
void inpda9(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

}  // namespace vosk
