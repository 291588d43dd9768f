// The RBST sets: list operations and the copy of a set header.
#include "rbst/ele15_db.h"

#include <algorithm>

#include "input/runend.h"

namespace vosk::ele15_db {

void reset() { sets.clear(); }

void ini_ele15() { sets.clear(); }

void add_ele15(std::unique_ptr<ele15_set> set) { sets.push_back(std::move(set)); }

// Blanks are trimmed on both sides of the comparison, and the first match in input order wins. The
// pointer survives later appends, since the list owns each set through its own allocation.
ele15_set* srch_ele15(std::string_view name) {
  const std::string_view k = trim(name);
  for (const auto& s : sets)
    if (trim(s->sname) == k) return s.get();
  return nullptr;
}

void del_ele15(std::string_view name) {
  const std::string_view k = trim(name);
  const auto it = std::find_if(sets.begin(), sets.end(), [k](const auto& s) { return trim(s->sname) == k; });
  if (it != sets.end()) sets.erase(it);
}

void ini_ele15e(ele15_set& set) { set.elems.clear(); }

// Appending may move the whole vector, so a reference to an element must not be kept across this
// call.
void add_ele15e(ele15 e, ele15_set& set) { set.elems.push_back(std::move(e)); }

int srch_ele15e(const ele15_set& set, int kelem) {
  for (std::size_t k = 0; k < set.elems.size(); ++k)
    if (set.elems[k].numel == kelem) return int(k) + 1;
  return 0;
}

void del_ele15e(ele15_set& set, int k) {
  // Neighbour ordinals and bar codes are not renumbered: after element 3 goes, code 42 (element 4,
  // side 2) names the former element 5.
  if (k >= 1 && k <= int(set.elems.size())) set.elems.erase(set.elems.begin() + (k - 1));
}

ele15 cut_ele15e(ele15_set& set, int k) {
  ele15 e;
  // An ordinal out of range yields a default element, label 0, and leaves the list unchanged.
  if (k < 1 || k > int(set.elems.size())) return e;
  e = std::move(set.elems[std::size_t(k - 1)]);
  set.elems.erase(set.elems.begin() + (k - 1));
  return e;
}

std::unique_ptr<ele15_set> new_ele15() { return std::make_unique<ele15_set>(); }

ele15 new_ele15e() { return ele15{}; }

std::unique_ptr<reinf> new_reinf() { return std::make_unique<reinf>(); }

void comm15(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele15_set& elset, bool& logst) {
  if (indic != 0) {
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    elsnam = elset.sname;
    logst = elset.logst;
  } else {
    // Only the header count is set here; the element list keeps its size.
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.sname = std::string(trim(elsnam).substr(0, 30));
    elset.logst = logst;
  }
}

}  // namespace vosk::ele15_db
