// The contact-3 lists: creation, appending, search by name, unlinking and
// freeing of pairs and surfaces, and the position table of the surfaces.
#include "cont3/cont3_db.h"

#include <utility>

#include "auxil/slist.h"
#include "input/runend.h"

namespace vosk::cont3_db {

namespace {

// Position k of the module's surface list is entry k - 1.
std::vector<surf3_db*> c3l_surfaces;

// The test compares addresses, not contents: only a call that passes shead itself rebuilds the
// table, so a separate list can be built or freed without disturbing surface positions.
void c3l_changed(const std::unique_ptr<surf3_db>& head) {
  if (&head == &shead) index_surfaces();
}

}  // namespace

// A next still linked when the members are destroyed would free its successors recursively, one
// nested destructor call per record.
pair3_db::~pair3_db() { unlink_chain(next); }
surf3_db::~surf3_db() { unlink_chain(next); }

void reset() {
  ini_cont3(headp, tailp);
  // Passing shead here also empties the position table, through c3l_changed.
  ini_srf3(shead, stail);
  npair = nsurf = 0;
  ctime = oldis = timpr = 0.0;
  istep = 0;
  ffdis = 1.0;
  print_data = wear = false;
  surtf.deallocate();
  wwear.deallocate();
  celmn3_entry = &celmn3;
}

void ini_cont3(std::unique_ptr<pair3_db>& head, pair3_db*& tail) { slist_free(head, tail); }

// The count npair is not touched here or in del_pair3; the caller keeps it in step with the list.
void add_pair3(std::unique_ptr<pair3_db> new_, std::unique_ptr<pair3_db>& head, pair3_db*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_pair3(const std::unique_ptr<pair3_db>& head, pair3_db*& anter, pair3_db*& posic, std::string_view name,
                bool& found) {
  found = slist_find(head, anter, posic, [&](const pair3_db& p) { return trim(p.pname) == trim(name); });
}

void del_pair3(std::unique_ptr<pair3_db>& head, pair3_db*& tail, pair3_db* anter, pair3_db*& posic) {
  // A null posic, as a failed srch_pair3 leaves it, makes the call a no-op.
  if (!posic) return;
  std::unique_ptr<pair3_db> gone = slist_unlink(head, tail, anter, posic);
  dalloc_pair3(gone);
  posic = nullptr;
}

void dalloc_pair3(std::unique_ptr<pair3_db>& pair) { pair.reset(); }

void new_pair3(std::unique_ptr<pair3_db>& pair) { pair = std::make_unique<pair3_db>(); }

void ini_srf3(std::unique_ptr<surf3_db>& head, surf3_db*& tail) {
  slist_free(head, tail);
  c3l_changed(head);
}

void ini3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail) { ini_srf3(head, tail); }

void add3_srf(std::unique_ptr<surf3_db> new_, std::unique_ptr<surf3_db>& head, surf3_db*& tail) {
  slist_append(std::move(new_), head, tail);
  c3l_changed(head);
}

void srch3_srf(const std::unique_ptr<surf3_db>& head, surf3_db*& anter, surf3_db*& posic, std::string_view name,
               bool& found) {
  found = slist_find(head, anter, posic, [&](const surf3_db& s) { return trim(s.sname) == trim(name); });
}

void del3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db* anter, surf3_db*& posic) {
  if (!posic) return;
  slist_unlink(head, tail, anter, posic).reset();
  posic = nullptr;
  // Runs after the unlinking, so the table drops the freed record. Later surfaces move up: with
  // three surfaces, deleting the second puts the third at position 2, while imast and islav of the
  // pairs stay as they were.
  c3l_changed(head);
}

void new_surf3(std::unique_ptr<surf3_db>& surf) { surf = std::make_unique<surf3_db>(); }

surf3_db* surface_at(int k) {
  // k >= 1 is tested before the unsigned conversion, so 0 (an unset imast or islav) and negative
  // positions give null.
  return k >= 1 && std::size_t(k) <= c3l_surfaces.size() ? c3l_surfaces[std::size_t(k - 1)] : nullptr;
}

void index_surfaces() {
  c3l_surfaces.clear();
  for (surf3_db* s = shead.get(); s; s = s->next.get()) c3l_surfaces.push_back(s);
}

}  // namespace vosk::cont3_db
