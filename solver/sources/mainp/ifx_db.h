// Fixities: node by node, which degrees of freedom do not move. They are
// read from the BOUNDARY_CONDITIONS block of a strategy (fixva0) into a list
// of records that survives from strategy to strategy, and applied to the
// degree-of-freedom codes at each equation numbering (fixval). Other parts
// of the system add records through the list operations when they create
// nodes; the list goes to the restart file.
//
// A record holds the node label and one code per degree of freedom (1
// fixed, 0 free); with rotation-free element sets one more code follows,
// the node's boundary code for those shells (any integer is kept).
#pragma once

#include <memory>
#include <string>

#include "auxil/farray.h"

namespace vosk::ifx_db {

struct ifx_nod {
  int ifix_[8] = {};  // label, then codes 1..nd1; the rest unused
  std::unique_ptr<ifx_nod> next;

  int& ifix(int i) { return ifix_[i - 1]; }  // 1-based: ifix(1) is the label
  int ifix(int i) const { return ifix_[i - 1]; }

  ifx_nod() = default;
  ifx_nod(const ifx_nod&) = delete;
  ifx_nod& operator=(const ifx_nod&) = delete;
  ~ifx_nod();  // releases the rest of the chain without deep recursion
};

inline std::unique_ptr<ifx_nod> head;
inline ifx_nod* tail = nullptr;
inline int nifx = 0;      // number of records
inline int nd1 = 0;       // codes per record: ndofn, plus 1 with rotation-free sets
inline int ipos_ifx = 0;  // position found by the last search

// ---- list operations (any list of records) ----
void ini_ifx(std::unique_ptr<ifx_nod>& head, ifx_nod*& tail);
void new_ifx(std::unique_ptr<ifx_nod>& rec);  // a record with all codes 0
void add_ifx(std::unique_ptr<ifx_nod> rec, std::unique_ptr<ifx_nod>& head, ifx_nod*& tail);
// First record of the label: posic, its predecessor anter (null for the
// head) and its position in ipos_ifx. Not found: both null and ipos_ifx the
// number of records visited.
void srch_ifx(const std::unique_ptr<ifx_nod>& head, ifx_nod*& anter, ifx_nod*& posic, int label, bool& found);
// Unlinks and frees posic (anter its predecessor, null for the head); both
// become null.
void del_ifx(std::unique_ptr<ifx_nod>& head, ifx_nod*& tail, ifx_nod*& anter, ifx_nod*& posic);

// Restart section (unit 50 / 51): nd1 and nifx, then one record per fixity.
void dump_ifx();
void rest_ifx();

void reset();  // an empty list (tests)

}  // namespace vosk::ifx_db

namespace vosk {

// Reads one BOUNDARY_CONDITIONS block (its opening card is the current card)
// up to ENDBOU. "ADD" on the opening card keeps the records of earlier
// blocks. actio "NSTRA0" becomes "NSTRA1"; nvelr is the number of
// prescribed-velocity sets, whose components on newly fixed nodes are
// cancelled.
void fixva0(int iwrit, int ndime, int ndofn, std::string& actio, bool rot_free, int nvelr);

// Applies the fixity list to the code table ifpre (ndofn x npoin): nvfix
// counts the fixed degrees of freedom, each taking the next prescribed row.
// With rotation-free sets the boundary code goes into iffix.
void fixval(int iwrit, int ndime, int ndofn, imat& ifpre, int& nvfix, bool rot_free, ivec& iffix, const ivec& label);

}  // namespace vosk
