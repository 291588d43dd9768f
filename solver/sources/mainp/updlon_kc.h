// Purge of the kinematic input lists after a change of the node set, before
// the next numbering: records of nodes that no longer exist (chnode gives 0;
// the caller clears ctrl_db::echo_chnode meanwhile) disappear silently.
//   fixities         a record of a vanished node goes
//   linear constr.   a constraint naming a vanished node goes whole
//   hanging nodes    a column with a vanished node goes (a sliding node's
//                    negated label is looked up by its absolute value)
//   dependent pairs  a pair with a vanished node goes
//   velocity sets    vanished nodes leave their set; an emptied set goes with
//                    its curve, and nvelr counts one set fewer
//   tied nodes       internal numbers, translated through npo_db::oldlb; a
//                    tie whose slave or a master node vanished goes whole
// The tables of kinc_db are not touched: the next numbering rebuilds them.
#pragma once

namespace vosk {

// naris and nvelr (the hanging-node and velocity-set counts) are updated in
// place.
void updlon_kc(int& naris, int& nvelr, int ndime);

// The purge as a renumbering calls it: updlon_kc on the counts held by the
// kinematic tables (kinc_db::naris, kinc_db::nvelr).
void updlon_kc_tables(int ndime);

}  // namespace vosk
