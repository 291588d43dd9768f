/*
 * Writes the start banner of a run and its progress reports, to the terminal and to the run log.
 * Progress is measured against a reference of step, clock and time held in this unit. A call of
 * the progress routine with tflag set only takes that reference and clears the flag; later calls
 * report elapsed time and estimate what remains of the stage from it.
 */
#include "mainp/screen.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/mversion.h"
#include "mainp/timing.h"
#include "varlo/varlo.h"

namespace vosk {

namespace {

constexpr int screen_run_log = 55;
constexpr int screen_width = 79;

// Progress reference of the stage: step, clock and time when it was taken.
int stepo = 0;
double cpuo = 0.0;
double oldtm = 0.0;

std::string blanks(int n) { return std::string(std::size_t(n > 0 ? n : 0), ' '); }

// h:mm:ss, hours without padding.
std::string hms(int s) {
  // For example, 3725 seconds give 1:02:05.
  return std::to_string(s / 3600) + ":" + inttoch((s / 60) % 60, 2) + ":" + inttoch(s % 60, 2);
}

// Whole seconds of a clock difference, a day added when the clock wrapped.
int whole_seconds(double d) {
  if (d < 0.0) d += 86400.0;
  // The negated test also catches NaN, and the cap keeps the conversion to int in range.
  if (!(d < double(INT_MAX))) return INT_MAX;
  return int(d);
}

}  // namespace

void reset_screen() {
  stepo = 0;
  cpuo = 0.0;
  oldtm = 0.0;
}

void screin(std::string_view task, double& cpui) {
  name_db::prognm = "VOSK";
  const std::string_view comment = trim(name_db::comver);
  const std::string version = comment.empty() ? mversion::banner_version() : pad(comment, 25);
  const std::string date = mversion::build_date();
  timuse(cpui);

  auto both = [](std::string_view line) {
    fio::screen(line);
    if (fio::write_line(screen_run_log, line) != 0) runen2("Problems detected in \"screin\".");
  };
  const bool restart = trim(task) == "RESTAR";
  const std::string prog(trim(name_db::prognm));
  if (!restart) {
    for (int i = 0; i < 7; ++i) both("");
    // Each letter takes two columns, so starting at 40 minus the length centres the name: four
    // letters follow 36 blanks and fill columns 37 to 44.
    std::string spaced = blanks(40 - int(prog.size()));
    for (char c : prog) {
      spaced += c;
      spaced += ' ';
    }
    both(spaced);
    both("");
    both(blanks(33) + "version: " + std::string(trim(version)));
    both(blanks(33) + "date   : " + date);
    both("");
    both(blanks(33) + "kernel: " + mversion::program_version_get("VERSION"));
    both("");
    both(blanks(14) + pad("       COMPOSITE STRUCTURES DYNAMIC ANALYSIS      ", 50));
    both(blanks(14) + pad("           Incremental Explicit Approach          ", 50));
    both(blanks(14) + blanks(50));
  }

  date3 d;
  hour3 h;
  idntdt(d, h);
  const std::string when = inttoch(h[0], 2) + ":" + inttoch(h[1], 2) + ":" + inttoch(h[2], 2) + "  on  " +
                           inttoch(d[2], 2) + "/" + inttoch(d[1], 2) + "/" + inttoch(d[0], 2);
  if (!restart) {
    for (int i = 0; i < 3; ++i) both("");
    both("*** " + prog + " Solver     Started at  " + when);
  } else {
    both("*** " + prog + " Solver  RE-Started at  " + when);
    both("     kernel: " + mversion::program_version_get("VERSION"));
    both("");
  }
}

void screen(int istep, double dtime, double ttime, double cpui, double endtm, bool& tflag) {
  const double now = timuse();
  // Nothing is printed on this call, since no progress exists yet to estimate from.
  if (tflag) {
    stepo = istep;
    cpuo = now;
    oldtm = ttime;
    tflag = false;
    return;
  }
  const int s = whole_seconds(now - cpui);
  double cpua = now - cpuo;
  if (cpua < 0.0) cpua += 86400.0;
  // Fraction of the stage done since the reference. It is not finite when endtm equals oldtm,
  // which the test before the estimate rejects.
  const double p = (ttime - oldtm) / (endtm - oldtm);
  // The estimate scales the CPU time per unit of progress by the ratio of the
  // time advanced to the steps taken times the current increment, so that an
  // increment changed since the reference is accounted for. Without progress
  // or steps since the reference there is nothing to estimate from.
  int r = 0;
  const double steps = double(istep - stepo) * dtime;
  if (std::isfinite(p) && p > 0.0 && steps != 0.0) {
    // Suppose 100 steps took 10 s and advanced time by 0.5 of the 2.0 to cover, so p is 0.25 and
    // 30 s would remain. With dtime 0.005 the ratio is 0.5/0.5 and the estimate stays 30 s; with
    // dtime halved to 0.0025 it doubles to 60 s.
    const double est = (cpua / p - cpua) * (ttime - oldtm) / steps;
    // A negative estimate must become 0 here, because whole_seconds would take it for a clock wrap
    // and add a day.
    if (std::isfinite(est)) r = est <= 0.0 ? 0 : whole_seconds(std::min(est, double(INT_MAX)));
  }

  const std::string step = std::to_string(istep);
  const std::string log = "*STEP= " + step + "   DelT= " + fmt::E(dtime, 11, 4) + "   T=" + fmt::E(ttime, 11, 4) +
                          "   CPU* " + hms(s) + ",  CPU* to end stage " + hms(r);
  if (fio::write_line(screen_run_log, log) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");

  std::string line = "> " + step + "  DT=" + fmt::E(dtime, 10, 3) + "  Progress:" + fmt::F(100.0 * p, 5, 1) +
                     "%  ElapseT: " + hms(s) + "  To end stg: " + hms(r);
  // A line wider than the terminal would wrap, and the carriage return would then no longer reach
  // its start.
  if (line.size() > std::size_t(screen_width)) line.resize(std::size_t(screen_width));
  // On a terminal each report overwrites the previous one, and without a newline it needs the
  // flush to appear. Output sent elsewhere gets the report through the ordinary screen routine
  // instead.
  if (::isatty(::fileno(stdout))) {
    std::fputc('\r', stdout);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  } else {
    fio::screen(line);
  }

  const int vu = varlo::getunitvarloinfofile();
  if (varlo::getvarlostatus() && fio::is_open(vu))
    wline(vu, blanks(5) + "Step " + step + "  DelT= " + fmt::E(dtime, 12, 4) + "  CPU time to end stage " +
                  std::to_string(r / 3600) + ":" + inttoch((r / 60) % 60, 2) + ":" + inttoch(r % 60, 2));
}

void flushf(int) {}

}  // namespace vosk
