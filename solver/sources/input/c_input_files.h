// The data file and the title cards: the generated data file (include lines
// "@name" replaced by the lines of the named file, to any depth) and the
// reader of the optional TITLE card of a problem or strategy.
#pragma once

#include <string>
#include <string_view>

namespace vosk::c_input {

// Opens the data file on lispa0::ludat (through the generated data file when
// name_db::gen_data_file is set), the listing on lispa0::lures and the debug
// file on unit 58; dir is the directory prefix. This is what openfi(5) does.
void open_data_file(const std::string& dir);

// Copies the lines of the open formatted source unit nfile to unit 3,
// replacing every include line by the lines of the file it names (read on
// unit nfile + 1, in the folder dir). Returns the length of the last name or
// line handled.
int randwr(int nfile, std::string_view dir);
// The same copy, as a routine of its own.
void genfil(int nfile, std::string_view dir);

// Reads the next card; a TITLE card gives the strategy title text and the
// names name_db::stgname, optname and stgtype. Any other card is handed back
// to the next reader, and the strategy types that have one get a default
// title with the strategy number istra.
void rdtitle(std::string_view ptype, int istra, std::string& text);

}  // namespace vosk::c_input
