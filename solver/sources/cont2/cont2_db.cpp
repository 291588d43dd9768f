// The contact-2 lists: creation, appending, search by name, unlinking and
// freeing of pairs and surfaces, the position table of the surfaces, and the
// surface that holds a node.
#include "cont2/cont2_db.h"

#include <utility>
#include <vector>

#include "auxil/slist.h"
#include "cont2/csdata.h"
#include "input/runend.h"

namespace vosk::cont2_db {

namespace {

// Position k of the module's surface list is entry k - 1.
std::vector<surf2_db*> c2l_surfaces;

void c2l_changed(const std::unique_ptr<surf2_db>& head) {
  if (&head == &shead) index_surfaces();
}

bool c2l_same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

}  // namespace

pair2_db::~pair2_db() { unlink_chain(next); }
surf2_db::~surf2_db() { unlink_chain(next); }

void reset() {
  ini_cont2(headp, tailp);
  ini_srf2(shead, stail);
  npair = nsurf = 0;
  ctime = oldis = timpr = 0.0;
  print_data = wear = false;
  istep = 0;
  ffdis = 1.0;
  surtf.deallocate();
  wwear.deallocate();
}

void ini_cont2(std::unique_ptr<pair2_db>& head, pair2_db*& tail) { slist_free(head, tail); }

void new_pair2(std::unique_ptr<pair2_db>& pair) { pair = std::make_unique<pair2_db>(); }

void add_pair2(std::unique_ptr<pair2_db> new_, std::unique_ptr<pair2_db>& head, pair2_db*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_pair2(const std::unique_ptr<pair2_db>& head, pair2_db*& anter, pair2_db*& posic, std::string_view name,
                bool& found) {
  found = slist_find(head, anter, posic, [&](const pair2_db& p) { return c2l_same(p.pname, name); });
}

void del_pair2(std::unique_ptr<pair2_db>& head, pair2_db*& tail, pair2_db* anter, pair2_db*& posic) {
  if (!posic) return;
  std::unique_ptr<pair2_db> gone = slist_unlink(head, tail, anter, posic);
  dalloc_pair2(gone);
  posic = nullptr;
}

// The record owns its arrays: freeing it frees every one it holds, also an
// array that its flags (press, wrink) no longer announce.
void dalloc_pair2(std::unique_ptr<pair2_db>& pair) { pair.reset(); }

void ini_srf2(std::unique_ptr<surf2_db>& head, surf2_db*& tail) {
  slist_free(head, tail);
  c2l_changed(head);
}

void ini2_srf(std::unique_ptr<surf2_db>& head, surf2_db*& tail) { ini_srf2(head, tail); }

void new_surf2(std::unique_ptr<surf2_db>& surf) { surf = std::make_unique<surf2_db>(); }

void add2_srf(std::unique_ptr<surf2_db> new_, std::unique_ptr<surf2_db>& head, surf2_db*& tail) {
  slist_append(std::move(new_), head, tail);
  c2l_changed(head);
}

void srch2_srf(const std::unique_ptr<surf2_db>& head, surf2_db*& anter, surf2_db*& posic, std::string_view name,
               bool& found) {
  found = slist_find(head, anter, posic, [&](const surf2_db& s) { return c2l_same(s.sname, name); });
}

void del2_srf(std::unique_ptr<surf2_db>& head, surf2_db*& tail, surf2_db* anter, surf2_db*& posic) {
  if (!posic) return;
  std::unique_ptr<surf2_db> gone = slist_unlink(head, tail, anter, posic);
  c2l_changed(head);
  dallo2_srf(gone);
  posic = nullptr;
}

void dallo2_srf(std::unique_ptr<surf2_db>& surf) { surf.reset(); }

surf2_db* surface_at(int k) {
  return k >= 1 && std::size_t(k) <= c2l_surfaces.size() ? c2l_surfaces[std::size_t(k - 1)] : nullptr;
}

void index_surfaces() {
  c2l_surfaces.clear();
  for (surf2_db* s = shead.get(); s; s = s->next.get()) c2l_surfaces.push_back(s);
}

void srch_nod_in_srf2(int inode, std::string& name, bool& found) {
  first_surface_with_node(shead.get(), inode, name, found);
}

}  // namespace vosk::cont2_db
