// Automatic closing of the tools onto the blank: the single object of the
// run. Only its switch exists so far.
#pragma once

namespace vosk::mautoclosing {

struct autoclosing_ {
  bool isactive = false;  // automatic tool closing switched on (CONTROL keyword ACLOS)

  void activateautoclosing() { isactive = true; }
  bool getisactiveautoclosing() const { return isactive; }

  // ---- used by the preliminary computations ----
  // Moves the tools rigidly along their movement curves until they touch
  // the blank. The tools are contact-4 surfaces, which are not part of the
  // program yet, so there is none to move.
  void launchautoclosing() {}
  // ---- end of the preliminary computations' operations ----
};

inline autoclosing_ autoclosing;

void reset();  // switched off (tests)

// ---- restart ----
// The auto-closing state on a restart unit: one record with a version number
// and the switch. Reading a record of another version stops the run.
void restartwrite_autoclosing_(const autoclosing_& ac, int unit);
void restartread_autoclosing_(autoclosing_& ac, int unit);
// ---- end of the restart operations ----

}  // namespace vosk::mautoclosing
