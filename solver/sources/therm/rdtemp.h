// Fixed and prescribed temperatures of the TEMPERATURE block of a strategy.
#pragma once

#include <memory>
#include <string>

#include "therm/ift_db.h"

namespace vosk {

// Reads fixed temperatures (flag 1) up to ENDFIX into the fixed list of
// ift_db, or prescribed-temperature sets (flag 2: an optional deletion
// group, then sets with their curves and node lines) up to ENDPRE; the
// opening card is the current card. actio "NSTRA0" becomes "NSTRA1" when
// the conditions change.
void rdtemp(int iwrit, std::string& actio, int flag);

// Reads the node lines of one prescribed set up to ENDTEM into the node
// list headn..tailn (emptied first); nrpt is their number.
void rdpret(int iwrit, std::unique_ptr<ift_db::rpt_nod>& headn, ift_db::rpt_nod*& tailn, int& nrpt);

}  // namespace vosk
