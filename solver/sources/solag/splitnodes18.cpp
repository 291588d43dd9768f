// The new nodes of a refinement pass in the rest of the model: every nodal
// array grown to them, their values interpolated from the nodes they lie
// between (the two ends of an edge, the four corners of a face), the
// refinement data at the nodes of the children recomputed; then the
// hanging-node table renewed and the fixities of the nodes made on the
// free border of the set.
//
// Nothing here keeps a pointer into a nodal array or its size across the
// growth: each array is resized in place (resize keeps its contents) and
// read through the array afterwards.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "solag/split18.h"

namespace vosk::ele18_db {

namespace {

// An array of one column per node that does not hold the nodes of the
// model cannot take the new ones.
void splitnd_check(int npoin, std::ptrdiff_t columns, const char* name) {
  if (columns < npoin)
    runen3(std::string("SPLITELEMENTS18: THE NODAL ARRAY ") + name + " DOES NOT HOLD THE " + std::to_string(npoin) +
           " NODES OF THE MODEL");
}

// a (rows, npoin) grown to npoinnew columns, each new node the mean of the
// nodes it lies between: rows 3 + 4 of newnodes, then + 5 + 6 for a face
// centre, in that order, times 0.5 or 0.25.
void splitnd_grow(rmat& a, const split18_pass& w, const char* name) {
  if (!a.allocated()) return;
  splitnd_check(w.npoin, a.size(2), name);
  const int rows = int(a.size(1));
  a.resize(rows, w.npoin + w.nnewnode);
  for (int n = 1; n <= w.nnewnode; ++n) {
    const int i = w.newnodes(1, n), r3 = w.newnodes(3, n), r4 = w.newnodes(4, n);
    const int r5 = w.newnodes(5, n), r6 = w.newnodes(6, n);
    for (int d = 1; d <= rows; ++d) {
      double v = a(d, r3) + a(d, r4);
      if (r5 != 0) {
        v += a(d, r5);
        v += a(d, r6);
        v *= 0.25;
      } else {
        v *= 0.5;
      }
      a(d, i) = v;
    }
  }
}

// The largest reflength (length true) or the lowest reflevel of the active
// elements at each node of the pass's children, every node once.
template <class A>
void splitnd_children(const ele18_set& s, const split18_pass& w, A& at_node, bool length) {
  const imat& ic = s.ic_inverseconnectivity;
  lvec ablenodes(std::max(s.ic_nrow, 0));
  ablenodes.fill(true);
  for (int p = w.nelem + 1; p <= w.nelem + 4 * w.nsplitelem; ++p) {
    const ele18& child = *s.pelems(p).p;
    if (!child.active) continue;
    for (int j = 1; j <= 8; ++j) {
      const int k = child.lnods(j) - s.ic_minlabel;
      if (k < 1 || k > s.ic_nrow || !ablenodes(k)) continue;
      ablenodes(k) = false;
      if (length) {
        double v = s.pelems(ic(3, k)).p->reflength;
        for (int m = 2; m <= ic(2, k); ++m) v = std::max(v, s.pelems(ic(m + 2, k)).p->reflength);
        at_node(child.lnods(j)) = v;
      } else {
        int v = INT_MAX;
        for (int m = 1; m <= ic(2, k); ++m) v = std::min(v, int(s.pelems(ic(m + 2, k)).p->reflevel));
        at_node(child.lnods(j)) = v;
      }
    }
  }
}

}  // namespace

void splitnodes18(ele18_set& elset, const split18_pass& w) {
  using namespace npo_db;
  const int npoin = w.npoin, npoinnew = w.npoin + w.nnewnode;

  // Refinement data at the nodes of the children, corners included.
  if (reflengthcurrent.allocated()) {
    splitnd_check(npoin, reflengthcurrent.size(), "REFLENGTHCURRENT");
    reflengthcurrent.resize(npoinnew);
    splitnd_children(elset, w, reflengthcurrent, true);
  }
  if (reflevel.allocated()) {
    splitnd_check(npoin, reflevel.size(), "REFLEVEL");
    reflevel.resize(npoinnew);
    splitnd_children(elset, w, reflevel, false);
  }

  // Labels: the old ones kept as the labels before the change.
  splitnd_check(npoin, label.size(), "LABEL");
  oldlb = label;
  oldlb.resize(npoin);
  ctrl_db::npoio = npoin;
  label.resize(npoinnew);
  for (int n = 1; n <= w.nnewnode; ++n) label(w.newnodes(1, n)) = w.newnodes(2, n);

  splitnd_grow(coora, w, "COORA");
  splitnd_grow(coorc, w, "COORC");
  splitnd_grow(coord, w, "COORD");
  splitnd_grow(coors, w, "COORS");
  splitnd_grow(velnp, w, "VELNP");

  // Wear: the existing nodes keep theirs, the new ones start without any.
  if (wwear.allocated()) splitnd_check(npoin, wwear.size(), "WWEAR");
  wwear.resize(npoinnew);

  if (isabletocontact.allocated()) {
    splitnd_check(npoin, isabletocontact.size(), "ISABLETOCONTACT");
    isabletocontact.resize(npoinnew);
    for (int n = 1; n <= w.nnewnode; ++n) isabletocontact(w.newnodes(1, n)) = false;
  }
  if (ctrl_db::itemp) {
    splitnd_grow(tempe, w, "TEMPE");
    splitnd_grow(dtemp, w, "DTEMP");
  }
  if (ctrl_db::neulr > 0) {
    splitnd_grow(eule0, w, "EULE0");
    splitnd_grow(euler, w, "EULER");
  }
}

void splitconstraints18(split18_pass& w) {
  const int npoinnew = w.npoin + w.nnewnode;
  const ivec& label = npo_db::label;

  // Hanging nodes: the old records of nodes that stopped hanging go, the
  // new hanging nodes that still hang come after them.
  {
    const imat& old = nar_db::nardat;
    const int nold = old.allocated() ? int(std::min<std::ptrdiff_t>(kinc_db::naris, old.size(2))) : 0;
    imat table(3, nold + w.nhangingnode);
    int n = 0;
    for (int i = 1; i <= nold; ++i) {
      const int h = chnode_quiet(std::abs(old(1, i)));
      if (h >= 1 && h <= w.unhang.size() && w.unhang(h)) continue;
      ++n;
      for (int r = 1; r <= 3; ++r) table(r, n) = old(r, i);
    }
    for (int k = 1; k <= w.nnewnode; ++k) {
      if (w.newnodes(7, k) != 1 || w.unhang(w.newnodes(1, k))) continue;
      ++n;
      table(1, n) = w.newnodes(2, k);
      table(2, n) = label(w.newnodes(3, k));
      table(3, n) = label(w.newnodes(4, k));
    }
    table.resize(3, n);
    nar_db::nardat = std::move(table);
    kinc_db::naris = n;
  }

  // Fixities: a node made on the free border between two nodes that both
  // have a fixity record takes the codes of the less constrained one (the
  // smaller sum of codes; the first on a tie). Each end is looked up once;
  // the records are found by label through one map of the list as it was
  // before the pass (its first record of a label, as the list search
  // finds it): the ends are always nodes of before the pass.
  int nborder = 0;
  for (int k = 1; k <= w.nnewnode; ++k) nborder += w.newnodes(8, k);
  if (nborder == 0 || !ifx_db::head) return;
  const int nd1 = std::clamp(ifx_db::nd1, 0, 7);
  std::unordered_map<int, const ifx_db::ifx_nod*> records;
  records.reserve(std::size_t(std::max(ifx_db::nifx, 0)));
  for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get()) records.try_emplace(r->ifix(1), r);

  lvec isfixed(npoinnew), able(npoinnew);
  able.fill(true);
  ivec entry(npoinnew);
  // The code table and its sums: room for twice the records, grown when
  // the pass needs more.
  imat codes(std::max(nd1, 1), std::max(2 * ifx_db::nifx, 1));
  ivec sums(int(codes.size(2)));
  int count = 0;
  const auto add_entry = [&](int node, const int* c) {
    if (count == codes.size(2)) {
      codes.resize(int(codes.size(1)), 2 * count);
      sums.resize(2 * count);
    }
    entry(node) = ++count;
    int sum = 0;
    for (int d = 1; d <= nd1; ++d) {
      codes(d, count) = c[d - 1];
      sum += c[d - 1];
    }
    sums(count) = sum;
    isfixed(node) = true;
  };
  for (int k = 1; k <= w.nnewnode; ++k) {
    if (w.newnodes(8, k) != 1) continue;
    bool both = true;
    for (int r = 3; r <= 4 && both; ++r) {
      const int e = w.newnodes(r, k);
      if (!able(e)) {
        both = false;
      } else if (!isfixed(e)) {
        ++w.nfixlookups;
        const auto it = records.find(label(e));
        if (it == records.end()) {
          able(e) = false;
          both = false;
        } else {
          add_entry(e, &it->second->ifix_[1]);
        }
      }
    }
    if (!both) continue;
    const int e1 = entry(w.newnodes(3, k)), e2 = entry(w.newnodes(4, k));
    const int from = sums(e2) < sums(e1) ? e2 : e1;
    std::unique_ptr<ifx_db::ifx_nod> rec;
    ifx_db::new_ifx(rec);
    rec->ifix(1) = w.newnodes(2, k);
    for (int d = 1; d <= nd1; ++d) rec->ifix(d + 1) = codes(d, from);
    add_entry(w.newnodes(1, k), &rec->ifix_[1]);
    ifx_db::add_ifx(std::move(rec), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
}

}  // namespace vosk::ele18_db
