/*
 * Keeps the prescribed-velocity sets as singly linked chains, with a chain of nodes inside each
 * set, and prints them to the listing. Each record is owned by the link before it, while the tail
 * pointer only observes and lets records be appended without a walk. Removal goes through a search
 * first, because unlinking needs the predecessor the search returns.
 */
#include "mainp/rve_db.h"

#include "auxil/chain.h"

#include <algorithm>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::rve_db {

namespace {

// Only the first 30 characters of a name count, and the cut comes before the trim. A name of 35
// characters therefore matches a set stored under its first 30.
std::string_view key(std::string_view name) { return trim(name.substr(0, std::min<std::size_t>(name.size(), 30))); }

}  // namespace

// Both lists are released in a loop: each step detaches the successor
// before the current record goes.
rve_nod::~rve_nod() {
  drop_chain(next);
}

rve_set::~rve_set() {
  drop_chain(next);
}

void ini_rven(std::unique_ptr<rve_nod>& head, rve_nod*& tail) {
  head.reset();
  tail = nullptr;
}

void add_rven(std::unique_ptr<rve_nod> n, std::unique_ptr<rve_nod>& head, rve_nod*& tail) {
  n->next.reset();
  // The raw pointer is taken before ownership moves into the chain, since n is null afterwards and
  // could not supply the new tail.
  rve_nod* raw = n.get();
  if (tail)
    tail->next = std::move(n);
  else
    head = std::move(n);
  tail = raw;
}

void ini_rves(std::unique_ptr<rve_set>& head, rve_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_rves(std::unique_ptr<rve_set> s, std::unique_ptr<rve_set>& head, rve_set*& tail) {
  s->next.reset();
  rve_set* raw = s.get();
  if (tail)
    tail->next = std::move(s);
  else
    head = std::move(s);
  tail = raw;
}

void srch_rves(const std::unique_ptr<rve_set>& head, rve_set*& anter, rve_set*& posic, std::string_view lc,
               bool& found) {
  const std::string_view k = key(lc);
  posic = find_chain(head, anter, [k](const rve_set& s) { return key(s.lc) == k; });
  found = posic != nullptr;
}

void del_rves(std::unique_ptr<rve_set>& head, rve_set*& tail, rve_set* anter, rve_set*& posic) {
  if (unlink_chain(head, tail, anter, posic)) posic = nullptr;
}

void dalloc_rves(std::unique_ptr<rve_set>& rves) { rves.reset(); }

void store_rve(const rve_nod* head, rmat& vel, ivec& nods, int ndofn) {
  // The caller sizes nods and vel for the whole list, as nothing is allocated here. At most six
  // rows are filled because a node holds six values.
  int k = 0;
  const int m = std::min(ndofn, 6);
  for (const rve_nod* p = head; p; p = p->next.get()) {
    ++k;
    nods(k) = p->node;
    for (int i = 1; i <= m; ++i) vel(i, k) = p->v[i - 1];
  }
}

void echo_heading(int ndime, int ndofn, int dspflg) {
  const bool disp = dspflg == 1 || dspflg == 2;
  const char* trans[3] = {"X-VELO.", "Y-VELO.", "Z-VELO."};
  const char* rot[3] = {"A-VELO.", "B-VELO.", "C-VELO."};
  const char* dtrans[3] = {"X-DISP.", "Y-DISP.", "Z-DISP."};
  const char* drot[3] = {"A-ROTA.", "B-ROTA.", "C-ROTA."};
  int nt = 0, nr = 0;
  if (ndime == 2 && ndofn == 2) {
    nt = 2;
  } else if (ndime == 2 && ndofn == 3) {
    nt = 2;
    nr = 1;
  } else if (ndime == 3 && ndofn == 3) {
    nt = 3;
  } else if (ndime == 3 && ndofn > 3) {
    nt = 3;
    nr = 3;
  } else {
    return;  // no heading for other combinations
  }
  std::string line = "      NODE";
  for (int i = 0; i < nt; ++i) line += fmt::A(disp ? dtrans[i] : trans[i], 14);
  for (int i = 0; i < nr; ++i) line += fmt::A(disp ? drot[i] : rot[i], 14);
  wline(lispa0::lures, line);
}

void echo_node(int label, const double* v, int ndofn) {
  std::string line = fmt::I(label, 10);
  for (int i = 0; i < ndofn; ++i) {
    // With eight values the seventh opens a second line, indented by the label's 10 columns so
    // that values stay aligned.
    if (i > 0 && i % 6 == 0) {
      wline(lispa0::lures, line);
      line = std::string(10, ' ');
    }
    line += fmt::E(v[i], 14, 5);
  }
  wline(lispa0::lures, line);
}

void reset() { ini_rves(headv, tailv); }

}  // namespace vosk::rve_db
