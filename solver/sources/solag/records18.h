// Checks that the refinement data of a SOLAG set hang together before an
// operation follows them: the element positions, the nodes and neighbour
// entries of the active elements, and the node-to-element table. A fault
// found here is the program's own, not the user's: the run stops (runen3)
// with the operation (who), the set and the element named, instead of
// reading outside the records.
#pragma once

#include <string>
#include <string_view>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// The set name without blanks at either end, as files and messages use it.
std::string setname18(const ele18_set& elset);

// pelems holds an element at every position 1..nelem; every node of an
// active element is a node of the model (a column of npo_db::coora); every
// neighbour entry of an active element names a position of the set and a
// face 1..6.
void checkpositions18(const ele18_set& elset, std::string_view who);
// Every entry of the node-to-element table names a node of the model, and
// the elements it lists are positions of the set.
void checknodetable18(const ele18_set& elset, std::string_view who);

}  // namespace vosk::ele18_db
