#include "mainp/wrtst2_oif.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"

namespace vosk::wrtst2_oif {

namespace {

namespace fs = std::filesystem;

constexpr int st2_unit = 98;
constexpr int oif_unit = 97;

const fio::open_options appending{fio::form::formatted, fio::status::unknown, fio::position::append};

std::string st2_name() { return basename_srpt + ".st2"; }
std::string oif_name(std::string_view n) { return basename_srpt + ".@" + std::string(trim(n)) + ".oif"; }
std::string st2_copy(std::string_view n) { return basename_srpt + ".@" + std::string(trim(n)) + ".st_"; }
std::string oif_copy(std::string_view n) { return basename_srpt + ".@" + std::string(trim(n)) + ".oi_"; }

// An open that fails stops the run with the platform's error text.
void must_open(int unit, const std::string& name) {
  if (fio::open(unit, name, appending) != 0) runen3(fio::last_error());
}

// A line reaches the disk at once, so that an outside program following the
// run sees it; a failed write or flush stops the run.
void put(int unit, std::string_view line) {
  if (fio::write_line(unit, line) != 0 || fio::flush(unit) != 0) runen2("");
}

// Copies from over to when from exists; a missing or failing copy leaves to
// as it is. Names are used as names: no command interpreter is involved.
void copy_if_there(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::is_regular_file(from, ec)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

std::string status_line(std::string_view title, std::string_view state) {
  return "  " + std::string(trim(name_db::output)) + "  ;  " + std::string(trim(title)) + "  ;  " +
         std::string(state);
}

// The last line of the status file, read back from the file; false when the
// file is empty or cannot be read.
bool last_line(std::string& line) {
  if (fio::flush(st2_unit) != 0 || fio::backspace(st2_unit) != 0) return false;
  return fio::read_line(st2_unit, line) == 0;
}

}  // namespace

void reset() {
  basename_srpt.clear();
  istep_oif = 0;
}

void open_st2(std::string_view fpath, int fpatn) {
  if (gvar_db::actchk) return;
  basename_srpt = std::string(fpath.substr(0, std::size_t(std::clamp<long>(fpatn, 0, long(fpath.size()))))) +
                  std::string(trim(name_db::output));
  must_open(st2_unit, st2_name());
  put(st2_unit, "# ***** List of completed stages *****");
  put(st2_unit, "# stg-filename ; stg-title ; status");
}

void update_st2(int task, std::string_view, std::string_view title_stg) {
  if (gvar_db::actchk || !fio::is_open(st2_unit)) return;
  if (task != 1) {
    put(st2_unit, status_line(title_stg, "running..."));
    return;
  }
  // The stage's "running..." line, the last of the file, becomes
  // "completed.". Only a status line is replaced: should the file end
  // otherwise (the header lines of a restart whose saved copy was missing),
  // the line is added and nothing is lost.
  istep_oif = 0;
  const std::string line = status_line(title_stg, "completed.");
  std::string last;
  if (last_line(last) && (last.ends_with("  ;  running...") || last == line)) {
    if (fio::rewrite_last_line(st2_unit, line) != 0 || fio::flush(st2_unit) != 0) runen2("");
  } else {
    put(st2_unit, line);
  }
}

void open_oif(std::string_view nstag, char postype, std::string_view po_key) {
  if (gvar_db::actchk || basename_srpt.empty()) return;
  const std::string name = oif_name(nstag);
  // The file of this stage opened again within the stage (the complete
  // results reopened) stays as it is; an earlier stage's file still open is
  // closed first.
  if (fio::is_open(oif_unit)) {
    if (fio::name_of(oif_unit) == name) return;
    fio::close(oif_unit);
  }
  // A run that continues after a restart ("APPEND") goes on with the index
  // as it was at the dump. A stage that begins starts its index afresh with
  // the header, as an uninterrupted run does: lines that an earlier run left
  // in a file of that name describe results that are being overwritten.
  if (trim(po_key) == "APPEND") {
    must_open(oif_unit, name);
    return;
  }
  if (fio::open(oif_unit, name, {fio::form::formatted, fio::status::replace}) != 0) runen3(fio::last_error());
  const char* title = postype == 'T' ? "Time step value"
                      : postype == 'C' ? "Curve step value"
                      : postype == 'D' ? "Distance step value"
                                       : "";
  put(oif_unit, std::string(" # STEP NUMBER ;     ") + title);
}

void update_oif(std::string_view nstep, double value) {
  if (gvar_db::actchk || !fio::is_open(oif_unit)) return;
  put(oif_unit, "  " + pad(trim(nstep), 10) + fmt::E(value, 18, 10));
}

void close_oif() {
  if (gvar_db::actchk) return;
  if (fio::close(oif_unit) != 0) runen2("");
}

void dump_st2_oif(std::string_view nstag, std::string_view nstag_1) {
  if (gvar_db::actchk || basename_srpt.empty()) return;
  // What was written so far is in the files before they are copied.
  fio::flush(st2_unit);
  fio::flush(oif_unit);
  std::error_code ec;
  fs::copy_file(st2_name(), st2_copy(nstag), fs::copy_options::overwrite_existing, ec);
  fs::copy_file(oif_name(nstag), oif_copy(nstag), fs::copy_options::overwrite_existing, ec);
  // The previous stage's saved index is of no more use; its saved status
  // files are kept.
  fs::remove(oif_copy(nstag_1), ec);
}

void rest_st2_oif(std::string_view nstag) {
  if (gvar_db::actchk || basename_srpt.empty()) return;
  fio::close(st2_unit);
  copy_if_there(st2_copy(nstag), st2_name());
  must_open(st2_unit, st2_name());
  fio::close(oif_unit);
  copy_if_there(oif_copy(nstag), oif_name(nstag));
  must_open(oif_unit, oif_name(nstag));
}

}  // namespace vosk::wrtst2_oif
