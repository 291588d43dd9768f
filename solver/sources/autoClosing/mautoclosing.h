// Automatic closing of the tools onto the blank: the single object of the
// run. Only its switch exists so far.
#pragma once

namespace vosk::mautoclosing {

struct autoclosing_ {
  bool isactive = false;  // automatic tool closing switched on (CONTROL keyword ACLOS)

  void activateautoclosing() { isactive = true; }
  bool getisactiveautoclosing() const { return isactive; }
};

inline autoclosing_ autoclosing;

void reset();  // switched off (tests)

}  // namespace vosk::mautoclosing
