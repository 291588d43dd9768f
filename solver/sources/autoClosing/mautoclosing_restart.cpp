#include <string>

#include "autoClosing/mautoclosing.h"
#include "input/fio.h"
#include "input/runend.h"

namespace vosk::mautoclosing {

namespace {
constexpr int version = 1;
}

void restartwrite_autoclosing_(const autoclosing_& ac, int unit) {
  fio::record r;
  r.i4(version).l4(ac.isactive);
  wrec(unit, r);
}

void restartread_autoclosing_(autoclosing_& ac, int unit) {
  fio::record_in r;
  if (fio::read_record(unit, r) != 0)
    runen3("RESTARTREAD_AUTOCLOSING: ERROR WHILE READING THE RESTART FILE: " + fio::last_error());
  if (r.length() < 4 || r.i4() != version)
    runen3("RESTARTREAD_AUTOCLOSING: THE RESTART FILE HOLDS AUTO-CLOSING DATA OF ANOTHER VERSION");
  ac.isactive = r.l4();
}

}  // namespace vosk::mautoclosing
