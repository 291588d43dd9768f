// The inputs kept from fuzzing (solver/tests/fuzz_regressions/<target>/),
// each fed to the entry its fuzz target calls: every one must end in a
// normal end or a run stop, with no crash and no sanitizer report. The
// data files of the examples, the whole-run cases and the fuzz seeds go
// through the card and model entries the same way, so the entries
// themselves stay sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/fuzz_entries.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fz = vosk::testkit::fuzz;
namespace fs = std::filesystem;

namespace {

using entry = void (*)(const std::uint8_t*, std::size_t);

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> v;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}

void feed(entry read, const fs::path& file) {
  SCOPED_TRACE(file.string());
  const std::string bytes = tk::slurp(file.string());
  testing::internal::CaptureStdout();
  read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  testing::internal::GetCapturedStdout();
}

const fs::path source = VOSK_SOURCE_DIR;

}  // namespace

TEST(FuzzRegressions, EveryKeptInputEndsOrStopsCleanly) {
  const struct {
    const char* target;
    entry read;
  } targets[] = {
      {"cards", &fz::read_cards},
      {"model", &fz::read_model},
      {"restart", &fz::read_restart},
      {"records", &fz::read_records},
      {"export", &fz::read_export},
  };
  for (const auto& t : targets)
    for (const fs::path& f : files_in(source / "solver/tests/fuzz_regressions" / t.target)) feed(t.read, f);
}

TEST(FuzzRegressions, TheSeedDataFilesEndOrStopCleanly) {
  std::vector<fs::path> seeds = files_in(source / "examples");
  for (const fs::path& f : files_in(source / "solver/fuzz/seeds")) seeds.push_back(f);
  for (const auto& e : fs::directory_iterator(source / "solver/tests/cases"))
    for (const fs::path& f : files_in(e.path()))
      if (f.extension() == ".dat") seeds.push_back(f);
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& f : seeds) {
    feed(&fz::read_cards, f);
    feed(&fz::read_model, f);
  }
}
