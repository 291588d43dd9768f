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

#include "auxil/farray.h"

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
  std::unique_ptr<ele08_set> next;

  ele08_set() = default;
  ele08_set(const ele08_set&) = delete;
  ele08_set& operator=(const ele08_set&) = delete;
  ~ele08_set();
};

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
// INCDLT: deltc lowered to the smallest chord length times
// sqrt(rho mscal / E) of the set (three-node chords over sqrt 2.5).
void deltc8(int nelem, int ndime, int nnode, double& deltc, const std::unique_ptr<ele08>& heade, const rmat& coord);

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

}  // namespace vosk::ele08_db

namespace vosk {

// Set input of element type 8: "INPUT" reads a new set from the data file
// (its options card, its element cards, its history requests and its local
// systems); any other word stops the run. nelem returns the set's element
// count; eule0, euler and coord are the nodal arrays the element cards
// complete; nelms counts the BEAM sets.
void inpda8(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

}  // namespace vosk
