// The edit-descriptor helpers and list-directed output against gfortran: the
// oracle program writes each descriptor, value and field as the Fortran
// runtime formats it (rounding boundaries, zero and negative zero, tiny and
// huge values, fields too narrow, G across every decade boundary, Infinity
// and NaN, list-directed statements mixing items), and every field is
// rebuilt here and compared byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "input/fmt.h"
#include "testkit/oracle.h"

namespace {

namespace fmt = vosk::fmt;

const std::vector<std::string>& oracle_lines() {
  static const std::vector<std::string> lines =
      vosk::testkit::split_lines(vosk::testkit::run_oracle("fmt"));
  return lines;
}

// The fields of a record "K|a|b|...|": the texts between the bars.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = line.find('|');
  while (start != std::string_view::npos) {
    const std::size_t end = line.find('|', start + 1);
    if (end == std::string_view::npos) break;
    out.push_back(line.substr(start + 1, end - start - 1));
    start = end;
  }
  return out;
}

double real_of_hex(std::string_view hex) {
  return std::bit_cast<double>(
      static_cast<std::uint64_t>(std::strtoull(std::string(hex).c_str(), nullptr, 16)));
}

// An edit descriptor such as "G14.5E3", "I5.3", "F0.3" or "EN12.2".
struct descriptor {
  std::string name;
  int w = -1, d = -1, e = -1;
};

descriptor parse(std::string_view text) {
  descriptor r;
  std::size_t i = 0;
  while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z') r.name += text[i++];
  auto number = [&]() {
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = 10 * v + (text[i++] - '0');
    return v;
  };
  r.w = number();
  if (i < text.size() && text[i] == '.') {
    ++i;
    r.d = number();
  }
  if (i < text.size() && text[i] == 'E') {
    ++i;
    r.e = number();
  }
  return r;
}

std::string edit_real(const descriptor& f, double v) {
  if (f.name == "F") return fmt::F(v, f.w, f.d);
  if (f.name == "E") return fmt::E(v, f.w, f.d, f.e);
  if (f.name == "D") return fmt::D(v, f.w, f.d);
  if (f.name == "ES") return fmt::ES(v, f.w, f.d, f.e);
  if (f.name == "EN") return fmt::EN(v, f.w, f.d, f.e);
  if (f.name == "G") return fmt::G(v, f.w, f.d, f.e);
  ADD_FAILURE() << "unknown descriptor " << f.name;
  return {};
}

// Compares every oracle record of the given kind whose descriptor name is
// one of names (all when names is empty); check rebuilds the field from the
// record's fields and returns it. Reports the first few differences.
template <class Check>
void compare(std::string_view kind, std::vector<std::string_view> names, Check check) {
  int compared = 0, wrong = 0;
  for (const std::string& line : oracle_lines()) {
    if (line.size() <= kind.size() || line.compare(0, kind.size(), kind) != 0 ||
        line[kind.size()] != '|') {
      continue;
    }
    const auto f = fields(line);
    if (!names.empty()) {
      const std::string name = parse(f.at(0)).name;
      bool wanted = false;
      for (auto n : names) wanted = wanted || n == name;
      if (!wanted) continue;
    }
    ++compared;
    const std::string ours = check(f);
    if (ours != f.back() && ++wrong <= 20) {
      ADD_FAILURE() << "oracle " << line << "\n  ours |" << ours << "|";
    }
  }
  EXPECT_EQ(wrong, 0) << "fields that differ from gfortran";
  EXPECT_GT(compared, 0) << "the oracle wrote no record of this kind";
}

void compare_reals(std::vector<std::string_view> names) {
  compare("R", std::move(names), [](const std::vector<std::string_view>& f) {
    return edit_real(parse(f.at(0)), real_of_hex(f.at(1)));
  });
}

TEST(FortranFormats, IntegerFieldsMatchGfortran) {
  compare("I", {}, [](const std::vector<std::string_view>& f) {
    const descriptor d = parse(f.at(0));
    return fmt::I(std::strtoll(std::string(f.at(1)).c_str(), nullptr, 10), d.w, d.d);
  });
}

TEST(FortranFormats, FixedFieldsMatchGfortran) { compare_reals({"F"}); }

TEST(FortranFormats, ExponentFieldsMatchGfortran) { compare_reals({"E", "D", "ES", "EN"}); }

TEST(FortranFormats, GeneralFieldsMatchGfortran) { compare_reals({"G"}); }

TEST(FortranFormats, TextLogicalAndBlankFieldsMatchGfortran) {
  compare("A", {}, [](const std::vector<std::string_view>& f) {
    return f.at(0).empty() ? fmt::A(f.at(1)) : fmt::A(f.at(1), std::atoi(std::string(f.at(0)).c_str()));
  });
  compare("L", {}, [](const std::vector<std::string_view>& f) {
    return fmt::L(f.at(1) == "T", std::atoi(std::string(f.at(0)).c_str()));
  });
  compare("X", {}, [](const std::vector<std::string_view>& f) {
    return fmt::X(std::atoi(std::string(f.at(0)).c_str()));
  });
}

// Rebuilds one list-directed statement from its item list ("i12;sabc;r<hex>")
// and compares the line.
std::string list_directed(std::string_view items) {
  std::vector<std::string_view> parts;
  if (!items.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = items.find(';', start);
      parts.push_back(items.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  std::vector<fmt::ld_item> list;
  for (std::string_view p : parts) {
    const char k = p.at(0);
    const std::string_view v = p.substr(1);
    const std::string s(v);
    switch (k) {
      case 'i': list.emplace_back(std::atoi(s.c_str())); break;
      case 'k': list.emplace_back(std::strtoll(s.c_str(), nullptr, 10)); break;
      case 'r': list.emplace_back(real_of_hex(v)); break;
      case 's': list.emplace_back(v); break;
      case 'l': list.emplace_back(v == "T"); break;
      default: ADD_FAILURE() << "unknown item " << p;
    }
  }
  return fmt::ld_list(list);
}

TEST(FortranFormats, ListDirectedLinesMatchGfortran) {
  const auto& lines = oracle_lines();
  int compared = 0, wrong = 0;
  for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
    if (lines[n].compare(0, 3, "LD|") != 0) continue;
    ++compared;
    const std::string ours = list_directed(std::string_view(lines[n]).substr(3));
    if (ours != lines[n + 1] && ++wrong <= 20) {
      ADD_FAILURE() << "oracle " << lines[n] << "\n  gfortran |" << lines[n + 1] << "|\n  ours     |"
                    << ours << "|";
    }
    ++n;
  }
  EXPECT_EQ(wrong, 0) << "lines that differ from gfortran";
  EXPECT_GT(compared, 0) << "the oracle wrote no list-directed record";
}

// The variadic form converts each C++ type to its Fortran item.
TEST(FortranFormats, ListDirectedItemsConvertFromCppTypes) {
  const std::string name = "SET1";
  EXPECT_EQ(fmt::ld(" Count ", 12, name, std::string_view("x"), true, 2L),
            "  Count           12 SET1x T                    2");
}

// The appending forms add the field after what the line holds, also a
// field of asterisks or a non-finite value (fields worked out by hand).
TEST(FortranFormats, AppendedFieldsFollowTheLine) {
  struct row {
    const char* what;
    void (*put)(std::string&);
    const char* want;
  };
  const row rows[] = {
      {"I6 of -42", [](std::string& l) { fmt::put_I(l, -42, 6); }, "ab   -42"},
      {"I4 too narrow", [](std::string& l) { fmt::put_I(l, 123456, 4); }, "ab****"},
      {"I5.3 of 7", [](std::string& l) { fmt::put_I(l, 7, 5, 3); }, "ab  007"},
      {"F6.2 of -0.5", [](std::string& l) { fmt::put_F(l, -0.5, 6, 2); }, "ab -0.50"},
      {"F9.2 of Inf", [](std::string& l) { fmt::put_F(l, std::numeric_limits<double>::infinity(), 9, 2); }, "ab Infinity"},
      {"E13.4 of a tie", [](std::string& l) { fmt::put_E(l, 1234.5, 13, 4); }, "ab   0.1234E+04"},
      {"E13.4 of -1e-300", [](std::string& l) { fmt::put_E(l, -1e-300, 13, 4); }, "ab  -0.1000-299"},
      {"E3.4 too narrow", [](std::string& l) { fmt::put_E(l, 1.0, 3, 4); }, "ab***"},
  };
  for (const row& r : rows) {
    std::string line = "ab";
    r.put(line);
    EXPECT_EQ(line, r.want) << r.what;
  }
  std::string line = " ";
  fmt::put_I(line, 12, 4);
  fmt::put_E(line, 0.25, 12, 3);
  fmt::put_F(line, 2.0, 6, 1);
  EXPECT_EQ(line, "   12   0.250E+00   2.0");
}

}  // namespace
