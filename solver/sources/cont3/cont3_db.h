// The surface database of contact algorithm 3, as the result files use it. The
// algorithm is not part of the program yet, so there are no surfaces.
#pragma once

#include <string>

namespace vosk::cont3_db {

// The first surface of contact algorithm 3 that holds internal node n: its name
// (30 characters at most) and found true; found false and a blank name when
// none holds it.
inline void srch_nod_in_srf3(int /*n*/, std::string& name, bool& found) {
  name.clear();
  found = false;
}

}  // namespace vosk::cont3_db
