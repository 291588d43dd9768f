// Nothing can be imported yet: without an IMPORT block the card goes back to
// the next reader; a block stops the run with a clear message.
#include "mainp/import.h"

#include "input/c_input.h"
#include "input/runend.h"

namespace vosk {

void import(std::string&) {
  c_input::listen("IMPORT");
  if (!c_input::exists("IMPORT")) {
    c_input::backs = true;
    return;
  }
  runend("IMPORT: IMPORT OF EXPORTED SETS IS NOT AVAILABLE");
}

}  // namespace vosk
