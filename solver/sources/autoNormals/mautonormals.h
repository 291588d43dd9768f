// Automatic orientation of tool surface normals towards the blank: the single
// object of the run. Only its switch exists so far.
#pragma once

namespace vosk::mautonormals {

struct autonormals_ {
  bool isactive = false;  // automatic tool normals switched on (CONTROL keyword ANORM)

  void setisactiveautonormals(bool on) { isactive = on; }
  bool getisactiveautonormals() const { return isactive; }
};

inline autonormals_ autonormals;

void reset();  // switched off (tests)

}  // namespace vosk::mautonormals
