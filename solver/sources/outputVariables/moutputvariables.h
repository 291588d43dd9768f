// The output-variables switch of the run: when it is on, the element sets
// dump their Gauss-point variables to the ".opv" file (unit 500) at the end
// of a strategy. The control card's keyword OTPTV switches it on; a trimming
// strategy switches it off. The restart dump keeps it with the output
// control (outp_db), so that a run restarted inside a strategy writes the
// file as the uninterrupted run does.
#pragma once

namespace vosk::moutputvariables {

struct outputvariables_ {
  bool statusoutputvariables = false;  // the dump is wanted

  void activate() { statusoutputvariables = true; }
  void deactivate() { statusoutputvariables = false; }
  // Opens the ".opv" file of the current output base name (replacing one of
  // that name), has every element set that supports it write its block
  // (element task "OUTPUTVARIABLES") and closes the file, keeping it.
  void dumpvariables();
  bool isactive() const { return statusoutputvariables; }
};

inline outputvariables_ outputvariables;  // the run's single switch; off at start

void activate_outputvariables();
void deactivate_outputvariables();
void dumpvariables_outputvariables();
bool isactive_outputvariables();

void reset();  // off (tests)

}  // namespace vosk::moutputvariables
