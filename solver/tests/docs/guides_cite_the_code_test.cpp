// The README and the guides in docs/ say what the program does in its own
// words: every text they put in double quotes (a message, a file name, a
// task word) is one that a string of solver/sources (or of vosk-post,
// solver/tools/vosk_post) holds, every upper-case
// word they put in backticks (a card keyword, a set type, a command word) is
// one that the readers compare against, and every file of the source tree
// they name is there. A guide that quotes a message the code no longer
// writes, or names a keyword no reader takes, fails here with the list of
// what is missing.
//
// The conventions the guides keep:
// - "text": the system's own text. "..." inside it stands for a part the
//   code fills in (a task word, a number); each piece around it must stand
//   in one string of the sources. Line breaks and runs of blanks count as
//   one blank, on both sides.
// - `WORD` (upper-case letters, digits and underscores, optionally ending
//   in "="): a word of the data file or the command line. Without its
//   underscores it must be, or begin with the first six characters of, a
//   string of the sources, as the card reader compares no more; a string
//   that is a task word of the element dispatcher ("INIGAU") counts only
//   where a getter (exists, getint, ...) takes it or a word is compared
//   with it.
// - `VOSK_...` in a backtick span: an option or variable of the build,
//   which a CMake file, the presets or the CI and fuzzing scripts hold.
// - `solver/...`, `docs/...`, `examples/...`, `cmake/...`, `.ci/...`: a file
//   or folder of the source tree (the first word of the span; of a pattern
//   such as `solver/tests/<folder>/`, the part before its "<").
// Fenced code blocks are not scanned for quotes or words; a backtick span is
// not scanned for quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/paths.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs of blanks, tabs and line breaks as one blank, without blanks at the ends.
std::string squeeze(const std::string& t) {
  std::string out;
  bool blank = false;
  for (char c : t) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
    } else {
      if (blank) out += ' ';
      blank = false;
      out += c;
    }
  }
  return out;
}

// A string literal of the sources: its text, the function whose first
// argument it is ("==" after a comparison, empty when neither), and whether an element-task word
// follows it ({"INIGAU", etask::INIGAU}: a word of the element dispatcher,
// which no card holds).
struct literal {
  std::string text;
  std::string call;
  bool task = false;
};

// The string literals of one C++ source text, adjacent literals joined as
// the compiler joins them, comments and character literals skipped.
std::vector<literal> string_literals(const std::string& src) {
  std::vector<literal> out;
  literal current;
  bool open = false;        // a literal that the next one may continue
  std::string ident;        // the identifier just read
  std::string call;         // the function whose "(" was the last sign
  bool first_arg = false;   // nothing but blanks since that "("
  const size_t n = src.size();
  size_t i = 0;
  auto close = [&] {
    if (open) {
      size_t j = i;
      auto blanks = [&] {
        while (j < n && std::isspace(static_cast<unsigned char>(src[j]))) ++j;
      };
      blanks();
      if (j < n && src[j] == ',') {
        ++j;
        blanks();
        current.task = src.compare(j, 7, "etask::") == 0;
      }
      out.push_back(current);
    }
    current = literal{};
    open = false;
  };
  // A literal right after "==" or "!=" is a word the code compares with.
  auto compared = [&] {
    size_t j = i;
    while (j > 0 && std::isspace(static_cast<unsigned char>(src[j - 1]))) --j;
    return j >= 2 && src[j - 1] == '=' && (src[j - 2] == '=' || src[j - 2] == '!');
  };
  auto begin_literal = [&] {
    if (!open) current.call = first_arg ? call : compared() ? "==" : std::string();
    open = true;
    first_arg = false;
    ident.clear();
  };
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) i = n;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      const size_t e = src.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      const size_t paren = src.find('(', i + 2);
      if (paren == std::string::npos) break;
      const std::string end = ")" + src.substr(i + 2, paren - i - 2) + "\"";
      const size_t e = src.find(end, paren + 1);
      const size_t stop = e == std::string::npos ? n : e;
      begin_literal();
      current.text += src.substr(paren + 1, stop - paren - 1);
      i = e == std::string::npos ? n : e + end.size();
    } else if (c == '"') {
      begin_literal();
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < n) {
          const char e = src[i + 1];
          current.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          i += 2;
        } else {
          current.text += src[i++];
        }
      }
      ++i;
    } else if (c == '\'') {
      first_arg = false;
      ident.clear();
      // A character literal ('"', '\''), or a digit separator (1'000).
      if (i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1])) && i + 1 < n &&
          std::isalnum(static_cast<unsigned char>(src[i + 1]))) {
        close();
        ++i;
        continue;
      }
      close();
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else {
      close();
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        ident += c;
        first_arg = false;
      } else {
        first_arg = c == '(';
        if (first_arg) call = ident;
        ident.clear();
      }
      ++i;
    }
  }
  close();
  return out;
}

// The card reader's getters: a literal that is the first argument of one of
// them, or that a word is compared with (the command line's words), is a
// keyword the readers take.
bool is_getter(const std::string& call) {
  static const std::set<std::string> getters = {"exists",   "getint",   "getrea",     "getrea_or_name", "getchar",
                                                "get_name", "card_int", "card_value", "=="};
  return getters.count(call) > 0;
}

// What the sources offer the guides: each literal squeezed, for the quotes;
// each literal trimmed, for the words, with those that the getters take and
// the element-task words apart.
struct source_strings {
  std::string haystack;  // the squeezed literals, each between two '\x01'
  std::set<std::string> words;
  std::set<std::string> keywords;  // first arguments of the getters
  std::set<std::string> tasks;     // the element dispatcher's task words
};

void add_source(source_strings& s, const std::string& src) {
  if (s.haystack.empty()) s.haystack = "\x01";
  for (const literal& lit : string_literals(src)) {
    const std::string q = squeeze(lit.text);
    s.haystack += q;
    s.haystack += '\x01';
    s.words.insert(q);
    if (is_getter(lit.call)) s.keywords.insert(q);
    if (lit.task) s.tasks.insert(q);
  }
}

source_strings sources_of(const std::vector<fs::path>& roots) {
  source_strings s;
  std::vector<fs::path> files;
  for (const fs::path& root : roots)
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) add_source(s, read_text(f));
  return s;
}

// One guide's text with its fenced code blocks blanked out (line breaks kept,
// so that offsets still give line numbers).
std::string without_code_blocks(const std::string& md) {
  std::string out = md;
  bool in_block = false;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const bool fence = out.compare(start, 3, "```") == 0;
    if (fence || in_block) std::fill(out.begin() + start, out.begin() + end, ' ');
    if (fence) in_block = !in_block;
    start = end + 1;
  }
  return out;
}

int line_of(const std::string& text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

struct cited {
  int line;
  std::string text;
};

// The backtick spans of a guide (outside code blocks).
std::vector<cited> backtick_spans(const std::string& md) {
  const std::string t = without_code_blocks(md);
  std::vector<cited> out;
  size_t i = 0;
  while ((i = t.find('`', i)) != std::string::npos) {
    const size_t e = t.find('`', i + 1);
    if (e == std::string::npos) break;
    out.push_back({line_of(t, i), t.substr(i + 1, e - i - 1)});
    i = e + 1;
  }
  return out;
}

// The double-quoted texts of a guide, outside code blocks and backtick spans.
std::vector<cited> quotes(const std::string& md) {
  std::string t = without_code_blocks(md);
  size_t i = 0;
  while ((i = t.find('`', i)) != std::string::npos) {
    const size_t e = t.find('`', i + 1);
    if (e == std::string::npos) break;
    std::fill(t.begin() + i, t.begin() + e + 1, ' ');
    i = e + 1;
  }
  std::vector<cited> out;
  i = 0;
  while ((i = t.find('"', i)) != std::string::npos) {
    const size_t e = t.find('"', i + 1);
    if (e == std::string::npos) {
      out.push_back({line_of(t, i), "(a double quote that is never closed)"});
      break;
    }
    out.push_back({line_of(t, i), squeeze(t.substr(i + 1, e - i - 1))});
    i = e + 1;
  }
  return out;
}

bool has_alnum(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The quotes of a guide that no string of the sources holds.
std::vector<std::string> missing_quotes(const std::string& name, const std::string& md, const source_strings& src) {
  std::vector<std::string> missing;
  for (const cited& q : quotes(md)) {
    // A quote without "..." stands whole (also one of signs only, ".@");
    // around a "...", each piece that holds a letter or a digit.
    const bool filled = q.text.find("...") != std::string::npos;
    bool found = !q.text.empty();
    size_t from = 0;
    while (found && from <= q.text.size()) {
      size_t dots = q.text.find("...", from);
      if (dots == std::string::npos) dots = q.text.size();
      const std::string piece = squeeze(q.text.substr(from, dots - from));
      if ((!filled || has_alnum(piece)) && src.haystack.find(piece) == std::string::npos) found = false;
      from = dots + 3;
    }
    if (!found) missing.push_back(name + ":" + std::to_string(q.line) + ": \"" + q.text + "\"");
  }
  return missing;
}

bool is_card_word(const std::string& s) {
  static const std::regex word("[A-Z][A-Z0-9_]*=?");
  return std::regex_match(s, word);
}

// Whether a card word (without its underscores) is one of a set of
// strings as the card reader matches: the whole string, or, for a string of
// six characters or more, its first six. A shorter string of the sources
// (such as "B" or "X") is taken only for the whole word, so that it does
// not stand for every word that begins with it.
bool card_match(const std::string& word, const std::string& card, const std::set<std::string>& strings) {
  if (strings.count(word) > 0 || strings.count(card) > 0) return true;
  if (card.size() < 6) return false;
  const std::string six = card.substr(0, 6);
  for (auto it = strings.lower_bound(six); it != strings.end() && it->compare(0, 6, six) == 0; ++it)
    if (is_card_word(*it)) return true;
  return false;
}

// The upper-case words of a guide that no reader takes. The card reader
// drops the underscores of a card's words and a keyword matches a word that
// begins with its first six characters. A word of the element dispatcher's
// tasks ("INIGAU") counts only where a getter takes it as well.
std::vector<std::string> missing_words(const std::string& name, const std::string& md, const source_strings& src) {
  std::vector<std::string> missing;
  for (const cited& w : backtick_spans(md)) {
    if (!is_card_word(w.text)) continue;
    std::string card;
    for (char c : w.text)
      if (c != '_') card += c;
    const bool found = card_match(w.text, card, src.keywords) ||
                       (card_match(w.text, card, src.words) && !card_match(w.text, card, src.tasks));
    if (!found) missing.push_back(name + ":" + std::to_string(w.line) + ": `" + w.text + "`");
  }
  return missing;
}

// The files of the source tree that a guide names and that are not there.
std::vector<std::string> missing_paths(const std::string& name, const std::string& md, const fs::path& root) {
  static const std::regex tree_path("(solver|docs|examples|cmake|\\.ci)/[^ ]*");
  std::vector<std::string> missing;
  for (const cited& w : backtick_spans(md)) {
    const std::string first = w.text.substr(0, w.text.find(' '));
    if (!std::regex_match(first, tree_path)) continue;
    // A pattern (solver/tests/<folder>/): the folder before its first <.
    const std::string fixed = first.substr(0, first.find('<'));
    if (!fs::exists(root / fixed)) missing.push_back(name + ":" + std::to_string(w.line) + ": `" + first + "`");
  }
  return missing;
}

// The build's own names (VOSK_UNITY, VOSK_FUZZ_PRESET) that a guide names in
// backticks and that none of the build files (the CMake files, the presets,
// the CI and fuzzing scripts) holds.
std::vector<std::string> missing_build_names(const std::string& name, const std::string& md, const fs::path& root) {
  std::string build;
  for (const char* f : {"CMakeLists.txt", "CMakePresets.json", "solver/CMakeLists.txt", "solver/tests/CMakeLists.txt",
                        "solver/fuzz/CMakeLists.txt", "solver/fuzz/run", ".ci/run"})
    build += read_text(root / f);
  for (const auto& e : fs::directory_iterator(root / "cmake")) build += read_text(e.path());
  static const std::regex option("VOSK_[A-Z0-9_]+");
  std::vector<std::string> missing;
  for (const cited& w : backtick_spans(md)) {
    for (std::sregex_iterator m(w.text.begin(), w.text.end(), option), end; m != end; ++m)
      if (build.find(m->str()) == std::string::npos)
        missing.push_back(name + ":" + std::to_string(w.line) + ": `" + m->str() + "`");
  }
  return missing;
}

std::string listed(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += "  " + i + "\n";
  return s;
}

const fs::path root = VOSK_SOURCE_DIR;

// The documents whose quotes and words are the program's: the README and
// the user's guide. The contributor's guide names build options and
// environment variables of the tools, which are not the program's words.
const std::vector<std::string> user_documents = {"README.md", "docs/users-guide.md"};
const std::vector<std::string> all_documents = {"README.md", "docs/users-guide.md", "docs/contributing.md"};

const source_strings& program_strings() {
  // The solver's sources and those of vosk-post, the program's converter.
  static const source_strings s = sources_of({root / "solver" / "sources", root / "solver" / "tools" / "vosk_post"});
  return s;
}

// What a finder reports missing in each of the documents, in their order.
template <class Finder>
std::vector<std::string> missing_in(const std::vector<std::string>& documents, Finder find) {
  std::vector<std::string> missing;
  for (const std::string& d : documents) {
    if (!fs::exists(root / d)) {
      missing.push_back(d + ": the document is missing");
      continue;
    }
    const auto m = find(d, read_text(root / d));
    missing.insert(missing.end(), m.begin(), m.end());
  }
  return missing;
}

TEST(Guides, EveryQuotedTextIsOneTheProgramWrites) {
  const auto missing = missing_in(user_documents, [](const std::string& d, const std::string& md) {
    return missing_quotes(d, md, program_strings());
  });
  EXPECT_TRUE(missing.empty()) << "Quoted texts that no string of solver/sources holds:\n" << listed(missing);
}

TEST(Guides, EveryCardWordIsOneTheReadersTake) {
  const auto missing = missing_in(user_documents, [](const std::string& d, const std::string& md) {
    return missing_words(d, md, program_strings());
  });
  EXPECT_TRUE(missing.empty()) << "Words in backticks that no reader of solver/sources takes:\n" << listed(missing);
}

TEST(Guides, EveryFileTheyNameIsInTheSourceTree) {
  const auto missing = missing_in(all_documents, [](const std::string& d, const std::string& md) {
    return missing_paths(d, md, root);
  });
  EXPECT_TRUE(missing.empty()) << "Files named in backticks that the source tree lacks:\n" << listed(missing);
}

TEST(Guides, EveryBuildOptionTheyNameIsOneTheBuildHas) {
  const auto missing = missing_in(all_documents, [](const std::string& d, const std::string& md) {
    return missing_build_names(d, md, root);
  });
  EXPECT_TRUE(missing.empty()) << "Build names in backticks that no build file holds:\n" << listed(missing);
}

// The scanner on a small source and guide: joined and escaped literals,
// comments, character literals and digit separators; quotes with a filled-in
// part, wrapped over lines; words cut to six characters; task words that no
// getter takes; code blocks and backtick spans left alone. A quote or a word
// the source lacks is listed.
TEST(Guides, TheScannerFindsWhatASourceHoldsAndListsWhatItLacks) {
  source_strings src;
  add_source(src,
             "// \"NOT: IN A COMMENT\"\n"
             "/* \"NOR: IN THIS ONE\" */\n"
             "const char q = '\"'; int n = 1'000;\n"
             "runend(\"ELEM19: TASK \" + task + \" OF SETS  IS NOT AVAILABLE\");\n"
             "runend(\"INPD05: A MESSAGE \"\n"
             "       \"IN TWO \\\"PARTS\\\"\");\n"
             "getrea(\"DTSCAL\", 0.9); exists(\"COUPLE\"); exists(\"CPU=\"); exists(\"NEWSTR\"); getrea(\"B\");\n"
             "auto r = R\"x(RAW: TEXT)x\";\n"
             "table = {{\"INIGAU\", etask::INIGAU}, {\"EXPORT\", etask::EXPORT}};\n"
             "if (c_input::exists( \"EXPORT\")) read();\n"
             "table = {{\"NEW\", etask::NEW}}; if (u == \"NEW\") fresh();\n");
  const std::string guide =
      "A stop \"ELEM19: TASK ... OF SETS IS\n  NOT AVAILABLE\" and \"INPD05: A MESSAGE IN TWO\" and\n"
      "\"RAW: TEXT\", \":\", with `DTSCAL`, `COUPLED`, `NEW_STRATEGY`, `B`, `EXPORT`, `NEW`, `CPU=` and `vosk \"job.dat\"`.\n"
      "```\nvosk \"NOT CHECKED\" `NOTCHECKED`\n```\n"
      "Wrong: \"NOT: IN A COMMENT\", \"NOR: IN THIS ONE\", \"ELEM19: TASK OF SETS\", \"\", `NGAUS`, `COUPLA`, `BOGUS`, `INIGAU`.\n";
  EXPECT_EQ(missing_quotes("g", guide, src),
            (std::vector<std::string>{"g:7: \"NOT: IN A COMMENT\"", "g:7: \"NOR: IN THIS ONE\"",
                                      "g:7: \"ELEM19: TASK OF SETS\"", "g:7: \"\""}));
  EXPECT_EQ(missing_words("g", guide, src), (std::vector<std::string>{"g:7: `NGAUS`", "g:7: `COUPLA`", "g:7: `BOGUS`", "g:7: `INIGAU`"}));
}

}  // namespace

// The torsion constant of a B x H rectangle (B <= H) by the series of the
// exact solution, J = B^3 H / 3 (1 - 192 B / (pi^5 H) sum tanh(n pi H / 2B) / n^5
// over odd n), against the polar moment B H (B^2 + H^2) / 12 that a BEAM
// section of B and H takes (matdb/sc_line.cpp): the README's factors for a
// square and a 1 x 5 section.
TEST(Guides, TheFiguresTheyStateAreTheOnesTheCodeGives) {
  const auto polar_over_exact = [](double b, double h) {
    double sum = 0.0;
    for (int n = 1; n < 200; n += 2) sum += std::tanh(n * M_PI * h / (2.0 * b)) / std::pow(n, 5);
    const double j = b * b * b * h / 3.0 * (1.0 - 192.0 / std::pow(M_PI, 5) * b / h * sum);
    return b * h * (b * b + h * h) / 12.0 / j;
  };
  const std::string readme = squeeze(read_text(root / "README.md"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(readme, m,
                                std::regex("([0-9]+) % too stiff in torsion for a square, ([0-9.]+) times for a 1 × 5")))
      << "the README no longer states the BEAM torsion factors";
  EXPECT_EQ(std::stoi(m[1].str()), int(std::lround(100.0 * (polar_over_exact(1.0, 1.0) - 1.0))));
  EXPECT_EQ(m[2].str(), [&] {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", polar_over_exact(1.0, 5.0));
    return std::string(buf);
  }());

  // The number of whole runs the debug preset leaves out, in words in the
  // contributor's guide, against the names of its exclusion pattern.
  const std::string presets = read_text(root / "CMakePresets.json");
  std::smatch x;
  ASSERT_TRUE(std::regex_search(presets, x, std::regex("\"exclude\": \\{\"name\": \"\\^\\(([^\"]*)\\)\\$\"")));
  const std::string names = x[1].str();
  const long excluded = 1 + std::count(names.begin(), names.end(), '|');
  const std::string guide = squeeze(read_text(root / "docs" / "contributing.md"));
  std::smatch g;
  ASSERT_TRUE(std::regex_search(guide, g, std::regex("same tests as the release preset but ([a-z]+) long whole runs")));
  const std::vector<std::string> words = {"zero",   "one",     "two",      "three",    "four",    "five",
                                          "six",    "seven",   "eight",    "nine",     "ten",     "eleven",
                                          "twelve", "thirteen", "fourteen", "fifteen",  "sixteen", "seventeen",
                                          "eighteen", "nineteen", "twenty"};
  const auto w = std::find(words.begin(), words.end(), g[1].str());
  ASSERT_NE(w, words.end()) << g[1].str();
  EXPECT_EQ(w - words.begin(), excluded) << "CMakePresets.json leaves out " << excluded << " runs";
}
