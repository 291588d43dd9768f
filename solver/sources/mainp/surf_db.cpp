/*
 * Edits and reads two kinds of singly linked list, segments and named surfaces, in which each
 * record owns its successor and the tail is a plain pointer that must be repaired whenever the
 * last record goes. Removal moves the owning link out, splices the rest back in and lets the
 * detached record die at scope exit. The copying and counting routines walk a segment list from
 * its head. The scratch surface surfa is shared state: computesidenodes replaces it, lets a
 * callback fill it and releases it once the nodes are copied.
 */
#include "mainp/surf_db.h"

#include <algorithm>
#include <vector>

#include "auxil/slist.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk {

// Without this call the member next would destroy its successor from inside its own destructor,
// one stack level per record, and a long list could exhaust the stack.
srf_seg::~srf_seg() { unlink_chain(next); }
cont_srf::~cont_srf() { unlink_chain(next); }

namespace surf_db {

void reset() { surfa.reset(); }

std::unique_ptr<srf_seg> new_seg() { return std::make_unique<srf_seg>(); }

void add_seg(std::unique_ptr<srf_seg> new_, std::unique_ptr<srf_seg>& head, srf_seg*& tail) {
  slist_append(std::move(new_), head, tail);
}

void delete_seg(std::unique_ptr<srf_seg>& head, srf_seg*& tail) { slist_free(head, tail); }

void del_esrf(const srf_seg& seg, std::unique_ptr<srf_seg>& head, srf_seg*& tail) {
  const fvec<int, 4> key = seg.nodes;  // seg may be the record that goes
  srf_seg* prev = nullptr;
  for (srf_seg* p = head.get(); p; prev = p, p = p->next.get()) {
    if (!(p->nodes == key)) continue;
    // link is the owning pointer that holds p: the predecessor's next, or head when p is first.
    std::unique_ptr<srf_seg>& link = prev ? prev->next : head;
    std::unique_ptr<srf_seg> victim = std::move(link);
    // The successor must leave victim before victim is destroyed, or the whole rest of the list
    // would be freed with it.
    link = std::move(victim->next);
    // When the only segment goes, prev is null and so tail becomes null together with head.
    if (tail == p) tail = prev;
    return;
  }
}

namespace {

// A quadrilateral for the purpose of splitting into triangles.
bool is_quad(const srf_seg& s) { return s.nodes(4) != 0 && s.nodes(4) != s.nodes(3); }

}  // namespace

void store_segs(const srf_seg* head, imat& lnods, int nnode, int* nelem) {
  if (!head) return;
  int ncol = 0;
  // The columns are counted first so that lnods is sized once. With nnode 3, a quadrilateral (1,
  // 2, 3, 4) and a triangle (5, 6, 7, 7) need 2 + 1 = 3 columns.
  for (const srf_seg* s = head; s; s = s->next.get()) ncol += (nnode == 3 && is_quad(*s)) ? 2 : 1;
  if (!lnods.allocated())
    lnods.allocate(nnode, ncol);
  else if (lnods.ubound(1) < nnode || lnods.ubound(2) < ncol)
    lnods.resize(std::max(lnods.ubound(1), nnode), std::max(lnods.ubound(2), ncol));
  int k = 0;
  for (const srf_seg* s = head; s; s = s->next.get()) {
    ++k;
    if (nnode == 3 && is_quad(*s)) {
      lnods(1, k) = s->nodes(1);
      lnods(2, k) = s->nodes(2);
      lnods(3, k) = s->nodes(3);
      ++k;
      lnods(1, k) = s->nodes(1);
      lnods(2, k) = s->nodes(3);
      lnods(3, k) = s->nodes(4);
    } else {
      // nnode may be at most 4 here, the number of entries in nodes.
      for (int i = 1; i <= nnode; ++i) lnods(i, k) = s->nodes(i);
    }
  }
  if (nelem) *nelem = k;
}

// Sorts all the values read and counts the distinct ones. With nnode 4, (1, 2, 3, 3) and (3, 2, 4,
// 4) give 4; a stored 0 counts as a value too.
void count_nodes(const srf_seg* head, int nnode, int nelem, int /*maxn*/, int& nsn) {
  nsn = 0;
  if (nelem <= 0 || nnode <= 0) return;
  std::vector<int> values;
  int k = 0;
  for (const srf_seg* s = head; s && k < nelem; s = s->next.get(), ++k)
    for (int i = 1; i <= std::min(nnode, 4); ++i) values.push_back(s->nodes(i));
  std::sort(values.begin(), values.end());
  nsn = int(std::unique(values.begin(), values.end()) - values.begin());
}

// Marks each internal number in a table indexed by it, so duplicates collapse and the final scan
// yields ascending order without a sort.
void get_nodes(const srf_seg* head, int nnode, int nelem, int maxn, int& nsn, ivec& nsv) {
  nsn = 0;
  if (nelem <= 0 || nnode <= 0) return;
  std::vector<char> mark(std::size_t(std::max(maxn, 0)) + 1, 0);
  int k = 0;
  for (const srf_seg* s = head; s && k < nelem; s = s->next.get(), ++k)
    for (int i = 1; i <= std::min(nnode, 4); ++i) {
      const int n = chnode(s->nodes(i));
      if (n <= 0) continue;
      if (std::size_t(n) >= mark.size()) mark.resize(std::size_t(n) + 1, 0);  // a bound too small
      mark[std::size_t(n)] = 1;
    }
  for (std::size_t n = 1; n < mark.size(); ++n) nsn += mark[n];
  // An nsv that is already long enough keeps its size, so callers must use nsn and not its bound.
  if (!nsv.allocated() || nsv.ubound() < nsn) nsv.resize(nsn);
  int j = 0;
  for (std::size_t n = 1; n < mark.size(); ++n)
    if (mark[n]) nsv(++j) = int(n);
}

// Overwrites the labels in place, so it must run once per segment: a second pass would look up
// internal numbers as if they were labels.
void chnodl(int nnode, srf_seg* heade, int nelem) {
  int k = 0;
  for (srf_seg* s = heade; s && k < nelem; s = s->next.get(), ++k)
    for (int i = 1; i <= std::min(nnode, 4); ++i) s->nodes(i) = chnode(s->nodes(i));
}

std::unique_ptr<cont_srf> new_srf() { return std::make_unique<cont_srf>(); }

void add_srf2(std::unique_ptr<cont_srf> new_, std::unique_ptr<cont_srf>& head, cont_srf*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_srf(const std::unique_ptr<cont_srf>& head, cont_srf*& anter, cont_srf*& posic, std::string_view name,
              bool& found) {
  const std::string_view key = trim(name);
  anter = nullptr;
  for (cont_srf* p = head.get(); p; anter = p, p = p->next.get()) {
    if (trim(p->sname) == key) {
      posic = p;
      found = true;
      return;
    }
  }
  // After a failed search anter still points to the last record and has to be cleared.
  anter = nullptr;
  posic = nullptr;
  found = false;
}

void del_srf(std::unique_ptr<cont_srf>& head, cont_srf*& tail, cont_srf* anter, cont_srf*& posic) {
  if (!posic) return;
  // Checks that anter really leads to posic, since splicing at a wrong link would remove another
  // surface.
  if ((anter ? anter->next.get() : head.get()) != posic) {
    // anter is not posic's predecessor: find the right one.
    anter = nullptr;
    cont_srf* p = head.get();
    while (p && p != posic) {
      anter = p;
      p = p->next.get();
    }
    if (!p) return;  // posic is not in this list
  }
  std::unique_ptr<cont_srf>& link = anter ? anter->next : head;
  std::unique_ptr<cont_srf> victim = std::move(link);
  link = std::move(victim->next);
  if (tail == posic) tail = anter;
  posic = nullptr;
}

void dalloc_srf(std::unique_ptr<cont_srf>& surface) { surface.reset(); }

void computesidenodes(std::string_view sname, ivec& sidenodes, const surfac_request& surfac) {
  sidenodes.deallocate();
  dalloc_srf(surfa);
  surfa = new_srf();
  const bool found = surfac && surfac(sname);
  // surfa is tested again because the callback has access to it and may have released it.
  if (found && surfa && surfa->sidenodes.allocated()) {
    const ivec& s = surfa->sidenodes;
    const int n = int(s.size());
    // The nodes are copied before dalloc_srf frees the array that s refers to.
    sidenodes.allocate(n);
    for (int i = 1; i <= n; ++i) sidenodes(i) = s.flat(i - 1);
    dalloc_srf(surfa);
  }
}

}  // namespace surf_db
}  // namespace vosk
