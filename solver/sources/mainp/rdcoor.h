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

// The node-record list as the geometry input and the import use it.
// load_existing_nodes appends the model's nodes in internal (ascending label)
// order, the current nodal systems turned into angles in radians.
void load_existing_nodes(ndinf_db::list_ndata& ndi);
// Releases the nodal arrays that build_arrays makes again.
void release_nodal_arrays();
// The nodal arrays from the list (ctrl_db::npoin its length), which is freed.
void build_arrays(ndinf_db::list_ndata& ndi);
// Every database that stores node numbers translates them from the old
// numbering (npo_db::oldlb) to the new one, in this fixed order ("UPDLON").
void relabel_databases();

// When set, the relabelling chain of a later strategy calls it with the name
// of each participant just before calling that participant (tests).
inline void (*updlon_trace)(std::string_view participant) = nullptr;

}  // namespace vosk
