// The report file (.rpt, unit lispa0::uf): the short record of a run. One
// line group per event: start or restart with the command words, begin, end
// and duration of every stage, errors met by element routines, and the normal
// or abnormal end. The stage and run durations are the wall-clock seconds
// added up at the restart dumps ("DUMPIN") in ctrl_db::elapstg and
// ctrl_db::elapsed.
//
// Event words: "WTIME", "BEGINP", "RESTAR", "STRSTR", "DUMPIN", "ENDSTR",
// "STRSPB", "ENDSPB", "ERROR", "DELNOD", "NUMNOD", "REFNOD", "STOP", "CLOSE",
// "BADPSNAP". Any other word does nothing.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vosk {

// The optional arguments of an event; each event reads only its own:
//   narg, params  "BEGINP", "RESTAR": the run's command words
//   text          "STRSTR" (stage title), "ERROR", "STOP" (message, title)
//   newnum/oldnum "WTIME" (step), node counts, "BADPSNAP" (node number)
//   vint, nrea    "WTIME": hours, minutes, seconds to the end; time increment
//   blflg         "STRSTR", "ENDSTR", "CLOSE": a data-check run
// Written with designated initialisers:
//   wrtrpt("STRSTR", {.text = ctrl_db::text, .blflg = gvar_db::actchk});
struct wrtrpt_args {
  int narg = 0;
  std::span<const std::string> params = {};
  std::string_view text = {};
  int newnum = 0;
  int oldnum = 0;
  int nint = 0;  // never read
  std::array<int, 3> vint = {0, 0, 0};
  double nrea = 0.0;
  bool blflg = false;
};

// Records the event task in the report. Writing to a report that is not open
// (before "BEGINP"/"RESTAR" opened it, or after "CLOSE") writes nothing; the
// counters and the reference date are kept all the same.
void wrtrpt(std::string_view task, const wrtrpt_args& a = {});
// The events that carry only a text ("STOP", "ERROR", "STRSTR").
void wrtrpt(std::string_view task, std::string_view text);

// Back to the start state: no reference date, no pending progress line.
void reset_wrtrpt();

}  // namespace vosk
