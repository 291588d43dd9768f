// The list operations of the BEAM sets, the copy of a set's parameters,
// the activation of the nodes and the critical time step.
#include "beame/ele08_db.h"

#include <algorithm>
#include <cmath>

#include "auxil/chain.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele08_db {

// The default destructor would destroy next from inside this one, nesting one call for each
// remaining element, so a long list could exhaust the stack.
ele08::~ele08() { drop_chain(next); }

ele08_set::~ele08_set() { drop_chain(next); }

// The tail is a bare pointer into the chain, so it is cleared together with the chain that owned
// its target.
void reset() {
  drop_chain(head);
  tail = nullptr;
}

void ini_ele08(std::unique_ptr<ele08_set>& h, ele08_set*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele08(std::unique_ptr<ele08_set> s, std::unique_ptr<ele08_set>& h, ele08_set*& t) {
  append_chain(h, t, std::move(s));
}

bool srch_ele08(const std::unique_ptr<ele08_set>& h, ele08_set*& anter, ele08_set*& posic, std::string_view name) {
  const std::string_view want = trim(name);
  posic = find_chain(h, anter, [want](const ele08_set& s) { return trim(s.sname) == want; });
  // A failed search clears anter whatever the walk left in it, so no caller takes it for a
  // predecessor.
  if (!posic) anter = nullptr;
  return posic != nullptr;
}

void del_ele08(std::unique_ptr<ele08_set>& h, ele08_set*& t, ele08_set*& anter, ele08_set*& posic) {
  unlink_chain(h, t, anter, posic).reset();
  anter = posic = nullptr;
}

void ini_ele08e(std::unique_ptr<ele08>& h, ele08*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele08e(std::unique_ptr<ele08> e, std::unique_ptr<ele08>& h, ele08*& t) { append_chain(h, t, std::move(e)); }

bool srch_ele08e(const std::unique_ptr<ele08>& h, ele08*& anter, ele08*& posic, int kelem) {
  // The match is on the element's label, not on its position in the list.
  posic = find_chain(h, anter, [kelem](const ele08& e) { return e.numel == kelem; });
  if (!posic) anter = nullptr;
  return posic != nullptr;
}

void del_ele08e(std::unique_ptr<ele08>& h, ele08*& t, ele08* anter, ele08*& posic) {
  std::unique_ptr<ele08> gone = unlink_chain(h, t, anter, posic);
  // The caller's anter stays the predecessor of the new posic, so a loop can go on removing; with
  // anter null the next element is the new head.
  posic = anter ? anter->next.get() : h.get();
}

std::unique_ptr<ele08> cut_ele08e(std::unique_ptr<ele08>& h, ele08* anter, ele08*& posic) {
  ele08* keep_tail = nullptr;  // the caller mends the tail
  std::unique_ptr<ele08> e = unlink_chain(h, keep_tail, anter, posic);
  posic = nullptr;
  return e;
}

void commv8(int indic, int& nelem, int& nnode, int& ngaus, int& axesc, int& nreqs, int& narch, std::string& elsnam,
            ele08_set& elset) {
  if (indic != 0) {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nnode = elset.nnode;
    ngaus = elset.ngaus;
    axesc = elset.axesc;
    nreqs = elset.nreqs;
    narch = elset.narch;
    return;
  }
  // The cut comes before the trim, so a blank that ends up in place 30 goes as well.
  elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
  elset.nelem = nelem;
  elset.nnode = nnode;
  elset.ngaus = ngaus;
  elset.axesc = axesc;
  elset.nreqs = nreqs;
  elset.narch = narch;
}

void acvdf8(int nelem, int nnode, imat& ifpre, const std::unique_ptr<ele08>& heade) {
  // Both checks precede the loop, which writes rows 1 to 6 of ifpre unconditionally.
  npo_db::need_three_translations(ifpre, "ACVDF8", "BEAM");
  npo_db::need_six_dofs(ifpre, "ACVDF8", "BEAM");
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k)
    for (int i = 1; i <= nnode; ++i) {
      const int n = e->lnods(i);
      // Whatever code the node had is overwritten; a node shared by several elements is simply set
      // again.
      for (int j = 1; j <= 6; ++j) ifpre(j, n) = 0;
      // A node numbered beyond the end of naeul gets its active codes but no flag.
      if (n <= npo_db::naeul.size()) npo_db::naeul(n) = true;
    }
}

}  // namespace vosk::ele08_db
