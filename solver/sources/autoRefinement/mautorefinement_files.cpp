// The two text files of the refinement: the parameter file that the user
// writes, "autoRefinementParameters.txt", and the report of the values in
// force, "autoRefinementParametersUsed.txt", both in the working folder.
//
// The parameter file is read line by line, each line taken as its first 100
// characters. A block opens with "AUTOREF_PARAM" from column 1 (trailing
// blanks allowed) and closes with "END_AUTOREF_PARAM"; lines outside blocks
// are ignored. Inside a block a keyword line has its separator at its first
// ":" or, without one, at its first "="; keyword and value are the stripped
// texts before and after it. Lines without a separator are ignored; a
// keyword that is not one of the file's is ignored with a warning line in
// the run log and the listing. "DOMAINS_DEFINITION = n" replaces the
// domain list by n blank definitions and is followed by DOMAIN ...
// END_DOMAIN blocks up to END_DOMAINS_DEFINITION; the k-th block fills
// definition k and blocks beyond n are passed over.
//
// Values: a logical is true only for "YES"; an integer is read from the
// first w characters of the value, a real from the first 15 as a field with
// seven implied decimals (digits alone are divided by 10^7), blanks inside
// the field ignored and an empty field 0. A step interval
// (NUMBEROFSTEPTOCHECKFORREFINEMENT, NUMBEROFSTEPTOUPDATEANGLEATNODE) must
// be positive, a domain's SIZERATIOOFHEXAHEDRAL positive and finite, any
// other real finite: the run stops naming the file and the keyword.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/nuq_text.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "input/strip.h"

namespace vosk::mautorefinement {

namespace {

constexpr const char* parameterfile = "autoRefinementParameters.txt";
constexpr const char* usedfile = "autoRefinementParametersUsed.txt";
constexpr std::size_t linewidth = 100;

// One line of the file as a keyword line.
struct keyword_line {
  bool separated = false;  // the line has a ":" or "="
  std::string keyword;     // stripped text before the separator
  std::string value;       // stripped text after it
};

keyword_line split_line(std::string_view line) {
  std::size_t at = line.find(':');
  if (at == std::string_view::npos) at = line.find('=');
  if (at == std::string_view::npos) return {};
  return {true, std::string(strip(line.substr(0, at))), std::string(strip(line.substr(at + 1)))};
}

// The field of a number: the first w characters of the value with the
// blanks inside removed.
std::string number_field(std::string_view value, std::size_t w) {
  std::string f;
  for (char c : value.substr(0, std::min(w, value.size())))
    if (c != ' ') f += c;
  return f;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

[[noreturn]] void not_a_number(std::string_view keyword, std::string_view value) {
  runen3("READPARAMETERS: THE VALUE OF " + std::string(keyword) + " IN " + parameterfile + " IS NOT A NUMBER: " +
         std::string(value));
}

[[noreturn]] void not_usable(std::string_view keyword, std::string_view value, std::string_view must) {
  runen3("READPARAMETERS: " + std::string(keyword) + " IN " + parameterfile + " MUST BE " + std::string(must) +
         ", NOT " + std::string(value));
}

// A keyword line whose keyword the file does not have: it changes nothing,
// and the user is told so.
void unknown_keyword(std::string_view keyword) {
  const std::string line =
      " WARNING: UNKNOWN KEYWORD " + std::string(keyword) + " IN " + parameterfile + " IS IGNORED";
  wline(55, line);
  wline(lispa0::lures, line);
}

bool is_interval(std::string_view keyword) {
  return keyword == "NUMBEROFSTEPTOCHECKFORREFINEMENT" || keyword == "NUMBEROFSTEPTOUPDATEANGLEATNODE";
}

// An integer read from the first w characters (Iw, blanks ignored).
int read_integer(std::string_view keyword, std::string_view value, std::size_t w) {
  const std::string f = number_field(value, w);
  if (f.empty()) return 0;
  const std::size_t d = f[0] == '+' || f[0] == '-' ? 1 : 0;
  if (!all_digits(std::string_view(f).substr(d))) not_a_number(keyword, value);
  return std::atoi(f.c_str());
}

// A real read from the first 15 characters as F15.7: with a decimal point or
// an exponent it reads as written, digits alone carry seven implied
// decimals. The decimal text goes through one correctly rounded conversion.
double read_real(std::string_view keyword, std::string_view value) {
  const std::string f = number_field(value, 15);
  if (f.empty()) return 0.0;
  std::size_t i = 0;
  std::string text;
  if (f[i] == '+' || f[i] == '-') text += f[i++];
  const std::size_t int_start = i;
  while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) text += f[i++];
  std::size_t digits = i - int_start;
  bool point = false;
  if (i < f.size() && f[i] == '.') {
    point = true;
    text += f[i++];
    const std::size_t frac_start = i;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) text += f[i++];
    digits += i - frac_start;
  }
  if (digits == 0) not_a_number(keyword, value);
  bool exponent = false;
  if (i < f.size()) {
    // E, D (either case) or a bare sign starts the exponent.
    const char c = char(std::toupper(static_cast<unsigned char>(f[i])));
    if (c == 'E' || c == 'D') ++i;
    else if (c != '+' && c != '-') not_a_number(keyword, value);
    std::string e;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) e += f[i++];
    if (!all_digits(std::string_view(f).substr(i))) not_a_number(keyword, value);
    text += 'E' + e + f.substr(i);
    exponent = true;
  }
  if (!point && !exponent) text += "E-7";
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) not_usable(keyword, value, "FINITE");
  return v;
}

enum class kind { logical, integer, real, domains };

struct keyword_entry {
  std::string_view keyword;
  kind k;
  std::size_t width;  // integers
  bool autorefinement_::*l = nullptr;
  int autorefinement_::*i = nullptr;
  double autorefinement_::*r = nullptr;
};

constexpr keyword_entry keywords[] = {
    {"DEBUGAUTOREFINEMENT", kind::logical, 0, &autorefinement_::debugautorefinement},
    {"MAXINITIALTHICKNESS", kind::real, 0, nullptr, nullptr, &autorefinement_::maxinitialthickness},
    {"MINNUMBEROFNODESTOREFINE", kind::integer, 3, nullptr, &autorefinement_::minnumberofnodestorefine},
    {"NUMBEROFSTEPTOCHECKFORREFINEMENT", kind::integer, 4, nullptr,
     &autorefinement_::numberofsteptocheckforrefinement},
    {"NUMBEROFSTEPTOUPDATEANGLEATNODE", kind::integer, 4, nullptr, &autorefinement_::numberofsteptoupdateangleatnode},
    {"MARKNEIGHBORNODESTOREFINE", kind::logical, 0, &autorefinement_::markneighbornodestorefine},
    {"USEMINNUMBEROFNODESTOREFINE", kind::logical, 0, &autorefinement_::useminnumberofnodestorefine},
    {"MAXNUMBEROFREFINEMENTINLOOP", kind::integer, 2, nullptr, &autorefinement_::maxnumberofrefinementinloop},
    {"MAXREFINEMENTLEVELALLOWED", kind::integer, 2, nullptr, &autorefinement_::maxrefinementlevelallowed},
    {"CHECKFORREFINEMENTVIATOOLCURVATURE", kind::logical, 0, &autorefinement_::checkforrefinementviatoolcurvature},
    {"CHECKFORREFINEMENTVIABLANKCURVATURE", kind::logical, 0, &autorefinement_::checkforrefinementviablankcurvature},
    {"ISACTIVE_ISREQUIREDCHECKINGFORREFINEMENT", kind::logical, 0,
     &autorefinement_::isactive_isrequiredcheckingforrefinement},
    {"TOLERANGLEBLANKDEF", kind::real, 0, nullptr, nullptr, &autorefinement_::tolerangleblankdef},
    {"ISACTIVEHEXACURVE", kind::logical, 0, &autorefinement_::isactivehexacurve},
    {"ISACTIVEHEXABORDER", kind::logical, 0, &autorefinement_::isactivehexaborder},
    {"ISACTIVEREFLENGTHTARGETFACTOR", kind::logical, 0, &autorefinement_::isactivereflengthtargetfactor},
    {"DOMAINS_DEFINITION", kind::domains, 3},
};

// The open parameter file, one line at a time.
class parameter_reader {
 public:
  explicit parameter_reader(int unit) : unit_(unit) {}
  // The next line cut to 100 characters; false at the end of the file.
  bool next(std::string& line) {
    if (fio::read_line(unit_, line) != 0) return false;
    if (line.size() > linewidth) line.resize(linewidth);
    return true;
  }

 private:
  int unit_;
};

// One keyword line of a domain block into its definition.
void apply_domain_line(domainrefinement_& d, const keyword_line& k) {
  if (k.keyword == "NAME")
    d.name = std::string(trim(std::string_view(k.value).substr(0, std::min<std::size_t>(5, k.value.size()))));
  else if (k.keyword == "SIZERATIOOFHEXAHEDRAL") {
    d.sizeratioofhexahedral = read_real(k.keyword, k.value);
    if (!(d.sizeratioofhexahedral > 0.0)) not_usable(k.keyword, k.value, "POSITIVE AND FINITE");
  } else if (k.keyword == "NUMBEROFNEIGHBOROFHEXAHEDRAL") {
    d.numberofneighborofhexahedral = read_integer(k.keyword, k.value, 2);
    if (d.numberofneighborofhexahedral < 0) not_usable(k.keyword, k.value, "0 OR MORE");
  } else
    unknown_keyword(k.keyword);
}

// The domain blocks after a DOMAINS_DEFINITION line, up to
// END_DOMAINS_DEFINITION (or the end of the file); with apply false they are
// only passed over. A line reading "DOMAIN", or whose keyword is "DOMAIN"
// (as in "DOMAIN: 1"), opens a block; an END_DOMAINS_DEFINITION inside a
// block that was not closed ends both.
void read_domain_blocks(parameter_reader& in, autorefinement_& ar, bool apply) {
  std::string line;
  int k = 0;
  bool inside = false;
  while (in.next(line)) {
    const std::string_view s = strip(line);
    if (s == "END_DOMAINS_DEFINITION") return;
    const keyword_line kl = split_line(line);
    if (!inside) {
      if (s == "DOMAIN" || (kl.separated && kl.keyword == "DOMAIN")) {
        inside = true;
        ++k;
      }
      continue;
    }
    if (s == "END_DOMAIN") {
      inside = false;
      continue;
    }
    if (!apply || !kl.separated || k > int(ar.domains.size())) continue;
    apply_domain_line(ar.domains[std::size_t(k - 1)], kl);
  }
}

// One keyword line of a parameter block; unknown keywords change nothing.
void apply_line(parameter_reader& in, autorefinement_& ar, const keyword_line& k) {
  for (const keyword_entry& e : keywords) {
    if (k.keyword != e.keyword) continue;
    switch (e.k) {
      case kind::logical:
        ar.*e.l = k.value == "YES";
        break;
      case kind::integer:
        ar.*e.i = read_integer(k.keyword, k.value, e.width);
        if (is_interval(k.keyword) && ar.*e.i <= 0) not_usable(k.keyword, k.value, "A POSITIVE NUMBER OF STEPS");
        break;
      case kind::real:
        ar.*e.r = read_real(k.keyword, k.value);
        break;
      case kind::domains: {
        const int n = read_integer(k.keyword, k.value, e.width);
        if (n < 0) not_usable(k.keyword, k.value, "0 OR MORE");
        ar.domainnumbers = n;
        ar.domains.assign(std::size_t(std::max(n, 0)), domainrefinement_{});
        read_domain_blocks(in, ar, true);
        break;
      }
    }
    return;
  }
  unknown_keyword(k.keyword);
}

bool is_domains_line(const keyword_line& k) { return k.keyword == "DOMAINS_DEFINITION"; }

// Reads the parameter file: every keyword line (only nullopt), or only the
// first line of the keyword only. True when the file was read (every line)
// or the keyword was found.
bool read_parameter_file(autorefinement_& ar, std::optional<std::string_view> only) {
  if (!ar.isactive()) return false;
  std::error_code ec;
  if (!std::filesystem::exists(parameterfile, ec)) return false;
  const int unit = fio::free_unit();
  if (fio::open(unit, parameterfile, {fio::form::formatted, fio::status::old, fio::position::rewind, fio::action::read}) !=
      0)
    runen3(std::string("READPARAMETERS: THE FILE ") + parameterfile + " CANNOT BE OPENED: " + fio::last_error());
  struct closer {
    int unit;
    ~closer() { fio::close(unit); }
  } close_at_end{unit};

  const std::string wanted = only ? std::string(strip(*only)) : std::string();
  parameter_reader in(unit);
  std::string line;
  bool block = false;
  while (in.next(line)) {
    if (!block) {
      block = trim(line) == "AUTOREF_PARAM";
      continue;
    }
    if (strip(line) == "END_AUTOREF_PARAM") {
      block = false;
      continue;
    }
    const keyword_line k = split_line(line);
    if (!k.separated) continue;
    if (only && k.keyword != wanted) {
      // Another keyword: passed over, with its domain blocks.
      if (is_domains_line(k)) read_domain_blocks(in, ar, false);
      continue;
    }
    apply_line(in, ar, k);
    if (only) return true;
  }
  return !only;
}

// The list-directed lines of the used-parameters file.
std::vector<std::string> used_lines(const autorefinement_& ar) {
  std::vector<std::string> l;
  l.push_back(fmt::ld("DEBUGAUTOREFINEMENT = ", ar.debugautorefinement));
  l.push_back(fmt::ld("MAXINITIALTHICKNESS = ", ar.maxinitialthickness));
  l.push_back(fmt::ld("MAXLENGTHTHICKNESSRATIO = ", ar.maxlengththicknessratio));
  l.push_back(fmt::ld("MINNUMBEROFNODESTOREFINE = ", ar.minnumberofnodestorefine));
  l.push_back(fmt::ld("NUMBEROFSTEPTOCHECKFORREFINEMENT = ", ar.numberofsteptocheckforrefinement));
  l.push_back(fmt::ld("NUMBEROFSTEPTOUPDATEANGLEATNODE = ", ar.numberofsteptoupdateangleatnode));
  l.push_back(fmt::ld("MARKNEIGHBORNODESTOREFINE = ", ar.markneighbornodestorefine));
  l.push_back(fmt::ld("USEMINNUMBEROFNODESTOREFINE = ", ar.useminnumberofnodestorefine));
  l.push_back(fmt::ld("MAXNUMBEROFREFINEMENTINLOOP = ", ar.maxnumberofrefinementinloop));
  l.push_back(fmt::ld("MAXREFINEMENTLEVELALLOWED = ", ar.maxrefinementlevelallowed));
  l.push_back(fmt::ld("CHECKFORREFINEMENTVIATOOLCURVATURE = ", ar.checkforrefinementviatoolcurvature));
  l.push_back(fmt::ld("CHECKFORREFINEMENTVIABLANKCURVATURE = ", ar.checkforrefinementviablankcurvature));
  l.push_back(fmt::ld("ISACTIVE_ISREQUIREDCHECKINGFORREFINEMENT = ", ar.isactive_isrequiredcheckingforrefinement));
  l.push_back(fmt::ld("TOLERANGLEBLANKDEF = ", ar.tolerangleblankdef));
  l.push_back(fmt::ld("ISACTIVEHEXACURVE = ", ar.isactivehexacurve));
  l.push_back(fmt::ld("ISACTIVEHEXABORDER = ", ar.isactivehexaborder));
  l.push_back(fmt::ld("ISACTIVEREFLENGTHTARGETFACTOR = ", ar.isactivereflengthtargetfactor));
  const domainrefinement_ blank;
  for (int i = 1; i <= ar.domainnumbers; ++i) {
    const domainrefinement_& d = i <= int(ar.domains.size()) ? ar.domains[std::size_t(i - 1)] : blank;
    l.push_back(fmt::ld("DOMAIN: ", i));
    l.push_back(fmt::ld("  NAME = ", pad(d.name, 5)));
    l.push_back(fmt::ld("  NUMBEROFNEIGHBOROFHEXAHEDRAL = ", d.numberofneighborofhexahedral));
    l.push_back(fmt::ld("  SIZERATIOOFHEXAHEDRAL = ", d.sizeratioofhexahedral));
    l.push_back(fmt::ld("  HEXAHEDRALSIZE = ", d.hexahedralsize[0], d.hexahedralsize[1], d.hexahedralsize[2]));
  }
  return l;
}

}  // namespace

bool autorefinement_::readparametersall() { return read_parameter_file(*this, std::nullopt); }

bool autorefinement_::readparametersone(std::string_view parametername) {
  return read_parameter_file(*this, parametername);
}

bool autorefinement_::writeparameters() const {
  if (!isactive()) return false;
  // The old file goes by its exact name; the new one starts empty.
  const int unit = nuq::open_new(usedfile);
  for (const std::string& l : used_lines(*this)) wline(unit, l);
  nuq::close(unit, usedfile);
  return true;
}

}  // namespace vosk::mautorefinement
