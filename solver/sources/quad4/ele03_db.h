// The QUAD4 element family (element type 3): four-node quadrilaterals of the
// plane models, in plane stress, plane strain or axisymmetry as
// ctrl_db::ntype (1, 2, 3) says for the whole model (in axisymmetry the first
// coordinate is the radius). A set keeps all element data in arrays of the
// set record; there is no record per element. Element e is column e of
// lnods and entry e of matno; its Gauss point g = (i - 1) ngaus + j (i the
// index of the first natural coordinate, running slowest) is column
// (e - 1) ngaus^2 + g of strsg, which is also the set-wide point number by
// which a set requests its stress histories.
//
// Section code. matno(e) holds the position of the element's section in
// mat_dba::psecs, plus 1000 when the element card switched the element's
// mean-dilatation pressure off: the position is matno(e) mod 1000, so the
// input refuses sections at positions of 1000 or more. Mean dilatation
// applies in plane strain and axisymmetry to the elements without the mark.
//
// The 20 rows of a strsg column (the initial value in brackets):
//   1-4    stress xx, yy, xy, zz (axisymmetry: rr, zz, rz, hoop)         [0]
//   5-8    inverse elastic left Cauchy-Green tensor 11, 22, 12, 33     [1 1 0 1]
//          (plane stress: row 8 holds the point's weighted reference area
//          det J w_i w_j, written by GAUSSC)
//   9-11   equivalent plastic strain, equivalent stress, yield stress  [0 1 0]
//   12-15  one-point sets: 12 and 13 the accumulated hourglass
//          displacements; material type 12: the viscous-branch Kirchhoff
//          stress xx, yy, xy, zz                                          [0]
//   16-19  type 12, submodel 2: b^-1 of the viscous branch             [1 1 0 1]
//   20     type 12, submodel 2: the determinant of rows 16-19 to the -1/2 [1]
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"
#include "mainp/kept_state.h"

namespace vosk::mat_dba {
struct section;
struct mater;
}

namespace vosk::ele03_db {

inline constexpr int nstrsg = 20;  // values of a Gauss point
inline constexpr double twopi = 6.283185307179586;

struct ele03_set {
  std::string sname;                // set name (significant characters, at most 30)
  int nelem = 0;                    // elements
  int nreqs = 0;                    // requested Gauss points of the stress history (0: none)
  int ngaus = 0;                    // Gauss points per direction: 1 or 2 (ngaus^2 an element)
  int narch = 0;                    // history unit; 0 until the post-processing header is written
  double posgp[2] = {0.0, 0.0};     // Gauss-Legendre abscissae (first ngaus used)
  double weigp[2] = {0.0, 0.0};     // their weights
  double stabs = 0.0;               // hourglass coefficient of one-point sets (0 for 2 x 2 sets)
  imat lnods;                       // (4, nelem) internal node numbers, counter-clockwise (labels while origl)
  ivec matno;                       // (nelem) section codes
  ivec ngrqs;                       // (nreqs) requested points, set-wide point numbers
  rmat shape;                       // (4, ngaus^2) shape functions at the points
  rarr3 deriv;                      // (4, 2, ngaus^2) natural derivatives at the points
  rmat strsg;                       // (20, ngaus^2 nelem) state of every point
  rmat hgacc;                       // (2, nelem) one-point sets: the hourglass displacements of the elements
                                    // whose material keeps its own values in rows 12 and 13 (hg_apart3)
  bool origl = false;               // lnods holds node labels (after a reallocation, until UPDLON)
  nodal_slots<2> slots;             // the elements' nodal forces of the last force loop (not dumped)
  kept_state kept;                  // strsg and hgacc across the iterations of a pseudo-static step (not dumped)
  std::unique_ptr<ele03_set> next;

  ele03_set() = default;
  ele03_set(const ele03_set&) = delete;
  ele03_set& operator=(const ele03_set&) = delete;
  ~ele03_set();  // releases the successors one by one (no deep recursion)
};

// The module's list of sets, in creation order.
inline std::unique_ptr<ele03_set> head;
inline ele03_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele03(std::unique_ptr<ele03_set>& head, ele03_set*& tail);
// Appends new_ (its next cleared) at the end.
void add_ele03(std::unique_ptr<ele03_set> new_, std::unique_ptr<ele03_set>& head, ele03_set*& tail);
// The first set named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false and both null.
void srch_ele03(const std::unique_ptr<ele03_set>& head, ele03_set*& anter, ele03_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic, whose predecessor is anter, releases it with its arrays and
// makes both pointers null; head and tail follow.
void del_ele03(std::unique_ptr<ele03_set>& head, ele03_set*& tail, ele03_set*& anter, ele03_set*& posic);
// Releases a set that is in no list; the pointer becomes null.
void dalloc03(std::unique_ptr<ele03_set>& elset);
// indic 0: the name (blank padded or cut to 30 characters, kept without
// trailing blanks) and the counts into elset; otherwise out of it.
void commv3(int indic, int& nelem, int& nreqs, int& ngaus, int& narch, std::string& elsnam, ele03_set& elset);

// The section at position pos of mat_dba::psecs (a section code mod 1000),
// with its base material; a position that holds none stops the run naming
// the routine who.
const mat_dba::section& section_at3(int pos, std::string_view who);
// elcod(2, 4): the coordinates x(1:2, node) of the nodes of element e.
inline void gather3(const imat& lnods, const rmat& x, int e, double* elcod) {
  for (int n = 1; n <= 4; ++n) {
    const int node = lnods(n, e);
    elcod[2 * n - 2] = x(1, node);
    elcod[2 * n - 1] = x(2, node);
  }
}

// ---- arrays, input and initial state ----
// The arrays of a set of nelem elements of ngaus^2 points: lnods, matno,
// shape and deriv zeroed, ngrqs (nreqs entries) left for the reader, every
// column of strsg the state of a new point. A count of 0 or less gives an
// empty extent.
void point3(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape, rarr3& deriv,
            rmat& strsg);
// The state of a new point in columns 1 to ntotg of strsg.
void instr3(rmat& strsg, int ntotg);
// The Gauss rule of ngaus points a direction and the shape functions with
// their natural derivatives at its ngaus^2 points (g = (i - 1) ngaus + j at
// s = posgp(i), t = posgp(j)).
void rule3(int ngaus, double* posgp, double* weigp, rmat& shape, rarr3& deriv);
// The element cards of a set of nelem elements, read after its option card:
// nelem lines (element number, section number, the four node labels
// counter-clockwise and optionally 1 for the standard formulation), the
// END_ELEMENTS card and, with nreqs requests, the GAUSSP card and its line
// of set-wide point numbers (ngaus^2 points an element); the card after
// them is handed back to the next reader.
void elmda3(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, int iwrit);
// The position of section secno for a QUAD4 element: a SOLID section on a
// material of type 3 or 12 (3 only in plane stress) at a position below
// 1000, with a positive thickness in plane stress; any other stops the run.
int elmda3_section(int secno);
// INIGAU: the block of initial Gauss-point values that follows on the data
// file (ZEROAL, INTERN ... ENDINT, STRESS ... ENDSTR) into gausv, the set's
// strsg; any other card is handed back. coora gives the geometry of the
// conversion of initial stresses.
void iniga3(int nelem, int ngaus, int iwrit, int ntype, const imat& lnods, const ivec& matno, const rmat& coora,
            const double* weigp, const rmat& shape, const rarr3& deriv, rmat& gausv);
// The stresses in rows 1 to 4 of every point turned into the b^-1 (rows 5
// to 8) that gives them back at the first update without motion:
// m = 1 - p / (1.5 K) (p the point's mean stress, or the volume-weighted
// mean of the element's points with mean dilatation), row 5 = m - s_xx / G,
// row 6 = m - s_yy / G, row 7 = -s_xy / G, row 8 = m - s_zz / G with the
// deviatoric stresses s. Rows 1 to 4 keep the stresses.
void ststr3(const rmat& coora, rmat& strsg, const double* weigp, const rmat& shape, const rarr3& deriv,
            const imat& lnods, const ivec& matno, int ngaus, int nnode, int ntype, int nelem);

// ---- Gauss-point geometry, mass, time step, activation ----
// GAUSSC: with flag the rule (rule3); then every element is checked in the
// reference coordinates coord: in axisymmetry a node of negative radius
// stops the run, a non-positive Jacobian is reported by jacob3 and raises
// istop (the check goes on). In plane stress row 8 of each point of gausv
// becomes det J w_i w_j.
void gauss3(int nelem, int ngaus, const imat& lnods, const rmat& coord, double* posgp, double* weigp, rmat& shape,
            rarr3& deriv, bool flag, int ntype, rmat& gausv, int& istop);
// LUMASS: rho V of each element (V with the thickness in plane stress and
// 2 pi r in axisymmetry) shared over its nodes in proportion to the
// integrals of N_n^2 (HRZ lumping) and added to rows 1 and 2 of emass;
// elements of section code 0 (mod 1000) are passed over. sumat gains the
// set's total, which the listing gets with iwrit 1.
void lumas3(int npoin, int ndofn, int nelem, int ntype, int ngaus, const imat& lnods, const ivec& matno,
            const rmat& coord, rmat& emass, const double* posgp, const double* weigp, const rmat& shape,
            const rarr3& deriv, int iwrit, double& sumat);
// INCDLT: deltc lowered to each element's step in the current coordinates
// coord: L sqrt(rho mscal / E), L the shortest side of positive length
// (sides 1-2 and 3-4 counted 1 / sqrt(alp) times longer under selective
// mass scaling, sms), or the stable limit of the element's own lumped
// system where that is smaller. Elements of section code 0 (mod 1000) are
// passed over; thl takes no part.
void codelt3(int nelem, double& deltc, const imat& lnods, const ivec& matno, const rmat& coord, bool sms, double alp,
             double thl);
// The squared sides l2(4) (1-2, 2-3, 3-4, 4-1) of the plane quadrilateral
// elcod(2, 4); with selective mass scaling (sms) sides 1-2 and 3-4 over alp.
inline void side_lengths2(const double* elcod, bool sms, double alp, double (&l2)[4]) {
  for (int n = 0; n < 4; ++n) {
    const int m = (n + 1) % 4;
    const double dx = elcod[2 * m] - elcod[2 * n], dy = elcod[2 * m + 1] - elcod[2 * n + 1];
    l2[n] = dx * dx + dy * dy;
  }
  if (sms) {
    l2[0] /= alp;
    l2[2] /= alp;
  }
}
// The stable limit 2 / omega_max of one element of the plane models: the
// largest frequency of its lumped masses (HRZ, density rho) on its
// small-strain stiffness of the 2 x 2 rule (Young's modulus e, Poisson's
// ratio nu; problem type ntype), elcod(2, 4) its node coordinates. 0 when
// the element has no positive Jacobian or radius at a point. masses(4),
// when given, gets its lumped masses (set only for a positive limit).
double element_limit3(const double* elcod, double rho, double e, double nu, int ntype, double* masses = nullptr);
// NEW, NSTRA1, NSTRA2: both displacement codes of the set's nodes become 0;
// the other rows of ifpre are left. A model of fewer than two degrees of
// freedom a node stops the run.
void acvdf3(int nelem, imat& ifpre, const imat& lnods);

// ---- stress update and internal forces ----
// The material constants that a stress update keeps from one element to
// the next within one call: loaded when the caller says the section
// changed (newmt), which it does for the first element of every call, so
// that nothing outlives the call.
struct stress3_consts {
  double young = 0.0, poiss = 0.0, thick = 1.0, bulk = 0.0;
  int modlt = 0;
};
// One element's step of material type 3: for each of its ng = ngaus^2
// points (columns strsg(20, ng) of the element) the Cartesian derivatives
// cartd(4, 2, ng) and volume dvolu(ng) at the current positions elcod(2, 4)
// (plane stress: row 8 times the thickness, the reference volume;
// axisymmetry: times 2 pi r, r = gpcod(1, g)), b^-1 pushed forward by the
// increments eldis(2, 4) and split (stra03), the material's deviatoric
// stress, then the pressure 1.5 K (1 - bivol) added to the normal stresses
// and bivol to the normal components of b^-1, from each point's own bivol
// or, with bbar, the element's volume-weighted mean. A non-positive
// Jacobian (reported by the caller with jacob3) or a failing material raises istop and ends the
// element there. deriv(4, 2, ng) and shape(4, ng) are the point tables,
// weigp(ngaus) the weights.
void stress2d(const mat_dba::section& sec, bool newmt, int ngaus, int nstre, int ng, int elem, const double* elcod,
              const double* eldis, double* strsg, const double* weigp, const double* deriv, int& istop, double dtime,
              double* cartd, double* dvolu, const double* gpcod, int ntype, bool bbar, const double* shape,
              stress3_consts& mc);
// The same for material type 12: the volume ratio J = det(b^-1)^(-1/2) of
// each point, the isochoric part J^(2/3) b^-1 to the material (and, for
// submodel 2, the viscous branch in rows 16 to 20), then Cauchy stresses
// Kirchhoff / J plus the pressure of the element's mean J.
void strrub2d(const mat_dba::section& sec, bool newmt, int ngaus, int nstre, int ng, int elem, const double* elcod,
              const double* eldis, double* strsg, const double* weigp, const double* deriv, int& istop, double dtime,
              double* cartd, double* dvolu, const double* gpcod, int ntype, const double* shape, stress3_consts& mc);
// Whether the hourglass displacements of a one-point element of this
// material live apart from rows 12 and 13 (in hgacc): material type 12,
// whose viscous branch writes rows 12 to 15, and type 3 submodel 4, whose
// hardening-curve segment is row 12.
bool hg_apart3(const mat_dba::mater& mat);
// hgacc sized (2, nelem) for a one-point set, zero where new.
void hgacc3(ele03_set& set);
// RESVPL, 2 x 2 points: the step of every element (stress2d or strrub2d)
// and its forces sum B^T sigma dvolu (the hoop row N / r on x in
// axisymmetry) added to resid(1:2, node), in parallel over the elements
// through the set's slots (the same bits on any thread count). coord holds
// the positions at the start of the step.
void resvp3(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, const double* weigp, const rmat& shape,
            const rarr3& deriv, const imat& lnods, const ivec& matno, int nelem, int ngaus, int ntype, int& istop,
            double dtime, nodal_slots<2>& slots);
// RESVPL, one point: the same at the element centre, with the hourglass
// forces cq gamma_k fs of the accumulated hourglass displacement fs (rows
// 12 and 13, or hgacc for the materials of hg_apart3), cq = stabs E dvolu
// sum(dN/dx^2 + dN/dy^2).
void resvp3r(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, double stabs, const imat& lnods,
             const ivec& matno, int nelem, int ntype, int& istop, double dtime, rmat& hgacc, nodal_slots<2>& slots);

// ---- results and restart ----
// WRTPOS: the set's block of the mesh file (unit 17) and, with requests,
// its history file opened on the next history unit (narch) with its two
// header records.
void masel3(int ntype, int ngaus, int nreqs, int nelem, const ivec& matno, const imat& lnods, const ivec& ngrqs,
            int& narch, std::string_view sname);
// OUTDYN: with b1 the history records of the requested points (zeros for a
// request 0, a point cut away), with b2 the result records of every point
// (unit 16) and, with iwrit 1, the listing table with the in-plane
// principal stresses.
void outdy3(bool b1, bool b2, int nelem, int ngaus, const ivec& ngrqs, int nreqs, int ntype, double ttime,
            const rmat& strsg, int narch, int iwrit);
// The in-plane principal stresses of (sxx, syy, sxy) and the angle of the
// first from x in degrees.
void principal3(double s1, double s2, double s3, double& smax, double& smin, double& angle);
// DUMPIN: the set's block of the restart file (unit 50).
void dumpi3(std::string_view sname, int nelem, int nreqs, int ngaus, int narch, const double* posgp,
            const double* weigp, const imat& lnods, const ivec& matno, const ivec& ngrqs, const rmat& shape,
            const rarr3& deriv, const rmat& strsg, double stabs, const rmat& hgacc);
// RESTAR: the set record of the block (nreqs, narch, ngaus), checked.
void rest3_counts(std::string_view elsnam, int nelem, int& nreqs, int& narch, int& ngaus);
// RESTAR: the arrays of the block into the set's arrays, sized from the
// counts; every node, section and request checked as it is read.
void resta3(int nelem, int nreqs, int ngaus, double* posgp, double* weigp, imat& lnods, ivec& matno, ivec& ngrqs,
            rmat& shape, rarr3& deriv, rmat& strsg, double& stabs, rmat& hgacc);

// ---- export and import ----
// EXPORT: the set's block of the export file, binary records on unit 46
// (ascii false; itask 1 adds rows 5 to 9 of every point) or cards on unit
// 10 (itask 0 the set and element cards, any other the INTERNAL block);
// ntype is the model's problem type.
void expo03(const ele03_set& elset, bool ascii, int itask, int ntype);
// IMPORT: the nelem element records of a set (and with gvar_db::inter the
// rows 5 to 9 of its points) from unit gvar_db::fimpo into its arrays,
// sized for nelem elements of ngaus^2 points; with gvar_db::overw the
// connectivity and sections stay.
void impo03(int nelem, imat& lnods, ivec& matno, rmat& strsg, int ngaus);

// INTVAR: meshmo_db::sg_old becomes (20, ngaus^2, nelem) holding the set's
// Gauss-point columns in storage order.
void intvar3(int nelem, int ngaus, const rmat& strsg);


// ---- connectivity queries and relabelling ----
// NODSET: meshmo_db::nodset becomes a fresh list of the labels (label) of
// the nodes of the first nelem elements, each once, ascending in internal
// number; meshmo_db::numpo its length.
void nods03(int npoin, int nelem, const imat& lnods, const ivec& label);
// SLNODS: the set's connectivity into lnods (4, nelem), an array of another
// shape replaced, one of the right shape reused. With reorder an element
// whose side 1-4 is not shorter than its side 1-2 (reference positions) is
// rotated by one node, in lnods and in the set, its Gauss-point state and
// history requests following its points.
void slnods03(ele03_set& set, imat& lnods, bool reorder);
// SECDAT: the section positions (codes mod 1000) of the first nelem
// elements, each once in order of first appearance, from secs(1) on; secs
// grows when it is too short.
void secd03(const ivec& matno, int nelem, ivec& secs);
// UPDLON: every node entry becomes the internal number (chnode) of its
// label: the entry itself while origl, else oldlb(entry); origl cleared.
void updlo3(ele03_set& set, const ivec& oldlb);

// ---- remeshing ----
// The inverse consistent mass matrix emass(4, 4) of one element of ngaus
// points (4; or 1, where it is diag(4 / dvolu)), from the point volumes
// dvolu and the shape functions shape(4, ngaus); false when it is singular.
// Other counts write nothing.
bool smom03(int ngaus, double* emass, const double* dvolu, const double* shape);
// One element's least-squares fit of its shape functions to the nstre
// values of each of its ngaus points (strsg(nstre, ngaus)): the nodal values
// strea(nstre, 4) and the weight facta = 1 / area; streb(nstre, 4) is work
// space. False when the mass matrix is singular.
bool smog03(int ngaus, int nstre, const double* dvolu, const double* strsg, double* strea, const double* shape,
            double& facta, double* streb);
// SMOOTH: strnd becomes (rows of strsg, npoin): at every node of the set the
// fits of its elements (current positions coora) averaged with the weights
// 1 / area, zero at every other node. A non-positive Jacobian or a singular
// mass matrix sets istop to 1 and ends the smoothing there.
void smth03(const rmat& coora, rmat& strnd, const rmat& strsg, const double* weigp, const rmat& shape,
            const rarr3& deriv, const imat& lnods, int nelem, int ngaus, int npoin, int& istop);
// REALLO: the set rebuilt on nelem new elements: every element takes the
// section code of the old first element, the connectivity l_new (mesher
// numbers, its storage taken over, l_new left unallocated) becomes lnods as
// the labels maxnn + number, and the point columns come from sg_new with a
// negative equivalent plastic strain (row 9) raised to 0. With iwrit 1 the
// listing gets the new connectivity. A new mesh that does not fit (not four
// nodes an element, too few transferred columns) or an old set without
// elements stops the run. (The dispatcher turns requests of points beyond
// the new mesh into 0.)
void real03(int nelem, int ngaus, int maxnn, imat& l_new, imat& lnods, ivec& matno, rmat& strsg, int iwrit,
            const rmat& sg_new);

// ---- trimming ----
// CUTTIN: the set cut along the line of cut2_db (sides judged in the
// current coordinates coora): elements wholly on the removed side go; the
// elements the line crosses all go when it passes nearer their kept nodes
// than their shortest kept side, else all stay; the kept elements keep their
// order, nodes, codes and point columns. Each border node moves onto the
// line along a side to a neighbour off the border, in coora exactly and in
// the reference coordinates coord by the same ratio of distances. Nothing
// changes in a data-check run. The history requests follow their points;
// those of removed points become 0. Stops the run for an element with three
// nodes on one side, a crossed side that misses the cutting segment, and a
// border node without a usable neighbour.
void cutt03(rmat& coord, rmat& coora, ele03_set& set, int npoin);

}  // namespace vosk::ele03_db

namespace vosk {

// The set input of the type: "INPUT" (the option card and the element cards
// of a set of nelem elements) and "RESTAR" (the set's block of the restart
// file) and "IMPORT" (a set of an export file, or with gvar_db::overw the
// state of an existing set).
// nelms counts the QUAD4 sets; ndime and ndofn are not used.
void inpda3(std::string_view task, int ndime, int ndofn, int& nelem, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
