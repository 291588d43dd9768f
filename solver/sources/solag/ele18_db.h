// The SOLAG element family (element type 18): eight-node hexahedra for solid
// blanks and tools, with an optional solid-shell form (assumed transverse
// shear) for thin hexahedral sheets.
//
// The module owns every SOLAG set (ele18_set) in one linked list (head,
// tail), and each set its elements (ele18) in another; the set's pointer
// array pelems gives the elements by list position for indexed and parallel
// access. Positions in that list (1-based) are the lasting references
// between elements (neighbors, parent, children, the inverse connectivity).
//
// Hexahedron numbering: nodes 1 to 4 form the bottom face (q = -1), nodes 5
// to 8 the top face, node i + 4 across the thickness from node i; face 1 is
// the bottom, face 6 the top, faces 2 to 5 the lateral faces, each listed
// so that the right-hand rule gives the outward normal. A solid-shell
// element has its thickness direction from face 1 to face 6.
//
// Storage. The Gauss-point arrays that every element carries (dvol, cartd,
// stint, st2pk) are held inside the record with room for 8 points, the
// first ngaus in use, so the force loop reads one record after the other
// and never allocates; for the first ngaus points they are laid out as
// arrays of ngaus points would be (the point index slowest). The arrays
// that only some elements have (gausv, nfdas, jacin, the refinement
// offsets g0 ...) are farrays whose allocated() state the results output,
// restart and export test.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"
#include "mainp/surf_db.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::ele18_db {

// Gauss points an element holds room for (ngaus is 4 or 8).
inline constexpr int maxgp = 8;

// ---- hexahedron tables ----
// faces(i, f): local node i (1 to 4) of face f, ordered for an outward normal.
inline constexpr fmat<int, 4, 6> faces{{1, 4, 3, 2,  1, 2, 6, 5,  2, 3, 7, 6,  3, 4, 8, 7,  4, 1, 5, 8,  5, 6, 7, 8}};
// The face opposite face f.
inline constexpr fvec<int, 6> opositefaces{{6, 4, 5, 2, 3, 1}};
// The faces, lateral first, then bottom and top.
inline constexpr fvec<int, 6> sortedfaces{{2, 3, 4, 5, 1, 6}};
// faces_in_node(j, n): the three faces that meet at local node n.
inline constexpr fmat<int, 3, 8> faces_in_node{
    {1, 2, 5,  1, 2, 3,  1, 3, 4,  1, 4, 5,  2, 5, 6,  2, 3, 6,  3, 4, 6,  4, 5, 6}};
// The face, bottom (1) or top (6), on which local node n lies.
inline constexpr fvec<int, 8> nodeontoporbottom{{1, 1, 1, 1, 6, 6, 6, 6}};
// The local node across the thickness from node n.
inline constexpr fvec<int, 8> opositenodeonfaces16{{5, 6, 7, 8, 1, 2, 3, 4}};

// One hexahedron. Stress vectors are ordered 11, 22, 33, 12, 13, 23.
struct ele18 {
  int numel = 0;                              // label
  int matno = 0;                              // position of the section in mat_dba::psecs
  fvec<int, 8> lnods{};                       // internal node numbers of local nodes 1 to 8
  fvec<double, 3> angle{};                    // Euler angles of the material system (solid-shell: only the first)
  fmat<double, 3, 4> stabe{};                 // hourglass generalised stresses, 3 per mode, 4 modes
  fmat<double, 8, 3> bmthg{};                 // hourglass gradient vectors of the 8 nodes
  fvec<double, maxgp> dvol{};                 // (ngaus) volume weight of each Gauss point
  fmat3<double, 8, 3, maxgp> cartd{};         // (8, 3, ngaus) shape-function derivatives along the local axes
  fmat<double, 6, maxgp> stint{};             // (6, ngaus) stresses from the material update
  fmat<double, 6, maxgp> st2pk{};             // (6, ngaus) second Piola-Kirchhoff stresses
  rmat gausv;                                 // (variables, ngaus) internal variables, absent until needed
  rarr3 nfdas;                                // (2, 8, 4) thickness derivatives at the shear sampling points (shell)
  rarr3 jacin;                                // (2, 2, ngaus) inverse in-plane Jacobians (shell)
  bool exist_gsp0 = false;                    // g0, stran0, tstran0 and press0 exist
  rarr3 g0;                                   // (3, 3, ngaus) offset of the deformation gradient
  rarr3 geff;                                 // (3, 3, ngaus) its present-state counterpart
  rmat stran0;                                // (6, ngaus) offset of the strains
  rmat straneff;                              // (6, ngaus)
  rmat tstran0;                               // (2, ngaus) offset of the assumed transverse shear strains
  rmat tstraneff;                             // (2, ngaus)
  double press0 = 0.0;                        // offset of the mean pressure
  double presseff = 0.0;
  bool gauss = false;                         // initial Gauss-point geometry computed
  bool active = true;                         // takes part in the analysis
  bool split = false;                         // split by the refinement
  bool isabletobesplit = true;
  std::int8_t reflevel = 0;                   // refinement level (0: input mesh)
  int parent = 0;                             // element this one was split from (0: input mesh)
  fmat<int, 2, 6> neighbors{};                // face f: (1, f) neighbour's position, (2, f) its face; 0 none
  fvec<int, 4> children{};                    // the four elements of an in-plane split
  double reflength = 0.0;                     // reference in-plane length for the refinement
  std::unique_ptr<ele18> next;

  ele18() = default;
  ele18(const ele18&) = delete;
  ele18& operator=(const ele18&) = delete;
  ~ele18() { drop_chain(next); }
};

struct ele18p {
  ele18* p = nullptr;
};

// One SOLAG set.
struct ele18_set {
  std::string sname = "ele18_set";  // set name (significant characters, at most 30)
  int nelem = 0;                    // elements in the list
  int nreqs = 0;                    // Gauss points requested for history output
  int narch = 0;                    // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                    // Gauss points per element, 4 or 8
  bool gauss = false;               // initial Gauss-point geometry of the set computed
  bool small = false;               // Green strains instead of logarithmic strains where possible
  int plstr = 0;                    // 1 when initial stresses were given by an initial-conditions block
  fvec<double, 3> angdf{};          // default Euler angles, degrees
  rmat gpc;                         // (3, ngaus) natural coordinates of the Gauss points
  bool shell = false;               // solid-shell form
  bool stabl = false;               // hourglass stabilisation
  bool alshf = false;               // alternative assumed-shear formulation
  bool check = false;               // connectivity-orientation check requested
  int locax = 0;                    // axis of the element local system (1 x, 2 y, 3 z; 0 none)
  double btscal = 0.0;              // factor on the critical time increment
  double fstab = 0.0;               // hourglass stabilisation factor
  double initialminthickness = std::numeric_limits<double>::max();
  bool iscomputedinitialminthickness = false;
  std::unique_ptr<cont_srf> surfhead;  // the set's boundary surfaces "_A", "_B", "_C" (surf18)
  cont_srf* surftail = nullptr;
  std::unique_ptr<ele18> head;      // element list
  ele18* tail = nullptr;
  ivec ngrqs;                       // (nreqs) requested Gauss points
  std::unique_ptr<ele18_set> next;
  farray<ele18p, 1> pelems;         // (nelem) the elements by list position
  nodal_slots<3> slots;             // the internal forces' nodal sums (work of resv18)
  std::string meshdensity = "MEDIUM";  // "SFINE", "FINE", "MEDIUM" or "COARSE" (6 characters)
  bool meshconform = true;          // no hanging nodes
  bool refine = false;              // marked by the last refinement check
  bool iscomputedinitialcomputation = false;
  bool iscomputedreflength = false;
  bool iscomputedreflevel = false;
  bool iscomputedneighbor = false;
  int maxrefinementlevel = 4;
  double maxelementlength = 0.0;
  double minelementlengthallowed = std::numeric_limits<double>::max();
  double minlenghtthicknessratioallowed = std::numeric_limits<double>::max();
  double initialmaxlengththicknessratio = 0.0;
  // Inverse connectivity, one column per node row r (internal node
  // ic_minlabel + r): (1, r) 1 when the node is in an active element, (2, r)
  // the count k of its active elements, (3 .. k+2, r) their positions;
  // ic_positionnodeinelement(j, r) the node's local number in the j-th.
  imat ic_inverseconnectivity;      // (maxelem + 2, ic_nrow)
  imat ic_positionnodeinelement;    // (maxelem, ic_nrow)
  int ic_minlabel = std::numeric_limits<int>::max();  // smallest node number of the active elements - 1
  int ic_nrow = 0;                  // largest - smallest node number + 1

  ele18_set() = default;
  ele18_set(const ele18_set&) = delete;
  ele18_set& operator=(const ele18_set&) = delete;
  ~ele18_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele18_set> head;  // first SOLAG set
inline ele18_set* tail = nullptr;        // last SOLAG set

void reset();  // no SOLAG set (tests)

// ---- set list ----
// A search or deletion leaves the predecessor in anter (null for the first)
// and the target in posic; a search that finds nothing leaves both null.
void ini_ele18(std::unique_ptr<ele18_set>& head, ele18_set*& tail);
void add_ele18(std::unique_ptr<ele18_set> new_, std::unique_ptr<ele18_set>& head, ele18_set*& tail);
// The set whose name equals name, both without trailing blanks.
void srch_ele18(const std::unique_ptr<ele18_set>& head, ele18_set*& anter, ele18_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic (predecessor anter) and releases it with its elements and
// arrays; tail (the module's by default) moves back when posic was last.
// posic and anter are null afterwards.
void del_ele18(std::unique_ptr<ele18_set>& head, ele18_set*& anter, ele18_set*& posic, ele18_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele18e(std::unique_ptr<ele18>& head, ele18*& tail);
void new_ele18e(std::unique_ptr<ele18>& elm);  // one element with the defaults
void add_ele18e(std::unique_ptr<ele18> new_, std::unique_ptr<ele18>& head, ele18*& tail);
void srch_ele18e(const std::unique_ptr<ele18>& head, ele18*& anter, ele18*& posic, int kelem, bool& found);
// Unlinks and releases posic; posic then names the element that followed it.
void del_ele18e(std::unique_ptr<ele18>& head, ele18*& tail, ele18* anter, ele18*& posic);
// Unlinks posic without releasing it: the element is handed back, posic is
// null and tail moves back when posic was last.
std::unique_ptr<ele18> cut_ele18e(std::unique_ptr<ele18>& head, ele18*& tail, ele18* anter, ele18*& posic);

// ---- set operations ----
// indic non-zero: the set's name, counts and ngaus into the caller's
// variables; indic zero: the caller's values into the set (name cut to 30).
void comm18(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele18_set& elset, int& ngaus);
// NEW, NSTRA1, NSTRA2: the translations of every node of the active elements
// whose ifpre(1, n) is 1 become free (0); a non-zero skipkey is added to
// skipnodes(n) once for every active element that holds n.
void acvd18(imat& ifpre, const ele18* heade, int skipkey, ivec& skipnodes);
// UPDLON: connectivities translated after the nodes were renumbered
// (npo_db::oldlb); an element that lost a node is deactivated.
void updl18(ele18_set& elset);
// NODSET: meshmo_db::nodset the labels of the nodes of the active elements,
// ascending by internal number, meshmo_db::numpo their count.
void nods18(const ele18_set& elset);
// SECDAT: the distinct section positions of the set from secs(1) on; the
// caller's entries after the last one stay, and secs grows when too short.
void secd18(const ele18* heade, int nelem, ivec& secs);
// The first SOLAG set whose elements (active or not) hold internal node
// inode: found true and its name; found false and an empty name otherwise.
void srch_nod_in_ele18(int inode, std::string& name, bool& found);
// The distinct internal node numbers of the active elements, in order of
// first appearance.
void getnod18(const ele18_set& elset, ivec& nodes);

// ---- set topology: positions, node-to-element table, face neighbours ----
// pelems(1 .. nelem) the elements in list order (none for nelem < 1).
void updatepelems18(ele18_set& eset);
// pelems(1 .. length): the list's elements first, then empty places.
void resizepelems18(ele18_set& eset, int length);
// The node-to-element table of the active elements (taken by position from
// pelems), with ic_minlabel and ic_nrow.
void computeinverseconnectivity18(ele18_set& eset);
// The face neighbours of the active elements, once per set (the flag
// iscomputedneighbor); needs a current node-to-element table. Faces across
// hanging nodes (nar_db::nardat) are linked from the finer side (positive
// position) and the coarse side (minus the position of the last finer
// element linked); a set with a hanging node loses meshconform.
void neigele18(ele18_set& eset);
// Turns the in-plane numbering of the elements along every through-
// thickness stack so that each element is entered at the first corner of
// its neighbour's exit face, then rebuilds the node-to-element table.
void align18(ele18_set& eset);
// list(1 .. t, k): the entries (node number - ic_minlabel) of the t nodes
// that share an active element with the node of entry k; list(capacity + 1,
// k) = t.
void neignod18(const ele18_set& eset, imat& list, int& capacity);

// ---- boundary surfaces and connectivity ----
// SURFAC, BOUNDA: the free faces of the active elements into the scratch
// surface surf_db::surfa (segments with their face, nelem, the set's
// thickness and length limits, sidenodes), and the set's own surfaces
// name_A (top faces), name_B (bottom faces) and name_C (lateral faces)
// refilled. Needs a current node-to-element table.
void surf18(ele18_set& eset);
// SLNODS: column l of lnods (nnode, nelem), made when its shape differs,
// the nodes of the l-th element from heade (inactive ones not written);
// reorder first turns each active element so that its thickness lies along
// its shortest edge direction, in the element itself.
void slno18(int nelem, int nnode, ele18* heade, imat& lnods, bool reorder);

// ---- set input ----
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd18(int& nelem, std::unique_ptr<ele18>& heade, ele18*& taile, int iwrit, int ngaus, bool shell, bool stabl);
// Keeps or drops the solid-shell form of a set by the aspect ratios of its
// elements.
void autodisableshelloption18(ele18_set& elset);
// Renumbers the nodes of one element (lnods and the columns of x alike) so
// that its thickness lies along the axis locax, when they are ordered
// around another axis; el is the label for the run-log messages.
void check_orientation18(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, int locax, int el);

// The SOLAG description of the hexahedron set input (hexahedron_input.h).
struct input_family {
  using set = ele18_set;
  using elem = ele18;
  static constexpr std::string_view input_name = "INPD18";
  static constexpr std::string_view cards_name = "ELMD18";
  static constexpr std::string_view type_name = "SOLAG";
  static constexpr bool check_needs_shell = false;
  static void options_card_read() {}
  // ALSHF and OFFAUT.
  static void shell_options(ele18_set& set, bool& offaut);
  static void after_small(ele18_set&) {}
  // MESHSIZE and MESHDENSITY.
  static void after_options(ele18_set& set);
  static void check_section(const mat_dba::section& sec);
  static std::unique_ptr<ele18> new_element(int ngaus, bool shell);
};

}  // namespace vosk::ele18_db

namespace vosk {

// Set input of the SOLAG type: "INPUT", "RESTAR" or "IMPORT".
void inpd18(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
