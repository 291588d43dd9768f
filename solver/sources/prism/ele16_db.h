// The PRISM element family (element type 16): the six-node solid prism
// (wedge) with two Gauss points, a total-Lagrangian element on its
// reference configuration. Nodes 1, 2, 3 form the bottom triangle and 4, 5,
// 6 the top triangle, node i + 3 above node i (1-4, 2-5 and 3-6 are the
// lateral edges); both Gauss points lie on the axis through the triangle
// centroids, at zeta = -1/sqrt(3) and +1/sqrt(3).
//
// The module owns every PRISM set (ele16_set) in one linked list (head,
// tail), and each set its elements (ele16) in another, in card order.
// Nothing deletes sets or elements during a run. Everything an element
// carries lives inside its record with a fixed size; only the internal
// variables (gausv) are a growable array, absent until first needed.
//
// The list operations, the element-card checks and the mesh services are
// those of the solid-shell sets (ssolag/solid_shell_sets.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele16_db {

// One prism. Stresses are ordered xx, yy, zz, xy, xz, yz.
struct ele16 {
  int numel = 0;                   // label
  int matno = 0;                   // position of the section in mat_dba::psecs
  fvec<int, 6> lnods{};            // internal node numbers, in card order
  fvec<double, 3> angle{};         // Euler angles of the element's axes, degrees (in the set's frame)
  fvec<double, 2> dvol{};          // volume weight of each Gauss point
  fmat3<double, 6, 3, 2> cartd{};  // (node, local axis, point) shape-function derivatives along the local axes
  fmat<double, 6, 2> stint{};      // (6, point) stresses
  rmat gausv;                      // (variables, point) internal variables, absent until needed
  bool gauss = false;              // its Gauss-point geometry has been computed
  std::unique_ptr<ele16> next;

  ele16() = default;
  ele16(const ele16&) = delete;
  ele16& operator=(const ele16&) = delete;
  ~ele16() { drop_chain(next); }
};

// One PRISM set.
struct ele16_set {
  std::string sname;               // set name (significant characters, at most 30)
  int nelem = 0;                   // elements in the list
  int nreqs = 0;                   // Gauss points requested for the stress history (NREQS)
  int narch = 0;                   // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                   // Gauss points an element, always 2
  bool gauss = false;              // every element's geometry computed
  bool small = false;              // SMALL: Green-Lagrange strains where the strain measure allows
  int plstr = 0;                   // always 0; carried through restart
  fvec<double, 3> angdf{};         // ALPHA, BETA, GAMMA: Euler angles of the set's axes, degrees
  int locax = 0;                   // LOCAL: 0 none, 1, 2, 3 the global axis that orients the local system
  double btscal = 0.0;             // factor on the critical time step (BTSCAL)
  std::unique_ptr<ele16> head;     // element list
  ele16* tail = nullptr;
  ivec ngrqs;                      // (nreqs) requested points, (label - 1) * 2 + point
  bool prepared = false;           // gausv storage reserved for the elements that may need it
  std::vector<ele16*> pelems;      // the force loop's elements in list order (not dumped)
  nodal_slots<3> slots;            // and its slots
  std::vector<const ele16*> reqs;  // the element of each requested point (found at the first output)
  std::unique_ptr<ele16_set> next;

  ele16_set() = default;
  ele16_set(const ele16_set&) = delete;
  ele16_set& operator=(const ele16_set&) = delete;
  ~ele16_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele16_set> head;  // first PRISM set
inline ele16_set* tail = nullptr;        // last PRISM set

void reset();  // no PRISM set (tests)

// ---- set list ----
// A search leaves the predecessor in anter (null for the first set) and the
// set in posic; a search that finds nothing leaves both null.
void ini_ele16(std::unique_ptr<ele16_set>& head, ele16_set*& tail);
void add_ele16(std::unique_ptr<ele16_set> new_, std::unique_ptr<ele16_set>& head, ele16_set*& tail);
void srch_ele16(const std::unique_ptr<ele16_set>& head, ele16_set*& anter, ele16_set*& posic, std::string_view name,
                bool& found);
void del_ele16(std::unique_ptr<ele16_set>& head, ele16_set*& anter, ele16_set*& posic, ele16_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele16e(std::unique_ptr<ele16>& head, ele16*& tail);
void new_ele16e(std::unique_ptr<ele16>& elm);
void add_ele16e(std::unique_ptr<ele16> new_, std::unique_ptr<ele16>& head, ele16*& tail);
void srch_ele16e(const std::unique_ptr<ele16>& head, ele16*& anter, ele16*& posic, int kelem, bool& found);
void del_ele16e(std::unique_ptr<ele16>& head, ele16*& tail, ele16* anter, ele16*& posic);
std::unique_ptr<ele16> cut_ele16e(std::unique_ptr<ele16>& head, ele16*& tail, ele16* anter, ele16*& posic);

// ---- set operations ----
// indic non-zero: the set's name, counts and ngaus into the caller's
// variables; indic zero: the caller's values into the set (name cut to 30).
void comm16(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele16_set& elset, int& ngaus);
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd16(int& nelem, std::unique_ptr<ele16>& heade, ele16*& taile, int iwrit, int ngaus);
// NEW, NSTRA1, NSTRA2: a node whose first code is 1 (taken by no element
// yet) gets its three translation codes 0; any other node stays.
void acvd16(imat& ifpre, const ele16* heade);
// UPDLON: every node number n becomes chnode(oldlb(n)). Elements are never
// deleted: a node that no longer exists stops the run.
void updl16(ele16* heade, const ivec& oldlb);
// SLNODS: lnods becomes an nnode x nelem table (kept when it has that
// shape) whose column i holds the nodes of the i-th element.
void slno16(int nelem, int nnode, const ele16* heade, imat& lnods);
// SURFAC, BOUNDA: the boundary faces of the first nelem elements as
// segments of the scratch surface surf_db::surfa, in element order and,
// within an element, in face-table order.
void surf16(const ele16* heade, int nelem);
// NODSET: meshmo_db::nodset the labels of the nodes of the first nelem
// elements, ascending by internal number; numpo their count.
void nods16(int nelem, const ele16* heade, const ivec& label);
// SECDAT: the distinct section positions of the set in order of first use,
// from secs(1) on; the caller's entries after the last one stay.
void secd16(const ele16* heade, int nelem, ivec& secs);

// ---- geometry at the Gauss points (from the initial coordinates) ----
// GAUSSC: for every element of the list that lacks its geometry (all of
// them while gauss is false): its local axes from the set angles angdf,
// its own angles and, with locax, its geometry (lcsy16); at each Gauss
// point the shape-function derivatives along those axes (cartd), the
// volume weight (dvol) and zero stresses. A zero or negative Jacobian is
// reported by jacob5, sets istop to 1 and leaves that point's derivatives
// zero; the list goes on. gauss becomes true.
void gaus16(ele16* heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf, int ngaus,
            int locax);
// The element's local axes lb (columns) from its node coordinates x(3, 6):
// the third the normal of the triangle of the lateral edges' mid-points,
// the first the mid-plane direction normal to the global axis locax (the
// projection of that axis' successor when the normal lies along it), the
// second completing; with use_ang the in-plane pair turned so that the
// first follows the first column of lb as given, projected on the
// mid-plane (kept when that column lies along the normal).
void lcsy16(fmat<double, 3, 3>& lb, const fmat<double, 3, 6>& x, int locax, bool use_ang);

// ---- critical time step and masses ----
// INCDLT: lowers deltc to btscal times the smallest stable step of the
// first nelem elements on the coordinates coord: 2 / omega with omega^2 a
// bound of the element's highest frequency on its lumped masses (from its
// Gauss-point gradients and the moduli of its section). With sms, a
// lateral edge shorter than thl is a fibre whose relative motion has its
// inverse mass scaled by alp.
void delt16(int nelem, const ele16* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl);
// LUMASS: adds the lumped masses of the list (row sums of the two-point
// consistent mass on the coordinates coord) to rows 1 to 3 of ymass, and
// their total to sumat.
void luma16(const ele16* heade, rmat& ymass, double& sumat, const rmat& coord);
// SLUMAS: adds to ymass the fictitious masses of the first nelem elements
// on the coordinates coord: each element's nodal volumes times the density
// with which its stable step by the bound of delt16, times btscal and
// dtscal, is 1. A zero or negative Jacobian at a mass point stops the run
// after jacob5's report.
void slum16(int nelem, const ele16* heade, rmat& ymass, const rmat& coord, double btscal, double dtscal, bool sms,
            double alp, double thl);

// ---- internal forces ----
// Before the first RESVPL of a set in a strategy: the work array for the
// largest count of internal variables of its sections and gausv storage
// reserved for the elements whose section may change them.
void prepare16(ele16_set& elset);
// RESVPL: the stresses of both Gauss points of every element of the list
// from the coordinates coora (stint, in the element's local axes), the
// internal variables (kept when gvar_db::updiv), and the internal forces
// added into resid. A failure (a point turned inside out or without a
// logarithmic strain, a failed material law) sets ierr to 1 and ends the
// pass: the caller stops the run. In parallel over the elements through
// the set's slots, the same bits on any thread count.
void resv16(ele16_set& elset, const rmat& coora, rmat& resid, int& ierr, double ttime, bool small, int ngaus);
// bmat(3, nnode, 6): the rate of Green strain component m (xx, yy, zz and
// the engineering xy, xz, yz) per unit velocity of node n in direction i,
// from the derivatives cartd(nnode, 3) along the local axes and the
// deformation gradient t(3, 3) by columns.
void bmat16(const double* cartd, double* bmat, const double* t, int nnode);

// ---- results and restart ----
// The equivalent (von Mises) stress of s(6).
double vonmises16(const double* s);
// WRTPOS: the set's mesh records on unit 17 and, with requested points, its
// history file (the next history unit into narch) with its header. A
// request of an element the set does not hold stops the run.
void mase16(ele16_set& elset);
// OUTDYN: b1 the history records of the requested points, b2 the complete
// results of every point (echoed to the listing when iwrit is 1).
void outd16(bool b1, bool b2, int iwrit, ele16_set& elset, double ttime);
// DUMPIN: the set's restart section on unit 50.
void dump16(const ele16_set& elset);
// RESTAR: the set record of unit 51, then rest16, and the set appended.
void rest16_set(std::string_view elsnam);
// The set's nelem elements and its requests from unit 51, after its set
// record.
void rest16(ele16_set& set);

}  // namespace vosk::ele16_db

namespace vosk {

// Set input of the PRISM type: "INPUT" or "RESTAR".
void inpd16(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
