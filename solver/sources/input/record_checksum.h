// A running checksum (CRC-32) of the framed records written to or read from
// a unit, kept by the record layer: the restart dump carries one for each of
// its sections, so that a restart finds a section whose bytes changed after
// they were written, whatever value changed.
#pragma once

#include <cstdint>

namespace vosk::fio {

// Starts the checksum of the unit afresh; from now on every record written
// or read (its length field and payload) goes into it.
void checksum_begin(int unit);
// The checksum of the records since the last begin or take; starts afresh.
// 0 for a unit that is not open.
std::uint32_t checksum_take(int unit);

}  // namespace vosk::fio
