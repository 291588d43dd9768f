#include "mainp/nrem_db.h"

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::nrem_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;

fio::record_in get() { return rrec(uin, "REST_NREM"); }

// New internal number of old internal number n; 0 when the node is gone (or
// n stands for no node of the old numbering).
int renumber(int n) {
  const ivec& oldlb = npo_db::oldlb;
  if (n < 1 || !oldlb.allocated() || n > oldlb.ubound()) return 0;
  return chnode(oldlb(n));
}

}  // namespace

void ini_nrem(nrem_nod*& head, nrem_nod*& tail) {
  nrem_nod* p = head;
  while (p) {
    nrem_nod* n = p->next;
    delete p;
    p = n;
  }
  head = tail = nullptr;
  nnrems = 0;
}

void del_all_nrem(nrem_nod*& head, nrem_nod*& tail) { ini_nrem(head, tail); }

void add_nrem(nrem_nod* nw, nrem_nod*& head, nrem_nod*& tail) {
  nw->next = nullptr;
  if (tail)
    tail->next = nw;
  else
    head = nw;
  tail = nw;
  ++nnrems;
}

void del_nrem(nrem_nod*& head, nrem_nod*& tail, nrem_nod* anter, nrem_nod*& posic) {
  if (!posic) return;
  nrem_nod* gone = posic;
  if (anter)
    anter->next = gone->next;
  else
    head = gone->next;
  if (tail == gone) tail = anter;
  posic = gone->next;
  delete gone;
  --nnrems;
}

void updlon_nrem() {
  // No warnings for the labels that vanished.
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  nrem_nod* anter = nullptr;
  nrem_nod* p = head_nrem;
  while (p) {
    const int nn = renumber(p->ipoin);
    bool keep = nn != 0;
    if (keep) {
      p->ipoin = nn;
      keep = false;
      for (int j = 1; j <= 4; ++j) {
        if (p->color_dep(j) != 0) p->color_dep(j) = renumber(p->color_dep(j));
        if (p->color_dep(j) != 0) keep = true;
      }
    }
    if (keep) {
      anter = p;
      p = p->next;
    } else {
      del_nrem(head_nrem, tail_nrem, anter, p);  // p moves on to the next record
    }
  }
  ctrl_db::echo_chnode = echo;
}

void dump_nrem() {
  fio::record r;
  r.i4(nnrems);
  wrec(uout, r);
  for (const nrem_nod* p = head_nrem; p; p = p->next) {
    r.clear();
    r.i4(p->ipoin);
    wrec(uout, r);
    r.clear();
    r.ints(p->color_dep);
    wrec(uout, r);
  }
}

void rest_nrem() {
  ini_nrem(head_nrem, tail_nrem);
  const int n = get().i4();
  if (n < 0) runen3("REST_NREM: NEGATIVE NUMBER OF REMESHING NODES READ AT RESTART");
  // Records are read one by one, so a count larger than the file stops at
  // its end instead of allocating for it.
  for (int i = 1; i <= n; ++i) {
    const int ipoin = get().i4();
    ivec dep(4);
    get().ints(dep);
    auto* p = new nrem_nod;
    p->ipoin = ipoin;
    p->color_dep = dep;
    add_nrem(p, head_nrem, tail_nrem);
  }
}

void reset() { ini_nrem(head_nrem, tail_nrem); }

}  // namespace vosk::nrem_db
