// c_input::openfi: opens the file that belongs to a unit number. The unit
// decides the name (input directory, output base name or a name part given
// by the caller, fixed extension), the form, the status and the position,
// and any extra step (a copy before the open, the status or output-index
// file after it, the counter of history units).
//
// defnam and c_input::lfile give the stage base name of the result files and
// the length of a name without its stage part.
#pragma once

#include <string>
#include <string_view>

namespace vosk::c_input {

// The last unit given to a Gauss-point history file (units 21 to 40). Opening
// a complete-result file (units 16 to 18) sets it to 20; each history request
// (unit 21) advances it by one.
inline int sfile = 0;

// rest: name part for the units that take one; narch: unit given to a
// history file (unit 21); flag: 1 opens result files at their end (a run
// continued after a restart); oflag: open status of the units that report one
// (0 success, else the platform's nonzero status).
void openfi(int nfile, std::string* rest = nullptr, int* narch = nullptr, int* flag = nullptr,
            int* oflag = nullptr);
inline void openfi(int nfile, std::string& rest) { openfi(nfile, &rest); }

// The directory prefix of every name: the input directory and "/", or "./".
std::string dir_prefix();

// Length of a name without its stage part: the position of its last ".@"
// minus one, or its length without trailing blanks when it holds none.
int lfile(std::string_view name);

// After unit 51 has been opened on a dump and the whole dump has been read:
// the result files kept with the dump go back under the stage name of this
// run (a dump of the end of a strategy restarted under a new project name:
// the finished results under the new name). Done only then, so that a dump
// that cannot be read leaves the files of the run as they were.
void put_back_dump_results();

// The headers of the Gauss-point history files (the records before their
// first time record), so that a restart from a dump whose copies of those
// files are missing starts them anew from the dump's time. dump side: after
// the dump's record on unit, one record with the count of history units in
// use (none at the end of a strategy or in a data-check run), then per unit
// a record with its count of header records and those records. rest side:
// reads what the dump side wrote from unit, each count checked.
void dump_history_headers(int unit, bool inside);
void rest_history_headers(int unit, std::string_view who);
// Writes the header kept for history unit u (21 to 40) on that unit;
// false when the last dump read kept none for it.
bool write_history_header(int u);
bool has_history_header(int u);

// The files of a stage that a dump taken inside it carries whole, so that a
// restart from the dump alone (copied into a fresh folder without the
// copies made beside it) puts back every result, history, status and gap-
// plot file as it was when the dump was taken, and opens each result unit
// again under the name it had (a remeshed stage goes on writing its contact
// history under the name of the stage it began in). dump side: after the
// history headers on unit, a record with the count of files and of units,
// per unit a record (its number, its file's name after the project part of
// the output name, 64 characters), per file a record (that name; its chunk
// count; its size in bytes as two 31-bit halves) and its bytes in chunks of
// at most 1 MiB; none at the end of a strategy or in a data-check run. rest
// side: reads them back from unit, each count and name checked, into files
// beside the results they restore, which put_back_dump_results moves into
// place; the units' names serve their next open.
void dump_result_copies(int unit, bool inside);
// The name under which result unit `unit` opens again after a restart (the
// one the dump found it open under; once), else path.
std::string reopen_path(int unit, const std::string& path);
void rest_result_copies(int unit, std::string_view who);

void reset_files();  // back to the start state (tests)

}  // namespace vosk::c_input

namespace vosk {

// Turns a project name (or a stage base name) into the stage base name of
// strategy nstra: the name without its stage part, ".@", the strategy number,
// and "_rm" with the count of each kind of mesh modification done in the
// strategy (remeshings, refinements, automatic refinements).
void defnam(std::string& name, int nstra);

}  // namespace vosk
