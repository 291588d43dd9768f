// Fortran edit descriptors for formatted output.
//
// The digits always come from one std::to_chars of the binary value at the
// exact precision the field needs (scientific for significant digits, fixed
// for a number of decimals): that is correct decimal rounding of the binary
// value with ties to even, which is what the Fortran runtime of the machine
// does by default, and the same digits as printf's "%.*e" and "%.*f" at many
// times their speed (a results listing writes millions of numbers). The
// layout of the field (sign, optional leading zero, exponent forms,
// asterisks, Infinity and NaN) follows that runtime byte for byte.
#include "input/fmt.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace vosk::fmt {

namespace {

// Widths and digit counts above this are no sensible descriptor; the buffers
// below are sized for it (a double has at most 309 integer digits).
constexpr int max_width = 300;
constexpr int buffer_size = 720;

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// Infinity and NaN in a field of width w (w = 0: the least width).
// +Inf is "Infinity" from 8 columns on, "Inf" below; -Inf needs 9 columns
// for "-Infinity" and 4 for "-Inf"; NaN is "NaN"; below 3 columns, asterisks.
std::string inf_nan(double v, int w) {
  const bool neg = std::signbit(v);
  if (w == 0) {
    if (std::isnan(v)) return "NaN";
    return neg ? "-Inf" : "Inf";
  }
  if (w < 3) return stars(w);
  std::string_view text;
  if (std::isnan(v)) {
    text = "NaN";
  } else if (neg) {
    if (w == 3) return stars(w);
    text = w >= 9 ? "-Infinity" : "-Inf";
  } else {
    text = w >= 8 ? "Infinity" : "Inf";
  }
  std::string out(static_cast<std::size_t>(w) - text.size(), ' ');
  out += text;
  return out;
}

// |a| rounded to n >= 1 significant digits: the n digits go to dig, the
// return value is the decimal exponent q of the rounded value
// (a = d1.d2d3... * 10**q). For a = 0 the digits are zeros and q = 0.
int sig_digits(double a, int n, char* dig) {
  char buf[buffer_size];
  const char* end = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, n - 1).ptr;
  int k = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') dig[k++] = *p;
  }
  int q = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, q);
  return q;
}

// Writes the exponent part at out and returns its length: with e > 0 the
// letter, the sign and e digits (-1 when it does not fit: asterisks);
// without e the letter, the sign and two digits, or for |x| > 99 the sign
// and three digits with no letter.
int put_exponent(char* out, int x, int e, char letter) {
  const int ax = x < 0 ? -x : x;
  int ndig;
  char* p = out;
  if (e > 0) {
    int lim = 1;
    for (int i = 0; i < e && lim <= ax; ++i) lim *= 10;
    if (ax >= lim) return -1;
    ndig = e;
    *p++ = letter;
  } else if (ax <= 99) {
    ndig = 2;
    *p++ = letter;
  } else if (ax <= 999) {
    ndig = 3;
  } else {
    return -1;
  }
  *p++ = x < 0 ? '-' : '+';
  char d[12];
  auto r = std::to_chars(d, d + sizeof d, ax);
  const int len = static_cast<int>(r.ptr - d);
  for (int i = len; i < ndig; ++i) *p++ = '0';
  p = std::copy(d, r.ptr, p);
  return static_cast<int>(p - out);
}

enum class eform { e, es, en };

// E, D, ES and EN editing of a finite or non-finite value, appended to out.
void exp_edit_to(std::string& out, double v, int w, int d, int e, eform form, char letter) {
  if (w <= 0 || w > max_width || d < 0 || d > max_width || e > 9) {
    out += stars(w);
    return;
  }
  if (!std::isfinite(v)) {
    out += inf_nan(v, w);
    return;
  }
  if (form == eform::e && d == 0) {  // Ew.0 has no digit to show
    out += stars(w);
    return;
  }
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char dig[buffer_size];
  int nint;  // digits before the decimal point
  int ndig;  // digits in all
  int x;     // exponent written
  if (form == eform::e) {
    nint = 0;
    ndig = d;
    x = a == 0.0 ? 0 : sig_digits(a, d, dig) + 1;
    if (a == 0.0) std::fill(dig, dig + d, '0');
  } else if (form == eform::es) {
    nint = 1;
    ndig = d + 1;
    x = sig_digits(a, ndig, dig);
  } else {
    // Engineering form: the exponent is a multiple of 3 and one to three
    // digits stand before the point. The exponent of the value rounded to
    // d+3 digits fixes the group; rounding to fewer digits can only carry to
    // the next power of ten, whose digits are a one and zeros.
    const int q0 = sig_digits(a, d + 3, dig);
    nint = (q0 % 3 + 3) % 3 + 1;
    ndig = nint + d;
    int q = sig_digits(a, ndig, dig);
    if (q != q0) {
      nint = (q % 3 + 3) % 3 + 1;
      ndig = nint + d;
      dig[0] = '1';
      std::fill(dig + 1, dig + ndig, '0');
    }
    x = q - (nint - 1);
  }
  char expo[16];
  const int nexpo = put_exponent(expo, x, e, letter);
  // An E field has an optional zero before the point; it is written when
  // the width allows.
  int size = (neg ? 1 : 0) + ndig + 1 + nexpo;
  bool lead_zero = false;
  if (form == eform::e && size + 1 <= w) {
    lead_zero = true;
    ++size;
  }
  if (nexpo < 0 || size > w) {
    out += stars(w);
    return;
  }
  const std::size_t at = out.size();
  out.append(static_cast<std::size_t>(w), ' ');
  char* p = out.data() + at + (w - size);
  if (neg) *p++ = '-';
  if (lead_zero) *p++ = '0';
  p = std::copy(dig, dig + nint, p);
  *p++ = '.';
  p = std::copy(dig + nint, dig + ndig, p);
  std::copy(expo, expo + nexpo, p);
}

std::string exp_edit(double v, int w, int d, int e, eform form, char letter) {
  std::string out;
  exp_edit_to(out, v, w, d, e, form, letter);
  return out;
}

// 10**d as the runtime computes it for the G thresholds: repeated products
// by ten, and the reciprocal for negative d.
double power10(int d) {
  double r = 1.0;
  for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
  return d >= 0 ? r : 1.0 / r;
}

// G editing of a real. With m = |v| and the rounding allowance
// r_sc = 1 - 0.5/10**d, a value below 0.1*r_sc or from 10**d - 0.5 on takes
// the E form; otherwise the F form with d+1-mid decimals, mid being the first
// j with m < 10**(j-1)*r_sc, followed by n blanks (4, or e+2 with Ee). The
// thresholds are worked out in double precision exactly as the runtime does,
// so that values on a boundary choose the same form. es_digits >= 0 selects
// the list-directed variant whose E form is 1P with that many decimals.
std::string g_edit(double v, int w, int d, int e, int es_digits = -1) {
  if (w <= 0 || w > max_width || d < 0 || d > max_width) return stars(w);
  if (!std::isfinite(v)) return inf_nan(v, w);
  const double m = std::fabs(v);
  const double r = 0.5;
  const double exp_d = power10(d);
  const double r_sc = 1 - r / exp_d;
  const double low = 0.1 * r_sc;
  if ((m > 0.0 && (m < low || r >= exp_d - m)) || d == 0) {
    if (es_digits >= 0) return exp_edit(v, w, es_digits, e, eform::es, 'E');
    return exp_edit(v, w, d, e, eform::e, 'E');
  }
  // Binary search of the runtime for the decade of m.
  int lo = 0, hi = d + 1, lbound = 0, ubound = d + 1, mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const double t = power10(mid - 1) * r_sc;
    if (m < t) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      hi = mid - 1;
    } else if (m > t) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      lo = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = e <= 0 ? 4 : e + 2;
  if (npad >= w) npad = w - 1;
  int decimals = m == 0.0 ? d - 1 : d + 1 - mid;
  if (decimals < 0) decimals = 0;
  std::string out = F(v, w - npad, decimals);
  if (out.empty() || out[0] == '*') return stars(w);
  out.append(static_cast<std::size_t>(npad), ' ');
  return out;
}

}  // namespace

// Iw and Iw.m: at least m digits (Iw.0 writes a zero as blanks); I0 takes
// the least width.
void put_I(std::string& out, long long v, int w, int m) {
  if (w < 0 || w > max_width || m > max_width) {
    out += stars(w);
    return;
  }
  const bool neg = v < 0;
  if (v == 0 && m == 0) {
    out.append(static_cast<std::size_t>(w == 0 ? 1 : w), ' ');
    return;
  }
  const unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v)
                                   : static_cast<unsigned long long>(v);
  char d[24];
  auto res = std::to_chars(d, d + sizeof d, u);
  const int len = static_cast<int>(res.ptr - d);
  const int ndig = m > len ? m : len;
  const int size = (neg ? 1 : 0) + ndig;
  if (w == 0) w = size;
  if (size > w) {
    out += stars(w);
    return;
  }
  out.append(static_cast<std::size_t>(w - size), ' ');
  if (neg) out += '-';
  out.append(static_cast<std::size_t>(ndig - len), '0');
  out.append(d, res.ptr);
}

std::string I(long long v, int w, int m) {
  std::string out;
  out.reserve(static_cast<std::size_t>(w > 0 && w <= max_width ? w : 0));
  put_I(out, v, w, m);
  return out;
}

// Fw.d; F0.d takes the least width. A negative value keeps its sign also
// when it rounds to zero (and so does a negative zero). The zero before the
// point of a value below one is left out when the width needs it, and in
// the least width, but never when it is the only digit.
void put_F(std::string& out, double v, int w, int d) {
  if (w < 0 || w > max_width || d < 0 || d > max_width) {
    out += stars(w);
    return;
  }
  if (!std::isfinite(v)) {
    out += inf_nan(v, w);
    return;
  }
  if (w > 0 && d >= w) {
    out += stars(w);
    return;
  }
  const bool neg = std::signbit(v);
  char buf[buffer_size];
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d).ptr;
  if (d == 0) *end++ = '.';  // the point stands also without decimals
  const int len = static_cast<int>(end - buf);
  const int nint = len - d - 1;  // digits before the point
  const bool zero_int = nint == 1 && buf[0] == '0';
  int size = (neg ? 1 : 0) + len;
  char* start = buf;
  if (zero_int && d > 0 && (w == 0 || size > w)) {
    ++start;
    --size;
  }
  if (w == 0) w = size;
  if (size > w) {
    out += stars(w);
    return;
  }
  out.append(static_cast<std::size_t>(w - size), ' ');
  if (neg) out += '-';
  out.append(start, buf + len);
}

std::string F(double v, int w, int d) {
  std::string out;
  out.reserve(static_cast<std::size_t>(w > 0 && w <= max_width ? w : 0));
  put_F(out, v, w, d);
  return out;
}

std::string E(double v, int w, int d, int e) { return exp_edit(v, w, d, e, eform::e, 'E'); }

void put_E(std::string& line, double v, int w, int d, int e) { exp_edit_to(line, v, w, d, e, eform::e, 'E'); }

std::string D(double v, int w, int d) { return exp_edit(v, w, d, -1, eform::e, 'D'); }

std::string ES(double v, int w, int d, int e) { return exp_edit(v, w, d, e, eform::es, 'E'); }

std::string EN(double v, int w, int d, int e) { return exp_edit(v, w, d, e, eform::en, 'E'); }

std::string G(double v, int w, int d, int e) { return g_edit(v, w, d, e); }

// Aw: a longer field puts blanks before the text, a shorter one keeps the
// leftmost w characters; A (w < 0) writes the whole text.
std::string A(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  const auto uw = static_cast<std::size_t>(w);
  if (uw <= s.size()) return std::string(s.substr(0, uw));
  std::string out(uw - s.size(), ' ');
  out += s;
  return out;
}

std::string L(bool v, int w) {
  if (w <= 0) return {};
  std::string out(static_cast<std::size_t>(w - 1), ' ');
  out += v ? 'T' : 'F';
  return out;
}

std::string X(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// List-directed output of one statement. Every item is preceded by one
// blank (the first one by the blank that opens the record), except a text
// that follows a text: adjacent texts are joined. Integers take 11 columns
// (20 for 8-byte integers), logicals one, reals 25: G25.17E3 whose E form is
// 1PE25.16E3 (17 significant digits either way), so the fixed form ends in
// five blanks.
std::string ld_list(std::span<const ld_item> items) {
  std::string out;
  bool prev_text = false;
  bool first = true;
  for (const ld_item& it : items) {
    const bool text = it.k == ld_item::kind::text;
    if (first || !(text && prev_text)) out += ' ';
    first = false;
    prev_text = text;
    switch (it.k) {
      case ld_item::kind::integer:
        out += I(it.i, it.wide ? 20 : 11);
        break;
      case ld_item::kind::real:
        out += g_edit(it.r, 25, 17, 3, 16);
        break;
      case ld_item::kind::text:
        out += it.s;
        break;
      case ld_item::kind::logical:
        out += it.b ? 'T' : 'F';
        break;
    }
  }
  return out;
}

}  // namespace vosk::fmt
