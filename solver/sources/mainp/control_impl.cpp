// The driver of a springback or eigenvalue strategy: the data-check, the
// preparation and the results run.
#include "mainp/control_impl.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "input/c_input.h"
#include "input/del_old_files.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/eigp_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/outdyn.h"
#include "mainp/spb_db.h"
#include "mainp/spback.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"

namespace vosk {

namespace implicit_report {

bool elapsed_seconds(std::string_view record, int& seconds) {
  const std::size_t i = record.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const char* first = record.data() + i;
  const char* last = record.data() + record.size();
  if (*first == '+') ++first;
  int v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc()) return false;
  // The integer ends at a value separator or at the end of the record.
  if (end != last && *end != ' ' && *end != ',' && *end != '/') return false;
  seconds = v;
  return true;
}

std::string first_word(std::string_view record) {
  const std::size_t i = record.find_first_not_of(' ');
  if (i == std::string_view::npos) return {};
  std::string_view rest = record.substr(i);
  std::string word;
  if (rest[0] == '\'' || rest[0] == '"') {
    const std::size_t close = rest.find(rest[0], 1);
    word = std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else {
    word = std::string(rest.substr(0, rest.find_first_of(" ,/")));
  }
  if (word.size() > 40) word.resize(40);
  return word;
}

}  // namespace implicit_report

namespace {

namespace control_impl_steps {

constexpr int run_log = 55;
constexpr int report_unit = 620;
const char* const rep_failed = "ERROR WHILE WRITING \"REP\" FILE.";

// A line to the screen and to the run log.
void both(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(run_log, line) != 0) runen2(rep_failed);
}

void progress(std::string_view text) { both("     " + std::string(text)); }

std::string stage() { return std::to_string(ctrl_db::nstra); }
std::string title() { return std::string(trim(ctrl_db::text)); }

void begin_banner() {
  both("");
  both("     ***  BEGIN STAGE " + stage() + ": " + title());
  both("");
}

void end_banner() {
  both("     ***  END OF STAGE " + stage() + ": " + title());
  both("");
}

void stage_status(int task) { wrtst2_oif::update_st2(task, stage(), ctrl_db::text); }

std::string report_path() { return c_input::dir_prefix() + std::string(trim(name_db::output)) + "_s.rpt"; }

// Steps 4 and 5 of the results run: the solver's report opened on unit 620
// and its elapsed seconds added to the stage and run counters. A missing
// report, or one whose first record does not begin with an integer, stops
// the run before anything is imported: the solver's outcome is unknown.
void elapsed_from_report() {
  const std::string path = report_path();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    runen3("CONTROL_IMPL: THE REPORT OF THE IMPLICIT SOLVER " + path + " DOES NOT EXIST");
  c_input::openfi(report_unit);
  std::string line;
  int seconds = 0;
  const int rc = fio::read_line(report_unit, line);
  if (rc > 0) runen3("CONTROL_IMPL: ERROR WHILE READING THE IMPLICIT SOLVER REPORT: " + fio::last_error());
  if (rc < 0 || !implicit_report::elapsed_seconds(line, seconds))
    runen3("CONTROL_IMPL: THE IMPLICIT SOLVER REPORT " + path + " DOES NOT BEGIN WITH ITS ELAPSED TIME");
  ctrl_db::elapstg += seconds;
  ctrl_db::elapsed += seconds;
}

// Step 12: the word after the elapsed time, when there is one. Blank records
// are passed over, as a free-format read does.
void abnormal_end_word(int& istop) {
  std::string line;
  for (;;) {
    const int rc = fio::read_line(report_unit, line);
    if (rc < 0) return;
    // The solver's outcome is unknown: the run does not end as a success,
    // and the solver's files stay for a look.
    if (rc > 0) runen3("CONTROL_IMPL: ERROR WHILE READING THE IMPLICIT SOLVER REPORT: " + fio::last_error());
    if (line.find_first_not_of(' ') != std::string::npos) break;
  }
  if (implicit_report::first_word(line) == implicit_report::abnormal_end) istop = 1;
}

void data_check() {
  wrtrpt("STRSTR", wrtrpt_args{.text = ctrl_db::text, .blflg = gvar_db::actchk});
  begin_banner();
  stage_status(0);
  wrtrpt("ENDSTR", wrtrpt_args{.blflg = gvar_db::actchk});
  end_banner();
  stage_status(1);
}

void preparation(bool eigen) {
  wrtrpt("STRSTR", wrtrpt_args{.text = ctrl_db::text, .blflg = gvar_db::actchk});
  begin_banner();
  progress(eigen ? "   - PREPARING IMPLICIT EIGENPROBLEM INPUT..." : "   - PREPARING IMPLICIT SPRINGBACK INPUT...");
  stage_status(0);
  if (eigen)
    eigenp();
  else
    spback();
  wrtrpt("STRSPB", wrtrpt_args{.blflg = gvar_db::actchk});
  if (eigen) {
    progress("   - IMPLICIT EIGENPROBLEM INPUT PREPARED");
  } else {
    progress("   - IMPLICIT SPRINGBACK INPUT PREPARED.");
    both("");
    both("");
  }
}

void results(bool eigen, int& istop, int ecdis, int& ircon) {
  wrtrpt("ENDSPB", wrtrpt_args{.blflg = gvar_db::actchk});
  progress(eigen ? "   - READING DATA FROM IMPLICIT EIGENPROBLEM .." : "   - READING DATA FROM IMPLICIT SPRINGBACK ..");
  stage_status(0);
  elapsed_from_report();

  wrtpos(0);
  timing(6, 1);
  std::string actio = "SPBFIL";
  import(actio);
  timing(6, 2);

  // The internal forces of the imported state.
  npo_db::resid.fill(0.0);
  elemnt(etask::RESVPL, {.deltc = &ctrl_db::dtime, .ttime = &ctrl_db::ttime, .istop = &istop});

  timing(15, 1);
  outdyn(false, true, ecdis, istop, true, true);
  wrtrpt("DUMPIN");
  dumpin(ircon, true, false, false);
  timing(15, 2);

  progress(eigen ? "   - IMPLICIT EIGENPROBLEM FINISHED." : "   - IMPLICIT SPRINGBACK FINISHED.");
  wrtrpt("ENDSTR", wrtrpt_args{.blflg = gvar_db::actchk});
  end_banner();
  stage_status(1);

  abnormal_end_word(istop);
  fio::close(report_unit);
  c_input::del_old_files(3, "_s.*");
}

}  // namespace control_impl_steps

}  // namespace

void control_impl(int& istop, int ecdis, int& ircon, bool& spfile) {
  using namespace control_impl_steps;
  timing(12, 1);
  const bool eigen = ctrl_db::eigen;
  if (eigen)
    eigp_db::ineigp(ctrl_db::ndofn, spfile);
  else
    spb_db::inspbk(ctrl_db::ndofn, spfile);

  if (gvar_db::actchk)
    data_check();
  else if (!spfile)
    preparation(eigen);
  else
    results(eigen, istop, ecdis, ircon);
  timing(12, 2);
}

}  // namespace vosk
