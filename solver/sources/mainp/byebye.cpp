#include "mainp/byebye.h"

#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/timing.h"

namespace vosk {

namespace {

// Set while the table is written: a stop met on the way (the timing file
// cannot be opened or written) writes the table again through runen3, and
// that second call must return instead of failing the same way for ever.
bool writing = false;

double restart_stamp = 0.0;

}  // namespace

// Writes the CPU-time table of the run to the timing file (unit 2). Slots
// 21 to 40 of time are overwritten with the percentages of the rows; a
// percentage of a zero total is 0.
void byebye(rvec& time) {
  if (gvar_db::actchk || writing) return;
  writing = true;
  struct clear_flag {
    ~clear_flag() { writing = false; }
  } guard;
  auto pct = [](double a, double b) { return b != 0.0 ? 100.0 * a / b : 0.0; };
  for (int k = 2; k <= 10; ++k) time(k + 20) = pct(time(k), time(1));
  for (int k = 11; k <= 17; ++k) time(k + 20) = pct(time(k), time(19));
  time(21) = pct(time(1), time(19));
  time(32) = pct(time(12), time(19));
  time(38) = pct(time(18), time(19));
  const double dyn = time(19) - time(1) - time(12) - time(18);
  const double dynp = pct(dyn, time(19));

  c_input::openfi(2);
  const int u = 2;
  auto row = [&](int indent, const char* label, double secs, double p) {
    wline(u, std::string(std::size_t(indent), ' ') + label + fmt::E(secs, 14, 4) + "  " + fmt::F(p, 6, 2) + " %");
    wline(u, "");
  };
  wline(u, "");
  wline(u, "");
  wline(u, "");
  wline(u, "T I M I N G   I N F O R M A T I O N");
  wline(u, "");
  wline(u, "     ACCION                           CPU(SEC)         %");
  wline(u, "");
  row(5, "INITIAL COMPUTATIONS .........", time(1), time(21));
  row(15, "RESTART INPUT-OUTPUT .........", time(2), time(22));
  row(15, "GAUSSIN VARIABLES INTIALIZAT..", time(5), time(25));
  row(15, "DATA INPUT ...................", time(6), time(26));
  row(15, "CONTACT DATA INPUT ...........", time(4), time(24));
  row(15, "INITIAL CONDITIONS ...........", time(7), time(27));
  row(15, "INITIAL STRESS STATE .........", time(8), time(28));
  row(15, "NODAL LOAD VECTOR COMPUT. ....", time(9), time(29));
  row(15, "LUMPED MASS COMPUTATION ......", time(10), time(30));
  row(15, "DUMPING OF SPRINGBACK DATA....", time(12), time(32));
  row(5, "DYNAMIC ANALYSIS .............", dyn, dynp);
  row(15, "TIME INTEGRATION .............", time(13), time(33));
  row(15, "RESIDUAL FORCES COMPUTATION ..", time(14), time(34));
  row(15, "RESULTS OUTPUT ...............", time(15), time(35));
  row(15, "CONTACT COMPUTATIONS .........", time(16), time(36));
  row(15, "TIME INCREMENT EVALUATION ....", time(17), time(37));
  row(15, "MESH REFINAMENT EVALUATION ...", time(11), time(31));
  row(5, "FILE CLOSING .................", time(18), time(38));
  wline(u, "     T O T A L                    " + fmt::E(time(19), 14, 4));
  wline(u, "");
  for (int i = 0; i < 4; ++i) wline(u, "");
  // A total beyond the six-digit hour field (or not a number, after a
  // damaged restart dump) is shown as a field of asterisks, never converted
  // out of the integer range.
  const double t = time(19) >= 0.0 ? std::min(time(19), 3600.0 * 1.0e7) : 0.0;
  const int hours = int(t / 3600.0);
  const int minutes = int((t - 3600.0 * hours) / 60.0);
  const int seconds = int(t - 3600.0 * hours - 60.0 * minutes);
  wline(u, std::string(15, ' ') + "HOURS: " + fmt::I(hours, 6) + std::string(8, ' ') + "MINUTES:" +
               fmt::I(minutes, 2) + std::string(8, ' ') + "SECONDS:" + fmt::I(seconds, 2));
  wline(u, "");
  if (fio::close(u) != 0) runen2("");
}

void timerst(bool init, int tmrst, bool& actrst) {
  const double now = timuse();
  if (init) {
    restart_stamp = now;
    return;
  }
  actrst = now - restart_stamp > double(tmrst);
  if (actrst) restart_stamp = now;
}

void reset_timerst() { restart_stamp = 0.0; }

}  // namespace vosk
