// The restart section of the kinematic input lists: linear constraints,
// hanging nodes, dependent pairs, prescribed-velocity sets, tied nodes,
// sliding nodes and node-defined rigid bodies (the fixities have a section of
// their own). One record per line of the list section, in this order:
//   L1  nnes                          L8  nrfdp, planar
//   L2  node, ndof, factor   (nnes)   L9  slave, its m master slots  (nrfdp
//   L3  a hanging-node column (naris) L10 its ndime rfpar             pairs)
//   L4  nndp                          L11 nnsld
//   L5  slave, master        (nndp)   L12 a sliding pair, its 3 flags (nnsld)
//   L6  a velocity set: name, factor, node count, curve flag (nvelr sets,
//   L7  one node of it: label, ndofn values                  each with nodes)
//   L13 a rigid body: master, first, slave count  (nrigb pairs,
//   L14 its slave labels                           in list order)
// naris, nvelr and nrigb are not in the section: they come from the table
// section read before it. m, the master slots of a tied node, is ndime when
// planar and 3*ndime-3 otherwise (the dump takes ndime from ctrl_db).
#pragma once

namespace vosk {

void dump_kc(int naris, int nvelr, int nrigb, int ndofn);
// Rebuilds every list from the section; a section that cannot be read whole
// stops the run with a message naming the record.
void rest_kc(int naris, int nvelr, int nrigb, int ndofn, int ndime);

}  // namespace vosk
