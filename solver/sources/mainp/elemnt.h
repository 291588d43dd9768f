// The element dispatcher: passes a task word to the element types in use, in
// ascending type number, and each type to its element sets.
#pragma once

#include <string_view>

namespace vosk {

// Tasks without further data ("UPDLON" after a renumbering, the
// auto-refinement tasks, ...). No element family is built into this program
// yet, so no set answers.
void elemnt(std::string_view task);

// ---- tasks that name one element set ----
// "DELETE": the set named sname is deleted (or the elements of it that its
// type deletes); found tells whether a set of that name answered.
void elemnt(std::string_view task, std::string_view sname, bool& found);
// "INIGAU": the set named sname reads its block of initial Gauss-point
// values from the following cards and sets found; ofram false asks the
// caller to take the current coordinates as the initial ones.
void elemnt(std::string_view task, std::string_view sname, bool& ofram, bool& found);

}  // namespace vosk
