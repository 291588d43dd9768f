#include "testkit/fuzz_entries.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/restar.h"
#include "testkit/testkit.h"

namespace vosk::testkit::fuzz {

namespace {

// A finding of an entry's own check: the process ends as a sanitizer
// report would, so that the fuzzer keeps the input.
[[noreturn]] void fuzz_broken_promise() { __builtin_trap(); }

void fuzz_write_input(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string fuzz_in_folder(const std::string& name) { return work_folder() + "/" + name; }

// The files of the input before are removed: a run log is appended to
// by every run of a project, and nothing of one input may reach the next.
void fuzz_empty_folder() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(work_folder(), ec))
    std::filesystem::remove_all(e.path(), ec);
}

// Every module at its start, the files of the run in the work folder, the
// listing on unit 3 and the run log on unit 55, as a run has them open.
void fuzz_fresh_process() {
  reset_all();
  fuzz_empty_folder();
  name_db::gen_data_file = false;
  name_db::input_path = work_folder();
  name_db::output = "fuzz";
  fio::open(3, fuzz_in_folder("fuzz.rsn"), {fio::form::formatted, fio::status::replace});
  fio::open(55, fuzz_in_folder("fuzz.rep"), {fio::form::formatted, fio::status::replace});
}

// The data file `text` on unit 4, read only, as the card reader reads it.
void fuzz_open_data_file(const std::string& name) {
  const fio::open_options data{fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read};
  if (fio::open(4, fuzz_in_folder(name), data) != 0) fuzz_broken_promise();
}

// Runs call; a run stop ends the input normally.
template <class F>
void fuzz_until_stop(F call) {
  try {
    call();
  } catch (const run_stopped&) {
  }
  reset_all();
}

// The words of the current card taken by the getters as the input drivers
// take them: a keyword looked up with its position and value, its value as
// a real, an integer, a six-character word and a name, and the name that
// follows it. Harness words ask for the free-format lists after the card.
void fuzz_take_card() {
  if (c_input::exists("INTLIS")) {
    ivec list;
    int count = 0;
    c_input::backs = c_input::exists("BACKS");  // the list on the card itself
    c_input::rdfrin("FUZZ", list, count, 20);
    return;
  }
  if (c_input::exists("REALLI")) {
    rvec list;
    int count = 0;
    c_input::rdfrre("FUZZ", list, count, 20);
    return;
  }
  if (c_input::exists("GAUSSR")) {
    ivec requests;
    c_input::rdreqs(c_input::getint("NGAUS", 1, " Gauss points"), c_input::getint("NREQS", 0, " Requests"),
                    requests, 1);
    return;
  }
  const int positions = lispa0::nwopa;
  for (int k = 1; k <= positions && k <= lispa0::maxpos; ++k) {
    const std::string word = lispa0::words(k);
    if (word.empty()) continue;
    int pos = 0;
    double value = 0;
    if (!c_input::exists(word, pos, value)) fuzz_broken_promise();  // a word of the card is found
    c_input::getrea(word, 0.0, " Real value");
    c_input::getchar(word, "", " Word");
    bool found = false;
    c_input::get_name(word, {.founds = &found, .texts = " Name"});
    if (pos < lispa0::nwopa) c_input::get_name("", {.texts = " Next name", .posin = pos + 1});
    c_input::getint(word, 0, " Integer value");  // last: a value no integer holds stops
  }
}

}  // namespace

const std::string& work_folder() {
  // Removed with its contents when the process ends.
  struct folder {
    std::string path;
    ~folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const folder made = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vosk_fuzz_XXXXXX").string();
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back('\0');
    if (!::mkdtemp(b.data())) fuzz_broken_promise();
    return folder{std::string(b.data())};
  }();
  return made.path;
}

void read_cards(const std::uint8_t* data, std::size_t size) {
  fuzz_fresh_process();
  fuzz_write_input(fuzz_in_folder("fuzz.dat"), data, size);
  fuzz_open_data_file("fuzz.dat");
  fuzz_until_stop([] {
    // Every card holds at least one line of the file: the cards end at
    // END_DATA or at the end of file, which stops the run.
    for (;;) {
      c_input::listen("FUZZ");
      if (c_input::exists("ENDDAT")) return;
      fuzz_take_card();
    }
  });
}

void read_model(const std::uint8_t* data, std::size_t size) {
  reset_all();
  fuzz_empty_folder();
  const std::string path = fuzz_in_folder("model.dat");
  fuzz_write_input(path, data, size);
  // Named with its folder, so the run's files go there; one thread, and
  // the least integer work space (the history lists are sized by it).
  const std::vector<std::string> args = {"vosk", "INP=" + path, "CHK", "CPU=1", "MEM=10"};
  // The files a run writes to its working directory (the yield-locus files
  // of an echoed material) go to the folder too.
  struct in_folder {
    std::filesystem::path was = std::filesystem::current_path();
    in_folder() { std::filesystem::current_path(work_folder()); }
    ~in_folder() {
      std::error_code ec;
      std::filesystem::current_path(was, ec);
    }
  } cwd;
  fuzz_until_stop([&] { BRONTAL(args); });
}

void read_restart(const std::uint8_t* data, std::size_t size) {
  // Three strategies, so a dump of any of the first two finds its
  // END_STRATEGY card and the one after.
  static const std::string deck =
      "TITLE: restart fuzz\n"
      "END_STRATEGY\n"
      "NEW_STRATEGY\n"
      "END_STRATEGY\n"
      "NEW_STRATEGY\n"
      "END_STRATEGY\n"
      "END_DATA\n";
  fuzz_fresh_process();
  fuzz_write_input(fuzz_in_folder("fuzz.dat"),
                   reinterpret_cast<const std::uint8_t*>(deck.data()), deck.size());
  fuzz_open_data_file("fuzz.dat");
  fuzz_write_input(fuzz_in_folder("dump.@1.001"), data, size);
  name_db::namr = "dump.@1.001";
  fuzz_until_stop([] {
    int ircon = 0;
    bool actmsh = false, endmsh = false;
    restar(ircon, actmsh, endmsh);
  });
}

void read_records(const std::uint8_t* data, std::size_t size) {
  // The first byte steers the takes; the rest is the file.
  const unsigned steer = size > 0 ? data[0] : 0;
  fuzz_fresh_process();
  const int unit = 51;
  fuzz_write_input(fuzz_in_folder("fuzz.rec"), size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
  if (fio::open(unit, fuzz_in_folder("fuzz.rec"),
                {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}) != 0)
    fuzz_broken_promise();
  fuzz_until_stop([&] {
    for (unsigned k = 0;; ++k) {
      const long long length = fio::next_record_length(unit);
      if (length < 0) return;
      const unsigned op = (steer >> (k % 8)) ^ k;
      if (op % 5 == 4) {
        if (fio::skip_record(unit) != 0) return;
        continue;
      }
      fio::record_in r = rrec(unit, "FUZZ");
      // The length announced is the length read.
      if (static_cast<long long>(r.length()) != length) fuzz_broken_promise();
      if (op % 3 == 0) {
        // Read again after a step back: the same payload.
        if (fio::backspace(unit) != 0) fuzz_broken_promise();
        fio::record_in again = rrec(unit, "FUZZ");
        if (again.length() != r.length()) fuzz_broken_promise();
      }
      // A count, then as many items as it announces when they fit, as the
      // section readers do before they allocate.
      if (r.remaining() >= 4) {
        const int n = r.i4();
        if (r.counts_fit(n, 8) && op % 2 == 0) {
          rvec a(n);
          if (n > 0) r.reals(a);
        } else if (r.counts_fit(n, 4)) {
          ivec a(n);
          if (n > 0) r.ints(a);
        }
      }
      if (r.remaining() >= 8) r.r8();
      if (r.remaining() >= 4) r.l4();
      r.text(int(std::min<std::size_t>(r.remaining(), 30)));
      // A take beyond the record stops the run.
      if (op % 7 == 6) {
        std::vector<unsigned char> rest(r.remaining());
        r.bytes(rest.data(), rest.size());
        r.i4();
        fuzz_broken_promise();
      }
    }
  });
}

namespace {

// The data file of an import run, steered by the first byte of the input:
// bit 0 RENUMB, bit 1 FROM (else ADD), bit 2 a coupled thermal model, bit 3
// a second strategy that imports the same file over the set of the first
// (OVERWR), bit 4 two dimensions, bits 5 to 7 the label base in hundreds.
std::string fuzz_import_deck(unsigned steer, bool rotations) {
  const bool plane = steer & 16;
  std::string d = "TITLE: import fuzz\n";
  d += plane ? "CONTROL: NDIME = 2, NDOFN = 2"
             : rotations ? "CONTROL: NDIME = 3, NDOFN = 5, NEULR = 1" : "CONTROL: NDIME = 3, NDOFN = 3";
  if (steer & 4) d += ", COUPLED, NDOFT = 1";
  d += "\nTIME: ENDTM = 1.0E-6\nOUTPUT: TOUTD = 1.0E-6\nEND_CONTROL\n";
  const std::string base = std::to_string(100 * int(steer >> 5));
  d += "IMPORT\nFILE = 'fuzz.bin'";
  if (steer & 1) d += ", RENUMB";
  d += (steer & 2) ? ", FROM = " + base : ", ADD = " + base;
  d += "\nEND_IMPORT\nEND_STRATEGY\n";
  // A later strategy reads its control cards (up to END_CONTROL) before
  // its model: without them its IMPORT block would be taken for them.
  if (steer & 8)
    d += "NEW_STRATEGY\nTITLE: overwrite\nTIME: ENDTM = 2.0E-6\nEND_CONTROL\n"
         "IMPORT\nFILE = 'fuzz.bin', OVERWR, ADD = 0\nEND_IMPORT\nEND_STRATEGY\n";
  return d + "END_DATA\n";
}

}  // namespace

void read_export(const std::uint8_t* data, std::size_t size) {
  const unsigned steer = size > 0 ? data[0] : 0;
  reset_all();
  fuzz_empty_folder();
  fuzz_write_input(fuzz_in_folder("fuzz.bin"), size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
  // A file that holds the identification record of a SHELT set (34 bytes,
  // code 71 or 73 first) gets a model whose nodes turn, which the family
  // needs.
  bool rotations = false;
  for (std::size_t i = 1; i + 8 <= size && !rotations; ++i) {
    static constexpr unsigned char one[8] = {34, 0, 0, 0, 71, 0, 0, 0}, three[8] = {34, 0, 0, 0, 73, 0, 0, 0};
    rotations = std::memcmp(data + i, one, 8) == 0 || std::memcmp(data + i, three, 8) == 0;
  }
  const std::string deck = fuzz_import_deck(steer, rotations);
  const std::string path = fuzz_in_folder("import.dat");
  fuzz_write_input(path, reinterpret_cast<const std::uint8_t*>(deck.data()), deck.size());
  // A data check of the deck, as the model entry runs a data file: the
  // import driver and every reader of the file (nodes, eigen data,
  // materials and sections, the element block of the set's family,
  // conditions), then the preliminary computations of what it built.
  const std::vector<std::string> args = {"vosk", "INP=" + path, "CHK", "CPU=1", "MEM=10"};
  struct in_folder {
    std::filesystem::path was = std::filesystem::current_path();
    in_folder() { std::filesystem::current_path(work_folder()); }
    ~in_folder() {
      std::error_code ec;
      std::filesystem::current_path(was, ec);
    }
  } cwd;
  fuzz_until_stop([&] { BRONTAL(args); });
}

}  // namespace vosk::testkit::fuzz
