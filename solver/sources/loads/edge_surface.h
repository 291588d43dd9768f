// Edge and surface loads of a load set: the EDGE_LOAD and SURFACE_LOAD
// blocks read into the set's records (dedge0, dsurf0), and their consistent
// nodal forces integrated over the reference geometry once per strategy
// (dedge1, dsurf1).
#pragma once

#include <memory>
#include <string>

#include "auxil/farray.h"
#include "loads/loa_db.h"

namespace vosk {

// Reads an optional EDGE_LOAD block into the new edge list heade..taile;
// nedge is the number of edges (0 when the next card is not EDGE_LOAD, which
// is then handed on). iwrit 1 echoes the edges to the listing.
void dedge0(int& nedge, int ndime, int iwrit, std::unique_ptr<loa_db::edg_nod>& heade, loa_db::edg_nod*& taile);

// Reads an optional SURFACE_LOAD block into the new face list heads..tails.
void dsurf0(int& nsurf, int ndime, int iwrit, std::unique_ptr<loa_db::srf_nod>& heads, loa_db::srf_nod*& tails);

// Adds to loadv (ndofn x npoin, the nodal reference load of one set, node
// columns contiguous) the forces of the nedge edge loads from heade,
// integrated on the coordinates coord (ndime x npoin); ntype 3 is
// axisymmetric (first coordinate the radius). Only the first ndime entries
// of a node receive forces.
void dedge1(int nedge, int ntype, int ndime, int ndofn, int npoin, int iwrit, const rmat& coord, double* loadv,
            const loa_db::edg_nod* heade);

// The same for the nsurf surface loads from heads (3-D faces of 3, 4 or 6
// nodes).
void dsurf1(int nsurf, int ndime, int ndofn, int npoin, int iwrit, const rmat& coord, double* loadv,
            const loa_db::srf_nod* heads);

// From the opening card of an EDGE_LOAD or SURFACE_LOAD block: nnode the
// NNODE value (left as it is when absent) and dflt the default system, 'G'
// when the card holds G but not L, else 'L'.
void loa_block_defaults(int& nnode, char& dflt);

// The internal number of the node labelled label when it exists; otherwise
// the screen gets the abnormal-end line, the listing `what`, the label and
// "EXECUTION STOPPED", and the run stops with message.
int loa_node_number(int label, const std::string& what, const std::string& message);

}  // namespace vosk
