// BEAM2 element sets: two-node rotation-free beams of plane models, whose
// bending comes from the neighbouring elements of their line. This module
// holds the list of BEAM2 sets and their elements, and the two services that
// attach a node to a BEAM2 element: by element label (point_ele11e) and by
// the position of the node (search_ele11).
//
// Element nodes lnods(1..6): (1) the neighbour node beyond node 2 (0 at a
// free end, minus the index of the branching node there), (2), (3) the
// element's two nodes (internal numbers), (4) the neighbour node beyond
// node 3; (5), (6) the state of the side at node 2 and at node 3: the
// position of the neighbouring element in the set's list, -2 at a branching
// node, -1 at a clamped end, 0 at a free end. Element positions and
// branching-node indices count from 1 in list order and stay while the set
// exists.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele11_db {

struct ele11 {
  int numel = 0;                           // element label
  int matno = 0;                           // position of the section in mat_dba::psecs
  std::array<int, 6> lnods{};              // line nodes 1..4, side states 5..6
  std::array<double, 3> l0{};              // initial lengths: neighbour at node 2, element, neighbour at node 3
  std::array<std::array<double, 4>, 2> cab{};  // per side (node 2, node 3): reference angle, derivative
                                           // factor, current angle term, stiffness weight
  std::array<double, 3> lambd{1.0, 1.0, 1.0};  // axial stretch, thickness ratio, width or hoop ratio
  rmat ro;     // (2, ngaus) axisymmetric sets: initial radius and axial tangent component
  rvec cur;    // (2) bending measures for output, present only when a restart read them
  rarr3 gausv; // (nstre/2 + 1, layers, ngaus) plastic materials: plastic strains, equivalent strain
  std::unique_ptr<ele11> next;

  ele11() = default;
  ele11(const ele11&) = delete;
  ele11& operator=(const ele11&) = delete;
  ~ele11();  // releases the rest of the chain without deep recursion
};

// A branching node: three or more elements of a set meet there and share
// one rotation.
struct nodei {
  int nn = 0;    // elements meeting at the node
  ivec lnods;    // (0..nn): (0) the node, (i) the far node of the i-th element, in list order
  double ba = 0.0;  // current rotation of the node
  rvec alph0;    // (nn) initial direction angle of each branch
  rvec fc;       // (nn) weight of each branch in the node rotation
  rmat bb;       // (2, 0..nn) derivatives of ba by the coordinates of lnods(0..nn)
  std::unique_ptr<nodei> next;

  nodei() = default;
  nodei(const nodei&) = delete;
  nodei& operator=(const nodei&) = delete;
  ~nodei();
};

// A requested point of the history output: its element, the element's
// position in the list (its column of stint) and the point.
struct req11 {
  const ele11* e = nullptr;
  int pos = 0;
  int g = 0;
};

struct ele11_set {
  std::string sname;  // set name (significant characters)
  int ngaus = 0;      // integration points along an element: 1 or 2
  int nstre = 0;      // resultants a point: 2 plane stress, 4 plane strain and axisymmetry
  int nelem = 0;      // elements in the list
  int nreqs = 0;      // points whose history is written
  int nbn = 0;        // branching nodes
  int narch = 0;      // history unit, 0 until the mesh is written
  std::array<std::array<double, 2>, 2> shap{};  // shap[g-1][i-1]: function of end i at point g
  double stabs = 0.0;  // stabilisation of the one-point rule
  bool lside = false;  // neighbours and branching nodes built
  bool strai = false;  // ZEROCU: the stress-free shape is straight
  bool gauss = false;  // initial geometry computed
  int plstr = 0;       // set to 0 at input; read by nothing
  std::unique_ptr<ele11> head;
  ele11* tail = nullptr;
  std::unique_ptr<nodei> nhead;  // branching nodes
  nodei* ntail = nullptr;
  std::vector<nodei*> nptr;       // the branching nodes by index (entry 0 unused), built with the list
  ivec ngrqs;  // (nreqs) requested points
  rmat stint;  // ((nstre + 1) * ngaus, nelem) resultants and one further value a point
  std::vector<req11> reqs;  // the requested points found (empty until the first output, after a renumbering)
  // The force loop's (not dumped): the elements in list order, their slots
  // of forces and of bottom and top surface offsets, the moments of the
  // last evaluation (the one-point rule) and the branching sides' turns.
  std::vector<ele11*> pelems;
  nodal_slots<2> slots, bslots, tslots;
  std::vector<double> mold, m1;
  std::unique_ptr<ele11_set> next;

  ele11_set() = default;
  ele11_set(const ele11_set&) = delete;
  ele11_set& operator=(const ele11_set&) = delete;
  ~ele11_set();
};

inline std::unique_ptr<ele11_set> head;  // first BEAM2 set
inline ele11_set* tail = nullptr;        // last BEAM2 set

// For an end slot j (2 or 3) of lnods: nxn[j] the slot of the neighbour
// node on that side, nyn[j] the slot of the other end node (index 0 and 1
// unused).
inline constexpr std::array<int, 4> nxn{0, 0, 1, 4};
inline constexpr std::array<int, 4> nyn{0, 0, 3, 2};

// ---- list operations ----
// Empties a list of sets (the sets are freed).
void ini_ele11(std::unique_ptr<ele11_set>& h, ele11_set*& t);
// Appends a set to the module's list of sets; its next is cleared.
void add_ele11(std::unique_ptr<ele11_set> set);
void add_ele11(std::unique_ptr<ele11_set> set, std::unique_ptr<ele11_set>& h, ele11_set*& t);
// The set named name (both without trailing blanks): posic the set, anter
// the one before it (null for the first); both null and false when none.
bool srch_ele11(const std::unique_ptr<ele11_set>& h, ele11_set*& anter, ele11_set*& posic, std::string_view name);
// Unlinks the set posic (predecessor anter) from the module's list, the
// module tail moving back to anter when posic was the last, and frees it
// with its elements and branching nodes; anter and posic are null after.
void del_ele11(std::unique_ptr<ele11_set>& h, ele11_set*& anter, ele11_set*& posic);
// Empties an element list (the elements are freed).
void ini_ele11e(std::unique_ptr<ele11>& h, ele11*& t);
// A new element: every number 0, the ratios lambd 1, no arrays.
std::unique_ptr<ele11> new_ele11e();
// Appends an element to a set and counts it; its next is cleared.
void add_ele11e(std::unique_ptr<ele11> elm, ele11_set& set);
// Appends an element to a list (not counted).
void add_ele11e(std::unique_ptr<ele11> elm, std::unique_ptr<ele11>& h, ele11*& t);
// The element labelled kelem with its predecessor, as srch_ele11 finds a set.
bool srch_ele11e(const std::unique_ptr<ele11>& h, ele11*& anter, ele11*& posic, int kelem);
// Unlinks and frees the element posic (the tail moves back to anter when
// it was the last); posic then names the element that followed it when
// anter is not null, else null.
void del_ele11e(std::unique_ptr<ele11>& h, ele11*& t, ele11* anter, ele11*& posic);
// Unlinks the element posic and hands it to the caller; posic is null after
// (the tail is the caller's to mend when posic was the last).
std::unique_ptr<ele11> cut_ele11e(std::unique_ptr<ele11>& h, ele11* anter, ele11*& posic);

// indic not 0: name, nelem, nstre, nbn, ngaus, nreqs and narch out of the
// set; indic 0: into it (the name cut to 30 characters).
void comm11(int indic, int& nelem, int& nstre, int& nbn, int& ngaus, int& nreqs, int& narch, std::string& elsnam,
            ele11_set& elset);

// atan2(a, b) - p, brought back by 2 pi when it lies beyond 3.14 (above,
// then below -3.14). The bound is 3.14, not pi: an angle between 3.14 and
// pi is taken as its negative counterpart.
double atan3(double a, double b, double p);

// Element by label. Finds the set named sname (sfound) and in it the first
// element labelled kelem (efound). When both are found: simple, lnods(1..2)
// = the element's two nodes; otherwise lnods(1) = -1 (line nodes still to
// be fetched), lnods(2) = the set's position among the BEAM2 sets, lnods(3)
// = the element's position in its set. lnods is left as it was otherwise.
void point_ele11e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound);

// Line nodes of an element found before: takes set lnods(2) and element
// lnods(3) and writes the element's four line nodes (previous node, its two
// nodes, next node) into lnods(1..4), so lnods must hold four entries. A
// position that names no set or element leaves lnods as it is and returns
// false.
bool point_ele11e(ivec& lnods);

// Element by position. Finds in set sname (sfound) the element that node sl
// (coordinates x, 2 by npoin) belongs to: elements are scanned in set order
// (only those with node kelem when kelem > 0); an element whose mid-point
// lies nearer the node than the length of the last element accepted (any
// distance at first) is accepted when the node's projection on its axis
// lies within 5 % beyond its ends. On success (efound) kelem is the label
// of the last element accepted and lnods is written as point_ele11e writes
// it.
void search_ele11(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple);

// Element cards up to ENDELE appended to heade/taile: label, section
// number, the two node labels; nelem counts them, iwrit 1 echoes them on
// the listing. A model that is not plane, a section that is not a BEAM2
// section (type 43) or whose material has no one-dimensional law (types 1,
// 5 and 6) and a node label that names no node stop the run.
void elmd11(int& nelem, int nstre, int ntype, int ngaus, std::unique_ptr<ele11>& heade, ele11*& taile, int iwrit);

// ---- neighbours, geometry, strains, masses and time step ----
// Values at the two integration points, or of the two ends: a[g-1][i-1]
// is entry i at point g (as shap).
using pair2 = std::array<std::array<double, 2>, 2>;
// Coordinates of the four line slots of an element: x[k-1][i-1] is
// component i of slot k.
using slots4 = std::array<std::array<double, 2>, 4>;
// Membrane derivative matrix of one point: b[s-1][j-1][i-1] is component i
// at end node j (slots 2 and 3) of strain s (1 axial, 2 hoop).
using bmem_t = std::array<std::array<std::array<double, 2>, 2>, 2>;
// Bending derivative matrix: b[r-1][k-1][i-1] is component i at slot k of
// bending row r (1 along the element, 2 hoop).
using bfle_t = std::array<std::array<std::array<double, 2>, 4>, 2>;

// NEW, NSTRA1, NSTRA2. While lside is false the neighbours and branching
// nodes are built (toar11) and lside becomes true; then the two
// translations of every element node whose first code is still 1 become
// active. A model with fewer than two degrees of freedom a node stops.
void acvd11(imat& ifpre, std::unique_ptr<ele11>& heade, bool& lside, int nelem, int& nbn,
            std::unique_ptr<nodei>& nhead, nodei*& ntail, std::vector<nodei*>& nptr);
// The neighbour search: every node met by three or more elements becomes a
// branching node (in increasing node order), each element side there names
// it (-index in slot 1 or 4, -2 in slot 5 or 6) and gives it its far node
// and its bending stiffness; a node met by two elements pairs them (each
// names the other's far node and position, and keeps the other's bending
// stiffness in cab(4) until the geometry turns it into a weight). The old
// branching nodes are dropped first.
void toar11(std::unique_ptr<ele11>& heade, bool& lside, int& nbn, std::unique_ptr<nodei>& nhead, nodei*& ntail,
            std::vector<nodei*>& nptr, int nelem);

// GAUSSC, once (gauss): branch angles and weights of the branching nodes;
// per element the kind of each side, the initial lengths, reference
// angles, stiffness weights, initial radii (axisymmetry) and the measures
// of the initial shape. An element of no length, or in axisymmetry with an
// integration point on or beyond the axis, is reported on the listing and
// raises istop to 1; a clamped end whose boundary code names no row of the
// dependent-node table stops the run.
void gaus11(int nstre, int nbn, int ntype, int ngaus, const ivec& iffix, const rmat& coord, int& istop,
            const pair2& shap, std::unique_ptr<ele11>& heade, bool& gauss, std::unique_ptr<nodei>& nhead,
            const std::vector<nodei*>& nptr, bool strai);

// Measures of one element in the configuration x: the axial stretch, the
// angle terms of the sides (cab(2:3, side)), the squared stretches pff and
// the bending measures curv at the points (curv[1][0] holds the difference
// of the end measures with one point), the unit tangent t and normal n,
// and the width (hoop) and thickness ratios. ni and nd are the branching
// nodes of sides 1 and 2 (null when none), fix the clamped ends, r0 the
// initial radius and axial tangent at the points (axisymmetry).
void stra11(int ntype, int ngaus, const slots4& x, const nodei* ni, const nodei* nd, const std::array<bool, 2>& fix,
            const std::array<int, 4>& ln, const std::array<double, 3>& l0, std::array<std::array<double, 4>, 2>& cab,
            const pair2& r0, std::array<double, 3>& lambd, pair2& pff, pair2& curv, double* t, double* n,
            const pair2& sh);
// Membrane derivative matrix of one point (sh the end shape values of the
// point, r0 its initial radius); plane stress leaves the hoop strain alone.
void bmem11(int ntype, double l0, double r0, const std::array<double, 3>& lb, const double* t, bmem_t& b,
            const std::array<double, 2>& sh);
// The end derivatives of the side bending measures of one element, formed
// by bfle11 at its first point and kept for the others.
using bfle_ends = std::array<std::array<std::array<double, 2>, 4>, 2>;
// Bending derivative matrix of point g (the side derivatives are built at
// g = 1 into bn and reused for later points); g = 0 gives the derivative of
// the difference of the end measures (side 2 less side 1). fixit: per side
// 0 neighbour, 1 free, 2 clamped, 3 branching. r0 the initial radius and
// axial tangent of the point.
void bfle11(int ntype, const std::array<int, 2>& fixit, const std::array<double, 3>& l0,
            const std::array<double, 2>& r0, const std::array<double, 3>& lb, const double* t, const double* n,
            const slots4& x, const std::array<std::array<double, 4>, 2>& cab, const std::array<double, 2>& sh,
            bfle_t& b, int g, bfle_ends& bn);

// LUMASS: each element's mass in halves on its two nodes (both
// translations), the set's mass added to sumat.
void luma11(int nelem, rmat& ymass, double& sumat, const std::unique_ptr<ele11>& heade, int ntype,
            const rmat& coord);
// INCDLT: deltc lowered to the smallest L sqrt(rho mscal / E) of the set's
// elements in the configuration coord.
void delt11(int nelem, double& deltc, const std::unique_ptr<ele11>& heade, const rmat& coord);

// ---- stresses and internal forces ----
// RESVPL: the internal forces of a set added into resid and its resultants
// kept in stint (per point: the forces, the moments, a shear estimate).
// In parallel over the elements, the same bits on any thread count. ierr
// is raised to 1 by a thickness ratio beyond the section's limits (the
// question is answered no) and by a return mapping that does not converge;
// a rubber return that fails stops the run after the loop.
void resv11(ele11_set& set, int ntype, const ivec& iffix, const rmat& coora, rmat& resid, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact);

// Plane elastic-plastic update of one layer in plane strain and
// axisymmetry: the two stresses sigma from the total logarithmic strains
// stran with the plane elastic matrix cm (c1 c2; c2 c3), the Hill 1948
// yield function of chi(1:3) = (F, G, H) and flow potential of chi(7:9),
// hardening by the law prop(5) with constants prop(1:4) or, for law 5, by
// the curve (np points). varin holds the two plastic strains and the
// equivalent plastic strain. newmt (reset here) rebuilds the yield and
// potential matrices, which are kept between calls; elast ignores the
// plastic strains; a return that does not converge in 15 passes writes its
// line on the screen, sets ierr to 1 and leaves the trial stresses.
void streb2(const double* stran, double* sigma, const double* cm, const double* prop, const double* chi,
            double* varin, int& ierr, bool& newmt, bool plast, bool elast, int np, const rmat* curve);
// The return of streb2: the trial stresses st11, st22 brought to the yield
// surface from the equivalent plastic strain efpst (returned as its
// increment); dstpl the plastic strain increments. law 5 uses the linear
// law of k0 and kp.
void corrb2(double& st11, double& st22, double& efpst, const double* c, const double* prop, const double* b,
            const double* d, int& ierr, double* dstpl, double k0, double kp);

// ---- results, renumbering, surfaces ----
// WRTPOS: the set's mesh records on unit 17 (type, count and name; nodes a
// element, values a point, points, problem type; per element its section
// number and its two node labels) and, when points are requested, its
// history unit (narch, from openfi) with the requests and the value names.
// A request whose element label the set does not hold stops the run.
void mase11(int nstre, int nreqs, int nelem, int& narch, int ntype, int ngaus, const ivec& ngrqs,
            std::string_view sname, const std::unique_ptr<ele11>& heade);
// OUTDYN: b1 the time and the values of the requested points on the
// history unit (the block of the point as it is), b2 one result record an
// element and point on unit 16 (with two points the block interpolated to
// the point by sh) and, with iwrit 1, the listing table (uncombined). The
// value vector of a point: its nstre + 1 values of stint, the equivalent
// plastic strains of the first and the last layer, the thickness ratio.
// reqs caches the elements of the requests; found again when empty, a
// request of a label the set does not hold stops the run.
void outd11(bool b1, bool b2, int nelem, int nstre, int nreqs, int narch, int ntype, int ngaus, int iwrit,
            const ivec& ngrqs, double ttime, const std::unique_ptr<ele11>& heade, const rmat& stint, const pair2& sh,
            std::string_view sname, std::vector<req11>& reqs);
// The element (and its position) and the point of every request, from the
// head of the list; a label the set does not hold stops the run, naming
// the set and the label (who names the caller).
void find_requests11(std::string_view who, std::string_view sname, int nreqs, int ngaus, const ivec& ngrqs,
                     const std::unique_ptr<ele11>& heade, std::vector<req11>& reqs);
// UPDLON: the element nodes take the internal numbers of their labels; an
// element with a node that is gone is removed. After a removal stint
// follows the elements (column = new position), the side data and the
// branching nodes go and lside and gauss are cleared, so that the next
// neighbour and geometry passes build them for the shorter list; the
// element positions that tied nodes still waiting for their line hold are
// moved with their elements (0 for a removed one). Without a removal the
// neighbour nodes and the branching-node entries are translated too.
void updl11(ele11_set& elset, const ivec& oldlb);
// SURFAC: one line segment an element (its two nodes) into surf_db::surfa.
void surf11(const std::unique_ptr<ele11>& heade, int nelem);

// ---- restart ----
// DUMPIN: the set's records on unit 50 (layout in restart11.cpp).
void dump11(const ele11_set& elset);
// The elements, requests and branching nodes of a set read back from unit
// 51 (nelem, nreqs, nstre, ngaus, nbn from its header; ntype the problem
// type); stint is allocated here, one column an element. Every count,
// node, position and link is checked as it is read.
void rest11(int nelem, int nreqs, int nstre, int ntype, int ngaus, int nbn, std::unique_ptr<ele11>& heade,
            ele11*& taile, ivec& ngrqs, std::unique_ptr<nodei>& nhead, nodei*& ntail, std::vector<nodei*>& nptr,
            rmat& stint, std::string_view sname);
// RESTAR of inpd11: a set named elsnam from its header records and rest11,
// appended to the list of sets.
void rest11_set(std::string_view elsnam);

void reset();  // no BEAM2 set (tests)

}  // namespace vosk::ele11_db

namespace vosk {

// Set input of element type 11: "INPUT" reads a new set from the data file
// (its options card, its element cards, its history requests) or adds
// elements to the set of that name; any other word stops the run. nelms
// counts the BEAM2 sets.
void inpd11(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
