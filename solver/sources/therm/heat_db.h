// Heat data of thermal analyses: convection and radiation surfaces. The
// thermal input is not part of the program yet.
#pragma once

namespace vosk::heat_db {

inline int ncsur = 0;  // convection and radiation surfaces

void reset();  // no surface (tests)

}  // namespace vosk::heat_db
