// fixrfd: the tied nodes after a position update. The slave equations only
// carry a tied node through one step; its position is always recomputed from
// the exact map, so it neither drifts from its master nor loses its distance.
#include "mainp/fixrfd.h"

#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/rfdp_db.h"

namespace vosk {

void fixrfd(rmat& xa) {
  const int ndime = ctrl_db::ndime;
  const bool planar = rfdp_db::planar;
  const imat& ifpre = npo_db::ifpre;
  const ivec& npsdf = kinc_db::npsdf;
  rvec& ftsdf = kinc_db::ftsdf;
  const int nsdof = kinc_db::nsdof;
  rfdp_db::tie_map map;
  for (const rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get(); r; r = r->next.get()) {
    const int s = r->slave;
    if (s < 1 || s > xa.size(2) || !rfdp_db::evaluate(ndime, planar, r->lnods, r->rfpar, xa, map)) {
      const int label = s >= 1 && s <= npo_db::label.size() ? npo_db::label(s) : 0;
      runen3("FIXRFD: THE MASTER OF TIED NODE " + std::to_string(label) + " IS DEGENERATE (NO NORMAL)");
    }
    for (int i = 1; i <= ndime; ++i) xa(i, s) = map.x[i - 1];
    for (int i = 1; i <= ndime; ++i) {
      const int k = -ifpre(i, s);
      if (k < 1 || k > nsdof) continue;  // not a slave of this numbering
      int p = npsdf(k);
      const int end = npsdf(k + 1);
      for (int m = 0; m < map.nk; ++m)
        for (int j = 0; j < ndime && p < end; ++j, ++p) ftsdf(p) = map.f[m][i - 1][j];
    }
  }
}

}  // namespace vosk
