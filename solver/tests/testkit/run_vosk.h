// Runs the vosk executable as a separate process in a given folder, as a
// user runs it, and collects its exit status and screen output.
#pragma once

#include <string>
#include <vector>

#include "testkit/paths.h"

namespace vosk::testkit {

struct run_result {
  int status = -1;     // exit status (or -1 when the process did not exit normally)
  std::string screen;  // standard output and standard error together
};

run_result run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd);
inline run_result run_vosk(const std::vector<std::string>& args, const std::string& cwd) {
  return run_program(VOSK_EXE, args, cwd);
}
// The same program with the test element reading and integrating the
// element sets of type BST (testkit/test_element.h), for runs of data files
// with element sets.
inline run_result run_vosk_test_element(const std::vector<std::string>& args, const std::string& cwd) {
  return run_program(VOSK_TEST_ELEMENT_EXE, args, cwd);
}

// Whether Debian's own python3 (/usr/bin/python3) imports the VTK library
// (python3-vtk9, which CI installs).
bool have_python_vtk();
// cases/vosk_post/check_series.py run by that python3 on what vosk-post
// wrote for the run `run` in `dir`, with the script's further arguments.
run_result check_series(const std::string& dir, const std::string& run, const std::vector<std::string>& args);

// The data file `data` as job.dat in a fresh folder, checked (`vosk job.dat
// CHK`): the exit status and the text of the run log job.rep.
struct check_result {
  int status = -1;
  std::string screen, report;
};
check_result check_data(const std::string& data);

// A run restarted inside its strategy: the data file `name` ("job.dat")
// holding `data` runs in the folder `dir` with the words `words` while the
// last dump of the stage part `stage` (".@1": the first strategy's end; a
// part after a mesh modification, ".@1_rm1") cannot be opened (a folder
// takes the name the uninterrupted run in `whole` gave that dump), so that
// it stops there with status 1, its last dump the one before; it is then
// restarted with RES from the project's pointer file (both runs with the
// test element when test_element is set). Returns an empty text when every
// step went as described, else what did not.
// With a folder `fresh`, the data file, the project's pointer file and the
// dump it names are also copied there alone, before the restart, and
// restarted there the same way.
std::string restart_before_last_dump(const std::string& whole, const std::string& dir, const std::string& name,
                                     const std::string& data, const std::vector<std::string>& words,
                                     bool test_element = false, const std::string& stage = ".@1",
                                     const std::string& fresh = {});

// The files of folder `whole` whose names begin with `stem` ("job.@1") that
// folder `other` lacks or holds otherwise, byte for byte: the results,
// histories, status, index and gap-plot files of the run; not its dumps,
// their pointer files, the copies kept beside them, its timing tables or the
// mesher's input (which names its folder).
std::vector<std::string> differing_run_files(const std::string& whole, const std::string& other,
                                             const std::string& stem);

}  // namespace vosk::testkit
