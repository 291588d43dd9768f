#include "tester/tester_db.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/mversion.h"
#include "mainp/npo_db.h"

namespace vosk::tester_db {

namespace {

// One edit descriptor of a format: a data descriptor (letter I, F, E, S for
// ES, N for EN, D or G) with width w, digits d (for I the least digit count)
// and exponent digits e (-1 when absent), or blanks (letter X, w of them).
struct tester_edit {
  char kind;
  int w;
  int d;
  int e;
};

[[noreturn]] void tester_bad_format(std::string_view f) {
  runen3("TESTER_DB: FORMAT NOT SUPPORTED: " + std::string(f));
}

// The descriptors of a format, each repeated as its count says.
std::vector<tester_edit> tester_parse(std::string_view f) {
  std::string s;
  for (char c : f)
    if (c != ' ') s += char(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') tester_bad_format(f);
  std::vector<tester_edit> list;
  std::size_t i = 1;
  const std::size_t end = s.size() - 1;
  // A number at position i, or -1 when none starts there.
  auto number = [&]() {
    if (i >= end || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    int v = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      if (v > 1000) tester_bad_format(f);
      ++i;
    }
    return v;
  };
  while (i < end) {
    int repeat = number();
    if (i >= end) tester_bad_format(f);
    char kind = s[i++];
    if (kind == 'X') {
      list.push_back({'X', repeat < 0 ? 1 : repeat, 0, -1});
    } else {
      if (kind == 'E' && i < end && (s[i] == 'S' || s[i] == 'N')) kind = s[i++];
      else if (kind != 'I' && kind != 'F' && kind != 'E' && kind != 'D' && kind != 'G') tester_bad_format(f);
      const int w = number();
      if (w < 0) tester_bad_format(f);
      int d = -1, e = -1;
      if (i < end && s[i] == '.') {
        ++i;
        d = number();
        if (d < 0) tester_bad_format(f);
      }
      if (kind != 'I' && d < 0) tester_bad_format(f);
      if (i < end && s[i] == 'E' && kind != 'F' && kind != 'I' && kind != 'D') {
        ++i;
        e = number();
        if (e < 0) tester_bad_format(f);
      }
      for (int k = 0; k < (repeat < 0 ? 1 : repeat); ++k) list.push_back({kind, w, d, e});
    }
    if (i < end) {
      if (s[i] != ',') tester_bad_format(f);
      ++i;
    }
  }
  bool data = false;
  for (const tester_edit& t : list) data = data || t.kind != 'X';
  if (!data) tester_bad_format(f);
  return list;
}

std::string tester_field(const tester_edit& t, double v, std::string_view f) {
  switch (t.kind) {
    case 'F': return fmt::F(v, t.w, t.d);
    case 'E': return fmt::E(v, t.w, t.d, t.e);
    case 'S': return fmt::ES(v, t.w, t.d, t.e);
    case 'N': return fmt::EN(v, t.w, t.d, t.e);
    case 'D': return fmt::D(v, t.w, t.d);
    case 'G': return fmt::G(v, t.w, t.d, t.e);
    default: tester_bad_format(f);
  }
}

// Writes n values through the format: value k is taken by get(k). Integers
// need I descriptors, reals the others.
template <class Get>
void tester_write(int unit, std::size_t n, std::string_view f, bool integers, Get get) {
  const std::vector<tester_edit> list = tester_parse(f);
  std::string line;
  std::size_t at = 0;  // the next descriptor
  for (std::size_t k = 0; k < n; ++k) {
    for (;;) {
      if (at == list.size()) {
        // Format reversion: the line ends and the format starts again.
        wline(unit, line);
        line.clear();
        at = 0;
      }
      const tester_edit& t = list[at++];
      if (t.kind == 'X') {
        line += fmt::X(t.w);
        continue;
      }
      if ((t.kind == 'I') != integers) tester_bad_format(f);
      if (integers) {
        line += fmt::I(static_cast<long long>(get(k)), t.w, t.d);
      } else {
        line += tester_field(t, double(get(k)), f);
      }
      break;
    }
  }
  // Blanks that follow the last value up to the next data descriptor.
  while (at < list.size() && list[at].kind == 'X') line += fmt::X(list[at++].w);
  wline(unit, line);
}

}  // namespace

void settesterstatus(bool valor) { testerstatus = valor; }
bool gettesterstatus() { return testerstatus; }
void settesterwriteunit(int num) { testerwriteunit = num; }
int gettesterwriteunit() { return testerwriteunit; }

void writestring(int unit, std::string_view text) { wline(unit, fmt::ld(text)); }

void writeintegerscalar(int unit, int number, std::string_view iformat) {
  tester_write(unit, 1, iformat, true, [&](std::size_t) { return number; });
}

void writerealscalar(int unit, double number, std::string_view rformat) {
  tester_write(unit, 1, rformat, false, [&](std::size_t) { return number; });
}

void writereal1dimarray(int unit, std::span<const double> number, std::string_view rformat) {
  tester_write(unit, number.size(), rformat, false, [&](std::size_t k) { return number[k]; });
}

void writereal2dimarray(int unit, const rmat& number, std::string_view rformat) {
  const std::size_t n = number.allocated() ? std::size_t(number.size()) : 0;
  writereal1dimarray(unit, std::span<const double>(number.data(), n), rformat);
}

void gentesterfile() {
  const int u = testerwriteunit;
  writestring(u, "version");
  writestring(u, versiondate);
  writestring(u, "SolverVersion");
  std::string version = mversion::program_version_get("VERSION");
  const std::size_t first = version.find_first_not_of(' ');
  version = first == std::string::npos ? std::string() : version.substr(first);
  if (version.size() > 100) version.resize(100);
  writestring(u, trim(version));
  writestring(u, "NPOIN");
  writeintegerscalar(u, ctrl_db::npoin, "(I10)");
  writestring(u, "COORA");
  // The coordinates of the nodes of the model: the array may hold more
  // columns than there are nodes.
  const rmat& x = npo_db::coora;
  const std::size_t n = x.allocated() ? std::size_t(ctrl_db::ndime) * std::size_t(ctrl_db::npoin) : 0;
  writereal1dimarray(u, std::span<const double>(x.data(), std::min(n, std::size_t(x.allocated() ? x.size() : 0))),
                     "(3E15.7)");
  writestring(u, "GAUSS POINT VARIABLES");
  elemnt(etask::TESTER);
  writestring(u, "END");
}

void reset() {
  testerstatus = false;
  testerwriteunit = 2033;
}

}  // namespace vosk::tester_db
