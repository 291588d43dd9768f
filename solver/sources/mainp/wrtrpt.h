// The report file (.rpt): one record per run event.
#pragma once

#include <string_view>

namespace vosk {

// Appends the record of the event task to the report file (unit lispa0::uf).
void wrtrpt(std::string_view task, std::string_view title = {});

}  // namespace vosk
