#include "mainp/updlon_kc.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

bool exists(int label) { return chnode(label) != 0; }

// Fixity records of nodes that are gone are unlinked; the count and the
// tail follow.
void purge_fixities() {
  using namespace ifx_db;
  ifx_nod* anter = nullptr;
  ifx_nod* p = head.get();
  int kept = 0;
  while (p) {
    ifx_nod* next = p->next.get();
    if (exists(p->ifix(1))) {
      anter = p;
      ++kept;
    } else {
      ifx_nod* posic = p;
      ifx_nod* a = anter;
      del_ifx(head, tail, a, posic);
    }
    p = next;
  }
  nifx = kept;
  tail = anter;
}

// A linear constraint (its slave entry, factor 0.0, and the master entries
// after it) stays whole when every node it names exists, and goes whole
// otherwise.
void purge_constraints() {
  using namespace nes_db;
  if (nnes <= 0 || !nesdat.allocated()) return;
  const int n = std::min<int>(nnes, int(nesdat.size()));
  std::vector<nes_data> kept;
  int i = 1;
  while (i <= n) {
    int j = i + 1;
    while (j <= n && nesdat(j).factor != 0.0) ++j;
    bool all = true;
    for (int k = i; k < j; ++k) all = all && exists(nesdat(k).node);
    if (all)
      for (int k = i; k < j; ++k) kept.push_back(nesdat(k));
    i = j;
  }
  if (int(kept.size()) == nnes) return;
  nnes = int(kept.size());
  nesdat.deallocate();
  if (nnes > 0) {
    nesdat.allocate(nnes);
    for (int k = 1; k <= nnes; ++k) nesdat(k) = kept[std::size_t(k - 1)];
  }
}

// In every set the nodes that are gone are unlinked; a set left without a
// node is removed with its curve.
void purge_velocity_sets(int& nvelr) {
  using namespace rve_db;
  if (nvelr <= 0) return;
  rve_set* anter = nullptr;  // the last set kept
  rve_set* s = headv.get();
  while (s) {
    rve_set* next = s->next.get();
    rve_nod* last = nullptr;
    int nrv = 0;
    std::unique_ptr<rve_nod>* link = &s->head;
    while (*link) {
      if (exists((*link)->node)) {
        last = link->get();
        ++nrv;
        link = &(*link)->next;
      } else {
        std::unique_ptr<rve_nod> gone = std::move(*link);
        *link = std::move(gone->next);
      }
    }
    s->nrv = nrv;
    s->tail = last;
    if (nrv == 0) {
      const std::string lc = s->lc;
      rve_set* posic = s;
      del_rves(headv, tailv, anter, posic);
      curv_db::del_cur(lc);
      --nvelr;
    } else {
      anter = s;
    }
    s = next;
  }
  tailv = anter;
}

// Columns of a label table (hanging nodes: the node, negated when it
// slides, and its two side nodes; dependent pairs: slave and master) stay,
// in order, when every node they name exists; the table keeps exactly the
// columns kept, and n their number.
void purge_columns(imat& t, int rows, int& n) {
  if (n <= 0 || !t.allocated()) return;
  const int have = std::min<int>(n, int(t.size(2)));
  std::vector<int> kept;
  for (int j = 1; j <= have; ++j) {
    bool all = true;
    for (int i = 1; i <= rows; ++i) all = all && exists(std::abs(t(i, j)));
    if (all)
      for (int i = 1; i <= rows; ++i) kept.push_back(t(i, j));
  }
  const int k = int(kept.size()) / rows;
  if (k == n && have == n) return;
  n = k;
  t.deallocate();
  if (k > 0) {
    t.allocate(rows, k);
    for (std::size_t q = 0; q < kept.size(); ++q) t.flat(std::ptrdiff_t(q)) = kept[q];
  }
}

// The tied-node list holds internal numbers of the node table in which it
// was read: each is translated through the old labels; a tie whose slave or
// any of its master nodes is gone goes whole. Absent patch slots (0 or
// below) and the placeholders of a master element not yet fetched stay.
void purge_tied(int ndime) {
  using namespace rfdp_db;
  const ivec& oldlb = npo_db::oldlb;
  auto renumber = [&](int n) { return n >= 1 && n <= oldlb.size() ? chnode(oldlb(n)) : 0; };
  rfdp_nod* last = nullptr;
  int kept = 0;
  std::unique_ptr<rfdp_nod>* link = &rfd_head;
  while (*link) {
    rfdp_nod& r = **link;
    const int m = int(r.lnods.size());
    const bool placeholder = !planar && m >= 1 && r.lnods(ndime == 3 ? std::min(4, m) : 1) == -1;
    bool gone = false;
    const int slave = renumber(r.slave);
    if (slave == 0) gone = true;
    ivec lnods = r.lnods;
    for (int k = 1; k <= m && !gone; ++k) {
      if (placeholder && (ndime == 3 ? k >= 4 : true)) continue;
      if (lnods(k) <= 0) continue;
      lnods(k) = renumber(lnods(k));
      if (lnods(k) == 0) gone = true;
    }
    if (gone) {
      std::unique_ptr<rfdp_nod> drop = std::move(*link);
      *link = std::move(drop->next);
      continue;
    }
    r.slave = slave;
    r.lnods = lnods;
    last = &r;
    ++kept;
    link = &r.next;
  }
  nrfdp = kept;
  rfd_tail = last;
}

}  // namespace

// Sliding nodes and rigid bodies are not purged: the next numbering checks
// their labels.
void updlon_kc(int& naris, int& nvelr, int ndime) {
  purge_fixities();
  purge_constraints();
  purge_columns(nar_db::nardat, 3, naris);
  purge_columns(ndp_db::ndpdat, 2, ndp_db::nndp);
  purge_velocity_sets(nvelr);
  purge_tied(ndime);
}

void updlon_kc_tables(int ndime) { updlon_kc(kinc_db::naris, kinc_db::nvelr, ndime); }

}  // namespace vosk
