// The version texts of the build: the version number, the solution text and
// the build date and time.
#pragma once

#include <string>
#include <string_view>

namespace vosk::mversion {

// kind "VERSION": the version number; "SOLUTION": the solution text; "BUILD":
// the build date and time; "FULLVERSION" and any other kind: the three
// together, "Solver: <version> [<solution> <build>]". Significant characters
// of a text of 500.
std::string program_version_get(std::string_view kind);
// "Solver: " and the text of the kind (once for "FULLVERSION"), as one line
// to the screen when unit is 0, else to the unit.
void program_version_wrt(int unit, std::string_view kind);

// The version text of the start banner (25 characters) and the build date
// ("May 27 2025").
std::string banner_version();
std::string build_date();

}  // namespace vosk::mversion
