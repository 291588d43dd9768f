// The list of SPOT sets and their welds, the copy of a set's scalar data and
// the activation of the degrees of freedom of a set's nodes.
#include "spot/ele01_db.h"

#include <algorithm>
#include <string>
#include <utility>

#include "auxil/chain.h"
#include "input/runend.h"
#include "lbst/rotation_free_sets.h"
#include "mainp/npo_db.h"

namespace vosk::ele01_db {

namespace {

using spot_lists = rf_set_list<ele01_set, ele01>;

}  // namespace

// The body empties next before the members are destroyed, so the destructor of next finds no chain
// left to recurse into.
ele01::~ele01() { drop_chain(next); }

// Only the following sets are dropped here; the set's own welds go afterwards, when the member
// head is destroyed.
ele01_set::~ele01_set() { drop_chain(next); }

void reset() {
  head.reset();
  // tail owns nothing and would dangle once the sets are freed.
  tail = nullptr;
}

void ini_ele01(std::unique_ptr<ele01_set>& h, ele01_set*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele01(std::unique_ptr<ele01_set> s, std::unique_ptr<ele01_set>& h, ele01_set*& t) {
  spot_lists::add(std::move(s), h, t);
}

void srch_ele01(const std::unique_ptr<ele01_set>& h, ele01_set*& anter, ele01_set*& posic, std::string_view name,
                bool& found) {
  found = spot_lists::srch(h, anter, posic, name);
}

void del_ele01(std::unique_ptr<ele01_set>& h, ele01_set*& anter, ele01_set*& posic) {
  // Without a found set nothing changes, anter included, so the result of a failed srch_ele01 can
  // be passed straight on.
  if (!posic) return;
  spot_lists::del(h, tail, anter, posic).reset();
}

void ini_ele01e(std::unique_ptr<ele01>& h, ele01*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele01e(std::unique_ptr<ele01> e, std::unique_ptr<ele01>& h, ele01*& t) {
  spot_lists::add_e(std::move(e), h, t);
}

void srch_ele01e(const std::unique_ptr<ele01>& h, ele01*& anter, ele01*& posic, int kelem, bool& found) {
  found = spot_lists::srch_e(h, anter, posic, kelem);
}

void del_ele01e(std::unique_ptr<ele01>& h, ele01*& t, ele01* anter, ele01*& posic) {
  if (!posic) return;
  spot_lists::del_e(h, t, anter, posic);
}

std::unique_ptr<ele01> cut_ele01e(std::unique_ptr<ele01>& h, ele01* anter, ele01*& posic) {
  ele01* keep_tail = nullptr;  // the caller mends the tail
  std::unique_ptr<ele01> e = unlink_chain(h, keep_tail, anter, posic);
  posic = nullptr;
  return e;
}

// Copies scalars only: gauss, fmass, ngrqs and the NBST names stay as they are, and nelem is taken
// as given, not counted from the chain.
void commv1(int indic, int& nnode, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele01_set& elset) {
  if (indic != 0) {
    nnode = elset.nnode;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    elsnam = elset.sname;
    return;
  }
  elset.nnode = nnode;
  elset.nelem = nelem;
  elset.nreqs = nreqs;
  elset.narch = narch;
  // The cut precedes the trim, so a blank that ends up as character 30 is dropped too.
  elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// Zeros overwrite whatever ifpre held, equation numbers included, so this belongs before the
// equations are numbered. Nodes shared by welds are simply written again.
void acvdf1(int ndime, int nnode, int ndofn, int nelem, imat& ifpre, const ele01* heade) {
  npo_db::need_translations(ifpre, ndime, "ACVDF1", "SPOT");
  // Keeps the rotation rows inside ifpre: with ndime 3 and six rows, ndofn 6 frees rows 4 to 6,
  // while ndofn 3 leaves that loop empty.
  const int last = std::min(ndofn, int(ifpre.size(1)));
  int k = 0;
  for (const ele01* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int j = 1; j <= nnode; ++j) {
      const int n = e->lnods(j);
      if (n <= 0) continue;  // the absent node of a grounded spot
      for (int i = 1; i <= ndime; ++i) ifpre(i, n) = 0;
      if (!e->rot) continue;
      for (int i = ndime + 1; i <= last; ++i) ifpre(i, n) = 0;
      // A node beyond the length of naeul goes unmarked, though its rotations are already active.
      if (n <= npo_db::naeul.size()) npo_db::naeul(n) = true;
    }
}

}  // namespace vosk::ele01_db
