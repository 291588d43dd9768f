// vosk: runs one data file.
//
// Start-up as it stands: the data file named on the command line is opened
// with the run log, the report and the listing beside it (named from the data
// file without its extension), and its cards are read up to END_DATA. The
// data file is read through the generated data file, which every end of the
// run deletes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/timing.h"

namespace {

int run(int argc, char** argv) {
  using namespace vosk;
  if (argc < 2) {
    fio::screen(" Usage: vosk <data file>");
    return 1;
  }
  std::filesystem::path data(argv[1]);
  name_db::input = data.filename().string();
  name_db::input_path = data.parent_path().string();
  name_db::output = data.stem().string();
  timing(19, 1);
  c_input::openfi(55);
  c_input::openfi(5);
  c_input::openfi(62);
  for (;;) {
    c_input::listen("VOSK  ");
    if (c_input::exists("ENDDAT")) break;
  }
  timing(19, 2);
  fio::close(lispa0::ludat, name_db::gen_data_file);
  fio::close_all();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const vosk::run_stopped&) {
    vosk::fio::close(vosk::lispa0::ludat, vosk::name_db::gen_data_file);
    vosk::fio::close_all();
    return 1;
  }
}
