// HEAT3 element sets (element type 22): three-dimensional heat conduction in
// four-node tetrahedra or eight-node hexahedra, one temperature per node.
// A set keeps all its elements as columns of a few arrays; the sets form one
// list in input order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk {

struct ele22_set {
  std::string sname;  // set name (significant characters, at most 30)
  int nelem = 0;      // elements
  int nreqs = 0;      // requested history points (HEAT3 writes no histories)
  int ngaus = 2;      // points per direction (hexahedra), 1 for tetrahedra
  int nnode = 8;      // 4 tetrahedra, 8 hexahedra
  int narch = 0;      // history unit, always 0
  int lcur = 0;       // time curve of the heat source, 0 none
  double posgp[2] = {0.0, 0.0};  // one-direction abscissae (tetrahedra: the volume coordinate)
  double weigp[2] = {0.0, 0.0};  // their weights
  double hgs = 0.0;              // heat generated per unit volume and time
  imat lnods;  // (nnode, nelem) internal node numbers (labels while the cards are read)
  ivec matno;  // (nelem) section numbers
  ivec ngrqs;  // (nreqs) never filled
  rmat shape;  // (nnode, ngaus^3) shape functions at the points
  rarr3 deriv;  // (nnode, 3, ngaus^3) natural derivatives at the points
  std::unique_ptr<ele22_set> next;

  ele22_set() = default;
  ele22_set(const ele22_set&) = delete;
  ele22_set& operator=(const ele22_set&) = delete;
  ~ele22_set();
};

namespace ele22_db {

inline std::unique_ptr<ele22_set> head;
inline ele22_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele22(std::unique_ptr<ele22_set>& head, ele22_set*& tail);
void add_ele22(std::unique_ptr<ele22_set> new_, std::unique_ptr<ele22_set>& head, ele22_set*& tail);
// First set named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false, both null.
void srch_ele22(const std::unique_ptr<ele22_set>& head, ele22_set*& anter, ele22_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic (found by srch_ele22) and hands it back; tail follows.
std::unique_ptr<ele22_set> del_ele22(std::unique_ptr<ele22_set>& head, ele22_set*& tail, ele22_set* anter,
                                     ele22_set* posic);

// ---- record and input ----
// indic 0: name and counts into elset; otherwise out of it.
void comm22(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
            ele22_set& elset);
// lnods, matno, shape, deriv zeroed; ngrqs allocated.
void poin22(int nelem, int nreqs, int ngaus, int nnode, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape,
            rarr3& deriv);
// The element cards of a set named elsnam (for the messages).
void elmd22(imat& lnods, ivec& matno, int nnode, int nelem, int iwrit, std::string_view elsnam);

// ---- set tasks ----
void acvd22(int nelem, int nnode, const imat& lnods);                         // NEW, NSTRA1, NSTRA2
void updl22(int nelem, int nnode, imat& lnods, const ivec& oldlb);            // UPDLON
void mase22(int nnode, int nelem, const ivec& matno, const imat& lnods, std::string_view sname);  // WRTPOS
void dump22(const ele22_set& elset);                                          // DUMPIN

// ---- element computations ----
// The integration rule and the shape functions at its points.
void rule22(ele22_set& elset);
// GAUSSC: rule, shape functions and the Jacobian check of every element;
// a non-positive Jacobian is reported and raises istop, the pass goes on.
void gaus22(ele22_set& elset, const rmat& coora, int& istop);
// TLMASS: lumped heat capacities into tmass by thermal equation.
void luma22(const ele22_set& elset, const rmat& coora, const imat& iftmp, rvec& tmass);
// TRESID: conduction minus heat source into tresi by thermal equation.
void heat22(const ele22_set& elset, const rmat& tempe, const rmat& coora, const imat& iftmp, rvec& tresi,
            double ttime);
// TINCDT: dtime lowered to the set's critical thermal step.
void code22(const ele22_set& elset, const rmat& coora, double& dtime);
// LUMASS: mechanical lumped masses through the solid lumping.
void lmas22(const ele22_set& elset, const rmat& coora);

}  // namespace ele22_db

// Set input: task "INPUT" (the option card and the element cards) or
// "RESTAR" (the set section of the restart file).
void inpd22(std::string_view task, int ndime, int ndofn, int nelem, int& nelms, int iwrit, std::string_view elsnam);

}  // namespace vosk
