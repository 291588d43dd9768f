// Curves: the named time functions of the model in their packed form, from
// which functs evaluates them. curpa(1..nlcur) hold, as reals, the position
// in curpa at which each curve's parameters begin; the parameters of curve
// 1, 2, ... follow back to back (type, use code, start time, end time, then
// the parameters of the type; a table curve holds its (time, value) pairs
// from its sixth parameter on).
#pragma once

#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::curv_db {

inline int nlcur = 0;                   // curves in the packed table
inline int numpac = 0;                  // entries of curpa
inline farray<std::string, 1> curnam;   // (nlcur) names, 30 characters
inline rvec curpa;                      // (numpac) packed curves

void reset();  // no curves (tests)

}  // namespace vosk::curv_db

namespace vosk {

// Reads the definition of the curve named curname for the use stype
// ("VELOC", "FORCE" or "COUTP") and registers it.
void rdcurv(std::string_view stype, std::string_view curname);

}  // namespace vosk
