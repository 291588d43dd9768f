// Concentrated masses: point masses attached to nodes, one value per degree
// of freedom of the node, which the lumped-mass computation adds to the nodal
// masses. The nodes are kept as user labels (chnode translates them wherever
// they are used), so the masses survive a renumbering unchanged except for
// those whose node vanished. Several masses may name the same node; all of
// them are stored and all are added.
#pragma once

#include <string>
#include <vector>

#include "auxil/farray.h"

namespace vosk::cms_db {

inline int nconm = 0;  // number of concentrated masses
inline ivec nodcms;    // (nconm) node label of each mass
inline rmat cmass;     // (ndofn, nconm) mass of each degree of freedom

// One mass while a block is read: at most six degrees of freedom per node.
struct cms_nod {
  int node = 0;  // label
  double mass[6] = {};
};
using cms_list = std::vector<cms_nod>;  // in reading order

void ini_cms(cms_list& list);                      // an empty list
void add_cms(const cms_nod& nw, cms_list& list);   // appends one mass
// Copies the list in order into nodcms and cmass, which must already have
// room for every record, and releases the records.
void store_cms(cms_list& list, int ndofn);

// After the node labels changed: drops every mass whose label no longer
// exists and closes the gaps keeping the order; the arrays keep their size.
void updlon_cm(int ndofn);

// The concentrated-mass section of the restart file (unit 50 / 51).
void dump_cm(int ndofn);
void rest_cm(int ndofn);

void reset();  // no masses (tests)

}  // namespace vosk::cms_db

namespace vosk {

// Reads the optional CONCENTRATED_MASSES block of a strategy. Without ADD
// (and always in a new problem) the block replaces every mass; with ADD in a
// later strategy the new masses follow the existing ones.
void rdconm(const std::string& actio, int ndofn, int iwrit);

}  // namespace vosk
