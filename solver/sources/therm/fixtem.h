// Temperature fixities and prescribed temperatures applied to the
// temperature codes before the temperature equations are numbered.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// iftmp (ndoft x npoin) enters with 1 for inactive and 0 for active
// temperature degrees of freedom. The fixed list makes fixed degrees
// -1, -2, ... (list and degree order) with their values in ift_db::fxtem,
// may release inactive ones (0) or fix inactive ones with a value; the
// prescribed sets then make free or inactive degrees with a non-zero value
// -10000000 - r (rows r in set, node and degree order) and build
// ift_db::prtmp and ift_db::lctmp. label gives the labels for the listing.
// A label of either list that names no node stops the run.
void fixtem(int iwrit, int npoin, imat& iftmp, const ivec& label);

}  // namespace vosk
