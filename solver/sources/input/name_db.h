// File names of the run: input directory, output base name, data file and
// restart names. Set at start-up from the command line and at each strategy.
#pragma once

#include <string>

namespace vosk::name_db {

inline std::string input;        // data file name, without directory
inline std::string input_path;   // directory of the data file; empty for the working folder
inline std::string output;       // output base name (project, then stage base name)
inline std::string data_file;    // name of the generated data file
inline bool gen_data_file = true;  // the data file read is generated from the named one
inline std::string namr;         // restart or pointer file to read
inline std::string rsfnam;       // last restart dump written
inline std::string rsfprj;       // project part of the output base name
inline std::string rsfstg;       // stage part of the output base name
inline std::string prognm = "VOSK";

void reset();

}  // namespace vosk::name_db
