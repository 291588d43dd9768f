// Release of a contact-4 pair that its list no longer holds: its per-slave
// arrays, its cube lists and the record. (Surfaces: dallo3_srf.)
#include "cont4/cont4_db.h"

namespace vosk::cont4_db {

void dalloc_pair3(std::unique_ptr<pair3_db>& pair) {
  if (!pair) return;
  pair3_db& p = *pair;
  if (p.issdb.allocated()) {
    p.issdb.deallocate();
    p.rssdb.deallocate();
    p.prdat.deallocate();
  }
  // presn may already be gone (pressure switched off): test before freeing.
  if (p.press && p.presn.allocated()) p.presn.deallocate();
  if (p.wrink && p.mingp.allocated()) p.mingp.deallocate();
  cscm_mod::releasecubes(p);
  p.cubpos.deallocate();
  p.dn.deallocate();
  p.gap_out.deallocate();
  p.clasproj.deallocate();
  p.isabletocontact.deallocate();
  p.nodeborderintersection.deallocate();
  // Whatever else it holds (cut-offs, the arrays of a switched-off
  // pressure) goes with the record; the caller has unlinked it, so it
  // owns no successor.
  pair.reset();
}

}  // namespace vosk::cont4_db
