// vosk as users run it, with two hooks of the whole-run restart cases, set
// by arguments ahead of the program's own (and taken away from them):
//   --stop-after-dump=k   the run stops (exit status 1) when it is about to
//                         write its dump k+1, as a job killed after dump k;
//   --seconds-per-step=s  the clock reads s seconds per step of the run, so
//                         that dumps taken by time (a positive FRQ=) fall on
//                         steps known in advance;
//   --all-threads         the parallel loops take the threads their work
//                         pays for also while other programs keep the
//                         machine's cores busy, so that runs on several
//                         thread counts can be compared on any machine;
//   --drawbead-grain=n    the drawbead relocations take a thread per n
//                         units of work, so that a small line runs on
//                         several threads.
#include <string>
#include <string_view>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/dynamic.h"
#include "mainp/timing.h"

namespace {

int hooked_stop_after = -1;
int hooked_dumps = 0;
double hooked_seconds_per_step = 0.0;

void hooked_trace(std::string_view callee) {
  if (callee != "dumpin") return;
  if (hooked_dumps == hooked_stop_after)
    throw vosk::run_stopped("TEST HOOK: STOPPED AFTER DUMP " + std::to_string(hooked_dumps));
  ++hooked_dumps;
}

double hooked_clock() { return hooked_seconds_per_step * double(vosk::ctrl_db::istep); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  const std::string stop = "--stop-after-dump=", clock = "--seconds-per-step=", all = "--all-threads",
                    bead = "--drawbead-grain=";
  while (args.size() > 1) {
    const std::string& a = args[1];
    if (a.rfind(stop, 0) == 0) {
      hooked_stop_after = std::stoi(a.substr(stop.size()));
      vosk::dynamic_trace = &hooked_trace;
    } else if (a.rfind(clock, 0) == 0) {
      hooked_seconds_per_step = std::stod(a.substr(clock.size()));
      vosk::set_clock(&hooked_clock);
    } else if (a == all) {
      vosk::leave_busy_cores = false;
    } else if (a.rfind(bead, 0) == 0) {
      vosk::loop_grains::drawbead = std::stoi(a.substr(bead.size()));
    } else {
      break;
    }
    args.erase(args.begin() + 1);
  }
  try {
    return vosk::BRONTAL(args);
  } catch (const vosk::run_stopped&) {
    vosk::fio::close(vosk::lispa0::ludat, vosk::name_db::gen_data_file);
    vosk::fio::close_all();
    return 1;
  }
}
