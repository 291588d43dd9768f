// The SOLID element family (element type 5): eight-node hexahedra whose sets
// keep all element data in arrays of the set record; there is no record per
// element. Element e of a set is column e of lnods and entry e of matno, and
// its Gauss point g is column (e - 1) ngaus + g of strsg, which is also the
// global point number by which a set requests its stress histories.
//
// Section code. matno(e) holds the position of the element's section in
// mat_dba::psecs, plus 1000 when the element card switched off the element's
// averaged volumetric (B-bar) treatment: the position is matno(e) mod 1000,
// so the input refuses sections at positions of 1000 or more.
//
// Local node order: corners 1 to 4 on one face, 5 to 8 on the opposite face,
// node k + 4 opposite node k (the order of shape5).
//
// The 25 rows of a strsg column:
//   1-6    Cauchy stress xx, yy, zz, xy, xz, yz
//   7-12   inverse left Cauchy-Green tensor b^-1 (11, 22, 33, 12, 13, 23)
//   13     effective plastic strain
//   14-25  further variables of the material routine (rubber-like models: a
//          second tensor in 19-24 and a scalar in 25)
// A new point holds b^-1 = I, zero stresses, rows 19-21 and 25 at 1.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"
#include "mainp/kept_state.h"

namespace vosk::mat_dba {
struct mater;
struct section;
}  // namespace vosk::mat_dba

namespace vosk::ele05_db {

inline constexpr int nstrsg = 25;  // values of a Gauss point

struct ele05_set {
  std::string sname;     // set name (significant characters, at most 30)
  int nelem = 0;         // elements (columns of the arrays in use)
  int nreqs = 0;         // requested Gauss points of the stress history
  int ngaus = 0;         // Gauss points an element (4 or 8)
  int narch = 0;         // history unit; 0 until the post-processing header is written
  rvec posgp = rvec(2);  // the two abscissae of the rule
  rvec weigp = rvec(8);  // weight of each point of the rule
  imat lnods;            // (8, nelem) internal node numbers
  ivec matno;            // (nelem) section codes
  ivec ngrqs;            // (nreqs) requested points, global point numbers
  double btscal = 1.0;   // factor on the set's critical time step
  rmat shape;            // (8, ngaus) shape functions at the points
  rarr3 deriv;           // (8, 3, ngaus) natural derivatives at the points
  rmat strsg;            // (25, ngaus nelem) state of every point
  nodal_slots<3> slots;  // the force loop's slots (rebuilt by the loop; not dumped)
  kept_state kept;       // strsg across the iterations of a pseudo-static step (not dumped)
  std::unique_ptr<ele05_set> next;

  ele05_set() = default;
  ele05_set(const ele05_set&) = delete;
  ele05_set& operator=(const ele05_set&) = delete;
  ~ele05_set();  // releases the successors one by one (no deep recursion)
};

// The module's list of sets, in creation order.
inline std::unique_ptr<ele05_set> head;
inline ele05_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele05(std::unique_ptr<ele05_set>& head, ele05_set*& tail);
// Appends new_ (its next cleared) at the end.
void add_ele05(std::unique_ptr<ele05_set> new_, std::unique_ptr<ele05_set>& head, ele05_set*& tail);
// The first set named name (trailing blanks ignored, case kept): found,
// posic and its predecessor anter (null for the head); else found false
// and both null.
void srch_ele05(const std::unique_ptr<ele05_set>& head, ele05_set*& anter, ele05_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic, whose predecessor is anter, releases it and makes both
// pointers null; tail follows.
void del_ele05(std::unique_ptr<ele05_set>& head, ele05_set*& tail, ele05_set*& anter, ele05_set*& posic);
// Releases the set and its arrays; the pointer becomes null.
void dalloc05(std::unique_ptr<ele05_set>& elset);

// ---- record and input ----
// indic 0: the name (cut to 30 characters) and the counts into elset;
// otherwise out of it.
void commv5(int indic, int& nelem, int& nreqs, int& narch, int& ngaus, std::string& elsnam, ele05_set& elset);
// The arrays of a set for nelem elements of ngaus points: lnods, matno,
// shape and deriv zeroed, ngrqs (nreqs entries) zeroed until it is read,
// strsg initialised by instr5. A count of 0 or less gives an empty extent.
void point5(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape, rarr3& deriv,
            rmat& strsg);
// Every column of strsg set to the state of a new point.
void instr5(rmat& strsg);
// The element cards of a set for the task "INPUT": nelem lines of integers
// (element number, section number, the eight node labels, optionally 1 for
// the point-wise volumetric treatment), then the optional GAUSSP card with
// its line of requested points; the card after them stays the current card.
// ngaus bounds the requested point numbers.
void elmda5(int nelem, int nreqs, imat& lnods, ivec& matno, ivec& ngrqs, int iwrit, int ngaus);

// ---- set services ----
// NEW, NSTRA1, NSTRA2: the first ndime codes of the set's nodes become 0.
void acvdf5(int ndime, int nelem, imat& ifpre, const imat& lnods);
// INCDLT: deltc lowered to btscal h_min / c over the elements (c =
// sqrt(M / (rho mscal)) the wave speed of the fastest mode of the element's
// material, M = step_modulus5, h_min its shortest edge in the current
// coordinates); under selective mass scaling (sms) the squared lengths of
// the edges 1-5 to 4-8 are divided by alp. thl takes no part.
double step_modulus5(const mat_dba::mater& m);
void codelt5(int nelem, double& deltc, const imat& lnods, const ivec& matno, const rmat& coora, double btscal, bool sms,
             double alp, double thl);
// SECDAT: the section positions of the set in order of first appearance
// into secs (entries after the last left as they were).
void secd05(const ivec& matno, int nelem, ivec& secs);
// NODSET: the labels of the set's nodes, ascending in internal number, into
// nodset (numpo of them).
void nods05(int npoin, int nelem, int& numpo, ivec& nodset, const imat& lnods, const ivec& label);
// SLNODS: a copy of the connectivity in l_old (8, nelem); with reorder every
// element is first renumbered so that its shortest edge direction (in the
// reference coordinates) is its 1-5 direction, the set keeping the new
// connectivity and its Gauss-point columns following the permutation (needs
// ngaus and strsg).
void slno05(int nelem, imat& lnods, imat& l_old, bool reorder, int ngaus, rmat& strsg);
// UPDLON: the connectivity translated through the old labels; elements that
// lost a node are dropped and the rest moved forward with their section
// codes, Gauss-point columns and requested points (the requests of dropped
// elements are removed, nreqs follows). nelem returns the number kept.
void updlo5(int& nelem, imat& lnods, const ivec& oldlb, ivec& matno, rmat& strsg, ivec& ngrqs, int ngaus, int& nreqs);

// ---- Gauss points and initial state ----
// The rule of ngaus points (8: s slowest, q fastest, weight 1; 4: the
// alternate corners (+a,+a,+a), (-a,-a,+a), (-a,+a,-a), (+a,-a,-a), weight
// 2; a the tabulated 0.577350269189626) with the shape functions and their
// natural derivatives at its points. It depends only on ngaus: the set input
// makes it, so that initial stresses can be converted before GAUSSC.
void rule5(int ngaus, rvec& posgp, rvec& weigp, rmat& shape, rarr3& deriv);
// GAUSSC: the rule, then the Jacobian of every element at every point in
// coord (the current coordinates); the first non-positive one is reported
// by jacob5, raises istop and ends the check.
void gauss5(int nelem, int ngaus, const imat& lnods, const rmat& coord, rvec& posgp, rvec& weigp, rmat& shape,
            rarr3& deriv, int& istop);
// INIGAU: the block of initial values that follows on the data file, into
// gausv (the set's strsg). shape is not used.
void iniga5(int nelem, int ngaus, int iwrit, const imat& lnods, const ivec& matno, const rmat& coora, const rvec& weigp,
            const rmat& shape, const rarr3& deriv, rmat& gausv);
// The stresses in rows 1 to 6 of every point turned into the b^-1 (rows 7
// to 12) that gives them back at the first update without motion.
void ststr5(const rmat& coora, rmat& strsg, const rvec& weigp, const rarr3& deriv, const imat& lnods, const ivec& matno,
            int ngaus, int nelem);

// ---- internal forces ----
// The material constants the stress routines keep from one element to the
// next of a pass, loaded again where the section changes.
struct solid_consts {
  double young = 0.0, poiss = 0.0, kvol = 0.0;  // type 3: E, nu, K = E / (1 - 2 nu) / 3
  double bulk = 0.0;                            // type 12: the bulk coefficient
};
// RESVPL: the stresses of every point updated from the step's motion
// (coorc at its start, coora at its end) and the element forces added into
// rows 1 to 3 of resid (ndofn rows a node), through the set's slots. A
// non-positive Jacobian or a failed stress update is reported and raises
// istop; the element adds the forces of its points before it and the
// elements after it add nothing. In parallel over the elements, the same
// bits on any thread count.
void resvp5(const rmat& coorc, const rmat& coora, rmat& resid, rmat& strsg, const rvec& weigp, const rarr3& deriv,
            const imat& lnods, const ivec& matno, int nelem, int ngaus, int ndofn, int& istop, double dtime,
            nodal_slots<3>& slots);
// One element of material type 3: strsg its ngaus columns, elcod(3, 8) and
// eldis(3, 8) its current coordinates and step increments; cartd(8, 3,
// ngaus) and dvolu(ngaus) come out, bivol is work. bbar: the pressure from
// the element's mean volumetric part, else point by point.
void stress3d(const mat_dba::section& sec, bool newmt, int ngaus, int nstre, bool bbar, int elem, const double* elcod,
              const double* eldis, double* strsg, const rvec& weigp, const rarr3& deriv, int& istop, double dtime,
              double* cartd, double* dvolu, double* bivol, solid_consts& mc);
// The same for material type 12: the isochoric tensor to the material, the
// pressure K (J^2 - 1).
void strrub(const mat_dba::section& sec, bool newmt, int ngaus, int nstre, int elem, const double* elcod,
            const double* eldis, double* strsg, const rvec& weigp, const rarr3& deriv, int& istop, double dtime,
            double* cartd, double* dvolu, solid_consts& mc);

// ---- results, restart and export ----
// WRTPOS: the set's records of the mesh file (unit 17); with requests the
// history file is opened on the next history unit (narch) with its header.
void masel5(int nstr1, int ngaus, int nreqs, int nelem, const ivec& matno, const imat& lnods, const ivec& ngrqs,
            std::string_view sname, int& narch);
// OUTDYN: with b1 the requested points on the history unit, with b2 every
// point on the results file (unit 16) and, with iwrit 1, the listing.
void outdy5(bool b1, bool b2, int nelem, int ngaus, const ivec& ngrqs, int nreqs, double ttime, const rmat& strsg,
            int narch, int iwrit);
// DUMPIN: the set's restart section on unit 50.
void dumpi5(std::string_view sname, int nelem, int nreqs, int ngaus, int narch, const rvec& posgp, const rvec& weigp,
            const imat& lnods, const ivec& matno, const ivec& ngrqs, const rmat& shape, const rarr3& deriv,
            const rmat& strsg, double btscal);
// The set record of the section on unit 51 (after the element count nelem
// that the restart driver read), every value checked: the counts, the
// history unit, the step factor, and an element count the file can hold.
void rest5_counts(std::string_view elsnam, int nelem, int& nreqs, int& ngaus, int& narch, double& btscal);
// The rest of the section into the arrays point5 made, every node, section
// position and requested point checked.
void resta5(int nelem, int nreqs, int ngaus, rvec& posgp, rvec& weigp, imat& lnods, ivec& matno, ivec& ngrqs,
            rmat& shape, rarr3& deriv, rmat& strsg);
// EXPORT: the set on the binary export file (unit 46) or as cards (unit 10);
// itask 1 adds the points' rows 7 to 13 (binary), 0 writes the set and its
// elements, any other value the points' block (cards).
void expo05(const ele05_set& elset, bool ascii, int itask);
// IMPORT: the elements of a set from the export file on gvar_db::fimpo.
void impo05(int nelem, imat& lnods, ivec& matno, rmat& strsg, int ngaus);

}  // namespace vosk::ele05_db

namespace vosk {

// The set input of the type: "INPUT" (the options card and the element
// cards of a set of nelem elements), "RESTAR" (the set section of the
// restart file, nelem its element count) or "IMPORT" (a set of an export
// file). nelms counts the SOLID sets.
void inpda5(std::string_view task, int ndime, int ndofn, int nelem, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
