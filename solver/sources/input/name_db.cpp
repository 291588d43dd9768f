/*
 * Derives the generated data file's name from the output name, and restores the names' start
 * values.
 */
#include "input/name_db.h"

#include "input/openfi.h"
#include "input/runend.h"

namespace vosk::name_db {

std::string generated_data_file() {
  // Cutting at the last ".@" drops the stage part: output "job.@2" with program "VOSK" gives
  // "job.VOSK.data".
  std::string project = output.substr(0, std::size_t(c_input::lfile(output)));
  return project + "." + std::string(trim(prognm)) + ".data";
}

void reset() {
  input.clear();
  input_path.clear();
  output.clear();
  data_file.clear();
  gen_data_file = true;
  namr.clear();
  rsfnam.clear();
  rsfprj.clear();
  rsfstg.clear();
  prognm = "VOSK";
  exe_path.clear();
  comver.clear();
  isnewstrategy = true;
  stgname = "UNKNOWN";
  optname = "UNKNOWN";
  stgtype = "UNKNOWN";
}

}  // namespace vosk::name_db
