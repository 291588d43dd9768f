// The translation of a contact surface's node numbers after a renumbering
// of the model's nodes, shared by contact algorithms 2, 3 and 4: old internal
// number k becomes chnode_quiet(oldlb(k)), a result below 1 meaning the node
// is gone. Triangles with a vanished node are dropped and the node list
// loses its vanished nodes, both compacted in order.
#pragma once

#include "auxil/farray.h"
#include "mainp/npo_db.h"

namespace vosk {

// The new number of old node j, 0 when it is gone (or j is no old node).
inline int renumbered_node(const ivec& oldlb, int j) {
  if (j < 1 || !oldlb.allocated() || j > oldlb.ubound()) return 0;
  return chnode_quiet(oldlb(j));
}

// surf's lcseg (nnode x nsegm: triangles, or the segments of a line) and
// lcnod (ncnod) in the new numbering. flag becomes true when the surface
// lost segments or nodes; keep tells whether it still holds any (the node
// list decides when there is one), left as it was when the surface has
// neither array.
template <class S, int nnode = 3>
void renumber_surface(S& surf, const ivec& oldlb, bool& flag, bool& keep) {
  static_assert(nnode >= 2 && nnode <= 3);
  flag = false;
  if (surf.lcseg.allocated()) {
    int kept = 0;
    for (int i = 1; i <= surf.nsegm; ++i) {
      int n[nnode];
      bool all = true;
      for (int j = 1; j <= nnode && all; ++j) {
        n[j - 1] = renumbered_node(oldlb, surf.lcseg(j, i));
        all = n[j - 1] > 0;
      }
      if (!all) continue;
      ++kept;
      for (int j = 1; j <= nnode; ++j) surf.lcseg(j, kept) = n[j - 1];
    }
    if (kept < surf.nsegm) {
      flag = true;
      surf.nsegm = kept;
      if (kept == 0)
        surf.lcseg.deallocate();
      else
        surf.lcseg.resize(nnode, kept);
    }
    keep = surf.nsegm > 0;
  }
  if (surf.lcnod.allocated()) {
    if (surf.ncnod <= 0) {
      keep = false;
      return;
    }
    int kept = 0;
    for (int i = 1; i <= surf.ncnod; ++i) {
      const int n = renumbered_node(oldlb, surf.lcnod(i));
      if (n > 0) surf.lcnod(++kept) = n;
    }
    if (kept < surf.ncnod) {
      flag = true;
      surf.ncnod = kept;
      if (kept == 0)
        surf.lcnod.deallocate();
      else
        surf.lcnod.resize(kept);
    }
    keep = surf.ncnod > 0;
  }
}

}  // namespace vosk
