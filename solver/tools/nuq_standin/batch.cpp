// The batch file: header lines, then commands introduced by "escape" words,
// each followed by its argument lines; a lone "escape" ends an argument list.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model.h"

namespace nuq {

int model::current(int k) const {
  // A chain without a cycle visits each line at most once, so more than lines.size() steps prove a
  // cycle.
  for (std::size_t guard = 0; guard <= lines.size(); ++guard) {
    if (k < 1 || k > int(lines.size())) throw failure("line " + std::to_string(k) + " does not exist");
    const int r = lines[std::size_t(k - 1)].replaced_by;
    if (r == 0) return k;
    k = r;
  }
  throw failure("line replacements form a cycle");
}

namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The whole word must be a finite number: "3x", "nan" and "1e999" are refused. v may be
// overwritten even when the result is false.
bool to_number(const std::string& t, double& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && errno == 0 && std::isfinite(v);
}

int to_int(double v, const std::string& what) {
  // The negated comparison also refuses a NaN, and the bound of 2.0e9 lies below the largest
  // 32-bit int, so the cast cannot overflow. "1.0" is accepted as 1.
  if (!(v == std::trunc(v)) || std::abs(v) > 2.0e9) throw failure(what + " is not a whole number");
  return int(v);
}

// Walks the text with one cursor and fills the model on the way. The look-ahead methods leave the
// cursor where it is; those that take arguments move it past what they used, so each command must
// leave it on the first line that is not its own.
class reader {
 public:
  explicit reader(const std::string& path) {
    std::ifstream f(path);
    if (!f) throw failure("cannot open the batch file " + path);
    for (std::string s; std::getline(f, s);) {
      while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
      text_.push_back(s);
    }
  }

  // Call it once: the model is moved out at the end. The end of the file finishes the run just as
  // Quit does.
  model run() {
    bool header = true;
    while (i_ < text_.size()) {
      const auto w = words(text_[i_]);
      if (w.empty() || w[0].rfind("*****", 0) == 0) {
        ++i_;
        continue;
      }
      std::vector<std::string> rest;
      if (!command(w, rest)) {
        // Until the first real command an unknown line counts as a setting and is skipped; after
        // it, such a line is an error, since it means that a command left an argument unread.
        if (header) {  // settings of the header: not used
          ++i_;
          continue;
        }
        fail("a command was expected");
      }
      // The cursor moves on before the dispatch, so that the command finds its first argument line
      // there.
      ++i_;
      if (rest.empty()) continue;  // a lone escape
      header = false;
      if (!dispatch(rest)) break;  // Quit
    }
    return std::move(m_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    const std::size_t at = std::min(i_, text_.size() - (text_.empty() ? 0 : 1));
    throw failure("line " + std::to_string(at + 1) + " of the batch file: " + why +
                  (at < text_.size() ? ": " + text_[at] : std::string()));
  }

  // A line that starts with "escape": rest holds the words after the
  // escapes (empty for a lone escape).
  static bool command(const std::vector<std::string>& w, std::vector<std::string>& rest) {
    // The test looks at the first word alone, and repeated escapes count as one: "escape escape
    // geometry create line" leaves geometry, create, line.
    if (w.empty() || w[0] != "escape") return false;
    std::size_t k = 0;
    while (k < w.size() && w[k] == "escape") ++k;
    rest.assign(w.begin() + std::ptrdiff_t(k), w.end());
    return true;
  }
  bool at_end() const { return i_ >= text_.size(); }
  std::vector<std::string> peek() const { return at_end() ? std::vector<std::string>{} : words(text_[i_]); }
  bool next_is_escape() const {
    std::vector<std::string> rest;
    return !at_end() && command(peek(), rest) && rest.empty();
  }
  bool next_is_command() const {
    std::vector<std::string> rest;
    return !at_end() && command(peek(), rest) && !rest.empty();
  }
  // Looks without taking the line; the line must hold exactly one word, so a point line "1 2 0" is
  // not a number line.
  bool next_number(double& v) const {
    const auto w = peek();
    return w.size() == 1 && to_number(w[0], v);
  }
  // Takes one line whole, with its inner blanks, so names may hold spaces. The blanks at its end
  // went when the file was read.
  std::string next_line(const std::string& what) {
    if (at_end()) fail("the file ends before " + what);
    std::string s = text_[i_++];
    const auto b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
  }
  // Number lines up to a lone escape (taken) or the next command (left).
  std::vector<double> numbers() {
    std::vector<double> v;
    for (;;) {
      double x = 0.0;
      // A command is left in place because run() has to read it; the lone escape below belongs to
      // the list and is taken.
      if (at_end() || next_is_command()) return v;
      if (next_is_escape()) {
        ++i_;
        return v;
      }
      if (!next_number(x)) fail("a number was expected");
      v.push_back(x);
      ++i_;
    }
  }
  // Groups of number lines, each ended by an escape, up to the next command.
  std::vector<std::vector<double>> groups() {
    std::vector<std::vector<double>> g;
    for (;;) {
      while (next_is_escape()) ++i_;
      double x = 0.0;
      if (at_end() || !next_number(x)) return g;
      g.push_back(numbers());
    }
  }
  void new_point(double x, double y) { m_.points.push_back({x, y}); }
  void check_point(int p) const {
    if (p < 1 || p > int(m_.points.size())) throw failure("point " + std::to_string(p) + " does not exist");
  }
  // Lines are numbered from 1 in the order of creation and are never removed, only marked as
  // replaced, so earlier numbers in the file stay valid.
  int new_line(std::vector<int> pts) {
    for (int p : pts) check_point(p);
    m_.lines.push_back({std::move(pts), 0, 0});
    return int(m_.lines.size());
  }
  // Point lines "x y z" while they come; the number of points read.
  int coordinates() {
    int n = 0;
    for (;;) {
      const auto w = peek();
      double x = 0, y = 0, z = 0;
      // The first line that is not three numbers ends the list and stays for the caller, for
      // example "Join 1". z must be a number but is not kept.
      if (w.size() != 3 || !to_number(w[0], x) || !to_number(w[1], y) || !to_number(w[2], z)) return n;
      new_point(x, y);
      ++n, ++i_;
    }
  }
  codes condition_codes(const std::vector<std::string>& rest, std::size_t from) {
    // cx 0.0 cy 0.0 c3 0.0
    if (rest.size() != from + 6) fail("a condition takes six values");
    codes c{};
    for (int k = 0; k < 3; ++k) {
      double v = 0.0;
      if (!to_number(rest[from + std::size_t(2 * k)], v)) fail("a condition code must be a number");
      c[std::size_t(k)] = to_int(v, "a condition code");
    }
    return c;
  }
  // Joins the line that ends at p and the one that starts there into a new line: {1, 2} and {2, 3}
  // at point 2 become {1, 2, 3}. The point stays inside the new line.
  void collapse(int p) {
    check_point(p);
    int in = 0, out = 0;
    for (int k = 1; k <= int(m_.lines.size()); ++k) {
      const auto& l = m_.lines[std::size_t(k - 1)];
      // Lines already replaced and closed lines do not count as neighbours.
      if (l.replaced_by != 0 || l.pts.front() == l.pts.back()) continue;
      // A second line found at the same end turns the number into -1, which the test below refuses
      // as ambiguous.
      if (l.pts.back() == p) in = in ? -1 : k;
      if (l.pts.front() == p) out = out ? -1 : k;
    }
    if (in <= 0 || out <= 0 || in == out)
      fail("point " + std::to_string(p) + " does not join exactly two lines end to start");
    // A copy, and o is used up before new_line: adding a line can move the storage of the vector
    // and leave references into it dangling.
    std::vector<int> pts = m_.lines[std::size_t(in - 1)].pts;
    const auto& o = m_.lines[std::size_t(out - 1)].pts;
    pts.insert(pts.end(), o.begin() + 1, o.end());
    const int k = new_line(std::move(pts));
    m_.lines[std::size_t(in - 1)].replaced_by = k;
    m_.lines[std::size_t(out - 1)].replaced_by = k;
  }

  // One command; false after Quit.
  bool dispatch(const std::vector<std::string>& w) {
    // Compares only the leading words, upper and lower case apart, so a command may carry more
    // words after its key.
    auto is = [&](std::initializer_list<const char*> key) {
      if (w.size() < key.size()) return false;
      std::size_t k = 0;
      for (const char* s : key)
        if (w[k++] != s) return false;
      return true;
    };
    if (is({"data", "defaults", "ProblemType"})) return true;
    if (is({"Files", "SaveAs"})) {
      m_.project = next_line("the project name");
      std::error_code ec;
      // A folder that already exists is no error here.
      std::filesystem::create_directories(m_.project, ec);
      if (ec) fail("cannot create the project folder " + m_.project + ": " + ec.message());
      return true;
    }
    if (is({"geometry", "create", "line"})) {
      const int first = int(m_.points.size()) + 1;
      const int n = coordinates();
      const auto j = peek();
      double to = 0.0;
      if (n < 1 || j.size() != 2 || j[0] != "Join" || !to_number(j[1], to)) fail("points and Join were expected");
      ++i_;
      for (int p = first; p < first + n - 1; ++p) new_line({p, p + 1});
      new_line({first + n - 1, to_int(to, "the Join point")});
      return true;
    }
    if (is({"geometry", "create", "point"})) {
      if (coordinates() < 1) fail("points were expected");
      return true;
    }
    if (is({"geometry", "create", "polyline"})) {
      const std::string ab = next_line("the lines of the polyline");
      const auto c = ab.find(':');
      double a = 0, b = 0;
      if (c == std::string::npos || !to_number(ab.substr(0, c), a) || !to_number(ab.substr(c + 1), b))
        fail("a polyline is given as first:last");
      const int ia = to_int(a, "a line number"), ib = to_int(b, "a line number");
      if (ia > ib) fail("a polyline runs from a line to a later one");
      if (ia == ib) {  // a single line keeps its number
        // Only checks that the line exists.
        m_.current(ia);
        return true;
      }
      std::vector<int> pts;
      for (int k = ia; k <= ib; ++k) {
        // Each line must still stand for itself; otherwise its points would end up in two lines in
        // force.
        if (m_.current(k) != k) fail("line " + std::to_string(k) + " is already part of another line");
        const auto& p = m_.lines[std::size_t(k - 1)].pts;
        if (!pts.empty() && pts.back() != p.front()) fail("the lines of the polyline do not join");
        // The shared point is taken once: {1, 2}, {2, 3} and {3, 4} become {1, 2, 3, 4}.
        pts.insert(pts.end(), p.begin() + (pts.empty() ? 0 : 1), p.end());
      }
      const int k = new_line(std::move(pts));
      for (int q = ia; q <= ib; ++q) m_.lines[std::size_t(q - 1)].replaced_by = k;
      return true;
    }
    if (is({"geometry", "create", "NurbsLine"})) {
      if (peek() != std::vector<std::string>{"Join"}) fail("Join was expected");
      ++i_;
      std::vector<int> pts;
      // Stops at the first line that is not a single number, which must then be LastPoint.
      for (double x = 0.0; next_number(x); ++i_) pts.push_back(to_int(x, "a point number"));
      if (peek() != std::vector<std::string>{"LastPoint"}) fail("LastPoint was expected");
      ++i_;
      double x = 0.0;
      if (!next_number(x)) fail("the last point was expected");
      ++i_;
      pts.push_back(to_int(x, "a point number"));
      if (pts.size() < 2) fail("a line needs two points");
      new_line(std::move(pts));
      if (next_is_escape()) ++i_;
      return true;
    }
    if (is({"geometry", "create", "NurbsSurface"})) {
      for (const auto& g : groups()) {
        std::vector<int> s;
        for (double v : g) {  // kept as given: a later collapse may take the line over
          const int k = to_int(v, "a line number");
          m_.current(k);
          s.push_back(k);
        }
        m_.surfaces.push_back(std::move(s));
      }
      return true;
    }
    if (is({"geometry", "delete", "point"}) || is({"utilities", "collapse", "model"})) return true;
    // Both conditions have five key words, so the codes start at word 5, and they differ only in
    // the check and in the list they go to.
    const bool lc = is({"data", "cond", "assign", "Line-Constraints", "change"});
    if (lc || is({"data", "cond", "assign", "Point-Constraints", "change"})) {
      const codes c = condition_codes(w, 5);
      const auto ent = numbers();
      if (ent.empty()) fail("a condition names no entity");
      for (double v : ent) {
        const int k = to_int(v, lc ? "a line number" : "a point number");
        if (lc) m_.current(k);
        else check_point(k);
        (lc ? m_.line_conds : m_.point_conds).push_back({k, c});
      }
      return true;
    }
    if (is({"utilities", "Collapse", "points"})) {
      // The order matters: each collapse sees the lines made by the ones before, so a chain of
      // lines can shrink into one.
      for (double v : numbers()) collapse(to_int(v, "a point number"));
      return true;
    }
    if (is({"Meshing", "Structured", "Lines"})) {
      for (const auto& g : groups()) {
        if (g.size() < 2) fail("a structured line takes its divisions and its lines");
        const int n = to_int(g[0], "a number of divisions");
        if (n < 1) fail("a structured line takes at least one division");
        // The first number of a group is the count of divisions, the rest are lines. The count
        // goes to the line now in force, not to one that was replaced.
        for (std::size_t k = 1; k < g.size(); ++k)
          m_.lines[std::size_t(m_.current(to_int(g[k], "a line number")) - 1)].ndiv = n;
      }
      return true;
    }
    // Without a third word the test fails and the line ends up as an unknown command.
    if (is({"Meshing", "ElemType"}) && w.size() >= 3) {
      if (w[2] == "Quadril") m_.quads = true;
      else if (w[2] == "Triangle") m_.quads = false;
      else fail("unknown element type");
      return true;
    }
    if (is({"Meshing", "Generate"})) {
      double s = 0.0;
      const auto v = words(next_line("the element size"));
      if (v.size() != 1 || !to_number(v[0], s) || !(s > 0.0)) fail("a positive element size was expected");
      m_.size = s;
      return true;
    }
    if (is({"Files", "WriteCalcFile"})) {
      m_.calc_file = next_line("the calculation file name");
      if (m_.calc_file.empty()) fail("the calculation file name is empty");
      return true;
    }
    if (is({"Quit"})) return false;
    // run() has already moved past the command and no branch has taken an argument, so one step
    // back makes the message name the command itself.
    --i_;
    fail("unknown command");
  }

  std::vector<std::string> text_;
  std::size_t i_ = 0;
  model m_;
};

}  // namespace

model read_batch(const std::string& path) { return reader(path).run(); }

}  // namespace nuq
