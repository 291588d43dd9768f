// The SOLAG set list and element-list operations, the copy of a set's
// values to and from the set input, and the search of the set that holds a
// node.
#include "solag/ele18_db.h"

#include <algorithm>
#include <utility>

#include "input/runend.h"

namespace vosk::ele18_db {

void reset() {
  drop_chain(head);
  tail = nullptr;
}

// ---- sets ----

void ini_ele18(std::unique_ptr<ele18_set>& head, ele18_set*& tail) {
  drop_chain(head);
  tail = nullptr;
}

void add_ele18(std::unique_ptr<ele18_set> new_, std::unique_ptr<ele18_set>& head, ele18_set*& tail) {
  append_chain(head, tail, std::move(new_));
}

void srch_ele18(const std::unique_ptr<ele18_set>& head, ele18_set*& anter, ele18_set*& posic, std::string_view name,
                bool& found) {
  const std::string_view want = trim(name);
  posic = find_chain(head, anter, [&](const ele18_set& s) { return trim(s.sname) == want; });
  found = posic != nullptr;
}

// The set record goes with its elements: nothing outside the module keeps
// pointers into it.
void del_ele18(std::unique_ptr<ele18_set>& head, ele18_set*& anter, ele18_set*& posic, ele18_set*& tail_) {
  unlink_chain(head, tail_, anter, posic).reset();
  anter = posic = nullptr;
}

// ---- elements ----

void ini_ele18e(std::unique_ptr<ele18>& head, ele18*& tail) {
  drop_chain(head);
  tail = nullptr;
}

void new_ele18e(std::unique_ptr<ele18>& elm) { elm = std::make_unique<ele18>(); }

void add_ele18e(std::unique_ptr<ele18> new_, std::unique_ptr<ele18>& head, ele18*& tail) {
  append_chain(head, tail, std::move(new_));
}

void srch_ele18e(const std::unique_ptr<ele18>& head, ele18*& anter, ele18*& posic, int kelem, bool& found) {
  posic = find_chain(head, anter, [&](const ele18& e) { return e.numel == kelem; });
  found = posic != nullptr;
}

void del_ele18e(std::unique_ptr<ele18>& head, ele18*& tail, ele18* anter, ele18*& posic) {
  unlink_chain(head, tail, anter, posic).reset();
  posic = anter ? anter->next.get() : head.get();
}

std::unique_ptr<ele18> cut_ele18e(std::unique_ptr<ele18>& head, ele18*& tail, ele18* anter, ele18*& posic) {
  std::unique_ptr<ele18> e = unlink_chain(head, tail, anter, posic);
  posic = nullptr;
  return e;
}

// ---- the set's values ----

void comm18(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele18_set& elset, int& ngaus) {
  if (indic != 0) {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    narch = elset.narch;
    ngaus = elset.ngaus;
  } else {
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.narch = narch;
    elset.ngaus = ngaus;
  }
}

// Every element of every set is looked at, active or not: a node kept only
// by a deactivated element still belongs to that set for the results. No
// element holds node 0 (a lost node of a deactivated element).
void srch_nod_in_ele18(int inode, std::string& name, bool& found) {
  name.clear();
  found = false;
  if (inode == 0) return;
  for (const ele18_set* s = head.get(); s; s = s->next.get())
    for (const ele18* e = s->head.get(); e; e = e->next.get())
      for (int i = 1; i <= 8; ++i)
        if (e->lnods(i) == inode) {
          name = s->sname;
          found = true;
          return;
        }
}

}  // namespace vosk::ele18_db
