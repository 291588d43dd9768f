// The result files of a strategy: the node history files (.p11 displacements,
// .p12 internal forces, .p14 contact forces, .p15 energies, .p19 velocities,
// .p20 accelerations, .p70 temperatures), the complete-result files .f16 and
// .f17 and, through the contact algorithms, .f18. wrtpos opens them and
// writes their headers and the mesh of .f17 once per strategy; outdyn
// appends the records of every output.
//
// Node history header: (postype S1, count I4, values per node I4, labels I4)
// (.p14 without the letter and with ndime values; .p15 only (postype, 11)),
// then, but for .p15, one record per requested node with the name (S30) of
// the first contact surface or SOLAG set that holds it, blank for none.
//
// .f17 mesh: (ndime, ndofn, ndoft) (output nodes, 1 dynamic / 0 pseudo-
// static, title S99), per output node (label, coord R4, coors R4),
// (nusect), the section block of mat_dba::wrt_mat_db, the element-set blocks
// of task "WRTPOS", and the end-of-sets record (0, 0, 30 blanks).
#pragma once

#include <string>

#include "input/fio.h"

#include "cont1/cont1_db.h"
#include "cont2/cont2_db.h"
#include "cont3/cont3_db.h"
#include "cont4/cont4_db.h"
#include "solag/ele18_db.h"

namespace vosk {

// flag 0: opens the result files of the strategy and writes their headers
// and the mesh, once (outp_db::isdumpedmesh); flag 1: reopens them at their
// end after a restart and writes nothing.
void wrtpos(int flag);

// Fixes the reference geometry of the results just before the mesh is
// written: applies pending initial displacements (held in coorc) to coora,
// then coors := coora and coorc := coora.
void actcd();

// A node is an output node unless skip names exist and it belongs to a
// skipped set (npo_db::skipnodes(n) >= 1).
bool output_node(int n);
int output_node_count();

// A 4-byte real item of a result record: the double rounded to single.
inline fio::record& put_r4(fio::record& r, double v) {
  const float f = static_cast<float>(v);
  return r.bytes(&f, 4);
}

}  // namespace vosk

namespace vosk::node_owner {

// The searches for the owner of a history node: the first contact surface
// (contact 4, algorithms 3, 2, 1) or SOLAG set that holds internal node n.
// Tests put routines of their own in.
using search = void (*)(int n, std::string& name, bool& found);
inline search srf4 = &cont4_db::srch_nod_in_srf4;
inline search srf3 = &cont3_db::srch_nod_in_srf3;
inline search srf2 = &cont2_db::srch_nod_in_srf2;
inline search srf1 = &cont1_db::srch_nod_in_srf1;
inline search ele18 = &ele18_db::srch_nod_in_ele18;

// The owner name of node n: the displacement file (disp true) asks
// contact 4, 3, 2, 1 and then SOLAG; every other file 4, 3, 1, 2, SOLAG.
// Blank (empty) when none holds it.
std::string owner(int n, bool disp);

void reset();  // the program's own searches

}  // namespace vosk::node_owner
