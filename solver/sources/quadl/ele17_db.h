// The QUADL element family (element type 17): four-node total-Lagrangian
// quadrilaterals of the plane models (plane stress, plane strain or
// axisymmetry as ctrl_db::ntype says), with 2 x 2 points or one point and
// an hourglass stabilisation. Their stresses live in material axes: axis 1
// makes the angle angdf + angle (degrees) with the global X1 axis.
//
// A set keeps its elements contiguously in card order; the Gauss-point
// arrays of an element are slices of set-level arrays addressed by the
// element's position p (0-based) in the set:
//   dvol   ngaus values a element                   dvol_of(p)
//   cartd  (4, 2, max(2, ngaus)) a element          cartd_of(p)
//          cartd(a, 1, k), cartd(a, 2, k): dN_a along material axes 1 and
//          2 at point k in the initial configuration; one-point sets keep
//          the hourglass vector gamma_a in cartd(a, 1, 2), the
//          stabilisation stiffness in cartd(1, 2, 2) and the metric terms
//          g_a, g_b, g_d of the centre in cartd(2:4, 2, 2)
//   stint  (4, ngaus) a element: stresses 11, 22, 12, 33 in material axes
//   gausv  (5, ngaus) for an element on a plastic material (plastic
//          strains 1-4, equivalent plastic strain), else (1, 1) that
//          carries nothing; the element's slice starts at its gvoff
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk::ele17_db {

inline constexpr double twopi = 6.283185307179586;

struct ele17 {
  int numel = 0;           // element label
  int matno = 0;           // position of the section in mat_dba::psecs
  int lnods[4] = {};       // internal node numbers, counter-clockwise (labels while origl)
  double angle = 0.0;      // orthotropy angle added to the set's angdf, degrees
  bool plast = false;      // the material is plastic: gausv (5, ngaus)
  bool geom = false;       // the Gauss-point geometry has been computed
  std::size_t gvoff = 0;   // start of the element's slice of the set's gausv
};

struct ele17_set {
  std::string sname;      // set name (significant characters, at most 30)
  int nelem = 0;          // elements
  int nreqs = 0;          // requested points of the stress history (0: none)
  int narch = 0;          // history unit; 0 until the post-processing opens it
  int ngaus = 4;          // Gauss points a element: 1 or 4
  bool gauss = false;     // GAUSSC has computed the geometry
  int plstr = 0;          // always 0; kept for the restart record
  double angdf = 0.0;     // default orthotropy angle, degrees
  double stabs = 0.0;     // hourglass coefficient of one-point sets
  bool origl = false;     // lnods hold node labels (until UPDLON)
  std::vector<ele17> elems;
  std::vector<double> dvol, cartd, stint, gausv;
  ivec ngrqs;             // (nreqs) requested points, (label - 1) ngaus + point
  std::vector<int> rqpos; // (nreqs) the requested points as p ngaus + point - 1, found at WRTPOS
  nodal_slots<2> slots;   // the elements' nodal forces of the last force loop (not dumped)
  std::unique_ptr<ele17_set> next;

  ele17_set() = default;
  ele17_set(const ele17_set&) = delete;
  ele17_set& operator=(const ele17_set&) = delete;
  ~ele17_set();  // releases the successors one by one (no deep recursion)

  int ncart() const { return 8 * (ngaus > 2 ? ngaus : 2); }
  double* dvol_of(std::size_t p) { return dvol.data() + p * std::size_t(ngaus); }
  double* cartd_of(std::size_t p) { return cartd.data() + p * std::size_t(ncart()); }
  double* stint_of(std::size_t p) { return stint.data() + p * 4 * std::size_t(ngaus); }
  double* gausv_of(std::size_t p) { return gausv.data() + elems[p].gvoff; }
  const double* dvol_of(std::size_t p) const { return dvol.data() + p * std::size_t(ngaus); }
  const double* cartd_of(std::size_t p) const { return cartd.data() + p * std::size_t(ncart()); }
  const double* stint_of(std::size_t p) const { return stint.data() + p * 4 * std::size_t(ngaus); }
  const double* gausv_of(std::size_t p) const { return gausv.data() + elems[p].gvoff; }
};

// The module's list of sets, in creation order.
inline std::unique_ptr<ele17_set> head;
inline ele17_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele17(std::unique_ptr<ele17_set>& head, ele17_set*& tail);
// Appends new_ (its next cleared) at the end.
void add_ele17(std::unique_ptr<ele17_set> new_, std::unique_ptr<ele17_set>& head, ele17_set*& tail);
// The first set named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false and both null.
void srch_ele17(const std::unique_ptr<ele17_set>& head, ele17_set*& anter, ele17_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic, whose predecessor is anter, releases it with its elements
// and makes both pointers null; head and tail follow.
void del_ele17(std::unique_ptr<ele17_set>& head, ele17_set*& tail, ele17_set*& anter, ele17_set*& posic);

// ---- the elements of a set ----
// No elements.
void ini_ele17e(ele17_set& set);
// Appends e with zeroed Gauss-point slices sized by the set's ngaus (gausv
// (5, ngaus) when e.plast, else one value).
void add_ele17e(ele17_set& set, const ele17& e);
// The position of the element labelled kelem, -1 when none has it.
int srch_ele17e(const ele17_set& set, int kelem);
// Removes the element at position p with its slices.
void del_ele17e(ele17_set& set, int p);

// indic 0: the name (cut to 30 characters, kept without trailing blanks)
// and the counts into elset; otherwise out of it.
void comm17(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele17_set& elset, int& ngaus);

// ---- input and activation ----
// Element cards up to ENDELE appended to the set; nelem counts them.
void elmd17(int& nelem, ele17_set& set, int iwrit, int ntype, int ngaus);
// NEW, NSTRA1, NSTRA2: both displacement codes of every node whose first
// code is 1 become 0.
void acvd17(imat& ifpre, const ele17_set& set);

// ---- Gauss-point geometry, mass, time step ----
// The global Cartesian derivatives cartd(nnode, 2) at one point of the
// natural derivatives deriv(nnode, 2), the determinant detj and the inverse
// Jacobian jaci(2, 2) (jaci(i, j) = ds_i / dX_j); a non-positive
// determinant is reported (screen and listing) and raises istop.
void jaco17(double* cartd, const double* deriv, double& detj, const double* elcod, int elem, int nnode, int& istop,
            double* jaci);
// GAUSSC: the derivatives along material axes, the volume weights and (one
// point) the stabilisation data of every element that has none yet, from
// the initial coordinates coord; gauss becomes true.
void gaus17(ele17_set& set, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype, int ngaus, double as);
// LUMASS: rho dvol N_a summed over the points to both rows of the node's
// ymass; the set's mass to sumat (and to the listing with iwrit 1).
void luma17(const ele17_set& set, rmat& ymass, double& sumat, int ngaus, int iwrit);
// A bound of the highest squared frequency of one element with its lumped
// masses: x its current coordinates (2 x 4), dvol its npts point weights,
// shape (4 a point) and deriv (4 x 2 a point: dN/ds, then dN/dt) the rule's
// values, rhos the density with mass scaling, lambda (plane stress: of
// plane stress) and mu, axisym the hoop strain N_a / r of every point,
// mean_dilatation one pressure for the element. The energy is bounded by 2
// mu sum dvol (|grad u_r|^2 + |grad u_z|^2 + hoop^2) plus the lambda part,
// in the masses' metric, each part's largest eigenvalue bounded along its
// own stiffest motion (the translation, the mean dilatation). false when a
// point is turned over, of no weight or (axisymmetry) of no radius.
bool omega2_17(const double* x, const double* dvol, int npts, const double* shape, const double* deriv, double rhos,
               double lambda, double mu, bool axisym, bool mean_dilatation, double& omega2);
// The factor on 2 / omega of the step: a margin for the change of shape
// between two recomputations and the growth an explicit step shows close
// to its limit.
inline constexpr double step17_margin = 0.95;
// INCDLT: deltc lowered to 0.95 times 2 / omega of every element (omega2_17
// with the masses of luma17, at the current coordinates coord), times the
// ratio of the shortest side with and without selective mass scaling
// (sides 1-2 and 3-4 divided by alp); an element whose bound fails takes
// sqrt(K) sqrt(rho mscal (1 - 2 nu) / E), K the smallest positive squared
// side length. A material of nu >= 0.5 stops the run naming the set.
void delt17(const ele17_set& set, double& deltc, const rmat& coord, bool sms, double alp, double thl);

// ---- internal forces ----
// RESVPL, four points: for every element the deformation gradient of each
// point from the current coordinates coora and the fixed derivatives, the
// Hencky strains in material axes (lgst14), the stress of the material
// (type 1 with the element's mean-dilatation pressure in plane strain and
// axisymmetry, 5, 6) stored in stint, and the forces B^T S dvol of the
// second Piola-Kirchhoff stress added to resid. coord holds the initial
// coordinates, ttime the time (plasticity ends at the material's DEATHT).
// A failed return mapping sets ierr = 1 and ends the set's operation; an
// inverted element stops the run (after the loop, which runs in parallel
// through the set's slots with the same bits on any thread count).
void resv17(ele17_set& set, int ntype, const rmat& coora, rmat& resid, int& ierr, double ttime, const rmat& coord);
// RESVPL, one point: the same at the element centre (each point's own
// pressure) plus the hourglass forces of the stabilisation data.
void resv17r(ele17_set& set, int ntype, const rmat& coora, rmat& resid, int& ierr, double ttime, const rmat& coord,
             double angdf);

// ---- relabelling and queries ----
// UPDLON: every node through its label (lnods itself while origl, else
// oldlb(lnods)) to its new internal number.
void updl17(ele17_set& set, const ivec& oldlb);
// SURFAC, BOUNDA: the boundary of the set's nelem elements as the segment
// chain of the scratch surface (surf03).
void surf17(const ele17_set& set, int nelem);
// SLNODS: lnods (4, nelem) the connectivity of the set; with reorder an
// element whose side 1-2 is not longer than its diagonal 1-3 (initial
// coordinates) is turned by one node first, in the set too.
void slnods17(ele17_set& set, imat& lnods, int nelem, bool reorder);

// ---- results ----
// rqpos of the set's requests; a request that names no point of an element
// of the set stops the run naming who and the code.
void find_requests17(ele17_set& set, std::string_view who);
// WRTPOS: the set's block of the mesh file (unit 17) and, with requests,
// its history file opened on the next history unit (narch) with its two
// header records; the requests are checked (find_requests17).
void mase17(ele17_set& set, int ntype, int& narch);
// OUTDYN: with b1 the history records of the requested points, with b2 the
// result records of every point (unit 16) and, with iwrit 1, the listing
// table.
void outd17(bool b1, bool b2, int iwrit, const ele17_set& set, double ttime);

// ---- restart ----
// DUMPIN: the set's block of the restart file (unit 50).
void dump17(const ele17_set& set);
// RESTAR: the rest of the block (after R1 to R3) into the empty set set
// named elsnam; every count, node and section checked as it is read.
void rest17(std::string_view elsnam, ele17_set& set);

}  // namespace vosk::ele17_db

namespace vosk {

// The set input: "INPUT" (a set of the data file, or more element cards
// for an existing one; nelms counts the QUADL sets) and "RESTAR" (the set's
// block of the restart file).
void inpd17(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
