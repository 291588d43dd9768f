// The queries and the relabelling of a QUAD4 set's connectivity: the nodes
// it uses (NODSET), its connectivity handed out (SLNODS), the sections it
// uses (SECDAT) and the renumbering after the nodes were renumbered
// (UPDLON).
#include <cstddef>
#include <vector>

#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::ele03_db {

void nods03(int npoin, int nelem, const imat& lnods, const ivec& label) {
  std::vector<char> used(std::size_t(npoin > 0 ? npoin : 0) + 1, 0);
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int n = lnods(k, e);
      if (n >= 1 && n <= npoin) used[std::size_t(n)] = 1;
    }
  meshmo_db::set_nodset(used, label);
}

namespace {

// Squared distance of nodes a and b in coord.
double dist2_03(const rmat& coord, int a, int b) {
  const double dx = coord(1, b) - coord(1, a), dy = coord(2, b) - coord(2, a);
  return dx * dx + dy * dy;
}

// The state of element e after its nodes were rotated by one (new node i is
// old node i + 1). The rotation takes the new natural coordinates (s, t) to
// the old ones (-t, s): a 2 x 2 point g = (i - 1) 2 + j takes the column of
// the old point at (-t, s), and so do the requests of its points; the
// hourglass mode (1, -1, 1, -1) changes sign,
// and with it the accumulated hourglass displacements of a one-point set.
void rotate_state03(ele03_set& set, int e) {
  if (set.ngaus == 2) {
    // new point (i, j) sits at (s_i, t_j); old point at (-t_j, s_i) is
    // (3 - j, i)
    const int c0 = (e - 1) * 4;
    double old[4][nstrsg];
    for (int g = 0; g < 4; ++g)
      for (int r = 0; r < nstrsg; ++r) old[g][r] = set.strsg(r + 1, c0 + g + 1);
    int moved_to[4] = {};  // new point of each old point
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        const int g = (i - 1) * 2 + j, src = (2 - j) * 2 + i;
        for (int r = 0; r < nstrsg; ++r) set.strsg(r + 1, c0 + g) = old[src - 1][r];
        moved_to[src - 1] = g;
      }
    // the history requests of the element follow their points
    for (int k = 1; k <= set.nreqs && k <= set.ngrqs.size(); ++k) {
      const int p = set.ngrqs(k) - c0;
      if (p >= 1 && p <= 4) set.ngrqs(k) = c0 + moved_to[p - 1];
    }
  } else if (set.ngaus == 1) {
    if (set.hgacc.allocated() && set.hgacc.size(2) >= e) {
      set.hgacc(1, e) = -set.hgacc(1, e);
      set.hgacc(2, e) = -set.hgacc(2, e);
    }
    // rows 12 and 13 hold the hourglass displacements unless the element's
    // material keeps other values there (then hgacc holds them)
    const int pos = set.matno(e) % 1000;
    if (pos > 0) {
      const mat_dba::section& sec = section_at3(pos, "SLNODS03");
      if (sec.mtbas && hg_apart3(*sec.mtbas)) return;
    }
    set.strsg(12, e) = -set.strsg(12, e);
    set.strsg(13, e) = -set.strsg(13, e);
  }
}

}  // namespace

void slnods03(ele03_set& set, imat& lnods, bool reorder) {
  const int nelem = set.nelem;
  if (lnods.allocated() && (lnods.size(1) != 4 || lnods.size(2) != nelem)) lnods.deallocate();
  if (!lnods.allocated()) lnods.allocate(4, nelem);
  imat& sl = set.lnods;
  for (int e = 1; e <= nelem; ++e) {
    bool rotate = false;
    if (reorder) {
      const double l1 = dist2_03(npo_db::coord, sl(1, e), sl(2, e));
      const double l2 = dist2_03(npo_db::coord, sl(1, e), sl(4, e));
      rotate = !(l2 < l1);
    }
    for (int k = 1; k <= 4; ++k) lnods(k, e) = sl(rotate ? k % 4 + 1 : k, e);
    if (rotate) {
      for (int k = 1; k <= 4; ++k) sl(k, e) = lnods(k, e);
      rotate_state03(set, e);
    }
  }
}

void secd03(const ivec& matno, int nelem, ivec& secs) {
  if (nelem < 1) return;
  if (secs.size() < 1) secs.resize(1);
  int n = 1;
  secs(1) = matno(1) % 1000;
  for (int e = 2; e <= nelem; ++e) {
    const int pos = matno(e) % 1000;
    if (pos == secs(n)) continue;
    bool listed = false;
    for (int j = 1; j < n && !listed; ++j) listed = secs(j) == pos;
    if (listed) continue;
    if (n >= secs.size()) secs.resize(n + 1);
    secs(++n) = pos;
  }
}

void updlo3(ele03_set& set, const ivec& oldlb) {
  for (int e = 1; e <= set.nelem; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int stored = set.lnods(k, e);
      const int lab = set.origl ? stored : (stored >= 1 && stored <= oldlb.size() ? oldlb(stored) : 0);
      set.lnods(k, e) = chnode(lab);
    }
  set.origl = false;
}

}  // namespace vosk::ele03_db
