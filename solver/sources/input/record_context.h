// The section a reader of framed records is in, named in the stop of a
// record that holds fewer items than its reader takes: the restart driver
// sets it before each section of a dump and clears it after the last.
#pragma once

#include <string_view>

namespace vosk::fio {

// Sets the name (empty: none) that the short-record stop of this thread
// starts with.
void set_record_context(std::string_view who);

}  // namespace vosk::fio
