#include "mainp/updlon_kc.h"

#include <memory>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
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

}  // namespace

// The lists of hanging nodes, dependent pairs and tied nodes are not held by
// this program yet (their readers stop on their blocks): nothing of them to
// purge, and naris stays as it is.
void updlon_kc(int& naris, int& nvelr, int ndime) {
  (void)naris;
  (void)ndime;
  purge_fixities();
  purge_constraints();
  purge_velocity_sets(nvelr);
}

void updlon_kc_tables(int ndime) { updlon_kc(kinc_db::naris, kinc_db::nvelr, ndime); }

}  // namespace vosk
