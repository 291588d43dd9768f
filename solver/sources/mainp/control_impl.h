// Springback and eigenvalue strategies ("IMPLSP", "IMPLEI"): one element set
// handed to the outside implicit solver and its results taken back, over two
// runs. A run that reaches the strategy while the solver's result file
// (output base name and ".sbf_s") does not exist exports the set and writes
// the solver's data file; a run that reaches it while the file exists
// imports the solver's results, recomputes the internal forces, writes
// results and a restart dump and removes the solver's "_s." files. The main
// program ends the run after the strategy in either case.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// istop becomes 1 when the solver's report says that it ended abnormally;
// spfile is set by the input-block reader (the solver's result file exists).
void control_impl(int& istop, int ecdis, int& ircon, bool& spfile);

namespace implicit_report {

// The word that says the outside solver ended abnormally.
inline constexpr std::string_view abnormal_end = "***_WARNING:_ABNORMAL_END_OF_EXECUTION";

// The elapsed seconds at the start of the report's first record, as a
// free-format integer read takes them: false when the record does not begin
// with an integer.
bool elapsed_seconds(std::string_view record, int& seconds);

// The first free-format word of a record (up to a blank, comma or slash; a
// quoted word without its quotes), cut to 40 characters.
std::string first_word(std::string_view record);

}  // namespace implicit_report

}  // namespace vosk
