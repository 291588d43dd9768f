// The BST set list and element-list operations, and the rule that fixes the
// number of Gauss-point variables of an element from its section.
#include "bst/ele12_db.h"

#include <utility>

#include "bst/stif12.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

void reset() {
  sets.clear();
}

// ---- sets ----

void ini_ele12(std::vector<std::unique_ptr<ele12_set>>& list) { list.clear(); }

void add_ele12(std::unique_ptr<ele12_set> set, std::vector<std::unique_ptr<ele12_set>>& list) {
  list.push_back(std::move(set));
}

ele12_set* srch_ele12(std::string_view name, int* pos, std::vector<std::unique_ptr<ele12_set>>& list) {
  const std::string_view n = trim(name);
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (trim(list[k]->sname) == n) {
      if (pos) *pos = int(k + 1);
      return list[k].get();
    }
  }
  if (pos) *pos = 0;
  return nullptr;
}

void del_ele12(ele12_set*& set, std::vector<std::unique_ptr<ele12_set>>& list) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == set) {
      list.erase(it);  // releases the set with its elements
      break;
    }
  }
  set = nullptr;
}

void dalloc12(ele12_set& set) { ele12_list().swap(set.elems); }

// ---- elements ----

void ini_ele12e(ele12_list& list) { ele12_list().swap(list); }

ele12 new_ele12() { return ele12{}; }

void add_ele12e(ele12&& e, ele12_list& list) { list.push_back(std::move(e)); }

void ins_ele12e(ele12&& e, int after, ele12_list& list) { list.insert(list.begin() + after, std::move(e)); }

int srch_ele12e(const ele12_list& list, int label) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].numel == label) return int(k + 1);
  return 0;
}

int srch2_ele12e(const ele12_list& list, int n1, int n2) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    const ele12& e = list[k];
    bool f1 = false, f2 = false;
    for (int i = 1; i <= 3; ++i) {
      f1 = f1 || e.lnods(i) == n1;
      f2 = f2 || e.lnods(i) == n2;
    }
    if (f1 && f2) return int(k + 1);
  }
  return 0;
}

void del_ele12e(ele12_list& list, int& pos) {
  list.erase(list.begin() + (pos - 1));
  // The walk goes on at the element that now follows the previous one; with
  // no previous element there is nothing to follow.
  if (pos == 1 || pos > int(list.size())) pos = 0;
}

void cut_ele12e(ele12_list& list, int& pos) {
  list.erase(list.begin() + (pos - 1));
  pos = 0;
}

void del_marked12e(ele12_list& list, const std::vector<char>& gone) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (gone[k + 1]) continue;
    if (kept != k) list[kept] = std::move(list[k]);
    ++kept;
  }
  list.erase(list.begin() + std::ptrdiff_t(kept), list.end());  // releases the removed records
}

// ---- Gauss-point variables ----

// SHELL5 (laminated): stresses and one variable. SHELL1: stresses and the
// equivalent plastic strain, the back stress with kinematic hardening, one
// more row with hardening by points; a user-defined material names its own
// count.
int nvare12(const mat_dba::section& sec) {
  if (sec.secty == 15) return 4;
  const mat_dba::mater& m = *sec.mtbas;
  if (m.mtype == 30) return m.matdef(7) + 3;
  int n = m.matdef(5) > 1 ? 7 : 4;
  if (m.matdef(4) == 5) ++n;
  return n;
}

}  // namespace vosk::ele12_db
