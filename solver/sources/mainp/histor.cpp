// The HISTORY block of a strategy: the node lists of the history files and
// the elements of the usage-factor output, kept in outp_db; then, with base
// excitation active, the accelerograms of the files accel.x, accel.y and
// accel.z.
//
// A sub-block replaces its list; a list without sub-block keeps what an
// earlier strategy stored. Every node list exists with at least one entry,
// which the restart section relies on.
#include "mainp/histor.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

void histor_out(std::string_view s) { wline(lispa0::lures, s); }

// One list of the block: its keyword, its END keyword and the message when
// the END card is missing, the count and the list, and its echo title.
struct request {
  std::string_view key, end_key, missing;
  int* count;
  ivec* list;
  std::string_view title;
  bool nodes;  // node labels (turned into internal numbers), else element numbers
};

// In the order in which a card is searched and the lists are echoed. The
// messages keep their trailing blanks.
const request* requests(int& n) {
  using namespace outp_db;
  static const request r[8] = {
      {"USAGEF", "ENDUSA", "INTIME:END_USAGE_FACTOR EXPECTED   ", &nrequ, &nprqu,
       " Output Requested for USAGE_FACTOR_ELEMENTS ", false},
      {"DISPLA", "ENDDIS", "INTIME:END_DISPLACEMENT EXPECTED   ", &nreqd, &nprqd,
       " Selective Output Requested for Displacements ", true},
      {"VELOCI", "ENDVEL", "INTIME: END_VELOCITIES EXPECTED    ", &nreqv, &nprqv,
       " Selective Output Requested for Velocities ", true},
      {"ACCELE", "ENDACC", "INTIME: END_ACCELERATIONS EXPECTED ", &nreqa, &nprqa,
       " Selective Output Requested for Accelerations ", true},
      {"INTERN", "ENDINT", "INTIME:END_INTERNAL_FORCES EXPECTED", &nreql, &nprql,
       " Selective Output Requested for Internal Loads", true},
      {"CONTAC", "ENDCON", "INTIME: END_CONTACT_FORCES EXPECTED", &nreqc, &nprqc,
       " Selective output requested for Contac Forces ", true},
      {"PRESSU", "ENDPRE", "INTIME: END_PRESSURE EXPECTED    ", &nreqp, &nprqp,
       " Selective output Requested for Pressure  ", true},
      {"TEMPER", "ENDTEM", "INTIME: END_TEMPERATURE EXPECTED    ", &nreqt, &nprqt,
       " Selective output Requested for Temperatures  ", true},
  };
  n = 8;
  return r;
}

// One sub-block: the numbers of the next free-format line (capacity memo),
// kept in input order when they are nodes of the model (or, for the usage
// factor, element numbers of 1 or more), then the END card.
void read_list(const request& r, ivec& work) {
  const int cap = ctrl_db::memo;
  int nread = 0;
  std::vector<int> kept;
  // A label that is no node of the model stops at its line, naming the list
  // by the word of its heading card (the current card).
  const std::string what = "HISTORY LIST " + std::string(trim(lispa0::words(1)));
  const auto keep = [&](int v) {
    const int k = r.nodes ? card_node(v, "HISTOR", what) : v;
    if (k >= 1) kept.push_back(k);
  };
  c_input::rdfrin("HISTOR", work, nread, cap);
  for (int i = 1; i <= std::min(nread, cap); ++i) keep(work(i));
  // The list goes on over as many cards of numbers as it needs, up to its
  // END card.
  for (;;) {
    c_input::listen("HISTOR");
    if (lispa0::nnwor != 0 || lispa0::nnpar == 0) break;
    // A card of numbers holds at most 40 (a longer line goes on with "/").
    if (lispa0::nnpar > 40)
      runend("HISTOR: A LINE OF THE " + std::string(trim(r.key)) + " LIST AFTER ITS FIRST HOLDS " +
             std::to_string(lispa0::nnpar) + " LABELS, AT MOST 40: END THE LINE WITH / TO GO ON");
    for (int i = 1; i <= lispa0::nnpar; ++i) keep(c_input::card_integer(lispa0::param(i), "HISTOR"));
  }
  c_input::backs = true;
  *r.count = int(kept.size());
  r.list->deallocate();
  if (!kept.empty()) {
    r.list->allocate(*r.count);
    for (int i = 1; i <= *r.count; ++i) (*r.list)(i) = kept[std::size_t(i - 1)];
  }
  c_input::listen("HISTOR");
  if (!c_input::exists(r.end_key)) runend(r.missing);
}

// Entries 10 a line, 5 columns each, after 5 blanks.
void echo_list(const request& r) {
  histor_out("");
  histor_out("");
  histor_out("     " + std::string(r.title));
  std::string line;
  for (int i = 1; i <= *r.count; ++i) {
    const int v = (*r.list)(i);
    line += fmt::I(r.nodes ? npo_db::label(v) : v, 5);
    if (i % 10 == 0 || i == *r.count) {
      histor_out("     " + line);
      line.clear();
    }
  }
}

// The next value of a list-directed read of reals from a formatted unit:
// values separated by blanks, commas or line ends. False at the end of the
// file; a value that is not a number stops the run.
bool next_real(int unit, std::string& line, std::size_t& at, double& v, const std::string& file) {
  for (;;) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == ',' || line[at] == '\r')) ++at;
    if (at < line.size()) break;
    const int st = fio::read_line(unit, line);
    if (st < 0) return false;
    if (st > 0) runen3("HISTOR: ERROR WHILE READING THE ACCELEROGRAM FILE " + file + ": " + fio::last_error());
    at = 0;
  }
  std::size_t e = at;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != ',' && line[e] != '\r') ++e;
  std::string item = line.substr(at, e - at);
  at = e;
  for (char& c : item)
    if (c == 'd' || c == 'D') c = 'E';  // Fortran double-precision exponents
  char* stop = nullptr;
  errno = 0;
  v = std::strtod(item.c_str(), &stop);
  if (stop != item.c_str() + item.size() || item.empty() || errno == ERANGE)
    runen3("HISTOR: NON-VALID VALUE " + item + " IN THE ACCELEROGRAM FILE " + file);
  return true;
}

// The accelerogram of direction d (unit 6 + d) into column d of acceg.
void read_accelerogram(int d) {
  static const char* const files[] = {"accel.x", "accel.y", "accel.z"};
  const std::string file = files[d - 1];
  const int unit = 6 + d;
  const int nacce = ctrl_db::nacce;
  c_input::openfi(unit);
  std::string line;
  std::size_t at = 0;
  for (int i = 1; i <= nacce; ++i) {
    double v = 0.0;
    if (!next_real(unit, line, at, v, file)) {
      fio::close(unit);
      runen3("HISTOR: THE ACCELEROGRAM FILE " + file + " HOLDS FEWER THAN " + std::to_string(nacce) + " VALUES");
    }
    npo_db::acceg(i, d) = v;
  }
  if (outp_db::iwrit == 1) {
    histor_out("");
    histor_out("     Acceleration Ordinates at" + fmt::F(ctrl_db::dtrec, 9, 4) + " sec in dir." + fmt::I(d, 2));
    histor_out("");
    std::string l;
    for (int i = 1; i <= nacce; ++i) {
      l += fmt::F(npo_db::acceg(i, d), 10, 3);
      if (i % 7 == 0 || i == nacce) {
        histor_out(l);
        l.clear();
      }
    }
  }
  fio::close(unit);
}

}  // namespace

void histor() {
  int n = 0;
  const request* r = requests(n);

  c_input::listen("HISTOR");
  if (!c_input::exists("HISTOR")) {
    c_input::backs = true;
  } else {
    ivec work;  // the numbers of one sub-block
    while (!c_input::exists("ENDHIS")) {
      for (int k = 0; k < n; ++k)
        if (c_input::exists(r[k].key)) read_list(r[k], work);
      c_input::listen("HISTOR");
    }
  }

  // Every node list exists, with one unused entry when it is empty.
  for (int k = 1; k < n; ++k)
    if (!r[k].list->allocated()) r[k].list->allocate(1);

  if (outp_db::iwrit == 1)
    for (int k = 0; k < n; ++k)
      if (*r[k].count > 0) echo_list(r[k]);

  // Base excitation: the accelerograms of every direction, or of the one
  // direction ifixd.
  if (ctrl_db::ifunc == 0) {
    ctrl_db::tbega = ctrl_db::ttime;
    const int ndime = ctrl_db::ndime, nacce = std::max(ctrl_db::nacce, 0);
    rmat& a = npo_db::acceg;
    if (!a.allocated() || a.size(1) < nacce || a.size(2) < ndime) {
      // No room for the values of every direction: a table of the right shape.
      a.deallocate();
      a.allocate(nacce, ndime);
    }
    if (ctrl_db::ifixd != 0) {
      if (ctrl_db::ifixd < 1 || ctrl_db::ifixd > std::min(ndime, 3))
        runend("HISTOR: THE DIRECTION OF THE BASE EXCITATION IS NOT A DIRECTION OF THE MODEL");
      read_accelerogram(ctrl_db::ifixd);
    } else {
      for (int d = 1; d <= std::min(ndime, 3); ++d) read_accelerogram(d);
    }
  }
}

}  // namespace vosk
