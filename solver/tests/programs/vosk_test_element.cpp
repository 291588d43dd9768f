// vosk as users run it, except that the element sets of type BST are read
// and integrated by the test element of the tests: the whole-run cases run data files with
// element sets on it while no element family is part of the program.
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "testkit/test_element.h"

int main(int argc, char** argv) {
  vosk::testkit::test_element::route(12);
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return vosk::BRONTAL(args);
  } catch (const vosk::run_stopped&) {
    vosk::fio::close(vosk::lispa0::ludat, vosk::name_db::gen_data_file);
    vosk::fio::close_all();
    return 1;
  }
}
