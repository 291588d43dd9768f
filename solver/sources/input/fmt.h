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
//   G(v, w, d)     Gw.d     fixed form for 0.1 <= |v| < 10**d, else Ew.d
//   A(s, w)        Aw       A(s) is A (the whole text)
//   L(v, w)        Lw
//   X(n)           nX       n blanks
//
// ld(...) gives the list-directed form of one or more items as one output
// statement writes them ("write(u,*) a, b"): a leading blank, then the items
// with the separators and widths of the machine's Fortran runtime.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vosk::fmt {

std::string I(long long v, int w, int m = -1);
std::string F(double v, int w, int d);
std::string E(double v, int w, int d, int e = -1);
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
  ld_item(int v) : k(kind::integer), i(v) {}                 // NOLINT
  ld_item(long v) : k(kind::integer), i(v) {}                // NOLINT
  ld_item(long long v) : k(kind::integer), i(v) {}           // NOLINT
  ld_item(double v) : k(kind::real), r(v) {}                 // NOLINT
  ld_item(bool v) : k(kind::logical), b(v) {}                // NOLINT
  ld_item(std::string_view v) : k(kind::text), s(v) {}       // NOLINT
  ld_item(const char* v) : k(kind::text), s(v) {}            // NOLINT
  ld_item(const std::string& v) : k(kind::text), s(v) {}     // NOLINT
};

std::string ld_list(std::initializer_list<ld_item> items);

template <class... T>
std::string ld(const T&... items) {
  return ld_list({ld_item(items)...});
}

}  // namespace vosk::fmt
