// Small operations of an NBST set asked for by the rest of the program: its
// surface segments, the sections it uses and the translation of its node
// numbers after a renumbering of the nodes.
#include "lbst/rf_set_tasks.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

// The surface takes the thickness of the first element's section, which the
// contact pairs need for their automatic parameters.
void surf13(const ele13* heade, int nelem) {
  rf_surface(heade, nelem);
  if (heade) surf_db::surfa->initialminthickness = mat_dba::psecs(heade->matno).p->rprop(1);
}

void secd13(const ele13* heade, int nelem, ivec& secs) { rf_sections(heade, nelem, secs); }

// Every vertex is translated before an element with a lost vertex (0 after
// the translation) is deleted, so no element keeps a node 0. After a
// deletion the list positions and patch nodes of the other elements name
// the old list: they are left for the next side pass (lside false), the
// pointer array follows the shorter list, and the branching sides go, so
// that the side pass makes them anew and no element keeps a pointer to a
// side record of the old topology.
void updl13(ele13_set& elset, const ivec& oldlb) {
  const auto translate = [&oldlb](int n) { return chnode(rf_old_label(oldlb, n)); };
  int kept = 0;
  bool removed = false;
  ele13* anter = nullptr;
  ele13* e = elset.head.get();
  while (e) {
    bool whole = true;
    for (int j = 1; j <= 3; ++j) {
      e->lnods(j) = translate(e->lnods(j));
      if (e->lnods(j) == 0) whole = false;
    }
    if (!whole) {
      del_ele13e(elset.head, elset.tail, anter, e);
      removed = true;
      e = anter ? anter->next.get() : elset.head.get();
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }

  if (removed) {
    elset.nelem = kept;
    elset.lside = false;
    drop_chain(elset.bhead);
    elset.btail = nullptr;
    elset.nbs = 0;
    for (ele13* p = elset.head.get(); p; p = p->next.get())
      for (int k = 1; k <= 3; ++k) p->si(k).p = nullptr;
    updatepelems13(elset);
    return;
  }

  for (ele13* p = elset.head.get(); p; p = p->next.get()) {
    if (p->lnods(4) == -1) continue;  // patch not set yet
    for (int j = 4; j <= 6; ++j)
      if (p->lnods(j) > 0) p->lnods(j) = translate(p->lnods(j));
  }
  // A side's element vertex keeps its sign, which tells the direction in
  // which that element runs the side.
  int k = 0;
  for (sideb* s = elset.bhead.get(); s && k < elset.nbs; s = s->next.get(), ++k)
    for (int i = -1; i <= s->nn; ++i) {
      const int v = s->lnods(i);
      if (v > 0)
        s->lnods(i) = translate(v);
      else if (v < 0)
        s->lnods(i) = -translate(-v);
    }
}

}  // namespace vosk::ele13_db
