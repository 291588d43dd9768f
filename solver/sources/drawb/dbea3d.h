// Drawbeads, contact code 4: every drawbead operation goes through dbea3d
// with a task word. The action words read a DRAWBEAD block; the contact
// tasks locate the drawbeads at the stage start, compute their forces, dump
// and read the restart section, renumber the pairs and write the drawbead
// files. ttime is the time of the current output; flag is the contact
// dispatcher's echo or file flag (WRTSUR: 1 when a restarted run continues
// its files); dtime, toutd and sname play no part.
#pragma once

#include <string>

#include "mainp/contac.h"

namespace vosk {

void dbea3d(ctask itask, double* dtime, double* ttime, double* toutd, int flag, std::string* sname);

}  // namespace vosk
