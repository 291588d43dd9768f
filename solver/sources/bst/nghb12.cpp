// Patch neighbours of a BST set: for every side, the neighbouring element and
// its vertex opposite the shared side (the patch node), side code 2 made
// common to both elements of a side, and one orientation for every connected
// piece of the sheet.
#include <algorithm>
#include <vector>

#include "bst/ele12_db.h"
#include "input/runend.h"

namespace vosk::ele12_db {

namespace {

// Working copy of one element's topology, with the same side indexing as the
// element record.
struct topo {
  fvec<int, 6> lnods{};
  fvec<int, 3> lside{};
  fvec<int, 3> ldv2sd{};
  side_ref side(int i) { return {lnods(3 + i), lside(nextn(i)), ldv2sd(nextn(i))}; }
};

// Breadth-first sweep over the neighbour graph: every element not yet reached
// takes the orientation of the element it was reached from; each connected
// piece keeps the orientation of its lowest-positioned element.
void orient(std::vector<topo>& w, ele12_list& list, int nelem) {
  std::vector<int> queue;
  queue.reserve(std::size_t(nelem));
  std::vector<char> visited(std::size_t(nelem) + 1, 0), turned(std::size_t(nelem) + 1, 0);
  int lowest = 1;  // no element below this one is unvisited
  std::size_t next = 0;
  for (;;) {
    if (next == queue.size()) {
      while (lowest <= nelem && visited[std::size_t(lowest)]) ++lowest;
      if (lowest > nelem) break;
      queue.push_back(lowest);
      visited[std::size_t(lowest)] = 1;
    }
    const int e = queue[next++];
    topo& we = w[std::size_t(e - 1)];
    for (int i = 1; i <= 3; ++i) {
      const int f = we.side(i).neighbour;
      if (f == 0 || visited[std::size_t(f)]) continue;
      queue.push_back(f);
      visited[std::size_t(f)] = 1;
      topo& wf = w[std::size_t(f - 1)];
      int j = 0;
      for (int jj = 1; jj <= 3 && j == 0; ++jj)
        if (wf.side(jj).neighbour == e) j = jj;
      if (j == 0) continue;  // no link back: orientation not related
      // The shared side runs the same way in both: turn f over.
      if (wf.lnods(nextn(j)) == we.lnods(nextn(i)) && wf.lnods(prevn(j)) == we.lnods(prevn(i))) {
        turned[std::size_t(f)] = 1;
        std::swap(wf.lnods(2), wf.lnods(3));
        std::swap(wf.lside(1), wf.lside(3));
      }
    }
  }

  for (int k = 1; k <= nelem; ++k) {
    if (!turned[std::size_t(k)]) continue;
    ele12& el = list[std::size_t(k - 1)];
    const topo& wk = w[std::size_t(k - 1)];
    el.lnods(2) = wk.lnods(2);
    el.lnods(3) = wk.lnods(3);
    std::swap(el.lnods(5), el.lnods(6));
    el.lside(1) = wk.lside(1);
    el.lside(3) = wk.lside(3);
    std::swap(el.ldv2sd(1), el.ldv2sd(3));
  }
}

}  // namespace

void nghb12(bool& lside, int nelem, ele12_list& list) {
  if (lside) return;
  if (int(list.size()) < nelem) runen3("Internal error in subroutine 'nghb12'.");

  std::vector<topo> w(std::size_t(std::max(nelem, 0)));
  imat conn(3, std::max(nelem, 1));
  for (int k = 1; k <= nelem; ++k) {
    const ele12& el = list[std::size_t(k - 1)];
    topo& t = w[std::size_t(k - 1)];
    for (int v = 1; v <= 3; ++v) {
      t.lnods(v) = el.lnods(v);
      t.ldv2sd(v) = el.ldv2sd(v);
      conn(v, k) = el.lnods(v);
    }
  }

  bool conflict = false;
  if (nelem > 0) {
    // The elements around each node in list order (and, within an
    // element, in vertex order): one array of (element, vertex) entries,
    // node by node, counted first.
    int lo = conn(1, 1), hi = conn(1, 1);
    for (int e = 1; e <= nelem; ++e)
      for (int v = 1; v <= 3; ++v) {
        lo = std::min(lo, conn(v, e));
        hi = std::max(hi, conn(v, e));
      }
    const auto at = [lo](int node) { return std::size_t(node - lo); };
    std::vector<int> first(at(hi) + 2, 0);
    for (int e = 1; e <= nelem; ++e)
      for (int v = 1; v <= 3; ++v) ++first[at(conn(v, e)) + 1];
    for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
    struct occurrence {
      int elm, nod;
    };
    std::vector<occurrence> around(std::size_t(first.back()));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int e = 1; e <= nelem; ++e)
      for (int v = 1; v <= 3; ++v) around[std::size_t(fill[at(conn(v, e))]++)] = {e, v};

    for (int e = 1; e <= nelem; ++e) {
      topo& we = w[std::size_t(e - 1)];
      for (int i = 1; i <= 3; ++i) {
        if (we.side(i).patch != 0) continue;  // linked from its partner already
        const int a = we.lnods(nextn(i));     // the side runs from a to b = lnods(prevn(i))
        // The elements around node b, in list order: the first that holds
        // the side a-b, either way round, is the neighbour.
        const int b = we.lnods(prevn(i));
        int f = 0, j = 0;
        for (int q = first[at(b)]; q < first[at(b) + 1]; ++q) {
          const occurrence& o = around[std::size_t(q)];
          if (o.elm == e) continue;
          const topo& wf = w[std::size_t(o.elm - 1)];
          const int k = o.nod;
          if (wf.lnods(prevn(k)) == a) {  // same direction (also a degenerate f holding a twice)
            conflict = true;
            f = o.elm;
            j = nextn(k);
          } else if (wf.lnods(nextn(k)) == a) {  // opposite directions: consistent
            f = o.elm;
            j = prevn(k);
          }
          if (f != 0) break;
        }
        if (f == 0) continue;  // free side

        topo& wf = w[std::size_t(f - 1)];
        side_ref se = we.side(i), sf = wf.side(j);
        se.neighbour = f;
        sf.neighbour = e;
        se.patch = wf.lnods(j);
        sf.patch = we.lnods(i);
        if (se.code == 2)
          sf.code = 2;
        else if (sf.code == 2)
          se.code = 2;
      }
    }
  }

  for (int k = 1; k <= nelem; ++k) {
    ele12& el = list[std::size_t(k - 1)];
    const topo& t = w[std::size_t(k - 1)];
    for (int v = 1; v <= 3; ++v) {
      el.lnods(3 + v) = t.lnods(3 + v);
      el.ldv2sd(v) = t.ldv2sd(v);
      el.lside(v) = t.lside(v);
    }
  }

  if (conflict) orient(w, list, nelem);
  lside = true;
}

// Sub-division classes of the sub-cycled integration: every element is
// integrated at every step, so there is nothing to classify.
void esdv12(int /*nelem*/, ele12_list& /*list*/) {}

}  // namespace vosk::ele12_db
