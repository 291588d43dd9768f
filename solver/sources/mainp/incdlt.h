// The time increment of the explicit integration (ctrl_db::dtime) and, in a
// coupled thermal analysis, the thermal increment (ctrl_db::tdtime), from the
// stable increments the element sets report: scaled by DTSCAL, capped by
// DTUSER, shortened at the end of a stage so that it ends exactly at ENDTM.
// A model whose sets give no increment, with neither DTUSER nor a thermal
// increment, stops (runend): it has no time scale to advance with. When
// the automatic element mass scaling has changed its factors the lumped
// masses are formed again first.
#pragma once

namespace vosk {

void incdlt();

// The thermal increment alone (ctrl_db::tdtime: the sets' stable heat
// increment scaled by TDTSCA, capped by TDTUSE), the two analyses then
// advancing with the smaller of it and ctrl_db::dtime. incdlt ends with it;
// a coupled run whose mechanical increment the user fixed (DTUSER without
// NCDLT), which never calls incdlt, takes it at the start of a strategy.
// True when a set gave a thermal increment or TDTUSER is set.
bool thermal_increment();

}  // namespace vosk
