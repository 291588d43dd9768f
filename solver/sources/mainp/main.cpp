// vosk: runs the data file named on its command line (see BRONTAL).
//
// Exit status: 0 at a normal end, 1 when the run stops on an error or ends
// with problems detected (the reason is in the run log).
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/brontal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return vosk::BRONTAL(args);
  } catch (const vosk::run_stopped&) {
    vosk::fio::close(vosk::lispa0::ludat, vosk::name_db::gen_data_file);
    vosk::fio::close_all();
    return 1;
  }
}
