/*
 * Gives tests scratch folders, whole-file reading and writing, and one reset that runs the
 * functions reset_entry objects registered when constructed.
 */
#include "testkit/testkit.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "input/fio.h"
#include "mainp/timing.h"

namespace vosk::testkit {

std::vector<void (*)()>& reset_registry() {
  // Built on first call, so namespace-scope reset_entry objects can register whatever order their
  // files initialise in.
  static std::vector<void (*)()> r;
  return r;
}

reset_entry::reset_entry(std::initializer_list<void (*)()> fs) {
  for (auto f : fs) reset_registry().push_back(f);
}

tmpdir::tmpdir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vosk_test_XXXXXX").string();
  std::vector<char> b(tmpl.begin(), tmpl.end());
  // mkdtemp needs a terminated string and overwrites the X's in place.
  b.push_back('\0');
  char* p = ::mkdtemp(b.data());
  path_ = p ? std::filesystem::path(p) : std::filesystem::temp_directory_path();
}

tmpdir::~tmpdir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields empty text, just like an empty one.
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> v;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) v.push_back(line);
  return v;
}

void spit(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

void reset_all() {
  fio::close_all();
  // Runs in registration order, which across source files is not fixed.
  for (auto f : reset_registry()) f();
  set_clock(nullptr);
  set_date(nullptr);
}

}  // namespace vosk::testkit
