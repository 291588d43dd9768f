// The control block that opens the data of every strategy: the CONTROL card
// (dimensions and global switches, first strategy only), the TIME or STATIC
// card, the OUTPUT card, the ACCELE and THERM cards, the list of set names
// left out of the output, and the optional MESHMO block after the block.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// Reads the control block of a strategy. actio "NEW" is the first strategy
// of a new problem: every value starts from its default and the CONTROL,
// TIME and OUTPUT cards are required. Any other action word is a later
// strategy: every card is optional and a value not given keeps its value.
void contol(std::string_view actio);

// Reads the complete-output intervals of output kind t_d ("T" time, "D"
// travel, "C" curve) from the keyword t_d + "OUTP" of the current card into
// toutp: toutp(1) = number of intervals, toutp(2..) the intervals. task 1 is
// the first strategy, 2 a later one. toutp(2) is never left 0.
void readtp(rvec& toutp, std::string_view t_d, int task);

}  // namespace vosk
