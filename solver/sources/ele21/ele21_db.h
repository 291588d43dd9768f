// HEAT2 element sets (element type 21): plane and axisymmetric heat
// conduction in three-node triangles or four-node quadrilaterals, one
// temperature per node, no mechanical stiffness or mass. A set keeps all its
// elements as columns of a few arrays; the sets form one list in input
// order. The first coordinate is the radius in axisymmetric models
// (ctrl_db::ntype 3), where every volume integral carries 2 pi r.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk {

struct ele21_set {
  std::string sname;             // set name (significant characters, at most 30)
  int nelem = 0;                 // elements
  int nreqs = 0;                 // requested history points (HEAT2 writes no histories)
  int ngaus = 2;                 // points per direction (quadrilaterals), 1 for triangles
  int nnode = 4;                 // 3 triangles, 4 quadrilaterals
  int narch = 0;                 // history unit, always 0
  int lcur = 0;                  // time curve of the heat source, 0 none
  double posgp[2] = {0.0, 0.0};  // one-direction abscissae (triangles: the centroid)
  double weigp[2] = {0.0, 0.0};  // their weights
  double hgs = 0.0;              // heat generated per unit volume and time
  imat lnods;                    // (nnode, nelem) internal node numbers (labels while the cards are read)
  ivec matno;                    // (nelem) section numbers
  ivec ngrqs;                    // (nreqs) never filled
  rmat shape;                    // (nnode, ngaus^2) shape functions at the points
  rarr3 deriv;                   // (nnode, 2, ngaus^2) natural derivatives at the points
  mutable nodal_slots<1> hslots; // the heat loops' nodal values by equation (work of luma21 and heat21)
  std::unique_ptr<ele21_set> next;

  ele21_set() = default;
  ele21_set(const ele21_set&) = delete;
  ele21_set& operator=(const ele21_set&) = delete;
  ~ele21_set();
};

namespace ele21_db {

inline std::unique_ptr<ele21_set> head;
inline ele21_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele21(std::unique_ptr<ele21_set>& head, ele21_set*& tail);
void add_ele21(std::unique_ptr<ele21_set> new_, std::unique_ptr<ele21_set>& head, ele21_set*& tail);
// First set named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false, both null.
void srch_ele21(const std::unique_ptr<ele21_set>& head, ele21_set*& anter, ele21_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic (found by srch_ele21) and hands it back; tail follows; anter
// and posic become null.
std::unique_ptr<ele21_set> del_ele21(std::unique_ptr<ele21_set>& head, ele21_set*& tail, ele21_set*& anter,
                                     ele21_set*& posic);

// ---- record and input ----
// indic 0: name and counts into elset; otherwise out of it.
void comm21(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
            ele21_set& elset);
// lnods, matno, shape, deriv zeroed; ngrqs allocated (negative counts as 0).
void poin21(int nelem, int nreqs, int ngaus, int nnode, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape,
            rarr3& deriv);
// The element cards of a set named elsnam (for the messages).
void elmd21(imat& lnods, ivec& matno, int nnode, int nelem, int iwrit, std::string_view elsnam);

// ---- set tasks ----
void acvd21(int nelem, int nnode, const imat& lnods);               // NEW, NSTRA1, NSTRA2
void updl21(int nelem, int nnode, imat& lnods, const ivec& oldlb);  // UPDLON
void dump21(const ele21_set& elset);                                // DUMPIN

// ---- element computations ----
// The integration rule and the shape functions at its points.
void rule21(ele21_set& elset);
// GAUSSC: the rule and the Jacobian check of every point of every element; a
// non-positive Jacobian is reported and raises istop, the pass goes on. In
// axisymmetry a node of negative radius stops the run.
void gaus21(ele21_set& elset, const rmat& coora, int ntype, int& istop);
// TLMASS: lumped heat capacities rho c int N_i dV into tmass by thermal equation.
void luma21(const ele21_set& elset, int ntype, const rmat& coora, const imat& iftmp, rvec& tmass);
// TRESID: conduction minus heat source, int k grad N_i . grad T dV - q int N_i dV,
// into tresi by thermal equation (tempe row 1).
void heat21(const ele21_set& elset, int ntype, const rmat& tempe, const rmat& coora, const imat& iftmp, rvec& tresi,
            double ttime);
// TINCDT: dtime lowered to each element's step. A quadrilateral takes 0.5
// L^2 rho c / k, L its shortest edge of positive length, or the stability
// limit of its lumped system where that is smaller (the two are equal for a
// plane rectangle); a triangle takes its stability limit, 0.5 L^2 rho c / k
// with the length L that makes it so.
void code21(const ele21_set& elset, int ntype, const rmat& coora, int ndime, double& dtime);

// The Jacobian (jac(a, b) = d x_a / d xi_b, column-major 2 x 2) and its
// determinant at one point from the element coordinates elcod(2, nnode) and
// the natural derivatives deriv(nnode, 2); a determinant that is not positive
// is reported as jacob3 reports it and raises ierr.
void shape1t(const double* elcod, const double* deriv, double* jac, double& det, int elem, int nnode, int ndime,
             int& ierr);
// The Cartesian derivatives cartd(nnode, 2) and, in axisymmetry (ntype 3),
// the radius at the point (1 in plane models); a radius of at most 1e-5
// stops the run.
void deriv1(const double* elcod, const double* shape, const double* deriv, double* cartd, const double* jac, double det,
            double& r, int ntype, int elem, int nnode, int ndime);

}  // namespace ele21_db

// Set input: task "INPUT" (the option card and the element cards) or
// "RESTAR" (the set section of the restart file).
void inpd21(std::string_view task, int ndime, int ndofn, int nelem, int& nelms, int iwrit, std::string_view elsnam);

}  // namespace vosk
