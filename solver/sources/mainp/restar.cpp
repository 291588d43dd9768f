// Reading a restart dump at the start of a restarted run: the header, every
// database's section in the order dumpin wrote them, the time carry-over,
// the names of the continued run, and the data file skipped to the strategy
// after the dumped one.
#include "mainp/restar.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fio_trace.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/record_checksum.h"
#include "input/record_context.h"
#include "input/restart_check.h"
#include "input/restart_files.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/cms_db.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/damp_db.h"
#include "mainp/dump_kc.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "mainp/timing.h"
#include "mainp/wrtst2_oif.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "remesh/meshmo_db.h"
#include "therm/heat_db.h"
#include "therm/ift_db.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

constexpr int uin = 51;
constexpr int run_log = 55;
constexpr int card_width = 88;

// One header record; a record that cannot be read, or that is too short,
// stops the run.
fio::record_in header(int irec, std::size_t bytes) {
  fio::record_in r;
  if (fio::read_record(uin, r) != 0 || r.length() < bytes)
    runen3("RESTAR: THE RESTART FILE IS DAMAGED OR TRUNCATED: HEADER RECORD " + std::to_string(irec) +
           " CANNOT BE READ");
  return r;
}

bool any_contact() {
  for (int k = 1; k <= 5; ++k)
    if (ctrl_db::cactive(k)) return true;
  return false;
}

// The data file is read on to the strategy after the restored one: raw
// lines are passed over until one holds "STR"; that line is read again as a
// card and counted when it is an END_STRATEGY card.
void skip_to_next_strategy() {
  const int nstra = ctrl_db::nstra;
  int count = 0;
  while (count < nstra) {
    std::string line;
    if (fio::read_line(lispa0::ludat, line) != 0)
      runend("RESTAR: THE DATA FILE ENDS BEFORE THE END_STRATEGY CARD OF STRATEGY " + std::to_string(nstra) +
             ", THE STRATEGY OF THE RESTART FILE");
    if (line.size() > std::size_t(card_width)) line.resize(std::size_t(card_width));
    if (trim(line).find_first_not_of(" \t") == std::string_view::npos) continue;
    for (char& ch : line) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (line.find("STR") == std::string::npos) continue;
    fio::backspace(lispa0::ludat);
    c_input::listen("RESTAR");
    if (c_input::exists("ENDSTR")) ++count;
    c_input::pass_over();  // the cards of the restored strategies are not read again
  }
}

void both(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(run_log, line) != 0) runen2("ERROR WHILE WRITING \"DEB\" FILE.");
}

// The sections as they are read: the one being read is named by a record
// that is too short (the name is cleared when the reading ends, however it
// ends), and each ends with the checksum of its records, compared at the end
// of the file with the checksums the dump carries.
struct restart_sections {
  std::vector<std::pair<std::string, std::uint32_t>> sums;
  std::string current = "RESTAR";  // the header records
  restart_sections() { fio::set_record_context(current); }
  ~restart_sections() { fio::set_record_context(""); }
  restart_sections(const restart_sections&) = delete;
  restart_sections& operator=(const restart_sections&) = delete;
  // The section `who` follows.
  void operator()(std::string_view who) {
    sums.emplace_back(current, fio::checksum_take(uin));
    current = std::string(who);
    fio::set_record_context(who);
  }
  // After the last section: the record of checksums. A section whose
  // records do not give its checksum was changed after it was written.
  void check() {
    sums.emplace_back(current, fio::checksum_take(uin));
    fio::set_record_context("RESTAR");
    fio::record_in r = header(31, 10);
    const std::string marker = r.text(6);
    const int n = r.i4();
    if (marker != "CHECKS" || n != int(sums.size()) || !r.counts_fit(n, 4))
      runen3("RESTAR: THE RESTART FILE IS DAMAGED: THE RECORD OF THE SECTION CHECKSUMS DOES NOT FIT THE SECTIONS");
    for (const auto& [who, sum] : sums) {
      const std::uint32_t stored = std::bit_cast<std::uint32_t>(std::int32_t(r.i4()));
      if (stored != sum && !fio::checksums_ignored)
        runen3(who + ": THE RESTART FILE IS DAMAGED: THE RECORDS OF THE SECTION DO NOT GIVE ITS CHECKSUM");
    }
  }
};

}  // namespace

void restar(int& ircon, bool& actmsh, bool& endmsh) {
  using namespace ctrl_db;
  const double cpu0 = outp_db::cpui;
  restart_sections section;

  // Record 0, read by the open, which notes the kept result files.
  std::string rest = name_db::namr;
  c_input::openfi(uin, &rest);
  name_db::namr = rest;
  fio::checksum_begin(uin);

  // The dump counter goes on by one at each dump; the step of the status
  // file is a step count.
  fio::record_in r = header(1, 12);
  ircon = rest_range("RESTAR", "HEADER RECORD 1", "DUMP COUNTER", r.i4(), 0, 2147483646);
  const double cpuac = r.r8();
  r = header(2, 4);
  wrtst2_oif::istep_oif = rest_range("RESTAR", "HEADER RECORD 2", "STEP", r.i4(), 0, 2147483647);
  r = header(3, 8);
  actmsh = r.l4();
  endmsh = r.l4();

  section("REST_CTRL");
  rest_ctrl();  // 4: stops on a foreign stamp
  section("REST_ESETS");
  esets_db::rest_esets();  // 5
  section("REST_NSDB");
  nsets_db::rest_nsdb();  // 6
  section("REST_KINC");
  kinc_db::rest_kinc(ndime, nsld_db::nnsld);  // 7
  section("REST_NPO");
  npo_db::rest_npo();  // 8
  section("REST_NREM");
  nrem_db::rest_nrem();  // 9
  section("REST_OUTP");
  outp_db::rest_outp();  // 10

  // The activity times go on from where the dumped run left them.
  rvec& time = outp_db::time;
  time(19) = time(19) + cpuac - time(39);
  time(39) = cpu0;
  outp_db::cpui = cpu0 - time(19);

  section("REST_CURV");
  curv_db::rest_curv();  // 11
  section("REST_FLC");
  flc_db::rest_flc();  // 12
  section("REST_TFC");
  tfc_db::rest_tfc();  // 13
  section("REST_MATE");
  mat_dba::rest_mate();  // 14
  section("REST_EL");
  rest_el();  // 15, 16
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");

  section("REST_KC");
  rest_kc(kinc_db::naris, kinc_db::nvelr, kinc_db::nrigb, ndofn, ndime);  // 17
  section("REST_IFX");
  ifx_db::rest_ifx();  // 18
  section("REST_CM");
  cms_db::rest_cm(ndofn);  // 19
  section("REST_SMS");
  sms_db::rest_sms_data(ndime);  // 20
  section("REST_LO");
  loa_db::rest_lo(ndime, ndofn, nload);  // 21
  section("REST_DAMP");
  damp_db::rest_damp(neq);  // 22
  section("REST_MESHMO");
  meshmo_db::rest_meshmo();  // 23
  section("RESTARTREAD_AUTOREFINEMENT");
  auto& ar = mautorefinement::autorefinement;
  ar.restartread(uin);  // 24
  if (ar.isactive()) {
    // The debug switch may be changed for the continued run.
    ar.readparametersone("DEBUGAUTOREFINEMENT");
    elemnt("AUTOREFINEMENT_ELEMENTS_REFLENGTH");
    elemnt("AUTOREFINEMENT_NODES_REFLEVEL");
  }
  section("RESTARTREAD_AUTOCLOSING");
  mautoclosing::autoclosing.restartread(uin);  // 25

  // The names of the continued run. Under another output name its dumps
  // start again from the first.
  const std::string out(trim(name_db::output));
  if (out != name_db::namr.substr(0, std::size_t(c_input::lfile(name_db::namr)))) ircon = 0;
  defnam(name_db::output, nstra);
  const int lrn = c_input::lfile(name_db::output);
  name_db::rsfprj = name_db::output.substr(0, std::size_t(lrn));
  name_db::rsfstg = std::string(trim(name_db::output.substr(std::size_t(lrn))));

  section("CONTAC");
  if (any_contact()) contac("RESTAR", 0);  // 26
  // The tools' refinement domains come back whole with the contact
  // surfaces: domains made anew over the tools' present boxes would mark
  // other cells than the run that was dumped.

  // The surface coordinates of thick sheets are not in the file.
  if (bottom) npo_db::coorb.allocate(ndime, npoin);
  if (top) npo_db::coort.allocate(ndime, npoin);
  if (bottom || top) npo_db::ifact.allocate(npoin);

  section("REST_IFT");
  if (itemp) {  // 27
    ift_db::rest_ift();
    heat_db::rest_heat();
    thermal::rest_texplit();
  }
  section("REST_EXP");
  export_db::rest_exp_data();  // 28
  section("RESTAR");  // 29
  r = header(29, 4);
  gvar_db::static_ = r.l4();
  c_input::rest_history_headers(uin, "RESTAR");
  c_input::rest_result_copies(uin, "RESTAR");
  section("REST_STATIC");
  if (gvar_db::static_) static_db::rest_static(neq, ndime, npoin);  // 30
  section.check();  // 31
  // Anything after the last section means the file was written by another
  // writer than this reader: the state read cannot be trusted.
  if (fio::next_record_length(uin) != -1)
    runen3("RESTAR: THE RESTART FILE HOLDS MORE DATA THAN ITS SECTIONS: IT DOES NOT MATCH THIS PROGRAM");
  fio::close(uin);
  // The dump was read whole: the result and status files kept with it go
  // back (a dump that cannot be read leaves them as they were).
  c_input::put_back_dump_results();
  wrtst2_oif::rest_st2_oif(inttoch(nstra, 0));

  skip_to_next_strategy();
  c_input::manage_last_file_names(2);
  outp_db::thick_arrays();

  both("");
  both("     +++++ Program succesfully restarted +++++");
  both("");
}

}  // namespace vosk
