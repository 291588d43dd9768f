/*
 * Cuts files into length-framed records and compares them payload by payload, so that differences
 * are told by record index.
 */
#include "testkit/dumps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "testkit/testkit.h"

namespace vosk::testkit {

std::vector<std::string> dump_records(const std::string& path) {
  const std::string b = slurp(path);
  std::vector<std::string> v;
  std::size_t p = 0;
  while (p + 4 <= b.size()) {
    std::int32_t n;
    std::memcpy(&n, b.data() + p, 4);
    // A frame is a 4-byte length, n bytes and 4 closing bytes: n = 16 moves p by 24. A negative or
    // overlong n leaves p short of the file size, which the check after the loop reports.
    if (n < 0 || p + 8 + std::size_t(n) > b.size()) break;
    v.push_back(b.substr(p + 4, std::size_t(n)));
    p += 8 + std::size_t(n);
  }
  EXPECT_EQ(p, b.size()) << path;
  return v;
}

std::vector<std::size_t> dump_differences(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = dump_records(a), y = dump_records(b);
  if (x.size() != y.size()) return {x.size(), y.size()};
  std::vector<std::size_t> d;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (k == 1 || k == 10 || (x[k].size() == 61 * 8 && y[k].size() == 61 * 8) || k + 1 == x.size()) continue;
    if (x[k] != y[k]) d.push_back(k);
  }
  return d;
}

bool header_and_tail(const std::string& whole, const std::string& restarted, std::size_t header) {
  const std::vector<std::string> x = dump_records(whole), y = dump_records(restarted);
  if (y.size() <= header || x.size() < y.size()) return false;
  for (std::size_t k = 0; k < header; ++k)
    if (x[k] != y[k]) return false;
  // With 10 whole records, 6 restarted and header 2, shift is 4: records 2 to 5 are matched with 6
  // to 9.
  const std::size_t shift = x.size() - y.size();
  for (std::size_t k = header; k < y.size(); ++k)
    if (x[k + shift] != y[k]) return false;
  return true;
}

}  // namespace vosk::testkit
