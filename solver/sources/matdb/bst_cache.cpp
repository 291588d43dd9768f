/*
 * Turns a stop met by a stress routine into the end of the run, at once or after the loop. Outside
 * a parallel loop raise goes straight to stop_now; inside one it stores kind, label and detail in
 * its own object, and make_pending later hands them to the same stop_now, so both ways give the
 * same message.
 */
#include "matdb/bst_cache.h"

#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk {

namespace {

// The cases need no break because runen2 and runen3 end the run. A bad_history stop leaves the
// switch, since its texts carry the element label.
[[noreturn]] void stop_now(stress_stop::kind what, int label, int detail) {
  switch (what) {
    case stress_stop::kind::write_error:
      runen2(" error while writing data to the disk");
    case stress_stop::kind::bad_layer:
      runen3("Stre15: Bad material type for multi-layered composite");
    case stress_stop::kind::hyperfoam:
      runen2(detail == 1   ? "Hyperfoam not implemented for 1-D problems"
             : detail == 2 ? " Hyperfoam not implemented for plane stress"
                           : " Hyperfoam not implemented yet");
    case stress_stop::kind::bad_component:
      switch (detail) {
        case stress_stop::component_3d_type1: runen3("STRE09_3D: mtype=1 not acepted for SOLID composite");
        case stress_stop::component_3d: runen3("STRE09_3D: Wrong component material type");
        case stress_stop::component_fibre:
          runen3("STRE09 - Fibre: Right now fibres can only be elastic or simulated with damage");
        default: runen3("STRE09_2D: Wrong component material type");
      }
    default:
      break;
  }
  const std::string elem = " (element " + std::to_string(label) + ")";
  if (what == stress_stop::kind::bad_history && detail == stress_stop::no_curve)
    runen3("STRE11: hardening by points without a yield curve" + elem);
  runen3("STRE11: the layer holds fewer history values than its submodel keeps" + elem);
}

}  // namespace

void stress_stop::raise(kind what, int label, int detail) {
  if (!in_parallel_loop()) stop_now(what, label, detail);
  if (k != kind::none) return;  // the first in this thread's loop order stays
  k = what;
  ielem = label;
  code = detail;
}

void stress_stop::make_pending() {
  if (k == kind::none) return;
  // The kind is copied before k is cleared, because stop_now chooses the message by it.
  const kind what = k;
  k = kind::none;
  stop_now(what, ielem, code);
}

void no_convergence(int ielem, int& ierr, stress_stop& stop) {
  const std::string line =
      " Program will be stopped. No convergence in the RETURN algorithm, elem. no:" + fmt::I(ielem, 8);
  if (fio::write_line(lispa0::lures, line) != 0)
    stop.raise(stress_stop::kind::write_error, ielem, 0);
  // Inside a parallel loop raise returns, so ierr is set even when the line could not be written.
  ierr = 1;
}

}  // namespace vosk
