// Purge of the kinematic input lists (fixities, linear constraints, hanging
// nodes, dependent pairs, prescribed-velocity sets, tied nodes) after a
// change of the node set, before the next numbering.
#pragma once

namespace vosk {

// naris and nvelr (the hanging-node and velocity-set counts) are updated in
// place. The lists are not built into this program yet: nothing to purge.
void updlon_kc(int& naris, int& nvelr, int ndime);

// The purge as a renumbering calls it: updlon_kc on the counts held by the
// kinematic tables (kinc_db::naris, kinc_db::nvelr), which are not built
// into this program yet either.
void updlon_kc_tables(int ndime);

}  // namespace vosk
