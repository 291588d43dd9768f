// The heat data of a thermal strategy: the HEAT_DATA block with its heat
// sets (point sources, edge flows, face flows).
#pragma once

#include <memory>
#include <string>

#include "therm/heat_db.h"

namespace vosk {

// Reads the heat-data block that follows the load data; without a
// HEAT_DATA card the card is handed back and the sets of the earlier
// strategies stay (none for "NEW"). actio "NSTRA0" becomes "NSTRA1" when
// sets are deleted.
void heatpl(std::string& actio);
// The deletion group (only when sets exist) and the heat sets of the block;
// nheat is ctrl_db::nheat, kept equal to the length of the set list.
void rdheat(int iwrit, int ndoft, int& nheat, std::string& actio);
// The edge-flow group of one set (empty without an EDGE card).
void rdhedg(int& nedge, int iwrit, std::unique_ptr<heat_db::edg_nod>& heade, heat_db::edg_nod*& taile);
// The face-flow group of one set (empty without a SURF card).
void rdhsur(int& nsurf, int iwrit, std::unique_ptr<heat_db::srf_nod>& heads, heat_db::srf_nod*& tails);

}  // namespace vosk
