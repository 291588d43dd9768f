// Fortran edit descriptors for formatted output. Every writer of the system
// builds its lines with these helpers, so that listing, report and result
// texts keep the exact layout their readers expect. Each helper returns the
// field text; a value that does not fit its width gives a field of asterisks.
//
//   I(v, w)        Iw       I(v, w, m) is Iw.m (at least m digits)
//   F(v, w, d)     Fw.d
//   E(v, w, d)     Ew.d     0.1234E+01;  E(v, w, d, e) is Ew.dEe
//   D(v, w, d)     Dw.d     as E with the letter D
//   ES(v, w, d)    ESw.d    1.234E+00
//   EN(v, w, d)    ENw.d    engineering notation, exponent a multiple of 3
//   G(v, w, d)     Gw.d     for 0.1 - 0.5*10**(-d-1) <= |v| < 10**d - 0.5 the
//                           fixed form with d significant digits followed by
//                           4 blanks, else Ew.d; G(v, w, d, e) is Gw.dEe
//                           (e+2 blanks, or Ew.dEe)
//   A(s, w)        Aw       A(s) is A (the whole text); a longer field puts
//                           blanks before the text, a shorter one keeps its
//                           leftmost w characters
//   L(v, w)        Lw
//   X(n)           nX       n blanks
//
// I(v, 0) and F(v, 0, d) are I0 and F0.d, the least width. Digits are the
// correctly rounded decimal digits of the binary value (ties to even), as the
// machine's Fortran runtime writes them; Infinity and NaN appear as "Inf",
// "Infinity", "-Inf", "-Infinity" or "NaN" by width. A descriptor the
// runtime refuses (Ew.0, Gw.0, a width above 300) gives asterisks.
//
// ld(...) gives the list-directed form of one or more items as one output
// statement writes them ("write(u,*) a, b"): a leading blank, then the items
// with the separators and widths of the machine's Fortran runtime: int items
// are default integers (11 columns), long and long long items 8-byte integers
// (20 columns), double items 8-byte reals (25 columns), texts as they are
// (adjacent texts are not separated), logicals T or F.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vosk::fmt {

std::string I(long long v, int w, int m = -1);
std::string F(double v, int w, int d);
std::string E(double v, int w, int d, int e = -1);

// The same fields appended to a line (a writer that builds many lines of
// numbers keeps one line and makes no text of each field).
void put_I(std::string& line, long long v, int w, int m = -1);
void put_F(std::string& line, double v, int w, int d);
void put_E(std::string& line, double v, int w, int d, int e = -1);
std::string D(double v, int w, int d);
std::string ES(double v, int w, int d, int e = -1);
std::string EN(double v, int w, int d, int e = -1);
std::string G(double v, int w, int d, int e = -1);
std::string A(std::string_view s, int w = -1);
std::string L(bool v, int w = 1);
std::string X(int n);

// List-directed items. An ld_item converts implicitly from the types that
// list-directed output writes; ld() joins them the way one statement does.
struct ld_item {
  enum class kind { integer, real, text, logical } k;
  long long i = 0;
  double r = 0.0;
  std::string_view s;
  bool b = false;
  bool wide = false;  // an 8-byte integer
  ld_item(int v) : k(kind::integer), i(v) {}                    // NOLINT
  ld_item(long v) : k(kind::integer), i(v), wide(true) {}       // NOLINT
  ld_item(long long v) : k(kind::integer), i(v), wide(true) {}  // NOLINT
  ld_item(double v) : k(kind::real), r(v) {}                    // NOLINT
  ld_item(bool v) : k(kind::logical), b(v) {}                   // NOLINT
  ld_item(std::string_view v) : k(kind::text), s(v) {}          // NOLINT
  ld_item(const char* v) : k(kind::text), s(v) {}               // NOLINT
  ld_item(const std::string& v) : k(kind::text), s(v) {}        // NOLINT
  // A single character would silently become an integer; write a text.
  ld_item(char) = delete;
};

// One statement's items; a list built at run time (the values of an array,
// as an implied-do loop writes them) goes through the span form.
std::string ld_list(std::span<const ld_item> items);
inline std::string ld_list(std::initializer_list<ld_item> items) {
  return ld_list(std::span<const ld_item>(items.begin(), items.size()));
}

template <class... T>
std::string ld(const T&... items) {
  return ld_list({ld_item(items)...});
}

}  // namespace vosk::fmt
