// The contact-1 lists: creation, appending, search by name, unlinking and
// freeing of pairs and surfaces, the surface at a list position, and the
// surface that holds a node.
#include "cont1/cont1_db.h"

#include <cmath>
#include <utility>

#include "auxil/slist.h"
#include "cont2/csdata.h"
#include "input/runend.h"

namespace vosk::cont1_db {

namespace {

bool c1l_same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

}  // namespace

pair1_db::~pair1_db() { unlink_chain(next); }
surf1_db::~surf1_db() { unlink_chain(next); }

void seg_visits::size_for(int nsegm) {
  if (mark.allocated() && mark.size() == nsegm) return;
  mark.allocate(nsegm);
  mark.fill(0);
  stamp = count = 0;
}

void reset() {
  ini_cont1(headp, tailp);
  ini_srf1(shead, stail);
  npair = nsurf = 0;
  ctime = 0.0;
  timpr = 0.0;
  print_data = false;
  surtf.deallocate();
}

void ini_cont1(std::unique_ptr<pair1_db>& head, pair1_db*& tail) { slist_free(head, tail); }

void new_pair1(std::unique_ptr<pair1_db>& pair) { pair = std::make_unique<pair1_db>(); }

void add_pair1(std::unique_ptr<pair1_db> new_, std::unique_ptr<pair1_db>& head, pair1_db*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_pair1(const std::unique_ptr<pair1_db>& head, pair1_db*& anter, pair1_db*& posic, std::string_view name,
                bool& found) {
  found = slist_find(head, anter, posic, [&](const pair1_db& p) { return c1l_same(p.pname, name); });
}

void del_pair1(std::unique_ptr<pair1_db>& head, pair1_db*& tail, pair1_db*& anter, pair1_db*& posic) {
  if (!posic) return;
  std::unique_ptr<pair1_db> gone = slist_unlink(head, tail, anter, posic);
  dalloc_pair1(gone);
  posic = anter = nullptr;
}

// The record owns its arrays: freeing it frees every one it holds (presn
// only exists when press was set).
void dalloc_pair1(std::unique_ptr<pair1_db>& pair) { pair.reset(); }

void ini_srf1(std::unique_ptr<surf1_db>& head, surf1_db*& tail) { slist_free(head, tail); }

void new_surf1(std::unique_ptr<surf1_db>& surf) { surf = std::make_unique<surf1_db>(); }

void add1_srf(std::unique_ptr<surf1_db> new_, std::unique_ptr<surf1_db>& head, surf1_db*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch1_srf(const std::unique_ptr<surf1_db>& head, surf1_db*& anter, surf1_db*& posic, std::string_view name,
               bool& found) {
  found = slist_find(head, anter, posic, [&](const surf1_db& s) { return c1l_same(s.sname, name); });
}

void del1_srf(std::unique_ptr<surf1_db>& head, surf1_db*& tail, surf1_db*& anter, surf1_db*& posic) {
  if (!posic) return;
  std::unique_ptr<surf1_db> gone = slist_unlink(head, tail, anter, posic);
  dallo1_srf(gone);
  posic = anter = nullptr;
}

void dallo1_srf(std::unique_ptr<surf1_db>& surf) { surf.reset(); }

// The lists hold a few surfaces; the step asks twice per pair.
surf1_db* surface_at(int k) {
  surf1_db* s = k >= 1 ? shead.get() : nullptr;
  for (int i = 1; s && i < k; ++i) s = s->next.get();
  return s;
}

double dist(const double* a, const double* b) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void srch_nod_in_srf1(int n, std::string& name, bool& found) { first_surface_with_node(shead.get(), n, name, found); }

}  // namespace vosk::cont1_db
