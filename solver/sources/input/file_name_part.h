// Names from the data file that become one file name in the input or output
// folder (surface, pair, set and export file names).
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// The name without its leading and trailing blanks. A name that holds a path
// separator ('/' or '\') or ".." would reach outside that folder: the run
// stops (runen3) with "<who>: THE NAME <name> CANNOT BE PART OF A FILE NAME".
std::string file_name_part(std::string_view name, std::string_view who);

}  // namespace vosk
