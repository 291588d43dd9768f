// The generated data file. The data file that the user names may pull in
// other files: a line beginning with "@" stands for the whole content of the
// file named after it. Before any card is read, the data file is flattened
// into the generated data file, which the card reader then reads; it is
// deleted at every end of the run (the data unit is closed with deletion
// while name_db::gen_data_file is set).
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "input/c_input_files.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"

namespace vosk::c_input {

namespace {

namespace fs = std::filesystem;

constexpr int gen_unit = 3;      // the generated file is written here (later the listing unit)
constexpr int source_unit = 7;   // the user's data file; an include at level n is read on 7 + n
constexpr int max_depth = 40;    // include levels below the data file

// The files being copied, outermost first: their units and real paths, to
// catch a file that includes itself and to close them all on a stop.
struct level {
  int unit;
  fs::path path;
};
std::vector<level> chain;
bool generating = false;  // unit gen_unit holds the generated file being written
// The lines of the generated file as they are written: the data unit is
// opened on them, the file being read back line for line the same.
std::vector<std::string> generated;

fs::path real_path(const std::string& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  return ec ? fs::path(p) : r;
}

// Closes the files being copied and removes the half-written generated file,
// so that a stop during the generation leaves nothing behind.
void drop_generation() {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) fio::close(it->unit);
  chain.clear();
  if (generating) fio::close(gen_unit, true);
  generating = false;
  generated = {};
}

[[noreturn]] void fail(const std::string& message) {
  drop_generation();
  runen3(message);
}

int open_read(int unit, const std::string& path) {
  return fio::open(unit, path, {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read});
}

// The data file must exist: a missing one stops the run naming it.
void need_data_file(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) runen3("OPENFI: data file not found: " + path);
}

}  // namespace

int randwr(int nfile, std::string_view dir) {
  chain.push_back({nfile, real_path(fio::name_of(nfile))});
  struct pop_level {
    ~pop_level() {
      if (!chain.empty()) chain.pop_back();
    }
  } guard;

  int lname = 0;
  std::string line;
  for (;;) {
    int rc = fio::read_line(nfile, line);
    if (rc == -1) break;  // end of this file: back to the enclosing level
    if (rc != 0) fail(fio::last_error());
    // The line as its first character and its rest. The rest is copied
    // whole: the card reader reads 88 columns and warns about text beyond
    // them, which it must see to do so.
    const char first = line.empty() ? ' ' : line[0];
    const std::string_view rest = line.size() > 1 ? std::string_view(line).substr(1) : std::string_view();

    if (first == '@') {
      // Include line: the name runs up to the first blank; the rest is ignored.
      const std::string name(rest.substr(0, rest.find(' ')));
      lname = int(name.size());
      const std::string including = fio::name_of(nfile);
      if (name.empty()) fail("RANDWR: include line without a file name in " + including);
      const std::string path = std::string(dir) + name;
      std::error_code ec;
      if (!fs::exists(path, ec)) fail("RANDWR: included file not found: " + path + " (included in " + including + ")");
      const fs::path real = real_path(path);
      for (const auto& l : chain)
        if (l.path == real) fail("RANDWR: " + path + " includes itself, directly or through other files");
      if (int(chain.size()) > max_depth) fail("RANDWR: include files nested more than 40 levels deep");
      // The next unit reads the included file; one that is in use already
      // (the run log, say) is passed over for a free one.
      int next = nfile + 1;
      if (fio::is_open(next)) next = fio::free_unit();
      if (open_read(next, path) != 0) fail(fio::last_error());
      randwr(next, dir);
      fio::close(next);
      continue;
    }

    // Any other line: its first character and its rest without trailing
    // blanks, at least one character of it (an empty line becomes two blanks).
    // The line itself is cut (or padded) to that.
    line.resize(std::max<std::size_t>(trim(rest).size(), 1) + 1, ' ');
    line[0] = first;
    lname = int(line.size());
    if (fio::write_line(gen_unit, line) != 0) {
      drop_generation();
      runen2("");
    }
    // The reader is handed these lines as reading the file back would give
    // them (a final carriage return dropped).
    if (generating) {
      std::string& kept = generated.emplace_back(line);
      if (kept.back() == '\r') kept.pop_back();
    }
  }
  return lname;
}

void genfil(int nfile, std::string_view dir) { randwr(nfile, dir); }

void open_data_file(const std::string& dir) {
  const int lud = lispa0::ludat;
  const std::string source = dir + std::string(trim(name_db::input));
  const std::string out(trim(name_db::output));

  if (fio::is_open(lud)) {
    // The data file is open already: it is read where it stands.
  } else if (name_db::gen_data_file) {
    need_data_file(source);
    if (trim(name_db::data_file).empty()) name_db::data_file = name_db::generated_data_file();
    const std::string gen = dir + std::string(trim(name_db::data_file));
    std::error_code ec;
    if (fs::equivalent(source, gen, ec))
      runen3("OPENFI: the data file may not be named " + std::string(trim(name_db::data_file)));
    if (fio::is_open(gen_unit) || fio::is_open(source_unit))
      runen3("OPENFI: units 3 and 7 must be free to generate the data file");

    if (open_read(source_unit, source) != 0) runen3(fio::last_error());
    // A generated file left by an earlier run is replaced.
    fs::remove(gen, ec);
    if (fio::open(gen_unit, gen, {fio::form::formatted, fio::status::new_file}) != 0) {
      std::string why = fio::last_error();
      fio::close(source_unit);
      runen3(why);
    }
    generating = true;
    generated = {};
    // Room for the data file's own lines (included files add theirs).
    generated.reserve(fio::leading_lines(source_unit, [](std::string_view) { return true; }));
    randwr(source_unit, dir);
    generating = false;
    fio::close(source_unit);
    if (fio::close(gen_unit) != 0) {
      generated = {};
      fs::remove(gen, ec);
      runen2("");
    }
    const int opened = fio::open_lines(lud, gen, std::move(generated));
    generated = {};
    if (opened != 0) {
      std::string why = fio::last_error();
      fs::remove(gen, ec);
      runen3(why);
    }
  } else {
    need_data_file(source);
    if (open_read(lud, source) != 0) runen3(fio::last_error());
  }

  // The listing and the debug file, written from their start.
  if (fio::open(lispa0::lures, dir + out + ".rsn",
                {.f = fio::form::formatted, .st = fio::status::unknown, .large_buffer = true}) != 0)
    runen3(fio::last_error());
  if (fio::open(58, dir + out + ".deb", {fio::form::formatted, fio::status::unknown}) != 0)
    runen3(fio::last_error());
}

}  // namespace vosk::c_input
