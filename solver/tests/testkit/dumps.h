// Restart dumps compared record by record, for the whole-run restart cases.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vosk::testkit {

// The payloads of a dump's framed records, in order (a broken frame fails
// the test).
std::vector<std::string> dump_records(const std::string& path);

// The records in which two dumps differ, leaving out what the clock gives:
// the header's CPU time (record 1), the elapsed seconds of the control
// section (record 10), the activity times of the output control (its record
// of 40 + 20 + 1 reals) and the last record, the checksums of the sections,
// which cover these times too. Dumps of different record counts give the
// two counts.
std::vector<std::size_t> dump_differences(const std::string& a, const std::string& b);

// Whether the history file restarted holds the first header records of the
// history file whole, then whole's last records, more than none: what a
// restart writes for a history file whose copy was not beside its dump.
bool header_and_tail(const std::string& whole, const std::string& restarted, std::size_t header);

}  // namespace vosk::testkit
