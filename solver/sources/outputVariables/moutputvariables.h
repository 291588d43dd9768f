// The output-variables switch: when on, the run writes its output-variables
// file. Only the switch exists so far.
#pragma once

namespace vosk::moutputvariables {

struct outputvariables_ {
  bool active = false;  // switched on by the CONTROL keyword OTPTV

  void activate() { active = true; }
  void deactivate() { active = false; }
  bool isactive() const { return active; }
};

inline outputvariables_ outputvariables;

void reset();  // switched off (tests)

}  // namespace vosk::moutputvariables
