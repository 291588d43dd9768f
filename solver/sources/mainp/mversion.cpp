/*
 * Builds the version texts from three constants and the compile time, and returns them as strings
 * or writes them to the screen or a unit. The full text and the single kinds share the same
 * constants, but the banner has its own, so a new version number must be entered in both.
 */
#include "mainp/mversion.h"

#include "input/fio.h"
#include "input/runend.h"

namespace vosk::mversion {

namespace {

constexpr std::string_view version_number = "1.0.0";
constexpr std::string_view solution = "32R";
constexpr std::string_view banner_text = "1.0.0 (explicit)";

// "May 27 2025 19:40:38": the compiler's date and time of this file's build.
std::string build_text() { return std::string(__DATE__) + " " + __TIME__; }

std::string full() {
  return "Solver: " + std::string(version_number) + " [" + std::string(solution) + " " + build_text() + "]";
}

}  // namespace

std::string program_version_get(std::string_view kind) {
  kind = trim(kind);
  std::string s;
  if (kind == "VERSION")
    s = std::string(version_number);
  else if (kind == "SOLUTION")
    s = std::string(solution);
  else if (kind == "BUILD")
    s = build_text();
  else
    s = full();
  return std::string(trim(s.substr(0, 500)));
}

void program_version_wrt(int unit, std::string_view kind) {
  kind = trim(kind);
  // full() already begins with "Solver: ", so the prefix is added only to the three single kinds.
  const std::string line = kind == "VERSION" || kind == "SOLUTION" || kind == "BUILD"
                               ? "Solver: " + program_version_get(kind)
                               : full();
  if (unit == 0)
    fio::screen(trim(line));
  else
    wline(unit, trim(line));
}

std::string banner_version() { return std::string(banner_text); }
// __DATE__ is always 11 characters long, a one-digit day being padded with a blank, so the cut
// falls just before the time.
std::string build_date() { return build_text().substr(0, 11); }

}  // namespace vosk::mversion
