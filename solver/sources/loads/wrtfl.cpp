/*
 * Writes the fluid sets' history as unformatted records. Header count, labels and value pairs come
 * from the same filtered walk of the load list, so a reader matches values to labels by position.
 */
#include "loads/wrtfl.h"

#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"

namespace vosk {

namespace {

constexpr int vol_unit = 52;

bool fluid_set(const loa_db::loa_set& s) { return s.numfl > 0 && s.flpar.nodcen != 0; }

int fluid_sets() {
  int n = 0, il = 0;
  // With nload 2 and three sets listed, the third is not looked at.
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && il < ctrl_db::nload; s = s->next.get(), ++il)
    if (fluid_set(*s)) ++n;
  return n;
}

}  // namespace

void wrtfl0(bool at_end) {
  const int nfl = fluid_sets();
  if (nfl == 0) return;
  int flag = at_end ? 1 : 0;
  c_input::openfi(vol_unit, nullptr, nullptr, &flag);
  wrec(vol_unit, fio::record().i4(nfl).i4(2));
  int il = 0;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && il < ctrl_db::nload; s = s->next.get(), ++il)
    if (fluid_set(*s)) wrec(vol_unit, fio::record().text(s->lbl, loa_db::lbllen));
}

void wrtfl1(double ttime) {
  // Tested before the time record, so no time is written without value records after it.
  if (loa_db::ifloa == 0 || fluid_sets() == 0) return;
  wrec(vol_unit, fio::record().r8(ttime));
  int il = 0;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && il < ctrl_db::nload; s = s->next.get(), ++il)
    if (fluid_set(*s)) wrec(vol_unit, fio::record().r8(s->flpar.vol).r8(s->flpar.press));
}

}  // namespace vosk
