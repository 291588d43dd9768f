// File names of the run: input directory, output base name, data file,
// generated data file, restart names and the names taken from the strategy
// title. Set at start-up from the command line and at each strategy.
//
// The names are fixed-length texts held as their significant characters
// (trailing blanks removed). The widths below are those of the files and
// records that carry them; data_file has no fixed width, so that the name of
// the generated data file (project name, program name, ".data") is never cut.
#pragma once

#include <string>

namespace vosk::name_db {

inline std::string input;          // data file name, without directory (128)
inline std::string input_path;     // directory of the data file; empty for the working folder (1000)
inline std::string output;         // output base name: project, then stage base name (128)
inline std::string data_file;      // name of the generated data file, in the input directory
inline bool gen_data_file = true;  // the data file read is generated from the named one
inline std::string namr;           // restart or pointer file to read (128)
inline std::string rsfnam;         // last restart dump written (128)
inline std::string rsfprj;         // project part of the output base name (128)
inline std::string rsfstg;         // stage part of the output base name, from its last ".@" (128)
inline std::string prognm = "VOSK";  // program name

// ---- set by the start-up and the strategy loop ----
inline std::string exe_path;        // folder of the program's own path, with its last separator (1000)
inline std::string comver;          // comment of the run (command word COM=), shown in the banner (25)
inline bool isnewstrategy = true;   // false while a strategy continues after a mesh modification
// ---- end of the start-up's names ----

// Names taken from the strategy title (99 characters each): the whole title,
// the part before its last colon and the part after it.
inline std::string stgname = "UNKNOWN";
inline std::string optname = "UNKNOWN";
inline std::string stgtype = "UNKNOWN";

// The name of the generated data file of a project: the project name (the
// output base name without a stage part), the program name and ".data", so
// that two runs of different projects in one folder never share it.
std::string generated_data_file();

void reset();

}  // namespace vosk::name_db
