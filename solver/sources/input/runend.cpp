#include "input/runend.h"

#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "mainp/byebye.h"
#include "mainp/ctrl_db.h"
#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"

namespace vosk {

namespace {

constexpr int run_log = 55;

struct element_in_scope {
  std::string_view set;
  int label = 0;
};
thread_local element_in_scope here;
std::string failed_first;

// Set while the common stop runs, so that a failure inside it (the "STOP"
// record cannot be written) ends the run instead of stopping again.
bool stopping = false;

std::string stars() {
  std::string s(5, ' ');
  for (int i = 0; i < 34; ++i) s += "* ";
  return s;
}

void close_data_file() { fio::close(lispa0::ludat, name_db::gen_data_file); }

[[noreturn]] void common_stop(std::string_view message) {
  std::string msg(trim(message));
  if (!stopping) {
    stopping = true;
    struct reset_flag {
      ~reset_flag() { stopping = false; }
    } guard;
    fio::screen("\a");
    try {
      wrtrpt("STOP", ctrl_db::text);
    } catch (const run_stopped&) {
      // The report could not be written; the run ends all the same.
    }
    fio::screen("* * * See details in *.rep file * * *");
  }
  throw run_stopped(msg);
}

// The block of a failed write, to one unit; failures are not handled.
void write_block(int unit, std::string_view msg) {
  fio::write_line(unit, "");
  fio::write_line(unit, "");
  fio::write_line(unit, "  AN ERROR HAS BEEN DETECTED WHILE WRITTING TO FILE.");
  fio::write_line(unit, "");
  fio::write_line(unit, msg);
}

}  // namespace

std::string_view trim(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string pad(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}

void runend(std::string_view message) {
  std::string_view msg = trim(message);
  bool ok = true;
  auto put = [&](std::string_view line) {
    if (ok && fio::write_line(run_log, line) != 0) ok = false;
  };
  put("");
  put("");
  put(stars());
  put("");
  put(std::string(25, ' ') + "AN ERROR HAS BEEN DETECTED:");
  put("");
  put(" " + std::string(msg));
  put("     LAST CARD READ : ");
  put(trim(lispa0::card));
  // The line of the data file that was read last: the card's last line.
  const std::size_t line = fio::lines_read(lispa0::ludat);
  const std::string at = line > 0 ? "LINE " + std::to_string(line) : std::string();
  if (!at.empty()) put("     AT " + at + " OF THE DATA FILE");
  put("");
  put(stars());
  put("     Number of words: " + fmt::I(lispa0::nnwor, 2) + "  Number of pars :" + fmt::I(lispa0::nnpar, 2));
  for (int i = 1; i <= std::min(lispa0::nwopa, lispa0::maxpos); ++i)
    put("     " + std::string(trim(lispa0::words(i))) + " = " + fmt::E(lispa0::param(i), 20, 10));
  if (!ok) runen2("");
  // The screen gets the reason too: the message, and the card with its line.
  fio::screen("* * * AN ERROR HAS BEEN DETECTED * * *");
  fio::screen(" " + std::string(msg));
  const std::string_view card = trim(lispa0::card);
  if (!card.empty() || !at.empty())
    fio::screen(" LAST CARD READ" + (at.empty() ? std::string() : " (" + at + ")") + ": " + std::string(card));
  close_data_file();
  common_stop(msg);
}

void runen2(std::string_view message) {
  std::string_view msg = trim(message);
  if (!msg.empty()) {
    fio::screen("");
    fio::screen("");
    fio::screen("  AN ERROR HAS BEEN DETECTED WHILE WRITTING TO FILE.");
    fio::screen("");
    fio::screen(msg);
  }
  close_data_file();
  write_block(lispa0::uf, msg);
  write_block(run_log, msg);
  fio::close(run_log);
  common_stop(msg);
}

stop_element::stop_element(std::string_view set, int label) noexcept : set_(here.set), label_(here.label) {
  // An element of a set already in scope keeps its set.
  here = {set.empty() ? here.set : set, label};
}

stop_element::~stop_element() { here = {set_, label_}; }

std::string element_here() {
  const std::string set = here.set.empty() ? std::string() : "SET " + std::string(trim(here.set));
  if (here.label == 0) return set.empty() ? set : ": " + set;
  return ": ELEMENT " + std::to_string(here.label) + (set.empty() ? set : " OF " + set);
}

void note_failed_element() {
#pragma omp critical(vosk_failed_element)
  if (failed_first.empty()) failed_first = element_here();
}

void note_failed_element(int label) {
  const stop_element at({}, label);
  note_failed_element();
}

std::string first_failed() {
  std::string s;
#pragma omp critical(vosk_failed_element)
  s.swap(failed_first);
  return s;
}

void runen3(std::string_view message) {
  std::string_view msg = trim(message);
  fio::screen("");
  fio::screen("");
  fio::screen("* * * AN ERROR HAS BEEN DETECTED * * *");
  fio::screen("ERROR: " + std::string(msg));
  if (fio::write_line(run_log, "") != 0 || fio::write_line(run_log, "") != 0 ||
      fio::write_line(run_log, "* * * AN ERROR HAS BEEN DETECTED * * *") != 0)
    runen2("");
  fio::write_line(run_log, " ERROR: " + std::string(msg));
  close_data_file();
  timing(19, 2);
  byebye(outp_db::time);
  fio::close(lispa0::lures);
  fio::close(run_log);
  common_stop(msg);
}

void wline(int unit, std::string_view text) {
  if (fio::write_line(unit, text) != 0) runen2("");
}

void wrec(int unit, const fio::record& r) {
  // The message names the file (or the unit that is not open).
  if (fio::write_record(unit, r) != 0) runen2(fio::last_error());
}

fio::record_in rrec(int unit, std::string_view who) {
  fio::record_in r;
  if (fio::read_record(unit, r) != 0)
    runen3(std::string(who) + ": ERROR WHILE READING THE RESTART FILE: " + fio::last_error());
  return r;
}

}  // namespace vosk
