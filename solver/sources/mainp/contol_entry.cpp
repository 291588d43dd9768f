// The control block read as far as the strategy loop needs it: its cards are
// passed over up to END_CONTROL. A card that begins the next part of the data
// (END_STRATEGY, NEW_STRATEGY, END_DATA) ends the block too and is handed
// back to the next reader.
#include "input/c_input.h"
#include "mainp/contol.h"

namespace vosk {

void contol(std::string_view) {
  for (;;) {
    c_input::listen("CONTOL");
    if (c_input::exists("ENDCON")) return;
    if (c_input::exists("ENDSTR") || c_input::exists("NEWSTR") || c_input::exists("ENDDAT")) {
      c_input::backs = true;
      return;
    }
  }
}

}  // namespace vosk
