// The card reader of the data file: the card grammar (listen), the keyword
// getters with their echo lines, the free-format list readers and a few text
// helpers. The card state itself lives in lispa0.
#include "input/c_input.h"
#include "input/c_input_echo.h"
#include "input/card_integer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/timing.h"

namespace vosk::c_input {

namespace {

int nlabel = 0;  // quoted labels read on the current card

// The reader of the current card (the name given to listen) and, for each
// keyword position whose number slot stayed empty because a word followed
// its "=" ("NPENAL = NaN"), that word: such a keyword holds no number.
std::string reader;
std::array<std::string, lispa0::maxpos + 1> word_for_value;

// The positions and labels the reader may have filled since the card was
// last cleared (all of them at the start): a card is cleared only as far as
// it was filled, most cards holding a few of the sixty positions.
int filled = lispa0::maxpos;
int filled_names = lispa0::maxnames;
void fill_to(int pos) { filled = std::max(filled, pos); }

// ---- what the readers took of the current card ----
// Every word of a card must be taken by a reader: a keyword that a getter
// found, the word a getter read as a keyword's value, or a word a reader
// took itself (take). When the card is left (the next card or list is
// read), a word that nobody took is a misspelt or misplaced keyword: the run
// stops naming it and the nearest keyword the readers asked for on the card
// (lax: a warning instead). Cards of numbers only hold no words and are not
// tracked.
std::uint64_t taken = 0;  // bit i: the word at position i was taken
bool pending = false;     // the current card holds words and has not been left
// The keywords looked up on the current card (their significant part, at
// most six characters) and whether they were found.
struct asked_keyword {
  std::array<char, 6> k{};
  unsigned char n = 0;
  bool found = false;
};
constexpr int maxasked = 128;
std::array<asked_keyword, maxasked> asked;
int nasked = 0;
// The data-file line of each word, and the lines of the card as read.
std::array<int, lispa0::maxpos + 1> word_line{};
std::vector<std::pair<int, std::string>> card_lines;
int current_line = 0;

void note_keyword(std::string_view k, bool found) {
  for (int i = 0; i < nasked; ++i) {
    asked_keyword& a = asked[std::size_t(i)];
    if (a.n == k.size() && std::equal(k.begin(), k.end(), a.k.begin())) {
      a.found = a.found || found;
      return;
    }
  }
  if (nasked == maxasked) return;
  asked_keyword& a = asked[std::size_t(nasked++)];
  std::copy(k.begin(), k.end(), a.k.begin());
  a.n = static_cast<unsigned char>(k.size());
  a.found = found;
}

// Edit distance with transpositions (UNAIX is one step from UNIAX), on the
// six significant characters of a keyword.
int keyword_distance(std::string_view a, std::string_view b) {
  constexpr int n = 7;
  int d[n][n];
  const int la = int(std::min<std::size_t>(a.size(), 6)), lb = int(std::min<std::size_t>(b.size(), 6));
  for (int i = 0; i <= la; ++i) d[i][0] = i;
  for (int j = 0; j <= lb; ++j) d[0][j] = j;
  for (int i = 1; i <= la; ++i)
    for (int j = 1; j <= lb; ++j) {
      const int cost = a[std::size_t(i - 1)] == b[std::size_t(j - 1)] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[std::size_t(i - 1)] == b[std::size_t(j - 2)] && a[std::size_t(i - 2)] == b[std::size_t(j - 1)])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[la][lb];
}

// The keyword asked for on the card that is nearest to the word (one that
// was not found first among equals); empty when none was asked.
std::string nearest_keyword(std::string_view word) {
  int best = -1;
  int bestd = 0;
  for (int i = 0; i < nasked; ++i) {
    const asked_keyword& a = asked[std::size_t(i)];
    const int d = 2 * keyword_distance(word, std::string_view(a.k.data(), a.n)) + (a.found ? 1 : 0);
    if (best < 0 || d < bestd) {
      best = i;
      bestd = d;
    }
  }
  // A keyword two edits away or more resembles the word too little.
  if (best < 0 || bestd / 2 > 2) return {};
  const asked_keyword& a = asked[std::size_t(best)];
  return std::string(a.k.data(), a.n);
}

void start_card_account() {
  taken = 0;
  pending = false;
  nasked = 0;
  card_lines.clear();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Separators between the items of a card.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '=' || c == ':' || c == ',' || c == '_';
}

// Characters that end a word or number item of a card.
bool ends_item(char c) {
  return c == ' ' || c == '\t' || c == '=' || c == ':' || c == ',' || c == '[' || c == '!' ||
         c == '$' || c == '/' || c == '\\';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view rtrim_view(std::string_view s, bool tabs = false) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || (tabs && s[n - 1] == '\t'))) --n;
  return s.substr(0, n);
}

std::string rtrim(std::string_view s, bool tabs = false) { return std::string(rtrim_view(s, tabs)); }

std::string str(std::string_view s) { return std::string(s); }

// A decimal real as the data files write it, judged on the whole item (a
// full-precision export writes 21 characters and more): an optional sign,
// digits with at most one point (at least one digit), and an optional
// exponent written as E/D/e/d and an optionally signed integer, or as a bare
// sign and digits (1.5+3 is 1500). Nothing else is accepted (no INF, NAN or
// hexadecimal forms). An overflowing value is refused; an underflowing one
// gives the nearest representable value.
bool to_real(std::string_view s, double& value) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  // Most items are labels: a signed whole number of at most 15 digits is
  // exact in a double, so it is converted here without the general parse.
  {
    const bool neg = n > 0 && s[0] == '-';
    const std::size_t b = n > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (n > b && n - b <= 15) {
      std::uint64_t u = 0;
      std::size_t k = b;
      while (k < n && is_digit(s[k])) u = 10 * u + std::uint64_t(s[k++] - '0');
      if (k == n) {
        value = neg ? -double(u) : double(u);
        return true;
      }
    }
  }
  std::string t;  // the text normalised for std::from_chars
  t.reserve(n + 2);
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') t += '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  while (i < n && (is_digit(s[i]) || s[i] == '.')) {
    if (s[i] == '.') {
      if (point) return false;
      point = true;
    } else {
      ++digits;
    }
    t += s[i++];
  }
  if (digits == 0) return false;
  if (i < n) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      t += 'E';
      ++i;
      if (i < n && (s[i] == '+' || s[i] == '-')) t += s[i++];
    } else if (c == '+' || c == '-') {
      t += 'E';
      t += s[i++];
    } else {
      return false;
    }
    int edigits = 0;
    while (i < n && is_digit(s[i])) {
      t += s[i++];
      ++edigits;
    }
    if (edigits == 0 || i < n) return false;
  }
  double v = 0.0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // The text is a valid real by now; strtod tells overflow from underflow.
    v = std::strtod(t.c_str(), nullptr);
    if (std::isinf(v)) return false;
  } else if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
    return false;
  }
  value = v;
  return true;
}

// An integer of a free-format list: an optional sign and digits, judged on the
// whole item; a value outside the 32-bit range is refused.
bool to_integer(std::string_view s, int& value) {
  bool neg = false;
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

// A card number truncated toward zero; a value that no integer can hold stops
// the run instead of wrapping.
int trunc_int(double v, std::string_view who) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend(str(who) + ": NUMBER TOO LARGE FOR AN INTEGER");
  return static_cast<int>(t);
}

// ---- description texts: flag character, echo switch and printed text ----
bool compulsory(std::string_view texts) { return !texts.empty() && texts[0] == '!'; }
bool silent(std::string_view texts) { return texts.size() >= 2 && texts[1] == '-'; }
std::string description(std::string_view texts) {
  std::string_view t = trim(texts);
  return t.size() > 1 ? str(t.substr(1)) : std::string();
}

// Stops the run for a compulsory keyword that the card does not hold: the
// listing and the screen get the same three lines, the stop's message the
// keyword, its description and the card.
[[noreturn]] void compulsory_failure(std::string_view fword, std::string_view texts,
                                     std::string_view message) {
  const std::string l2 = "    *** ERROR: " + str(trim(fword)) + " = " + description(texts);
  const std::string l3 = std::string(15, ' ') + "IS A COMPULSORY PARAMETER. SPECIFY IT !";
  wline(lispa0::lures, "");
  wline(lispa0::lures, l2);
  wline(lispa0::lures, l3);
  fio::screen("");
  fio::screen(l2);
  fio::screen(l3);
  // The stop names the keyword, what it gives and the card that lacks it.
  std::string what = silent(texts) ? description(texts.substr(1)) : description(texts);
  while (!what.empty() && (what.back() == '.' || what.back() == ' ' || what.back() == ':')) what.pop_back();
  runend(str(message) + ": " + str(trim(fword)) + (what.empty() ? "" : " (" + what + ")") + " ON THE CARD \"" +
         str(trim(lispa0::card)) + "\"");
}

// Start of the echo line of getint and getrea, up to and including " = ".
std::string value_echo_head(std::string_view fword, std::string_view texts) {
  const int ndots = std::max(0, 40 - static_cast<int>(trim(texts).size()));
  return std::string(9, ' ') + description(texts) + std::string(ndots, '.') + " " +
         pad(trim(fword), 7) + " = ";
}

// Keyword lookup: the first position (1..nwopa) whose word begins with the
// first min(6, significant length) characters of the keyword; 0 when none.
int lookup(std::string_view fword) {
  std::string_view k = trim(fword);
  k = k.substr(0, std::min<std::size_t>(k.size(), 6));
  const int last = std::min(lispa0::nwopa, lispa0::maxpos);
  int found = 0;
  for (int i = 1; i <= last; ++i) {
    const std::string& w = lispa0::words(i);
    if (w.size() >= k.size() && w.compare(0, k.size(), k) == 0) {
      found = i;
      break;
    }
  }
  if (pending) {
    note_keyword(k, found > 0);
    if (found > 0) taken |= std::uint64_t(1) << found;
  }
  return found;
}

void clear_card() {
  // Also as far as the card says it holds, should another writer have set it.
  const int n = std::clamp(std::max(filled, lispa0::nwopa), 0, lispa0::maxpos);
  for (int i = 1; i <= n; ++i) {
    lispa0::words(i).clear();
    lispa0::param(i) = 0.0;
    word_for_value[std::size_t(i)].clear();
  }
  const int m = std::clamp(std::max(filled_names, nlabel), 0, lispa0::maxnames);
  for (int i = 1; i <= m; ++i) lispa0::names(i).clear();
  lispa0::nnwor = 0;
  lispa0::nnpar = 0;
  lispa0::nwopa = 0;
  nlabel = 0;
  filled = 0;
  filled_names = 0;
}

// Text beyond column 88 that is not a comment is ignored, with one warning
// line in the run log and the listing naming the line; held collects the
// lines instead of writing them (the all-number test writes only once it
// has succeeded).
void past_card_warning(std::string_view line, std::vector<std::pair<int, std::string>>* held) {
  constexpr int run_log = 55;
  const std::string w = " WARNING: TEXT BEYOND COLUMN " + std::to_string(lispa0::cardlen) +
                        " IGNORED IN LINE: " + rtrim(line, true);
  for (const int unit : {run_log, lispa0::lures}) {
    if (!fio::is_open(unit)) continue;
    if (held)
      held->emplace_back(unit, w);
    else
      wline(unit, w);
  }
}

// A continuation mark in the text beyond column 88 (from column from + 1
// on, before any comment) would be dropped with that text, and the next line
// read as a card of its own: the run stops naming the line.
void continuation_past_card(std::string_view line, std::size_t from) {
  const std::size_t mark = line.find_first_of("/\\", from);
  const std::size_t comment = line.find_first_of("!$", from);
  if (mark == std::string_view::npos || (comment != std::string_view::npos && comment < mark)) return;
  runend("LISTEN: LINE " + std::to_string(fio::lines_read(lispa0::ludat)) + ": A CONTINUATION MARK IN COLUMN " +
         std::to_string(mark + 1) + " IS BEYOND COLUMN " + std::to_string(lispa0::cardlen) +
         " AND WOULD NOT BE READ: " + rtrim(line, true));
}

// One item of a free-format list converted into an entry of type T.
bool convert(std::string_view item, double& v) { return to_real(item, v); }
bool convert(std::string_view item, int& v) { return to_integer(item, v); }

// Sets the entries of a list that already exist, up to cap, to zero; the
// list then holds no more than what the caller gave it. A list that is not
// allocated, or does not start at 1, starts empty at 1. The list grows as
// the reader stores entries (grow_list), so a large capacity (the MEM= work
// space of the history lists, for one) costs nothing until it is read.
template <class A>
void clear_list(A& list, int cap) {
  if (cap < 1) return;
  if (!list.allocated() || list.lbound() > 1) list.allocate(0);
  const int n = std::min(list.ubound(), cap);
  for (int i = 1; i <= n; ++i) list(i) = 0;
}

// Makes entry k (k <= cap) of a list exist: the list at least doubles, up to
// cap, keeping its entries; new entries are zero.
template <class A>
void grow_list(A& list, int k, int cap) {
  if (k <= list.ubound()) return;
  const long long doubled = 2LL * std::max(list.ubound(), 8);
  list.resize(int(std::min<long long>(cap, std::max<long long>(k, doubled))));
}

// One free-format list over one or more lines of the data file. Items are
// separated by blanks (or TABs); "$" (and "!" for integers) starts a comment;
// a final "/" or "\" continues the list on the next line. Entries 1..cap
// receive the values (the list grows to hold them); surplus items are
// counted and dropped with a warning.
//
// In test mode (the all-number test of listen) every item must convert; when
// one does not, the data file is stepped back over every line read here and
// false is returned. The capacity warnings of a test are held back until the
// test has succeeded.
template <class A>
bool free_list(bool test, std::string_view subna, A& list, int cap, int& count) {
  constexpr bool integers = std::is_same_v<typename A::value_type, int>;
  const std::string who = integers ? "RDFRIN" : "RDFRRE";
  count = 0;
  int nread = 0;
  std::vector<std::pair<int, std::string>> held;
  // A failed test: the data file goes back over every line read here.
  const auto step_back = [&] {
    for (int k = 0; k < nread; ++k)
      if (fio::backspace(lispa0::ludat) != 0) runend("LISTEN: ERROR DETECTED WHEN READING");
    return false;
  };
  // The line and its text, kept from card to card (their room).
  static std::string line, c;
  for (;;) {
    const int st = fio::read_line(lispa0::ludat, line);
    if (st < 0) runend(who + ": END OF FILE DETECTED");
    if (st > 0) runend(who + ": ERROR DETECTED WHEN READING");
    ++nread;
    lispa0::card.assign(
        rtrim_view(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), lispa0::cardlen))));
    c.assign(rtrim_view(line, true));
    const std::size_t cut = c.find_first_of(integers ? "$!" : "$");
    if (cut != std::string::npos) c.resize(rtrim_view(std::string_view(c).substr(0, cut), true).size());
    if (c.size() > std::size_t(lispa0::cardlen)) {
      // Only the first 88 columns are read. An item that crosses that
      // column would be read cut; the test leaves the judgement of such a
      // line to the card grammar, a list stops. Whole items beyond it are
      // ignored with a warning.
      if (!is_blank(c[lispa0::cardlen - 1]) && !is_blank(c[lispa0::cardlen])) {
        if (test) return step_back();
        wline(lispa0::lures, trim(subna));
        wline(lispa0::lures, rtrim(line, true));
        runend(who + ": AN ITEM CROSSES COLUMN 88");
      }
      continuation_past_card(c, std::size_t(lispa0::cardlen));
      past_card_warning(line, test ? &held : nullptr);
      c.resize(rtrim_view(std::string_view(c).substr(0, lispa0::cardlen), true).size());
    }
    if (c.empty()) continue;  // blank or comment line
    bool cont = false;
    if (c.back() == '/' || c.back() == '\\') {
      cont = true;
      c.pop_back();
      c.resize(rtrim_view(c, true).size());
    }
    std::size_t i = 0;
    while (i < c.size()) {
      if (is_blank(c[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < c.size() && !is_blank(c[j])) ++j;
      const std::string_view item = std::string_view(c).substr(i, j - i);
      ++count;
      // Surplus items are only counted, except that the test must see
      // every item convert.
      typename A::value_type v{};
      const bool ok = (count > cap && !test) || convert(item, v);
      if (ok && count <= cap) {
        grow_list(list, count, cap);
        list(count) = v;
      }
      if (!ok) {
        if (test) return step_back();
        wline(lispa0::lures, trim(subna));
        wline(lispa0::lures, trim(lispa0::card));
        runend(integers ? "RDFRIN: AN INTEGER WAS EXPECTED" : "RDFRRE: A REAL NUMBER WAS EXPECTED");
      }
      i = j;
    }
    if (count > cap) {
      std::string w1 = integers ? "   Warning !!! More INTEGERS than Expected."
                                : "   Warning !!! More REALS than Expected.";
      std::string w2 = " " + str(trim(lispa0::card));
      if (test) {
        held.emplace_back(lispa0::lures, std::move(w1));
        held.emplace_back(lispa0::lures, std::move(w2));
      } else {
        wline(lispa0::lures, w1);
        wline(lispa0::lures, w2);
      }
    }
    if (!cont) break;
  }
  for (const auto& [unit, h] : held) wline(unit, h);
  return true;
}

// The running positions of the card being read: last word (w) and last
// number (p). nwopa follows them while the card is read, so that a stop in
// the middle of a card lists what it holds so far.
struct card_cursor {
  int w = 0;
  int p = 0;
  bool eq = false;  // an "=" since the last item
};

void store_word(card_cursor& cc, std::string_view item) {
  // A word right after "KEY =" leaves the keyword's number slot empty.
  const int keyword = cc.eq && cc.w > cc.p ? cc.w : 0;
  cc.eq = false;
  cc.w = std::max(cc.w, cc.p) + 1;
  if (cc.w > lispa0::maxpos) runend("LISTEN: TOO MANY WORDS IN COMMAND");
  std::string word;
  for (char ch : item) {
    if (ch == '_') continue;
    if (static_cast<int>(word.size()) == lispa0::wordlen) break;
    word += ch;
  }
  upcase(word);
  if (keyword > 0) word_for_value[std::size_t(keyword)] = word;
  fill_to(cc.w);
  word_line[std::size_t(cc.w)] = current_line;
  lispa0::words(cc.w) = std::move(word);
  ++lispa0::nnwor;
  lispa0::nwopa = std::max(cc.w, cc.p);
}

void store_number(card_cursor& cc, double v) {
  cc.eq = false;
  cc.p = std::max(cc.p + 1, cc.w);
  if (cc.p > lispa0::maxpos) runend("LISTEN: TOO MANY PARAM IN COMMAND");
  fill_to(cc.p);
  lispa0::param(cc.p) = v;
  ++lispa0::nnpar;
  lispa0::nwopa = std::max(cc.w, cc.p);
}

// A quoted label takes the number slot of the last word when that slot is
// still free, else the next free position, so a number already read is never
// overwritten and the numbers that follow come after it. Before any word it
// sits at the first free position and makes the card count as not empty.
void store_label(card_cursor& cc, std::string_view text) {
  if (nlabel >= lispa0::maxnames) runend("LISTEN: TOO MANY LABELS IN COMMAND");
  ++nlabel;
  filled_names = std::max(filled_names, nlabel);
  cc.eq = false;
  lispa0::names(nlabel) = str(text.substr(0, std::min<std::size_t>(text.size(), lispa0::wordlen)));
  const int pos = std::max(cc.p + 1, cc.w);
  if (pos > lispa0::maxpos) runend("LISTEN: TOO MANY PARAM IN COMMAND");
  fill_to(pos);
  lispa0::param(pos) = -nlabel;
  if (cc.w == 0) {
    lispa0::nnwor = std::max(lispa0::nnwor, 1);
    lispa0::nnpar = std::max(lispa0::nnpar, 1);
  }
  cc.p = pos;
  lispa0::nwopa = std::max(cc.w, cc.p);
}

}  // namespace

int card_integer(double v, std::string_view who) { return trunc_int(v, who); }

void reset() {
  start_card_account();
  check_words = false;
  lax = false;
  current_line = 0;
  backs = false;
  echo = false;
  ierrd = 0;
  cardsread = 0;
  nintg = 0;
  reard = rvec(40);
  intrd = ivec(40);
  nlabel = 0;
  reader.clear();
  for (std::string& w : word_for_value) w.clear();
  filled = lispa0::maxpos;
  filled_names = lispa0::maxnames;
}

// Reads the next card (or hands the current one back when backs is set).
// A card of numbers only is taken through the free-format list reader; any
// other card goes through the full grammar, line by line, until a line that
// is not continued leaves words or numbers on the card.
void stop_at_element_card(std::string_view who) {
  if (lispa0::nnwor == 0 && lispa0::nnpar > 0)
    runend(str(who) + ": THE OPTIONS CARD OF A NEW SET IS MISSING: AN ELEMENT CARD STANDS IN ITS PLACE");
  options_placeholder();
}

void options_placeholder() {
  if (lispa0::nnwor == 1 && lispa0::nnpar == 0 && nlabel == 0) take(1);
}

void take(int pos) {
  if (pos >= 1 && pos <= lispa0::maxpos) taken |= std::uint64_t(1) << pos;
}

void pass_over() { pending = false; }

int card_line() { return int(fio::lines_read(lispa0::ludat)); }

std::string word_not_taken() {
  if (!pending) return {};
  const int last = std::min(lispa0::nwopa, lispa0::maxpos);
  bool any = false;
  int bad = 0;
  for (int i = 1; i <= last; ++i) {
    if (lispa0::words(i).empty()) continue;
    any = true;
    if (bad == 0 && !(taken >> i & 1U)) bad = i;
  }
  if (!any || bad == 0) return {};
  const std::string& w = lispa0::words(bad);
  const int line = word_line[std::size_t(bad)];
  std::string text = str(trim(lispa0::card));
  for (const auto& [l, t] : card_lines)
    if (l == line) text = t;
  std::string m = (line > 0 ? "LINE " + std::to_string(line) + ", " : std::string()) + "CARD \"" + text + "\": " + w;
  // A keyword found earlier on the card: the first one is the one read.
  for (int i = 0; i < nasked; ++i) {
    const asked_keyword& a = asked[std::size_t(i)];
    if (a.found && w.size() >= a.n && std::equal(a.k.begin(), a.k.begin() + a.n, w.begin()))
      return m + " IS GIVEN TWICE ON THIS CARD: ONLY THE FIRST IS READ";
  }
  const std::string near = nearest_keyword(w);
  // No word of the card taken: no reader knows the card here.
  m += taken == 0 ? " IS NOT A CARD OF THIS PLACE" : " IS NOT A KEYWORD OF THIS CARD";
  if (!near.empty()) m += ": " + near + "?";
  return m;
}

void leave_card() {
  if (!pending || !check_words) return;
  std::string m = word_not_taken();
  pending = false;
  if (m.empty()) return;
  const std::string who = reader.empty() || reader == "NOECHO" ? std::string("LISTEN") : reader;
  if (!lax) runend(who + ": " + m);
  constexpr int run_log = 55;
  for (const int unit : {run_log, lispa0::lures})
    if (fio::is_open(unit)) wline(unit, " WARNING: " + m + " (IGNORED: LAX RUN)");
}

void listen(std::string_view subr) {
  if (backs) {
    reader = str(trim(subr));
    backs = false;
    return;
  }
  leave_card();
  reader = str(trim(subr));
  start_card_account();
  clear_card();
  ierrd = 0;
  ++cardsread;
  const std::string caller = str(trim(subr));
  const bool noecho = caller == "NOECHO";

  // All-number test: the card is a free-format list of reals.
  {
    int count = 0;
    const bool numbers = free_list(true, caller, lispa0::param, 40, count);
    fill_to(std::min(count, 40));  // the numbers it stored, also when it failed
    if (numbers) {
      if (count > lispa0::maxpos) runend("LISTEN: TOO MANY PARAM IN COMMAND");
      lispa0::nnpar = count;
      lispa0::nwopa = count;
      return;
    }
    clear_card();
  }

  card_cursor cc;
  for (;;) {
    std::string line;
    const int st = fio::read_line(lispa0::ludat, line);
    if (st < 0) runend("LISTEN: END OF FILE DETECTED");
    if (st > 0) runend("LISTEN: ERROR DETECTED WHEN READING");
    current_line = card_line();
    // Only the first 88 columns are read; the scan goes on past them to
    // tell an item cut there (a stop) from text beyond them (a warning).
    const std::size_t M = lispa0::cardlen;
    const std::string c = rtrim(line);
    lispa0::card = rtrim(std::string_view(c).substr(0, std::min(c.size(), M)));
    bool cont = false;
    std::size_t L = c.size();               // columns that are scanned
    std::size_t first = std::string::npos;  // first column of the first item
    std::size_t last = 0;                   // one past the last column of the last item
    bool title = false;
    // An item in columns begin+1 .. end that runs past column 88 stops the
    // run: read cut, it would give another value without a word.
    const auto crossing = [&](std::size_t begin, std::size_t end) {
      if (end > M) runend("LISTEN: AN ITEM CROSSES COLUMN 88: " + c.substr(begin, end - begin));
    };

    std::size_t i = 0;
    while (i < L) {
      const char ch = c[i];
      if (is_separator(ch)) {
        if (ch == '=') cc.eq = true;
        ++i;
        continue;
      }
      if (i >= M && ch != '!' && ch != '$') {  // text beyond the card, ignored
        continuation_past_card(c, i);
        past_card_warning(line, nullptr);
        break;
      }
      if (ch == '[') {  // units text, skipped
        const std::size_t j = c.find(']', i + 1);
        crossing(i, j == std::string::npos ? L : j + 1);
        if (j == std::string::npos || j >= L) runend("LISTEN: UNITS MUST END WITH \"]\"");
        i = j + 1;
        continue;
      }
      if (ch == '\'' || ch == '"') {  // quoted label
        const std::size_t j = c.find(ch, i + 1);
        crossing(i, j == std::string::npos ? L : j + 1);
        if (j == std::string::npos || j >= L) runend("LISTEN: non paired label chars");
        if (j == i + 1) runend("LISTEN: a null label is not valid");
        store_label(cc, std::string_view(c).substr(i + 1, j - i - 1));
        if (first == std::string::npos) first = i;
        last = j + 1;
        i = j + 1;
        continue;
      }
      if (ch == '!' || ch == '$') {  // comment: the line ends here
        L = i;
        break;
      }
      if (ch == '/' || ch == '\\') {  // continuation: the rest of the line is ignored
        cont = true;
        L = i;
        break;
      }
      std::size_t j = i + 1;
      while (j < L && !ends_item(c[j])) ++j;
      crossing(i, j);
      const std::string_view item = std::string_view(c).substr(i, j - i);
      if (first == std::string::npos) first = i;
      last = j;
      bool stop = false;
      if (j < std::min(L, M)) {  // a mark beyond the card is text beyond it
        const char t = c[j];
        if (t == '!' || t == '$') {
          L = j;
          stop = true;
        } else if (t == '/' || t == '\\') {
          cont = true;
          L = j;
          stop = true;
        }
      }
      double v;
      const char c0 = item[0];
      if (to_real(item, v) && c0 != 'D' && c0 != 'd' && c0 != 'E' && c0 != 'e') {
        store_number(cc, v);
      } else {
        store_word(cc, item);
      }
      if (lispa0::words(1) == "TITLE") {
        // Title line: the free text after the word TITLE and one separator,
        // up to column 88.
        if (L > M) {
          past_card_warning(line, nullptr);
          L = lispa0::card.size();
        }
        if (echo && !noecho)
          wline(lispa0::lures, " LISTEN <-- " + str(std::string_view(c).substr(first, L - first)));
        std::size_t k = j + 1;
        while (k < L && c[k] == ' ') ++k;
        if (k >= L) runend("LISTEN: BLANK IS ILEGAL HEADER");
        lispa0::card = c.substr(k, L - k);
        lispa0::param(1) = static_cast<double>(L - k);
        title = true;
        break;
      }
      if (stop) break;
      i = j;
    }

    // ECHO cards switch the echo of card lines and are never delivered.
    if (lispa0::words(1) == "ECHO" && lispa0::nnwor == 2 && lispa0::nnpar == 0) {
      echo = lispa0::words(2) != "OFF";
      if (!noecho) wline(lispa0::lures, echo ? " LISTEN <-- ECHO ON" : " LISTEN <-- ECHO OFF");
      clear_card();
      cc = card_cursor{};
      continue;
    }
    if (first != std::string::npos) {
      std::string text = title ? lispa0::card : c.substr(first, last - first);
      if (echo && !noecho) wline(lispa0::lures, " " + caller + " <-- " + text + (cont ? " \\" : ""));
      card_lines.emplace_back(current_line, std::move(text));
    }
    if ((lispa0::nnwor != 0 || lispa0::nnpar != 0) && !cont) {
      lispa0::nwopa = std::max(cc.w, cc.p);
      pending = check_words && lispa0::nnwor > 0;
      return;
    }
  }
}

bool exists(std::string_view fword) { return lookup(fword) > 0; }

bool exists(std::string_view fword, int& posit) {
  const int pos = lookup(fword);
  if (pos == 0) return false;
  posit = pos;
  return true;
}

bool exists(std::string_view fword, int& posit, double& value) {
  const int pos = lookup(fword);
  if (pos == 0) return false;
  need_number(pos, "EXISTS");
  posit = pos;
  value = lispa0::param(pos);
  return true;
}

std::string word_for_number(int pos) {
  if (pos < 1 || pos >= std::min(lispa0::nwopa, lispa0::maxpos) || lispa0::param(pos) != 0.0) return {};
  const std::string& w = word_for_value[std::size_t(pos)];
  // The mark belongs to this card only when the word is still there.
  return !w.empty() && w == lispa0::words(pos + 1) ? w : std::string();
}

void need_number(int pos, std::string_view getter) {
  const std::string w = word_for_number(pos);
  if (w.empty()) return;
  const std::string who = reader.empty() || reader == "NOECHO" ? str(getter) : reader;
  runend(who + ": A NUMBER IS EXPECTED FOR " + lispa0::words(pos) + ", NOT " + w);
}

int getint(std::string_view fword, int defau, std::string_view texts) {
  const int pos = lookup(fword);
  need_number(pos, "GETINT");
  int v = defau;
  if (pos > 0) {
    v = trunc_int(lispa0::param(pos), "GETINT");
  } else if (compulsory(texts)) {
    compulsory_failure(fword, texts, "GETINT: COMPULSORY PARAM. NOT FOUND");
  }
  if (!silent(texts)) wline(lispa0::lures, value_echo_head(fword, texts) + fmt::I(v, 12));
  return v;
}

double getrea(std::string_view fword, double defau, std::string_view texts) {
  need_number(lookup(fword), "GETREA");
  return getrea_or_name(fword, defau, texts);
}

double getrea_or_name(std::string_view fword, double defau, std::string_view texts) {
  const int pos = lookup(fword);
  double v = defau;
  if (pos > 0) {
    v = lispa0::param(pos);
  } else if (compulsory(texts)) {
    compulsory_failure(fword, texts, "GETINT: COMPULSORY PARAM. NOT FOUND");
  } else if (std::abs(defau) <= 1e-19) {
    v = 0.0;
  }
  if (!silent(texts)) echo_rea(fword, v, texts);
  return v;
}

void echo_rea(std::string_view fword, double v, std::string_view texts) {
  wline(lispa0::lures, value_echo_head(fword, texts) + fmt::G(v, 14, 5));
}

std::string getchar(std::string_view fword, std::string_view defau, std::string_view texts) {
  const int pos = lookup(fword);
  std::string v;
  if (pos > 0) {
    const double x = lispa0::param(pos);
    if (x == 0.0) {
      if (pos < lispa0::nwopa && pos < lispa0::maxpos) {
        v = lispa0::words(pos + 1).substr(0, 6);
        take(pos + 1);
      }
    } else {
      v = ("   " + inttoch(trunc_int(x, "GETCHAR"), 3)).substr(0, 6);
    }
  } else if (compulsory(texts)) {
    compulsory_failure(fword, texts, "GETCHAR: COMPULSORY PARAM. NOT FOUND");
  } else {
    v = str(defau.substr(0, std::min<std::size_t>(defau.size(), 6)));
  }
  v = rtrim(v);
  wline(lispa0::lures, std::string(9, ' ') + description(texts) + ".... " + str(trim(fword)) +
                           " = " + pad(v, 6));
  return v;
}

std::string get_name(std::string_view kword, const name_args& a) {
  std::string result;
  int pos = 0;
  bool found = false;
  if (a.posin) {
    pos = *a.posin;
    found = true;
    take(pos);
  } else {
    pos = lookup(kword);
    found = pos > 0;
    if (a.posout) *a.posout = pos;
  }
  if (found) {
    if (pos >= 1 && pos <= lispa0::maxpos) {
      const int v = trunc_int(lispa0::param(pos), "GET_NAME");
      if (v < 0) {
        if (-v <= nlabel) result = lispa0::names(-v);
      } else if (v == 0) {
        const int at = pos < lispa0::nwopa ? pos + 1 : pos;
        result = lispa0::words(at).substr(0, 30);
        take(at);
      } else {
        std::string prefix = a.stype ? str(trim(*a.stype)) : std::string();
        result = prefix.substr(0, std::min<std::size_t>(prefix.size(), 27)) + inttoch(v, 3);
      }
    }
  } else if (a.texts) {
    if (compulsory(*a.texts)) {
      compulsory_failure(kword, *a.texts, "GET_NAME: COMPULSORY PARAM. NOT FOUND");
    }
    if (a.defau) result = str(*a.defau);
  }
  result = rtrim(result.substr(0, std::min<std::size_t>(result.size(), lispa0::wordlen)));
  if (a.founds) *a.founds = found;
  if (a.texts && !silent(*a.texts)) {
    std::string_view k = trim(kword);
    if (!k.empty()) {
      wline(lispa0::lures,
            std::string(9, ' ') + description(*a.texts) + ".... " + str(k) + " = " + result);
    } else {
      wline(lispa0::lures, std::string(9, ' ') + description(*a.texts) + "........... = " + result);
    }
  }
  return result;
}

void rdfrin(std::string_view subna, ivec& list, int& count, int maxni) {
  if (backs) {
    // The list is the current card's numbers.
    backs = false;
    count = lispa0::nnpar;
    const int n = std::min(lispa0::nnpar, lispa0::maxpos);
    if (n >= 1 && (!list.allocated() || list.lbound() > 1 || list.ubound() < n)) {
      if (list.allocated() && list.lbound() <= 1)
        list.resize(n);
      else
        list.allocate(n);
    }
    for (int i = 1; i <= n; ++i) list(i) = trunc_int(lispa0::param(i), "RDFRIN");
    return;
  }
  leave_card();
  clear_list(list, maxni);
  free_list(false, subna, list, maxni, count);
}

void rdfrre(std::string_view subna, rvec& list, int& count, int maxnr) {
  leave_card();
  clear_list(list, maxnr);
  free_list(false, subna, list, maxnr, count);
}

void nreqs_not_negative(std::string_view who, int nreqs) {
  if (nreqs < 0)
    runend(std::string(trim(who)) + ": NREQS = " + std::to_string(nreqs) +
           " ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE");
}

void rdreqs(int ngaus, int nreqs, ivec& ngrqs, int iwrit) {
  if (nreqs < 1) return;
  ngrqs.allocate(nreqs);
  listen("RDREQS");
  if (!exists("GAUSSP")) runend("RDREQS: GAUSS_POINTS card expected");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  REQUESTED GAUSS POINTS FOR OUTPUT");
    wline(lispa0::lures, "    ELEMENT      POINT ");
    wline(lispa0::lures, "");
  }
  rdfrin("RDREQS", ngrqs, nintg, nreqs);
  // Every request is a point of the history file's header: a list shorter
  // or longer than NREQS would give requests of 0 or drop some.
  if (nintg != nreqs)
    runend("RDREQS: NREQS = " + std::to_string(nreqs) + " BUT THE GAUSS_POINTS LIST GIVES " + std::to_string(nintg));
  if (iwrit == 1) {
    if (ngaus < 1) runen3("RDREQS: NUMBER OF GAUSS POINTS MUST BE POSITIVE");
    for (int i = 1; i <= nreqs; ++i) {
      const int g = ngrqs(i);
      wline(lispa0::lures, fmt::I((g - 1) / ngaus + 1, 10) + fmt::I((g - 1) % ngaus + 1, 10));
      wline(lispa0::lures, "");
    }
  }
}

void upcase(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace vosk::c_input

namespace vosk {

// The signed integer written in s: leading blanks, an optional sign, then
// digits up to the first blank or the end.
int number(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) runen3("Empty number string.");
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') {
    neg = s[i] == '-';
    ++i;
  }
  long long v = 0;
  std::size_t ndig = 0;
  for (; i < s.size() && s[i] != ' '; ++i, ++ndig) {
    if (s[i] < '0' || s[i] > '9') runen3("String cannot be converted into an integer.");
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) runen3("String cannot be converted into an integer.");
  }
  if (ndig == 0) runen3("String cannot be converted into an integer.");
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max()) runen3("String cannot be converted into an integer.");
  return static_cast<int>(v);
}

// Removes every blank from the first 30 characters of a name; what follows
// them is dropped.
void rembln(std::string& s) {
  std::string r;
  const std::size_t n = std::min<std::size_t>(s.size(), 30);
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] != ' ') r += s[i];
  s = std::move(r);
}

}  // namespace vosk
