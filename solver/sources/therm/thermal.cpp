// The explicit heat step is not part of the program yet. Without a
// heat-conducting set there is nothing to compute; with one, a run that
// reaches the heat step stops there rather than going on with temperatures
// that never change and ending as if all were well.
#include "therm/thermal.h"

#include "ele22/ele22_db.h"
#include "input/runend.h"

namespace vosk {

void tlmass() {}
void heaini(std::string_view) {}
void texplit() {
  if (ele22_db::head) runen3("TEXPLIT: THE EXPLICIT HEAT STEP OF HEAT-CONDUCTION SETS IS NOT AVAILABLE");
}

}  // namespace vosk
