// Helpers of the restart-section tests: write a section to a file on unit 50,
// read it back from unit 51, and list the record lengths of a file by its
// raw framing (independently of the record reader).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

template <class F>
void write_section(const std::string& path, F f) {
  ASSERT_EQ(fio::open(50, path, {fio::form::unformatted, fio::status::replace}), 0);
  f();
  ASSERT_EQ(fio::close(50), 0);
}

template <class F>
void read_section(const std::string& path, F f) {
  ASSERT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  f();
  ASSERT_EQ(fio::close(51), 0);
}

// Payload lengths of the records of a file, read from the 4-byte markers.
inline std::vector<int> record_lengths(const std::string& path) {
  const std::string b = slurp(path);
  std::vector<int> v;
  std::size_t p = 0;
  while (p + 4 <= b.size()) {
    std::int32_t n;
    std::memcpy(&n, b.data() + p, 4);
    v.push_back(n);
    p += 8 + std::size_t(n);
  }
  EXPECT_EQ(p, b.size()) << "the file does not end on a record boundary";
  return v;
}

// The payload of record k (1-based) of a file.
inline std::string record_payload(const std::string& path, int k) {
  const std::string b = slurp(path);
  std::size_t p = 0;
  for (int i = 1;; ++i) {
    std::int32_t n;
    std::memcpy(&n, b.data() + p, 4);
    if (i == k) return b.substr(p + 4, std::size_t(n));
    p += 8 + std::size_t(n);
  }
}

// The control values the nodal and output sections read, at their start values.
inline void reset_dimensions() {
  using namespace ctrl_db;
  ndime = ndofn = ndoft = neulr = npoin = npoio = neq = neqt = nload = nheat = nacce = ndimc = numct = 0;
  aemsc = true;
  rleng = 0.0;
  itemp = therm = isactiveautorefinement = false;
  echo_chnode = true;
}

}  // namespace vosk::testkit
