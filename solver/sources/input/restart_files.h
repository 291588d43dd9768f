// The files around a restart dump: the pointer files (".rsf", one line
// naming the latest dump) and the copies of files by name.
//
// A dump is {dir}{out}.NNN ({dir} the directory prefix of the run, {out} the
// stage base name, NNN the dump counter modulo 1000). A dump taken in the
// middle of a strategy keeps copies of the result files beside it,
// {dir}{out}.NNN{X}, which a restart from it puts back. Pointer files, copies
// and deletions all use the same directory prefix as the dumps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vosk::c_input {

// The extensions of the result files that travel with a dump, in their
// order: ".f16", ".f17", then the optional ones (".ctc", ".fc4", ".fw4", the
// history files ".p11" to ".p15" and ".p19" to ".p40", ".p70", ".p42",
// ".dbl", ".vol", the energy balance ".ebl"). with_f18 puts ".f18" after
// ".f17".
std::vector<std::string> travelling_results(bool with_f18);

// The units of those files, flushed before a copy is taken.
const std::vector<int>& result_units();

// task 1: after a dump, the stage pointer {rsfprj}{rsfstg}.rsf and then the
// project pointer {rsfprj}.rsf name name_db::rsfnam; task 2: after a
// restart, {out}.rsf names name_db::namr. Any other task does nothing. A
// failed write stops the run through runen2.
void manage_last_file_names(int flag);

// Copies old_name over new_name when old_name exists; returns 0 on success
// or when there is nothing to copy, nonzero when the copy failed. In a
// data-check run nothing is copied and the result is 0.
int if_exist_copy_file(std::string_view old_name, std::string_view new_name);
// Copies old_name over new_name (nothing in a data-check run).
void copy_file(std::string_view old_name, std::string_view new_name);
// Deletes second when first exists (nothing in a data-check run).
void if_exist_remove_file(std::string_view first, std::string_view second);

}  // namespace vosk::c_input
