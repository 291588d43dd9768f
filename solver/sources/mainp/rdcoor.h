// Geometry input: the GEOMETRY_DEFINITION block of a strategy (node
// coordinates grouped in named node sets, optional nodal systems, Cartesian,
// cylindrical or spherical coordinates, a global scale factor) and the
// deletion block that a later strategy may put at its head.
//
// In the first strategy of a problem rdcoor creates the nodes. In a later
// strategy it loads the existing nodes into a node-record list, deletes the
// nodes of the DELETE block, inserts or replaces the nodes of the block,
// rebuilds the nodal arrays in ascending label order and has every database
// that stores node numbers translate them (the relabelling chain, "UPDLON").
#pragma once

#include <string>
#include <string_view>

#include "mainp/ndinf_db.h"

namespace vosk {

// Reads the geometry block. actio is the strategy's action word: "NEW" for
// the first strategy of a problem; after a later strategy's block it becomes
// "NSTRA2".
void rdcoor(std::string& actio);

// Reads the optional DELETE ... END_DELETE block and removes its nodes (single
// labels, or every node of named node sets, which are then dropped from the
// node-set database and the name registry) from the list ndi. iwrit 1 echoes
// the deleted nodes to the listing.
void delnod(int iwrit, ndinf_db::list_ndata& ndi);

// When set, the relabelling chain of a later strategy calls it with the name
// of each participant just before calling that participant (tests).
inline void (*updlon_trace)(std::string_view participant) = nullptr;

}  // namespace vosk
