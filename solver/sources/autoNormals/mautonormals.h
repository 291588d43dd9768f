// Automatic orientation of tool surface normals towards the blank: the single
// object of the run. Only its switch exists so far.
#pragma once

namespace vosk::mautonormals {

struct autonormals_ {
  bool isactive = false;  // automatic tool normals switched on (CONTROL keyword ANORM)

  void setisactiveautonormals(bool on) { isactive = on; }
  bool getisactiveautonormals() const { return isactive; }

  // ---- used by the preliminary computations ----
  // Turns the normals of the tool surfaces towards the blank. The tool
  // surfaces are those of contact 4, which is not part of the program yet,
  // so there is none to turn.
  void launchautonormals() {}
  // ---- end of the preliminary computations' operations ----
};

inline autonormals_ autonormals;

void reset();  // switched off (tests)

}  // namespace vosk::mautonormals
