/*
 * Reads the launcher's configuration file, keeps the info file path found there and opens that
 * file for appending on a fixed unit. readvarloconfigfile has to run before openvarloinfofile,
 * because the two share only varloinfofilepath. The running flag is just stored and returned here;
 * it gates none of these functions.
 */
#include "varlo/varlo.h"

#include <filesystem>
#include <string_view>

#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"

namespace vosk::varlo {

namespace {

constexpr int varlo_config_unit = 2020;
constexpr int varlo_info_unit = 2021;
constexpr int varlo_run_log = 55;

// The text without its leading and trailing blanks (and tabs).
std::string_view varlo_strip(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A line to the screen and to the run log.
void varlo_both(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(varlo_run_log, line) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
}

}  // namespace

void setvarlostatus(bool flag) { varlorunning = flag; }
bool getvarlostatus() { return varlorunning; }

void readvarloconfigfile() {
  int oflag = 0;
  c_input::openfi(varlo_config_unit, nullptr, nullptr, nullptr, &oflag);
  if (oflag != 0 || !fio::is_open(varlo_config_unit)) {
    const std::string b5(5, ' ');
    varlo_both("");
    varlo_both("");
    varlo_both(b5 + "***  Talveron was launched from the Varlo.");
    varlo_both("");
    varlo_both(b5 + "     The Configuration Files is required!!!");
    varlo_both("");
    runen3("The Configuration Files is required!!!");
  }
  std::string raw;
  while (fio::read_line(varlo_config_unit, raw) == 0) {
    // Cut before stripping, so leading blanks count towards the 300 characters.
    if (raw.size() > 300) raw.resize(300);
    const std::string_view line = varlo_strip(raw);
    if (line == "ARLO_CONFIG") continue;
    if (line == "END_ARLO_CONFIG") break;
    // The first separator splits the line, so later ones stay in the value: "VARLO_INFO_FILE_PATH
    // = C:/a.txt" splits at "=" and gives "C:/a.txt".
    const std::size_t k = line.find_first_of(":=");
    if (k == std::string_view::npos) continue;
    if (varlo_strip(line.substr(0, k)) == "VARLO_INFO_FILE_PATH") {
      std::string path(varlo_strip(line.substr(k + 1)));
      if (path.size() > 200) path.resize(200);
      // Stripped again because the cut at 200 can leave a trailing blank. A repeated key
      // overwrites the earlier path.
      varloinfofilepath = std::string(varlo_strip(path));
    }
  }
  fio::close(varlo_config_unit);
}

void openvarloinfofile() {
  std::error_code ec;
  // With ec a failed file query does not throw but counts as no regular file, as a directory does.
  if (varloinfofilepath.empty() || !std::filesystem::is_regular_file(varloinfofilepath, ec)) return;
  fio::open(varlo_info_unit, varloinfofilepath,
            {fio::form::formatted, fio::status::old, fio::position::append, fio::action::write});
}

void closevarloinfofile() { fio::close(varlo_info_unit); }
int getunitvarloinfofile() { return varlo_info_unit; }

void reset() {
  varlorunning = false;
  varloinfofilepath.clear();
}

}  // namespace vosk::varlo
