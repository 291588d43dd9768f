#include "mainp/programstatus.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/runend.h"

namespace vosk::programstatus {

namespace {

constexpr int programstatus_unit = 2030;
constexpr int programstatus_run_log = 55;
const char* const programstatus_file = "ProgramStatus.txt";

// After two empty lines, 5 blanks and the text, then an empty line, to the
// screen and the run log.
void programstatus_message(const std::string& text) {
  for (const std::string& l : {std::string(), std::string(), std::string(5, ' ') + text, std::string()}) {
    fio::screen(l);
    if (fio::write_line(programstatus_run_log, l) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
  }
}

}  // namespace

void verifyprogramstatus() {
  std::error_code ec;
  if (!std::filesystem::exists(programstatus_file, ec)) return;
  if (fio::open(programstatus_unit, programstatus_file,
                {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read}) != 0)
    return;
  std::string stop;  // the stop message, empty when none is asked for
  std::string line;
  while (fio::read_line(programstatus_unit, line) == 0) {
    if (line.size() > 20) line.resize(20);
    for (char& c : line) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string_view word = trim(line);
    if (word == "KILL") {
      stop = "***  SOLVER STOPPED UNDER USER REQUEST  ...";
      programstatus_message(stop);
    } else if (word == "PAUSE") {
      stop = "***  SOLVER PAUSED UNDER USER REQUEST  ...";
      programstatus_message(stop);
    }
  }
  fio::close(programstatus_unit, true);
  if (!stop.empty()) runen3(stop);
}

}  // namespace vosk::programstatus
