// HEAT3 element sets (element type 22): three-dimensional heat conduction in
// four-node tetrahedra or eight-node hexahedra, one temperature per node.
// A set keeps all its elements as columns of a few arrays; the sets form one
// list in input order.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"
#include "input/runend.h"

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
  mutable nodal_slots<1> hslots;  // the heat loops' nodal values by equation (work of luma22 and heat22)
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

// ---- shared with the HEAT2 sets (element type 21) ----
// comm21 and comm22: with indic 0 the name (cut to 30 characters) and the
// counts into the set, otherwise out of it.
template <class Set>
void heat_comm(int indic, int& nelem, int& nreqs, int& narch, int& nnode, int& ngaus, std::string& elsnam,
               Set& elset) {
  if (indic == 0) {
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.nnode = nnode;
    elset.ngaus = ngaus;
  } else {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    nnode = elset.nnode;
    ngaus = elset.ngaus;
  }
}

// The option card of a heat-conduction set (NNODE, NGAUS, NREQS, HGS with
// their echo texts): the smaller element takes one point (NGAUS left out or
// 1), the larger one or two a direction; who prefixes the messages.
struct heat_family {
  std::string_view who, family;             // "INPD21", "HEAT2"
  int small, large;                         // node counts, the larger the default
  std::string_view small_name, large_name;  // "TRIANGLES", "QUADRILATERALS"
  std::string_view hgs_text;                // echo text of HGS
};
struct heat_options {
  int nnode = 0, ngaus = 0, nreqs = 0;
  double hgs = 0.0;
};
heat_options heat_option_card(const heat_family& f, int nelem, std::string_view elsnam);
// The element cards of a heat-conduction set: per card the element number
// (which picks the column), the section number (checked when it changes:
// solid, of material type 3, positive density, capacity and conductivity)
// and nnode node
// labels, turned into internal numbers; then the card that closes the block.
// who names the reader in the messages, family ("HEAT2", "HEAT3") the set.
void heat_element_cards(std::string_view who, std::string_view family, imat& lnods, ivec& matno, int nnode,
                        int nelem, int iwrit, std::string_view elsnam);
// The set section of the restart file: "ELSET ", (family, name), nelem,
// (nreqs, ngaus, nnode, lcur, hgs), (lnods, matno).
void heat_dump(std::string_view family, std::string_view sname, int nelem, int nreqs, int ngaus, int nnode, int lcur,
               double hgs, const imat& lnods, const ivec& matno);
// Reading it back after the first three records: the counts (nnode_a, the
// smaller element, takes one point; nnode_b two per direction at most),
// then the arrays, every node number checked.
struct heat_counts {
  int nreqs = 0, ngaus = 0, nnode = 0, lcur = 0;
  double hgs = 0.0;
};
// nelem, the set's element count, is checked with them against the length
// of the connectivity record that follows, before the arrays are sized.
heat_counts heat_restart_counts(std::string_view who, std::string_view family, std::string_view elsnam, int nnode_a,
                                int nnode_b, int nelem);
void heat_restart_arrays(std::string_view who, std::string_view family, std::string_view elsnam, int nelem,
                         int nnode, imat& lnods, ivec& matno);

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
