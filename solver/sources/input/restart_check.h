// Checks of the values read from inside the records of a restart dump. The
// record framing and the counts that size a record are checked by the record
// reader; these checks take the values that index an array, name a node or
// an element, link a list or bound a loop, each against what it indexes,
// when it is read. A value out of its range stops the run through runen3
// with a message that names the section (who), the record and the value:
//   "<who>: THE RESTART FILE IS DAMAGED: <item> <value> IN <record> IS NOT
//    IN <lo> TO <hi>"
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// value when lo <= value <= hi; else the run stops.
int rest_range(std::string_view who, std::string_view record, std::string_view item, int value, int lo, int hi);

// value when it is 0 (an empty place) or in lo to hi; else the run stops.
int rest_range0(std::string_view who, std::string_view record, std::string_view item, int value, int lo, int hi);

// Stops the run with the same form of message when ok is false; what says
// what does not hold.
void rest_require(bool ok, std::string_view who, std::string_view record, std::string_view what);

// The record of a set's nreqs requested Gauss-point codes, read from unit
// into ngrqs (allocated here): a record of another length or a code below 1
// stops the run.
void rest_requests(int unit, std::string_view who, std::string_view record, int nreqs, ivec& ngrqs);

}  // namespace vosk
