// The time increment of the explicit integration (ctrl_db::dtime) and, in a
// coupled thermal analysis, the thermal increment (ctrl_db::tdtime), from the
// stable increments the element sets report: scaled by DTSCAL, capped by
// DTUSER, shortened at the end of a stage so that it ends exactly at ENDTM.
// When the automatic element mass scaling has changed its factors the
// lumped masses are formed again first.
#pragma once

namespace vosk {

void incdlt();

}  // namespace vosk
