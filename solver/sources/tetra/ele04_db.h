// The TETRA element family (element type 4): the four-node linear
// tetrahedron with one integration point, computed element by element (the
// standard form, option STANDA) or, by default, with nodal-volume averaging:
// every node carries one material point over its patch (itself and its edge
// neighbours), and the elements add a share of the deviatoric stress
// (stabilisation).
//
// The module owns every TETRA set (ele04_set, in the order read) and,
// through them, the element records (ele04) by value in list order. The
// nodal-averaged form keeps model-wide nodal arrays over all nodal sets
// together; they are rebuilt at the start of every strategy that changes the
// model (NEW, NSTRA1, NSTRA2) and hold, per node, its section, its patch in
// compressed rows, the averaged derivatives, the nodal stresses and the
// internal variables of its material point.
//
// Local node numbering: node 1 at natural s = t = q = 0, node 2 at s = 1,
// node 3 at t = 1, node 4 at q = 1. Symmetric tensors are six values in the
// order xx, yy, zz, xy, xz, yz.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "auxil/slot_loop.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele04_db {

// d N_a / d xi_j of the four shape functions, column j: (-1, 1, 0, 0),
// (-1, 0, 1, 0), (-1, 0, 0, 1).
inline constexpr fmat<double, 4, 3> nd0{{-1, 1, 0, 0, -1, 0, 1, 0, -1, 0, 0, 1}};

// One tetrahedron.
struct ele04 {
  int numel = 0;            // label
  int matno = 0;            // position of the section in mat_dba::psecs
  fvec<int, 4> lnods{};     // internal node numbers of the vertices
  double dvol = 0.0;        // volume in the initial configuration
  fvec<double, 3> angle{};  // Euler angles of the material axes (degrees); all 0: the set's
  fmat<double, 4, 3> cd{};  // d N_a / d x_j along the material axes (row a, column j)
  fvec<double, 6> stint{};  // stress of the point before the conversion to second Piola-Kirchhoff
                            // (of a nodal-averaged set: made when read, stint04)
  rvec gausv;               // internal variables of the point, absent until a variable changed
};

// The element list of a set, in list order.
using ele04_list = std::vector<ele04>;

// One TETRA set.
struct ele04_set {
  std::string sname;         // set name (significant characters, at most 30)
  int nelem = 0;             // elements in the list
  int nreqs = 0;             // elements whose stress history is written
  int narch = 0;             // history unit, 0 until the post-processing files assign one
  bool gauss = false;        // element geometry computed
  bool small = false;        // Green strains where the material allows (standard form)
  bool nodvo = true;         // nodal-volume averaging; false: the standard form
  int plstr = 0;             // kept through the restart only
  fvec<double, 3> angdf{};   // default Euler angles ALPHA, BETA, GAMMA (degrees)
  double btscal = 1.0;       // factor on the set's critical time step
  bool lside = false;        // adjacency entered into the nodal arrays of the current build
  ele04_list elems;          // the element list
  ivec ngrqs;                // (nreqs) labels of the elements with stress history
  bool prepared = false;     // gausv storage reserved for the elements that may need it
  std::vector<int> reqpos;   // list positions of the requested elements, found at the first output
  nodal_slots<3> slots;      // the force loop's slots, of either form (rebuilt by the loop; not dumped)
  timed_slot_blocks blocks;  // the threads' blocks of the nodal-averaged element pass (not dumped)
  bool stint_due = false;    // the elements' stint is the mean of their nodes' current stresses, not made yet

  ele04& elem(int k) { return elems[std::size_t(k - 1)]; }
  const ele04& elem(int k) const { return elems[std::size_t(k - 1)]; }
};

using ele04_sets = std::vector<std::unique_ptr<ele04_set>>;

// ---- module state ----
inline ele04_sets sets;     // the TETRA sets, head first
inline bool nodvo = false;  // some set uses nodal-volume averaging (never cleared)
inline double stab = 0.25;  // stabilisation factor of the nodal-averaged form (STABIL), model-wide

// ---- nodal arrays of the nodal-averaged form (npoin = ctrl_db::npoin) ----
// Patches in compressed rows: node i owns the entries nlptr(i) to
// nlptr(i + 1) - 1 of nlnod (its own number first, then its edge neighbours
// in the order first met) and the same rows of ncard, the averaged
// derivatives, stored for each node as one nn x 3 block by columns at
// ncard(3 (nlptr(i) - 1) + 1). A node of no nodal-averaged element has no
// entries. Internal variables: node i may use ngauv(ngptr(i) ..
// ngptr(i + 1) - 1), its section's count; they exist (ngset(i) = 1) from
// its first plastic step.
inline bool built = false;  // the arrays of a build exist
inline imat ncc;            // (2, npoin): (1, i) patch size nn (1: no patch), (2, i) section position
inline rmat varn;           // (0:19, npoin): 0 volume sum, 1-6 deviatoric S, 7 pressure, 8-13 deviatoric
                            // Hencky stress (the output measure), 14-19 U^2 correction
inline ivec nlptr;          // (npoin + 1) first patch entry of each node
inline ivec nlnod;          // patch node lists
inline rvec ncard;          // nodal derivatives, nn x 3 by columns per node
inline ivec ngptr;          // (npoin + 1) first internal variable of each node
inline rvec ngauv;          // internal variables of the nodal points
inline ivec ngset;          // (npoin) 1 when the node's internal variables exist
inline ivec nglab;          // (npoin) node labels of the build (the carry-over after a renumbering)
inline int maxnn = 0;       // largest patch of the build
inline nodal_slots<3> nslots;  // the slots of the nodal force loop (maxnn a node; rebuilt by the loop)
inline timed_slot_blocks nblocks;  // the threads' blocks of the nodal force loop
inline bool nodal_sums = false;  // the build still waits for its element sums (the next GAUSSC)
// The adjacency of the build being entered: each edge met, as a pair of
// node numbers in the order met (both directions derived when the patches
// are built); present only between the phases of a rebuild.
inline std::vector<std::pair<int, int>> ne;

// A restart read back the sets: the nodal arrays are built again, and the
// nodal internal variables of the dump put back, before the next task.
inline bool restored = false;
struct pending_ngv_t {
  int node = 0;
  std::vector<double> values;
};
inline std::vector<pending_ngv_t> pending_ngv;

void reset();  // no sets, no nodal arrays, the switches at their start (tests)

// ---- set and element lists ----
void add_ele04(std::unique_ptr<ele04_set> set, ele04_sets& list = sets);  // appended at the tail
// The set whose name equals name (trailing blanks ignored): found, posic the
// set and anter the one before it (null for the first); otherwise found false
// and both null.
void srch_ele04(const ele04_sets& list, ele04_set*& anter, ele04_set*& posic, std::string_view name, bool& found);
void ini_ele04e(ele04_list& list);                 // empty list
void add_ele04e(ele04&& e, ele04_list& list);      // appended at the tail
// indic 0: elsnam (cut to 30) and the counters into the set; otherwise the other way.
void comm04(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele04_set& elset);

// ---- set input, activation, node adjacency ----
// Element cards up to ENDELE appended to the list; nelem counts them. A
// nodal-averaged set (nodvo) takes sections of one material of type 1 only.
void elmd04(int& nelem, ele04_list& heade, int iwrit, bool nodvo);
// NEW, NSTRA1, NSTRA2: the node adjacency of a nodal-averaged set whose
// lside is false into the build (ncc(2, .) and ne), then the translations of
// the set's nodes whose ifpre(1, n) is 1 become free (0).
void acvd04(imat& ifpre, ele04_list& heade, bool& lside, bool nodvo);
// The adjacency pass alone (lside becomes true).
void adjacency04(const ele04_list& heade, bool& lside);
// UPDLON: the vertices translated through the old labels (npo_db::oldlb); a
// vertex whose node no longer exists stops the run.
void updl04(ele04_set& elset, const ivec& oldlb);

// ---- nodal arrays (dispatcher phases 1 and 3) ----
// The nodal arrays released and made anew for npoin nodes (every section 0,
// no patch), and lside of every nodal-averaged set cleared.
void rebuild04(int npoin);
// The patches from the adjacency ne: nlptr, nlnod, ncc(1, .), ncard (zeros)
// and the internal-variable places; ne is released.
void toar04n(int npoin);

// ---- geometry, masses, critical step, standard internal forces ----
// GAUSSC: volume and derivatives along the material axes of every element
// of a set whose gauss is false, from the initial coordinates (gauss then
// true); a nodal-averaged set at the first GAUSSC of a build adds its
// elements into the patches whether or not its geometry was computed.
void gaus04(ele04_list& heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf, bool nodvo);
// The Jacobian step of one element: x(3, 4) its vertices, lb(3, 3) its
// material axes by columns; ielem its label for the messages. A volume that
// is not positive stops the run.
void axep04(const double* x, fmat<double, 4, 3>& cd, double& dvol, const double* lb, int ielem);
// LUMASS: a quarter of rho dvol to the three rows of emass of each vertex;
// the set's mass to the listing and into sumat.
void luma04(ele04_list& heade, rmat& emass, double& sumat);
// INCDLT: deltc lowered to the set's critical step (coord the current
// coordinates), btscal times the step of the set's own elements.
void delt04(int nelem, ele04_list& heade, double& deltc, const rmat& coord, double btscal);
// The squared critical step of the nodal-averaged form from its patches
// (the whole model's, coord the current coordinates for the elements'
// share); 0 (the elements' bound alone holds) without a complete build.
double patch_step2_04(const rmat& coord);
// RESVPL of a standard set: the internal forces into resid through the
// set's slots, in parallel over the elements with the same bits on any
// thread count; ierr 1 when a material model failed (that element and the
// rest of the set add nothing), and an element turned inside out stops the
// run with its report.
void resv04(ele04_set& elset, const rmat& coora, rmat& resid, int& ierr, double ttime, bool small);
// Before the first RESVPL of a set's elements: gausv storage reserved for
// the elements whose sections may change internal variables (published by
// their first change), and the work of the force loops sized.
void prepare04(ele04_set& elset);

// ---- the nodal-averaged form ----
// GAUSSC after the sets: the sums of the patches divided by the nodes'
// volumes, and the correction of U^2 that the initial coordinates give.
void gaus04n(int npoin, const rmat& coord);
// RESVPL before the sets: the forces of the material points of every node
// with a patch into resid; ierr 1 when a return mapping failed (the nodes
// after the first failed one in node order add nothing). A patch turned
// inside out stops the run after the loop, with the report of the first
// such node.
void resv04n(int npoin, const rmat& coora, rmat& resid, int& ierr, double ttime, double stab);
// RESVPL of a nodal-averaged set: the stabilisation forces stab times the
// mean deviatoric stress of each element's nodes. The elements' stint (the
// mean stress of their nodes) becomes due: it is made from the nodal
// stresses when it is read (stint04), which an output or a dump does far
// more seldom than a step computes the forces.
void resv04e(ele04_set& set, const rmat& coora, rmat& resid, double stab);
// The stint of a nodal-averaged set's elements that resv04e left due, from
// the nodal stresses of its call: before every reading of stint (an output,
// a dump) and before anything changes the nodal stresses or the elements'
// nodes (a rebuild of the nodal arrays, a renumbering). Nothing when none is
// due.
void stint04(ele04_set& set);
// The work of the nodal loop sized for patches of nn nodes and nvar
// internal variables.
void size_nodal_work04(int nn, int nvar);
// The nodal arrays of the sets read from a restart file, built as NEW and
// GAUSSC build them, with the nodal internal variables of the dump.
void restore04();

// ---- results and restart ----
// WRTPOS: the set's mesh records on unit 17 and, with requests, its
// history file and header (narch assigned); a request naming an element
// the set does not hold stops the run.
void mase04(ele04_set& elset);
// OUTDYN: b1 one block of the stress histories, b2 the results of the
// output time (unit 16, and the listing with iwrit 1).
void outd04(bool b1, bool b2, int iwrit, ele04_set& elset, double ttime);
// DUMPIN: the set's restart section on unit 50; after the first set, the
// record of the nodal-averaged form.
void dump04(const ele04_set& elset);
// RESTAR: a set from its restart section on unit 51 (the driver has read
// its first three records); after the first set, the record of the
// nodal-averaged form.
void rest04_set(std::string_view elsnam);
// The equivalent stress of a stress s(6).
double vonmises04(const double* s);

// ---- the operations of the dispatcher, replaceable by the tests ----
// The dispatcher calls each operation through this table; reset() puts the
// program's own routines back.
struct ops04_t {
  void (*acvd04)(imat& ifpre, ele04_list& heade, bool& lside, bool nodvo);
  void (*gaus04)(ele04_list& heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf,
                 bool nodvo);
  void (*luma04)(ele04_list& heade, rmat& emass, double& sumat);
  void (*delt04)(int nelem, ele04_list& heade, double& deltc, const rmat& coord, double btscal);
  void (*outd04)(bool b1, bool b2, int iwrit, ele04_set& elset, double ttime);
  void (*resv04)(ele04_set& elset, const rmat& coora, rmat& resid, int& ierr, double ttime, bool small);
  void (*resv04e)(ele04_set& set, const rmat& coora, rmat& resid, double stab);
  void (*mase04)(ele04_set& elset);
  void (*dump04)(const ele04_set& elset);
  void (*updl04)(ele04_set& elset, const ivec& oldlb);
  void (*toar04n)(int npoin);
  void (*gaus04n)(int npoin, const rmat& coord);
  void (*resv04n)(int npoin, const rmat& coora, rmat& resid, int& ierr, double ttime, double stab);
};
ops04_t built_ops();
inline ops04_t ops = built_ops();

}  // namespace vosk::ele04_db

namespace vosk {

// Set input of the TETRA type: "INPUT" or "RESTAR".
void inpd04(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
