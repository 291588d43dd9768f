#include "mainp/wrtrpt.h"

#include <string>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk {

// Appends the record of one run event to the report file. A report that is
// not open yet (a stop before start-up opened it) receives nothing.
void wrtrpt(std::string_view task, std::string_view title) {
  const int u = lispa0::uf;
  if (!fio::is_open(u)) return;
  auto put = [u](std::string_view line) {
    if (fio::write_line(u, line) != 0) runen2(" error while writing to the disk");
  };
  if (trim(task) == "STOP") {
    put("");
    put("     ABNORMAL END OF EXECUTION in STAGE: " + std::string(trim(title)));
    put("");
    put(std::string(10, ' ') + "*** ABNORMAL END OF SIMULATION ***");
    fio::flush(u);
  }
}

}  // namespace vosk
