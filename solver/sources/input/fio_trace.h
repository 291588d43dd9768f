// Test hooks of the record reader (nullptr and false in the program): a
// test that damages restart dumps learns from them which bytes of a file are
// read as integers, and can have the restart driver read a damaged dump
// through to its end without comparing the section checksums.
#pragma once

#include <cstddef>

namespace vosk::fio {

// Called by read_record with the unit, the payload read, its length and the
// payload's byte offset in the file.
inline void (*record_read_hook)(int unit, const void* payload, std::size_t bytes, long long offset) = nullptr;
// Called when n integers are taken from a record's payload at `at` (not for
// logicals).
inline void (*ints_taken_hook)(const void* at, std::ptrdiff_t n) = nullptr;
// When set, a restart goes on from sections whose checksums do not agree.
inline bool checksums_ignored = false;

}  // namespace vosk::fio
