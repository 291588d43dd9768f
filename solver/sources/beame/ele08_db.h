// BEAM element sets (element type 8): two- or three-node beams in space
// whose nodes carry three translations and three rotations. The module owns
// the list of BEAM sets, each set its elements in the order in which they
// were read.
//
// Local-axes code axesc of a set: 0 the nodal systems are the section axes;
// +1 or +nnode each element takes that many systems from the LOCALS block
// (llbd(1, 1, 1) = -2 until given), relative to the nodal systems; -1 or
// -nnode each element card names that many auxiliary nodes, whose numbers
// llbd(1, 1, i) holds after the card and from which locla8 builds global
// triads. The first complete set-up (gauss8) turns every system into one
// relative to the nodal systems and the code into its absolute value.
// Every 3 x 3 matrix is stored by columns, column k being local axis k.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele08_db {

struct ele08 {
  int numel = 0;  // label
  int matno = 0;  // position of the section in mat_dba::psecs
  ivec lnods;     // (nnode) internal node numbers (node 2 the middle one of three)
  rarr3 llbd;     // (3, 3, max(1, |axesc|)) element local systems
  rvec jac;       // (ngaus) length Jacobian of the reference geometry, 0 until set up
  rmat stran;     // (6, ngaus) strain measures: the tangent on the section axes, the curvature vector
  rmat stres;     // (6, ngaus) resultants: axial force, two shear forces, torque, two moments
  rvec epdef;     // (ngaus) equivalent plastic strain
  rvec sedef;     // (ngaus) axial stretch, 1 after the set-up
  std::unique_ptr<ele08> next;

  ele08() = default;
  ele08(const ele08&) = delete;
  ele08& operator=(const ele08&) = delete;
  ~ele08();  // releases the rest of the chain without deep recursion
};

struct ele08_set {
  std::string sname;  // set name (significant characters, at most 30)
  int nelem = 0;
  int nnode = 0;  // 2 or 3
  int ngaus = 0;  // 1 or 2 for two nodes, 2 or 3 for three
  int axesc = 0;  // local-axes code (above)
  int mtype = 0;  // read by nothing
  int nreqs = 0;  // points whose history is written
  int narch = 0;  // history unit
  int nvare = 0;  // read by nothing
  ivec ngrqs;     // (nreqs) requested points
  rvec posgp;     // (ngaus) points on [-1, 1]
  rmat shape;     // (nnode, ngaus) shape functions at the points
  rmat deriv;     // (nnode, ngaus) their derivatives
  rvec weigh;     // (ngaus) weights
  std::unique_ptr<ele08> head;
  ele08* tail = nullptr;
  std::vector<ele08*> pelems;  // the force loop's elements in list order (not dumped)
  nodal_slots<6> slots;        // and its slots
  std::unique_ptr<ele08_set> next;

  ele08_set() = default;
  ele08_set(const ele08_set&) = delete;
  ele08_set& operator=(const ele08_set&) = delete;
  ~ele08_set();
};

// The largest element: three nodes, three points (fixed-size work arrays).
inline constexpr int beam_most_nodes = 3;
inline constexpr int beam_most_points = 3;

// ---- module state ----
inline std::unique_ptr<ele08_set> head;  // first BEAM set
inline ele08_set* tail = nullptr;        // last BEAM set

void reset();  // no BEAM set (tests)

// ---- list operations ----
void ini_ele08(std::unique_ptr<ele08_set>& h, ele08_set*& t);
// Appends a set at the tail; its next is cleared.
void add_ele08(std::unique_ptr<ele08_set> s, std::unique_ptr<ele08_set>& h, ele08_set*& t);
// The set named name (both without trailing blanks): posic the set, anter
// the one before it (null for the first); both null and false when none.
bool srch_ele08(const std::unique_ptr<ele08_set>& h, ele08_set*& anter, ele08_set*& posic, std::string_view name);
// Unlinks the set posic (predecessor anter), the tail moving back to anter
// when posic was the last, and frees it with its elements; anter and posic
// are null afterwards.
void del_ele08(std::unique_ptr<ele08_set>& h, ele08_set*& t, ele08_set*& anter, ele08_set*& posic);
void ini_ele08e(std::unique_ptr<ele08>& h, ele08*& t);
void add_ele08e(std::unique_ptr<ele08> e, std::unique_ptr<ele08>& h, ele08*& t);
bool srch_ele08e(const std::unique_ptr<ele08>& h, ele08*& anter, ele08*& posic, int kelem);
// Unlinks and frees posic; posic then names the element that followed it.
void del_ele08e(std::unique_ptr<ele08>& h, ele08*& t, ele08* anter, ele08*& posic);
// Unlinks posic and hands it to the caller; posic is null after (the tail
// is the caller's to mend when posic was the last).
std::unique_ptr<ele08> cut_ele08e(std::unique_ptr<ele08>& h, ele08* anter, ele08*& posic);

// indic not 0: name, nelem, nnode, ngaus, axesc, nreqs, narch out of the
// set; indic 0: into it (the name cut to 30 characters).
void commv8(int indic, int& nelem, int& nnode, int& ngaus, int& axesc, int& nreqs, int& narch, std::string& elsnam,
            ele08_set& elset);

// ---- element cards and local systems ----
// Element cards up to ENDELE appended to heade/taile (nelem counts them):
// label, section number (a BEAM section, type 42), the nnode node labels
// and, for axesc < 0, the |axesc| auxiliary node labels. A model that is
// not in space, a pair (nnode, ngaus) other than (2, 1), (2, 2), (3, 2),
// (3, 3) and a label that names no node stop the input. The middle node of
// a three-node element gets the mean coordinates and angles of the ends
// when it has none (nodxy8).
void elmda8(int ndime, int& nelem, int nnode, int axesc, rmat& coord, rmat& eule0, rmat& euler,
            std::unique_ptr<ele08>& heade, ele08*& taile, int iwrit, int ngaus);
// The middle node n2 of the end nodes n1, n3: all-zero coordinates become
// the mean of the ends', all-zero angles too (also into euler(1:3)).
void nodxy8(int n1, int n2, int n3, rmat& coord, rmat& eule0, rmat& euler);
// The optional LOCALS block: the systems of the listed elements (IEL, then
// axesc lines of three Euler angles in degrees), relative to the nodal
// systems; then every element is checked (axesc > 0: all systems given) or
// completed (axesc < 0: the triads of the chord and the auxiliary nodes).
void locla8(int nnode, int axesc, std::unique_ptr<ele08>& heade, int iwrit, const rmat& coord);

// ---- activation, time step ----
// NEW, NSTRA1, NSTRA2: the six codes of every element node become active
// (0) and the node carries its own nodal system (naeul). A model with fewer
// than six degrees of freedom a node stops.
void acvdf8(int nelem, int nnode, imat& ifpre, const std::unique_ptr<ele08>& heade);
// INCDLT: deltc lowered to the smallest stable increment of the set's
// elements: the bound of their axial, torsional, bending and shear
// frequencies with their lumped masses and rotational inertias (mass8.cpp),
// their lengths the current chords.
void deltc8(int nelem, int ndime, int nnode, int ngaus, double& deltc, const std::unique_ptr<ele08>& heade,
            const rmat& coord, const rvec& weigh, const rmat& shape, const rmat& deriv);

// ---- geometry set-up ----
// GAUSSC: with flag, the integration rule of the set and the set-up of
// every element whose jac(1) is still 0 (setga8); elements whose reference
// strains are not those of a straight, untwisted beam are listed. A
// Jacobian of 0 or less is listed, sets istop to 1 and ends the pass at
// once; after a complete pass axesc is its absolute value. Without flag
// nothing persistent changes.
void gauss8(int ndime, int nelem, int nnode, int ngaus, int& axesc, std::unique_ptr<ele08>& heade, const rmat& coord,
            const rmat& eule0, rvec& posgp, rmat& shapf, rmat& deriv, rvec& weigh, bool flag, int& istop);
// One element: the section triads at the nodes (lbd, 3 x 3 x nn, the nodal
// systems on entry) from llbd and the code il (il < 0 makes llbd relative
// to the nodal systems), the Jacobians, the point coordinates gpcod (3 x
// ng), sedef = 1 and the reference strains.
void setga8(int ndime, int nstre, int nn, int ng, int il, const rmat& shapf, const rmat& deriv, const double* x,
            double* lbd, double* gpcod, rarr3& llbd, rvec& jac, rmat& stran, rvec& sedef);
// The strain measures of one element from the node positions x (ndime x
// nn) and the section triads lbd (3 x 3 x nn): stran (6 x ng), the unit
// arc-length tangents dx (ndime x ng) and the triads of the points lbdg
// (3 x 3 x ng); jac the Jacobians of the reference geometry.
void stran8(int nn, int ng, int ndime, int nstre, const double* x, double* dx, const double* lbd, rmat& stran,
            const rmat& shape, const rmat& deriv, const rvec& jac, double* lbdg);

// ---- internal forces and resultant plasticity ----
// RESVPL: for every element of the set the current strains and resultants
// and the nodal forces and moments, added into resid (rows 1 to 3 global
// forces, 4 to 6 moments about the nodal axes). coora, euler (the nodal
// systems as matrices) and velnp (rows 4 to 6 the rotation velocities in
// nodal axes) are the nodal arrays. A return that does not converge lists
// the element, sets istop to 1 and ends the pass: that element and those
// after it add nothing. In parallel over the elements (loop_grains::beam),
// each writing its nodes' forces and moments into its own slots, which the
// nodes gather in element order: the same bits on any thread count; the
// record of a failed return is made after the loop, for the first such
// element in list order.
void resvp8(int ndime, ele08_set& set, const rmat& coora, const rmat& euler, const rmat& velnp, rmat& resid,
            int& istop);
// One element: x (ndime x nn) the node positions, v (6 x nn) the nodal
// velocities, lbd (3 x 3 x nn) the nodal systems, prop1 the 17 section
// properties; bmsig (6 x nn) receives the nodal forces and moments. il is
// the set's axesc (0, 1 or nn). istop becomes 1 when the return fails.
void intrf8(int ndime, int ng, int nn, int il, const double* prop1, const rvec& weigh, const rmat& shape,
            const rmat& deriv, const rvec& jac, rmat& stran, rmat& stres, rvec& epdef, rvec& sedef, double* bmsig,
            const double* x, const double* v, const double* lbd, const rarr3& llbd, int& istop, int ielem);
// The resultants of one element from the strain increments dstra (6 x ng):
// the stretch, the rigidities scaled by 1 / stretch (axial and shear) and
// its square (torsion and bending), the elastic predictor and, when the
// limit axial force props(7) is positive, the return to the yield surface
// with the limits scaled by 1 / stretch and its power 1.5.
void istg18(int ng, rmat& stres, const double* dstra, rvec& epdef, rvec& sedef, const double* props, int& istop,
            int ielem);
// The return of one point: sigma (6) the trial resultants in and the
// returned ones out, props (12) the current rigidities and limits. On
// failure (101 passes) the element is listed, istop is 1 and sigma keeps
// the trial resultants.
void rare18(double* sigma, const double* props, double& epdef, double kp, double toler, double young, double k0,
            double* yield, double* flux, int& istop, int ielem);
// The values of the ii jj kk ll active yield surfaces at the normalised
// resultants s (6) for the size sigy, numbered i (outermost) to l.
void yiel18(int ii, int jj, int kk, int ll, const double* s, double sigy, double* yield);
// The flow direction of surface ny at s; toly bounds the terms kept,
// tested on the values named (s when null).
void flux18(int ii, int jj, int kk, int ll, int ny, const double* s, double* flux, double toly,
            const double* named = nullptr);

// ---- mass, results, surfaces, renumbering and restart ----
// LUMASS: rho A times the share of the length on the translations of each
// node; the torsion and the two bending inertias (the latter times 4) on
// its rotations, in the nodal axes; the set's mass into sumat.
void lumas8(int ndime, int nelem, int iwrit, int nnode, int ngaus, int axesc, const std::unique_ptr<ele08>& heade,
            const rvec& weigh, rmat& emass, const rmat& shape, double& sumat);
// OUTDYN: b1 the history records of the requested points at ttime (code
// label x 10 + point), b2 the result records on unit 16 (and the listing
// table when iwrit is 1).
void outdy8(bool b1, bool b2, int nelem, int nreqs, int narch, int iwrit, int ngaus, const ivec& ngrqs, double ttime,
            const std::unique_ptr<ele08>& heade, std::string_view sname);
// WRTPOS: the mesh records on unit 17 and, with requested points, the
// history file opened (its unit into narch) and headed. A requested code
// that names no element or point of the set stops the run.
void masel8(int nnode, int ngaus, int nreqs, int nelem, int& narch, const std::unique_ptr<ele08>& heade,
            const ivec& ngrqs, std::string_view sname);
// The element of the requested code (label x 10 + point), null when the set
// has no such element or the point is not one of its ngaus.
const ele08* requested8(const std::unique_ptr<ele08>& heade, int code, int ngaus);
// DUMPIN: the set's restart records on unit 50.
void dumpi8(const ele08_set& set);
// RESTAR: the set's arrays and nelem elements from unit 51, after its
// record of counts; every node, section position, length and request is
// checked as it is read.
void resta8(int nelem, int nnode, int nreqs, int axesc, std::unique_ptr<ele08>& heade, ele08*& taile, ivec& ngrqs,
            rvec& posgp, rmat& shape, rmat& deriv, rvec& weigh, int ngaus, std::string_view sname);
// SURFAC: the scratch surface gets one line segment an element (its first
// two nodes).
void surf08(const std::unique_ptr<ele08>& heade, int nelem);
// UPDLON: every element node from its old internal number to its new one;
// an element with a node that has none leaves the set (nelem counts the
// rest).
void updlo8(int& nelem, int nnode, std::unique_ptr<ele08>& heade, ele08*& taile, const ivec& oldlb);
// The local systems an element keeps: max(1, |axesc|).
inline int beam_systems(int axesc) { return axesc < 0 ? (-axesc > 1 ? -axesc : 1) : (axesc > 1 ? axesc : 1); }

}  // namespace vosk::ele08_db

namespace vosk {

// Set input of element type 8: "INPUT" reads a new set from the data file
// (its options card, its element cards, its history requests and its local
// systems), "RESTAR" from the restart file; any other word stops the run.
// nelem returns the set's element count (for "RESTAR" it brings the count
// of the set's record); eule0, euler and coord are the nodal arrays the
// element cards complete; nelms counts the BEAM sets read from the data.
void inpda8(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

}  // namespace vosk
