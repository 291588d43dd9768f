// Shared helpers of the unit tests: a fresh temporary folder per test, reading
// a whole file, and returning the modules of the foundation to their start.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "testkit/paths.h"  // VOSK_EXE, VOSK_CASES_DIR and the like

namespace vosk::testkit {

// A fresh empty folder, removed with its contents when the object goes.
class tmpdir {
 public:
  tmpdir();
  ~tmpdir();
  tmpdir(const tmpdir&) = delete;
  tmpdir& operator=(const tmpdir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string slurp(const std::string& path);
std::vector<std::string> lines_of(const std::string& path);
void spit(const std::string& path, const std::string& text);

// Closes every unit and resets the modules that hold state: the resets
// registered by the files of testkit/resets/, one file per group of modules
// (`const testkit::reset_entry resets{&mod_a::reset, &mod_b::reset};`).
void reset_all();

struct reset_entry {
  reset_entry(std::initializer_list<void (*)()> fs);
};
std::vector<void (*)()>& reset_registry();

}  // namespace vosk::testkit
