#include "mainp/wrtrpt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/timing.h"

namespace vosk {

namespace {

namespace fs = std::filesystem;

constexpr int wrtrpt_run_log = 55;

// Reference date and time of day from which the next "DUMPIN" measures the
// elapsed time; year 0 until a reference was ever taken.
date3 fchst = {0, 0, 0};
hour3 hrast = {0, 0, 0};
// The last line of the report is a progress line that the next line written
// replaces; progress_end is the size of the report just after it, so that a
// line that someone else wrote after it is never overwritten.
bool actwtm = false;
std::uintmax_t progress_end = 0;
// Set while the "STOP" record is written: a stop started by a failed write of
// that record asks for "STOP" again, and that second request returns at once.
bool writing_stop = false;

std::string num(int n) { return inttoch(n, 0); }
// day/month/year and hour:minute:second; month, day, minute and second with
// two digits, year and hour as they come.
std::string date_text(const date3& d) { return inttoch(d[2], 2) + "/" + inttoch(d[1], 2) + "/" + num(d[0]); }
std::string time_text(const hour3& h) { return num(h[0]) + ":" + inttoch(h[1], 2) + ":" + inttoch(h[2], 2); }

[[noreturn]] void write_failed() { runen2(" error while writing to the disk"); }

bool progress_line_is_last() {
  const int u = lispa0::uf;
  if (fio::flush(u) != 0) return false;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(fio::name_of(u), ec);
  return !ec && size == progress_end;
}

// Writes one line of the report; the first line after a progress line
// replaces it. Nothing is written while the report is not open.
void put(std::string_view line) {
  const int u = lispa0::uf;
  if (!fio::is_open(u)) return;
  int rc;
  if (actwtm) {
    actwtm = false;
    rc = progress_line_is_last() ? fio::rewrite_last_line(u, line) : fio::write_line(u, line);
  } else {
    rc = fio::write_line(u, line);
  }
  if (rc != 0) write_failed();
}

// Every entry reaches the disk at once: an outside program follows the
// report while the run goes on, and a write that fails shows here.
void end_entry() {
  const int u = lispa0::uf;
  if (fio::is_open(u) && fio::flush(u) != 0) write_failed();
}

// The end-of-execution lines that this writer puts in the report, as they
// begin: the normal end, the normal end of a check run, a stop. Only these end an earlier run: the command words of a data file
// named NORMAL.dat begin with NORMAL too.
constexpr std::string_view end_lines[] = {
    "  NORMAL END OF PROGRAM EXECUTION: ",
    "  NORMAL END OF CHECK PROGRAM EXECUTION: ",
    "     ABNORMAL END OF EXECUTION in STAGE: ",
};

// Length of the part of an old report that a restart keeps: everything
// before its first end-of-execution line. found is false when the report has
// no such line (the earlier run was killed): it is kept whole.
std::uintmax_t kept_length(const std::string& name, bool& found) {
  found = false;
  std::ifstream f(name, std::ios::binary);
  std::string line;
  std::uintmax_t start = 0;
  while (std::getline(f, line)) {
    // The abnormal end line ends in the stage title, possibly empty and
    // trimmed: its head is matched without the last blank.
    for (const std::string_view e : end_lines) {
      if (line.starts_with(e) || line == std::string_view(e).substr(0, e.size() - 1)) {
        found = true;
        return start;
      }
    }
    start += line.size() + 1;
  }
  return start;
}

// Opens the report through the unit table. A new run empties it; a restart
// cuts it at the earlier run's end line, so that its report reads as one
// history, and goes on writing there.
void open_report(bool restart) {
  const int u = lispa0::uf;
  c_input::openfi(u);
  actwtm = false;
  const std::string name = fio::name_of(u);
  bool cut = true;
  std::uintmax_t keep = 0;
  if (restart) keep = kept_length(name, cut);
  if (!cut) return;
  const int rc = fio::close(u);
  std::error_code ec;
  fs::resize_file(name, keep, ec);
  c_input::openfi(u);
  if (rc != 0 || ec) write_failed();
}

// Five blanks and the command words, each followed by a blank, up to the
// first comment word ("COM=...").
void command_words(const wrtrpt_args& a) {
  std::string line(5, ' ');
  const std::size_t n = std::min<std::size_t>(std::size_t(std::max(a.narg, 0)), a.params.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view w = trim(a.params[i]);
    if (w.starts_with("COM=")) break;
    line += w;
    line += ' ';
  }
  put(line);
}

std::string duration(int s) {
  const int h = s / 3600;
  const int m = (s - 3600 * h) / 60;
  const int sec = s - 3600 * h - 60 * m;
  return num(h) + " hours " + num(m) + " minutes " + num(sec) + " seconds.";
}

// The duration lines of a stage end go to the report, the screen and the run
// log; the screen and the run log are not checked for failure.
void tell(std::string_view what) {
  fio::screen(what);
  fio::write_line(wrtrpt_run_log, what);
}

void now(date3& d, hour3& h) { idntdt(d, h); }

}  // namespace

void reset_wrtrpt() {
  fchst = {0, 0, 0};
  hrast = {0, 0, 0};
  actwtm = false;
  progress_end = 0;
  writing_stop = false;
}

void wrtrpt(std::string_view task, std::string_view text) { wrtrpt(task, wrtrpt_args{.text = text}); }

void wrtrpt(std::string_view task, const wrtrpt_args& a) {
  const std::string_view t = trim(task);
  const int u = lispa0::uf;
  date3 d;
  hour3 h;

  if (t == "WTIME") {
    // Progress line, replaced by whatever the report receives next.
    put("  STEP= " + num(a.newnum) + "  DelT= " + fmt::E(a.nrea, 11, 4) + "  CPU to end stage (est.)= " +
        num(a.vint[0]) + ":" + inttoch(a.vint[1], 2) + ":" + inttoch(a.vint[2], 2));
    end_entry();
    if (fio::is_open(u)) {
      std::error_code ec;
      progress_end = fs::file_size(fio::name_of(u), ec);
      actwtm = !ec;
    }
    return;
  }

  if (t == "BEGINP" || t == "RESTAR") {
    const bool restart = t == "RESTAR";
    open_report(restart);
    now(fchst, hrast);
    if (!restart) {
      ctrl_db::elapsed = 0;
      put("  -Program started: " + date_text(fchst) + " at " + time_text(hrast));
    } else {
      put("");
      put("  -Program re-started: " + date_text(fchst) + " at " + time_text(hrast));
    }
    command_words(a);
  } else if (t == "STRSTR") {
    ctrl_db::elapstg = 0;
    gvar_db::nref = 0;
    now(fchst, hrast);
    put("");
    put("# NEW STAGE: \"" + std::string(trim(a.text)) + "\"");
    put((a.blflg ? "  BEGIN STAGE CHECK: " : "  BEGIN STAGE: ") + date_text(fchst) + " AT " + time_text(hrast));
  } else if (t == "DUMPIN") {
    // The wall-clock time since the reference is added to the stage and run
    // counters. Without a reference (no start was recorded) there is nothing
    // to measure from; a clock set back adds nothing.
    now(d, h);
    if (fchst[0] != 0) {
      const long long inc = 86400LL * calcdia(fchst, d) + calcseg(hrast, h);
      if (inc > 0) {
        ctrl_db::elapstg += int(inc);
        ctrl_db::elapsed += int(inc);
      }
    }
    fchst = d;
    hrast = h;
  } else if (t == "ENDSTR") {
    if (fchst[0] == 0) return;  // no stage or run start was ever recorded
    now(d, h);
    if (a.blflg) {
      put("  END OF STAGE CHECK: " + date_text(d) + " AT " + time_text(h));
      put("  INPUT DATA STRUCTURE OK !");
    } else {
      put("  END OF STAGE: " + date_text(d) + " AT " + time_text(h));
      put("  STAGE DURATION: " + duration(ctrl_db::elapstg));
      tell("");
      tell("     STAGE DURATION: " + duration(ctrl_db::elapstg));
      put("  EXECUTION TIME: " + duration(ctrl_db::elapsed));
      tell("     EXECUTION TIME: " + duration(ctrl_db::elapsed));
    }
  } else if (t == "STRSPB") {
    now(d, h);
    put("  Implicit springback input prepared: " + date_text(d) + " at " + time_text(h));
  } else if (t == "ENDSPB") {
    now(fchst, hrast);
    put("  Implicit springback output reading: " + date_text(fchst) + " at " + time_text(hrast));
    ctrl_db::elapstg = 0;
  } else if (t == "ERROR") {
    put("");
    put("  AN ERROR HAS BEEN DETECTED:");
    put("    " + std::string(trim(a.text)));
  } else if (t == "DELNOD") {
    if (a.oldnum != a.newnum)
      put("  SOME NODES HAVE BEEN DELETED. THE NUMBER OF NODES CHANGED FROM " + num(a.oldnum) + " TO " +
          num(a.newnum));
  } else if (t == "NUMNOD" || t == "REFNOD") {
    if (a.oldnum == 0) {
      put("  NUMBER OF NODES: " + num(a.newnum));
    } else if (t == "NUMNOD") {
      put("  SOME NODES HAVE BEEN ADDED. THE NUMBER OF NODES CHANGED FROM " + num(a.oldnum) + " TO " +
          num(a.newnum));
    } else {
      ++gvar_db::nref;
      put("  REFINEMENT " + num(gvar_db::nref) + " HAS CHANGED THE NUMBER OF NODES FROM " + num(a.oldnum) + " TO " +
          num(a.newnum));
    }
  } else if (t == "STOP") {
    // A stop before the report was opened leaves no record; a failed write
    // of this record stops the run once (runen2), and the "STOP" that this
    // stop asks for in turn is not written again.
    if (writing_stop || !fio::is_open(u)) return;
    writing_stop = true;
    struct clear_flag {
      ~clear_flag() { writing_stop = false; }
    } guard;
    put("");
    put(std::string(end_lines[2]) + std::string(trim(a.text)));
    put("");
    put(std::string(10, ' ') + "*** ABNORMAL END OF SIMULATION ***");
    end_entry();
    return;
  } else if (t == "CLOSE") {
    now(d, h);
    put("");
    if (a.blflg) {
      put(std::string(end_lines[1]) + date_text(d) + " AT " + time_text(h));
      put("  FILE CHECKED. DATA STRUCTURE OK.");
    } else {
      put(std::string(end_lines[0]) + date_text(d) + " AT " + time_text(h));
      put("");
    }
    end_entry();
    actwtm = false;
    if (fio::is_open(u) && fio::close(u) != 0) write_failed();
    return;
  } else if (t == "BADPSNAP") {
    // The node number with exactly its own digits.
    put("  ERROR: Node " + num(a.newnum) + " is not a master node with prescribed velocity.");
    put("  " + std::string("       Snaps refinement based on displacements can not be done."));
  }
  end_entry();
}

}  // namespace vosk
