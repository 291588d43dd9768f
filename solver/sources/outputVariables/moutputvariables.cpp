/*
 * Forwards the free switch functions to the one shared object and runs the dump, which opens unit
 * 500, passes the element task to elemnt and then closes the unit.
 */
#include "outputVariables/moutputvariables.h"

#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/elemnt.h"

namespace vosk::moutputvariables {

namespace {
constexpr int opv = 500;
}

void outputvariables_::dumpvariables() {
  c_input::openfi(opv);
  elemnt(etask::OUTPUTVARIABLES);
  // A failed close goes to runen2 instead of being ignored.
  if (fio::close(opv) != 0) runen2("");
}

void activate_outputvariables() { outputvariables.activate(); }
void deactivate_outputvariables() { outputvariables.deactivate(); }
void dumpvariables_outputvariables() { outputvariables.dumpvariables(); }
bool isactive_outputvariables() { return outputvariables.isactive(); }

void reset() { outputvariables = outputvariables_{}; }

}  // namespace vosk::moutputvariables
