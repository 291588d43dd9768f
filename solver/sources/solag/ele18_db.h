// The SOLAG element sets as the result files use them. The family is not
// part of the program yet, so there are no sets.
#pragma once

#include <string>

namespace vosk::ele18_db {

// The first SOLAG set whose connectivity holds internal node n: its name and
// found true; found false and a blank name when none holds it.
inline void srch_nod_in_ele18(int /*n*/, std::string& name, bool& found) {
  name.clear();
  found = false;
}

}  // namespace vosk::ele18_db
