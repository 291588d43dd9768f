// No heat-conduction element and no heat data exist yet, so the thermal
// analysis has nothing to compute.
#include "therm/thermal.h"

namespace vosk {

void tlmass() {}
void heaini(std::string_view) {}
void texplit() {}

}  // namespace vosk
