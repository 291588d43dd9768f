// The list of TRUSS sets and their elements, the copy of a set's scalar
// data and the activation of the degrees of freedom of a set's nodes.
#include "truss/ele02_db.h"

#include <algorithm>
#include <utility>

#include "auxil/chain.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::ele02_db {

ele02::~ele02() { drop_chain(next); }

// The set's elements are freed after this body, when the member head is destroyed: the first
// element's own destructor drops the rest of its chain.
ele02_set::~ele02_set() { drop_chain(next); }

void reset() {
  head.reset();
  // tail owns nothing, so it must be cleared with the list or the next append would go through a
  // freed set.
  tail = nullptr;
}

void ini_ele02(std::unique_ptr<ele02_set>& h, ele02_set*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele02(std::unique_ptr<ele02_set> s, std::unique_ptr<ele02_set>& h, ele02_set*& t) {
  append_chain(h, t, std::move(s));
}

bool srch_ele02(const std::unique_ptr<ele02_set>& h, ele02_set*& anter, ele02_set*& posic, std::string_view name) {
  const std::string_view want = trim(name);
  posic = find_chain(h, anter, [want](const ele02_set& s) { return trim(s.sname) == want; });
  return posic != nullptr;
}

// The tail updated here is the module's, so h must be the module's head.
void del_ele02(std::unique_ptr<ele02_set>& h, ele02_set*& anter, ele02_set*& posic) {
  // The elements go with the set record (their chain is freed in a loop).
  unlink_chain(h, tail, anter, posic).reset();
  anter = posic = nullptr;
}

void ini_ele02e(std::unique_ptr<ele02>& h, ele02*& t) {
  drop_chain(h);
  t = nullptr;
}

void add_ele02e(std::unique_ptr<ele02> e, std::unique_ptr<ele02>& h, ele02*& t) { append_chain(h, t, std::move(e)); }

bool srch_ele02e(const std::unique_ptr<ele02>& h, ele02*& anter, ele02*& posic, int kelem) {
  posic = find_chain(h, anter, [kelem](const ele02& e) { return e.numel == kelem; });
  return posic != nullptr;
}

void del_ele02e(std::unique_ptr<ele02>& h, ele02*& t, ele02* anter, ele02*& posic) {
  unlink_chain(h, t, anter, posic).reset();
  // In a list 4, 7, 9, deleting 7 with anter at 4 gives 9, deleting 4 with anter null gives 7, and
  // deleting 9 gives null. A loop can therefore go on from posic with anter unchanged.
  posic = anter ? anter->next.get() : h.get();
}

std::unique_ptr<ele02> cut_ele02e(std::unique_ptr<ele02>& h, ele02* anter, ele02*& posic) {
  ele02* keep_tail = nullptr;  // the caller mends the tail
  std::unique_ptr<ele02> e = unlink_chain(h, keep_tail, anter, posic);
  posic = nullptr;
  return e;
}

void commv2(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele02_set& elset) {
  if (indic != 0) {
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    elsnam = elset.sname;
    return;
  }
  elset.nelem = nelem;
  elset.nreqs = nreqs;
  elset.narch = narch;
  // The cut comes before the trim, so blanks left at the end of the first 30 characters go too.
  elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

void acvdf2(int ndime, int nelem, imat& ifpre, const ele02* heade) {
  npo_db::need_translations(ifpre, ndime, "ACVDF2", "TRUSS");
  int k = 0;
  // The walk ends at nelem or at the end of the list, whichever comes first. A node shared by
  // several bars is just set to 0 again, and codes beyond ndime keep their values.
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int n : e->lnods)
      for (int i = 1; i <= ndime; ++i) ifpre(i, n) = 0;
}

}  // namespace vosk::ele02_db
